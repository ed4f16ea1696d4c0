// The real program on copies of the sample game whose data was damaged, played by injected
// input: a new game on a level whose scene file is damaged, or whose level file names a
// damaged scene path, is refused with the level box (and no fast scene is written to outlive
// the repair: the repaired file brings the level back whole); with the save folder a link to a
// folder outside the game, a start and a new game leave that folder as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/persistence/level_file.h"
#include "tests/shell/core/golden_run.h"
#include "tests/support/temp_dir.h"
#include "tools/orv-pak/pak_tool.h"

namespace {
namespace stdfs = std::filesystem;
using namespace golden_run;

// Without the movie list the start-up level shows from frame 190; Return there starts a new
// game, whose level shows by frame 260.
const Chosen kLevel1[] = {{260, "level1", false}};
const char kNewGame[] = "200:key:Return";
constexpr const char* kBox = "Unable to enter the level";

// A copy of the sample game with its second archive unpacked beside it (unpacked/), so that a
// test changes files of it and packs it again.
class DamagedGame {
 public:
  DamagedGame() {
    stdfs::copy(stdfs::path(ORV_BINARY_DIR) / "sample-game", game(), stdfs::copy_options::recursive);
    stdfs::remove(game() / "misc" / "startupvids.txt");
    std::ostringstream err;
    EXPECT_EQ(PAK_ToolExtract(game() / "data2.pak", unpacked(), err), 0) << err.str();
  }
  stdfs::path game() const { return dir_.path() / "game"; }
  stdfs::path unpacked() const { return dir_.path() / "unpacked"; }
  stdfs::path Level1(const char* name) const { return unpacked() / "graph" / "levels" / "level1" / name; }
  // The converted scene the game writes (the archive's own is taken out by Pack).
  stdfs::path FastScene() const { return game() / "Game" / "Graph" / "Levels" / "Level1" / "fast.fts"; }
  // Packs the second archive again, without Level1's fast scene, so that the game converts
  // the level from its scene files.
  void Pack() const {
    stdfs::remove(unpacked() / "game" / "graph" / "levels" / "level1" / "fast.fts");
    std::ostringstream err;
    ASSERT_EQ(PAK_ToolCreate(unpacked(), game() / "data2.pak", false, err), 0) << err.str();
  }
  std::string Log() const {
    std::ifstream in(game() / "run.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void Play() const { ASSERT_TRUE(RunGame(game(), kLevel1, kNewGame)) << Log(); }

 private:
  orv_test::TempDir dir_{"orv_damaged"};
};

std::vector<u8> ReadNative(const stdfs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<u8>(std::istreambuf_iterator<char>(in), {});
}
void WriteNative(const stdfs::path& p, const std::vector<u8>& bytes) {
  ASSERT_TRUE(PAK_ToolWriteNative(p, bytes.data(), bytes.size())) << p;
}

TEST(DamagedDataPlayed, ADamagedSceneFileRefusesTheLevelAndTheRepairedOneBringsItBackWhole) {
  // The frame of the sample as shipped, for the level brought back.
  orv_test::TempDir shipped;
  stdfs::copy(stdfs::path(ORV_BINARY_DIR) / "sample-game", shipped.path(), stdfs::copy_options::recursive);
  stdfs::remove(shipped.path() / "misc" / "startupvids.txt");
  ASSERT_TRUE(RunGame(shipped.path(), kLevel1, kNewGame)) << shipped.Slurp("run.log");
  Frame whole;
  ReadFrame(shipped, 260, &whole);

  struct Case {
    const char* what;
    std::vector<u8> (*damage)(const std::vector<u8>&);
  } cases[] = {
      {"truncated", [](const std::vector<u8>& b) { return std::vector<u8>(b.begin(), b.begin() + b.size() / 3); }},
      {"random", [](const std::vector<u8>& b) {
         std::vector<u8> r(b.size());
         for (size_t i = 0; i < r.size(); ++i) r[i] = static_cast<u8>((i * 2654435761u) >> 13);
         return r;
       }},
      {"zero length", [](const std::vector<u8>&) { return std::vector<u8>{}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DamagedGame g;
    const std::vector<u8> scene = ReadNative(g.Level1("level1.scn"));
    ASSERT_FALSE(scene.empty());
    WriteNative(g.Level1("level1.scn"), c.damage(scene));
    g.Pack();
    g.Play();
    const std::string log = g.Log();
    EXPECT_NE(log.find(kBox), std::string::npos) << log;
    EXPECT_NE(log.find("level1.scn is refused"), std::string::npos) << log;
    EXPECT_FALSE(stdfs::exists(g.FastScene())) << "a fast scene was written from what was left";

    // Repaired, the level is converted whole and drawn as the sample's own.
    WriteNative(g.Level1("level1.scn"), scene);
    g.Pack();
    g.Play();
    EXPECT_EQ(g.Log().find(kBox), std::string::npos) << g.Log();
    EXPECT_TRUE(stdfs::exists(g.FastScene()));
    Frame back;
    const std::vector<u8> png = ReadNative(g.game() / Name(260));
    ASSERT_TRUE(Decode(png, &back.w, &back.h, &back.px));
    ASSERT_EQ(back.px.size(), whole.px.size());
    const u32 all[4] = {0, 0, whole.w, whole.h};
    EXPECT_LT(Differing(back, whole, all), whole.px.size() / 10) << "the level is not the sample's";
  }
}

TEST(DamagedDataPlayed, ADamagedScenePathInTheLevelFileRefusesTheLevel) {
  for (const char* path : {"..\\..\\Elsewhere\\", "Graph\\Levels\\Lev\x7F\x01l1\\"}) {
    SCOPED_TRACE(path);
    DamagedGame g;
    const std::vector<u8> klf = ReadNative(g.Level1("level1.klf"));
    LEVEL_DATA level;
    std::string error;
    ASSERT_TRUE(KLF_Read(klf.data(), klf.size(), true, &level, &error)) << error;
    ASSERT_TRUE(level.has_scene);
    level.scene_path = path;
    WriteNative(g.Level1("level1.klf"), KLF_Write(level));
    g.Pack();
    g.Play();
    const std::string log = g.Log();
    EXPECT_NE(log.find(kBox), std::string::npos) << log;
    EXPECT_NE(log.find("Level1.KLF"), std::string::npos) << log;
    EXPECT_FALSE(stdfs::exists(g.game() / "Game" / "Graph")) << "a fast scene was written";
  }
}

// The working save folder "Save\Cur0001" is emptied at every start and new game: with "Save"
// a link to a folder outside the game, nothing there is deleted, made or changed.
TEST(DamagedDataPlayed, ALinkedSaveFolderOutsideIsLeftAsItWas) {
  orv_test::TempDir run;
  const stdfs::path game = run.path() / "game", outside = run.path() / "outside";
  stdfs::copy(stdfs::path(ORV_BINARY_DIR) / "sample-game", game, stdfs::copy_options::recursive);
  stdfs::remove(game / "misc" / "startupvids.txt");
  stdfs::remove_all(game / "Save");
  run.Put("outside/Cur0001/gsave.sav", "a player's save");
  run.Put("outside/Cur0001/Deeper/note.txt", "kept");
  run.Put("outside/mine.txt", "mine");
  stdfs::create_directory_symlink(outside, game / "Save");
  auto listing = [&] {
    std::vector<std::string> v;
    for (auto& e : stdfs::recursive_directory_iterator(outside))
      v.push_back(stdfs::relative(e.path(), outside).string() + (e.is_regular_file() ? "=" + run.Slurp(e.path()) : "/"));
    std::sort(v.begin(), v.end());
    return v;
  };
  const std::vector<std::string> before = listing();
  ASSERT_TRUE(RunGame(game, kLevel1, kNewGame)) << run.Slurp("game/run.log");
  EXPECT_EQ(listing(), before);
  EXPECT_TRUE(stdfs::is_symlink(game / "Save"));
  EXPECT_NE(run.Slurp("game/run.log").find("a link leads it out of the game directory"), std::string::npos)
      << run.Slurp("game/run.log");
}

}  // namespace
