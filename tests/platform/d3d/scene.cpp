/*
 * Gives a test an in-memory render target with a depth surface, a device that draws into them, and
 * a way to look at the result. The Scene constructor makes the target and the depth surface,
 * attaches one to the other, and only then creates the device on the target. Drawing goes between
 * Begin and End, and Pixel then reads the target's memory directly. MakeSurface and MakeTexture
 * hand their caller a reference to release.
 */
#include "tests/platform/d3d/scene.h"

namespace scene {

using namespace platform::ddraw;

IDirectDrawSurface7* MakeSurface(int w, int h, PixelKind kind, DWORD caps) {
  DDSURFACEDESC2 d;
  d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  d.dwWidth = static_cast<DWORD>(w);
  d.dwHeight = static_cast<DWORD>(h);
  d.ddpfPixelFormat = MakePixelFormat(kind);
  d.ddsCaps.dwCaps = caps;
  // A depth format replaces the caps passed in instead of adding to them, so the same default
  // argument serves both the target and the z-buffer.
  if (d.ddpfPixelFormat.dwFlags & DDPF_ZBUFFER) d.ddsCaps.dwCaps = DDSCAPS_ZBUFFER;
  IDirectDrawSurface7* s = nullptr;
  CreateMemorySurface(d, &s);
  return s;
}

IDirectDrawSurface7* MakeTexture(int w, int h, PixelKind kind, const std::function<u32(int, int, int)>& argb, int mips) {
  DDSURFACEDESC2 d;
  d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  d.dwWidth = static_cast<DWORD>(w);
  d.dwHeight = static_cast<DWORD>(h);
  d.ddpfPixelFormat = MakePixelFormat(kind);
  d.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
  if (mips > 1) {
    d.dwFlags |= DDSD_MIPMAPCOUNT;
    d.dwMipMapCount = static_cast<DWORD>(mips);
    d.ddsCaps.dwCaps |= DDSCAPS_MIPMAP | DDSCAPS_COMPLEX;
  }
  IDirectDrawSurface7* top = nullptr;
  if (FAILED(CreateMemorySurface(d, &top))) return nullptr;
  IDirectDrawSurface7* level = top;
  // The loop releases each level it visits, the top one included; this extra reference leaves the
  // caller's own intact on return.
  level->AddRef();
  for (int l = 0; level; ++l) {
    DDSURFACEDESC2 ld;
    level->Lock(nullptr, &ld, DDLOCK_WAIT, nullptr);
    FormatInfo f;
    DescribeFormat(ld.ddpfPixelFormat, &f);
    for (DWORD y = 0; y < ld.dwHeight; ++y)
      for (DWORD x = 0; x < ld.dwWidth; ++x)
        WriteRaw(static_cast<u8*>(ld.lpSurface) + y * ld.lPitch + x * f.bytes, f.bytes,
                 PackARGB(argb(l, static_cast<int>(x), static_cast<int>(y)), f));
    level->Unlock(nullptr);
    DDSCAPS2 caps;
    caps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_MIPMAP;
    // Starts null, so the loop ends when the last level has nothing attached; without mipmaps it
    // runs once.
    IDirectDrawSurface7* next = nullptr;
    level->GetAttachedSurface(&caps, &next);
    level->Release();
    level = next;
  }
  return top;
}

Scene::Scene(int w, int h, PixelKind colour, PixelKind depth) {
  CreateDirect3D(&d3d);
  target = MakeSurface(w, h, colour);
  zbuffer = MakeSurface(w, h, depth);
  target->AddAttachedSurface(zbuffer);
  d3d->CreateDevice(IID_IDirect3DRGBDevice, target, &dev);
  dev->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
  dev->SetRenderState(D3DRENDERSTATE_LIGHTING, 0);
}

Scene::~Scene() {
  if (dev) dev->Release();
  if (zbuffer) zbuffer->Release();
  if (target) target->Release();
  if (d3d) d3d->Release();
}

void Scene::Begin(D3DCOLOR clear) {
  dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, clear, 1.0f, 0);
  dev->BeginScene();
}

void Scene::End() { dev->EndScene(); }

void Scene::Quad(float x0, float y0, float x1, float y1, float z, D3DCOLOR colour, float u0, float v0, float u1,
                 float v1, D3DCOLOR specular, float rhw) {
  D3DTLVERTEX v[4];
  // Strip order, so triangles 0-1-2 and 1-2-3 share a diagonal: a quad from (0, 0) to (256, 256)
  // gives (0, 0), (256, 0), (0, 256), (256, 256).
  const float xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
  const float us[4] = {u0, u1, u0, u1}, vs[4] = {v0, v0, v1, v1};
  for (int i = 0; i < 4; ++i) {
    v[i].sx = xs[i];
    v[i].sy = ys[i];
    v[i].sz = z;
    v[i].rhw = rhw;
    v[i].color = colour;
    v[i].specular = specular;
    v[i].tu = us[i];
    v[i].tv = vs[i];
  }
  dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, v, 4, 0);
}

// The offset is not checked, so x and y must lie inside the target.
u32 Scene::Pixel(int x, int y) {
  const FormatInfo& f = target->Format();
  return UnpackARGB(ReadRaw(target->Bits() + y * target->Pitch() + x * f.bytes, f.bytes), f);
}

}  // namespace scene
