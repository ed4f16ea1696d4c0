// Start-up in its fixed order, the post-window initialisation and the exit handler.
#include "shell/core/startup.h"

#include <cstring>
#include <new>
#include <sstream>
#include <vector>

#include "app/base/build_config.h"
#include "app/base/player_record.h"
#include "app/input/actions.h"
#include "game/characters/inventory/inventory.h"
#include "game/characters/physics/missiles.h"
#include "game/characters/player/attractors.h"
#include "game/characters/player/player.h"
#include "game/interface/interface_staging.h"
#include "game/interface/notes.h"
#include "game/magic/rune_symbols.h"
#include "game/objects/scripts/script.h"
#include "game/objects/table/objects.h"
#include "game/objects/table/path_nodes.h"
#include "game/objects/treat_zone/treat_zone.h"
#include "shell/core/debug_displays.h"
#include "app/base/error_boxes.h"
#include "app/base/exit_routine.h"
#include "shell/core/krepa.h"
#include "shell/core/hook_tables.h"
#include "shell/core/level_entry.h"
#include "shell/core/startup_videos.h"
#include "shell/core/system_textures.h"
#include "app/spells/spell_table.h"
#include "app/text/text.h"
#include "shell/core/frame_step.h"
#include "app/base/game_clock.h"
#include "app/input/input_object.h"
#include "app/localisation/localisation.h"
#include "app/files/lookup.h"
#include "app/base/root_directory.h"
#include "app/sound/sound_layer.h"
#include "app/sys/console.h"
#include "app/sys/files.h"
#include "app/sys/paths.h"
#include "editor/editor_services.h"
#include "editor/snapshot.h"
#include "engine/animation/animation.h"
#include "engine/objects/ftl.h"
#include "app/textures/texture.h"
#include "engine/background/background.h"
#include "app/math/camera.h"
#include "engine/render/atmosphere.h"
#include "engine/render/level_renderer.h"
#include "engine/render/portal_visibility.h"
#include "engine/render/fog_emitters.h"
#include "engine/lights/lights.h"
#include "engine/lights/tile_lights.h"
#include "engine/level/scene_load.h"
#include "engine/navigation/path_queue.h"
#include "game/characters/character_services.h"
#include "game/characters/paths/paths.h"
#include "game/cinematics/cinematic_services.h"
#include "game/interface/interface_services.h"
#include "game/menus/menu_config.h"
#include "game/menus/menu_display.h"
#include "game/menus/menu_services.h"
#include "game/objects/lifecycle/object_creation.h"
#include "game/objects/scripts/script_events.h"
#include "game/objects/scripts/script_timers.h"
#include "game/persistence/level_change.h"
#include "game/persistence/level_content.h"
#include "game/magic/decal_pool.h"
#include "game/magic/particle_pool.h"
#include "game/magic/spell_services.h"
#include "platform/base/environment.h"
#include "platform/capture/capture.h"
#include "platform/base/log.h"
#include "platform/clock/clock.h"
#include "platform/fs/fs.h"
#include "platform/profile/profile.h"
#include "platform/strings/strings.h"
#include "platform/window/msgbox.h"
#include "platform/window/window.h"

namespace win = platform::window;

// Carries the program from its entry routine to its exit handler. KREPA_WinMain settles
// KREPA_RootDirectory first, because the archive, settings and folder helpers build their paths
// from it; it then mounts the archives (game only), resets the game tables, makes the window, and
// starts sound, settings and input in that order. KREPA_InitAfterWindow fills in what needs the
// window and the loaded settings, and the message loop follows. krepa_switches and
// ApplicationObject carry state between the steps. KREPA_AtExit, registered midway, stops the
// running services and then frees what they used.
KREPA_SWITCHES krepa_switches;

namespace {
constexpr const char* kDataBox = "Unable to Find Data File\nPlease Reinstall ORV Doltrin";
}  // namespace

// Has no owner window, so it also works before the main window exists. It is declared as not
// returning, and callers go on as if the failed condition cannot hold afterwards, so the last call
// must end the process.
void KREPA_StartupFailure(const char* text, const char* caption) {
  win::MessageBox(nullptr, text, caption, win::MB_OK | win::MB_ICONWARNING);
  KREPA_Exit(1);
}

// Installed as the new-handler. operator new calls such a handler again and again for as long as
// it returns, so this one has to end the program. Both pointers are tested because memory can run
// out before the window is made.
[[noreturn]] void KREPA_OutOfMemoryHandler() {
  ReserveBlockFree();  // room for the box itself
  if (ApplicationObject && ApplicationObject->main_window) win::ShowWindow(ApplicationObject->main_window, win::SW_MINIMIZE);
  win::MessageBox(nullptr, "Fatal memory error!!!", "Orv doltrin", win::MB_OK | win::MB_ICONERROR);
  KREPA_Exit(-1);
}

// On failure *out is left as it was.
bool KREPA_GetWorkingDirectory(std::string* out) {
  std::string dir = platform::fs::CurrentDirectoryGamePath();
  if (dir.empty()) return false;
  // Callers append file names directly, so the separator has to be there: "X" becomes "X\", while
  // "X\" stays as it is.
  if (dir.back() != '\\') dir += '\\';
  *out = dir;
  return true;
}

namespace {
// Mounts a required archive; false when it did not pass its check (the reader refused it).
// The box names no file: the log says which, where it lies.
bool MountRequired(const std::string& path, const char* prefix) {
  // The result of the mount is read from the manager's list: an archive counts as accepted only if
  // its path, compared without regard to case, is listed afterwards.
  PAK_AddArchive(path, prefix);
  for (const PAK_ARCHIVE* a : PAK_ManagerArchives())
    if (platform::strings::EqualsNoCase(a->path, path)) return true;
  plog::Printf(plog::Level::Error, "start-up: the archive %s is damaged", platform::fs::RealPathForMessage(path).c_str());
  return false;
}
}  // namespace

bool KREPA_MountArchives() {
  const std::string& root = KREPA_RootDirectory;
  const std::string data = root + "data.pak", data2 = root + "data2.pak";
  std::string loc = root + "loc.pak";
  // The choice rests on existence alone: a loc.pak that is present but damaged fails the start-up,
  // and loc_default.pak is not tried in its place.
  if (!LooseFileExists(loc)) loc = root + "loc_default.pak";
  // Everything is looked for first, so a missing archive leaves nothing half-mounted.
  bool found = true;
  // The loop goes on after a miss, so one run logs every missing archive and not just the first.
  for (const std::string& path : {data, loc, data2}) {
    if (LooseFileExists(path)) continue;
    plog::Printf(plog::Level::Error, "start-up: the archive %s is missing", platform::fs::RealPathForMessage(path).c_str());
    found = false;
  }
  if (!found) return false;
  // A damaged archive ends the start-up as a missing one does.
  if (!MountRequired(data, nullptr)) return false;
  // Set as soon as data.pak is mounted, so both switches are already 1 while the other two are
  // mounted, and stay 1 if one of those fails.
  krepa_switches.read_caches = krepa_switches.archives_in_use = 1;
  // The && stops at the first failure: with a damaged loc archive data2.pak is never mounted.
  return MountRequired(loc, root.c_str()) && MountRequired(data2, root.c_str());
}

void KREPA_MinimiseAndClear() {
  if (ApplicationObject && ApplicationObject->main_window) win::ShowWindow(ApplicationObject->main_window, win::SW_MINIMIZE);
  ORV_MINIMAP_FreeAll();
  // Unlocks only when the flag says a lock is held, and does so before the level and the textures
  // are torn down.
  if (ApplicationObject && ApplicationObject->zbuffer_lock) UnlockZBuffer();
  ORV_LEVELFILE_ClearLevel(2);
  KREPA_DeleteAllTextures();
  ORV_CINEMATIC_DeletePlayer();
}

void KREPA_DeleteWorkingSaveFolders() {
  char path[600];
  // Slots 0 to 19; those without a folder are passed over.
  for (int i = 0; i < 20; ++i) {
    ORV_CHANGELEVEL_CurDir(i, path, sizeof(path));
    if (LooseDirectoryExists(path)) DeleteDirectoryTree(path);
  }
}

// Any one of the three is enough. The names are joined straight to the root, which must therefore
// end in a separator.
bool KREPA_IsGameDirectory() {
  const std::string& root = KREPA_RootDirectory;
  return LooseFileExists(root + "data.pak") || LooseFileExists(root + "cfg_default.ini") ||
         LooseDirectoryExists(root + "graph");
}

std::string KREPA_ConfigStoreName() {
  // The folder as standardised, the name as written: a file made afresh is named "cfg.ini".
  std::string root = PathStandardize(KREPA_RootDirectory + "\\");
  // Makes sure of one separator before the name; an empty result gives "\cfg.ini".
  if (root.empty() || root.back() != '\\') root += '\\';
  return root + "cfg.ini";
}

// Only the name to read can fall back. With cfg.ini missing, KREPA_WinMain hands the settings
// object cfg_default.ini to read and cfg.ini to write, so the first store creates cfg.ini.
std::string KREPA_ConfigFileName() {
  std::string name = KREPA_ConfigStoreName();
  if (!platform::profile::HoldsProfileText(name)) name = PathStandardize(KREPA_RootDirectory + "\\cfg_default.ini");
  return name;
}

// Needs the created device, and KREPA_WinMain calls it before the settings are loaded, so that
// entries in the file can replace these values. Without an application or device nothing changes.
void KREPA_NoteDisplayMode() {
  const CD3DApplication* app = ApplicationObject;
  if (!app || !app->current_device) return;
  const D3D_DEVICE_INFO* dev = app->current_device;
  g_menu_driven.windowed = dev->windowed != 0;
  const DDSURFACEDESC2& mode = dev->current_mode;
  // A mode that reports no size leaves the earlier width, height and depth standing.
  if (mode.dwWidth > 0 && mode.dwHeight > 0) {
    g_menu_driven.display_width = static_cast<s32>(mode.dwWidth);
    g_menu_driven.display_height = static_cast<s32>(mode.dwHeight);
    g_menu_driven.display_depth = static_cast<s32>(mode.ddpfPixelFormat.dwRGBBitCount);
  }
  // In a window the picture has the desktop's depth, whatever the full-screen mode's is.
  if (g_menu_driven.windowed && app->framework && app->framework->display_bits > 0)
    g_menu_driven.display_depth = static_cast<s32>(app->framework->display_bits);
}

bool KREPA_StartInput(int (*start)(void* instance, HWND window), HWND window) {
  for (int attempt = 1; attempt <= 10; ++attempt) {
    // Only the answer 1 counts as success; any other value leads to another try.
    if (start(nullptr, window) == 1) return true;
    platform::clock::Sleep(30);
    // After the tenth failure the window is left alone. The waits add up to 10 x 30 = 300 ms at
    // most.
    if (attempt == 10) break;
    // The flags make the call ignore the zero position and size; what remains is bringing the
    // window to the top and activating it.
    if (window) win::SetWindowPos(window, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
  }
  return false;
}

KREPA_COMMAND_LINE KREPA_ParseCommandLine(const char* line) {
  KREPA_COMMAND_LINE c;
  std::vector<std::string> tokens;
  std::istringstream in(line ? line : "");
  // Extraction skips blanks and never yields an empty token, so reading tokens[i][0] below is
  // valid. Tokens after the tenth are dropped.
  for (std::string t; in >> t && tokens.size() < 10;) tokens.push_back(t);
  size_t i = 0;
  bool had_options = false;
  for (; i < tokens.size() && tokens[i][0] == '-'; ++i) {
    had_options = true;
    for (size_t k = 1; k < tokens[i].size(); ++k) {
      switch (platform::strings::ToLowerAscii(tokens[i][k])) {
        case 'd':
          // Moves i on to the value, so the outer loop steps past it even if it starts with "-".
          // Without a following token the folder stays empty.
          if (i + 1 < tokens.size()) c.data_dir = tokens[++i];
          // i may now point at the value, so its length ends the letter loop; otherwise the
          // value's own characters would be read as options. Letters after d in the same token are
          // lost: "-do data" sets no o.
          k = tokens[i].size();
          break;
        case 'u':
          // Text that is no number gives 0, while a missing value leaves -1.
          if (i + 1 < tokens.size()) c.level = std::atoi(tokens[++i].c_str());
          k = tokens[i].size();
          break;
        case 'o': c.convert_objects = true; break;
        case 'f': c.read_caches = true; break;
        case 'l': c.all_levels = true; break;
        case 't': c.extended_light = true; break;
        default: break;
      }
    }
  }
  if (tokens.empty() || (i < tokens.size() && platform::strings::EqualsNoCase(tokens[i], "editor"))) c.editor = true;
  if (i < tokens.size() && platform::strings::EqualsNoCase(tokens[i], "grindell")) {
    c.batch = true;
    // A bare "grindell" implies both. "-f -u 3 grindell" sets read_caches and level 3 but neither
    // of these, since options were given.
    if (!had_options) c.convert_objects = c.all_levels = true;
  }
  // Options with nothing after them still mean the editor: "-d data" opens it, "-d data grindell"
  // does not, and neither does "-d data other".
  if (!c.batch && had_options && i >= tokens.size()) c.editor = true;
  return c;
}

void KREPA_InitAfterWindow() {
  HOLVA_ResetTileLights();
  snapshot_settings = SNAPSHOT_SETTINGS{};
  ORV_MISSILE_ClearAll();
  ORV_SPELLS_Init();
  ORV_RUNES_ClearAllSymbolDraws();
  ORV_PARTICLES_ClearAll();
  ORV_PARTICLES_ClearAuxTable();
  ORV_FLARES_Init();
  // The level's background made current, as an empty grid until the first level.
  active_background = &level_background;
  HOLVA_InitBackground(active_background, 160, 160, 100, 100);
  ORV_NODES_Init(1);
  // The player camera.
  CAMERA_STATE& cam = main_camera;
  cam.transform.pos = HOLVA_VEC3{900.0f, -170.0f, 4340.0f};
  cam.angle = HOLVA_VEC3{3.0f, 268.0f, 0.0f};
  // The same pitch 3 and yaw 268 as the camera above, with the desired angles equal to the current
  // ones, so there is no turn left to make.
  player.pitch = player.desired_pitch = 3.0f;
  player.yaw = player.desired_yaw = 268.0f;
  cam.clip_depth = 3000.0f;
  HOLVA_SetActiveCamera(&cam);
  HOLVA_SetCameraDepth(2100.0f);
  ORV_TEXT_CreateFonts();
  KREPA_LoadSpellTable();
  ORV_INTERFACE_LoadBitmaps();
  if (KREPA_IsGameConfiguration()) {
    // The configured mode is applied only when the settings ask for full screen: applying
    // toggles the display, so a windowed setting stays in its window.
    if (krepa_switches.apply_video_mode && g_config && g_config->full_screen) {
      plog::Write(plog::Level::Info, "start-up: the configured full-screen mode is applied");
      KREPA_ApplyVideoMode();
    }
    // Cleared whether or not the mode was applied, so the request is used up here.
    krepa_switches.apply_video_mode = false;
    // KREPA_PlayStartupVideos does nothing for values up to 10, so 11 is what sets the sequence
    // going. The editing configuration leaves the state alone.
    startup_movie_state = 11;
  }
}

// Registered before the window is made, so it can also run after a start that failed at sound or
// input.
void KREPA_AtExit() {
  plog::Write(plog::Level::Info, "shutdown: exit handler");
  // The pathfinder and the audio thread stop before anything they read is freed.
  HOLVA_PathQueueStop();
  if (ORV_SOUND_IsInitialised()) ORV_SOUND_Shutdown();
  ORV_MENU_Release(1);
  if (g_menu_config) {
    // The settings are written while the object still exists; this has to stay ahead of the
    // delete.
    g_menu_config->StoreSettings();
    delete g_menu_config;
    g_menu_config = nullptr;
    // g_config points to the same object, so it is cleared as well and does not dangle.
    g_config = nullptr;
  }
  delete direct_input;
  direct_input = nullptr;
  HOLVA_FreeRoomVisibility();
  game_exiting = true;
  ORV_TREATZONE_Clear();
  HOLVA_FreeTileLights();
  KREPA_FreeSpellTexts();
  ORV_MENU_FreeSaveList();
  ORV_PARTICLES_DeleteManager();
  ORV_FTL_ClearCache();
  ORV_PATHS_FreeAll();
  ORV_INTERACTIVE_FreeSharedModels();
  HOLVA_FreeBackground(active_background);
  HOLVA_FreeAllAnimations();
  KREPA_DeleteAllTextures();
  ORV_SCRIPT_FreeGlobals();
  ORV_TIMER_ClearAll();
  ORV_TEXT_ReleaseFonts();
  ORV_LOCALISATION_Release();
  PAK_ManagerDestroy();
  ORV_NODES_Release();
  ORV_INTERFACE_FreeHaloQueue();
  // The out-of-memory handler frees the block before it exits, so on that path this is the second
  // call.
  ReserveBlockFree();
  ORV_SNAPSHOT_DestroyGlobal();
  ORV_INPUT_Shutdown();
  plog::Printf(plog::Level::Info, "shutdown: done after %u frames", frame_step.frames);
}

int KREPA_WinMain(const char* command_line) {
  // Comes first so that the allocations of all later steps are covered.
  std::set_new_handler([] { KREPA_OutOfMemoryHandler(); });
  KREPA_FillHookTables();
  platform::capture::StartFromEnvironment();  // fixed frame step and frame capture, first
  ORV_MINIMAP_FreeAll();
  const bool game = KREPA_IsGameConfiguration();
  // Puts every switch back to its default, so the mode switches must be set after it.
  krepa_switches = KREPA_SWITCHES{};
  krepa_switches.game_mode = game ? 1 : 0;
  ReserveBlockAllocate(32000);
  ORV_MINIMAP_ClearMarkers();
  ORV_DAMAGE_ClearAuxTable();
  ORV_SPELLS_ClearPendingTarget();

  std::string root;
  if (!game) {
    KREPA_COMMAND_LINE cl = KREPA_ParseCommandLine(command_line);
    krepa_switches.editor_mode = cl.editor ? 1 : 0;
    krepa_switches.no_command_line = 0;
    if (!cl.data_dir.empty()) {
      if (!platform::fs::DirectoryExists(cl.data_dir)) {
        plog::Printf(plog::Level::Error, "orv-edit: the folder %s named with -d is not found below %s", cl.data_dir.c_str(),
                     platform::fs::GameDirectory().c_str());
        KREPA_Exit(1);
      }
      // Done before the root directory is read below, so that the root follows the -d folder.
      platform::fs::SetGameDirectory(cl.data_dir);
    }
  }
  if (!KREPA_GetWorkingDirectory(&root)) KREPA_StartupFailure("Unable to Find Game Info\nPlease Reinstall ORV Doltrin", "Error");
  KREPA_RootDirectory = PathStandardize(root);
  // The editing configuration reads the game's files loose and writes its logs, settings and
  // working folders beside them: outside a game directory it writes nothing and ends.
  if (!game && !KREPA_IsGameDirectory()) {
    plog::Printf(plog::Level::Error,
                 "orv-edit needs a game directory: %s holds neither data.pak, cfg_default.ini nor the graph folder; "
                 "start it in one, or name one below the current folder with -d <folder>",
                 platform::fs::GameDirectory().c_str());
    KREPA_StartupFailure("Unable to Find Game Info\nPlease Reinstall ORV Doltrin", "Error");
  }
  // Only the editing configuration wants to know which files were missed.
  if (!game) PAK_OpenNotFoundLog(KREPA_RootDirectory + "PAK_NOT_FOUND.txt");

  if (game && !KREPA_MountArchives()) KREPA_StartupFailure(kDataBox, KREPA_ERROR_CAPTION);
  KREPA_DeleteWorkingSaveFolders();

  ORV_INTERFACE_ResetNote();
  player_push[0] = player_push[1] = player_push[2] = 0;
  ORV_ATTRACTOR_ClearAll();
  ORV_SPELLS_ClearPrecast();
  save_folder_suffix[0] = 0;
  lighting_mode_flags = LIGHTING_MODE_AT_STARTUP;
  HOLVA_ClearAnimationCache();
  ORV_SCRIPT_ClearEventQueue();
  ORV_EQUIPMENT_Init();
  ORV_CHANGELEVEL_EnsureCurDir();
  ORV_TIMER_InitTable(512);
  ORV_FOG_SetDefault();
  HOLVA_InitLights();
  HOLVA_ResetLightSourceTable();
  holva_render_flags |= RENDER_DYNAMIC_LIGHTS;
  ORV_INTERACTIVE_Init(10);
  ORV_PLAYER_Init();
  ConsoleResetSwitches();
  ORV_INVENTORY_ClearPlayerBags();
  ConsoleNotifyAlways("Launching KREPA", 0, 0, nullptr);
  // Only a request: KREPA_InitAfterWindow acts on it once the settings are loaded.
  krepa_switches.apply_video_mode = game;
  // Failures above this point, such as a missing archive, end the program without this handler.
  KREPA_RegisterShutdown("exit handler", KREPA_AtExit);

  {  // the running game's working folder, emptied
    char cur[600];
    ORV_CHANGELEVEL_CurDir(current_save_folder, cur, sizeof(cur));
    DeleteDirectoryTree(cur);
    platform::fs::CreateDirectories(cur);
  }

  // The window request: 648 x 552, style bits 4 (20 in the editor: bit 4 accepts dropped files).
  Krepa& app = KREPA_Application();
  app.window_width = 648;
  app.window_height = 552;
  app.window_style = game ? 4 : 20;
  // Set before Create, so code that runs during creation can already reach the application through
  // it.
  ApplicationObject = &app;
  // No window (a display that cannot be opened, a device that cannot start): the run failed.
  if (FAILED(app.Create(nullptr, nullptr))) return 1;
  HWND window = app.main_window;
  // Hidden while sound, settings and input start; shown again once input works.
  win::ShowWindow(window, win::SW_HIDE);

  // Missing or damaged sound archives end the program with the data file box, the audio
  // library shut down first (ORV_SOUND_Startup).
  if (krepa_switches.sound_start && krepa_switches.sound_enabled) ORV_SOUND_Startup(window);
  ORV_INPUT_SetDefaultKeys();
  direct_input = new CDirectInput();
  KREPA_NoteDisplayMode();
  const std::string cfg = KREPA_ConfigFileName(), cfg_store = KREPA_ConfigStoreName();
  g_menu_config = new CMenuConfig(cfg.c_str(), cfg_store.c_str());
  g_config = g_menu_config;
  g_menu_config->LoadSettings();
  if (g_menu_config->eax) ORV_MENU_SetEAX(1);
  ORV_MINIMAP_Init();
  ConsoleNotifyAlways("KREPA Runnning", 0, 0, nullptr);

  if (!KREPA_StartInput(ORV_INPUT_Startup, window)) {
    ShowInfoPopup("Unable To Initialize ORV INPUT, Leaving...");
    ORV_INPUT_Shutdown();
    KREPA_Exit(1);
  }
  // Runs after the settings are loaded, so it only fills a language they left empty.
  if (g_language.empty()) g_language = "english";
  win::ShowWindow(window, win::SW_SHOW);
  // The joined title is a temporary that lives until this call ends, so its pointer must not be
  // kept.
  ORV_EDITOR_SetWindowTitle(window, game ? "ORV Doltrin" : ("KREPA Project - " + KREPA_RootDirectory).c_str());
  frame_step.edit_mode = !game;
  if (platform::EnvironmentValue("ORV_PROFILER")) frame_step.profiler = ProfilingTimersEnabled = true;
  first_frame_pending = true;
  KREPA_InitAfterWindow();
  return app.Run();
}
