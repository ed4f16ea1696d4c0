// The crossed-quad beams of the spell effects.
#include "game/magic/spell_beams.h"

#include <cmath>

#include "app/base/player_record.h"
#include "app/math/angle.h"
#include "app/math/transform.h"
#include "engine/drawing/near_clip.h"

using platform::d3d::D3DTLVERTEX;

namespace {

// Draws a beam as two quads that share the line between its end points, one widened vertically and
// one horizontally by the player's heading. Each quad's corners are projected through the active
// camera here, coloured by the end they belong to, and passed to the near-plane clipper as two
// triangles. Nothing is kept between calls, but a camera must be active before any corner is
// projected.
D3DTLVERTEX Corner(const HOLVA_VEC3& world, u32 colour, float u, float v) {
  D3DTLVERTEX t{};
  HOLVA_TransformToCamera(&world, &t);
  t.rhw = 1.0f;
  t.color = colour;
  t.specular = 0xFF000000u;
  t.tu = u, t.tv = v;
  return t;
}

// Corners 1 and 2 at from, 3 and 4 at to; triangles (1, 2, 4) and (2, 3, 4).
void Quad(const HOLVA_VEC3& from, const HOLVA_VEC3& to, const HOLVA_VEC3& offset, u32 colour_from, u32 colour_to) {
  const D3DTLVERTEX c[4] = {
      Corner({from.x + offset.x, from.y + offset.y, from.z + offset.z}, colour_from, 0, 0),
      Corner({from.x - offset.x, from.y - offset.y, from.z - offset.z}, colour_from, 1, 0),
      Corner({to.x - offset.x, to.y - offset.y, to.z - offset.z}, colour_to, 1, 1),
      Corner({to.x + offset.x, to.y + offset.y, to.z + offset.z}, colour_to, 0, 1)};
  HOLVA_ClipTriangleNearZ(&c[0], &c[1], &c[3], 0);
  HOLVA_ClipTriangleNearZ(&c[1], &c[2], &c[3], 0);
}

}  // namespace

void ORV_SPELLFX_DrawBeamGradient(platform::d3d::IDirect3DDevice7*, float from_x, float from_y, float from_z,
                                  float to_x, float to_y, float to_z, float half_width, u32 colour_from,
                                  u32 colour_to) {
  if (!active_camera) return;
  const HOLVA_VEC3 from{from_x, from_y, from_z}, to{to_x, to_y, to_z};
  // The heading gives a horizontal offset of length half_width. At yaw 0 and half width 10 it is
  // (10, 0, 0), so the quad is 20 wide along x.
  const float heading = HOLVA_AngleMod360(player.yaw) * HOLVA_DEG2RAD;
  // For a vertical beam this offset runs along the beam and the quad collapses to a line; the
  // second quad still has width.
  Quad(from, to, {0, half_width, 0}, colour_from, colour_to);
  Quad(from, to, {std::cos(heading) * half_width, 0, std::sin(heading) * half_width}, colour_from, colour_to);
}
