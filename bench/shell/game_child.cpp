/*
 * Runs the game in a forked child inside a temporary copy of the sample game and passes what its
 * callbacks write back through a pipe. Start makes the folder and the pipe, then forks; the child
 * sets its environment and the frame observer, runs KREPA_WinMain and leaves with an exit code.
 * The parent takes bytes with Read, and log() is filled only by Finish. The callbacks and the
 * write end sit in globals because the observer receives nothing but the frame number.
 */
#include "bench/shell/game_child.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/base/build_config.h"
#include "platform/capture/capture.h"
#include "platform/d3d/d3d.h"
#include "platform/fs/fs.h"
#include "shell/core/startup.h"

namespace game_child {
namespace {

namespace stdfs = std::filesystem;

void (*g_on_frame)(u64, int) = nullptr;
void (*g_step)(u64) = nullptr;
int g_fd = -1;

void Observe(u64 presented) {
  if (g_step) g_step(presented);
  if (g_on_frame) g_on_frame(presented, g_fd);
}

// The child's side: never returns.
[[noreturn]] void RunGame(const std::string& dir, const OPTIONS& o, int fd) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("ORV_HEADLESS", "1", 1);
  setenv("ORV_MSGBOX_ANSWER", "ok", 1);
  setenv("ORV_FIXED_FRAME_MS", "40", 1);
  setenv("ORV_CLOSE_AFTER_FRAMES", std::to_string(o.frames).c_str(), 1);
  unsetenv("ORV_CAPTURE_FRAMES");
  if (o.inputs) setenv("ORV_INPUT_AT_FRAMES", o.inputs, 1);
  else unsetenv("ORV_INPUT_AT_FRAMES");
  unsetenv("ORV_D3D_THREADS");
  signal(SIGPIPE, SIG_IGN);  // the parent may stop reading before the last frame
  const int log = open((dir + "/run.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (log >= 0) {
    dup2(log, 1);
    dup2(log, 2);
    close(log);
  }
  if (chdir(dir.c_str()) != 0) _exit(3);
  platform::fs::SetGameDirectory(dir);
  platform::d3d::SetRasterThreadCount(o.raster_threads);
  g_on_frame = o.on_frame;
  g_step = o.step;
  g_fd = fd;
  platform::capture::SetFrameObserver(&Observe);
  KREPA_SetBuildConfiguration(true);
  const int code = KREPA_WinMain("");
  close(fd);
  // _exit skips the exit handlers and the unflushed stdio buffers inherited from the parent, which
  // would otherwise run or be written a second time.
  _exit(code == 0 ? 0 : 4);
}

}  // namespace

bool CHILD::Start(const OPTIONS& o) {
  char tmpl[] = "/tmp/orv_game_bench_XXXXXX";
  if (!mkdtemp(tmpl)) return error_ = "no temporary folder", false;
  dir_ = tmpl;
  std::error_code ec;
  stdfs::copy(stdfs::path(ORV_BINARY_DIR) / "sample-game", dir_, stdfs::copy_options::recursive, ec);
  if (ec) return error_ = "cannot copy the sample game: " + ec.message(), false;
  int p[2];
  if (pipe(p) != 0) return error_ = "no pipe", false;
  pid_ = fork();
  if (pid_ < 0) return error_ = "no child", false;
  if (pid_ == 0) {
    close(p[0]);
    RunGame(dir_, o, p[1]);
  }
  // While the parent held a write end too, Read would never see the end of the pipe after the
  // child is gone.
  close(p[1]);
  fd_ = p[0];
  return true;
}

bool CHILD::Read(void* out, size_t size) {
  auto* at = static_cast<char*>(out);
  while (size) {
    // A pipe may deliver a record in pieces, so the loop goes on until size bytes are in.
    const ssize_t n = read(fd_, at, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool CHILD::Finish() {
  if (pid_ <= 0) return false;
  // Closed before the wait: a child blocked on a full pipe then gets a failed write, as SIGPIPE is
  // ignored, and can run to its end.
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  std::ifstream in(dir_ + "/run.log");
  log_.assign(std::istreambuf_iterator<char>(in), {});
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

CHILD::~CHILD() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    Finish();
  }
  if (fd_ >= 0) close(fd_);
  std::error_code ec;
  if (!dir_.empty()) stdfs::remove_all(dir_, ec);
}

}  // namespace game_child
