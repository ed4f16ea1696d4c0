// Modal message boxes with the button sets, icons and answers of the program's boxes.
//
// On a display a box waits for the user, or until the system asks the program to end
// (SIGTERM, SIGINT): the box is then closed as its close button closes it (the answer Escape
// gives, else the default answer), and the request goes on to the window, which closes as
// the system's request closes it (WM_CLOSE with CLOSE_FROM_SYSTEM). Without one (ORV_HEADLESS=1, SDL's "dummy" or
// "offscreen" video driver, neither DISPLAY nor WAYLAND_DISPLAY set), or when
// ORV_MSGBOX_ANSWER is set, or while a hook is installed, a box never blocks. Every box
// writes its caption, buttons, text and answer to standard error.
//
// The answer of a box that does not block: the hook's answer when a hook is installed and
// gives one; else ORV_MSGBOX_ANSWER (ok, cancel, abort, retry or ignore, any case) when it
// names one of the box's buttons; else the box's default answer (DefaultAnswer):
//   OK                    IDOK
//   OK/Cancel             IDOK      (continue)
//   Abort/Retry/Ignore    IDIGNORE  (continue without repeating what failed)
//   Retry/Cancel          IDCANCEL  (with nobody to mend the cause a retry repeats the
//                                    failure for ever, so the box gives up)
//
// Main thread only, as a modal box is; the hook may be set from any thread.
#pragma once

#include <functional>
#include <string>

#include "platform/base/types.h"

namespace platform::window {

// Button sets (the low four bits of a box's type).
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_TYPEMASK = 0xF;
// Icons.
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONHAND = MB_ICONERROR;
constexpr UINT MB_ICONSTOP = MB_ICONERROR;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONEXCLAMATION = MB_ICONWARNING;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_ICONASTERISK = MB_ICONINFORMATION;
constexpr UINT MB_ICONMASK = 0xF0;
// The button that Return presses (the first one by default).
constexpr UINT MB_DEFBUTTON1 = 0x000;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;
constexpr UINT MB_DEFMASK = 0xF00;
// Modality and placement; accepted, every box is modal to the program.
constexpr UINT MB_APPLMODAL = 0x0000;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr UINT MB_SETFOREGROUND = 0x10000;
constexpr UINT MB_TOPMOST = 0x40000;

// Answers.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;

// Shows a box over owner (null: no owner) and answers the button pressed. Null text or
// caption count as empty. A button set other than the four above is shown as OK.
int MessageBox(HWND owner, const char* text, const char* caption, UINT type);

// What a box said, for the hook.
struct MessageBoxRequest {
  HWND owner = nullptr;
  std::string text;
  std::string caption;
  UINT type = MB_OK;
};
// Answers the box instead of the user; 0 lets the box answer as it would without a hook.
// An answer that is not one of the box's buttons counts as 0. Null removes the hook.
// Returns the previous hook.
using MessageBoxHook = std::function<int(const MessageBoxRequest&)>;
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);
// Whether every box is also written to standard error (on at start). The fuzzers, which meet
// boxes by the thousand, turn it off.
void SetMessageBoxEcho(bool echo);

// Whether a display is there to show windows and boxes on (see the top of this file).
bool HasDisplay();

// The answer a box of this type gives when it does not block and nothing chose one.
int DefaultAnswer(UINT type);

}  // namespace platform::window
