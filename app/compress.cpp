// Whole-block implode and explode over the codec.
#include "app/compress.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/dcl/dcl.h"

namespace dcl = platform::dcl;

namespace {
// The codec hands one parameter to both callbacks.
struct Job {
  // Borrowed from the caller, so it must outlive the codec call; at counts the bytes already read.
  const unsigned char* data;
  size_t size, at;
  std::vector<unsigned char> out;
};
// Hands out the next bytes, cut to what is left: with size 10, at 8 and a request for 4 it copies
// 2. After that it returns 0, which tells the codec that the input has ended.
u32 ReadSource(u8* buf, u32 size, void* param) {
  auto* s = static_cast<Job*>(param);
  size_t n = s->size - s->at < size ? s->size - s->at : size;
  if (n) std::memcpy(buf, s->data + s->at, n);
  s->at += n;
  return static_cast<u32>(n);
}
bool WriteSink(const u8* buf, u32 size, void* param) {
  auto* s = static_cast<Job*>(param);
  s->out.insert(s->out.end(), buf, buf + size);
  return true;
}
void* Hand(const std::vector<unsigned char>& v, size_t* out_size) {
  // An empty result still takes one byte, because malloc(0) may return null and would look like a
  // failure.
  void* p = std::malloc(v.empty() ? 1 : v.size());
  if (!p) return nullptr;
  if (!v.empty()) std::memcpy(p, v.data(), v.size());
  *out_size = v.size();
  return p;
}
}  // namespace

void* ImplodeAlloc(const void* source, size_t length, size_t* out_size) {
  if (out_size) *out_size = 0;
  // A null source is accepted only with length 0.
  if (!out_size || (!source && length)) return nullptr;
  const u32 dict = length <= 32768 ? 1024 : length <= 131072 ? 2048 : 4096;
  Job job{static_cast<const unsigned char*>(source), length, 0, {}};
  // Only a starting capacity: WriteSink lets the vector grow if the stream comes out longer than
  // the input.
  job.out.reserve(length);
  std::vector<u8> work(dcl::kImplodeWorkSize);
  if (dcl::Implode(ReadSource, WriteSink, work.data(), &job, dcl::CMP_BINARY, dict) != dcl::CMP_NO_ERROR) return nullptr;
  return Hand(job.out, out_size);
}

void* ExplodeAlloc(const void* block, size_t block_length, size_t* out_size) {
  if (out_size) *out_size = 0;
  if (!out_size || !block || !block_length) return nullptr;
  Job job{static_cast<const unsigned char*>(block), block_length, 0, {}};
  std::vector<u8> work(dcl::kExplodeWorkSize);
  // An empty result counts as a failure, so a block made from zero bytes also comes back as null.
  if (dcl::Explode(ReadSource, WriteSink, work.data(), &job) != dcl::CMP_NO_ERROR || job.out.empty()) return nullptr;
  return Hand(job.out, out_size);
}
