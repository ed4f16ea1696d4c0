// The falling objects' physics box: one step from rest, pending time, bounces, rest, the
// material codes, coincident points, the advance's answer and bound, and the object update.
#include <gtest/gtest.h>

#include <cmath>

#include "app/base/frame_times.h"
#include "engine/physics/physics.h"
#include "game/characters/damage/damage_zones.h"
#include "game/characters/npc/npc.h"
#include "game/characters/physics/falling_physics.h"
#include "game/characters/physics/material_sounds.h"
#include "tests/game/characters/collision/collision_fixture.h"

namespace {

class FallingBox : public CollisionWorld {
 protected:
  void SetUp() override {
    CollisionWorld::SetUp();
    floor_fixture::Floor(0, 0, 9, 9, 0);  // a floor at y = 0 over x, z 0..1000
    HOLVA_ComputeTilePolyLists();
  }

  // An item with a 20-unit box mesh whose physics box is launched at rest with its bottom at
  // height bottom (y grows downwards) over (x, z).
  IO_RECORD* Crate(float x, float z, float bottom) {
    IO_RECORD* io = Make(IO_ITEM, {x, bottom, z});
    BoxMesh(io, {x - 10, bottom - 20, z - 10}, {x + 10, bottom, z + 10});
    HOLVA_PhysBoxBuild(io->mesh);
    const HOLVA_VEC3 still{0, 0, 0};
    ORV_PHYSICS_StartFall(io, io->mesh, &io->position, &still, 0, nullptr);
    return io;
  }
  static PHYS_BOX& Box(IO_RECORD* io) { return *io->mesh->pbox; }
  static void SetVelocity(IO_RECORD* io, const HOLVA_VEC3& v) {
    for (PHYS_POINT& p : Box(io).points) p.velocity = v, p.force = {0, 0, 0};
  }
};

TEST_F(FallingBox, OneStepFromRestGainsGravityAndDoesNotMoveAndCarriesThePendingRest) {
  IO_RECORD* io = Crate(500, 500, -400);
  std::vector<HOLVA_VEC3> before;
  for (const PHYS_POINT& p : Box(io).points) before.push_back(p.pos);
  // 10 ms at 1.5 make 0.0825 pending units: no step.
  EXPECT_EQ(ORV_PHYSICS_AdvanceBox(io->mesh, 10, 1.5f, 1, Index(io)), 0);
  EXPECT_NEAR(Box(io).pending, 0.0825f, 1e-6f);
  EXPECT_FLOAT_EQ(Box(io).points[0].velocity.y, 0);
  // 12 ms more: 0.1815 in all, one step and 0.0015 left.
  Box(io).pending = 0;
  EXPECT_EQ(ORV_PHYSICS_AdvanceBox(io->mesh, 22, 1.5f, 1, Index(io)), 0);
  EXPECT_NEAR(Box(io).pending, 0.0015f, 1e-6f);
  for (size_t k = 0; k < before.size(); ++k) {
    const PHYS_POINT& p = Box(io).points[k];
    EXPECT_NEAR(p.velocity.y, 65 * 0.11 * 7 / 12.0, 1e-3) << k;  // whatever the inverse mass
    EXPECT_NEAR(p.velocity.x, 0, 1e-4) << k;
    EXPECT_FLOAT_EQ(p.pos.y, before[k].y) << k;
    EXPECT_FLOAT_EQ(p.pos.x, before[k].x) << k;
  }
  EXPECT_EQ(Box(io).active, PHYS_BOX_FALLING);
}

TEST_F(FallingBox, APointWithoutInverseMassKeepsItsVelocity) {
  IO_RECORD* io = Crate(500, 500, -400);
  Box(io).points[3].mass = 0;
  Box(io).points[3].velocity = {1, 2, 3};
  ORV_PHYSICS_AdvanceBox(io->mesh, 22, 1.5f, 1, Index(io));
  EXPECT_FLOAT_EQ(Box(io).points[3].velocity.x, 1);
  EXPECT_FLOAT_EQ(Box(io).points[3].velocity.y, 2);
  EXPECT_FLOAT_EQ(Box(io).points[3].velocity.z, 3);
}

// A step into the floor bounces back 30% of the horizontal and 40% of the vertical speed,
// reversed about the floor's normal; with no polygon to reflect on (falling off the level)
// every component is reversed. Points return to where the step started.
TEST_F(FallingBox, ABounceKeepsThirtyAndFortyPercent) {
  struct Case {
    const char* name;
    float x;
    float vx, vy;
    bool polygon;
    float want_vx, want_vy;
  };
  const Case cases[] = {
      {"onto the floor", 500, 20, 100, true, 6, -40},
      {"off the level", 1200, 20, 100, false, -6, -40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IO_RECORD* io = Crate(c.x, 500, -3);
    SetVelocity(io, {c.vx, c.vy, 0});
    const HOLVA_VEC3 start = Box(io).points[0].pos;
    EXPECT_EQ(ORV_PHYSICS_StepBox(io->mesh, PHYS_STEP_DT, 1.5f, 1, Index(io)), 1);
    ASSERT_EQ(physics_hit_poly != nullptr, c.polygon);
    float want_vx = c.want_vx, want_vy = c.want_vy;
    if (c.polygon) {  // the floor's stored normal is vertical to within its fast normalisation
      const HOLVA_VEC3& n = physics_hit_poly->normal;
      EXPECT_NEAR(std::fabs(n.y), 1, 0.05);
      const float d = 2 * (c.vx * n.x + c.vy * n.y);
      want_vx = (c.vx - d * n.x) * 0.3f, want_vy = (c.vy - d * n.y) * 0.4f;
    }
    for (const PHYS_POINT& p : Box(io).points) {
      EXPECT_NEAR(p.velocity.x, want_vx, 1e-3);
      EXPECT_NEAR(p.velocity.y, want_vy, 1e-3);
      EXPECT_NEAR(p.velocity.x, c.want_vx, 0.05f * std::fabs(c.want_vx));
      EXPECT_NEAR(p.velocity.y, c.want_vy, 0.1f * std::fabs(c.want_vy));
    }
    EXPECT_FLOAT_EQ(Box(io).points[0].pos.y, start.y);
    EXPECT_EQ(Box(io).stopcount, 1);
  }
}

TEST_F(FallingBox, AFreeStepTakesTwoFromTheCounterButNotBelowZero) {
  IO_RECORD* io = Crate(500, 500, -400);
  Box(io).stopcount = 3;
  EXPECT_EQ(ORV_PHYSICS_StepBox(io->mesh, PHYS_STEP_DT, 1.5f, 1, Index(io)), 0);
  EXPECT_EQ(Box(io).stopcount, 1);
  EXPECT_EQ(ORV_PHYSICS_StepBox(io->mesh, PHYS_STEP_DT, 1.5f, 1, Index(io)), 0);
  EXPECT_EQ(Box(io).stopcount, 0);
}

// A box lying in the floor collides at every step: 16 of them (350 ms at 1.5) bring the
// counter past 15 and the box rests, its object's fall sound waiting 2000 ms.
TEST_F(FallingBox, SixteenCollidingStepsPutTheBoxAtRest) {
  IO_RECORD* io = Crate(500, 500, 5);
  io->fall_sound_count = 4;
  EXPECT_EQ(ORV_PHYSICS_AdvanceBox(io->mesh, 349, 1.5f, 1, Index(io)), 1);
  EXPECT_EQ(Box(io).active, PHYS_BOX_FALLING);
  EXPECT_EQ(Box(io).stopcount, 15);
  EXPECT_EQ(ORV_PHYSICS_AdvanceBox(io->mesh, 22, 1.5f, 1, Index(io)), 1);
  EXPECT_EQ(Box(io).active, PHYS_BOX_AT_REST);
  EXPECT_EQ(Box(io).stopcount, 0);
  EXPECT_EQ(io->fall_sound_count, 0);
  EXPECT_EQ(io->fall_sound_time, 12000);
  // At rest nothing moves any more.
  const HOLVA_VEC3 at = Box(io).points[0].pos;
  EXPECT_EQ(ORV_PHYSICS_AdvanceBox(io->mesh, 500, 1.5f, 1, Index(io)), 0);
  EXPECT_FLOAT_EQ(Box(io).points[0].pos.y, at.y);
}

TEST_F(FallingBox, TheMaterialCodeIsTheFirstMatchInOrder) {
  const struct {
    u32 flags;
    s32 code;
  } cases[] = {
      {0x100 | BKG_WOOD, 3},   {BKG_WOOD | BKG_STONE, 6}, {BKG_STONE | BKG_GRAVEL, 11}, {BKG_GRAVEL | BKG_WATER, 10},
      {BKG_WATER | BKG_EARTH, 8}, {BKG_EARTH, 7},           {0, 11},                       {BKG_LAVA, 11},
  };
  for (const auto& c : cases) EXPECT_EQ(ORV_PHYSICS_MaterialOfPolygon(c.flags), c.code) << std::hex << c.flags;
}

TEST_F(FallingBox, AHitOnAWoodenFloorRecordsItsPolygonAndMaterial) {
  floor_fixture::Floor(12, 12, 12, 12, 0, BKG_WOOD);
  HOLVA_ComputeTilePolyLists();
  IO_RECORD* io = Crate(1250, 1250, -3);
  SetVelocity(io, {0, 100, 0});
  EXPECT_EQ(ORV_PHYSICS_StepBox(io->mesh, PHYS_STEP_DT, 1.5f, 1, Index(io)), 1);
  ASSERT_NE(physics_hit_poly, nullptr);
  EXPECT_TRUE(physics_hit_poly->type & BKG_WOOD);
  EXPECT_EQ(physics_hit_material, 6);
  // The next free step sets the code back to stone.
  Crate(500, 500, -400);
  ORV_PHYSICS_StepBox(interactive_table.io[Index(io) + 1]->mesh, PHYS_STEP_DT, 1.5f, 1, Index(io) + 1);
  EXPECT_EQ(physics_hit_material, PHYS_DEFAULT_MATERIAL);
}

// Two points at one place have no spring direction: the spring is skipped, not turned into
// NaN forces.
TEST_F(FallingBox, CoincidentPointsGiveFiniteForces) {
  PHYS_POINT points[3];
  for (PHYS_POINT& p : points) p.mass = 0.5f;
  points[0].initpos = {0, 0, 0}, points[1].initpos = {10, 0, 0}, points[2].initpos = {0, 10, 0};
  points[0].pos = points[1].pos = {5, 5, 5};
  points[2].pos = {5, 15, 5};
  ORV_PHYSICS_ComputeForces(points, 3);
  for (const PHYS_POINT& p : points) {
    EXPECT_TRUE(std::isfinite(p.force.x) && std::isfinite(p.force.y) && std::isfinite(p.force.z));
  }
  EXPECT_FLOAT_EQ(points[0].force.x, points[1].force.x);  // only the third point's springs act
}

// The advance answers whether one of its steps collided; a long frame makes every step its
// time asks for, and a frame time that is not a number, or one far beyond any frame, ends after
// a bounded number of steps.
TEST_F(FallingBox, TheAdvanceAnswersACollisionAndIsBounded) {
  IO_RECORD* io = Crate(500, 500, -400);
  EXPECT_EQ(ORV_PHYSICS_AdvanceBox(io->mesh, 22, 1.5f, 1, Index(io)), 0);  // a free step
  EXPECT_EQ(ORV_PHYSICS_AdvanceBox(io->mesh, 0, 1.5f, 1, Index(io)), 0);
  IO_RECORD* low = Crate(600, 600, 5);
  EXPECT_EQ(ORV_PHYSICS_AdvanceBox(low->mesh, 22, 1.5f, 1, Index(low)), 1);

  // A frame of 400 ms asks for 18 steps (more than the 16 a bad time makes): the box falls as
  // far as its twin does in 18 frames of one step each.
  IO_RECORD* twin = Crate(700, 700, -400);
  EXPECT_EQ(ORV_PHYSICS_AdvanceBox(twin->mesh, 22, 1.5f, 1, Index(twin)), 0);
  EXPECT_EQ(ORV_PHYSICS_AdvanceBox(io->mesh, 400, 1.5f, 1, Index(io)), 0);
  for (int k = 0; k < 18; ++k) ORV_PHYSICS_AdvanceBox(twin->mesh, 22, 1.5f, 1, Index(twin));
  EXPECT_LT(Box(io).pending, PHYS_STEP_UNITS);
  EXPECT_FLOAT_EQ(Box(io).points[0].pos.y, Box(twin).points[0].pos.y);
  EXPECT_FLOAT_EQ(Box(io).points[0].velocity.y, Box(twin).points[0].velocity.y);
  // A finite time far beyond any frame (1e30 ms) makes its bounded share of steps and ends.
  for (float bad : {1e30f, INFINITY, NAN}) {
    ORV_PHYSICS_AdvanceBox(io->mesh, bad, 1.5f, 1, Index(io));
    EXPECT_TRUE(std::isfinite(Box(io).pending));
    for (const PHYS_POINT& p : Box(io).points) EXPECT_TRUE(std::isfinite(p.pos.y) && std::isfinite(p.velocity.y));
  }
}

// A box far too stiff for its light points (inverse mass 4) swings ever harder; its
// velocities stay held to 400 and nothing turns to NaN.
TEST_F(FallingBox, AnUnstableBoxStaysFinite) {
  IO_RECORD* io = Crate(500, 500, -150);
  PHYS_BOX& b = Box(io);
  for (size_t k = 0; k < b.points.size(); ++k) {
    b.points[k].mass = 4;
    b.points[k].initpos = {b.points[k].initpos.x * 6, b.points[k].initpos.y * 6, b.points[k].initpos.z * 6};
    b.points[k].velocity = {k % 2 ? 300.0f : -300.0f, 0, 0};
  }
  for (int frame = 0; frame < 64; ++frame) {
    ORV_PHYSICS_AdvanceBox(io->mesh, 100, 1.5f, 1, Index(io));
    for (const PHYS_POINT& p : b.points) {
      ASSERT_TRUE(std::isfinite(p.velocity.x) && std::isfinite(p.velocity.y) && std::isfinite(p.velocity.z));
      ASSERT_LE(std::fabs(p.velocity.x), PHYS_MAX_VELOCITY);
      ASSERT_TRUE(std::isfinite(p.pos.x) && std::isfinite(p.pos.y));
    }
  }
}

// The object update advances every falling box of the treat zone, places the object at the
// box's first point, and fires the damage zone the object carries on an impact only.
TEST_F(FallingBox, TheObjectUpdateFollowsTheBoxAndFiresTheZoneOnImpact) {
  Make(IO_FIX, {0, 0, 0});  // the update starts at the treat zone's second entry
  IO_RECORD* high = Crate(500, 500, -400);
  IO_RECORD* low = Crate(600, 600, 5);
  high->damage_zone = low->damage_zone = 7;
  damage_zones[7] = DAMAGE_ZONE{};
  damage_zones[7].exists = 1;
  damage_zones[7].spared[0] = -1;
  const float saved = FrameDelta;
  FrameDelta = 22;
  ORV_NPC_ManageAll();
  FrameDelta = saved;
  EXPECT_EQ(high->damage_zone, 7);
  EXPECT_EQ(low->damage_zone, -1);
  EXPECT_EQ(damage_zones[7].exists, 0);  // fired once and freed
  EXPECT_FLOAT_EQ(high->position.y, Box(high).points[0].pos.y);
  EXPECT_EQ(high->room_update, 1);
  EXPECT_EQ(physics_moving_object, nullptr);
}

}  // namespace
