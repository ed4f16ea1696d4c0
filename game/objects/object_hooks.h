// What the objects and scripts ask of the layers above them: the level change, the running
// game's save and the level files' folder log (game/persistence), the level entry and the
// frame's editing mode (shell/core), the editor's display options (editor), and the
// interface's cinemascope, cursor object (and what it holds of an object that leaves), pick
// mode and heads-up display (game/interface). Filled by KREPA_FillHookTables
// (shell/core/hook_tables.cpp); by default no game runs, no save member exists, the level is
// unknown, scripts run as in the game and the borders were never switched on. Main thread
// only.
#pragma once

#include "platform/base/types.h"

struct IO_RECORD;
// A cinemascope time long past: the borders were never switched on.
constexpr float CINEMASCOPE_NEVER = -1.0e9f;

// What the editor's display options ask of the objects' drawing (all off in the game).
constexpr u32 EDITOR_HIDE_NPC = 0x02, EDITOR_HIDE_FIX = 0x04, EDITOR_HIDE_ITEMS = 0x08, EDITOR_HIDE_CAMERAS = 0x80;
struct OBJECTS_EDITOR_VIEW {
  u32 hide = 0;               // EDITOR_HIDE_*: kinds not drawn
  bool show_all = false;      // cameras and markers are treated and drawn
  bool far_view = false;      // animated objects beyond 2200 units are not drawn
  bool outline_rects = false; // each drawn object's screen rectangle is outlined
};

struct OBJECTS_HOOKS {
  // A game is running: the running game's save slot number is not -1.
  bool (*game_running)() = [] { return false; };
  // Opens and closes the running game's save for the member tests in between.
  void (*open_save)() = [] {};
  void (*close_save)() = [] {};
  // The open save holds the member "<name>.sav".
  bool (*exists_in_save)(const char* name) = [](const char*) { return false; };
  // The current level number (0 to 27), taken from the current level's name and kept when
  // it is not yet known; -1 when there is no level.
  s32 (*current_level)() = []() -> s32 { return -1; };
  // The editing mode is on (or the editor has switched scripts to behave as in it): only
  // ON LOAD, ON INIT and ON INITEND run, and no main event is sent.
  bool (*editing_mode)() = [] { return false; };
  // The game time (ms) at which the cinemascope borders were last switched on; ON
  // KEY_PRESSED is refused for 3000 ms after it.
  float (*cinemascope_since)() = [] { return CINEMASCOPE_NEVER; };
  // The editor made the object's instance folder: the level files' folder log and the
  // object's information file (game/persistence).
  void (*instance_folder_made)(IO_RECORD* io, const char* folder) = [](IO_RECORD*, const char*) {};
  // A level is being entered (game/persistence's level entry): SPAWN makes nothing then.
  bool (*level_loading)() = [] { return false; };
  // The editor's display options (editor); by default the game's view.
  OBJECTS_EDITOR_VIEW (*editor_view)() = [] { return OBJECTS_EDITOR_VIEW{}; };
  // The interface (game/interface): the object under the cursor, highlighted while it is
  // drawn (none by default); the pick mode of the open book's inventory (0, the plain pick,
  // by default); the hurt player's heads-up display slid in with its idle timer restarted.
  IO_RECORD* (*object_under_cursor)() = []() -> IO_RECORD* { return nullptr; };
  // An object leaves the game (destroyed or released): the interface lets go of it where it
  // holds it, as the object under the cursor or the item a click was pressed on. Nothing is
  // held by default.
  void (*forget_object)(const IO_RECORD* io) = [](const IO_RECORD*) {};
  s32 (*pick_mode)() = []() -> s32 { return 0; };
  void (*reset_hud_slide_timer)() = [] {};
  // The player's fighting (shell/core): ms the player has held the strike now charging, 0
  // when none charges. Characters step aside from a long-held blow.
  u32 (*player_strike_charge)() = []() -> u32 { return 0; };

  // The staging commands (script_staging.h): the cinematic player (game/cinematics, served by
  // the application), the interface and the level maps (game/interface) and the menus
  // (game/menus). By default nothing is shown, no note is open and popups are allowed.
  // Starts the prepared cinematic (its file name with ".cin", whether to preload it).
  void (*play_cinematic)(const char* name, bool preload) = [](const char*, bool) {};
  // Closes the cinematic being shown and drops one requested but not started.
  void (*stop_cinematic)() = [] {};
  void (*set_cinemascope)(bool on, bool slide) = [](bool, bool) {};
  // The screen shake and the world fade the frame draws (shell/core).
  void (*add_screen_shake)(float intensity, s32 duration, float period, s32 flags) = [](float, s32, float, s32) {};
  // direction -1 out toward the colour (0..1 each), 1 back in; duration ms from now.
  void (*start_world_fade)(s32 direction, float duration, const float colour[3]) = [](s32, float, const float*) {};
  void (*set_interface_visible)(bool show, bool slide) = [](bool, bool) {};
  bool (*note_open)() = [] { return false; };
  void (*open_note)(s32 kind, const char* key) = [](s32, const char*) {};
  void (*close_note)() = [] {};
  // The book: page 0 keeps the current one; open 1 opens, 2 closes.
  void (*book_open_close)(s32 open, s32 page) = [](s32, s32) {};
  // Neither of the interface states that refuse the information popup is active.
  bool (*popup_allowed)() = [] { return true; };
  void (*set_map_marker)(float x, float y, s32 level, const char* name) = [](float, float, s32, const char*) {};
  void (*remove_map_marker)(const char* name) = [](const char*) {};
  void (*return_to_main_menu)() = [] {};
  // Marks the game finished, stops the game's sounds, opens the main menu and the credits.
  void (*end_game)() = [] {};
};
OBJECTS_HOOKS& ORV_OBJECTS_Hooks();
