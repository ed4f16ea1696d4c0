// Zone membership: a concave zone and the points above and below it, objects tested per
// frame by the frame time, object and player moving between overlapping zones, the
// just-loaded exception, leaving a zone cancelling a level change, and the zone settings.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/base/frame_times.h"
#include "engine/render/atmosphere.h"
#include "game/characters/paths/paths.h"
#include "game/characters/paths/zones.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/object_services.h"
#include "tests/game/characters/collision/collision_fixture.h"

namespace {

// A zone over the (x, z) corners, from the origin's height 100 upwards.
struct Zone {
  PATH_ZONE zone;
  // Owns the corners; zone.pathways only points into this vector. A copied Zone would still point
  // at the corners of the original, and such a zone must never reach ORV_PATHS_FreeAll.
  std::vector<PATHWAY> ways;
  Zone(const char* name, std::vector<std::pair<float, float>> corners, float y = 0, s32 height = 100) {
    std::snprintf(zone.name, sizeof zone.name, "%s", name);
    zone.height = height;
    zone.origin[1] = y;
    for (auto [x, z] : corners) ways.push_back(PATHWAY{{x, 0, z}, 0, 0});
    // Taken only after the last push_back, since a growing vector moves its elements.
    zone.pathways = ways.data();
    zone.pathway_count = static_cast<s32>(ways.size());
    // The bounds start inside out, so the first corner replaces both the low and the high value.
    zone.bounds_low[0] = zone.bounds_low[2] = 1e10f, zone.bounds_high[0] = zone.bounds_high[2] = -1e10f;
    for (auto [x, z] : corners) {
      zone.bounds_low[0] = std::min(zone.bounds_low[0], x), zone.bounds_high[0] = std::max(zone.bounds_high[0], x);
      zone.bounds_low[2] = std::min(zone.bounds_low[2], z), zone.bounds_high[2] = std::max(zone.bounds_high[2], z);
    }
    // Y grows downwards: the origin's height is the high bound and the top is the low one. A zone
    // at 0 with height 100 spans -100 to 0.
    zone.bounds_low[1] = y - height, zone.bounds_high[1] = y;
  }
};

// Puts zones made by the test itself on the global path list, runs ORV_PATHS_ManageZones and reads
// the events sent from zone_trace. The tests own the zones, so the list is only pointed at them
// and never freed.
class Zones : public CollisionWorld {
 protected:
  void SetUp() override {
    CollisionWorld::SetUp();
    saved_delta_ = FrameDelta;
    FrameDelta = 16;
    zone_pass = ZONE_PASS{};
    zone_trace = ZONE_TRACE{};
    // -1 stands for no level change waiting.
    script_requests.level_change_trigger = -1;
    DesiredAtmosphere = ATMOSPHERE_STATE{};
  }
  void TearDown() override {
    // The zones were locals of the test body and are already gone here, so the list and the
    // player's zone are dropped without being read or freed.
    path_list = nullptr, path_count = 0;
    player.current_zone = nullptr;
    FrameDelta = saved_delta_;
    script_requests.level_change_trigger = -1;
    DesiredAtmosphere = ATMOSPHERE_STATE{};
    CollisionWorld::TearDown();
  }
  void Use(std::vector<PATH_ZONE*> zones) {
    // The fixture keeps the array, because path_list points straight into it.
    list_ = zones;
    path_list = list_.data();
    path_count = static_cast<s32>(list_.size());
  }
  // The events of the trace from entry `from` on, as "event receiver-index params".
  std::vector<std::string> Events(s32 from = 0) const {
    std::vector<std::string> out;
    for (s32 i = from; i < zone_trace.total; ++i) {
      // The trace is a ring while total keeps counting, hence the modulo. Entries from `from` on
      // are intact only if no more than ZONE_TRACE_SIZE events came since.
      const ZONE_EVENT& e = zone_trace.entries[i % ZONE_TRACE_SIZE];
      // The index is looked up now, not when the event was sent, so a receiver must still exist
      // when the events are read.
      out.push_back(std::to_string(e.event) + " " + std::to_string(ORV_INTERACTIVE_GetIndex(e.receiver)) + " " +
                    e.params);
    }
    return out;
  }
  std::vector<PATH_ZONE*> list_;
  float saved_delta_ = 0;
};

// An L: the square 0..200 without its corner 100..200 x 100..200.
const std::vector<std::pair<float, float>> kL = {{0, 0}, {200, 0}, {200, 100}, {100, 100}, {100, 200}, {0, 200}};

TEST_F(Zones, ConcaveZoneAndPointsAboveAndBelow) {
  // The point (150, 150) lies within the bounds but in the missing corner, so the bounds alone
  // would wrongly accept it. In height, -100 is still inside, while -101 and 1 are not.
  Zone l("ell", kL, 0, 100);
  struct Case {
    float x, y, z;
    s32 inside;
  } cases[] = {{50, -50, 50, 1},  {150, -50, 50, 1},  {50, -50, 150, 1}, {150, -50, 150, 0},
               {50, -101, 50, 0}, {50, 1, 50, 0},     {50, -100, 50, 1}, {250, -50, 50, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(ORV_PATHS_IsPointInZone(&l.zone, c.x, c.y, c.z), c.inside) << c.x << " " << c.y << " " << c.z;
}

TEST_F(Zones, ObjectsTestedByFrameTimeSkippingThePlayer) {
  Zone z("room", {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}, 0, 500);
  Use({&z.zone});
  ORV_INTERACTIVE_AllocIO(0);
  // With the player at index 0, the items take the indices 1 to 29.
  for (int i = 0; i < 29; ++i) Make(IO_ITEM, {500, -10, 500});
  ASSERT_EQ(interactive_table.count, 30);
  FrameDelta = 8;  // ten objects
  ORV_PATHS_ManageZones();
  // Indices 1 to 10 were tested; the cursor names the next one.
  EXPECT_EQ(zone_pass.cursor, 11);
  s32 entered = 0;
  // Counts the enter events (39) except those sent to index 0, the player.
  for (const std::string& e : Events()) entered += e.rfind("39 ", 0) == 0 && e.rfind("39 0 ", 0) != 0;
  EXPECT_EQ(entered, 10);
  FrameDelta = 100;  // fifty: the cursor wraps past the end back to 1
  ORV_PATHS_ManageZones();
  // The cursor runs over 29 indices starting at 1, so it is made zero-based for the modulo: (10 +
  // 50) % 29 = 2, plus 1 gives 3.
  EXPECT_EQ(zone_pass.cursor, (11 - 1 + 50) % 29 + 1);
}

TEST_F(Zones, ObjectAndPlayerBetweenOverlappingZones) {
  Zone a("zone_a", {{0, 0}, {600, 0}, {600, 1000}, {0, 1000}}, 0, 500);
  Zone b("zone_b", {{400, 0}, {1000, 0}, {1000, 1000}, {400, 1000}}, 0, 500);
  Use({&a.zone, &b.zone});
  IO_RECORD* self = ORV_INTERACTIVE_AllocIO(0);
  IO_RECORD* box = Make(IO_ITEM, {100, -10, 500});
  const s32 box_index = ORV_INTERACTIVE_GetIndex(box);
  player.pos[0] = 100, player.pos[1] = -170, player.pos[2] = 500;
  ORV_PATHS_ManageZones();
  EXPECT_EQ(box->zone, &a.zone);
  EXPECT_EQ(player.current_zone, &a.zone);
  const s32 mark = zone_trace.total;
  // 100 lies only in the first zone and 800 only in the second, so a single pass must report
  // leaving before entering. The mark hides the events of the first pass.
  box->position = {800, -10, 500};
  player.pos[0] = 800;
  ORV_PATHS_ManageZones();
  const std::string i = std::to_string(box_index);
  EXPECT_EQ(Events(mark), (std::vector<std::string>{"37 " + i + " ZONE_A", "39 " + i + " ZONE_B"}));
  EXPECT_EQ(player.current_zone, &b.zone);  // the player gets neither event (no controllers)
  EXPECT_NE(self, nullptr);
}

TEST_F(Zones, JustLoadedIngotMakerSendsNothingAtFirst) {
  Zone z("Ingot_Maker", {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}, 0, 500);
  Use({&z.zone});
  IO_RECORD* box = Make(IO_ITEM, {500, -10, 500});
  // The exception lasts for one pass. That pass records the box's zone without an event, so the
  // next one finds no change to report.
  zone_pass.just_loaded = true;
  ORV_PATHS_ManageZones();
  EXPECT_EQ(box->zone, &z.zone);
  EXPECT_EQ(zone_trace.total, 0);
  EXPECT_FALSE(zone_pass.just_loaded);
  ORV_PATHS_ManageZones();  // simply inside
  EXPECT_EQ(zone_trace.total, 0);
}

TEST_F(Zones, PlayerEnteringAppliesSettingsAndLeavingCancelsALevelChange) {
  Zone z("fog_room", {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}, 0, 500);
  z.zone.flags = 0x4 | 0x8;
  z.zone.fog_colour[0] = 0.5f, z.zone.far_clip = 2000;
  Use({&z.zone});
  IO_RECORD* self = ORV_INTERACTIVE_AllocIO(0);
  ASSERT_NE(self, nullptr);
  player.pos[0] = 500, player.pos[1] = -170, player.pos[2] = 500;
  ORV_PATHS_ManageZones();
  EXPECT_EQ(Events(), (std::vector<std::string>{"39 0 FOG_ROOM"}));
  // The wanted atmosphere was cleared in SetUp, so the exact comparison also shows that the zone
  // asked for nothing else.
  EXPECT_EQ(DesiredAtmosphere.flags, ATMOSPHERE_WANT_COLOUR | ATMOSPHERE_WANT_DEPTH);
  EXPECT_FLOAT_EQ(DesiredAtmosphere.fog_colour[0], 0.5f);
  EXPECT_FLOAT_EQ(DesiredAtmosphere.clip_depth, 2000);
  // Set only after the player has entered, so that leaving is what puts it back to -1.
  script_requests.level_change_trigger = 0;
  player.pos[0] = 2000;
  ORV_PATHS_ManageZones();
  // Entry 0 is the enter event checked above.
  EXPECT_EQ(Events(1), (std::vector<std::string>{"37 0 FOG_ROOM"}));
  EXPECT_EQ(script_requests.level_change_trigger, -1);
  EXPECT_EQ(player.current_zone, nullptr);
}

// An object leaving the game while it stands in a controlled zone: the controller hears ON
// CONTROLLEDZONE_LEAVE once ("<name> <ZONE>"), the object itself hears no ON LEAVEZONE.
TEST_F(Zones, AnObjectLeavingTheGameTellsItsZonesControllerOnce) {
  const struct {
    const char* what;
    s32 spawned;
    void (*leave)(IO_RECORD* io);
  } kCases[] = {
      {"released", 0, ORV_INTERACTIVE_ReleaseIO},
      {"a level's object destroyed", 0, ORV_INTERACTIVE_DestroyIO},
      {"a made object destroyed (and so released)", 1, ORV_INTERACTIVE_DestroyIO},
  };
  Zone z("hall", {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}, 0, 500);
  Use({&z.zone});
  IO_RECORD* lever = Make(IO_FIX, {2000, 0, 2000});
  ORV_INTERACTIVE_SetModelPath(lever, "graph\\obj3d\\interactive\\fix_inter\\lever\\lever.teo");
  ORV_INTERACTIVE_SetIdent(lever, 3);
  // The name is the model's file name without its extension and the ident in four digits:
  // lever.teo with ident 3 gives lever_0003.
  std::snprintf(z.zone.controller, sizeof z.zone.controller, "lever_0003");
  const std::string controller = std::to_string(ORV_INTERACTIVE_GetIndex(lever));
  for (const auto& c : kCases) {
    IO_RECORD* rat = Make(IO_NPC, {500, -10, 500});
    ORV_INTERACTIVE_SetModelPath(rat, "graph\\obj3d\\interactive\\npc\\rat\\rat.teo");
    ORV_INTERACTIVE_SetIdent(rat, 7);
    rat->spawned = c.spawned;
    // Set directly instead of by a zone pass, so no enter events are sent and the trace after the
    // mark holds only what leaving causes.
    rat->zone = &z.zone;
    const s32 mark = zone_trace.total;
    c.leave(rat);
    // Comparing the whole list proves both halves: a second controller event or an event 37 to the
    // rat would make it longer. This matters most in the last case, where destroying also
    // releases.
    EXPECT_EQ(Events(mark), (std::vector<std::string>{"38 " + controller + " rat_0007 HALL"})) << c.what;
    // A destroyed object of the level can still hold its place, so it is released before the next
    // case. The address check prevents a second release of a rat already gone, and coming after
    // the comparison keeps this release out of the events checked.
    if (ORV_INTERACTIVE_ValidIOAddress(rat)) ORV_INTERACTIVE_ReleaseIO(rat);
  }
}

}  // namespace
