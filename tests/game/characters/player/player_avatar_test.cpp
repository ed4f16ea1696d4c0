// The body's animation choice as a table, and the head textures by face.
#include <gtest/gtest.h>

#include <string>

#include "app/base/player_record.h"
#include "game/characters/player/player_avatar.h"

namespace {

// Checks two lookups behind the player's look: which body and lean animation a set of move
// requests and states gives, and which head textures belong to a face number. Both tests run
// without a fixture, handing over an input and reading the returned choice or the filled names.
// The animation rows differ by few inputs, so a failing row, named by its text, points at the rule
// that broke.
TEST(PlayerAnimation, ChoiceByRequestsAndStates) {
  constexpr u32 F = PLAYER_MOVE_FORWARD, B = PLAYER_MOVE_BACKWARD, L = PLAYER_MOVE_LEFT, R = PLAYER_MOVE_RIGHT,
                S = PLAYER_MOVE_STEALTH, C = PLAYER_MOVE_CROUCH, LL = PLAYER_MOVE_LEAN_LEFT,
                LR = PLAYER_MOVE_LEAN_RIGHT;
  struct Case {
    const char* what;
    PLAYER_ANIM_INPUT in;
    const char* body;
    const char* lean;
    bool loops;
  };
  // Fields not set here keep the struct's defaults; the rows for a living player rely on alive
  // being true by default.
  auto In = [](u32 flags, u32 previous = 0, bool combat = false, bool external = false) {
    PLAYER_ANIM_INPUT in;
    in.move_flags = flags, in.previous_move_flags = previous, in.combat = combat, in.external_view = external;
    return in;
  };
  // Running is requested too, so the row shows that death wins over a move.
  PLAYER_ANIM_INPUT dead = In(F);
  dead.alive = false;
  // The key pressed last must not break the tie: left and right together still cancel out.
  PLAYER_ANIM_INPUT last_right = In(L | R);
  last_right.last_move_key = 8;
  // Crouching is read from two frames: the flag now but not before starts it, in both frames it
  // picks the crouched set, and before but not now ends it. Start, end and death are the rows that
  // do not loop.
  const Case cases[] = {
      {"nothing, first person", In(0), "WAIT_SHORT", nullptr, true},
      {"nothing, external view", In(0, 0, false, true), "WAIT", nullptr, true},
      {"only stealth", In(S), "WAIT_SHORT", nullptr, true},
      {"combat wait", In(0, 0, true), "FIGHT_WAIT", nullptr, true},
      {"run", In(F), "RUN", nullptr, true},
      {"forward and backward: forward", In(F | B), "RUN", nullptr, true},
      {"walk in stealth", In(F | S), "WALK", nullptr, true},
      {"combat forward", In(F, 0, true), "FIGHT_WALK_FORWARD", nullptr, true},
      {"backward", In(B), "RUN_BACKWARD", nullptr, true},
      {"strafe left", In(L), "STRAFE_RUN_LEFT", nullptr, true},
      {"strafe right in stealth", In(R | S), "STRAFE_RIGHT", nullptr, true},
      {"both strafes: none", In(L | R), "WAIT_SHORT", nullptr, true},
      {"both strafes, right pressed last", last_right, "WAIT_SHORT", nullptr, true},
      {"combat strafe", In(L, 0, true), "FIGHT_STRAFE_LEFT", nullptr, true},
      {"lean in a wait", In(LL), "WAIT_SHORT", "LEAN_LEFT", true},
      {"lean both ways: none", In(LL | LR), "WAIT_SHORT", nullptr, true},
      {"lean while running: none", In(F | LR), "RUN", nullptr, true},
      {"crouch starts", In(C), "CROUCH_START", nullptr, false},
      {"crouched wait", In(C, C), "CROUCH_WAIT", nullptr, true},
      {"crouched walk", In(C | F, C), "CROUCH_WALK", nullptr, true},
      {"crouched strafe", In(C | R, C), "CROUCH_STRAFE_RIGHT", nullptr, true},
      {"crouched lean: none", In(C | LL, C), "CROUCH_WAIT", nullptr, true},
      {"crouch ends", In(0, C), "CROUCH_END", nullptr, false},
      {"dead", dead, "DIE", nullptr, false},
  };
  for (const Case& c : cases) {
    const PLAYER_ANIM_CHOICE got = ORV_PLAYER_ChooseAnimation(c.in);
    EXPECT_EQ(std::string(got.body), c.body) << c.what;
    // A null lean is compared as "-", because a std::string cannot be built from a null pointer.
    EXPECT_EQ(got.lean ? std::string(got.lean) : std::string("-"), c.lean ? c.lean : "-") << c.what;
    EXPECT_EQ(got.loops, c.loops) << c.what;
  }
}

// Face 6 is the last one accepted and 7 the first refused.
TEST(PlayerHead, NamesByFaceAndNoneAboveSix) {
  PLAYER_HEAD_NAMES n{};
  ASSERT_TRUE(ORV_PLAYER_HeadNames(4, &n));
  EXPECT_STREQ(n.bare, "npc_human_cm_hero_head.bmp");
  EXPECT_STREQ(n.leather, "npc_human_leather_hero_head.bmp");
  ASSERT_TRUE(ORV_PLAYER_HeadNames(2, &n));
  EXPECT_STREQ(n.mithril, "npc_human_chainmail_mithril_hero3_head.bmp");
  ASSERT_TRUE(ORV_PLAYER_HeadNames(6, &n));
  // The doubled underscore belongs to the expected name.
  EXPECT_STREQ(n.bare, "npc_human__base_hero_head.bmp");
  // A face past the table (from a damaged save) chooses nothing and leaves the names.
  n = {"x", "x", "x", "x"};
  EXPECT_FALSE(ORV_PLAYER_HeadNames(7, &n));
  EXPECT_FALSE(ORV_PLAYER_HeadNames(255, &n));
  EXPECT_STREQ(n.bare, "x");
}

}  // namespace
