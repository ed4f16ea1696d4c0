// A test's own game directory for the save layer: an empty object table (ObjectsTest), the
// working folder 1 of no suffix, the editing configuration (so that the information popups
// show) with every box recorded and answered, and a main container in a write session on the
// working folder's "Gsave.sav". Everything is put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/base/build_config.h"
#include "app/base/root_directory.h"
#include "app/files/save_block.h"
#include "app/sys/paths.h"
#include "game/persistence/level_change.h"
#include "game/persistence/save_members.h"
#include "platform/fs/fs.h"
#include "platform/window/msgbox.h"
#include "tests/game/objects/objects_fixture.h"
#include "tests/support/temp_dir.h"

class SaveTest : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    saved_dir_ = platform::fs::GameDirectory();
    saved_root_ = KREPA_RootDirectory;
    saved_game_ = KREPA_IsGameConfiguration();
    platform::fs::SetGameDirectory(dir_.path().string());
    platform::fs::InvalidateCache();
    KREPA_RootDirectory = PathStandardize(platform::fs::CurrentDirectoryGamePath());
    KREPA_SetBuildConfiguration(false);
    platform::window::SetMessageBoxHook([this](const platform::window::MessageBoxRequest& box) {
      boxes_.push_back(box.text);
      return answers_.empty() ? platform::window::IDOK : Next();
    });
    current_save_folder = 1;
    current_save_slot = -1;
    save_folder_suffix[0] = 0;
    save_trace_on = false;
    ORV_CHANGELEVEL_EnsureCurDir();
    SaveBlock_Create(&block_, (save_cur_dir + "Gsave.sav").c_str());
    ASSERT_TRUE(SaveBlock_OpenWrite(&block_, false, true));
    save_main_block = &block_;
  }
  void TearDown() override {
    save_main_block = nullptr;
    SaveBlock_FreeEntries(&block_);
    ORV_CHANGELEVEL_CloseSave();
    ORV_CHANGELEVEL_FreeReadBuffer();
    platform::window::SetMessageBoxHook(nullptr);
    KREPA_SetBuildConfiguration(saved_game_);
    KREPA_RootDirectory = saved_root_;
    platform::fs::SetGameDirectory(saved_dir_);
    platform::fs::InvalidateCache();
    current_save_folder = 1;
    current_save_slot = -1;
    save_trace_on = false;
    ObjectsTest::TearDown();
  }
  int Next() {
    const int a = answers_.front();
    answers_.erase(answers_.begin());
    return a;
  }
  // The stored bytes of a member of the main container.
  std::vector<u8> Stored(const char* name) {
    const s64 size = SaveBlock_GetSize(&block_, name);
    std::vector<u8> out(size > 0 ? static_cast<size_t>(size) : 0);
    if (size > 0) {
      EXPECT_TRUE(SaveBlock_Read(&block_, name, out.data(), out.size()));
    }
    return out;
  }
  void Store(const char* name, const std::vector<u8>& bytes) {
    ASSERT_TRUE(SaveBlock_Write(&block_, name, bytes.data(), bytes.size()));
  }

  orv_test::TempDir dir_{"orv_save"};
  SAVE_BLOCK block_;
  std::vector<std::string> boxes_;
  std::vector<int> answers_;  // the boxes' answers in turn, then OK

 private:
  std::string saved_dir_, saved_root_;
  bool saved_game_ = true;
};
