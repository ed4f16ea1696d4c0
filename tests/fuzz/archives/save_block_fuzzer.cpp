// Feeds arbitrary bytes to the save container: as a source for the reader (the directory
// parse and every entry's read), and as the file on disk of a write session (open for
// update, overwrite and append entries, flush). Nothing may crash, allocate without bound
// or read outside a buffer, and whatever a flush writes must read back.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/files/save_block.h"
#include "platform/base/log.h"
#include "platform/fs/fs.h"

namespace fs = platform::fs;

namespace {

// An empty corpus folder is seeded with saves the container writes: a few entries of
// several sizes, then the same rewritten in place with one entry grown and one added.
void Seed(const std::filesystem::path& corpus) {
  std::error_code ec;
  if (!std::filesystem::is_directory(corpus, ec) || !std::filesystem::is_empty(corpus, ec)) return;
  for (int pass = 0; pass < 2; ++pass) {
    SAVE_BLOCK sb;
    SaveBlock_Create(&sb, "seed.sav");
    if (!SaveBlock_OpenWrite(&sb, pass == 1, pass == 1)) std::abort();
    for (int i = 0; i < 4 + pass; ++i) {
      const std::vector<u8> bytes(static_cast<size_t>(7 + 300 * i * (pass + 1)), static_cast<u8>('a' + i));
      SaveBlock_Write(&sb, "entry" + std::to_string(i) + ".sav", bytes.data(), bytes.size());
    }
    if (!SaveBlock_Flush(&sb)) std::abort();
    SaveBlock_FreeEntries(&sb);
    std::vector<u8> file;
    if (!fs::ReadFile("seed.sav", file)) std::abort();
    std::ofstream(corpus / ("save" + std::to_string(pass)), std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  }
  fs::DeleteFile("seed.sav");
}

}  // namespace

// The readers log why they refuse a damaged file; thousands of runs a second would flood
// the output, so the log is dropped here. The write side works in a folder of its own.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  plog::SetSink([](plog::Level, std::string_view) {});
  char dir[] = "/tmp/orv-save-fuzz-XXXXXX";
  if (!mkdtemp(dir)) std::abort();
  fs::SetGameDirectory(dir);
  for (int i = 1; i < *argc; ++i)
    if ((*argv)[i][0] != '-') Seed((*argv)[i]);
  return 0;
}

static void ReadSide(const u8* data, size_t size) {
  SAVE_BLOCK sb;
  SaveBlock_Create(&sb, "fuzz.sav");
  if (SaveBlock_OpenReadSource(&sb, std::make_unique<CPakMemorySource>(data, size))) {
    std::vector<std::string> names;
    for (const SAVE_ENTRY& e : sb.entries) names.push_back(e.name);
    for (const std::string& n : names) {
      s64 want = SaveBlock_GetSize(&sb, n);
      // Sizes are bounded by the input (chunks lie inside it), so this allocation is too.
      std::vector<u8> buf(want > 0 ? static_cast<size_t>(want) : 0);
      SaveBlock_Read(&sb, n, buf.data(), buf.size());
      if (!buf.empty()) SaveBlock_Read(&sb, n, buf.data(), buf.size() - 1);
    }
  }
  SaveBlock_FreeEntries(&sb);
}

static void WriteSide(const u8* data, size_t size) {
  if (!fs::WriteFile("fuzz.sav", data, size)) return;
  SAVE_BLOCK sb;
  SaveBlock_Create(&sb, "fuzz.sav");
  const bool in_place = size > 0 && (data[0] & 1);
  if (SaveBlock_OpenWrite(&sb, true, in_place)) {
    std::vector<std::string> names;
    for (const SAVE_ENTRY& e : sb.entries) names.push_back(e.name);
    names.push_back("new.sav");
    // Lengths from the input: shorter, equal, longer and zero-length rewrites.
    for (size_t i = 0; i < names.size() && i < 16; ++i) {
      const size_t len = size ? data[i % size] % 40 : 0;
      const std::vector<u8> bytes(len, static_cast<u8>(i));
      SaveBlock_Write(&sb, names[i], bytes.data(), len);
    }
    const bool flushed = SaveBlock_Flush(&sb);
    SAVE_BLOCK back;
    SaveBlock_Create(&back, "fuzz.sav");
    if (flushed && !SaveBlock_OpenRead(&back)) std::abort();  // a flushed container reads back
    SaveBlock_FreeEntries(&back);
  }
  SaveBlock_FreeEntries(&sb);
  for (const fs::FileInfo& f : fs::ListDirectory("", "*.*")) fs::DeleteFile(f.name);
}

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
  ReadSide(data, size);
  WriteSide(data, size);
  return 0;
}
