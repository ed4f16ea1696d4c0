// A character's behaviour: setting it, the stack of five saved behaviours, the statistics a
// script sets and the movement mode; the animation helpers the behaviour files share.
#include <algorithm>
#include <cstring>

#include "game/characters/collision/collision_events.h"
#include "game/characters/npc/npc.h"
#include "game/characters/npc/npc_internal.h"
#include "game/objects/table/io_record.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script.h"
#include "game/objects/scripts/script_run.h"
#include "platform/strings/strings.h"

// Changes what a character does and keeps its animation layers in step with that. The animation
// numbers are looked up by name once, on the first call, and shared from then on. Pushing saves
// the behaviour with its target and layers, and popping brings back the latest save and asks for a
// new path. Objects without NPC_DATA pass through the behaviour calls unchanged.
const NPC_WALK_ANIMS& NPC_WalkAnims() {
  static const NPC_WALK_ANIMS anims = [] {
    auto n = [](const char* name) { return ORV_SCRIPT_GetAnimNumber(name); };
    return NPC_WALK_ANIMS{n("WAIT"),        n("WALK"),          n("RUN"),
                     n("WALK_SNEAK"),  n("HIT"),           n("HIT_SHORT"),
                     n("DIE"),         n("FIGHT_WAIT"),    n("FIGHT_WALK_FORWARD"),
                     n("FIGHT_WALK_BACKWARD"), n("FIGHT_STRAFE_LEFT"), n("FIGHT_STRAFE_RIGHT")};
  }();
  return anims;
}

s32 NPC_Send(IO_RECORD* io, IO_RECORD* sender, s32 event, const char* params, const char* name) {
  return ORV_COLLISION_SendEvent(sender, io, event, params ? params : "", name);
}

namespace {

// Only the loop bit is cleared; the layer's time and its other flags stay as they were.
void StopLayer(ANIM_LAYER& l) {
  l.cur_anim = nullptr;
  l.flags &= ~ANIM_LOOP;
}

void RestartWait(IO_RECORD* io, bool loop) { NPC_Switch(io, 0, NPC_WalkAnims().wait, loop, NPC_MISSING_KEEPS_LAYER); }

// The animation number of a slot the object holds; -1 for none.
s32 AnimationNumber(const IO_RECORD* io, const ANIM_CACHE_SLOT* slot) {
  // Without this test a null slot could match an empty entry of the table and return its number.
  if (!slot) return -1;
  for (s32 i = 0; i < IO_ANIMATION_COUNT; ++i)
    if (io->animations[i] == slot) return i;
  return -1;
}

}  // namespace

void ORV_NPC_SetBehaviour(IO_RECORD* io, s32 flags, float parameter) {
  NPC_DATA* npc = IO_Npc(io);
  if (!npc) return;
  // Needs the old behaviour, so it must run before the new flags are stored below.
  if ((npc->behavior & BEHAVIOUR_FIGHT) && !(flags & BEHAVIOUR_FIGHT)) StopLayer(io->layers[1]);
  if ((flags & BEHAVIOUR_NONE) || flags == 0) {
    for (s32 i = 0; i < 3; ++i) StopLayer(io->layers[i]);
    RestartWait(io, false);
  }
  if (flags & BEHAVIOUR_FRIENDLY) RestartWait(io, false);
  npc->behavior = flags;
  npc->behavior_param = parameter;
}

// Unlike setting the idle behaviour, this empties the stack and leaves the animation layers as
// they are.
void ORV_NPC_ResetBehaviour(IO_RECORD* io) {
  if (NPC_DATA* npc = IO_Npc(io)) {
    npc->behavior = BEHAVIOUR_NONE;
    npc->behavior_param = 0;
    for (BEHAVIOUR_STACK_ENTRY& e : npc->behavior_stack) e = BEHAVIOUR_STACK_ENTRY{};
  }
}

void ORV_NPC_ResetAllBehaviours() {
  for (s32 i = 0; i < interactive_table.count; ++i) ORV_NPC_ResetBehaviour(interactive_table.io[i]);
}

void ORV_NPC_PushBehaviour(IO_RECORD* io) {
  NPC_DATA* npc = IO_Npc(io);
  if (!npc) return;
  // Entries fill from the lowest index and popping takes the highest, so the saves come back last
  // in, first out.
  for (BEHAVIOUR_STACK_ENTRY& e : npc->behavior_stack) {
    if (e.exists) continue;
    e.exists = 1;
    e.behavior = npc->behavior;
    e.behavior_param = npc->behavior_param;
    e.tactic = npc->tactic_value;
    // While a path is being followed its own target is saved, as it can differ from io->target.
    e.target = npc->path_node_count > 0 ? npc->path_target : io->target;
    e.move_mode = npc->move_mode;
    // Layers are saved as animation numbers, not slot pointers, and popping looks the slot up
    // again.
    for (s32 k = 0; k < ANIM_LAYERS_PER_OBJECT; ++k)
      e.layers[k] = {AnimationNumber(io, io->layers[k].cur_anim), io->layers[k].ctime, io->layers[k].flags};
    return;
  }
}

void ORV_NPC_PopBehaviour(IO_RECORD* io) {
  NPC_DATA* npc = IO_Npc(io);
  if (!npc) return;
  for (s32 i = NPC_BEHAVIOUR_STACK_SIZE - 1; i >= 0; --i) {
    BEHAVIOUR_STACK_ENTRY& e = npc->behavior_stack[i];
    if (!e.exists) continue;
    npc->behavior = e.behavior;
    npc->behavior_param = e.behavior_param;
    npc->tactic_value = e.tactic;
    io->target = e.target;
    npc->move_mode = e.move_mode;
    // For other behaviours the layers go on with whatever they are playing now.
    if (e.behavior & BEHAVIOUR_NONE)
      for (s32 k = 0; k < ANIM_LAYERS_PER_OBJECT; ++k) {
        ANIM_LAYER& l = io->layers[k];
        l.cur_anim = NPC_Slot(io, e.layers[k].animation);
        l.ctime = e.layers[k].ctime;
        l.flags = e.layers[k].flags;
      }
    // e refers to the stack entry itself, so the target is copied out before the entry is cleared.
    const s32 target = e.target;
    e = BEHAVIOUR_STACK_ENTRY{};
    ORV_NPC_MoveToTarget(io, target);
    return;
  }
}

void ORV_NPC_SetStat(IO_RECORD* io, const char* name, float value) {
  NPC_DATA* npc = IO_Npc(io);
  if (!npc || !name) return;
  namespace ps = platform::strings;
  // Negative values become 0 for the statistics that use v; the resistances and LIFE start from
  // the raw value.
  const float v = std::max(0.0f, value);
  // Held to 0..100 before it becomes a byte (NaN gives 0).
  auto resist = [&](s8* field) { *field = static_cast<s8>(std::fmin(std::fmax(value, 0.0f), 100.0f)); };
  // BACKSTAB changes only bit 0: zero or less clears it, anything above sets it. LIFE and MANA set
  // the current and the full amount together. LIFE -5 is stored as 0.0000001, which still counts
  // as alive, while LIFE 0 makes the character dead.
  if (ps::EqualsNoCase(name, "ARMOR_CLASS")) npc->armor_class = v;
  else if (ps::EqualsNoCase(name, "BACKSTAB_SKILL")) npc->backstab_skill = v;
  else if (ps::EqualsNoCase(name, "BACKSTAB")) npc->backstab_flags = v == 0 ? npc->backstab_flags & ~1 : npc->backstab_flags | 1;
  else if (ps::EqualsNoCase(name, "REACH")) npc->reach = v;
  else if (ps::EqualsNoCase(name, "CRITICAL")) npc->critical = v;
  else if (ps::EqualsNoCase(name, "ABSORB")) npc->absorb = v;
  else if (ps::EqualsNoCase(name, "DAMAGES")) npc->damages = v;
  else if (ps::EqualsNoCase(name, "TOHIT")) npc->to_hit = v;
  else if (ps::EqualsNoCase(name, "AIMTIME")) npc->aim_time = v;
  else if (ps::EqualsNoCase(name, "LIFE")) npc->life = npc->full_life = value < 0 ? 0.0000001f : value;
  else if (ps::EqualsNoCase(name, "MANA")) npc->mana = npc->full_mana = v;
  else if (ps::EqualsNoCase(name, "RESISTFIRE")) resist(&npc->resist_fire);
  else if (ps::EqualsNoCase(name, "RESISTPOISON")) resist(&npc->resist_poison);
  else if (ps::EqualsNoCase(name, "RESISTMAGIC")) resist(&npc->resist_magic);
}

void ORV_NPC_SetMoveMode(IO_RECORD* io, s32 mode) {
  NPC_DATA* npc = IO_Npc(io);
  if (!npc) return;
  const NPC_WALK_ANIMS& a = NPC_WalkAnims();
  // All three are read before any switch, since a switch changes what layer 0 plays.
  const bool walk = NPC_Plays(io, 0, a.walk), run = NPC_Plays(io, 0, a.run), sneak = NPC_Plays(io, 0, a.walk_sneak);
  ANIM_LAYER& l = io->layers[0];
  // The old time is written back after the switch, so a walk at time 400 goes on as a sneak at
  // 400.
  auto keep_time = [&](s32 animation) {  // the walk and the sneak take over where the step was
    const s32 t = l.ctime;
    NPC_Switch(io, 0, animation, true, NPC_MISSING_KEEPS_LAYER);
    l.ctime = t;
  };
  // A mode only replaces another movement animation: a character playing its wait keeps it when
  // told to run.
  switch (mode) {
    case 0: if (run || sneak) keep_time(a.walk); break;
    case 1: if (walk || sneak) NPC_Switch(io, 0, a.run, true, NPC_MISSING_KEEPS_LAYER); break;
    case 2: if (walk || run || sneak) NPC_Switch(io, 0, a.wait, false, NPC_MISSING_KEEPS_LAYER); break;
    case 3: if (walk || run) keep_time(a.walk_sneak); break;
    default: break;
  }
  // The mode is stored even when no animation changed, and also for values outside 0 to 3.
  npc->move_mode = mode;
}
