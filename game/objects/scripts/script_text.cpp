// Script records and the small text operations every command uses: keyword form, options,
// labels, skipping lines and statements.
#include <cstdlib>
#include <cstring>

#include "app/base/error_boxes.h"
#include "game/objects/scripts/script.h"
#include "platform/strings/strings.h"

namespace ps = platform::strings;

namespace {

// The first occurrence of the pattern in the text's bytes at or after from, or -1. The text
// is searched up to its size, past any zero byte inside it.
s32 Find(const SCRIPT_RECORD* s, s32 from, const char* pattern, size_t length) {
  // An empty pattern is refused because pattern[0] steers the search below. A start past the end
  // needs no test: the loop condition fails at once and the answer is -1.
  if (!s->text || from < 0 || length == 0) return -1;
  const char* begin = s->text;
  const char* end = begin + s->size;
  for (const char* p = begin + from; p + length <= end;) {
    // Only starts at which the whole pattern still fits are scanned. With 10 bytes, p at 4 and a
    // length of 3, that is 10 - 4 - 3 + 1 = 4 starts, 4 to 7, so memcmp never reads past the end.
    const void* hit = std::memchr(p, pattern[0], static_cast<size_t>(end - p) - length + 1);
    if (!hit) return -1;
    p = static_cast<const char*>(hit);
    if (std::memcmp(p, pattern, length) == 0) return static_cast<s32>(p - begin);
    ++p;
  }
  return -1;
}

bool StartsWith(const char* word, char c) { return word[0] == c; }

}  // namespace

s32 SCRIPT_FindBytes(const SCRIPT_RECORD* script, s32 from, const char* pattern, size_t length) {
  return Find(script, from, pattern, length);
}

// Resets the run state but keeps text and size, so the text must be in place first: the shortcuts
// are computed last. The locals are freed here, so the pointer must be null or a real table, not
// raw memory.
int ORV_SCRIPT_Init(SCRIPT_RECORD* script) {
  if (!script) return 0;
  for (s32& slot : script->gosub_stack) slot = -1;
  script->disabled_events = 0;
  ORV_SCRIPT_FreeVariables(&script->locals, &script->local_count);
  script->master = nullptr;
  for (u32& t : script->timer_start) t = 0;
  ORV_SCRIPT_ComputeShortcuts(script);
  return 1;
}

// The event positions point into the text and go to -1 with it. The gosub stack, the master and
// the timer starts stay as they are until Init.
void ORV_SCRIPT_Release(SCRIPT_RECORD* script) {
  if (!script) return;
  ORV_SCRIPT_FreeVariables(&script->locals, &script->local_count);
  std::free(script->text);
  script->text = nullptr;
  script->size = 0;
  for (s32& p : script->event_positions) p = -1;
}

// The old text is freed before the copy, so bytes must not point into it. A negative size counts
// as 0 and gives an empty text, not a null one.
void ORV_SCRIPT_FromBytes(SCRIPT_RECORD* script, const char* bytes, s32 size) {
  ORV_SCRIPT_Release(script);
  if (size < 0) size = 0;
  char* text = static_cast<char*>(ReallocOrFatal(nullptr, static_cast<size_t>(size) + 1, "Script_Text"));
  if (size > 0) std::memcpy(text, bytes, static_cast<size_t>(size));
  // The closing zero lies outside size.
  text[size] = '\0';
  script->text = text;
  script->size = size;
  ORV_SCRIPT_Init(script);
}

// Works in place, since the write position never passes the read position: "set_event" becomes
// "SETEVENT".
void ORV_SCRIPT_MakeKeyword(char* word) {
  if (!word) return;
  char* out = word;
  for (const char* in = word; *in; ++in)
    if (*in != '_') *out++ = ps::ToUpperAscii(*in);
  *out = '\0';
}

// strchr would find the closing zero of the text, so a zero character is refused first.
bool ORV_SCRIPT_HasChar(const char* text, char c) { return text && c != '\0' && std::strchr(text, c) != nullptr; }

// The caller's word stays in upper case afterwards; the letter itself is not converted, so it must
// be given in upper case.
bool ORV_SCRIPT_HasOption(char* word, char letter) {
  if (!word) return false;
  ps::UpperAsciiInPlace(word);
  return ORV_SCRIPT_HasChar(word, letter);
}

// The answer has the sense of strcmp: 0 when the text begins with the prefix, 1 when it does not
// or either is null.
int ORV_TEXT_PrefixDiffers(const char* text, const char* prefix) {
  if (!text || !prefix) return 1;
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0 ? 0 : 1;
}

// The match is case-sensitive and the answer is the position just past the name. In "x >>go" the
// label "go" is found at 2, is 4 long with its arrows, and gives 6.
s32 ORV_SCRIPT_FindLabel(const SCRIPT_RECORD* script, const char* name) {
  if (!script || !script->text || !name) return -1;
  char label[SCRIPT_WORD_SIZE + 2] = ">>";
  ps::CopyBounded(label + 2, sizeof label - 2, name);
  const size_t length = std::strlen(label);
  for (s32 at = Find(script, 0, label, length); at >= 0; at = Find(script, at + 1, label, length)) {
    const s32 after = at + static_cast<s32>(length);
    const u8 next = after < script->size ? static_cast<u8>(script->text[after]) : 0;
    // A space, a control character or the end of the text must follow, so that "go" does not stop
    // at ">>gone".
    if (next < 33) return after;
  }
  return -1;
}

// The answer may equal the size when the line feed is the last byte. A last line without a line
// feed gives -1.
s32 ORV_SCRIPT_SkipLine(const SCRIPT_RECORD* script, s32 position) {
  if (!script || !script->text || position < 0 || position >= script->size) return -1;
  const void* lf = std::memchr(script->text + position, '\n', static_cast<size_t>(script->size - position));
  return lf ? static_cast<s32>(static_cast<const char*>(lf) - script->text) + 1 : -1;
}

s32 ORV_SCRIPT_SkipStatement(const SCRIPT_RECORD* script, s32 position) {
  char word[SCRIPT_WORD_SIZE];
  s32 pos = ORV_SCRIPT_GetNextWord(script, position, word);
  if (pos < 0) return -1;
  if (!StartsWith(word, '{')) {
    pos = ORV_SCRIPT_SkipLine(script, pos);
    if (pos < 0) return -1;
  } else {
    // The opening brace is already read, so the count starts at 1 and inner blocks must close
    // before it reaches 0. Text that ends inside the block gives -1.
    s32 depth = 1;
    while (depth > 0) {
      pos = ORV_SCRIPT_GetNextWord(script, pos, word);
      if (pos < 0) return -1;
      if (StartsWith(word, '{')) ++depth;
      if (StartsWith(word, '}')) --depth;
    }
  }
  // The next word is only looked at. After ELSE the answer lies behind that word, so its branch is
  // what runs next; otherwise pos is returned and the word is read again by the caller.
  const s32 peek = ORV_SCRIPT_GetNextWord(script, pos, word);
  if (peek >= 0 && ps::EqualsNoCase(word, "ELSE")) return peek;
  return pos;
}

// Works in place like the keyword form: "door12b" becomes "doorb".
void ORV_SCRIPT_StripDigits(char* text) {
  if (!text) return;
  char* out = text;
  for (const char* in = text; *in; ++in)
    if (*in < '0' || *in > '9') *out++ = *in;
  *out = '\0';
}
