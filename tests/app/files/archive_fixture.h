// Fixtures for the archive and container tests: archives built byte by byte with the
// format's own encoder (so offsets, sizes and flags can be anything, also wrong), and a
// unique temporary game directory per test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/files/archive_format.h"
#include "platform/base/le.h"
#include "tests/support/temp_dir.h"

namespace pak_test {

// An archive under construction: entry data after the 4-byte header, then the directory.
struct RawArchive {
  std::vector<u8> bytes{0, 0, 0, 0};
  std::vector<PAK_DIR_BLOCK> blocks;

  u32 AddData(const std::vector<u8>& data) {
    u32 at = static_cast<u32>(bytes.size());
    bytes.insert(bytes.end(), data.begin(), data.end());
    return at;
  }
  // A stored file in block b (created when missing).
  void AddStored(const std::string& dir, const std::string& name, const std::vector<u8>& data) {
    PAK_FILE_RECORD r;
    r.name = name;
    r.offset = AddData(data);
    r.stored_size = r.uncompressed_size = static_cast<u32>(data.size());
    Block(dir).files.push_back(r);
  }
  PAK_DIR_BLOCK& Block(const std::string& dir) {
    for (auto& b : blocks)
      if (b.path == dir) return b;
    blocks.push_back({dir, {}});
    return blocks.back();
  }
  std::vector<u8> Finish() const {
    std::vector<u8> out = bytes;
    PAK_AppendDirectory(out, blocks);
    return out;
  }
};

inline std::vector<u8> Bytes(const std::string& s) { return std::vector<u8>(s.begin(), s.end()); }

inline std::vector<u8> Pattern(size_t n, u32 seed = 1) {
  std::vector<u8> v(n);
  u32 x = seed;
  for (auto& b : v) {
    x = x * 1103515245u + 12345u;
    b = static_cast<u8>(x >> 16);
  }
  return v;
}

// A fresh folder removed at the end of the test.
using TempDir = orv_test::TempDir;

}  // namespace pak_test
