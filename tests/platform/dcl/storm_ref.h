// The independent implementation of the stream that the tests and the benchmark compare
// against (Debian's libstorm). Linked by tests and benchmarks only, never by the product.
#pragma once

#include <cstring>
#include <vector>

#include "platform/base/types.h"

extern "C" {
unsigned int implode(unsigned int (*read_buf)(char* buf, unsigned int* size, void* param),
                     void (*write_buf)(char* buf, unsigned int* size, void* param), char* work_buf,
                     void* param, unsigned int* type, unsigned int* dsize);
unsigned int explode(unsigned int (*read_buf)(char* buf, unsigned int* size, void* param),
                     void (*write_buf)(char* buf, unsigned int* size, void* param), char* work_buf,
                     void* param);
}

namespace storm_ref {

// Generous: larger than either of the library's work areas on any host.
constexpr size_t kWorkSize = 256 * 1024;

struct Io {
  const u8* in;
  size_t in_size;
  size_t in_pos;
  std::vector<u8>* out;
};

inline unsigned int ReadCb(char* buf, unsigned int* size, void* param) {
  Io* io = static_cast<Io*>(param);
  size_t n = io->in_size - io->in_pos;
  if (n > *size) n = *size;
  std::memcpy(buf, io->in + io->in_pos, n);
  io->in_pos += n;
  return static_cast<unsigned int>(n);
}

inline void WriteCb(char* buf, unsigned int* size, void* param) {
  Io* io = static_cast<Io*>(param);
  io->out->insert(io->out->end(), reinterpret_cast<u8*>(buf), reinterpret_cast<u8*>(buf) + *size);
}

// Compresses with the library; the stream (empty on failure).
inline std::vector<u8> Implode(const std::vector<u8>& in, unsigned int dict, std::vector<char>& work) {
  std::vector<u8> out;
  Io io{in.data(), in.size(), 0, &out};
  unsigned int type = 0;
  work.resize(kWorkSize);
  if (implode(ReadCb, WriteCb, work.data(), &io, &type, &dict) != 0) out.clear();
  return out;
}

// Decompresses with the library; returns its result code.
inline unsigned int Explode(const std::vector<u8>& in, std::vector<u8>* out, std::vector<char>& work) {
  out->clear();
  Io io{in.data(), in.size(), 0, out};
  work.resize(kWorkSize);
  return explode(ReadCb, WriteCb, work.data(), &io);
}

}  // namespace storm_ref
