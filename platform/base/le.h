// Little-endian reading and writing of fixed-width fields. Every file format of the
// program is read and written field by field through these, never by copying structs.
//
// ByteReader never reads outside its buffer: a read past the end returns 0 and sets the
// failed flag, which stays set; callers check ok() once after a group of reads.
#pragma once

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/types.h"

namespace le {

inline u16 get16(const u8* p) { return static_cast<u16>(p[0] | (p[1] << 8)); }
inline u32 get32(const u8* p) {
  return static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8) | (static_cast<u32>(p[2]) << 16) |
         (static_cast<u32>(p[3]) << 24);
}
inline u64 get64(const u8* p) { return static_cast<u64>(get32(p)) | (static_cast<u64>(get32(p + 4)) << 32); }
inline float getf(const u8* p) {
  u32 v = get32(p);
  float f;
  std::memcpy(&f, &v, 4);
  return f;
}
inline void put16(u8* p, u16 v) {
  p[0] = static_cast<u8>(v);
  p[1] = static_cast<u8>(v >> 8);
}
inline void put32(u8* p, u32 v) {
  p[0] = static_cast<u8>(v);
  p[1] = static_cast<u8>(v >> 8);
  p[2] = static_cast<u8>(v >> 16);
  p[3] = static_cast<u8>(v >> 24);
}
inline void put64(u8* p, u64 v) {
  put32(p, static_cast<u32>(v));
  put32(p + 4, static_cast<u32>(v >> 32));
}
inline void putf(u8* p, float f) {
  u32 v;
  std::memcpy(&v, &f, 4);
  put32(p, v);
}

class ByteReader {
 public:
  ByteReader() = default;
  ByteReader(const void* data, size_t size) : p_(static_cast<const u8*>(data)), size_(size) {}

  size_t size() const { return size_; }
  size_t pos() const { return pos_; }
  size_t remaining() const { return ok_ ? size_ - pos_ : 0; }
  bool ok() const { return ok_; }
  const u8* data() const { return p_; }
  const u8* here() const { return p_ + pos_; }

  // Moves to an absolute offset; past the end fails.
  bool seek(size_t pos) {
    if (pos > size_) return fail();
    pos_ = pos;
    return true;
  }
  bool skip(size_t n) {
    if (!have(n)) return fail();
    pos_ += n;
    return true;
  }
  bool have(size_t n) const { return ok_ && n <= size_ - pos_; }

  u8 u8_() { return have(1) ? p_[pos_++] : (fail(), 0); }
  u16 u16_() { return take<u16>(2, get16); }
  u32 u32_() { return take<u32>(4, get32); }
  u64 u64_() { return take<u64>(8, get64); }
  s16 s16_() { return static_cast<s16>(u16_()); }
  s32 s32_() { return static_cast<s32>(u32_()); }
  float f32() { return take<float>(4, getf); }

  // Copies n bytes out; on a short buffer copies nothing, zero-fills dst and fails.
  bool bytes(void* dst, size_t n) {
    if (!have(n)) {
      if (n) std::memset(dst, 0, n);
      return fail();
    }
    if (n) std::memcpy(dst, p_ + pos_, n);
    pos_ += n;
    return true;
  }
  // A NUL-terminated string, at most max_len bytes before the terminator; no terminator
  // within the buffer or the limit fails.
  bool cstring(std::string& out, size_t max_len = SIZE_MAX) {
    out.clear();
    if (!ok_) return false;
    size_t limit = size_ - pos_;
    if (max_len < limit) limit = max_len + 1;
    const void* nul = std::memchr(p_ + pos_, 0, limit);
    if (!nul) return fail();
    size_t n = static_cast<const u8*>(nul) - (p_ + pos_);
    out.assign(reinterpret_cast<const char*>(p_ + pos_), n);
    pos_ += n + 1;
    return true;
  }

 private:
  bool fail() {
    ok_ = false;
    return false;
  }
  template <typename T, typename F>
  T take(size_t n, F f) {
    if (!have(n)) {
      fail();
      return T{};
    }
    T v = f(p_ + pos_);
    pos_ += n;
    return v;
  }

  const u8* p_ = nullptr;
  size_t size_ = 0;
  size_t pos_ = 0;
  bool ok_ = true;
};

// Appends little-endian fields to a growing byte vector.
class ByteWriter {
 public:
  std::vector<u8>& buffer() { return buf_; }
  const std::vector<u8>& buffer() const { return buf_; }
  size_t size() const { return buf_.size(); }

  void u8_(u8 v) { buf_.push_back(v); }
  void u16_(u16 v) { put16(grow(2), v); }
  void u32_(u32 v) { put32(grow(4), v); }
  void u64_(u64 v) { put64(grow(8), v); }
  void s32_(s32 v) { u32_(static_cast<u32>(v)); }
  void f32(float v) { putf(grow(4), v); }
  void bytes(const void* src, size_t n) {
    if (n) std::memcpy(grow(n), src, n);
  }
  void zeros(size_t n) { buf_.resize(buf_.size() + n, 0); }
  void cstring(std::string_view s) {
    bytes(s.data(), s.size());
    u8_(0);
  }
  // Overwrites a field written earlier (for sizes and offsets known only later).
  void patch32(size_t at, u32 v) { put32(buf_.data() + at, v); }

 private:
  u8* grow(size_t n) {
    size_t at = buf_.size();
    buf_.resize(at + n);
    return buf_.data() + at;
  }
  std::vector<u8> buf_;
};

}  // namespace le
