// Dismemberment: which part a hit cuts, the faces hidden and shown, the torso rule, and the
// severed part's object.
#include <gtest/gtest.h>

#include <cstring>

#include "app/base/config_values.h"
#include "app/textures/texture_entry.h"
#include "game/characters/damage/dismemberment.h"
#include "game/characters/npc/npc.h"
#include "game/magic/particle_pool.h"
#include "tests/game/characters/collision/collision_fixture.h"

namespace {

// A character at (500, 0, 500) whose mesh has a right arm (a quad and the cap of its stump,
// a gore face touching the arm), the body's stump (a gore face, hidden while the arm is on),
// a head, a torso and a one-vertex selection. World positions equal the object positions
// moved by the character's position.
class Dismember : public CollisionWorld {
 protected:
  void SetUp() override {
    CollisionWorld::SetUp();
    saved_gore_ = g_gore;
    g_gore = 1;
    std::strcpy(skin_.name, "graph\\obj3d\\textures\\skin.bmp");
    std::strcpy(gore_.name, "graph\\obj3d\\textures\\npc_gore.bmp");
    body = Make(IO_NPC, {500, 0, 500});
    HV3DOBJ* m = HOLVA_NewObject();
    const HOLVA_VEC3 local[] = {
        {100, -100, 0}, {120, -100, 0}, {100, -80, 0}, {120, -80, 0},  // 0-3 the arm
        {110, -110, 0},                                                // 4 the arm's cap
        {90, -100, 0},  {90, -90, 0},   {95, -95, 0},                  // 5-7 the body's stump
        {0, -170, 0},   {10, -170, 0},  {0, -160, 0},                  // 8-10 the head
        {0, -120, 0},   {20, -120, 0},  {0, -100, 0},                  // 11-13 the torso
        {-200, -50, 0},                                                // 14 a lone vertex
    };
    for (const HOLVA_VEC3& p : local) {
      OBJ_VERTEX v;
      v.pos = p;
      m->vertexlist.push_back(v);
      v.pos = {p.x + 500, p.y, p.z + 500};
      m->vertexlist3.push_back(v);
    }
    m->texturecontainer = {&skin_, &gore_};
    auto face = [&](u16 a, u16 b, u16 c, s16 texture, s32 flags = 0) {
      OBJ_FACE f;
      f.vid[0] = a, f.vid[1] = b, f.vid[2] = c, f.texture = texture, f.flags = flags;
      m->facelist.push_back(f);
    };
    face(0, 1, 2, 0);
    face(1, 3, 2, 0);
    face(0, 1, 4, 1, FACE_HIDDEN);
    face(5, 6, 7, 1, FACE_HIDDEN);
    face(8, 9, 10, 0);
    face(11, 12, 13, 0);
    face(14, 8, 11, 0);
    auto selection = [&](const char* name, std::vector<s32> indices) {
      OBJ_SELECTION s;
      std::strcpy(s.name, name);
      s.indices = std::move(indices);
      m->selections.push_back(s);
    };
    selection("CUT_RARM", {0, 1, 2, 3});
    selection("CUT_HEAD", {8, 9, 10});
    selection("CUT_TORSO", {11, 12, 13});
    selection("CUT_LLEG", {14});
    m->origin = 13;
    body->mesh = m;
  }
  void TearDown() override {
    g_gore = saved_gore_;
    CollisionWorld::TearDown();
  }
  NPC_DATA* Npc() { return IO_Npc(body); }
  bool Hidden(int face) const { return body->mesh->facelist[face].flags & FACE_HIDDEN; }
  // The severed parts made so far and not destroyed.
  static std::vector<IO_RECORD*> Parts() {
    std::vector<IO_RECORD*> out;
    for (s32 i = 0; i < interactive_table.count; ++i)
      if (IO_RECORD* io = interactive_table.io[i]; io && io->presence != IO_DESTROYED && std::strcmp(io->model_path, "NoName") == 0)
        out.push_back(io);
    return out;
  }
  void Hit(float x, float y, float z) {
    const HOLVA_VEC3 at{x, y, z};
    ORV_NPC_TryCutMember(body, &at);
  }

  IO_RECORD* body = nullptr;

 private:
  TEXTURE_ENTRY skin_, gore_;
  s32 saved_gore_ = 0;
};

TEST_F(Dismember, AHit59UnitsFromTheArmCutsItAndShowsTheStump) {
  Hit(600 + 59, -100, 500);
  EXPECT_EQ(Npc()->cut_bits, CUT_RIGHT_ARM);
  EXPECT_TRUE(Hidden(0) && Hidden(1) && Hidden(2));  // the arm and its cap are off the body
  EXPECT_FALSE(Hidden(3));                           // the body's stump shows
  EXPECT_FALSE(Hidden(4));                           // the head stays
  EXPECT_EQ(Npc()->mesh_changed, 1);
  EXPECT_EQ(Parts().size(), 1u);
  // A second blow on the same part does nothing.
  Hit(600 + 59, -100, 500);
  EXPECT_EQ(Npc()->cut_bits, CUT_RIGHT_ARM);
  EXPECT_EQ(Parts().size(), 1u);
}

TEST_F(Dismember, NothingIsCutFromAfarWithoutGoreOrOnANoGoreBody) {
  Hit(600 + 61, -100, 500);
  EXPECT_EQ(Npc()->cut_bits, 0);
  g_gore = 0;
  Hit(600, -100, 500);
  EXPECT_EQ(Npc()->cut_bits, 0);
  g_gore = 1;
  body->state_flags |= IO_STATE_NO_GORE;
  Hit(600, -100, 500);
  EXPECT_EQ(Npc()->cut_bits, 0);
  EXPECT_TRUE(Parts().empty());
}

TEST_F(Dismember, ACutTorsoBlocksTheHeadAndArms) {
  Npc()->cut_bits = CUT_TORSO | CUT_HEAD;
  ORV_NPC_ClearTorsoCut(body);
  EXPECT_EQ(Npc()->cut_bits, CUT_TORSO);
  Hit(500, -170, 500);  // on the head
  Hit(600, -100, 500);  // on the arm
  EXPECT_EQ(Npc()->cut_bits, CUT_TORSO);
  EXPECT_TRUE(Parts().empty());
}

TEST_F(Dismember, TheSeveredPartStandsOnItsLowestVertexAndFalls) {
  Hit(600, -100, 500);
  ASSERT_EQ(Parts().size(), 1u);
  IO_RECORD* part = Parts()[0];
  EXPECT_EQ(part->object_flags & (IO_ITEM | IO_MOVABLE), IO_ITEM | IO_MOVABLE);
  EXPECT_EQ(part->state_flags & (IO_STATE_FALLING | IO_STATE_SEVERED), IO_STATE_FALLING | IO_STATE_SEVERED);
  EXPECT_EQ(part->no_collide_with, Index(body));
  EXPECT_EQ(part->collision_flags, 1);
  const HV3DOBJ* m = part->mesh;
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->nbvertex(), 7);  // four of the arm and three of its cap
  ASSERT_EQ(m->facelist.size(), 3u);
  EXPECT_EQ(m->facelist[2].flags & (FACE_STUMP | FACE_HIDDEN), FACE_STUMP);
  // The lowest vertex (greatest y: -80) is the origin, at (0, 0, 0); the object stands there.
  EXPECT_FLOAT_EQ(m->vertexlist[m->origin].pos.y, 0);
  EXPECT_FLOAT_EQ(m->vertexlist[m->origin].pos.x, 0);
  EXPECT_FLOAT_EQ(part->position.y, -80);
  EXPECT_FLOAT_EQ(part->position.x, 600);
  ASSERT_NE(m->pbox, nullptr);
  EXPECT_EQ(m->pbox->active, 1);
}

// A part of one vertex can have no physics box: its mesh and its object both go, leaving no
// "NoName" object in the table.
TEST_F(Dismember, APartWithoutABoxLeavesNoObject) {
  const s32 before = interactive_table.count;
  ORV_NPC_SpawnSeveredPart(body, 3);
  EXPECT_TRUE(Parts().empty());
  for (s32 i = before; i < interactive_table.count; ++i) {
    EXPECT_EQ(interactive_table.io[i], nullptr);
  }
}

TEST_F(Dismember, NamesAndSelections) {
  EXPECT_EQ(ORV_NPC_CutFlagFromName("cut_rleg"), CUT_RIGHT_LEG);
  EXPECT_EQ(ORV_NPC_CutFlagFromName("CUT_NOSE"), 0);
  EXPECT_EQ(ORV_NPC_FindCutSelection(body, CUT_HEAD), 1);
  EXPECT_EQ(ORV_NPC_FindCutSelection(body, CUT_RIGHT_LEG), -1);
  // Vertex 6 of the body's stump lies within 8 of none of the arm's; the arm's own vertex 1
  // finds itself.
  EXPECT_EQ(ORV_NPC_FindNearVertexInSelection(body->mesh, 6, 0), -1);
  EXPECT_EQ(ORV_NPC_FindNearVertexInSelection(body->mesh, 1, 0), 1);
}

}  // namespace

namespace {

// The per-frame driver lets a severed part fall, then, 300 ms after the cut, bursts it in red
// blood from its vertices and destroys it.
TEST_F(Dismember, TheSeveredPartBurstsInBloodAndGoesAfter300Ms) {
  ORV_PARTICLES_ClearAll();
  Hit(600, -100, 500);
  ASSERT_EQ(Parts().size(), 1u);
  IO_RECORD* part = Parts()[0];
  ORV_TREATZONE_AddIO(part, Index(part), false);
  GameClock.game_time += 300;
  ORV_NPC_ManageAll();
  EXPECT_EQ(Parts().size(), 1u);
  EXPECT_EQ(live_particles, 0);
  GameClock.game_time += 1;
  ORV_NPC_ManageAll();
  EXPECT_TRUE(Parts().empty());
  s32 red = 0;
  for (const PARTICLE_SLOT& p : particles) red += p.exist && p.r == 1 && p.g == 0 && p.b == 0;
  EXPECT_GE(red, 10 * 12) << "ten bursts of a strength of 20";
  EXPECT_EQ(red, live_particles);
  ORV_PARTICLES_ClearAll();
}

}  // namespace
