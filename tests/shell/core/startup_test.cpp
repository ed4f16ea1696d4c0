// Start-up pieces, the frame clock and quick save, and the real game run end to end.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/base/menu_values.h"
#include "shell/core/frame_step.h"
#include "app/base/game_clock.h"
#include "app/files/archive.h"
#include "app/files/lookup.h"
#include "app/base/root_directory.h"
#include "shell/core/startup.h"
#include "editor/snapshot.h"
#include "game/magic/spell_services.h"
#include "platform/fs/fs.h"
#include "platform/strings/strings.h"
#include "tests/app/files/archive_fixture.h"
#include "tests/support/sample_game.h"

namespace {
namespace stdfs = std::filesystem;

class StartupDir : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::fs::SetGameDirectory(dir_.path().string());
    KREPA_RootDirectory = platform::strings::UpperAscii(platform::fs::CurrentDirectoryGamePath());
    PAK_ResetLookup();
  }
  void TearDown() override { PAK_ResetLookup(); }
  pak_test::TempDir dir_;
};

TEST_F(StartupDir, WorkingSaveFoldersZeroToNineteenAreDeleted) {
  for (int i : {0, 7, 19, 20, 31}) dir_.Write("Save/Cur" + std::string(i < 10 ? "000" : "00") + std::to_string(i) + "/x.sav", {1});
  platform::fs::InvalidateCache();
  KREPA_DeleteWorkingSaveFolders();
  for (int i : {0, 7, 19}) EXPECT_FALSE(stdfs::exists(dir_.path() / "Save" / ("Cur00" + std::string(i < 10 ? "0" : "") + std::to_string(i))));
  EXPECT_TRUE(stdfs::exists(dir_.path() / "Save/Cur0020/x.sav"));
  EXPECT_TRUE(stdfs::exists(dir_.path() / "Save/Cur0031/x.sav"));
}

// cfg.ini is read when it holds settings; one that cannot serve is read as a missing one.
TEST_F(StartupDir, CfgIniIsPreferredOverTheDefaultWhenItHoldsSettings) {
  dir_.Write("cfg_default.ini", {'x'});
  platform::fs::InvalidateCache();
  EXPECT_TRUE(platform::strings::EndsWithNoCase(KREPA_ConfigFileName(), "\\CFG_DEFAULT.INI"));
  const struct {
    const char* what;
    std::string bytes;
    bool read;
  } cases[] = {{"settings", "[VIDEO]\r\nfull_screen=0\r\n", true},
               {"empty", "", false},
               {"no section", "x", false},
               {"UTF-16", std::string("\xFF\xFE[\0V\0]\0\r\0\n\0", 12), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dir_.Write("cfg.ini", std::vector<u8>(c.bytes.begin(), c.bytes.end()));
    platform::fs::InvalidateCache();
    const std::string name = KREPA_ConfigFileName();
    EXPECT_TRUE(platform::strings::EndsWithNoCase(name, c.read ? "\\CFG.INI" : "\\CFG_DEFAULT.INI")) << name;
  }
  stdfs::remove(dir_.path() / "cfg.ini");
  stdfs::create_directories(dir_.path() / "cfg.ini");
  platform::fs::InvalidateCache();
  EXPECT_TRUE(platform::strings::EndsWithNoCase(KREPA_ConfigFileName(), "\\CFG_DEFAULT.INI")) << "a folder";
}

TEST_F(StartupDir, AMissingArchiveMountsNothing) {
  dir_.Write("data.pak", {0});
  dir_.Write("loc_default.pak", {0});
  platform::fs::InvalidateCache();
  EXPECT_FALSE(KREPA_MountArchives());  // data2.pak missing
  EXPECT_EQ(PAK_LookupMode, PAK_MODE_LOOSE_ONLY);
  EXPECT_TRUE(PAK_ManagerArchives().empty());
}

TEST_F(StartupDir, ADamagedArchiveFailsLikeAMissingOne) {
  pak_test::RawArchive r;
  r.AddStored("", "f.txt", pak_test::Bytes("content"));
  const std::vector<u8> good = r.Finish();
  std::vector<u8> flipped = good;
  flipped[0] ^= 0x40;  // the directory offset
  const std::vector<std::pair<const char*, std::vector<u8>>> cases = {
      {"truncated", std::vector<u8>(good.begin(), good.end() - 3)},
      {"zeros", std::vector<u8>(good.size(), 0)},
      {"flipped header", flipped},
  };
  for (const char* which : {"data.pak", "loc.pak", "data2.pak"}) {
    for (const auto& [what, bytes] : cases) {
      SCOPED_TRACE(std::string(which) + ": " + what);
      PAK_ResetLookup();
      for (const char* name : {"data.pak", "loc.pak", "data2.pak"}) dir_.Write(name, good);
      dir_.Write(which, bytes);
      platform::fs::InvalidateCache();
      EXPECT_FALSE(KREPA_MountArchives());
    }
  }
  PAK_ResetLookup();
  for (const char* name : {"data.pak", "loc.pak", "data2.pak"}) dir_.Write(name, good);
  platform::fs::InvalidateCache();
  EXPECT_TRUE(KREPA_MountArchives());
  EXPECT_EQ(PAK_ManagerArchives().size(), 3u);
}

int g_tries = 0;
TEST(Startup, InputStartSucceedsOnTheThirdTry) {
  g_tries = 0;
  EXPECT_TRUE(KREPA_StartInput([](void*, HWND) { return ++g_tries == 3 ? 1 : 0; }, nullptr));
  EXPECT_EQ(g_tries, 3);
  g_tries = 0;
  EXPECT_FALSE(KREPA_StartInput([](void*, HWND) { return ++g_tries, 0; }, nullptr));
  EXPECT_EQ(g_tries, 10);
}

TEST(Startup, EditingCommandLine) {
  EXPECT_TRUE(KREPA_ParseCommandLine("").editor);
  EXPECT_TRUE(KREPA_ParseCommandLine("editor").editor);
  KREPA_COMMAND_LINE g = KREPA_ParseCommandLine("grindell");
  EXPECT_TRUE(g.batch && g.convert_objects && g.all_levels);
  KREPA_COMMAND_LINE o = KREPA_ParseCommandLine("-Fu 3 -d c:\\orv grindell");
  EXPECT_TRUE(o.batch && o.read_caches && !o.convert_objects);
  EXPECT_EQ(o.level, 3);
  EXPECT_EQ(o.data_dir, "c:\\orv");
}

TEST(FrameClock, ClampAndAverage) {
  struct Case {
    float delta, average, want_delta, want_average;
  } cases[] = {{2000, 20, 200, 20}, {12, 150, 12, 150}, {16, 150, 16, 148.66f}};
  for (const Case& c : cases) {
    FrameDelta = c.delta;
    FrameDeltaAverage = c.average;
    KREPA_ClampFrameDelta();
    EXPECT_FLOAT_EQ(FrameDelta, c.want_delta);
    EXPECT_NEAR(FrameDeltaAverage, c.want_average, 1e-4);
  }
  FrameDeltaAverage = 150;
}

TEST(FrameClock, SlowDownHalvesGameTimeNotRealTime) {
  ORV_TIME_Reset();
  GameClock.start -= 1000.0f;  // game time about 1000
  LastFrameTime = ORV_TIME_Get(true) - 100.0f;
  const float last = LastFrameTime;
  spell_slowdown = 0.5f;
  KREPA_FrameClock();
  spell_slowdown = 1.0f;
  EXPECT_NEAR(RealFrameDelta, 100.0f, 2.0f);
  EXPECT_NEAR(FrameDelta, 50.0f, 2.0f);
  EXPECT_NEAR(FrameTime - last, 50.0f, 2.0f);
}

TEST(FrameClock, QuickSaveSnapshotsTwoFramesAndSavesOnTheSecond) {
  frame_step.quick_save_countdown = 0;
  const s32 snaps = snapshots_written, saves = menu_state.quick_saves;
  KREPA_ArmQuickSave();
  KREPA_QuickSaveStep();
  EXPECT_EQ(menu_state.quick_saves, saves);
  KREPA_QuickSaveStep();
  EXPECT_EQ(menu_state.quick_saves, saves + 1);
  KREPA_QuickSaveStep();
  EXPECT_EQ(snapshots_written, snaps + 2);
  EXPECT_EQ(frame_step.quick_save_countdown, 0);
}

// The real executable (the game, or the editing configuration's "orv-edit") in a copy of
// the sample game, and in an empty folder.
int RunGame(const stdfs::path& dir, const char* extra_env, std::string* output, const char* binary = "orv") {
  const stdfs::path log = dir / "run.log";
  std::string cmd = "cd '" + dir.string() + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ORV_HEADLESS=1 " +
                    extra_env + " '" + ORV_BINARY_DIR + "/bin/" + binary + "' > '" + log.string() + "' 2>&1";
  int rc = std::system(cmd.c_str());
  std::ifstream in(log);
  output->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

TEST(GameRun, SampleGameRunsFramesAndShutsDownOnce) {
  pak_test::TempDir dir;
  orv_test::CopySampleGame(dir.path());
  // Without the movie list: the movie's frames are presented inside the first frame step.
  stdfs::remove(dir.path() / "misc" / "startupvids.txt");
  std::string out;
  EXPECT_EQ(RunGame(dir.path(), "ORV_CLOSE_AFTER_FRAMES=12", &out), 0) << out;
  EXPECT_EQ(Count(out, "shutdown: exit handler"), 1) << out;
  // Every presented frame counts towards the close, the frame step's and the black frames
  // of the display's set-up alike.
  const size_t at = out.find("shutdown: done after ");
  ASSERT_NE(at, std::string::npos) << out;
  const int frames = std::atoi(out.c_str() + at + std::strlen("shutdown: done after "));
  EXPECT_GE(frames, 8) << out;
  EXPECT_LE(frames, 12) << out;
  EXPECT_EQ(Count(out, "[message box]"), 0) << out;
  EXPECT_EQ(Count(out, "stored and ignored"), 0) << out;  // the device's notes are for the debug log
  platform::fs::SetGameDirectory(dir.path().string());
  platform::fs::InvalidateCache();
  EXPECT_TRUE(platform::fs::DirectoryExists("Save\\Cur0001"));  // the running game's working folder

  stdfs::rename(dir.path() / "loc.pak", dir.path() / "loc_default.pak");
  EXPECT_EQ(RunGame(dir.path(), "ORV_CLOSE_AFTER_FRAMES=2", &out), 0) << out;
  EXPECT_EQ(Count(out, "[message box]"), 0) << out;
  EXPECT_EQ(Count(out, "no table"), 0) << out;  // the English table came from loc_default.pak
}

// A display is named but nothing answers there: no window, so the run fails instead of going on
// unseen, whatever driver SDL would otherwise fall back to (only the named displays' drivers are
// tried).
TEST(GameRun, ADisplayThatCannotBeOpenedEndsTheRunWithAFailure) {
  const struct {
    const char* what;
    const char* env;  // before the executable: "env -u" takes away the test's own driver
  } cases[] = {
      {"x11 named as the driver", "SDL_VIDEODRIVER=x11 DISPLAY=:31999"},
      {"an X display, no driver named", "DISPLAY=:31999 env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY"},
      {"a Wayland display, no driver named", "WAYLAND_DISPLAY=orv-no-such-display env -u SDL_VIDEODRIVER -u DISPLAY"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pak_test::TempDir dir;
    orv_test::CopySampleGame(dir.path());
    // In sanitizer builds: the desktop bus library that SDL's X11 video loads keeps a block for
    // the process's life; it is not the game's to free.
    std::ofstream(dir.path() / "lsan.supp") << "leak:libdbus-1.so\n";
    const std::string env = "ORV_HEADLESS=0 ORV_CLOSE_AFTER_FRAMES=2 LSAN_OPTIONS=suppressions='" +
                            (dir.path() / "lsan.supp").string() + "' " + c.env;
    std::string out;
    EXPECT_EQ(RunGame(dir.path(), env.c_str(), &out), 1) << out;
    EXPECT_NE(out.find("the display cannot be opened"), std::string::npos) << out;
  }
}

TEST(GameRun, EmptyFolderShowsTheDataFileBox) {
  pak_test::TempDir dir;
  std::string out;
  EXPECT_EQ(RunGame(dir.path(), "ORV_CLOSE_AFTER_FRAMES=2", &out), 1) << out;  // a failure, not a success
  EXPECT_NE(out.find("Orv Doltrin - Error"), std::string::npos) << out;
  EXPECT_NE(out.find("Unable to Find Data File\n  Please Reinstall ORV Doltrin"), std::string::npos) << out;
  EXPECT_EQ(Count(out, "frames presented"), 0) << out;
}

// The data file box names no file: beside it, the log on standard error says which archive is
// missing, in its real path.
TEST(GameRun, AMissingArchiveIsNamedInItsRealPathBesideTheBox) {
  for (const char* name : {"data.pak", "data2.pak", "loc.pak", "sfx.pak", "speech.pak"}) {
    SCOPED_TRACE(name);
    pak_test::TempDir dir;
    orv_test::CopySampleGame(dir.path());
    stdfs::remove(dir.path() / name);
    std::string out;
    EXPECT_EQ(RunGame(dir.path(), "ORV_CLOSE_AFTER_FRAMES=2", &out), 1) << out;
    EXPECT_EQ(Count(out, "Unable to Find Data File"), 1) << out;
    const std::string named = (dir.path() / (std::string(name) == "loc.pak" ? "loc_default.pak" : name)).string();
    EXPECT_EQ(Count(out, "the archive " + named + " is missing"), 1) << out;
  }
}

using orv_test::CopySampleGame;

const std::string kEmpty, kFolder = "(a folder)";

void Truncate(const stdfs::path& file, size_t keep) { stdfs::resize_file(file, keep); }

void FillWithZeros(const stdfs::path& file) {
  const auto size = stdfs::file_size(file);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(size, '\0');
}

void FlipByte(const stdfs::path& file, size_t at) {
  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
  f.seekg(static_cast<std::streamoff>(at));
  char c = 0;
  f.get(c);
  f.seekp(static_cast<std::streamoff>(at));
  f.put(static_cast<char>(c ^ 0x40));
}

TEST(GameRun, DamagedRequiredArchivesShowTheDataFileBoxAndCloseTheAudioDevice) {
  struct Case {
    const char* what;
    const char* file;
    void (*damage)(const stdfs::path&);
  } cases[] = {
      {"truncated data.pak", "data.pak", [](const stdfs::path& f) { Truncate(f, stdfs::file_size(f) / 2); }},
      {"byte-flipped data.pak", "data.pak", [](const stdfs::path& f) { FlipByte(f, 3); }},
      {"data.pak of zeros", "data.pak", FillWithZeros},
      {"sfx.pak of zeros", "sfx.pak", FillWithZeros},
      {"truncated sfx.pak", "sfx.pak", [](const stdfs::path& f) { Truncate(f, 9); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pak_test::TempDir dir;
    CopySampleGame(dir.path());
    c.damage(dir.path() / c.file);
    std::string out;
    EXPECT_EQ(RunGame(dir.path(), "ORV_CLOSE_AFTER_FRAMES=2", &out), 1) << out;
    EXPECT_NE(out.find("Unable to Find Data File\n  Please Reinstall ORV Doltrin"), std::string::npos) << out;
    EXPECT_EQ(Count(out, "[message box]"), 1) << out;  // no font boxes after it
    EXPECT_EQ(Count(out, "frames presented"), 0) << out;
    EXPECT_EQ(Count(out, "device not closed"), 0) << out;
    EXPECT_EQ(Count(out, "the archive " + (dir.path() / c.file).string() + " is damaged"), 1) << out;
  }
}

// The start-up level's files damaged (a loose file is read before the archive's): a box names
// the file and the program ends as a failure, instead of a black screen for ever.
TEST(GameRun, AStartUpLevelThatCannotBeReadEndsTheRunWithABoxNamingTheFile) {
  const struct {
    const char* file;
    const char* named;
  } cases[] = {{"graph/levels/level10/level10.klf", "LEVEL10.KLF"}, {"graph/levels/level10/level10.llf", "LEVEL10.LLF"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    pak_test::TempDir dir;
    CopySampleGame(dir.path());
    stdfs::remove(dir.path() / "misc" / "startupvids.txt");  // the logos, then the level
    stdfs::create_directories((dir.path() / c.file).parent_path());
    std::ofstream(dir.path() / c.file, std::ios::binary) << "damaged beyond reading";
    std::string out;
    EXPECT_EQ(RunGame(dir.path(), "ORV_FIXED_FRAME_MS=40 ORV_CLOSE_AFTER_FRAMES=400", &out), 1) << out;
    const std::string upper = platform::strings::UpperAscii(out);
    const size_t box = upper.find("UNABLE TO ENTER THE LEVEL");
    ASSERT_NE(box, std::string::npos) << out;
    EXPECT_NE(upper.find(c.named, box), std::string::npos) << out;
    EXPECT_EQ(Count(out, "[message box] Orv Doltrin - Error"), 1) << out;
    EXPECT_EQ(Count(out, "frames presented; closing"), 0) << out;  // it ended by itself
    EXPECT_GE(Count(out, (dir.path() / c.file).string()), 1) << "the log names the file where it lies\n" << out;
  }
}

// Settings are never lost: a game started from the shipped defaults leaves them as they were
// and writes its settings into cfg.ini; a run whose English table cannot be read (loc.pak
// damaged inside it: key names fall back to the cut names of the keyboard) keeps the bindings
// that cfg.ini holds.
TEST(GameRun, SettingsGoToCfgIniAndADamagedLocalisationKeepsTheBindings) {
  pak_test::TempDir dir;
  CopySampleGame(dir.path());
  stdfs::remove(dir.path() / "misc" / "startupvids.txt");
  auto slurp = [&](const char* name) {
    std::ifstream in(dir.path() / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const std::string defaults = slurp("cfg_default.ini");
  std::string out;
  ASSERT_EQ(RunGame(dir.path(), "ORV_CLOSE_AFTER_FRAMES=3", &out), 0) << out;
  EXPECT_EQ(slurp("cfg_default.ini"), defaults);
  ASSERT_TRUE(stdfs::exists(dir.path() / "cfg.ini")) << out;
  EXPECT_NE(slurp("cfg.ini").find("look_down_k0=Page Down\r\n"), std::string::npos) << slurp("cfg.ini");

  {  // the English table's compressed data zeroed: the archive's directory stays sound
    platform::fs::SetGameDirectory(dir.path().string());
    platform::fs::InvalidateCache();
    auto loc = PAK_ArchiveCreate();
    ASSERT_TRUE(PAK_ArchiveOpen(loc.get(), "loc.pak"));
    const PAK_ENTRY* table = PAK_ArchiveFindEntry(loc.get(), "localisation\\utext_english.ini");
    ASSERT_NE(table, nullptr);
    const size_t at = table->offset, size = table->stored_size;
    PAK_ArchiveClose(loc.get());
    std::fstream f(dir.path() / "loc.pak", std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(at));
    f << std::string(size, '\0');
  }
  ASSERT_EQ(RunGame(dir.path(), "ORV_CLOSE_AFTER_FRAMES=3", &out), 0) << out;
  EXPECT_NE(out.find("no english table"), std::string::npos) << out;  // the damage was felt
  EXPECT_NE(slurp("cfg.ini").find("look_down_k0=Page Down\r\n"), std::string::npos) << slurp("cfg.ini");
  EXPECT_EQ(slurp("cfg_default.ini"), defaults);
}

// A damaged settings file as a player meets it: one broken key line or a file cut in the key
// section keeps the player's bindings (jump on Z); an empty, random or UTF-16 cfg.ini, or one
// whose shipped defaults cannot be read, starts windowed, never in the built-in full-screen
// mode; a folder in cfg.ini's place starts windowed too, stays, and is reported once.
TEST(GameRun, DamagedSettingsKeepTheBindingsAndStartWindowed) {
  std::string player;  // a player's cfg.ini: the game's own, with jump bound to Z
  {
    pak_test::TempDir dir;
    CopySampleGame(dir.path());
    std::string out;
    ASSERT_EQ(RunGame(dir.path(), "ORV_CLOSE_AFTER_FRAMES=2", &out), 0) << out;
    player = dir.Slurp("cfg.ini");
    const size_t at = player.find("jump_k0=Space");
    ASSERT_NE(at, std::string::npos) << player;
    player.replace(at, 13, "jump_k0=Z");
  }
  std::string broken = player, cut = player.substr(0, player.find("crouch_k1="));
  broken.replace(broken.find("minimap_k1="), 11, "minimap_k1");
  std::string random(900, '\0');
  for (size_t i = 0; i < random.size(); ++i) random[i] = static_cast<char>((i * 2654435761u) >> 11);
  std::string utf16 = "\xFF\xFE";
  for (char c : player) utf16 += std::string(1, c) + '\0';
  const struct {
    const char* what;
    const std::string* cfg;       // null: no cfg.ini; &folder: a folder in its place
    const std::string* defaults;  // null: as shipped
    bool bindings;                // the player's bindings are still there
  } cases[] = {
      {"one key line broken", &broken, nullptr, true},
      {"cut in the key section", &cut, nullptr, true},
      {"empty", &kEmpty, nullptr, false},
      {"random bytes", &random, nullptr, false},
      {"UTF-16", &utf16, nullptr, false},
      {"a folder", &kFolder, nullptr, false},
      {"no cfg.ini, the defaults unreadable", nullptr, &random, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pak_test::TempDir dir;
    CopySampleGame(dir.path());
    stdfs::remove(dir.path() / "misc" / "startupvids.txt");
    if (c.cfg == &kFolder) {
      stdfs::create_directories(dir.path() / "cfg.ini" / "inside");
    } else if (c.cfg) {
      dir.Put("cfg.ini", *c.cfg);
    }
    if (c.defaults) dir.Put("cfg_default.ini", *c.defaults);
    std::string out;
    EXPECT_EQ(RunGame(dir.path(), "ORV_CLOSE_AFTER_FRAMES=3", &out), 0) << out;
    EXPECT_EQ(Count(out, "video mode: full screen"), 0) << out;
    if (c.cfg == &kFolder) {
      EXPECT_TRUE(stdfs::exists(dir.path() / "cfg.ini" / "inside"));
      EXPECT_EQ(Count(out, "settings: cannot write"), 1) << out;
      continue;
    }
    const std::string written = dir.Slurp("cfg.ini");
    EXPECT_NE(written.find("full_screen=0\r\n"), std::string::npos) << written;
    EXPECT_EQ(written.find('\0'), std::string::npos) << "written as text";
    EXPECT_EQ(written.find("jump_k0=Z\r\n") != std::string::npos, c.bindings) << written;
    EXPECT_NE(written.find("walk_forward_k0=W\r\n"), std::string::npos) << written;
    EXPECT_EQ(Count(out, "settings: cannot write"), 0) << out;
  }
}

TEST(GameRun, TheConfiguredVideoModeIsAppliedOnlyForFullScreen) {
  for (int full : {0, 1}) {
    SCOPED_TRACE(full);
    pak_test::TempDir dir;
    CopySampleGame(dir.path());
    std::ifstream in(dir.path() / "cfg_default.ini");
    std::string cfg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = cfg.find("full_screen=0");
    ASSERT_NE(at, std::string::npos);
    cfg[at + std::strlen("full_screen=")] = static_cast<char>('0' + full);
    std::ofstream(dir.path() / "cfg.ini") << cfg;
    std::string out;
    EXPECT_EQ(RunGame(dir.path(), "ORV_CLOSE_AFTER_FRAMES=4", &out), 0) << out;
    EXPECT_EQ(Count(out, "video mode: full screen"), full) << out;
    EXPECT_EQ(Count(out, "video mode: windowed"), 0) << out;
  }
}

// Ended by the system (SIGTERM), the editing configuration closes without asking whether to
// quit: nobody is there to answer, and a Cancel would keep it running for ever.
TEST(GameRun, TheEditingConfigurationEndsOnSigtermWithoutTheQuestion) {
  pak_test::TempDir dir;
  CopySampleGame(dir.path());
  const stdfs::path log = dir.path() / "run.log";
  const std::string cmd = "cd '" + dir.path().string() +
                          "' && exec env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ORV_HEADLESS=1 "
                          "ORV_MSGBOX_ANSWER=cancel ORV_LOG=debug '" + ORV_BINARY_DIR + "/bin/orv-edit' > '" +
                          log.string() + "' 2>&1";
  const pid_t pid = fork();
  if (pid == 0) {
    execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(pid, 0);
  auto slurp = [&] {
    std::ifstream in(log);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  // Once its window is made it is in its message loop (guards only: a stuck run fails below).
  int status = 0;
  bool ended = false;
  for (int i = 0; i < 600 && slurp().find("KREPA Runnning") == std::string::npos; ++i) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      ended = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_FALSE(ended) << slurp();
  kill(pid, SIGTERM);
  for (int i = 0; i < 600 && !ended; ++i) {
    ended = waitpid(pid, &status, WNOHANG) == pid;
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  const std::string out = slurp();
  EXPECT_TRUE(ended) << "still running after SIGTERM\n" << out;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  EXPECT_EQ(Count(out, "REALLY want to quit"), 0) << out;
  EXPECT_EQ(Count(out, "shutdown: done after"), 1) << out;
  EXPECT_EQ(Count(out, "FontName"), 0) << out;  // the sample holds the font it looks for
}

// Started outside a game directory, the editing configuration writes nothing there (no
// missing-file log, no settings, no working folders), says that it needs one, and ends as a
// failure; named with -d, a game directory below works.
TEST(GameRun, TheEditingConfigurationOutsideAGameDirectoryWritesNothingThere) {
  pak_test::TempDir dir;
  dir.Put("notes.txt", "mine");
  std::string out;
  EXPECT_EQ(RunGame(dir.path(), "ORV_CLOSE_AFTER_FRAMES=3 ORV_MSGBOX_ANSWER=ok", &out, "orv-edit"), 1) << out;
  std::vector<std::string> left;
  for (const auto& e : stdfs::directory_iterator(dir.path())) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"notes.txt", "run.log"})) << out;
  EXPECT_EQ(Count(out, "orv-edit needs a game directory: " + dir.path().string()), 1) << out;
  EXPECT_EQ(Count(out, "Unable to Find Game Info"), 1) << out;
  // A game directory named with -d below the current folder.
  CopySampleGame(dir.path() / "game");
  const std::string cmd = "cd '" + dir.path().string() + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ORV_HEADLESS=1 " +
                          "ORV_CLOSE_AFTER_FRAMES=3 ORV_MSGBOX_ANSWER=ok '" + ORV_BINARY_DIR + "/bin/orv-edit' -d game editor > run.log 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << dir.Slurp("run.log");
  EXPECT_TRUE(stdfs::exists(dir.path() / "game" / "PAK_NOT_FOUND.txt"));
  EXPECT_FALSE(stdfs::exists(dir.path() / "PAK_NOT_FOUND.txt"));
}

TEST(GameRun, TheEditingConfigurationOpensTheMissingFileLog) {
  pak_test::TempDir dir;
  CopySampleGame(dir.path());
  std::string out;
  EXPECT_EQ(RunGame(dir.path(), "ORV_CLOSE_AFTER_FRAMES=3 ORV_MSGBOX_ANSWER=ok", &out, "orv-edit"), 0) << out;
  EXPECT_TRUE(stdfs::exists(dir.path() / "PAK_NOT_FOUND.txt")) << out;
  // The game configuration logs nothing.
  pak_test::TempDir game;
  CopySampleGame(game.path());
  EXPECT_EQ(RunGame(game.path(), "ORV_CLOSE_AFTER_FRAMES=3", &out), 0) << out;
  EXPECT_FALSE(stdfs::exists(game.path() / "PAK_NOT_FOUND.txt")) << out;
}

}  // namespace
