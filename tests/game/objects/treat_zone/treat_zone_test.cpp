// The treat zone's rebuild (cadence, membership, ON TREATOUT and handlers that spawn or
// release), objects on use paths with their waypoint events, invisibility and the eased
// drawing height of characters.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/base/frame_times.h"
#include "game/characters/paths/paths.h"
#include "game/objects/object_services.h"
#include "game/objects/treat_zone/object_draw.h"
#include "game/objects/scripts/commands/script_commands.h"
#include "game/objects/treat_zone/treat_zone.h"
#include "tests/game/objects/scripts/script_fixture.h"

namespace {

// Fixture for the zone's tests: a default camera at the origin is the active one, so an object's x
// alone sets its distance, and the clock stands still. Globals that the tests change here (camera,
// frame step) are saved in SetUp and put back in TearDown.
class TreatZone : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    saved_camera_ = active_camera;
    camera_ = HOLVA_DefaultCamera();
    camera_.transform.pos = {0, 0, 0};
    active_camera = &camera_;
    // A fresh state makes the first Update of a test rebuild, whatever an earlier test left in the
    // call count or the saved camera position.
    treat_zone_state = TREAT_ZONE_STATE{};
    saved_frame_ = FrameDelta;
    // Held at 10000 ms, the moment at which Follower's paths start too.
    ORV_TIME_SetTo(10000);
    ORV_TIME_Hold();
  }
  void TearDown() override {
    ORV_TIME_Resume();
    FrameDelta = saved_frame_;
    ORV_TREATZONE_Clear();
    // Use paths go first, while the table still lists their owners and before ORV_PATHS_FreeAll
    // frees the paths they point to.
    for (s32 i = 0; i < interactive_table.count; ++i)
      if (IO_RECORD* io = interactive_table.io[i]) {
        delete io->use_path;
        io->use_path = nullptr;
      }
    ORV_PATHS_FreeAll();
    // camera_ dies with the fixture, so the global must not keep pointing to it.
    active_camera = saved_camera_;
    ScriptTest::TearDown();
  }
  static IO_RECORD* At(IO_RECORD* io, float x) {
    io->position = {x, 0, 0};
    io->presence = IO_IN_SCENE;
    return io;
  }
  // Membership of the list is checked apart from IO_STATE_IN_ZONE, because the two can differ: a
  // neighbour is listed without the flag, and an object that refused ON TREATOUT keeps the flag
  // without being listed.
  static bool Listed(const IO_RECORD* io) {
    for (s32 i = 0; i < treat_zone.count; ++i)
      if (treat_zone.entries[i].io == io) return true;
    return false;
  }

  CAMERA_STATE camera_{};

 private:
  CAMERA_STATE* saved_camera_ = nullptr;
  float saved_frame_ = 0;
};

TEST_F(TreatZone, RebuildsEveryThirdCallAndAtOnceAfterACameraJump) {
  std::vector<int> rebuilt;
  for (int call = 1; call <= 8; ++call)
    if (ORV_TREATZONE_Update(0)) rebuilt.push_back(call);
  EXPECT_EQ(rebuilt, (std::vector<int>{1, 4, 7}));

  // Call 9 would not rebuild; a jump of 150 units does, and the count restarts from it.
  camera_.transform.pos.x = 150;
  EXPECT_TRUE(ORV_TREATZONE_Update(0));
  EXPECT_FALSE(ORV_TREATZONE_Update(0));
  EXPECT_FALSE(ORV_TREATZONE_Update(0));
  // The rebuild after the jump counts as the first call of a new round, so the next two calls do
  // nothing and this one, the third after it, rebuilds.
  EXPECT_TRUE(ORV_TREATZONE_Update(0));
  camera_.transform.pos.x = 220;  // 70 from the saved position: no jump
  EXPECT_FALSE(ORV_TREATZONE_Update(0));
  EXPECT_TRUE(ORV_TREATZONE_Update(1)) << "forced";
}

// Each row changes presence or distance alone. The walker and the camera object then show two
// exceptions: a path flag overrides distance, and a camera object stays out even at 10 units until
// it is the view camera.
TEST_F(TreatZone, MembershipByPresenceDistanceAndPathFlags) {
  struct Case {
    s16 presence;
    float x;
    bool in;
  } cases[] = {
      {IO_IN_SCENE, 1000, true},       {IO_HIDDEN, 1000, true},       {IO_HIDDEN_WANDER, 1000, true},
      {IO_WORN_BY_PLAYER, 1000, true}, {IO_LINKED, 1000, false},      {IO_IN_INVENTORY, 1000, false},
      {IO_USED_UP, 1000, false},       {IO_HIDDEN_RELOAD, 1000, false}, {IO_IN_SCENE, 3300, false},
  };
  std::vector<IO_RECORD*> made;
  for (const Case& c : cases) {
    IO_RECORD* io = At(Make("graph\\obj3d\\interactive\\items\\key\\key.teo", static_cast<s32>(made.size()) + 1), c.x);
    // Must follow At, which sets every object to IO_IN_SCENE.
    io->presence = c.presence;
    made.push_back(io);
  }
  IO_RECORD* far_walker = At(Make("graph\\obj3d\\interactive\\npc\\human\\human.teo", 1, IO_NPC), 20000);
  IO_Npc(far_walker)->path_flags = 1;
  IO_RECORD* camera_object = At(Make("graph\\obj3d\\interactive\\system\\camera\\camera.teo", 1, IO_CAMERA), 10);

  ASSERT_TRUE(ORV_TREATZONE_Update(1));
  for (size_t i = 0; i < made.size(); ++i) {
    EXPECT_EQ((made[i]->state_flags & IO_STATE_IN_ZONE) != 0, cases[i].in) << "case " << i;
    EXPECT_EQ(Listed(made[i]), cases[i].in) << "case " << i;
  }
  EXPECT_TRUE(Listed(far_walker)) << "a character on its path is treated at any distance";
  EXPECT_FALSE(Listed(camera_object)) << "a camera only as the view camera";
  script_requests.script_camera = Slot(camera_object);
  ASSERT_TRUE(ORV_TREATZONE_Update(1));
  EXPECT_TRUE(Listed(camera_object));
  script_requests.script_camera = -1;
  // Four rows of the table, the walker and the camera object make 6. The count comes from the last
  // rebuild, so resetting script_camera just above does not change it yet.
  EXPECT_EQ(treat_zone_state.in_zone, 6);
  // The editor's show-all mode treats cameras and markers by their distance.
  ORV_OBJECTS_Hooks().editor_view = [] {
    OBJECTS_EDITOR_VIEW v;
    v.show_all = true;
    return v;
  };
  // script_camera is -1 again, so only show_all can bring the camera object in here.
  ASSERT_TRUE(ORV_TREATZONE_Update(1));
  EXPECT_TRUE(Listed(camera_object));
}

TEST_F(TreatZone, LeavingSendsTreatOutAndARefusalKeepsTheFlag) {
  IO_RECORD* accepts = At(WithScript("ON TREATOUT {\n INC #out 1\n ACCEPT\n}\n", IO_NPC), 100);
  IO_RECORD* refuses = At(WithScript("ON TREATOUT {\n INC #refused 1\n REFUSE\n}\n", IO_NPC), 100);
  // Both must be taken in first: ON TREATOUT goes to objects that carry the in-zone flag and are
  // found outside.
  ASSERT_TRUE(ORV_TREATZONE_Update(1));
  ASSERT_TRUE(accepts->state_flags & IO_STATE_IN_ZONE);
  // Bit 0 is what keeps a distant character treated. With 0x3 it stays; with 0x2 below, the bit is
  // gone and it leaves at the next rebuild.
  IO_Npc(accepts)->path_flags = 0x3;
  accepts->position.x = refuses->position.x = 5000;
  ASSERT_TRUE(ORV_TREATZONE_Update(1));
  EXPECT_EQ(Global("#out"), 0) << "a character on its path stays treated";
  EXPECT_EQ(Global("#refused"), 1);
  IO_Npc(accepts)->path_flags = 0x2;
  ASSERT_TRUE(ORV_TREATZONE_Update(1));
  EXPECT_EQ(Global("#out"), 1);
  EXPECT_EQ(Global("#refused"), 2) << "still marked as treated, so it leaves again";
  EXPECT_FALSE(accepts->state_flags & IO_STATE_IN_ZONE);
  EXPECT_TRUE(refuses->state_flags & IO_STATE_IN_ZONE) << "kept by its refusal";
  EXPECT_FALSE(Listed(refuses));
  // Leaving the zone does not touch the remaining path flags.
  EXPECT_EQ(IO_Npc(accepts)->path_flags, 0x2);

  ASSERT_TRUE(ORV_TREATZONE_Update(1));
  EXPECT_EQ(Global("#out"), 1) << "the one that accepted left once";
}

// Makes twenty objects (the table grows and moves); releases the running object.
s32 SpawnMany(SCRIPT_RUN&) {
  for (int i = 0; i < 20; ++i) {
    IO_RECORD* io = ORV_INTERACTIVE_AllocIO(1);
    io->object_flags |= IO_ITEM;
    io->kind_data = new ITEM_DATA{};
    // With this presence, and a position near the camera, the running rebuild can take the new
    // objects in.
    io->presence = IO_IN_SCENE;
  }
  return SCRIPT_GO_ON;
}
// Answers accepted where SpawnMany answers go on, since the object whose script is running no
// longer exists after the release.
s32 ReleaseSelf(SCRIPT_RUN& run) {
  ORV_INTERACTIVE_ReleaseIO(run.io);
  return SCRIPT_ACCEPTED;
}
const SCRIPT_COMMAND kTreatCommands[] = {{"ZZSPAWNMANY", SpawnMany}, {"ZZRELEASEME", ReleaseSelf}};

// The handler first makes the table grow, then removes its own object, all inside the rebuild's
// walk. A walk that kept a pointer into the old table, or used the object after its event, would
// break here.
TEST_F(TreatZone, HandlersThatSpawnOrReleaseDuringTheRebuild) {
  ORV_SCRIPT_AddCommands(kTreatCommands, 2);
  IO_RECORD* leaving = At(WithScript("ON TREATOUT {\n ZZSPAWNMANY\n ZZRELEASEME\n ACCEPT\n}\n", IO_NPC), 100);
  IO_RECORD* after = At(WithScript("ON TREATOUT {\n INC #after 1\n ACCEPT\n}\n", IO_NPC), 100);
  // Read now, because the pointer is no longer valid once the handler has released the object.
  const s32 slot = Slot(leaving);
  ASSERT_TRUE(ORV_TREATZONE_Update(1));
  leaving->position.x = after->position.x = 5000;
  ASSERT_TRUE(ORV_TREATZONE_Update(1));
  EXPECT_EQ(Global("#after"), 1) << "the objects after the released one are still walked";
  EXPECT_EQ(interactive_table.io[slot], nullptr);
  // Two scripted objects plus twenty spawned ones. The spawning comes before the release, so the
  // freed slot is not reused by them.
  EXPECT_GE(interactive_table.count, 22);
  // The spawned objects at the camera were taken in by the same rebuild.
  for (s32 i = 1; i < interactive_table.count; ++i)
    if (IO_RECORD* io = interactive_table.io[i]; io && (io->object_flags & IO_ITEM)) {
      EXPECT_TRUE(Listed(io)) << i;
    }
}

TEST_F(TreatZone, NeighboursOfTreatedObjectsAreListed) {
  // (Distances are fast distances: 3000 counts as 3147, 3250 as 3337, 250 as 250.)
  IO_RECORD* near = At(Make("graph\\obj3d\\interactive\\fix_inter\\door\\door.teo", 1, IO_FIX), 3000);
  IO_RECORD* beside = At(Make("graph\\obj3d\\interactive\\fix_inter\\door\\door.teo", 2, IO_FIX), 3250);
  // Stands exactly where the listed door beside it stands, so its kind alone keeps it out.
  IO_RECORD* item = At(Make("graph\\obj3d\\interactive\\items\\key\\key.teo", 1), 3250);
  // 450 from the nearer neighbour, 700 from the treated door: out of a neighbour's reach.
  IO_RECORD* far = At(Make("graph\\obj3d\\interactive\\fix_inter\\door\\door.teo", 3, IO_FIX), 3700);
  IO_RECORD* hero = ORV_INTERACTIVE_AllocIO(0);
  ASSERT_NE(hero, nullptr);
  ASSERT_TRUE(ORV_TREATZONE_Update(1));
  EXPECT_TRUE(Listed(near));
  EXPECT_TRUE(Listed(beside));
  EXPECT_FALSE(beside->state_flags & IO_STATE_IN_ZONE) << "a neighbour is listed, not treated";
  EXPECT_FALSE(Listed(item)) << "items are never neighbours";
  EXPECT_FALSE(Listed(far)) << "a neighbour lies within 300";
  // The hero is allocated after the four other objects and still heads the list.
  EXPECT_EQ(treat_zone.entries[0].io, hero);
}

// A camera object that aimed before eases its aim from the last point toward its target: with
// smoothing 4000 and a step of 200 ms, one fifth of the last point and four fifths of the
// target; smoothing 0 aims at the target at once.
TEST_F(TreatZone, ACameraObjectEasesItsAimTowardItsTarget) {
  const struct {
    float smoothing;
    HOLVA_VEC3 aim;
  } kCases[] = {{4000, {800, 0, 200}}, {0, {1000, 0, 0}}};
  const float saved_delta = FrameDelta;
  FrameDelta = 200;
  IO_RECORD* box = Make("graph\\obj3d\\interactive\\fix_inter\\box\\box.teo", 1, IO_FIX);
  box->position = {1000, 0, 0};
  for (const auto& c : kCases) {
    IO_RECORD* camera = Make("graph\\obj3d\\interactive\\system\\camera\\camera.teo", 1, IO_CAMERA);
    camera->target = ORV_INTERACTIVE_GetIndex(box);
    CAMERA_STATE& cam = IO_Camera(camera)->cam;
    cam.smoothing = c.smoothing;
    cam.aimed = 1;
    // The old aim and the target lie on different axes, so both parts of the blend show: x rises
    // from 0 to 800 while z falls from 1000 to 200.
    cam.last_aim = {0, 0, 1000};
    cam.target_offset = {0, 0, 0};
    ORV_INTERACTIVE_UpdateAll();
    EXPECT_NEAR(cam.last_aim.x, c.aim.x, 1e-2) << c.smoothing;
    EXPECT_NEAR(cam.last_aim.z, c.aim.z, 1e-2) << c.smoothing;
    // Released so that the next round's UpdateAll moves only its own camera.
    ORV_INTERACTIVE_ReleaseIO(camera);
  }
  FrameDelta = saved_delta;
}

// ---- use paths ----------------------------------------------------------------------------

class UsePaths : public TreatZone {
 protected:
  // A path of three points 100 units apart, one second each, followed forward from t = 10 s.
  IO_RECORD* Follower(const std::string& script) {
    const float origin[3] = {0, 0, 0};
    PATH_ZONE* path = ORV_PATHS_Create("walk", origin);
    path->pathway_count = 3;
    // calloc zeroes the fields that are not set below. The points stand at x = 0, 100 and 200,
    // reached at 10, 11 and 12 s.
    path->pathways = static_cast<PATHWAY*>(std::calloc(3, sizeof(PATHWAY)));
    for (int i = 0; i < 3; ++i) path->pathways[i].offset[0] = 100.0f * i, path->pathways[i].time = 1000;
    ORV_PATHS_Append(path);
    IO_RECORD* io = WithScript(script, IO_NPC);
    io->use_path = new USE_PATH{};
    io->use_path->path = path;
    io->use_path->start_time = io->use_path->current_time = 10000;
    io->use_path->flags = USE_PATH_FORWARD;
    return io;
  }
  // Sets and freezes the clock, then runs one update, so a test can jump to any moment of the
  // path.
  static void RunAt(float t) {
    ORV_TIME_SetTo(t);
    ORV_TIME_Hold();
    ORV_INTERACTIVE_UpdateAll();
  }
};

TEST_F(UsePaths, WaypointsAndTheEndAreReportedOnce) {
  IO_RECORD* io = Follower(
      "ON WAYPOINT {\n INC #wp 1\n SET #last ^#PARAM1\n ACCEPT\n}\n"
      "ON WAYPOINT1 {\n INC #custom1 1\n ACCEPT\n}\n"
      "ON WAYPOINT2 {\n INC #custom2 1\n ACCEPT\n}\n"
      "ON PATHEND {\n INC #end 1\n ACCEPT\n}\n");
  RunAt(10500);
  // Half of segment 0's second has passed, so x is half of 100.
  EXPECT_NEAR(io->position.x, 50, 0.05);  // (the clock is held a moment after it is set)
  EXPECT_EQ(Global("#wp"), 1) << "segment 0 begins: waypoint 0";
  RunAt(11500);
  EXPECT_NEAR(io->position.x, 150, 0.05);
  EXPECT_EQ(Global("#wp"), 2);
  EXPECT_EQ(Global("#custom1"), 1);
  // Half a second past the last point: x stops at 200, and the last waypoint, its numbered event
  // and ON PATHEND all come in this one update.
  RunAt(12500);
  EXPECT_NEAR(io->position.x, 200, 0.05);
  EXPECT_EQ(Global("#wp"), 3);
  EXPECT_EQ(Global("#last"), 2);
  EXPECT_EQ(Global("#custom2"), 1);
  EXPECT_EQ(Global("#end"), 1);
  // The mark of a finished path; the two later updates send nothing more.
  EXPECT_EQ(io->use_path->last_waypoint, -2);
  RunAt(13000);
  RunAt(14000);
  EXPECT_EQ(Global("#wp"), 3) << "nothing after the end";
  EXPECT_EQ(Global("#end"), 1);
}

TEST_F(UsePaths, AReleasedFollowerStopsItsEvents) {
  ORV_SCRIPT_AddCommands(kTreatCommands, 2);
  // ON WAYPOINT is sent before the numbered ON WAYPOINT0, so the release falls between the two.
  // The returned pointer is dropped because the object does not survive RunAt.
  Follower("ON WAYPOINT {\n INC #wp 1\n ZZRELEASEME\n ACCEPT\n}\nON WAYPOINT0 {\n INC #custom 1\n ACCEPT\n}\n");
  RunAt(10500);
  EXPECT_EQ(Global("#wp"), 1);
  EXPECT_EQ(Global("#custom"), 0) << "no event after the object is gone";
}

// ---- invisibility and eased height ------------------------------------------------------

TEST_F(TreatZone, InvisibilityFadesButSetTransparencyValuesStay) {
  IO_RECORD* io = Make("graph\\obj3d\\interactive\\npc\\human\\human.teo", 1, IO_NPC);
  FrameDelta = 300;
  io->state_flags |= IO_STATE_INVISIBLE;
  // A step of 300 ms changes the value by 0.3, as the fade back to 0.7 shows. Four such steps
  // would give 1.2, so the value is held at 1.
  for (int i = 0; i < 4; ++i) ORV_INTERACTIVE_UpdateInvisibility(io);
  EXPECT_FLOAT_EQ(io->invisibility, 1);
  io->state_flags &= ~IO_STATE_INVISIBLE;
  ORV_INTERACTIVE_UpdateInvisibility(io);
  EXPECT_FLOAT_EQ(io->invisibility, 0.7f);
  // A value above 1 is a set transparency, which neither state of the invisible flag may fade.
  io->invisibility = 1.3f;
  for (u16 flags : {IO_STATE_INVISIBLE, u16(0)}) {
    io->state_flags = flags;
    ORV_INTERACTIVE_UpdateInvisibility(io);
    EXPECT_FLOAT_EQ(io->invisibility, 1.3f);
  }
}

TEST_F(TreatZone, VisualHeightEasesTowardThePosition) {
  // The step is frame * 0.25 * (0.6 + 0.9 * gap / 120). From -100 over 16 ms that is 4 * 1.35 =
  // 5.4, giving -94.6. Gaps below 10 move at a tenth of it, and between 10 and 15 the factor grows
  // from 0.1 to 1, so a gap of 12 gets 0.46. In the last row the step would be about 15 for a gap
  // of 1, so it stops at 0.
  struct Case {
    float visual, frame, expected;
  } cases[] = {
      {-99999, 16, 0},                            // snaps
      {-200, 16, -120 + 16 * 0.25f * 1.5f},       // the gap is cut to 120
      {-100, 16, -100 + 16 * 0.25f * (0.6f + 0.75f)},
      {5, 16, 5 - 16 * 0.25f * (0.6f + 0.9f * 5 / 120) * 0.1f},  // below 10: a tenth, from below
      {-12, 10, -12 + 10 * 0.25f * (0.6f + 0.09f) * (0.1f + 0.9f * 2 / 5)},  // blended
      {-1, 1000, 0},                              // never past the position
  };
  IO_RECORD* io = Make("graph\\obj3d\\interactive\\npc\\human\\human.teo", 1, IO_NPC);
  for (const Case& c : cases) {
    IO_Npc(io)->visual_y = c.visual;
    FrameDelta = c.frame;
    ORV_INTERACTIVE_SmoothNPCVisualY(io);
    EXPECT_NEAR(IO_Npc(io)->visual_y, c.expected, 1e-3) << c.visual;
  }
  io->position.y = 40;
  // Takes the position's height at once, without easing.
  ORV_INTERACTIVE_ResetNPCVisualY(io);
  EXPECT_FLOAT_EQ(IO_Npc(io)->visual_y, 40);
}

// The drawing pass eases a character's height as it draws it: a fresh character (its snap
// mark) is drawn at its position's height, never 99999 units above it.
TEST_F(TreatZone, TheDrawingPassDrawsACharacterAtItsEasedHeight) {
  IO_RECORD* io = At(Make("graph\\obj3d\\interactive\\npc\\human\\human.teo", 1, IO_NPC), 100);
  io->position.y = 40;
  // Set by hand, since no rebuild runs in this test.
  io->state_flags |= IO_STATE_IN_ZONE;
  ANIM_CACHE_SLOT wait;  // an animation on layer 0: the animated drawing
  io->layers[0].cur_anim = &wait;
  IO_Npc(io)->visual_y = -99999.0f;
  FrameDelta = 16;
  ORV_INTERACTIVE_RenderAll(nullptr, 0, 3200);
  EXPECT_FLOAT_EQ(IO_Npc(io)->visual_y, 40);
  io->position.y = 100;  // it stepped down: the drawn height follows by easing
  ORV_INTERACTIVE_RenderAll(nullptr, 0, 3200);
  // The gap is 60, so one 16 ms step is 4 * 1.05 = 4.2 and the height comes to about 44.2.
  EXPECT_GT(IO_Npc(io)->visual_y, 40);
  EXPECT_LT(IO_Npc(io)->visual_y, 100);
  // wait is a local, so the layer must let go of it before the fixture's teardown handles the
  // object.
  io->layers[0].cur_anim = nullptr;
}

}  // namespace
