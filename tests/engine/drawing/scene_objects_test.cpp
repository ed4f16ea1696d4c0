/*
 * Checks drawing a bare mesh straight to a device, cutting it at the near plane, picking a face at
 * a screen point and naming what stands on an object. The draw tests run against a recording
 * device: a draw writes the placed corners and screen points back into the mesh and leaves calls
 * in the device's log, and the tests read both. The picking and listing tests draw nothing and
 * fill in by hand the fields that the functions read. Meshes are freed at the end of the test that
 * made them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>

#include "app/base/player_record.h"
#include "app/interactive/interactive_table.h"
#include "engine/drawing/near_clip.h"
#include "engine/drawing/scene_objects.h"
#include "platform/d3d/recording_device.h"
#include "tests/app/draw/draw_fixture.h"
#include "tests/support/engine_part.h"

using namespace platform::d3d;

namespace {
// Opens a scene on a fresh recording device around each test body. The base SetUp runs first and
// its TearDown last, so the state it keeps encloses the device's life.
class SceneObjects : public drawtest::DrawState {
 protected:
  void SetUp() override {
    DrawState::SetUp();
    ASSERT_EQ(CreateRecordingDevice(nullptr, &dev_), D3D_OK);
    UseCamera(640, 480);
    HOLVA_SetCurrentDevice(dev_, nullptr, 32);
    dev_->BeginScene();
  }
  void TearDown() override {
    dev_->EndScene();
    dev_->Release();
    DrawState::TearDown();
  }
  std::vector<RECORDED_CALL> Draws() const {
    std::vector<RECORDED_CALL> out;
    for (const auto& c : dev_->Calls())
      if (c.kind == RECORDED_CALL::Draw) out.push_back(c);
    return out;
  }
  CRecordingDevice* dev_ = nullptr;
};

// A right-angled triangle in x and y with a depth per corner; the caller frees it. vertexlist3 is
// left unfilled because drawing writes the placed corners there.
HV3DOBJ* Triangle(float z0, float z1, float z2) {
  HV3DOBJ* o = HOLVA_NewObject();
  OBJ_VERTEX v[3];
  v[0].pos = {0, 0, z0};
  v[1].pos = {10, 0, z1};
  v[2].pos = {0, 10, z2};
  o->vertexlist = {v[0], v[1], v[2]};
  OBJ_FACE f;
  f.vid[0] = 0, f.vid[1] = 1, f.vid[2] = 2;
  f.u[1] = 1;
  o->facelist = {f};
  return o;
}

TEST_F(SceneObjects, UnitScaleAndNoTurnPlaceEveryVertexAtItsPositionPlusTheOffset) {
  HV3DOBJ* o = Triangle(0, 0, 0);
  const HOLVA_VEC3 angles{0, 0, 0}, pos{5, -5, 100}, scale{1, 1, 1};
  const float colour[3] = {1, 0.5f, 0};
  HOLVA_DrawObject3D(dev_, o, &angles, &pos, &scale, colour);
  EXPECT_FLOAT_EQ(o->vertexlist3[1].pos.x, 15);
  EXPECT_FLOAT_EQ(o->vertexlist3[2].pos.y, 5);
  EXPECT_FLOAT_EQ(o->vertexlist3[0].pos.z, 100);
  const auto draws = Draws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].vertexCount, 3u);
  EXPECT_EQ(draws[0].fvf, D3DFVF_TLVERTEX);
  const D3DTLVERTEX v1 = CRecordingDevice::VertexOf(draws[0], 1);
  // The camera looks down +z from the origin: the screen point is the projection.
  EXPECT_NEAR(v1.sx, 320 + 15 * holva_projection.sx / 100, 1e-3);
  EXPECT_NEAR(v1.rhw, 0.01f, 1e-6);
  // The colour floats become bytes with alpha full: 0.5 x 255 = 127.5 comes out as 0x80.
  EXPECT_EQ(v1.color, 0xFFFF8000u);
  EXPECT_EQ(v1.tu, 1.0f);
  EXPECT_NEAR(o->vertexlist[1].sx, v1.sx, 1e-3);  // the object keeps its screen points
  // Single-sided faces cull clockwise; a face with flags 0 draws without a texture.
  bool cull_cw = false, no_texture = false;
  // cull_cw follows the last cull mode set, while no_texture stays true once a null texture was
  // bound.
  for (const auto& c : dev_->Calls()) {
    if (c.kind == RECORDED_CALL::RenderState && c.state == D3DRENDERSTATE_CULLMODE) cull_cw = c.value == D3DCULL_CW;
    if (c.kind == RECORDED_CALL::Texture && c.texture == nullptr) no_texture = true;
  }
  EXPECT_TRUE(cull_cw);
  EXPECT_TRUE(no_texture);
  HOLVA_FreeObject(o);
}

TEST_F(SceneObjects, AQuarterTurnAboutYAndAScale) {
  HV3DOBJ* o = Triangle(0, 0, 0);
  const HOLVA_VEC3 angles{0, 90, 0}, pos{0, 0, 100}, scale{2, 1, 1};
  // The scale comes before the turn: corner 1's x 10 becomes 20, turns to z -20 and lands at 100 -
  // 20 = 80. Turning first would leave the x scale nothing to act on and give 90.
  HOLVA_DrawObject3DScaled(dev_, o, &angles, &pos, &scale, 0xFF00FF00u);
  // (20, 0, 0) turned: x1 = sin·z + cos·x = 0, z1 = cos·z − sin·x = −20.
  EXPECT_NEAR(o->vertexlist3[1].pos.x, 0, 1e-4);
  EXPECT_NEAR(o->vertexlist3[1].pos.z, 80, 1e-4);
  HOLVA_FreeObject(o);
}

TEST_F(SceneObjects, TheNearPlaneCutsCornersBehindIt) {
  // With offset 0 a corner at z 1 still counts as in front. One corner behind leaves a four-sided
  // piece, drawn as two triangles (6 vertices); two behind leave one smaller triangle, three leave
  // nothing. An offset of 10 moves the plane away, so z 5 falls behind it.
  struct Case {
    float z[3];
    float offset;
    DWORD vertices;
  } cases[] = {{{50, 60, 70}, 0, 3}, {{1, 60, 70}, 0, 3},  {{0.5f, 60, 70}, 0, 6},
               {{5, 20, 30}, 10, 6}, {{0.5f, 0.5f, 70}, 0, 3}, {{0.1f, 0.2f, 0.3f}, 0, 0}};
  for (const Case& c : cases) {
    dev_->ClearCalls();
    D3DTLVERTEX t[3];
    for (int k = 0; k < 3; k++) t[k] = HOLVA_TLVertex(static_cast<float>(k), 0, c.z[k], 1, 0xFF000000u, 0, 0, 0);
    const s32 drawn = HOLVA_ClipTriangleNearZ(&t[0], &t[1], &t[2], c.offset);
    EXPECT_EQ(drawn, c.vertices ? 1 : 0);
    const auto draws = Draws();
    EXPECT_EQ(draws.empty() ? 0u : draws[0].vertexCount, c.vertices) << c.z[0] << " " << c.offset;
  }
  D3DTLVERTEX a = HOLVA_TLVertex(0, 0, 0, 1, 0xFF000000u, 0, 0, 0), b = HOLVA_TLVertex(0, 0, 2, 1, 0xFFFFFFFFu, 0, 0, 0);
  D3DTLVERTEX out;
  HOLVA_ClipEdgeNearZ(&a, &b, &out, 0);
  // The plane at z 1 is halfway from z 0 to 2, so black to white gives 127 (0x7F) in each colour.
  // Alpha is not carried over: it is 0 although both ends have 0xFF.
  EXPECT_EQ(out.color, 0x007F7F7Fu);
}

TEST_F(SceneObjects, PickingAndSelections) {
  HV3DOBJ* o = Triangle(0, 0, 0);
  o->vertexlist[0].sx = 0, o->vertexlist[0].sy = 0, o->vertexlist[0].sz = 0.25f;
  o->vertexlist[1].sx = 100, o->vertexlist[1].sy = 0;
  o->vertexlist[2].sx = 0, o->vertexlist[2].sy = 100;
  // (10, 10) lies inside the triangle and gives 0.25, the depth set on corner 0; (90, 90) is past
  // the slanted side, and 0 means a miss.
  EXPECT_FLOAT_EQ(HOLVA_PointInObjectFace(o, &o->facelist[0], 10, 10), 0.25f);
  EXPECT_FLOAT_EQ(HOLVA_PointInObjectFace(o, &o->facelist[0], 90, 90), 0);
  OBJ_SELECTION s;
  s.indices = {2};
  o->selections = {s, OBJ_SELECTION{}};
  EXPECT_EQ(HOLVA_SelectionHasVertex(o, 2, 0), 1);
  EXPECT_EQ(HOLVA_SelectionHasVertex(o, 1, 0), 0);
  EXPECT_EQ(HOLVA_SelectionHasVertex(o, 2, 1), 0);
  EXPECT_EQ(HOLVA_SelectionHasVertex(nullptr, 2, 0), 0);
  char text[32];
  // -1 does not mean failure here: the next test gets it with names listed too, so only the text
  // tells the result.
  EXPECT_EQ(HOLVA_ListObjectsOn(nullptr, text, sizeof text), -1);
  EXPECT_STREQ(text, "NONE");
  HOLVA_FreeObject(o);
}

// What stands on an object, read from the object table: the player when its eye is 160 above
// the top, then every item or character shown in the level whose feet are on the top, by its
// script name.
TEST_F(SceneObjects, WhatStandsOnAnObjectIsListedByScriptName) {
  HV3DOBJ* mesh = HOLVA_NewObject();
  mesh->vertexlist3.resize(2);
  mesh->vertexlist3[0].pos = {0, -50, 0};  // the top at y -50, its list 5 above
  mesh->vertexlist3[1].pos = {100, 0, 100};
  // Up is towards negative y, and heights are compared with -55: the guard at -80 is 25 away and
  // counts, the one at -100 is 45 away and does not. Names come out in table order, after the
  // player.
  struct PLACED {
    u32 kind;
    s16 presence;
    HOLVA_VEC3 at;
    const char* model;
    s32 ident;
  } placed[] = {
      {IO_NPC, IO_IN_SCENE, {0, 0, 0}, "graph\\obj3d\\hero.teo", 0},           // the player: by its eye
      {IO_FIX, IO_IN_SCENE, {50, 0, 50}, "graph\\obj3d\\table.teo", 1},        // the object itself
      {IO_ITEM, IO_IN_SCENE, {50, -55, 50}, "graph\\obj3d\\crate.teo", 3},     // on it
      {IO_NPC, IO_IN_SCENE, {20, -80, 70}, "graph\\obj3d\\guard.teo", 12},     // on it, within 40
      {IO_NPC, IO_HIDDEN, {50, -55, 50}, "graph\\obj3d\\ghost.teo", 4},        // not shown
      {IO_FIX, IO_IN_SCENE, {50, -55, 50}, "graph\\obj3d\\lever.teo", 5},      // neither item nor character
      {IO_ITEM, IO_IN_SCENE, {150, -55, 50}, "graph\\obj3d\\beside.teo", 6},   // beside it
      {IO_ITEM, IO_IN_SCENE, {50, -100, 50}, "graph\\obj3d\\above.teo", 7},    // 45 above the top
  };
  IO_ENGINE_PART parts[std::size(placed)];
  IO_RECORD* slots[std::size(placed)];
  for (size_t i = 0; i < std::size(placed); ++i) {
    parts[i].object_flags = placed[i].kind, parts[i].presence = placed[i].presence, parts[i].position = placed[i].at;
    std::strncpy(parts[i].model_path, placed[i].model, sizeof parts[i].model_path - 1);
    // The script name is the model's file name without folder and extension, then this number in
    // four digits: crate.teo with 3 gives crate_0003.
    parts[i].instance_number = placed[i].ident;
    slots[i] = orv_test::AsRecord(&parts[i]);
  }
  parts[1].mesh = mesh;
  // The table will point at this function's arrays, so the restore at the end must be reached.
  // Keep the checks in between as EXPECT; a failed ASSERT would return early.
  const INTERACTIVE_TABLE saved_table = interactive_table;
  const PLAYER_STATE saved_player = player;
  interactive_table = {static_cast<s32>(std::size(placed)), slots};
  // The eye at -195 puts the feet 160 lower, at -35, which is 20 from -55 and so still on the top.
  player.pos[0] = 30, player.pos[1] = -55 - 160 + 20, player.pos[2] = 60;

  char text[64];
  EXPECT_EQ(HOLVA_ListObjectsOn(slots[1], text, sizeof text), -1);
  EXPECT_STREQ(text, " PLAYER crate_0003 guard_0012");
  player.pos[0] = -10;  // off the top
  HOLVA_ListObjectsOn(slots[1], text, sizeof text);
  EXPECT_STREQ(text, " crate_0003 guard_0012");
  // Each name takes 11 characters with its space. Two need 22 and the end mark, so the second is
  // left out whole, not cut short.
  char narrow[18];  // the names that fit
  HOLVA_ListObjectsOn(slots[1], narrow, sizeof narrow);
  EXPECT_STREQ(narrow, " crate_0003");
  parts[2].presence = parts[3].presence = IO_HIDDEN;
  HOLVA_ListObjectsOn(slots[1], text, sizeof text);
  EXPECT_STREQ(text, "NONE");

  interactive_table = saved_table;
  player = saved_player;
  HOLVA_FreeObject(mesh);
}
}  // namespace
