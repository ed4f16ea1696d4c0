/*
 * Condenses a file's times, length, path and byte sums into one block that can be compared with a
 * stored one. The attributes are read and the file opened before anything is built; PutWord then
 * places words in a zeroed local buffer, which is copied to the caller's block at the very end, so
 * a failed start leaves that block untouched.
 */
#include "app/sys/signature.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/base/le.h"
#include "platform/fs/fs.h"

namespace fs = platform::fs;

namespace {

constexpr size_t kPathOffset = 28;
constexpr size_t kSumPiece = 256;

// Writes a 32-bit word at byte offset `at` when it lies wholly inside the block.
void PutWord(std::vector<u8>& b, size_t at, u32 v) {
  if (at + 4 <= b.size()) le::put32(b.data() + at, v);
}

}  // namespace

s32 BuildFileSignature(std::string_view path, void* block, u32 block_size, float version) {
  const auto info = fs::GetFileInfo(path);
  if (!info || info->is_directory) return 1;
  const fs::RawHandle h = fs::Open(path, fs::OpenMode::Read);
  if (!h) return 1;
  const s64 length = fs::FileSize(h);

  std::vector<u8> b(block_size, 0);
  u32 version_bits;
  std::memcpy(&version_bits, &version, 4);
  PutWord(b, 0, version_bits);
  PutWord(b, 4, block_size);
  PutWord(b, 8, static_cast<u32>(info->creation_time));
  PutWord(b, 12, static_cast<u32>(info->creation_time >> 32));
  PutWord(b, 16, static_cast<u32>(info->last_write_time));
  PutWord(b, 20, static_cast<u32>(info->last_write_time >> 32));
  PutWord(b, 24, static_cast<u32>(length < 0 ? 0 : length));
  if (kPathOffset < b.size()) {
    const size_t n = std::min(path.size(), b.size() - kPathOffset);
    std::memcpy(b.data() + kPathOffset, path.data(), n);  // the NUL after it is already 0
  }

  const size_t a = 29 + path.size();
  // A path of 10 characters gives a = 39 and (39 + 3) / 4 = 10, so sums begin at byte 40. A
  // 64-byte block has 16 words, leaving six sums that cover the first 1536 bytes.
  const size_t first_word = (a + a % 4) / 4;
  const size_t words = block_size / 4;
  u8 piece[kSumPiece];
  for (size_t w = first_word; w < words; ++w) {
    const s64 got = fs::Read(h, piece, sizeof piece);
    s32 sum = 0;
    // Bytes count as signed, so 0xFF adds -1. A failed or empty read skips this loop and yields a
    // sum of 0.
    for (s64 i = 0; i < got; ++i) sum += static_cast<s8>(piece[i]);
    PutWord(b, w * 4, static_cast<u32>(sum));
    // A 600-byte file gives pieces of 256, 256 and 88 bytes and stops after the third word.
    if (got < static_cast<s64>(sizeof piece)) break;  // the last piece: later words stay 0
  }
  fs::Close(h);
  std::memcpy(block, b.data(), b.size());
  return 0;
}
