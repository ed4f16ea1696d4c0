// BEHAVIOR's words and options, its stack words, PATHFIND, TARGETPLAYERPOS and the two
// accepted no-ops.
#include <gtest/gtest.h>

#include "tests/game/objects/scripts/script_fixture.h"

namespace {

class BehaviourCommands : public ScriptTest {};

TEST_F(BehaviourCommands, WordsAndOptionsMakeTheBehaviour) {
  struct Case {
    const char* line;
    s32 bits;
    float parameter;
    s32 move_mode;  // the mode after the line (it starts at 3)
    float tactic;   // the tactic after the line (it starts at 7)
    s32 target;     // the target after the line (it starts at 5)
  } cases[] = {
      {"BEHAVIOR -f MOVE_TO", 0x104, 0, 0, 7, 5},
      {"BEHAVIOR -2 NONE", 0, 0, 3, 0, 5},
      {"BEHAVIOR -0 NONE", 0, 0, 3, 0, 5},
      {"BEHAVIOR -1f NONE", 0x100, 0, 3, 0, 5},
      {"BEHAVIOR -f FLEE 500", 0x110, 500, 1, 7, 5},
      {"BEHAVIOR WANDER_AROUND 300.7", 0x8, 300, 0, 7, 5},
      {"BEHAVIOR GUARD", 0x800, 0, 2, 7, -2},
      {"BEHAVIOR FRIENDLY", 0x2, 0, 2, 7, 5},
      {"BEHAVIOR GO_HOME", 0x1000, 0, 3, 7, 5},
      {"BEHAVIOR -lsdma HIDE 20", 0x2000 | 0x80 | 0x200 | 0x400 | 0x4000 | 0x20, 20, 0, 7, 5},
      {"BEHAVIOR LOOK_FOR 40", 0x40, 40, 0, 7, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    IO_RECORD* io = ChatScript(c.line, IO_NPC);
    NPC_DATA* npc = IO_Npc(io);
    npc->move_mode = 3, npc->tactic_value = 7, io->target = 5;
    Chat(io);
    EXPECT_EQ(npc->behavior, c.bits);
    EXPECT_EQ(npc->behavior_param, c.parameter);
    EXPECT_EQ(npc->move_mode, c.move_mode);
    EXPECT_EQ(npc->tactic_value, c.tactic);
    EXPECT_EQ(io->target, c.target);
  }
}

TEST_F(BehaviourCommands, StackWordsPushPopAndEmpty) {
  IO_RECORD* io = ChatScript("BEHAVIOR STACK\nBEHAVIOR FRIENDLY\nBEHAVIOR STACK\nBEHAVIOR -f MOVE_TO", IO_NPC);
  NPC_DATA* npc = IO_Npc(io);
  npc->behavior = 0x4;
  Chat(io);
  EXPECT_EQ(npc->behavior, 0x104);
  ASSERT_TRUE(npc->behavior_stack[1].exists);
  SetText(&io->class_script, "ON CHAT {\nBEHAVIOR UNSTACK\nACCEPT\n}\n");
  Chat(io);
  EXPECT_EQ(npc->behavior, 0x2);
  EXPECT_FALSE(npc->behavior_stack[1].exists);
  SetText(&io->class_script, "ON CHAT {\nBEHAVIOR UNSTACKALL\nACCEPT\n}\n");
  Chat(io);
  EXPECT_EQ(npc->behavior, 0x1);
  EXPECT_FALSE(npc->behavior_stack[0].exists);
}

TEST_F(BehaviourCommands, TargetPlayerPosAndTheNoOps) {
  IO_RECORD* io = ChatScript("ATTACHNPCTOPLAYER\nDETACHNPCFROMPLAYER\nTARGETPLAYERPOS", IO_NPC);
  io->target = 4;
  IO_Npc(io)->behavior = 0x4;
  player.pos[0] = 10, player.pos[1] = -170, player.pos[2] = 30;
  Chat(io);
  EXPECT_EQ(io->target, 0);
  EXPECT_EQ(io->target_position.x, 10);
  EXPECT_EQ(io->target_position.z, 30);
}

// PATHFIND hands the lookup's index on as it is: SELF stays -2 (the character's own place),
// an unknown name -1; neither finds anchors in an empty level, so the path fails.
TEST_F(BehaviourCommands, PathFindAsksForTheNamedObject) {
  IO_RECORD* io = ChatScript("PATHFIND SELF", IO_NPC);
  NPC_DATA* npc = IO_Npc(io);
  npc->behavior = 0x4;
  npc->path_flags = 0x1;  // no failure event
  Chat(io);
  EXPECT_EQ(io->target, ORV_INTERACTIVE_GetIndex(io));
  EXPECT_EQ(npc->path_node_count, -2);
}

}  // namespace
