// Word values: what a word stands for as a text or a number, the event parameters, the
// debugger's write and the variable listings.
#include <cstring>

#include "game/objects/table/objects.h"
#include "game/objects/scripts/script.h"
#include "game/objects/scripts/script_numbers.h"
#include "platform/strings/strings.h"

// Rewritten as a whole by each split. A parameter that was not given is an empty string.
char script_params[SCRIPT_PARAM_COUNT][SCRIPT_PARAM_SIZE] = {};

namespace {

// The one buffer ORV_SCRIPT_ValueAsText answers in.
char g_value_text[SCRIPT_WORD_SIZE];

// The table a variable of this name lives in: the globals, or the variable script's locals.
SCRIPT_VARIABLE* TableOf(const char* name, SCRIPT_RECORD* script, s32* count) {
  // The first character alone decides. Any name without a global prefix is looked for among the
  // locals, so the callers pass only words that carry a variable prefix.
  const char p = name[0];
  if (p == SVAR_PREFIX_GLOBAL_TEXT || p == SVAR_PREFIX_GLOBAL_LONG || p == SVAR_PREFIX_GLOBAL_FLOAT) {
    *count = script_global_count;
    return script_globals;
  }
  // A script with a master uses the master's locals. Without a script the table is null and the
  // count 0, which the lookups answer as not found.
  SCRIPT_RECORD* s = ORV_SCRIPT_VariableScript(script);
  *count = s ? s->local_count : 0;
  return s ? s->locals : nullptr;
}
// The result is the variable's own memory, not a copy, and is null when there is no such variable
// or it holds no text.
const char* TextOf(const char* name, SCRIPT_RECORD* script) {
  s32 n = 0;
  SCRIPT_VARIABLE* a = TableOf(name, script, &n);
  return ORV_SCRIPT_GetText(a, n, name);
}
s32 LongOf(const char* name, SCRIPT_RECORD* script) {
  s32 n = 0;
  SCRIPT_VARIABLE* a = TableOf(name, script, &n);
  return ORV_SCRIPT_GetLong(a, n, name);
}
float FloatOf(const char* name, SCRIPT_RECORD* script) {
  s32 n = 0;
  SCRIPT_VARIABLE* a = TableOf(name, script, &n);
  return ORV_SCRIPT_GetFloat(a, n, name);
}

// A system value of a word (the word is not changed).
struct SYSTEM_VALUE {
  // The kind tells which of text, real and whole holds the answer; the others are not to be read.
  int kind = SYSVAR_LONG;
  char text[SCRIPT_WORD_SIZE] = "";
  float real = 0;
  s32 whole = 0;
  // The lookup gets a private copy of the word to work on, cut to the word size if need be.
  SYSTEM_VALUE(const char* word, SCRIPT_RECORD* script, IO_RECORD* io) {
    char name[SCRIPT_WORD_SIZE];
    platform::strings::CopyBounded(name, sizeof name, word);
    kind = ORV_SCRIPT_GetSystemVar(script, io, name, text, sizeof text, &real, &whole);
  }
};

// A system value as a text, into out (SCRIPT_WORD_SIZE bytes).
void SystemText(const char* word, SCRIPT_RECORD* script, IO_RECORD* io, char* out) {
  const SYSTEM_VALUE v(word, script, io);
  switch (v.kind) {
    case SYSVAR_TEXT: platform::strings::CopyBounded(out, SCRIPT_WORD_SIZE, v.text); break;
    case SYSVAR_FLOAT: SCRIPT_FormatReal(v.real, out, SCRIPT_WORD_SIZE); break;
    // Every kind other than text and float is taken as a whole number.
    default: SCRIPT_FormatLong(v.whole, out, SCRIPT_WORD_SIZE); break;
  }
}

// A text value is parsed as a number, so a system word can be used in arithmetic whatever its
// kind.
float SystemNumber(const char* word, SCRIPT_RECORD* script, IO_RECORD* io) {
  const SYSTEM_VALUE v(word, script, io);
  switch (v.kind) {
    case SYSVAR_TEXT: return SCRIPT_ParseReal(v.text);
    case SYSVAR_FLOAT: return v.real;
    default: return static_cast<float>(v.whole);
  }
}

void CopyWord(char* out, const char* text) { platform::strings::CopyBounded(out, SCRIPT_WORD_SIZE, text ? text : ""); }

void AppendLine(std::string* out, const SCRIPT_VARIABLE& v) {
  char number[64];
  // Points at the local buffer for numbers and is turned to the variable's own text for the text
  // kinds, which therefore are not cut to 64 characters.
  const char* value = number;
  switch (v.kind) {
    case SVAR_GLOBAL_TEXT:
    case SVAR_LOCAL_TEXT: value = v.text_value ? v.text_value : ""; break;
    case SVAR_GLOBAL_LONG:
    case SVAR_LOCAL_LONG: SCRIPT_FormatLong(v.long_value, number, sizeof number); break;
    default: SCRIPT_FormatReal(v.float_value, number, sizeof number); break;
  }
  *out += v.name;
  *out += " = ";
  *out += value;
  *out += "\r\n";
}

// The kinds are single bits, so one mask selects several. An entry whose kind is still 0 is never
// listed.
void List(const SCRIPT_VARIABLE* array, s32 count, s32 kinds, std::string* out) {
  for (s32 i = 0; array && i < count; ++i)
    if (array[i].kind & kinds) AppendLine(out, array[i]);
}

}  // namespace

// The answer is either the shared buffer, overwritten by the next call, or the word itself when it
// is no variable. Copy it before asking for a second value.
const char* ORV_SCRIPT_ValueAsText(const char* word, SCRIPT_RECORD* script, IO_RECORD* io) {
  if (!word) return "";
  switch (word[0]) {
    case SVAR_PREFIX_GLOBAL_TEXT:
    case SVAR_PREFIX_LOCAL_TEXT: {
      const char* text = TextOf(word, script);
      // "VOID" stands for a missing text only; a variable that holds an empty text gives an empty
      // string.
      CopyWord(g_value_text, text ? text : "VOID");
      return g_value_text;
    }
    case SVAR_PREFIX_GLOBAL_LONG:
    case SVAR_PREFIX_LOCAL_LONG:
      SCRIPT_FormatLong(LongOf(word, script), g_value_text, sizeof g_value_text);
      return g_value_text;
    case SVAR_PREFIX_GLOBAL_FLOAT:
    case SVAR_PREFIX_LOCAL_FLOAT:
      SCRIPT_FormatReal(FloatOf(word, script), g_value_text, sizeof g_value_text);
      return g_value_text;
    case SVAR_PREFIX_SYSTEM:
      SystemText(word, script, io, g_value_text);
      return g_value_text;
    default:
      return word;
  }
}

// Words with a text prefix have no case here, so they reach the default, where the word as written
// is parsed and not the variable's contents. Whole numbers above 16777216 may lose their last
// digits as a float: 16777217 becomes 16777216.
float ORV_SCRIPT_ValueAsNumber(const char* word, SCRIPT_RECORD* script, IO_RECORD* io) {
  if (!word) return 0.0f;
  switch (word[0]) {
    case SVAR_PREFIX_GLOBAL_LONG:
    case SVAR_PREFIX_LOCAL_LONG: return static_cast<float>(LongOf(word, script));
    case SVAR_PREFIX_GLOBAL_FLOAT:
    case SVAR_PREFIX_LOCAL_FLOAT: return FloatOf(word, script);
    case SVAR_PREFIX_SYSTEM: return SystemNumber(word, script, io);
    default: return SCRIPT_ParseReal(word);
  }
}

// Replaces the word in out by its value, so out must have room for SCRIPT_WORD_SIZE bytes. The
// position returned is that after the word in the script, however long the value is.
s32 ORV_SCRIPT_ReadWordValue(IO_RECORD* io, SCRIPT_RECORD* script, s32 position, char* out) {
  const s32 pos = ORV_SCRIPT_GetNextWord(script, position, out);
  char value[SCRIPT_WORD_SIZE];
  switch (out[0]) {
    case SVAR_PREFIX_GLOBAL_TEXT:
    case SVAR_PREFIX_LOCAL_TEXT:
      // The lookup reads the name from out before the copy overwrites it. Unlike the text form
      // above, a missing variable does not become "VOID".
      CopyWord(out, TextOf(out, script));  // empty when there is none
      break;
    case SVAR_PREFIX_GLOBAL_LONG:
    case SVAR_PREFIX_LOCAL_LONG:
    case SVAR_PREFIX_GLOBAL_FLOAT:
    case SVAR_PREFIX_LOCAL_FLOAT:
    case SVAR_PREFIX_SYSTEM:
      CopyWord(value, ORV_SCRIPT_ValueAsText(out, script, io));
      CopyWord(out, value);
      break;
    default:
      break;
  }
  return pos;
}

// Only spaces separate: " a  bc" gives "a" and "bc", while a tab stays part of its word. Words
// beyond the last parameter are dropped.
void ORV_SCRIPT_SplitParams(const char* text) {
  // Clears all of them first, also for a null text, so that no parameter of an earlier event
  // remains.
  for (char* p : script_params) p[0] = '\0';
  if (!text) return;
  s32 n = 0;
  for (const char* c = text; *c && n < SCRIPT_PARAM_COUNT;) {
    while (*c == ' ') ++c;
    // Trailing spaces end here and don't make an empty parameter.
    if (!*c) break;
    size_t length = 0;
    // The whole word is consumed even when only its beginning fits; otherwise the rest would
    // become the next parameter.
    for (; *c && *c != ' '; ++c)
      if (length < SCRIPT_PARAM_SIZE - 1) script_params[n][length++] = *c;
    script_params[n++][length] = '\0';
  }
}

// 0 means no variable that can be stored; the system prefix gives it too.
s32 ORV_SCRIPT_PrefixKind(char prefix) {
  switch (prefix) {
    case SVAR_PREFIX_GLOBAL_TEXT: return SVAR_GLOBAL_TEXT;
    case SVAR_PREFIX_LOCAL_TEXT: return SVAR_LOCAL_TEXT;
    case SVAR_PREFIX_GLOBAL_LONG: return SVAR_GLOBAL_LONG;
    case SVAR_PREFIX_LOCAL_LONG: return SVAR_LOCAL_LONG;
    case SVAR_PREFIX_GLOBAL_FLOAT: return SVAR_GLOBAL_FLOAT;
    case SVAR_PREFIX_LOCAL_FLOAT: return SVAR_LOCAL_FLOAT;
    default: return 0;
  }
}

void ORV_SCRIPT_SetVariableFromText(IO_RECORD* io, const char* name, const char* text) {
  if (!name || !text) return;
  const s32 kind = ORV_SCRIPT_PrefixKind(name[0]);
  const bool local = (kind & (SVAR_LOCAL_TEXT | SVAR_LOCAL_LONG | SVAR_LOCAL_FLOAT)) != 0;
  if (kind == 0 || local != (io != nullptr)) return;  // globals without an object, locals with one
  // Locals are written to the object's class script. Both pointers are passed on by address
  // because adding a variable may move the table and raises its count.
  SCRIPT_VARIABLE** array = local ? &io->class_script.locals : &script_globals;
  s32* count = local ? &io->class_script.local_count : &script_global_count;
  SCRIPT_VARIABLE* v = nullptr;
  if (kind & (SVAR_GLOBAL_TEXT | SVAR_LOCAL_TEXT)) {
    v = ORV_SCRIPT_SetText(array, count, name, text);
  } else if (kind & (SVAR_GLOBAL_LONG | SVAR_LOCAL_LONG)) {
    v = ORV_SCRIPT_SetLong(array, count, name, SCRIPT_ParseLong(text));
  } else {
    v = ORV_SCRIPT_SetFloat(array, count, name, SCRIPT_ParseReal(text));
  }
  // A new entry arrives with kind 0, which the lookup skips. Without this line the variable could
  // not be found again and each write would add another.
  v->kind = kind;
}

void ORV_SCRIPT_ListGlobals(std::string* out) {
  List(script_globals, script_global_count, SVAR_GLOBAL_TEXT | SVAR_GLOBAL_LONG | SVAR_GLOBAL_FLOAT, out);
}

// The cast only serves the signature of the master lookup; the listing reads and changes nothing.
// A script with a master lists the master's locals.
void ORV_SCRIPT_ListLocals(const SCRIPT_RECORD* script, std::string* out) {
  const SCRIPT_RECORD* s = ORV_SCRIPT_VariableScript(const_cast<SCRIPT_RECORD*>(script));
  if (s) List(s->locals, s->local_count, SVAR_LOCAL_TEXT | SVAR_LOCAL_LONG | SVAR_LOCAL_FLOAT, out);
}

// The lookup has a special answer for the object itself, which is no table index and must be
// replaced before the table is asked. The result is then self, null included.
IO_RECORD* SCRIPT_NamedObject(IO_RECORD* self, const char* name) {
  const s32 n = ORV_INTERACTIVE_GetIOByName(name);
  return n == IO_LOOKUP_SELF ? self : ORV_INTERACTIVE_Get(n);
}

// The same resolution as an index: self without an object gives -1, and any other answer of the
// lookup is passed on as it is.
s32 SCRIPT_NamedIndex(IO_RECORD* self, const char* name) {
  const s32 n = ORV_INTERACTIVE_GetIOByName(name);
  return n == IO_LOOKUP_SELF ? (self ? ORV_INTERACTIVE_GetIndex(self) : -1) : n;
}
