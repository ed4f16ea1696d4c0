// Direct3D 7 stand-in: the Direct3D object (device enumeration, device and vertex-buffer
// creation, z-buffer formats) and the device interface the program draws through.
//
// IDirect3DDevice7 is abstract so that several devices stand behind one interface: the
// software rasteriser (the reference device, deterministic, CreateDevice with
// IID_IDirect3DRGBDevice), the recording device (recording_device.h: logs states and draws)
// and later a hardware device. What the device reports is fixed in caps.cpp.
// All objects are reference counted (creation hands out one reference) and are used from one
// thread, the one that draws; the software device renders on its own worker threads inside
// its calls and never after they return with pending work unsettled (see ddraw.h's access
// hook).
#pragma once

#include <cstring>

#include "platform/d3d/d3d_defs.h"
#include "platform/ddraw/ddraw.h"

namespace platform::d3d {

using ddraw::DDPIXELFORMAT;
using ddraw::IDirectDrawSurface7;

// Enumeration callbacks answer D3DENUMRET_OK to go on, D3DENUMRET_CANCEL to stop.
constexpr HRESULT D3DENUMRET_CANCEL = 0;
constexpr HRESULT D3DENUMRET_OK = 1;
using LPD3DENUMDEVICESCALLBACK7 = HRESULT (*)(char* description, char* name, D3DDEVICEDESC7* desc, void* context);
using LPD3DENUMPIXELFORMATSCALLBACK = HRESULT (*)(DDPIXELFORMAT* format, void* context);

// Float render-state and stage-state values travel as their bit patterns.
inline DWORD F2DW(float f) {
  DWORD d;
  std::memcpy(&d, &f, 4);
  return d;
}
inline float DW2F(DWORD d) {
  float f;
  std::memcpy(&f, &d, 4);
  return f;
}

// A vertex buffer in memory, shared by every device. Lock hands out the whole buffer
// (DDLOCK_DISCARDCONTENTS and DDLOCK_NOOVERWRITE are both honoured trivially: a draw copies
// the vertices it reads before it returns). Drawing from a locked buffer fails with
// D3DERR_VERTEXBUFFERLOCKED.
class IDirect3DVertexBuffer7 {
 public:
  DWORD AddRef();
  DWORD Release();
  HRESULT Lock(DWORD flags, void** data, DWORD* size);
  HRESULT Unlock();
  HRESULT GetVertexBufferDesc(D3DVERTEXBUFFERDESC* desc);

  const u8* Data() const { return data_.data(); }
  DWORD FVF() const { return desc_.dwFVF; }
  DWORD VertexCount() const { return desc_.dwNumVertices; }
  DWORD Stride() const { return stride_; }
  bool IsLocked() const { return locked_; }

 private:
  friend class CDirect3D;
  IDirect3DVertexBuffer7() = default;
  std::vector<u8> data_;
  D3DVERTEXBUFFERDESC desc_;
  DWORD stride_ = 0;
  u32 refs_ = 1;
  bool locked_ = false;
};

class IDirect3D7;

class IDirect3DDevice7 {
 public:
  virtual ~IDirect3DDevice7() = default;
  virtual DWORD AddRef() = 0;
  virtual DWORD Release() = 0;

  virtual HRESULT GetCaps(D3DDEVICEDESC7* desc) = 0;
  virtual HRESULT EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK callback, void* context) = 0;
  virtual HRESULT GetDirect3D(IDirect3D7** out) = 0;

  // Scene brackets: draws fail with D3DERR_SCENE_NOT_IN_SCENE outside them; a second
  // BeginScene gives D3DERR_SCENE_IN_SCENE, an unmatched EndScene D3DERR_SCENE_NOT_IN_SCENE.
  // After EndScene the target and z-buffer hold every pixel drawn.
  virtual HRESULT BeginScene() = 0;
  virtual HRESULT EndScene() = 0;

  // The render target; its attached z-buffer (if any) becomes the device's z-buffer.
  virtual HRESULT SetRenderTarget(IDirectDrawSurface7* target, DWORD flags) = 0;
  virtual HRESULT GetRenderTarget(IDirectDrawSurface7** out) = 0;

  // Clears the target (D3DCLEAR_TARGET) and/or the z-buffer (D3DCLEAR_ZBUFFER) inside the
  // viewport, or inside each rectangle (clipped to the viewport) when count > 0.
  virtual HRESULT Clear(DWORD count, D3DRECT* rects, DWORD flags, D3DCOLOR color, D3DVALUE z, DWORD stencil) = 0;

  virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* m) = 0;
  virtual HRESULT GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* m) = 0;
  virtual HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* m) = 0;
  virtual HRESULT SetViewport(D3DVIEWPORT7* vp) = 0;  // must lie inside the target
  virtual HRESULT GetViewport(D3DVIEWPORT7* vp) = 0;
  virtual HRESULT SetMaterial(D3DMATERIAL7* m) = 0;
  virtual HRESULT GetMaterial(D3DMATERIAL7* m) = 0;

  // Every state number below kRenderStateCount (and every stage state below
  // kStageStateCount on stages below kMaxTextureStages) is stored and read back; those the
  // device does not act on are logged once. Larger numbers give DDERR_INVALIDPARAMS.
  virtual HRESULT SetRenderState(DWORD state, DWORD value) = 0;
  virtual HRESULT GetRenderState(DWORD state, DWORD* value) = 0;
  virtual HRESULT SetTextureStageState(DWORD stage, DWORD type, DWORD value) = 0;
  virtual HRESULT GetTextureStageState(DWORD stage, DWORD type, DWORD* value) = 0;
  virtual HRESULT SetTexture(DWORD stage, IDirectDrawSurface7* texture) = 0;  // null unbinds
  virtual HRESULT GetTexture(DWORD stage, IDirectDrawSurface7** out) = 0;
  virtual HRESULT ValidateDevice(DWORD* passes) = 0;

  // Draws. Supported vertex formats: position XYZ (transformed by world, view and
  // projection, clipped against the near and far planes) or XYZRHW (screen space, clipped
  // to the viewport), optional normal (XYZ only; ignored: lighting is not performed),
  // optional diffuse and specular, 0 to 3 sets of two texture coordinates. Anything else
  // fails with DDERR_INVALIDPARAMS and draws nothing; so does an unknown primitive type.
  virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, void* vertices, DWORD count, DWORD flags) = 0;
  virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, void* vertices, DWORD vertexCount,
                                       WORD* indices, DWORD indexCount, DWORD flags) = 0;
  virtual HRESULT DrawPrimitiveVB(D3DPRIMITIVETYPE type, IDirect3DVertexBuffer7* vb, DWORD start, DWORD count,
                                  DWORD flags) = 0;
  // Indices are relative to startVertex and must be below vertexCount.
  virtual HRESULT DrawIndexedPrimitiveVB(D3DPRIMITIVETYPE type, IDirect3DVertexBuffer7* vb, DWORD startVertex,
                                         DWORD vertexCount, WORD* indices, DWORD indexCount, DWORD flags) = 0;
};

class IDirect3D7 {
 public:
  virtual ~IDirect3D7() = default;
  virtual DWORD AddRef() = 0;
  virtual DWORD Release() = 0;
  // Offers the devices of the table in caps.cpp (today only the software device).
  virtual HRESULT EnumDevices(LPD3DENUMDEVICESCALLBACK7 callback, void* context) = 0;
  // IID_IDirect3DRGBDevice renders into target (16- or 32-bit RGB); other identifiers give
  // DDERR_INVALIDPARAMS. The device takes a reference to the target.
  virtual HRESULT CreateDevice(const GUID& id, IDirectDrawSurface7* target, IDirect3DDevice7** out) = 0;
  virtual HRESULT CreateVertexBuffer(D3DVERTEXBUFFERDESC* desc, IDirect3DVertexBuffer7** out, DWORD flags) = 0;
  // The z-buffer formats of a device: 16, 24 and 32 bits, no stencil.
  virtual HRESULT EnumZBufferFormats(const GUID& id, LPD3DENUMPIXELFORMATSCALLBACK callback, void* context) = 0;
  virtual HRESULT EvictManagedTextures() = 0;
};

HRESULT CreateDirect3D(IDirect3D7** out);

// Vertex-format helpers shared by the devices.
bool IsSupportedFVF(DWORD fvf);
DWORD FVFStride(DWORD fvf);  // bytes per vertex of a supported format

// The software device's worker threads. A count above 0 is used as it is (1: the calling thread
// only). 0 takes at most ORV_D3D_THREADS (or one per processor, up to 8) and fits the count to
// each frame's work: as many threads as render it within a few milliseconds, one for a small
// frame, since every thread added costs more processor time than it saves in waiting. The
// pixels never depend on the count.
void SetRasterThreadCount(int threads);
int RasterThreadCount();  // the count, or with 0 the most it may use
// The most threads any rendering of the drawing thread's frames used since the last call (0:
// nothing was rendered since), then starts counting again: with a count fitted to the work, the
// count the device chose. Call it from the drawing thread.
int TakeRasterThreadsUsed();
// Whether the software device keeps the pixels of tiles a flush would draw exactly as the flush
// before it did (a still scene); on by default. A benchmark that times drawing one frame again
// and again turns it off; ORV_D3D_KEEP_TILES=0 starts with it off. The pixels are the same
// either way.
void SetTileReuse(bool on);

}  // namespace platform::d3d
