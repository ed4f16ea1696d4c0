// Portal traversal over the three-room sample level, the room buffers built from it (index
// ranges, the split of a texture's vertices below 65536) and the atmosphere's steps.
#include <gtest/gtest.h>

#include "app/base/screen_metrics.h"
#include "app/draw/dynamic_vb.h"
#include "app/math/transform.h"
#include "engine/render/atmosphere.h"
#include "engine/render/portal_visibility.h"
#include "engine/render/room_buffers.h"
#include "tests/engine/render/level_fixture.h"
#include "engine/background/queries.h"
#include "platform/d3d/recording_device.h"
#include "tests/platform/d3d/scene.h"
#include "tests/platform/d3d/golden.h"
#include "app/base/frame_times.h"
#include "engine/render/level_renderer.h"
#include "platform/window/msgbox.h"

using namespace platform::d3d;

namespace {

class Portals : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_camera_ = active_camera;
    saved_background_ = active_background;
    level_ = leveltest::MakeLevel();
    KREPA_SetScreenMetrics(320, 240);
    cam_ = HOLVA_DefaultCamera();
    cam_.view_rect = {0, 0, 320, 240};
    cam_.center_offset_x = 160, cam_.center_offset_y = 120;
    cam_.transform.focal = 200;
    HOLVA_SetActiveCamera(&cam_);
    HOLVA_SetCameraDepth(3000);
    Look({150, -80, 100}, 0);
  }
  void TearDown() override {
    HOLVA_FreeRoomVisibility();
    leveltest::FreeLevel(&level_);
    active_background = saved_background_;
    active_camera = saved_camera_;
  }
  void Look(HOLVA_VEC3 pos, float yaw) {
    cam_.transform.pos = pos;
    cam_.angle = {0, yaw, 0};
    HOLVA_PrepareCamera(&cam_);
  }
  s32 Traverse() {
    camera_room = HOLVA_PortalGetRoomAt(&cam_.transform.pos, 1);
    if (camera_room < 0) return -1;
    HOLVA_ResetRoomVisibility();
    HOLVA_BuildCameraFrustum(nullptr, &camera_frustum);
    return HOLVA_PortalTraverse3D(camera_room, &camera_frustum);
  }
  leveltest::Level level_;
  CAMERA_STATE cam_;
  CAMERA_STATE* saved_camera_ = nullptr;
  BKG_GRID* saved_background_ = nullptr;
};

TEST_F(Portals, LooksThroughBothDoorsAndNarrowsTheView) {
  EXPECT_EQ(Traverse(), 1);
  EXPECT_EQ(camera_room, 0);
  ASSERT_EQ(visible_rooms, (std::vector<s32>{0, 1, 2}));
  EXPECT_EQ(portal_set->portals[0].used, PORTAL_CROSSED);
  EXPECT_EQ(portal_set->portals[1].used, PORTAL_CROSSED);
  for (s32 r = 0; r < 3; ++r) EXPECT_EQ(room_visibility[r].frustum_count, 1) << r;
  // A point in room 1 beside the door is in the camera's view but not in the door's.
  const HOLVA_VEC3 beside{280, -80, 400}, behind_door{150, -80, 400};
  EXPECT_FALSE(HOLVA_SphereCulledByRoom(&room_visibility[0], &beside, 1));
  EXPECT_TRUE(HOLVA_SphereCulledByRoom(&room_visibility[1], &beside, 1));
  EXPECT_FALSE(HOLVA_SphereCulledByRoom(&room_visibility[1], &behind_door, 1));
  // In room 2 the second door narrows the view further: a point seen through the first door
  // near its edge is outside the second.
  const HOLVA_VEC3 far_edge{240, -80, 800};
  EXPECT_TRUE(HOLVA_SphereCulledByRoom(&room_visibility[2], &far_edge, 1));
  const HOLVA_VEC3 far_middle{150, -80, 800};
  EXPECT_FALSE(HOLVA_SphereCulledByRoom(&room_visibility[2], &far_middle, 1));
}

TEST_F(Portals, ASphereIsCulledOnlyWhenItsRadiusKeepsItOutsideEveryFrustum) {
  Traverse();
  // Beside the first door, seen from room 0: about 53 units outside the plane through the
  // camera and the door's right edge (x 200 at z 300), inside all the others.
  const HOLVA_VEC3 beside{280, -80, 400};
  struct Case {
    float radius;
    bool culled;
  } const cases[] = {{1, true}, {40, true}, {60, false}, {200, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(HOLVA_SphereCulledByRoom(&room_visibility[1], &beside, c.radius), c.culled) << c.radius;
  }
}

TEST_F(Portals, RoomsBehindTheCameraOrBeyondTheViewAreNotSeen) {
  Look({150, -80, 100}, 180);  // facing the near wall
  Traverse();
  EXPECT_EQ(visible_rooms, (std::vector<s32>{0}));
  EXPECT_EQ(room_visibility[1].seen, 0);
  // A short clip depth puts the far door beyond the limit: rejected, room 2 not reached.
  HOLVA_SetCameraDepth(500);
  Look({150, -80, 100}, 0);
  Traverse();
  EXPECT_EQ(visible_rooms, (std::vector<s32>{0, 1}));
  EXPECT_EQ(portal_set->portals[1].used, PORTAL_REJECTED);
  // From the middle room looking back, room 0 is seen through the first door, room 2 not.
  HOLVA_SetCameraDepth(3000);
  Look({150, -80, 500}, 180);
  Traverse();
  EXPECT_EQ(camera_room, 1);
  EXPECT_EQ(visible_rooms, (std::vector<s32>{1, 0}));
  // A camera outside every room traverses nothing.
  Look({1000, -80, 1000}, 0);
  EXPECT_EQ(Traverse(), -1);
}

TEST_F(Portals, ObjectsInRoomsNotSeen) {
  Look({150, -80, 100}, 180);  // only room 0 is seen
  Traverse();
  holva_portal_mode = 4;
  s16 rect[4] = {1, 2, 3, 4};
  PORTAL_CULL_OBJECT item;
  item.flags = IO_ITEM;
  item.room = 1;
  item.pos = {150, 0, 450};
  item.box_min = {140, -20, 440}, item.box_max = {160, 0, 460};
  item.screen_rect = rect;
  // An item in a room not seen is not hidden by the sphere test, but hidden once drawn there.
  EXPECT_EQ(HOLVA_PortalCullIOSphere(&item), 0);
  EXPECT_EQ(rect[0], 1);
  EXPECT_EQ(HOLVA_PortalCullObject(&item, &item.pos), 1);
  EXPECT_EQ(rect[0], -1);
  // Behind the camera in its own room: the sphere lies outside the room's only frustum.
  item.room = 0;
  item.pos = {150, 0, 250};
  EXPECT_EQ(HOLVA_PortalCullIOSphere(&item), 1);
  item.is_player = true;
  EXPECT_EQ(HOLVA_PortalCullIOSphere(&item), 0);
  holva_portal_mode = 0;
  item.is_player = false;
  EXPECT_EQ(HOLVA_PortalCullObject(&item, &item.pos), 0);
}

TEST_F(Portals, RoomKeepsAtMost31Frustums) {
  Traverse();
  for (int i = 0; i < 40; ++i) HOLVA_PortalTraverse3D(1, &camera_frustum);
  EXPECT_EQ(room_visibility[1].frustum_count, ROOM_MAX_FRUSTUMS);
  EXPECT_EQ(room_visibility[1].seen, 41);
}

TEST_F(Portals, RoomBuffersGroupByTextureAndKind) {
  scene::Scene s(64, 64);
  HOLVA_BuildRoomBuffers(s.dev);
  ASSERT_EQ(room_render.size(), 3u);
  // Room 1: floor (8 floor tiles, ceiling), water tile, walls, pane: textures in order of use.
  const ROOM_RENDER& r1 = room_render[1];
  ASSERT_EQ(r1.batches.size(), 4u);
  EXPECT_EQ(r1.batches[0].texture, level_.floor);
  EXPECT_EQ(r1.batches[0].vertex_count, 9 * 4);
  EXPECT_EQ(r1.batches[1].texture, level_.water);
  EXPECT_EQ(r1.batches[1].first_vertex, 36);
  const ROOM_TEXTURE_BATCH& pane = r1.batches[3];
  EXPECT_EQ(pane.texture, level_.pane);
  // The pane (t = 1.5, double-sided) is counted in the 1 <= t < 2 double-sided range.
  EXPECT_EQ(pane.start[7] - pane.start[6], 0);
  EXPECT_EQ(pane.start[8] - pane.start[7], 6);
  EXPECT_EQ(HOLVA_RoomTransparencyGrey(1.5f), 0xFF808080u);
  EXPECT_EQ(HOLVA_RoomTransparencyGrey(0.5f), 0xFF808080u);
  EXPECT_EQ(HOLVA_RoomTransparencyGrey(2.5f) & 0xFF0000FFu, 0xFF0000BEu);  // 255 x 1.75 past 255
  ASSERT_NE(portal_set->rooms[1].vertex_buffer, nullptr);
  EXPECT_EQ(portal_set->rooms[1].vertex_buffer->VertexCount(), 36u + 4 + 4 * 8 + 4);
  // Vertices: world positions with y negated, static colours.
  const auto* v = reinterpret_cast<const SMY_D3DVERTEX*>(portal_set->rooms[1].vertex_buffer->Data());
  EXPECT_EQ(v[0].z, 300.0f);
  EXPECT_EQ(v[36].y, -0.0f);
  HOLVA_ReleaseRoomBuffers();
  EXPECT_EQ(portal_set->rooms[1].vertex_buffer, nullptr);
}

TEST_F(Portals, RangeOfMoreThan65535IndicesIsDrawnInPieces) {
  // 12000 quads of one texture in front of the camera: 72000 indices in one opaque range.
  BKG_GRID* g = level_.grid.get();
  for (int i = 0; i < 12000; ++i) {
    BKG_POLY q = lighttest::FloorQuad(140, 200, 160, 210, -60, 0xFFFFFFFFu);
    q.type |= BKG_DOUBLE_SIDED;
    leveltest::Finish(&q);
    q.tex = level_.pane;
    BKG_POLY* p = lighttest::AddPoly(g, 1, 2, q);
    HOLVA_RoomAddPolyRef(p, 0, 1, 2, BKG_Tile(g, 1, 2)->poly_count - 1);
  }
  HOLVA_ComputeTilePolyLists();
  scene::Scene s(64, 64);
  auto* rec = new CRecordingDevice(s.d3d, nullptr);
  HOLVA_BuildRoomBuffers(rec);
  Traverse();
  rec->BeginScene();
  rec->ClearCalls();
  HOLVA_PortalCull(rec, 0, &room_visibility[0], 1, 0);
  std::vector<size_t> pieces;
  for (const RECORDED_CALL& c : rec->Calls())
    if (c.kind == RECORDED_CALL::Draw && c.indices.size() > 1000) pieces.push_back(c.indices.size());
  EXPECT_EQ(pieces, (std::vector<size_t>{65535, 6465}));
  rec->EndScene();
  HOLVA_ReleaseRoomBuffers();
  rec->Release();
}

TEST(Atmosphere, StepsTowardsTheDesiredAndBack) {
  ORV_ATMOSPHERE_Reset();
  CAMERA_STATE cam = HOLVA_DefaultCamera();
  CAMERA_STATE* saved = active_camera;
  HOLVA_SetActiveCamera(&cam);
  CurrentAtmosphere.clip_depth = 3000;
  ORV_ATMOSPHERE_ApplyOn(nullptr, 34);
  EXPECT_EQ(CurrentAtmosphere.clip_depth, 3068);
  EXPECT_EQ(DesiredAtmosphere.clip_depth, 3068);
  DesiredAtmosphere.flags = ATMOSPHERE_WANT_COLOUR;
  DesiredAtmosphere.fog_colour[0] = 1;
  for (int i = 0; i < 10; ++i) ORV_ATMOSPHERE_ApplyOn(nullptr, 50);
  EXPECT_NEAR(CurrentAtmosphere.fog_colour[0], 0.5f, 1e-5);
  atmosphere_edit_mode = true;
  ORV_ATMOSPHERE_ApplyOn(nullptr, 50);
  EXPECT_NEAR(CurrentAtmosphere.fog_colour[0], 0.5f, 1e-5);
  atmosphere_edit_mode = false;
  ORV_ATMOSPHERE_Reset();
  HOLVA_SetActiveCamera(saved);
}

}  // namespace

namespace {

TEST_F(Portals, ScreenRectangleTraversalClipsToEachDoor) {
  camera_room = HOLVA_PortalGetRoomAt(&cam_.transform.pos, 1);
  HOLVA_ResetRoomVisibility();
  HOLVA_PortalTraverse2D(camera_room, 0, 0, 320, 240);
  ASSERT_EQ(visible_rooms, (std::vector<s32>{0, 1, 2}));
  // Each room behind a door is seen through a rectangle no larger than that door's projection,
  // the farther door's inside the nearer one's.
  const float* r1 = room_visibility[1].rect;
  const float* r2 = room_visibility[2].rect;
  EXPECT_GT(r1[0], 0.0f);
  EXPECT_LT(r1[2], 320.0f);
  EXPECT_GE(r2[0], r1[0]);
  EXPECT_LE(r2[2], r1[2]);
  EXPECT_LT(r2[2] - r2[0], r1[2] - r1[0]);
  // An empty or off-screen rectangle reaches nothing.
  HOLVA_ResetRoomVisibility();
  HOLVA_PortalTraverse2D(camera_room, 10, 10, 10, 50);
  HOLVA_PortalTraverse2D(camera_room, 400, 0, 500, 50);
  EXPECT_TRUE(visible_rooms.empty());
}

TEST_F(Portals, BuildRefusesTooManyRoomsAndReportsRoomsWithoutVertices) {
  std::vector<std::string> boxes;
  auto previous = platform::window::SetMessageBoxHook([&](const platform::window::MessageBoxRequest& r) {
    boxes.push_back(r.caption + ": " + r.text);
    return platform::window::IDOK;
  });
  scene::Scene s(64, 64);
  // Room 2's polygons all lose their texture: "Zero Vertex" at build time.
  for (s32 k = 0; k < portal_set->rooms[2].poly_count; ++k) {
    const ROOM_POLY_REF& ref = portal_set->rooms[2].polys[k];
    BKG_Tile(level_.grid.get(), ref.tile_x, ref.tile_z)->polys[ref.index].tex = nullptr;
  }
  HOLVA_BuildRoomBuffers(s.dev);
  EXPECT_EQ(boxes, (std::vector<std::string>{"Error Portals: portals 2 - Zero Vertex"}));
  EXPECT_NE(portal_set->rooms[1].vertex_buffer, nullptr);
  EXPECT_EQ(portal_set->rooms[2].vertex_buffer, nullptr);
  // Seen, such a room is skipped without a box.
  Traverse();
  boxes.clear();
  s.dev->BeginScene();
  HOLVA_PortalCull(s.dev, 2, &room_visibility[2], 1, 0);
  HOLVA_PortalCull(s.dev, 2, &room_visibility[2], 1, 0);
  s.dev->EndScene();
  EXPECT_TRUE(boxes.empty());
  HOLVA_ReleaseRoomBuffers();
  // 256 rooms (0..256): nothing is built.
  PORTAL_SET* big = HOLVA_CreatePortalSet(256, 0);
  HOLVA_BuildRoomBuffers(s.dev);
  EXPECT_EQ(boxes, (std::vector<std::string>{"Error Portals: rooms > 255"}));
  EXPECT_TRUE(room_render.empty());
  (void)big;
  platform::window::SetMessageBoxHook(previous);
}

TEST_F(Portals, FlowingPolygonScrollsFromItsStoredCoordinates) {
  BKG_POLY p = lighttest::FloorQuad(0, 0, 100, 100, 0, 0xFFFFFFFFu);
  for (int i = 0; i < 4; ++i) p.v[i].tv = 0.25f;
  SMY_D3DVERTEX out[4] = {};
  p.type |= BKG_FLOWING;
  HOLVA_WaterPolygonToRoomBuffer(&p, 4, 1000, out);
  HOLVA_WaterPolygonToRoomBuffer(&p, 4, 1000, out);  // the same frame again: no drift
  EXPECT_FLOAT_EQ(out[0].tv, 0.25f - 1.0f);
  p.type |= BKG_LAVA;
  holva_water_phase = 0;
  HOLVA_LavaPolygonToRoomBuffer(&p, 4, 12000, out);
  EXPECT_NEAR(out[0].tv, 0.25f + std::cos(0.0f) * 0.0175f - 1.0f, 1e-5);
}

TEST_F(Portals, CallModeThreeOnlyAdvancesTheWaterPhase) {
  scene::Scene s(64, 64);
  holva_water_phase = 0;
  FrameDelta = 100;
  s.dev->BeginScene();
  HOLVA_RenderBackground(s.dev, 3, 0);
  s.dev->EndScene();
  EXPECT_FLOAT_EQ(holva_water_phase, 0.05f);
  EXPECT_EQ(golden::SurfaceRgb(s.target), std::vector<unsigned char>(64 * 64 * 3, 0));
  FrameDelta = 0;
}

}  // namespace
