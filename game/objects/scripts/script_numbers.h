// Numbers as the scripts read and write them, the same on every machine: decimal text in the
// C locale whatever locale the process runs in. Pure functions; any thread.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

// The leading whole number of a text, as atoi reads it (blanks, a sign, digits; 0 when none),
// held to the 32-bit range.
s32 SCRIPT_ParseLong(const char* text);
// The leading decimal real of a text, as atof reads it in the C locale (0 when none).
float SCRIPT_ParseReal(const char* text);
// A real as a whole number, truncated toward zero or rounded to the nearest (ties to even);
// held to the 32-bit range, 0 for NaN.
s32 SCRIPT_TruncateToLong(float value);
s32 SCRIPT_RoundToLong(float value);
// "%d" and "%f" into out (of size bytes; always terminated); answer the length written.
size_t SCRIPT_FormatLong(s32 value, char* out, size_t size);
size_t SCRIPT_FormatReal(float value, char* out, size_t size);
