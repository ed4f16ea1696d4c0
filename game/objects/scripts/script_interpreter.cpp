// The interpreter's main loop: the entry checks, the handler lookup, the dispatch of each word
// by its first character, script errors and the bound on a run; the GOSUB returns and the
// error popup.
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "app/base/error_boxes.h"
#include "app/base/game_clock.h"
#include "game/characters/inventory/inventory.h"
#include "game/objects/object_hooks.h"
#include "game/objects/scripts/commands/script_commands.h"
#include "game/objects/scripts/script_numbers.h"
#include "platform/base/log.h"

namespace {

constexpr float kKeyPressHoldMs = 3000.0f;

// Disabled-event bits (SETEVENT) of the numbered events they refuse.
u32 DisabledBit(s32 event) {
  switch (event) {
    case SM_HIT: return 0x1;
    case SM_CHAT: return 0x2;
    case SM_INVENTORY2_OPEN: return 0x4;
    case SM_HEAR: return 0x8;
    case SM_DETECTPLAYER:
    case SM_UNDETECTPLAYER: return 0x10;
    case SM_AGGRESSION: return 0x20;
    case SM_MAIN: return 0x40;
    case SM_COLLIDE_NPC: return 0x80;
    case SM_CURSORMODE: return 0x100;
    case SM_EXPLORATIONMODE: return 0x200;
    default: return 0;
  }
}

// The events a dead character still runs.
bool RunsWhenDead(s32 event) {
  return event == SM_DEAD || event == SM_DIE || event == SM_RESUME || event == SM_RELOAD ||
         event == SM_INVENTORY2_OPEN || event == SM_INVENTORY2_CLOSE;
}

// The entry checks: SCRIPT_GO_ON when the event runs, else its result.
s32 EntryChecks(SCRIPT_RECORD* script, s32 event, IO_RECORD* io) {
  if (io && (((io->state_flags & IO_STATE_HIDDEN_RELOAD) && event != SM_RELOAD) || io->presence == IO_DESTROYED))
    return SCRIPT_ACCEPTED;
  ++events_total;
  if (io) ++io->events_received;
  if (io && (io->object_flags & IO_SCRIPT_STOPPED)) return event == SM_LOAD ? SCRIPT_ACCEPTED : SCRIPT_REFUSED;
  if (const NPC_DATA* npc = IO_Npc(io); npc && npc->life <= 0.0f && !RunsWhenDead(event)) return SCRIPT_ACCEPTED;
  if (io && (io->object_flags & (IO_ITEM | IO_FIX)) && event == SM_BREAK) ORV_INVENTORY_FindBreakReplacement(io);
  running_object = io;
  newline_crossed = 0;
  if (ORV_OBJECTS_Hooks().editing_mode() && event != SM_LOAD && event != SM_INIT && event != SM_INITEND)
    return SCRIPT_ACCEPTED;
  const SCRIPT_RECORD* vars = ORV_SCRIPT_VariableScript(script);
  if (vars && event < SM_EVENT_COUNT && (vars->disabled_events & DisabledBit(event))) return SCRIPT_REFUSED;
  if (event == SM_KEY_PRESSED && GameClock.game_time - ORV_OBJECTS_Hooks().cinemascope_since() < kKeyPressHoldMs)
    return SCRIPT_REFUSED;
  return SCRIPT_GO_ON;
}

// The position after the handler's opening "{", or -1 when the script has no handler.
s32 FindHandler(const SCRIPT_RECORD* script, s32 event, const char* name, s32 position) {
  if (event == SM_RESUME) return position;
  if (!script || !script->text || script->size <= 0) return -1;
  s32 at = -1;
  size_t length = 0;
  if (name && *name) {
    char handler[SCRIPT_WORD_SIZE + 4] = "ON ";
    std::snprintf(handler + 3, sizeof handler - 3, "%s", name);
    at = ORV_SCRIPT_FindEventName(script, handler);
    length = std::strlen(handler);
  } else if (event >= 0 && event < SCRIPT_EVENT_SLOTS) {
    at = script->event_positions[event];
    if (at >= 0) length = std::strlen(SCRIPT_EVENT_NAMES[event]);
  }
  if (at < 0) return -1;
  char word[SCRIPT_WORD_SIZE];
  const s32 after = ORV_SCRIPT_GetNextWord(script, at + static_cast<s32>(length), word);
  return after >= 0 && std::strcmp(word, "{") == 0 ? after : -1;
}

// Logs a script error of the object (always to the program's log; to the error log, and then
// the popup, when that log is on) and stops its scripts.
s32 StopWithError(IO_RECORD* io, const std::string& message) {
  plog::Write(plog::Level::Warn, message);
  if (WriteErrorLog(message.c_str())) ShowInfoPopup(message.c_str());
  if (io) io->object_flags |= IO_SCRIPT_STOPPED;
  return SCRIPT_REFUSED;
}

std::string ScriptName(const IO_RECORD* io) {
  char name[IO_PATH_SIZE + 16];
  ORV_INTERACTIVE_GetScriptName(io, name, sizeof name);
  return name;
}

// A word whose first character starts no command: with an object its scripts stop, and the
// message names the word and the three words after it (held whole: 255 characters each).
s32 BadWord(SCRIPT_RUN& run) {
  if (!run.io) return SCRIPT_GO_ON;
  char next[3][SCRIPT_WORD_SIZE];
  s32 p = run.pos;
  for (char* w : next) p = ORV_SCRIPT_GetNextWord(run.script, p, w);
  std::string message = "SCRIPT ERROR: " + ScriptName(run.io);
  for (const char* w : std::initializer_list<const char*>{run.word, next[0], next[1], next[2]})
    message += std::string(" ") + w;
  message += " [char " + std::to_string(run.pos) + "]";
  return StopWithError(run.io, message);
}

s32 RunawayLoop(SCRIPT_RUN& run) {
  const std::string message = "SCRIPT ERROR: " + (run.io ? ScriptName(run.io) : std::string("(no object)")) +
                              " runs more than " + std::to_string(SCRIPT_RUN_WORD_LIMIT) +
                              " commands in one event, in a loop that never ends [char " + std::to_string(run.pos) + "]";
  return StopWithError(run.io, message);
}

s32 IncrementOrDecrement(SCRIPT_RUN& run, float by) {
  char name[SCRIPT_WORD_SIZE];
  run.Next(name);
  SCRIPT_RECORD* vars = run.vars;
  switch (name[0]) {
    case SVAR_PREFIX_GLOBAL_LONG:
      ORV_SCRIPT_SetLong(&script_globals, &script_global_count, name,
                         ORV_SCRIPT_GetLong(script_globals, script_global_count, name) + static_cast<s32>(by))
          ->kind = SVAR_GLOBAL_LONG;
      return SCRIPT_GO_ON;
    case SVAR_PREFIX_GLOBAL_FLOAT:
      ORV_SCRIPT_SetFloat(&script_globals, &script_global_count, name,
                          ORV_SCRIPT_GetFloat(script_globals, script_global_count, name) + by)
          ->kind = SVAR_GLOBAL_FLOAT;
      return SCRIPT_GO_ON;
    case SVAR_PREFIX_LOCAL_LONG:
      if (!vars) return SCRIPT_GO_ON;
      ORV_SCRIPT_SetLong(&vars->locals, &vars->local_count, name,
                         ORV_SCRIPT_GetLong(vars->locals, vars->local_count, name) + static_cast<s32>(by))
          ->kind = SVAR_LOCAL_LONG;
      return SCRIPT_GO_ON;
    case SVAR_PREFIX_LOCAL_FLOAT:
      if (!vars) return SCRIPT_GO_ON;
      ORV_SCRIPT_SetFloat(&vars->locals, &vars->local_count, name,
                          ORV_SCRIPT_GetFloat(vars->locals, vars->local_count, name) + by)
          ->kind = SVAR_LOCAL_FLOAT;
      return SCRIPT_GO_ON;
    default:
      return SCRIPT_STACK_FAULT;  // no number to count with
  }
}

// One word of the handler, by its first character.
s32 Dispatch(SCRIPT_RUN& run) {
  const char* w = run.word;
  switch (w[0]) {
    case '+':
      return std::strcmp(w, "++") == 0 ? IncrementOrDecrement(run, 1.0f) : SCRIPT_GO_ON;
    case '-':
      return std::strcmp(w, "--") == 0 ? IncrementOrDecrement(run, -1.0f) : SCRIPT_GO_ON;
    case '/':
    case '>':
      if (w[1] != w[0]) return SCRIPT_GO_ON;
      // "//" a comment, ">>" a label: the rest of the line is skipped. A resumed line ends
      // there: skipping past its line feed must not run the next line.
      if (run.event == SM_RESUME) return SCRIPT_ACCEPTED;
      run.pos = ORV_SCRIPT_SkipLine(run.script, run.pos);
      return SCRIPT_GO_ON;
    case '{':
    case '}':
      return SCRIPT_GO_ON;
    default:
      break;
  }
  if (w[0] >= 'A' && w[0] <= 'Z' && w[0] != 'J' && w[0] != 'X' && w[0] != 'Y') {
    const SCRIPT_COMMAND* c = ORV_SCRIPT_FindCommand(w);
    return c ? c->run(run) : SCRIPT_GO_ON;
  }
  return BadWord(run);
}

}  // namespace

s32 ORV_SCRIPT_RunEvent(SCRIPT_RECORD* script, s32 event, const char* params, IO_RECORD* io, const char* name,
                        s32 position) {
  if (const s32 entry = EntryChecks(script, event, io); entry != SCRIPT_GO_ON) return entry;
  if (event >= SCRIPT_EVENT_SLOTS && event != SM_RESUME) return SCRIPT_ACCEPTED;
  SCRIPT_RUN run;
  run.pos = FindHandler(script, event, name, position);
  if (run.pos < 0 || !script) return SCRIPT_ACCEPTED;
  ORV_SCRIPT_SplitParams(params);
  run.script = script;
  run.vars = ORV_SCRIPT_VariableScript(script);
  run.io = io;
  run.event = event;
  const u32 serial = io ? io->serial : 0;
  u32 releases = io_release_count;
  for (s32 words = 0;; ++words) {
    if (run.pos < 0 || run.pos >= script->size - 1) return SCRIPT_ACCEPTED;
    run.pos = ORV_SCRIPT_GetNextWord(script, run.pos, run.word);
    if (run.pos < 0) return SCRIPT_ACCEPTED;
    if (run.event == SM_RESUME && newline_crossed) return SCRIPT_ACCEPTED;
    if (words >= SCRIPT_RUN_WORD_LIMIT) return RunawayLoop(run);
    ORV_SCRIPT_MakeKeyword(run.word);
    if (const s32 result = Dispatch(run); result != SCRIPT_GO_ON) return result;
    // A command may have released the running object (REPLACEME, DESTROY of a spawned one,
    // an event sent on): its scripts went with it, so the handler ends here.
    if (releases != io_release_count) {
      releases = io_release_count;
      if (io && !ORV_INTERACTIVE_StillInTable(io, serial)) return SCRIPT_ACCEPTED;
    }
  }
}

bool SCRIPT_RUN::Next(char* out) {
  pos = ORV_SCRIPT_GetNextWord(script, pos, out);
  return pos >= 0;
}

bool SCRIPT_RUN::NextValue(char* out) {
  if (pos < 0) {
    out[0] = '\0';
    return false;
  }
  pos = ORV_SCRIPT_ReadWordValue(io, script, pos, out);
  return pos >= 0;
}

float SCRIPT_RUN::NextNumber() {
  char w[SCRIPT_WORD_SIZE];
  return Next(w) ? ORV_SCRIPT_ValueAsNumber(w, script, io) : 0.0f;
}

void SCRIPT_RUN::SkipStatement() { pos = ORV_SCRIPT_SkipStatement(script, pos); }

bool ORV_SCRIPT_PushReturn(SCRIPT_RECORD* script, s32 position) {
  if (!script) return false;
  for (s32& slot : script->gosub_stack) {
    if (slot == -1) {
      slot = position;
      return true;
    }
  }
  return false;
}

s32 ORV_SCRIPT_PopReturn(SCRIPT_RECORD* script) {
  if (!script) return -1;
  for (s32 i = SCRIPT_GOSUB_DEPTH - 1; i >= 0; --i) {
    if (script->gosub_stack[i] != -1) {
      const s32 p = script->gosub_stack[i];
      script->gosub_stack[i] = -1;
      return p;
    }
  }
  return -1;
}

void ORV_SCRIPT_ClearReturns(SCRIPT_RECORD* script) {
  if (script)
    for (s32& slot : script->gosub_stack) slot = -1;
}

void ORV_SCRIPT_ErrorPopup(const char* message, const char* text) {
  const std::string shown = std::string("SCRIPT ERROR\n") + (message ? message : "") + "\n\n" + (text ? text : "");
  plog::Write(plog::Level::Warn, shown);
  ShowInfoPopup(shown.c_str());
}

s32 SCRIPT_Whole(float value) { return SCRIPT_TruncateToLong(value); }
