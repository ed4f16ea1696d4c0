// The values of every user setting, the key bindings and the values the settings drive in
// the renderer, texture loader, sound and text layers. The settings object of the menus
// (CMenuConfig) owns them: it reads them from the configuration file, applies and writes them;
// every lower layer only reads them here. g_config points at the settings object's values
// while one exists (created at start-up, after the input object, until exit) and is null
// otherwise, which counts as every switch off. Main thread only.
#pragma once

#include <string>

#include "platform/base/types.h"

constexpr int MENU_KEY_ACTIONS = 40;

// One action's two input codes (-1 unbound) and its group (0 or 1): two actions of the same
// group never share a code.
struct KEY_BINDING {
  s32 key0 = -1;
  s32 key1 = -1;
  s32 group = 0;
};

struct CONFIG_VALUES {
  std::string path;
  s32 width = 640, height = 480;
  s32 pending_width = 640, pending_height = 480;
  s32 depth = 16, pending_depth = 16;
  bool full_screen = true;
  bool bump = false, pending_bump = false;
  bool mouse_smoothing = false;
  s32 texture = 2, pending_texture = 2;
  s32 mesh_reduction = 0;
  s32 other_details = 2;
  s32 fog = 5;
  s32 gamma = 5;
  s32 luminosity = 4;
  s32 contrast = 5;
  bool show_crosshair = true;
  bool antialiasing = false;
  bool mode_changed = false;
  bool texture_changed = false;
  bool force_software_render = false;
  s32 master_volume = 10, effects_volume = 10, speech_volume = 10, ambiance_volume = 8;
  bool eax = false;
  bool invert_mouse = false;
  bool auto_ready_weapon = false;
  bool mouse_look_toggle = false;
  bool auto_description = true;
  s32 mouse_sensitivity = 4;
  KEY_BINDING keys[MENU_KEY_ACTIONS];
  KEY_BINDING default_keys[MENU_KEY_ACTIONS];
  bool link_mouse_look_to_use = false;
  bool soft_fog = false;
  bool force_metal_two_pass = false;
  bool force_z_bias = false;
  bool force_toggle = false;
  s32 fg = 1;
  bool mode_change_guard = false;
};

// The settings object's values, or null while there is none.
extern CONFIG_VALUES* g_config;

// Process-wide values of the settings that live outside the object.
extern s32 g_newcontrol;         // built-in 1
extern bool g_first_run;         // "FIRSTRUN"
extern std::string g_language;   // the localisation's name; empty while unset
extern bool g_german;            // the language read is "Deutsch"
extern s32 g_gore;
extern std::string g_mod_pack, g_mod_sound_pack, g_mod_speech_pack;

// Values of the renderer, texture loader, sound and text layers that the settings drive;
// each belongs to its subsystem, which reads it from here until it keeps its own.
struct MENU_DRIVEN_VALUES {
  s32 texture_reduction = 0;  // 0 none, 128: larger side above 128 scaled to 128, 64: halved
  float mesh_reduction_distance = 0;
  bool object_lighting = true;
  s32 lights_per_object = 18;
  s32 frame_slice_limit = 1;
  bool renderer_switch_a = true, renderer_switch_b = true;
  bool clear_near_correction = false;
  s32 near_correction_value = 0;
  bool software_render = false, software_render_companion = false;
  bool force_no_eax = false;
  bool force_gdi = false;
  float menu_mixer_volume[4] = {1, 1, 1, 0.8f};  // master, effects, speech, ambiance (0..1)
  float game_mixer_volume[4] = {1, 1, 1, 0.8f};
  bool windowed = false;
  s32 display_width = 640, display_height = 480, display_depth = 16;  // the current display mode
};
extern MENU_DRIVEN_VALUES g_menu_driven;
