// The application's window handling: the handler, the message loop, the pump for long
// computations, the mouse, and the framework's error boxes.
#include <algorithm>
#include <string>

#include "app/display/d3d_application.h"
#include "app/display/window_input.h"
#include "app/base/player_record.h"
#include "app/base/interface_values.h"
#include "app/base/menu_values.h"
#include "platform/window/msgbox.h"
#include "platform/window/window.h"

namespace win = platform::window;

// Filled by the window messages and emptied of its motion by RenderFrame.
INPUT_WINDOW_STATE input_window;
// While nonzero, the button messages below update the mouse button flags; at 0 they leave them
// alone.
u8 FrameStepMessageMouse = 1;

// Windows calls a plain function, so this forwards to the application object. Until one is
// designated, messages get the default handling.
LRESULT D3DWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (ApplicationObject) return ApplicationObject->HandleMessage(window, message, wparam, lparam);
  return win::DefWindowProc(window, message, wparam, lparam);
}

// Messages come first: a frame is drawn only when the queue is empty and the application is both
// active and ready.
int CD3DApplication::Run() {
  InitBeforeFirstFrame();
  for (;;) {
    win::MSG msg;
    // When active it polls, so that frames can run between messages. When inactive it sleeps in
    // GetMessage until a message arrives, using no processor time while minimised.
    const bool got = active ? win::PeekMessage(&msg, true) : (win::GetMessage(&msg), true);
    if (got) {
      // WM_DESTROY posts a quit with 0, so the exit code then comes from failure_code: 1 after a
      // fatal error, for example. A nonzero quit code takes precedence.
      if (msg.message == win::WM_QUIT) return msg.wParam != 0 ? static_cast<int>(msg.wParam) : failure_code;
      win::TranslateMessage(&msg);
      win::DispatchMessage(&msg);
    } else if (active && ready) {
      // The frame may have destroyed the window itself, hence the check. Destroying it leads
      // through WM_DESTROY to the quit message, and the next turns of the loop pick that up.
      if (FAILED(RenderFrame()) && win::IsWindow(main_window)) {
        failure_code = 1;
        win::DestroyWindow(main_window);
      }
    }
  }
}

// Empties the queue without drawing, then returns 1. While the application is inactive it waits
// here instead, so a long computation stands still until the window is active again. The state is
// read afresh on each turn because a dispatched message may change it.
int PumpWindowMessages() {
  CD3DApplication* app = ApplicationObject;
  for (;;) {
    win::MSG msg;
    const bool is_active = app && app->active;
    bool got;
    if (is_active) {
      got = win::PeekMessage(&msg, true);
      if (!got) return 1;
    } else {
      got = true;
      win::GetMessage(&msg);
    }
    if (msg.message == win::WM_QUIT) {
      // The quit belongs to the main loop: hand it back for it to take.
      win::PostQuitMessage(static_cast<int>(msg.wParam));
      return 1;
    }
    win::TranslateMessage(&msg);
    win::DispatchMessage(&msg);
  }
}

void CD3DApplication::OnMouseMove(s32 x, s32 y) {
  INPUT_WINDOW_STATE& w = input_window;
  // In full screen with the input devices supplying the position, window messages would count the
  // same movement twice.
  if ((framework && framework->full_screen && w.dinput_mouse_position) || !active) return;
  // In a window the pointer's place is the program-wide mouse position the input object
  // takes at its poll (in full screen the input devices move it).
  w.mouse_x = x;
  w.mouse_y = y;
  // Motion is summed until RenderFrame takes it, so several messages between two frames all count.
  w.window_motion_x += x - w.last_window_x;
  w.window_motion_y += y - w.last_window_y;
  s32 cx = 0, cy = 0;
  bool want = false;
  if (FrameworkMouse.recentre && framework) {
    cx = static_cast<s32>(framework->width / 2);
    cy = static_cast<s32>(framework->height / 2);
    want = x != cx || y != cy;
  }
  // With the book open on any page but the map, the pointer is left free to move over the page.
  const bool book_blocks =
      (player.interface_flags & INTERFACE_FLAG_BOOK_OPEN) && book_page != INTERFACE_BOOK_MAP_PAGE;
  if (want && menu_state.menu_mode != 3 && !book_blocks) {
    // The centre is recorded as the last position before the cursor is moved there, so the message
    // caused by the move adds nothing. With a centre of 320, a move to 330 adds 10, and the
    // message that follows at 320 adds 0.
    w.last_window_x = cx;
    w.last_window_y = cy;
    POINT p{cx, cy};
    win::ClientToScreen(main_window, &p);
    win::SetCursorPos(p.x, p.y);
  } else {
    w.last_window_x = x;
    w.last_window_y = y;
  }
}

// Cases that return have settled the message; those that break go on to the host's procedure or
// the default handling at the end.
LRESULT CD3DApplication::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  INPUT_WINDOW_STATE& mouse = input_window;
  const bool windowed = current_device && current_device->windowed;
  switch (message) {
    // The display is torn down while the window handle is still valid, and the handles are cleared
    // afterwards. The quit then ends Run.
    case win::WM_DESTROY:
      CleanupEnvironment();
      if (window == main_window) main_window = MainWindowHandle = nullptr;
      win::PostQuitMessage(0);
      return 0;
    case win::WM_MOVE:
      if (framework && active && ready && windowed) framework->Move(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
      break;
    case win::WM_SIZE: {
      // Set even when no reset follows, for example in full screen or while minimised.
      if (framework) framework->display_changed = 1;
      active = !(wparam == win::SIZE_MINIMIZED || wparam == win::SIZE_MAXHIDE);
      if (active && ready && windowed) {
        const s32 width = LOWORD(static_cast<std::uintptr_t>(lparam));
        const s32 height = HIWORD(static_cast<std::uintptr_t>(lparam));
        if ((width >= 320 && height >= 320) || wparam == win::SIZE_RESTORED) {
          // Off during the reset, because changing the window can send another size message and
          // this case must not be entered twice.
          ready = 0;
          if (FAILED(ResetDisplay())) return 0;  // ready stays off; the close is posted
          ready = 1;
        } else {
          win::SetWindowPos(window, 0, 0, std::max(width, 320), std::max(height, 200),
                            win::SWP_NOZORDER | win::SWP_NOMOVE);
        }
      }
      break;
    }
    case win::WM_PAINT:
      // Only while frames are not being drawn; otherwise the next frame repaints the window
      // anyway.
      if (framework && !ready) {
        if (windowed) {
          framework->Present();
        } else {
          framework->ShowGdiSurface(true);
        }
      }
      break;
    case win::WM_CLOSE:
      win::DestroyWindow(window);
      return 0;
    // Claims the background as erased, so Windows does not paint over the picture and cause
    // flicker.
    case win::WM_ERASEBKGND:
      return 1;
    case win::WM_SETCURSOR:
      // Stops the default handling from putting a cursor shape over the full-screen picture.
      if (active && ready && framework && framework->full_screen) return 1;
      break;
    case win::WM_NCHITTEST:
      // Every point counts as client area, so no border or title bar can be caught by the mouse.
      if (framework && framework->full_screen) return win::HTCLIENT;
      break;
    case win::WM_KEYDOWN:
    case win::WM_KEYUP: {
      // Bits 16 to 23 hold the scan code. Extended keys share codes with others, so they are moved
      // up by 100: keypad 4 and the left arrow both send 75, and the arrow is stored at 175.
      s32 index = static_cast<s32>((lparam >> 16) & 0xFF);
      if (lparam & win::KF_EXTENDED_BIT) index += 100;
      // Kept inside the table: an extended key above scan code 0x9A would index past it.
      if (index < D3DAPP_KEY_COUNT) {
        key_table[index] = message == win::WM_KEYDOWN ? 1 : 0;
        if (message == win::WM_KEYDOWN) last_key = index;
      }
      break;
    }
    case win::WM_SYSCOMMAND:
      switch (wparam) {
        case win::SC_SIZE:
        case win::SC_MOVE:
        case win::SC_MAXIMIZE:
        case win::SC_SCREENSAVE:
        case win::SC_MONITORPOWER:
          return 0;
        default:
          break;
      }
      break;
    case win::WM_MOUSEMOVE:
      OnMouseMove(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
      break;
    case win::WM_LBUTTONDOWN:
      if (FrameStepMessageMouse) {
        // The old flags are kept so that a reader can tell a change from a held button. Flag 1 is
        // a single press and flag 4 a double click, and the two are never left set together by
        // these cases.
        mouse.previous_mouse_button_flags = mouse.mouse_button_flags;
        mouse.mouse_button_flags |= 1;
        if (mouse.mouse_button_flags & 4) mouse.mouse_button_flags &= ~1u;
      }
      break;
    case win::WM_LBUTTONUP:
      if (FrameStepMessageMouse) {
        mouse.previous_mouse_button_flags = mouse.mouse_button_flags;
        mouse.mouse_button_flags &= ~5u;
      }
      break;
    case win::WM_LBUTTONDBLCLK:
      if (FrameStepMessageMouse) {
        mouse.previous_mouse_button_flags = mouse.mouse_button_flags;
        // A double click arrives as down, up, double click, up, so the flags run 1, 0, 4, 0. The
        // release clears both bits because it cannot know which press it ends.
        mouse.mouse_button_flags = (mouse.mouse_button_flags & ~1u) | 4u;
      }
      break;
    case win::WM_RBUTTONDOWN:
      if (FrameStepMessageMouse) mouse.mouse_button_flags |= 2;
      break;
    case win::WM_RBUTTONUP:
      if (FrameStepMessageMouse) mouse.mouse_button_flags &= ~2u;
      break;
    case win::WM_POWERBROADCAST:
      if (wparam == win::PBT_APMQUERYSUSPEND) return OnPowerSuspend(lparam);
      if (wparam == win::PBT_APMRESUMESUSPEND) return OnPowerResume(lparam);
      break;
    default:
      break;
  }
  // A host window keeps its own behaviour: its former procedure gets the message in place of the
  // default one.
  if (subclassed && previous_proc && window == host_window) return previous_proc(window, message, wparam, lparam);
  return win::DefWindowProc(window, message, wparam, lparam);
}

const char* HOLVA_FrameworkErrorText(HRESULT code) {
  // HRESULT is signed and these codes have the top bit set, so they are compared as unsigned
  // values.
  switch (static_cast<u32>(code)) {
    case 0x8007000Eu: return "Not enough memory!";
    case 0x81000001u: return "Unable to create DirectDraw";
    case 0x81000002u: return "Enumeration failure. Your system may be in an\nunstable state and may need a reboot :-(";
    case 0x81000003u:
      return "Unable to find a compatible devices.\n\nTry to enable the reference rasterizer using\nEnableRefRast.reg.";
    case 0x81000004u: return "Unable to find any compatible Direct3D\ndevices.";
    case 0x82000000u: return "Generic initialization error.\n\nEnable debug output for detailed information.";
    case 0x82000001u: return "No DirectDraw";
    case 0x82000002u: return "Unable to set Cooperative Level";
    case 0x82000003u: return "No Direct3D";
    case 0x82000004u: return "Unable to create Direct3DDevice object.";
    case 0x82000005u: return "No ZBuffer";
    case 0x82000006u: return "Invalid Z-buffer depth. Try switching modes\nfrom 16- to 32-bit (or vice versa)";
    case 0x82000007u: return "No Viewport";
    case 0x82000008u: return "No primary";
    case 0x82000009u: return "No Clipper";
    case 0x8200000Au: return "Bad display mode";
    case 0x8200000Bu: return "No backbuffer";
    case 0x8200000Cu:
      return "A DDraw object has a non-zero reference\ncount (meaning it was not properly cleaned up).";
    case 0x8200000Du: return "No render target";
    case 0x8200000Eu: return "This Programe requires 16-bits (or higher) display mode\nto run in a window.";
    case 0x8876017Cu: return "There was insufficient video memory to use the\nhardware device.";
    default: return "Generic application error.\n\nEnable debug output for detailed information.";
  }
}

// Adds the consequence to the error's text and picks the icon to match. A kind other than the two
// tested shows the bare text with the warning icon.
void CD3DApplication::ShowFrameworkError(HRESULT code, DWORD kind) {
  std::string text = HOLVA_FrameworkErrorText(code);
  if (static_cast<u32>(code) == 0x82000004u && kind == MSGWARN_SWITCHEDTOSOFTWARE)
    text += "\nYour 3D hardware chipset may not support\nrendering in the current display mode.";
  UINT icon = win::MB_ICONWARNING;
  if (kind == MSGERR_APPMUSTEXIT) {
    // Makes Run return 1 even though the window's destruction posts a quit with 0.
    failure_code = 1;
    text += "\n\nThis Program will now exit.";
    icon = win::MB_ICONERROR;
  } else if (kind == MSGWARN_SWITCHEDTOSOFTWARE) {
    text += "\n\nSwitching to software rasterizer.";
  }
  win::MessageBox(nullptr, text.c_str(), caption, icon);
}
