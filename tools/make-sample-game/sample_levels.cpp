// The sample levels' scenery as authoring scenes (see sample_levels.h).
#include "tools/make-sample-game/sample_levels.h"

#include <cmath>
#include <deque>
#include <string>

#include "tools/authoring/authoring.h"
#include "tools/make-sample-game/image_writers.h"
#include "tools/make-sample-game/sample_gallery.h"
#include "tools/make-sample-game/sample_materials.h"
#include "tools/make-sample-game/sample_scene_builder.h"

namespace {
using namespace sample_scene;

// Level 1 changes the walls' materials, so that the two levels look apart.
s32 WallTexture(int level, s32 t) {
  // Level 10 keeps the material it is given. On level 1 brick and plaster trade places, each case
  // reading the original value, so a swap is never undone. Materials passed without this call,
  // such as ASHLAR on the hall's east wall, look the same on both levels.
  if (level != 1) return t;
  switch (t) {
    case BRICKS: return PLASTER;
    case PLASTER: return BRICKS;
    case RUBBLE: return ASHLAR;
    default: return t;
  }
}

// Fills in the placements, then writes two scenes from two builders, one per texture storage.
// Openings left in the first scene's geometry are filled by the second, so coordinates must be
// changed in both. The anchor, fast scene and baked colours stay empty until conversion.
SAMPLE_LEVEL Build(int number) {
  SAMPLE_LEVEL lv;
  lv.number = number;
  lv.folder = "graph\\levels\\level" + std::to_string(number) + "\\";
  const bool one = number == 1;
  lv.start[0] = one ? 150 : 250, lv.start[1] = 0, lv.start[2] = one ? 550 : 350;
  lv.start_yaw = 270;  // towards +x: down the hall to the corridor's mouth
  lv.fog[0] = 2150, lv.fog[1] = -130, lv.fog[2] = 300;  // high enough that its smoke stays above the floor
  // The hinge sits at the doorway's low z edge, so the 100-unit slab covers z 350..450, the same
  // span as portal 1-2.
  lv.door[0] = 1600, lv.door[1] = 0, lv.door[2] = 350;
  lv.door_yaw = 270;  // the door's slab (x 0..100 from its hinge) then runs along +z
  auto W = [&](s32 t) { return WallTexture(number, t); };

  SceneBuilder s(kBmpTextures);
  // Room 0, the hall.
  Object& floor0 = s.Add("ROOM_0_HALL_FLOOR");
  s.Floor(floor0, 0, 0, 400, 800, 0, one ? WOOD : STONE);
  s.Floor(floor0, 400, 0, 800, 800, 0, EARTH);
  Object& hall = s.Add("ROOM_0_HALL");
  s.Ceiling(hall, 0, 0, 800, 800, -400, LIMEWASH);
  // The flag before the material is true where the room lies on the increasing side of the wall's
  // plane (z 0 here) and false where it lies on the other side (z 800).
  s.Wall(hall, false, 0, 0, 800, -400, 0, true, W(BRICKS));
  if (one) SAMPLE_BuildGallery(s, hall, W(BRICKS));  // the west wall opens on the gallery
  else s.Wall(hall, true, 0, 0, 800, -400, 0, true, W(BRICKS));
  // The north wall holds a pane of glass.
  s.Wall(hall, false, 800, 0, 300, -400, 0, false, W(PLASTER));
  s.Wall(hall, false, 800, 500, 800, -400, 0, false, W(PLASTER));
  // With y growing downwards, this strip is the one under the ceiling and the next is the sill.
  // Together with the side pieces they leave x 300..500, y -300..-100 open, exactly the pane's
  // rectangle.
  s.Wall(hall, false, 800, 300, 500, -400, -300, false, W(PLASTER));
  s.Wall(hall, false, 800, 300, 500, -100, 0, false, W(PLASTER));
  Object& pane = s.Add("ROOM_0_HALL_PANE");
  s.Wall(pane, false, 800, 300, 500, -300, -100, false, GLASS);
  // The east wall opens on the corridor.
  s.Wall(hall, true, 800, 0, 300, -400, 0, false, ASHLAR);
  s.Wall(hall, true, 800, 500, 800, -400, 0, false, ASHLAR);
  s.Wall(hall, true, 800, 300, 500, -400, -300, false, ASHLAR);
  // Must match the gap left by the three wall pieces above, which has no sill because the floor
  // runs on into the corridor.
  s.Portal("PORTAL_000_001", 800, 300, 500, -300, 0);

  // Room 1, the corridor, ending in the doorway.
  Object& corridor = s.Add("R_1_CORRIDOR");
  s.Floor(corridor, 800, 300, 1600, 500, 0, one ? STONE : WOOD);
  s.Ceiling(corridor, 800, 300, 1600, 500, -300, BEAMS);
  s.Wall(corridor, false, 300, 800, 1600, -300, 0, true, W(RUBBLE));
  s.Wall(corridor, false, 500, 800, 1600, -300, 0, false, W(RUBBLE));
  s.Wall(corridor, true, 1600, 300, 350, -300, 0, false, W(BRICKS));
  s.Wall(corridor, true, 1600, 450, 500, -300, 0, false, W(BRICKS));
  s.Wall(corridor, true, 1600, 350, 450, -300, -200, false, W(BRICKS));
  s.Portal("PORTAL_001_002", 1600, 350, 450, -200, 0);

  // Room 2, behind the door: gravel around a pool and a lava channel (the TGA scene).
  Object& room = s.Add("R_2_ROOM");
  // Three floor pieces leave x 1700..1900, z 0..200 uncovered; the lava in the second scene fills
  // that hole.
  s.Floor(room, 1600, 200, 2400, 800, 0, GRAVEL);
  s.Floor(room, 1600, 0, 1700, 200, 0, GRAVEL);
  s.Floor(room, 1900, 0, 2400, 200, 0, GRAVEL);
  s.Ceiling(room, 1600, 0, 2400, 800, -400, SOOT);
  // The room's own side of the wall at x 1600. It rises to -400 where the corridor's side stops at
  // -300, but both leave the same doorway.
  s.Wall(room, true, 1600, 0, 350, -400, 0, true, W(PLASTER));
  s.Wall(room, true, 1600, 450, 800, -400, 0, true, W(PLASTER));
  s.Wall(room, true, 1600, 350, 450, -400, -200, true, W(PLASTER));
  s.Wall(room, false, 0, 1600, 2400, -400, 0, true, W(BRICKS));
  s.Wall(room, false, 800, 1600, 2400, -400, 0, false, W(BRICKS));
  s.Wall(room, true, 2400, 0, 300, -400, 0, false, ASHLAR);
  s.Wall(room, true, 2400, 500, 800, -400, 0, false, ASHLAR);
  // These strips and the side pieces leave z 300..500, y -300..-100 open for the barred window of
  // the second scene.
  s.Wall(room, true, 2400, 300, 500, -400, -300, false, ASHLAR);
  s.Wall(room, true, 2400, 300, 500, -100, 0, false, ASHLAR);
  s.Origin(lv.start);

  // Only red is scaled, so 255 becomes 204 on level 1; the fire light keeps its full red.
  const float tint = one ? 0.8f : 1.0f;  // level 1 is lit colder
  auto light = [&](float x, float y, float z, s32 r, s32 g, s32 b, float start, float end, float intensity,
                   bool fire = false) {
    SAMPLE_LEVEL_LIGHT l;
    l.pos[0] = x, l.pos[1] = y, l.pos[2] = z;
    l.rgb[0] = fire ? r : static_cast<s32>(r * tint), l.rgb[1] = g, l.rgb[2] = b;
    l.fall_start = start, l.fall_end = end, l.intensity = intensity, l.fire = fire;
    lv.lights.push_back(l);
  };
  light(200, -300, 200, 255, 240, 220, 200, 800, 1.0f);
  light(600, -300, 600, 230, 230, 255, 200, 800, 0.9f);
  light(1200, -250, 400, 255, 220, 180, 150, 600, 0.8f);
  light(2000, -300, 500, 200, 220, 255, 200, 800, 0.9f);
  light(1800, -80, 100, 255, 140, 40, 100, 450, 1.2f, true);  // the fire over the lava
  // The scene's copy of the lights carries no fire flag; that stays in lv.lights alone.
  std::vector<authoring::Light> lights;
  for (const SAMPLE_LEVEL_LIGHT& l : lv.lights) {
    authoring::Light a;
    for (int k = 0; k < 3; k++) a.pos[k] = l.pos[k], a.rgb[k] = l.rgb[k];
    a.fallstart = l.fall_start, a.fallend = l.fall_end, a.intensity = l.intensity;
    lights.push_back(a);
  }
  const std::string base = "level" + std::to_string(number);
  lv.scenes.emplace_back(base + ".scn", s.Write(authoring::STORAGE_BMP, lights));

  SceneBuilder t(kTgaTextures);
  Object& pool = t.Add("R_2_POOL");  // shallow water over the gravel
  // Lies 20 units above the gravel, which continues uncut beneath it, unlike under the lava.
  t.Floor(pool, 2000, 500, 2200, 700, -20, WATER);
  Object& lava = t.Add("R_2_LAVA");
  t.Floor(lava, 1700, 0, 1900, 200, 0, LAVA);
  Object& window = t.Add("R_2_WINDOW");  // a barred window, glowing from outside
  t.Wall(window, true, 2400, 300, 500, -300, -100, false, WINDOW);
  // The empty light list keeps the lights from being written a second time, as the first scene
  // already holds them.
  lv.scenes.emplace_back(base + "_pool.scn", t.Write(authoring::STORAGE_TGA, {}));
  return lv;
}

}  // namespace

// The folder already ends in a backslash, so level 10 gives "game\graph\levels\level10\fast.fts".
std::string SAMPLE_FastScenePath(const SAMPLE_LEVEL& level) { return "game\\" + level.folder + "fast.fts"; }

std::vector<SAMPLE_LEVEL> SAMPLE_BuildLevels() { return {Build(10), Build(1)}; }

std::vector<SAMPLE_TEXTURE_FILE> SAMPLE_BuildLevelTextures() {
  using M = SAMPLE_MATERIAL;
  const std::string t = "graph\\obj3d\\textures\\";
  std::vector<SAMPLE_TEXTURE_FILE> out;
  out.push_back({t + "sample_wood.bmp", SAMPLE_WriteBmp(SAMPLE_MakeMaterial(M::PLANKS, 128, 128), BMP_OPTIONS{}), false});
  out.push_back({t + "sample_gavier.jpg", SAMPLE_WriteJpeg(SAMPLE_MakeMaterial(M::GRAVEL, 128, 128), 85, false), false});
  PNG_OPTIONS png;
  // Truecolour without alpha; the earth image is fully opaque, so nothing is lost.
  png.colour_type = 2;
  out.push_back({t + "sample_earth.png", SAMPLE_WritePng(SAMPLE_MakeMaterial(M::EARTH, 128, 128), png), true});
  TGA_OPTIONS water;
  // No alpha channel is needed here either, since the water material is painted with alpha 255
  // throughout.
  water.bits = 24;
  out.push_back({t + "sample_water.tga", SAMPLE_WriteTga(SAMPLE_MakeMaterial(M::WATER, 64, 64), water), false});
  TGA_OPTIONS lava;
  lava.run_length = true;
  lava.top_down = true;
  out.push_back({t + "sample_lava.tga", SAMPLE_WriteTga(SAMPLE_MakeMaterial(M::LAVA, 64, 64), lava), false});
  return out;
}

void SAMPLE_LevelAnchor(const float bbox[6], const float start[3], float anchor[3]) {
  constexpr float kWidth = 160 * kTile, kDepth = 160 * kTile;
  auto centre = [](float low, float high, float extent, float s) {
    // Truncates the centring shift to whole tiles, then cancels the start's offset within its tile
    // so that it lands on a tile centre. For a box of -190..2400 and a start at 150: 8000 - 1105 =
    // 6895, cut to 6800, plus 150 - 50 gives 6900, putting the start at 7050.
    return kTile * std::trunc((extent / 2 - (low + (high - low) / 2)) / kTile) + 150 - (s - kTile * std::trunc(s / kTile));
  };
  anchor[0] = centre(bbox[0], bbox[1], kWidth, start[0]);
  // Subtracting the start's height makes its world height depend on the box alone. A lowest y of
  // -400 with a start at 0 gives 300.
  anchor[1] = -bbox[2] - 100 - start[1];
  anchor[2] = centre(bbox[4], bbox[5], kDepth, start[2]);
}
