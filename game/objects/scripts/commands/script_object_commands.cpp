// The commands that make, replace, destroy and hide objects, move and turn the running one,
// and link objects to each other's meshes. Unknown names and objects of the wrong kind make
// a command do nothing.
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/base/player_record.h"
#include "engine/animation/animation.h"
#include "engine/objects/object.h"
#include "game/characters/inventory/inventory.h"
#include "game/magic/active_spells.h"
#include "game/objects/lifecycle/object_creation.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/scripts/commands/script_commands.h"
#include "game/objects/treat_zone/treat_zone.h"
#include "platform/strings/strings.h"

namespace {

namespace ps = platform::strings;

constexpr s32 kDieAnimation = 13;
constexpr s32 kLastFrameTime = 9999999;  // past the end of any animation: its last frame


// ---- existence and presence -------------------------------------------------------------

// DESTROY name: the name's text value names the object. Destroying the running object ends
// the handler at once.
s32 Destroy(SCRIPT_RUN& run) {
  char word[SCRIPT_WORD_SIZE];
  run.Next(word);
  IO_RECORD* target = SCRIPT_NamedObject(run.io, ORV_SCRIPT_ValueAsText(word, run.script, run.io));
  if (!target) return SCRIPT_GO_ON;
  const bool self = target == run.io;
  ORV_INTERACTIVE_DestroyIO(target);
  return self ? SCRIPT_ACCEPTED : SCRIPT_GO_ON;
}

// A dead character shown again lies in its death pose: DIE on layer 0 at its last frame.
void DeathPose(IO_RECORD* io) {
  const NPC_DATA* npc = IO_Npc(io);
  if (!npc || npc->life > 0.0f || !io->animations[kDieAnimation]) return;
  ANIM_LAYER& layer = io->layers[0];
  HOLVA_SetLayerAnimation(&layer, io->animations[kDieAnimation]);
  layer.flags &= ~(ANIM_LOOP | ANIM_PAUSED);
  layer.ctime = kLastFrameTime;
}

// OBJECTHIDE [-m] name ON | YES | other.
s32 ObjectHide(SCRIPT_RUN& run) {
  char word[SCRIPT_WORD_SIZE], state[SCRIPT_WORD_SIZE];
  bool megahide = false;
  run.Next(word);
  if (word[0] == '-') {
    megahide = std::strchr(word, 'm') || std::strchr(word, 'M');
    run.Next(word);
  }
  run.Next(state);
  IO_RECORD* io = SCRIPT_NamedObject(run.io, word);
  if (!io) return SCRIPT_GO_ON;
  io->state_flags = static_cast<u16>(io->state_flags & ~IO_STATE_HIDDEN_RELOAD);
  if (SCRIPT_IsOnOrYes(state)) {
    if (megahide) {
      io->state_flags = static_cast<u16>(io->state_flags | IO_STATE_HIDDEN_RELOAD);
      io->presence = IO_HIDDEN_RELOAD;
    } else {
      io->presence = IO_HIDDEN;
    }
  } else if (io->presence == IO_HIDDEN || io->presence == IO_HIDDEN_RELOAD) {
    io->presence = IO_IN_SCENE;
    DeathPose(io);
  }
  return SCRIPT_GO_ON;
}

// Every slot of the player's equipment that holds the old object holds the new one. (The
// equipment's modifiers are summed from these slots when asked, so nothing else changes.)
void ReequipPlayer(s32 old_index, s32 new_index) {
  if (old_index <= 0 || new_index <= 0) return;
  for (s16& slot : player.equipment)
    if (slot == old_index) slot = static_cast<s16>(new_index);
}

// REPLACEME model: a new object of the same kind takes the running object's place. The new
// one takes a free ident: an object without one would be made a folder in the editor, or
// share its name with another.
s32 ReplaceMe(SCRIPT_RUN& run) {
  char word[SCRIPT_WORD_SIZE];
  run.Next(word);
  IO_RECORD* old = run.io;
  if (!old || ORV_INTERACTIVE_GetIndex(old) < 0) return SCRIPT_GO_ON;
  const char* folder = (old->object_flags & (IO_NPC | IO_FIX)) ? ORV_INTERACTIVE_KindFolder(old)
                                                                : "Graph\\Obj3D\\Interactive\\Items\\";
  std::string path;
  if (!ORV_INTERACTIVE_FormModelPath(folder, ORV_SCRIPT_ValueAsText(word, run.script, old), ".pxo", &path))
    return SCRIPT_GO_ON;
  const u32 old_serial = old->serial;
  IO_RECORD* made = ORV_INTERACTIVE_AddByPath(path.c_str(), -1, 0);
  // Its ON LOAD may have released either object.
  if (!made || !ORV_INTERACTIVE_ValidIOAddress(made)) return SCRIPT_GO_ON;
  const u32 made_serial = made->serial;
  if (!ORV_INTERACTIVE_StillInTable(old, old_serial)) return SCRIPT_ACCEPTED;
  last_spawned_object = made;
  made->spawned = 1;
  made->initial_position = old->initial_position;
  made->initial_angles = old->initial_angles;
  made->position = old->position;
  made->angles = old->angles;
  made->move = old->move;
  made->presence = old->presence;
  if (dragged_object == old) ORV_INTERACTIVE_SetDragIO(made);

  if (ITEM_DATA* item = IO_Item(old); item && item->count > 1) {
    // One of a stack: the stack keeps the rest, the new object goes into the inventory that
    // holds the stack (before the player when that one is full; where it is when none does).
    --item->count;
    ORV_SCRIPT_SendInitEvents(made);
    if (ORV_INTERACTIVE_StillInTable(made, made_serial) && ORV_INTERACTIVE_StillInTable(old, old_serial))
      ORV_INVENTORY_InsertNextTo(made, old);
    return SCRIPT_GO_ON;
  }

  const s32 old_index = ORV_INTERACTIVE_GetIndex(old), made_index = ORV_INTERACTIVE_GetIndex(made);
  for (ACTIVE_SPELL& spell : active_spells)
    if (spell.exist && spell.caster == old_index) spell.caster = made_index;
  old->presence = IO_USED_UP;
  ORV_INVENTORY_ReplaceIO(old, made);
  const HOLVA_VEC3 angles = old->angles;
  ORV_SCRIPT_SendInitEvents(made);
  const bool old_here = ORV_INTERACTIVE_StillInTable(old, old_serial);
  if (ORV_INTERACTIVE_StillInTable(made, made_serial)) {
    made->angles = angles;
    ORV_TREATZONE_AddIO(made, ORV_INTERACTIVE_GetIndex(made), false);
    if (old_here) ReequipPlayer(old_index, ORV_INTERACTIVE_GetIndex(made));
  }
  if (old_here) {
    if (old->spawned) ORV_INTERACTIVE_ReleaseIO(old);
    else ORV_TREATZONE_RemoveIO(old);
  }
  return SCRIPT_REFUSED;
}

// ---- position ---------------------------------------------------------------------------

s32 Move(SCRIPT_RUN& run) {
  const float x = run.NextNumber(), y = run.NextNumber(), z = run.NextNumber();
  if (!run.io) return SCRIPT_GO_ON;
  run.io->position.x += x;
  run.io->position.y += y;
  run.io->position.z += z;
  return SCRIPT_GO_ON;
}

s32 Rotate(SCRIPT_RUN& run) {
  const float x = run.NextNumber(), y = run.NextNumber(), z = run.NextNumber();
  IO_RECORD* io = run.io;
  if (!io) return SCRIPT_GO_ON;
  io->angles.x += x;
  io->angles.y += y;
  io->angles.z += z;
  // A turned object's cached vertices are redone; a cache of another mesh goes.
  if (io->vertex_cache && (!io->mesh || io->vertex_cache_count != io->mesh->nbvertex())) {
    std::free(io->vertex_cache);
    io->vertex_cache = nullptr;
    io->vertex_cache_count = 0;
  }
  io->vertex_cache_valid = 0;
  return SCRIPT_GO_ON;
}

s32 InvertedObject(SCRIPT_RUN& run) {
  char w[SCRIPT_WORD_SIZE];
  run.Next(w);
  if (!run.io) return SCRIPT_GO_ON;
  if (SCRIPT_IsOn(w)) run.io->object_flags |= IO_INVERTED;
  else run.io->object_flags &= ~IO_INVERTED;
  return SCRIPT_GO_ON;
}

// ---- links ------------------------------------------------------------------------------

s32 Attach(SCRIPT_RUN& run) {
  char a[SCRIPT_WORD_SIZE], point_a[SCRIPT_WORD_SIZE], b[SCRIPT_WORD_SIZE], point_b[SCRIPT_WORD_SIZE];
  run.Next(a);
  run.Next(point_a);
  run.Next(b);
  run.Next(point_b);
  ORV_INTERACTIVE_LinkObjToObj(SCRIPT_NamedIndex(run.io, a), SCRIPT_NamedIndex(run.io, b), point_a, point_b);
  return SCRIPT_GO_ON;
}

s32 Detach(SCRIPT_RUN& run) {
  char a[SCRIPT_WORD_SIZE], b[SCRIPT_WORD_SIZE];
  run.Next(a);
  run.Next(b);
  ORV_INTERACTIVE_UnlinkObjFromObj(SCRIPT_NamedIndex(run.io, a), SCRIPT_NamedIndex(run.io, b));
  return SCRIPT_GO_ON;
}

s32 LinkObjToMe(SCRIPT_RUN& run) {
  char name[SCRIPT_WORD_SIZE], point[SCRIPT_WORD_SIZE];
  run.NextValue(name);
  run.Next(point);
  if (!run.io) return SCRIPT_GO_ON;
  ORV_INTERACTIVE_LinkObjToMe(ORV_INTERACTIVE_GetIndex(run.io), SCRIPT_NamedIndex(run.io, name), point);
  return SCRIPT_GO_ON;
}

const SCRIPT_COMMAND kCommands[] = {
    {"DESTROY", Destroy},   {"OBJECTHIDE", ObjectHide},         {"REPLACEME", ReplaceMe},
    {"MOVE", Move},         {"ROTATE", Rotate},                 {"INVERTEDOBJECT", InvertedObject},
    {"ATTACH", Attach},     {"DETACH", Detach},                 {"LINKOBJTOME", LinkObjToMe},
};

}  // namespace

void SCRIPT_InstallObjectCommands() { ORV_SCRIPT_AddCommands(kCommands); }
