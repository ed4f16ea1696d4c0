// Internal: the display's own surfaces (the primary and its back buffer) and presentation.
#pragma once

#include <vector>

#include "platform/ddraw/display.h"

namespace platform::ddraw {

constexpr HRESULT DDERR_PRIMARYSURFACEALREADYEXISTS = MakeDdResult(564);

// A surface of the display: registered with its display object for loss and restore, and
// for the primary, shown in the window when flipped or blitted onto.
class DisplaySurface final : public IDirectDrawSurface7 {
 public:
  DisplaySurface(IDirectDraw7* display, bool primary);
  ~DisplaySurface() override;

  HRESULT Flip(IDirectDrawSurface7* target, DWORD flags) override;
  // On the primary the destination is in screen coordinates while windowed.
  HRESULT Blt(RECT* dst, IDirectDrawSurface7* src, RECT* srcRect, DWORD flags, DDBLTFX* fx) override;

  bool IsPrimary() const { return primary_; }
  void Detach() { display_ = nullptr; }  // the display object went away first
  IDirectDrawClipper* clipper = nullptr;  // one reference while attached

  // The blocks the last blit into the primary changed (the presenter copies only these into
  // the window's image); they hold while Generation() equals changed_generation, after which
  // something else wrote the surface and the whole of it counts as changed.
  std::vector<RECT> changed;
  u32 changed_generation = 0;

 private:
  // An unstretched, unkeyed copy from a surface of the same format, block by block: only the
  // blocks whose pixels differ are written and listed in `changed`. False when the blit is not
  // such a copy (the general blit then runs).
  bool CopyChangedBlocks(const RECT& dst, IDirectDrawSurface7* src, const RECT* src_rect, DWORD flags, DDBLTFX* fx);
  IDirectDraw7* display_;
  bool primary_;
};

// Shows the primary in its display's window through the gamma ramp, stores the read-back
// image and counts the frame (present.cpp). With a display and paced set, the frame then
// waits for the refresh, or for its deadline where the display offers no such wait.
void PresentPrimary(IDirectDraw7* display, DisplaySurface* primary, bool paced = true);

// The display's pixel format for a bit depth (16: RGB 565, 24: RGB 888, else XRGB 8888).
DDPIXELFORMAT DisplayPixelFormat(u32 bits);

}  // namespace platform::ddraw
