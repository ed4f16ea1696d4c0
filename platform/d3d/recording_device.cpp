/*
 * Turns device calls into a list of records that can be read back as vertices or as text. State
 * setters and scene brackets run the CDeviceCommon version first and store its result, so refused
 * calls appear in the list too, in the order they finish. Draws and clears arrive through OnDraw
 * and OnClear instead, after the base class has checked them, so their records keep the default
 * D3D_OK. The list grows until ClearCalls empties it.
 */
#include "platform/d3d/recording_device.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace platform::d3d {

// The device gets a null Direct3D object, so it can be made without one.
HRESULT CreateRecordingDevice(IDirectDrawSurface7* target, CRecordingDevice** out) {
  if (!out) return ddraw::DDERR_INVALIDPARAMS;
  *out = new (std::nothrow) CRecordingDevice(nullptr, target);
  return *out ? D3D_OK : ddraw::DDERR_OUTOFMEMORY;
}

HRESULT CRecordingDevice::BeginScene() {
  RECORDED_CALL c;
  c.kind = RECORDED_CALL::BeginScene;
  c.result = CDeviceCommon::BeginScene();
  calls_.push_back(c);
  return c.result;
}

HRESULT CRecordingDevice::EndScene() {
  RECORDED_CALL c;
  c.kind = RECORDED_CALL::EndScene;
  c.result = CDeviceCommon::EndScene();
  calls_.push_back(c);
  return c.result;
}

HRESULT CRecordingDevice::SetRenderState(DWORD state, DWORD value) {
  RECORDED_CALL c;
  c.kind = RECORDED_CALL::RenderState;
  c.state = state;
  c.value = value;
  c.result = CDeviceCommon::SetRenderState(state, value);
  calls_.push_back(c);
  return c.result;
}

HRESULT CRecordingDevice::SetTextureStageState(DWORD stage, DWORD type, DWORD value) {
  RECORDED_CALL c;
  c.kind = RECORDED_CALL::StageState;
  c.stage = stage;
  c.state = type;
  c.value = value;
  c.result = CDeviceCommon::SetTextureStageState(stage, type, value);
  calls_.push_back(c);
  return c.result;
}

HRESULT CRecordingDevice::SetTexture(DWORD stage, IDirectDrawSurface7* texture) {
  RECORDED_CALL c;
  c.kind = RECORDED_CALL::Texture;
  c.stage = stage;
  c.texture = texture;
  c.result = CDeviceCommon::SetTexture(stage, texture);
  calls_.push_back(c);
  return c.result;
}

HRESULT CRecordingDevice::SetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* m) {
  RECORDED_CALL c;
  c.kind = RECORDED_CALL::Transform;
  c.state = type;
  // A null matrix is still recorded: the record keeps its default matrix, and the base class's
  // answer goes into result.
  if (m) c.matrix = *m;
  c.result = CDeviceCommon::SetTransform(type, m);
  calls_.push_back(c);
  return c.result;
}

HRESULT CRecordingDevice::SetViewport(D3DVIEWPORT7* vp) {
  RECORDED_CALL c;
  c.kind = RECORDED_CALL::Viewport;
  if (vp) c.viewport = *vp;
  c.result = CDeviceCommon::SetViewport(vp);
  calls_.push_back(c);
  return c.result;
}

// Copies everything the record needs, because the draw's vertices are valid only during this call.
// The stride is not stored, so VertexOf has to work it out again from fvf; this relies on the
// draw's stride being FVFStride(fvf).
HRESULT CRecordingDevice::OnDraw(const DRAW_CALL& d) {
  RECORDED_CALL c;
  c.kind = RECORDED_CALL::Draw;
  c.source = d.source;
  c.type = d.type;
  c.fvf = d.fvf;
  c.flags = d.flags;
  c.vertexCount = d.vertexCount;
  c.vertices.assign(d.vertices, d.vertices + static_cast<size_t>(d.stride) * d.vertexCount);
  if (d.indices) c.indices.assign(d.indices, d.indices + d.indexCount);
  // Moved rather than copied, which spares a second copy of the vertex and index arrays; c must
  // not be used afterwards.
  calls_.push_back(std::move(c));
  return D3D_OK;
}

// The rectangles are not kept, so clears of different areas with the same flags, colour and depth
// give equal records.
HRESULT CRecordingDevice::OnClear(DWORD, const D3DRECT*, DWORD flags, D3DCOLOR color, float z) {
  RECORDED_CALL c;
  c.kind = RECORDED_CALL::Clear;
  c.value = flags;
  c.color = color;
  c.z = z;
  calls_.push_back(c);
  return D3D_OK;
}

// Walks p through the packed record in the fixed FVF field order, so the reads below must stay in
// this order. For fvf 0x1c4, vertex 2 starts at byte 64 and has rhw at 76, colour at 80, specular
// at 84 and tu, tv at 88 and 92. A record that is no draw, or an index past the end, gives a
// default vertex.
D3DTLVERTEX CRecordingDevice::VertexOf(const RECORDED_CALL& call, DWORD i) {
  D3DTLVERTEX v;
  if (call.kind != RECORDED_CALL::Draw || i >= call.vertexCount) return v;
  const u8* p = call.vertices.data() + static_cast<size_t>(i) * FVFStride(call.fvf);
  auto f = [&](float* dst) {
    std::memcpy(dst, p, 4);
    p += 4;
  };
  auto d = [&](DWORD* dst) {
    std::memcpy(dst, p, 4);
    p += 4;
  };
  f(&v.sx);
  f(&v.sy);
  f(&v.sz);
  if ((call.fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW) f(&v.rhw);
  // D3DTLVERTEX has no normal, so its three floats are stepped over to reach the colour.
  if (call.fvf & D3DFVF_NORMAL) p += 12;
  if (call.fvf & D3DFVF_DIFFUSE) d(&v.color);
  if (call.fvf & D3DFVF_SPECULAR) d(&v.specular);
  if (call.fvf & D3DFVF_TEXCOUNT_MASK) {
    f(&v.tu);
    f(&v.tv);
  }
  return v;
}

std::string CRecordingDevice::Text() const {
  // Indexed by DRAW_CALL::Source, so the names must stay in that enum's order.
  static const char* const kDrawNames[] = {"DrawPrimitive", "DrawIndexedPrimitive", "DrawPrimitiveVB",
                                           "DrawIndexedPrimitiveVB"};
  std::string out;
  char line[160];
  for (const RECORDED_CALL& c : calls_) {
    switch (c.kind) {
      case RECORDED_CALL::RenderState:
        std::snprintf(line, sizeof line, "SetRenderState %u %u", c.state, c.value);
        break;
      case RECORDED_CALL::StageState:
        std::snprintf(line, sizeof line, "SetTextureStageState %u %u %u", c.stage, c.state, c.value);
        break;
      case RECORDED_CALL::Texture:
        std::snprintf(line, sizeof line, "SetTexture %u %s", c.stage, c.texture ? "texture" : "none");
        break;
      case RECORDED_CALL::Transform: std::snprintf(line, sizeof line, "SetTransform %u", c.state); break;
      case RECORDED_CALL::Viewport:
        std::snprintf(line, sizeof line, "SetViewport %u %u %u %u", c.viewport.dwX, c.viewport.dwY, c.viewport.dwWidth,
                      c.viewport.dwHeight);
        break;
      case RECORDED_CALL::Clear:
        std::snprintf(line, sizeof line, "Clear %u 0x%08x %g", c.value, c.color, static_cast<double>(c.z));
        break;
      case RECORDED_CALL::BeginScene: std::snprintf(line, sizeof line, "BeginScene"); break;
      case RECORDED_CALL::EndScene: std::snprintf(line, sizeof line, "EndScene"); break;
      case RECORDED_CALL::Draw:
        std::snprintf(line, sizeof line, "%s %u 0x%x %u vertices %zu indices", kDrawNames[c.source],
                      static_cast<unsigned>(c.type), c.fvf, c.vertexCount, c.indices.size());
        break;
    }
    out += line;
    // line is reused for the suffix, which works only because its first text has already been
    // appended to out.
    if (FAILED(c.result)) {
      std::snprintf(line, sizeof line, " -> 0x%08x", static_cast<unsigned>(c.result));
      out += line;
    }
    out += '\n';
  }
  return out;
}

}  // namespace platform::d3d
