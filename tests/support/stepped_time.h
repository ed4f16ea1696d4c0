// Game time that a test moves by hand and that the game's own readings of the clock agree
// with (ORV_TIME_Get brings the game time up to date, as an animation stamp does): while it
// runs, the platform clock stands still but for the test's steps. Start it once the fixture
// has set the game time; Stop (or its destruction) gives the clock back its mode.
#pragma once

#include "app/base/game_clock.h"
#include "platform/clock/clock.h"

namespace orv_test {

class STEPPED_GAME_TIME {
 public:
  ~STEPPED_GAME_TIME() { Stop(); }
  // From the game time set now.
  void Start() {
    if (!running_) was_manual_ = platform::clock::IsManualTime();
    running_ = true;
    platform::clock::SetManualTime(true);
    ORV_TIME_SetTo(GameClock.game_time);
  }
  void Stop() {
    if (running_) platform::clock::SetManualTime(was_manual_);
    running_ = false;
  }
  // The game time moves on by ms, or is set to t.
  void Step(float ms) {
    platform::clock::AdvanceManualTime(ms);
    ORV_TIME_Get(true);
  }
  void To(float t) { ORV_TIME_SetTo(t); }

 private:
  bool running_ = false, was_manual_ = false;
};

}  // namespace orv_test
