// The real game in a child process, for the benchmarks of the running program: a fresh copy of
// the sample game directory, no display and no sound card, the fixed clock of the golden
// frames (40 ms a frame), the program's own start-up, frame step and presentation. After each
// presented frame the child calls the caller's function, which may write to the pipe whose
// other end the parent reads. The child ends once `frames` frames have been presented.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

#include "platform/base/types.h"

namespace game_child {

// Frames at 40 ms: the start-up movie and the logos end before this frame; from here on the
// start-up level is on screen, drawn from the player's start (unless injected input leaves it).
constexpr u64 kLevelFrame = 300;

struct OPTIONS {
  u64 frames = kLevelFrame + 1;  // presented frames, then the window closes
  int raster_threads = 0;        // the device's thread count; 0: its own choice
  // Called in the child after presented frame n (1 is the first), with the pipe's write end.
  void (*on_frame)(u64 n, int fd) = nullptr;
  // Injected input of the run (ORV_INPUT_AT_FRAMES), none when null.
  const char* inputs = nullptr;
  // Called in the child after presented frame n, before on_frame: a scene's own doings.
  void (*step)(u64 n) = nullptr;
};

class CHILD {
 public:
  // Starts the child; false (with a reason in error()) when it cannot.
  bool Start(const OPTIONS& options);
  // Reads exactly size bytes the child wrote; false at its end.
  bool Read(void* out, size_t size);
  // Waits for the child; true when it ended normally. The log of its run is in log().
  bool Finish();
  ~CHILD();
  const std::string& error() const { return error_; }
  const std::string& log() const { return log_; }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  std::string dir_, error_, log_;
};

}  // namespace game_child
