// The held torch.
#include "game/characters/player/torch.h"

#include "app/sound/sound_layer.h"
#include "app/sound/speech.h"
#include "engine/lights/lights.h"
#include "game/characters/damage/fire.h"
#include "game/characters/inventory/inventory.h"
#include "game/objects/lifecycle/object_free.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script_timers.h"

// Moves one object at a time between the bags and the player's hand and burns it down while it is
// held. The pointer, the lit flag and the loop handle describe one state: taking a torch sets all
// three, and every way of losing it goes through LightOff and stops the loop. Durability stays on
// the object, so a torch put away and taken again burns on from where it was.
IO_RECORD* player_torch = nullptr;
bool torch_lit = false;

namespace {

// Durability lost per millisecond: a torch with durability 10 lasts 10 / 0.0001 = 100000 ms, or
// 100 seconds in the hand.
constexpr float kBurnPerMs = 0.0001f;
s32 torch_loop = -1;  // the looping torch sample's handle

void LightOff() {
  player_torch = nullptr;
  torch_lit = false;
  dynamic_lights[0].exists = 0;
  dynamic_lights[0].status = 0;
}

void StopLoop() {
  ORV_SOUND_PlayFileNow("torch_end.wav", nullptr, 1.0f, 1);
  if (torch_loop >= 0) ORV_SOUND_StopSample(torch_loop);
  torch_loop = -1;
}

}  // namespace

void ORV_PLAYER_TakeTorch(IO_RECORD* io) {
  if (!io) return;
  if (player_torch) {
    // Compared before the put-away, which sets player_torch to null.
    const bool same = player_torch == io;
    ORV_PLAYER_PutAwayTorch();
    if (same) return;
  }
  if (io->durability <= 0.0f) return;
  // An object already on fire gives up that fire first; BurnTorch then keeps ignition at 0 for as
  // long as it is held.
  if (io->ignition > 0) {
    ORV_DAMAGE_ReleaseFire(io);
    io->ignition = 0;
  }
  torch_lit = true;
  ORV_SOUND_PlayFileNow("torch_start.wav", nullptr, 1.0f, 1);
  torch_loop = ORV_SOUND_PlayFileNow("sfx_torch_11khz.wav", nullptr, 1.0f, 0);
  ORV_INVENTORY_RemoveIO(io);
  player_torch = io;
  io->presence = IO_WORN_BY_PLAYER;
  if (dragged_object == io) ORV_INTERACTIVE_SetDragIO(nullptr);
}

void ORV_PLAYER_PutAwayTorch() {
  // Kept in a local because LightOff clears player_torch before the object goes to the bags.
  IO_RECORD* io = player_torch;
  if (!io) return;
  io->presence = IO_IN_SCENE;
  StopLoop();
  LightOff();
  if (ORV_INVENTORY_PlayerInsert(io)) {
    // The object is written to again only if its address is still valid and the insertion did not
    // leave it used up.
    if (ORV_INTERACTIVE_ValidIOAddress(io) && io->presence != IO_USED_UP) io->presence = IO_IN_INVENTORY;
  } else {
    ORV_INVENTORY_PutInFrontOfPlayer(io, true);
  }
}

void ORV_PLAYER_DropTorch() {
  if (!player_torch) return;
  // The torch goes out with the pointer: its light and its looping sample would otherwise
  // keep burning with no torch held.
  if (torch_loop >= 0) ORV_SOUND_StopSample(torch_loop);
  torch_loop = -1;
  LightOff();
}

void ORV_PLAYER_BurnTorch(float elapsed_ms) {
  IO_RECORD* io = player_torch;
  if (!io) return;
  io->ignition = 0;
  io->durability -= elapsed_ms * kBurnPerMs;
  if (io->durability > 0.0f) return;
  ORV_SPEECH_StopForObject(io);
  ORV_TIMER_ClearForObject(io);
  io->presence = IO_USED_UP;
  io->state_flags &= static_cast<u16>(~IO_STATE_IN_ZONE);
  ORV_INVENTORY_RemoveIO(io);
  ORV_INTERACTIVE_Detach(io);
  StopLoop();
  LightOff();
  // Destroyed last, since each step above still works on the object.
  ORV_INTERACTIVE_DestroyIO(io);
}
