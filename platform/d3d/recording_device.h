// The recording device: the device interface with every state change, clear and draw kept
// in a list (with copies of the vertices and indices), so that drawing code can be tested
// by what it hands over. It keeps and checks states exactly as the software device does and
// answers the same results, but draws no pixel. A render target is optional.
#pragma once

#include <string>
#include <vector>

#include "platform/d3d/device_common.h"

namespace platform::d3d {

struct RECORDED_CALL {
  enum Kind { RenderState, StageState, Texture, Transform, Viewport, Clear, BeginScene, EndScene, Draw };
  Kind kind = Draw;
  DWORD state = 0;  // render-state number, stage-state type or transform type
  DWORD stage = 0;
  DWORD value = 0;  // state value, clear flags
  IDirectDrawSurface7* texture = nullptr;  // not referenced: compare only
  D3DMATRIX matrix;
  D3DVIEWPORT7 viewport;
  D3DCOLOR color = 0;
  float z = 0;
  DRAW_CALL::Source source = DRAW_CALL::Memory;
  D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
  DWORD fvf = 0, flags = 0, vertexCount = 0;
  std::vector<u8> vertices;  // vertexCount records of FVFStride(fvf) bytes
  std::vector<WORD> indices;
  HRESULT result = D3D_OK;
};

class CRecordingDevice final : public CDeviceCommon {
 public:
  CRecordingDevice(IDirect3D7* d3d, IDirectDrawSurface7* target) : CDeviceCommon(d3d, target) {}

  const std::vector<RECORDED_CALL>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }
  // One line per call ("SetRenderState 19 2", "DrawPrimitive 5 0x1c4 4 vertices", ...).
  std::string Text() const;
  // Vertex i of a recorded draw as a pre-transformed vertex (untransformed records give x,
  // y, z in sx, sy, sz); missing fields read 0.
  static D3DTLVERTEX VertexOf(const RECORDED_CALL& call, DWORD i);

  HRESULT BeginScene() override;
  HRESULT EndScene() override;
  HRESULT SetRenderState(DWORD state, DWORD value) override;
  HRESULT SetTextureStageState(DWORD stage, DWORD type, DWORD value) override;
  HRESULT SetTexture(DWORD stage, IDirectDrawSurface7* texture) override;
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* m) override;
  HRESULT SetViewport(D3DVIEWPORT7* vp) override;

 protected:
  HRESULT OnDraw(const DRAW_CALL& draw) override;
  HRESULT OnClear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z) override;

 private:
  std::vector<RECORDED_CALL> calls_;
};

// Creates a recording device; target may be null (the viewport is then 640 x 480).
HRESULT CreateRecordingDevice(IDirectDrawSurface7* target, CRecordingDevice** out);

}  // namespace platform::d3d
