// Input injected at chosen presented frames (ORV_INPUT_AT_FRAMES), for automated runs: the
// events go through SDL's queue like a player's, so the window's messages and the input
// devices both see them.
#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/base/log.h"
#include "platform/dinput/hub.h"
#include "platform/dinput/input_feed.h"
#include "platform/window/window_state.h"

namespace platform::window::detail {

namespace {

// Accepts plain decimal digits only, with no sign or space, and writes *out only on success, so a
// caller's default survives a refusal.
bool Number(const std::string& text, s32 low, s32 high, s32* out) {
  // Nine digits reach at most 999999999, which fits s32, so the conversion can't overflow.
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  const s32 v = static_cast<s32>(std::strtol(text.c_str(), nullptr, 10));
  if (v < low || v > high) return false;
  *out = v;
  return true;
}

// The entry's fields split at ':'.
std::vector<std::string> Fields(const std::string& entry) {
  // Starting with one empty field keeps back() valid. Empty fields are kept, so "5::x" has three.
  std::vector<std::string> out(1);
  for (char c : entry) {
    if (c == ':') out.emplace_back();
    else out.back() += c;
  }
  return out;
}

// Takes frame:key:NAME[:HELD], frame:move:X:Y or frame:click[:HELD], and appends only once the
// whole entry has passed. "100:key:Space:5" gives a KEY_DOWN at frame 100 and a KEY_UP at 105.
bool ParseEntry(const std::string& entry, std::vector<ScheduledInput>* out) {
  const std::vector<std::string> f = Fields(entry);
  s32 frame = 0;
  if (f.size() < 2 || !Number(f[0], 1, 1 << 30, &frame)) return false;
  const u64 at = static_cast<u64>(frame);
  if (f[1] == "key" && (f.size() == 3 || f.size() == 4)) {
    const SDL_Scancode code = SDL_GetScancodeFromName(f[2].c_str());
    // Without a fourth field the key is released one frame after it goes down.
    s32 held = 1;
    if (code == SDL_SCANCODE_UNKNOWN || (f.size() == 4 && !Number(f[3], 1, 1 << 20, &held))) return false;
    out->push_back({at, ScheduledInput::KEY_DOWN, code, 0});
    out->push_back({at + static_cast<u64>(held), ScheduledInput::KEY_UP, code, 0});
    return true;
  }
  if (f[1] == "move" && f.size() == 4) {
    s32 x = 0, y = 0;
    if (!Number(f[2], 0, 1 << 16, &x) || !Number(f[3], 0, 1 << 16, &y)) return false;
    out->push_back({at, ScheduledInput::MOVE, x, y});
    return true;
  }
  if (f[1] == "click" && (f.size() == 2 || f.size() == 3)) {
    s32 held = 1;
    if (f.size() == 3 && !Number(f[2], 1, 1 << 20, &held)) return false;
    out->push_back({at, ScheduledInput::BUTTON_DOWN, 0, 0});
    out->push_back({at + static_cast<u64>(held), ScheduledInput::BUTTON_UP, 0, 0});
    return true;
  }
  return false;
}

// at: the pointer's client point, as the moves pushed before this one leave it.
void Push(const PlatformWindow& w, const ScheduledInput& in, POINT* at) {
  SDL_Event e{};
  const Uint32 id = w.sdl ? SDL_GetWindowID(w.sdl) : 0;
  switch (in.kind) {
    case ScheduledInput::KEY_DOWN:
    case ScheduledInput::KEY_UP:
      e.type = in.kind == ScheduledInput::KEY_DOWN ? SDL_KEYDOWN : SDL_KEYUP;
      e.key.windowID = id;
      e.key.state = in.kind == ScheduledInput::KEY_DOWN ? SDL_PRESSED : SDL_RELEASED;
      e.key.keysym.scancode = static_cast<SDL_Scancode>(in.a);
      e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
      break;
    case ScheduledInput::MOVE: {
      // The old point is converted before *at is overwritten, because the relative motion is the
      // difference of the two points in window coordinates.
      const POINT from = ClientToWindow(w, at->x, at->y);
      const POINT p = ClientToWindow(w, in.a, in.b);
      *at = POINT{in.a, in.b};
      e.type = SDL_MOUSEMOTION;
      e.motion.windowID = id;
      e.motion.x = p.x;
      e.motion.y = p.y;
      e.motion.xrel = p.x - from.x;
      e.motion.yrel = p.y - from.y;
      break;
    }
    case ScheduledInput::BUTTON_DOWN:
    case ScheduledInput::BUTTON_UP: {
      // A button entry has no position of its own; it uses the point left by the last move, so a
      // move listed before a click on the same frame decides where the click lands.
      const POINT p = ClientToWindow(w, at->x, at->y);
      e.type = in.kind == ScheduledInput::BUTTON_DOWN ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      e.button.windowID = id;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = in.kind == ScheduledInput::BUTTON_DOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = p.x;
      e.button.y = p.y;
      break;
    }
  }
  e.common.timestamp = SDL_GetTicks();
  // With SDL's event system up, the pushed event comes back through PumpSdlEvents. The return
  // keeps it from being delivered a second time below.
  if (SDL_WasInit(SDL_INIT_EVENTS)) {
    SDL_PushEvent(&e);
    return;
  }
  // No SDL queue (a window in memory): the window's messages and the devices directly.
  DeliverEvent(e);
  const u32 t = e.common.timestamp;
  switch (in.kind) {
    case ScheduledInput::KEY_DOWN:
    case ScheduledInput::KEY_UP:
      dinput::InjectKey(dinput::ScanCodeOfSdl(in.a), in.kind == ScheduledInput::KEY_DOWN, t);
      break;
    case ScheduledInput::MOVE:
      dinput::InjectMouseMotion(e.motion.xrel, e.motion.yrel, t);
      break;
    case ScheduledInput::BUTTON_DOWN:
    case ScheduledInput::BUTTON_UP:
      dinput::InjectMouseButton(0, in.kind == ScheduledInput::BUTTON_DOWN, t);
      break;
  }
}

}  // namespace

// One bad entry empties the whole list, so a schedule never runs in part. Empty entries are
// skipped, which allows a trailing comma; a null text is a valid empty schedule.
bool ParseInputSchedule(const char* text, std::vector<ScheduledInput>* out) {
  out->clear();
  if (!text) return true;
  std::string entry;
  for (const char* c = text;; ++c) {
    // The terminator closes an entry just as a comma does, so the last one is parsed before the
    // loop ends.
    if (*c == ',' || *c == '\0') {
      while (!entry.empty() && entry.back() == ' ') entry.pop_back();
      if (!entry.empty() && !ParseEntry(entry, out)) {
        out->clear();
        return false;
      }
      entry.clear();
      if (*c == '\0') break;
    } else if (*c != ' ' || !entry.empty()) {  // spaces around an entry go; a key name keeps its own
      entry += *c;
    }
  }
  return true;
}

std::vector<ScheduledInput> InputScheduleFromEnvironment() {
  std::vector<ScheduledInput> out;
  const char* v = std::getenv("ORV_INPUT_AT_FRAMES");
  // A refused value leaves out empty, so the program runs on without injected input.
  if (v && *v && !ParseInputSchedule(v, &out))
    plog::Printf(plog::Level::Warn, "window: ORV_INPUT_AT_FRAMES is not a list of frame:key:NAME, "
                                    "frame:move:X:Y or frame:click; ignored");
  return out;
}

// Scans the whole list, so entries need not be sorted by frame; those for the same frame go out in
// list order. The frame must match exactly, so this has to run once for each value of w.presented:
// a skipped value loses its entries and a second call repeats them.
void RunInputSchedule(PlatformWindow& w) {
  // A local copy is needed because w.cursor_x and w.cursor_y change only when a queued motion is
  // translated, which is after this loop when SDL's queue is used.
  POINT at{w.cursor_x, w.cursor_y};
  for (const ScheduledInput& in : w.input_schedule)
    if (in.frame == w.presented) Push(w, in, &at);
}

}  // namespace platform::window::detail
