// Screen picking: reach (350, or 850 while a spell waits for its target), faces beating
// rectangles, the nearer among face hits, cameras by their rectangle in the editor only, the
// list modes and the cursor's reach.
#include <gtest/gtest.h>

#include "engine/objects/object.h"
#include "app/base/interface_values.h"
#include "app/input/input_object.h"
#include "game/interface/player_keys.h"
#include "game/magic/spell_services.h"
#include "game/objects/treat_zone/object_picking.h"
#include "tests/game/objects/objects_fixture.h"

namespace {

class Picking : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    saved_camera_ = active_camera;
    camera_ = HOLVA_DefaultCamera();
    active_camera = &camera_;
    spell_waiting_for_target = false;
  }
  void TearDown() override {
    spell_waiting_for_target = false;
    for (s32 i = 0; i < interactive_table.count; ++i)
      if (IO_RECORD* io = interactive_table.io[i]; io && io->mesh) {
        HOLVA_FreeObject(io->mesh);
        io->mesh = nullptr;
      }
    active_camera = saved_camera_;
    ObjectsTest::TearDown();
  }
  // A pickable object at distance x from the player whose last drawing covered the screen
  // rectangle (100..200, 100..200); with_face: one projected face covers it too.
  static IO_RECORD* Drawn(float x, bool with_face, u32 kind = IO_FIX) {
    static s32 ident = 1;
    IO_RECORD* io = Make("graph\\obj3d\\interactive\\fix_inter\\door\\door.teo", ident++, kind);
    io->position = {x, 0, 0};
    io->presence = IO_IN_SCENE;
    io->state_flags |= IO_STATE_INTERACTIVE | IO_STATE_IN_ZONE;
    io->screen_bounds[0] = 100, io->screen_bounds[1] = 100, io->screen_bounds[2] = 200, io->screen_bounds[3] = 200;
    HV3DOBJ* mesh = HOLVA_NewObject();
    const float corners[3][2] = {{with_face ? 90.0f : 300.0f, 90}, {260, 90}, {with_face ? 90.0f : 300.0f, 260}};
    for (const auto& c : corners) {
      OBJ_VERTEX v;
      v.sx = c[0], v.sy = c[1], v.sz = 0.5f, v.rhw = 1;
      mesh->vertexlist.push_back(v);
    }
    OBJ_FACE f;
    f.vid[0] = 0, f.vid[1] = 1, f.vid[2] = 2;
    mesh->facelist.push_back(f);
    io->mesh = mesh;
    return io;
  }

  CAMERA_STATE camera_{};

 private:
  CAMERA_STATE* saved_camera_ = nullptr;
};

const POINT kAt{150, 150};

TEST_F(Picking, ReachIs350Or850WhileASpellWaits) {
  IO_RECORD* door = Drawn(400, true);
  EXPECT_EQ(ORV_INTERACTIVE_FindIOAtScreenPos(kAt, 0), nullptr);
  EXPECT_EQ(last_picked_index, -1);
  spell_waiting_for_target = true;
  EXPECT_EQ(ORV_INTERACTIVE_FindIOAtScreenPos(kAt, 0), door);
  EXPECT_EQ(last_picked_index, Slot(door));
  door->position.x = 700;  // (fast distances run up to 6% long)
  EXPECT_EQ(ORV_INTERACTIVE_FindIOAtScreenPos(kAt, 0), door);
  door->position.x = 1000;
  EXPECT_EQ(ORV_INTERACTIVE_FindIOAtScreenPos(kAt, 0), nullptr);
  EXPECT_EQ(ORV_INTERACTIVE_FindIOAtScreenPos(POINT{250, 150}, 0), nullptr) << "outside the rectangle";
}

TEST_F(Picking, AFaceBeatsARectangleAndTheNearerFaceWins) {
  Drawn(100, false);  // nearer, but only its rectangle holds the point
  IO_RECORD* far_face = Drawn(300, true);
  EXPECT_EQ(ORV_INTERACTIVE_FindIOAtScreenPos(kAt, 0), far_face);
  IO_RECORD* near_face = Drawn(200, true);
  EXPECT_EQ(ORV_INTERACTIVE_FindIOAtScreenPos(kAt, 0), near_face);
  EXPECT_EQ(last_picked_index, Slot(near_face));
}

TEST_F(Picking, LeftOutObjectsAndCameras) {
  IO_RECORD* not_interactive = Drawn(100, true);
  not_interactive->state_flags &= ~IO_STATE_INTERACTIVE;
  IO_RECORD* untreated = Drawn(100, true);
  untreated->state_flags &= ~IO_STATE_IN_ZONE;
  IO_RECORD* hidden = Drawn(100, true);
  hidden->presence = IO_HIDDEN;
  IO_RECORD* camera = Drawn(50, false, IO_CAMERA);
  EXPECT_EQ(ORV_INTERACTIVE_FindIOAtScreenPos(kAt, 0), nullptr);
  ORV_OBJECTS_Hooks().editing_mode = [] { return true; };
  EXPECT_EQ(ORV_INTERACTIVE_FindIOAtScreenPos(kAt, 0), camera) << "by its rectangle, in the editor";
}

// A worn piece (not in the scene) is picked by its rectangle in the plain pick only while
// the book is open and its inventory's pick mode is the plain one.
TEST_F(Picking, AWornPieceOnlyInTheOpenBooksPlainPickMode) {
  IO_RECORD* helmet = Drawn(100, false, IO_ITEM);
  helmet->presence = IO_WORN_BY_PLAYER;
  player.equipment[0] = static_cast<s16>(Slot(helmet));
  static s32 pick_mode = 0;
  ORV_OBJECTS_Hooks().pick_mode = [] { return pick_mode; };
  EXPECT_EQ(ORV_INTERACTIVE_FindIOAtScreenPos(kAt, 0), nullptr) << "book closed";
  player.interface_flags |= INTERFACE_FLAG_BOOK_OPEN;
  EXPECT_EQ(ORV_INTERACTIVE_FindIOAtScreenPos(kAt, 0), helmet);
  pick_mode = 1;
  EXPECT_EQ(ORV_INTERACTIVE_FindIOAtScreenPos(kAt, 0), nullptr) << "another pick mode";
  EXPECT_EQ(ORV_INTERACTIVE_FindIOAtScreenPos(kAt, 2), nullptr);
  IO_RECORD* list[PICK_LIST_SIZE];
  s32 count = 0;
  ORV_INTERACTIVE_FindIOAtScreenPos(kAt, 2, nullptr, list, &count);
  EXPECT_EQ(count, 1) << "the list modes take it in any pick mode";
  pick_mode = 0;
}

TEST_F(Picking, ListModesCollectThenSearch) {
  IO_RECORD* a = Drawn(2000, true);
  IO_RECORD* b = Drawn(3000, true);
  IO_RECORD* list[PICK_LIST_SIZE];
  s32 count = 0;
  EXPECT_EQ(ORV_INTERACTIVE_FindIOAtScreenPos(kAt, 2, nullptr, list, &count), nullptr);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(list[0], a);
  count = 1;  // search only b
  list[0] = b;
  EXPECT_EQ(ORV_INTERACTIVE_FindIOAtScreenPos(kAt, 3, nullptr, list, &count), b) << "no reach limit outside mode 0";
  // A reference point: only objects nearer the camera than it count.
  count = 2;
  list[0] = a, list[1] = b;
  camera_.transform.pos = {0, 0, 0};
  const HOLVA_VEC3 reference{2500, 0, 0};
  EXPECT_EQ(ORV_INTERACTIVE_FindIOAtScreenPos(kAt, 3, &reference, list, &count), a);
  const HOLVA_VEC3 close{1000, 0, 0};
  EXPECT_EQ(ORV_INTERACTIVE_FindIOAtScreenPos(kAt, 3, &close, list, &count), nullptr);
}

TEST_F(Picking, TheCursorsReach) {
  IO_RECORD* chest = Drawn(256, true);
  EXPECT_EQ(ORV_INTERACTIVE_GetIOUnderCursor(kAt, 0), chest);
  EXPECT_EQ(cursor_picked_index, Slot(chest));
  IO_RECORD* man = Drawn(300, true, IO_NPC);
  chest->position.x = 1000;
  EXPECT_EQ(ORV_INTERACTIVE_GetIOUnderCursor(kAt, 0), man);
  man->position.x = 400;
  EXPECT_EQ(ORV_INTERACTIVE_GetIOUnderCursor(kAt, 0), nullptr);
  spell_waiting_for_target = true;
  man->position.x = 480;
  EXPECT_EQ(ORV_INTERACTIVE_GetIOUnderCursor(kAt, 0), man);
  man->position.x = 700;
  EXPECT_EQ(ORV_INTERACTIVE_GetIOUnderCursor(kAt, 0), nullptr) << "picked at 850, refused beyond 550";
  EXPECT_EQ(cursor_picked_index, -1);
}

}  // namespace

// A double click of the left button uses what the pointer is on: an object with a script hears
// ON ACTION, a living character ON CHAT; the click is spent.
TEST_F(Picking, ADoubleClickUsesTheObjectUnderThePointer) {
  CDirectInput input;
  CDirectInput* saved = direct_input;
  direct_input = &input;
  input.mouse_x = kAt.x, input.mouse_y = kAt.y;
  IO_RECORD* lever = Drawn(256, true);
  const std::string text = "ON ACTION {\n INC #used 1\n ACCEPT\n}\nON CHAT {\n INC #chats 1\n ACCEPT\n}\n";
  ORV_SCRIPT_FromBytes(&lever->class_script, text.data(), static_cast<s32>(text.size()));
  ORV_INTERFACE_ProcessGameKeys();
  EXPECT_EQ(ORV_SCRIPT_GetLong(script_globals, script_global_count, "#used"), 0) << "no double click";
  input.buttons[0].click_stage = 2;
  ORV_INTERFACE_ProcessGameKeys();
  EXPECT_EQ(ORV_SCRIPT_GetLong(script_globals, script_global_count, "#used"), 1);
  EXPECT_EQ(input.buttons[0].click_stage, 0) << "the click is spent";
  ORV_INTERFACE_ProcessGameKeys();
  EXPECT_EQ(ORV_SCRIPT_GetLong(script_globals, script_global_count, "#used"), 1);

  IO_RECORD* man = Drawn(200, true, IO_NPC);
  ORV_SCRIPT_FromBytes(&man->class_script, text.data(), static_cast<s32>(text.size()));
  lever->position.x = 1000;
  input.buttons[0].click_stage = 2;
  ORV_INTERFACE_ProcessGameKeys();
  EXPECT_EQ(ORV_SCRIPT_GetLong(script_globals, script_global_count, "#chats"), 1);
  direct_input = saved;
}
