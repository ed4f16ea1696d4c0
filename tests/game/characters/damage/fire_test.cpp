// Fire: how each kind of object catches it, a torch burning out, fire spreading to lights and
// fire points or put out, and the light of a burning object.
#include <gtest/gtest.h>

#include "app/base/frame_times.h"
#include "engine/lights/lights.h"
#include "game/characters/damage/fire.h"
#include "game/magic/particle_pool.h"
#include "tests/game/characters/collision/collision_fixture.h"

namespace {

// Runs the fire routines on objects and lights placed by hand and reads back what they leave. An
// object's ignition links the tests: ORV_DAMAGE_BurnIO raises it by an amount,
// ORV_DAMAGE_IgniteInSphere lights or clears it, ORV_DAMAGE_ManageIgnition advances it by one
// frame, and a burning object holds the index of a dynamic light. Time passes only as FrameDelta,
// which the tests set themselves. Lights, particles and FrameDelta are global, so set-up and
// tear-down both reset the first two, and the old delta is put back.
class Fire : public CollisionWorld {
 protected:
  void SetUp() override {
    CollisionWorld::SetUp();
    saved_delta_ = FrameDelta;
    HOLVA_ResetDynLights();
    ORV_PARTICLES_ClearAll();
  }
  void TearDown() override {
    // Static lights are freed by the indices StaticLight collected, so none stays behind for the
    // next test.
    for (s32 i : lights_) HOLVA_FreeLight(i);
    HOLVA_ResetDynLights();
    ORV_PARTICLES_ClearAll();
    FrameDelta = saved_delta_;
    CollisionWorld::TearDown();
  }
  // An object whose box mesh's first vertex is its fire point (at its position).
  static IO_RECORD* WithFirePoint(u32 kind, const HOLVA_VEC3& at) {
    IO_RECORD* io = Make(kind, at);
    BoxMesh(io, at, {at.x + 20, at.y - 20, at.z + 20});
    io->mesh->fastaccess[OBJ_CACHE_FIRE] = 0;
    // -1 means that no light or sound is held, the same value the tests expect once a fire has let
    // its light go.
    io->ignition_light = io->ignition_sound = -1;
    return io;
  }
  LIGHT_RECORD* StaticLight(s16 extras, const HOLVA_VEC3& at, s16 status) {
    const s32 i = HOLVA_AllocLight();
    EXPECT_GE(i, 0);
    lights_.push_back(i);
    LIGHT_RECORD* l = static_lights[i];
    l->exists = 1;
    l->extras = extras;
    l->pos = at;
    l->status = status;
    return l;
  }

  std::vector<s32> lights_;
  float saved_delta_ = 0;
};

TEST_F(Fire, EachKindCatchesItsShareAndCooksOnlyPastOne) {
  // The shares per unit of amount are 0.1 for a fixed object, 0.25 for a character and 0.125 for
  // an item: 8 on a character gives 2.0, and 20 on an item already at 0.5 gives 0.5 + 2.5 = 3.0.
  struct Case {
    u32 kind;
    float before, amount, after;
    bool cooked;
  } cases[] = {
      {IO_FIX, 0, 4, 0.4f, false},  {IO_NPC, 0, 4, 1.0f, false},  // the sum must pass 1
      {IO_ITEM, 0, 4, 0.5f, false}, {IO_NPC, 0, 8, 2.0f, true},
      {IO_ITEM, 0.5f, 20, 3.0f, false},  // already burning: no second notice
      {IO_CAMERA, 0, 40, 0, false},      // other kinds do not burn
  };
  for (const Case& c : cases) {
    // Cleared for each case, so Events() holds only what this one call sent.
    collision_trace = COLLISION_TRACE{};
    IO_RECORD* io = Make(c.kind, {100, 0, 100});
    io->ignition = c.before;
    ORV_DAMAGE_BurnIO(io, c.amount);
    EXPECT_FLOAT_EQ(io->ignition, c.after) << c.kind << " " << c.amount;
    const std::vector<std::string> cooked{std::to_string(Index(io)) + "<--1:39:COOK_S"};
    EXPECT_EQ(Events(), c.cooked ? cooked : std::vector<std::string>{}) << c.kind << " " << c.amount;
    ORV_INTERACTIVE_ReleaseIO(io);
  }
  IO_RECORD* guarded = Make(IO_NPC, {100, 0, 100});
  guarded->object_flags |= IO_INVULNERABLE;
  ORV_DAMAGE_BurnIO(guarded, 100);
  EXPECT_EQ(guarded->ignition, 0);
  // Nothing to compare here: the call only has to return.
  ORV_DAMAGE_BurnIO(nullptr, 100);
}

TEST_F(Fire, ATorchOfDurabilityOneBurnsOutAfterTenSecondsDrawn) {
  IO_RECORD* torch = WithFirePoint(IO_ITEM, {300, -50, 300});
  torch->ignition = 1;
  torch->durability = 1;
  FrameDelta = 2500;
  // Three frames of 2500 ms make 7500 ms, short of the ten seconds, so the torch must still be in
  // the scene; the fourth call below reaches the limit.
  for (int frame = 1; frame <= 3; ++frame) {
    ORV_DAMAGE_ManageIgnition(torch);
    ASSERT_EQ(torch->presence, IO_IN_SCENE) << frame;
    EXPECT_EQ(torch->ignition, IGNITION_HELD);
  }
  // Kept in a local because burning out sets the torch's own index to -1, and the slot is still
  // checked afterwards.
  const s32 light = torch->ignition_light;
  ASSERT_GT(light, 0);
  EXPECT_EQ(dynamic_lights[light].status, 1);
  EXPECT_FLOAT_EQ(dynamic_lights[light].pos.y, -80);  // 30 above the fire point
  ORV_DAMAGE_ManageIgnition(torch);  // 10 000 ms
  EXPECT_NE(torch->presence, IO_IN_SCENE);
  EXPECT_FALSE(torch->state_flags & IO_STATE_IN_ZONE);
  EXPECT_EQ(torch->ignition_light, -1);
  EXPECT_EQ(dynamic_lights[light].exists, 0);
}

TEST_F(Fire, IgniteInSphereFollowsItsOptions) {
  // A radius of 64: its fast distance is exact.
  const HOLVA_VEC3 centre{500, -50, 500};
  // The first four lights stand 50 from the centre along one axis, inside the radius, so only
  // their flags can tell them apart; the fifth is 400 away on both x and z.
  LIGHT_RECORD* fire = StaticLight(LIGHT_IGNITABLE | LIGHT_SEMI_DYNAMIC, {550, -50, 500}, 0);
  LIGHT_RECORD* large = StaticLight(LIGHT_IGNITABLE | LIGHT_SPAWN_FIRE | LIGHT_LARGE_FLARE, {500, -50, 550}, 0);
  LIGHT_RECORD* kept_out = StaticLight(LIGHT_IGNITABLE | LIGHT_FIRE_KIND | LIGHT_NEVER_RELIT, {450, -50, 500}, 0);
  LIGHT_RECORD* plain = StaticLight(LIGHT_SEMI_DYNAMIC, {500, -50, 450}, 0);     // not ignitable
  LIGHT_RECORD* far = StaticLight(LIGHT_IGNITABLE | LIGHT_SEMI_DYNAMIC, {900, -50, 900}, 0);
  IO_RECORD* near_fire = WithFirePoint(IO_ITEM, {520, -50, 500});
  IO_RECORD* soaked = WithFirePoint(IO_ITEM, {480, -50, 500});
  soaked->object_flags |= IO_IN_WATER;
  IO_RECORD* edge = WithFirePoint(IO_ITEM, {564, -50, 500});  // exactly at the radius: outside
  IO_RECORD* burning = WithFirePoint(IO_ITEM, {500, -50, 520});
  burning->ignition = 30;

  ORV_DAMAGE_IgniteInSphere(&centre, 64, true, IGNITE_NO_LIGHTS);
  EXPECT_EQ(fire->status, 0);
  EXPECT_EQ(near_fire->ignition, 1);
  EXPECT_EQ(soaked->ignition, 0);
  EXPECT_EQ(edge->ignition, 0);
  EXPECT_EQ(burning->ignition, 30);  // a fire is not lowered by lighting it

  ORV_DAMAGE_IgniteInSphere(&centre, 64, true, IGNITE_SKIP_LARGE_FLARES);
  EXPECT_EQ(fire->status, 1);
  EXPECT_EQ(large->status, 0);
  EXPECT_EQ(kept_out->status, 0);
  EXPECT_EQ(plain->status, 0);
  EXPECT_EQ(far->status, 0);
  ORV_DAMAGE_IgniteInSphere(&centre, 64, true, 0);
  EXPECT_EQ(large->status, 1);

  // Putting out: every matching light goes off (the never-relit one too), fires go out and
  // let their light go.
  kept_out->status = 1;
  // Gives the burning object a dynamic light first, so that putting it out has one to release.
  ORV_DAMAGE_ManageFireLightSound(burning);
  const s32 light = burning->ignition_light;
  ASSERT_GT(light, 0);
  ORV_DAMAGE_IgniteInSphere(&centre, 64, false, 0);
  EXPECT_EQ(fire->status, 0);
  EXPECT_EQ(large->status, 0);
  EXPECT_EQ(kept_out->status, 0);
  EXPECT_EQ(burning->ignition, 0);
  EXPECT_EQ(near_fire->ignition, 0);
  EXPECT_EQ(burning->ignition_light, -1);
  EXPECT_EQ(dynamic_lights[light].exists, 0);
}

TEST_F(Fire, ABurningObjectsLightFollowsItsIgnition) {
  IO_RECORD* io = WithFirePoint(IO_ITEM, {300, -40, 300});
  // At 50 the light gets a tenth as intensity, 10 times as start and 25 times as end. At 5 those
  // factors would give 0.5, 50 and 125, but the minimums 1, 100 and 240 apply. 400 is cut to 100
  // before the light is worked out.
  struct Case {
    float ignition, kept, intensity, start, end;
  } cases[] = {{50, 50, 5, 500, 1250}, {5, 5, 1, 100, 240}, {400, 100, 10, 1000, 2500}};
  for (const Case& c : cases) {
    io->ignition = c.ignition;
    ORV_DAMAGE_ManageFireLightSound(io);
    EXPECT_EQ(io->ignition, c.kept);
    ASSERT_GT(io->ignition_light, 0);
    const LIGHT_RECORD& l = dynamic_lights[io->ignition_light];
    EXPECT_EQ(l.status, 1);
    EXPECT_FLOAT_EQ(l.intensity, c.intensity) << c.ignition;
    EXPECT_FLOAT_EQ(l.fall_start, c.start) << c.ignition;
    EXPECT_FLOAT_EQ(l.fall_end, c.end) << c.ignition;
    EXPECT_LE(l.rgb.r, 1.0f);
  }
  // A fire that burns down to nothing lets its light go.
  FrameDelta = 1000;
  io->mesh->fastaccess[OBJ_CACHE_FIRE] = -1;  // an ordinary burning object now
  io->ignition = 5;
  const s32 light = io->ignition_light;
  // One second takes off 10, more than the 5 left, so the result may fall below zero and the check
  // accepts that.
  ORV_DAMAGE_ManageIgnition(io);  // 1 per 100 ms
  EXPECT_LE(io->ignition, 0);
  EXPECT_EQ(io->ignition_light, -1);
  EXPECT_EQ(dynamic_lights[light].exists, 0);
}

TEST_F(Fire, AFireSourceBurnsOnAtItsHeldLevel) {
  IO_RECORD* brazier = WithFirePoint(IO_FIX, {300, -40, 300});
  brazier->mesh->fastaccess[OBJ_CACHE_FIRE] = -1;
  brazier->object_flags |= IO_FIERY;
  FrameDelta = 1000;
  // Fifty seconds would take off 500 at the ordinary rate; IO_FIERY keeps the level held even
  // without a fire point.
  for (int frame = 0; frame < 50; ++frame) ORV_DAMAGE_ManageIgnition(brazier);
  EXPECT_EQ(brazier->ignition, IGNITION_HELD);
  EXPECT_GT(brazier->ignition_light, 0);
  EXPECT_GT(live_particles, 0);  // flames on its faces
}

}  // namespace
