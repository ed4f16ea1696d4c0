// The start-up sequence, one step per frame.
#include "shell/core/startup_videos.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/base/config_values.h"
#include "app/base/game_clock.h"
#include "app/base/root_directory.h"
#include "app/display/d3d_application.h"
#include "app/draw/draw.h"
#include "app/input/actions.h"
#include "app/input/input_object.h"
#include "app/movie/movie_player.h"
#include "shell/core/krepa.h"
#include "shell/core/level_entry.h"
#include "shell/core/startup.h"
#include "app/sound/sound_layer.h"
#include "app/sound/sound_tables.h"
#include "app/sys/files.h"
#include "app/sys/paths.h"
#include "game/interface/interface_services.h"
#include "game/interface/logos.h"
#include "game/menus/menu_services.h"
#include "game/persistence/level_content.h"
#include "platform/base/log.h"
#include "platform/d3d/d3d.h"
#include "platform/fs/fs.h"

namespace d3d = platform::d3d;

s32 startup_movie_state = 0;
u32 startup_stage_timer = 0;
bool KREPA_EditorPlayMode = false;
s32 startup_menu_starts = 0;
s32 KREPA_ConfiguredTextureFilter = 1;

bool KREPA_StartupKeysMaySkip() { return KREPA_EditorPlayMode || g_first_run; }
bool (*KREPA_PlayMovieHook)(HWND window, const char* path) = ORV_VIDEO_PlayFile;

namespace {

// A key skipped the sequence: the start-up level is loaded, then the main menu opens over it.
bool g_skipped_to_menu = false;

void SetStage0Address(DWORD mode) {
  if (d3d::IDirect3DDevice7* device = HOLVA_CurrentDevice()) device->SetTextureStageState(0, d3d::D3DTSS_ADDRESS, mode);
}

// The stage timer's value: the game time as ORV_TIME_Get with the hold respected stores it.
u32 GameMs() {
  ORV_TIME_Get(true);
  return ORV_TIME_GetUInt();
}

void ReadList(std::vector<std::string>* lines) {
  const std::string list = KREPA_RootDirectory + "misc\\startupvids.txt";
  std::vector<u8> bytes;
  if (!platform::fs::ReadFile(list, bytes)) bytes.clear();  // a failed open is an empty list
  KREPA_SplitStartupList(reinterpret_cast<const char*>(bytes.data()), bytes.size(),
                         [](const char* name, void* context) { static_cast<std::vector<std::string>*>(context)->push_back(name); },
                         lines);
}

HWND AppWindow() { return ApplicationObject ? ApplicationObject->main_window : nullptr; }

// Step 7 (and the end of step 6).
int EndSequence() {
  menu_state.new_quest_state = 0;
  startup_movie_state = 0;
  first_frame_pending = true;
  menu_state.game_in_progress = 0;
  if (!g_first_run) g_first_run = true;
  SetStage0Address(d3d::D3DTADDRESS_WRAP);
  return 1;
}

}  // namespace

void KREPA_SplitStartupList(const char* text, size_t size, void (*line)(const char*, void*), void* context) {
  // As a text stream read with a 64-character buffer: a line of 64 characters or more gives
  // its first 63 and ends the list; the read at the end of the text gives the last (maybe
  // empty) line; a text without any character gives one empty line.
  size_t at = 0;
  for (;;) {
    char buffer[STARTUP_LIST_LINE];
    size_t n = 0;
    bool newline = false;
    while (at < size && n < STARTUP_LIST_LINE - 1) {
      const char c = text[at++];
      if (c == '\n') {
        newline = true;
        break;
      }
      buffer[n++] = c;
    }
    if (!newline && n == STARTUP_LIST_LINE - 1 && at < size && text[at] == '\n') {
      ++at;  // a line that just fits
      newline = true;
    }
    if (n > 0 && buffer[n - 1] == '\r') --n;
    buffer[n] = 0;
    const bool truncated = !newline && at < size;
    line(buffer, context);
    if (!newline || truncated) return;
  }
}

bool KREPA_StartupMoviePath(const char* name, char* out, size_t size) {
  if (!name || !*name) return false;  // never hands the bare folder to the player
  if (!PathStaysBelow(name)) return false;
  const int n = std::snprintf(out, size, "%smisc\\%s", KREPA_RootDirectory.c_str(), name);
  return n > 0 && static_cast<size_t>(n) < size;
}

void KREPA_LeaveStartupForMenu() {
  menu_state.no_game_running = true;
  menu_state.game_in_progress = 0;
  first_frame_pending = true;
  startup_movie_state = 0;
  menu_state.new_quest_state = 0;
  menu_state.menu_mode = 1;
  ++startup_menu_starts;
  ORV_MENU_Start();
}

int KREPA_PlayStartupVideos() {
  SetStage0Address(d3d::D3DTADDRESS_CLAMP);
  if (d3d::IDirect3DDevice7* device = HOLVA_CurrentDevice()) KREPA_SetTextureFilter(device, KREPA_ConfiguredTextureFilter);
  auto done = [](int result) {
    SetStage0Address(d3d::D3DTADDRESS_WRAP);
    return result;
  };
  if (startup_movie_state <= 10) return done(0);

  // A skip goes to the main menu through the start-up level's load, so that the menu stands
  // over the level (the magic-mode key is a key like any other here): a menu opened before
  // any level would stand over nothing. However many keys are down, it is done once.
  if (direct_input && startup_movie_state < STARTUP_LEVEL_LOAD) {
    for (s32& c : direct_input->key_counters) c = 0;
    direct_input->Poll();
    if (ORV_VIDEO_SkipKeyDown(KREPA_StartupKeysMaySkip())) {
      g_skipped_to_menu = true;
      startup_movie_state = STARTUP_LEVEL_LOAD;
      startup_stage_timer = 0;
    }
  }

  if (startup_movie_state == STARTUP_MOVIES) {
    if (LooseFileExists(KREPA_RootDirectory + "misc\\startupvids.txt") && startup_stage_timer == 0) {
      std::vector<std::string> lines;
      ReadList(&lines);
      for (const std::string& name : lines) {
        ORV_VIDEO_Skipped = 0;
        char path[512];
        if (name.empty()) continue;  // an empty line plays nothing
        if (!KREPA_StartupMoviePath(name.c_str(), path, sizeof(path))) {
          plog::Printf(plog::Level::Warn,
                       "startup: the line \"%s\" of misc\\startupvids.txt is refused: it names no movie in misc",
                       name.c_str());
        } else if (!LooseFileExists(path)) {
          plog::Printf(plog::Level::Warn, "startup: the line \"%s\" of misc\\startupvids.txt is refused: %s is no file",
                       name.c_str(), path);
        } else {
          KREPA_PlayMovieHook(AppWindow(), path);
          if (direct_input) direct_input->ClearState();
        }
      }
      ++startup_movie_state;
      if (ORV_VIDEO_Skipped) {
        g_skipped_to_menu = true;
        startup_movie_state = STARTUP_LEVEL_LOAD;
      }
      startup_stage_timer = 0;
      return done(1);
    }
    if (startup_stage_timer == 0) startup_stage_timer = GameMs();
    ORV_INTERFACE_ShowLogo();
    if (GameMs() - startup_stage_timer > STARTUP_STAGE_MS) {
      startup_movie_state = STARTUP_MAKER_LOGO;
      startup_stage_timer = 0;
    }
    return done(1);
  }
  if (startup_movie_state == STARTUP_MAKER_LOGO) {
    if (startup_stage_timer == 0) {
      startup_stage_timer = GameMs();
      ORV_SOUND_PlayGameSample(ORV_SOUND_Fixed[SND_PLAYER_HEARTB], 1.0f, 1);
    }
    ORV_INTERFACE_ShowMakerLogo();
    if (GameMs() - startup_stage_timer > STARTUP_STAGE_MS) {
      startup_movie_state = STARTUP_LEVEL_LOAD;
      startup_stage_timer = 0;
    }
    return done(1);
  }
  if (startup_movie_state == STARTUP_LEVEL_LOAD) {
    ORV_INTERFACE_FreeLogo();
    ORV_INTERFACE_FreeMakerLogo();
    menu_state.no_game_running = true;
    loading_bar.position = 0;
    loading_bar.second = 0;
    loading_bar.total = LOADING_BAR_TOTAL;
    ORV_INTERFACE_LoadingScreen(10, 0);
    char path[512];
    std::snprintf(path, sizeof(path), "%sGraph\\Levels\\Level10\\level10.klf", KREPA_RootDirectory.c_str());
    // Without its start-up level the game has nowhere to go: the box names the file.
    if (ORV_LEVELFILE_Load(path) < 0) KREPA_StartupFailure(KREPA_LevelFailureText().c_str(), KREPA_ERROR_CAPTION);
  }
  const int result = EndSequence();
  if (g_skipped_to_menu) {
    g_skipped_to_menu = false;
    KREPA_LeaveStartupForMenu();
  }
  return result;
}
