// Replays the calls a recording device kept for one frame through OpenGL on an OSMesa context
// (Mesa's llvmpipe): the render states the level renderer uses (depth, blending, culling, fog),
// stage 0's texture and colour operation, the transforms and every draw, pre-transformed or
// not, indexed or not. Textures are uploaded once, before the timed replays.
#pragma once

#include <map>
#include <vector>

#include "platform/d3d/recording_device.h"

class GL_REPLAY {
 public:
  // An OSMesa context of w x h with a 24-bit depth buffer; false when none can be made.
  bool Open(int w, int h);
  ~GL_REPLAY();
  // The frame's calls and the transforms in force before its first call.
  void Prepare(const std::vector<platform::d3d::RECORDED_CALL>& calls, platform::d3d::IDirect3DDevice7* device);
  void Replay();  // every call, then glFinish
  const std::vector<unsigned>& Pixels() const { return buffer_; }  // 0xAARRGGBB, bottom row first

 private:
  void Draw(const platform::d3d::RECORDED_CALL& c);
  void SetState(DWORD state, DWORD value);
  unsigned TextureOf(platform::ddraw::IDirectDrawSurface7* s);
  void LoadWorldMatrix();

  void* context_ = nullptr;
  std::vector<unsigned> buffer_;
  int w_ = 0, h_ = 0;
  const std::vector<platform::d3d::RECORDED_CALL>* calls_ = nullptr;
  std::map<platform::ddraw::IDirectDrawSurface7*, unsigned> textures_;
  platform::d3d::D3DMATRIX world_, view_, projection_;
  bool transformed_ = true;  // the GL matrices hold the pre-transformed (screen) mapping
  DWORD fog_table_ = 0, fog_enable_ = 0;
};
