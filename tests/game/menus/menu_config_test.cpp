#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>
#include <vector>

#include "app/input/input_object.h"
#include "game/menus/menu_config.h"
#include "platform/base/log.h"
#include "platform/fs/fs.h"
#include "platform/profile/profile.h"

namespace fs = std::filesystem;

namespace {

constexpr s32 F1 = 0x3B, F2 = 0x3C, I = 0x17;

class Config : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("orv_cfg_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "cfg.ini").string();
    platform::fs::SetGameDirectory(dir_.string());  // the file is a game path under it
    g_language.clear();
    g_german = false;
    g_newcontrol = 1;
    g_menu_driven = MENU_DRIVEN_VALUES{};
    input_invert_mouse = false;  // a missing entry keeps the input layer's inversion
  }
  void TearDown() override { fs::remove_all(dir_); }
  void Write(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
  std::string Read() {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // A complete file as the program writes it, with changes applied by `edit`.
  std::string Stored(void (*edit)(CMenuConfig&) = nullptr) {
    CMenuConfig c(path_.c_str());
    if (edit) edit(c);
    c.StoreSettings();
    std::string text = Read();
    fs::remove(path_);
    return text;
  }
  fs::path dir_;
  std::string path_;
};

TEST_F(Config, FirstRunWritesDefaultsInOrderAndReadsThemBack) {
  CMenuConfig first(path_.c_str());
  EXPECT_FALSE(first.LoadSettings());  // no file: every entry missing
  EXPECT_EQ(first.width, 640);
  EXPECT_EQ(first.keys[3].key0, 0x11);
  ASSERT_TRUE(first.StoreSettings());
  std::string text = Read();
  const char* order[] = {"[LANGUAGE]", "string=\"\"", "[FIRSTRUN]", "[VIDEO]", "resolution=640x480", "bpp=16",
                         "antialiasing=0", "[AUDIO]", "ambiance_volume=8", "EAX=0", "[INPUT]", "invert_mouse=0",
                         "auto_description=1", "link_mouse_look_to_use=0", "[KEY]", "jump_k0=Space",
                         "jump_k1=---", "torch_k1", "cancel_current_spell_k0=4", "precast_1_k0",
                         "quicksave_k0=F5", "quickload_k0=F9", "minimap_k1=M", "[MISC]", "softfog=0",
                         "forcesoftrender", "newcontrol=1", "forcetoggle=0", "fg=1"};
  size_t at = 0;
  for (const char* s : order) {
    size_t found = text.find(s, at);
    ASSERT_NE(found, std::string::npos) << s;
    at = found;
  }
  EXPECT_EQ(text.find("\nmod"), std::string::npos);  // the pack names are only read
  CMenuConfig second(path_.c_str());
  EXPECT_TRUE(second.LoadSettings());
  for (int a = 0; a < MENU_KEY_ACTIONS; ++a) {
    EXPECT_EQ(second.keys[a].key0, first.keys[a].key0) << MENU_ACTION_NAMES[a];
    EXPECT_EQ(second.keys[a].key1, first.keys[a].key1) << MENU_ACTION_NAMES[a];
  }
}

TEST_F(Config, EveryValueRoundTrips) {
  Write(Stored([](CMenuConfig& c) {
    g_language = "francais";
    g_first_run = true;
    c.width = 1024, c.height = 768, c.depth = 32;
    c.full_screen = false, c.bump = true, c.texture = 1, c.mesh_reduction = 2, c.other_details = 0;
    c.fog = 7, c.gamma = 3, c.luminosity = 9, c.contrast = 1, c.show_crosshair = false, c.antialiasing = true;
    c.master_volume = 1, c.effects_volume = 2, c.speech_volume = 3, c.ambiance_volume = 4, c.eax = true;
    c.invert_mouse = true, c.auto_ready_weapon = true, c.mouse_look_toggle = false, c.mouse_sensitivity = 9;
    c.mouse_smoothing = true, c.auto_description = false;
    c.soft_fog = true, c.force_metal_two_pass = true, c.force_z_bias = true, c.force_toggle = true, c.fg = 2;
    c.SetActionKey(0, 1, INPUT_CODE_WHEEL_UP);
    c.SetActionKey(20, 0, 0x14 | (0x2A << 16));
    c.SetActionKey(11, 1, INPUT_CODE_MOUSE + 4);
  }));
  g_language.clear();
  g_first_run = false;
  CMenuConfig c(path_.c_str());
  EXPECT_TRUE(c.LoadSettings());
  EXPECT_EQ(g_language, "francais");
  EXPECT_TRUE(g_first_run);
  EXPECT_EQ(c.width, 1024);
  EXPECT_EQ(c.pending_height, 768);
  EXPECT_EQ(c.depth, 32);
  EXPECT_FALSE(c.full_screen);
  EXPECT_TRUE(c.bump);
  EXPECT_EQ(c.texture, 1);
  EXPECT_EQ(g_menu_driven.texture_reduction, 128);
  EXPECT_EQ(c.mesh_reduction, 2);
  EXPECT_FLOAT_EQ(g_menu_driven.mesh_reduction_distance, 10000.0f);
  EXPECT_EQ(c.other_details, 0);
  EXPECT_EQ(g_menu_driven.lights_per_object, 6);
  EXPECT_EQ(c.fog, 7);
  EXPECT_EQ(c.gamma, 3);
  EXPECT_EQ(c.luminosity, 9);
  EXPECT_EQ(c.contrast, 1);
  EXPECT_FALSE(c.show_crosshair);
  EXPECT_TRUE(c.antialiasing);
  EXPECT_EQ(c.master_volume + c.effects_volume + c.speech_volume, 6);
  EXPECT_EQ(c.ambiance_volume, 4);
  EXPECT_FLOAT_EQ(g_menu_driven.game_mixer_volume[3], 0.4f);
  EXPECT_TRUE(c.eax);
  EXPECT_TRUE(c.invert_mouse && c.auto_ready_weapon && c.mouse_smoothing);
  EXPECT_FALSE(c.mouse_look_toggle || c.auto_description);
  EXPECT_EQ(c.mouse_sensitivity, 9);
  EXPECT_TRUE(c.soft_fog && c.force_metal_two_pass && c.force_z_bias && c.force_toggle);
  EXPECT_EQ(c.fg, 2);
  EXPECT_EQ(c.keys[0].key1, INPUT_CODE_WHEEL_UP);
  EXPECT_EQ(c.keys[20].key0, 0x14 | (0x2A << 16));
  EXPECT_EQ(c.keys[11].key1, INPUT_CODE_MOUSE + 4);
}

TEST_F(Config, OutOfRangeValuesAndSpecialEntries) {
  std::string text = Stored();
  auto set = [&](const std::string& key, const std::string& value) {
    size_t at = text.find("\n" + key + "=");
    ASSERT_NE(at, std::string::npos) << key;
    size_t end = text.find('\r', at + 1);
    text.replace(at + 1, end - at - 1, key + "=" + value);
  };
  set("luminosity", "11");
  set("contrast", "-1");
  set("fog", "12");
  set("master_volume", "12");
  set("speech_volume", "-3");
  set("mesh_reduction", "5");
  set("others_details", "3");
  set("mouse_sensitivity", "11");
  set("fg", "7");
  text.insert(text.find("[MISC]\r\n") + 8, "mod=" + std::string(256, 'm') + "\r\nmodsfx=extra.pak\r\n");
  Write(text);
  CMenuConfig c(path_.c_str());
  c.LoadSettings();
  EXPECT_EQ(c.luminosity, 4);
  EXPECT_EQ(c.contrast, 5);
  EXPECT_EQ(c.fog, 10);
  EXPECT_EQ(c.master_volume, 10);
  EXPECT_EQ(c.speech_volume, 0);
  EXPECT_EQ(c.mesh_reduction, 2);
  EXPECT_EQ(c.other_details, 2);
  EXPECT_EQ(c.mouse_sensitivity, 10);
  EXPECT_EQ(c.fg, 0);
  EXPECT_EQ(g_mod_pack, "mod.pak");
  EXPECT_EQ(g_mod_sound_pack, "extra.pak");
  EXPECT_EQ(g_mod_speech_pack, "modspeech.pak");
  c.StoreSettings();
  EXPECT_NE(Read().find("fg=0"), std::string::npos);
}

TEST_F(Config, GermanLanguageAndNewControl) {
  // German needs its own table in an archive: without one the program ends, as a failure.
  Write("[LANGUAGE]\r\nstring=\"Deutsch\"\r\n[MISC]\r\nfg=1\r\nnewcontrol=1\r\n[INPUT]\r\nlink_mouse_look_to_use=1\r\n");
  CMenuConfig c(path_.c_str());
  // Other tests of this program leave the software device's drawing threads running: the child
  // starts afresh rather than forking them.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(c.LoadSettings(), testing::ExitedWithCode(1), "\"Deutsch\" is in no archive");
  g_language.clear();
  g_german = false;
  Write("[INPUT]\r\nlink_mouse_look_to_use=1\r\n");  // newcontrol missing: on
  c.LoadSettings();
  EXPECT_FALSE(c.link_mouse_look_to_use);
  EXPECT_EQ(g_newcontrol, 1);
  EXPECT_EQ(g_gore, 1);
}

// A settings file missing entries, or damaged at some, loses only those: every binding it
// holds stays (the player's jump on Z here), and a missing or damaged key entry leaves only its
// own slot at the default or unbound.
TEST_F(Config, AMissingOrDamagedKeyEntryLosesOnlyItself) {
  constexpr s32 Z = 0x2C;
  const std::string full = Stored([](CMenuConfig& c) { c.SetActionKey(0, 0, Z); });
  auto without = [&](const std::string& key) {
    std::string t = full;
    const size_t at = t.find(key + "=");
    t.erase(at, t.find('\n', at) - at + 1);
    return t;
  };
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string t = full;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  const size_t key = full.find("[KEY]"), misc = full.find("[MISC]");
  const struct {
    const char* what;
    std::string text;
    s32 minimap_k1;  // the slot the case damages or keeps
  } cases[] = {
      {"only the KEY section", full.substr(key, misc - key), 0x32},
      {"one action's second key missing", without("minimap_k1"), 0x32},
      {"one key entry garbled", replaced("minimap_k1=M", std::string("minimap_k1=\x01\0M", 15)), -1},
      {"one key line broken", replaced("minimap_k1=M", "minimap_k1M"), 0x32},
      {"cut in the key section", full.substr(0, full.find("minimap_k0=") + 9), 0x32},
      {"a resolution without an x", replaced("resolution=640x480", "resolution=800"), 0x32},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Write(c.text);
    CMenuConfig config(path_.c_str());
    config.LoadSettings();
    EXPECT_EQ(config.keys[0].key0, Z) << "the player's binding stays";
    EXPECT_EQ(config.keys[3].key0, 0x11);
    EXPECT_EQ(config.keys[39].key0, 0x13);
    EXPECT_EQ(config.keys[39].key1, c.minimap_k1);
  }
  // A resolution without an x keeps the display mode.
  Write(replaced("resolution=640x480", "resolution=800"));
  g_menu_driven.display_width = 1280;
  g_menu_driven.display_height = 1024;
  CMenuConfig c(path_.c_str());
  EXPECT_FALSE(c.LoadSettings());
  EXPECT_EQ(c.width, 1280);
  EXPECT_EQ(c.height, 1024);
}

TEST_F(Config, TruncatedOrMalformedFileKeepsWhatItHolds) {
  std::string full = Stored([](CMenuConfig& c) {
    c.width = 800, c.height = 600, c.fog = 8, c.master_volume = 3;
  });
  // Cut in the middle of the INPUT section, with a broken line and a header without "]".
  size_t cut = full.find("mouse_sensitivity");
  std::string text = full.substr(0, cut) + "mouse_sens";
  text.insert(text.find("[AUDIO]"), "garbage line\r\n[BROKEN\r\n=5\r\n");
  Write(text);
  CMenuConfig c(path_.c_str());
  EXPECT_FALSE(c.LoadSettings());
  EXPECT_EQ(c.width, 800);
  EXPECT_EQ(c.fog, 8);
  EXPECT_EQ(c.master_volume, 3);
  EXPECT_EQ(c.mouse_sensitivity, 4);  // the default where the file failed
  EXPECT_TRUE(c.auto_description);
  EXPECT_EQ(c.keys[3].key0, 0x11);
  // Bytes that are no text at all.
  Write(std::string("\x00\xff[VIDEO\x00]\r\nfog", 16));
  CMenuConfig d(path_.c_str());
  EXPECT_FALSE(d.LoadSettings());
  EXPECT_EQ(d.fog, 5);
}

// A settings file that cannot be written (a read-only folder, a full disk, a refused rename,
// a folder or a pipe in its place) keeps what was there whole, leaves no temporary file
// beside it, and is reported once with its real path, however often the game tries.
platform::fs::FaultPoint g_refused = platform::fs::FaultPoint::Write;
bool Refuse(platform::fs::FaultPoint p) { return p == g_refused; }

TEST_F(Config, ASettingsFileThatCannotBeWrittenIsKeptWholeAndSaidOnce) {
  using platform::fs::FaultPoint;
  const std::string old = "[VIDEO]\r\nfog=3\r\n";
  const struct {
    const char* what;
    FaultPoint refused;  // the file layer's refusal, or none (Sync is never asked here)
    int place;           // 0 the old file, 1 a folder, 2 a pipe in its place
  } cases[] = {
      {"read-only folder", FaultPoint::Create, 0}, {"full disk", FaultPoint::Write, 0},
      {"refused rename", FaultPoint::Rename, 0},   {"a folder in its place", FaultPoint::Sync, 1},
      {"a pipe in its place", FaultPoint::Sync, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(path_);
    if (c.place == 0) Write(old);
    if (c.place == 1) fs::create_directories(dir_ / "cfg.ini" / "inside");
    if (c.place == 2) {
      ASSERT_EQ(mkfifo(path_.c_str(), 0644), 0);
    }
    platform::fs::InvalidateCache();
    std::vector<std::string> said;
    plog::Sink previous = plog::SetSink([&](plog::Level, std::string_view text) {
      if (text.find("settings") != std::string_view::npos) said.emplace_back(text);
    });
    g_refused = c.refused;
    platform::fs::SetFaultHook(Refuse);
    CMenuConfig config(path_.c_str());
    config.LoadSettings();
    config.fog = 8;
    const bool stored = config.StoreSettings(), again = config.StoreSettings();
    platform::fs::SetFaultHook(nullptr);
    plog::SetSink(previous);
    EXPECT_FALSE(stored);
    EXPECT_FALSE(again);
    if (c.place == 0) {
      EXPECT_EQ(Read(), old);
    } else {
      EXPECT_TRUE(c.place == 1 ? fs::exists(dir_ / "cfg.ini" / "inside") : fs::is_fifo(path_)) << "what stands there stays";
    }
    EXPECT_FALSE(fs::exists(path_ + ".tmp")) << "no temporary file is left";
    ASSERT_EQ(said.size(), 1u) << "said once";
    EXPECT_NE(said[0].find(path_), std::string::npos) << said[0];  // the real path
    // Once the file can be written, the settings go there.
    if (c.place == 0) {
      EXPECT_TRUE(config.StoreSettings());
      EXPECT_EQ(platform::profile::ReadInt(path_, "VIDEO", "fog", 0), 8);
    }
  }
  // A real read-only folder, where the system refuses (not for root, whom it never refuses).
  if (geteuid() != 0) {
    fs::remove_all(path_);
    Write(old);
    fs::permissions(dir_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    CMenuConfig config(path_.c_str());
    config.fog = 8;
    EXPECT_FALSE(config.StoreSettings());
    fs::permissions(dir_, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(Read(), old);
    EXPECT_FALSE(fs::exists(path_ + ".tmp"));
  }
}

TEST_F(Config, BindingsSwapWithinAGroup) {
  CMenuConfig c;
  ASSERT_TRUE(c.SetActionKey(12, 0, F1));  // inventory
  EXPECT_EQ(c.keys[12].key0, F1);
  EXPECT_EQ(c.keys[12].key1, I);
  EXPECT_EQ(c.keys[14].key0, -1);  // char_sheet lost F1
  ASSERT_TRUE(c.SetActionKey(12, 0, F2));
  EXPECT_EQ(c.keys[12].key0, F2);
  EXPECT_EQ(c.keys[12].key1, I);
  EXPECT_EQ(c.keys[15].key0, F1);  // magic_book received F1
  ASSERT_TRUE(c.SetActionKey(12, 0, 0x11));  // W, used by walk_forward of the other group
  EXPECT_EQ(c.keys[3].key0, 0x11);
  ASSERT_TRUE(c.SetActionKey(12, 0, I));  // the key it holds in its other slot
  EXPECT_EQ(c.keys[12].key0, I);
  EXPECT_EQ(c.keys[12].key1, -1);
  EXPECT_FALSE(c.SetActionKey(12, 2, F1));
  EXPECT_FALSE(c.SetActionKey(40, 0, F1));
  EXPECT_FALSE(c.SetActionKey(-1, 0, F1));
  c.RestoreDefaultKeys();
  EXPECT_EQ(c.keys[14].key0, F1);
  EXPECT_FALSE(c.link_mouse_look_to_use);
}

TEST_F(Config, KeyEntriesThatNameNoKey) {
  Write("[KEY]\r\njump_k0=---\r\njump_k1=NoSuchKey\r\ncrouch_k0=b3\r\n");
  CMenuConfig c(path_.c_str());
  EXPECT_TRUE(c.ReadActionKeys("jump", 0));
  EXPECT_EQ(c.keys[0].key0, -1);
  EXPECT_EQ(c.keys[0].key1, -1);
  EXPECT_FALSE(c.ReadActionKeys("crouch", 9));
  EXPECT_EQ(c.keys[9].key0, INPUT_CODE_MOUSE + 2);
  EXPECT_EQ(c.keys[9].key1, 0x2D);  // its previous key moved into the free slot
  EXPECT_EQ(c.keys[36].key0, 0x2E);  // crouch_toggle: the key named "C"
  EXPECT_EQ(c.keys[34].key0, -1);    // previous: this layout has no key named ")"
}

// A game started from the shipped defaults reads them and writes its settings beside them;
// the defaults file is never written.
TEST_F(Config, AGameStartedFromTheDefaultsWritesItsSettingsBesideThem) {
  const std::string defaults = (dir_ / "cfg_default.ini").string(), shipped = "; shipped\r\n[VIDEO]\r\nfog=3\r\n";
  std::ofstream(defaults, std::ios::binary) << shipped;
  CMenuConfig c(defaults.c_str(), path_.c_str());
  c.LoadSettings();
  EXPECT_EQ(c.fog, 3);
  c.fog = 7;
  ASSERT_TRUE(c.StoreSettings());
  std::ifstream in(defaults, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), shipped);
  const std::string written = Read();
  EXPECT_EQ(written.rfind("; shipped\r\n[VIDEO]\r\nfog=7\r\n", 0), 0u) << written;  // the defaults' lines, changed
  EXPECT_EQ(platform::profile::ReadString(path_, "KEY", "jump_k0", ""), "Space");  // and every setting
}

// This run's key names may not be the ones a binding was saved with (a damaged localisation
// names Page Down "Page Dow", as here where no table is loaded): a binding still as read is
// written back as the file had it, a changed one under this run's name.
TEST_F(Config, ABindingThisRunCannotNameIsWrittenBackAsItWas) {
  CMenuConfig first(path_.c_str());
  ASSERT_TRUE(first.StoreSettings());
  std::string text = Read();
  const std::string key = "look_down_k0=";
  const size_t at = text.find(key);
  ASSERT_NE(at, std::string::npos);
  text.replace(at + key.size(), text.find('\r', at) - at - key.size(), "Page Down");  // as a sound table names it
  Write(text);
  CMenuConfig c(path_.c_str());
  c.LoadSettings();
  EXPECT_EQ(c.keys[30].key0, -1);  // unusable this run
  constexpr s32 O = 0x18;
  ASSERT_TRUE(c.SetActionKey(12, 0, O));  // inventory: the player binds it anew
  ASSERT_TRUE(c.StoreSettings());
  std::string value;
  ASSERT_TRUE(c.ReadString("KEY", "look_down_k0", &value));
  EXPECT_EQ(value, "Page Down");
  ASSERT_TRUE(c.ReadString("KEY", "inventory_k0", &value));
  EXPECT_EQ(c.KeyCodeFromName(value.c_str()), O);
}

TEST_F(Config, WritingCreatesMissingSectionsAndKeepsTheRest) {
  Write("; settings\r\n[VIDEO]\r\nfog=3\r\nextra=kept\r\n");
  CMenuConfig c(path_.c_str());
  ASSERT_TRUE(c.WriteInt("AUDIO", "EAX", 1));
  ASSERT_TRUE(c.WriteInt("VIDEO", "fog", 4));
  ASSERT_TRUE(c.WriteString("VIDEO", "gamma", "6"));
  EXPECT_EQ(Read(), "; settings\r\n[VIDEO]\r\nfog=4\r\nextra=kept\r\ngamma=6\r\n[AUDIO]\r\nEAX=1\r\n");
  bool present = true;
  EXPECT_EQ(c.ReadInt("video", "FOG", &present), 4);
  EXPECT_TRUE(present);
  EXPECT_EQ(c.ReadInt("VIDEO", "nothing", &present), 0);
  EXPECT_FALSE(present);
  CMenuConfig none;
  EXPECT_FALSE(none.WriteInt("VIDEO", "fog", 1));
  CMenuConfig short_name("cfg");
  EXPECT_EQ(short_name.path, "cfg.ini");
}

}  // namespace
