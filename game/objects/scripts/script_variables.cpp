// The variable tables: the global one and each class script's locals, growing and
// shrinking one entry at a time so that the order of the others is kept.
#include <cstdlib>
#include <cstring>

#include "app/base/error_boxes.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script.h"
#include "platform/strings/strings.h"

// Adding or removing a variable reallocates the array, so a pointer to an entry holds only until
// the next such change.
SCRIPT_VARIABLE* script_globals = nullptr;
s32 script_global_count = 0;

namespace {

constexpr size_t kNameMax = SVAR_NAME_SIZE - 1;

// Names compare without regard to case on their first 63 characters: a longer name is cut
// to 63 when the variable is made, so the same long name must find it again.
bool SameName(const char* stored, const char* name) {
  // When one name ends first, its zero differs from the other's character and the answer is false;
  // when both end together the zero test answers true. Getting through the loop means that 63
  // characters agree.
  for (size_t i = 0; i < kNameMax; ++i) {
    const char a = stored[i], b = name[i];
    if (a != b && platform::strings::ToUpperAscii(a) != platform::strings::ToUpperAscii(b)) return false;
    if (a == '\0') return true;
  }
  return true;
}

// Folds case and stops at 63 characters just as SameName does, so names that count as the same
// have the same hash. Changing one of the two means changing the other.
u32 NameHash(const char* name) {
  u32 h = 2166136261u;
  for (size_t i = 0; i < kNameMax && name[i]; ++i) h = (h ^ static_cast<u8>(platform::strings::ToUpperAscii(name[i]))) * 16777619u;
  // 0 is kept for an entry without a hash, which the lookup compares by name alone.
  return h ? h : 1;
}

// Case matters here, unlike in SameName. Only removal uses it, so "Door" finds a variable named
// "door" but does not remove it.
bool ExactName(const char* stored, const char* name) { return std::strncmp(stored, name, kNameMax) == 0; }

// A null text gives an allocated empty string, so the result can be measured and freed like any
// other. The caller owns it.
char* CopyText(const char* text) {
  const size_t n = text ? std::strlen(text) : 0;
  char* copy = static_cast<char*>(ReallocOrFatal(nullptr, n + 1, "Script_Variable_Text"));
  if (n) std::memcpy(copy, text, n);
  copy[n] = '\0';
  return copy;
}

// A new entry has its name and hash but kind 0; the caller must set the kind before the variable
// can be found.
SCRIPT_VARIABLE* FindOrAdd(SCRIPT_VARIABLE** array, s32* count, const char* name) {
  if (SCRIPT_VARIABLE* v = ORV_SCRIPT_FindVariable(*array, *count, name)) return v;
  SCRIPT_VARIABLE* v = ORV_SCRIPT_AddVariable(array, count);
  platform::strings::CopyBounded(v->name, sizeof v->name, name);
  // Hashes the stored, possibly cut name. The full name gives the same value, since the hash stops
  // at the same length.
  v->name_hash = NameHash(v->name);
  return v;
}

}  // namespace

// Only one step is taken: a master of the master is not followed.
SCRIPT_RECORD* ORV_SCRIPT_VariableScript(SCRIPT_RECORD* script) {
  return script && script->master ? script->master : script;
}

SCRIPT_VARIABLE* ORV_SCRIPT_FindVariable(SCRIPT_VARIABLE* array, s32 count, const char* name) {
  if (!array || !name) return nullptr;
  const u32 h = NameHash(name);
  for (s32 i = 0; i < count; ++i) {
    const SCRIPT_VARIABLE& v = array[i];
    // The hash spares most name comparisons, but different names can share one, so the name still
    // decides. Entries of kind 0 are passed over.
    if (v.kind != 0 && (v.name_hash == h || v.name_hash == 0) && SameName(v.name, name)) return &array[i];
  }
  return nullptr;
}

// The old entries may move as raw bytes, their text pointers with them. The new one is reset
// because the added memory is not.
SCRIPT_VARIABLE* ORV_SCRIPT_AddVariable(SCRIPT_VARIABLE** array, s32* count) {
  const s32 n = *count + 1;
  *array = static_cast<SCRIPT_VARIABLE*>(
      ReallocOrFatal(*array, sizeof(SCRIPT_VARIABLE) * static_cast<size_t>(n), "Script_Variables"));
  *count = n;
  (*array)[n - 1] = SCRIPT_VARIABLE{};
  return &(*array)[n - 1];
}

bool ORV_SCRIPT_RemoveVariable(SCRIPT_VARIABLE** array, s32* count, const char* name) {
  if (!*array || !name) return false;
  for (s32 i = 0; i < *count; ++i) {
    if (!ExactName((*array)[i].name, name)) continue;
    // The text goes before the entries behind it are moved over its only pointer.
    std::free((*array)[i].text_value);
    const s32 n = *count - 1;
    // With 5 entries and i at 1, n is 4 and the 3 entries behind move down by one, keeping their
    // order.
    if (i < n) std::memmove(&(*array)[i], &(*array)[i + 1], sizeof(SCRIPT_VARIABLE) * static_cast<size_t>(n - i));
    // An empty table goes back to null, so a reallocation to size 0 is never asked for.
    if (n == 0) {
      std::free(*array);
      *array = nullptr;
    } else {
      *array = static_cast<SCRIPT_VARIABLE*>(
          ReallocOrFatal(*array, sizeof(SCRIPT_VARIABLE) * static_cast<size_t>(n), "Script_Variables"));
    }
    *count = n;
    return true;
  }
  return false;
}

// 0 may mean a missing variable or one that holds 0; the caller can't tell which.
s32 ORV_SCRIPT_GetLong(SCRIPT_VARIABLE* array, s32 count, const char* name) {
  const SCRIPT_VARIABLE* v = ORV_SCRIPT_FindVariable(array, count, name);
  return v ? v->long_value : 0;
}

float ORV_SCRIPT_GetFloat(SCRIPT_VARIABLE* array, s32 count, const char* name) {
  const SCRIPT_VARIABLE* v = ORV_SCRIPT_FindVariable(array, count, name);
  return v ? v->float_value : 0.0f;
}

// The table keeps ownership: the text is freed when the variable is next set as text or removed.
char* ORV_SCRIPT_GetText(SCRIPT_VARIABLE* array, s32 count, const char* name) {
  const SCRIPT_VARIABLE* v = ORV_SCRIPT_FindVariable(array, count, name);
  return v ? v->text_value : nullptr;
}

// Changes the value alone. The kind stays as it was, 0 for a new entry, which is why the entry is
// returned.
SCRIPT_VARIABLE* ORV_SCRIPT_SetLong(SCRIPT_VARIABLE** array, s32* count, const char* name, s32 value) {
  SCRIPT_VARIABLE* v = FindOrAdd(array, count, name);
  v->long_value = value;
  return v;
}

SCRIPT_VARIABLE* ORV_SCRIPT_SetFloat(SCRIPT_VARIABLE** array, s32* count, const char* name, float value) {
  SCRIPT_VARIABLE* v = FindOrAdd(array, count, name);
  v->float_value = value;
  return v;
}

SCRIPT_VARIABLE* ORV_SCRIPT_SetText(SCRIPT_VARIABLE** array, s32* count, const char* name, const char* text) {
  SCRIPT_VARIABLE* v = FindOrAdd(array, count, name);
  char* copy = CopyText(text);  // before the old one goes: text may be the old value itself
  std::free(v->text_value);
  v->text_value = copy;
  // Text variables keep the size with the closing zero here: "abc" gives 4.
  v->long_value = static_cast<s32>(std::strlen(copy)) + 1;
  return v;
}

// Leaves null and 0 behind, so calling it again does nothing. With a null table the count is not
// trusted, only reset.
void ORV_SCRIPT_FreeVariables(SCRIPT_VARIABLE** array, s32* count) {
  if (*array)
    for (s32 i = 0; i < *count; ++i) std::free((*array)[i].text_value);
  std::free(*array);
  *array = nullptr;
  *count = 0;
}

void ORV_SCRIPT_FreeGlobals() { ORV_SCRIPT_FreeVariables(&script_globals, &script_global_count); }

void ORV_SCRIPT_CopyClassLocals(IO_RECORD* destination, const IO_RECORD* source) {
  // Copying an object onto itself must stop here, as the locals would be freed before they are
  // read.
  if (!destination || !source || destination == source) return;
  SCRIPT_RECORD& to = destination->class_script;
  const SCRIPT_RECORD& from = source->class_script;
  ORV_SCRIPT_FreeVariables(&to.locals, &to.local_count);
  // The destination's own locals are gone by now, so an empty source leaves it empty.
  if (from.local_count <= 0 || !from.locals) return;
  to.locals = static_cast<SCRIPT_VARIABLE*>(
      ReallocOrFatal(nullptr, sizeof(SCRIPT_VARIABLE) * static_cast<size_t>(from.local_count), "Script_Variables"));
  to.local_count = from.local_count;
  for (s32 i = 0; i < from.local_count; ++i) {
    to.locals[i] = from.locals[i];
    // The line above copied the source's text pointer. Each table frees its own texts, so the
    // entry needs its own copy or the same memory would be freed twice; a null text stays null.
    if (from.locals[i].text_value) to.locals[i].text_value = CopyText(from.locals[i].text_value);
  }
}
