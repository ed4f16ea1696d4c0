// Internal: the one window's record and the message queue, shared by window.cpp (the
// window's operations) and messages.cpp (the queue, the pumps and the event translation).
#pragma once

#include <SDL.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/window/window.h"

// One input event of ORV_INPUT_AT_FRAMES, pushed once the frame of that number was presented:
// a key by its SDL scancode (a), the pointer to a client point (a, b), the left button.
struct ScheduledInput {
  u64 frame = 0;
  enum Kind { KEY_DOWN, KEY_UP, MOVE, BUTTON_DOWN, BUTTON_UP } kind = KEY_DOWN;
  s32 a = 0, b = 0;
};

struct PlatformWindow {
  SDL_Window* sdl = nullptr;  // null: the window lives in memory only
  platform::window::WNDPROC proc = nullptr;
  std::string title;
  DWORD style = 0;
  s32 x = 0, y = 0;            // screen position of the client area
  s32 width = 0, height = 0;   // client size in window pixels
  bool visible = false, minimised = false, maximised = false, full_screen = false;
  bool focused = false;
  bool double_clicks = true;
  bool accept_files = false;
  HWND parent = nullptr;
  // The display layer's scaled frame (0: none).
  s32 frame_width = 0, frame_height = 0;
  RECT frame_dest{};
  u64 presented = 0;
  u64 close_after = 0;  // ORV_CLOSE_AFTER_FRAMES, 0 when not set
  bool close_posted = false;
  std::vector<ScheduledInput> input_schedule;  // ORV_INPUT_AT_FRAMES
  s32 cursor_x = 0, cursor_y = 0;  // last pointer position in client (frame) pixels
};

namespace platform::window::detail {

struct Queue {
  std::mutex mutex;
  std::condition_variable posted;
  std::deque<MSG> messages;
  bool quit = false;
  int quit_code = 0;
};
Queue& GetQueue();

// The one window (null when none); main thread.
extern PlatformWindow* g_window;
bool Valid(HWND window);

// ORV_INPUT_AT_FRAMES: "frame:key:NAME[:FRAMES]" (an SDL key name; released that many
// frames later, 1 when not given),
// "frame:move:X:Y" (client pixels), "frame:click[:FRAMES]" (the left button at the pointer,
// released that many frames later, 1 when not given), separated by commas. False, with nothing kept, for a malformed list.
bool ParseInputSchedule(const char* text, std::vector<ScheduledInput>* out);
std::vector<ScheduledInput> InputScheduleFromEnvironment();
// An SDL event translated into the window's messages at once, as the pump would.
void DeliverEvent(const SDL_Event& e);
// Pushes the events due at the window's presented-frame count: through SDL's queue when it
// runs, else straight to the window's messages and the input devices.
void RunInputSchedule(PlatformWindow& w);

// Milliseconds for message time stamps.
DWORD Now();

// Window pixels to client (frame) pixels and back.
POINT WindowToClient(const PlatformWindow& w, s32 x, s32 y);
POINT ClientToWindow(const PlatformWindow& w, s32 x, s32 y);
s32 ClientWidth(const PlatformWindow& w);
s32 ClientHeight(const PlatformWindow& w);

// Sends the activation pair when the focus changes.
void SetFocused(PlatformWindow& w, bool focused);
// Sends WM_SIZE for the window's present state.
void SendSize(PlatformWindow& w);

// Translates every waiting SDL event into posted messages (messages.cpp).
void PumpSdlEvents();

// The files of drops not yet finished, by drop number.
struct Drops {
  std::map<WPARAM, std::vector<std::string>> lists;
  WPARAM next = 1;
};
Drops& GetDrops();

}  // namespace platform::window::detail
