// Level1 played through the real frame step on the fixed clock: the Level1Game copy of the
// sample game with a new game started, the input layer fed by injection (keys, the mouse's
// buttons), the game's settings with their default bindings, and frames of 40 ms.
#pragma once

#include "app/base/player_record.h"
#include "app/display/d3d_application.h"
#include "app/display/window_input.h"
#include "app/draw/frame_display.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/table/objects.h"
#include "game/objects/treat_zone/object_picking.h"
#include "platform/dinput/input_feed.h"
#include "platform/window/window.h"
#include "shell/core/frame_step.h"
#include "shell/core/krepa.h"
#include "shell/core/level_entry.h"
#include "shell/core/startup_videos.h"
#include "tests/app/input/input_fixture.h"
#include "tests/shell/core/level1_game_fixture.h"

class Level1Play : public Level1Game {
 protected:
  static constexpr double kFrameMs = 40;
  // The default bindings' keys: stealth, draw weapon, mouse look, walk forward.
  static constexpr u8 kShift = 0x2A, kTab = 0x0F, kMouseLook = 0x21, kUp = 0xC8;

  void SetUp() override {
    Level1Game::SetUp();
    if (HasFatalFailure()) return;
    // The software device draws each frame: drawing poses the bodies and the weapons they hold.
    ApplicationObject = &app_;
    app_.window_width = 640;
    app_.window_height = 480;
    ASSERT_EQ(app_.Create(nullptr, ""), 0);
    inputtest::StartInput();  // with the settings' default bindings
    saved_edit_mode_ = frame_step.edit_mode;
    frame_step.edit_mode = false;
    startup_movie_state = 0;  // the start-up movies are over
    ASSERT_EQ(KREPA_StartNewGame(), 1);
    first_frame_pending = true;
    Frames(2);  // the first frame, then one played
  }
  void TearDown() override {
    frame_step.edit_mode = saved_edit_mode_;
    first_frame_pending = false;
    inputtest::StopInput();
    Level1Game::TearDown();
    if (platform::window::IsWindow(app_.main_window)) platform::window::DestroyWindow(app_.main_window);
    platform::window::DiscardMessages();
    ApplicationObject = nullptr;
    KREPA_SetFrameApplication(nullptr);
  }

  // One frame step after 40 ms of the clock.
  void Frame() {
    platform::clock::AdvanceManualTime(kFrameMs);
    ASSERT_EQ(KREPA_RunFrameStep(&app_), 0);
  }
  void Frames(int n) {
    for (int i = 0; i < n && !HasFatalFailure(); ++i) Frame();
  }
  // Frames until the condition holds, at most `limit`; whether it did.
  template <class F>
  bool FramesUntil(int limit, F&& done) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Frame();
      if (HasFatalFailure()) return false;
    }
    return done();
  }
  // A key (its scan code) pressed for one frame.
  void Tap(u8 code) {
    platform::dinput::InjectKey(code, true, 0);
    Frame();
    platform::dinput::InjectKey(code, false, 0);
    Frame();
  }
  void Button(bool down) { platform::dinput::InjectMouseButton(0, down, 0); }
  void Key(u8 code, bool down) { platform::dinput::InjectKey(code, down, 0); }
  // A key pressed for two frames, then released for one.
  void Press(u8 code) {
    Key(code, true);
    Frames(2);
    Key(code, false);
    Frame();
  }
  // The primary button pressed for the given frames, then released for one; clicks come
  // further apart than a double click.
  void Click(int held_frames = 1) {
    Frames(8);
    Button(true);
    Frames(held_frames);
    Button(false);
    Frame();
  }
  // Two clicks of the primary button two frames apart, at the point.
  void DoubleClickAt(POINT p) {
    PointAt(p);
    Frames(8);
    for (int i = 0; i < 2; ++i) {
      Button(true);
      Frame();
      Button(false);
      Frame();
    }
    Frames(2);
  }
  // The frame drawn last shown, as the program's frame loop shows it after the step (read it
  // back with platform::ddraw::FrontBufferPixels).
  void Present() { ASSERT_EQ(app_.framework->Present(), 0); }
  // The back buffer the last frame was drawn on (to compare with a golden frame).
  platform::ddraw::IDirectDrawSurface7* BackBuffer() { return app_.framework->back; }
  // The mouse where the window's pointer would put it.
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

 private:
  Krepa app_;
  bool saved_edit_mode_ = true;
};
