// The rune recogniser's hidden states acting on the player each frame: life and mana
// regained while alive, and the halo they give.
#include <algorithm>

#include "app/base/frame_times.h"
#include "app/base/player_record.h"
#include "game/characters/player/player_internal.h"
#include "game/magic/rune_cheats.h"
#include "game/objects/table/io_record.h"

void ORV_PLAYER_CheatRegeneration(IO_RECORD* io) {
  const RUNE_CHEAT_BONUS* bonus = ORV_RUNES_CheatBonus();
  if (!bonus || !io) return;
  if (player.life > 0) {
    player.life = std::min(player.life + bonus->life_per_ms * FrameDelta, player.full.max_life);
    player.base.mana = std::min(player.base.mana + bonus->mana_per_ms * FrameDelta, player.full.max_mana);
  }
  io->halo.flags |= HALO_ON;
  std::copy(bonus->halo_rgb, bonus->halo_rgb + 3, io->halo.rgb);
  io->halo.radius = bonus->halo_radius;
}
