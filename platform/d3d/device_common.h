// State keeping and call checking shared by every device: render and stage states with
// their defaults, textures, transforms, viewport, material, scene brackets, render target,
// and the validation of draws. A concrete device renders in OnDraw / OnClear.
#pragma once

#include "platform/d3d/d3d.h"

namespace platform::d3d {

// One checked draw: vertices are in the caller's memory (or the vertex buffer's) and stay
// valid only for the call; indices are already relative to `vertices`.
struct DRAW_CALL {
  enum Source { Memory, Indexed, Buffer, IndexedBuffer };
  Source source = Memory;
  D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
  DWORD fvf = 0;
  const u8* vertices = nullptr;  // first vertex the draw may read
  DWORD stride = 0;
  DWORD vertexCount = 0;         // vertices readable from `vertices`
  const WORD* indices = nullptr; // null for non-indexed draws
  DWORD indexCount = 0;
  DWORD flags = 0;
  IDirect3DVertexBuffer7* buffer = nullptr;  // for the record only
  DWORD bufferStart = 0;
};

// Number of primitives a draw of `count` vertices (or indices) makes; 0 for too few.
DWORD PrimitiveCount(D3DPRIMITIVETYPE type, DWORD count);

class CDeviceCommon : public IDirect3DDevice7 {
 public:
  CDeviceCommon(IDirect3D7* d3d, IDirectDrawSurface7* target);
  ~CDeviceCommon() override;

  DWORD AddRef() override;
  DWORD Release() override;
  HRESULT GetCaps(D3DDEVICEDESC7* desc) override;
  HRESULT EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK callback, void* context) override;
  HRESULT GetDirect3D(IDirect3D7** out) override;
  HRESULT BeginScene() override;
  HRESULT EndScene() override;
  HRESULT SetRenderTarget(IDirectDrawSurface7* target, DWORD flags) override;
  HRESULT GetRenderTarget(IDirectDrawSurface7** out) override;
  HRESULT Clear(DWORD count, D3DRECT* rects, DWORD flags, D3DCOLOR color, D3DVALUE z, DWORD stencil) override;
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* m) override;
  HRESULT GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* m) override;
  HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* m) override;
  HRESULT SetViewport(D3DVIEWPORT7* vp) override;
  HRESULT GetViewport(D3DVIEWPORT7* vp) override;
  HRESULT SetMaterial(D3DMATERIAL7* m) override;
  HRESULT GetMaterial(D3DMATERIAL7* m) override;
  HRESULT SetRenderState(DWORD state, DWORD value) override;
  HRESULT GetRenderState(DWORD state, DWORD* value) override;
  HRESULT SetTextureStageState(DWORD stage, DWORD type, DWORD value) override;
  HRESULT GetTextureStageState(DWORD stage, DWORD type, DWORD* value) override;
  HRESULT SetTexture(DWORD stage, IDirectDrawSurface7* texture) override;
  HRESULT GetTexture(DWORD stage, IDirectDrawSurface7** out) override;
  HRESULT ValidateDevice(DWORD* passes) override;
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, void* vertices, DWORD count, DWORD flags) override;
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, void* vertices, DWORD vertexCount, WORD* indices,
                               DWORD indexCount, DWORD flags) override;
  HRESULT DrawPrimitiveVB(D3DPRIMITIVETYPE type, IDirect3DVertexBuffer7* vb, DWORD start, DWORD count,
                          DWORD flags) override;
  HRESULT DrawIndexedPrimitiveVB(D3DPRIMITIVETYPE type, IDirect3DVertexBuffer7* vb, DWORD startVertex,
                                 DWORD vertexCount, WORD* indices, DWORD indexCount, DWORD flags) override;

  // Read access for the back ends.
  DWORD RS(DWORD state) const { return rs_[state]; }
  float RSF(DWORD state) const { return DW2F(rs_[state]); }
  DWORD TSS(DWORD stage, DWORD type) const { return tss_[stage][type]; }
  IDirectDrawSurface7* Texture(DWORD stage) const { return tex_[stage]; }
  const D3DMATRIX& World() const { return world_; }
  const D3DMATRIX& View() const { return view_; }
  const D3DMATRIX& Projection() const { return proj_; }
  const D3DVIEWPORT7& Viewport() const { return vp_; }
  IDirectDrawSurface7* Target() const { return target_; }
  IDirectDrawSurface7* ZBuffer() const { return zbuf_; }
  bool InScene() const { return inScene_; }
  // Grows whenever a state that changes drawing changes (render, stage, texture, transform,
  // viewport); back ends cache what they derive from the states against it.
  u32 StateSerial() const { return stateSerial_; }

 protected:
  virtual HRESULT OnDraw(const DRAW_CALL& draw) = 0;
  // Rectangles are already clipped to the viewport and non-empty.
  virtual HRESULT OnClear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z) = 0;
  virtual void OnEndScene() {}
  // Called before the target (or the z-buffer) changes and before the device goes away.
  virtual void OnTargetChanging() {}

 private:
  HRESULT CheckDraw(D3DPRIMITIVETYPE type, DWORD fvf, DWORD count);
  HRESULT Draw(const DRAW_CALL& d);  // OnDraw, on the mirror too
  CDeviceCommon* Mirror() const;     // the device calls are repeated on, other than this one
  void SetDefaults();
  void AttachTarget(IDirectDrawSurface7* target);

  IDirect3D7* d3d_;
  u32 refs_ = 1;
  DWORD rs_[kRenderStateCount];
  DWORD tss_[kMaxTextureStages][kStageStateCount];
  IDirectDrawSurface7* tex_[kMaxTextureStages] = {};
  D3DMATRIX world_, view_, proj_;
  D3DMATRIX extraTransforms_[24];  // other transform slots: stored, not used
  D3DVIEWPORT7 vp_;
  D3DMATERIAL7 material_;
  IDirectDrawSurface7* target_ = nullptr;
  IDirectDrawSurface7* zbuf_ = nullptr;
  bool inScene_ = false;
  u32 stateSerial_ = 1;
};

// While a mirror is set, every other device repeats its state changes, clears, scene brackets
// and draws on it (what a frame of the running program draws, kept by a recording device to
// be replayed elsewhere). Starting copies the source device's whole state (render and stage
// states, textures, transforms, viewport) onto the mirror first. Drawing thread only.
void StartCallMirror(IDirect3DDevice7* source, CDeviceCommon* mirror);
void StopCallMirror();

D3DMATRIX IdentityMatrix();
D3DMATRIX MultiplyMatrix(const D3DMATRIX& a, const D3DMATRIX& b);  // a then b (row vectors)

}  // namespace platform::d3d
