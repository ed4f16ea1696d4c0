// Presentation: the primary's pixels through the gamma table into the read-back image and,
// with a display, into an SDL streaming texture drawn on the window.
#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/base/log.h"
#include "platform/clock/clock.h"
#include "platform/capture/capture.h"
#include "platform/ddraw/display_internal.h"
#include "platform/ddraw/frame_pacer.h"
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
  bool vsync = false;  // the renderer was asked to wait for the vertical refresh
};

Presenter g_presenter;
FrontBufferImage g_front;
FramePacer g_pacer;

void FreePresenter(HWND) {
  if (g_presenter.texture) SDL_DestroyTexture(g_presenter.texture);
  if (g_presenter.renderer) SDL_DestroyRenderer(g_presenter.renderer);
  g_presenter = Presenter{};
}

// One channel of the read-back: its 8-bit value after the gamma table, placed at `place`,
// indexed by the channel's top 8 bits (all its bits when narrower).
struct ChannelTable {
  u32 out[256];
  u32 shift = 0, index_mask = 0;  // index = (raw >> shift) & index_mask
  void Build(const Channel& c, const WORD* ramp, u32 place) {
    const u32 bits = c.width >= 8 ? 8 : c.width;
    shift = c.shift + (c.width > 8 ? c.width - 8 : 0);
    index_mask = (1u << bits) - 1;
    for (u32 v = 0; v <= index_mask; ++v) {
      const u32 raw = (v << shift) & c.mask;
      out[v] = static_cast<u32>(ramp[ExpandChannel(raw, c)] >> 8) << place;
    }
  }
};

template <typename Load>
void ConvertRows(const IDirectDrawSurface7& s, u32 bytes, const ChannelTable& r, const ChannelTable& g,
                 const ChannelTable& b, Load load) {
  // Locals, so the stores into the image cannot be taken to alias the tables' fields.
  const u32 rs = r.shift, rm = r.index_mask, gs = g.shift, gm = g.index_mask, bs = b.shift, bm = b.index_mask;
  const u32 w = s.Width(), h = s.Height();
  u32* out = g_front.pixels.data();
  for (u32 y = 0; y < h; ++y) {
    const u8* row = s.Bits() + static_cast<size_t>(y) * s.Pitch();
    for (u32 x = 0; x < w; ++x) {
      const u32 raw = load(row + x * bytes);
      *out++ = r.out[(raw >> rs) & rm] | g.out[(raw >> gs) & gm] | b.out[(raw >> bs) & bm];
    }
  }
}

// The primary's pixels through the gamma ramp into 0x00RRGGBB. Runs every frame on the
// whole screen: each channel goes through one table built per frame.
void Convert(const IDirectDrawSurface7& s, const DDGAMMARAMP& gamma) {
  g_front.width = s.Width();
  g_front.height = s.Height();
  g_front.pixels.resize(static_cast<size_t>(s.Width()) * s.Height());
  const FormatInfo& f = s.Format();
  static ChannelTable red, green, blue;
  red.Build(f.r, gamma.red, 16);
  green.Build(f.g, gamma.green, 8);
  blue.Build(f.b, gamma.blue, 0);
  if (f.bytes == 4) {
    ConvertRows(s, 4, red, green, blue, [](const u8* p) {
      u32 v;
      std::memcpy(&v, p, 4);
      return v;
    });
  } else if (f.bytes == 2) {
    ConvertRows(s, 2, red, green, blue, [](const u8* p) { return static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8); });
  } else {
    const u32 bytes = f.bytes;
    ConvertRows(s, bytes, red, green, blue, [bytes](const u8* p) { return ReadRaw(p, bytes); });
  }
}

// True when an OpenGL renderer runs on a software rasteriser (a virtual X server, a machine
// without a graphics driver): there, drawing one texture a frame through OpenGL costs far
// more than the window system's own image transfer.
bool OnSoftwareOpenGl(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned name);
  auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const char* name = get ? reinterpret_cast<const char*>(get(0x1F01 /* GL_RENDERER */)) : nullptr;
  return name && (std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") ||
                  std::strstr(name, "Software Rasterizer") || std::strstr(name, "SWR"));
}

// True when the renderer presents in step with the vertical refresh.
bool RendererWaitsForRefresh() {
  SDL_RendererInfo info;
  return g_presenter.renderer && SDL_GetRendererInfo(g_presenter.renderer, &info) == 0 &&
         (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
}

// Draws the front image in the window; answers how long the renderer's present took (ms).
double Draw(HWND window, bool full_screen) {
  SDL_Window* sdl = win::SdlWindowOf(window);
  if (!sdl || g_presenter.failed) return 0;
  if (g_presenter.window != window) {
    FreePresenter(window);
    g_presenter.window = window;
    win::SetWindowDestroyHook(FreePresenter);
  }
  const bool vsync = PresentVerticalSync();
  if (!g_presenter.renderer) {
    const Uint32 sync = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    g_presenter.renderer = SDL_CreateRenderer(sdl, -1, sync);
    if (g_presenter.renderer && OnSoftwareOpenGl(g_presenter.renderer)) {
      // The software renderer straight into the window's own image instead.
      SDL_DestroyRenderer(g_presenter.renderer);
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      g_presenter.renderer = SDL_CreateRenderer(sdl, -1, SDL_RENDERER_SOFTWARE | sync);
    }
    if (!g_presenter.renderer) g_presenter.renderer = SDL_CreateRenderer(sdl, -1, SDL_RENDERER_SOFTWARE | sync);
    if (!g_presenter.renderer) {
      plog::Printf(plog::Level::Warn, "display: no renderer for the window (%s)", SDL_GetError());
      g_presenter.failed = true;
      return 0;
    }
    g_presenter.vsync = vsync;
    g_pacer.Reset();
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(g_presenter.renderer, &info) == 0)
      plog::Printf(plog::Level::Info, "display: %s renderer, %s", info.name,
                   (info.flags & SDL_RENDERER_PRESENTVSYNC) ? "waits for the vertical refresh" : "no vertical sync");
  } else if (g_presenter.vsync != vsync) {
    SDL_RenderSetVSync(g_presenter.renderer, vsync ? 1 : 0);
    g_presenter.vsync = vsync;
  }
  const int fw = static_cast<int>(g_front.width), fh = static_cast<int>(g_front.height);
  if (!g_presenter.texture || g_presenter.texture_width != fw || g_presenter.texture_height != fh) {
    if (g_presenter.texture) SDL_DestroyTexture(g_presenter.texture);
    g_presenter.texture =
        SDL_CreateTexture(g_presenter.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, fw, fh);
    g_presenter.texture_width = fw;
    g_presenter.texture_height = fh;
    if (!g_presenter.texture) return 0;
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
  const double before = platform::clock::NowMsDouble();
  SDL_RenderPresent(g_presenter.renderer);
  return platform::clock::NowMsDouble() - before;
}

// Sleeps to the next frame deadline unless the presentation itself waited for the refresh.
void Pace(IDirectDraw7* display, double present_ms) {
  DDSURFACEDESC2 mode;
  const u32 refresh = display->GetDisplayMode(&mode) == DD_OK ? mode.dwRefreshRate : 0;
  const double wait = g_pacer.AfterPresent(platform::clock::NowMsDouble(), RefreshPeriodMs(refresh),
                                           g_presenter.vsync && RendererWaitsForRefresh(), present_ms);
  if (wait >= 1.0) platform::clock::Sleep(static_cast<u32>(wait));
}

}  // namespace

void PresentPrimary(IDirectDraw7* display, DisplaySurface* primary, bool paced) {
  primary->SettlePendingWork();
  Convert(*primary, display->Gamma());
  const HWND window = display->Window();
  // Headless presentation stays unpaced: tests and benchmarks run as fast as they can.
  if (win::HasDisplay()) {
    const double present_ms = Draw(window, display->Exclusive());
    if (paced) Pace(display, present_ms);
  }
  capture::FramePresented(g_front.width, g_front.height, g_front.pixels.data());
  win::NotifyFramePresented(window);
}

FrontBufferImage FrontBufferPixels() { return g_front; }

}  // namespace platform::ddraw
