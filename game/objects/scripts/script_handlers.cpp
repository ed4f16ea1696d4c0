// Handler positions: where each event's "ON <name>" first occurs in a script's text.
//
// The rule is the first occurrence of the name anywhere in the text (comments included,
// case counted): a later, real handler is never searched for once an earlier occurrence
// was found, so "ON INITEND" written before "ON INIT" hides the ON INIT handler. Scripts
// rely on it (a commented-out handler stays out). A handler written "{ ACCEPT }" counts as
// absent: the event gives 1 without being run.
#include <cstring>

#include "game/objects/scripts/script.h"
#include "game/objects/scripts/script_internal.h"
#include "platform/strings/strings.h"

namespace {

constexpr s32 kFirstEvent = SM_INIT, kLastEvent = SM_EXPLORATIONMODE;

// Events by the byte after "ON ", so that one pass over the text finds every first
// occurrence: every name begins with "ON ".
struct EVENT_BUCKETS {
  u8 start[257] = {};  // events of byte b: order[start[b] .. start[b + 1])
  s32 order[SM_EVENT_COUNT] = {};
  size_t length[SM_EVENT_COUNT] = {};
  EVENT_BUCKETS() {
    s32 count[256] = {};
    for (s32 e = kFirstEvent; e <= kLastEvent; ++e) {
      length[e] = std::strlen(SCRIPT_EVENT_NAMES[e]);
      ++count[static_cast<u8>(SCRIPT_EVENT_NAMES[e][3])];
    }
    s32 at = 0;
    for (s32 b = 0; b < 256; ++b) {
      start[b] = static_cast<u8>(at);
      at += count[b];
    }
    start[256] = static_cast<u8>(at);
    s32 fill[256] = {};
    for (s32 e = kFirstEvent; e <= kLastEvent; ++e) {
      const u8 b = static_cast<u8>(SCRIPT_EVENT_NAMES[e][3]);
      order[start[b] + fill[b]++] = e;
    }
  }
};
const EVENT_BUCKETS kBuckets;

// The byte after an occurrence ending at end (the text's terminating zero past the end).
u8 ByteAt(const SCRIPT_RECORD* s, s32 at) { return at < s->size ? static_cast<u8>(s->text[at]) : 0; }

// A handler that does nothing but accept: "{" and then "ACCEPT" (any case).
bool OnlyAccepts(const SCRIPT_RECORD* s, s32 after_name) {
  const s32 kept = newline_crossed;
  char word[SCRIPT_WORD_SIZE];
  bool accepts = false;
  s32 pos = ORV_SCRIPT_GetNextWord(s, after_name, word, SCRIPT_NO_SUBSTITUTION);
  if (pos >= 0 && std::strcmp(word, "{") == 0) {
    pos = ORV_SCRIPT_GetNextWord(s, pos, word, SCRIPT_NO_SUBSTITUTION);
    accepts = pos >= 0 && platform::strings::EqualsNoCase(word, "ACCEPT");
  }
  newline_crossed = kept;
  return accepts;
}

// The handler position for a first occurrence at `at` of a name of `length` bytes.
s32 HandlerAt(const SCRIPT_RECORD* s, s32 at, size_t length, bool accept_rule) {
  if (at < 0) return -1;
  const s32 after = at + static_cast<s32>(length);
  if (ByteAt(s, after) > 32) return -1;  // the start of a longer word: later ones are not searched
  if (accept_rule && OnlyAccepts(s, after)) return -1;
  return at;
}

}  // namespace

s32 ORV_SCRIPT_FindEventName(const SCRIPT_RECORD* script, const char* event_name) {
  if (!script || !script->text || script->size <= 0 || !event_name || !*event_name) return -1;
  const size_t length = std::strlen(event_name);
  return HandlerAt(script, SCRIPT_FindBytes(script, 0, event_name, length), length, false);
}

void ORV_SCRIPT_ComputeShortcuts(SCRIPT_RECORD* script) {
  if (!script) return;
  s32* positions = script->event_positions;
  for (s32 e = 0; e < SCRIPT_EVENT_SLOTS; ++e) positions[e] = -1;
  if (!script->text || script->size <= 0) return;
  // First occurrences, in one pass: every "ON " in the text against the names whose fourth
  // byte follows it.
  s32 first[SM_EVENT_COUNT];
  for (s32& f : first) f = -1;
  s32 missing = kLastEvent - kFirstEvent + 1;
  const char* text = script->text;
  const s32 size = script->size;
  for (s32 p = 0; p + 3 < size && missing > 0;) {
    const void* hit = std::memchr(text + p, 'O', static_cast<size_t>(size - 3 - p));
    if (!hit) break;
    p = static_cast<s32>(static_cast<const char*>(hit) - text);
    if (text[p + 1] == 'N' && text[p + 2] == ' ') {
      const u8 b = static_cast<u8>(text[p + 3]);
      for (s32 i = kBuckets.start[b]; i < kBuckets.start[b + 1]; ++i) {
        const s32 e = kBuckets.order[i];
        const size_t length = kBuckets.length[e];
        if (first[e] < 0 && static_cast<size_t>(size - p) >= length && std::memcmp(text + p, SCRIPT_EVENT_NAMES[e], length) == 0) {
          first[e] = p;
          --missing;
        }
      }
    }
    ++p;
  }
  for (s32 e = kFirstEvent; e <= kLastEvent; ++e) positions[e] = HandlerAt(script, first[e], kBuckets.length[e], true);
}

s32 ORV_SCRIPT_GetEventPosition(const SCRIPT_RECORD* script, s32 event) {
  if (!script || event < kFirstEvent || event > kLastEvent) return -1;
  return script->event_positions[event];
}
