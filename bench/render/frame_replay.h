// A captured frame of the running game (frame_capture.h) replayed on the software device: its
// own target, z-buffer and textures (made from the capture), the calls in their order.
#pragma once

#include <map>
#include <vector>

#include "bench/render/frame_capture.h"
#include "platform/d3d/d3d.h"

class OURS_REPLAY {
 public:
  explicit OURS_REPLAY(const frame_capture::FRAME& frame);
  ~OURS_REPLAY();
  OURS_REPLAY(const OURS_REPLAY&) = delete;
  OURS_REPLAY& operator=(const OURS_REPLAY&) = delete;
  bool Ok() const { return device_ != nullptr; }
  void Replay();                        // every call; the frame is finished on return
  std::vector<u32> Pixels() const;      // 0x00RRGGBB, top row first

 private:
  const frame_capture::FRAME& frame_;
  platform::d3d::IDirect3D7* d3d_ = nullptr;
  platform::ddraw::IDirectDrawSurface7* target_ = nullptr;
  platform::ddraw::IDirectDrawSurface7* depth_ = nullptr;
  platform::d3d::IDirect3DDevice7* device_ = nullptr;
  std::map<platform::ddraw::IDirectDrawSurface7*, platform::ddraw::IDirectDrawSurface7*> textures_;  // capture -> ours
};

// The capture's texture as a surface of its format with its chain and key (scene::MakeTexture).
platform::ddraw::IDirectDrawSurface7* MakeCapturedTexture(const frame_capture::TEXTURE& t);
