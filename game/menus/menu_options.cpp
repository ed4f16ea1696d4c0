// The option accessors: each setting read and changed through a small operation that also
// drives the subsystem it belongs to. The settings object applies what it read through them
// at start-up; the options pages call them when a widget is clicked.
#include <algorithm>

#include "app/base/menu_values.h"
#include "app/input/input_object.h"
#include "app/sound/sound_layer.h"
#include "game/menus/menu_config.h"
#include "game/menus/menu_display.h"
#include "game/menus/menu_hooks.h"

namespace {

// The texture loader's reduction for a quality: 0 none, 128 the larger side scaled to 128,
// 64 halved.
s32 ReductionOfTexture(s32 texture) { return texture >= 2 ? 0 : texture == 1 ? 128 : 64; }

s32* MenuMixer(MENU_VOLUME which) {
  switch (which) {
    case MENU_VOLUME_MASTER: return &ORV_SOUND_MixerMenu;
    case MENU_VOLUME_EFFECTS: return &ORV_SOUND_MixerMenuEffects;
    case MENU_VOLUME_SPEECH: return &ORV_SOUND_MixerMenuSpeech;
    case MENU_VOLUME_AMBIANCE: return &ORV_SOUND_MixerMenuAmbiance;
  }
  return &ORV_SOUND_MixerMenu;
}

}  // namespace

void CMenuConfig::SetFog(s32 value) { fog = std::clamp(value, 0, 10); }

void CMenuConfig::SetTexture(s32 value) { pending_texture = std::clamp(value, 0, 2); }

void CMenuConfig::ApplyTexture(s32 value) {
  texture = pending_texture = std::clamp(value, 0, 2);
  const s32 reduction = ReductionOfTexture(texture);
  if (reduction != g_menu_driven.texture_reduction) menu_state.texture_reload_request = true;
  g_menu_driven.texture_reduction = reduction;
}

s32 CMenuConfig::GetDefaultTexture() const {
  const s32 reduction = g_menu_driven.texture_reduction;
  return reduction == 0 ? 2 : reduction == 128 ? 1 : 0;
}

void CMenuConfig::SetMeshReduction(s32 value) {
  mesh_reduction = std::clamp(value, 0, 2);
  g_menu_driven.mesh_reduction_distance = static_cast<float>(mesh_reduction) * 5000.0f;
}

void CMenuConfig::SetOtherDetails(s32 value) {
  static constexpr s32 kLights[3] = {6, 10, 15};
  static constexpr s32 kSlices[3] = {3, 2, 1};
  other_details = std::clamp(value, 0, 2);
  g_menu_driven.object_lighting = other_details > 0;
  g_menu_driven.lights_per_object = kLights[other_details];
  g_menu_driven.frame_slice_limit = kSlices[other_details];
  g_menu_driven.renderer_switch_a = g_menu_driven.renderer_switch_b = true;
}

void CMenuConfig::SetGamma(s32 value) {
  gamma = value;
  ApplyGammaRamp();
}

void CMenuConfig::SetLuminosity(s32 value) {
  luminosity = value;
  ApplyGammaRamp();
}

void CMenuConfig::SetContrast(s32 value) {
  contrast = value;
  ApplyGammaRamp();
}

// In float, as the mixer keeps it: 7 x 0.1 x 10 is 7 again (in double it would cut to 6).
s32 CMenuConfig::GetVolume(MENU_VOLUME which) const {
  return static_cast<s32>(g_menu_driven.menu_mixer_volume[which] * 10.0f);
}

void CMenuConfig::SetVolume(MENU_VOLUME which, s32 value) {
  s32* volumes[4] = {&master_volume, &effects_volume, &speech_volume, &ambiance_volume};
  *volumes[which] = std::clamp(value, 0, 10);
  const float volume = static_cast<float>(*volumes[which]) * 0.1f;
  g_menu_driven.menu_mixer_volume[which] = volume;
  ORV_SOUND_SetMixerVolume(*MenuMixer(which), volume);
}

bool CMenuConfig::GetInvertMouse() const { return input_invert_mouse; }

void CMenuConfig::SetInvertMouse(bool on) { input_invert_mouse = invert_mouse = on; }

void CMenuConfig::SetMouseSensitivity(s32 value) {
  mouse_sensitivity = std::clamp(value, 0, 10);
  if (direct_input) direct_input->SetMouseSensitivity(mouse_sensitivity);
  input_sensitivity_factor = static_cast<float>(mouse_sensitivity) / 10.0f;
}

bool CMenuConfig::ApplyForceSoftwareRender() {
  g_menu_driven.software_render = force_software_render;
  if (force_software_render) g_menu_driven.software_render_companion = true;
  return force_software_render;
}

bool CMenuConfig::GetDefaultFullScreen() const { return !g_menu_driven.windowed; }

// What was read is applied through the accessors, in the file's order.
void CMenuConfig::ApplySettings() {
  SetFog(fog);
  ApplyTexture(texture);
  SetBump(bump);
  SetMeshReduction(mesh_reduction);
  SetOtherDetails(other_details);
  SetGamma(gamma);
  ORV_MENU_Hooks().apply_antialiasing();
  ApplyForceSoftwareRender();
  SetVolume(MENU_VOLUME_MASTER, master_volume);
  SetVolume(MENU_VOLUME_EFFECTS, effects_volume);
  SetVolume(MENU_VOLUME_SPEECH, speech_volume);
  SetVolume(MENU_VOLUME_AMBIANCE, ambiance_volume);
  SetInvertMouse(invert_mouse);
  SetAutoReadyWeapon(auto_ready_weapon);
  SetMouseLookToggle(mouse_look_toggle);
  SetMouseSensitivity(mouse_sensitivity);
  SetAutoDescription(auto_description);
}
