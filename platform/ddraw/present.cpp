// Presentation: the primary's pixels, with a display, into the window: straight from the
// primary when the gamma ramp leaves them as they are and SDL takes the primary's format, else
// through the gamma table into an image first. On a software renderer (a virtual X server, a
// machine without a graphics driver) they are blitted into the window's own image, otherwise
// uploaded into a streaming texture. Without a display, and for the frames the capture
// writes, the image (the read-back) is made every time.
#include <SDL.h>
#include <emmintrin.h>

#include <algorithm>
#include <cstring>
#include <vector>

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
  bool window_image = false;  // no renderer: frames are blitted into the window's own image
  SDL_Texture* texture = nullptr;
  int texture_width = 0, texture_height = 0;
  Uint32 texture_format = 0;
  bool failed = false;
  bool vsync = false;  // the renderer was asked to wait for the vertical refresh
  // The window's image as last filled: the image, its size and the frame's, and the primary
  // (serial, generation) it shows. The next frame updates only the changed blocks while all
  // of these still hold and the primary was written once since, by a block copy.
  SDL_Surface* image = nullptr;
  int image_width = 0, image_height = 0, frame_width = 0, frame_height = 0;
  u64 shown_serial = 0;
  u32 shown_generation = 0;
};

// What the window shows this frame: w x h pixels of an SDL format, pitch bytes a row.
struct Frame {
  const void* pixels;
  int w, h, pitch;
  Uint32 format;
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

// Whether the ramp leaves every 8-bit channel value as it is.
bool IdentityRamp(const DDGAMMARAMP& g) {
  for (u32 i = 0; i < 256; ++i)
    if ((g.red[i] >> 8) != i || (g.green[i] >> 8) != i || (g.blue[i] >> 8) != i) return false;
  return true;
}

// The SDL format that shows the surface's pixels as they are (the alpha byte of a 32-bit
// format ignored), or 0 when there is none.
Uint32 DirectFormat(const FormatInfo& f) {
  if (f.bytes == 4 && f.r.mask == 0xFF0000u && f.g.mask == 0xFF00u && f.b.mask == 0xFFu) return SDL_PIXELFORMAT_RGB888;
  if (f.bytes == 2 && f.r.mask == 0xF800u && f.g.mask == 0x07E0u && f.b.mask == 0x001Fu) return SDL_PIXELFORMAT_RGB565;
  return 0;
}

// 32-bit pixels with the ramp left as it is: the colour bits, the alpha byte cleared.
void CopyColourBits(const IDirectDrawSurface7& s) {
  const u32 w = s.Width(), h = s.Height();
  u32* out = g_front.pixels.data();
  const __m128i mask = _mm_set1_epi32(0x00FFFFFF);
  for (u32 y = 0; y < h; ++y, out += w) {
    const u8* row = s.Bits() + static_cast<size_t>(y) * s.Pitch();
    u32 x = 0;
    for (; x + 4 <= w; x += 4) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 4 * x));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_and_si128(v, mask));
    }
    for (; x < w; ++x) {
      u32 v;
      std::memcpy(&v, row + 4 * x, 4);
      out[x] = v & 0x00FFFFFFu;
    }
  }
}

// The primary's pixels through the gamma ramp into 0x00RRGGBB: each channel goes through one
// table built per frame (none for a 32-bit surface and a ramp that changes nothing).
void Convert(const IDirectDrawSurface7& s, const DDGAMMARAMP& gamma) {
  g_front.width = s.Width();
  g_front.height = s.Height();
  g_front.pixels.resize(static_cast<size_t>(s.Width()) * s.Height());
  const FormatInfo& f = s.Format();
  if (DirectFormat(f) == SDL_PIXELFORMAT_RGB888 && IdentityRamp(gamma)) {
    CopyColourBits(s);
    return;
  }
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

// Where the frame goes in a window of ow x oh: at the top left, or in full screen scaled to
// fill the screen with its shape kept (the frame mapping follows).
SDL_Rect Destination(HWND window, bool full_screen, int fw, int fh, int ow, int oh) {
  SDL_Rect dest{0, 0, fw, fh};
  if (full_screen && fw > 0 && fh > 0) {
    const double scale = std::min(static_cast<double>(ow) / fw, static_cast<double>(oh) / fh);
    dest.w = static_cast<int>(fw * scale);
    dest.h = static_cast<int>(fh * scale);
    dest.x = (ow - dest.w) / 2;
    dest.y = (oh - dest.h) / 2;
    win::SetFrameMapping(window, fw, fh, RECT{dest.x, dest.y, dest.x + dest.w, dest.y + dest.h});
  }
  return dest;
}

// The frame into the window's own image: one blit (converting or scaling as needed), black
// around it; with changed blocks of a frame whose image is otherwise the one shown, only
// those are copied and sent. Answers how long the update took (ms).
double DrawIntoWindowImage(SDL_Window* sdl, HWND window, bool full_screen, const Frame& f,
                           const std::vector<RECT>* changed) {
  SDL_Surface* image = SDL_GetWindowSurface(sdl);
  if (!image) return 0;
  SDL_Surface* source =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<void*>(f.pixels), f.w, f.h, SDL_BITSPERPIXEL(f.format), f.pitch, f.format);
  if (!source) return 0;
  Presenter& p = g_presenter;
  const bool same_image = image == p.image && image->w == p.image_width && image->h == p.image_height &&
                          f.w == p.frame_width && f.h == p.frame_height;
  p.image = image, p.image_width = image->w, p.image_height = image->h, p.frame_width = f.w, p.frame_height = f.h;
  if (changed && same_image && !full_screen) {
    std::vector<SDL_Rect> rects;
    rects.reserve(changed->size());
    for (const RECT& c : *changed) {
      SDL_Rect from{c.left, c.top, c.right - c.left, c.bottom - c.top}, to = from;
      SDL_BlitSurface(source, &from, image, &to);
      rects.push_back(from);
    }
    SDL_FreeSurface(source);
    const double before = platform::clock::NowMsDouble();
    if (!rects.empty()) SDL_UpdateWindowSurfaceRects(sdl, rects.data(), static_cast<int>(rects.size()));
    return platform::clock::NowMsDouble() - before;
  }
  const SDL_Rect dest = Destination(window, full_screen, f.w, f.h, image->w, image->h);
  // Black where the frame does not reach: the bands beside and below it.
  const Uint32 black = SDL_MapRGB(image->format, 0, 0, 0);
  const SDL_Rect bands[4] = {{0, 0, image->w, dest.y},
                             {0, dest.y + dest.h, image->w, image->h - dest.y - dest.h},
                             {0, dest.y, dest.x, dest.h},
                             {dest.x + dest.w, dest.y, image->w - dest.x - dest.w, dest.h}};
  for (const SDL_Rect& band : bands)
    if (band.w > 0 && band.h > 0) SDL_FillRect(image, &band, black);
  SDL_Rect to = dest;
  if (dest.w == f.w && dest.h == f.h) SDL_BlitSurface(source, nullptr, image, &to);
  else SDL_BlitScaled(source, nullptr, image, &to);
  SDL_FreeSurface(source);
  const double before = platform::clock::NowMsDouble();
  SDL_UpdateWindowSurface(sdl);
  return platform::clock::NowMsDouble() - before;
}

// Draws the frame in the window; answers how long the renderer's present took (ms). changed:
// the only blocks that differ from the frame shown before, or null.
double Draw(HWND window, bool full_screen, const Frame& f, const std::vector<RECT>* changed) {
  SDL_Window* sdl = win::SdlWindowOf(window);
  if (!sdl || g_presenter.failed) return 0;
  if (g_presenter.window != window) {
    FreePresenter(window);
    g_presenter.window = window;
    win::SetWindowDestroyHook(FreePresenter);
  }
  const bool vsync = PresentVerticalSync();
  if (!g_presenter.renderer && !g_presenter.window_image) {
    const Uint32 sync = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    g_presenter.renderer = SDL_CreateRenderer(sdl, -1, sync);
    SDL_RendererInfo info;
    const bool software = !g_presenter.renderer || OnSoftwareOpenGl(g_presenter.renderer) ||
                          (SDL_GetRendererInfo(g_presenter.renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE));
    if (software) {
      // A renderer that draws in software adds copies the window's own image does without.
      if (g_presenter.renderer) SDL_DestroyRenderer(g_presenter.renderer);
      g_presenter.renderer = nullptr;
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      if (!SDL_GetWindowSurface(sdl)) {
        plog::Printf(plog::Level::Warn, "display: no image for the window (%s)", SDL_GetError());
        g_presenter.failed = true;
        return 0;
      }
      g_presenter.window_image = true;
      g_presenter.vsync = false;
      g_pacer.Reset();
      plog::Printf(plog::Level::Info, "display: frames go into the window's image, no vertical sync");
    } else {
      g_presenter.vsync = vsync;
      g_pacer.Reset();
      if (SDL_GetRendererInfo(g_presenter.renderer, &info) == 0)
        plog::Printf(plog::Level::Info, "display: %s renderer, %s", info.name,
                     (info.flags & SDL_RENDERER_PRESENTVSYNC) ? "waits for the vertical refresh" : "no vertical sync");
    }
  } else if (g_presenter.renderer && g_presenter.vsync != vsync) {
    SDL_RenderSetVSync(g_presenter.renderer, vsync ? 1 : 0);
    g_presenter.vsync = vsync;
  }
  if (g_presenter.window_image) return DrawIntoWindowImage(sdl, window, full_screen, f, changed);
  if (!g_presenter.texture || g_presenter.texture_width != f.w || g_presenter.texture_height != f.h ||
      g_presenter.texture_format != f.format) {
    if (g_presenter.texture) SDL_DestroyTexture(g_presenter.texture);
    g_presenter.texture = SDL_CreateTexture(g_presenter.renderer, f.format, SDL_TEXTUREACCESS_STREAMING, f.w, f.h);
    g_presenter.texture_width = f.w;
    g_presenter.texture_height = f.h;
    g_presenter.texture_format = f.format;
    if (!g_presenter.texture) return 0;
  }
  SDL_UpdateTexture(g_presenter.texture, nullptr, f.pixels, f.pitch);
  int ow = f.w, oh = f.h;
  SDL_GetRendererOutputSize(g_presenter.renderer, &ow, &oh);
  const SDL_Rect dest = Destination(window, full_screen, f.w, f.h, ow, oh);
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
  const bool shown = win::HasDisplay();
  const Uint32 direct = IdentityRamp(display->Gamma()) ? DirectFormat(primary->Format()) : 0;
  const bool image = !shown || !direct || capture::WillCapture();
  if (image) Convert(*primary, display->Gamma());
  const HWND window = display->Window();
  // Headless presentation stays unpaced: tests and benchmarks run as fast as they can.
  if (shown) {
    const Frame f = direct ? Frame{primary->Bits(), static_cast<int>(primary->Width()),
                                   static_cast<int>(primary->Height()), primary->Pitch(), direct}
                           : Frame{g_front.pixels.data(), static_cast<int>(g_front.width),
                                   static_cast<int>(g_front.height), static_cast<int>(g_front.width * 4),
                                   SDL_PIXELFORMAT_RGB888};
    // Only the blocks the last copy changed, when it is the one write since the frame shown.
    const bool one_copy = direct && primary->Generation() == primary->changed_generation &&
                          g_presenter.shown_serial == primary->Serial() &&
                          g_presenter.shown_generation + 1 == primary->Generation();
    const double present_ms = Draw(window, display->Exclusive(), f, one_copy ? &primary->changed : nullptr);
    g_presenter.shown_serial = primary->Serial();
    g_presenter.shown_generation = primary->Generation();
    if (paced) Pace(display, present_ms);
  }
  capture::FramePresented(primary->Width(), primary->Height(), image ? g_front.pixels.data() : nullptr);
  win::NotifyFramePresented(window);
}

FrontBufferImage FrontBufferPixels() { return g_front; }

}  // namespace platform::ddraw
