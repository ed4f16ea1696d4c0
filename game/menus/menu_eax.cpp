// Environmental reverb: the sound layer restarted with it or without it.
#include <algorithm>
#include <vector>

#include "app/base/config_values.h"
#include "app/display/d3d_application.h"
#include "app/sound/sound_layer.h"
#include "game/menus/menu_config.h"
#include "game/menus/menu_display.h"

namespace {

constexpr const char* kMenuAmbiance = "ambient_menu.amb";

}  // namespace

bool ORV_MENU_SetEAX(int on) {
  if (!g_menu_config) return false;
  CMenuConfig& config = *g_menu_config;
  // 1. The screen dims one step while the sound restarts.
  const s32 gamma = config.gamma;
  config.SetGamma(std::max(gamma - 1, 0));
  // 2. The setting.
  config.eax = on != 0;
  // Sound that is off (switched off, or without a device) stays off.
  if (ORV_SOUND_IsInitialised()) {
    // 3. What plays now: the samples in use by name, the ambiances that play.
    ORV_SOUND_SaveAnimationSamples();
    std::vector<u8> ambiances;
    u32 ambiance_bytes = 0;
    ORV_SOUND_StoreAmbiances(&ambiances, &ambiance_bytes);
    // 4. The layer again, on the application's window, with the reverb as set (never when
    // the settings forbid it).
    ORV_SOUND_Shutdown();
    ORV_SOUND_Startup(MainWindowHandle);
    ORV_SOUND_SetReverb(config.eax && !g_menu_driven.force_no_eax);
    // 5. The menu's mixers, ambiance and volumes.
    ORV_SOUND_HandOverMixer(ORV_SOUND_MixerGame, ORV_SOUND_MixerMenu);
    ORV_SOUND_StartMenuAmbiance(kMenuAmbiance);
    const s32 volumes[4] = {config.master_volume, config.effects_volume, config.speech_volume, config.ambiance_volume};
    for (int v = 0; v < 4; ++v) config.SetVolume(static_cast<MENU_VOLUME>(v), volumes[v]);
    // 6. What played before plays again.
    ORV_SOUND_RestoreAmbiances(ambiances.data(), ambiance_bytes);
    ORV_SOUND_RestoreAnimationSamples();
  }
  // 7. The screen as it was.
  config.SetGamma(gamma);
  return config.eax;
}
