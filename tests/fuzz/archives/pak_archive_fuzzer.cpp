// Feeds arbitrary bytes to the archive reader as an archive: opening, every lookup of every
// entry, whole reads (allocated and into a caller buffer), handle reads and seeks must never crash, hang or read outside a buffer.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/files/archive.h"
#include "platform/base/log.h"

static void Visit(PAK_ARCHIVE* a, PAK_DIRECTORY* d, int depth) {
  if (depth > 64) return;
  std::string dir;
  PAK_DirectoryBuildPath(d, dir);
  for (PAK_ENTRY* e : PAK_DirectoryFiles(d)) {
    std::string path = dir + e->name;
    size_t size = 0;
    if (void* buf = PAK_ArchiveReadAlloc(a, path, &size)) std::free(buf);
    const s64 want = PAK_ArchiveGetSize(a, path);
    // Sizes of readable entries are bounded by the input; larger claims are refused
    // before any read, so the buffer is capped rather than trusted.
    if (want >= 0 && want <= (1 << 20)) {
      std::vector<u8> into(static_cast<size_t>(want) + 1);
      PAK_ArchiveReadInto(a, path, into.data(), static_cast<size_t>(want));
      if (want > 0) PAK_ArchiveReadInto(a, path, into.data(), static_cast<size_t>(want) - 1);
    }
    PAK_ARCHIVE_HANDLE h = PAK_ArchiveFopen(a, path, "rb");
    if (!h) continue;
    u8 piece[64];
    PAK_ArchiveFread(a, piece, 1, sizeof piece, h);
    PAK_ArchiveFseek(a, h, 3, 2);
    PAK_ArchiveFread(a, piece, 7, 9, h);
    PAK_ArchiveFseek(a, h, -1, 1);
    PAK_ArchiveFtell(a, h);
    PAK_ArchiveFclose(a, h);
  }
  for (PAK_DIRECTORY* c : PAK_DirectoryChildren(d)) Visit(a, c, depth + 1);
}

// The readers log why they refuse a damaged file; thousands of runs a second would flood
// the output, so the log is dropped here.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  plog::SetSink([](plog::Level, std::string_view) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
  auto a = PAK_ArchiveCreate();
  if (PAK_ArchiveOpenSource(a.get(), std::make_unique<CPakMemorySource>(data, size), "fuzz.pak")) {
    Visit(a.get(), a->root.get(), 0);
    PAK_ArchiveFindEntry(a.get(), "graph\\obj3d\\x.ftl");
  }
  PAK_ArchiveClose(a.get());
  return 0;
}
