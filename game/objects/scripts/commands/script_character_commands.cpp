// The commands that arm, steer and cast for characters, and make new objects: SPELLCAST,
// SPAWN (a character, an item or a fireball), SETTARGET, SETWEAPON, SETSHIELD, SETMOVEMODE,
// SETNPCSTAT, SETHUNGER and STEALNPC. Names that are no object, spell or model make these
// commands do nothing, without a message; so do objects of the wrong kind.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "app/base/interface_values.h"
#include "app/base/player_record.h"
#include "game/characters/collision/collision.h"
#include "game/characters/inventory/inventory.h"
#include "game/characters/physics/missiles.h"
#include "game/characters/npc/npc.h"
#include "game/magic/active_spells.h"
#include "game/magic/spell_requests.h"
#include "game/objects/scripts/script.h"
#include "game/objects/table/io_record.h"
#include "game/objects/lifecycle/object_creation.h"
#include "game/objects/table/objects.h"
#include "game/objects/treat_zone/object_draw.h"
#include "game/objects/object_hooks.h"
#include "game/objects/scripts/commands/script_commands.h"
#include "game/objects/treat_zone/treat_zone.h"
#include "platform/strings/strings.h"

namespace {

namespace ps = platform::strings;

// An option word ("-..." first) goes into options and the word after it into word.
void ReadOptions(SCRIPT_RUN& run, char* word, char* options) {
  run.Next(word);
  if (word[0] != '-') return;
  ps::CopyBounded(options, SCRIPT_WORD_SIZE, word);
  run.Next(word);
}

// ---- SPELLCAST ---------------------------------------------------------------------------
constexpr s32 kCastLevelLow = 1, kCastLevelHigh = 10;
constexpr s32 kCastEndless = 99999999;  // a duration below 1 lasts this long

// The launch flags of SPELLCAST's option letters.
constexpr struct {
  char option;
  s32 flags;
} kCastOptions[] = {{'X', 0x40}, {'M', 0x21}, {'S', 0x22}, {'F', 0x24}, {'Z', 0x80}};

// SPELLCAST [-kdxmsfz] [duration] level spell target, or SPELLCAST -k spell.
s32 SpellCast(SCRIPT_RUN& run) {
  char options[SCRIPT_WORD_SIZE] = "", word[SCRIPT_WORD_SIZE];
  run.Next(word);
  if (word[0] == '-') {
    ps::CopyBounded(options, sizeof options, word);
    if (ORV_SCRIPT_HasOption(options, 'K')) {
      run.Next(word);
      if (!run.io) return SCRIPT_GO_ON;
      const s32 slot = ORV_SPELLS_GetInstanceForCaster(ORV_SPELLS_GetType(word), ORV_INTERACTIVE_GetIndex(run.io));
      if (slot >= 0) active_spells[slot].ttl = 0;
      return SCRIPT_GO_ON;
    }
  }
  s32 flags = 0, duration = -1;
  if (ORV_SCRIPT_HasOption(options, 'D')) {
    duration = SCRIPT_Whole(run.NextNumber());
    if (duration < 1) duration = kCastEndless;
    flags |= SPELL_FLAG_NO_RUNE_CHECK;
  }
  for (const auto& o : kCastOptions)
    if (ORV_SCRIPT_HasOption(options, o.option)) flags |= o.flags;
  // Without options the first word was the level.
  const float level_value = options[0] == '-' ? run.NextNumber() : ORV_SCRIPT_ValueAsNumber(word, run.script, run.io);
  s32 level = SCRIPT_Whole(level_value);
  level = level < kCastLevelLow ? kCastLevelLow : level > kCastLevelHigh ? kCastLevelHigh : level;
  if (duration < 0) duration = level * 2000 + 1000;
  char spell[SCRIPT_WORD_SIZE], target_name[SCRIPT_WORD_SIZE];
  run.Next(spell);
  run.Next(target_name);
  IO_RECORD* io = run.io;
  if (!io) return SCRIPT_GO_ON;
  const s32 caster = ORV_INTERACTIVE_GetIndex(io);
  const s32 type = ORV_SPELLS_GetType(spell);
  s32 target = SCRIPT_NamedIndex(io, target_name);
  if (target < 0) target = caster;  // an unknown target, or none, is the caster itself
  if (type < 0 || !ORV_INTERACTIVE_Get(target)) return SCRIPT_GO_ON;
  if (caster != 0) flags |= SPELL_FLAG_NO_RUNE_CHECK;
  ORV_SPELLS_NpcCast(io, type, level, duration, flags, target);
  return SCRIPT_GO_ON;
}

// ---- SPAWN -------------------------------------------------------------------------------
constexpr float kSpawnSideGap = 10.0f;   // between the two cylinders of a character spawned beside one
constexpr float kFireballRise = 80.0f;   // a character's fireball leaves this far above its feet
constexpr float kDegrees = 3.14159265f / 180.0f;
constexpr s32 kSpawnNesting = 8;  // spawns inside the first events of a spawned object
s32 spawns_in_progress = 0;

// The new object's place and first events; false when its init events released it.
bool Place(IO_RECORD* made, const IO_RECORD* place) {
  made->spawned = 1;
  last_spawned_object = made;
  made->position = made->initial_position = place->position;
  made->angles = made->initial_angles = place->angles;
  made->physics.cyl.origin = made->position;
  ORV_INTERACTIVE_SetFreeIdent(made);
  const u32 serial = made->serial;
  ORV_SCRIPT_SendInitEvents(made);
  return ORV_INTERACTIVE_StillInTable(made, serial);
}

// SPAWN NPC|ITEM model place | SPAWN FIREBALL.
s32 Spawn(SCRIPT_RUN& run) {
  char kind[SCRIPT_WORD_SIZE];
  run.Next(kind);
  ps::UpperAsciiInPlace(kind);
  const bool npc = std::strcmp(kind, "NPC") == 0, item = std::strcmp(kind, "ITEM") == 0;
  char model[SCRIPT_WORD_SIZE] = "", place_name[SCRIPT_WORD_SIZE] = "";
  if (npc || item) {
    run.Next(model);
    run.Next(place_name);
  }
  IO_RECORD* io = run.io;
  if (ORV_OBJECTS_Hooks().level_loading()) return SCRIPT_GO_ON;
  if (std::strcmp(kind, "FIREBALL") == 0) {
    if (!io) return SCRIPT_GO_ON;
    ORV_INTERACTIVE_ComputeTargetPos(io, 0);
    HOLVA_VEC3 start = io->position;
    if (io->object_flags & IO_NPC) start.y -= kFireballRise;
    const s32 type = MISSILE_FIREBALL;
    ORV_MISSILE_Launch(io, &type, &start, &io->target_position);
    return SCRIPT_GO_ON;
  }
  if (!npc && !item) return SCRIPT_GO_ON;
  IO_RECORD* place = SCRIPT_NamedObject(io, place_name);
  if (!place || ORV_INTERACTIVE_GetIndex(place) < 0) return SCRIPT_GO_ON;
  // The model word is a path below the kind's folder: one that would leave the game
  // directory makes nothing.
  std::string path;
  const char* folder = npc ? "Graph\\Obj3D\\Interactive\\NPC\\" : "Graph\\Obj3D\\Interactive\\ITEMS\\";
  if (!ORV_INTERACTIVE_FormModelPath(folder, model, "", &path)) return SCRIPT_GO_ON;
  // A new object's own first events may spawn again (a model whose ON INIT spawns its own
  // kind): past a few nested spawns nothing more is made, so that never ends.
  if (spawns_in_progress >= kSpawnNesting) return SCRIPT_GO_ON;
  struct NESTED {
    NESTED() { ++spawns_in_progress; }
    ~NESTED() { --spawns_in_progress; }
  } nested;
  const u32 place_serial = place->serial;
  IO_RECORD* made = npc ? AddNPC(path.c_str(), IO_CREATE_FIT_CYLINDER) : ORV_INTERACTIVE_AddItem(path.c_str(), 0);
  // Its ON LOAD may have released it or the place.
  if (!made || !ORV_INTERACTIVE_ValidIOAddress(made) || !ORV_INTERACTIVE_StillInTable(place, place_serial))
    return SCRIPT_GO_ON;
  if (!Place(made, place)) return SCRIPT_GO_ON;
  if (npc && ORV_INTERACTIVE_StillInTable(place, place_serial) && (place->object_flags & IO_NPC)) {
    const float d = ORV_COLLISION_GetIOCylinderRadius(place) + ORV_COLLISION_GetIOCylinderRadius(made) + kSpawnSideGap;
    const float h = place->angles.y * kDegrees;
    made->position.x = place->position.x - std::sin(h) * d;
    made->position.z = place->position.z + std::cos(h) * d;
    made->physics.cyl.origin = made->position;
  }
  ORV_TREATZONE_AddIO(made, ORV_INTERACTIVE_GetIndex(made), false);
  return SCRIPT_GO_ON;
}

// ---- SETTARGET ---------------------------------------------------------------------------
constexpr s32 kPathFlagOptions = 0x1 | 0x2 | 0x4;
constexpr s32 kNoPreviousTarget = std::numeric_limits<s32>::min();  // differs from every index

// SETTARGET [-san] [OBJECT] target.
s32 SetTarget(SCRIPT_RUN& run) {
  char word[SCRIPT_WORD_SIZE], options[SCRIPT_WORD_SIZE] = "";
  ReadOptions(run, word, options);
  char name[SCRIPT_WORD_SIZE];
  if (ps::EqualsNoCase(word, "OBJECT")) run.NextValue(name);
  else ps::CopyBounded(name, sizeof name, ORV_SCRIPT_ValueAsText(word, run.script, run.io));
  IO_RECORD* io = run.io;
  if (!io) return SCRIPT_GO_ON;
  NPC_DATA* npc = IO_Npc(io);
  if (npc) {
    npc->path_flags &= ~kPathFlagOptions;
    if (ORV_SCRIPT_HasOption(options, 'A')) npc->path_flags |= 0x1;
    if (ORV_SCRIPT_HasOption(options, 'S')) npc->path_flags |= 0x2;
    if (ORV_SCRIPT_HasOption(options, 'N')) npc->path_flags |= 0x4;
  }
  const bool counts = npc && npc->reached_target && !(npc->behavior & (BEHAVIOUR_WANDER_AROUND | BEHAVIOUR_FLEE));
  const s32 previous = counts ? io->target : kNoPreviousTarget;
  const s32 index = SCRIPT_NamedIndex(io, name);
  if (CAMERA_DATA* camera = IO_Camera(io)) camera->cam.target_offset = HOLVA_VEC3{0, 0, 0};
  if (ORV_INTERACTIVE_Get(index)) {
    io->target = index;
    ORV_INTERACTIVE_ComputeTargetPos(io, 0);
  }
  if (ps::EqualsNoCase(name, "PATH")) {
    io->target = -3;
    ORV_INTERACTIVE_ComputeTargetPos(io, 0);
  } else if (ps::EqualsNoCase(name, "NONE")) {
    io->target = -2;
  }
  if (index != previous) {
    if (npc) npc->reached_target = 0;
    ORV_NPC_MoveToTarget(io, index);
  }
  return SCRIPT_GO_ON;
}

// ---- arming and the rest -----------------------------------------------------------------
// SETWEAPON [-h] name: option H keeps the weapon off the character's back.
s32 SetWeapon(SCRIPT_RUN& run) {
  char name[SCRIPT_WORD_SIZE], options[SCRIPT_WORD_SIZE] = "";
  ReadOptions(run, name, options);
  IO_RECORD* io = run.io;
  if (!io) return SCRIPT_GO_ON;
  io->state_flags &= ~IO_STATE_WEAPON_OFF_BACK;
  if (ORV_SCRIPT_HasOption(options, 'H')) io->state_flags |= IO_STATE_WEAPON_OFF_BACK;
  if (NPC_DATA* npc = IO_Npc(io)) {
    ps::CopyBounded(npc->weapon_name, sizeof npc->weapon_name, name);
    ORV_INTERACTIVE_SetNPCWeapon(io, name);
  }
  return SCRIPT_GO_ON;
}

s32 SetShield(SCRIPT_RUN& run) {
  char name[SCRIPT_WORD_SIZE];
  run.Next(name);
  if (IO_Npc(run.io)) ORV_INTERACTIVE_SetNPCShield(run.io, name);
  return SCRIPT_GO_ON;
}

// SETMOVEMODE WALK|RUN|NONE|SNEAK, the words as written.
s32 SetMoveMode(SCRIPT_RUN& run) {
  static const char* const kModes[] = {"WALK", "RUN", "NONE", "SNEAK"};
  char word[SCRIPT_WORD_SIZE];
  run.Next(word);
  if (!IO_Npc(run.io)) return SCRIPT_GO_ON;
  for (s32 mode = 0; mode < 4; ++mode)
    if (std::strcmp(word, kModes[mode]) == 0) ORV_NPC_SetMoveMode(run.io, mode);
  return SCRIPT_GO_ON;
}

s32 SetNpcStat(SCRIPT_RUN& run) {
  char stat[SCRIPT_WORD_SIZE];
  run.Next(stat);
  const float value = run.NextNumber();
  if (IO_Npc(run.io)) ORV_NPC_SetStat(run.io, stat, value);
  return SCRIPT_GO_ON;
}

s32 SetHunger(SCRIPT_RUN& run) {
  player.hunger = run.NextNumber();
  return SCRIPT_GO_ON;
}

// STEALNPC: the stealing view opens on the running object; one already open is told it ends.
s32 StealNpc(SCRIPT_RUN& run) {
  INVENTORY_STATE& st = inventory_state;
  if ((player.interface_flags & INTERFACE_FLAG_STEALING) && st.steal_target)
    ORV_SCRIPT_SendObjectEvent(st.steal_target, SM_STEAL, "OFF", nullptr);
  if (!run.io || !ORV_INTERACTIVE_ValidIOAddress(run.io)) return SCRIPT_GO_ON;
  st.steal_fade = 1.0f;
  st.steal_target = run.io;
  player.interface_flags |= INTERFACE_FLAG_STEALING;
  return SCRIPT_GO_ON;
}

const SCRIPT_COMMAND kCommands[] = {
    {"SPELLCAST", SpellCast},     {"SPAWN", Spawn},           {"SETTARGET", SetTarget},
    {"SETWEAPON", SetWeapon},     {"SETSHIELD", SetShield},   {"SETMOVEMODE", SetMoveMode},
    {"SETNPCSTAT", SetNpcStat},   {"SETHUNGER", SetHunger},   {"STEALNPC", StealNpc},
};

}  // namespace

void SCRIPT_InstallCharacterCommands() { ORV_SCRIPT_AddCommands(kCommands); }
