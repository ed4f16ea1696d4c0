/*
 * Bounds-checked reads at any offset, over a byte vector or an open file, plus two loops that turn
 * partial transfers into all-or-nothing results. The file source remembers where its last read
 * ended, so consecutive reads need no seek, and forgets that position after a failure.
 */
#include "app/files/archive_source.h"

#include <cstring>

namespace fs = platform::fs;

bool CPakMemorySource::ReadAt(u64 offset, void* buf, size_t n) {
  if (!Contains(offset, n)) return false;
  if (n) std::memcpy(buf, bytes_.data() + offset, n);
  return true;
}

std::unique_ptr<CPakFileSource> CPakFileSource::Open(std::string_view game_path) {
  fs::RawHandle h = fs::Open(game_path, fs::OpenMode::Read);
  if (!h) return nullptr;
  s64 size = fs::FileSize(h);
  if (size < 0 || fs::SeekTo(h, 0, fs::Seek::Set) != 0) {
    fs::Close(h);
    return nullptr;
  }
  return std::unique_ptr<CPakFileSource>(new CPakFileSource(h, static_cast<u64>(size)));
}

CPakFileSource::~CPakFileSource() { fs::Close(handle_); }

bool CPakFileSource::ReadAt(u64 offset, void* buf, size_t n) {
  if (!Contains(offset, n)) return false;
  if (position_ != offset) {
    if (fs::SeekTo(handle_, static_cast<s64>(offset), fs::Seek::Set) != static_cast<s64>(offset)) {
      // The size came from a non-negative s64, so no offset that passes Contains can equal all
      // ones: the next read has to seek.
      position_ = ~u64{0};
      return false;
    }
    position_ = offset;
  }
  if (!PAK_ReadFully(handle_, buf, n)) {
    position_ = ~u64{0};
    return false;
  }
  position_ += n;
  return true;
}

bool PAK_ReadFully(fs::RawHandle h, void* buf, size_t n) {
  u8* p = static_cast<u8*>(buf);
  while (n > 0) {
    s64 got = fs::Read(h, p, n);
    // Zero must end the loop as well: at the end of the file n would never reach 0.
    if (got <= 0) return false;
    p += got;
    n -= static_cast<size_t>(got);
  }
  return true;
}

bool PAK_WriteFully(fs::RawHandle h, const void* buf, size_t n) {
  const u8* p = static_cast<const u8*>(buf);
  while (n > 0) {
    s64 put = fs::Write(h, p, n);
    if (put <= 0) return false;
    p += put;
    n -= static_cast<size_t>(put);
  }
  return true;
}
