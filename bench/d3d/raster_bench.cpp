// Full screens of textured, z-tested triangles in several sizes, and the same with additive
// blending and table fog, drawn by the software device and, in the same run, by Mesa's
// llvmpipe through OSMesa with the same triangles and states. Each benchmark reports the
// time per frame; "ratio" in the device's rows is ours / llvmpipe for that scene.
#include <GL/gl.h>
#include <GL/osmesa.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/d3d/d3d.h"
#include "tests/platform/d3d/scene.h"

namespace {

using namespace platform::d3d;
using namespace platform::ddraw;

constexpr int kTexSide = 256;

struct SCENE {
  int w, h, size;
  bool additiveFog;
};

// Two triangles per size x size cell over the whole screen, depth varying smoothly.
std::vector<D3DTLVERTEX> Triangles(const SCENE& s) {
  std::vector<D3DTLVERTEX> v;
  for (int y = 0; y < s.h; y += s.size)
    for (int x = 0; x < s.w; x += s.size) {
      const float x0 = static_cast<float>(x), y0 = static_cast<float>(y);
      const float x1 = x0 + static_cast<float>(s.size), y1 = y0 + static_cast<float>(s.size);
      auto vert = [&](float px, float py) {
        const float z = 0.2f + 0.6f * (px / static_cast<float>(s.w)) * 0.5f + 0.3f * (py / static_cast<float>(s.h));
        const u32 c = 0xFF000000u | (static_cast<u32>(px * 255 / s.w) << 16) | (static_cast<u32>(py * 255 / s.h) << 8) | 0xC0u;
        return D3DTLVERTEX{px, py, z, 1.0f, c, 0xFF000000u, px / 64.0f, py / 64.0f};
      };
      v.push_back(vert(x0, y0));
      v.push_back(vert(x1, y0));
      v.push_back(vert(x0, y1));
      v.push_back(vert(x1, y0));
      v.push_back(vert(x1, y1));
      v.push_back(vert(x0, y1));
    }
  return v;
}

u16 TexelOf(int x, int y) {
  const int r = (x ^ y) & 31, g = (x * 2 + y) & 63, b = ((x / 8 + y / 8) & 1) ? 31 : 8;
  return static_cast<u16>((r << 11) | (g << 5) | b);
}

std::string Key(const SCENE& s) {
  return std::to_string(s.w) + "x" + std::to_string(s.h) + "/" + std::to_string(s.size) + (s.additiveFog ? "/add+fog" : "/opaque");
}

void OursBench(benchmark::State& state, SCENE sc) {
  // As many threads as llvmpipe takes by default (one per CPU), unless ORV_D3D_THREADS says.
  if (!std::getenv("ORV_D3D_THREADS")) SetRasterThreadCount(static_cast<int>(std::thread::hardware_concurrency()));
  IDirect3D7* d3d = nullptr;
  CreateDirect3D(&d3d);
  IDirectDrawSurface7* target = scene::MakeSurface(sc.w, sc.h, PixelKind::XRGB8888, DDSCAPS_3DDEVICE);
  IDirectDrawSurface7* z = scene::MakeSurface(sc.w, sc.h, PixelKind::Z24, DDSCAPS_ZBUFFER);
  target->AddAttachedSurface(z);
  IDirectDrawSurface7* tex = scene::MakeSurface(kTexSide, kTexSide, PixelKind::RGB565, DDSCAPS_TEXTURE);
  DDSURFACEDESC2 ld;
  tex->Lock(nullptr, &ld, DDLOCK_WAIT, nullptr);
  for (int y = 0; y < kTexSide; ++y)
    for (int x = 0; x < kTexSide; ++x)
      reinterpret_cast<u16*>(static_cast<u8*>(ld.lpSurface) + y * ld.lPitch)[x] = TexelOf(x, y);
  tex->Unlock(nullptr);
  IDirect3DDevice7* dev = nullptr;
  d3d->CreateDevice(IID_IDirect3DRGBDevice, target, &dev);
  dev->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
  dev->SetRenderState(D3DRENDERSTATE_LIGHTING, 0);
  dev->SetTexture(0, tex);
  dev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  dev->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_LINEAR);
  dev->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_LINEAR);
  if (sc.additiveFog) {
    dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    dev->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
    dev->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
    dev->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 0);
    dev->SetRenderState(D3DRENDERSTATE_FOGENABLE, 1);
    dev->SetRenderState(D3DRENDERSTATE_FOGCOLOR, 0x00406080u);
    dev->SetRenderState(D3DRENDERSTATE_FOGTABLEMODE, D3DFOG_LINEAR);
    dev->SetRenderState(D3DRENDERSTATE_FOGSTART, F2DW(0.3f));
    dev->SetRenderState(D3DRENDERSTATE_FOGEND, F2DW(0.9f));
  }
  std::vector<D3DTLVERTEX> v = Triangles(sc);
  const DWORD batch = 65535 / 3 * 3;
  for (auto _ : state) {
    dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    dev->BeginScene();
    for (size_t i = 0; i < v.size(); i += batch)
      dev->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, &v[i],
                         static_cast<DWORD>(std::min<size_t>(batch, v.size() - i)), 0);
    dev->EndScene();
  }
  dev->Release();
  tex->Release();
  z->Release();
  target->Release();
  d3d->Release();
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(v.size() / 3));
  state.counters["triangles"] = static_cast<double>(v.size() / 3);
}

void MesaBench(benchmark::State& state, SCENE sc) {
  OSMesaContext ctx = OSMesaCreateContextExt(OSMESA_BGRA, 24, 0, 0, nullptr);
  if (!ctx) {
    state.SkipWithError("no OSMesa context");
    return;
  }
  std::vector<u32> buffer(static_cast<size_t>(sc.w) * sc.h);
  OSMesaMakeCurrent(ctx, buffer.data(), GL_UNSIGNED_BYTE, sc.w, sc.h);
  glViewport(0, 0, sc.w, sc.h);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, sc.w, sc.h, 0, 0, -1);  // window depth = vertex z
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  std::vector<u16> texels(kTexSide * kTexSide);
  for (int y = 0; y < kTexSide; ++y)
    for (int x = 0; x < kTexSide; ++x) texels[y * kTexSide + x] = TexelOf(x, y);
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, kTexSide, kTexSide, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, texels.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  if (sc.additiveFog) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glDepthMask(GL_FALSE);
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_START, 0.3f);
    glFogf(GL_FOG_END, 0.9f);
    const GLfloat fc[4] = {0.25f, 0.375f, 0.5f, 1.0f};
    glFogfv(GL_FOG_COLOR, fc);
  }
  std::vector<D3DTLVERTEX> v = Triangles(sc);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glVertexPointer(3, GL_FLOAT, sizeof(D3DTLVERTEX), &v[0].sx);
  glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, sizeof(D3DTLVERTEX), &v[0].color);
  glTexCoordPointer(2, GL_FLOAT, sizeof(D3DTLVERTEX), &v[0].tu);
  glClearColor(0, 0, 0, 1);
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size()));
    glFinish();
  }
  glDeleteTextures(1, &tex);
  OSMesaDestroyContext(ctx);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(v.size() / 3));
  state.counters["triangles"] = static_cast<double>(v.size() / 3);
}

void Register() {
  const int sizes[][2] = {{640, 480}, {1920, 1080}};
  for (auto& wh : sizes)
    for (int size : {8, 32, 128})
      for (bool fog : {false, true}) {
        SCENE sc{wh[0], wh[1], size, fog};
        benchmark::RegisterBenchmark(("ours/" + Key(sc)).c_str(), OursBench, sc)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark(("llvmpipe/" + Key(sc)).c_str(), MesaBench, sc)->Unit(benchmark::kMillisecond)->UseRealTime();
      }
}

const int kRegistered = (Register(), 0);

}  // namespace
