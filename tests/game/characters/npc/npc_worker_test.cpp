// Characters with the real pathfinder thread (run under ThreadSanitizer in CI): a request
// replaced while the worker holds or solves the old one ends with the newer path, and a
// character released while its path is solved leaves nothing behind.
#include <gtest/gtest.h>

#include "engine/navigation/path_queue.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "platform/clock/clock.h"
#include "tests/game/characters/npc/npc_fixture.h"

namespace {

class NpcWorker : public NpcWorld {
 protected:
  void SetUp() override {
    NpcWorld::SetUp();
    NPC_PathBackend() = real_;
    HOLVA_PathQueueHooks().character = ORV_NPC_PathCharacter;
    AnchorLine();
    HOLVA_PathQueueStart(grid_.get());
  }
  void TearDown() override {
    HOLVA_PathQueueHold(false);
    HOLVA_PathQueueStop();
    HOLVA_PathQueueHooks() = PATH_QUEUE_HOOKS{};
    NpcWorld::TearDown();
  }
  // A character told to move to a target 1000 units east of it.
  struct MOVER {
    IO_RECORD* io;
    IO_RECORD* target;
    NPC_DATA* npc;
  };
  MOVER MoverAndTarget() {
    IO_RECORD* io = Walker(300, 800);
    IO_RECORD* target = Walker(1300, 800);
    IO_Npc(io)->behavior = 0x84;
    io->angles.y = 270;
    return {io, target, IO_Npc(io)};
  }
  // Frames until nothing waits for the pathfinder (at most about five seconds).
  static void UntilAnswered() {
    for (int k = 0; k < 5000 && NPC_PendingAnswerCount() > 0; ++k) {
      platform::clock::Sleep(1);
      NPC_TakePathAnswers();
    }
    Frame();
  }
  NPC_PATH_BACKEND real_ = NPC_PathBackend();
};

TEST_F(NpcWorker, ALateAnswerToAReplacedRequestIsDropped) {
  auto [io, target, npc] = MoverAndTarget();
  HOLVA_PathQueueHold(true);  // both wait in the queue; the old one is answered first
  ASSERT_EQ(ORV_NPC_MoveToTarget(io, Index(target)), 1);
  target->position.x = 1000;
  ASSERT_EQ(ORV_NPC_MoveToTarget(io, Index(target)), 1);
  HOLVA_PathQueueHold(false);
  UntilAnswered();
  ASSERT_EQ(npc->pathfinder_busy, 0);
  ASSERT_GT(npc->path_node_count, 0);
  EXPECT_EQ(npc->path_nodes[npc->path_node_count - 1], 7);
}

// A third request goes ahead of the second in the queue (the first, at the head, is kept and
// the urgent one goes right behind it), so the newest is answered before the second: the
// second's answer box stays until its own answer came, as the pathfinder still writes there.
TEST_F(NpcWorker, AnAnswerThatComesBeforeAnOlderOnesLeavesTheOlderBoxToItsAnswer) {
  auto [io, target, npc] = MoverAndTarget();
  HOLVA_PathQueueHold(true);
  for (float x : {1300.0f, 1100.0f, 1000.0f}) {
    target->position.x = x;
    ASSERT_EQ(ORV_NPC_MoveToTarget(io, Index(target)), 1);
  }
  EXPECT_EQ(HOLVA_PathQueueCount(), 3);
  HOLVA_PathQueueHold(false);
  UntilAnswered();
  EXPECT_EQ(HOLVA_PathQueueCount(), 0);
  ASSERT_GT(npc->path_node_count, 0);
  EXPECT_EQ(npc->path_nodes[npc->path_node_count - 1], 7);  // the newest goal: x = 1000
}

TEST_F(NpcWorker, RequestsReplacedWhileSolvedEndWithTheLastPath) {
  auto [io, target, npc] = MoverAndTarget();
  for (int k = 0; k < 40; ++k) {
    target->position.x = k % 2 ? 1300.0f : 1100.0f;
    ORV_NPC_MoveToTarget(io, Index(target));
    if (k % 3 == 0) Frame();
  }
  UntilAnswered();
  ASSERT_GT(npc->path_node_count, 0);
  EXPECT_EQ(npc->path_nodes[npc->path_node_count - 1], 10);  // the last goal: x = 1300
}

TEST_F(NpcWorker, ACharacterReleasedMidSolveLeavesNothingBehind) {
  IO_RECORD* target = Walker(1300, 800);
  for (int k = 0; k < 10; ++k) {
    IO_RECORD* io = Walker(300, 800);
    IO_Npc(io)->behavior = 0x84;
    io->angles.y = 270;
    ASSERT_EQ(ORV_NPC_MoveToTarget(io, Index(target)), 1);
    platform::clock::Sleep(k % 3);
    ORV_TREATZONE_RemoveIO(io);
    ORV_INTERACTIVE_ReleaseIO(io);
    Frame();
  }
  UntilAnswered();
  EXPECT_EQ(NPC_PendingAnswerCount(), 0);
}

}  // namespace
