// The materials of footstep and collision sounds: the floor material of a texture, a
// character's step on the floor under it, and the collision sound of an object the physics
// code moves (at most four in one fall). Main thread only.
#pragma once

#include <cstddef>

#include "app/math/vector.h"
#include "platform/base/types.h"

struct IO_RECORD;

// The object the physics code is moving, and the material number of what it hit: set by the
// falling-object physics and the character driver around each collision (null: none).
extern IO_RECORD* physics_moving_object;
extern s32 physics_hit_material;

constexpr s32 FALL_SOUNDS_HEARD = 4;  // of one fall; the fifth collision and later are silent

// The step material of a floor texture's name: the first rule whose word the name holds
// (without case): "STONE", "WOOD", "WET", "GRAVEL", "METAL", "ICE", "CARPET", else "UNKNOWN".
const char* ORV_NPC_MaterialFromTextureName(const char* texture_name);
// The footstep of the object at the point: its foot class (the player's leggings', the
// object's own, else "Foot_bare") on the floor's material ("WATER", the texture's, else
// "EARTH"), with the volume and noise factor. The material-hit sound's result.
s32 ORV_NPC_PlayStepSound(IO_RECORD* io, const HOLVA_VEC3* point, float volume, float noise_factor);
// The collision sound of physics_moving_object (nothing without one), at most every
// sample's length while it falls, and never from its fifth collision on.
void ORV_NPC_PlayCollisionSound(float volume);
