#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/d3d_application.h"
#include "app/frame_step.h"
#include "platform/window/msgbox.h"
#include "platform/window/window.h"

extern char** environ;

// The desktop bus library keeps a block for the process's life once SDL's X11 video has asked
// it about the screen saver; it is not ours to free. (Read by the leak checker of sanitizer
// builds only.)
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace win = platform::window;

namespace {

bool OnPath(const char* tool) {
  const char* path = std::getenv("PATH");
  std::string p = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= p.size()) {
    size_t end = p.find(':', start);
    if (end == std::string::npos) end = p.size();
    std::string f = p.substr(start, end - start) + "/" + tool;
    if (access(f.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// Output goes to /dev/null: a child holding the test's pipes would keep the run waiting.
pid_t Spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// Stops the server this test started, however the test ends.
struct ServerGuard {
  pid_t pid = -1;
  ~ServerGuard() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
};

int Wait(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A binary PPM (P6, maxval 255) as 0x00RRGGBB pixels.
bool ReadPpm(const std::string& path, int* w, int* h, std::vector<u32>* pixels) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxval = 0;
  if (!(in >> magic >> *w >> *h >> maxval) || magic != "P6" || maxval != 255) return false;
  in.get();
  std::vector<unsigned char> raw(static_cast<size_t>(*w) * *h * 3);
  if (!in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(raw.size()))) return false;
  pixels->resize(static_cast<size_t>(*w) * *h);
  for (size_t i = 0; i < pixels->size(); ++i)
    (*pixels)[i] = (u32{raw[3 * i]} << 16) | (u32{raw[3 * i + 1]} << 8) | raw[3 * i + 2];
  return true;
}

class FrameApp : public CD3DApplication {
 public:
  HRESULT FrameStep() override { return KREPA_RunFrameStep(this); }
};

}  // namespace

TEST(XvfbWindow, TheWindowShowsThePresentedFrameOnARealServer) {
  if (!OnPath("Xvfb") || !OnPath("import")) GTEST_SKIP() << "Xvfb or ImageMagick's import is not installed";
  const int display = 70 + static_cast<int>(getpid() % 200);
  const std::string name = ":" + std::to_string(display);
  ServerGuard server;
  server.pid = Spawn({"Xvfb", name, "-screen", "0", "800x600x24", "-nolisten", "tcp", "-br"});
  ASSERT_GT(server.pid, 0);
  const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
  struct stat st;
  for (int i = 0; i < 100 && stat(socket.c_str(), &st) != 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(stat(socket.c_str(), &st), 0) << "Xvfb did not start on " << name;
  setenv("DISPLAY", name.c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  unsetenv("ORV_HEADLESS");
  setenv("ORV_MSGBOX_ANSWER", "ok", 1);  // a box never waits for anyone here either
  ASSERT_TRUE(win::HasDisplay());

  FrameApp app;
  ApplicationObject = &app;
  app.window_width = 320;
  app.window_height = 240;
  app.use_zbuffer = 1;
  FrameStepClearColour = 0x00C03060;
  ASSERT_EQ(app.Create(nullptr, ""), 0);
  win::ShowWindow(app.main_window, win::SW_SHOW);
  // Frames for a while, so that the server has mapped and drawn the window.
  for (int i = 0; i < 30; ++i) {
    win::MSG m;
    while (win::PeekMessage(&m, true)) win::DispatchMessage(&m);
    if (app.ready && app.framework) app.RenderFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  RECT rc;
  ASSERT_TRUE(win::GetWindowRect(app.main_window, &rc));

  const std::string shot = "/tmp/orv_xvfb_" + std::to_string(getpid()) + ".ppm";
  pid_t import = Spawn({"import", "-display", name, "-window", "root", "-depth", "8", "ppm:" + shot});
  ASSERT_GT(import, 0);
  EXPECT_EQ(Wait(import), 0);
  int w = 0, h = 0;
  std::vector<u32> px;
  ASSERT_TRUE(ReadPpm(shot, &w, &h, &px));
  std::remove(shot.c_str());
  const int cx = (rc.left + rc.right) / 2, cy = (rc.top + rc.bottom) / 2;
  ASSERT_TRUE(cx >= 0 && cy >= 0 && cx < w && cy < h);
  EXPECT_EQ(px[static_cast<size_t>(cy) * w + cx], 0xC03060u) << "the window's centre shows the frame";
  EXPECT_NE(px[static_cast<size_t>(cy) * w + cx], 0u);
  const bool corner_outside = rc.left > 0 && rc.top > 0;
  if (corner_outside) {
    EXPECT_EQ(px[0], 0u) << "outside the window: the server's black background";
  }

  win::SendMessage(app.main_window, win::WM_CLOSE, 0, 0);
  EXPECT_FALSE(win::IsWindow(app.main_window));
  ApplicationObject = nullptr;
}
