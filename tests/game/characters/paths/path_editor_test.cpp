// The editor's path work: deleting a path that objects and the player stand in, new names,
// names and controllers cut to fit, inserting, moving and deleting pathways with the
// selection, the path list the deletions leave, and a zone's controller.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/base/frame_times.h"
#include "game/characters/paths/path_editor.h"
#include "game/characters/paths/paths.h"
#include "game/characters/paths/zones.h"
#include "tests/game/characters/collision/collision_fixture.h"

namespace {

// Drives the editor's functions on the global path list and checks the list, the records, the
// selection and the references that objects and the player hold. Zones come from Square, which
// builds and appends them by hand; plain paths come mostly from ORV_PATHS_CreateNew. Tests about
// membership run ORV_PATHS_ManageZones first, so that the zones are really occupied. The list, the
// zone pass, its trace and the editor state are globals, so each test starts with the last three
// cleared and ends by freeing the paths.
class PathEditor : public CollisionWorld {
 protected:
  void SetUp() override {
    CollisionWorld::SetUp();
    saved_delta_ = FrameDelta;
    // The zone pass takes the number of objects it tests from the frame time; a fixed value keeps
    // that number independent of earlier tests.
    FrameDelta = 16;
    zone_pass = ZONE_PASS{};
    zone_trace = ZONE_TRACE{};
    path_editor = PATH_EDITOR_STATE{};
  }
  void TearDown() override {
    // Frees the paths a test left on the list; the editor state is cleared next because its
    // selection may still point at one of them.
    ORV_PATHS_FreeAll();
    path_editor = PATH_EDITOR_STATE{};
    FrameDelta = saved_delta_;
    CollisionWorld::TearDown();
  }
  // A square zone of the list, 1000 wide from (0, 0, 0), 500 high.
  static PATH_ZONE* Square(const char* name) {
    const float at[3] = {0, 0, 0};
    PATH_ZONE* z = ORV_PATHS_Create(name, at);
    z->height = 500;
    for (float c : {0.0f, 1.0f, 2.0f, 3.0f}) {
      // Pathway numbers start at 1, so the returned number less one is the index in the array.
      // Inserting at the current count appends.
      const s32 i = ORV_PATHS_InsertPathway(z, z->pathway_count);
      // The corners go round the edge: (0, 0), (1000, 0), (1000, 1000), (0, 1000). Another order
      // would make the outline cross itself.
      z->pathways[i - 1].offset[0] = (c == 1 || c == 2) ? 1000.0f : 0.0f;
      z->pathways[i - 1].offset[2] = (c >= 2) ? 1000.0f : 0.0f;
    }
    // The bounds derive from the origin, the height and the offsets, so they are computed once all
    // of these are set.
    ORV_PATHS_ComputeBounds(z);
    ORV_PATHS_Append(z);
    return z;
  }
  float saved_delta_ = 0;
};

TEST_F(PathEditor, DeletingAZoneClearsEveryReferenceToIt) {
  PATH_ZONE* keep = Square("keep");
  keep->origin[0] = keep->initial_position[0] = 5000;  // far away
  // Changing the origin does not update the bounds. With them recomputed the zone covers x from
  // 5000 to 6000 and cannot claim the box or the player at 500.
  ORV_PATHS_ComputeBounds(keep);
  PATH_ZONE* room = Square("room");
  // Index 0 belongs to the player and is skipped by the object part of the zone pass, so it must
  // be taken before the box is made.
  ORV_INTERACTIVE_AllocIO(0);
  IO_RECORD* box = Make(IO_ITEM, {500, -10, 500});
  box->use_path = new USE_PATH{};
  box->use_path->path = room;
  // The player's position is 170 above its feet: -170 puts them at height 0, the bottom of the
  // zone, which reaches up to -500.
  player.pos[0] = 500, player.pos[1] = -170, player.pos[2] = 500;
  ORV_PATHS_ManageZones();
  ASSERT_EQ(box->zone, room);
  ASSERT_EQ(player.current_zone, room);
  path_editor.selected = room, path_editor.selected_pathway = 2;
  path_editor.hovered = room, path_editor.hovered_pathway = 2;

  ORV_PATHS_Delete(room);
  EXPECT_EQ(box->zone, nullptr);
  EXPECT_EQ(player.current_zone, nullptr);
  EXPECT_EQ(box->use_path, nullptr) << "every object stops following a path";
  EXPECT_EQ(path_editor.selected, nullptr);
  EXPECT_EQ(path_editor.selected_pathway, -1);
  EXPECT_EQ(path_editor.hovered, nullptr);
  ASSERT_EQ(path_count, 1);
  EXPECT_EQ(path_list[0], keep);
  // The next passes find nothing to leave (they would read the freed zone's name).
  const s32 mark = zone_trace.total;
  for (int i = 0; i < 3; ++i) ORV_PATHS_ManageZones();
  EXPECT_EQ(zone_trace.total, mark);

  ORV_PATHS_Delete(keep);
  EXPECT_EQ(path_count, 0);
  EXPECT_EQ(path_list, nullptr) << "the list is freed when empty";
}

TEST_F(PathEditor, NewPathsTakeTheFirstFreeNumber) {
  const float at[3] = {10, 20, 30};
  PATH_ZONE* first = ORV_PATHS_CreateNew(at);
  EXPECT_STREQ(first->name, "NewPath0001");
  EXPECT_EQ(first->pathway_count, 1);
  EXPECT_FLOAT_EQ(first->origin[2], 30);
  PATH_ZONE* second = ORV_PATHS_CreateNew(at);
  PATH_ZONE* third = ORV_PATHS_CreateNew(at);
  EXPECT_STREQ(third->name, "NewPath0003");
  ORV_PATHS_Delete(second);
  // With number 2 deleted and number 1 renamed to 4, the names in use are 3 and 4. The next three
  // paths therefore get 1, 2 and 5; the last shows that the lower-case name still blocks its
  // number.
  ORV_PATHS_Rename(first, "newpath0004");  // names compare without case
  EXPECT_STREQ(ORV_PATHS_CreateNew(at)->name, "NewPath0001");
  EXPECT_STREQ(ORV_PATHS_CreateNew(at)->name, "NewPath0002");
  EXPECT_STREQ(ORV_PATHS_CreateNew(at)->name, "NewPath0005");
  EXPECT_EQ(ORV_PATHS_FindByName(""), nullptr);
}

TEST_F(PathEditor, NamesAndControllersAreCutToFit) {
  const float at[3] = {0, 0, 0};
  PATH_ZONE* path = ORV_PATHS_Create("p", at);
  ORV_PATHS_Append(path);
  const std::string long_name(100, 'n'), long_controller(100, 'c');
  struct Case {
    const char* what;
    void (*set)(PATH_ZONE*, const char*);
    const char* (*get)(const PATH_ZONE*);
  } cases[] = {{"rename", ORV_PATHS_Rename, [](const PATH_ZONE* p) -> const char* { return p->name; }},
               {"controller", ORV_PATHS_SetController, [](const PATH_ZONE* p) -> const char* { return p->controller; }}};
  for (const Case& c : cases) {
    c.set(path, long_name.c_str());
    // 63 characters are kept, which leaves the last place of a 64-byte field for the terminating
    // zero.
    EXPECT_EQ(std::string(c.get(path)), long_name.substr(0, 63)) << c.what;
    // A short text after the long one shows that nothing of the longer text remains visible.
    c.set(path, "short_0001");
    EXPECT_STREQ(c.get(path), "short_0001") << c.what;
  }
  ORV_PATHS_SetController(path, nullptr);
  EXPECT_STREQ(path->controller, "");
}

TEST_F(PathEditor, AControllerHearsThePlayerComeAndGo) {
  PATH_ZONE* room = Square("room");
  ORV_INTERACTIVE_AllocIO(0);
  // The guard stands outside the room, so it takes part only as the controller.
  IO_RECORD* guard = Make(IO_NPC, {5000, 0, 5000});
  ORV_INTERACTIVE_SetModelPath(guard, "graph\\obj3d\\interactive\\npc\\guard\\guard.pxo");
  ORV_INTERACTIVE_SetIdent(guard, 7);
  char name[64];
  // A controller is found by its script name, which is built from the model's file name and the
  // ident, so both must be set before the name is asked for.
  ORV_INTERACTIVE_GetScriptName(guard, name, sizeof name);
  ORV_PATHS_SetController(room, name);
  player.pos[0] = 500, player.pos[1] = -170, player.pos[2] = 500;
  ORV_PATHS_ManageZones();
  player.pos[0] = 2000;
  ORV_PATHS_ManageZones();
  std::vector<std::string> got;
  for (s32 i = 0; i < zone_trace.total; ++i) {
    const ZONE_EVENT& e = zone_trace.entries[i];
    if (e.receiver == guard) got.push_back(std::to_string(e.event) + " " + e.params);
  }
  // Event 40 comes from the pass with the player at x = 500, event 38 from the one at 2000, beyond
  // the edge at 1000. The zone's name is sent in capitals.
  EXPECT_EQ(got, (std::vector<std::string>{"40 PLAYER ROOM", "38 PLAYER ROOM"}));
}

TEST_F(PathEditor, PathwaysInsertedMovedAndDeleted) {
  const float at[3] = {100, 0, 100};
  PATH_ZONE* path = ORV_PATHS_CreateNew(at);
  EXPECT_EQ(ORV_PATHS_InsertPathway(path, 99), 2);  // clamped to the end
  EXPECT_EQ(ORV_PATHS_InsertPathway(path, 2), 3);
  ASSERT_EQ(path->pathway_count, 3);
  const float p2[3] = {50, 0, 0}, p3[3] = {50, 0, 50};
  // For pathways after the first the place is an offset from the origin: 50 here with the origin
  // at 100 gives the upper bound of 150 checked below.
  ORV_PATHS_EditPathways(path, 2, PATHWAY_EDIT_PLACE | PATHWAY_EDIT_TIME, p2, 0, 1000);
  ORV_PATHS_EditPathways(path, 3, PATHWAY_EDIT_PLACE | PATHWAY_EDIT_FLAGS, p3, 1, 0);
  EXPECT_EQ(path->pathways[2].flags, 1);
  EXPECT_FLOAT_EQ(path->pathways[1].time, 1000);
  EXPECT_FLOAT_EQ(path->bounds_high[0], 150);

  // Placing the first pathway moves the path and leaves every other pathway where it was.
  const float moved[3] = {0, 0, 0};
  // The place of the first pathway is a world position and becomes the origin. As the origin goes
  // from 100 to 0, the offsets of the others grow by 100, from 50 to 150.
  ORV_PATHS_EditPathways(path, 1, PATHWAY_EDIT_PLACE, moved, 0, 0);
  EXPECT_FLOAT_EQ(path->origin[0], 0);
  EXPECT_FLOAT_EQ(path->pathways[1].offset[0], 150);
  EXPECT_FLOAT_EQ(path->pathways[2].offset[2], 150);
  // A displacement of the first pathway does the same.
  const float by[3] = {10, 0, 0};
  ORV_PATHS_EditPathways(path, 1, PATHWAY_EDIT_MOVE, by, 0, 0);
  // The origin is now 10 and the offset 140, so the sum is unchanged.
  EXPECT_FLOAT_EQ(path->origin[0] + path->pathways[1].offset[0], 150);
  // From pathway 2 to the end.
  const float lift[3] = {0, -5, 0};
  ORV_PATHS_EditPathways(path, 2, PATHWAY_EDIT_MOVE | PATHWAY_EDIT_TO_END, lift, 0, 0);
  EXPECT_FLOAT_EQ(path->pathways[1].offset[1], -5);
  EXPECT_FLOAT_EQ(path->pathways[2].offset[1], -5);
  EXPECT_FLOAT_EQ(path->pathways[0].offset[1], 0);
  ORV_PATHS_EditPathways(path, 4, PATHWAY_EDIT_TIME, nullptr, 0, 5);  // beyond the count: nothing
  ORV_PATHS_EditPathways(path, 0, PATHWAY_EDIT_TIME, nullptr, 0, 5);

  path_editor.selected = path, path_editor.selected_pathway = 2;
  ORV_PATHS_DeletePathway(path, 2);
  ASSERT_EQ(path->pathway_count, 2);
  EXPECT_EQ(path->pathways[1].flags, 1) << "the pathways after it move down";
  EXPECT_EQ(path_editor.selected_pathway, 2) << "the selection moves to the last pathway";
  ORV_PATHS_DeletePathway(path, 2);
  // The record is freed along with its last pathway, so only the globals may be looked at
  // afterwards.
  ORV_PATHS_DeletePathway(path, 1);  // the only one: the path goes
  EXPECT_EQ(path_count, 0);
  EXPECT_EQ(path_editor.selected, nullptr);
}

}  // namespace
