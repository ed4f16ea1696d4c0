// The drawing layer: render-state setters, the one counted draw call, 2D lines, outlines and
// textured rectangles in pre-transformed screen vertices, camera-facing sprites and 3D debug
// lines. Every routine draws at once on the device it is given (a few on the program's
// current device, set by the display code with HOLVA_SetCurrentDevice). Vertices are built
// on the stack. Program-wide values below live for the process; main thread only. Covers
// draw.cpp, draw2d.cpp, edge_terms.cpp and sprites.cpp.
#pragma once

#include "app/textures/texture_entry.h"
#include "app/math/geometry.h"
#include "platform/d3d/d3d.h"

using platform::d3d::D3DTLVERTEX;
using platform::d3d::IDirect3DDevice7;

constexpr DWORD HOLVA_DRAW_UNCOUNTED = 0x4000;  // the draw does not count
constexpr DWORD HOLVA_DRAW_THROUGH_VB = 0x8000;  // through the dynamic vertex buffers

// The program's current device, its back buffer and the display's bit depth (16 or 32).
// Set by the display framework after every device change; null device: none.
void HOLVA_SetCurrentDevice(IDirect3DDevice7* device, platform::ddraw::IDirectDrawSurface7* back_buffer,
                            int display_bits);
IDirect3DDevice7* HOLVA_CurrentDevice();
platform::ddraw::IDirectDrawSurface7* HOLVA_BackBuffer();
int HOLVA_DisplayBitDepth();

extern u32 holva_draw_count;  // draws this frame; the frame step resets it

// The last sprite drawn, in screen pixels; right is −1 after a rejected sprite.
struct HOLVA_SPRITE_RECT {
  float left = 0, top = 0, right = -1, bottom = 0;
  float depth = 0, rhw = 0;  // set by the rotated sprite
};
extern HOLVA_SPRITE_RECT holva_last_sprite;

// A vertex with every field given.
inline D3DTLVERTEX HOLVA_TLVertex(float x, float y, float z, float rhw, DWORD colour, DWORD specular, float u,
                                  float v) {
  D3DTLVERTEX t;
  t.sx = x, t.sy = y, t.sz = z, t.rhw = rhw, t.color = colour, t.specular = specular, t.tu = u, t.tv = v;
  return t;
}

// Render-state setters, one device call each (the depth bias is cached).
void HOLVA_SetTextureAddressing(IDirect3DDevice7* device, DWORD mode);
void HOLVA_SetCullMode(IDirect3DDevice7* device, DWORD mode);
void HOLVA_SetZWriteEnable(IDirect3DDevice7* device, DWORD on);
void HOLVA_SetAlphaBlendEnable(IDirect3DDevice7* device, DWORD on);
void HOLVA_SetBlendFunc(IDirect3DDevice7* device, DWORD source, DWORD destination);
// A negative bias means 0, except that a positive cached bias stays in force; a bias equal to
// the cached one sends nothing.
void HOLVA_SetDepthBias(IDirect3DDevice7* device, s32 bias);
s32 HOLVA_CachedDepthBias();
void HOLVA_ResetDepthBiasCache();  // back to 0 (a new device starts with no bias)

// The clipper-bypass switch: while on, HOLVA_DRAW_THROUGH_VB draws go straight to the device.
void HOLVA_SetClipperBypass(const u8* on);
u8 HOLVA_GetClipperBypass();

// The counted draw: HOLVA_DRAW_UNCOUNTED skips the count; HOLVA_DRAW_THROUGH_VB (bypass off)
// goes through the dynamic vertex buffers; otherwise DrawPrimitive with the same arguments.
HRESULT HOLVA_DrawPrimitiveCounted(IDirect3DDevice7* device, platform::d3d::D3DPRIMITIVETYPE type, DWORD fvf,
                                   void* vertices, DWORD count, DWORD flags);

// Texture stage 0 := the entry's surface (colour-key state by the entry; a keyed entry on a
// 16-bit display moves the depth bias by −4 unless it is keyed without bias), else none.
void HOLVA_BindTexture(IDirect3DDevice7* device, const TEXTURE_ENTRY* texture);

// ---- 2D (pre-transformed vertices, rhw 1, specular 0xFF000000 unless said) -------------
void HOLVA_DrawLine2D(float x0, float y0, float x1, float y1, float z, DWORD colour);  // current device
void HOLVA_DrawScreenLine(IDirect3DDevice7* device, float x0, float y0, float x1, float y1, float z, DWORD colour);
void HOLVA_DrawRectOutline(IDirect3DDevice7* device, float x0, float y0, float x1, float y1, float z, DWORD colour);
// Vertical gradient: colour0 along the top edge, colour1 along the bottom.
void HOLVA_DrawGradientRect(IDirect3DDevice7* device, float x0, float y0, float x1, float y1, float z,
                            DWORD colour0, DWORD colour1);
void HOLVA_DrawCircle2D(float x, float y, float radius, DWORD colour, float z);  // 36 lines, current device
void HOLVA_DrawTexturedRect(IDirect3DDevice7* device, float x, float y, float w, float h, float z,
                            const TEXTURE_ENTRY* texture, DWORD colour);
void HOLVA_DrawBitmapUVRect(IDirect3DDevice7* device, float x, float y, float w, float h, float z,
                            const TEXTURE_ENTRY* texture, DWORD colour);  // rhw 1 − z
// Coordinates c in 0..1 of the image: u = uL + (uR − uL) × c, v = vT + (vB − vT) × c.
void HOLVA_DrawTexturedRectUV(IDirect3DDevice7* device, float x, float y, float w, float h, float z,
                              const TEXTURE_ENTRY* texture, DWORD colour, float u_left, float v_top, float u_right,
                              float v_bottom);
// uv: top-left, top-right, bottom-left, bottom-right (u, v) pairs, offset by (uL, vT).
void HOLVA_DrawBitmapCustomUV(IDirect3DDevice7* device, float x, float y, float w, float h, float z,
                              const TEXTURE_ENTRY* texture, DWORD colour, const float uv[8]);
// A gauge: the part of the bitmap below fraction × height; a negative width mirrors it.
void HOLVA_DrawBitmapFill(IDirect3DDevice7* device, float x, float y, float w, float h, float z,
                          const TEXTURE_ENTRY* texture, DWORD colour, float fraction);

// ---- sprites at world points -------------------------------------------------------------
// size < 0: a fixed half size of −size pixels (plain sprite); z ≤ 1 is the vertex depth.
void HOLVA_DrawBillboard(IDirect3DDevice7* device, const HOLVA_VEC3* point, float size, const TEXTURE_ENTRY* texture,
                         DWORD colour, float z);
void HOLVA_DrawRotatedBillboard(IDirect3DDevice7* device, const HOLVA_VEC3* point, float size,
                                const TEXTURE_ENTRY* texture, DWORD colour, float z, float angle);

// ---- 3D debug lines ------------------------------------------------------------------------
void HOLVA_DrawWorldLine(IDirect3DDevice7* device, const HOLVA_VEC3* from, const HOLVA_VEC3* to, DWORD colour);
void HOLVA_DrawSegment3D(IDirect3DDevice7* device, const HOLVA_VEC3* from, const HOLVA_VEC3* to, DWORD colour);
void HOLVA_DrawCircle3D(IDirect3DDevice7* device, const HOLVA_SPHERE* circle, DWORD colour);
void HOLVA_DrawRing3D(IDirect3DDevice7* device, const COLLISION_CYLINDER* cylinder, DWORD colour);

// ---- records ---------------------------------------------------------------------------------
// Clears a surface description and sets its size (124), flags, caps and pixel-format size (32).
void HOLVA_InitSurfaceDesc(platform::ddraw::DDSURFACEDESC2* desc, DWORD flags, DWORD caps);
// Clears a material; diffuse and ambient := (r, g, b, a).
void HOLVA_InitMaterial(platform::d3d::D3DMATERIAL7* material, float r, float g, float b, float a);

// The UV shift of the bump passes (background and object) from the brightness differences
// along a triangle's edges.
void HOLVA_TriangleEdgeTerms(const D3DTLVERTEX* p, const D3DTLVERTEX* q, const D3DTLVERTEX* r, float* du, float* dv);
