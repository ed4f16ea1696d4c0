// Floor materials, footsteps and the collision sounds of falling objects.
#include "game/characters/physics/material_sounds.h"

#include <algorithm>
#include <string_view>

#include "app/base/game_clock.h"
#include "app/base/player_record.h"
#include "app/sound/sound_layer.h"
#include "app/sound/sound_tables.h"
#include "app/textures/texture_entry.h"
#include "engine/background/queries.h"
#include "game/characters/inventory/equipment.h"
#include "game/objects/table/objects.h"
#include "platform/strings/strings.h"

// Turns floor textures and worn gear into material names and plays footstep and collision sounds
// from them. A texture name runs through an ordered word table; the floor material it yields and
// the walker's foot class together choose the step sound. The collision sound takes no object
// argument: the physics code must first set physics_moving_object and physics_hit_material, and
// the time and count kept in the moving object then limit how often it is heard.
IO_RECORD* physics_moving_object = nullptr;
s32 physics_hit_material = 0;

namespace {

constexpr s32 kMaterialStone = 11;

// A rule with fewer than six words leaves the rest null, so the search has to skip null entries.
struct MATERIAL_RULE {
  const char* words[6];
  const char* material;
};
// In this order: the first rule with a word in the name wins.
constexpr MATERIAL_RULE kRules[] = {
    {{"STONE", "MARBLE", "ROCK"}, "STONE"},
    {{"WOOD"}, "WOOD"},
    {{"WET", "MUD", "BLOOD", "BONE", "FLESH", "SHIT"}, "WET"},
    {{"SOIL", "GRAVEL", "EARTH", "DUST", "SAND", "STRAW"}, "GRAVEL"},
    {{"METAL", "IRON", "GLASS", "RUST"}, "METAL"},
    {{"ICE"}, "ICE"},
    {{"FABRIC", "MOSS"}, "CARPET"},
};

bool Named(const char* text) { return text && *text; }

// The foot class: the player's leggings' step material, else the object's own, else bare feet.
const char* FootClass(IO_RECORD* io) {
  const char* foot = "Foot_bare";
  if (Named(io->step_material)) foot = io->step_material;
  if (ORV_INTERACTIVE_GetIndex(io) == 0) {
    const IO_RECORD* leggings = ORV_INTERACTIVE_Get(player.equipment[EQUIP_SLOT_LEGGINGS]);
    if (player.equipment[EQUIP_SLOT_LEGGINGS] > 0 && leggings && Named(leggings->step_material))
      foot = leggings->step_material;
  }
  return foot;
}

}  // namespace

// Words match anywhere in the name, so order decides mixed names: "wet_stone" gives "STONE",
// because that rule stands before "WET". A null name is searched as an empty one.
const char* ORV_NPC_MaterialFromTextureName(const char* texture_name) {
  const std::string_view name = texture_name ? texture_name : "";
  for (const MATERIAL_RULE& rule : kRules)
    for (const char* word : rule.words)
      if (word && platform::strings::FindNoCase(name, word) != std::string_view::npos) return rule.material;
  return "UNKNOWN";
}

s32 ORV_NPC_PlayStepSound(IO_RECORD* io, const HOLVA_VEC3* point, float volume, float noise_factor) {
  if (!io || !point) return 0;
  const char* floor = "EARTH";
  float height = 0;
  // Water wins over the texture of the floor under it.
  if (HOLVA_GetWaterPoly(point)) {
    floor = "WATER";
  } else if (const BKG_POLY* below = HOLVA_GetPolyBelow(point->x, point->y - 100.0f, point->z, &height)) {
    // The search for this polygon starts 100 units above the point, since y grows downward.
    floor = ORV_NPC_MaterialFromTextureName(below->tex ? below->tex->name : "");
  }
  return ORV_SOUND_PlayMaterialHit(FootClass(io), floor, volume, noise_factor, point, io);
}

void ORV_NPC_PlayCollisionSound(float volume) {
  IO_RECORD* io = physics_moving_object;
  if (!io) return;
  const s32 now = static_cast<s32>(ORV_TIME_GetUInt());
  // Too early a collision leaves before the count, so it does not use up one of the fall's sounds.
  if (now <= io->fall_sound_time) return;
  if (++io->fall_sound_count > FALL_SOUNDS_HEARD) return;
  s32 material = io->material ? static_cast<s32>(io->material) : kMaterialStone;
  if (HOLVA_GetWaterPolyFast(&io->position)) material = ORV_MATERIAL_WATER;
  const s32 length = ORV_SOUND_PlayCollisionPair(material, physics_hit_material, std::min(volume, 1.0f), 1.0f,
                                                 &io->position, io);
  // The next sound waits for a sixteenth of the returned length plus 50: a length of 1600 gives
  // 150 ms. A negative length counts as zero.
  io->fall_sound_time = now + std::max(length, 0) / 16 + 50;
}
