// A small fixture for the device tests: a render target with a z-buffer, the software
// device on it, and helpers that draw screen-space quads and build textures.
#pragma once

#include <functional>

#include "platform/d3d/d3d.h"

namespace scene {

using namespace platform::d3d;
using platform::ddraw::PixelKind;

IDirectDrawSurface7* MakeSurface(int w, int h, PixelKind kind, DWORD caps = platform::ddraw::DDSCAPS_OFFSCREENPLAIN |
                                                                          platform::ddraw::DDSCAPS_3DDEVICE);
// A texture filled level by level by argb(level, x, y); mips > 1 makes a mipmap chain.
IDirectDrawSurface7* MakeTexture(int w, int h, PixelKind kind, const std::function<u32(int, int, int)>& argb,
                                 int mips = 1);

struct Scene {
  Scene(int w, int h, PixelKind colour = PixelKind::XRGB8888, PixelKind depth = PixelKind::Z32);
  ~Scene();
  void Begin(D3DCOLOR clear = 0xFF000000u);
  void End();
  // Pre-transformed quad as a triangle strip: corners (x0, y0) .. (x1, y1), one colour.
  void Quad(float x0, float y0, float x1, float y1, float z, D3DCOLOR colour, float u0 = 0, float v0 = 0,
            float u1 = 1, float v1 = 1, D3DCOLOR specular = 0xFF000000u, float rhw = 1.0f);
  void RS(DWORD state, DWORD value) { dev->SetRenderState(state, value); }
  void TSS(DWORD stage, DWORD type, DWORD value) { dev->SetTextureStageState(stage, type, value); }
  u32 Pixel(int x, int y);  // 0xAARRGGBB read back through the target's format

  IDirect3D7* d3d = nullptr;
  IDirectDrawSurface7* target = nullptr;
  IDirectDrawSurface7* zbuffer = nullptr;
  IDirect3DDevice7* dev = nullptr;
};

}  // namespace scene
