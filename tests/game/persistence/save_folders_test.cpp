// The save folders: the choice of a slot and of a working folder, the copy of a folder, the
// trace log and the query container.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/persistence/level_change.h"
#include "tests/game/persistence/save_fixture.h"

namespace {

namespace stdfs = std::filesystem;

using SaveFolders = SaveTest;

// Lays out real files below the temporary root, calls one function of the save layer, then checks
// both the globals it sets and what stands on disk. Game paths are written with backslashes and
// end in one, while the disk is checked with forward slashes, so the same folder appears in both
// forms. The fixture has already made Save\Cur0001 and holds block_ open for writing there, which
// the tests either count on or clear away first.
TEST_F(SaveFolders, ANewSlotIsTheFirstFolderMissingOrHoldingNoReadableSave) {
  const struct {
    const char* what;
    std::vector<const char*> files;  // below Save\ before the choice
    s32 slot;
  } cases[] = {
      {"no slot yet", {}, 1},
      {"slot 1 holds a game, slot 2 is empty", {"Save0001/Gsave.sav", "Save0002/keep.txt"}, 2},
      {"only slot 1", {"Save0001/GSAVE.SAV"}, 2},
      {"slots 1 and 2 hold games", {"Save0001/gsave.sav", "Save0002/Gsave.sav"}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Slots made by the case before, and the fixture's own working folder, would otherwise change
    // which number is free.
    stdfs::remove_all(dir_ / "Save");
    platform::fs::InvalidateCache();
    // The save is recognised whatever the case of its name: "GSAVE.SAV" and "gsave.sav" both make
    // a slot taken. Another file does not, so Save0002 with keep.txt alone is chosen.
    for (const char* f : c.files) dir_.Put(stdfs::path("Save") / f, "a game");
    ORV_CHANGELEVEL_GetFreeSlotNumber();
    EXPECT_EQ(current_save_slot, c.slot);
    char expected[32];
    std::snprintf(expected, sizeof expected, "Save\\Save%04d\\", c.slot);
    EXPECT_EQ(save_slot_dir, KREPA_RootDirectory + expected);
    char native[32];
    std::snprintf(native, sizeof native, "Save/Save%04d", c.slot);
    EXPECT_TRUE(stdfs::is_directory(dir_ / native));
  }
  // The slot without a game taken again keeps what it held.
  stdfs::remove_all(dir_ / "Save");
  platform::fs::InvalidateCache();
  dir_.Put("Save/Save0001/Gsave.sav", "a game");
  dir_.Put("Save/Save0002/keep.txt", "kept");
  ORV_CHANGELEVEL_GetFreeSlotNumber();
  EXPECT_EQ(current_save_slot, 2);
  EXPECT_EQ(dir_.Slurp("Save/Save0002/keep.txt"), "kept");
}

TEST_F(SaveFolders, ANewWorkingFolderIsTheFirstNumberWithoutAFolder) {
  dir_.Put("Save/Cur0002/Gsave.sav", "another game");
  ORV_CHANGELEVEL_GetFreeCurNumber();  // Cur0001 exists since the fixture's start
  // Numbers 1 and 2 both have a folder, which leaves 3.
  EXPECT_EQ(current_save_folder, 3);
  EXPECT_EQ(save_cur_dir, KREPA_RootDirectory + "Save\\Cur0003\\");
  EXPECT_TRUE(stdfs::is_directory(dir_ / "Save/Cur0003"));
}

TEST_F(SaveFolders, AFolderIsCopiedWithItsSubFoldersOverTheTarget) {
  dir_.Put("Save/Cur0001/Gsave.sav", "new game");
  dir_.Put("Save/Cur0001/Sub/Deeper/note.txt", "deep");
  dir_.Put("Save/Save0004/Gsave.sav", "old game");
  dir_.Put("Save/Save0004/GSAVE.BMP", "thumbnail");
  // A link to a folder above would copy the folder into itself for ever.
  stdfs::create_directory_symlink(dir_ / "Save", dir_ / "Save/Cur0001/Sub/up");
  platform::fs::InvalidateCache();
  const std::string from = KREPA_RootDirectory + "Save\\Cur0001\\", to = KREPA_RootDirectory + "Save\\Save0004\\";
  EXPECT_TRUE(ORV_CHANGELEVEL_CopyDirectory(from.c_str(), to.c_str()));
  // The copy merges: a file present on both sides takes the source's bytes, and one found only in
  // the target, like the thumbnail, stays. A target that must match its source exactly has to be
  // emptied beforehand.
  EXPECT_EQ(dir_.Slurp("Save/Save0004/Gsave.sav"), "new game");
  EXPECT_EQ(dir_.Slurp("Save/Save0004/GSAVE.BMP"), "thumbnail");
  EXPECT_EQ(dir_.Slurp("Save/Save0004/Sub/Deeper/note.txt"), "deep");
  EXPECT_FALSE(stdfs::exists(dir_ / "Save/Save0004/Sub/up"));
  // Into a folder of its own: refused, nothing made.
  const std::string inside = from + "Sub\\Copy\\";
  // The target lies below the source, so the walk would come upon the folders it was itself
  // making. The refusal has to come before the first folder is created, as the next check shows.
  EXPECT_FALSE(ORV_CHANGELEVEL_CopyDirectory(from.c_str(), inside.c_str()));
  EXPECT_FALSE(stdfs::exists(dir_ / "Save/Cur0001/Sub/Copy"));
}

TEST_F(SaveFolders, TheTraceLogIsWrittenOnlyWhileItsSwitchIsOn) {
  // With Save gone, any write shows. Switched off, the call returns 0 and makes no folder;
  // switched on, it returns 1 and the missing folder is no obstacle.
  stdfs::remove_all(dir_ / "Save");
  platform::fs::InvalidateCache();
  EXPECT_EQ(ORV_CHANGELEVEL_Log("Before ORV_CHANGELEVEL_PushLevel"), 0);
  EXPECT_FALSE(stdfs::exists(dir_ / "Save")) << "the switch off touches nothing";
  save_trace_on = true;
  EXPECT_EQ(ORV_CHANGELEVEL_Log("Before ORV_CHANGELEVEL_PushLevel"), 1);
  EXPECT_EQ(ORV_CHANGELEVEL_Log("After  ORV_CHANGELEVEL_PushLevel"), 1);
  // The second call appends to the first, and the log supplies the line ends that the messages
  // lack.
  EXPECT_EQ(dir_.Slurp("Save/ORVlog.txt"), "Before ORV_CHANGELEVEL_PushLevel\nAfter  ORV_CHANGELEVEL_PushLevel\n");
}

TEST_F(SaveFolders, TheQueryContainerAnswersOnlyWhileOpen) {
  EXPECT_FALSE(ORV_CHANGELEVEL_ExistsInSave("chest_0001")) << "never opened";
  ASSERT_TRUE(SaveBlock_Write(&block_, "chest_0001.sav", "x", 1));
  // Flushed first, so that the member is in the file by the time the query container is opened.
  ASSERT_TRUE(SaveBlock_Flush(&block_));
  ORV_CHANGELEVEL_OpenSave();
  // The name is given without ".sav" and in another case: the query adds the extension and ignores
  // case.
  EXPECT_TRUE(ORV_CHANGELEVEL_ExistsInSave("CHEST_0001"));
  EXPECT_FALSE(ORV_CHANGELEVEL_ExistsInSave("chest_0002"));
  ORV_CHANGELEVEL_CloseSave();
  EXPECT_FALSE(ORV_CHANGELEVEL_ExistsInSave("chest_0001"));
}

}  // namespace
