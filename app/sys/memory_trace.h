// The memory trace of the editing configuration: a switch and a list of traced blocks.
// Nothing in this program adds records, so the report lists nothing; the operations are
// kept for the editor's memory report.
//
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"

struct MEMORY_TRACE_RECORD {
  void* block = nullptr;
  char tag[24] = {};  // allocation tag, NUL-terminated; empty when unknown
  u32 size = 0;
};

extern bool MemoryTraceOn;  // off unless the editing configuration turns it on
extern std::vector<MEMORY_TRACE_RECORD> MemoryTraceRecords;

// Removes the block's record when the trace is on, then frees the block (std::free).
void TracedFree(void* block);
// With the trace off: "Memory Tracing OFF." and 0. Otherwise one line "%12u %s\r\n" per
// distinct tag in order of first appearance (sizes summed; "<Unknown>" for no tag),
// lines appended while the text stays under 64000 characters; returns the grand total.
u32 MemoryTraceReport(std::string& text);
