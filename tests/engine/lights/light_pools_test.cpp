// The light pools, the selections, fire lights and their notices, fading and the per-tile lists.
#include <cmath>
#include <string>
#include <vector>

#include "platform/random/random.h"
#include "tests/engine/lights/light_test_base.h"

namespace {

using lighttest::AddStaticLight;
using lighttest::Lights;

// Handing out a slot marks it active at once, so two requests in a row cannot get the same one.
// Slot 0 is held back, which leaves MAX_DYNAMIC_LIGHTS - 1 usable slots and -1 once they are gone.
TEST_F(Lights, DynamicSlotsAreTakenWhenHandedOutAndNeverSlotZero) {
  const s32 a = HOLVA_GetFreeDynLight();
  const s32 b = HOLVA_GetFreeDynLight();  // asked before a is filled
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(HOLVA_DynLightIsActive(a), 1);
  EXPECT_FLOAT_EQ(dynamic_lights[a].intensity, 1.3f);
  EXPECT_EQ(dynamic_lights[a].creation_time, 1000);
  for (s32 i = 3; i < MAX_DYNAMIC_LIGHTS; ++i) ASSERT_EQ(HOLVA_GetFreeDynLight(), i);
  EXPECT_EQ(HOLVA_GetFreeDynLight(), -1);
  // Slot 0 and the index one past the end both read as inactive.
  EXPECT_EQ(HOLVA_DynLightIsActive(0), 0);
  EXPECT_EQ(HOLVA_DynLightIsActive(MAX_DYNAMIC_LIGHTS), 0);
  // In a full pool the freed slot is the only one left, so the next request must return it.
  HOLVA_FreeDynLight(7);
  EXPECT_EQ(HOLVA_GetFreeDynLight(), 7);
}

TEST_F(Lights, StaticTableFillsFreesAndReleasesDynamicCopies) {
  for (s32 i = 0; i < MAX_STATIC_LIGHTS; ++i) ASSERT_EQ(HOLVA_AllocLight(), i);
  EXPECT_EQ(HOLVA_AllocLight(), -1);
  LIGHT_RECORD copy{};
  HOLVA_AddLightCopy(&copy);  // full: nothing
  // A new record starts with -1 here, meaning it holds no dynamic slot; 0 would be a real index.
  EXPECT_EQ(static_lights[5]->dyn_slot, -1);
  EXPECT_EQ(static_lights[5]->last, -1);
  // Temporary lights are left out of the saved count, hence one less than the full table.
  static_lights[3]->type = LIGHT_TYPE_TEMPORARY;
  EXPECT_EQ(HOLVA_CountSavedLights(), MAX_STATIC_LIGHTS - 1);

  const s32 slot = HOLVA_GetFreeDynLight();
  // Links the static light to a dynamic slot by hand, to show that freeing the light gives the
  // slot back too.
  static_lights[5]->dyn_slot = slot;
  HOLVA_FreeLight(5);
  EXPECT_EQ(static_lights[5], nullptr);
  EXPECT_EQ(HOLVA_DynLightIsActive(slot), 0);
  HOLVA_FreeLight(-1);
  HOLVA_FreeLight(MAX_STATIC_LIGHTS);  // out of range: nothing
  // Entry 5 is the only hole in the table, so the copy has to land there.
  copy.pos = {1, 2, 3};
  HOLVA_AddLightCopy(&copy);
  EXPECT_FLOAT_EQ(static_lights[5]->pos.y, 2);

  static_lights[8]->selected = 1;
  // Moving a selected light also gives up its dynamic copy, which would otherwise stay at the old
  // position. Light 9 is not selected and keeps its place.
  static_lights[8]->dyn_slot = HOLVA_GetFreeDynLight();
  const HOLVA_VEC3 by{10, 0, 0};
  HOLVA_TranslateSelectedLights(&by);
  EXPECT_FLOAT_EQ(static_lights[8]->pos.x, 10);
  EXPECT_FLOAT_EQ(static_lights[9]->pos.x, 0);
  EXPECT_EQ(static_lights[8]->dyn_slot, -1);
  HOLVA_FreeSelectedLights();
  EXPECT_EQ(static_lights[8], nullptr);
}

TEST_F(Lights, DerivedFieldsIncludeAnInfiniteInverseRangeForAZeroRange) {
  LIGHT_RECORD l{};
  // Worked values: range 300 - 100 = 200, inverse 1 / 200 = 0.005, intensity 2 x 0.85 = 1.7, green
  // 0.5 x 255 = 127.5.
  l.fall_start = 100, l.fall_end = 300, l.intensity = 2, l.rgb = {1, 0.5f, 0};
  HOLVA_PrecalcLight(&l);
  EXPECT_FLOAT_EQ(l.fall_range, 200);
  EXPECT_FLOAT_EQ(l.inv_range, 0.005f);
  EXPECT_FLOAT_EQ(l.scaled_intensity, 1.7f);
  EXPECT_FLOAT_EQ(l.rgb255.g, 127.5f);
  // Start and end are now equal, so the range is 0 and its inverse is infinite; code that
  // multiplies by inv_range has to allow for that.
  l.fall_end = 100;
  HOLVA_PrecalcLight(&l);
  EXPECT_TRUE(std::isinf(l.inv_range));
}

TEST_F(Lights, SelectionKeepsItsListUntilThePlayerMovesAndCapsItsCount) {
  // More lights in reach than the list counts: the count stops at 499 and the later lights
  // overwrite the entry after the last counted one.
  for (s32 i = 0; i < 600; ++i) AddStaticLight({float(i), 5000, 0}, 10, 200, 1, {1, 1, 1});
  // With lights 0 and 1 ruled out, the list begins at light 2, and 598 lights compete for the 499
  // counted entries.
  static_lights[0]->extras = LIGHT_SEMI_DYNAMIC;  // fire lights are not selected
  static_lights[1]->status = 0;                   // nor lights that are off
  const HOLVA_VEC3 p{300, 0, 0};
  HOLVA_SelectLightsForPos(&p, 1000, 0);  // y is not tested
  EXPECT_EQ(selected_lights.count, LIGHT_LIST_MAX);
  EXPECT_EQ(selected_lights.light[0], static_lights[2]);
  EXPECT_EQ(selected_lights.light[LIGHT_LIST_MAX], static_lights[599]);

  // Both points lie on the x axis of p: near is 64 away and far 128.
  const HOLVA_VEC3 near{364, 0, 0}, far{428, 0, 0};
  HOLVA_SelectLightsForPos(&p, 10, 0);  // same place, other radius: the list stays
  HOLVA_SelectLightsForPos(&near, 10, 0);
  EXPECT_EQ(selected_lights.count, LIGHT_LIST_MAX);
  // The distance is measured from the place of the last rebuild, not of the last call: far is only
  // 64 from near, a step that kept the list when it was taken from p.
  HOLVA_SelectLightsForPos(&far, 10, 0);  // 128 from the last selection: rebuilt
  EXPECT_EQ(selected_lights.count, 21);   // x 418..438 inclusive
  // The player has not moved, so without the force the next call would keep the 21 lights. Radius
  // 0 then leaves just the light at x 428.
  HOLVA_SelectLightsForPos(&far, 0, SELECT_LIGHTS_FORCE);
  HOLVA_SelectLightsForPos(&far, 0, 0);
  EXPECT_EQ(selected_lights.count, 1);
}

// Radius 200 around (1000, 1000) takes x and z from 800 to 1200, both ends included; the cases sit
// on those bounds and one unit past them.
TEST_F(Lights, SelectionTakesTheSquareOnXAndZInclusiveAndAnyHeight) {
  const HOLVA_VEC3 p{1000, 0, 1000};
  struct Case {
    HOLVA_VEC3 at;
    bool selected;
  } const cases[] = {
      {{1000, 0, 1000}, true},   {{1000, 0, 1200}, true},  {{1000, 0, 800}, true},   // z at its bounds
      {{1000, 0, 1201}, false},  {{1000, 0, 799}, false},                            // z beyond them
      {{1200, 0, 1000}, true},   {{799, 0, 1000}, false},  {{1201, 0, 1200}, false},
      {{1000, -9000, 1000}, true},                                                   // y is not tested
  };
  for (const Case& c : cases) {
    HOLVA_InitLights();
    AddStaticLight(c.at, 10, 200, 1, {1, 1, 1});
    // The forced call makes the following one rebuild although the place is the same. The list
    // checked below is that of the second call, with radius 200, since radius 0 would miss the
    // lights at the bounds.
    HOLVA_SelectLightsForPos(&p, 0, SELECT_LIGHTS_FORCE);
    HOLVA_SelectLightsForPos(&p, 200, 0);
    EXPECT_EQ(selected_lights.count, c.selected ? 1 : 0) << c.at.x << " " << c.at.y << " " << c.at.z;
  }
}

// Holds its own copies of the position and the text, so a notice stays readable after the call
// that sent it.
struct Notice {
  HOLVA_VEC3 at;
  float distance;
  std::string text;
};
// Shared by the tests of this file and not emptied by the fixture, so a test clears it before
// counting.
std::vector<Notice> notices;
void RecordNotice(const HOLVA_VEC3* p, float d, const char* text) { notices.push_back({*p, d, text}); }

TEST_F(Lights, FireLightNotifiesFlickersAndDouses) {
  notices.clear();
  HOLVA_LightHooks().notify_markers = &RecordNotice;
  LIGHT_RECORD* fire = AddStaticLight({5000, 0, 5000}, 50, 300, 1.5f, {1, 0.5f, 0.2f});
  fire->extras = LIGHT_SEMI_DYNAMIC;
  // Flicker share per channel. Green gets 0, so it must come through unchanged.
  fire->flicker = {0.4f, 0, 1};
  platform::random::Seed(7);

  // The first update finds the fire on but without a dynamic slot: it takes one, fills the copy
  // and sends FIRE with the light's fall_end as the distance.
  HOLVA_UpdateLights();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].text, "FIRE");
  EXPECT_FLOAT_EQ(notices[0].distance, 300);
  ASSERT_GE(fire->dyn_slot, 1);
  // A reference to the slot, not a snapshot, so later updates show through it.
  const LIGHT_RECORD& copy = dynamic_lights[fire->dyn_slot];
  EXPECT_EQ(copy.exists, 1);
  EXPECT_EQ(copy.type, LIGHT_TYPE_TEMPORARY);
  EXPECT_FLOAT_EQ(copy.fall_end, 300);
  EXPECT_FLOAT_EQ(copy.rgb.g, 0.5f);  // no flicker on green
  // Each channel drops by at most half its flicker share.
  EXPECT_LE(copy.rgb.r, 1.0f);
  // The drop scales with the channel's own colour: red stays at or above 1 - 0.2 = 0.8, blue at or
  // above 0.2 - 0.1 = 0.1.
  EXPECT_GE(copy.rgb.r, 1.0f - 0.4f * 0.5f);
  EXPECT_GE(copy.rgb.b, 0.2f - 0.2f * 0.5f);
  EXPECT_FLOAT_EQ(copy.scaled_intensity, 1.5f * 0.85f);

  // The same seed gives the same flicker.
  platform::random::Seed(7);
  HOLVA_UpdateLights();
  const float red = copy.rgb.r;
  platform::random::Seed(7);
  HOLVA_UpdateLights();
  EXPECT_FLOAT_EQ(copy.rgb.r, red);
  EXPECT_EQ(notices.size(), 1u);  // lit once, notified once

  // Kept aside because the update that puts the fire out sets dyn_slot to -1.
  const s32 slot = fire->dyn_slot;
  fire->status = 0;
  HOLVA_UpdateLights();
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[1].text, "DOUSE");
  EXPECT_EQ(fire->dyn_slot, -1);
  EXPECT_EQ(HOLVA_DynLightIsActive(slot), 0);

  // After a reset the fire holds slot 0: put out, it sends nothing; lit, it notifies again.
  fire->status = 1;
  // Relighting sends the third notice; the reset then sets dyn_slot to 0 without sending one.
  HOLVA_UpdateLights();
  HOLVA_ResetDynLights();
  EXPECT_EQ(fire->dyn_slot, 0);
  fire->status = 0;
  // Slot 0 is never a real copy, so there is nothing to douse and the count stays at 3.
  HOLVA_UpdateLights();
  EXPECT_EQ(notices.size(), 3u);
  fire->status = 1;
  HOLVA_UpdateLights();
  EXPECT_EQ(notices.back().text, "FIRE");
  EXPECT_EQ(notices.size(), 4u);
}

// A fire counts as newly lit as long as it has no slot. With the pool full it never gets one, so
// two updates send two notices.
TEST_F(Lights, FireLightWithAFullPoolNotifiesAgainEachFrame) {
  notices.clear();
  HOLVA_LightHooks().notify_markers = &RecordNotice;
  // Takes slots until the pool answers -1.
  while (HOLVA_GetFreeDynLight() >= 0) {
  }
  LIGHT_RECORD* fire = AddStaticLight({0, 0, 0}, 50, 300, 1, {1, 1, 1});
  fire->extras = LIGHT_SEMI_DYNAMIC;
  HOLVA_UpdateLights();
  HOLVA_UpdateLights();
  EXPECT_EQ(fire->dyn_slot, -1);
  EXPECT_EQ(notices.size(), 2u);
}

TEST_F(Lights, FireHaloBoxNearTheCamera) {
  // No rotation and a light straight ahead, so its centre projects to the screen centre (320, 240)
  // and the box edges show the halo's extent directly.
  cam_.transform = {};
  cam_.transform.cos_yaw = cam_.transform.cos_pitch = cam_.transform.cos_roll = 1;
  cam_.transform.center_x = 320, cam_.transform.center_y = 240;
  LIGHT_RECORD* fire = AddStaticLight({0, 0, 100}, 50, 300, 1, {1, 1, 1});
  fire->extras = LIGHT_SEMI_DYNAMIC;
  // The box is worked out for a fire that is off as well.
  fire->status = 0;
  HOLVA_UpdateLights();
  // rhw 0.01: e = (1 - 1 / 3) x 50 + 10.
  EXPECT_NEAR(fire->box_min.x, 320 - 43.3333f, 1e-3);
  EXPECT_NEAR(fire->box_max.y, 240 + 43.3333f, 1e-3);
}

TEST_F(Lights, TimedDynamicLightFadesOutAfterItsDuration) {
  UseFloor(16, 0xFF000000u);
  LIGHT_RECORD* l = AddDynLight({500, 0, 500}, 50, 200, {0.6f, 0.3f, 0}, 1000);
  // A frame of 250 ms at 1.0 per second takes 0.25 off each channel per pass: red goes 0.6, 0.35,
  // 0.1 and then below 0, green 0.3, 0.05, 0.
  frame_ms_ = 250;
  SetTime(1999);
  HOLVA_ApplyDynLights(0, 0, 15, 15);
  EXPECT_FLOAT_EQ(l->rgb.r, 0.6f);  // not yet
  ASSERT_EQ(active_lights.count, 1);
  EXPECT_EQ(active_lights.light[0], l);
  SetTime(2000);
  HOLVA_ApplyDynLights(0, 0, 15, 15);
  EXPECT_FLOAT_EQ(l->rgb.r, 0.35f);  // 1.0 per second
  EXPECT_NEAR(l->rgb.g, 0.05f, 1e-6);
  HOLVA_ApplyDynLights(0, 0, 15, 15);
  EXPECT_EQ(l->exists, 1);  // red is still above 0
  EXPECT_FLOAT_EQ(l->rgb.g, 0);
  // Red runs out on this pass, and the light is released only now because a single channel above 0
  // keeps it alive.
  HOLVA_ApplyDynLights(0, 0, 15, 15);
  EXPECT_EQ(l->exists, 0);
  EXPECT_EQ(l->duration, 0);
  HOLVA_ApplyDynLights(0, 0, 15, 15);
  EXPECT_EQ(active_lights.count, 0);
}

// The rectangle is given in tiles of 100 units, so its far edge at 10 stands for 1000: x 1200 and
// z 1100 are outside, x 1000 is still in.
TEST_F(Lights, ActiveListFollowsTheVisibleRectangleAndTheClipDepth) {
  UseFloor(16, 0xFF000000u);
  LIGHT_RECORD* inside = AddDynLight({500, 0, 500}, 50, 200, {1, 1, 1});
  LIGHT_RECORD* outside = AddDynLight({1200, 0, 500}, 50, 200, {1, 1, 1});
  LIGHT_RECORD* beyond_z = AddDynLight({500, 0, 1100}, 50, 200, {1, 1, 1});  // past the rectangle on z
  LIGHT_RECORD* hidden = AddDynLight({600, 0, 600}, 50, 200, {-1, 1, 1});  // negative red: ignored
  HOLVA_ApplyDynLights(2, 2, 10, 10);
  ASSERT_EQ(active_lights.count, 1);
  EXPECT_EQ(active_lights.light[0], inside);
  EXPECT_EQ(inside->treat, 1);
  EXPECT_EQ(outside->treat, 0);
  EXPECT_EQ(beyond_z->treat, 0);
  // Removed so that the next count depends only on the light that is moved.
  beyond_z->exists = 0;
  EXPECT_EQ(hidden->treat, 1);  // untouched
  outside->pos.x = 1000;        // the rectangle's edge is inside
  HOLVA_ApplyDynLights(2, 2, 10, 10);
  EXPECT_EQ(active_lights.count, 2);
  // The light at (500, 0, 500) is 707 away and the one at x 1000 farther still, so both drop out.
  cam_.clip_depth = 700;  // 707 from the camera: beyond
  HOLVA_ApplyDynLights(2, 2, 10, 10);
  EXPECT_EQ(active_lights.count, 0);
}

TEST_F(Lights, TileListsHoldTheActiveLightsThatReachEachTile) {
  UseFloor(16, 0xFF000000u);
  // Tile (5, 5) has its centre at (550, 550).
  LIGHT_RECORD* a = AddDynLight({550, 0, 550}, 10, 50, {1, 1, 1});
  LIGHT_RECORD* b = AddDynLight({550, -400, 614}, 10, 5, {1, 1, 1});  // 64 away: 5 + 60 reaches
  // The reach is fall_end plus 60, measured on x and z: 60 + 60 = 120 falls short of 128, while
  // b's height of -400 does not count against it.
  AddDynLight({550, 0, 678}, 10, 60, {1, 1, 1});                       // 128 away: not
  HOLVA_ApplyDynLights(0, 0, 15, 15);
  HOLVA_BuildTileLights(5, 5);
  const TILE_LIGHT_LIST& t = tile_lights[5][5];
  ASSERT_EQ(t.count, 2);
  EXPECT_EQ(t.lights[0], a);
  EXPECT_EQ(t.lights[1], b);
  EXPECT_GE(t.capacity, 2);
  HOLVA_BuildTileLights(5, 5);  // rebuilt, not appended
  EXPECT_EQ(t.count, 2);
  HOLVA_BuildTileLights(-1, 5);
  HOLVA_BuildTileLights(5, BKG_CELLS);  // off the table: nothing
  // Emptying sets the count to 0 and keeps the array for the next build; the reset below also lets
  // go of the array and its capacity.
  HOLVA_EmptyTileLights();
  EXPECT_EQ(t.count, 0);
  EXPECT_NE(t.lights, nullptr);
  HOLVA_ResetTileLights();
  EXPECT_EQ(t.lights, nullptr);
  EXPECT_EQ(t.capacity, 0);
}

}  // namespace
