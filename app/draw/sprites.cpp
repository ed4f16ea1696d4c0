// Camera-facing sprites at world points and the 3D debug lines.
#include <cmath>

#include "app/draw/draw.h"
#include "app/base/screen_metrics.h"
#include "app/math/angle.h"
#include "app/draw/fog_vertex.h"
#include "app/math/transform.h"

using namespace platform::d3d;

namespace {

constexpr float kTinyHalf = 1e-8f;

// Projects the point; false (and the last sprite marked not drawn) when it is rejected.
bool Project(const HOLVA_VEC3* point, bool plain, D3DTLVERTEX* out) {
  // The transform gets a copy, so the caller's point cannot be changed by it.
  HOLVA_VEC3 p = *point;
  HOLVA_TransformProjectScaled(&p, out);
  // The depth test alone lets points behind the camera through (mirrored); a positive rhw
  // keeps only points in front.
  bool ok = out->sz > 0.0f && out->sz < 1000.0f && out->rhw > 0.0f;
  // Only plain sprites are also rejected by screen position, with a wide margin so that large ones
  // centred off the screen still show.
  if (plain) ok = ok && out->sx > -1000.0f && out->sx < 2500.0f && out->sy > -500.0f && out->sy < 1800.0f;
  // A right edge of -1 is the mark for not drawn; the other fields keep their earlier values.
  if (!ok) holva_last_sprite.right = -1.0f;
  return ok;
}

float HalfSize(float size, float scaled_rhw, bool plain) {
  // For plain sprites a negative size is a fixed half size in pixels: -16 gives 16 at any
  // distance.
  if (plain && size < 0.0f) return -size;
  // With scale_x 1, size 10 and a scaled rhw of 3 this gives 10 * 350 * 2 * 0.001 = 7 pixels. An
  // rhw of 1 or less gives no positive size, and the tiny value stands in so that the quad is not
  // mirrored.
  const float half = size * (screen_metrics.scale_x * 350.0f) * (scaled_rhw - 1.0f) * 0.001f;
  return half <= 0.0f ? kTinyHalf : half;
}

// Depth and rhw by the z argument, then fog.
void Finish(D3DTLVERTEX* c, float z, DWORD colour) {
  // A z of at most 1 replaces the projected depth: 0.75 sets rhw to 0.25, which the fog reads as
  // depth 4. A larger z keeps the projected sz and only scales rhw down.
  if (z <= 1.0f) {
    c->sz = z;
    c->rhw = 1.0f - z;
  } else {
    c->rhw = c->rhw * 0.00033333333f;
  }
  c->color = colour;
  // Alpha 255 means no fog and stays in place when fog is off. The fog call must come last,
  // because it reads the rhw set above and overwrites specular.
  c->specular = 0xFF000000u;
  HOLVA_FogVertex(c);
}

}  // namespace

void HOLVA_DrawBillboard(IDirect3DDevice7* device, const HOLVA_VEC3* point, float size, const TEXTURE_ENTRY* texture,
                         DWORD colour, float z) {
  D3DTLVERTEX c;
  if (!Project(point, true, &c)) return;
  // The size has to be taken before Finish, which changes the rhw it is computed from.
  const float half = HalfSize(size, c.rhw, true);
  Finish(&c, z, colour);
  D3DTLVERTEX v[4] = {c, c, c, c};
  // Corner order for a strip: top left, top right, bottom left, bottom right.
  const float xs[4] = {-half, half, -half, half}, ys[4] = {-half, -half, half, half};
  const float us[4] = {0, 1, 0, 1}, vs[4] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) v[i].sx += xs[i], v[i].sy += ys[i], v[i].tu = us[i], v[i].tv = vs[i];
  holva_last_sprite.left = c.sx - half;
  holva_last_sprite.top = c.sy - half;
  holva_last_sprite.right = c.sx + half;
  holva_last_sprite.bottom = c.sy + half;
  HOLVA_BindTexture(device, texture);
  HOLVA_DrawPrimitiveCounted(device, D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, v, 4, 0);
}

void HOLVA_DrawRotatedBillboard(IDirect3DDevice7* device, const HOLVA_VEC3* point, float size,
                                const TEXTURE_ENTRY* texture, DWORD colour, float z, float angle) {
  D3DTLVERTEX c;
  if (!Project(point, false, &c)) return;
  const float half = HalfSize(size, c.rhw, false);
  Finish(&c, z, colour);
  D3DTLVERTEX v[4] = {c, c, c, c};
  const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) {
    // The corners lie 90 degrees apart on a circle of radius half, so the side is about 1.41 times
    // half, not twice half as in HOLVA_DrawBillboard.
    const float a = HOLVA_AngleMod360(angle + 135.0f + 90.0f * static_cast<float>(i)) * HOLVA_DEG2RAD;
    v[i].sx = c.sx + std::sin(a) * half;
    v[i].sy = c.sy + std::cos(a) * half;
    v[i].tu = us[i];
    v[i].tv = vs[i];
  }
  // The recorded rectangle encloses the whole circle and so holds for every angle.
  holva_last_sprite = {c.sx - half, c.sy - half, c.sx + half, c.sy + half, c.sz, c.rhw};
  HOLVA_BindTexture(device, texture);
  HOLVA_DrawPrimitiveCounted(device, D3DPT_TRIANGLEFAN, D3DFVF_TLVERTEX, v, 4, 0);
}

void HOLVA_DrawWorldLine(IDirect3DDevice7* device, const HOLVA_VEC3* from, const HOLVA_VEC3* to, DWORD colour) {
  D3DTLVERTEX v[2];
  HOLVA_TransformVertex(from, &v[0]);
  HOLVA_TransformVertex(to, &v[1]);
  if (v[0].rhw < 0.0f || v[1].rhw < 0.0f) return;  // an end behind the camera
  for (D3DTLVERTEX& e : v) e.color = colour, e.specular = 0xFF000000u;
  // Stage 0 may still hold a sprite's texture; unbinding it lets the line show its vertex colour
  // alone.
  device->SetTexture(0, nullptr);
  HOLVA_DrawPrimitiveCounted(device, D3DPT_LINELIST, D3DFVF_TLVERTEX, v, 2, 0);
}

// Draws the line in pieces of at most 30 units, so a length of 70 becomes 30, 30 and 10.
// HOLVA_DrawWorldLine drops a line with an end behind the camera, so a long line passing the
// camera loses only the pieces concerned and not its whole length.
void HOLVA_DrawSegment3D(IDirect3DDevice7* device, const HOLVA_VEC3* from, const HOLVA_VEC3* to, DWORD colour) {
  HOLVA_VEC3 d{to->x - from->x, to->y - from->y, to->z - from->z};
  const float length = HOLVA_FastLength(&d);
  // Written as a negated comparison so that a NaN length is refused along with zero, before the
  // division.
  if (!(length > 0.0f)) return;
  const float k = 1.0f / length;
  d = {d.x * k, d.y * k, d.z * k};
  HOLVA_VEC3 a = *from;
  for (float done = 0.0f; done < length;) {
    const float piece = std::fmin(30.0f, length - done);
    const HOLVA_VEC3 b{a.x + d.x * piece, a.y + d.y * piece, a.z + d.z * piece};
    HOLVA_DrawWorldLine(device, &a, &b, colour);
    a = b;
    done += piece;
  }
}

namespace {
// A point on a horizontal circle at height y; 0 degrees points along +z and 90 along +x.
HOLVA_VEC3 Arc(const HOLVA_VEC3& c, float r, float y, int degrees) {
  const float a = static_cast<float>(degrees) * HOLVA_DEG2RAD;
  return {c.x + std::sin(a) * r, y, c.z + std::cos(a) * r};
}
}  // namespace

void HOLVA_DrawCircle3D(IDirect3DDevice7* device, const HOLVA_SPHERE* circle, DWORD colour) {
  for (int a = 0; a <= 336; a += 16) {
    const HOLVA_VEC3 p = Arc(circle->origin, circle->radius, circle->origin.y, a);
    const HOLVA_VEC3 q = Arc(circle->origin, circle->radius, circle->origin.y, a + 16);
    HOLVA_DrawWorldLine(device, &p, &q, colour);
  }
}

// Outlines the cylinder: each step draws a chord at origin.y, an upright, and the matching chord
// at origin.y + height.
void HOLVA_DrawRing3D(IDirect3DDevice7* device, const COLLISION_CYLINDER* cylinder, DWORD colour) {
  const HOLVA_VEC3& o = cylinder->origin;
  const float top = o.y + cylinder->height;
  for (int a = 0; a <= 336; a += 16) {
    const HOLVA_VEC3 p = Arc(o, cylinder->radius, o.y, a), q = Arc(o, cylinder->radius, o.y, a + 16);
    const HOLVA_VEC3 pt = Arc(o, cylinder->radius, top, a), qt = Arc(o, cylinder->radius, top, a + 16);
    HOLVA_DrawWorldLine(device, &p, &q, colour);
    HOLVA_DrawWorldLine(device, &p, &pt, colour);
    HOLVA_DrawWorldLine(device, &pt, &qt, colour);
  }
}
