// Feeds arbitrary bytes to the save-container reader: the directory parse and every entry's
// read must never crash, allocate without bound or read outside a buffer.
#include <memory>
#include <vector>

#include "app/files/save_block.h"
#include "platform/base/log.h"

// The readers log why they refuse a damaged file; thousands of runs a second would flood
// the output, so the log is dropped here.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  plog::SetSink([](plog::Level, std::string_view) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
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
  return 0;
}
