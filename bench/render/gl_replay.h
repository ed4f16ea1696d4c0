// A captured frame of the running game (frame_capture.h) replayed through OpenGL's fixed function
// on an OSMesa context (Mesa's llvmpipe), with the states the device acts on expressed as the
// fixed function can: depth test, write, function and bias; blending, alpha test and colour
// keys (keyed texels carry alpha 0 and are tested away); culling, fill and shade modes; table
// fog on the window depth and vertex fog; the specular sum; up to three texture stages as
// combiners over their coordinate sets, with their textures at their sizes and mip chains,
// filters, mip selection, LOD bias, most detailed level and addressing. The transforms map as
// the device does, pixel centres on integer screen coordinates. Textures are uploaded before
// the timed replays.
#pragma once

#include <map>
#include <vector>

#include "bench/render/frame_capture.h"

class GL_REPLAY {
 public:
  // An OSMesa context of the frame's size and target format, with a depth buffer; false when
  // none can be made.
  bool Open(const frame_capture::FRAME& frame);
  ~GL_REPLAY();
  void Replay();                    // every call, then glFinish
  std::vector<u32> Pixels() const;  // 0x00RRGGBB, top row first

 private:
  void Draw(const platform::d3d::RECORDED_CALL& c);
  void ApplyState(DWORD fvf);
  void ApplyStage(int unit, int stage);
  void LoadTransform(bool pretransformed);

  void* context_ = nullptr;
  const frame_capture::FRAME* frame_ = nullptr;
  bool wide_ = true;  // 32-bit target (else 565)
  std::vector<u32> buffer32_;
  std::vector<u16> buffer16_;
  std::map<platform::ddraw::IDirectDrawSurface7*, unsigned> textures_, keyed_;
  std::map<platform::ddraw::IDirectDrawSurface7*, int> levels_;
  // The device's states as the calls leave them.
  DWORD rs_[256] = {};
  DWORD tss_[8][32] = {};
  platform::ddraw::IDirectDrawSurface7* tex_[8] = {};
  platform::d3d::D3DMATRIX world_, view_, projection_;
  platform::d3d::D3DVIEWPORT7 viewport_{};
  std::vector<float> fog_;  // per-vertex fog coordinates of the draw
  std::vector<float> positions_;  // pre-transformed positions times 1 / rhw
};
