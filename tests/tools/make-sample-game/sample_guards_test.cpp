// The sample's fighters as the game finds them in the built directory: their scripts are
// the builder's, read back clean; run on characters of a table of their own, the guard's
// initialisation loads every fight animation under its name and takes the sword, and the
// companion gives the player the same animations, follows the player when spoken to and
// waits when spoken to again.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/base/root_directory.h"
#include "app/files/lookup.h"
#include "app/sys/paths.h"
#include "engine/animation/animation.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script.h"
#include "game/objects/scripts/script_run.h"
#include "platform/fs/fs.h"
#include "tests/support/temp_dir.h"
#include "tools/make-sample-game/sample_fight_anims.h"
#include "tools/make-sample-game/sample_guards.h"

namespace {

namespace stdfs = std::filesystem;
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The names the characters' and the player's fight code asks for.
const char* const kFightNames[] = {
    "WAIT", "WALK", "RUN", "FIGHT_WAIT", "FIGHT_WALK_FORWARD", "FIGHT_WALK_BACKWARD", "FIGHT_STRAFE_LEFT",
    "FIGHT_STRAFE_RIGHT", "CAST_START", "CAST_CYCLE", "CAST", "CAST_END", "DIE", "HIT", "BARE_READY", "BARE_UNREADY",
    "BARE_WAIT", "BARE_STRIKE_LEFT_START", "BARE_STRIKE_LEFT_CYCLE", "BARE_STRIKE_LEFT", "BARE_STRIKE_TOP",
    "1H_READY_PART_1", "1H_READY_PART_2", "1H_UNREADY_PART_1", "1H_UNREADY_PART_2", "1H_WAIT",
    "1H_STRIKE_RIGHT_START", "1H_STRIKE_RIGHT_CYCLE", "1H_STRIKE_RIGHT", "1H_STRIKE_BOTTOM",
    "MISSILE_READY_PART_1", "MISSILE_READY_PART_2", "MISSILE_UNREADY_PART_1", "MISSILE_UNREADY_PART_2",
    "MISSILE_WAIT", "MISSILE_STRIKE_PART_1", "MISSILE_STRIKE_CYCLE", "MISSILE_STRIKE", "SHIELD_START",
    "SHIELD_CYCLE", "SHIELD_HIT", "SHIELD_END",
};

// Each test generates a whole sample game into its own folder, mounts that folder's data.pak and
// runs scripts on a private object table. The process-wide state it replaces (game directory, root
// directory, object table) is saved in the members and put back by TearDown.
class SampleGuards : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip or a failed assertion here returns from SetUp; GoogleTest then leaves out the test
    // body but still calls TearDown.
    if (!stdfs::exists(kFont)) GTEST_SKIP() << "no fixture font";
    // The single quotes keep a path with spaces as one argument. The output is discarded, so the
    // exit status alone tells whether the generator worked.
    const std::string cmd = std::string("'") + ORV_BINARY_DIR + "/bin/make-sample-game' '" + dir_.path().string() +
                            "' " + kFont + " > /dev/null 2>&1";
    const int rc = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0);
    saved_dir_ = platform::fs::GameDirectory();
    platform::fs::SetGameDirectory(dir_.path().string());
    platform::fs::InvalidateCache();
    saved_root_ = KREPA_RootDirectory;
    // Derived from the game directory set just above, so the order matters. File names are
    // appended to it without a separator.
    KREPA_RootDirectory = PathStandardize(platform::fs::CurrentDirectoryGamePath());
    PAK_AddArchive(KREPA_RootDirectory + "data.pak", KREPA_RootDirectory.c_str());
    // The copy keeps the earlier table's array pointer, so the live table can be cleared and given
    // an array of its own.
    saved_table_ = interactive_table;
    interactive_table = {};
    ORV_INTERACTIVE_Init(8);
    // Set last: after an early return it is still false, and TearDown won't put back values that
    // were never saved.
    mounted_ = true;
  }
  void TearDown() override {
    if (!mounted_) return;
    // The objects go before the array that holds their pointers, and that array is freed before
    // the saved table overwrites the only pointer to it.
    for (s32 i = 0; i < interactive_table.count; ++i) ORV_INTERACTIVE_ReleaseIO(interactive_table.io[i]);
    std::free(interactive_table.io);
    interactive_table = saved_table_;
    ORV_INTERACTIVE_NamesChanged();
    ORV_SCRIPT_FreeGlobals();
    // Freed only after the objects, whose animation slots point at these animations.
    HOLVA_FreeAllAnimations();  // what the scripts loaded
    PAK_ResetLookup();
    KREPA_RootDirectory = saved_root_;
    platform::fs::SetGameDirectory(saved_dir_);
  }
  // The script the built archive holds at the builder's path, checked the builder's way.
  static std::string Built(const SAMPLE_SCRIPT& s) {
    size_t size = 0;
    void* bytes = PAK_FileLoadMalloc(KREPA_RootDirectory + s.path, &size);
    // Built with the loaded size, so the text needs no terminating zero and a zero byte in it
    // would survive the comparison.
    std::string text(static_cast<const char*>(bytes), size);
    std::free(bytes);
    return text;
  }
  static SAMPLE_SCRIPT Find(const char* part) {
    // The first path containing the part wins, so the part must be distinctive enough to pick one
    // script.
    for (const SAMPLE_SCRIPT& s : SAMPLE_BuildGuardScripts())
      if (s.path.find(part) != std::string::npos) return s;
    return {};
  }
  // A character of the humanoid's model running the text as its class script.
  static IO_RECORD* Character(s32 slot, const std::string& text) {
    // The script is only attached here; nothing runs until the test sends the object an event.
    IO_RECORD* io = ORV_INTERACTIVE_AllocIO(slot);
    io->object_flags |= IO_NPC;
    io->kind_data = new NPC_DATA{};
    ORV_INTERACTIVE_SetModelPath(io, (KREPA_RootDirectory + "GRAPH\\OBJ3D\\INTERACTIVE\\NPC\\HUMAN_BASE\\HUMAN_BASE.PXO").c_str());
    ORV_SCRIPT_FromBytes(&io->class_script, text.data(), static_cast<s32>(text.size()));
    return io;
  }
  static void ExpectFightAnimations(const IO_RECORD* io, const char* who) {
    for (const char* name : kFightNames) {
      if (!std::strcmp(name, "WAIT")) continue;  // the class script's
      const s32 n = ORV_SCRIPT_GetAnimNumber(name);
      // The number indexes the array on the next line, so a negative one must stop here. The
      // assertion leaves only this helper; the calling test goes on.
      ASSERT_GE(n, 0) << name;
      EXPECT_NE(io->animations[n], nullptr) << who << " " << name;
    }
  }

  // Destroyed with the fixture, after TearDown, so the folder outlasts the use of its archive.
  orv_test::TempDir dir_{"orv_guards"};
  std::string saved_dir_, saved_root_;
  INTERACTIVE_TABLE saved_table_;
  bool mounted_ = false;
};

TEST_F(SampleGuards, TheBuiltScriptsAreTheBuildersAndReadBackClean) {
  for (const SAMPLE_SCRIPT& s : SAMPLE_BuildGuardScripts()) {
    EXPECT_EQ(Built(s), std::string(s.bytes.begin(), s.bytes.end())) << s.path;
    std::string error;
    EXPECT_TRUE(SAMPLE_CheckScript(s, &error)) << error;
  }
  for (const char* name : kFightNames) {
    // These three need not be in the builder's list. "RUN" starts out true, while "DIE" starts out
    // false and passes only if the list has it. Extra names in the list do no harm.
    bool named = !std::strcmp(name, "WAIT") || !std::strcmp(name, "WALK") || !std::strcmp(name, "RUN");
    for (const std::string& n : SAMPLE_FightAnimationNames()) named = named || n == name;
    EXPECT_TRUE(named) << name;
  }
}

TEST_F(SampleGuards, TheGuardLoadsItsFightAnimationsAndTakesTheSword) {
  IO_RECORD* guard = Character(1, Built(Find("human_base_0002")));
  ASSERT_EQ(ORV_SCRIPT_RunEvent(&guard->class_script, SM_INITEND, "", guard, nullptr, 0), SCRIPT_ACCEPTED);
  ExpectFightAnimations(guard, "guard");
  const NPC_DATA* npc = IO_Npc(guard);
  EXPECT_STREQ(npc->weapon_name, "sword");
  // An assertion, since the next check reads through the pointer.
  ASSERT_NE(npc->weapon, nullptr) << "the sword of the archive";
  EXPECT_TRUE(StringContainsNoCase(npc->weapon->model_path, "weapons\\sword\\sword"));
}

TEST_F(SampleGuards, TheCompanionArmsThePlayerAndFollowsOrWaitsWhenToldTo) {
  // The player takes slot 0 before the companion's script runs, because that script loads
  // animations onto it. It has no script of its own, so whatever it holds came from the companion.
  IO_RECORD* player_io = ORV_INTERACTIVE_AllocIO(0);
  IO_RECORD* friend_io = Character(1, Built(Find("human_base_0001")));
  ASSERT_EQ(ORV_SCRIPT_RunEvent(&friend_io->class_script, SM_INIT, "", friend_io, nullptr, 0), SCRIPT_ACCEPTED);
  ExpectFightAnimations(player_io, "player");
  // A start value other than 0, so that the 0 expected below can only come from the chat event.
  friend_io->target = -2;
  ORV_SCRIPT_RunEvent(&friend_io->class_script, SM_CHAT, "", friend_io, nullptr, 0);
  EXPECT_EQ(friend_io->target, 0) << "it follows the player";
  // The same event toggles the state: the target goes from 0 to something else, then back to 0 on
  // the third chat.
  ORV_SCRIPT_RunEvent(&friend_io->class_script, SM_CHAT, "", friend_io, nullptr, 0);
  EXPECT_NE(friend_io->target, 0) << "it waits, the player no longer its target";
  ORV_SCRIPT_RunEvent(&friend_io->class_script, SM_CHAT, "", friend_io, nullptr, 0);
  EXPECT_EQ(friend_io->target, 0) << "and follows again";
}

}  // namespace
