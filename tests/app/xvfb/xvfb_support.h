// Helpers of the tests on a real X server: tools on the path, child processes with their
// output discarded, a server started for the test and stopped however it ends, screenshots.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/types.h"

extern char** environ;

namespace xvfb_test {

inline bool OnPath(const char* tool) {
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

// Output goes to /dev/null: a child holding the test's pipes would keep the run waiting. With
// pass >= 0 the child also gets descriptor pass as its descriptor as (dup2 clears close-on-exec).
// With a log path its standard error goes to that file instead, for a failure to show.
inline pid_t Spawn(const std::vector<std::string>& args, int pass = -1, int as = -1, const char* log = nullptr) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, log ? log : "/dev/null", log ? O_WRONLY | O_CREAT | O_TRUNC : O_WRONLY,
                                   0644);
  if (pass >= 0) posix_spawn_file_actions_adddup2(&actions, pass, as);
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

inline int Wait(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A binary PPM (P6, maxval 255) as 0x00RRGGBB pixels.
inline bool ReadPpm(const std::string& path, int* w, int* h, std::vector<u32>* pixels) {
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

// Starts Xvfb on a display of its own; false (and no server) when it does not come up. The
// server picks a free display itself and writes its number down a pipe once it accepts
// connections, so tests running side by side (or a stale socket in /tmp) never share one. It
// never resets: by default a server resets when its last client leaves, and a client that
// connects meanwhile (the game, while a test's xwininfo or import just left) is refused.
inline bool StartServer(ServerGuard* server, std::string* name) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  // The write end reaches the server as descriptor 9 (8 when the pipe's own end is 9).
  const int target = fds[1] == 9 ? 8 : 9;
  const pid_t pid = Spawn({"Xvfb", "-displayfd", std::to_string(target), "-screen", "0", "800x600x24", "-nolisten",
                           "tcp", "-br", "-noreset"},
                          fds[1], target);
  close(fds[1]);
  if (pid <= 0) {
    close(fds[0]);
    return false;
  }
  server->pid = pid;
  // The number arrives with a newline; a server that fails closes the pipe first.
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 200) <= 0) continue;
    char buf[32];
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    number.append(buf, static_cast<size_t>(n));
    if (number.find('\n') != std::string::npos) break;
  }
  close(fds[0]);
  while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return false;
  *name = ":" + number;
  return true;
}


}  // namespace xvfb_test
