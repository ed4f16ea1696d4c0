#include "platform/window/msgbox.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

namespace win = platform::window;

namespace {

// Sets (or with null clears) an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

struct AnswerCase {
  UINT type;
  const char* env_answer;  // null: not set
  int expected;
};

}  // namespace

TEST(MessageBox, AnswersWithoutBlockingFromTheSettingOrTheDefault) {
  ASSERT_FALSE(win::HasDisplay());  // tests run headless
  const AnswerCase cases[] = {
      {win::MB_OK, nullptr, win::IDOK},
      {win::MB_OKCANCEL, nullptr, win::IDOK},
      {win::MB_ABORTRETRYIGNORE, nullptr, win::IDIGNORE},
      {win::MB_RETRYCANCEL, nullptr, win::IDCANCEL},
      {win::MB_OKCANCEL, "cancel", win::IDCANCEL},
      {win::MB_OKCANCEL, "CANCEL", win::IDCANCEL},
      {win::MB_ABORTRETRYIGNORE, "abort", win::IDABORT},
      {win::MB_ABORTRETRYIGNORE, "retry", win::IDRETRY},
      {win::MB_RETRYCANCEL, "retry", win::IDRETRY},
      {win::MB_OK, "cancel", win::IDOK},                    // not a button of the box
      {win::MB_RETRYCANCEL, "ignore", win::IDCANCEL},       // not a button of the box
      {win::MB_OKCANCEL, "maybe", win::IDOK},               // not an answer at all
      {0x4 /* a set the program does not use */, nullptr, win::IDOK},
  };
  for (const AnswerCase& c : cases) {
    ScopedEnv env("ORV_MSGBOX_ANSWER", c.env_answer);
    EXPECT_EQ(win::MessageBox(nullptr, "text", "caption", c.type | win::MB_ICONERROR), c.expected)
        << "type " << c.type << " answer " << (c.env_answer ? c.env_answer : "(unset)");
  }
  EXPECT_EQ(win::DefaultAnswer(win::MB_ABORTRETRYIGNORE | win::MB_ICONWARNING), win::IDIGNORE);
}

TEST(MessageBox, HookSeesWhatTheBoxSaysAndChoosesItsAnswer) {
  win::MessageBoxRequest seen;
  int calls = 0;
  win::SetMessageBoxHook([&](const win::MessageBoxRequest& box) {
    seen = box;
    ++calls;
    return win::IDRETRY;
  });
  HWND owner = reinterpret_cast<HWND>(0x1234);
  EXPECT_EQ(win::MessageBox(owner, "line 1\nline 2", "Cap", win::MB_RETRYCANCEL | win::MB_ICONQUESTION), win::IDRETRY);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen.owner, owner);
  EXPECT_EQ(seen.text, "line 1\nline 2");
  EXPECT_EQ(seen.caption, "Cap");
  EXPECT_EQ(seen.type, win::MB_RETRYCANCEL | win::MB_ICONQUESTION);

  // An answer the box does not have falls back to the setting, then the default.
  win::SetMessageBoxHook([](const win::MessageBoxRequest&) { return win::IDABORT; });
  EXPECT_EQ(win::MessageBox(nullptr, nullptr, nullptr, win::MB_OKCANCEL), win::IDOK);
  {
    ScopedEnv env("ORV_MSGBOX_ANSWER", "cancel");
    EXPECT_EQ(win::MessageBox(nullptr, "", "", win::MB_OKCANCEL), win::IDCANCEL);
  }
  win::SetMessageBoxHook(nullptr);
}

TEST(MessageBox, WritesCaptionTextAndAnswerToStandardError) {
  testing::internal::CaptureStderr();
  win::MessageBox(nullptr, "first\nsecond", "The Caption", win::MB_ABORTRETRYIGNORE | win::MB_ICONERROR);
  const std::string out = testing::internal::GetCapturedStderr();
  EXPECT_EQ(out, "[message box] The Caption (error, Abort/Retry/Ignore)\n  first\n  second\n  -> Ignore\n");
  // Turned off, the boxes still answer and write nothing.
  win::SetMessageBoxEcho(false);
  testing::internal::CaptureStderr();
  EXPECT_EQ(win::MessageBox(nullptr, "quiet", "Quiet", win::MB_ABORTRETRYIGNORE), win::IDIGNORE);
  win::SetMessageBoxEcho(true);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(MessageBox, DisplayIsAbsentWhenHeadlessOrOnADummyDriverOrWithoutAServer) {
  struct Case {
    const char* headless;
    const char* driver;
    const char* display;
    const char* wayland;
    bool has_display;
  };
  const Case cases[] = {
      {"1", nullptr, ":0", nullptr, false},
      {"0", nullptr, ":0", nullptr, true},
      {nullptr, "dummy", ":0", nullptr, false},
      {nullptr, "OFFSCREEN", nullptr, "wayland-0", false},
      {nullptr, "x11", ":0", nullptr, true},
      {nullptr, nullptr, nullptr, "wayland-0", true},
      {nullptr, nullptr, nullptr, nullptr, false},
      {nullptr, nullptr, "", "", false},
  };
  // The window tests of this program may have started SDL's video on its dummy driver, which
  // counts as no display whatever the settings say: the settings alone are asked here.
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  for (const Case& c : cases) {
    ScopedEnv a("ORV_HEADLESS", c.headless), b("SDL_VIDEODRIVER", c.driver), d("DISPLAY", c.display),
        w("WAYLAND_DISPLAY", c.wayland);
    EXPECT_EQ(win::HasDisplay(), c.has_display)
        << (c.headless ? c.headless : "-") << " " << (c.driver ? c.driver : "-") << " "
        << (c.display ? c.display : "-") << " " << (c.wayland ? c.wayland : "-");
  }
}

TEST(MessageBox, SettingAnswersEvenWithADisplay) {
  // With a display named but the setting present the box must not wait for anyone.
  ScopedEnv a("ORV_HEADLESS", nullptr), b("SDL_VIDEODRIVER", nullptr), d("DISPLAY", ":99");
  ScopedEnv answer("ORV_MSGBOX_ANSWER", "retry");
  EXPECT_EQ(win::MessageBox(nullptr, "t", "c", win::MB_RETRYCANCEL), win::IDRETRY);
}
