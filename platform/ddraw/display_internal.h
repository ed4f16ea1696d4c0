// Internal: the display's own surfaces (the primary and its back buffer) and presentation.
#pragma once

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

 private:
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
