/*
 * Finds an object's index in the interactive table by comparing pointers, -1 when absent.
 */
#include "engine/scene/background/accessors.h"

#include "app/base/interactive_table.h"

s32 ORV_INTERACTIVE_GetIndex(const IO_RECORD* io) {
  if (io == nullptr || interactive_table.io == nullptr) return -1;
  for (s32 i = 0; i < interactive_table.count; ++i)
    if (interactive_table.io[i] == io) return i;
  return -1;
}
