/*
 * Converts between script text and numbers with std::from_chars and std::to_chars, which ignore
 * the process locale. The readers skip blanks, take the sign themselves and clamp what does not
 * fit the result type. The writers format into a local buffer, then copy through one shared helper
 * that cuts and terminates.
 */
#include "game/objects/scripts/script_numbers.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "app/math/vector.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The range from..to carries no terminator; text too long keeps its first size - 1 bytes, and size
// 0 writes nothing.
size_t Put(const char* from, const char* to, char* out, size_t size) {
  if (size == 0) return 0;
  size_t n = static_cast<size_t>(to - from);
  if (n > size - 1) n = size - 1;
  std::memcpy(out, from, n);
  out[n] = '\0';
  return n;
}

}  // namespace

s32 SCRIPT_ParseLong(const char* text) {
  if (!text) return 0;
  while (IsBlank(*text)) ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  s64 value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = value * 10 + (*text - '0');
    // Held at 2^31, not 2^31 - 1, so "-2147483648" still reads exactly; the positive side is cut
    // below.
    if (value > 0x80000000LL) value = 0x80000000LL;  // held: further digits change nothing
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<s32>::max()) value = std::numeric_limits<s32>::max();
  return static_cast<s32>(value);
}

float SCRIPT_ParseReal(const char* text) {
  if (!text) return 0.0f;
  while (IsBlank(*text)) ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  // from_chars accepts a minus of its own, so "+-5" would otherwise read as -5.
  if (*text == '+' || *text == '-') return 0.0f;  // one sign only
  const char* end = text + std::strlen(text);
  double value = 0.0;
  const std::from_chars_result r = std::from_chars(text, end, value, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    // Too large gives infinity, too small zero, as the C library's reader does.
    const char* e = text;
    while (e < r.ptr && *e != 'e' && *e != 'E') ++e;
    // from_chars leaves value untouched when out of range, so the exponent's sign decides:
    // "1e-999" gives 0, "1e999" infinity.
    value = (e < r.ptr && e[1] == '-') ? 0.0 : HUGE_VAL;
  } else if (r.ec != std::errc()) {
    return 0.0f;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
  if (value < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

s32 SCRIPT_TruncateToLong(float value) { return HOLVA_TruncateToInt(value); }

// In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
s32 SCRIPT_RoundToLong(float value) { return SCRIPT_TruncateToLong(std::nearbyint(value)); }

size_t SCRIPT_FormatLong(s32 value, char* out, size_t size) {
  char buffer[16];
  const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value);
  return Put(buffer, r.ptr, out, size);
}

size_t SCRIPT_FormatReal(float value, char* out, size_t size) {
  // A float's "%f" has at most 39 digits before the point and 6 after it.
  char buffer[64];
  const std::to_chars_result r =
      std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::fixed, 6);
  return Put(buffer, r.ptr, out, size);
}
