// The program's one main window and its message queue, over SDL2.
//
// The window's handler (WNDPROC) receives the window messages, with the numbers and
// parameters the application's handling expects, from three sources: SDL events of the
// window, translated when a pump runs (PeekMessage, GetMessage); messages posted with
// PostMessage (any thread); and messages the layer sends itself while an operation runs
// (CreateWindow sends WM_SIZE and WM_MOVE, a shown window WM_ACTIVATEAPP and WM_ACTIVATE,
// DestroyWindow WM_DESTROY), as the platform does. No SDL type crosses this header.
//
// The client area is the whole window (the program's windows have no frame of their own);
// coordinates are client pixels, screen coordinates add the window's position. While the
// display layer scales a smaller frame onto the window, mouse coordinates and the client
// rectangle are those of the frame.
//
// Headless (no display: see msgbox.h's HasDisplay): SDL's dummy driver is chosen unless the
// environment names a driver, and when SDL cannot open that driver the window lives in memory
// only; everything here still works, sizes and states are those asked for, and messages come
// from posts and from the layer's own notices. With a display named (DISPLAY, WAYLAND_DISPLAY)
// and no driver named, only that display's drivers are tried (x11, then wayland), and when
// none opens CreateWindow fails: nobody would see the window. ORV_CLOSE_AFTER_FRAMES=N posts
// WM_CLOSE to the window once N frames have been presented (automated runs);
// ORV_INPUT_AT_FRAMES injects keys, pointer moves and clicks after chosen presented frames
// (window_state.h gives the form). When the system
// asks the program to end (SIGTERM, SIGINT), the window gets WM_CLOSE with CLOSE_FROM_SYSTEM,
// also when the request came while a message box waited (msgbox.h).
//
// Main thread only, except PostMessage and PostQuitMessage.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/base/winmsg.h"

namespace platform::window {

// Message numbers.
constexpr UINT WM_NULL = 0x0000, WM_CREATE = 0x0001, WM_DESTROY = 0x0002, WM_MOVE = 0x0003,
               WM_SIZE = 0x0005, WM_ACTIVATE = 0x0006, WM_PAINT = 0x000F, WM_CLOSE = 0x0010,
               WM_QUIT = 0x0012, WM_ERASEBKGND = 0x0014, WM_ACTIVATEAPP = 0x001C,
               WM_SETCURSOR = 0x0020, WM_GETMINMAXINFO = 0x0024, WM_NCHITTEST = 0x0084,
               WM_KEYDOWN = 0x0100, WM_KEYUP = 0x0101, WM_CHAR = 0x0102, WM_SYSKEYDOWN = 0x0104,
               WM_SYSKEYUP = 0x0105, WM_COMMAND = 0x0111, WM_SYSCOMMAND = 0x0112,
               WM_MOUSEMOVE = 0x0200, WM_LBUTTONDOWN = 0x0201, WM_LBUTTONUP = 0x0202,
               WM_LBUTTONDBLCLK = 0x0203, WM_RBUTTONDOWN = 0x0204, WM_RBUTTONUP = 0x0205,
               WM_RBUTTONDBLCLK = 0x0206, WM_MBUTTONDOWN = 0x0207, WM_MBUTTONUP = 0x0208,
               WM_MBUTTONDBLCLK = 0x0209, WM_MOUSEWHEEL = 0x020A, WM_POWERBROADCAST = 0x0218,
               WM_DROPFILES = 0x0233, WM_USER = 0x0400;
// WM_CLOSE's wParam when the system asks the program to end (a signal such as SIGTERM): no
// one is there to answer a question, so the handler closes without asking. 0 otherwise (the
// window's close button, Alt+F4, the program's own close).
constexpr WPARAM CLOSE_FROM_SYSTEM = 1;
// WM_SIZE types.
constexpr WPARAM SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2, SIZE_MAXSHOW = 3,
                 SIZE_MAXHIDE = 4;
// WM_ACTIVATE states (low word; the high word is non-zero while minimised).
constexpr WPARAM WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2;
// WM_SYSCOMMAND commands (compare wParam & 0xFFF0).
constexpr WPARAM SC_SIZE = 0xF000, SC_MOVE = 0xF010, SC_MINIMIZE = 0xF020, SC_MAXIMIZE = 0xF030,
                 SC_CLOSE = 0xF060, SC_KEYMENU = 0xF100, SC_RESTORE = 0xF120,
                 SC_SCREENSAVE = 0xF140, SC_MONITORPOWER = 0xF170;
// WM_POWERBROADCAST events.
constexpr WPARAM PBT_APMQUERYSUSPEND = 0, PBT_APMRESUMESUSPEND = 7;
// WM_NCHITTEST answer for the client area.
constexpr LRESULT HTCLIENT = 1;
// Mouse-message key flags (wParam).
constexpr WPARAM MK_LBUTTON = 0x1, MK_RBUTTON = 0x2, MK_SHIFT = 0x4, MK_CONTROL = 0x8,
                 MK_MBUTTON = 0x10;
// Key-message lParam: bits 16..23 the set-1 scan code, bit 24 extended key, bit 30 the key
// was down before, bit 31 released.
constexpr LPARAM KF_EXTENDED_BIT = 1 << 24;
// Virtual keys of wParam that the program tests.
constexpr WPARAM VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10,
                 VK_CONTROL = 0x11, VK_MENU = 0x12, VK_PAUSE = 0x13, VK_ESCAPE = 0x1B,
                 VK_SPACE = 0x20, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28,
                 VK_DELETE = 0x2E, VK_F1 = 0x70, VK_F4 = 0x73;

// Window styles.
constexpr DWORD WS_POPUP = 0x80000000u, WS_CHILD = 0x40000000u, WS_VISIBLE = 0x10000000u,
                WS_CAPTION = 0x00C00000u, WS_BORDER = 0x00800000u, WS_SYSMENU = 0x00080000u,
                WS_THICKFRAME = 0x00040000u, WS_MINIMIZEBOX = 0x00020000u,
                WS_MAXIMIZEBOX = 0x00010000u, WS_OVERLAPPEDWINDOW = 0x00CF0000u;
// SetWindowPos flags.
constexpr UINT SWP_NOSIZE = 0x1, SWP_NOMOVE = 0x2, SWP_NOZORDER = 0x4, SWP_SHOWWINDOW = 0x40,
               SWP_HIDEWINDOW = 0x80;
// ShowWindow commands.
constexpr int SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOWMINIMIZED = 2, SW_MAXIMIZE = 3, SW_SHOW = 5,
              SW_MINIMIZE = 6, SW_RESTORE = 9;
constexpr s32 CW_USEDEFAULT = static_cast<s32>(0x80000000u);

using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

struct MSG {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD time = 0;  // milliseconds
};

struct WindowRequest {
  const char* title = "";
  DWORD style = WS_OVERLAPPEDWINDOW;  // WS_CAPTION or WS_THICKFRAME: a decorated window
  s32 x = CW_USEDEFAULT, y = CW_USEDEFAULT;
  s32 width = 640, height = 480;  // the client area
  HWND parent = nullptr;
  WNDPROC proc = nullptr;      // null: DefWindowProc
  bool double_clicks = true;   // a second press soon after the first is a WM_xBUTTONDBLCLK
};

// One window at a time: null while another exists or on failure. Sends WM_SIZE
// (SIZE_RESTORED) and WM_MOVE before it returns; WS_VISIBLE shows it at once.
HWND CreateWindow(const WindowRequest& request);
// Sends WM_DESTROY, then closes the window; false for a window that is not there.
bool DestroyWindow(HWND window);
bool IsWindow(HWND window);
HWND MainWindow();  // the window, null when none

// Replaces the window's handler and answers the previous one (null for a stale window).
WNDPROC SetWindowProc(HWND window, WNDPROC proc);
// The platform's default handling: WM_CLOSE destroys the window; WM_SYSCOMMAND minimises,
// maximises, restores and closes (SC_CLOSE posts WM_CLOSE); Alt+F4 is SC_CLOSE; all other
// messages answer 0.
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Takes the next message (posted first, then the quit request). PeekMessage answers false at
// once when none is waiting; GetMessage waits for one and answers false for WM_QUIT.
bool PeekMessage(MSG* out, bool remove);
bool GetMessage(MSG* out);
// Key translation and accelerators do nothing here (the program reads keys itself).
bool TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
// Queues a message for the window (any thread); false when there is no such window.
bool PostMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Hands the message to the window's handler now and answers its result (0 without window).
LRESULT SendMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// WM_QUIT with code comes once every message posted before it has been taken (any thread).
void PostQuitMessage(int code);
// Empties the queue and forgets a quit request (between runs of the loop, in tests).
void DiscardMessages();

// Geometry.
bool GetClientRect(HWND window, RECT* out);   // (0, 0, width, height)
bool GetWindowRect(HWND window, RECT* out);   // in screen coordinates
bool ClientToScreen(HWND window, POINT* point);
bool ScreenToClient(HWND window, POINT* point);
// Moves and sizes the window (client size); sends WM_MOVE and WM_SIZE for what changed.
bool SetWindowPos(HWND window, s32 x, s32 y, s32 width, s32 height, UINT flags);
// Shows, hides, minimises, maximises or restores; answers whether it was visible before.
bool ShowWindow(HWND window, int command);
bool IsIconic(HWND window);
bool SetWindowText(HWND window, const char* text);
DWORD GetWindowStyle(HWND window);
void SetWindowStyle(HWND window, DWORD style);  // decorations follow WS_CAPTION / WS_THICKFRAME
// Desktop full screen (the display layer scales its frame onto it) or back to the window.
bool SetFullscreen(HWND window, bool full_screen);
bool IsFullscreen(HWND window);

// Cursor: SetCursorPos takes screen coordinates.
bool SetCursorPos(s32 x, s32 y);

// Dropped files: while accepted, a drop posts WM_DROPFILES whose wParam names the drop;
// DragQueryFile with index 0xFFFFFFFF answers the file count, else copies file index into
// buffer (at most size - 1 characters, ended) and answers its length; DragFinish frees it.
void DragAcceptFiles(HWND window, bool accept);
UINT DragQueryFile(WPARAM drop, UINT index, char* buffer, UINT size);
void DragFinish(WPARAM drop);
// Delivers a drop of these files as the desktop does (also used by tests).
bool DropFiles(HWND window, const std::vector<std::string>& files);

}  // namespace platform::window
