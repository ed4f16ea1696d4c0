// The authoring scene a sample level is built from: floors, ceilings, walls and portals as
// quads, and the texture indices of the two scene files (see sample_levels.h for the layout).
#pragma once

#include <cmath>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/types.h"
#include "tools/authoring/authoring.h"

namespace sample_scene {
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
inline const std::vector<SceneBuilder::Texture> kBmpTextures = {
    {"sample_stone", 128, 128},   {"sample_earth", 128, 128},  {"sample_wood", 128, 128},  {"sample_gavier", 128, 128},
    {"sample_bricks", 128, 128},  {"sample_ashlar8", 64, 64},  {"sample_plaster", 256, 128}, {"sample_limewash", 128, 128},
    {"sample_glass", 128, 128},   {"sample_rubble", 128, 128}, {"sample_beams", 128, 128},   {"sample_soot", 128, 128}};
// The TGA-storage scene: the reader adds ".tga".
enum : s32 { WATER, LAVA, WINDOW };
inline const std::vector<SceneBuilder::Texture> kTgaTextures = {
    {"sample_water", 64, 64}, {"sample_lava", 64, 64}, {"sample_window", 64, 64}};

}  // namespace sample_scene
