// Random-access byte sources for the archive and save-container readers: a file opened
// through platform::fs, or bytes in memory (tests, fuzzers, tools). Readers take a source,
// so every format check runs the same on a file and on a buffer.
//
// Not thread-safe: a source keeps a file position. One owner at a time.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/base/types.h"
#include "platform/fs/fs.h"

class CPakSource {
 public:
  virtual ~CPakSource() = default;
  // Total length in bytes, fixed for the source's life.
  virtual u64 Size() const = 0;
  // Reads exactly n bytes at offset. False (nothing promised about buf) when the range
  // lies outside [0, Size()) or the read comes back short.
  virtual bool ReadAt(u64 offset, void* buf, size_t n) = 0;
  // True when [offset, offset + n) lies inside the source.
  bool Contains(u64 offset, u64 n) const { return offset <= Size() && n <= Size() - offset; }
};

// Bytes owned by the source.
class CPakMemorySource final : public CPakSource {
 public:
  explicit CPakMemorySource(std::vector<u8> bytes) : bytes_(std::move(bytes)) {}
  CPakMemorySource(const void* data, size_t size)
      : bytes_(static_cast<const u8*>(data), static_cast<const u8*>(data) + size) {}
  u64 Size() const override { return bytes_.size(); }
  bool ReadAt(u64 offset, void* buf, size_t n) override;

 private:
  std::vector<u8> bytes_;
};

// A file opened read-only through platform::fs (case-insensitive game path). Seeks only
// when the position differs from where the last read left the file.
class CPakFileSource final : public CPakSource {
 public:
  // Null when the file cannot be opened or its size cannot be had.
  static std::unique_ptr<CPakFileSource> Open(std::string_view game_path);
  ~CPakFileSource() override;
  u64 Size() const override { return size_; }
  bool ReadAt(u64 offset, void* buf, size_t n) override;

 private:
  CPakFileSource(platform::fs::RawHandle h, u64 size) : handle_(h), size_(size) {}
  platform::fs::RawHandle handle_;
  u64 size_;
  u64 position_ = 0;  // where the file was last left; -1 (all ones) when unknown
};

// Reads exactly n bytes from an fs handle (looping over short reads). False on an error or
// the end of the file.
bool PAK_ReadFully(platform::fs::RawHandle h, void* buf, size_t n);
// Writes exactly n bytes to an fs handle. False on an error or a short write.
bool PAK_WriteFully(platform::fs::RawHandle h, const void* buf, size_t n);
