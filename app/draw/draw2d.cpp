// The 2D family: lines, outlines, gradients, circles and textured rectangles in screen space.
#include <cmath>

#include "app/draw/draw.h"

using namespace platform::d3d;

namespace {

// Turns lines, frames, gradients and images into small arrays of screen-space vertices and submits
// each through HOLVA_DrawPrimitiveCounted, so they add to the draw count. Plain shapes go through
// Untextured, which empties texture stage 0; images go through Quad, except the gauge, which binds
// and draws its own fan. Image coordinates start from the texture entry's own extents, read by
// ExtentOf. Blend, cull and z-write states stay as the caller left them.
constexpr DWORD kSpecular = 0xFF000000u;

D3DTLVERTEX V(float x, float y, float z, DWORD colour, float u = 0, float v = 0, float rhw = 1.0f) {
  return HOLVA_TLVertex(x, y, z, rhw, colour, kSpecular, u, v);
}

struct UV_RECT {
  float l, t, r, b;
};
UV_RECT ExtentOf(const TEXTURE_ENTRY* texture, float missing_right) {
  if (!texture) return {0, 0, missing_right, missing_right};
  return {texture->uv_left, texture->uv_top, texture->uv_right, texture->uv_bottom};
}

void Untextured(IDirect3DDevice7* device, D3DPRIMITIVETYPE type, D3DTLVERTEX* v, DWORD n) {
  // A texture left bound by an earlier draw could otherwise tint the shape, whose vertices all
  // carry u = v = 0.
  device->SetTexture(0, nullptr);
  HOLVA_DrawPrimitiveCounted(device, type, D3DFVF_TLVERTEX, v, n, 0);
}

// Quad as a strip: top-left, top-right, bottom-left, bottom-right.
void Quad(IDirect3DDevice7* device, const TEXTURE_ENTRY* texture, float x, float y, float w, float h, float z,
          float rhw, DWORD colour, const float uv[8]) {
  D3DTLVERTEX v[4] = {V(x, y, z, colour, uv[0], uv[1], rhw), V(x + w, y, z, colour, uv[2], uv[3], rhw),
                      V(x, y + h, z, colour, uv[4], uv[5], rhw), V(x + w, y + h, z, colour, uv[6], uv[7], rhw)};
  // A null texture is allowed: the bind empties the stage and the quad is drawn in its plain
  // colour.
  HOLVA_BindTexture(device, texture);
  HOLVA_DrawPrimitiveCounted(device, D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, v, 4, 0);
}

void ExtentQuad(IDirect3DDevice7* device, float x, float y, float w, float h, float z, float rhw,
                const TEXTURE_ENTRY* texture, DWORD colour) {
  const UV_RECT e = ExtentOf(texture, 0.0f);
  const float uv[8] = {e.l, e.t, e.r, e.t, e.l, e.b, e.r, e.b};
  Quad(device, texture, x, y, w, h, z, rhw, colour, uv);
}

}  // namespace

void HOLVA_DrawScreenLine(IDirect3DDevice7* device, float x0, float y0, float x1, float y1, float z, DWORD colour) {
  D3DTLVERTEX v[2] = {V(x0, y0, z, colour), V(x1, y1, z, colour)};
  Untextured(device, D3DPT_LINELIST, v, 2);
}

void HOLVA_DrawLine2D(float x0, float y0, float x1, float y1, float z, DWORD colour) {
  // With no current device the line is dropped silently, and so is each segment of
  // HOLVA_DrawCircle2D.
  if (IDirect3DDevice7* device = HOLVA_CurrentDevice()) HOLVA_DrawScreenLine(device, x0, y0, x1, y1, z, colour);
}

void HOLVA_DrawRectOutline(IDirect3DDevice7* device, float x0, float y0, float x1, float y1, float z, DWORD colour) {
  // The first corner is repeated because a line strip does not close itself: five vertices give
  // four edges.
  D3DTLVERTEX v[5] = {V(x0, y0, z, colour), V(x1, y0, z, colour), V(x1, y1, z, colour), V(x0, y1, z, colour),
                      V(x0, y0, z, colour)};
  Untextured(device, D3DPT_LINESTRIP, v, 5);
}

void HOLVA_DrawGradientRect(IDirect3DDevice7* device, float x0, float y0, float x1, float y1, float z, DWORD colour0,
                            DWORD colour1) {
  D3DTLVERTEX v[4] = {V(x0, y0, z, colour0), V(x1, y0, z, colour0), V(x0, y1, z, colour1), V(x1, y1, z, colour1)};
  Untextured(device, D3DPT_TRIANGLESTRIP, v, 4);
}

void HOLVA_DrawCircle2D(float x, float y, float radius, DWORD colour, float z) {
  float px = x, py = y + radius;  // a = 0
  // Whole degrees reach 360 exactly, so the last segment ends back at the start, up to rounding.
  // Each of the 36 segments is a separate counted draw.
  for (int a = 10; a <= 360; a += 10) {
    const float r = static_cast<float>(a) * HOLVA_DEG2RAD;
    // Screen y grows downwards, so the walk starts at the bottom and runs clockwise: for centre
    // (100, 100) and radius 10 it goes from (100, 110) to (90, 100) at 90 degrees.
    const float nx = x - radius * std::sin(r), ny = y + radius * std::cos(r);
    HOLVA_DrawLine2D(px, py, nx, ny, z, colour);
    px = nx, py = ny;
  }
}

void HOLVA_DrawTexturedRect(IDirect3DDevice7* device, float x, float y, float w, float h, float z,
                            const TEXTURE_ENTRY* texture, DWORD colour) {
  ExtentQuad(device, x, y, w, h, z, 1.0f, texture, colour);
}

void HOLVA_DrawBitmapUVRect(IDirect3DDevice7* device, float x, float y, float w, float h, float z,
                            const TEXTURE_ENTRY* texture, DWORD colour) {
  // All four corners share one rhw, so the image is still mapped without perspective distortion.
  ExtentQuad(device, x, y, w, h, z, 1.0f - z, texture, colour);
}

void HOLVA_DrawTexturedRectUV(IDirect3DDevice7* device, float x, float y, float w, float h, float z,
                              const TEXTURE_ENTRY* texture, DWORD colour, float u_left, float v_top, float u_right,
                              float v_bottom) {
  const UV_RECT e = ExtentOf(texture, 1.0f);
  // For an image spanning 0.5 to 1.0 of its texture, u_left 0.5 gives 0.75. Nothing is clamped, so
  // values outside 0..1 reach beyond the image's extents.
  const float l = e.l + (e.r - e.l) * u_left, r = e.l + (e.r - e.l) * u_right;
  const float t = e.t + (e.b - e.t) * v_top, b = e.t + (e.b - e.t) * v_bottom;
  const float uv[8] = {l, t, r, t, l, b, r, b};
  Quad(device, texture, x, y, w, h, z, 1.0f, colour, uv);
}

void HOLVA_DrawBitmapCustomUV(IDirect3DDevice7* device, float x, float y, float w, float h, float z,
                              const TEXTURE_ENTRY* texture, DWORD colour, const float uv[8]) {
  const UV_RECT e = ExtentOf(texture, 0.0f);
  float shifted[8];
  // Only the left and top extents are used: the pairs are added as texture coordinates, not scaled
  // to the image's size.
  for (int i = 0; i < 8; i += 2) shifted[i] = e.l + uv[i], shifted[i + 1] = e.t + uv[i + 1];
  Quad(device, texture, x, y, w, h, z, 1.0f, colour, shifted);
}

void HOLVA_DrawBitmapFill(IDirect3DDevice7* device, float x, float y, float w, float h, float z,
                          const TEXTURE_ENTRY* texture, DWORD colour, float fraction) {
  const UV_RECT e = ExtentOf(texture, 0.0f);
  float left_u = e.l, right_u = e.r, x1 = x + w;
  // x stays the left edge: x = 100 and w = -40 cover 100 to 140 with the u coordinates swapped.
  if (w < 0) left_u = e.r, right_u = e.l, x1 = x - w;  // mirrored
  // The fraction is the part cut away from the top: y = 200, h = 100 and fraction 0.25 draw from
  // 225 to 300. 0 shows the whole bitmap and 1 leaves no height.
  const float top = y + fraction * h, bottom = y + h;
  // The texture is cut at the same fraction, so the visible part keeps its scale instead of being
  // squeezed.
  const float top_v = e.t + fraction * (e.b - e.t);
  // The corners run round the rectangle, as a fan needs, unlike the strip order in Quad.
  D3DTLVERTEX v[4] = {V(x, top, z, colour, left_u, top_v), V(x1, top, z, colour, right_u, top_v),
                      V(x1, bottom, z, colour, right_u, e.b), V(x, bottom, z, colour, left_u, e.b)};
  HOLVA_BindTexture(device, texture);
  HOLVA_DrawPrimitiveCounted(device, D3DPT_TRIANGLEFAN, D3DFVF_TLVERTEX, v, 4, 0);
}
