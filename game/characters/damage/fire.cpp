// Catching fire, fire upkeep and spreading, torches burning out.
#include "game/characters/damage/fire.h"

#include <algorithm>
#include <cmath>

#include "app/base/frame_times.h"
#include "app/base/game_clock.h"
#include "app/base/player_record.h"
#include "app/sound/sound_layer.h"
#include "app/sound/sound_tables.h"
#include "app/sound/speech.h"
#include "engine/objects/object.h"
#include "engine/lights/lights.h"
#include "game/characters/collision/collision_events.h"
#include "game/characters/inventory/equipment.h"
#include "game/characters/inventory/inventory.h"
#include "game/characters/player/torch.h"
#include "game/magic/particle_pool.h"
#include "game/objects/lifecycle/object_free.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script_events.h"
#include "game/objects/scripts/script_timers.h"
#include "platform/random/random.h"

namespace {

// Keeps objects burning around one value, ignition, which is above 0 while an object is alight.
// ORV_DAMAGE_BurnIO adds heat to it and ORV_DAMAGE_IgniteInSphere starts or ends it by distance,
// while ORV_DAMAGE_ManageIgnition holds it up or lets it fall and spawns the flames. That step
// then hands over to ORV_DAMAGE_ManageFireLightSound, which sizes the light, keeps the sound going
// and now and then ignites the surroundings. The light and sound slots belong to the object and go
// back through ORV_DAMAGE_ReleaseFire.
float R() { return platform::random::RandUnit(); }

constexpr float kTorchBurnPerMs = 0.0001f;
constexpr float kFireBurnPerMs = 0.01f;

// The world position of the mesh's fire point, or null when it has none.
const HOLVA_VEC3* FirePoint(const IO_RECORD* io) {
  // The result points into vertexlist3 itself, so it must not be used after that list is resized
  // or the object destroyed.
  if (!io || !io->mesh) return nullptr;
  const s32 v = io->mesh->fastaccess[OBJ_CACHE_FIRE];
  if (v < 0 || v >= static_cast<s32>(io->mesh->vertexlist3.size())) return nullptr;
  return &io->mesh->vertexlist3[static_cast<size_t>(v)].pos;
}

// A visible face of the mesh, in up to 10 random tries; -1 when none was found.
s32 PickVisibleFace(const HV3DOBJ* mesh) {
  const s32 n = mesh->nbfaces();
  for (s32 tries = 0; tries < 10; ++tries) {
    // Rounding can give n itself, one past the last face: with 4 faces, 0.9 gives 3.6 and so 4.
    // The test below rejects that, and also each try on a mesh with no faces.
    const s32 f = static_cast<s32>(std::lround(R() * static_cast<float>(n)));
    if (f < n && !(mesh->facelist[static_cast<size_t>(f)].flags & OBJ_FACE_HIDDEN)) return f;
  }
  return -1;
}

// A flame at the point, with probability 0.4.
void SpawnFlame(const HOLVA_VEC3& at, s32 delay) {
  if (R() >= 0.4f) return;
  PARTICLE_SLOT* p = ORV_PARTICLES_Spawn();
  if (!p) return;
  p->start = at;
  // Sideways speed lies within 2 either way; the vertical one runs from 2 to -20, mostly upwards
  // because y points down.
  p->velocity = {2 - 4 * R(), 2 - 22 * R(), 2 - 4 * R()};
  p->size = 7;
  p->special = PARTICLE_FIRE_TO_SMOKE | PARTICLE_ROTATING | PARTICLE_OWN_SPIN;
  p->texture = particle_textures.fire;
  p->duration = 500 + static_cast<u32>(std::lround(1000 * R()));
  p->spin = 0.1f - 0.2f * R();
  p->scale = {-8, -8, -8};
  p->r = 0.71f, p->g = 0.43f, p->b = 0.29f;
  p->delay = delay;
}

// Flames at the first vertex of a visible face.
void FlamesOnFace(const HV3DOBJ* mesh, const s32* delays, s32 count) {
  const s32 f = PickVisibleFace(mesh);
  if (f < 0) return;
  const u16 v = mesh->facelist[static_cast<size_t>(f)].vid[0];
  if (v >= mesh->vertexlist3.size()) return;
  for (s32 i = 0; i < count; ++i) SpawnFlame(mesh->vertexlist3[v].pos, delays[i]);
}

bool HeldAsPlayerWeapon(const IO_RECORD* io) {
  // Index 0 is the player, so only higher ones can count as a held weapon.
  const s32 index = ORV_INTERACTIVE_GetIndex(io);
  return index > 0 && player.equipment[EQUIP_SLOT_WEAPON] == index;
}

// A torch whose durability ran out: it leaves the game.
void BurnOut(IO_RECORD* io) {
  ORV_DAMAGE_ReleaseFire(io);
  ORV_SPEECH_EndForObject(io);
  ORV_TIMER_ClearForObject(io);
  io->state_flags = static_cast<u16>(io->state_flags & ~IO_STATE_IN_ZONE);
  io->presence = IO_USED_UP;
  ORV_INVENTORY_RemoveIO(io);
  ORV_INTERACTIVE_Detach(io);
  ORV_SOUND_PlayAtPoint(ORV_SOUND_Fixed[SND_TORCH_END], &io->position, 1.0f, 1);
  // The remaining references to the object are dropped before it is destroyed; otherwise
  // dragged_object would point at an object that is gone.
  if (dragged_object == io) ORV_INTERACTIVE_SetDragIO(nullptr);
  ORV_INTERACTIVE_DestroyIO(io);
}

}  // namespace

void ORV_DAMAGE_ReleaseFire(IO_RECORD* io) {
  if (!io) return;
  // Light slot 0 is the player's own and must not be freed here, whereas 0 is a valid sound
  // sample. Both fields end at -1, so a second call finds nothing to release.
  if (io->ignition_light > 0) IO_FreeLight(&io->ignition_light);
  io->ignition_light = -1;
  if (io->ignition_sound >= 0) {
    ORV_SOUND_StopSample(io->ignition_sound);
    ORV_SOUND_FreeSample(io->ignition_sound);
  }
  io->ignition_sound = -1;
}

void ORV_DAMAGE_BurnIO(IO_RECORD* io, float amount) {
  if (!io || (io->object_flags & IO_INVULNERABLE) || std::isnan(amount)) return;
  // The first matching kind decides: a fixed object takes a tenth of the amount, an item an
  // eighth, a character a quarter, and anything else does not heat up.
  const float factor = (io->object_flags & IO_FIX) ? 0.1f : (io->object_flags & IO_ITEM) ? 0.125f
                       : (io->object_flags & IO_NPC) ? 0.25f : 0.0f;
  if (factor == 0.0f) return;
  // The event goes out when one call lifts an unlit object above 1: an amount of 10 on an item
  // adds 1.25 and sends it, while 8 adds exactly 1 and does not.
  if (io->ignition <= 0 && io->ignition + amount * factor > 1) {
    const u32 serial = io->serial;
    ORV_COLLISION_SendEvent(nullptr, io, SM_ENTERZONE, "COOK_S", nullptr);
    // The event's handler may destroy the object, so the serial taken beforehand shows whether it
    // is still the same one before it is written to.
    if (!ORV_INTERACTIVE_StillInTable(io, serial)) return;
  }
  io->ignition += amount * factor;
}

void ORV_DAMAGE_IgniteInSphere(const HOLVA_VEC3* centre, float radius, bool ignite, u32 options) {
  if (!centre) return;
  if (!(options & IGNITE_NO_LIGHTS)) {
    for (LIGHT_RECORD* l : static_lights) {
      if (!l || !l->exists || !(l->extras & LIGHT_IGNITABLE)) continue;
      if (!(l->extras & (LIGHT_SEMI_DYNAMIC | LIGHT_SPAWN_FIRE | LIGHT_FIRE_KIND))) continue;
      if ((options & IGNITE_SKIP_LARGE_FLARES) && (l->extras & LIGHT_LARGE_FLARE)) continue;
      if (HOLVA_FastDistance(&l->pos, centre) > radius) continue;
      // Putting out works on lights marked never to be relit as well; only lighting them is
      // refused.
      if (!ignite) l->status = 0;
      else if (!(l->extras & LIGHT_NEVER_RELIT)) l->status = 1;
    }
  }
  for (s32 i = 0; i < interactive_table.count; ++i) {
    IO_RECORD* io = interactive_table.io[i];
    if (!io || io->presence != IO_IN_SCENE || (io->object_flags & IO_IN_WATER)) continue;
    const HOLVA_VEC3* fire = FirePoint(io);
    // Objects without a fire point are passed over, both for lighting and for putting out.
    if (!fire || !(HOLVA_FastDistance(fire, centre) < radius)) continue;
    if (ignite) {
      // An object already alight keeps its higher value. From 1, the next
      // ORV_DAMAGE_ManageIgnition raises an ordinary object with a fire point to IGNITION_HELD.
      if (io->ignition <= 0) io->ignition = 1;
    } else if (io->ignition > 0) {
      io->ignition = 0;
      ORV_DAMAGE_ReleaseFire(io);
    }
  }
}

void ORV_DAMAGE_ManageIgnition(IO_RECORD* io) {
  if (!io) return;
  if (io == player_torch) {
    ORV_DAMAGE_ReleaseFire(io);
    return;
  }
  const HOLVA_VEC3* fire = FirePoint(io);
  if ((io->object_flags & IO_FIERY) && !(io->object_type_flags & ITEM_TYPE_BOW) &&
      (io->presence == IO_IN_SCENE || HeldAsPlayerWeapon(io))) {
    io->ignition = IGNITION_HELD;
    if (io->mesh && io->mesh->nbfaces() > 0) {
      const s32 none = 0;
      // Five rounds (25, 19, 13, 7, 1), each with a 0.4 chance of a flame, so about two flames per
      // call at most on average.
      for (s32 counter = 25; counter > 0; counter -= 6) FlamesOnFace(io->mesh, &none, 1);
    }
  } else if (fire && io->ignition > 0) {
    io->ignition = IGNITION_HELD;
    // A durability of 1 lasts 10000 ms.
    io->durability -= FrameDelta * kTorchBurnPerMs;
    if (io->durability <= 0) {
      BurnOut(io);
      // The object has been destroyed, so the light and sound step at the end must not run.
      return;
    }
    const HOLVA_VEC3 at = *fire;
    SpawnFlame(at, 0);
    SpawnFlame(at, 2);
  } else {
    // With no fuel to hold it up the fire dies down: an ignition of 25 is used up in 2500 ms.
    io->ignition -= FrameDelta * kFireBurnPerMs;
    const s32 faces = io->mesh ? io->mesh->nbfaces() : 0;
    // The number of flames grows with heat, frame time and face count. Ignition 25, 40 ms and 2000
    // faces give n = 2, which is four rounds of six delayed tries; the cap of 5 allows ten rounds.
    // Without a mesh n is not above 0, so the null mesh is never passed on.
    float n = std::min(io->ignition * FrameDelta * 0.001f * static_cast<float>(faces) * 0.001f, 5.0f);
    static const s32 kDelays[6] = {0, 180, 360, 540, 720, 900};
    for (; n > 0; n -= 0.5f) FlamesOnFace(io->mesh, kDelays, 6);
  }
  ORV_DAMAGE_ManageFireLightSound(io);
}

void ORV_DAMAGE_ManageFireLightSound(IO_RECORD* io) {
  if (!io) return;
  if (io->ignition <= 0) {
    ORV_DAMAGE_ReleaseFire(io);
    return;
  }
  io->ignition = std::min(io->ignition, IGNITION_MAX);
  HOLVA_VEC3 at = io->position;
  // Without a fire point, a dragged object burns at the player's position and any other at its
  // own.
  if (const HOLVA_VEC3* fire = FirePoint(io)) at = *fire;
  else if (io == dragged_object) at = {player.pos[0], player.pos[1], player.pos[2]};
  // Slot 0 is the player's own light: never a fire's.
  if (io->ignition_light <= 0 || io->ignition_light >= MAX_DYNAMIC_LIGHTS) io->ignition_light = HOLVA_GetFreeDynLight();
  if (io->ignition_light > 0) {
    LIGHT_RECORD& l = dynamic_lights[io->ignition_light];
    const float ig = io->ignition;
    l.exists = 1;
    l.status = 1;
    // The lower limits keep a small fire visible: ignition 4 gives intensity 1 and a fall-off from
    // 100 to 240, ignition 10 gives 1 and 100 to 250. The colour is drawn anew on each call, which
    // makes the light flicker.
    l.intensity = std::max(1.0f, ig * 0.1f);
    l.fall_start = std::max(100.0f, ig * 10.0f);
    l.fall_end = std::max(240.0f, ig * 25.0f);
    const float s = std::clamp(ig * 0.1f, 0.5f, 1.0f);
    l.rgb = {(1 - 0.2f * R()) * s, (0.8f - 0.2f * R()) * s, (0.6f - 0.2f * R()) * s};
    l.extras = LIGHT_FLARE;
    l.pos = {at.x, at.y - 30.0f, at.z};
  }
  // The fire's own loop, loaded once; started again whenever it is not playing (it was
  // beyond the sound's cut-off).
  if (io->ignition_sound < 0) io->ignition_sound = ORV_SOUND_LoadSample("fire_place");
  if (io->ignition_sound >= 0 && !ORV_SOUND_IsSamplePlaying(io->ignition_sound))
    ORV_SOUND_PlayAtPoint(io->ignition_sound, &at, 0.95f + 0.1f * R(), 0);
  else
    ORV_SOUND_MoveSample(io->ignition_sound, &at);
  // One call in ten on average spreads the fire, with the ignition itself as the radius, so hotter
  // fires reach further.
  if (R() > 0.9f) ORV_DAMAGE_IgniteInSphere(&at, io->ignition, true, 0);
}
