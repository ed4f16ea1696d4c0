// The game itself on a real X server: started in a copy of the sample game directory, its
// window appears on the server, a screenshot of it is taken while it runs, and it ends by
// itself with code 0 after its frames. On the fixed clock step, its window shows the start-up
// level as the headless run's golden frame does.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/capture/capture.h"

#include "tests/app/xvfb/xvfb_support.h"
#include "tests/support/temp_dir.h"
#include "tests/support/sample_game.h"

using namespace xvfb_test;
namespace stdfs = std::filesystem;

namespace {

// Starts the game in a copy of the sample game directory (changed by `prepare` when given)
// with the server as its display, no headless switch and the given settings (NAME=value)
// besides.
pid_t StartGame(const orv_test::TempDir& dir, const std::string& display, const std::vector<std::string>& settings,
                void (*prepare)(const orv_test::TempDir&) = nullptr) {
  orv_test::CopySampleGame(dir.path());
  // In sanitizer builds: the desktop bus library that SDL's X11 video loads keeps a block for
  // the process's life; it is not the game's to free.
  dir.Put("lsan.supp", "leak:libdbus-1.so\n");
  if (prepare) prepare(dir);
  std::vector<std::string> args = {"env", "-C", dir.path().string(), "-u", "ORV_HEADLESS", "DISPLAY=" + display,
                                   "SDL_VIDEODRIVER=x11", "ORV_MSGBOX_ANSWER=ok",
                                   "LSAN_OPTIONS=suppressions=" + (dir.path() / "lsan.supp").string()};
  args.insert(args.end(), settings.begin(), settings.end());
  args.push_back(std::string(ORV_BINARY_DIR) + "/bin/orv");
  return Spawn(args, -1, -1, (dir.path() / "game-stderr.txt").c_str());
}

// What the game wrote on its standard error, for a failed run to show.
std::string GameLog(const orv_test::TempDir& dir) {
  std::ifstream in(dir.path() / "game-stderr.txt", std::ios::binary);
  return "; the game wrote:\n" + std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// An import started before the window exists waits for a click on the server; the window is
// looked for by name first (the start-up movie keeps the game busy in its first frames).
void WaitForWindow(const std::string& display) {
  for (int i = 0; i < 200 && OnPath("xwininfo"); ++i) {
    pid_t look = Spawn({"xwininfo", "-display", display, "-name", "ORV Doltrin"});
    if (look > 0 && Wait(look) == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace

TEST(XvfbGame, TheGameRunsInAWindowOnARealServer) {
  if (!OnPath("Xvfb") || !OnPath("import")) GTEST_SKIP() << "Xvfb or ImageMagick's import is not installed";
  ServerGuard server;
  std::string name;
  ASSERT_TRUE(StartServer(&server, &name)) << "Xvfb did not start";

  orv_test::TempDir dir;
  const std::string shot = (dir.path() / "shot.ppm").string();
  // Its frames are paced to the display's refresh there (300 frames: about 5 seconds).
  pid_t pid = StartGame(dir, name, {"ORV_CLOSE_AFTER_FRAMES=300"});
  ASSERT_GT(pid, 0);
  // The screenshot is taken as soon as the window is there (until then import waits, so it
  // gets a time limit).
  WaitForWindow(name);
  bool taken = false;
  for (int i = 0; i < 20 && !taken; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    pid_t import = Spawn({"timeout", "2", "import", "-display", name, "-window", "ORV Doltrin", "-depth", "8", "ppm:" + shot});
    taken = import > 0 && Wait(import) == 0;
  }
  EXPECT_TRUE(taken) << "no window named ORV Doltrin appeared on " << name;
  EXPECT_EQ(Wait(pid), 0) << "the game ends by itself after its frames" << " on " << name << " (server alive: " << (waitpid(server.pid, nullptr, WNOHANG) == 0) << ")" << GameLog(dir);
  if (taken) {
    int w = 0, h = 0;
    std::vector<u32> px;
    ASSERT_TRUE(ReadPpm(shot, &w, &h, &px));
    // The window the start-up asks for: 648 x 552 before a configured mode applies.
    EXPECT_EQ(w, 648);
    EXPECT_EQ(h, 552);
  }
}

namespace {

// The mean difference per channel of two frames of the same size (255 when they differ in size).
double MeanDifference(const std::vector<u32>& a, const std::vector<u32>& b) {
  if (a.size() != b.size() || a.empty()) return 255.0;
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i)
    for (int shift : {0, 8, 16}) {
      const int x = static_cast<int>(a[i] >> shift & 0xFF), y = static_cast<int>(b[i] >> shift & 0xFF);
      sum += x > y ? x - y : y - x;
    }
  return sum / (3.0 * static_cast<double>(a.size()));
}

}  // namespace

// With the clock advancing 40 ms per presented frame the start-up reaches the level at the same
// frame as the headless run; screenshots of the window are taken until the game ends, and the
// closest one is the golden level frame within a small mean difference.
TEST(XvfbGame, TheWindowShowsTheStartUpLevelAsTheGoldenFrame) {
  if (!OnPath("Xvfb") || !OnPath("import") || !OnPath("xwininfo"))
    GTEST_SKIP() << "Xvfb, ImageMagick's import or xwininfo is not installed";
  std::vector<u32> golden;
  u32 gw = 0, gh = 0;
  {
    std::ifstream in(stdfs::path(ORV_SOURCE_DIR) / "tests/shell/core/golden/startup_level.png", std::ios::binary);
    const std::vector<u8> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(platform::capture::DecodePng(png, &gw, &gh, &golden));
    for (u32& p : golden) p &= 0xFFFFFFu;
  }
  ServerGuard server;
  std::string name;
  ASSERT_TRUE(StartServer(&server, &name)) << "Xvfb did not start";
  orv_test::TempDir dir;
  pid_t pid = StartGame(dir, name, {"ORV_FIXED_FRAME_MS=40", "ORV_CLOSE_AFTER_FRAMES=600"});
  ASSERT_GT(pid, 0);
  WaitForWindow(name);
  double best = 255.0;
  int shots = 0, status = 0;
  const std::string shot = (dir.path() / "shot.ppm").string();
  for (int i = 0; i < 400 && waitpid(pid, &status, WNOHANG) == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    pid_t import = Spawn({"timeout", "2", "import", "-display", name, "-window", "ORV Doltrin", "-depth", "8", "ppm:" + shot});
    int w = 0, h = 0;
    std::vector<u32> px;
    if (import > 0 && Wait(import) == 0 && ReadPpm(shot, &w, &h, &px)) {
      ++shots;
      if (static_cast<u32>(w) == gw && static_cast<u32>(h) == gh) best = std::min(best, MeanDifference(px, golden));
    }
  }
  if (waitpid(pid, &status, WNOHANG) == 0) waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the game ends by itself after its frames (status " << status << ")" << " on " << name << " (server alive: " << (waitpid(server.pid, nullptr, WNOHANG) == 0) << ")" << GameLog(dir);
  EXPECT_GT(shots, 0);
  EXPECT_LT(best, 4.0) << "no screenshot of the window shows the start-up level (closest: " << best
                        << " per channel over " << shots << " shots)";
}

// Full screen on a server without a window manager: the window covers the screen and shows the
// whole frame scaled to fit it (the server's 800 x 600 from the 640 x 480 mode), not the frame's
// top-left part in a window that kept its size. Screenshots of the whole screen, brought back to
// the frame's size, are compared with the frame the game itself captured at the level.
TEST(XvfbGame, FullScreenShowsTheWholeFrameScaledToTheScreen) {
  if (!OnPath("Xvfb") || !OnPath("import") || !OnPath("xwininfo"))
    GTEST_SKIP() << "Xvfb, ImageMagick's import or xwininfo is not installed";
  ServerGuard server;
  std::string name;
  ASSERT_TRUE(StartServer(&server, &name)) << "Xvfb did not start";
  orv_test::TempDir dir;
  {
    std::ifstream in(stdfs::path(ORV_BINARY_DIR) / "sample-game" / "cfg_default.ini", std::ios::binary);
    std::string cfg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = cfg.find("full_screen=0");
    ASSERT_NE(at, std::string::npos);
    cfg[at + std::strlen("full_screen=")] = '1';
    dir.Put("cfg.ini", cfg);
  }
  const stdfs::path captured = dir.path() / "frame_00300.png";
  pid_t pid = StartGame(dir, name,
                        {"ORV_FIXED_FRAME_MS=40", "ORV_CLOSE_AFTER_FRAMES=600", "ORV_CAPTURE_FRAMES=300",
                         "ORV_CAPTURE_DIR=" + dir.path().string()});
  ASSERT_GT(pid, 0);
  WaitForWindow(name);
  std::vector<u32> frame;
  u32 fw = 0, fh = 0;
  double best = 255.0;
  int shots = 0, status = 0;
  const std::string shot = (dir.path() / "screen.ppm").string();
  for (int i = 0; i < 400 && waitpid(pid, &status, WNOHANG) == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (frame.empty() && stdfs::exists(captured)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));  // written whole by now
      std::ifstream in(captured, std::ios::binary);
      const std::vector<u8> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (!platform::capture::DecodePng(png, &fw, &fh, &frame)) frame.clear();
      for (u32& p : frame) p &= 0xFFFFFFu;
    }
    if (frame.empty()) continue;
    pid_t import = Spawn({"timeout", "2", "import", "-display", name, "-window", "root", "-depth", "8", "ppm:" + shot});
    int w = 0, h = 0;
    std::vector<u32> px;
    if (import <= 0 || Wait(import) != 0 || !ReadPpm(shot, &w, &h, &px)) continue;
    ++shots;
    // The screen brought back to the frame's size, pixel by nearest pixel.
    std::vector<u32> back(static_cast<size_t>(fw) * fh);
    for (u32 y = 0; y < fh; ++y)
      for (u32 x = 0; x < fw; ++x)
        back[static_cast<size_t>(y) * fw + x] =
            px[static_cast<size_t>((2 * y + 1) * h / (2 * fh)) * w + (2 * x + 1) * w / (2 * fw)];
    best = std::min(best, MeanDifference(back, frame));
  }
  if (waitpid(pid, &status, WNOHANG) == 0) waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the game ends by itself after its frames (status " << status << ")" << " on " << name << " (server alive: " << (waitpid(server.pid, nullptr, WNOHANG) == 0) << ")" << GameLog(dir);
  ASSERT_FALSE(frame.empty()) << "the game captured no frame at the level";
  EXPECT_EQ(fw, 640u);
  EXPECT_GT(shots, 0);
  EXPECT_LT(best, 6.0) << "no screenshot shows the whole frame over the whole screen (closest: " << best << " per channel over "
                       << shots << " shots)";
}

// A box on the display waits for the player. The system's request to end (SIGTERM) closes it
// as its close button does, the program ends at once (the box's OK: a failure that ends it),
// and no box is left on the screen: before the window exists (an archive is missing) and
// while it runs (the start-up level cannot be read).
TEST(XvfbGame, ASignalWhileABoxIsOpenEndsTheProgramAndTheBox) {
  if (!OnPath("Xvfb") || !OnPath("xwininfo")) GTEST_SKIP() << "Xvfb or xwininfo is not installed";
  ServerGuard server;
  std::string name;
  ASSERT_TRUE(StartServer(&server, &name)) << "Xvfb did not start";
  // In sanitizer builds: SDL keeps a few blocks for the thread of a box that the signal ended
  // (the program ends at once after it); they are not the game's to free.
  static const std::string kSdlBlocks = "leak:libdbus-1.so\nleak:libSDL2\n";
  const struct {
    const char* what;
    void (*prepare)(const orv_test::TempDir&);
  } cases[] = {
      {"an archive missing",
       [](const orv_test::TempDir& d) {
         d.Put("lsan.supp", kSdlBlocks);
         stdfs::remove(d.path() / "data2.pak");
       }},
      {"the start-up level damaged",
       [](const orv_test::TempDir& d) {
         d.Put("lsan.supp", kSdlBlocks);
         stdfs::remove(d.path() / "misc" / "startupvids.txt");
         d.Put("graph/levels/level10/level10.klf", "damaged beyond reading");
       }},
  };
  auto box_shown = [&] {
    pid_t look = Spawn({"xwininfo", "-display", name, "-name", "Orv Doltrin - Error"});
    return look > 0 && Wait(look) == 0;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    orv_test::TempDir dir;
    const pid_t pid = StartGame(dir, name, {"ORV_MSGBOX_ANSWER=", "ORV_FIXED_FRAME_MS=40"}, c.prepare);
    ASSERT_GT(pid, 0);
    bool shown = false;
    for (int i = 0; i < 300 && !shown && waitpid(pid, nullptr, WNOHANG) == 0; ++i) {
      shown = box_shown();
      if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(shown) << "no box appeared" << GameLog(dir);
    kill(pid, SIGTERM);
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 200 && !ended; ++i) {
      ended = waitpid(pid, &status, WNOHANG) == pid;
      if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!ended) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
    EXPECT_TRUE(ended) << "still waiting for the box after SIGTERM" << GameLog(dir);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status << GameLog(dir);
    bool gone = false;
    for (int i = 0; i < 40 && !gone; ++i) {
      gone = !box_shown();
      if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(gone) << "the box is still on the screen";
  }
}
