// The damage zones: a timed zone's frames and end, the shares of the fall-off modes (and a zone
// of no radius), group and list sparing, the kinds' paths, the field reports, and the zone
// effect's vertex on small meshes.
#include <gtest/gtest.h>

#include <cmath>

#include "app/base/frame_times.h"
#include "game/characters/damage/damage_zones.h"
#include "game/characters/damage/fire.h"
#include "game/magic/particle_pool.h"
#include "tests/game/characters/collision/collision_fixture.h"

namespace {

class DamageZones : public CollisionWorld {
 protected:
  void SetUp() override {
    CollisionWorld::SetUp();
    ORV_DAMAGE_ResetZones();
    ORV_PARTICLES_ClearAll();
    saved_delta_ = FrameDelta;
    FrameDelta = 100;
  }
  void TearDown() override {
    ORV_DAMAGE_ResetZones();
    ORV_PARTICLES_ClearAll();
    FrameDelta = saved_delta_;
    CollisionWorld::TearDown();
  }
  // A zone taken now at the centre, of the damage and radius, with no source object.
  static DAMAGE_ZONE& Zone(const HOLVA_VEC3& centre, float damage, float radius, s32 mode, u32 flags = 0,
                           u32 kinds = 0) {
    const s32 i = ORV_DAMAGE_GetFreeZone();
    EXPECT_GE(i, 0);
    DAMAGE_ZONE& z = damage_zones[i];
    z.position = centre;
    z.damage = damage;
    z.radius = radius;
    z.falloff_mode = mode;
    z.zone_flags = flags;
    z.kind_flags = kinds;
    z.source = ZONE_SOURCE_LIGHT;
    z.exists = 1;
    return z;
  }
  static s32 IndexOf(const DAMAGE_ZONE& z) { return static_cast<s32>(&z - damage_zones); }
  // A character with a large life, so that every share shows.
  static IO_RECORD* Target(float x, float z, float y = 0) {
    IO_RECORD* io = Character(x, z, 25, -165, y);
    IO_Npc(io)->life = IO_Npc(io)->full_life = 10000;
    return io;
  }
  static float Lost(const IO_RECORD* io) { return 10000 - IO_Npc(io)->life; }

  float saved_delta_ = 0;
};

TEST_F(DamageZones, ATimedZoneCountsOnlyThePartOfItsLastFrameBeforeItsEnd) {
  GameClock.game_time = 5000;
  DAMAGE_ZONE& z = Zone({500, -60, 500}, 1000, 200, 1);  // no fall-off: 1 a millisecond
  IO_RECORD* io = Target(500, 500);
  FrameDelta = 300;
  float before = 0;
  for (const u32 now : {5300u, 5600u, 5900u}) {
    ORV_DAMAGE_UpdateZone(IndexOf(z), now);
    EXPECT_NEAR(Lost(io) - before, 300, 1e-2) << now;
    before = Lost(io);
    EXPECT_TRUE(z.exists) << now;
  }
  ORV_DAMAGE_UpdateZone(IndexOf(z), 6200);  // 100 ms of this frame lie before 6000
  EXPECT_NEAR(Lost(io) - before, 100, 1e-2);
  EXPECT_FALSE(z.exists);
  before = Lost(io);
  ORV_DAMAGE_UpdateZone(IndexOf(z), 6300);
  EXPECT_EQ(Lost(io), before);

  // At exactly its end a zone still lives; a zone of one update ends after it.
  GameClock.game_time = 5000;
  DAMAGE_ZONE& edge = Zone({500, -60, 500}, 1000, 200, 1);
  ORV_DAMAGE_UpdateZone(IndexOf(edge), 6000);
  EXPECT_TRUE(edge.exists);
  DAMAGE_ZONE& once = Zone({500, -60, 500}, 7, 200, 1);
  once.duration = ZONE_ONE_UPDATE;
  before = Lost(io);
  ORV_DAMAGE_UpdateZone(IndexOf(once), 6000);
  EXPECT_FLOAT_EQ(Lost(io) - before, 7);  // per update, not per second
  EXPECT_FALSE(once.exists);
}

TEST_F(DamageZones, EachCharacterTakesItsOwnShareOfTheFallOff) {
  // Per-update damage 100 in a zone of radius 200 whose centre lies at the characters' chest
  // height, 50 and 100 from the first two (fast distances); a third's chest lies 250 away,
  // beyond the radius, but its body touches the sphere: it takes 1 in the linear mode (the half
  // mode still reaches it with a share).
  const HOLVA_VEC3 centre{500, -60, 500}, near_chest{550, -60, 500}, far_chest{500, -60, 600},
      outside_chest{500, 140, 350};
  const float fn = HOLVA_FastDistance(&centre, &near_chest), ff = HOLVA_FastDistance(&centre, &far_chest);
  const float fo = HOLVA_FastDistance(&centre, &outside_chest);
  struct Case {
    s32 mode;
    float near, far, outside;
  } cases[] = {
      {ZONE_FALLOFF_LINEAR, 100 * (200 - fn) / 200 + 1, 100 * (200 - ff) / 200 + 1, 1},
      {ZONE_FALLOFF_HALF, 100 * (200 - 0.5f * fn) / 200 + 1, 100 * (200 - 0.5f * ff) / 200 + 1,
       100 * (200 - 0.5f * fo) / 200 + 1},
      {1, 100, 100, 100},
  };
  for (const Case& c : cases) {
    IO_RECORD* near = Target(550, 500);
    IO_RECORD* far = Target(500, 600);
    // 150 along and 200 lower: its chest lies 250 from the centre, its head within reach.
    IO_RECORD* outside = Target(500, 350, 200);
    DAMAGE_ZONE& z = Zone(centre, 100, 200, c.mode, ZONE_PER_UPDATE);
    ORV_DAMAGE_UpdateZone(IndexOf(z), 10000);
    EXPECT_NEAR(Lost(near), c.near, 1e-3) << c.mode;
    EXPECT_NEAR(Lost(far), c.far, 1e-3) << c.mode;
    EXPECT_NEAR(Lost(outside), c.outside, 1e-3) << c.mode;
    for (IO_RECORD* io : {near, far, outside}) {
      HOLVA_FreeObject(io->mesh);
      io->mesh = nullptr;
      ORV_INTERACTIVE_ReleaseIO(io);
    }
  }
}

TEST_F(DamageZones, AZoneOfNoRadiusGivesTheEdgeShare) {
  // The centre exactly at the chest: distance 0 over radius 0.
  for (const s32 mode : {ZONE_FALLOFF_LINEAR, ZONE_FALLOFF_HALF}) {
    IO_RECORD* io = Target(500, 500);
    DAMAGE_ZONE& z = Zone({500, -60, 500}, 50, 0, mode, ZONE_PER_UPDATE);
    ORV_DAMAGE_UpdateZone(IndexOf(z), 10000);
    EXPECT_TRUE(std::isfinite(IO_Npc(io)->life)) << mode;
    EXPECT_FLOAT_EQ(Lost(io), 1) << mode;
    HOLVA_FreeObject(io->mesh);
    io->mesh = nullptr;
    ORV_INTERACTIVE_ReleaseIO(io);
  }
}

// A wounding zone runs blood from the origin of the character's even-numbered group nearest
// its centre: two drops a point taken (5 to 26), one after another, flying out from the body;
// a mesh without groups bleeds nothing.
TEST_F(DamageZones, AWoundingZoneRunsBloodFromTheNearestEvenGroup) {
  const struct {
    float damage;
    s32 drops;
  } cases[] = {{1, 5}, {7, 14}, {40, 26}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.damage);
    ORV_PARTICLES_ClearAll();
    IO_RECORD* io = Target(500, 500);
    // The box's vertex 7 (its top is vertex 0's side) is the nearest origin but of group 1.
    io->mesh->grouplist.resize(3);
    io->mesh->grouplist[0].origin = 0;  // (487.5, -165, 487.5)
    io->mesh->grouplist[1].origin = 7;  // (512.5, 0, 512.5)
    io->mesh->grouplist[2].origin = 5;  // (512.5, -165, 512.5)
    DAMAGE_ZONE& z = Zone({520, 0, 520}, c.damage, 100, 1, ZONE_PER_UPDATE | ZONE_BLOOD);
    ORV_DAMAGE_UpdateZone(IndexOf(z), 10000);
    ASSERT_FLOAT_EQ(Lost(io), c.damage);
    ASSERT_EQ(live_particles, c.drops);
    s32 delay = 0;
    for (s32 i = 0; i < c.drops; ++i) {
      const PARTICLE_SLOT& p = particles[i];
      EXPECT_EQ(std::make_tuple(p.start.x, p.start.y, p.start.z), std::make_tuple(512.5f, -165.0f, 512.5f));
      EXPECT_GE(p.delay, delay + 45) << "one after another";
      delay = p.delay;
      EXPECT_EQ(p.duration, static_cast<u32>(5 * c.drops + 1200));
      EXPECT_GT(p.velocity.x, 0) << "out from the body";
      EXPECT_EQ(std::make_tuple(p.r, p.g, p.b), std::make_tuple(0.9f, 0.0f, 0.0f));
      EXPECT_EQ(p.owner, ORV_INTERACTIVE_GetIndex(io));
    }
    io->mesh->grouplist.clear();
    ORV_PARTICLES_ClearAll();
    DAMAGE_ZONE& again = Zone({520, 0, 520}, c.damage, 100, 1, ZONE_PER_UPDATE | ZONE_BLOOD);
    ORV_DAMAGE_UpdateZone(IndexOf(again), 10000);
    EXPECT_EQ(live_particles, 0) << "no group, no blood";
    HOLVA_FreeObject(io->mesh);
    io->mesh = nullptr;
    ORV_INTERACTIVE_ReleaseIO(io);
  }
}

TEST_F(DamageZones, ASourcesGroupItsListAndItselfAreSpared) {
  IO_RECORD* caster = Target(520, 500);
  IO_RECORD* friend_ = Target(480, 500);
  IO_RECORD* stranger = Target(500, 520);
  IO_RECORD* listed = Target(500, 480);
  ORV_INTERACTIVE_AddGroup(caster, "Goblins");
  ORV_INTERACTIVE_AddGroup(friend_, "GOBLINS");
  DAMAGE_ZONE& z = Zone({500, -60, 500}, 10, 300, 1, ZONE_PER_UPDATE | ZONE_SPARE_SOURCE);
  z.source = Index(caster);
  z.spared[3] = static_cast<s16>(Index(listed));
  ORV_DAMAGE_UpdateZone(IndexOf(z), 10000);
  EXPECT_EQ(Lost(caster), 0);
  EXPECT_EQ(Lost(friend_), 0);
  EXPECT_EQ(Lost(listed), 0);
  EXPECT_FLOAT_EQ(Lost(stranger), 10);
  EXPECT_TRUE(ORV_DAMAGE_ZoneSparesIO(IndexOf(z), Index(listed)));
  EXPECT_FALSE(ORV_DAMAGE_ZoneSparesIO(IndexOf(z), -1));  // an empty entry spares nobody
}

TEST_F(DamageZones, KindsDrainManaPoisonAndFeedTheSource) {
  IO_RECORD* caster = Target(900, 900);
  IO_RECORD* victim = Target(500, 500);
  IO_Npc(caster)->mana = 5, IO_Npc(caster)->full_mana = 8;
  IO_Npc(victim)->mana = 6;
  DAMAGE_ZONE& drain = Zone({500, -60, 500}, 10, 200, 1, ZONE_PER_UPDATE, ZONE_KIND_DRAIN_MANA);
  drain.source = Index(caster);
  ORV_DAMAGE_UpdateZone(IndexOf(drain), 10000);
  EXPECT_FLOAT_EQ(IO_Npc(victim)->mana, 0);  // all it had
  EXPECT_FLOAT_EQ(IO_Npc(caster)->mana, 8);  // held to its maximum
  EXPECT_EQ(Lost(victim), 0);                // mana instead of life

  // Poison that the character resists takes nothing and feeds the source nothing.
  IO_Npc(victim)->resist_poison = 100;
  IO_Npc(caster)->life = 100;
  DAMAGE_ZONE& poison = Zone({500, -60, 500}, 10, 200, 1, ZONE_PER_UPDATE, ZONE_KIND_POISON | ZONE_KIND_DRAIN_LIFE);
  poison.source = Index(caster);
  ORV_DAMAGE_UpdateZone(IndexOf(poison), 10000);
  EXPECT_EQ(IO_Npc(victim)->poison, 0);
  EXPECT_EQ(IO_Npc(caster)->life, 100);

  // Life drained from the victim heals the source; fire sets the victim burning.
  DAMAGE_ZONE& fire = Zone({500, -60, 500}, 8, 200, 1, ZONE_PER_UPDATE, ZONE_KIND_FIRE | ZONE_KIND_DRAIN_LIFE);
  fire.source = Index(caster);
  ORV_DAMAGE_UpdateZone(IndexOf(fire), 10000);
  EXPECT_FLOAT_EQ(Lost(victim), 8);
  EXPECT_FLOAT_EQ(IO_Npc(caster)->life, 108);
  EXPECT_FLOAT_EQ(victim->ignition, 2);  // a character burns by a quarter of the amount
}

TEST_F(DamageZones, FireThatIsNoNumberBurnsNothing) {
  // 3e38 a second over a frame of 2 s overflows; a full fire resistance then leaves no number
  // of it: the character neither burns nor loses life.
  IO_RECORD* io = Target(500, 500);
  IO_Npc(io)->resist_fire = 100;
  FrameDelta = 2000;
  DAMAGE_ZONE& z = Zone({500, -60, 500}, 3e38f, 200, 1, 0, ZONE_KIND_FIRE);
  z.duration = 100000;
  ORV_DAMAGE_UpdateZone(IndexOf(z), 20000);
  EXPECT_EQ(Lost(io), 0);
  EXPECT_EQ(io->ignition, 0);
  ORV_DAMAGE_BurnIO(io, std::nanf(""));
  EXPECT_EQ(io->ignition, 0);
}

TEST_F(DamageZones, FieldReportsNameTheKindAtMostEveryHalfSecond) {
  IO_RECORD* io = Target(500, 500);
  struct Case {
    u32 kinds;
    const char* parameter;
  } cases[] = {{ZONE_KIND_FIRE, "FIRE"}, {ZONE_KIND_COLD | ZONE_KIND_FIRE, "COLD"}, {ZONE_KIND_MAGIC, ""}};
  u32 now = 20000;
  for (const Case& c : cases) {
    collision_trace = COLLISION_TRACE{};
    DAMAGE_ZONE& z = Zone({500, -60, 500}, 0, 200, 1, ZONE_PER_UPDATE, c.kinds | ZONE_KIND_FIELD_REPORTS);
    z.duration = 100000;
    ORV_DAMAGE_UpdateZone(IndexOf(z), now);
    ORV_DAMAGE_UpdateZone(IndexOf(z), now + 500);  // not more than 500 later: no report
    ORV_DAMAGE_UpdateZone(IndexOf(z), now + 501);
    const std::string e = std::to_string(Index(io)) + "<--1:72:" + c.parameter;
    EXPECT_EQ(Events(), (std::vector<std::string>{e, e})) << c.parameter;
    z.exists = 0;
    now += 10000;
  }
}

TEST_F(DamageZones, TheEffectTakesItsSparksFromInsideSmallMeshes) {
  DAMAGE_ZONE& z = Zone({0, 0, 0}, 0, 100, 1, 0, ZONE_KIND_VISUAL);
  for (const s32 n : {1, 2, 3, 8}) {
    ORV_PARTICLES_ClearAll();
    IO_RECORD* io = Make(IO_NPC, {300, 0, 300});
    HV3DOBJ* mesh = HOLVA_NewObject();
    // A vertex far away lies just past the mesh's end, where a choice off the mesh would read.
    for (s32 i = 0; i <= n; ++i) {
      OBJ_VERTEX v;
      v.pos = i < n ? HOLVA_VEC3{300.0f + i, -50, 300} : HOLVA_VEC3{9000, 9000, 9000};
      mesh->vertexlist3.push_back(v);
    }
    mesh->vertexlist3.pop_back();
    io->mesh = mesh;
    for (int k = 0; k < 20; ++k) ORV_DAMAGE_ZoneEffect(&z, &io->position, 8, io);
    ASSERT_EQ(live_particles, 14 * 20) << n;
    for (const PARTICLE_SLOT& p : particles) {
      if (!p.exist) continue;
      EXPECT_NEAR(p.start.x, 300 + n * 0.5f, n * 0.5f + 5.01f) << n;
      EXPECT_NEAR(p.start.y, -50, 5.01f) << n;
      EXPECT_FLOAT_EQ(p.size, 8);
    }
    HOLVA_FreeObject(io->mesh);
    io->mesh = nullptr;
    ORV_INTERACTIVE_ReleaseIO(io);
  }
  // Without an object the sparks spread about the point; other kinds make none.
  ORV_PARTICLES_ClearAll();
  const HOLVA_VEC3 at{1000, -100, 1000};
  ORV_DAMAGE_ZoneEffect(&z, &at, 30, nullptr);
  EXPECT_EQ(live_particles, 14);
  z.kind_flags = ZONE_KIND_FIRE;
  ORV_DAMAGE_ZoneEffect(&z, &at, 30, nullptr);
  EXPECT_EQ(live_particles, 14);
}

TEST_F(DamageZones, TheTableHasTwoHundredZones) {
  for (s32 i = 0; i < MAX_DAMAGE_ZONES; ++i) {
    ASSERT_EQ(ORV_DAMAGE_GetFreeZone(), i);
    damage_zones[i].exists = 1;
  }
  EXPECT_EQ(ORV_DAMAGE_GetFreeZone(), -1);
  damage_zones[17].exists = 0;
  damage_zones[17].spared[0] = 4;
  EXPECT_EQ(ORV_DAMAGE_GetFreeZone(), 17);
  EXPECT_EQ(damage_zones[17].spared[0], -1);
  EXPECT_EQ(damage_zones[17].radius, ZONE_DEFAULT_RADIUS);
  EXPECT_EQ(damage_zones[17].duration, ZONE_DEFAULT_DURATION);
}

}  // namespace
