// Window and message loop of the game until the display framework's own takes over.
#include "app/application_loop.h"

#include "app/exit_routine.h"
#include "app/frame_step.h"
#include "platform/window/window.h"
#include "platform/window/window_internal.h"

namespace win = platform::window;

namespace {
HWND g_window = nullptr;

// Turns the window's destruction into a quit message with code 0, which ends KREPA_RunMainLoop;
// other messages get the default handling.
LRESULT Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == win::WM_DESTROY) {
    win::PostQuitMessage(0);
    return 0;
  }
  return win::DefWindowProc(window, message, wparam, lparam);
}

void MessageHook(HWND window, UINT message) { win::SendMessage(window, message, 0, 0); }
}  // namespace

bool KREPA_CreateMainWindow(const char* caption, s32 width, s32 height) {
  win::WindowRequest r;
  r.title = caption;
  r.style = win::WS_CAPTION | win::WS_SYSMENU | win::WS_MINIMIZEBOX;
  r.width = width;
  r.height = height;
  r.proc = Proc;
  g_window = win::CreateWindow(r);
  if (g_window) KREPA_SetWindowMessageHook(MessageHook);
  return g_window != nullptr;
}

HWND KREPA_MainWindow() { return g_window; }

int KREPA_RunMainLoop() {
  win::MSG msg{};
  for (;;) {
    while (win::PeekMessage(&msg, true)) {
      if (msg.message == win::WM_QUIT) {
        // Forgotten here so that KREPA_MainWindow answers null once the loop has ended.
        g_window = nullptr;
        return static_cast<int>(msg.wParam);
      }
      win::DispatchMessage(&msg);
    }
    // With the window gone no frame may run, but polling goes on until the quit message arrives.
    if (!g_window || !win::IsWindow(g_window)) continue;
    // A nonzero step destroys the window instead of returning, so this exit also passes through
    // Proc and the quit message.
    if (KREPA_FrameStep() != 0) {
      win::DestroyWindow(g_window);
      continue;
    }
    win::NotifyFramePresented(g_window);
  }
}
