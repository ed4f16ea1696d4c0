// Arbitrary bytes as a script's text: every word is read (with the ~name~ substitution over
// a few variables, one of them longer than a word), the handler positions are computed and
// checked against the search for each name, labels are searched and statements skipped from
// every word; then the bytes, split at their first line feed, are a variable's name and
// text for the debugger's write, with and without an object. No word may pass 255
// characters, and nothing may crash, hang or read outside the text.
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/objects/table/objects.h"
#include "game/objects/scripts/script.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void SetUpVariables() {
  ORV_SCRIPT_SetVariableFromText(nullptr, "$a", "x~$a~y");
  ORV_SCRIPT_SetVariableFromText(nullptr, "#b", "12");
  ORV_SCRIPT_SetVariableFromText(nullptr, "$long", std::string(400, 'L').c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  static IO_RECORD* io = [] {
    ORV_INTERACTIVE_Init(10);
    return ORV_INTERACTIVE_AllocIO(1);
  }();
  SetUpVariables();
  running_object = io;

  SCRIPT_RECORD& script = io->instance_script;
  ORV_SCRIPT_FromBytes(&script, reinterpret_cast<const char*>(data), static_cast<s32>(size));
  script.master = &io->class_script;
  char word[SCRIPT_WORD_SIZE];
  s32 previous = 0, words = 0;
  for (s32 pos = 0; (pos = ORV_SCRIPT_GetNextWord(&script, pos, word)) >= 0; previous = pos) {
    Check(pos > previous && pos <= script.size);
    Check(std::strlen(word) <= static_cast<size_t>(SCRIPT_WORD_MAX));
    if (++words > 200) continue;  // the searches below read the whole text each
    ORV_SCRIPT_FindLabel(&script, word);
    const s32 skipped = ORV_SCRIPT_SkipStatement(&script, previous);
    Check(skipped == -1 || (skipped > previous && skipped <= script.size));
    char value[SCRIPT_WORD_SIZE];
    ORV_SCRIPT_ReadWordValue(io, &script, previous, value);
    Check(std::strlen(value) <= static_cast<size_t>(SCRIPT_WORD_MAX));
  }
  for (s32 e = 0; e < SCRIPT_EVENT_SLOTS; ++e) {
    const s32 at = script.event_positions[e];
    Check(at == -1 || (e >= SM_INIT && e <= SM_EXPLORATIONMODE));
    if (e >= SM_INIT && e <= SM_EXPLORATIONMODE && at >= 0) Check(ORV_SCRIPT_FindEventName(&script, SCRIPT_EVENT_NAMES[e]) == at);
  }

  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const size_t lf = bytes.find('\n');
  const std::string name = bytes.substr(0, lf), text = lf == std::string::npos ? std::string() : bytes.substr(lf + 1);
  ORV_SCRIPT_SetVariableFromText(nullptr, name.c_str(), text.c_str());
  ORV_SCRIPT_SetVariableFromText(io, name.c_str(), text.c_str());
  // A variable's or a system value's text is held to a word; any other word is its own value.
  const char* value = ORV_SCRIPT_ValueAsText(name.c_str(), &script, io);
  if (value != name.c_str()) Check(std::strlen(value) <= static_cast<size_t>(SCRIPT_WORD_MAX));
  ORV_SCRIPT_ValueAsNumber(name.c_str(), &script, io);
  std::string listing;
  ORV_SCRIPT_ListGlobals(&listing);
  ORV_SCRIPT_ListLocals(&script, &listing);

  ORV_SCRIPT_Release(&script);
  ORV_SCRIPT_FreeVariables(&io->class_script.locals, &io->class_script.local_count);
  ORV_SCRIPT_FreeGlobals();
  return 0;
}
