// The S commands on variables, events and timers: SET, SENDEVENT, SETEVENT, STARTTIMER,
// STOPTIMER, SETMAINEVENT, SETSTATUS, the listings (written to the program's log until the
// editor's variable windows exist) and the words that only consume their argument.
#include <cstring>
#include <string>

#include "app/base/game_clock.h"
#include "app/math/vector.h"
#include "game/characters/inventory/inventory.h"
#include "game/characters/paths/paths.h"
#include "game/objects/scripts/commands/script_commands.h"
#include "game/objects/scripts/script_numbers.h"
#include "platform/base/log.h"
#include "platform/strings/strings.h"

namespace {

namespace ps = platform::strings;

// These handlers let a script store variables, post events to other objects, switch its own events
// on and off and run its timers. Global variables live in one process-wide array, while locals,
// disabled events and timer starts belong to run.vars, which can be null and is checked before
// use. Words are mostly read raw with Next and evaluated afterwards, because the target decides
// whether a text or a number is needed. SENDEVENT also borrows the shared event_sender and puts it
// back before it returns.
s32 Set(SCRIPT_RUN& run) {
  char name[SCRIPT_WORD_SIZE], value[SCRIPT_WORD_SIZE];
  run.Next(name);
  bool strip_digits = false;
  if (name[0] == '-') {
    strip_digits = ORV_SCRIPT_HasOption(name, 'A');
    run.Next(name);
  }
  run.Next(value);
  const s32 kind = ORV_SCRIPT_PrefixKind(name[0]);
  // Both words are already consumed here, so a name without a variable prefix is passed over
  // together with its value.
  if (kind == 0) return SCRIPT_GO_ON;
  const bool global = (kind & (SVAR_GLOBAL_TEXT | SVAR_GLOBAL_LONG | SVAR_GLOBAL_FLOAT)) != 0;
  if (!global && !run.vars) {
    ORV_SCRIPT_ErrorPopup("Unable to Set Variable Value", name);
    return SCRIPT_GO_ON;
  }
  // Array and count are passed by address because storing under a new name grows the array.
  SCRIPT_VARIABLE** array = global ? &script_globals : &run.vars->locals;
  s32* count = global ? &script_global_count : &run.vars->local_count;
  SCRIPT_VARIABLE* v;
  if (kind & (SVAR_GLOBAL_TEXT | SVAR_LOCAL_TEXT)) {
    char text[SCRIPT_WORD_SIZE];
    // The value arrives in a static buffer that the next evaluation overwrites; the copy can also
    // be edited in place.
    ps::CopyBounded(text, sizeof text, ORV_SCRIPT_ValueAsText(value, run.script, run.io));
    if (strip_digits) ORV_SCRIPT_StripDigits(text);
    v = ORV_SCRIPT_SetText(array, count, name, text);
  } else if (kind & (SVAR_GLOBAL_LONG | SVAR_LOCAL_LONG)) {
    v = ORV_SCRIPT_SetLong(array, count, name, SCRIPT_Whole(ORV_SCRIPT_ValueAsNumber(value, run.script, run.io)));
  } else {
    v = ORV_SCRIPT_SetFloat(array, count, name, ORV_SCRIPT_ValueAsNumber(value, run.script, run.io));
  }
  // A new entry starts zeroed and the setters leave its kind alone, so without this line it would
  // have kind 0.
  v->kind = kind;
  return SCRIPT_GO_ON;
}

// SENDEVENT's receivers, by its options.
struct SEND_OPTIONS {
  bool group = false, radius = false, zone = false;
  // A receiver by radius or zone needs at least one of these bits; characters alone unless the
  // options say otherwise.
  u32 kinds = IO_NPC;
  char group_name[SCRIPT_WORD_SIZE] = "";
};

// Cameras and markers are refused first, whatever other kind bits they carry. A group, when given,
// narrows the selection further.
bool OfSelectedKind(const IO_RECORD* io, const SEND_OPTIONS& o) {
  if (io->object_flags & (IO_CAMERA | IO_MARKER)) return false;
  if (!(io->object_flags & o.kinds & (IO_NPC | IO_FIX | IO_ITEM))) return false;
  return !o.group || ORV_INTERACTIVE_IsInGroup(io, o.group_name);
}

// The event word as the table spells it ("hit" posts "HIT"), or as written.
void EventName(const char* word, char* out) {
  // The + 3 skips the "ON " in front of the table's names. The table's spelling matters because
  // handlers are searched for with regard to case.
  for (s32 e = 0; e < SM_EVENT_COUNT; ++e) {
    if (ps::EqualsNoCase(word, SCRIPT_EVENT_NAMES[e] + 3)) {
      ps::CopyBounded(out, SCRIPT_WORD_SIZE, SCRIPT_EVENT_NAMES[e] + 3);
      return;
    }
  }
  ps::CopyBounded(out, SCRIPT_WORD_SIZE, word);
}

s32 SendEvent(SCRIPT_RUN& run) {
  SEND_OPTIONS o;
  char w[SCRIPT_WORD_SIZE];
  run.Next(w);
  if (w[0] == '-') {
    o.group = ORV_SCRIPT_HasOption(w, 'G');
    if (ORV_SCRIPT_HasOption(w, 'F')) o.kinds = IO_FIX;
    if (ORV_SCRIPT_HasOption(w, 'I')) o.kinds = o.kinds == IO_NPC ? IO_ITEM : o.kinds | IO_ITEM;
    if (ORV_SCRIPT_HasOption(w, 'N')) o.kinds |= IO_NPC;
    o.radius = ORV_SCRIPT_HasOption(w, 'R');
    o.zone = ORV_SCRIPT_HasOption(w, 'Z');
    if (o.group) {
      run.Next(w);
      ps::CopyBounded(o.group_name, sizeof o.group_name, ORV_SCRIPT_ValueAsText(w, run.script, run.io));
    }
    run.Next(w);
  }
  char event[SCRIPT_WORD_SIZE], target[SCRIPT_WORD_SIZE] = "", param[SCRIPT_WORD_SIZE];
  EventName(w, event);
  // A group alone needs no target word. "SENDEVENT -r HIT 500 10" reads the radius 500 and then
  // the parameter 10; "SENDEVENT -g guards HIT 10" goes straight from the event to the parameter.
  if (!o.group || o.radius || o.zone) run.NextValue(target);
  run.Next(param);
  IO_RECORD* const self = run.io;
  IO_RECORD* const sender = event_sender;
  // Receivers see the running object as the sender. Nothing may return between here and the
  // restore at the end, or the current handler would lose the sender of its own event.
  event_sender = self;
  // The event travels by name, with SM_NULL as its number. events_sent grows by one for each
  // receiver, not for each command.
  auto post = [&](IO_RECORD* to) {
    ORV_SCRIPT_PostEvent(to, SM_NULL, param, event);
    if (self) ++self->events_sent;
  };
  if (o.radius || o.zone) {
    const float radius = SCRIPT_ParseReal(target);
    const PATH_ZONE* zone = o.zone ? ORV_PATHS_FindByName(target) : nullptr;
    HOLVA_VEC3 here{};
    const bool placed = o.radius && ORV_INVENTORY_GetIOWorldPosition(self, &here);
    // With both R and Z the radius decides and the zone is ignored. Nothing is sent when the
    // sender has no position to measure from or the zone is unknown.
    if ((o.radius && placed) || (!o.radius && zone)) {
      for (s32 i = 0; i < interactive_table.count; ++i) {
        IO_RECORD* io = interactive_table.io[i];
        if (!io || !OfSelectedKind(io, o)) continue;
        HOLVA_VEC3 at{};
        // Objects without a world position are left out. The radius form also leaves out the
        // sender, while the zone form can reach it.
        if (!ORV_INVENTORY_GetIOWorldPosition(io, &at)) continue;
        // Measured exactly: the fast distance overestimates by up to 6%, which would leave out
        // objects well inside the radius (one 500 away from a radius of 500 among them).
        if (o.radius ? io != self && HOLVA_Distance(&here, &at) <= radius
                     : ORV_PATHS_IsPointInZone(zone, at.x, at.y, at.z) != 0)
          post(io);
      }
    }
  } else if (o.group) {
    for (s32 i = 0; i < interactive_table.count; ++i) {
      IO_RECORD* io = interactive_table.io[i];
      if (io && io != self && ORV_INTERACTIVE_IsInGroup(io, o.group_name)) post(io);
    }
  } else {
    if (IO_RECORD* to = SCRIPT_NamedObject(self, target)) post(to);
  }
  event_sender = sender;
  return SCRIPT_GO_ON;
}

// The comparison is exact, so the caller upper-cases the word first. 0 means the event cannot be
// switched.
u32 EventBit(const char* event) {
  static const struct {
    const char* name;
    u32 bit;
  } kBits[] = {{"HIT", 0x1},         {"CHAT", 0x2},        {"INVENTORY2_OPEN", 0x4}, {"HEAR", 0x8},
               {"DETECTPLAYER", 0x10}, {"AGGRESSION", 0x20}, {"MAIN", 0x40},          {"COLLIDE_NPC", 0x80},
               {"CURSORMODE", 0x100}, {"EXPLORATIONMODE", 0x200}};
  for (const auto& b : kBits)
    if (std::strcmp(event, b.name) == 0) return b.bit;
  return 0;
}

s32 SetEvent(SCRIPT_RUN& run) {
  char event[SCRIPT_WORD_SIZE], state[SCRIPT_WORD_SIZE];
  run.Next(event);
  run.Next(state);
  ps::UpperAsciiInPlace(event);
  ps::UpperAsciiInPlace(state);
  const u32 bit = EventBit(event);
  if (!bit || !run.vars) return SCRIPT_GO_ON;
  // A set bit means disabled. "SETEVENT hear off" sets 0x8 and "SETEVENT hear on" clears it; a
  // state other than ON or YES disables.
  if (std::strcmp(state, "ON") == 0 || std::strcmp(state, "YES") == 0) run.vars->disabled_events &= ~bit;
  else run.vars->disabled_events |= bit;
  return SCRIPT_GO_ON;
}

// TIMER1 to TIMER4 as 0 to 3, else -1.
s32 ScriptTimer(const char* word) {
  // The exact length makes word[5] the last character, so "TIMER12" is refused instead of being
  // taken for TIMER1.
  if (std::strlen(word) != 6 || !ps::StartsWithNoCase(word, "TIMER")) return -1;
  const char n = word[5];
  return n >= '1' && n <= '0' + SCRIPT_TIMERS ? n - '1' : -1;
}

s32 StartTimer(SCRIPT_RUN& run) {
  char w[SCRIPT_WORD_SIZE];
  run.Next(w);
  const s32 t = ScriptTimer(w);
  if (t >= 0 && run.vars) {
    const u32 now = ORV_TIME_GetUInt();
    // 0 marks a stopped timer, so a start at clock value 0 is stored as 1.
    run.vars->timer_start[t] = now ? now : 1;
  }
  return SCRIPT_GO_ON;
}

s32 StopTimer(SCRIPT_RUN& run) {
  char w[SCRIPT_WORD_SIZE];
  run.Next(w);
  const s32 t = ScriptTimer(w);
  if (t >= 0 && run.vars) run.vars->timer_start[t] = 0;
  return SCRIPT_GO_ON;
}

s32 SetMainEvent(SCRIPT_RUN& run) {
  char w[SCRIPT_WORD_SIZE];
  run.Next(w);
  ORV_SCRIPT_SetMainEvent(run.io, w);
  return SCRIPT_GO_ON;
}

void Show(const char* title, const std::string& listing) {
  // The listing goes in as an argument, so percent signs in a variable's text are not taken for
  // formats.
  plog::Printf(plog::Level::Info, "%s:\n%s", title, listing.c_str());
}

s32 ShowGlobals(SCRIPT_RUN&) {
  std::string list;
  ORV_SCRIPT_ListGlobals(&list);
  Show("Global Variables", list);
  return SCRIPT_GO_ON;
}

s32 ShowLocals(SCRIPT_RUN& run) {
  std::string list;
  ORV_SCRIPT_ListLocals(run.script, &list);
  Show("Local Variables", list);
  return SCRIPT_GO_ON;
}

s32 ShowVars(SCRIPT_RUN& run) {
  ShowGlobals(run);
  return ShowLocals(run);
}

// The argument has to be read although it is not used, or the interpreter would take it for the
// next command.
s32 ConsumeOne(SCRIPT_RUN& run) {
  char w[SCRIPT_WORD_SIZE];
  run.Next(w);
  return SCRIPT_GO_ON;
}

s32 Nothing(SCRIPT_RUN&) { return SCRIPT_GO_ON; }

const SCRIPT_COMMAND kCommands[] = {
    {"SET", Set},
    {"SENDEVENT", SendEvent},
    {"SETEVENT", SetEvent},
    {"STARTTIMER", StartTimer},
    {"STOPTIMER", StopTimer},
    {"SETMAINEVENT", SetMainEvent},
    {"SETSTATUS", SetMainEvent},
    {"SHOWGLOBALS", ShowGlobals},
    {"SHOWLOCALS", ShowLocals},
    {"SHOWVARS", ShowVars},
    {"SETRIGHTHAND", ConsumeOne},
    {"SETLEFTHAND", ConsumeOne},
    {"SETDETACHABLE", ConsumeOne},
    {"SETSTACKABLE", ConsumeOne},
    {"SETINTERNALNAME", ConsumeOne},
    {"SETTWOHANDED", Nothing},
    {"SETONEHANDED", Nothing},
    {"SAY", Nothing},
};

}  // namespace

void SCRIPT_InstallVariableCommands() { ORV_SCRIPT_AddCommands(kCommands); }
