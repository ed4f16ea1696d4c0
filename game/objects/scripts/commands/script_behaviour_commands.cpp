// The script commands of a character's behaviour and movement: BEHAVIOR (with its stack),
// PATHFIND, TARGETPLAYERPOS, and two accepted commands that do nothing.
#include "game/characters/npc/npc.h"
#include "game/objects/table/io_record.h"
#include "game/objects/treat_zone/object_draw.h"
#include "game/objects/scripts/commands/script_commands.h"
#include "platform/strings/strings.h"

namespace {

namespace ps = platform::strings;

// One behaviour word and what it brings: the bit to set, the movement mode, and whether a number
// follows it in the script.
struct BEHAVIOUR_WORD {
  const char* word;
  s32 bit;
  s32 move_mode;      // -1 unchanged
  bool has_distance;
};
constexpr BEHAVIOUR_WORD kWords[] = {
    {"GO_HOME", BEHAVIOUR_GO_HOME, -1, false},          {"FRIENDLY", BEHAVIOUR_FRIENDLY, 2, false},
    {"MOVE_TO", BEHAVIOUR_MOVE_TO, 0, false},           {"FLEE", BEHAVIOUR_FLEE, 1, true},
    {"LOOK_FOR", BEHAVIOUR_LOOK_FOR, 0, true},          {"HIDE", BEHAVIOUR_HIDE, 0, true},
    {"WANDER_AROUND", BEHAVIOUR_WANDER_AROUND, 0, true}, {"GUARD", BEHAVIOUR_GUARD, 2, false},
};
// Option letters add their bits to that of the word, and several can be given together.
constexpr struct {
  char letter;
  s32 bit;
} kOptions[] = {{'L', BEHAVIOUR_LOOK_AROUND}, {'S', BEHAVIOUR_SNEAK}, {'D', BEHAVIOUR_DISTANT},
                {'M', BEHAVIOUR_MAGIC},       {'F', BEHAVIOUR_FIGHT}, {'A', BEHAVIOUR_STARE_AT}};

// BEHAVIOR STACK | UNSTACK | UNSTACKALL | BEHAVIOR [-options] word [distance].
s32 Behavior(SCRIPT_RUN& run) {
  char word[SCRIPT_WORD_SIZE];
  run.Next(word);
  IO_RECORD* io = run.io;
  // Null when the object has no character data; the words are still read then, so that the script
  // position ends up in the right place.
  NPC_DATA* npc = IO_Npc(io);
  // The three stack words act alone: they return before any option or behaviour word is read.
  if (ps::EqualsNoCase(word, "STACK")) {
    ORV_NPC_PushBehaviour(io);
    return SCRIPT_GO_ON;
  }
  if (ps::EqualsNoCase(word, "UNSTACK")) {
    ORV_NPC_PopBehaviour(io);
    return SCRIPT_GO_ON;
  }
  if (ps::EqualsNoCase(word, "UNSTACKALL")) {
    ORV_NPC_ResetBehaviour(io);
    return SCRIPT_GO_ON;
  }
  s32 bits = 0;
  if (word[0] == '-') {
    for (const auto& o : kOptions)
      if (ORV_SCRIPT_HasOption(word, o.letter)) bits |= o.bit;
    if (npc && (ORV_SCRIPT_HasChar(word, '0') || ORV_SCRIPT_HasChar(word, '1') || ORV_SCRIPT_HasChar(word, '2')))
      npc->tactic_value = 0;
    run.Next(word);
  }
  float distance = 0;
  // A word not in the table adds no bit and reads no distance, but the option bits gathered above
  // are still set below.
  for (const BEHAVIOUR_WORD& w : kWords) {
    if (!ps::EqualsNoCase(word, w.word)) continue;
    bits |= w.bit;
    if (npc && w.move_mode >= 0) npc->move_mode = w.move_mode;
    // -2 is the index that stands for the object itself, as SELF does in PATHFIND.
    if (w.bit == BEHAVIOUR_GUARD && io) io->target = -2;
    // The number is read only after words that take one; reading it after GUARD, say, would
    // swallow the start of the next command.
    if (w.has_distance) distance = static_cast<float>(SCRIPT_Whole(run.NextNumber()));
    break;
  }
  // BEHAVIOR -S FLEE 500 arrives here with the sneak and flee bits and distance 500, the movement
  // mode having been set to 1 above.
  if (io) ORV_NPC_SetBehaviour(io, bits, distance);
  return SCRIPT_GO_ON;
}

// PATHFIND name: the name's index as the lookup gives it (SELF stays -2, none -1).
s32 PathFind(SCRIPT_RUN& run) {
  char name[SCRIPT_WORD_SIZE];
  run.Next(name);
  if (run.io) ORV_NPC_MoveToTarget(run.io, ORV_INTERACTIVE_GetIOByName(name));
  return SCRIPT_GO_ON;
}

s32 TargetPlayerPos(SCRIPT_RUN& run) {
  if (!run.io) return SCRIPT_GO_ON;
  // Target 0 is the player; the target position is computed straight afterwards so that it matches
  // the new target.
  run.io->target = 0;
  ORV_INTERACTIVE_ComputeTargetPos(run.io, 0);
  return SCRIPT_GO_ON;
}

// Reads no words, so the script goes on directly after the command's name.
s32 Nothing(SCRIPT_RUN&) { return SCRIPT_GO_ON; }

const SCRIPT_COMMAND kCommands[] = {
    {"BEHAVIOR", Behavior},
    {"PATHFIND", PathFind},
    {"TARGETPLAYERPOS", TargetPlayerPos},
    {"ATTACHNPCTOPLAYER", Nothing},
    {"DETACHNPCFROMPLAYER", Nothing},
};

}  // namespace

void SCRIPT_InstallBehaviourCommands() { ORV_SCRIPT_AddCommands(kCommands); }
