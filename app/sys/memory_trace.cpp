/*
 * Drops a block's record as the block is freed, and sums the recorded sizes by tag for a report.
 * Both operations share the list MemoryTraceRecords and consult MemoryTraceOn first; while it is
 * off, a free leaves the list alone.
 */
#include "app/sys/memory_trace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

bool MemoryTraceOn = false;
std::vector<MEMORY_TRACE_RECORD> MemoryTraceRecords;

void TracedFree(void* block) {
  if (MemoryTraceOn) {
    for (auto it = MemoryTraceRecords.begin(); it != MemoryTraceRecords.end(); ++it) {
      if (it->block == block) {
        MemoryTraceRecords.erase(it);
        break;
      }
    }
  }
  std::free(block);
}

u32 MemoryTraceReport(std::string& text) {
  constexpr size_t kMaxReport = 64000;
  if (!MemoryTraceOn) {
    text = "Memory Tracing OFF.";
    return 0;
  }
  text.clear();
  struct Total {
    std::string tag;
    u32 size;
  };
  std::vector<Total> totals;
  u32 grand = 0;
  for (const MEMORY_TRACE_RECORD& r : MemoryTraceRecords) {
    // The length is capped at the field's 24 bytes, so a tag without a NUL is still read within
    // bounds.
    const std::string tag = r.tag[0] ? std::string(r.tag, strnlen(r.tag, sizeof r.tag)) : "<Unknown>";
    grand += r.size;
    bool found = false;
    for (Total& t : totals)
      if (t.tag == tag) t.size += r.size, found = true;
    if (!found) totals.push_back({tag, r.size});
  }
  for (const Total& t : totals) {
    char line[64];
    std::snprintf(line, sizeof line, "%12u %s\r\n", t.size, t.tag.c_str());
    // Tags cut off here still count in the answer, as grand was summed beforehand.
    if (text.size() + std::strlen(line) >= kMaxReport) break;
    text += line;
  }
  return grand;
}
