// The trap Level1 holds: the shelf and its crate placed with their class scripts, the lever's
// first pull sending the shelf its DROP, the shelf passing it on to the crate, which then
// falls with its physics; each script reads back as the game reads it.
#include <gtest/gtest.h>

#include <string>

#include "app/sys/paths.h"
#include "tools/make-sample-game/sample_level1_objects.h"
#include "tools/make-sample-game/sample_scripts.h"
#include "tools/make-sample-game/sample_traps.h"

namespace {

std::string Text(const SAMPLE_SCRIPT& s) { return std::string(s.bytes.begin(), s.bytes.end()); }

const SAMPLE_SCRIPT* Find(const std::vector<SAMPLE_SCRIPT>& scripts, const char* word) {
  for (const SAMPLE_SCRIPT& s : scripts)
    if (StringContainsNoCase(s.path, word)) return &s;
  return nullptr;
}

TEST(SampleTraps, TheLeverTipsTheShelfAndTheCrateFalls) {
  const std::vector<SAMPLE_SCRIPT> level1 = SAMPLE_BuildLevel1Scripts();
  const SAMPLE_SCRIPT* shelf = Find(level1, "\\shelf\\shelf.osl");
  const SAMPLE_SCRIPT* crate = Find(level1, "\\small_crate\\small_crate.osl");
  ASSERT_TRUE(shelf && crate);
  for (const SAMPLE_SCRIPT* s : {shelf, crate}) {
    std::string error;
    EXPECT_TRUE(SAMPLE_CheckScript(*s, &error)) << error;
  }
  EXPECT_NE(Text(*shelf).find("SENDEVENT CUSTOM small_crate_0001 DROP"), std::string::npos);
  EXPECT_NE(Text(*crate).find("ACTIVATEPHYSICS"), std::string::npos);
  const std::vector<SAMPLE_SCRIPT> classes = SAMPLE_BuildScripts();
  const SAMPLE_SCRIPT* lever = Find(classes, "\\lever\\lever.osl");
  ASSERT_NE(lever, nullptr);
  EXPECT_NE(Text(*lever).find("SENDEVENT CUSTOM shelf_0001 DROP"), std::string::npos);

  int placed = 0;
  for (const KLF_OBJECT& e : SAMPLE_Level1Objects())
    if (StringContainsNoCase(e.model_path, "\\shelf\\shelf.pxo") ||
        StringContainsNoCase(e.model_path, "\\small_crate\\small_crate.pxo")) {
      ++placed;
      EXPECT_EQ(e.ident, 1) << e.model_path;
      EXPECT_FLOAT_EQ(e.pos[1], SAMPLE_SHELF_TOP) << "the crate stands on the shelf";
    }
  EXPECT_EQ(placed, 2);
}

}  // namespace
