#include "platform/window/msgbox.h"

#include <SDL.h>
#include <dirent.h>
#include <signal.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>
#include <thread>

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

// ---- The system's request to end while a box waits ----
// SIGTERM and SIGINT reach the program while a box waits for the user: instead of waiting on
// (the display's box runs in a process of its own that nothing else ends), the box is closed
// as its close button closes it, and the request goes on to the window (TakeSystemEndRequest).

volatile sig_atomic_t g_box_signal = 0;
std::atomic<bool> g_end_requested{false};

void NoteSignal(int signal) { g_box_signal = signal; }

// Our handler for the two signals while it lives; the ones before it come back after.
class SignalWatch {
 public:
  SignalWatch() {
    g_box_signal = 0;
    struct sigaction note = {};
    note.sa_handler = NoteSignal;
    sigemptyset(&note.sa_mask);
    sigaction(SIGTERM, &note, &old_term_);
    sigaction(SIGINT, &note, &old_int_);
  }
  ~SignalWatch() {
    sigaction(SIGTERM, &old_term_, nullptr);
    sigaction(SIGINT, &old_int_, nullptr);
  }
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

 private:
  struct sigaction old_term_ = {}, old_int_ = {};
};

// The child processes of this process (the display's box runs in one).
std::set<pid_t> ChildProcesses() {
  std::set<pid_t> out;
  const pid_t self = getpid();
  DIR* proc = opendir("/proc");
  if (!proc) return out;
  while (dirent* d = readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(d->d_name, &end, 10);
    if (pid <= 0 || *end) continue;
    char path[64], stat[512];
    std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
    FILE* f = std::fopen(path, "r");
    if (!f) continue;
    const size_t n = std::fread(stat, 1, sizeof stat - 1, f);
    std::fclose(f);
    stat[n] = 0;
    // "pid (name) state ppid ...": the name may hold anything, so the fields follow its last ')'.
    const char* close = std::strrchr(stat, ')');
    char state = 0;
    long ppid = 0;
    if (close && std::sscanf(close + 1, " %c %ld", &state, &ppid) == 2 && ppid == self) out.insert(static_cast<pid_t>(pid));
  }
  closedir(proc);
  return out;
}

// One box shown by SDL on a thread of its own, so that the caller can wait for either the
// answer or the system's request to end. What the thread reads lives as long as it runs.
struct DisplayedBox {
  SDL_MessageBoxData data = {};
  SDL_MessageBoxButtonData buttons[3] = {};
  std::string title, message;
  std::mutex mutex;
  std::condition_variable answered;
  bool done = false;
  int result = -1, hit = -1;
};

int ShowOnDisplay(const MessageBoxRequest& box, const ButtonSet& set) {
  const int default_index = std::min<int>(static_cast<int>((box.type & MB_DEFMASK) >> 8), set.count - 1);
  auto shown = std::make_shared<DisplayedBox>();
  SDL_MessageBoxButtonData* buttons = shown->buttons;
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
  shown->title = box.caption;
  shown->message = box.text;
  SDL_MessageBoxData& data = shown->data;
  data.flags = flags;
  data.window = (g_parent_lookup && box.owner) ? g_parent_lookup(box.owner) : nullptr;
  data.title = shown->title.c_str();
  data.message = shown->message.c_str();
  data.numbuttons = set.count;
  data.buttons = buttons;

  const SignalWatch watch;
  const std::set<pid_t> before = ChildProcesses();
  std::thread([shown] {
    int hit = -1;
    const int result = SDL_ShowMessageBox(&shown->data, &hit);
    std::lock_guard<std::mutex> lock(shown->mutex);
    shown->result = result;
    shown->hit = hit;
    shown->done = true;
    shown->answered.notify_all();
  }).detach();
  std::unique_lock<std::mutex> lock(shown->mutex);
  while (!shown->done && !g_box_signal) shown->answered.wait_for(lock, std::chrono::milliseconds(50));
  if (!shown->done) {
    // The system asks the program to end: the box's process goes, and its thread with it.
    lock.unlock();
    for (pid_t child : ChildProcesses())
      if (!before.count(child)) kill(child, SIGKILL);  // it inherited the handler that only notes the signal
    lock.lock();
    shown->answered.wait_for(lock, std::chrono::seconds(2), [&] { return shown->done; });
    plog::Printf(plog::Level::Info, "message box: closed by the system's request to end (signal %d)",
                 static_cast<int>(g_box_signal));
    g_end_requested = true;
    return set.escape_answer ? set.escape_answer : set.default_answer;  // as its close button
  }
  if (shown->result < 0) {
    plog::Printf(plog::Level::Warn, "message box could not be shown (%s); answered without it", SDL_GetError());
    return 0;
  }
  if (shown->hit < 0) return set.escape_answer;  // closed without a button; 0 when the set has no escape
  return shown->hit;
}

}  // namespace

void SetMessageBoxParentLookup(SDL_Window* (*lookup)(HWND owner)) { g_parent_lookup = lookup; }

bool TakeSystemEndRequest() { return g_end_requested.exchange(false); }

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
