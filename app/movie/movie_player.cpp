#include "app/movie/movie_player.h"

#include "app/base/config_values.h"
#include "app/display/d3d_application.h"
#include "app/input/input_object.h"
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/base/log.h"
#include "platform/clock/clock.h"
#include "platform/dinput/dik.h"
#include "platform/movie/movie.h"
#include "platform/window/window.h"

u8 ORV_VIDEO_Skipped = 0;
s32 ORV_VIDEO_Played = 0;

namespace {
namespace dd = platform::ddraw;

// One channel's place in a pixel format: the 8-bit value is cut to the mask's width and
// shifted into it.
struct ChannelPlace {
  int shift = 0, drop = 8;
  DWORD mask = 0;
  explicit ChannelPlace(DWORD m) : mask(m) {
    if (!m) return;
    int bits = 0;
    while (!((m >> shift) & 1)) ++shift;
    while (shift + bits < 32 && ((m >> (shift + bits)) & 1)) ++bits;
    drop = bits >= 8 ? 0 : 8 - bits;
  }
  u32 Put(u32 v8) const { return mask ? ((v8 >> drop) << shift) & mask : 0; }
};

platform::movie::Movie* g_movie = nullptr;  // the movie of the running ORV_VIDEO_Play call

VIDEO_HOOKS g_hooks;

void DrawInto(u32* pixels, s32 width, s32 height, s32 pitch, void* context) {
  platform::movie::DrawFrame(static_cast<platform::movie::Movie*>(context), pixels, width, height, pitch);
}

}  // namespace

// A key held down has its edge counter above 0 after the poll. Mouse buttons and the wheel
// have no key counter, so they never count.
bool ORV_VIDEO_SkipKeyDown(bool any_key) {
  if (!direct_input) return false;
  if (any_key) {
    for (s32 c : direct_input->key_counters)
      if (c > 0) return true;
    return false;
  }
  namespace di = platform::dinput;
  for (int key : {di::DIK_ESCAPE, di::DIK_SPACE, di::DIK_RETURN})
    if (direct_input->key_counters[key] > 0) return true;
  return false;
}

bool ORV_VIDEO_DrawToDisplay(HWND, void (*draw)(u32*, s32, s32, s32, void*), void* context) {
  CD3DApplication* app = ApplicationObject;
  if (!app || !app->framework || !app->framework->back) return false;
  DisplayFramework* fw = app->framework;
  const s32 w = static_cast<s32>(fw->width), h = static_cast<s32>(fw->height);
  if (w <= 0 || h <= 0) return false;
  static std::vector<u32> image;
  image.assign(static_cast<size_t>(w) * h, 0);
  draw(image.data(), w, h, w, context);
  dd::DDSURFACEDESC2 desc;
  if (fw->back->Lock(nullptr, &desc, dd::DDLOCK_WAIT, nullptr) != 0) return false;
  const dd::DDPIXELFORMAT& f = desc.ddpfPixelFormat;
  const u32 bytes = f.dwRGBBitCount / 8;
  const s32 rows = std::min<s32>(h, static_cast<s32>(desc.dwHeight)), cols = std::min<s32>(w, static_cast<s32>(desc.dwWidth));
  const bool same = bytes == 4 && f.dwRBitMask == 0xFF0000 && f.dwGBitMask == 0xFF00 && f.dwBBitMask == 0xFF;
  const ChannelPlace r(f.dwRBitMask), g(f.dwGBitMask), b(f.dwBBitMask);
  for (s32 y = 0; y < rows; ++y) {
    u8* row = static_cast<u8*>(desc.lpSurface) + static_cast<size_t>(y) * desc.lPitch;
    const u32* src = image.data() + static_cast<size_t>(y) * w;
    if (same) {
      std::memcpy(row, src, static_cast<size_t>(cols) * 4);
      continue;
    }
    for (s32 x = 0; x < cols; ++x) {
      const u32 c = src[x];
      const u32 v = r.Put((c >> 16) & 255) | g.Put((c >> 8) & 255) | b.Put(c & 255);
      if (bytes == 2) {
        const u16 v16 = static_cast<u16>(v);
        std::memcpy(row + 2 * x, &v16, 2);
      } else if (bytes == 4) {
        std::memcpy(row + 4 * x, &v, 4);
      } else if (bytes == 3) {
        std::memcpy(row + 3 * x, &v, 3);
      }
    }
  }
  fw->back->Unlock(nullptr);
  fw->Present();
  return true;
}

VIDEO_HOOKS& ORV_VIDEO_Hooks() { return g_hooks; }

void ORV_VIDEO_Release() {
  platform::movie::Close(g_movie);
  g_movie = nullptr;
}

bool ORV_VIDEO_Play(HWND window, const char* path) {
  ORV_VIDEO_Release();
  g_movie = path && *path ? platform::movie::Open(path) : nullptr;
  if (!g_movie) return false;
  // The client area starts black, as the window is before the first picture.
  ORV_VIDEO_DrawToDisplay(window, DrawInto, nullptr);
  if (direct_input)
    for (s32& c : direct_input->key_counters) c = 0;
  const double start = platform::clock::NowMsDouble();
  double next_time = 0;
  bool have_next = platform::movie::NextFrame(g_movie, &next_time);
  bool ended = !have_next;
  while (!ended && !ORV_VIDEO_Skipped) {
    // The window's events are taken in (not dispatched), so the devices see keys and the
    // display server sees a live window.
    platform::window::MSG pending;
    platform::window::PeekMessage(&pending, false);
    if (direct_input) direct_input->Poll();
    if (ORV_VIDEO_SkipKeyDown(g_hooks.keys_may_skip())) {
      ORV_VIDEO_Skipped = 1;
      break;
    }
    // The frame is shown once its time has come; in manual time the clock moves only with
    // the presented frames, so each pass shows the next frame.
    const double elapsed = platform::clock::NowMsDouble() - start;
    if (next_time <= elapsed || platform::clock::IsManualTime()) {
      if (!ORV_VIDEO_DrawToDisplay(window, DrawInto, g_movie) && platform::clock::IsManualTime())
        platform::clock::AdvanceManualTime(40.0);  // no display: the movie still ends
      have_next = platform::movie::NextFrame(g_movie, &next_time);
      ended = !have_next;
    }
  }
  ORV_VIDEO_Release();
  ++ORV_VIDEO_Played;
  return true;
}

bool ORV_VIDEO_PlayFile(HWND window, const char* path) { return ORV_VIDEO_Play(window, path); }
