/*
 * Drives the window layer through its message interface and checks what reaches the window
 * procedure. Input enters as posted messages, synthetic SDL events, dropped files or a schedule
 * tied to presented frames; draining the queue dispatches it to a recording procedure, and the
 * tests then search that record. The record is global, so the fixture clears it and the message
 * queue before each of its tests. The schedule parser is also tested directly, without a window.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/window/window.h"
#include "platform/window/window_internal.h"
#include "platform/window/window_state.h"

using namespace platform::window;

namespace {

std::vector<MSG> g_seen;

// Records before handing on, so messages sent from within the default handling land after the one
// that caused them, and a close is on record even though its handling destroys the window.
LRESULT Record(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  g_seen.push_back({w, m, wp, lp, 0});
  return DefWindowProc(w, m, wp, lp);
}

class WindowTest : public testing::Test {
 protected:
  void SetUp() override {
    g_seen.clear();
    DiscardMessages();
  }
  void TearDown() override {
    // The window goes first, since destroying it can leave messages behind for the discard that
    // follows. A test may already have closed it, hence the check.
    if (MainWindow()) DestroyWindow(MainWindow());
    DiscardMessages();
    unsetenv("ORV_CLOSE_AFTER_FRAMES");
    // SDL's video goes with the test: whether there is a display is the environment's answer
    // again for the tests after it (the window opens it anew).
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  // The window comes back hidden; a test that needs activation calls ShowWindow itself.
  HWND Open(s32 w = 320, s32 h = 200) {
    WindowRequest r;
    r.title = "test";
    r.width = w;
    r.height = h;
    r.proc = Record;
    return CreateWindow(r);
  }
  // Dispatches every waiting message.
  static void Drain() {
    MSG m;
    // PeekMessage doesn't block, so the loop ends once the queue is empty. A quit message is
    // removed but not dispatched.
    while (PeekMessage(&m, true)) {
      if (m.message == WM_QUIT) break;
      DispatchMessage(&m);
    }
  }
  static int Count(UINT message) {
    int n = 0;
    for (const MSG& m : g_seen) n += m.message == message;
    return n;
  }
  // Searches from the newest entry and gives null when there is no match. The pointer goes into
  // g_seen, so it may dangle once another message is recorded: use it before dispatching again.
  static const MSG* Last(UINT message) {
    for (auto it = g_seen.rbegin(); it != g_seen.rend(); ++it)
      if (it->message == message) return &*it;
    return nullptr;
  }
};

}  // namespace

TEST_F(WindowTest, CreationSendsSizeAndMoveShowingActivatesAndOnlyOneWindowExists) {
  HWND w = Open(648, 552);
  ASSERT_NE(w, nullptr);
  // A second window is refused while the first exists.
  EXPECT_EQ(CreateWindow(WindowRequest{}), nullptr);
  ASSERT_NE(Last(WM_SIZE), nullptr);
  EXPECT_EQ(Last(WM_SIZE)->wParam, SIZE_RESTORED);
  // Width sits in the low 16 bits and height in the high 16: 648 by 552 packs to 0x02280288.
  EXPECT_EQ(Last(WM_SIZE)->lParam, MAKELPARAM(648, 552));
  EXPECT_EQ(Count(WM_MOVE), 1);
  EXPECT_EQ(Count(WM_ACTIVATE), 0);  // hidden until shown
  ShowWindow(w, SW_SHOW);
  ASSERT_NE(Last(WM_ACTIVATE), nullptr);
  EXPECT_EQ(Last(WM_ACTIVATE)->wParam, WA_ACTIVE);
  RECT rc;
  ASSERT_TRUE(GetClientRect(w, &rc));
  EXPECT_EQ(rc.right, 648);
  EXPECT_EQ(rc.bottom, 552);

  ShowWindow(w, SW_MINIMIZE);
  EXPECT_EQ(Last(WM_SIZE)->wParam, SIZE_MINIMIZED);
  // The high word of this wParam carries the minimized flag, so just the low word is compared.
  EXPECT_EQ(LOWORD(Last(WM_ACTIVATE)->wParam), WA_INACTIVE);
  EXPECT_TRUE(IsIconic(w));
  ShowWindow(w, SW_RESTORE);
  EXPECT_EQ(Last(WM_SIZE)->wParam, SIZE_RESTORED);
  EXPECT_FALSE(IsIconic(w));

  // SWP_NOMOVE makes the 0, 0 position ignored; the call just resizes.
  SetWindowPos(w, 0, 0, 300, 400, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(Last(WM_SIZE)->lParam, MAKELPARAM(300, 400));
}

TEST_F(WindowTest, PostedMessagesComeInOrderFromAnyThreadThenTheQuit) {
  HWND w = Open();
  std::thread t([w] {
    PostMessage(w, WM_USER + 1, 1, 2);
    PostMessage(w, WM_USER + 2, 3, 4);
    PostQuitMessage(7);
  });
  // Joining before the first read settles the order and keeps GetMessage from having to wait.
  t.join();
  MSG m;
  ASSERT_TRUE(GetMessage(&m));
  EXPECT_EQ(m.message, WM_USER + 1);
  ASSERT_TRUE(GetMessage(&m));
  EXPECT_EQ(m.message, WM_USER + 2);
  EXPECT_EQ(m.lParam, 4);
  // The quit makes GetMessage return false, yet the message is still filled in, with the exit code
  // in wParam.
  EXPECT_FALSE(GetMessage(&m));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 7u);
  EXPECT_FALSE(PeekMessage(&m, true));
  EXPECT_FALSE(PostMessage(nullptr, WM_USER, 0, 0));
}

TEST_F(WindowTest, CloseAfterFramesPostsTheCloseAndDefaultHandlingDestroys) {
  setenv("ORV_CLOSE_AFTER_FRAMES", "3", 1);
  HWND w = Open();
  NotifyFramePresented(w);
  NotifyFramePresented(w);
  Drain();
  EXPECT_EQ(Count(WM_CLOSE), 0);
  // The third frame reaches the limit. The close is merely posted here; Drain delivers it, and
  // Record passes it to the default handling that destroys the window.
  NotifyFramePresented(w);
  Drain();
  EXPECT_EQ(Count(WM_CLOSE), 1);
  EXPECT_EQ(Count(WM_DESTROY), 1);
  EXPECT_FALSE(IsWindow(w));
}

TEST_F(WindowTest, SdlEventsBecomeWindowMessages) {
  HWND w = Open();
  ASSERT_TRUE(EnsureVideo());
  ASSERT_NE(SdlWindowOf(w), nullptr);
  const Uint32 id = SDL_GetWindowID(SdlWindowOf(w));
  // Pushes a keyboard event addressed to this window by its SDL id. SDL copies the event into its
  // queue, so the local may go away.
  auto key = [id](Uint32 type, SDL_Scancode sc, Uint16 mod) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = id;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
  };
  key(SDL_KEYDOWN, SDL_SCANCODE_KP_ENTER, 0);
  key(SDL_KEYUP, SDL_SCANCODE_A, 0);
  key(SDL_KEYDOWN, SDL_SCANCODE_F4, KMOD_LALT);
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = id;
  e.button.button = SDL_BUTTON_LEFT;
  // Two clicks in one press event are what turn it into a double-click message.
  e.button.clicks = 2;
  e.button.x = 10;
  e.button.y = 20;
  SDL_PushEvent(&e);
  e = {};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = id;
  e.window.event = SDL_WINDOWEVENT_MINIMIZED;
  SDL_PushEvent(&e);
  Drain();

  // Two keys were pressed, but the one with Alt held is reported as WM_SYSKEYDOWN and isn't
  // counted here.
  ASSERT_EQ(Count(WM_KEYDOWN), 1);
  const MSG* down = Last(WM_KEYDOWN);
  // Bits 16 to 23 hold the scan code. Keypad Enter shares 0x1C with the main Enter key, and the
  // extended bit tells them apart.
  EXPECT_EQ((down->lParam >> 16) & 0xFF, 0x1C);
  EXPECT_NE(down->lParam & KF_EXTENDED_BIT, 0);
  const MSG* up = Last(WM_KEYUP);
  ASSERT_NE(up, nullptr);
  EXPECT_EQ((up->lParam >> 16) & 0xFF, 0x1E);
  EXPECT_EQ(up->lParam & KF_EXTENDED_BIT, 0);
  // Bit 31 marks a release; the cast makes the test unsigned, as that is the sign bit of a 32-bit
  // value.
  EXPECT_NE(static_cast<u32>(up->lParam) & 0x80000000u, 0u);
  ASSERT_NE(Last(WM_LBUTTONDBLCLK), nullptr);
  EXPECT_EQ(Last(WM_LBUTTONDBLCLK)->lParam, MAKELPARAM(10, 20));
  EXPECT_EQ(Last(WM_SIZE)->wParam, SIZE_MINIMIZED);
  // Alt+F4 is a close command; the default handling closes and destroys the window.
  EXPECT_EQ(Count(WM_SYSKEYDOWN), 1);
  EXPECT_EQ(Last(WM_SYSCOMMAND)->wParam, SC_CLOSE);
  EXPECT_EQ(Count(WM_DESTROY), 1);
}

TEST_F(WindowTest, ScaledFrameMapsTheMouseAndClientRectangle) {
  HWND w = Open(1280, 960);
  // A 640 by 480 frame fills a 1280 by 960 area, a factor of 2, so the client rectangle reports
  // 640 and the mouse at 200, 100 arrives as 100, 50.
  SetFrameMapping(w, 640, 480, RECT{0, 0, 1280, 960});
  RECT rc;
  GetClientRect(w, &rc);
  EXPECT_EQ(rc.right, 640);
  ASSERT_TRUE(EnsureVideo());
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = SDL_GetWindowID(SdlWindowOf(w));
  e.motion.x = 200;
  e.motion.y = 100;
  SDL_PushEvent(&e);
  Drain();
  ASSERT_NE(Last(WM_MOUSEMOVE), nullptr);
  EXPECT_EQ(Last(WM_MOUSEMOVE)->lParam, MAKELPARAM(100, 50));
  POINT p{100, 50};
  // Going to the screen and back must cancel out, so the check doesn't depend on where the window
  // was placed.
  ClientToScreen(w, &p);
  ScreenToClient(w, &p);
  EXPECT_EQ(p.x, 100);
  EXPECT_EQ(p.y, 50);
}

TEST_F(WindowTest, DroppedFilesAreListedUntilFinished) {
  HWND w = Open();
  EXPECT_FALSE(DropFiles(w, {"a.txt"}));  // not accepted yet
  DragAcceptFiles(w, true);
  ASSERT_TRUE(DropFiles(w, {"/tmp/level.dlf", "b"}));
  Drain();
  const MSG* drop = Last(WM_DROPFILES);
  ASSERT_NE(drop, nullptr);
  // The index 0xFFFFFFFF asks for the number of files instead of a name.
  EXPECT_EQ(DragQueryFile(drop->wParam, 0xFFFFFFFFu, nullptr, 0), 2u);
  char buf[8];
  // The 14-character path is cut to 7 characters plus the terminator, and the return value counts
  // the characters copied.
  EXPECT_EQ(DragQueryFile(drop->wParam, 0, buf, sizeof buf), 7u);
  EXPECT_STREQ(buf, "/tmp/le");
  DragFinish(drop->wParam);
  EXPECT_EQ(DragQueryFile(drop->wParam, 0xFFFFFFFFu, nullptr, 0), 0u);
}

namespace {

// Input injected after chosen presented frames arrives as the window's messages, in the
// order given; a click at the frame of a move lands on the moved-to point.
TEST_F(WindowTest, InputAtFramesArrivesAfterItsFrame) {
  setenv("ORV_INPUT_AT_FRAMES", "2:move:40:30, 2:click,3:key:Return", 1);
  HWND w = Open();
  // The variable can go right after creation because the window has taken in its schedule by then.
  unsetenv("ORV_INPUT_AT_FRAMES");
  NotifyFramePresented(w);
  Drain();
  EXPECT_EQ(Count(WM_MOUSEMOVE) + Count(WM_LBUTTONDOWN) + Count(WM_KEYDOWN), 0);
  NotifyFramePresented(w);
  Drain();
  ASSERT_EQ(Count(WM_LBUTTONDOWN), 1);
  EXPECT_EQ(Last(WM_LBUTTONDOWN)->lParam, MAKELPARAM(40, 30));
  EXPECT_EQ(Last(WM_MOUSEMOVE)->lParam, MAKELPARAM(40, 30));
  // A click without a hold length is released one frame after its press, so the release belongs to
  // frame 3, together with the Return press.
  EXPECT_EQ(Count(WM_LBUTTONUP), 0);
  NotifyFramePresented(w);
  Drain();
  EXPECT_EQ(Count(WM_LBUTTONUP), 1);
  EXPECT_EQ(Count(WM_KEYDOWN), 1);
  NotifyFramePresented(w);
  Drain();
  EXPECT_EQ(Count(WM_KEYUP), 1);
}

TEST(InputSchedule, AMalformedListIsRefusedWhole) {
  std::vector<ScheduledInput> got;
  // The last entry pairs a valid click with a broken item, which shows that nothing parsed before
  // the error is kept.
  for (const char* bad : {"x:click", "0:click", "5:key:NoSuchKey", "5:move:1", "5:move:-1:2", "5:tap", "5:click:0", "5:click:x",
                          "5:click:2:3", "5:key:Up:0", "5:click,7"}) {
    EXPECT_FALSE(detail::ParseInputSchedule(bad, &got)) << bad;
    EXPECT_TRUE(got.empty()) << bad;
  }
  ASSERT_TRUE(detail::ParseInputSchedule("300:key:Return,421:click,500:key:Up:40,600:click:20, 700:key:Left Shift:3 ", &got));
  // Five items give ten entries, a press and a release each. Without a hold length the release
  // comes one frame later (300, 301); with one, it comes that many frames later (500 + 40 = 540).
  ASSERT_EQ(got.size(), 10u);
  EXPECT_EQ(got[1].frame, 301u);
  EXPECT_EQ(got[1].kind, ScheduledInput::KEY_UP);
  EXPECT_EQ(got[3].kind, ScheduledInput::BUTTON_UP);
  EXPECT_EQ(got[3].frame, 422u);
  EXPECT_EQ(got[5].frame, 540u) << "held for 40 frames";
  EXPECT_EQ(got[7].kind, ScheduledInput::BUTTON_UP);
  EXPECT_EQ(got[7].frame, 620u) << "the button held for 20 frames";
  EXPECT_EQ(got[8].a, SDL_SCANCODE_LSHIFT) << "a key name with a space in it";
  EXPECT_EQ(got[9].frame, 703u);
}

}  // namespace
