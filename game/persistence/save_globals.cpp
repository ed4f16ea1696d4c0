// The global script variables' member "Globals.sav", written and read field by field.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/base/error_boxes.h"
#include "app/math/vector.h"
#include "game/objects/scripts/script.h"
#include "game/persistence/save_members.h"
#include "platform/base/le.h"

namespace {

constexpr const char* kGlobalsName = "Globals.sav";

// The variable is written: its kind and its name's prefix agree.
bool Kept(const SCRIPT_VARIABLE& v) {
  // The prefix has to match the kind in its global or its local form; a variable of another kind
  // is dropped.
  const char c = v.name[0];
  switch (v.kind) {
    case SVAR_GLOBAL_TEXT: return c == SVAR_PREFIX_GLOBAL_TEXT || c == SVAR_PREFIX_LOCAL_TEXT;
    case SVAR_GLOBAL_LONG: return c == SVAR_PREFIX_GLOBAL_LONG || c == SVAR_PREFIX_LOCAL_LONG;
    case SVAR_GLOBAL_FLOAT: return c == SVAR_PREFIX_GLOBAL_FLOAT || c == SVAR_PREFIX_LOCAL_FLOAT;
    default: return false;
  }
}

// Leaves out the terminator; a null text adds no bytes after its record.
size_t TextLength(const SCRIPT_VARIABLE& v) {
  return v.kind == SVAR_GLOBAL_TEXT && v.text_value ? std::strlen(v.text_value) : 0;
}

s32 Rounded(float value) {
  s32 n = 0;
  HOLVA_RoundToInt(value, &n);
  return n;
}

}  // namespace

// Two passes: the first measures, the second fills. Both go through Kept and TextLength, so the
// size reserved and the bytes written agree. One whole number and the text "abc" give 1032 + 72 +
// (72 + 3) = 1179 bytes.
std::vector<u8> ORV_CHANGELEVEL_GlobalsBytes(const SCRIPT_VARIABLE* variables, s32 count) {
  size_t size = SAVE_GLOBALS_HEADER_SIZE;
  s32 kept = 0;
  for (s32 i = 0; i < count; ++i)
    if (Kept(variables[i])) size += SAVE_VARIABLE_SIZE + TextLength(variables[i]), ++kept;
  // The zero fill stands for what isn't written below: the header past its first 8 bytes and the
  // tail of each name field.
  std::vector<u8> out(size, 0);
  le::putf(out.data(), SAVE_VERSION);
  le::put32(out.data() + 4, static_cast<u32>(kept));
  size_t at = SAVE_GLOBALS_HEADER_SIZE;
  for (s32 i = 0; i < count; ++i) {
    const SCRIPT_VARIABLE& v = variables[i];
    if (!Kept(v)) continue;
    const size_t length = TextLength(v);
    u8* p = out.data() + at;
    le::put32(p, static_cast<u32>(v.kind));
    // One float slot serves all three kinds; for a text it carries the byte count that
    // ParseGlobals needs to find the next record.
    const float value = v.kind == SVAR_GLOBAL_TEXT   ? static_cast<float>(length)
                        : v.kind == SVAR_GLOBAL_LONG ? static_cast<float>(v.long_value)
                                                     : v.float_value;
    le::putf(p + 4, value);
    std::memcpy(p + 8, v.name, strnlen(v.name, SAVE_NAME_SIZE - 1));
    if (length) std::memcpy(p + SAVE_VARIABLE_SIZE, v.text_value, length);
    at += SAVE_VARIABLE_SIZE + length;
  }
  return out;
}

// Doesn't look at the version; Pop_Globals does that beforehand. On success the caller owns the
// table, and an empty result is a null table with count 0.
bool ORV_CHANGELEVEL_ParseGlobals(const u8* bytes, size_t size, SCRIPT_VARIABLE** variables, s32* count) {
  if (!bytes || size < SAVE_GLOBALS_HEADER_SIZE) return false;
  const s32 stored = static_cast<s32>(le::get32(bytes + 4));
  // Each record takes at least its fixed part: a count beyond that cannot be.
  if (stored > 0 && static_cast<u64>(stored) > (size - SAVE_GLOBALS_HEADER_SIZE) / SAVE_VARIABLE_SIZE) return false;
  const s32 n = stored > 0 ? stored : 0;
  SCRIPT_VARIABLE* table = n ? static_cast<SCRIPT_VARIABLE*>(std::calloc(static_cast<size_t>(n), sizeof(SCRIPT_VARIABLE))) : nullptr;
  if (n && !table) FatalAllocationError(0, "ChangeLevel_Pop_Globals");
  s32 read = 0;
  size_t at = SAVE_GLOBALS_HEADER_SIZE;
  bool fits = true;
  // Texts vary in length, so the count check above doesn't guarantee room for later records. at
  // never passes size, so size - at can't wrap.
  for (; read < n; ++read) {
    if (size - at < SAVE_VARIABLE_SIZE) {
      fits = false;
      break;
    }
    const u8* p = bytes + at;
    const s32 kind = static_cast<s32>(le::get32(p));
    // A record of a kind no writer makes: nothing after it can be trusted.
    if (kind != SVAR_GLOBAL_TEXT && kind != SVAR_GLOBAL_LONG && kind != SVAR_GLOBAL_FLOAT) break;
    SCRIPT_VARIABLE& v = table[read];
    const float value = le::getf(p + 4);
    v.kind = kind;
    std::memcpy(v.name, p + 8, SAVE_NAME_SIZE - 1);  // the name ends inside its field
    v.float_value = value;
    v.long_value = Rounded(value);
    at += SAVE_VARIABLE_SIZE;
    if (kind != SVAR_GLOBAL_TEXT) continue;
    const s32 length = value > 0 ? HOLVA_TruncateToInt(value) : 0;
    // A negative length turns into a huge unsigned value here and is refused too.
    if (static_cast<size_t>(length) > size - at) {
      fits = false;
      ++read;  // its name is in the table: freed with it
      break;
    }
    if (length > 0) {
      // The extra zeroed byte terminates the text, which is stored without one.
      v.text_value = static_cast<char*>(std::calloc(static_cast<size_t>(length) + 1, 1));
      if (!v.text_value) FatalAllocationError(0, "ChangeLevel_Pop_Globals");
      std::memcpy(v.text_value, bytes + at, static_cast<size_t>(length));
      // A text that begins with the fill byte 0xCC was never written: it is empty.
      if (static_cast<u8>(v.text_value[0]) == 0xCC) v.text_value[0] = 0;
      at += static_cast<size_t>(length);
    }
    // Counted again from the text, because an embedded zero or the 0xCC rule can make it shorter
    // than the stored length.
    v.long_value = v.text_value ? static_cast<s32>(std::strlen(v.text_value)) : 0;
  }
  if (!fits) {
    // read covers just the filled entries, so texts already allocated are freed with the table.
    ORV_SCRIPT_FreeVariables(&table, &read);
    return false;
  }
  *variables = table;
  *count = read;
  if (read == 0 && table) {
    std::free(table);
    *variables = nullptr;
  }
  return true;
}

int ChangeLevel_PushGlobals() {
  const std::vector<u8> plain = ORV_CHANGELEVEL_GlobalsBytes(script_globals, script_global_count);
  return ORV_CHANGELEVEL_WriteMember(kGlobalsName, plain.data(), plain.size());
}

int ORV_CHANGELEVEL_Pop_Globals() {
  std::vector<u8> plain;
  if (ORV_CHANGELEVEL_ReadMember(kGlobalsName, &plain) != 1) return -1;
  // An empty member passes ReadMember, whose minimum size defaults to 0, so the header must be
  // known to be there before the version is read.
  if (plain.size() < SAVE_GLOBALS_HEADER_SIZE) return ORV_CHANGELEVEL_ReadFailure(kGlobalsName);
  if (le::getf(plain.data()) != SAVE_VERSION) {
    char text[96];
    std::snprintf(text, sizeof text, "Invalid version: %s...", kGlobalsName);
    ShowInfoPopup(text);
    return -1;
  }
  SCRIPT_VARIABLE* table = nullptr;
  s32 count = 0;
  if (!ORV_CHANGELEVEL_ParseGlobals(plain.data(), plain.size(), &table, &count)) return ORV_CHANGELEVEL_ReadFailure(kGlobalsName);
  // Freed only once the new table is complete, so that a failed parse leaves the running globals
  // alone.
  ORV_SCRIPT_FreeGlobals();
  script_globals = table;
  script_global_count = count;
  return 1;
}
