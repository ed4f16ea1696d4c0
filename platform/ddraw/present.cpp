// Presentation: the primary's pixels through the gamma table into the read-back image and,
// with a display, into an SDL streaming texture drawn on the window.
#include <SDL.h>

#include <algorithm>

#include "platform/base/log.h"
#include "platform/capture/capture.h"
#include "platform/ddraw/display_internal.h"
#include "platform/window/msgbox.h"
#include "platform/window/window.h"
#include "platform/window/window_internal.h"

namespace platform::ddraw {
namespace {

namespace win = platform::window;

struct Presenter {
  HWND window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int texture_width = 0, texture_height = 0;
  bool failed = false;
};

Presenter g_presenter;
FrontBufferImage g_front;

void FreePresenter(HWND) {
  if (g_presenter.texture) SDL_DestroyTexture(g_presenter.texture);
  if (g_presenter.renderer) SDL_DestroyRenderer(g_presenter.renderer);
  g_presenter = Presenter{};
}

void Convert(const IDirectDrawSurface7& s, const DDGAMMARAMP& gamma) {
  g_front.width = s.Width();
  g_front.height = s.Height();
  g_front.pixels.resize(static_cast<size_t>(s.Width()) * s.Height());
  const FormatInfo& f = s.Format();
  u32* out = g_front.pixels.data();
  for (u32 y = 0; y < s.Height(); ++y) {
    const u8* row = s.Bits() + static_cast<size_t>(y) * s.Pitch();
    for (u32 x = 0; x < s.Width(); ++x) {
      const u32 argb = UnpackARGB(ReadRaw(row + x * f.bytes, f.bytes), f);
      const u32 r = gamma.red[(argb >> 16) & 255] >> 8;
      const u32 g = gamma.green[(argb >> 8) & 255] >> 8;
      const u32 b = gamma.blue[argb & 255] >> 8;
      *out++ = (r << 16) | (g << 8) | b;
    }
  }
}

void Draw(HWND window, bool full_screen) {
  SDL_Window* sdl = win::SdlWindowOf(window);
  if (!sdl || g_presenter.failed) return;
  if (g_presenter.window != window) {
    FreePresenter(window);
    g_presenter.window = window;
    win::SetWindowDestroyHook(FreePresenter);
  }
  if (!g_presenter.renderer) {
    g_presenter.renderer = SDL_CreateRenderer(sdl, -1, 0);
    if (!g_presenter.renderer) g_presenter.renderer = SDL_CreateRenderer(sdl, -1, SDL_RENDERER_SOFTWARE);
    if (!g_presenter.renderer) {
      plog::Printf(plog::Level::Warn, "display: no renderer for the window (%s)", SDL_GetError());
      g_presenter.failed = true;
      return;
    }
  }
  const int fw = static_cast<int>(g_front.width), fh = static_cast<int>(g_front.height);
  if (!g_presenter.texture || g_presenter.texture_width != fw || g_presenter.texture_height != fh) {
    if (g_presenter.texture) SDL_DestroyTexture(g_presenter.texture);
    g_presenter.texture =
        SDL_CreateTexture(g_presenter.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, fw, fh);
    g_presenter.texture_width = fw;
    g_presenter.texture_height = fh;
    if (!g_presenter.texture) return;
  }
  SDL_UpdateTexture(g_presenter.texture, nullptr, g_front.pixels.data(), fw * 4);
  int ow = fw, oh = fh;
  SDL_GetRendererOutputSize(g_presenter.renderer, &ow, &oh);
  SDL_Rect dest{0, 0, fw, fh};
  if (full_screen && fw > 0 && fh > 0) {
    // Scaled to fill the screen with the frame's shape kept; the rest stays black.
    const double scale = std::min(static_cast<double>(ow) / fw, static_cast<double>(oh) / fh);
    dest.w = static_cast<int>(fw * scale);
    dest.h = static_cast<int>(fh * scale);
    dest.x = (ow - dest.w) / 2;
    dest.y = (oh - dest.h) / 2;
    win::SetFrameMapping(window, fw, fh, RECT{dest.x, dest.y, dest.x + dest.w, dest.y + dest.h});
  }
  SDL_SetRenderDrawColor(g_presenter.renderer, 0, 0, 0, 255);
  SDL_RenderClear(g_presenter.renderer);
  SDL_RenderCopy(g_presenter.renderer, g_presenter.texture, nullptr, &dest);
  SDL_RenderPresent(g_presenter.renderer);
}

}  // namespace

void PresentPrimary(IDirectDraw7* display, DisplaySurface* primary) {
  primary->SettlePendingWork();
  Convert(*primary, display->Gamma());
  const HWND window = display->Window();
  if (win::HasDisplay()) Draw(window, display->Exclusive());
  capture::FramePresented(g_front.width, g_front.height, g_front.pixels.data());
  win::NotifyFramePresented(window);
}

FrontBufferImage FrontBufferPixels() { return g_front; }

}  // namespace platform::ddraw
