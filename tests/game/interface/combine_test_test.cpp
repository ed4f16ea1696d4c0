// The combine test: which clauses of an object's ON COMBINE handler name the held object, how
// far the search reads, and that the instance script comes before the class script.
#include "game/interface/combine_test.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/base/player_record.h"
#include "app/interactive/interactive_flags.h"
#include "game/characters/inventory/inventory.h"
#include "game/objects/table/io_record.h"
#include "platform/strings/strings.h"

namespace {

// Copies the text with its terminator into malloc memory, because the fixture gives script texts
// back with std::free. The block is exactly as long as the text, so a search that reads past the
// terminator leaves the allocation.
char* Owned(const std::string& s) {
  char* p = static_cast<char*>(std::malloc(s.size() + 1));
  std::memcpy(p, s.c_str(), s.size() + 1);
  return p;
}

// Holds one object that a clause can name in three ways: by class (key), by full name (key_0007)
// and by group (iron). Marked() gives the target a script and runs the combine test on it.
class CombineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::strings::CopyBounded(held_.model_path, sizeof held_.model_path, "graph\\obj3d\\items\\key\\key.pxo");
    // The full name is the class and this number padded to four digits, so 7 gives key_0007 and a
    // clause naming key_0008 must fail.
    held_.instance_number = 7;
    group_ = IO_GROUP{};
    platform::strings::CopyBounded(group_.name, sizeof group_.name, "iron");
    held_.groups = &group_;
    held_.group_count = 1;
    combine_object = &held_;
  }
  void TearDown() override {
    // Only the target's scripts are released here: held_ never gets one, and the carried and chest
    // objects free theirs in their own test.
    for (IO_RECORD* io : {&target_}) {
      std::free(io->class_script.text), io->class_script.text = nullptr;
      std::free(io->instance_script.text), io->instance_script.text = nullptr;
    }
    // group_ is a member and not heap memory, and being declared after held_ it is destroyed
    // first, so the pointer to it is dropped here.
    held_.groups = nullptr;
    combine_object = nullptr;
    // The bag cell and the open container may still point at objects owned by a test body that has
    // already ended. They are emptied so that no later test follows them.
    player_bags[0][0][0].object = nullptr;
    inventory_state.open_container = nullptr;
  }
  // The target's mark with the class script (and the instance script when given).
  bool Marked(const std::string& class_text, const char* instance_text = nullptr) {
    // Marked() runs many times on one target, so the texts of the previous call are freed first.
    // On the first call the pointers are null, which std::free ignores.
    std::free(target_.class_script.text);
    std::free(target_.instance_script.text);
    target_.class_script.text = Owned(class_text);
    target_.instance_script.text = instance_text ? Owned(instance_text) : nullptr;
    target_.object_flags = IO_FIX | IO_COMBINABLE;  // a mark left from before is cleared
    ORV_INTERFACE_TestCombine(&target_);
    return (target_.object_flags & IO_COMBINABLE) != 0;
  }

  IO_RECORD held_, target_;
  IO_GROUP group_;
};

// Class and group words match in either case, and a group must match whole: ironwood fails
// although it begins with iron. Nested braces are searched too, but the brace that closes the
// handler ends the search, so a clause in a later ON INIT does not count.
TEST_F(CombineTest, TheClausesThatNameTheHeldObject) {
  const struct {
    const char* what;
    // In the nested case the literal is split after \xA7, because a hex escape takes in every hex
    // digit that follows it, and the a and b of the variable names are such digits.
    const char* text;
    bool marked;
  } cases[] = {
      {"its class", "ON COMBINE {\n  IF (^$PARAM1 ISCLASS \"key\") ACCEPT\n}\n", true},
      {"its class, other case", "ON COMBINE {\r\n  if (^$param1 isclass \"KEY\") accept\r\n}\r\n", true},
      {"another class", "ON COMBINE {\n  IF (^$PARAM1 ISCLASS \"lever\") ACCEPT\n}\n", false},
      {"its full name", "ON COMBINE {\n  IF (^$PARAM1 == \"key_0007\") ACCEPT\n}\n", true},
      {"another instance", "ON COMBINE {\n  IF (^$PARAM1 == \"key_0008\") ACCEPT\n}\n", false},
      {"its group, to a blank", "ON COMBINE {\n  IF (^$PARAM1 ISGROUP iron ) ACCEPT\n}\n", true},
      {"its group, to the bracket", "ON COMBINE {\n  IF (^$PARAM1 ISGROUP IRON) ACCEPT\n}\n", true},
      {"another group", "ON COMBINE {\n  IF (^$PARAM1 ISGROUP ironwood) ACCEPT\n}\n", false},
      {"without ^$PARAM1", "ON COMBINE {\n  IF (^ME ISCLASS \"key\") ACCEPT\n}\n", false},
      {"two deep", "ON COMBINE {\n  IF (\xA7" "a == 1) {\n    IF (\xA7" "b == 1) {\n"
                   "      IF (^$PARAM1 ISCLASS \"key\") ACCEPT\n    }\n  }\n}\n", true},
      {"after the block's brace", "ON COMBINE {\n  REFUSE\n}\nON INIT {\n  IF (^$PARAM1 ISCLASS \"key\") ACCEPT\n}\n",
       false},
      {"the line after an unbraced head", "ON COMBINE\n  IF (^$PARAM1 ISCLASS \"key\") ACCEPT\n", true},
      {"no handler", "ON INIT {\n  IF (^$PARAM1 ISCLASS \"key\") ACCEPT\n}\n", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Marked(c.text), c.marked) << c.what;
}

// A clause missing its quotes or its group word matches nothing and reads nothing past its
// line, even at the very end of the text.
TEST_F(CombineTest, AClauseMissingItsQuotesOrWordMatchesNothing) {
  // Two of the texts put the quoted word on the following line, where only a search that ran past
  // the clause's line would find it. The unclosed ones end inside the clause, so the terminator is
  // what must stop the reading.
  const char* const texts[] = {
      "ON COMBINE {\n  IF (^$PARAM1 ISCLASS key) ACCEPT\n  \"key\"\n}\n",
      "ON COMBINE {\n  IF (^$PARAM1 ISCLASS \"key",
      "ON COMBINE {\n  IF (^$PARAM1 == \"key_0007",
      "ON COMBINE {\n  IF (^$PARAM1 == key_0007) ACCEPT\n  \"key_0007\"\n}\n",
      "ON COMBINE {\n  IF (^$PARAM1 ISGROUP",
      "ON COMBINE {\n  IF (^$PARAM1 ISGROUP\n  iron\n}\n",
      "ON COMBINE {\n  IF (^$PARAM1 ISGROUP )",
  };
  for (const char* t : texts) EXPECT_FALSE(Marked(t)) << t;
}

TEST_F(CombineTest, TheInstanceScriptComesFirstAndNothingIsHeldOrTested) {
  const char* no = "ON COMBINE {\n  REFUSE\n}\n";
  const char* yes = "ON COMBINE {\n  IF (^$PARAM1 ISCLASS \"key\") ACCEPT\n}\n";
  EXPECT_TRUE(Marked(no, yes)) << "the instance's clause holds over its class";
  EXPECT_TRUE(Marked(yes, no)) << "the class is searched when the instance does not match";
  // Without a held object, or tested on itself, the mark stays as it was.
  combine_object = nullptr;
  // The mark is set by hand, so finding it afterwards shows that the call returned before its
  // clearing step.
  target_.object_flags = IO_FIX | IO_COMBINABLE;
  ORV_INTERFACE_TestCombine(&target_);
  EXPECT_NE(target_.object_flags & IO_COMBINABLE, 0u);
  combine_object = &held_;
  // held_ has no script, so a real test of it would find no handler and take the mark away. That
  // it stays shows the object is not tested on itself.
  held_.object_flags = IO_ITEM | IO_COMBINABLE;
  ORV_INTERFACE_TestCombine(&held_);
  EXPECT_NE(held_.object_flags & IO_COMBINABLE, 0u);
}

TEST_F(CombineTest, AllTestsTheBagsAndTheOpenContainerAndClearingClearsThem) {
  auto carried_io = std::make_unique<IO_RECORD>(), in_chest_io = std::make_unique<IO_RECORD>();
  IO_RECORD &carried = *carried_io, &in_chest = *in_chest_io;
  auto chest = std::make_unique<CONTAINER_GRID>();
  // A cell away from the first row and column, so a pass that looked only at those would miss it.
  chest->cells[1][1].object = &in_chest;
  player_bags[0][0][0].object = &carried;
  inventory_state.open_container = chest.get();
  const std::string yes = "ON COMBINE {\n  IF (^$PARAM1 ISCLASS \"key\") ACCEPT\n}\n";
  // Each object gets a copy of its own, since each text is freed separately below.
  carried.class_script.text = Owned(yes);
  in_chest.class_script.text = Owned(yes);
  ORV_INTERFACE_TestCombineAll();
  EXPECT_NE(carried.object_flags & IO_COMBINABLE, 0u);
  EXPECT_NE(in_chest.object_flags & IO_COMBINABLE, 0u);
  // The held object is still set here, so the clearing does not depend on letting go of it first.
  ORV_INTERFACE_ClearHighlights();
  EXPECT_EQ(carried.object_flags & IO_COMBINABLE, 0u);
  EXPECT_EQ(in_chest.object_flags & IO_COMBINABLE, 0u);
  std::free(carried.class_script.text), carried.class_script.text = nullptr;
  std::free(in_chest.class_script.text), in_chest.class_script.text = nullptr;
}

}  // namespace
