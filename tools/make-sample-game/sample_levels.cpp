// The sample levels' scenery as authoring scenes (see sample_levels.h).
#include "tools/make-sample-game/sample_levels.h"

#include <cmath>
#include <deque>
#include <string>

#include "tools/authoring/authoring.h"
#include "tools/make-sample-game/image_writers.h"
#include "tools/make-sample-game/sample_materials.h"

namespace {
using authoring::Object;

constexpr u32 kSceneVersion = 3024;
constexpr float kTile = 100;
constexpr float kSpan = 200;  // world units one repetition of a texture covers

struct P {
  float x, y, z;
};

// One scene file under construction: its texture list (name and width, height for the
// texel coordinates) and its objects.
class SceneBuilder {
 public:
  struct Texture {
    const char* name;
    int width, height;
  };
  explicit SceneBuilder(std::vector<Texture> textures) : textures_(std::move(textures)) {}

  Object& Add(const std::string& name) {
    objects_.push_back({name, Object{}});
    Object& o = objects_.back().obj;
    o.vertices.push_back({0, 0, 0});  // the origin vertex
    o.groups.push_back({name, 0, {0}});
    return o;
  }

  // A quad as its viewer sees it: bottom left, bottom right, top left, top right; (u, v) of
  // each corner in world units. Two triangles (bl, br, tl) and (br, tr, tl).
  void Quad(Object& o, const P (&c)[4], const float (&uv)[4][2], s32 texture, bool transparent = false) {
    const u32 b = static_cast<u32>(o.vertices.size());
    for (const P& p : c) o.vertices.push_back({p.x, p.y, p.z});
    const Texture& t = textures_[static_cast<size_t>(texture)];
    static const int tri[2][3] = {{0, 1, 2}, {1, 3, 2}};
    for (const auto& k : tri) {
      authoring::Face f;
      f.textured = true;
      f.texture = texture;
      f.render_type = 1;
      if (transparent) {
        f.transparency_kind = 2;
        f.transparency = 0.5f;
      }
      for (int i = 0; i < 3; i++) {
        f.v[i] = b + static_cast<u32>(k[i]);
        f.texel_u[i] = static_cast<s32>(std::lround(uv[k[i]][0] * t.width / kSpan));
        f.texel_v[i] = static_cast<s32>(std::lround(uv[k[i]][1] * t.height / kSpan));
      }
      o.faces.push_back(f);
    }
  }

  // A floor at height y over x0..x1, z0..z1, one quad per tile, seen from above.
  void Floor(Object& o, float x0, float z0, float x1, float z1, float y, s32 texture, bool transparent = false) {
    for (float z = z0; z < z1; z += kTile)
      for (float x = x0; x < x1; x += kTile) {
        const float bx = std::fmin(x + kTile, x1), bz = std::fmin(z + kTile, z1);
        Quad(o, {{x, y, z}, {bx, y, z}, {x, y, bz}, {bx, y, bz}}, {{x, z}, {bx, z}, {x, bz}, {bx, bz}}, texture,
             transparent);
      }
  }
  // A ceiling at height y, seen from below.
  void Ceiling(Object& o, float x0, float z0, float x1, float z1, float y, s32 texture) {
    for (float z = z0; z < z1; z += kTile)
      for (float x = x0; x < x1; x += kTile) {
        const float bx = std::fmin(x + kTile, x1), bz = std::fmin(z + kTile, z1);
        Quad(o, {{x, y, bz}, {bx, y, bz}, {x, y, z}, {bx, y, z}}, {{x, bz}, {bx, bz}, {x, z}, {bx, z}}, texture);
      }
  }
  // A rectangle of wall in the plane x = at (along = z) or z = at (along = x), from a0 to a1
  // along it and from top to bottom (top < bottom), in panels of at most a tile, facing the
  // side of positive or negative coordinates.
  void Wall(Object& o, bool plane_x, float at, float a0, float a1, float top, float bottom, bool faces_positive,
            s32 texture) {
    for (float y = top; y < bottom; y += kTile) {
      const float yb = std::fmin(y + kTile, bottom);
      for (float a = a0; a < a1; a += kTile) {
        const float b = std::fmin(a + kTile, a1);
        // Seen from the positive side of a z plane, the viewer's right runs towards -x; of an
        // x plane, towards +z.
        const bool reversed = plane_x ? !faces_positive : faces_positive;
        const float l = reversed ? b : a, r = reversed ? a : b;
        auto at_ = [&](float along, float h) { return plane_x ? P{at, h, along} : P{along, h, at}; };
        Quad(o, {at_(l, yb), at_(r, yb), at_(l, y), at_(r, y)}, {{l, yb}, {r, yb}, {l, y}, {r, y}}, texture);
      }
    }
  }
  // A portal quad (no texture) in the plane x = at, a0..a1 along z, top..bottom, joining the
  // room on its lower x side (the first room of its name) to the one beyond. The corners go
  // round the quad and the two faces are a fan from the first corner, (0, 1, 2) and (0, 2, 3):
  // the scene load takes the portal's corners as the first face plus the second face's other
  // corner, in the order the portal traversal walks the edges. The first face turns the plane
  // towards the first room (-x): the traversal crosses from the first room into the second only
  // when the camera stands on the side the plane faces.
  void Portal(const std::string& name, float at, float a0, float a1, float top, float bottom) {
    Object& o = Add(name);
    const u32 b = static_cast<u32>(o.vertices.size());
    o.vertices.push_back({at, bottom, a1});
    o.vertices.push_back({at, bottom, a0});
    o.vertices.push_back({at, top, a0});
    o.vertices.push_back({at, top, a1});
    authoring::Face f;
    f.v[0] = b, f.v[1] = b + 1, f.v[2] = b + 2;
    o.faces.push_back(f);
    f.v[0] = b, f.v[1] = b + 2, f.v[2] = b + 3;
    o.faces.push_back(f);
  }
  void Origin(const float (&start)[3]) {
    Object& o = Add("map_origin");
    for (int k = 0; k < 3; k++) o.position[k] = start[k];
  }

  std::vector<u8> Write(u32 storage, const std::vector<authoring::Light>& lights) const {
    std::vector<std::string> names;
    for (const Texture& t : textures_) names.push_back(t.name);
    return authoring::WriteScn(kSceneVersion, names, storage, {objects_.begin(), objects_.end()}, lights);
  }

 private:
  std::vector<Texture> textures_;
  std::deque<authoring::SceneObject> objects_;  // a deque: Add's references stay valid
};

// Texture indices of the BMP-storage scene (names without extension: the reader adds
// ".bmp" and the texture loader takes the PNG or JPEG of the same name first). The floors'
// names hold the keywords that give their materials (stone, earth, wood, gravel).
enum : s32 { STONE, EARTH, WOOD, GRAVEL, BRICKS, ASHLAR, PLASTER, LIMEWASH, GLASS, RUBBLE, BEAMS, SOOT };
const std::vector<SceneBuilder::Texture> kBmpTextures = {
    {"sample_stone", 128, 128},   {"sample_earth", 128, 128},  {"sample_wood", 128, 128},  {"sample_gavier", 128, 128},
    {"sample_bricks", 128, 128},  {"sample_ashlar8", 64, 64},  {"sample_plaster", 256, 128}, {"sample_limewash", 128, 128},
    {"sample_glass", 128, 128},   {"sample_rubble", 128, 128}, {"sample_beams", 128, 128},   {"sample_soot", 128, 128}};
// The TGA-storage scene: the reader adds ".tga".
enum : s32 { WATER, LAVA, WINDOW };
const std::vector<SceneBuilder::Texture> kTgaTextures = {
    {"sample_water", 64, 64}, {"sample_lava", 64, 64}, {"sample_window", 64, 64}};

// Level 1 changes the walls' materials, so that the two levels look apart.
s32 WallTexture(int level, s32 t) {
  if (level != 1) return t;
  switch (t) {
    case BRICKS: return PLASTER;
    case PLASTER: return BRICKS;
    case RUBBLE: return ASHLAR;
    default: return t;
  }
}

SAMPLE_LEVEL Build(int number) {
  SAMPLE_LEVEL lv;
  lv.number = number;
  lv.folder = "graph\\levels\\level" + std::to_string(number) + "\\";
  const bool one = number == 1;
  lv.start[0] = one ? 150 : 250, lv.start[1] = 0, lv.start[2] = one ? 550 : 350;
  lv.start_yaw = 270;  // towards +x: down the hall to the corridor's mouth
  lv.fog[0] = 2150, lv.fog[1] = -130, lv.fog[2] = 300;  // high enough that its smoke stays above the floor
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
  s.Wall(hall, false, 0, 0, 800, -400, 0, true, W(BRICKS));
  s.Wall(hall, true, 0, 0, 800, -400, 0, true, W(BRICKS));
  // The north wall holds a pane of glass.
  s.Wall(hall, false, 800, 0, 300, -400, 0, false, W(PLASTER));
  s.Wall(hall, false, 800, 500, 800, -400, 0, false, W(PLASTER));
  s.Wall(hall, false, 800, 300, 500, -400, -300, false, W(PLASTER));
  s.Wall(hall, false, 800, 300, 500, -100, 0, false, W(PLASTER));
  Object& pane = s.Add("ROOM_0_HALL_PANE");
  s.Wall(pane, false, 800, 300, 500, -300, -100, false, GLASS);
  // The east wall opens on the corridor.
  s.Wall(hall, true, 800, 0, 300, -400, 0, false, ASHLAR);
  s.Wall(hall, true, 800, 500, 800, -400, 0, false, ASHLAR);
  s.Wall(hall, true, 800, 300, 500, -400, -300, false, ASHLAR);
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
  s.Floor(room, 1600, 200, 2400, 800, 0, GRAVEL);
  s.Floor(room, 1600, 0, 1700, 200, 0, GRAVEL);
  s.Floor(room, 1900, 0, 2400, 200, 0, GRAVEL);
  s.Ceiling(room, 1600, 0, 2400, 800, -400, SOOT);
  s.Wall(room, true, 1600, 0, 350, -400, 0, true, W(PLASTER));
  s.Wall(room, true, 1600, 450, 800, -400, 0, true, W(PLASTER));
  s.Wall(room, true, 1600, 350, 450, -400, -200, true, W(PLASTER));
  s.Wall(room, false, 0, 1600, 2400, -400, 0, true, W(BRICKS));
  s.Wall(room, false, 800, 1600, 2400, -400, 0, false, W(BRICKS));
  s.Wall(room, true, 2400, 0, 300, -400, 0, false, ASHLAR);
  s.Wall(room, true, 2400, 500, 800, -400, 0, false, ASHLAR);
  s.Wall(room, true, 2400, 300, 500, -400, -300, false, ASHLAR);
  s.Wall(room, true, 2400, 300, 500, -100, 0, false, ASHLAR);
  s.Origin(lv.start);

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
  t.Floor(pool, 2000, 500, 2200, 700, -20, WATER);
  Object& lava = t.Add("R_2_LAVA");
  t.Floor(lava, 1700, 0, 1900, 200, 0, LAVA);
  Object& window = t.Add("R_2_WINDOW");  // a barred window, glowing from outside
  t.Wall(window, true, 2400, 300, 500, -300, -100, false, WINDOW);
  lv.scenes.emplace_back(base + "_pool.scn", t.Write(authoring::STORAGE_TGA, {}));
  return lv;
}

}  // namespace

std::string SAMPLE_FastScenePath(const SAMPLE_LEVEL& level) { return "game\\" + level.folder + "fast.fts"; }

std::vector<SAMPLE_LEVEL> SAMPLE_BuildLevels() { return {Build(10), Build(1)}; }

std::vector<SAMPLE_TEXTURE_FILE> SAMPLE_BuildLevelTextures() {
  using M = SAMPLE_MATERIAL;
  const std::string t = "graph\\obj3d\\textures\\";
  std::vector<SAMPLE_TEXTURE_FILE> out;
  out.push_back({t + "sample_wood.bmp", SAMPLE_WriteBmp(SAMPLE_MakeMaterial(M::PLANKS, 128, 128), BMP_OPTIONS{}), false});
  out.push_back({t + "sample_gavier.jpg", SAMPLE_WriteJpeg(SAMPLE_MakeMaterial(M::GRAVEL, 128, 128), 85, false), false});
  PNG_OPTIONS png;
  png.colour_type = 2;
  out.push_back({t + "sample_earth.png", SAMPLE_WritePng(SAMPLE_MakeMaterial(M::EARTH, 128, 128), png), true});
  TGA_OPTIONS water;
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
    return kTile * std::trunc((extent / 2 - (low + (high - low) / 2)) / kTile) + 150 - (s - kTile * std::trunc(s / kTile));
  };
  anchor[0] = centre(bbox[0], bbox[1], kWidth, start[0]);
  anchor[1] = -bbox[2] - 100 - start[1];
  anchor[2] = centre(bbox[4], bbox[5], kDepth, start[2]);
}
