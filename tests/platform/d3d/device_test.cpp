// Device behaviour outside the pixels: identity, capabilities, call rules, results, the
// recording device, vertex buffers, threads.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/d3d/recording_device.h"
#include "platform/d3d/soft_device.h"
#include "tests/platform/d3d/scene.h"

namespace {

using namespace scene;
using platform::ddraw::PixelKind;

TEST(Device, EnumeratesOneSoftwareDeviceWithTheDocumentedCaps) {
  IDirect3D7* d3d = nullptr;
  ASSERT_EQ(CreateDirect3D(&d3d), D3D_OK);
  std::vector<D3DDEVICEDESC7> found;
  d3d->EnumDevices(
      [](char*, char*, D3DDEVICEDESC7* d, void* ctx) -> HRESULT {
        static_cast<std::vector<D3DDEVICEDESC7>*>(ctx)->push_back(*d);
        return D3DENUMRET_OK;
      },
      &found);
  ASSERT_EQ(found.size(), 1u);
  const D3DDEVICEDESC7& d = found[0];
  EXPECT_TRUE(d.deviceGUID == IID_IDirect3DRGBDevice);
  EXPECT_EQ(d.dwDevCaps & (D3DDEVCAPS_HWRASTERIZATION | D3DDEVCAPS_HWTRANSFORMANDLIGHT), 0u);
  EXPECT_EQ(d.dwMaxTextureWidth, 2048u);
  EXPECT_EQ(d.wMaxTextureBlendStages, 3);
  EXPECT_EQ(d.wMaxSimultaneousTextures, 3);
  EXPECT_TRUE(d.dpcTriCaps.dwTextureCaps & D3DPTEXTURECAPS_POW2);
  EXPECT_FALSE(d.dpcTriCaps.dwTextureCaps & D3DPTEXTURECAPS_SQUAREONLY);
  EXPECT_TRUE(d.dwTextureOpCaps & D3DTEXOPCAPS_ADDSIGNED);
  EXPECT_FALSE(d.dwTextureOpCaps & D3DTEXOPCAPS_DOTPRODUCT3);
  EXPECT_EQ(d.dpcTriCaps.dwRasterCaps & (D3DPRASTERCAPS_ANTIALIASSORTDEPENDENT | D3DPRASTERCAPS_ANTIALIASSORTINDEPENDENT), 0u);
  EXPECT_TRUE(d.dpcTriCaps.dwRasterCaps & D3DPRASTERCAPS_FOGTABLE);
  EXPECT_TRUE(d.dpcTriCaps.dwRasterCaps & D3DPRASTERCAPS_WFOG);
  EXPECT_EQ(d.dwDeviceRenderBitDepth, DDBD_16 | DDBD_32);

  std::vector<DWORD> depths;
  d3d->EnumZBufferFormats(IID_IDirect3DRGBDevice,
                          [](DDPIXELFORMAT* pf, void* ctx) -> HRESULT {
                            EXPECT_EQ(pf->dwFlags, platform::ddraw::DDPF_ZBUFFER);
                            static_cast<std::vector<DWORD>*>(ctx)->push_back(pf->dwZBufferBitDepth);
                            return D3DENUMRET_OK;
                          },
                          &depths);
  EXPECT_EQ(depths, (std::vector<DWORD>{16, 24, 32}));

  IDirectDrawSurface7* target = MakeSurface(8, 8, PixelKind::RGB565);
  IDirect3DDevice7* dev = nullptr;
  EXPECT_EQ(d3d->CreateDevice(IID_IDirect3DHALDevice, target, &dev), platform::ddraw::DDERR_INVALIDPARAMS);
  ASSERT_EQ(d3d->CreateDevice(IID_IDirect3DRGBDevice, target, &dev), D3D_OK);
  std::vector<DDPIXELFORMAT> formats;
  dev->EnumTextureFormats(
      [](DDPIXELFORMAT* pf, void* ctx) -> HRESULT {
        static_cast<std::vector<DDPIXELFORMAT>*>(ctx)->push_back(*pf);
        return D3DENUMRET_OK;
      },
      &formats);
  ASSERT_EQ(formats.size(), 6u);
  EXPECT_EQ(formats[0].dwRBitMask, 0xF800u);
  EXPECT_EQ(formats[2].dwRGBAlphaBitMask, 0x8000u);
  dev->Release();
  target->Release();
  d3d->Release();
}

TEST(Device, StateNumbersAndValuesHaveThePlatformValues) {
  EXPECT_EQ(D3DRENDERSTATE_FOGCOLOR, 34u);
  EXPECT_EQ(D3DRENDERSTATE_COLORKEYENABLE, 41u);
  EXPECT_EQ(D3DRENDERSTATE_ZBIAS, 47u);
  EXPECT_EQ(D3DRENDERSTATE_FOGVERTEXMODE, 140u);
  EXPECT_EQ(D3DTSS_MIPMAPLODBIAS, 19u);
  EXPECT_EQ(D3DBLEND_INVDESTCOLOR, 10u);
  EXPECT_EQ(D3DTOP_ADDSIGNED, 8u);
  EXPECT_EQ(D3DTA_TEXTURE | D3DTA_COMPLEMENT, 18u);
  EXPECT_EQ(D3DFVF_TLVERTEX, 0x1C4u);
  EXPECT_EQ(static_cast<u32>(D3DERR_SCENE_NOT_IN_SCENE), 0x887602F9u);
}

TEST(Device, CallRules) {
  Scene s(16, 16);
  D3DTLVERTEX v[3];
  EXPECT_EQ(s.dev->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, v, 3, 0), D3DERR_SCENE_NOT_IN_SCENE);
  EXPECT_EQ(s.dev->EndScene(), D3DERR_SCENE_NOT_IN_SCENE);
  ASSERT_EQ(s.dev->BeginScene(), D3D_OK);
  EXPECT_EQ(s.dev->BeginScene(), D3DERR_SCENE_IN_SCENE);
  // Formats outside the supported set, unknown primitive types, bad indices.
  EXPECT_EQ(s.dev->DrawPrimitive(D3DPT_TRIANGLELIST, 0x1C4 | 0x1000, v, 3, 0), platform::ddraw::DDERR_INVALIDPARAMS);
  EXPECT_EQ(s.dev->DrawPrimitive(D3DPT_TRIANGLELIST, 0x006, v, 3, 0), platform::ddraw::DDERR_INVALIDPARAMS);
  EXPECT_EQ(s.dev->DrawPrimitive(D3DPT_TRIANGLELIST, 0x414, v, 3, 0), platform::ddraw::DDERR_INVALIDPARAMS);
  EXPECT_EQ(s.dev->DrawPrimitive(static_cast<D3DPRIMITIVETYPE>(7), D3DFVF_TLVERTEX, v, 3, 0),
            platform::ddraw::DDERR_INVALIDPARAMS);
  WORD idx[3] = {0, 1, 3};
  EXPECT_EQ(s.dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, v, 3, idx, 3, 0),
            platform::ddraw::DDERR_INVALIDPARAMS);
  for (DWORD fvf : {0x1C4u, 0x2C4u, 0x344u, 0x142u, 0x342u})
    EXPECT_TRUE(IsSupportedFVF(fvf)) << fvf;
  EXPECT_EQ(FVFStride(0x342), 40u);
  EXPECT_EQ(FVFStride(0x344), 44u);
  EXPECT_EQ(s.dev->EndScene(), D3D_OK);
  // States.
  EXPECT_EQ(s.dev->SetRenderState(300, 1), platform::ddraw::DDERR_INVALIDPARAMS);
  EXPECT_EQ(s.dev->SetTextureStageState(8, D3DTSS_COLOROP, 1), platform::ddraw::DDERR_INVALIDPARAMS);
  DWORD value = 0;
  s.dev->GetRenderState(D3DRENDERSTATE_ZFUNC, &value);
  EXPECT_EQ(value, D3DCMP_LESSEQUAL);
  s.dev->GetTextureStageState(1, D3DTSS_COLOROP, &value);
  EXPECT_EQ(value, D3DTOP_DISABLE);
  s.dev->SetTextureStageState(0, D3DTSS_ADDRESS, D3DTADDRESS_CLAMP);
  s.dev->GetTextureStageState(0, D3DTSS_ADDRESSV, &value);
  EXPECT_EQ(value, D3DTADDRESS_CLAMP);
  D3DVIEWPORT7 vp{0, 0, 32, 8, 0, 1};
  EXPECT_EQ(s.dev->SetViewport(&vp), platform::ddraw::DDERR_INVALIDPARAMS);
  D3DMATRIX m = {};
  m._11 = 2;
  s.dev->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &m);
  D3DMATRIX back;
  s.dev->GetTransform(D3DTRANSFORMSTATE_PROJECTION, &back);
  EXPECT_EQ(back._11, 2.0f);
}

// Logged for developers only: at the debug level, once each.
TEST(Device, UnknownStatesAreStoredAndLoggedOnce) {
  std::vector<std::string> lines, info;
  plog::SetMinLevel(plog::Level::Debug);
  auto old = plog::SetSink([&](plog::Level level, std::string_view t) {
    lines.emplace_back(t);
    if (level != plog::Level::Debug) info.emplace_back(t);
  });
  Scene s(8, 8);
  s.dev->SetRenderState(D3DRENDERSTATE_DITHERENABLE, 1);
  s.dev->SetRenderState(D3DRENDERSTATE_DITHERENABLE, 0);
  s.dev->SetRenderState(250, 7);
  s.dev->SetTextureStageState(0, D3DTSS_BUMPENVMAT00, 5);
  DWORD value = 0;
  s.dev->GetRenderState(250, &value);
  EXPECT_EQ(value, 7u);
  plog::SetSink(old);
  plog::SetMinLevel(plog::Level::Info);
  EXPECT_TRUE(info.empty()) << info.front();
  int dither = 0, unknown = 0, bump = 0;
  for (const std::string& l : lines) {
    dither += l.find("render state 26 ") != std::string::npos;
    unknown += l.find("render state 250 ") != std::string::npos;
    bump += l.find("stage state 7 ") != std::string::npos;
  }
  EXPECT_EQ(dither, 1);
  EXPECT_EQ(unknown, 1);
  EXPECT_EQ(bump, 1);
}

TEST(Device, VertexBuffersAndLockableZBuffer) {
  Scene s(16, 16, PixelKind::RGB565, PixelKind::Z16);
  D3DVERTEXBUFFERDESC desc;
  desc.dwFVF = D3DFVF_TLVERTEX;
  desc.dwNumVertices = 8;
  IDirect3DVertexBuffer7* vb = nullptr;
  ASSERT_EQ(s.d3d->CreateVertexBuffer(&desc, &vb, 0), D3D_OK);
  D3DVERTEXBUFFERDESC bad = desc;
  bad.dwFVF = 0x1000;
  IDirect3DVertexBuffer7* none = nullptr;
  EXPECT_EQ(s.d3d->CreateVertexBuffer(&bad, &none, 0), D3DERR_INVALIDVERTEXFORMAT);
  void* data = nullptr;
  ASSERT_EQ(vb->Lock(platform::ddraw::DDLOCK_WRITEONLY | platform::ddraw::DDLOCK_DISCARDCONTENTS, &data, nullptr), D3D_OK);
  auto* v = static_cast<D3DTLVERTEX*>(data);
  const float xs[4] = {0, 16, 0, 16}, ys[4] = {0, 0, 16, 16};
  for (int i = 0; i < 4; ++i) v[4 + i] = D3DTLVERTEX{xs[i], ys[i], 0.25f, 1, 0xFFFFFFFFu, 0, 0, 0};
  s.Begin();
  EXPECT_EQ(s.dev->DrawPrimitiveVB(D3DPT_TRIANGLESTRIP, vb, 4, 4, 0), D3DERR_VERTEXBUFFERLOCKED);
  vb->Unlock();
  EXPECT_EQ(s.dev->DrawPrimitiveVB(D3DPT_TRIANGLESTRIP, vb, 6, 4, 0), platform::ddraw::DDERR_INVALIDPARAMS);
  WORD idx[6] = {0, 1, 2, 2, 1, 3};
  EXPECT_EQ(s.dev->DrawIndexedPrimitiveVB(D3DPT_TRIANGLELIST, vb, 4, 4, idx, 6, 0), D3D_OK);
  s.End();
  EXPECT_EQ(s.Pixel(15, 15), 0xFFFFFFFFu);
  // The z-buffer holds 0.25 in 16 bits.
  platform::ddraw::DDSURFACEDESC2 zd;
  ASSERT_EQ(s.zbuffer->Lock(nullptr, &zd, platform::ddraw::DDLOCK_READONLY, nullptr), D3D_OK);
  EXPECT_EQ(*static_cast<u16*>(zd.lpSurface), 0x4000);
  s.zbuffer->Unlock(nullptr);
  vb->Release();
}

TEST(Device, RecordingDeviceKeepsStatesAndVertices) {
  CRecordingDevice* rec = nullptr;
  ASSERT_EQ(CreateRecordingDevice(nullptr, &rec), D3D_OK);
  rec->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
  D3DTLVERTEX v[2] = {{1, 2, 0.5f, 1, 0xFF00FF00u, 0, 0.25f, 0.75f}, {3, 4, 0.5f, 1, 0, 0, 0, 0}};
  EXPECT_EQ(rec->DrawPrimitive(D3DPT_LINELIST, D3DFVF_TLVERTEX, v, 2, 0), D3DERR_SCENE_NOT_IN_SCENE);
  rec->BeginScene();
  EXPECT_EQ(rec->DrawPrimitive(D3DPT_LINELIST, D3DFVF_TLVERTEX, v, 2, 0x4000), D3D_OK);
  rec->EndScene();
  EXPECT_EQ(rec->Text(), "SetRenderState 19 2\nBeginScene\nDrawPrimitive 2 0x1c4 2 vertices 0 indices\nEndScene\n");
  const RECORDED_CALL& draw = rec->Calls()[2];
  EXPECT_EQ(draw.flags, 0x4000u);
  D3DTLVERTEX got = CRecordingDevice::VertexOf(draw, 0);
  EXPECT_EQ(got.sx, 1.0f);
  EXPECT_EQ(got.color, 0xFF00FF00u);
  EXPECT_EQ(got.tv, 0.75f);
  rec->Release();
}

// The same frame gives the same pixels whatever the number of worker threads.
TEST(Device, PixelsDoNotDependOnThreads) {
  auto render = [](int threads) {
    SetRasterThreadCount(threads);
    Scene s(300, 200);
    s.RS(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    s.RS(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    s.RS(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
    s.Begin();
    for (int i = 0; i < 200; ++i) {
      D3DTLVERTEX v[3];
      for (int k = 0; k < 3; ++k) {
        const u32 h = static_cast<u32>(i * 7919 + k * 104729) * 2654435761u;
        v[k] = D3DTLVERTEX{static_cast<float>(h % 340) - 20.0f, static_cast<float>((h >> 9) % 240) - 20.0f,
                           static_cast<float>((h >> 3) % 1000) / 1000.0f, 1, h | 0x40000000u, 0, 0, 0};
      }
      s.dev->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, v, 3, 0);
    }
    // Enough small triangles that queued batches render on the workers while later draws
    // are set up, textured (fused loops) and not, with a clear and a surface access between.
    IDirectDrawSurface7* tex = MakeTexture(16, 16, PixelKind::RGB565, [](int, int x, int y) {
      return 0xFF000000u | static_cast<u32>(x * 0x110000 + y * 0x1100);
    });
    s.RS(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
    for (int batch = 0; batch < 4; ++batch) {
      if (batch == 2) {
        D3DRECT r{40, 30, 200, 120};
        s.dev->Clear(1, &r, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        platform::ddraw::DDSURFACEDESC2 d;
        s.target->Lock(nullptr, &d, platform::ddraw::DDLOCK_READONLY, nullptr);
        s.target->Unlock(nullptr);
      }
      s.dev->SetTexture(0, batch % 2 ? tex : nullptr);
      // Batch 1 also on the stages loop: a second stage and alpha blending.
      s.dev->SetTexture(1, batch == 1 ? tex : nullptr);
      s.TSS(1, D3DTSS_COLOROP, batch == 1 ? D3DTOP_MODULATE2X : D3DTOP_DISABLE);
      s.RS(D3DRENDERSTATE_ALPHABLENDENABLE, batch == 1);
      s.RS(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
      s.RS(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
      // The last draw alone is long enough to be split into batches, with table fog whose
      // table every batch builds anew.
      if (batch == 3) {
        s.RS(D3DRENDERSTATE_FOGENABLE, 1);
        s.RS(D3DRENDERSTATE_FOGCOLOR, 0x00406080u);
        s.RS(D3DRENDERSTATE_FOGTABLEMODE, D3DFOG_LINEAR);
        s.RS(D3DRENDERSTATE_FOGSTART, F2DW(0.2f));
        s.RS(D3DRENDERSTATE_FOGEND, F2DW(0.9f));
      }
      std::vector<D3DTLVERTEX> v;
      for (int i = 0; i < (batch == 3 ? 20000 : 5000); ++i) {
        const u32 h = static_cast<u32>(i * 7919 + batch * 104729) * 2654435761u;
        const float x = static_cast<float>(h % 300), y = static_cast<float>((h >> 9) % 200);
        const float z = static_cast<float>((h >> 3) % 1000) / 1000.0f;
        const DWORD c = h | 0xFF000000u;
        v.push_back(D3DTLVERTEX{x, y, z, 1, c, 0, 0, 0});
        v.push_back(D3DTLVERTEX{x + 7, y + 1, z, 1, c, 0, 1, 0});
        v.push_back(D3DTLVERTEX{x + 2, y + 6, z, 1, c, 0, 0, 1});
      }
      s.dev->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, v.data(), static_cast<DWORD>(v.size()), 0);
    }
    s.dev->SetTexture(0, nullptr);
    tex->Release();
    s.End();
    std::vector<u32> px;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 300; ++x) px.push_back(s.Pixel(x, y));
    return px;
  };
  const std::vector<u32> one = render(1);
  EXPECT_EQ(one, render(3));
  EXPECT_EQ(one, render(8));
  SetRasterThreadCount(0);
}

TEST(Device, AdjacentTrianglesCoverEachPixelOnce) {
  // A fan of triangles around a centre, drawn additively with 1/255 each: every covered
  // pixel must read exactly 1 (no gaps, no double hits on shared edges).
  Scene s(64, 64);
  s.TSS(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);  // the diffuse colour alone
  s.TSS(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  s.RS(D3DRENDERSTATE_ZENABLE, 0);
  s.RS(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
  s.RS(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
  s.RS(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
  s.Begin(0);
  D3DTLVERTEX v[18];
  v[0] = D3DTLVERTEX{31.3f, 30.7f, 0, 1, 0xFF010101u, 0, 0, 0};
  for (int i = 0; i <= 16; ++i) {
    const float a = static_cast<float>(i % 16) * 6.2831853f / 16.0f;  // the last closes the fan exactly
    v[1 + i] = D3DTLVERTEX{31.3f + 60.0f * std::cos(a), 30.7f + 60.0f * std::sin(a), 0, 1, 0xFF010101u, 0, 0, 0};
  }
  s.dev->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_TLVERTEX, v, 18, 0);
  s.End();
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(s.Pixel(x, y) & 0xFFFFFF, 0x010101u) << x << "," << y;
}

}  // namespace

namespace {

// Queued work is settled before anyone touches a surface it uses: a lock of the target in
// the middle of a scene sees what was drawn, and a texture changed between two draws of
// one scene gives each draw the content it had when it was drawn.
TEST(Device, SurfaceAccessSettlesQueuedWork) {
  Scene s(16, 8);
  IDirectDrawSurface7* tex = MakeTexture(1, 1, PixelKind::XRGB8888, [](int, int, int) { return 0xFFFF0000u; });
  s.Begin();
  s.dev->SetTexture(0, tex);
  s.TSS(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  s.Quad(0, 0, 8, 8, 0.5f, 0xFFFFFFFFu);
  platform::ddraw::DDSURFACEDESC2 d;
  ASSERT_EQ(tex->Lock(nullptr, &d, 0, nullptr), D3D_OK);
  *static_cast<u32*>(d.lpSurface) = 0x0000FF00u;
  tex->Unlock(nullptr);
  s.Quad(8, 0, 16, 8, 0.5f, 0xFFFFFFFFu);
  ASSERT_EQ(s.target->Lock(nullptr, &d, platform::ddraw::DDLOCK_READONLY, nullptr), D3D_OK);
  const u32* row = static_cast<const u32*>(d.lpSurface);
  EXPECT_EQ(row[0] & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(row[15] & 0xFFFFFF, 0x00FF00u);
  s.target->Unlock(nullptr);
  s.End();
  tex->Release();
}

// Clears are queued with the draws; locking the target or the z-buffer settles them, and a
// clear with rectangles touches only those (here across tile borders).
TEST(Device, QueuedClearsAreSettledByAccess) {
  Scene s(150, 90, PixelKind::RGB565, PixelKind::Z16);
  s.dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FFu, 1.0f, 0);
  D3DRECT r{60, 10, 131, 70};
  s.dev->Clear(1, &r, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFF0000u, 0.5f, 0);
  platform::ddraw::DDSURFACEDESC2 d;
  ASSERT_EQ(s.zbuffer->Lock(nullptr, &d, platform::ddraw::DDLOCK_READONLY, nullptr), D3D_OK);
  auto depth = [&](int x, int y) { return static_cast<const u16*>(d.lpSurface)[y * d.lPitch / 2 + x]; };
  EXPECT_EQ(depth(0, 0), 0xFFFF);
  EXPECT_EQ(depth(60, 10), 0x7FFF);
  EXPECT_EQ(depth(130, 69), 0x7FFF);
  EXPECT_EQ(depth(131, 69), 0xFFFF);
  EXPECT_EQ(depth(130, 70), 0xFFFF);
  s.zbuffer->Unlock(nullptr);
  EXPECT_EQ(s.Pixel(149, 89), 0xFF0000FFu);
  EXPECT_EQ(s.Pixel(59, 10), 0xFF0000FFu);
  EXPECT_EQ(s.Pixel(60, 10), 0xFFFF0000u);
  EXPECT_EQ(s.Pixel(130, 69), 0xFFFF0000u);
}

}  // namespace

namespace {

// Vertices with NaN or huge coordinates are clipped or dropped, never drawn wildly.
TEST(Device, BadCoordinatesDrawNothingWrong) {
  Scene s(16, 16);
  s.Begin(0);
  const float nan = std::nanf("");
  D3DTLVERTEX v[3] = {{nan, 0, 0.5f, 1, 0xFFFFFFFFu, 0, 0, 0}, {1e30f, 5, 0.5f, 1, 0xFFFFFFFFu, 0, 0, 0},
                      {3, -1e30f, 0.5f, nan, 0xFFFFFFFFu, 0, 0, 0}};
  EXPECT_EQ(s.dev->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, v, 3, 0), D3D_OK);
  EXPECT_EQ(s.dev->DrawPrimitive(D3DPT_LINESTRIP, D3DFVF_TLVERTEX, v, 3, 0), D3D_OK);
  EXPECT_EQ(s.dev->DrawPrimitive(D3DPT_POINTLIST, D3DFVF_TLVERTEX, v, 3, 0), D3D_OK);
  // A huge but finite triangle is clipped to the guard band and covers the target.
  D3DTLVERTEX big[3] = {{-1e6f, -1e6f, 0.5f, 1, 0xFF00FF00u, 0, 0, 0}, {1e6f, -1e6f, 0.5f, 1, 0xFF00FF00u, 0, 0, 0},
                        {0, 1e6f, 0.5f, 1, 0xFF00FF00u, 0, 0, 0}};
  s.dev->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, big, 3, 0);
  s.End();
  EXPECT_EQ(s.Pixel(0, 0) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(s.Pixel(15, 15) & 0xFFFFFF, 0x00FF00u);
}

}  // namespace

// The fused span loops (SSE2, and AVX2 where the processor has it) give exactly the pixels
// and depths of the general loops, over the states they take: every target kind and
// z-buffer depth, opaque and additive, each fog kind, point and bilinear filters, the depth
// functions, z-bias, perspective, and depths outside [0, 1] (clamped per pixel).
TEST(Device, FusedLoopsMatchTheGeneralOne) {
  using platform::d3d::soft::ForceSpanPath;
  using platform::d3d::soft::SpanPath;
  const PixelKind colours[] = {PixelKind::RGB565, PixelKind::XRGB8888, PixelKind::ARGB8888};
  const PixelKind depths[] = {PixelKind::Z16, PixelKind::Z24, PixelKind::Z32};
  const DWORD funcs[] = {D3DCMP_LESSEQUAL, D3DCMP_LESS, D3DCMP_GREATER, D3DCMP_GREATEREQUAL, D3DCMP_EQUAL,
                         D3DCMP_NOTEQUAL, D3DCMP_ALWAYS, D3DCMP_NEVER};
  IDirectDrawSurface7* tex = MakeTexture(64, 32, PixelKind::ARGB8888, [](int, int x, int y) {
    const u32 h = static_cast<u32>(x * 73 + y * 151) * 2654435761u;
    return h ^ (h >> 13);
  });
  std::vector<SpanPath> paths = {SpanPath::General, SpanPath::Sse2};
  if (platform::d3d::soft::HaveAvx2()) paths.push_back(SpanPath::Avx2);
  for (int c = 0; c < 3 * 3 * 2 * 3 * 2; ++c) {
    const int colour = c % 3, depth = (c / 3) % 3, add = (c / 9) % 2, fog = (c / 18) % 3, linear = (c / 54) % 2;
    SCOPED_TRACE(testing::Message() << "case " << c);
    std::vector<std::vector<u8>> results;
    for (SpanPath path : paths) {
      ForceSpanPath(path);
      Scene s(90, 70, colours[colour], depths[depth]);
      s.dev->SetTexture(0, tex);
      s.TSS(0, D3DTSS_COLOROP, c % 4 == 3 ? D3DTOP_SELECTARG1 : D3DTOP_MODULATE);
      s.TSS(0, D3DTSS_ALPHAOP, c % 5 == 0 ? D3DTOP_SELECTARG1 : c % 5 == 1 ? D3DTOP_SELECTARG2 : D3DTOP_MODULATE);
      s.TSS(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
      s.TSS(0, D3DTSS_MAGFILTER, linear ? D3DTFG_LINEAR : D3DTFG_POINT);
      s.TSS(0, D3DTSS_MINFILTER, linear ? D3DTFN_LINEAR : D3DTFN_POINT);
      s.RS(D3DRENDERSTATE_ZFUNC, funcs[c % 8]);
      s.RS(D3DRENDERSTATE_ZWRITEENABLE, c % 7 != 0);
      s.RS(D3DRENDERSTATE_ZBIAS, c % 3 == 1 ? 5 : 0);
      if (add) {
        s.RS(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
        s.RS(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
        s.RS(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
      }
      if (fog) {
        s.RS(D3DRENDERSTATE_FOGENABLE, 1);
        s.RS(D3DRENDERSTATE_FOGCOLOR, 0x00A05020u);
        s.RS(D3DRENDERSTATE_FOGTABLEMODE, fog == 1 ? D3DFOG_LINEAR : D3DFOG_NONE);
        s.RS(D3DRENDERSTATE_FOGSTART, F2DW(0.2f));
        s.RS(D3DRENDERSTATE_FOGEND, F2DW(0.9f));
      }
      s.dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x80306090u, 0.6f, 0);
      s.dev->BeginScene();
      for (int i = 0; i < 40; ++i) {
        D3DTLVERTEX v[3];
        for (int k = 0; k < 3; ++k) {
          const u32 h = static_cast<u32>(i * 7919 + k * 104729 + c * 31) * 2654435761u;
          const float rhw = 0.25f + static_cast<float>(h % 1000) / 500.0f;
          v[k] = D3DTLVERTEX{static_cast<float>(h % 120) - 15.0f, static_cast<float>((h >> 8) % 100) - 15.0f,
                             static_cast<float>((h >> 4) % 1400) / 1000.0f - 0.2f, rhw, h * 7u, h * 13u,
                             static_cast<float>((h >> 5) % 700) / 100.0f - 3.0f,
                             static_cast<float>((h >> 7) % 900) / 100.0f - 4.0f};
        }
        s.dev->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, v, 3, 0);
      }
      s.dev->EndScene();
      std::vector<u8> bytes;
      for (IDirectDrawSurface7* surf : {s.target, s.zbuffer})
        for (u32 y = 0; y < surf->Height(); ++y) {
          const u8* row = surf->Bits() + y * surf->Pitch();
          bytes.insert(bytes.end(), row, row + surf->Width() * surf->Format().bytes);
        }
      results.push_back(std::move(bytes));
    }
    for (size_t k = 1; k < results.size(); ++k) EXPECT_TRUE(results[k] == results[0]) << "path " << k;
  }
  ForceSpanPath(SpanPath::Auto);
  tex->Release();
}

// The same for the stages loop, over the state combinations a level draws with: one to
// three stages of each operation it takes over texture, diffuse and current (a stage
// without texture included), colour keys, point and bilinear filters, mip selection with
// LOD bias and MAXMIPLEVEL, alpha test, each
// blend it takes, fog, every target kind, perspective. The one-stage loop's states are
// above; here each case has at least one state only the stages loop (or the general one)
// takes.
TEST(Device, FusedStageLoopsMatchTheGeneralOne) {
  using platform::d3d::soft::ForceSpanPath;
  using platform::d3d::soft::SpanPath;
  struct V344 {
    float x, y, z, rhw;
    D3DCOLOR c;
    float uv[6];
  };
  const PixelKind colours[] = {PixelKind::RGB565, PixelKind::XRGB8888, PixelKind::ARGB8888};
  const PixelKind depths[] = {PixelKind::Z16, PixelKind::Z24, PixelKind::Z32};
  const DWORD ops[] = {D3DTOP_MODULATE, D3DTOP_MODULATE2X, D3DTOP_MODULATE4X, D3DTOP_ADD, D3DTOP_SELECTARG1,
                       D3DTOP_SELECTARG2};
  const DWORD args[] = {D3DTA_TEXTURE, D3DTA_CURRENT, D3DTA_DIFFUSE};
  const DWORD blends[][2] = {{0, 0},
                             {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
                             {D3DBLEND_DESTCOLOR, D3DBLEND_ONE},
                             {D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR},
                             {D3DBLEND_ONE, D3DBLEND_ONE},
                             {D3DBLEND_SRCALPHA, D3DBLEND_ONE},
                             {D3DBLEND_INVDESTALPHA, D3DBLEND_DESTALPHA},
                             {D3DBLEND_ZERO, D3DBLEND_SRCCOLOR},
                             {D3DBLEND_ONE, D3DBLEND_INVSRCALPHA}};
  IDirectDrawSurface7* hashed = MakeTexture(64, 32, PixelKind::ARGB8888, [](int, int x, int y) {
    const u32 h = static_cast<u32>(x * 73 + y * 151) * 2654435761u;
    return h ^ (h >> 13);
  });
  IDirectDrawSurface7* keyed = MakeTexture(16, 16, PixelKind::RGB565, [](int, int x, int y) {
    return ((x / 3 + y / 2) % 3 == 0) ? 0xFF000000u : 0xFF000000u | static_cast<u32>(x * 0x0F1100 + y * 0x110F);
  });
  platform::ddraw::DDCOLORKEY black{0, 0};
  keyed->SetColorKey(platform::ddraw::DDCKEY_SRCBLT, &black);
  IDirectDrawSurface7* mipped = MakeTexture(
      64, 32, PixelKind::RGB565,
      [](int level, int x, int y) {
        return ((x + y + level) % 5 == 0) ? 0xFF000000u : 0xFF000000u | static_cast<u32>(level * 0x302010 + x * 0x0800 + y * 8);
      },
      7);
  mipped->SetColorKey(platform::ddraw::DDCKEY_SRCBLT, &black);
  std::vector<SpanPath> paths = {SpanPath::General, SpanPath::Sse2};
  if (platform::d3d::soft::HaveAvx2()) paths.push_back(SpanPath::Avx2);
  for (int c = 0; c < 90; ++c) {
    SCOPED_TRACE(testing::Message() << "case " << c);
    const int stages = 1 + c % 3;
    std::vector<std::vector<u8>> results;
    for (SpanPath path : paths) {
      ForceSpanPath(path);
      Scene s(90, 70, colours[c % 3], depths[(c / 3) % 3]);
      for (int k = 0; k < stages; ++k) {
        const int h = c * 7 + k * 5;
        // Stage 1 of every fifth case has no texture bound.
        IDirectDrawSurface7* const texs[3] = {keyed, hashed, mipped};
        s.dev->SetTexture(k, (k == 1 && c % 5 == 0) ? nullptr : texs[(h + c / 9) % 3]);
        // Mip selection, a minifying filter unlike the magnifying one, LOD bias, MAXMIPLEVEL.
        s.TSS(k, D3DTSS_MIPFILTER, (h / 3) % 3 == 0 ? D3DTFP_NONE : D3DTFP_POINT);
        s.TSS(k, D3DTSS_MIPMAPLODBIAS, F2DW(static_cast<float>((h / 2) % 3) - 1.0f));
        s.TSS(k, D3DTSS_MAXMIPLEVEL, (h / 5) % 3);
        s.TSS(k, D3DTSS_COLOROP, ops[(h + k) % 6]);
        s.TSS(k, D3DTSS_COLORARG1, args[(h / 2) % 3 == 2 ? 1 : 0]);
        s.TSS(k, D3DTSS_COLORARG2, args[1 + (h / 3) % 2]);
        s.TSS(k, D3DTSS_ALPHAOP, c % 4 == 0 ? D3DTOP_DISABLE : ops[(h / 5 + 1) % 6]);
        s.TSS(k, D3DTSS_ALPHAARG1, args[(h / 7) % 3]);
        s.TSS(k, D3DTSS_ALPHAARG2, args[1 + (h / 11) % 2]);
        s.TSS(k, D3DTSS_TEXCOORDINDEX, (c + k) % 3);
        s.TSS(k, D3DTSS_MAGFILTER, (h / 4) % 2 ? D3DTFG_LINEAR : D3DTFG_POINT);
        s.TSS(k, D3DTSS_MINFILTER, (h / 8) % 2 ? D3DTFN_LINEAR : D3DTFN_POINT);
      }
      s.RS(D3DRENDERSTATE_COLORKEYENABLE, c % 2);
      if (c % 6 == 1) {
        s.RS(D3DRENDERSTATE_ALPHATESTENABLE, 1);
        s.RS(D3DRENDERSTATE_ALPHAFUNC, 1 + (c / 6) % 8);
        s.RS(D3DRENDERSTATE_ALPHAREF, 0x70);
      }
      const DWORD* b = blends[c % 9];
      if (b[0]) {
        s.RS(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
        s.RS(D3DRENDERSTATE_SRCBLEND, b[0]);
        s.RS(D3DRENDERSTATE_DESTBLEND, b[1]);
      }
      s.RS(D3DRENDERSTATE_ZWRITEENABLE, c % 7 != 0);
      if (c % 4 == 3) {
        s.RS(D3DRENDERSTATE_FOGENABLE, 1);
        s.RS(D3DRENDERSTATE_FOGCOLOR, 0x00A05020u);
        s.RS(D3DRENDERSTATE_FOGTABLEMODE, (c / 4) % 2 ? D3DFOG_LINEAR : D3DFOG_NONE);
        s.RS(D3DRENDERSTATE_FOGSTART, F2DW(0.2f));
        s.RS(D3DRENDERSTATE_FOGEND, F2DW(0.9f));
      }
      s.dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x80306090u, 0.6f, 0);
      s.dev->BeginScene();
      for (int i = 0; i < 30; ++i) {
        V344 v[3];
        for (int k = 0; k < 3; ++k) {
          const u32 h = static_cast<u32>(i * 7919 + k * 104729 + c * 31) * 2654435761u;
          v[k] = V344{static_cast<float>(h % 120) - 15.0f, static_cast<float>((h >> 8) % 100) - 15.0f,
                      static_cast<float>((h >> 4) % 1400) / 1000.0f - 0.2f,
                      0.25f + static_cast<float>(h % 1000) / 500.0f, h * 7u, {}};
          for (int j = 0; j < 6; ++j) v[k].uv[j] = static_cast<float>((h >> (j + 3)) % 700) / 100.0f - 3.0f;
        }
        s.dev->DrawPrimitive(D3DPT_TRIANGLELIST, 0x344, v, 3, 0);
      }
      s.dev->EndScene();
      std::vector<u8> bytes;
      for (IDirectDrawSurface7* surf : {s.target, s.zbuffer})
        for (u32 y = 0; y < surf->Height(); ++y) {
          const u8* row = surf->Bits() + y * surf->Pitch();
          bytes.insert(bytes.end(), row, row + surf->Width() * surf->Format().bytes);
        }
      results.push_back(std::move(bytes));
    }
    for (size_t k = 1; k < results.size(); ++k) EXPECT_TRUE(results[k] == results[0]) << "path " << k;
  }
  ForceSpanPath(SpanPath::Auto);
  hashed->Release();
  keyed->Release();
  mipped->Release();
}

namespace {

// The target's and z-buffer's bytes of a scene.
std::vector<u8> SceneBytes(const Scene& s) {
  std::vector<u8> bytes;
  for (IDirectDrawSurface7* surf : {s.target, s.zbuffer})
    for (u32 y = 0; y < surf->Height(); ++y) {
      const u8* row = surf->Bits() + y * surf->Pitch();
      bytes.insert(bytes.end(), row, row + surf->Width() * surf->Format().bytes);
    }
  return bytes;
}

}  // namespace

// Screen rectangles as the interface draws them (a constant rhw, no depth or a depth test, one
// colour or shaded corners): clamped or wrapped addressing on each axis, the coordinates
// reaching past the texture's edges, point and bilinear filters, mip-mapped or not, opaque,
// alpha-blended or additive, one stage or two, each target kind. The fused loops give the
// general loop's pixels, also where a clamped lane's texels lie at an edge.
TEST(Device, FusedLoopsMatchTheGeneralOneOnClampedScreenRectangles) {
  using platform::d3d::soft::ForceSpanPath;
  using platform::d3d::soft::SpanPath;
  const PixelKind colours[] = {PixelKind::RGB565, PixelKind::XRGB8888, PixelKind::ARGB8888};
  IDirectDrawSurface7* tex = MakeTexture(
      32, 16, PixelKind::ARGB8888,
      [](int level, int x, int y) {
        const u32 h = static_cast<u32>(x * 73 + y * 151 + level * 977) * 2654435761u;
        return h ^ (h >> 13);
      },
      5);
  std::vector<SpanPath> paths = {SpanPath::General, SpanPath::Sse2};
  if (platform::d3d::soft::HaveAvx2()) paths.push_back(SpanPath::Avx2);
  for (int c = 0; c < 72; ++c) {
    SCOPED_TRACE(testing::Message() << "case " << c);
    const DWORD addrU = c % 3 == 0 ? D3DTADDRESS_WRAP : (c % 3 == 1 ? D3DTADDRESS_CLAMP : D3DTADDRESS_BORDER);
    const DWORD addrV = (c / 3) % 2 ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP;
    const bool linear = (c / 6) % 2, mips = (c / 12) % 3 == 2, twoStages = (c / 12) % 3 == 1, shaded = c % 4 == 1;
    const int blend = (c / 2) % 3, colour = (c / 5) % 3;
    std::vector<std::vector<u8>> results;
    for (SpanPath path : paths) {
      ForceSpanPath(path);
      Scene s(100, 70, colours[colour]);
      for (DWORD k = 0; k < (twoStages ? 2u : 1u); ++k) {
        s.dev->SetTexture(k, tex);
        s.TSS(k, D3DTSS_COLOROP, k == 0 ? D3DTOP_MODULATE : D3DTOP_ADD);
        s.TSS(k, D3DTSS_COLORARG2, k == 0 ? D3DTA_DIFFUSE : D3DTA_CURRENT);
        s.TSS(k, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        s.TSS(k, D3DTSS_ALPHAARG2, k == 0 ? D3DTA_DIFFUSE : D3DTA_CURRENT);
        s.TSS(k, D3DTSS_ADDRESSU, addrU);
        s.TSS(k, D3DTSS_ADDRESSV, addrV);
        s.TSS(k, D3DTSS_MAGFILTER, linear ? D3DTFG_LINEAR : D3DTFG_POINT);
        s.TSS(k, D3DTSS_MINFILTER, linear ? D3DTFN_LINEAR : D3DTFN_POINT);
        s.TSS(k, D3DTSS_MIPFILTER, mips ? D3DTFP_POINT : D3DTFP_NONE);
      }
      s.RS(D3DRENDERSTATE_ZENABLE, c % 7 == 3);
      if (blend) {
        s.RS(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
        s.RS(D3DRENDERSTATE_SRCBLEND, blend == 1 ? D3DBLEND_SRCALPHA : D3DBLEND_ONE);
        s.RS(D3DRENDERSTATE_DESTBLEND, blend == 1 ? D3DBLEND_INVSRCALPHA : D3DBLEND_ONE);
      }
      s.Begin(0xFF203040u);
      // Rectangles: magnified, at about one texel a pixel and minified, their coordinates
      // starting before the texture and ending past it.
      for (int r = 0; r < 3; ++r) {
        const float x0 = -3.0f + 11.0f * r, y0 = 2.0f + 9.0f * r, x1 = x0 + 60.0f + 17.0f * r, y1 = y0 + 40.0f;
        const float span = r == 0 ? 0.6f : (r == 1 ? 2.3f : 7.0f);
        const float u0 = -0.4f + 0.1f * static_cast<float>(c % 5), v0 = -0.3f + 0.07f * static_cast<float>(c % 7);
        D3DTLVERTEX v[4];
        const float xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
        for (int i = 0; i < 4; ++i) {
          const D3DCOLOR col = shaded ? 0x80000000u + static_cast<u32>(i) * 0x1F305070u : 0xA0E0C0FFu;
          v[i] = D3DTLVERTEX{xs[i], ys[i], 0.5f, 0.8f, col, 0, u0 + (i % 2) * span, v0 + (i / 2) * span * 0.7f};
        }
        s.dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, v, 4, 0);
      }
      s.End();
      results.push_back(SceneBytes(s));
    }
    for (size_t k = 1; k < results.size(); ++k) EXPECT_TRUE(results[k] == results[0]) << "path " << k;
  }
  ForceSpanPath(SpanPath::Auto);
  tex->Release();
}

// Rows of triangles behind everything a tile's z-buffer holds in them are passed over: the
// pixels and depths are those of drawing them pixel by pixel, for each z-buffer depth (a
// 24-bit one with something in its top byte), each depth function, z-bias, and where a layer
// drawn since (with any function, so also farther than before) or a clear changed the depths.
TEST(Device, HiddenTrianglesPassedOverLeaveThePixelsTheyWouldHave) {
  using platform::d3d::soft::SetHiddenSkip;
  const PixelKind depths[] = {PixelKind::Z16, PixelKind::Z24, PixelKind::Z32};
  const DWORD funcs[] = {D3DCMP_LESSEQUAL, D3DCMP_LESS, D3DCMP_EQUAL, D3DCMP_GREATER, D3DCMP_ALWAYS};
  for (int c = 0; c < 30; ++c) {
    SCOPED_TRACE(testing::Message() << "case " << c);
    std::vector<std::vector<u8>> results;
    for (bool skip : {false, true}) {
      SetHiddenSkip(skip);
      Scene s(150, 140, PixelKind::XRGB8888, depths[c % 3]);
      s.RS(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
      s.RS(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
      s.RS(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
      if (c % 3 == 1) {  // a 24-bit buffer whose top byte holds something else
        s.dev->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 0.75f, 0);
        platform::ddraw::DDSURFACEDESC2 d{};
        d.dwSize = sizeof d;
        ASSERT_EQ(s.zbuffer->Lock(nullptr, &d, 0, nullptr), D3D_OK);
        u8* bits = static_cast<u8*>(d.lpSurface);
        for (u32 y = 0; y < s.zbuffer->Height(); ++y)
          for (u32 x = 0; x < s.zbuffer->Width(); ++x) bits[y * d.lPitch + 4 * x + 3] = 0xFF;
        s.zbuffer->Unlock(nullptr);
        s.dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        s.dev->BeginScene();
      } else {
        s.Begin();
      }
      // Layers of quads, near to far and back, each over most of the target: some write depth,
      // some only test it; a clear of part of the depths between them.
      // First a wall over the whole target at 0.5, then flat quads at its depth and a step
      // before and behind it with each function, then layers of sloped quads.
      struct LAYER {
        float z;
        DWORD func;
      };
      const LAYER fixed[] = {{0.5f, D3DCMP_ALWAYS},          {0.5f, D3DCMP_LESSEQUAL},
                             {0.5f, D3DCMP_EQUAL},           {0.5f, D3DCMP_LESS},
                             {0.5f + 1.0f / 65536, D3DCMP_LESSEQUAL}, {0.5f - 1.0f / 65536, D3DCMP_LESS}};
      for (int layer = 0; layer < 14; ++layer) {
        const u32 h = static_cast<u32>(c * 131 + layer * 977) * 2654435761u;
        const bool flat = layer < 6;
        const float z = flat ? fixed[layer].z : (h % 5 == 0 ? 0.5f : 0.2f + static_cast<float>(h % 700) / 1000.0f);
        s.RS(D3DRENDERSTATE_ZFUNC, flat ? fixed[layer].func : funcs[(h >> 4) % 5]);
        s.RS(D3DRENDERSTATE_ZWRITEENABLE, layer == 0 || (!flat && (h >> 8) % 3 == 0));
        s.RS(D3DRENDERSTATE_ZBIAS, !flat && (h >> 12) % 4 == 0 ? 3 : 0);
        if (layer == 9 && c % 2) {
          D3DRECT r{20, 10, 90, 100};
          s.dev->Clear(1, &r, D3DCLEAR_ZBUFFER, 0, 0.95f, 0);
        }
        const float x0 = flat ? 0.0f : static_cast<float>((h >> 16) % 30), y0 = flat ? 0.0f : static_cast<float>((h >> 20) % 30);
        const float slope = flat ? 0.0f : 0.05f * static_cast<float>(layer % 3 - 1);
        D3DTLVERTEX v[4];
        const float xs[4] = {x0, 150, x0, 150}, ys[4] = {y0, y0, 140, 140};
        for (int i = 0; i < 4; ++i)
          v[i] = D3DTLVERTEX{xs[i], ys[i], z + slope * static_cast<float>(i % 2), 1,
                             0xFF000000u | (0x0A0C0Eu * static_cast<u32>(layer + 1)), 0, 0, 0};
        s.dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, v, 4, 0);
      }
      s.End();
      results.push_back(SceneBytes(s));
    }
    EXPECT_TRUE(results[0] == results[1]);
  }
  SetHiddenSkip(true);
}

// The fused loops read neighbouring texels as whole rows where a group's footprint is small
// (textures magnified or near their level's scale, at any angle, one to five rows): the same
// pixels as the general loop, whatever the rotation, the scale, the filter, the mip choice and
// where the texture wraps, down to its narrowest levels. One stage (the one-stage loop) and
// two (the stages loop).
TEST(Device, FusedLoopsMatchTheGeneralOneOnMagnifiedTextures) {
  using platform::d3d::soft::ForceSpanPath;
  using platform::d3d::soft::SpanPath;
  IDirectDrawSurface7* tex = MakeTexture(
      64, 32, PixelKind::XRGB8888,
      [](int level, int x, int y) {
        const u32 h = static_cast<u32>(x * 73 + y * 151 + level * 977) * 2654435761u;
        return 0xFF000000u | (h ^ (h >> 13));
      },
      6);
  std::vector<SpanPath> paths = {SpanPath::General, SpanPath::Sse2};
  if (platform::d3d::soft::HaveAvx2()) paths.push_back(SpanPath::Avx2);
  // From case 48 on the texture is minified far enough for its narrow levels (16 and 8
  // texels wide, wrapping within a row) to be sampled.
  for (int c = 0; c < 60; ++c) {
    SCOPED_TRACE(testing::Message() << "case " << c);
    const float angle = static_cast<float>(c) * 0.41f;
    const float scale = c < 48 ? 0.6f + static_cast<float>(c % 6) * 1.3f : 0.1f + 0.05f * static_cast<float>(c - 48);
    const bool linear = c % 2, mips = (c / 2) % 2, twoStages = (c / 4) % 3 == 2;
    std::vector<std::vector<u8>> results;
    for (SpanPath path : paths) {
      ForceSpanPath(path);
      Scene s(120, 90);
      for (DWORD k = 0; k < (twoStages ? 2u : 1u); ++k) {
        s.dev->SetTexture(k, tex);
        s.TSS(k, D3DTSS_COLOROP, k == 0 ? D3DTOP_MODULATE : D3DTOP_ADD);
        s.TSS(k, D3DTSS_COLORARG2, k == 0 ? D3DTA_DIFFUSE : D3DTA_CURRENT);
        s.TSS(k, D3DTSS_MAGFILTER, linear ? D3DTFG_LINEAR : D3DTFG_POINT);
        s.TSS(k, D3DTSS_MINFILTER, linear ? D3DTFN_LINEAR : D3DTFN_POINT);
        s.TSS(k, D3DTSS_MIPFILTER, mips ? D3DTFP_POINT : D3DTFP_NONE);
      }
      s.Begin(0xFF203040u);
      // A quad over the target: texture coordinates turned by the angle, scale pixels per
      // texel, with the rhw falling off towards the bottom (perspective).
      D3DTLVERTEX v[4];
      const float ca = std::cos(angle), sa = std::sin(angle);
      const float corners[4][2] = {{-5, -5}, {125, -5}, {-5, 95}, {125, 95}};
      for (int i = 0; i < 4; ++i) {
        const float x = corners[i][0], y = corners[i][1];
        const float rhw = 1.0f - 0.5f * (y + 5) / 100.0f;
        const float u = (ca * x - sa * y) / (scale * 64.0f) + 0.37f, t = (sa * x + ca * y) / (scale * 32.0f) - 0.21f;
        v[i] = D3DTLVERTEX{x, y, 0.5f, rhw, 0xFFC0A080u, 0, u, t};
      }
      s.dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, v, 4, 0);
      s.End();
      results.push_back(SceneBytes(s));
    }
    for (size_t k = 1; k < results.size(); ++k) EXPECT_TRUE(results[k] == results[0]) << "path " << k;
  }
  ForceSpanPath(SpanPath::Auto);
  tex->Release();
}
