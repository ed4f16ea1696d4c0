// The script interpreter: one event of one script for one object, read word by word from the
// text, and the registry of the commands it dispatches to. A run holds its own position and
// words; it shares the parameter buffers, event_sender, running_object and newline_crossed
// with the runs nested inside its commands. Main thread only; re-entrant through nested sends,
// so a command must check its objects again after anything that sends an event.
//
// Commands are registered by name (upper case, no underscores: the keyword form the
// interpreter compares): each command file keeps a table of SCRIPT_COMMANDs and an installer
// that hands it to ORV_SCRIPT_AddCommands; the registry (commands/script_registry.cpp) calls
// every installer, one line per file, at the first ORV_SCRIPT_FindCommand. A word that names
// no command is skipped without a message. Covers script_interpreter.cpp, the registry
// (commands/script_registry.cpp) and the animation names (commands/script_animations.cpp).
#pragma once

#include <cstddef>

#include "game/objects/scripts/script_events.h"
#include "game/objects/scripts/script_record.h"
#include "platform/base/types.h"

struct IO_RECORD;

// Runs the event on that one script. `params` is the parameter text; `name` a custom event's
// name (event SM_NULL); `position` the text position to resume at, for SM_RESUME only (the
// rest of that line runs). Answers SCRIPT_ACCEPTED, SCRIPT_REFUSED or SCRIPT_STACK_FAULT.
s32 ORV_SCRIPT_RunEvent(SCRIPT_RECORD* script, s32 event, const char* params, IO_RECORD* io, const char* name,
                        s32 position);

// A run stops with a script error after this many words: a loop that never ends.
constexpr s32 SCRIPT_RUN_WORD_LIMIT = 100000;

// ---- GOSUB returns (the script's own ten slots) -----------------------------------------
bool ORV_SCRIPT_PushReturn(SCRIPT_RECORD* script, s32 position);  // false when all are used
s32 ORV_SCRIPT_PopReturn(SCRIPT_RECORD* script);                  // -1 when none
void ORV_SCRIPT_ClearReturns(SCRIPT_RECORD* script);

// The animation number of a name (WAIT 0, WALK 1 ... U_TURN_RIGHT_FIGHT 159), any case; -1.
s32 ORV_SCRIPT_GetAnimNumber(const char* name);

// "SCRIPT ERROR\n<message>\n\n<text>" in the information popup, and in the program's log.
void ORV_SCRIPT_ErrorPopup(const char* message, const char* text);

// ---- commands ---------------------------------------------------------------------------
// One run, as its commands see it.
struct SCRIPT_RUN {
  SCRIPT_RECORD* script = nullptr;  // the running script
  SCRIPT_RECORD* vars = nullptr;    // its master, else itself: locals, timer starts, disabled events
  IO_RECORD* io = nullptr;          // the object running the event; may be null
  s32 event = 0;                    // SM_RESUME for a resumed line, 256 once it jumped away
  s32 pos = 0;                      // the text position after the last word read; -1 at the end
  char word[SCRIPT_WORD_SIZE] = {}; // the command word, in keyword form

  // The next word as written (~name~ substituted) into out (SCRIPT_WORD_SIZE bytes); false,
  // with out empty, at the end of the text.
  bool Next(char* out);
  // The next word's value as a text (ORV_SCRIPT_ReadWordValue) into out.
  bool NextValue(char* out);
  // The next word's value as a number (variables and system values resolved); 0 at the end.
  float NextNumber();
  // Skips the next statement or braced block, and an ELSE after it.
  void SkipStatement();
};

// What a command answers: SCRIPT_GO_ON to go on with the next word, or the run's result.
constexpr s32 SCRIPT_GO_ON = 0;
using SCRIPT_COMMAND_FN = s32 (*)(SCRIPT_RUN& run);

struct SCRIPT_COMMAND {
  const char* name;    // keyword form: upper case, no underscores, a letter first
  SCRIPT_COMMAND_FN run;
  bool prefix = false; // matches every keyword that begins with the name (TIMERname)
};

// Adds commands to the registry (the table must outlive the process). A name already
// registered keeps its first command.
void ORV_SCRIPT_AddCommands(const SCRIPT_COMMAND* commands, size_t count);
template <size_t N> void ORV_SCRIPT_AddCommands(const SCRIPT_COMMAND (&commands)[N]) {
  ORV_SCRIPT_AddCommands(commands, N);
}
// The command a keyword names (whole names before prefixes), null when none. The first call
// installs every command file's table.
const SCRIPT_COMMAND* ORV_SCRIPT_FindCommand(const char* keyword);
