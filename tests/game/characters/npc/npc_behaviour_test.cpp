// A character's behaviour: the stack, the statistics, the movement mode, path requests with
// their answers (a late one ignored), walking node by node with shortcuts, reaching and
// losing the target, failures retried, being stuck, fleeing, poison and reach distances.
#include <gtest/gtest.h>

#include <cmath>

#include "app/base/game_clock.h"
#include "game/characters/collision/collision.h"
#include "platform/random/random.h"
#include "tests/game/characters/npc/npc_fixture.h"

namespace {

class Npc : public NpcWorld {};

TEST_F(Npc, TheStackKeepsFiveAndPopsTheLastAskingForAPath) {
  IO_RECORD* io = Walker(300, 300);
  NPC_DATA* npc = IO_Npc(io);
  for (s32 k = 1; k <= 6; ++k) {
    npc->behavior = 0x4 | (k << 16);
    npc->move_mode = k % 4;
    ORV_NPC_PushBehaviour(io);
  }
  EXPECT_EQ(npc->behavior_stack[4].behavior, 0x4 | (5 << 16));  // the sixth is lost
  npc->behavior = 0x2;
  io->target = -2;
  const size_t before = asked.size();
  ORV_NPC_PopBehaviour(io);
  EXPECT_EQ(npc->behavior, 0x4 | (5 << 16));
  EXPECT_EQ(npc->move_mode, 1);
  EXPECT_FALSE(npc->behavior_stack[4].exists);
  EXPECT_EQ(io->target, Index(io));  // asked for a path again: to its own place here
  EXPECT_EQ(asked.size(), before);   // (no anchors: the request failed before queuing)
  EXPECT_EQ(npc->path_node_count, -2);
  for (int k = 0; k < 4; ++k) ORV_NPC_PopBehaviour(io);
  EXPECT_EQ(npc->behavior, 0x4 | (1 << 16));
  npc->behavior = 0x2;
  ORV_NPC_PopBehaviour(io);  // empty: nothing changes
  EXPECT_EQ(npc->behavior, 0x2);
}

// The stack's room for the layers holds animation numbers: an animation loaded again into
// another slot while the behaviour was stacked comes back as the new slot.
TEST_F(Npc, AStackedIdleBehaviourRestoresItsLayersByAnimationNumber) {
  IO_RECORD* io = Walker(300, 300);
  NPC_DATA* npc = IO_Npc(io);
  npc->behavior = 0x1;
  io->layers[0].cur_anim = Slot("WALK");
  io->layers[0].ctime = 120;
  ORV_NPC_PushBehaviour(io);
  EXPECT_EQ(npc->behavior_stack[0].layers[0].animation, ORV_SCRIPT_GetAnimNumber("WALK"));
  ANIM_CACHE_SLOT reloaded;
  io->animations[ORV_SCRIPT_GetAnimNumber("WALK")] = &reloaded;
  io->layers[0].cur_anim = Slot("WAIT");
  ORV_NPC_PopBehaviour(io);
  EXPECT_EQ(io->layers[0].cur_anim, &reloaded);
  EXPECT_EQ(io->layers[0].ctime, 120);
  EXPECT_EQ(io->layers[1].cur_anim, nullptr);
}

TEST_F(Npc, SetStatClampsAndIgnoresUnknownNames) {
  IO_RECORD* io = Walker(300, 300);
  NPC_DATA* npc = IO_Npc(io);
  struct Case {
    const char* name;
    float value;
    float NPC_DATA::*field;
    float expected;
  } cases[] = {
      {"armor_class", -5, &NPC_DATA::armor_class, 0}, {"REACH", 40, &NPC_DATA::reach, 40},
      {"tohit", -1, &NPC_DATA::to_hit, 0},            {"AIMTIME", 900, &NPC_DATA::aim_time, 900},
      {"LIFE", -3, &NPC_DATA::full_life, 0.0000001f}, {"life", 55, &NPC_DATA::life, 55},
      {"MANA", -2, &NPC_DATA::full_mana, 0},          {"DAMAGES", 12, &NPC_DATA::damages, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ORV_NPC_SetStat(io, c.name, c.value);
    EXPECT_FLOAT_EQ(npc->*c.field, c.expected);
  }
  ORV_NPC_SetStat(io, "RESISTFIRE", 250);
  ORV_NPC_SetStat(io, "resistpoison", -20);
  EXPECT_EQ(npc->resist_fire, 100);
  EXPECT_EQ(npc->resist_poison, 0);
  // Held to the range before it becomes a byte, whatever a script gives.
  ORV_NPC_SetStat(io, "RESISTFIRE", NAN);
  ORV_NPC_SetStat(io, "resistpoison", 1e30f);
  EXPECT_EQ(npc->resist_fire, 0);
  EXPECT_EQ(npc->resist_poison, 100);
  ORV_NPC_SetStat(io, "BACKSTAB", 3);
  EXPECT_EQ(npc->backstab_flags & 1, 1);
  ORV_NPC_SetStat(io, "BACKSTAB", 0);
  EXPECT_EQ(npc->backstab_flags & 1, 0);
  const NPC_DATA before = *npc;
  ORV_NPC_SetStat(io, "SPEED", 9);
  EXPECT_EQ(npc->reach, before.reach);
}

TEST_F(Npc, TheMoveModeSwitchesOnlyAMovementAnimation) {
  IO_RECORD* io = Walker(300, 300);
  struct Case {
    const char* playing;
    s32 mode;
    const char* after;
  } cases[] = {{"WALK", 1, "RUN"}, {"RUN", 0, "WALK"}, {"RUN", 2, "WAIT"}, {"WAIT", 1, "WAIT"}, {"HIT", 0, "HIT"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.playing) + " to mode " + std::to_string(c.mode));
    io->layers[0].cur_anim = Slot(c.playing);
    ORV_NPC_SetMoveMode(io, c.mode);
    EXPECT_EQ(io->layers[0].cur_anim, Slot(c.after));
    EXPECT_EQ(IO_Npc(io)->move_mode, c.mode);
  }
}

TEST_F(Npc, SetBehaviourStopsTheFightLayerAndIdlingStartsWait) {
  IO_RECORD* io = Walker(300, 300);
  NPC_DATA* npc = IO_Npc(io);
  npc->behavior = 0x104;
  io->layers[1].cur_anim = Slot("HIT");
  io->layers[0].cur_anim = Slot("WALK");
  ORV_NPC_SetBehaviour(io, 0x4, 0);
  EXPECT_EQ(io->layers[1].cur_anim, nullptr);
  EXPECT_EQ(io->layers[0].cur_anim, Slot("WALK"));
  ORV_NPC_SetBehaviour(io, 0x1, 0);
  EXPECT_EQ(io->layers[0].cur_anim, Slot("WAIT"));
  EXPECT_EQ(npc->behavior, 0x1);
}

TEST_F(Npc, ReachDistanceAddsRadiiKindsAndFightOptions) {
  IO_RECORD* io = Walker(300, 300);
  IO_RECORD* other = Walker(600, 300);
  IO_RECORD* marker = Make(IO_MARKER, {900, 0, 300});
  IO_RECORD* door = Make(IO_FIX, {900, 0, 600});
  door->cylinder_radius = 25;
  NPC_DATA* npc = IO_Npc(io);
  npc->reach = 100;
  struct Case {
    const char* what;
    s32 target;
    s32 behaviour;
    float stuck;
    float expected;
  } cases[] = {
      {"an invalid index", 77, 0x4, 0, 30},
      {"a character: radii + 5 + kind data", Index(other), 0x4, 0, 25 + 25 + 5 + 20},
      {"with -F: 0.7 reach", Index(other), 0x104, 0, 75 + 70},
      {"with -D: 300", Index(other), 0x204, 0, 75 + 300},
      {"stuck 20: 2 more", Index(other), 0x4, 20, 77},
      {"a fixed object: 100 more", Index(door), 0x4, 0, 25 + 25 + 5 + 100 + 20},
      {"a marker", Index(marker), 0x104, 10, 21 + 1 + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    npc->behavior = c.behaviour;
    npc->stuck_counter = c.stuck;
    float r = 0;
    ORV_NPC_ReachDistance(io, c.target, &r);
    EXPECT_FLOAT_EQ(r, c.expected);
  }
}

TEST_F(Npc, NearestAnchorsSkipBlockedNarrowAndExceptedOnes) {
  const s32 a = AddAnchor(300, 300), b = AddAnchor(400, 300), c = AddAnchor(600, 300);
  Link(a, b), Link(b, c);
  COLLISION_CYLINDER cyl{{0, 0, 0}, 30, -165};
  const HOLVA_VEC3 p{390, 0, 300};
  EXPECT_EQ(ORV_NPC_NearestAnchor(&p, &cyl), b);
  EXPECT_EQ(ORV_NPC_NearestAnchorExcept(&p, &cyl, b), a);
  EXPECT_EQ(ORV_NPC_NearestAnchorAhead(270, &p, &cyl), b);  // 50 along +x: 440 is still nearer b
  grid_->anchors[b].flags |= NAV_ANCHOR_BLOCKED;
  EXPECT_EQ(ORV_NPC_NearestAnchor(&p, &cyl), a);
  cyl.radius = 70;  // wider than every anchor
  EXPECT_EQ(ORV_NPC_NearestAnchor(&p, &cyl), -1);
}

TEST_F(Npc, MoveToTargetOnTheSameAnchorAnswersAtOnce) {
  AnchorLine();
  IO_RECORD* io = Walker(710, 800);
  IO_RECORD* target = Walker(700, 830);
  IO_Npc(io)->behavior = 0x84;  // -S: no straight move first
  EXPECT_EQ(ORV_NPC_MoveToTarget(io, Index(target)), 1);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(IO_Npc(io)->pathfinder_busy, 0);
}

TEST_F(Npc, MoveToTheTargetAt200DoesNotWalk) {
  AnchorLine();
  IO_RECORD* io = Walker(300, 800);
  IO_RECORD* target = Walker(500, 800);
  IO_Npc(io)->behavior = 0x4;
  io->target = Index(target);
  for (int f = 0; f < 5; ++f) Frame(io, 10);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(IO_Npc(io)->path_node_count, -1);
}

// The walk: with the synchronous pathfinder the character takes its path, skips
// ahead where the anchors are well linked and the way is clear, and reaches its target.
TEST_F(Npc, ACharacterWalksNodeByNodeWithShortcutsToItsTarget) {
  AnchorLine();
  IO_RECORD* io = Walker(300, 800);
  IO_RECORD* target = Walker(1300, 800);
  NPC_DATA* npc = IO_Npc(io);
  npc->behavior = 0x4;
  io->target = Index(target);
  io->angles.y = 270;  // facing +x
  std::vector<s32> nodes;
  for (int f = 0; f < 400 && !npc->reached_target; ++f) {
    Frame(io, 20);
    if (npc->path_node_count > 0 && (nodes.empty() || nodes.back() != npc->current_node)) nodes.push_back(npc->current_node);
  }
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].from, 0);   // the anchor 50 ahead of x = 300 (the first of two as near)
  EXPECT_EQ(asked[0].to, 10);    // the one under the target
  ASSERT_GE(nodes.size(), 2u);
  bool skipped = nodes.front() > 1;  // the answer was taken with a shortcut
  for (size_t k = 1; k < nodes.size(); ++k) {
    EXPECT_GT(nodes[k], nodes[k - 1]);
    skipped |= nodes[k] - nodes[k - 1] > 1;
  }
  EXPECT_TRUE(skipped);
  EXPECT_EQ(npc->reached_target, 1);
  EXPECT_EQ(npc->path_node_count, -1);
  EXPECT_LT(HOLVA_Distance(&io->position, &target->position), 120.0f);
  const std::vector<std::string> events = EventsOf(io);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), "65:");  // ON PATHFINDER_SUCCESS
  EXPECT_EQ(events.back(), "13:");   // ON REACHEDTARGET
  // The target walks off: the character loses it once.
  target->position.x -= 600;
  for (int f = 0; f < 3; ++f) Frame();
  const std::vector<std::string> later = EventsOf(io);
  EXPECT_EQ(std::count(later.begin(), later.end(), "18:"), 1);
  EXPECT_EQ(npc->reached_target, 0);
}

// Shortcuts pass only well-linked anchors (more than 3.5 links on average): along a line
// whose anchors have two links each the character visits every node.
TEST_F(Npc, PoorlyLinkedAnchorsAllowNoShortcut) {
  AnchorLine(1);
  IO_RECORD* io = Walker(300, 800);
  IO_RECORD* target = Walker(1300, 800);
  NPC_DATA* npc = IO_Npc(io);
  npc->behavior = 0x4;
  io->target = Index(target);
  io->angles.y = 270;
  s32 last = 0;  // the path starts at its node 0
  for (int f = 0; f < 600 && !npc->reached_target; ++f) {
    Frame(io, 20);
    if (npc->path_node_count <= 0) continue;
    if (npc->current_node != last) {
      EXPECT_EQ(npc->current_node, last + 1);
    }
    last = npc->current_node;
  }
  EXPECT_EQ(npc->reached_target, 1);
  EXPECT_GE(last, 8);
}

// A late answer to a replaced request is freed and ignored; the answer to the request the
// character waits for becomes its path.
TEST_F(Npc, ALateAnswerToAReplacedRequestIsIgnored) {
  AnchorLine();
  deferred = true;
  IO_RECORD* io = Walker(300, 800);
  IO_RECORD* target = Walker(1300, 800);
  NPC_DATA* npc = IO_Npc(io);
  npc->behavior = 0x84;
  io->angles.y = 270;
  ASSERT_EQ(ORV_NPC_MoveToTarget(io, Index(target)), 1);
  target->position.x = 1000;
  ASSERT_EQ(ORV_NPC_MoveToTarget(io, Index(target)), 1);
  ASSERT_EQ(waiting.size(), 2u);
  EXPECT_EQ(waiting[0].to, 10);
  EXPECT_EQ(waiting[1].to, 7);
  AnswerWithRoute(waiting[0]);  // the old request, answered late
  Frame();
  EXPECT_EQ(npc->pathfinder_busy, 1);
  EXPECT_EQ(npc->path_node_count, -1);
  EXPECT_EQ(npc->path_nodes, nullptr);
  AnswerWithRoute(waiting[1]);
  waiting.clear();
  Frame();
  EXPECT_EQ(npc->pathfinder_busy, 0);
  ASSERT_GT(npc->path_node_count, 0);
  EXPECT_EQ(npc->path_nodes[npc->path_node_count - 1], 7);
  EXPECT_EQ(NPC_PendingAnswerCount(), 0);
}

TEST_F(Npc, AFailedPathSendsOneFailureAndIsRetriedAfterWait) {
  AnchorLine();
  fail = true;
  IO_RECORD* io = Walker(300, 800);
  IO_RECORD* target = Walker(1300, 800);
  NPC_DATA* npc = IO_Npc(io);
  npc->behavior = 0x4;
  io->target = Index(target);
  io->angles.y = 270;
  for (int f = 0; f < 5; ++f) Frame(io, 20);
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_EQ(npc->path_node_count, -2);
  EXPECT_EQ(EventsOf(io), (std::vector<std::string>{"64:"}));
  EXPECT_EQ(io->layers[0].cur_anim, Slot("WAIT"));
  io->layers[0].flags |= ANIM_ENDED;  // the wait is over: asked again, the wait restarted
  Frame(io, 20);
  EXPECT_EQ(asked.size(), 2u);
  Frame(io, 20);
  Frame(io, 20);
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_EQ(EventsOf(io), (std::vector<std::string>{"64:", "64:"}));
}

// The path's last anchor lies 150 from the target, farther than the target's reach: the
// character passes its last node before it reaches the target.
TEST_F(Npc, WithOptionAAFinishedPathArrivesAsFake) {
  AnchorLine();
  IO_RECORD* io = Walker(300, 800);
  IO_RECORD* target = Walker(1300, 950);
  NPC_DATA* npc = IO_Npc(io);
  npc->behavior = 0x4;
  npc->path_flags = 0x4;
  io->target = Index(target);
  io->angles.y = 270;
  for (int f = 0; f < 400 && !npc->reached_target; ++f) {
    Frame(io, 20);
  }
  EXPECT_EQ(npc->reached_target, 1);
  EXPECT_EQ(EventsOf(io).back(), "13:FAKE");
  EXPECT_EQ(io->target, Index(io));
}

// The character told to flee the threat 500 further, running: whether its path was asked for.
bool Flees(IO_RECORD* io, IO_RECORD* threat) {
  NPC_DATA* npc = IO_Npc(io);
  npc->behavior = 0x10;
  npc->behavior_param = 500;
  npc->move_mode = 1;
  return ORV_NPC_MoveToTarget(io, ORV_INTERACTIVE_GetIndex(threat)) == 1;
}

TEST_F(Npc, AFleeingCharacterEndingItsPathGetsFleeEndAndStands) {
  AnchorLine();
  IO_RECORD* io = Walker(700, 800);
  IO_RECORD* threat = Walker(300, 950);  // off the path's end: the character ends its path first
  ASSERT_TRUE(Flees(io, threat));
  auto ended = [&] {
    const std::vector<std::string> e = EventsOf(io);
    return std::count(e.begin(), e.end(), "0:FLEE_END");
  };
  for (int f = 0; f < 200 && !ended(); ++f) Frame(io, 20);
  for (int f = 0; f < 3; ++f) Frame(io, 0);
  EXPECT_EQ(ended(), 1);
  EXPECT_EQ(io->layers[0].cur_anim, Slot("WAIT"));
}

// Beside what it flees (within its reach) a fleeing character has not reached its path's end:
// it keeps its path and runs.
TEST_F(Npc, AFleeingCharacterBesideWhatItFleesKeepsItsPathAndRuns) {
  AnchorLine();
  IO_RECORD* io = Walker(700, 800);
  IO_RECORD* threat = Walker(700, 840);
  ASSERT_TRUE(Flees(io, threat));
  for (int f = 0; f < 3; ++f) Frame(io, 0);
  EXPECT_GT(IO_Npc(io)->path_node_count, 0) << "its path was dropped";
  EXPECT_EQ(io->layers[0].cur_anim, Slot("RUN"));
}

// Walled in by three standing characters: the first frame starts the walk (the change of
// animation clears the movement asked for), then four frames of 3 each pass 11, and the
// character asks again.
TEST_F(Npc, AStuckCharacterAsksForItsPathAgain) {
  AnchorLine();
  for (const auto& [x, z] : {std::pair{370.0f, 800.0f}, {320.0f, 850.0f}, {320.0f, 750.0f}}) Character(x, z);
  IO_RECORD* io = Walker(320, 800);
  IO_RECORD* target = Walker(1300, 800);
  NPC_DATA* npc = IO_Npc(io);
  npc->behavior = 0x4;
  io->target = Index(target);
  io->angles.y = 270;
  Frame();
  ASSERT_EQ(asked.size(), 1u);
  const float x = io->position.x;
  for (int f = 0; f < 5; ++f) {
    io->move = {30, 0, 0};
    GameClock.game_time += FrameDelta;
    ORV_NPC_ManageAll();
  }
  EXPECT_NEAR(io->position.x, x, 15.0f);
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_EQ(npc->stuck_counter, 0);
}

TEST_F(Npc, PoisonDrainsAndRarelyHurtsAResistantCharacter) {
  IO_RECORD* io = Walker(300, 300);
  NPC_DATA* npc = IO_Npc(io);
  FrameDelta = 100;
  npc->poison = 20;  // resistance 0: the roll must exceed 0
  platform::random::Seed(7);
  ORV_NPC_PoisonTick(io);
  EXPECT_NEAR(npc->life, 20 - 0.5f / 3, 1e-4);
  EXPECT_NEAR(npc->poison, 20 - 0.05f, 1e-4);

  npc->life = 20;
  npc->poison = 0.5f;
  npc->resist_poison = 90;  // the roll must exceed 99.5 and more as it drains
  s32 hurt = 0, ticks = 0;
  for (; npc->poison > 0 && ticks < 1000; ++ticks) {
    const float life = npc->life;
    ORV_NPC_PoisonTick(io);
    hurt += npc->life < life;
  }
  EXPECT_EQ(npc->poison, 0);
  EXPECT_GT(ticks, 30);
  EXPECT_LE(hurt, 2);

  npc->life = 0.1f;  // a deadly tick kills through the damage
  npc->poison = 20;
  npc->resist_poison = 0;
  ORV_NPC_PoisonTick(io);
  EXPECT_LE(npc->life, 0);
}

}  // namespace
