// Floor materials by texture name, and the collision sounds of one fall.
#include <gtest/gtest.h>

#include "game/characters/physics/material_sounds.h"
#include "tests/game/characters/collision/collision_fixture.h"

namespace {

TEST(MaterialSounds, TheFirstRuleThatMatchesNamesTheFloor) {
  struct Case {
    const char* texture;
    const char* material;
  } cases[] = {
      {"GRAPH\\TEXTURES\\MUD_STONE_FLOOR.BMP", "STONE"},  // "STONE" comes before "MUD"
      {"graph\\textures\\old_marble.jpg", "STONE"},
      {"WOODEN_PLANKS", "WOOD"},
      {"blood_pool", "WET"},
      {"STRAW_BED", "GRAVEL"},
      {"RUSTY_GRATE", "METAL"},
      {"ICE_SHEET", "ICE"},
      {"moss_green", "CARPET"},
      {"PLASTER", "UNKNOWN"},
      {"", "UNKNOWN"},
      {nullptr, "UNKNOWN"},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(ORV_NPC_MaterialFromTextureName(c.texture), c.material) << (c.texture ? c.texture : "null");
}

class FallSounds : public CollisionWorld {
 protected:
  void TearDown() override {
    physics_moving_object = nullptr;
    CollisionWorld::TearDown();
  }
};

TEST_F(FallSounds, TheFifthCollisionOfAFallIsSilent) {
  ORV_NPC_PlayCollisionSound(1);  // nothing moves: nothing happens
  IO_RECORD* io = Make(IO_ITEM, {300, -20, 300});
  physics_moving_object = io;
  physics_hit_material = 11;
  s32 now = 20000;
  for (int collision = 1; collision <= 6; ++collision, now += 1000) {
    GameClock.game_time = static_cast<float>(now);
    const s32 before = io->fall_sound_time;
    ORV_NPC_PlayCollisionSound(2);
    EXPECT_EQ(io->fall_sound_count, collision);
    // A sound's gap starts only with a collision that was heard.
    EXPECT_EQ(io->fall_sound_time != before, collision <= FALL_SOUNDS_HEARD) << collision;
  }
  // Within the gap after a sound a collision is not counted.
  io->fall_sound_count = 0;
  io->fall_sound_time = now + 100;
  GameClock.game_time = static_cast<float>(now + 50);
  ORV_NPC_PlayCollisionSound(1);
  EXPECT_EQ(io->fall_sound_count, 0);
}

}  // namespace
