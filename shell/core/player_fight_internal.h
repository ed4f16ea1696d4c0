// The layer helpers the player's fighting shares between its files (player_fight*.cpp).
#pragma once

#include <string>

#include "platform/base/types.h"

struct IO_RECORD;

// Layer `layer` holds the object's animation of that name (ended or not).
bool LayerPlays(IO_RECORD* io, s32 layer, const std::string& name);
bool LayerEnded(IO_RECORD* io, s32 layer);
float LayerLength(IO_RECORD* io, s32 layer);  // ms of the layer's animation; 0 without one
// The object's times stamped and the named animation put on the layer with the flags.
void SetAnim(IO_RECORD* io, s32 layer, const std::string& name, u32 flags);
void ClearLayer(IO_RECORD* io, s32 layer);  // times stamped, the layer's animation cleared
void DetachArrow(IO_RECORD* io);            // the arrow mesh off the player's mesh
