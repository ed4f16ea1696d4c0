// The engine's part of an interactive object record: the fields that the layers below the
// game read and write of an object (the sound layer and the speech, the animations, the
// tweaks, the cylinder placement, the scene helpers and the object drawing). Every IO_RECORD
// (game/objects/table/io_record.h) begins with it as its base, so the game reaches these
// fields as fields of the record itself, and lower code, which holds an object as an
// `IO_RECORD*` it cannot see into, reaches them through IO_Engine. Plain records: a part
// made with `{}` is all zero, its layers empty; the object table gives it the creation
// defaults. Positions are world units (y grows downwards), angles degrees, times game
// milliseconds. Main thread only.
#pragma once

#include <cstddef>

#include "app/interactive/anim_layer.h"
#include "app/interactive/interactive_flags.h"
#include "app/math/geometry.h"
#include "app/math/vector.h"
#include "platform/base/types.h"

struct ANIM_CACHE_SLOT;
struct HV3DOBJ;    // a 3D object (engine/objects/object.h)
struct IO_RECORD;  // the whole record, defined by the object code

constexpr s32 IO_ANIMATION_COUNT = 200;  // numbered animations of an object
constexpr s32 IO_PATH_SIZE = 256;        // model path, weapon name, tweak texts

// An object's physics block: its collision cylinder (which follows its position) and the
// cylinder mover's state.
struct IO_PHYSICS_BLOCK {
  COLLISION_CYLINDER cyl{{0, 0, 0}, 0, 0};
  HOLVA_VEC3 start{0, 0, 0};
  HOLVA_VEC3 target{0, 0, 0};
  HOLVA_VEC3 velocity{0, 0, 0};
};

struct OBJECT_HALO {
  float rgb[3] = {0, 0, 0};
  float radius = 0;
  s32 flags = 0;    // 0 no halo; 0x1 on, 0x2 negative, 0x4 with a light
  s32 light = -1;   // the halo's dynamic light, -1 none
};
constexpr u32 HALO_ON = 0x1, HALO_NEGATIVE = 0x2, HALO_LIGHT = 0x4;

struct IO_ENGINE_PART {
  u32 object_flags = 0;        // kind and behaviour bits (interactive_flags.h)
  HOLVA_VEC3 position{};       // for characters the feet
  // The displacement asked for this frame (the animation's movement accumulates here) and
  // the one of the previous frame; cleared together.
  HOLVA_VEC3 move{};
  HOLVA_VEC3 previous_move{};
  HOLVA_VEC3 angles{};         // pitch, heading (yaw), roll
  IO_PHYSICS_BLOCK physics{};  // its cylinder follows position
  HV3DOBJ* mesh = nullptr;     // owned, except the shared meshes of gold, cameras and markers
  HV3DOBJ* saved_mesh = nullptr;  // set aside while a tweak replaces the mesh
  ANIM_CACHE_SLOT* animations[IO_ANIMATION_COUNT] = {};  // each holds one lock on its slot
  ANIM_LAYER layers[ANIM_LAYERS_PER_OBJECT]{};
  s32 anim_changed = 0;        // the animation changed this frame
  u32 anim_stamp = 0;          // game time of the last animation step
  s32 anim_blend = 0;          // blending from a stamped pose; cleared when a tweak changes the mesh
  u32 anim_blend_time = 0;
  float anim_time_carry = 0;   // the fraction of a millisecond carried to the next animation step
  float speed_factor = 0;      // 0 to 10
  float speed_modifier = 0;    // added by spells
  HOLVA_VEC3 bounds_low{}, bounds_high{};  // world box of the last drawing
  s16 screen_bounds[4] = {};   // left, top, right, bottom; -1 when not drawn
  s16 presence = 0;            // where the object is (interactive_flags.h)
  u16 state_flags = 0;         // game state bits (interactive_flags.h)
  s32 instance_number = 0;     // 0 none yet; negative: never found by name
  char model_path[IO_PATH_SIZE] = {};  // its base name names the object and its scripts
  float scale = 0;
  float invisibility = 0;      // 0 visible to 1; above 1: the value less 1
  OBJECT_HALO halo{};
  u32 effect_flags = 0;        // 0x1 dissolve running, 0x2 the dissolve came from a spell
  u32 dissolve_start = 0;
  s16 poison_amount = 0, poison_count = 0;  // a count of 0: not poisonous
  s8 secret_value = 0;         // -1 none, 0 to 100
  s16 speech_variant = 0;      // the speech variant chosen last
};

// The engine's part of an object (null for null). Valid because the part is the record's
// one base, which lies at its start.
inline IO_ENGINE_PART* IO_Engine(IO_RECORD* io) { return reinterpret_cast<IO_ENGINE_PART*>(io); }
inline const IO_ENGINE_PART* IO_Engine(const IO_RECORD* io) { return reinterpret_cast<const IO_ENGINE_PART*>(io); }

// Writes the object's script name into out (at least 1 character): its model's base name, "_"
// and its ident in four digits ("%s_%04d"); "" for null.
void ORV_INTERACTIVE_GetScriptName(const IO_RECORD* io, char* out, size_t size);
