#include "platform/window/msgbox.h"

#include <SDL.h>
#include <strings.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <string_view>

#include "platform/base/log.h"
#include "platform/window/msgbox_internal.h"

namespace platform::window {
namespace {

struct ButtonSet {
  UINT type;
  const char* label;
  int count;
  int ids[3];
  int escape_answer;   // what Escape or closing the box answers; 0: the default answer
  int default_answer;  // the answer of a box that does not block
};

constexpr ButtonSet kButtonSets[] = {
    {MB_OK, "OK", 1, {IDOK}, IDOK, IDOK},
    {MB_OKCANCEL, "OK/Cancel", 2, {IDOK, IDCANCEL}, IDCANCEL, IDOK},
    {MB_ABORTRETRYIGNORE, "Abort/Retry/Ignore", 3, {IDABORT, IDRETRY, IDIGNORE}, 0, IDIGNORE},
    {MB_RETRYCANCEL, "Retry/Cancel", 2, {IDRETRY, IDCANCEL}, IDCANCEL, IDCANCEL},
};

const ButtonSet& SetOf(UINT type) {
  for (const ButtonSet& set : kButtonSets) {
    if (set.type == (type & MB_TYPEMASK)) return set;
  }
  plog::Once("msgbox-unknown-set", "message box: unknown button set shown as OK");
  return kButtonSets[0];
}

bool HasButton(const ButtonSet& set, int answer) {
  for (int i = 0; i < set.count; ++i) {
    if (set.ids[i] == answer) return true;
  }
  return false;
}

// Indexed by answer code.
constexpr const char* kAnswerNames[] = {"", "OK", "Cancel", "Abort", "Retry", "Ignore"};

const char* AnswerName(int answer) {
  return answer > 0 && answer < static_cast<int>(std::size(kAnswerNames)) ? kAnswerNames[answer] : "?";
}

const char* IconName(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONERROR: return "error";
    case MB_ICONQUESTION: return "question";
    case MB_ICONWARNING: return "warning";
    case MB_ICONINFORMATION: return "information";
  }
  return "no icon";
}

const char* Env(const char* name) {
  const char* v = std::getenv(name);
  return (v && *v) ? v : nullptr;
}

bool IsNoDisplayDriver(const char* driver) {
  return driver && (strcasecmp(driver, "dummy") == 0 || strcasecmp(driver, "offscreen") == 0);
}

// The answer ORV_MSGBOX_ANSWER names, when it is one of the set's buttons.
int EnvironmentAnswer(const ButtonSet& set) {
  const char* wanted = Env("ORV_MSGBOX_ANSWER");
  if (!wanted) return 0;
  for (int answer = IDOK; answer <= IDIGNORE; ++answer) {
    if (strcasecmp(wanted, AnswerName(answer)) == 0) return HasButton(set, answer) ? answer : 0;
  }
  plog::Once("msgbox-bad-answer", "message box: ORV_MSGBOX_ANSWER is not ok, cancel, abort, retry or ignore");
  return 0;
}

std::mutex g_hook_mutex;
MessageBoxHook g_hook;
std::atomic<bool> g_echo{true};
SDL_Window* (*g_parent_lookup)(HWND) = nullptr;

void WriteBoxToStderr(const MessageBoxRequest& box, const ButtonSet& set) {
  std::string out = "[message box] " + box.caption + " (" + IconName(box.type) + ", " + set.label + ")\n  ";
  for (char c : box.text) {
    out += c;
    if (c == '\n') out += "  ";
  }
  std::fprintf(stderr, "%s\n", out.c_str());
}

int ShowOnDisplay(const MessageBoxRequest& box, const ButtonSet& set) {
  const int default_index = std::min<int>(static_cast<int>((box.type & MB_DEFMASK) >> 8), set.count - 1);
  SDL_MessageBoxButtonData buttons[3] = {};
  for (int i = 0; i < set.count; ++i) {
    buttons[i].buttonid = set.ids[i];
    buttons[i].text = AnswerName(set.ids[i]);
    if (i == default_index) buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (set.ids[i] == set.escape_answer) buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
  }
  Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
  switch (box.type & MB_ICONMASK) {
    case MB_ICONERROR: flags = SDL_MESSAGEBOX_ERROR; break;
    case MB_ICONWARNING: flags = SDL_MESSAGEBOX_WARNING; break;
  }
#if SDL_VERSION_ATLEAST(2, 0, 12)
  flags |= SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
#endif
  SDL_MessageBoxData data = {};
  data.flags = flags;
  data.window = (g_parent_lookup && box.owner) ? g_parent_lookup(box.owner) : nullptr;
  data.title = box.caption.c_str();
  data.message = box.text.c_str();
  data.numbuttons = set.count;
  data.buttons = buttons;
  int hit = -1;
  if (SDL_ShowMessageBox(&data, &hit) < 0) {
    plog::Printf(plog::Level::Warn, "message box could not be shown (%s); answered without it", SDL_GetError());
    return 0;
  }
  if (hit < 0) return set.escape_answer;  // closed without a button; 0 when the set has no escape
  return hit;
}

}  // namespace

void SetMessageBoxParentLookup(SDL_Window* (*lookup)(HWND owner)) { g_parent_lookup = lookup; }

bool HasDisplay() {
  const char* headless = Env("ORV_HEADLESS");
  if (headless && std::string_view(headless) != "0") return false;
  if (IsNoDisplayDriver(Env("SDL_VIDEODRIVER"))) return false;
  if (SDL_WasInit(SDL_INIT_VIDEO) && IsNoDisplayDriver(SDL_GetCurrentVideoDriver())) return false;
  return Env("DISPLAY") || Env("WAYLAND_DISPLAY");
}

int DefaultAnswer(UINT type) { return SetOf(type).default_answer; }

void SetMessageBoxEcho(bool echo) { g_echo = echo; }

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook) {
  std::lock_guard<std::mutex> lock(g_hook_mutex);
  MessageBoxHook old = std::move(g_hook);
  g_hook = std::move(hook);
  return old;
}

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  MessageBoxRequest box;
  box.owner = owner;
  box.text = text ? text : "";
  box.caption = caption ? caption : "";
  box.type = type;
  const ButtonSet& set = SetOf(type);
  const bool echo = g_echo.load();
  if (echo) WriteBoxToStderr(box, set);

  MessageBoxHook hook;
  {
    std::lock_guard<std::mutex> lock(g_hook_mutex);
    hook = g_hook;
  }
  int answer = 0;
  if (hook) {
    answer = hook(box);
  } else if (!Env("ORV_MSGBOX_ANSWER") && HasDisplay()) {
    answer = ShowOnDisplay(box, set);
  }
  if (!HasButton(set, answer)) answer = EnvironmentAnswer(set);
  if (!HasButton(set, answer)) answer = set.default_answer;
  if (echo) std::fprintf(stderr, "  -> %s\n", AnswerName(answer));
  return answer;
}

}  // namespace platform::window
