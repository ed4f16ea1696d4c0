// The path queue and its worker: answers written into the requester's record, dropped
// requests answered with 0, replacement and priority in the queue, a stop during a long
// search, and a stop and restart with requests queued. Run under ThreadSanitizer in CI.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/background/background.h"
#include "engine/navigation/path_queue.h"
#include "platform/clock/clock.h"

namespace {

// Fake characters: the object pointer is the address of one of these.
struct Character {
  PATH_CHARACTER data;
  bool has_data = true;
  s32 count = -1;
  s16* list = nullptr;
  s16* second_list = nullptr;  // for a second request answered besides the first
  ~Character() {
    std::free(list);
    std::free(second_list);
  }
  IO_RECORD* io() { return reinterpret_cast<IO_RECORD*>(this); }
  s32 Count() const { return std::atomic_ref<const s32>(count).load(std::memory_order_acquire); }
};

std::mutex order_mutex;
std::vector<IO_RECORD*> solved_order;
std::thread::id main_thread;

bool CharacterOf(IO_RECORD* io, PATH_CHARACTER* out) {
  auto* c = reinterpret_cast<Character*>(io);
  if (std::this_thread::get_id() != main_thread) {
    std::lock_guard<std::mutex> lock(order_mutex);
    solved_order.push_back(io);
  }
  if (!c->has_data) return false;
  *out = c->data;
  return true;
}

std::vector<PATH_LIGHT> lamps;
std::vector<const PATH_LIGHT*> lamp_table;
const PATH_LIGHT* const* Lights(s32* count) {
  *count = static_cast<s32>(lamp_table.size());
  return lamp_table.data();
}

class PathQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    main_thread = std::this_thread::get_id();
    solved_order.clear();
    HOLVA_PathQueueHooks().character = CharacterOf;
    HOLVA_PathQueueHooks().static_lights = Lights;
    // As at start-up: the anchors' release stops the worker that searches them.
    HOLVA_BackgroundHooks().before_anchors_freed = HOLVA_PathQueueStopOnGrid;
    grid_.tiles = nullptr;
    // A row of anchors 100 apart, each linked to its neighbours.
    for (int i = 0; i < kRow; ++i) {
      NAV_ANCHOR a;
      a.pos = {i * 100.0f, 0, 0};
      a.radius = 50, a.height = -165;
      HOLVA_AppendAnchor(&grid_, a);
    }
    for (int i = 0; i < kRow; ++i) {
      NAV_ANCHOR& a = grid_.anchors[i];
      for (const int n : {i - 1, i + 1})
        if (n >= 0 && n < kRow) {
          a.links = static_cast<s32*>(std::realloc(a.links, sizeof(s32) * (a.link_count + 1)));
          a.links[a.link_count++] = n;
        }
    }
    HOLVA_PathQueueStart(&grid_);
  }
  void TearDown() override {
    HOLVA_PathQueueStop();
    HOLVA_PathQueueHold(false);
    HOLVA_FreeAnchors(&grid_);
    HOLVA_PathQueueHooks() = PATH_QUEUE_HOOKS{};
    HOLVA_BackgroundHooks() = BACKGROUND_HOOKS{};
    lamps.clear();
    lamp_table.clear();
  }
  static Character Mover() {
    Character c;
    c.data.behaviour = PATH_BEHAVE_MOVE;
    c.data.radius = 50, c.data.height = -165;
    return c;
  }
  bool Add(Character& c, s32 from, s32 to, s32 active = 1, bool second = false) {
    c.count = -1;
    return HOLVA_PathQueueAdd(active, from, to, &c.count, c.io(), second ? &c.second_list : &c.list);
  }
  // Waits (in real time, not measured) until every character has an answer.
  static void Await(std::initializer_list<Character*> cs) {
    for (int i = 0; i < 20000; ++i) {
      bool all = true;
      for (Character* c : cs) all &= c->Count() != -1;
      if (all) return;
      platform::clock::Sleep(1);
    }
  }
  static constexpr int kRow = 20;
  BKG_GRID grid_;
};

TEST_F(PathQueue, AnswersAMoveIntoTheRequestersRecord) {
  Character c = Mover();
  ASSERT_TRUE(Add(c, 2, 7));
  Await({&c});
  ASSERT_EQ(c.Count(), 6);
  EXPECT_EQ(c.list[0], 2);
  EXPECT_EQ(c.list[5], 7);
}

TEST_F(PathQueue, DroppedRequestsAreAnsweredWithZero) {
  Character idle = Mover(), inactive = Mover(), no_data = Mover(), no_search = Mover();
  idle.data.behaviour = 1;
  no_data.has_data = false;
  no_search.data.behaviour = PATH_BEHAVE_FLAG_100;
  ASSERT_TRUE(Add(idle, 0, 5));
  ASSERT_TRUE(Add(inactive, 0, 5, 0));
  ASSERT_TRUE(Add(no_data, 0, 5));
  ASSERT_TRUE(Add(no_search, 0, 5));
  Await({&idle, &inactive, &no_data, &no_search});
  EXPECT_EQ(idle.Count(), 0);
  EXPECT_EQ(inactive.Count(), 0);
  EXPECT_EQ(no_data.Count(), 0);
  EXPECT_EQ(no_search.Count(), 0);
}

TEST_F(PathQueue, ASecondRequestReplacesTheQueuedOneUnlessItIsAtTheHead) {
  HOLVA_PathQueueHold(true);
  Character x = Mover(), y = Mover();
  ASSERT_TRUE(Add(x, 0, 3));  // the head
  ASSERT_TRUE(Add(y, 0, 4));
  ASSERT_TRUE(Add(y, 0, 9));  // overwrites y's entry in place
  EXPECT_EQ(HOLVA_PathQueueCount(), 2);
  ASSERT_TRUE(Add(x, 0, 5, 1, true));  // x is at the head: a new entry
  EXPECT_EQ(HOLVA_PathQueueCount(), 3);
  HOLVA_PathQueueHold(false);
  Await({&x, &y});
  for (int i = 0; i < 2000 && HOLVA_PathQueueCount() != 0; ++i) platform::clock::Sleep(1);
  EXPECT_EQ(y.Count(), 10);  // 0 to 9: the replaced goal
  EXPECT_EQ(x.Count(), 6);   // x's last answer, 0 to 5
}

TEST_F(PathQueue, MoveFleeAndLookForGoRightBehindTheHead) {
  HOLVA_PathQueueHold(true);
  Character a = Mover(), b = Mover(), c = Mover(), d = Mover();
  a.data.behaviour = b.data.behaviour = PATH_BEHAVE_WANDER;
  a.data.behaviour_distance = b.data.behaviour_distance = 50;  // short: the one-anchor wander
  c.data.behaviour = PATH_BEHAVE_FLEE;
  d.data.behaviour = PATH_BEHAVE_WANDER;
  d.data.behaviour_distance = 50;
  ASSERT_TRUE(Add(a, 1, 1));
  ASSERT_TRUE(Add(c, 1, 1));  // the head has no successor yet: to the tail
  ASSERT_TRUE(Add(b, 1, 1));
  Character e = Mover();
  ASSERT_TRUE(Add(e, 1, 4));  // urgent: right behind the head
  ASSERT_TRUE(Add(d, 1, 1));
  HOLVA_PathQueueHold(false);
  Await({&a, &b, &c, &d, &e});
  std::lock_guard<std::mutex> lock(order_mutex);
  std::vector<IO_RECORD*> order;  // the worker asks for each character's data when it pops and when it solves
  for (IO_RECORD* io : solved_order)
    if (order.empty() || order.back() != io) order.push_back(io);
  const std::vector<IO_RECORD*> want{a.io(), e.io(), c.io(), b.io(), d.io()};
  EXPECT_EQ(order, want);
}

TEST_F(PathQueue, StopAndRestartWithRequestsQueued) {
  HOLVA_PathQueueHold(true);
  Character a = Mover(), b = Mover();
  ASSERT_TRUE(Add(a, 0, 3));
  ASSERT_TRUE(Add(b, 0, 4));
  HOLVA_PathQueueStop();  // the queued requests go with the worker
  EXPECT_FALSE(HOLVA_PathQueueRunning());
  EXPECT_EQ(HOLVA_PathQueueCount(), 0);
  EXPECT_FALSE(Add(a, 0, 3));  // no worker
  HOLVA_PathQueueHold(false);
  HOLVA_PathQueueStart(&grid_);
  ASSERT_TRUE(Add(a, 0, 3));
  ASSERT_TRUE(Add(b, 0, 4));
  Await({&a, &b});
  EXPECT_EQ(a.Count(), 4);
  EXPECT_EQ(b.Count(), 5);
  HOLVA_FreeAnchors(&grid_);  // the anchors' release stops the worker first
  EXPECT_FALSE(HOLVA_PathQueueRunning());
}

TEST_F(PathQueue, AStopDuringALongSearchAbandonsIt) {
  HOLVA_PathQueueStop();
  HOLVA_FreeAnchors(&grid_);
  // A large lattice and many lights: a light-avoiding search across it takes long.
  constexpr int kSide = 100;
  for (int z = 0; z < kSide; ++z)
    for (int x = 0; x < kSide; ++x) {
      NAV_ANCHOR a;
      a.pos = {x * 100.0f, 0, z * 100.0f};
      a.radius = 50, a.height = -165;
      HOLVA_AppendAnchor(&grid_, a);
    }
  for (int z = 0; z < kSide; ++z)
    for (int x = 0; x < kSide; ++x) {
      NAV_ANCHOR& a = grid_.anchors[x + kSide * z];
      a.links = static_cast<s32*>(std::malloc(sizeof(s32) * 4));
      if (x > 0) a.links[a.link_count++] = x - 1 + kSide * z;
      if (x + 1 < kSide) a.links[a.link_count++] = x + 1 + kSide * z;
      if (z > 0) a.links[a.link_count++] = x + kSide * (z - 1);
      if (z + 1 < kSide) a.links[a.link_count++] = x + kSide * (z + 1);
    }
  lamps.resize(1200);
  for (size_t i = 0; i < lamps.size(); ++i) {
    lamps[i].exists = true, lamps[i].status = 1;
    lamps[i].pos = {static_cast<float>(i % 40) * 250, 0, static_cast<float>(i / 40) * 330};
    lamps[i].fall_start = 100, lamps[i].fall_end = 400;
    lamps[i].r = lamps[i].g = lamps[i].b = 1, lamps[i].intensity = 1;
  }
  for (const PATH_LIGHT& l : lamps) lamp_table.push_back(&l);
  HOLVA_PathQueueStart(&grid_);
  Character c = Mover();
  c.data.behaviour = PATH_BEHAVE_MOVE | PATH_BEHAVE_SNEAK;  // light-avoiding
  ASSERT_TRUE(Add(c, 0, kSide * kSide - 1));
  for (int i = 0; i < 20000 && HOLVA_PathQueueState() != 2; ++i) platform::clock::Sleep(0);
  HOLVA_PathQueueStop();
  EXPECT_FALSE(HOLVA_PathQueueRunning());
  EXPECT_EQ(c.Count(), 0);  // abandoned, and answered: the way exists but was not finished
}

}  // namespace
