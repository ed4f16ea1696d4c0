// The search over the level files for object names used more than once: the names counted
// over the levels, the files that are passed over, and the level list's limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/files/lookup.h"
#include "game/persistence/level_file.h"
#include "game/persistence/object_folders.h"
#include "platform/base/le.h"
#include "tests/game/persistence/save_fixture.h"

namespace {

class DuplicateSearch : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    PAK_ResetLookup();
  }
  void TearDown() override {
    level_search_table.clear();
    PAK_ResetLookup();
    SaveTest::TearDown();
  }
  static LEVEL_DATA Level(const std::vector<std::pair<const char*, s32>>& objects, float version = KLF_VERSION_CURRENT) {
    LEVEL_DATA level;
    level.version = version;
    level.has_scene = true;
    level.scene_path = "Graph\\Levels\\Level2\\";
    for (const auto& [path, ident] : objects) {
      KLF_OBJECT o;
      o.model_path = path;
      o.ident = ident;
      level.objects.push_back(o);
    }
    return level;
  }
  void Put(s32 n, const std::vector<u8>& bytes) {
    dir_.Write("Graph/Levels/Level" + std::to_string(n) + "/level" + std::to_string(n) + ".klf", bytes);
  }
};

constexpr const char* kKey = "Graph\\Obj3D\\Interactive\\Items\\Key\\key.teo";
constexpr const char* kChest = "Graph\\Obj3D\\Interactive\\Fix_inter\\Chest\\chest.teo";

TEST_F(DuplicateSearch, ANameFoundInSeveralPlacesIsReportedOnceWithItsLevels) {
  Put(2, KLF_Write(Level({{kKey, 1}, {kChest, 2}, {kKey, 1}, {"graph\\obj3d\\interactive\\items\\KEY\\KEY.teo", 1}})));
  Put(5, KLF_Write(Level({{kKey, 1}}, 1.43f)));
  Put(9, KLF_Write(Level({{kChest, 3}})));
  // Passed over: a short file, one whose object count runs past its end, one that does not
  // decompress (silently), one of a later version and one that is no level file (each told).
  Put(3, std::vector<u8>(KLF_HEADER_SIZE - 1, 0));
  std::vector<u8> past = KLF_Write(Level({{kKey, 1}}, 1.43f));
  le::put32(past.data() + 308, 40);
  Put(7, past);
  std::vector<u8> undecodable = KLF_Write(Level({{kKey, 1}}));
  undecodable.resize(KLF_HEADER_SIZE + 3);
  Put(8, undecodable);
  std::vector<u8> later = KLF_Write(Level({{kKey, 1}}, 1.43f));
  le::putf(later.data(), 1.45f);
  Put(4, later);
  std::vector<u8> other = KLF_Write(Level({{kKey, 1}}, 1.43f));
  other[4] = 'X';
  Put(6, other);
  platform::fs::InvalidateCache();

  ORV_LEVELFILE_SearchDuplicates();
  EXPECT_EQ(boxes_, (std::vector<std::string>{
                        "KREPA Version too OLD to load this File... Please upgrade to a new KREPA Version...",
                        "File " + KREPA_RootDirectory + "Graph\\Levels\\Level6\\Level6.KLF is not a valid file",
                        "Found 4 times : KEY_0001 in levels 2 2 2 5 ",
                    }));
  EXPECT_TRUE(level_search_table.empty()) << "the table goes with the search";
}

TEST_F(DuplicateSearch, TheLevelListStopsAtFiveHundredCharactersWhileTheCountGoesOn) {
  for (int i = 0; i < 300; ++i) {
    char name[] = "key_0001";
    ORV_LEVELFILE_CountOccurrence(name, 12);
  }
  ASSERT_EQ(level_search_table.size(), 1u);
  const LEVEL_SEARCH_ENTRY& e = level_search_table[0];
  EXPECT_EQ(e.name, "KEY_0001");
  EXPECT_EQ(e.count, 300);
  EXPECT_EQ(e.levels.size(), 501u) << "167 entries of \"12 \": the one that passed 500 is the last";
  EXPECT_EQ(ORV_LEVELFILE_FindSearchEntry("Key_0001"), 0);
  EXPECT_EQ(ORV_LEVELFILE_FindSearchEntry("chest_0001"), -1);
}

}  // namespace
