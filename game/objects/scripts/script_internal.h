// What the script files share among themselves only.
#pragma once

#include <cstddef>

#include "game/objects/scripts/script_record.h"
#include "platform/base/types.h"

// The first occurrence of the pattern's bytes in the script's text at or after from, up to
// the text's size (past zero bytes inside it); -1 when none.
s32 SCRIPT_FindBytes(const SCRIPT_RECORD* script, s32 from, const char* pattern, size_t length);
