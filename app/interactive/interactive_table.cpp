#include "app/interactive/interactive_table.h"

INTERACTIVE_TABLE interactive_table;

namespace {
// The slot the last search found: the same record is often looked for several times in a row
// (its release, its validity checks). The slot is checked before it is trusted.
s32 last_found = -1;
}  // namespace

s32 ORV_INTERACTIVE_GetIndex(const IO_RECORD* io) {
  if (io == nullptr || interactive_table.io == nullptr) return -1;
  if (last_found >= 0 && last_found < interactive_table.count && interactive_table.io[last_found] == io) return last_found;
  for (s32 i = 0; i < interactive_table.count; ++i)
    if (interactive_table.io[i] == io) return last_found = i;
  return -1;
}
