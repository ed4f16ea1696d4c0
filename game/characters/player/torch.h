// The torch the player holds: taking it from the bags, putting it away and its burning down.
// The held torch is this module's pointer (null: none); while it is lit the light code lights
// dynamic light slot 0 at the player. Main thread only.
#pragma once

struct IO_RECORD;

extern IO_RECORD* player_torch;  // the held torch, presence 9; null when none
extern bool torch_lit;           // the light code lights slot 0 while this is set

// Takes the object as the held torch: the held one again puts it away; another held one is
// put away first; an object with no durability left is refused.
void ORV_PLAYER_TakeTorch(IO_RECORD* io);
// The held torch goes into the bags, or before the player when they are full.
void ORV_PLAYER_PutAwayTorch();
// No torch is held any more, the object left wherever it is: its light and looping sample
// stop.
void ORV_PLAYER_DropTorch();
// Once a frame: the held torch burns down by elapsed_ms x 0.0001 and is destroyed at 0.
void ORV_PLAYER_BurnTorch(float elapsed_ms);
