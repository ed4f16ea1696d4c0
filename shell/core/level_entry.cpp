// Level entry: the new game, the first frame and the reset for a level.
#include "shell/core/level_entry.h"

#include <cstdio>

#include "app/base/build_config.h"
#include "app/base/game_clock.h"
#include "app/base/menu_values.h"
#include "app/base/player_record.h"
#include "app/base/root_directory.h"
#include "app/draw/draw.h"
#include "game/characters/damage/damage_zones.h"
#include "game/characters/inventory/inventory.h"
#include "game/characters/physics/missiles.h"
#include "game/characters/player/player.h"
#include "game/characters/player/player_avatar.h"
#include "game/magic/rune_symbols.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/table/objects.h"
#include "game/objects/treat_zone/treat_zone.h"
#include "shell/core/frame_step.h"
#include "shell/core/screen_effects.h"
#include "app/textures/texture.h"
#include "engine/background/queries.h"
#include "engine/lights/lights.h"
#include "shell/core/krepa.h"
#include "app/math/camera.h"
#include "editor/snapshot.h"
#include "engine/render/atmosphere.h"
#include "engine/render/fog_emitters.h"
#include "game/characters/character_services.h"
#include "game/characters/npc/npc.h"
#include "game/characters/npc/perception.h"
#include "game/interface/interface_services.h"
#include "game/magic/decal_pool.h"
#include "game/magic/particle_pool.h"
#include "game/magic/spell_services.h"
#include "game/objects/object_services.h"
#include "game/objects/scripts/script_events.h"
#include "game/objects/scripts/script_timers.h"
#include "game/persistence/level_content.h"
#include "game/persistence/new_game.h"
#include "platform/window/msgbox.h"
#include "shell/core/startup.h"

s32 first_frame_state = 0;
s32 first_frame_count = 0;
s32 current_level_number = -1;
bool new_game_marker = false;
bool keep_atmosphere = false;
s32 level_counter = 0;
bool frame_rate_reset_request = false;
float last_valid_position[3] = {};
bool first_frame_pending = true;

namespace {

constexpr u16 kInterfaceFlagsNewGame = 56;
constexpr u16 kInterfaceDragFlag = 0x80;

bool torch_sound = false;

bool FloorBelowPlayer() {
  float height = 0;
  const float p[3] = {player.pos[0], player.pos[1], player.pos[2]};
  return HOLVA_GetPolyBelowV(p, &height) != nullptr;
}

void Bar(float amount) {
  loading_bar.position += amount;
  ORV_INTERFACE_LoadingScreen(-1, loading_bar.position);
}

}  // namespace

int KREPA_LoadFirstLevel() {
  loading_bar.total = LOADING_BAR_TOTAL;
  loading_bar.position = 0;
  player.interface_flags = kInterfaceFlagsNewGame;
  ORV_INTERFACE_LoadingScreen(1, 0);
  char path[512];
  std::snprintf(path, sizeof(path), "%sGraph\\Levels\\Level1\\Level1.klf", KREPA_RootDirectory.c_str());
  // The old level goes with a full reset of the player (a new game), then the load keeps it.
  ORV_LEVELFILE_ClearLevel(0);
  level_entry.level_loading = true;
  Bar(2);
  const int result = ORV_LEVELFILE_Load(path);
  menu_state.new_game_request = false;
  if (result < 0) {
    // The level's files were refused before anything was replaced: the player is told which
    // file, and the main menu comes back over what was shown, where a new game can be tried
    // again or the program left.
    level_entry.level_loading = false;
    ORV_INTERFACE_LoadingScreen(-2, 0);
    platform::window::MessageBox(nullptr, KREPA_LevelFailureText().c_str(), KREPA_ERROR_CAPTION,
                                 platform::window::MB_OK | platform::window::MB_ICONERROR);
    menu_state.menu_mode = 1;
    return result;
  }
  menu_state.no_game_running = false;  // a game runs from now on
  script_requests.player_controls_off = false;
  screen_fade.duration = 0;
  screen_fade.direction = 0;
  first_frame_pending = true;
  new_game_marker = true;
  player.interface_flags = kInterfaceFlagsNewGame;
  return result;
}

int KREPA_StartNewGame() {
  ORV_PLAYER_NewGameReset();
  return KREPA_LoadFirstLevel();
}

std::string KREPA_LevelFailureText() {
  return "Unable to enter the level:\n" + ORV_LEVELFILE_LastFailure();
}

void KREPA_ResetLevelCounters(HWND, int) {
  flying_eye.state = 0;
  HOLVA_ResetLightSourceTable();
  ++level_counter;
  for (LIGHT_RECORD* l : static_lights)
    if (l) l->selected = 0;
  LastFrameTime = FrameTime;
  frame_rate_reset_request = true;
}

int KREPA_ResetForLevel(int) {
  if (!keep_atmosphere) ORV_ATMOSPHERE_Reset();
  keep_atmosphere = false;
  const bool restoring = level_entry.restoring_saved_level;
  if (!restoring) ORV_TIME_Reset();
  ORV_BOOM_ClearAll();
  ORV_DAMAGE_ResetZones();
  ORV_NPC_ForgetPlayerRoom();
  ORV_NPC_RestartPerceptionRound();
  ORV_MISSILE_ClearAll();
  ORV_SPELLS_ClearAll();
  ORV_RUNES_ClearAllSymbolDraws();
  ORV_PARTICLES_ClearAll();
  if (!restoring) {
    ORV_INTERACTIVE_ClearScriptLoaded();
    ORV_INTERACTIVE_ResetAll();
    dragged_object = nullptr;
  }
  KREPA_ResetLevelCounters(nullptr, 0);
  if (!restoring) {
    ORV_INVENTORY_ClearPlayerBags();
    ORV_TIMER_ClearAll();
    ORV_INTERACTIVE_FreeMeshes();
    ORV_SCRIPT_FreeAllObjectVars(false);
  }
  ORV_FOG_Update();
  if (!restoring) {
    ORV_TIME_Reset();
    // The player record keeps what the level load put there (its position and angles), and
    // the player's object stays the one start-up made.
    if (!level_entry.level_loading) {
      if (KREPA_IsGameConfiguration())
        ORV_PLAYER_ResetAttributes();
      else
        ORV_PLAYER_MakeLevel10Hero();
    }
  }
  ORV_SNAPSHOT_CreateGlobal(KREPA_RootDirectory.c_str(), "snapshot");
  return 0;
}

int KREPA_FirstFrame() {
  first_frame_state = -1;
  ORV_PARTICLES_LoadTextures();
  ORV_RUNES_InitSymbolExtents();
  ORV_FOG_Init();
  Bar(2);
  // The level files' vertex colours go into the background before the reset for the level
  // empties the light sources that relight around themselves.
  ORV_LEVELFILE_ApplyVertexColours();
  KREPA_ResetForLevel(0);

  if (level_entry.has_fast_scene) {
    level_entry.has_fast_scene = false;
    if (level_entry.gave_start_position) {
      for (int i = 0; i < 3; ++i) player.pos[i] = level_content.start_pos[i];
    } else {
      player.pos[1] += PLAYER_EYE_HEIGHT;
    }
  }
  level_entry.gave_start_position = false;  // it holds for this entry only
  Bar(4);
  level_entry.position_placed = false;

  torch_sound = ORV_PLAYER_HasLitTorch();
  if (torch_sound) ORV_PLAYER_PlayTorchSound();

  ++first_frame_count;
  // The player's position is its eyes (the feet 170 below): the camera stands there.
  main_camera.compact.pos = HOLVA_VEC3{player.pos[0], player.pos[1], player.pos[2]};
  main_camera.angle = HOLVA_VEC3{player.pitch, player.yaw, 0};
  // The camera's full transform too: a player without a body (no eyes to follow) leaves the
  // camera where the first frame puts it.
  main_camera.transform.pos = main_camera.compact.pos;

  ORV_LEVELFILE_StartOfLevel();
  Bar(1);
  if (!level_entry.restoring_saved_level) KREPA_SwitchPlayMode(0, 1);
  Bar(1);
  level_entry.restoring_saved_level = false;
  level_entry.level_loading = false;

  if (platform::d3d::IDirect3DDevice7* device = HOLVA_CurrentDevice()) HOLVA_RestoreMissingTextures(device);
  Bar(1);

  first_frame_state = 0;
  script_requests.script_camera = 0;
  ORV_TREATZONE_Update(1);
  current_level_number = level_content.level_number;

  if (!level_entry.saved_game_loaded) ORV_TIME_Reset();
  LastFrameTime = FrameTime;
  Bar(1);
  Bar(1);

  player.pitch = player.desired_pitch = 0;
  KREPA_SendGameReady();
  player.interface_flags &= static_cast<u16>(~kInterfaceDragFlag);
  inventory_drag_starting = false;

  if (level_entry.saved_game_loaded) {
    ORV_TIME_SetTo(level_entry.saved_game_time);
    FrameTime = LastFrameTime = level_entry.saved_game_time;
    level_entry.saved_game_loaded = false;
  } else {
    ORV_TIME_Resume();
  }

  if (level_entry.teleport_to_target) {
    for (int i = 0; i < 3; ++i) player.pos[i] = level_entry.target_pos[i];
    level_entry.teleport_to_target = false;
  }

  Bar(1);
  ORV_INTERFACE_LoadingScreen(-2, 0);  // the loading screen closes

  if (!FloorBelowPlayer() && last_valid_position[0] != 0 && last_valid_position[1] != 0 &&
      last_valid_position[2] != 0) {
    for (int i = 0; i < 3; ++i) player.pos[i] = last_valid_position[i];
  }
  for (int i = 0; i < 3; ++i) last_valid_position[i] = player.pos[i];
  first_frame_pending = false;
  return 2;
}
