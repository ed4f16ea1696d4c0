// The input layer on the machine's devices fed by injection, on the manual clock, with a
// settings object: what the tests of input, movies and the start-up sequence start from
// and what they put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include "app/base/config_values.h"
#include "app/input/actions.h"
#include "app/input/devices.h"
#include "app/input/input_object.h"
#include "game/menus/menu_config.h"
#include "platform/clock/clock.h"
#include "platform/dinput/input_feed.h"

namespace inputtest {

// The devices emptied, the manual clock, the input layer started, the input object and the
// settings object made.
inline void StartInput() {
  platform::dinput::UseSystemDevices();
  platform::dinput::ResetInputState();
  platform::clock::SetManualTime(true);
  ASSERT_EQ(ORV_INPUT_Startup(nullptr, nullptr), 1);
  direct_input = new CDirectInput();
  g_menu_config = new CMenuConfig();
  g_config = g_menu_config;
}

inline void StopInput() {
  delete g_menu_config;
  g_menu_config = nullptr;
  g_config = nullptr;
  delete direct_input;
  direct_input = nullptr;
  ORV_INPUT_Shutdown();
  platform::dinput::UseSystemDevices();
  platform::dinput::ResetInputState();
  platform::clock::SetManualTime(false);
}

}  // namespace inputtest
