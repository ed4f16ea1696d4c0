// Fires damage and strikes built from the input at characters, items and fixed objects built
// from it (the player among them): every damage call (to the player, characters, fixed
// objects, by kind, in a sphere), death, heals, drains, pushes, wear, repairs and their price,
// the flash, the strike check of weapons with action points, strike resolution, strikes at a
// point and a character's blow. Amounts, radii, kinds, modes and sources are arbitrary, and
// some objects' scripts refuse hits or remove themselves (or the weapon) while they are hit.
// No life, mana, poison, durability or flash phase may become NaN, no index may leave its
// table, and every call must end.
//
// The input, read in order (missing bytes read as 0): up to 7 objects (kind, script, box,
// place, vertex count, life, resistances, poison, durability), the player's equipment slots,
// then calls until the input ends.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/base/frame_times.h"
#include "app/base/game_clock.h"
#include "app/base/player_record.h"
#include "engine/objects/object.h"
#include "game/characters/damage/damage.h"
#include "game/characters/inventory/inventory.h"
#include "game/characters/player/player.h"
#include "game/characters/damage/strike.h"
#include "game/magic/active_spells.h"
#include "game/magic/particle_pool.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script.h"
#include "game/objects/scripts/script_events.h"
#include "game/objects/scripts/script_run.h"
#include "game/objects/scripts/script_timers.h"
#include "game/objects/treat_zone/object_strike.h"
#include "game/objects/treat_zone/treat_zone.h"
#include "tests/fuzz/characters/fuzz_reader.h"

namespace {

// Each input builds a small world in the engine's globals and then plays a series of damage calls
// on it, with a check after each call so that a bad value is caught at the call that made it. The
// choices are drawn from one Reader, so the order of reads is the input format: adding or moving a
// read changes what saved inputs mean. Objects are looked up afresh by index for each call,
// because scripts may destroy them in between. The globals outlive a run, so they are reset at its
// start and the objects released at its end.
constexpr s32 kSlots = 10;

// Scripts that refuse hits or take objects away in the middle of damage and strikes.
const char* const kScripts[] = {
    "",
    "ON HIT {\n REFUSE\n}\n",
    "ON OUCH {\n DESTROY SELF\n ACCEPT\n}\n",
    "ON AGGRESSION {\n DESTROY SELF\n ACCEPT\n}\n",
    "ON DIE {\n DESTROY SELF\n ACCEPT\n}\n",
    "ON BREAK {\n DESTROY SELF\n ACCEPT\n}\n",
    "ON CRITICAL {\n REFUSE\n}\nON BACKSTAB {\n REFUSE\n}\n",
    "ON AGGRESSION {\n DESTROY weapon_0001\n ACCEPT\n}\n",
};
// Counted from the table, so an added script is picked up by itself, though it also changes which
// script a given kind byte selects.
constexpr s32 kScriptCount = sizeof kScripts / sizeof kScripts[0];

// Only NaN fails; an infinite value passes.
bool Number(float f) { return !std::isnan(f); }

// Builds object n from the input; mode 0 makes the player's object, a character whatever its kind
// byte says. When no slot can be allocated it returns before reading, so the next object starts at
// the same byte.
void MakeObject(Reader& r, s32 mode, s32 n) {
  IO_RECORD* io = ORV_INTERACTIVE_AllocIO(mode);
  if (!io) return;
  const u8 kind = r.Byte();
  // One byte decides three things: its remainder by 3 the type, its third the script, its top bit
  // invulnerability. Byte 130 gives 130 % 3 = 1, an item; 130 / 3 = 43 and 43 % 8 = 3, the first
  // aggression script; and bit 0x80 is set, so it is invulnerable.
  const u32 flag = (kind % 3 == 0 || mode == 0) ? IO_NPC : kind % 3 == 1 ? IO_ITEM : IO_FIX;
  io->object_flags |= flag;
  if (flag == IO_NPC) {
    auto* npc = new NPC_DATA{};
    // Zero is possible, so a character may start without life.
    npc->life = npc->full_life = static_cast<float>(r.Byte());
    npc->mana = npc->full_mana = static_cast<float>(r.Byte());
    npc->resist_poison = static_cast<s8>(r.Byte());
    npc->resist_fire = static_cast<s8>(r.Byte());
    npc->damages = static_cast<float>(r.Byte() % 50);
    npc->to_hit = static_cast<float>(r.Byte());
    npc->critical = static_cast<float>(r.Byte() % 101);
    npc->backstab_skill = static_cast<float>(r.Byte() % 101);
    npc->armor_class = static_cast<float>(r.Byte() % 120);
    npc->absorb = static_cast<float>(r.Byte() % 120);
    npc->reach = static_cast<float>(r.Byte());
    io->kind_data = npc;
  } else if (flag == IO_ITEM) {
    io->kind_data = new ITEM_DATA{};
    io->object_type_flags = r.Byte() & 0x1F;
  } else {
    io->kind_data = new FIX_DATA{};
  }
  char path[96];
  // Object 1 takes the name and ident that the last script's DESTROY weapon_0001 refers to. Only
  // the name is fixed: its type still comes from the kind byte.
  std::snprintf(path, sizeof path, "graph\\obj3d\\interactive\\%s\\%s.teo", n == 1 ? "weapon" : "thing",
                n == 1 ? "weapon" : "thing");
  ORV_INTERACTIVE_SetModelPath(io, path);
  ORV_INTERACTIVE_SetIdent(io, n == 1 ? 1 : n + 10);
  const std::string script = kScripts[kind / 3 % kScriptCount];
  if (!script.empty()) ORV_SCRIPT_FromBytes(&io->class_script, script.data(), static_cast<s32>(script.size()));
  if (kind & 0x80) io->object_flags |= IO_INVULNERABLE;
  io->spawned = mode == 0 ? 0 : 1;
  io->presence = IO_IN_SCENE;
  io->state_flags |= IO_STATE_IN_ZONE;
  io->scale = 1;
  io->poison_amount = static_cast<s16>(r.Byte() % 5);
  // The remainder keeps the sign of the signed byte, so the count runs from -2 to 2: byte 0xFB is
  // -5 and gives -2.
  io->poison_count = static_cast<s16>(static_cast<s8>(r.Byte()) % 3);
  // Full and current durability each run from -20 to 235 and are drawn separately, so an object
  // may start below zero or above its own full value.
  io->full_durability = static_cast<float>(r.Byte()) - 20;
  io->durability = static_cast<float>(r.Byte()) - 20;
  io->material = r.Byte() % 18;
  io->target = static_cast<s8>(r.Byte()) % 12;
  io->angles.y = static_cast<float>(r.Word() % 360);
  io->position = {static_cast<float>(r.Word() % 600), -static_cast<float>(r.Byte()), static_cast<float>(r.Word() % 600)};
  const s32 vertices = r.Byte() % 10;
  HV3DOBJ* m = HOLVA_NewObject();
  for (s32 i = 0; i < vertices; ++i) {
    OBJ_VERTEX v;
    // Vertices lie within -128 to 127 of the position in x and z and up to 255 above it, as y
    // decreases upwards.
    v.pos = {io->position.x + (r.Byte() - 128), io->position.y - r.Byte(), io->position.z + (r.Byte() - 128)};
    m->vertexlist3.push_back(v);
    m->vertexlist.push_back(v);
  }
  // Each face takes the next three vertices and leftovers get none: 7 vertices make faces 0-1-2
  // and 3-4-5, and fewer than 3 make no face.
  for (s32 i = 0; i + 2 < vertices; i += 3) {
    OBJ_FACE f;
    f.vid[0] = static_cast<u16>(i), f.vid[1] = static_cast<u16>(i + 1), f.vid[2] = static_cast<u16>(i + 2);
    f.flags = (r.Byte() & 1) ? OBJ_FACE_HIDDEN : 0;
    m->facelist.push_back(f);
  }
  // Action points, some named for a strike sphere, some not, some on vertices it lacks.
  const s32 points = r.Byte() % 4;
  for (s32 i = 0; i < points; ++i) {
    OBJ_ACTION_POINT a;
    const u8 b = r.Byte();
    // Taking the remainder by 80 keeps odd bytes odd, so byte 25 gives HIT_25 and byte 90 gives
    // hit10.
    std::snprintf(a.name, sizeof a.name, (b & 1) ? "HIT_%d" : "hit%d", b % 80);
    a.vertex = static_cast<s8>(r.Byte()) % 12;
    m->actionlist.push_back(a);
  }
  // The test avoids a remainder by zero for a mesh without vertices.
  m->origin = vertices ? r.Byte() % vertices : 0;
  io->mesh = m;
  io->ignition_light = io->ignition_sound = -1;
  // Added last, once the mesh, flags and position are in place.
  ORV_TREATZONE_AddIO(io, ORV_INTERACTIVE_GetIndex(io), false);
}

// Runs from -2 to 10 for 10 slots, so calls also get negative indices and the first one past slots
// 0 to 9.
s32 AnyIndex(Reader& r) { return static_cast<s32>(r.Byte() % (kSlots + 3)) - 2; }
// Null when the index is not valid or its slot is empty, so the calls below are also tried without
// an object.
IO_RECORD* AnyObject(Reader& r) {
  const s32 i = AnyIndex(r);
  return ORV_INTERACTIVE_ValidIONum(i) ? ORV_INTERACTIVE_Get(i) : nullptr;
}
HOLVA_VEC3 AnyPoint(Reader& r) {
  // A braced list is evaluated left to right, so the input supplies x, then y, then z.
  return {static_cast<float>(r.Word() % 700), -static_cast<float>(r.Byte()), static_cast<float>(r.Word() % 700)};
}

// Makes one call, reading just the parameters that call needs. Byte 35 gives 35 % 18 = 17, the
// default case, which draws the flash.
void Call(Reader& r) {
  switch (r.Byte() % 18) {
    case 0: ORV_DAMAGE_DamagePlayer(r.Real(), r.Long(), AnyIndex(r)); break;
    case 1: {
      IO_RECORD* io = AnyObject(r);
      const HOLVA_VEC3 at = AnyPoint(r);
      ORV_DAMAGE_DamageNPC(io, r.Real(), AnyIndex(r), r.Byte() & 1, (r.Byte() & 1) ? &at : nullptr);
      break;
    }
    case 2: ORV_DAMAGE_DamageFix(AnyObject(r), r.Real(), AnyIndex(r), r.Byte() & 1); break;
    case 3: {
      const HOLVA_VEC3 at = AnyPoint(r);
      ORV_DAMAGE_DealDamage(AnyIndex(r), r.Real(), AnyIndex(r), r.Long(), &at);
      break;
    }
    case 4: {
      const HOLVA_VEC3 at = AnyPoint(r);
      const float damage = r.Real();
      // Either an arbitrary real or a whole number from 0 to 399, a size comparable to the
      // 600-unit area the objects are placed in.
      const float radius = (r.Byte() & 1) ? r.Real() : static_cast<float>(r.Word() % 400);
      ORV_DAMAGE_DamageInSphere(&at, damage, radius, r.Byte() % 4, r.Long(), AnyIndex(r));
      break;
    }
    case 5: {
      IO_RECORD* attacker = AnyObject(r);
      IO_RECORD* weapon = AnyObject(r);
      const float strength = r.Real();
      const s32 flags = r.Byte() & 1;
      // Half of the selector bytes name a single index, which may be empty or out of range; the
      // others pass STRIKE_EVERY_OBJECT.
      ORV_EQUIPMENT_StrikeCheck(attacker, weapon, strength, flags, (r.Byte() & 1) ? AnyIndex(r) : STRIKE_EVERY_OBJECT);
      break;
    }
    case 6: {
      IO_RECORD* attacker = AnyObject(r);
      IO_RECORD* target = AnyObject(r);
      const HOLVA_VEC3 at = AnyPoint(r);
      ORV_EQUIPMENT_ComputeStrikeDamage(attacker, nullptr, target, r.Real(), (r.Byte() & 1) ? &at : nullptr);
      break;
    }
    case 7: {
      const HOLVA_VEC3 at = AnyPoint(r);
      ORV_DAMAGE_StrikeAtPoint(&at, r.Real(), r.Real(), AnyIndex(r));
      break;
    }
    case 8: ORV_NPC_CheckStrikeHit(AnyObject(r), r.Real()); break;
    case 9: ORV_DAMAGE_ForceDeath(AnyObject(r), AnyObject(r)); break;
    case 10: ORV_DAMAGE_HealIO(AnyObject(r), r.Real()); break;
    case 11: ORV_DAMAGE_DrainIOMana(AnyObject(r), r.Real()); break;
    case 12: ORV_DAMAGE_PushIO(AnyObject(r), AnyIndex(r), r.Real()); break;
    case 13: ORV_DAMAGE_DamageEquipment(r.Real()); break;
    case 14: ORV_DAMAGE_Repair(AnyObject(r), r.Real()); break;
    case 15: ORV_DAMAGE_GetRepairPrice(AnyObject(r), AnyObject(r)); break;
    case 16: ORV_INVENTORY_FindBreakReplacement(AnyObject(r)); break;
    default:
      // Between 0 and 1999, and kept for the calls that follow until this case is drawn again.
      FrameDelta = static_cast<float>(r.Word() % 2000);
      ORV_DAMAGE_DrawFlash(nullptr);
      break;
  }
}

// Traps on the first broken value, which the fuzzer reports as a crash together with the input.
void Check() {
  if (!Number(player.life) || !Number(player.base.mana) || !Number(player.poison)) __builtin_trap();
  if (!Number(damage_flash.phase) || !Number(damage_last_target.ratio)) __builtin_trap();
  // A count equal to the limit is a full table and is accepted.
  if (strike_resolved_count < 0 || strike_resolved_count > STRIKE_RESOLVED_LIMIT) __builtin_trap();
  for (s32 i = 0; i < interactive_table.count; ++i) {
    const IO_RECORD* io = interactive_table.io[i];
    // Slots are empty where nothing was made or a script destroyed the object.
    if (!io) continue;
    if (!Number(io->durability) || !Number(io->full_durability) || !Number(io->ouch_sum)) __builtin_trap();
    if (const NPC_DATA* npc = IO_Npc(io); npc && (!Number(npc->life) || !Number(npc->mana) || !Number(npc->poison)))
      __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader r{data, size};
  // The reset has to cover all state the calls can change, or a failure could depend on earlier
  // inputs and not repeat from its own.
  ORV_INTERACTIVE_Init(kSlots);
  ORV_TREATZONE_Clear();
  ORV_TIMER_InitTable(100);
  ORV_SCRIPT_ClearEventQueue();
  ORV_PARTICLES_ClearAll();
  ORV_DAMAGE_ResetFlash();
  for (ACTIVE_SPELL& s : active_spells) s = ACTIVE_SPELL{};
  player = PLAYER_STATE{};
  player_dead = false;
  GameClock.game_time = 10000;
  FrameDelta = 16;
  const s32 objects = r.Byte() % 8;
  // The first object is the player's and the rest are ordinary ones; with a count of 0 the calls
  // run on an empty table.
  for (s32 i = 0; i < objects; ++i) MakeObject(r, i == 0 ? 0 : 1, i);
  // Slots hold -11 to 11, so equipment may refer to a real object, an empty slot or an index
  // outside the table.
  for (s16& slot : player.equipment) slot = static_cast<s16>(static_cast<s8>(r.Byte()) % 12);
  player.full.damages = static_cast<float>(r.Byte());
  player.full.critical_hit = static_cast<float>(r.Byte() % 101);
  player.resist_poison = r.Byte();
  // The cap of 64 rounds bounds the time a long input takes. A call that runs out of bytes midway
  // still completes, on zeros.
  for (s32 round = 0; r.More() && round < 64; ++round) {
    GameClock.game_time += static_cast<float>(r.Word());
    Call(r);
    Check();
  }
  ORV_SCRIPT_FreeEventQueue();
  ORV_TIMER_ClearAll();
  // The zone was given pointers to the objects, so it is cleared before they are released.
  ORV_TREATZONE_Clear();
  ORV_PARTICLES_ClearAll();
  ORV_SCRIPT_FreeGlobals();
  for (s32 i = interactive_table.count - 1; i >= 0; --i)
    if (IO_RECORD* io = interactive_table.io[i]) {
      HOLVA_FreeObject(io->mesh);
      // MakeObject created the mesh, so it is freed here, and the pointer is cleared so that the
      // release does not meet a freed mesh.
      io->mesh = nullptr;
      ORV_INTERACTIVE_ReleaseIO(io);
    }
  return 0;
}
