/*
 * Builds the text of the failure, question and information boxes, shows them, and turns the button
 * pressed into an answer or the end of the program. Boxes owned by the application window keep it
 * paused through a scoped ApplicationPause, which also supplies the owner. The allocation path has
 * neither: it gives up the reserve block, shows an ownerless box, and either answers for a retry
 * or exits, which ReallocOrFatal relies on to loop.
 */
#include "app/base/error_boxes.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "app/base/base_hooks.h"
#include "app/base/build_config.h"
#include "app/base/exit_routine.h"
#include "platform/window/msgbox.h"

namespace win = platform::window;

namespace {

constexpr size_t kReserveBlockMinimum = 128000;

std::unique_ptr<u8[]> g_reserve_block;
size_t g_reserve_block_size = 0;

std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  // Measuring uses up ap, so the second pass needs its own copy.
  va_list again;
  va_copy(again, ap);
  const int n = std::vsnprintf(nullptr, 0, fmt, ap);
  va_end(ap);
  // The count from vsnprintf leaves out the terminator: for "abc" n is 3 and the write below is
  // given 4 bytes. A failed measurement gives an empty string.
  std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  if (n > 0) std::vsnprintf(out.data(), out.size() + 1, fmt, again);
  va_end(again);
  return out;
}

const char* OrEmpty(const char* s) { return s ? s : ""; }

// Pauses the application, when there is one, for the lifetime of this object.
class ApplicationPause {
 public:
  // The answer is kept, so the destructor resumes exactly when this constructor paused.
  ApplicationPause() : app_(KREPA_BaseHooks().application_exists()) {
    if (app_) KREPA_BaseHooks().pause_application(true);
  }
  ~ApplicationPause() {
    if (app_) KREPA_BaseHooks().pause_application(false);
  }
  ApplicationPause(const ApplicationPause&) = delete;
  ApplicationPause& operator=(const ApplicationPause&) = delete;
  HWND Owner() const { return app_ ? KREPA_BaseHooks().main_window() : nullptr; }

 private:
  bool app_;
};

struct FatalityLevel {
  const char* text;
  UINT buttons;
};

FatalityLevel LevelOf(int level) {
  switch (level) {
    case 0: return {"Non-Fatal", win::MB_OKCANCEL};
    case 1: return {"Please Free Some Memory Then Click RETRY", win::MB_ABORTRETRYIGNORE};
    case 2: return {"Fatal with some recoverable datas", win::MB_OK};
    case 3: return {"Fatal", win::MB_OK};
  }
  return {"Unknown fatality level", win::MB_OK};
}

}  // namespace

int ShowErrorBox(const char* function_name, const char* text, int level) {
  if (!KREPA_BaseHooks().application_exists()) return win::IDIGNORE;
  int answer;
  {
    ApplicationPause pause;
    if (level == 4) return win::IDIGNORE;
    const FatalityLevel kind = LevelOf(level);
    const std::string message =
        level == 0 ? Format("An ERROR occured in function: %s\n%s\n\nFatality Level: %d - %s\n\nOK to continue, CANCEL to Quit",
                            OrEmpty(function_name), OrEmpty(text), level, kind.text)
                   : Format("An ERROR occured in function: %s\n%s\nFatality Level: %d - %s", OrEmpty(function_name),
                            OrEmpty(text), level, kind.text);
    answer = win::MessageBox(pause.Owner(), message.c_str(), "ORLI Error Message", kind.buttons | win::MB_ICONERROR);
  }
  // Tested after the scope above has closed: KREPA_Quit never returns, so a pause still open here
  // would never be resumed.
  if ((level == 0 && answer == win::IDCANCEL) || (level == 1 && answer == win::IDABORT)) KREPA_Quit();
  return answer;
}

int FatalAllocationError(s64 size, const char* detail) {
  ReserveBlockFree();
  std::string message = "FATAL ERROR: Unable To Allocate ";
  message += size > 0 ? Format("%lld bytes...", static_cast<long long>(size)) : std::string("Memory...");
  if (detail) message += Format(" %s", detail);
  const int answer = win::MessageBox(nullptr, message.c_str(), "ORV Doltrin", win::MB_RETRYCANCEL | win::MB_ICONERROR);
  // Retry counts only for a known size; with size 0 or less both buttons end the program.
  if (answer == win::IDRETRY && size > 0) return 1;
  KREPA_Exit(1);
}

void* ReallocOrFatal(void* block, size_t size, const char* detail) {
  for (;;) {
    // A zero size asks for 1 byte, since realloc to 0 may free the block and answer null. A failed
    // realloc leaves the old block intact, so it can be tried again.
    if (void* grown = std::realloc(block, size ? size : 1)) return grown;
    FatalAllocationError(static_cast<s64>(size), detail);  // answers only for a retry
  }
}

bool ReserveBlockAllocate(size_t size) {
  ReserveBlockFree();
  // A request for 50000 holds 128000 bytes; one for 200000 holds 200000.
  const size_t n = size > kReserveBlockMinimum ? size : kReserveBlockMinimum;
  g_reserve_block.reset(new (std::nothrow) u8[n]);
  if (!g_reserve_block) return false;
  // Touched, so that the memory is really the program's and freeing it gives it back.
  std::memset(g_reserve_block.get(), 0, n);
  g_reserve_block_size = n;
  return true;
}

void ReserveBlockFree() {
  g_reserve_block.reset();
  g_reserve_block_size = 0;
}

size_t ReserveBlockSize() { return g_reserve_block_size; }

bool AskOkCancel(const char* text, const char* caption) {
  ApplicationPause pause;
  // Any answer but Cancel is a yes here, while AskRetryCancel takes any answer but Retry as a no.
  return win::MessageBox(pause.Owner(), text, caption, win::MB_OKCANCEL | win::MB_ICONQUESTION) != win::IDCANCEL;
}

bool AskRetryCancel(const char* text, const char* caption) {
  ApplicationPause pause;
  return win::MessageBox(pause.Owner(), text, caption, win::MB_RETRYCANCEL | win::MB_ICONERROR) == win::IDRETRY;
}

void ShowInfoPopup(const char* text) {
  if (KREPA_IsGameConfiguration()) return;
  ApplicationPause pause;
  win::MessageBox(pause.Owner(), text, "ORLI popup", win::MB_OK | win::MB_ICONINFORMATION);
}
