// Any three ints as gamma, luminosity and contrast: the ramp holds every entry to 0..65535,
// rises (or stays) from entry to entry, and is the ramp of the settings held to 0..10.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "game/menus/menu_display.h"

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
  if (size < 12) return 0;
  s32 v[3];
  std::memcpy(v, data, sizeof v);
  platform::ddraw::DDGAMMARAMP ramp{}, held{};
  ORV_MENU_BuildGammaRamp(v[0], v[1], v[2], &ramp);
  ORV_MENU_BuildGammaRamp(std::clamp(v[0], 0, 10), std::clamp(v[1], 0, 10), std::clamp(v[2], 0, 10), &held);
  for (int i = 0; i < 256; ++i) {
    if (ramp.red[i] != held.red[i] || ramp.green[i] != ramp.red[i] || ramp.blue[i] != ramp.red[i]) std::abort();
    if (i > 0 && ramp.red[i] < ramp.red[i - 1]) std::abort();
  }
  return 0;
}
