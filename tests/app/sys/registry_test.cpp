/*
 * Tests the registry helpers, console notices, chooser hooks and memory trace, which all keep
 * process-wide state that each test must put back. The registry tests work in a temporary
 * configuration directory. A console notice has to pass the build configuration, the registration
 * and the switches before it reaches the log and the registry, and the tests open these gates one
 * at a time. The choosers answer as cancelled until hooks are installed.
 */
#include "app/sys/registry.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <vector>

#include "app/base/build_config.h"
#include "app/sys/choosers.h"
#include "app/sys/console.h"
#include "app/sys/memory_trace.h"
#include "platform/base/log.h"
#include "platform/fs/fs.h"
#include "tests/support/temp_dir.h"

namespace reg = platform::registry;

namespace {

class SysRegistry : public ::testing::Test {
 protected:
  // Set before a test opens a key, so that the store lies in the temporary directory and starts
  // empty.
  void SetUp() override { setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1); }
  void TearDown() override {
    unsetenv("XDG_CONFIG_HOME");
    KREPA_SetBuildConfiguration(true);
    ConsoleNotices = CONSOLE_NOTICE_SWITCHES{};
    // The sink holds this fixture's address, so it must be gone before the fixture is destroyed.
    plog::SetSink(nullptr);
  }
  // Captures the log lines written while the test runs.
  void CaptureLog() {
    // The view is copied into a string of its own, since the tests read the lines after the
    // callback has returned.
    plog::SetSink([this](plog::Level, std::string_view text) { log_.emplace_back(text); });
  }
  orv_test::TempDir dir_{"orv_sysreg"};
  std::vector<std::string> log_;
};

TEST_F(SysRegistry, HelpersWriteAndReadWithDefaults) {
  HKEY key = reg::CreateKey("Software\\Brisom_Studios\\Krepa");
  EXPECT_EQ(RegistryWriteString(key, "LastWorkingDir", "c:\\orv\\"), S_OK);
  EXPECT_EQ(RegistryWriteDword(key, "WND_IO_DlgProc_POSX", 42), S_OK);
  std::string text;
  EXPECT_EQ(RegistryReadString(key, "LastWorkingDir", text, 256, "c:\\"), S_OK);
  EXPECT_EQ(text, "c:\\orv\\");
  // The stored text has 7 characters and needs 8 bytes with its NUL. The default takes its place
  // and is itself cut to 6 characters plus the NUL.
  RegistryReadString(key, "LastWorkingDir", text, 7, "default-is-long");  // does not fit with its NUL
  EXPECT_EQ(text, "defaul");
  RegistryReadString(key, "Missing", text, 256, "c:\\orv\\");
  EXPECT_EQ(text, "c:\\orv\\");
  DWORD v = 7;
  RegistryReadDword(key, "Missing", v);
  EXPECT_EQ(v, 7u);  // left unchanged
  // Value names match without regard to case: this one was written as WND_IO_DlgProc_POSX.
  RegistryReadDword(key, "wnd_io_dlgproc_posx", v);
  EXPECT_EQ(v, 42u);
  EXPECT_EQ(RegistryWriteDword(nullptr, "x", 1), E_FAIL);
  reg::CloseKey(key);

  EXPECT_EQ(ReadComInfo(), "");
  HKEY com = reg::CreateKey("Software\\Brisom_Studios\\OrliCom");
  RegistryWriteString(com, "ComInfo", "GRAPH\\OBJ3D\\INTERACTIVE\\ITEMS\\KEY.TEO");
  reg::CloseKey(com);
  EXPECT_EQ(ReadComInfo(), "GRAPH\\OBJ3D\\INTERACTIVE\\ITEMS\\KEY.TEO");
}

TEST_F(SysRegistry, GameConfigurationSendsNoNotice) {
  CaptureLog();
  KREPA_SetBuildConfiguration(true);
  EXPECT_EQ(ConsoleRegisterMessage(), 0u);
  ConsoleResetSwitches();
  // Both switches are opened so that only the game configuration can be what holds the notices
  // back.
  ConsoleNotices.muted = false;
  ConsoleNotices.unfiltered_disabled = false;
  ConsoleNotify("Launching KREPA", 1, 0, nullptr);
  ConsoleNotifyAlways("KREPA Runnning", 1, 0, nullptr);
  ConsoleWriteRegistry("direct", 1, nullptr, 0);
  EXPECT_TRUE(log_.empty());
  EXPECT_FALSE(std::filesystem::exists(reg::StorePath()));  // nothing left the process
}

TEST_F(SysRegistry, EditingConfigurationNoticesPassTheSwitches) {
  CaptureLog();
  KREPA_SetBuildConfiguration(false);
  // This notice and the muted one below are checked together by the empty log.
  ConsoleNotify("before registration", 1, 0, nullptr);
  EXPECT_NE(ConsoleRegisterMessage(), 0u);
  ConsoleResetSwitches();
  EXPECT_TRUE(ConsoleNotices.muted);
  EXPECT_FALSE(ConsoleNotices.loaders_verbose);
  ConsoleNotify("muted", 1, 0, nullptr);
  EXPECT_TRUE(log_.empty());

  ConsoleNotices.muted = false;
  // Levels count from 1 and the array from 0, so index 2 is level 3.
  ConsoleNotices.level_enabled[2] = false;
  ConsoleNotify("level three is off", 3, 0, nullptr);
  ConsoleNotify("no level six", 6, 0, nullptr);
  ConsoleNotify("no level zero", 0, 0, nullptr);
  ConsoleNotifyAlways("unfiltered form is off", 1, 0, nullptr);
  EXPECT_TRUE(log_.empty());

  ConsoleNotify("Loading level", 2, 5, nullptr);
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("Loading level"), std::string::npos);
  HKEY key = reg::CreateKey("Software\\Brisom_Studios\\Kalmire");
  EXPECT_EQ(reg::GetString(key, "ConsInfo").value_or(""), "Loading level");
  EXPECT_EQ(reg::GetDword(key, "ConsLevel").value_or(0), 2u);
  EXPECT_EQ(reg::GetDword(key, "ConsFlag").value_or(0), 5u);
  // The fallback 1 differs from the expected 0, so a value that was never written fails the test.
  EXPECT_EQ(reg::GetDword(key, "ConsHwnd").value_or(1), 0u);
  reg::CloseKey(key);

  ConsoleNotices.unfiltered_disabled = false;
  // The unfiltered form ignores the level, so 9 passes although ConsoleNotify drops 6. The log
  // count includes the earlier notice.
  ConsoleNotifyAlways("any level", 9, 0, nullptr);
  EXPECT_EQ(log_.size(), 2u);
}

TEST(Choosers, CancelUntilTheEditorInstallsThem) {
  std::string dest = "unchanged";
  EXPECT_FALSE(ChooseFolderInto(dest, "Choose Working Folder"));
  // A failed choice does not keep the old text: the destination becomes a single space.
  EXPECT_EQ(dest, " ");
  std::string file = "level.txt";
  EXPECT_FALSE(FileDialogOpen(file, "Open", "Text\0*.txt\0", nullptr));
  EXPECT_EQ(file, "level.txt");

  // Static, so the hooks can reach it without a capture; cleared in case the test runs again in
  // the same process.
  static std::vector<FILE_DIALOG_REQUEST> asked;
  asked.clear();
  CHOOSER_HOOKS& ui = KREPA_ChooserHooks();
  ui.choose_folder = [](std::string_view title, std::string& chosen) {
    // A path of kChooserPathSize characters leaves no room for the NUL.
    chosen = title == "long" ? std::string(kChooserPathSize, 'x') : "\\HOME\\U\\LEVELS";
    return true;
  };
  ui.choose_file = [](const FILE_DIALOG_REQUEST& r, std::string& f) {
    asked.push_back(r);
    f = "\\HOME\\U\\" + f;
    return true;
  };
  EXPECT_TRUE(ChooseFolderInto(dest, "Choose Working Folder"));
  // The caller's copy gains a closing separator, while ChosenFolder keeps the path as the hook
  // gave it.
  EXPECT_EQ(dest, "\\HOME\\U\\LEVELS\\");
  EXPECT_EQ(ChosenFolder(), "\\HOME\\U\\LEVELS");
  EXPECT_FALSE(ChooseFolderInto(dest, "long"));  // does not fit the path buffer
  EXPECT_EQ(dest, " ");
  // The length is given because the filter holds NULs: 4 + 1 + 5 + 1 = 11. Built from the bare
  // literal, a view would end after "Text".
  EXPECT_TRUE(FileDialogOpen(file, "Open", std::string_view("Text\0*.txt\0", 11), nullptr));
  EXPECT_EQ(file, "\\HOME\\U\\level.txt");
  EXPECT_TRUE(FileDialogSave(file, "Save", "", nullptr));
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].flags, 0x2004u);
  EXPECT_EQ(asked[1].flags, 0x0002u);
  EXPECT_EQ(asked[0].default_extension, "txt");
  EXPECT_EQ(asked[0].filter, std::string("Text\0*.txt\0", 11));
  EXPECT_EQ(asked[0].initial_directory, platform::fs::CurrentDirectoryGamePath());
  EXPECT_TRUE(asked[1].save);
  // Empty hooks bring back the cancelling behaviour for later tests.
  ui = CHOOSER_HOOKS{};
}

TEST(MemoryTrace, ReportsPerTag) {
  std::string text;
  EXPECT_EQ(MemoryTraceReport(text), 0u);
  EXPECT_EQ(text, "Memory Tracing OFF.");
  MemoryTraceOn = true;
  MemoryTraceRecords = {{nullptr, "mesh", 100}, {nullptr, "", 7}, {nullptr, "mesh", 20}};
  // 100 + 7 + 20 = 127 bytes. Records of one tag are added up (mesh 120), and the sizes are
  // right-aligned in 12 columns.
  EXPECT_EQ(MemoryTraceReport(text), 127u);
  EXPECT_EQ(text, "         120 mesh\r\n           7 <Unknown>\r\n");
  void* block = std::malloc(8);
  MemoryTraceRecords.push_back({block, "tex", 8});
  // Freeing the block also drops its record, so four records become three.
  TracedFree(block);
  EXPECT_EQ(MemoryTraceRecords.size(), 3u);
  MemoryTraceRecords.clear();
  MemoryTraceOn = false;
}

}  // namespace
