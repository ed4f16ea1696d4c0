// SPECIALFX: the fiery flag on and off, the player's life and mana kept in their bounds, the
// word after NEWSPELL passed over, and unknown words doing nothing.
#include <gtest/gtest.h>

#include "app/base/player_record.h"
#include "game/objects/object_services.h"
#include "tests/game/objects/scripts/script_fixture.h"

namespace {

class EffectCommands : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    player = PLAYER_STATE{};
    script_requests.player_controls_off = false;
  }
  void TearDown() override {
    script_requests.player_controls_off = false;
    ScriptTest::TearDown();
  }
};

TEST_F(EffectCommands, FieryLifeAndMana) {
  IO_RECORD* io = ChatScript("SPECIALFX FIERY");
  Chat(io);
  EXPECT_TRUE(io->object_flags & IO_FIERY);
  io = ChatScript("SPECIALFX FIERYOFF");
  io->object_flags |= IO_FIERY;
  Chat(io);
  EXPECT_FALSE(io->object_flags & IO_FIERY);

  struct Case {
    const char* line;
    float life, mana;
  } cases[] = {
      {"SPECIALFX HEAL 25", 75, 50},
      {"SPECIALFX HEAL 80", 100, 50},   // up to the full life
      {"SPECIALFX HEAL -90", 0, 50},    // never below 0
      {"SPECIALFX MANA 70", 50, 100},
      {"SPECIALFX heal 25", 50, 50},    // HEAL is compared exactly
      {"SPECIALFX NEWSPELL HEAL\n SPECIALFX MANA 5", 50, 55},
      {"SPECIALFX FLASH 20", 50, 50},
  };
  for (const Case& c : cases) {
    player.life = 50, player.base.mana = 50;
    Chat(ChatScript(c.line));
    EXPECT_FLOAT_EQ(player.life, c.life) << c.line;
    EXPECT_FLOAT_EQ(player.base.mana, c.mana) << c.line;
  }
  // Without the controls the player is not healed.
  script_requests.player_controls_off = true;
  player.life = 50;
  Chat(ChatScript("SPECIALFX HEAL 25"));
  EXPECT_FLOAT_EQ(player.life, 50);
}

}  // namespace
