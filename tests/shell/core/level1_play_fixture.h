// A new game of Level1 played through the real frame step: the Level1Game copy of the sample
// game with the game's application object on a headless display, the input layer fed by
// injection with the default key bindings, and the manual clock stepped 40 ms a frame. The
// mouse stands where the test puts it, as the window's pointer would.
#pragma once

#include <gtest/gtest.h>

#include "app/display/window_input.h"
#include "game/objects/object_services.h"
#include "platform/dinput/input_feed.h"
#include "platform/window/window.h"
#include "shell/core/frame_step.h"
#include "shell/core/krepa.h"
#include "tests/app/input/input_fixture.h"
#include "tests/shell/core/level1_game_fixture.h"

class Level1Play : public Level1Game {
 protected:
  // The default bindings' keys: stealth, draw weapon, mouse look, walk forward.
  static constexpr u8 kShift = 0x2A, kTab = 0x0F, kMouseLook = 0x21, kUp = 0xC8;
  static constexpr double kFrameMs = 40;

  void SetUp() override {
    Level1Game::SetUp();
    if (HasFatalFailure()) return;
    inputtest::StartInput();
    if (HasFatalFailure()) return;
    app_.window_width = 640;
    app_.window_height = 480;
    ApplicationObject = &app_;
    ASSERT_EQ(app_.Create(nullptr, ""), 0);
    startup_movie_state = 0;  // the start-up sequence is over
    frame_step.edit_mode = false;
    input_window.mouse_button_flags = input_window.previous_mouse_button_flags = 0;
    ASSERT_EQ(KREPA_StartNewGame(), 1);
    Frames(3);  // the first frame, and the objects' initialisation heard
  }
  void TearDown() override {
    if (platform::window::IsWindow(app_.main_window)) platform::window::DestroyWindow(app_.main_window);
    platform::window::DiscardMessages();
    ApplicationObject = nullptr;
    KREPA_SetFrameApplication(nullptr);
    frame_step.edit_mode = true;
    inputtest::StopInput();
    input_window.mouse_button_flags = input_window.previous_mouse_button_flags = 0;
    Level1Game::TearDown();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      platform::clock::AdvanceManualTime(kFrameMs);
      ASSERT_EQ(KREPA_RunFrameStep(&app_), 0);
    }
  }
  u32 Now() const { return static_cast<u32>(GameClock.game_time); }
  void Key(u8 code, bool down) { platform::dinput::InjectKey(code, down, Now()); }
  // A key pressed for two frames (a key seen down by one poll only is never seen released),
  // then released for one.
  void Press(u8 code) {
    Key(code, true);
    Frames(2);
    Key(code, false);
    Frames(1);
  }
  // The primary button pressed for the given frames, then released for one; clicks come
  // further apart than a double click.
  void Click(int held_frames = 1) {
    Frames(8);
    platform::dinput::InjectMouseButton(0, true, Now());
    Frames(held_frames);
    platform::dinput::InjectMouseButton(0, false, Now());
    Frames(1);
  }
  void PointAt(POINT p) { input_window.mouse_x = p.x, input_window.mouse_y = p.y; }
  // The player's feet at `feet`, facing the yaw and looking down by the pitch (degrees).
  void Stand(const HOLVA_VEC3& feet, float yaw, float pitch) {
    ORV_INTERACTIVE_Teleport(ORV_INTERACTIVE_Get(0), feet, false);
    player.yaw = player.desired_yaw = yaw;
    player.pitch = player.desired_pitch = pitch;
    Frames(2);
  }
  // A screen point the object is picked at, found by scanning the frame; false when none.
  bool PointOver(const IO_RECORD* io, POINT* out) {
    for (s32 y = 4; y < 480; y += 6)
      for (s32 x = 4; x < 640; x += 6)
        if (ORV_INTERACTIVE_GetIOUnderCursor(POINT{x, y}, 0) == io) {
          *out = POINT{x, y};
          return true;
        }
    return false;
  }

  Krepa app_;
};
