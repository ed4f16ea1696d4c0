// Where carried objects are: the player's bags, the containers and the positions of what
// they hold. Until the bags and containers land nothing is carried in them; the dragged and
// the equipped objects are with the player already. Main thread only.
#pragma once

#include "app/math/vector.h"

struct IO_RECORD;

// The object is an item in one of the player's bags.
bool ORV_INVENTORY_IsInPlayerBags(const IO_RECORD* io);
// The object's place in the world: with the player (x, y + 80, z) when dragged, carried or
// equipped; at its container's owner when in a container; else its own position. False only
// for a null object.
bool ORV_INVENTORY_GetIOWorldPosition(const IO_RECORD* io, HOLVA_VEC3* out);
// Where the object's sounds come from: the player's front point when dragged, equipped or
// carried; its container's owner when in a container; else its own position.
bool ORV_INVENTORY_GetIOSoundPosition(const IO_RECORD* io, HOLVA_VEC3* out);
// A weapon broke: chooses the weapon from the player's bags that the action keys equip
// next. The bags hold nothing yet, so nothing is chosen.
void ORV_INVENTORY_FindBreakReplacement(IO_RECORD* item);
