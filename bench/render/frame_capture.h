// Frames of the running game kept for replaying: every device call of a frame as the
// recording device keeps it (the device's whole state first), the textures those calls bind
// with their mip chains and colour keys, and the target's size and formats. The game runs in
// a child process (bench/shell/game_child.h); the frames reach the parent as bytes.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/d3d/recording_device.h"

namespace frame_capture {

struct TEXTURE {
  platform::ddraw::PixelKind kind = platform::ddraw::PixelKind::XRGB8888;
  int w = 0, h = 0;
  bool keyed = false;
  DWORD key_low = 0, key_high = 0;            // the source colour key, in the texture's format
  std::vector<std::vector<u32>> levels;       // 0xAARRGGBB, level 0 first
};

struct FRAME {
  std::string name;
  int w = 0, h = 0;
  platform::ddraw::PixelKind target = platform::ddraw::PixelKind::XRGB8888, depth = platform::ddraw::PixelKind::Z32;
  std::vector<platform::d3d::RECORDED_CALL> calls;  // texture pointers stand for keys of textures
  std::map<platform::ddraw::IDirectDrawSurface7*, TEXTURE> textures;
};

// A view of the start-up level: its name and what the player does before it is recorded.
struct VIEW {
  const char* name;
  float turn;     // degrees added to the player's heading
  float forward;  // units the player is moved along it
};

// Runs the game and records one frame of each view (each a few frames after the last), in
// the level from frame game_child::kLevelFrame on. False with the reason in *error.
bool CaptureGameFrames(const std::vector<VIEW>& views, std::vector<FRAME>* out, std::string* error);

// A frame of a run by its presented frame number, and its name.
struct SHOT {
  const char* name;
  u64 frame;  // shots are recorded in the order of their frames
};

// Runs the game with the injected input (ORV_INPUT_AT_FRAMES) and the step (called in the child
// after each presented frame, null for none) and records the shots' frames. False with the
// reason in *error.
bool CaptureShots(const char* inputs, void (*step)(u64 n), const std::vector<SHOT>& shots, std::vector<FRAME>* out,
                  std::string* error);

// The same frame drawn at another size: the viewport, the clear and screen-space vertices
// scaled (the projection stays, so the picture stretches to the new shape).
FRAME Scaled(const FRAME& f, int w, int h);

}  // namespace frame_capture
