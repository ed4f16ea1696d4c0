// The editor's housekeeping of instance folders: the objects it added and never saved removed
// on the user's word, with or without their folders, and an object's scripts saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/objects/scripts/script.h"
#include "game/persistence/object_folders.h"
#include "tests/game/persistence/save_fixture.h"

namespace {

namespace stdfs = std::filesystem;

// Drives the removal of unsaved chests and the saving of scripts through the message boxes they
// raise. The fixture's hook records each box in boxes_ and takes its reply from answers_, so a
// test fills the answers before the call and reads the texts after it. An instance folder is named
// from the model and a four-digit ident, such as chest_0001 for ident 1. The count of added
// objects and the fault hook are global, so TearDown clears both before the base fixture goes.
class ObjectFolders : public SaveTest {
 protected:
  void TearDown() override {
    editor_added_objects = 0;
    platform::fs::SetFaultHook(nullptr);
    SaveTest::TearDown();
  }
  // Sets the flag on the object but leaves editor_added_objects alone, so a test can set the two
  // apart.
  IO_RECORD* Chest(s32 ident, bool added) {
    IO_RECORD* io = Make((KREPA_RootDirectory + "Graph\\Obj3D\\Interactive\\Fix_inter\\Chest\\chest.teo").c_str(), ident, IO_FIX);
    if (added) io->editor_flags |= IO_EDITOR_ADDED;
    return io;
  }
  static constexpr const char* kFolder = "Graph/Obj3D/Interactive/Fix_inter/Chest/";
};

// Two objects qualify for removal, so a full run asks three questions: one for the removal and one
// for each folder. Refusing the first ends it after one box. Refusing a folder keeps that folder
// only, and its object is released all the same.
TEST_F(ObjectFolders, UnsavedObjectsGoOnlyOnTheUsersWordAndTheirFoldersOnlyOnTheirOwn) {
  const struct {
    const char* what;
    std::vector<int> answers;  // the removal's question, then one per folder
    bool released, folders_kept;
  } cases[] = {
      {"the removal refused", {platform::window::IDCANCEL}, false, true},
      {"the folders refused", {platform::window::IDOK, platform::window::IDCANCEL, platform::window::IDCANCEL}, true, true},
      {"all confirmed", {platform::window::IDOK, platform::window::IDOK, platform::window::IDOK}, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dir_.Put(std::string(kFolder) + "chest_0001/chest.osl", "ON INIT { ACCEPT }");
    dir_.Put(std::string(kFolder) + "chest_0002/chest.log", "info");
    dir_.Put(std::string(kFolder) + "chest_0003/chest.osl", "saved");
    platform::fs::InvalidateCache();
    IO_RECORD* added[2] = {Chest(1, true), Chest(2, true)};
    IO_RECORD* saved = Chest(3, false);
    IO_RECORD* by_script = Chest(4, true);
    // A spawned object stays although it carries the added flag, which is why the count below is 2
    // and not 3.
    by_script->spawned = 1;
    editor_added_objects = 2;
    boxes_.clear();
    answers_ = c.answers;
    ORV_LEVELFILE_RemoveObjectDir();
    ASSERT_FALSE(boxes_.empty());
    EXPECT_EQ(boxes_[0], "You have added objects, but not saved them...\nDELETE THEM ??????");
    // Once the answers run out the hook replies OK, so a question too many would pass unnoticed
    // without this count.
    EXPECT_EQ(boxes_.size(), c.answers.size());
    for (IO_RECORD* io : added) EXPECT_EQ(ORV_INTERACTIVE_ValidIOAddress(io), !c.released);
    EXPECT_TRUE(ORV_INTERACTIVE_ValidIOAddress(saved));
    EXPECT_TRUE(ORV_INTERACTIVE_ValidIOAddress(by_script));
    EXPECT_EQ(stdfs::exists(dir_ / kFolder / "chest_0001"), c.folders_kept);
    EXPECT_EQ(stdfs::exists(dir_ / kFolder / "chest_0002"), c.folders_kept);
    EXPECT_TRUE(stdfs::exists(dir_ / kFolder / "chest_0003"));
    const std::string log = dir_.Slurp("Dir_Creation.log");
    EXPECT_EQ(log.find("DESTROYED") != std::string::npos, !c.folders_kept) << log;
    // Idents, folders and the log are used again by the next case, so everything this one left is
    // cleared. Slot 0 is skipped.
    for (s32 i = 1; i < interactive_table.count; ++i)
      if (interactive_table.io[i]) ORV_INTERACTIVE_ReleaseIO(interactive_table.io[i]);
    stdfs::remove_all(dir_ / "Graph");
    stdfs::remove(dir_ / "Dir_Creation.log");
  }
  // Nothing was added: nothing is asked.
  boxes_.clear();
  editor_added_objects = 0;
  // The object is flagged, yet with the count at 0 no question comes: the count decides whether to
  // ask.
  Chest(1, true);
  ORV_LEVELFILE_RemoveObjectDir();
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(ObjectFolders, AnObjectsScriptsAreSavedBesideTheModelAndInTheInstanceFolder) {
  IO_RECORD* io = Chest(0, false);
  const char text[] = "ON INIT {\n  SETNAME [chest]\n  ACCEPT\n}\n";
  ORV_SCRIPT_FromBytes(&io->class_script, text, sizeof text - 1);
  ORV_SCRIPT_FromBytes(&io->instance_script, text, sizeof text - 1);
  dir_.Put(std::string(kFolder) + "chest.teo", "model");
  platform::fs::InvalidateCache();

  // The text begins with its ON INIT handler, so a fresh search gives position 0. The -7 stands
  // for a stale entry that only a new search can replace.
  io->class_script.event_positions[SM_INIT] = -7;
  ORV_LEVELFILE_SaveObjectScript(io, SCRIPT_KIND_CLASS);
  EXPECT_EQ(dir_.Slurp(std::string(kFolder) + "chest.OSL"), text) << "without its terminating zero";
  EXPECT_EQ(io->class_script.event_positions[SM_INIT], 0) << "its handlers found again";

  const struct {
    const char* what;
    s32 ident;
    bool folder;
    const char* box;  // null: written
  } cases[] = {
      {"no ident", 0, true, "NO IDENT..."},
      {"no folder", 2, false, "Local DIR don't Exists..."},
      {"written", 1, true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ORV_INTERACTIVE_SetIdent(io, c.ident);
    // The file serves to make the folder. It exists from the first case on, so "no ident" is
    // refused although chest_0001 is there, while ident 2 looks for chest_0002, which no case
    // makes.
    if (c.folder) dir_.Put(std::string(kFolder) + "chest_0001/keep.txt", "");
    platform::fs::InvalidateCache();
    boxes_.clear();
    io->instance_script.event_positions[SM_INIT] = -7;
    ORV_LEVELFILE_SaveObjectScript(io, SCRIPT_KIND_INSTANCE);
    EXPECT_EQ(io->instance_script.event_positions[SM_INIT], 0) << "found again in every case";
    if (c.box) {
      EXPECT_EQ(boxes_, std::vector<std::string>{c.box});
    } else {
      EXPECT_TRUE(boxes_.empty());
      EXPECT_EQ(dir_.Slurp(std::string(kFolder) + "chest_0001/chest.osl"), text);
    }
  }
  // Every file creation now fails, so the class script cannot be written and the save must say so
  // in a box. The hook stays on until TearDown.
  platform::fs::SetFaultHook([](platform::fs::FaultPoint p) { return p == platform::fs::FaultPoint::Create; });
  boxes_.clear();
  ORV_LEVELFILE_SaveObjectScript(io, SCRIPT_KIND_CLASS);
  EXPECT_EQ(boxes_, std::vector<std::string>{"Unable To Save..."});
}

}  // namespace
