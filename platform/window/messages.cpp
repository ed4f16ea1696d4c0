// The message queue, the two pumps, sending and posting, the default handling and the
// translation of SDL events into window messages.
#include <SDL.h>

#include <chrono>

#include "platform/base/log.h"
#include "platform/dinput/hub.h"
#include "platform/window/msgbox_internal.h"
#include "platform/window/window_internal.h"
#include "platform/window/window_state.h"

namespace platform::window {
namespace detail {

// The one queue of the process, built on first use so that it doesn't depend on the order of
// static initialisation.
Queue& GetQueue() {
  static Queue queue;
  return queue;
}

namespace {

// Stamps the message with the current time and appends it under the lock. The waiters are notified
// after the lock is released, so a woken thread need not block on it again.
void Post(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  Queue& q = GetQueue();
  {
    std::lock_guard<std::mutex> lock(q.mutex);
    q.messages.push_back({window, message, wparam, lparam, Now()});
  }
  q.posted.notify_all();
}

// Reads the buttons and modifiers SDL holds at the moment of translation, not a state stored with
// the event.
WPARAM MouseKeyFlags() {
  WPARAM flags = 0;
  const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
  if (buttons & SDL_BUTTON_LMASK) flags |= MK_LBUTTON;
  if (buttons & SDL_BUTTON_RMASK) flags |= MK_RBUTTON;
  if (buttons & SDL_BUTTON_MMASK) flags |= MK_MBUTTON;
  const SDL_Keymod mods = SDL_GetModState();
  if (mods & KMOD_SHIFT) flags |= MK_SHIFT;
  if (mods & KMOD_CTRL) flags |= MK_CONTROL;
  return flags;
}

// The ranges rely on SDL's codes for letters, digits and F1 to F12 being consecutive: SDLK_c gives
// 'A' + 2 = 'C'. Left and right modifiers share one code. A key not listed gives 0, and its
// message is still posted.
WPARAM VirtualKeyOf(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<WPARAM>('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<WPARAM>('0' + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + static_cast<WPARAM>(key - SDLK_F1);
  switch (key) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN: case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL: case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT: case SDLK_RALT: return VK_MENU;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_DELETE: return VK_DELETE;
    default: return 0;
  }
}

void TranslateKey(PlatformWindow& w, const SDL_KeyboardEvent& e) {
  const u8 code = platform::dinput::ScanCodeOfSdl(e.keysym.scancode);
  const bool down = e.type == SDL_KEYDOWN;
  const bool alt = (e.keysym.mod & KMOD_ALT) != 0;
  // Builds the Windows key lParam: repeat count 1, scan code from bit 16, extended key in bit 24,
  // Alt in 29, previously down in 30, release in 31. For code 0x1E a first press gives 0x001E0001
  // and the release 0xC01E0001.
  u32 lp = 1u | (static_cast<u32>(code & 0x7F) << 16);
  if (code & 0x80) lp |= 1u << 24;
  if (alt) lp |= 1u << 29;
  if (!down || e.repeat) lp |= 1u << 30;
  if (!down) lp |= 1u << 31;
  // F10 counts as a system key even without Alt, as on Windows.
  const bool system = alt || e.keysym.sym == SDLK_F10;
  const UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  Post(&w, message, VirtualKeyOf(e.keysym.sym), static_cast<LPARAM>(lp));
}

// Each change is compared with the state kept in w first, so an echo of something already recorded
// sends nothing. The new state is stored before the message goes out.
void TranslateWindowEvent(PlatformWindow& w, const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
      Post(&w, WM_CLOSE, 0, 0);
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      Post(&w, WM_PAINT, 0, 0);
      break;
    case SDL_WINDOWEVENT_MOVED:
      // Moves in full screen are ignored, which leaves w.x and w.y at their earlier values.
      if (w.full_screen || (e.data1 == w.x && e.data2 == w.y)) break;
      w.x = e.data1;
      w.y = e.data2;
      Post(&w, WM_MOVE, 0, MAKELPARAM(w.x, w.y));
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      if (e.data1 == w.width && e.data2 == w.height) break;  // already told (SetWindowPos)
      w.width = e.data1;
      w.height = e.data2;
      SendSize(w);
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      if (w.minimised) break;
      w.minimised = true;
      SendSize(w);
      break;
    case SDL_WINDOWEVENT_MAXIMIZED:
      // A maximised window that was minimised may come back with this event, so it is a repeat
      // only when the window isn't minimised.
      if (w.maximised && !w.minimised) break;
      w.minimised = false;
      w.maximised = true;
      SendSize(w);
      break;
    case SDL_WINDOWEVENT_RESTORED:
      if (!w.minimised && !w.maximised) break;
      w.minimised = false;
      w.maximised = false;
      SendSize(w);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      SetFocused(w, true);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      SetFocused(w, false);
      break;
    default:
      break;
  }
}

// Windows numbers each button's messages in a row: down, up, double click. For the left button,
// base + 1 is WM_LBUTTONUP and base + 2 is WM_LBUTTONDBLCLK. Other buttons give 0, which Translate
// drops.
UINT ButtonMessage(Uint8 button, bool down, bool dbl) {
  const UINT base = button == SDL_BUTTON_LEFT ? WM_LBUTTONDOWN
                    : button == SDL_BUTTON_RIGHT ? WM_RBUTTONDOWN
                    : button == SDL_BUTTON_MIDDLE ? WM_MBUTTONDOWN : 0;
  if (base == 0) return 0;
  return down ? (dbl ? base + 2 : base) : base + 1;
}

// Paths gathered from SDL_DROPBEGIN to SDL_DROPCOMPLETE, so that files dropped together reach
// DropFiles in one call.
std::vector<std::string> g_dropping;

void Translate(const SDL_Event& e) {
  PlatformWindow* w = g_window;
  if (!w) return;
  switch (e.type) {
    case SDL_QUIT:  // only the system's (the window's own close is its close event)
      Post(w, WM_CLOSE, CLOSE_FROM_SYSTEM, 0);
      break;
    case SDL_WINDOWEVENT:
      TranslateWindowEvent(*w, e.window);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      TranslateKey(*w, e.key);
      break;
    case SDL_MOUSEMOTION: {
      POINT p = WindowToClient(*w, e.motion.x, e.motion.y);
      // Kept for the wheel case below and as the starting point of RunInputSchedule.
      w->cursor_x = p.x;
      w->cursor_y = p.y;
      Post(w, WM_MOUSEMOVE, MouseKeyFlags(), MAKELPARAM(p.x, p.y));
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      // SDL keeps counting quick clicks, so only every even one is a double: four in a row give
      // down, double, down, double.
      const bool dbl = down && w->double_clicks && e.button.clicks >= 2 && e.button.clicks % 2 == 0;
      const UINT message = ButtonMessage(e.button.button, down, dbl);
      if (message == 0) break;
      POINT p = WindowToClient(*w, e.button.x, e.button.y);
      Post(w, message, MouseKeyFlags(), MAKELPARAM(p.x, p.y));
      break;
    }
    case SDL_MOUSEWHEEL: {
      // Windows counts 120 units for one notch of the wheel.
      s32 delta = e.wheel.y * 120;
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) delta = -delta;
      if (delta == 0) break;
      // The wheel message carries screen coordinates, unlike the other mouse messages, so the last
      // known client point is converted.
      POINT screen{w->cursor_x, w->cursor_y};
      ClientToScreen(w, &screen);
      // Going through u16 keeps a negative delta within its 16 bits: -120 becomes 0xFF88 in the
      // high word and doesn't spread into the bits above.
      Post(w, WM_MOUSEWHEEL, (static_cast<WPARAM>(static_cast<u16>(delta)) << 16) | MouseKeyFlags(),
           MAKELPARAM(screen.x, screen.y));
      break;
    }
    case SDL_DROPBEGIN:
      g_dropping.clear();
      break;
    case SDL_DROPFILE:
      if (e.drop.file) {
        g_dropping.emplace_back(e.drop.file);
        // SDL2 hands the path over to the receiver, so it is freed once the copy is made.
        SDL_free(e.drop.file);
      }
      break;
    case SDL_DROPCOMPLETE:
      DropFiles(w, g_dropping);
      g_dropping.clear();
      break;
    default:
      break;
  }
}

bool Take(MSG* out, bool remove) {
  Queue& q = GetQueue();
  std::lock_guard<std::mutex> lock(q.mutex);
  if (!q.messages.empty()) {
    *out = q.messages.front();
    if (remove) q.messages.pop_front();
    return true;
  }
  // WM_QUIT is made from the flag only when the queue is empty, so messages already posted are
  // handed out before it.
  if (q.quit) {
    *out = {nullptr, WM_QUIT, static_cast<WPARAM>(q.quit_code), 0, Now()};
    if (remove) q.quit = false;
    return true;
  }
  return false;
}

}  // namespace

void DeliverEvent(const SDL_Event& e) { Translate(e); }

void PumpSdlEvents() {
  // A box that the system's request to end closed: the request goes on to the window.
  if (g_window && TakeSystemEndRequest()) Post(g_window, WM_CLOSE, CLOSE_FROM_SYSTEM, 0);
  // Without SDL video there is nothing to poll; such a window gets its events through
  // DeliverEvent.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) Translate(e);
}

}  // namespace detail

using namespace detail;

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  (void)lparam;
  if (!Valid(window)) return 0;
  switch (message) {
    case WM_CLOSE:
      // A window procedure that handles WM_CLOSE itself, without passing it on to here, keeps its
      // window open.
      DestroyWindow(window);
      return 0;
    case WM_SYSKEYDOWN:
      // Bit 29 is the Alt flag set by TranslateKey. Alt+F4 becomes SC_CLOSE, then WM_CLOSE, each
      // one posted so that the window's own procedure sees it first.
      if (wparam == VK_F4 && (lparam & (1 << 29))) PostMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_SYSCOMMAND:
      // Windows keeps the low four bits of a system command for its own use, so they are masked
      // off before the comparison.
      switch (wparam & 0xFFF0) {
        case SC_CLOSE: PostMessage(window, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(window, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(window, SW_MAXIMIZE); break;
        case SC_RESTORE: ShowWindow(window, SW_RESTORE); break;
        default: break;  // sizing, moving, the screen saver and the rest: nothing here
      }
      return 0;
    case WM_NCHITTEST:
      return HTCLIENT;
    default:
      return 0;
  }
}

// Never waits. With remove false the message stays and the next call returns it again.
bool PeekMessage(MSG* out, bool remove) {
  if (!out) return false;
  PumpSdlEvents();
  return Take(out, remove);
}

// Blocks until there is a message, and answers false for WM_QUIT or a null out, which ends the
// usual loop.
bool GetMessage(MSG* out) {
  if (!out) return false;
  for (;;) {
    PumpSdlEvents();
    if (Take(out, true)) return out->message != WM_QUIT;
    if (g_window && g_window->sdl) {
      // The null pointer leaves the event in SDL's queue for the next pump. A post from another
      // thread doesn't wake this wait, so the 10 ms limit bounds how late it is noticed.
      SDL_WaitEventTimeout(nullptr, 10);
    } else {
      Queue& q = GetQueue();
      std::unique_lock<std::mutex> lock(q.mutex);
      // A post or a quit request wakes this wait at once; the time limit lets PumpSdlEvents run
      // again even when neither comes.
      q.posted.wait_for(lock, std::chrono::milliseconds(10),
                        [&q] { return !q.messages.empty() || q.quit; });
    }
  }
}

bool TranslateMessage(const MSG* msg) {
  (void)msg;
  return false;
}

LRESULT DispatchMessage(const MSG* msg) {
  // A message without a valid window, such as WM_QUIT with its null handle, has no procedure to go
  // to.
  if (!msg || !Valid(msg->hwnd)) return 0;
  return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

bool PostMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // The window is compared, not used: any thread may post.
  if (window == nullptr || window != g_window) return false;
  Post(window, message, wparam, lparam);
  return true;
}

// Calls the procedure directly on the calling thread and returns its result, so the message
// overtakes whatever is still queued.
LRESULT SendMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!Valid(window)) return 0;
  WNDPROC proc = window->proc ? window->proc : DefWindowProc;
  return proc(window, message, wparam, lparam);
}

// Sets a flag instead of queuing a message, which lets Take hold the quit back until the queue is
// empty. A later call before then replaces the code.
void PostQuitMessage(int code) {
  Queue& q = GetQueue();
  {
    std::lock_guard<std::mutex> lock(q.mutex);
    q.quit = true;
    q.quit_code = code;
  }
  q.posted.notify_all();
}

void DiscardMessages() {
  // Pumping first turns waiting SDL events into messages, so they are discarded too. It must come
  // before the lock, because Post takes the same non-recursive mutex.
  PumpSdlEvents();
  Queue& q = GetQueue();
  std::lock_guard<std::mutex> lock(q.mutex);
  q.messages.clear();
  q.quit = false;
}

}  // namespace platform::window
