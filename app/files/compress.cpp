/*
 * Runs the implode and explode codec over memory blocks through two callbacks: one hands out the
 * input in pieces, the other collects the output in a malloc'ed buffer that grows. An Io on the
 * caller's stack carries both ends through the codec's single param pointer. ImplodeAlloc and
 * ExplodeAlloc work this way, while ExplodeInto decodes straight into the caller's buffer. The
 * retry question and the implode entry can be replaced, and null brings the default back.
 */
#include "app/files/compress.h"

#include <cstdlib>
#include <cstring>

#include "app/files/compress_internal.h"
#include "app/base/error_boxes.h"
#include "platform/dcl/dcl.h"

namespace {

namespace dcl = platform::dcl;

bool AskImplodeRetry() { return AskRetryCancel(kImplodeFailedText, kImplodeFailedCaption); }

ImplodeRetryQuestion g_retry_question = AskImplodeRetry;
ImplodeCodec g_implode = dcl::Implode;

// One implode and one explode work area per thread, allocated at first use.
struct WorkAreas {
  u8* implode = nullptr;
  u8* explode = nullptr;
  // Runs when the thread ends. A thread that used only one direction leaves the other pointer
  // null, which free accepts.
  ~WorkAreas() {
    std::free(implode);
    std::free(explode);
  }
};
thread_local WorkAreas t_work;

u8* ImplodeWork() {
  if (t_work.implode == nullptr) t_work.implode = static_cast<u8*>(std::malloc(dcl::kImplodeWorkSize));
  return t_work.implode;
}
u8* ExplodeWork() {
  if (t_work.explode == nullptr) t_work.explode = static_cast<u8*>(std::malloc(dcl::kExplodeWorkSize));
  return t_work.explode;
}

struct Source {
  const u8* data;
  size_t length;
  size_t pos;
};

struct Sink {
  u8* buf;
  size_t capacity;
  size_t size;
};

struct Io {
  Source src;
  Sink sink;
};

u32 ReadSource(u8* buf, u32 size, void* param) {
  Source& s = static_cast<Io*>(param)->src;
  // Once pos reaches length this gives 0, which tells the codec that the input has ended.
  size_t n = s.length - s.pos;
  if (n > size) n = size;
  // A null source is allowed with length 0; the test keeps that pointer away from memcpy.
  if (n != 0) std::memcpy(buf, s.data + s.pos, n);
  s.pos += n;
  return static_cast<u32>(n);
}

// Appends to the growing buffer; false (the coder stops) when memory runs out.
bool WriteSink(const u8* buf, u32 size, void* param) {
  Sink& s = static_cast<Io*>(param)->sink;
  if (s.size + size > s.capacity) {
    // Doubling keeps the number of reallocations low: with capacity 100 and 90 bytes held, a piece
    // of 50 gives 200. A piece too big even for that sets the capacity to the exact need.
    size_t cap = s.capacity < 64 ? 64 : s.capacity * 2;
    if (cap < s.size + size) cap = s.size + size;
    u8* grown = static_cast<u8*>(std::realloc(s.buf, cap));
    // The old buffer stays in s.buf, so the caller still has it to free.
    if (grown == nullptr) return false;
    s.buf = grown;
    s.capacity = cap;
  }
  std::memcpy(s.buf + s.size, buf, size);
  s.size += size;
  return true;
}

}  // namespace

void SetImplodeRetryQuestion(ImplodeRetryQuestion ask) { g_retry_question = ask != nullptr ? ask : AskImplodeRetry; }

void SetImplodeCodec(ImplodeCodec codec) { g_implode = codec != nullptr ? codec : dcl::Implode; }

u32 ImplodeDictionaryFor(size_t length) {
  // The bounds are inclusive: 32768 bytes get 1024, 32769 get 2048, 131073 get 4096.
  if (length <= 32768) return 1024;
  if (length <= 131072) return 2048;
  return 4096;
}

u8* ImplodeAlloc(const void* src, size_t length, size_t* out_size) {
  if (out_size != nullptr) *out_size = 0;
  if (src == nullptr && length != 0) return nullptr;
  u8* work = ImplodeWork();
  if (work == nullptr) return nullptr;
  Io io{{static_cast<const u8*>(src), length, 0}, {nullptr, 0, 0}};
  // First capacity: the input's length (compressed data is usually smaller).
  io.sink.capacity = length < 64 ? 64 : length;
  io.sink.buf = static_cast<u8*>(std::malloc(io.sink.capacity));
  if (io.sink.buf == nullptr) return nullptr;
  const u32 dict = ImplodeDictionaryFor(length);
  for (int attempt = 0;; ++attempt) {
    // A failed attempt may have consumed input and left partial output, so both start over; the
    // buffer keeps the capacity it has grown to.
    io.src.pos = 0;
    io.sink.size = 0;
    if (g_implode(ReadSource, WriteSink, work, &io, dcl::CMP_BINARY, dict) == dcl::CMP_NO_ERROR) break;
    // One silent retry, then the user decides.
    if (attempt >= 1 && !g_retry_question()) {
      std::free(io.sink.buf);
      return nullptr;
    }
  }
  if (out_size != nullptr) *out_size = io.sink.size;
  return io.sink.buf;
}

u8* ExplodeAlloc(const void* block, size_t block_length, size_t* out_size) {
  if (out_size != nullptr) *out_size = 0;
  if (block == nullptr || block_length == 0) return nullptr;
  u8* work = ExplodeWork();
  if (work == nullptr) return nullptr;
  Io io{{static_cast<const u8*>(block), block_length, 0}, {nullptr, 0, 0}};
  if (dcl::Explode(ReadSource, WriteSink, work, &io) != dcl::CMP_NO_ERROR) {
    std::free(io.sink.buf);
    return nullptr;
  }
  // The sink allocates when the first bytes arrive, so a null buffer after success means the block
  // held no data.
  if (io.sink.buf == nullptr) {
    io.sink.buf = static_cast<u8*>(std::malloc(1));  // empty data, told apart from failure
    if (io.sink.buf == nullptr) return nullptr;
  }
  if (out_size != nullptr) *out_size = io.sink.size;
  return io.sink.buf;
}

bool ExplodeInto(const void* block, size_t block_length, void* dest, size_t dest_size, size_t* out_size) {
  if (out_size != nullptr) *out_size = 0;
  if (block == nullptr || (dest == nullptr && dest_size != 0)) return false;
  // Counted apart from *out_size, so a block that decodes cleanly but too short still reports 0.
  size_t n = 0;
  if (dcl::ExplodeBuffer(static_cast<const u8*>(block), block_length, static_cast<u8*>(dest), dest_size, &n) !=
          dcl::CMP_NO_ERROR ||
      n != dest_size) {
    return false;
  }
  if (out_size != nullptr) *out_size = n;
  return true;
}
