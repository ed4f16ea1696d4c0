// The window's operations: creation, geometry, states, title, cursor, drops.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/base/log.h"
#include "platform/window/msgbox.h"
#include "platform/window/msgbox_internal.h"
#include "platform/window/window_internal.h"
#include "platform/window/window_state.h"

namespace platform::window {
namespace detail {

// Set by CreateWindow and cleared by DestroyWindow. A handle is a pointer to this object, so one
// window exists at a time.
PlatformWindow* g_window = nullptr;

// Compares addresses without reading through the handle, so it may be asked about a window that a
// message handler has just destroyed. Code that goes on after SendMessage relies on this.
bool Valid(HWND window) { return window != nullptr && window == g_window; }

DWORD Now() { return static_cast<DWORD>(SDL_GetTicks()); }

// The client area is measured in frame pixels once SetFrameMapping has set a size: a 640 pixel
// wide frame drawn into a 1280 pixel wide window gives 640, not 1280.
s32 ClientWidth(const PlatformWindow& w) { return w.frame_width > 0 ? w.frame_width : w.width; }
s32 ClientHeight(const PlatformWindow& w) { return w.frame_height > 0 ? w.frame_height : w.height; }

// Undoes the scaling of the frame into frame_dest. With a 640 wide frame shown from 100 to 1380,
// window x 740 becomes (740 - 100) * 640 / 1280 = 320. Points outside frame_dest are not clamped
// and can give values outside the frame.
POINT WindowToClient(const PlatformWindow& w, s32 x, s32 y) {
  if (w.frame_width <= 0 || w.frame_height <= 0) return {x, y};
  // An empty destination would otherwise divide by zero below.
  const s32 dw = std::max(1, w.frame_dest.right - w.frame_dest.left);
  const s32 dh = std::max(1, w.frame_dest.bottom - w.frame_dest.top);
  return {static_cast<s32>(static_cast<s64>(x - w.frame_dest.left) * w.frame_width / dw),
          static_cast<s32>(static_cast<s64>(y - w.frame_dest.top) * w.frame_height / dh)};
}

// The inverse of WindowToClient, except for whole-number rounding: with a 640 wide frame shown 320
// wide, client x 321 goes to 160 and comes back as 320.
POINT ClientToWindow(const PlatformWindow& w, s32 x, s32 y) {
  if (w.frame_width <= 0 || w.frame_height <= 0) return {x, y};
  const s32 dw = w.frame_dest.right - w.frame_dest.left;
  const s32 dh = w.frame_dest.bottom - w.frame_dest.top;
  return {w.frame_dest.left + static_cast<s32>(static_cast<s64>(x) * dw / w.frame_width),
          w.frame_dest.top + static_cast<s32>(static_cast<s64>(y) * dh / w.frame_height)};
}

// Sends the activation messages only when the state changes. The new state is stored first, so a
// handler that leads back here with the same value ends at the first test instead of sending
// again.
void SetFocused(PlatformWindow& w, bool focused) {
  if (w.focused == focused) return;
  w.focused = focused;
  HWND h = &w;
  if (focused) {
    SendMessage(h, WM_ACTIVATEAPP, 1, 0);
    SendMessage(h, WM_ACTIVATE, WA_ACTIVE, 0);
  } else {
    // The high word tells the handler that the window is minimised, so callers must set minimised
    // before they take the focus away. Losing focus reports the window first and the program
    // second, the reverse of gaining it.
    SendMessage(h, WM_ACTIVATE, WA_INACTIVE | (w.minimised ? (1u << 16) : 0u), 0);
    SendMessage(h, WM_ACTIVATEAPP, 0, 0);
  }
}

// Minimised wins over maximised, since both flags can be set at once, and reports a size of 0.
// Otherwise the size is the client area in frame pixels, width in the low word and height in the
// high word.
void SendSize(PlatformWindow& w) {
  WPARAM type = w.minimised ? SIZE_MINIMIZED : (w.maximised ? SIZE_MAXIMIZED : SIZE_RESTORED);
  LPARAM size = w.minimised ? 0 : MAKELPARAM(ClientWidth(w), ClientHeight(w));
  SendMessage(&w, WM_SIZE, type, size);
}

// Holds the file lists between DropFiles, which adds one, and DragFinish, which erases it; built
// on first use.
Drops& GetDrops() {
  static Drops drops;
  return drops;
}

}  // namespace detail

using namespace detail;

namespace {

// Goes through the validity check, so a box whose owner is already destroyed gets no parent
// window.
SDL_Window* LookupForBoxes(HWND owner) { return SdlWindowOf(owner); }

// WS_POPUP overrides the caption and sizing bits: a popup has no border whatever else its style
// asks for.
bool Decorated(DWORD style) { return (style & (WS_CAPTION | WS_THICKFRAME)) != 0 && !(style & WS_POPUP); }

// 0 means no limit, and also stands for a missing, empty or malformed value.
u64 CloseAfterFromEnvironment() {
  const char* v = std::getenv("ORV_CLOSE_AFTER_FRAMES");
  if (!v || !*v) return 0;
  char* end = nullptr;
  unsigned long long n = std::strtoull(v, &end, 10);
  // Refuses text without digits and text with anything after them, such as "12x".
  if (end == v || *end != '\0') {
    plog::Once("close-after-bad", "window: ORV_CLOSE_AFTER_FRAMES is not a whole number; ignored");
    return 0;
  }
  return n;
}

}  // namespace

// Starts SDL's video once. A driver named in SDL_VIDEODRIVER is left to SDL; without a display the
// dummy driver is used; otherwise x11 is tried before wayland.
bool EnsureVideo() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  // A failure is remembered for the life of the process, so later calls neither retry nor repeat
  // the warning.
  static bool failed = false;
  if (failed) return false;
  // SDL's quit event then comes only from the system (a signal such as SIGTERM): the window's
  // own close arrives as its close event, and the two are told apart (CLOSE_FROM_SYSTEM).
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  if (std::getenv("SDL_VIDEODRIVER")) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
  } else if (!HasDisplay()) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
  } else {
    // A named display is the one the player looks at: only its own drivers are tried, so one
    // that cannot be opened is a failure instead of a fall-back to a driver nobody sees.
    for (const char* driver : {"x11", "wayland"}) {
      // Skips a driver whose display variable is not set.
      if (!std::getenv(std::strcmp(driver, "x11") == 0 ? "DISPLAY" : "WAYLAND_DISPLAY")) continue;
      SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    }
  }
  plog::Printf(plog::Level::Warn, "window: no video (%s)", SDL_GetError());
  failed = true;
  return false;
}

SDL_Window* SdlWindowOf(HWND window) { return Valid(window) ? window->sdl : nullptr; }

// A frame size of 0 or less is stored as 0, which switches the mapping off: client and window
// coordinates are then the same. No WM_SIZE is sent, although the client size may change.
void SetFrameMapping(HWND window, s32 frame_width, s32 frame_height, const RECT& dest) {
  if (!Valid(window)) return;
  window->frame_width = frame_width > 0 ? frame_width : 0;
  window->frame_height = frame_height > 0 ? frame_height : 0;
  window->frame_dest = dest;
}

// Call once for each frame shown: the count drives both the input schedule and the automatic
// close. With close_after at 3, the third call posts WM_CLOSE.
void NotifyFramePresented(HWND window) {
  if (!Valid(window)) return;
  ++window->presented;
  RunInputSchedule(*window);
  if (window->close_after > 0 && window->presented >= window->close_after && !window->close_posted) {
    // Keeps the message to a single one, even when the program ignores it and goes on presenting.
    window->close_posted = true;
    plog::Printf(plog::Level::Info, "window: %llu frames presented; closing",
                 static_cast<unsigned long long>(window->presented));
    PostMessage(window, WM_CLOSE, 0, 0);
  }
}

u64 PresentedFrames(HWND window) { return Valid(window) ? window->presented : 0; }

// Returns null when a window already exists or a present display cannot be opened. The object
// belongs to this module until DestroyWindow deletes it. The handler sees WM_CREATE, WM_SIZE and
// WM_MOVE before the window is shown.
HWND CreateWindow(const WindowRequest& request) {
  if (g_window) return nullptr;
  auto* w = new PlatformWindow;
  w->proc = request.proc;
  w->title = request.title ? request.title : "";
  w->style = request.style;
  w->width = std::max(1, request.width);
  w->height = std::max(1, request.height);
  w->double_clicks = request.double_clicks;
  w->parent = request.parent;
  w->close_after = CloseAfterFromEnvironment();
  w->input_schedule = InputScheduleFromEnvironment();
  if (EnsureVideo()) {
    // Created hidden, so nothing appears before the handler has had its first messages; ShowWindow
    // shows it at the end.
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (!Decorated(request.style)) flags |= SDL_WINDOW_BORDERLESS;
    if (request.style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
    const int x = request.x == CW_USEDEFAULT ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : request.x;
    const int y = request.y == CW_USEDEFAULT ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : request.y;
    w->sdl = SDL_CreateWindow(w->title.c_str(), x, y, w->width, w->height, flags);
    if (!w->sdl) plog::Printf(plog::Level::Warn, "window: SDL window failed (%s); in memory", SDL_GetError());
  }
  // A display that is named but cannot be opened gives no window at all: the program must not
  // run on invisibly where a player expects to see it. Without a display (headless, SDL's
  // dummy driver) the window lives in memory.
  if (!w->sdl && HasDisplay()) {
    plog::Printf(plog::Level::Error, "window: the display cannot be opened; set ORV_HEADLESS=1 to run without one");
    delete w;
    return nullptr;
  }
  if (w->sdl) {
    // Read back because SDL chooses the position when the request leaves it open.
    SDL_GetWindowPosition(w->sdl, &w->x, &w->y);
    SDL_SetWindowData(w->sdl, "orv", w);
  } else {
    w->x = request.x == CW_USEDEFAULT ? 0 : request.x;
    w->y = request.y == CW_USEDEFAULT ? 0 : request.y;
  }
  // Must come before the first message: the functions taking a handle accept only g_window, and a
  // WM_CREATE handler may call them.
  g_window = w;
  SetMessageBoxParentLookup(LookupForBoxes);
  SendMessage(w, WM_CREATE, 0, 0);
  SendSize(*w);
  SendMessage(w, WM_MOVE, 0, MAKELPARAM(w->x, w->y));
  if (request.style & WS_VISIBLE) ShowWindow(w, SW_SHOW);
  return w;
}

namespace {
void (*g_destroy_hook)(HWND) = nullptr;
}

void SetWindowDestroyHook(void (*hook)(HWND window)) { g_destroy_hook = hook; }

bool IsWindow(HWND window) { return Valid(window); }
HWND MainWindow() { return g_window; }

// The order matters: WM_DESTROY and the hook run while the handle is still valid and the SDL
// window exists; only then is the handle retired and everything freed.
bool DestroyWindow(HWND window) {
  if (!Valid(window)) return false;
  SendMessage(window, WM_DESTROY, 0, 0);
  if (!Valid(window)) return true;  // the handler destroyed it itself
  if (g_destroy_hook) g_destroy_hook(window);
  g_window = nullptr;
  if (window->sdl) SDL_DestroyWindow(window->sdl);
  {
    Queue& q = GetQueue();
    std::lock_guard<std::mutex> lock(q.mutex);
    // Queued messages carry the raw pointer. Left in place they would name freed memory, or reach
    // a later window allocated at the same address.
    std::erase_if(q.messages, [window](const MSG& m) { return m.hwnd == window; });
  }
  delete window;
  return true;
}

// Returns DefWindowProc when no procedure was set, so a caller can chain to the result; null means
// only that the handle was not valid.
WNDPROC SetWindowProc(HWND window, WNDPROC proc) {
  if (!Valid(window)) return nullptr;
  WNDPROC old = window->proc ? window->proc : DefWindowProc;
  window->proc = proc;
  return old;
}

bool GetClientRect(HWND window, RECT* out) {
  if (!Valid(window) || !out) return false;
  *out = {0, 0, ClientWidth(*window), ClientHeight(*window)};
  return true;
}

// Uses the window's own size, which differs from GetClientRect's while a frame mapping scales the
// picture.
bool GetWindowRect(HWND window, RECT* out) {
  if (!Valid(window) || !out) return false;
  *out = {window->x, window->y, window->x + window->width, window->y + window->height};
  return true;
}

// Scales first, then adds the window's position; ScreenToClient does the opposite in the opposite
// order.
bool ClientToScreen(HWND window, POINT* point) {
  if (!Valid(window) || !point) return false;
  POINT p = ClientToWindow(*window, point->x, point->y);
  point->x = p.x + window->x;
  point->y = p.y + window->y;
  return true;
}

bool ScreenToClient(HWND window, POINT* point) {
  if (!Valid(window) || !point) return false;
  *point = WindowToClient(*window, point->x - window->x, point->y - window->y);
  return true;
}

// In full screen the move and the resize are skipped, yet the call still returns true and the show
// and hide flags still work. Unchanged values send no message.
bool SetWindowPos(HWND window, s32 x, s32 y, s32 width, s32 height, UINT flags) {
  if (!Valid(window)) return false;
  if (!(flags & SWP_NOMOVE) && !window->full_screen && (x != window->x || y != window->y)) {
    window->x = x;
    window->y = y;
    if (window->sdl) SDL_SetWindowPosition(window->sdl, x, y);
    SendMessage(window, WM_MOVE, 0, MAKELPARAM(x, y));
  }
  // The WM_MOVE handler may have destroyed the window; the same holds after WM_SIZE below.
  if (!Valid(window)) return true;
  if (!(flags & SWP_NOSIZE) && !window->full_screen) {
    width = std::max(1, width);
    height = std::max(1, height);
    if (width != window->width || height != window->height) {
      window->width = width;
      window->height = height;
      // Cleared before SendSize, which would otherwise report the new size as SIZE_MAXIMIZED.
      window->maximised = false;
      if (window->sdl) SDL_SetWindowSize(window->sdl, width, height);
      SendSize(*window);
    }
  }
  if (!Valid(window)) return true;
  if (flags & SWP_SHOWWINDOW) ShowWindow(window, SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(window, SW_HIDE);
  return true;
}

// Returns whether the window was visible before, not whether the call worked.
bool ShowWindow(HWND window, int command) {
  if (!Valid(window)) return false;
  const bool was_visible = window->visible;
  switch (command) {
    case SW_HIDE:
      window->visible = false;
      if (window->sdl) SDL_HideWindow(window->sdl);
      SetFocused(*window, false);
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
      window->visible = true;
      if (window->minimised) break;
      // Set before SendSize and SetFocused, as both read it for what they report. The maximised
      // flag is left as it was.
      window->minimised = true;
      if (window->sdl) {
        SDL_ShowWindow(window->sdl);
        SDL_MinimizeWindow(window->sdl);
      }
      SendSize(*window);
      if (Valid(window)) SetFocused(*window, false);
      break;
    case SW_MAXIMIZE:
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOW: {
      const bool was_minimised = window->minimised;
      const bool was_maximised = window->maximised;
      window->visible = true;
      if (window->sdl) SDL_ShowWindow(window->sdl);
      if (command == SW_MAXIMIZE) {
        window->minimised = false;
        window->maximised = true;
        if (window->sdl) {
          SDL_MaximizeWindow(window->sdl);
          SDL_GetWindowSize(window->sdl, &window->width, &window->height);
        }
      } else if (command != SW_SHOW || was_minimised) {
        // SW_SHOW gets here only from the minimised state, so showing a maximised window keeps it
        // maximised. Restoring a window that was maximised and then minimised clears both flags.
        window->minimised = false;
        window->maximised = false;
        if (window->sdl) SDL_RestoreWindow(window->sdl);
      }
      // WM_SIZE goes out only when a state changed, so repeated SW_SHOW calls send none.
      if (was_minimised != window->minimised || was_maximised != window->maximised) SendSize(*window);
      if (Valid(window)) SetFocused(*window, true);
      break;
    }
    default:
      return was_visible;
  }
  return was_visible;
}

bool IsIconic(HWND window) { return Valid(window) && window->minimised; }

bool SetWindowText(HWND window, const char* text) {
  if (!Valid(window)) return false;
  window->title = text ? text : "";
  if (window->sdl) SDL_SetWindowTitle(window->sdl, window->title.c_str());
  return true;
}

// Gives the style last set; ShowWindow does not update its WS_VISIBLE bit.
DWORD GetWindowStyle(HWND window) { return Valid(window) ? window->style : 0; }

// Setting WS_VISIBLE shows a hidden window, but clearing it does not hide a visible one.
void SetWindowStyle(HWND window, DWORD style) {
  if (!Valid(window)) return;
  window->style = style;
  if (window->sdl) {
    SDL_SetWindowBordered(window->sdl, Decorated(style) ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowResizable(window->sdl, (style & WS_THICKFRAME) ? SDL_TRUE : SDL_FALSE);
  }
  if ((style & WS_VISIBLE) && !window->visible) ShowWindow(window, SW_SHOW);
}

// Sends no WM_SIZE or WM_MOVE itself; it only updates the stored size and position.
bool SetFullscreen(HWND window, bool full_screen) {
  if (!Valid(window)) return false;
  if (window->full_screen == full_screen) return true;
  if (window->sdl && full_screen) {
    // The window is made to cover its display first: a full-screen state is the window
    // manager's to grant, and without one (a bare X server) the window would keep its size
    // while the frame is laid out for the whole screen, showing only its top-left part.
    SDL_Rect bounds;
    // SDL gives a negative index when it cannot tell the display; the first one is then used.
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window->sdl)), &bounds) == 0) {
      SDL_SetWindowBordered(window->sdl, SDL_FALSE);
      SDL_SetWindowPosition(window->sdl, bounds.x, bounds.y);
      SDL_SetWindowSize(window->sdl, bounds.w, bounds.h);
    }
  }
  if (window->sdl && SDL_SetWindowFullscreen(window->sdl, full_screen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    plog::Printf(plog::Level::Warn, "window: full screen switch failed (%s)", SDL_GetError());
    return false;
  }
  window->full_screen = full_screen;
  if (window->sdl) {
    SDL_GetWindowSize(window->sdl, &window->width, &window->height);
    SDL_GetWindowPosition(window->sdl, &window->x, &window->y);
  }
  return true;
}

bool IsFullscreen(HWND window) { return Valid(window) && window->full_screen; }

// Takes screen coordinates but stores the cursor in client coordinates, the same units as
// WM_MOUSEMOVE.
bool SetCursorPos(s32 x, s32 y) {
  PlatformWindow* w = g_window;
  if (!w) return false;
  POINT client{x, y};
  ScreenToClient(w, &client);
  if (w->sdl && HasDisplay()) {
    POINT in_window = ClientToWindow(*w, client.x, client.y);
    SDL_WarpMouseInWindow(w->sdl, in_window.x, in_window.y);  // SDL reports the motion itself
  } else if (client.x != w->cursor_x || client.y != w->cursor_y) {
    // No real pointer moves here, so the message is made by hand, and only when the position
    // changed.
    PostMessage(w, WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
  }
  w->cursor_x = client.x;
  w->cursor_y = client.y;
  return true;
}

void DragAcceptFiles(HWND window, bool accept) {
  if (!Valid(window)) return;
  window->accept_files = accept;
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_EventState(SDL_DROPFILE, accept ? SDL_ENABLE : SDL_DISABLE);
}

// Refused unless DragAcceptFiles has allowed drops and there is at least one file.
bool DropFiles(HWND window, const std::vector<std::string>& files) {
  if (!Valid(window) || !window->accept_files || files.empty()) return false;
  Drops& d = GetDrops();
  // Each drop has its own number, so several waiting in the queue keep their lists apart. A list
  // stays until DragFinish is called with that number.
  const WPARAM id = d.next++;
  d.lists[id] = files;
  return PostMessage(window, WM_DROPFILES, id, 0);
}

// Index 0xFFFFFFFF asks for the number of files. Without a buffer the result is the name's length,
// not counting the final zero, so a buffer needs one byte more. An unknown drop or index gives 0.
UINT DragQueryFile(WPARAM drop, UINT index, char* buffer, UINT size) {
  Drops& d = GetDrops();
  auto it = d.lists.find(drop);
  if (it == d.lists.end()) return 0;
  if (index == 0xFFFFFFFFu) return static_cast<UINT>(it->second.size());
  if (index >= it->second.size()) return 0;
  const std::string& name = it->second[index];
  if (!buffer || size == 0) return static_cast<UINT>(name.size());
  // Cuts a name that does not fit: "abcdef" with size 4 copies "abc" and a zero, and returns 3.
  const size_t n = std::min<size_t>(name.size(), size - 1);
  std::memcpy(buffer, name.data(), n);
  buffer[n] = '\0';
  return static_cast<UINT>(n);
}

// An unknown or already finished number does nothing.
void DragFinish(WPARAM drop) { GetDrops().lists.erase(drop); }

}  // namespace platform::window
