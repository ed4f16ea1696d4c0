// The word reader: separators, quoted texts, words and the ~name~ substitution.
#include <cstring>

#include "game/objects/scripts/script.h"

s32 newline_crossed = 0;

namespace {

bool IsSeparator(u8 c) { return c <= 32 || c == '(' || c == ')'; }

// A word being copied: at most SCRIPT_WORD_MAX characters are kept, the rest is read and
// dropped.
struct WORD_BUFFER {
  char* out;
  size_t length = 0;
  void Add(char c) {
    if (length < static_cast<size_t>(SCRIPT_WORD_MAX)) out[length++] = c;
  }
  void End() { out[length] = '\0'; }
};

// The quoted text after an opening quote at pos - 1: copied up to the closing quote, or up
// to and with a line feed that ends an unclosed one. The position after it, or -1 when the
// text ends inside it.
s32 ReadQuoted(const u8* text, s32 size, s32 pos, WORD_BUFFER* w) {
  for (; pos < size; ++pos) {
    const char c = static_cast<char>(text[pos]);
    if (c == '"') return pos + 1;
    w->Add(c);
    if (c == '\n') {
      newline_crossed = 1;
      return pos + 1;
    }
  }
  return -1;
}

// Replaces each ~name~ (a name of two characters or more) by its value, from the start of
// the word again after every replacement, while at least two of the tildes counted remain.
void Substitute(char* word, s32 tildes, const SCRIPT_RECORD* script) {
  SCRIPT_RECORD* vars = ORV_SCRIPT_VariableScript(const_cast<SCRIPT_RECORD*>(script));
  size_t scan = 0;
  while (tildes >= 2) {
    char* open = std::strchr(word + scan, '~');
    if (!open) break;
    char* close = std::strchr(open + 1, '~');
    if (!close) break;
    const size_t name_length = static_cast<size_t>(close - open - 1);
    if (name_length < 2) {
      scan = static_cast<size_t>(close - word) + 1;
      continue;
    }
    char name[SCRIPT_WORD_SIZE];
    std::memcpy(name, open + 1, name_length);
    name[name_length] = '\0';
    const char* value = ORV_SCRIPT_ValueAsText(name, vars, running_object);
    // The word becomes head + value + tail, held to the word buffer.
    char joined[SCRIPT_WORD_SIZE];
    size_t n = 0;
    auto append = [&](const char* from, size_t count) {
      const size_t room = static_cast<size_t>(SCRIPT_WORD_MAX) - n;
      if (count > room) count = room;
      std::memcpy(joined + n, from, count);
      n += count;
    };
    append(word, static_cast<size_t>(open - word));
    append(value, std::strlen(value));
    append(close + 1, std::strlen(close + 1));
    joined[n] = '\0';
    std::memcpy(word, joined, n + 1);
    tildes -= 2;
    scan = 0;
  }
}

}  // namespace

s32 ORV_SCRIPT_GetNextWord(const SCRIPT_RECORD* script, s32 position, char* out, int flags) {
  out[0] = '\0';
  if (!script || !script->text || position < 0 || position >= script->size) return -1;
  newline_crossed = 0;
  const u8* text = reinterpret_cast<const u8*>(script->text);
  const s32 size = script->size;
  s32 pos = position;
  for (; pos < size && IsSeparator(text[pos]); ++pos)
    if (text[pos] == '\n') newline_crossed = 1;
  if (pos >= size) return -1;
  WORD_BUFFER w{out};
  if (text[pos] == '"') {
    pos = ReadQuoted(text, size, pos + 1, &w);
    w.End();
    if (pos < 0) out[0] = '\0';
    return pos;
  }
  s32 tildes = 0;
  for (;; ++pos) {
    if (pos >= size) {
      out[0] = '\0';
      return -1;
    }
    const u8 c = text[pos];
    if (IsSeparator(c)) break;
    if (c == '"') {  // a quoted part ends the word, as read
      pos = ReadQuoted(text, size, pos + 1, &w);
      w.End();
      if (pos < 0) out[0] = '\0';
      return pos;
    }
    if (c == '~' && w.length < static_cast<size_t>(SCRIPT_WORD_MAX)) ++tildes;
    w.Add(static_cast<char>(c));
  }
  w.End();
  if (!(flags & SCRIPT_NO_SUBSTITUTION) && tildes >= 2) Substitute(out, tildes, script);
  return pos;
}
