// Fires damage zones built from the input at characters, items and fixed objects built from it
// (the player among them): every field of a zone (damage, radius, duration, source, modes,
// zone and kind flags, spared list), the objects' meshes (0 to 9 vertices), life, mana,
// resistances and groups, and the update times. No life, mana or ignition may become NaN, and
// every zone update must end.
//
// The input, read in order (missing bytes read as 0): up to 6 objects (kind, box size, place,
// vertex count, life, resistances, group), then zones until the input ends.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "app/base/frame_times.h"
#include "app/base/game_clock.h"
#include "app/base/player_record.h"
#include "engine/objects/object.h"
#include "game/characters/damage/damage_zones.h"
#include "game/magic/particle_pool.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/table/objects.h"
#include "tests/fuzz/characters/fuzz_reader.h"

namespace {

bool Number(float f) { return !std::isnan(f); }

IO_RECORD* MakeObject(Reader& r, s32 mode) {
  IO_RECORD* io = ORV_INTERACTIVE_AllocIO(mode);
  if (!io) return nullptr;
  const u8 kind = r.Byte();
  const u32 flag = (kind % 3 == 0 || mode == 0) ? IO_NPC : kind % 3 == 1 ? IO_ITEM : IO_FIX;
  io->object_flags |= flag;
  if (flag == IO_NPC) {
    auto* npc = new NPC_DATA{};
    npc->life = npc->full_life = static_cast<float>(r.Byte());
    npc->mana = npc->full_mana = static_cast<float>(r.Byte());
    npc->resist_poison = static_cast<s8>(r.Byte());
    npc->resist_magic = static_cast<s8>(r.Byte());
    io->kind_data = npc;
  } else if (flag == IO_ITEM) {
    io->kind_data = new ITEM_DATA{};
  } else {
    io->kind_data = new FIX_DATA{};
  }
  if (r.Byte() & 1) ORV_INTERACTIVE_AddGroup(io, "G");
  if (kind & 0x80) io->object_flags |= IO_INVULNERABLE;
  io->presence = IO_IN_SCENE;
  io->state_flags |= IO_STATE_IN_ZONE;
  io->scale = 1;
  io->position = {static_cast<float>(r.Word() % 1000), -static_cast<float>(r.Byte()), static_cast<float>(r.Word() % 1000)};
  const s32 n = r.Byte() % 10;
  HV3DOBJ* m = HOLVA_NewObject();
  for (s32 i = 0; i < n; ++i) {
    OBJ_VERTEX v;
    v.pos = {io->position.x + (r.Byte() - 128), io->position.y - r.Byte(), io->position.z + (r.Byte() - 128)};
    m->vertexlist3.push_back(v);
  }
  io->mesh = m;
  io->ignition_light = io->ignition_sound = -1;
  return io;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader r{data, size};
  ORV_INTERACTIVE_Init(8);
  ORV_DAMAGE_ResetZones();
  ORV_PARTICLES_ClearAll();
  player = PLAYER_STATE{};
  GameClock.game_time = 10000;
  FrameDelta = 16;
  const s32 objects = r.Byte() % 7;
  for (s32 i = 0; i < objects; ++i) MakeObject(r, i == 0 ? 0 : 1);
  u32 now = 10000;
  for (s32 round = 0; r.More() && round < 64; ++round) {
    const s32 z = ORV_DAMAGE_GetFreeZone();
    if (z >= 0) {
      DAMAGE_ZONE& zone = damage_zones[z];
      zone.position = {static_cast<float>(r.Word() % 1200), -static_cast<float>(r.Byte()),
                       static_cast<float>(r.Word() % 1200)};
      zone.damage = r.Real();
      zone.radius = (r.Byte() & 1) ? r.Real() : static_cast<float>(r.Word() % 600);
      zone.duration = static_cast<s32>(r.Long());
      zone.source = static_cast<s8>(r.Byte());
      zone.falloff_mode = r.Byte() % 4;
      zone.zone_flags = r.Byte();
      zone.kind_flags = r.Long();
      for (s16& s : zone.spared) s = static_cast<s8>(r.Byte() % 9) - 1;
      zone.exists = 1;
    }
    FrameDelta = static_cast<float>(r.Word() % 2000);
    now += r.Word();
    GameClock.game_time = static_cast<float>(now);
    for (s32 i = 0; i < MAX_DAMAGE_ZONES; ++i) ORV_DAMAGE_UpdateZone(i, now);
    if (!Number(player.life) || !Number(player.base.mana)) __builtin_trap();
    for (s32 i = 0; i < interactive_table.count; ++i) {
      const IO_RECORD* io = interactive_table.io[i];
      if (!io) continue;
      if (!Number(io->ignition)) __builtin_trap();
      if (const NPC_DATA* npc = IO_Npc(io); npc && (!Number(npc->life) || !Number(npc->mana))) __builtin_trap();
    }
  }
  ORV_DAMAGE_ResetZones();
  ORV_PARTICLES_ClearAll();
  for (s32 i = interactive_table.count - 1; i >= 0; --i)
    if (IO_RECORD* io = interactive_table.io[i]) {
      HOLVA_FreeObject(io->mesh);
      io->mesh = nullptr;
      ORV_INTERACTIVE_ReleaseIO(io);
    }
  return 0;
}
