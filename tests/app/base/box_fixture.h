// A test application object, the hook tables filled as at start-up, and a hook that records
// every box and answers it.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "app/display/d3d_application.h"
#include "app/base/base_hooks.h"
#include "platform/clock/clock.h"
#include "shell/core/hook_tables.h"
#include "platform/window/msgbox.h"

class BoxTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::clock::SetManualTime(true);
    app_.main_window = kWindow;
    app_.ready = 1;
    ApplicationObject = &app_;
    KREPA_FillHookTables();
    platform::window::SetMessageBoxHook([this](const platform::window::MessageBoxRequest& box) {
      boxes_.push_back(box);
      if (during_box_) during_box_();
      return answer_;
    });
  }
  void TearDown() override {
    platform::window::SetMessageBoxHook(nullptr);
    ApplicationObject = nullptr;
    KREPA_BaseHooks() = BASE_HOOKS{};
    platform::clock::SetManualTime(false);
  }

  static inline const HWND kWindow = reinterpret_cast<HWND>(0x5150);
  CD3DApplication app_;
  std::vector<platform::window::MessageBoxRequest> boxes_;
  int answer_ = 0;                    // 0: the box's default answer
  std::function<void()> during_box_;  // runs while the box is open
};
