/*
 * Checks camera preparation and the transforms that turn world points into screen points. A test
 * changes the fixture's camera, calls a prepare function to derive sines, centres and the
 * projection, and then transforms points with known answers. Preparation has to come after each
 * change, because the transforms work from the derived values. Angles are in degrees, and the
 * active camera, screen metrics and projection are program-wide.
 */
#include <cmath>

#include "app/base/screen_metrics.h"
#include "app/math/transform.h"
#include "tests/app/math/math_test_util.h"

namespace {

// Cameras and the projection are program-wide: each test starts from the defaults and puts
// them back.
class Camera : public ::testing::Test {
 protected:
  // The program-wide values are saved before anything overwrites them. The fixture's own camera
  // then becomes the active one, so functions without a camera argument work on cam_.
  void SetUp() override {
    saved_active_ = active_camera;
    saved_metrics_ = screen_metrics;
    saved_projection_ = holva_projection;
    KREPA_SetScreenMetrics(640, 480);
    cam_ = HOLVA_DefaultCamera();
    HOLVA_SetActiveCamera(&cam_);
  }
  // The active pointer refers to a member of this fixture and would dangle after the test if it
  // were not put back. The sink is removed as well, so later projections do not reach a test's
  // callback.
  void TearDown() override {
    HOLVA_SetProjectionSink(nullptr);
    active_camera = saved_active_;
    screen_metrics = saved_metrics_;
    holva_projection = saved_projection_;
  }

  // A point at camera depth d straight ahead of the camera's angles.
  HOLVA_VEC3 Ahead(const CAMERA_STATE& c, float d) const {
    // With zero angles the point lies at z + d; a yaw of 90 puts it at x - d, and a positive pitch
    // moves it towards larger y.
    const float p = c.angle.x * HOLVA_DEG2RAD, y = c.angle.y * HOLVA_DEG2RAD;
    return {c.transform.pos.x - std::sin(y) * std::cos(p) * d, c.transform.pos.y + std::sin(p) * d,
            c.transform.pos.z + std::cos(y) * std::cos(p) * d};
  }

  CAMERA_STATE cam_;
  CAMERA_STATE* saved_active_ = nullptr;
  SCREEN_METRICS saved_metrics_;
  HOLVA_PROJECTION saved_projection_;
};

}  // namespace

// The field of view falls piece by piece as the focal length grows, except at 300, where it jumps
// up from about 75.5 to 77.5. From 800 on it stays at 33.5.
TEST(FocalToFov, PiecesAndTheJumpAt300) {
  struct Case {
    float focal, fov;
  } cases[] = {
      {0, 168.5f},  {199.99f, 100.5f}, {200, 100.5f}, {299.99f, 75.5f}, {300, 77.5f}, {400, 62.0f},
      {500, 51.0f}, {650, 40.75f},     {750, 35.75f}, {800, 33.5f},     {5000, 33.5f},
  };
  for (const Case& c : cases) EXPECT_NEAR(HOLVA_FocalToFov(c.focal), c.fov, 1e-2f) << c.focal;
}

// The fog ends at 1.2 times the clip depth, so 2100 gives 2520, and its inverse is stored along
// with it. The tile radius never drops below 1 in these cases and steps to 2 between depths 235
// and 238.
TEST_F(Camera, DepthSetsFogEndAndTileRadius) {
  EXPECT_EQ(cam_.clip_depth, 10000.0f);
  EXPECT_EQ(cam_.tiles_to_draw, 43);
  EXPECT_EQ(cam_.fog_end, 12000.0f);
  struct Case {
    float depth;
    s32 tiles;
  } cases[] = {{10000, 43}, {2100, 9}, {3000, 13}, {100, 1}, {235, 1}, {238, 2}};
  for (const Case& c : cases) {
    HOLVA_SetCameraDepth(c.depth);
    EXPECT_EQ(active_camera->tiles_to_draw, c.tiles) << c.depth;
    EXPECT_FLOAT_EQ(active_camera->fog_end, c.depth * 1.2f);
    EXPECT_FLOAT_EQ(active_camera->transform.inv_fog_end, 1.0f / (c.depth * 1.2f));
  }
}

// Aiming at the camera's own position has no direction, so the angles stay as they were. Otherwise
// all three are replaced and the roll becomes 0. The heading is not wrapped, hence 360 and 450,
// and it lies half a turn from the yaw that Ahead uses: a target along +z gives 180.
TEST_F(Camera, AimingSetsHeadingAnglesAndIgnoresOwnPosition) {
  cam_.transform.pos = {10, 20, 30};
  cam_.angle = {1, 2, 3};
  HOLVA_SetTargetCamera(&cam_, 10, 20, 30);
  ExpectVecNear(cam_.angle, {1, 2, 3}, 0);

  struct Case {
    HOLVA_VEC3 offset, angle;
  } cases[] = {
      {{0, 0, 10}, {0, 180, 0}},
      {{0, 0, -10}, {0, 360, 0}},
      {{10, 0, 0}, {0, 450, 0}},
      {{0, 10, 10}, {315, 180, 0}},  // below (y grows downwards)
      {{0, -10, 10}, {45, 180, 0}},
  };
  for (const Case& c : cases) {
    cam_.angle = {1, 2, 3};
    HOLVA_SetTargetCamera(&cam_, 10 + c.offset.x, 20 + c.offset.y, 30 + c.offset.z);
    ExpectVecNear(cam_.angle, c.angle, 1e-3f);
  }
}

TEST_F(Camera, PrepareFillsBothBlocksAndTheProjection) {
  KREPA_SetScreenMetrics(1280, 960);
  cam_.transform.focal = 400;
  cam_.angle = {30, 60, 10};
  cam_.view_rect = {5, 7, 645, 487};
  HOLVA_PrepareCamera(&cam_);
  const CAMERA_TRANSFORM& t = cam_.transform;
  const CAMERA_COMPACT& k = cam_.compact;
  // The focal length scales with the screen width: 400 * 1280 / 640 = 800. Both blocks have to
  // carry the same derived values, since different transforms may read either.
  EXPECT_EQ(t.scaled_focal, 800.0f);
  EXPECT_EQ(k.scaled_focal, 800.0f);
  EXPECT_NEAR(t.sin_pitch, 0.5f, 1e-6f);
  EXPECT_NEAR(t.cos_yaw, 0.5f, 1e-6f);
  EXPECT_EQ(k.sin_pitch, t.sin_pitch);
  EXPECT_EQ(k.cos_yaw, t.cos_yaw);
  EXPECT_NEAR(t.sin_roll, std::sin(10 * HOLVA_DEG2RAD), 1e-6f);
  // The centre lies 320 and 240 in from the view rectangle's left 5 and top 7, which gives 325 and
  // 247, repeated in each copy.
  for (float x : {t.center_x, t.center_x2, t.center_x3, k.center_x}) EXPECT_EQ(x, 325.0f);
  for (float y : {t.center_y, t.center_y2, t.center_y3, k.center_y}) EXPECT_EQ(y, 247.0f);
  ExpectVecNear(k.pos, t.pos, 0);
  EXPECT_EQ(k.inv_fog_end, t.inv_fog_end);

  // Field of view 62 at 1280 x 960: both scales are cot(31°) × 480.
  const float c = 1.0f / std::tan(31.0f * HOLVA_DEG2RAD);
  // A focal length of 400 gives the 62 degrees, and half the height, 960 / 2 = 480, is the factor
  // for both axes, so pixels stay square: 1.664 * 480 is about 798.9.
  EXPECT_NEAR(holva_projection.sx, c * 480, 1e-2f);
  EXPECT_NEAR(holva_projection.sy, c * 480, 1e-2f);
  EXPECT_FLOAT_EQ(holva_projection.depth_range, 9999.0f);

  cam_.angle.z = 45;
  // The angles-only preparation ignores roll: with 45 set, the stored sine and cosine are those of
  // 0.
  HOLVA_PrepareCameraAngles(&cam_);
  EXPECT_EQ(t.cos_roll, 1.0f);
  EXPECT_EQ(t.sin_roll, 0.0f);
}

// A point on the view axis must land on the centre whatever the focal length, pitch, yaw or roll.
// The centre is the offset plus the view rectangle's corner: 300 + 10 = 310 and 200 + 20 = 220.
TEST_F(Camera, PointAheadProjectsOntoTheCentreAtAnyFocal) {
  struct Case {
    float focal;
    HOLVA_VEC3 angle;
  } cases[] = {{400, {0, 0, 0}}, {150, {30, 200, 0}}, {900, {-20, 45, 15}}, {350, {80, 300, -40}}};
  for (const Case& c : cases) {
    cam_.transform.pos = {100, -200, 300};
    cam_.transform.focal = c.focal;
    cam_.angle = c.angle;
    cam_.center_offset_x = 300, cam_.center_offset_y = 200;
    cam_.view_rect.left = 10, cam_.view_rect.top = 20;
    HOLVA_PrepareCamera(&cam_);
    const HOLVA_VEC3 p = Ahead(cam_, 500);
    HOLVA_SCREEN_POINT full, fast, own;
    HOLVA_TransformVertex(&p, &full);
    HOLVA_TransformWithCamera(&p, &own, &cam_);
    EXPECT_NEAR(full.sx, 310, 1e-2f);
    EXPECT_NEAR(full.sy, 220, 1e-2f);
    EXPECT_NEAR(own.sx, 310, 1e-2f);
    EXPECT_NEAR(own.sy, 220, 1e-2f);
    // This transform stores depth as distance over the fog end, 500 / 12000, not as the projected
    // depth of the next test.
    EXPECT_NEAR(own.sz, 500 * cam_.transform.inv_fog_end, 1e-5f);
    if (c.angle.z == 0) {  // the fast transform has no roll
      HOLVA_TransformAndProject(&p, &fast);
      EXPECT_NEAR(fast.sx, 310, 1e-2f);
      EXPECT_NEAR(fast.sy, 220, 1e-2f);
    }
  }
}

// Projected depth runs from 0 at distance 1 to 1 at the clip depth, and rhw is the inverse of the
// distance, so it is 1 at distance 1.
TEST_F(Camera, DepthIsZeroAtOneAndOneAtClipDepth) {
  cam_.transform.pos = {10, -20, 30};
  cam_.angle = {10, 70, 0};
  HOLVA_SetCameraDepth(5000);
  HOLVA_PrepareCamera(&cam_);
  HOLVA_SCREEN_POINT v;
  const HOLVA_VEC3 at_one = Ahead(cam_, 1), at_clip = Ahead(cam_, 5000);
  HOLVA_TransformVertex(&at_one, &v);
  EXPECT_NEAR(v.sz, 0.0f, 1e-5f);
  EXPECT_NEAR(v.rhw, 1.0f, 1e-5f);
  HOLVA_TransformVertex(&at_clip, &v);
  EXPECT_NEAR(v.sz, 1.0f, 1e-5f);
}

TEST_F(Camera, TransformsAgreeAndRollTurnsTheImage) {
  cam_.transform.pos = {0, 0, 0};
  cam_.angle = {0, 0, 90};
  HOLVA_PrepareCamera(&cam_);
  // With a roll of 90 the sine is 1 and the cosine 0, so x = 10 becomes y = -10 and x becomes 0.
  // At depth 100, rhw is 1 / 100.
  const HOLVA_VEC3 right = {10, 0, 100};
  HOLVA_VEC3 c;
  HOLVA_TransformToCamera(&right, &c);
  ExpectVecNear(c, {0, -10, 100}, 1e-4f);  // x' = x·cr + y·sr, y' = y·cr − x·sr

  HOLVA_SCREEN_POINT by_vertex, by_projection;
  HOLVA_TransformVertex(&right, &by_vertex);
  HOLVA_ProjectToScreen(&c, &by_projection);
  EXPECT_FLOAT_EQ(by_vertex.sx, by_projection.sx);
  EXPECT_FLOAT_EQ(by_vertex.sy, by_projection.sy);
  EXPECT_FLOAT_EQ(by_vertex.sz, by_projection.sz);
  EXPECT_FLOAT_EQ(by_vertex.rhw, 0.01f);
  EXPECT_NEAR(by_vertex.sx, 320, 1e-3f);
  EXPECT_NEAR(by_vertex.sy, 240 - 10 * holva_projection.sy / 100, 1e-3f);

  HOLVA_SCREEN_POINT camera_space, projected;
  HOLVA_TransformToCamera(&right, &camera_space);
  HOLVA_ProjectToScreen(&camera_space, &projected);
  EXPECT_FLOAT_EQ(projected.sx, by_vertex.sx);

  cam_.angle = {0, 90, 0};  // yaw only: the point's own z after the yaw is kept
  HOLVA_PrepareCamera(&cam_);
  // Both calls write the camera-space point back over their input, so the second one needs a copy
  // taken before the first. A yaw of 90 looks along -x, which makes x = -100 a depth of 100.
  HOLVA_VEC3 point = {-100, 5, 20}, sprite_point = point;
  HOLVA_SCREEN_POINT v, sprite;
  HOLVA_TransformPointToCamera(&point, &v);
  ExpectVecNear(point, {20, 5, 100}, 1e-4f);
  HOLVA_TransformProjectScaled(&sprite_point, &sprite);
  ExpectVecNear(sprite_point, point, 0);
  EXPECT_FLOAT_EQ(sprite.sx, v.sx);
  // The scaled variant has its own rhw, 30 at depth 100 where the plain transform gave 0.01; the
  // screen position is the same.
  EXPECT_NEAR(sprite.rhw, 30.0f, 1e-4f);
}

// Dividing by a negative depth would mirror the point across the centre. Depths of -4 and 0 give
// an rhw of 5 and 1 here, so the value stays positive and a point to the right stays on the right.
TEST_F(Camera, OwnCameraTransformKeepsPointsBehindPositive) {
  cam_.transform.pos = {0, 0, 0};
  cam_.angle = {0, 0, 0};
  HOLVA_PrepareCamera(&cam_);
  const HOLVA_PROJECTION before = holva_projection;
  const HOLVA_VEC3 behind = {10, 0, -4}, on_plane = {10, 0, 0};
  HOLVA_SCREEN_POINT v;
  HOLVA_TransformWithCamera(&behind, &v, &cam_);
  EXPECT_EQ(v.rhw, 5.0f);
  EXPECT_GT(v.sx, 320.0f);  // not mirrored to the left
  HOLVA_TransformWithCamera(&on_plane, &v, &cam_);
  EXPECT_EQ(v.rhw, 1.0f);
  // Transforming with a given camera must leave the program-wide projection as it was.
  EXPECT_EQ(holva_projection.sx, before.sx);
}

TEST_F(Camera, ProjectionMatrixGoesToTheSink) {
  // The callback captures nothing, so what it receives is handed to the test through static
  // variables.
  static HOLVA_MATRIX seen;
  static s32 seen_w, seen_h;
  HOLVA_SetProjectionSink([](const HOLVA_MATRIX* m, s32 w, s32 h) {
    seen = *m;
    seen_w = w;
    seen_h = h;
  });
  HOLVA_SetProjection(640, 480, 90, 1, 100);
  EXPECT_EQ(seen_w, 640);
  EXPECT_EQ(seen_h, 480);
  // With near 1 and far 100, q is far / (far - near). At 90 degrees the cotangent of the half
  // angle is 1, so y scales by 1 and x by 480 / 640 = 0.75; times half the screen size, 320 and
  // 240, both come to 240.
  const float q = 100.0f / 99.0f;
  const float want[16] = {0.75f, 0, 0, 0, 0, 1, 0, 0, 0, 0, q, 1, 0, 0, -q, 0};
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(seen.m[i], want[i], 1e-6f) << i;
  EXPECT_NEAR(holva_projection.sx, 240, 1e-4f);
  EXPECT_NEAR(holva_projection.sy, 240, 1e-4f);
  EXPECT_NEAR(holva_projection.zm, -100.0f / 99.0f, 1e-6f);
  EXPECT_NEAR(holva_projection.zo, q, 1e-6f);
}

// This preparation takes no camera and works on the active one. It fills the first centre and the
// rotation matrix, and leaves the centre copies and the compact block alone, so transforms that
// read those still need HOLVA_PrepareCamera.
TEST_F(Camera, FullPreparationBuildsARotationMatrix) {
  cam_.angle = {25, 140, -35};
  cam_.center_offset_x = 100;
  HOLVA_PrepareCameraFull();
  EXPECT_EQ(cam_.transform.center_x, 100.0f);
  EXPECT_EQ(cam_.transform.center_x2, 0.0f);  // copies untouched
  EXPECT_EQ(cam_.compact.cos_yaw, 0.0f);
  const HOLVA_MATRIX& m = cam_.rotation;
  // Each pair of rows is multiplied: a row with itself must give 1 and with another row 0, which
  // is what makes the matrix a pure rotation without scale or skew.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      const HOLVA_VEC3 a = {m.m[4 * r], m.m[4 * r + 1], m.m[4 * r + 2]};
      const HOLVA_VEC3 b = {m.m[4 * c], m.m[4 * c + 1], m.m[4 * c + 2]};
      EXPECT_NEAR(HOLVA_VecDot(&a, &b), r == c ? 1.0f : 0.0f, 1e-5f) << r << c;
    }
  EXPECT_EQ(m.m[15], 0.0f);
}
