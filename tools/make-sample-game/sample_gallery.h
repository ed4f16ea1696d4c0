// Level1's gallery: a narrow room behind the hall's west wall, entered by an opening beside
// the start, where the player climbs a step, jumps a gap and crouches under a low beam.
//
// Scene coordinates (y grows downwards, the hall's floor at 0), inside the level's box but
// for its low x and z sides, which may move by less than a tile without moving the level's
// anchor: x -190..0, z -190..800, ceiling -400. From the opening southwards:
//   - the opening: the hall's west wall (x 0) open over z 450..650, up to -250, right behind
//     the start (z 550);
//   - the step: the floor rises by 40 at z 420 and stays raised to the south wall,
//   - but for the gap: a pit 100 below the raised floor over z 120..320;
//   - the low beam across the room over z -10..20, its underside 140 above the raised floor:
//     a standing player (170 tall) walks into it, a crouched one (120) passes.
#pragma once

#include "tools/make-sample-game/sample_scene_builder.h"

constexpr float SAMPLE_GALLERY_X0 = -190, SAMPLE_GALLERY_X1 = 0, SAMPLE_GALLERY_Z0 = -190, SAMPLE_GALLERY_Z1 = 800;
constexpr float SAMPLE_GALLERY_DOOR_Z0 = 450, SAMPLE_GALLERY_DOOR_Z1 = 650, SAMPLE_GALLERY_DOOR_TOP = -250;
constexpr float SAMPLE_STEP_Z = 420, SAMPLE_STEP_TOP = -40;
constexpr float SAMPLE_GAP_Z0 = 120, SAMPLE_GAP_Z1 = 320, SAMPLE_GAP_FLOOR = 60;
constexpr float SAMPLE_BEAM_Z0 = -10, SAMPLE_BEAM_Z1 = 20, SAMPLE_BEAM_BOTTOM = -180, SAMPLE_BEAM_TOP = -220;

// The hall's west wall with its opening (into `hall`, with the wall's texture), and the
// gallery as room 3 with its portal to the hall.
void SAMPLE_BuildGallery(sample_scene::SceneBuilder& s, authoring::Object& hall, s32 wall_texture);
