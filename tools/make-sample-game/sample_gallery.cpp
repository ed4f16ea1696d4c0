// Level1's gallery (see sample_gallery.h).
#include "tools/make-sample-game/sample_gallery.h"

using namespace sample_scene;

void SAMPLE_BuildGallery(SceneBuilder& s, Object& hall, s32 wall_texture) {
  constexpr float x0 = SAMPLE_GALLERY_X0, x1 = SAMPLE_GALLERY_X1, z0 = SAMPLE_GALLERY_Z0, z1 = SAMPLE_GALLERY_Z1;
  constexpr float ceiling = -400, deepest = SAMPLE_GAP_FLOOR;
  constexpr float door0 = SAMPLE_GALLERY_DOOR_Z0, door1 = SAMPLE_GALLERY_DOOR_Z1, door_top = SAMPLE_GALLERY_DOOR_TOP;
  // The hall's west wall, facing the hall, around the opening.
  s.Wall(hall, true, 0, 0, door0, -400, 0, true, wall_texture);
  s.Wall(hall, true, 0, door1, 800, -400, 0, true, wall_texture);
  s.Wall(hall, true, 0, door0, door1, -400, door_top, true, wall_texture);
  s.Portal("PORTAL_003_000", 0, door0, door1, door_top, 0);

  // The room: its walls reach down to the pit's floor (below the floors they stay hidden).
  Object& room = s.Add("R_3_GALLERY");
  s.Ceiling(room, x0, z0, x1, z1, ceiling, LIMEWASH);
  s.Wall(room, true, x0, z0, z1, ceiling, deepest, true, ASHLAR);
  s.Wall(room, true, x1, z0, door0, ceiling, deepest, false, ASHLAR);
  s.Wall(room, true, x1, door1, z1, ceiling, deepest, false, ASHLAR);
  s.Wall(room, true, x1, door0, door1, ceiling, door_top, false, ASHLAR);
  s.Wall(room, false, z0, x0, x1, ceiling, deepest, true, ASHLAR);
  s.Wall(room, false, z1, x0, x1, ceiling, 0, false, ASHLAR);

  // The floor at the hall's height north of the step, the raised floor south of it.
  Object& floor = s.Add("R_3_GALLERY_FLOOR");
  s.Floor(floor, x0, SAMPLE_STEP_Z, x1, z1, 0, STONE);
  s.Wall(floor, false, SAMPLE_STEP_Z, x0, x1, SAMPLE_STEP_TOP, 0, true, STONE);  // the step's riser
  s.Floor(floor, x0, SAMPLE_GAP_Z1, x1, SAMPLE_STEP_Z, SAMPLE_STEP_TOP, STONE);
  s.Floor(floor, x0, z0, x1, SAMPLE_GAP_Z0, SAMPLE_STEP_TOP, STONE);
  // The gap: its two sides and its floor.
  s.Wall(floor, false, SAMPLE_GAP_Z1, x0, x1, SAMPLE_STEP_TOP, deepest, false, RUBBLE);
  s.Wall(floor, false, SAMPLE_GAP_Z0, x0, x1, SAMPLE_STEP_TOP, deepest, true, RUBBLE);
  s.Floor(floor, x0, SAMPLE_GAP_Z0, x1, SAMPLE_GAP_Z1, deepest, EARTH);

  // The low beam over the raised floor: its underside and its two faces.
  Object& beam = s.Add("R_3_GALLERY_BEAM");
  s.Ceiling(beam, x0, SAMPLE_BEAM_Z0, x1, SAMPLE_BEAM_Z1, SAMPLE_BEAM_BOTTOM, BEAMS);
  s.Wall(beam, false, SAMPLE_BEAM_Z1, x0, x1, SAMPLE_BEAM_TOP, SAMPLE_BEAM_BOTTOM, true, BEAMS);
  s.Wall(beam, false, SAMPLE_BEAM_Z0, x0, x1, SAMPLE_BEAM_TOP, SAMPLE_BEAM_BOTTOM, false, BEAMS);
}
