// SPECIALFX: the effect words that change the player or the running object. The explosion of
// PLAYER_APPEARS and NEWSPELL's sparkles do nothing yet (waits for subsystem 6); TORCH, the
// torch split off a stack for the player to take, is not built (waits for subsystem 5).
#include <algorithm>
#include <cstring>

#include "app/base/player_record.h"
#include "game/characters/player/torch.h"
#include "game/objects/object_services.h"
#include "game/objects/scripts/commands/script_commands.h"
#include "game/objects/table/objects.h"
#include "platform/strings/strings.h"

namespace {

namespace ps = platform::strings;

s32 SpecialFx(SCRIPT_RUN& run) {
  char word[SCRIPT_WORD_SIZE];
  run.Next(word);
  IO_RECORD* io = run.io;
  if (ps::EqualsNoCase(word, "YLSIDE_DEATH")) {
    if (io) ORV_INTERACTIVE_StampTime(io);
  } else if (ps::EqualsNoCase(word, "PLAYER_APPEARS")) {
  } else if (std::strcmp(word, "HEAL") == 0) {
    const float n = run.NextNumber();
    if (!script_requests.player_controls_off) player.life = std::clamp(player.life + n, 0.0f, player.full.max_life);
  } else if (std::strcmp(word, "MANA") == 0) {
    const float n = run.NextNumber();
    player.base.mana = std::clamp(player.base.mana + n, 0.0f, player.full.max_mana);
  } else if (std::strcmp(word, "NEWSPELL") == 0) {
    run.Next(word);
  } else if (std::strcmp(word, "FIERY") == 0) {
    if (io) io->object_flags |= IO_FIERY;
  } else if (std::strcmp(word, "FIERYOFF") == 0) {
    if (io) io->object_flags &= ~IO_FIERY;
  } else if (std::strcmp(word, "TORCHOFF") == 0) {
    if (player_torch) ORV_PLAYER_PutAwayTorch();
  }
  return SCRIPT_GO_ON;
}

const SCRIPT_COMMAND kCommands[] = {
    {"SPECIALFX", SpecialFx},
};

}  // namespace

void SCRIPT_InstallEffectCommands() { ORV_SCRIPT_AddCommands(kCommands); }
