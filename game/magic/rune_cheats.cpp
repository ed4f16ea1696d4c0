// The player's bonuses of the rune recogniser's two hidden states.
#include "game/magic/rune_cheats.h"

#include "game/magic/spell_services.h"

namespace {

// The first state: a life and a mana point every second, a golden halo; the second: five of
// each a second, a red halo.
constexpr RUNE_CHEAT_BONUS kFirst{0.001f, 0.001f, {1.0f, 0.8f, 0.2f}, 30.0f};
constexpr RUNE_CHEAT_BONUS kSecond{0.005f, 0.005f, {1.0f, 0.2f, 0.2f}, 40.0f};

}  // namespace

const RUNE_CHEAT_BONUS* ORV_RUNES_CheatBonus() {
  if (rune_bonus_b) return &kSecond;
  if (rune_bonus_a) return &kFirst;
  return nullptr;
}
