// Memory-backed callbacks for our codec's streaming interface, shared by the tests, the
// benchmark and the fuzzer. `read_step` limits every read to that many bytes, to drive
// the coders through short reads.
#pragma once

#include <cstring>
#include <vector>

#include "platform/dcl/dcl.h"

namespace codec_io {

struct Io {
  const u8* in = nullptr;
  size_t in_size = 0;
  size_t in_pos = 0;
  u32 read_step = 0xFFFFFFFFu;
  std::vector<u8>* out = nullptr;
  size_t write_budget = ~size_t{0};  // the write callback refuses once this is spent
};

inline u32 Read(u8* buf, u32 size, void* param) {
  Io* io = static_cast<Io*>(param);
  size_t n = io->in_size - io->in_pos;
  if (n > size) n = size;
  if (n > io->read_step) n = io->read_step;
  if (n != 0) std::memcpy(buf, io->in + io->in_pos, n);
  io->in_pos += n;
  return static_cast<u32>(n);
}

inline bool Write(const u8* buf, u32 size, void* param) {
  Io* io = static_cast<Io*>(param);
  if (size > io->write_budget) return false;
  io->write_budget -= size;
  io->out->insert(io->out->end(), buf, buf + size);
  return true;
}

inline u32 Implode(const std::vector<u8>& in, u32 dict, std::vector<u8>* out, u32 read_step = 0xFFFFFFFFu) {
  static thread_local std::vector<u8> work(platform::dcl::kImplodeWorkSize);
  out->clear();
  Io io;
  io.in = in.data();
  io.in_size = in.size();
  io.read_step = read_step;
  io.out = out;
  return platform::dcl::Implode(Read, Write, work.data(), &io, platform::dcl::CMP_BINARY, dict);
}

inline u32 Explode(const u8* in, size_t in_size, std::vector<u8>* out, u32 read_step = 0xFFFFFFFFu) {
  static thread_local std::vector<u8> work(platform::dcl::kExplodeWorkSize);
  out->clear();
  Io io;
  io.in = in;
  io.in_size = in_size;
  io.read_step = read_step;
  io.out = out;
  return platform::dcl::Explode(Read, Write, work.data(), &io);
}

inline u32 Explode(const std::vector<u8>& in, std::vector<u8>* out, u32 read_step = 0xFFFFFFFFu) {
  return Explode(in.data(), in.size(), out, read_step);
}

}  // namespace codec_io
