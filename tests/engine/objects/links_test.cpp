#include <gtest/gtest.h>

#include <memory>

#include "app/base/root_directory.h"
#include "app/sys/paths.h"
#include "engine/objects/links.h"
#include "platform/fs/fs.h"
#include "tests/engine/objects/object_fixtures.h"
#include "tests/support/engine_part.h"
#include "tests/support/temp_dir.h"

using namespace objfix;

namespace {
struct Free {
  void operator()(HV3DOBJ* o) const { HOLVA_FreeObject(o); }
};
using Obj = std::unique_ptr<HV3DOBJ, Free>;

HV3DOBJ* Sword() {
  HV3DOBJ* s = HOLVA_NewObject();
  s->vertexlist = {V(0, 0, 0), V(0, -5, 0), V(1, 0, 0)};
  Face(s, 0, 1, 2);
  Action(s, "PRIMARY_ATTACH", 1);
  return s;
}

TEST(ObjectLinks, AttachNeedsBothPointsAndTheHoldersBone) {
  Obj body(Body(0));
  Action(body.get(), "WEAPON_ATTACH", 2);
  Obj sword(Sword());
  EXPECT_EQ(HOLVA_AttachLinkedObject(body.get(), sword.get(), "NOPE", "PRIMARY_ATTACH", nullptr), 0);
  EXPECT_TRUE(body->linked.empty());
  EXPECT_EQ(HOLVA_AttachLinkedObject(body.get(), sword.get(), "weapon_attach", "NOPE", nullptr), 0);
  ASSERT_EQ(body->linked.size(), 1u);  // the empty entry stays
  EXPECT_EQ(body->linked[0].group, -1);
  int user = 0;
  EXPECT_EQ(HOLVA_AttachLinkedObject(body.get(), sword.get(), "WEAPON_ATTACH", "primary_attach", &user), 1);
  ASSERT_EQ(body->linked.size(), 2u);
  EXPECT_EQ(body->linked[1].group, 1);  // vertex 2 is in "head", the last group that lists it
  EXPECT_EQ(body->linked[1].holder_vertex, 2);
  EXPECT_EQ(body->linked[1].attached_vertex, 1);
  EXPECT_EQ(body->linked[1].user, &user);
}

TEST(ObjectLinks, DetachRemovesOnlyTheFirstEntryAndResetsTheScreenPositions) {
  Obj body(Body(0));
  Action(body.get(), "WEAPON_ATTACH", 2);
  Obj sword(Sword());
  ASSERT_EQ(HOLVA_AttachLinkedObject(body.get(), sword.get(), "WEAPON_ATTACH", "PRIMARY_ATTACH", nullptr), 1);
  ASSERT_EQ(HOLVA_AttachLinkedObject(body.get(), sword.get(), "WEAPON_ATTACH", "PRIMARY_ATTACH", nullptr), 1);
  sword->vertexlist[1].sy = 999;
  HOLVA_DetachLinkedObject(body.get(), sword.get());
  EXPECT_EQ(body->linked.size(), 1u);
  EXPECT_FLOAT_EQ(sword->vertexlist[1].sy, -5);
  HOLVA_RemoveObjectLink(body.get(), 5);  // out of range: nothing
  HOLVA_RemoveObjectLink(body.get(), 0);
  EXPECT_TRUE(body->linked.empty());
}

TEST(BodyParts, ExchangeTakesTheDonorsPartAndKeepsTheRest) {
  Obj base(Body(0)), donor(Body(100));
  Obj head(HOLVA_ExchangeBodyParts(base.get(), donor.get(), BODY_PART_HEAD));
  ASSERT_TRUE(head);
  // Kept chest and leggings, the donor's head, and the donor's two joint points, whose
  // vertices are appended before their names are found present.
  EXPECT_EQ(head->nbvertex(), 14);
  EXPECT_EQ(head->nbfaces(), 6);
  const s32 h = HOLVA_FindSelection(head.get(), "head");
  ASSERT_EQ(h, 0);
  for (s32 v : head->selections[h].indices) EXPECT_GE(head->vertexlist[v].pos.x, 100);
  for (s32 v : head->selections[1].indices) EXPECT_LT(head->vertexlist[v].pos.x, 100);
  // The base's origin lies in the kept leggings, so it stays.
  EXPECT_FLOAT_EQ(head->vertexlist[head->origin].pos.y, -12);
  EXPECT_EQ(HOLVA_GetActionPointVertex(head.get(), "chest2leggings"), head->origin);
  EXPECT_EQ(head->nbgroups(), 2);
  EXPECT_EQ(head->grouplist[1].indices.size(), 4u);  // the donor's head vertices
  EXPECT_FALSE(head->skeleton);                       // the caller builds it
}

TEST(BodyParts, RefusedKindsAndMissingJoints) {
  Obj base(Body(0)), donor(Body(100));
  EXPECT_FALSE(Obj(HOLVA_ExchangeBodyParts(base.get(), donor.get(), 6)));
  donor->actionlist.pop_back();  // no "chest2leggings"
  for (s32 kind : {2, 4, 8}) EXPECT_FALSE(Obj(HOLVA_ExchangeBodyParts(base.get(), donor.get(), kind)));
}

TEST(BodyParts, ADonorFaceTouchingThePartIsTakenWhole) {
  Obj base(Body(0)), donor(Body(100));
  // A donor face with one corner in the head and two in the chest.
  Face(donor.get(), 3, 4, 5);
  Obj r(HOLVA_ExchangeBodyParts(base.get(), donor.get(), BODY_PART_HEAD));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->nbfaces(), 7);
  EXPECT_EQ(r->nbvertex(), 15);  // one more donor chest corner came with it
}

// The tweak over a fake interactive object: an engine part whose blend is running.
struct FakeIO : IO_ENGINE_PART {
  FakeIO() { anim_blend = 1, anim_blend_time = 500; }
};
HV3DOBJ* donor_to_load = nullptr;
HV3DOBJ* LoadDonor(const char*, const char*, u32) { return HOLVA_CopyObject(donor_to_load); }

class Tweak : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::fs::SetGameDirectory(dir_.path().string());
    saved_root_ = KREPA_RootDirectory;
    KREPA_RootDirectory = PathStandardize(platform::fs::CurrentDirectoryGamePath());
    dir_.Put("GRAPH/OBJ3D/DONOR.TEO", "x");
    HOLVA_TweakHooks().load_object = LoadDonor;
    donor_ = Obj(Body(100));
    donor_to_load = donor_.get();
    io_.mesh = Body(0);
  }
  void TearDown() override {
    if (io_.mesh != io_.saved_mesh) HOLVA_FreeObject(io_.mesh);
    HOLVA_FreeObject(io_.saved_mesh);
    HOLVA_TweakHooks() = TWEAK_HOOKS{};
    KREPA_RootDirectory = saved_root_;
  }
  IO_RECORD* io() { return orv_test::AsRecord(&io_); }
  std::string Donor() const { return KREPA_RootDirectory + "GRAPH\\OBJ3D\\DONOR.TEO"; }
  orv_test::TempDir dir_{"orv_tweak"};
  std::string saved_root_;
  Obj donor_;
  FakeIO io_;
};

TEST_F(Tweak, KindTenKeepsTheDonorsHeadAndLeggingsAndTheObjectsChest) {
  HV3DOBJ* first = io_.mesh;
  HOLVA_ApplyTweak(io(), 10, Donor().c_str());
  ASSERT_NE(io_.mesh, first);
  EXPECT_EQ(io_.saved_mesh, first);
  EXPECT_EQ(io_.anim_blend, 0);  // the blend from the old pose is over
  EXPECT_EQ(io_.anim_blend_time, 0u);
  ASSERT_TRUE(io_.mesh->skeleton);
  const HV3DOBJ* m = io_.mesh;
  auto xs = [&](const char* sel) { return m->vertexlist[m->selections[HOLVA_FindSelection(m, sel)].indices[0]].pos.x; };
  EXPECT_GE(xs("head"), 100);
  EXPECT_GE(xs("leggings"), 100);
  EXPECT_LT(xs("chest"), 100);
}

TEST_F(Tweak, KindFourteenReplacesTheMeshAndNeverFreesTheSavedOne) {
  HV3DOBJ* first = io_.mesh;
  HOLVA_ApplyTweak(io(), 14, Donor().c_str());
  EXPECT_EQ(io_.saved_mesh, first);
  HV3DOBJ* second = io_.mesh;
  ASSERT_NE(second, first);
  HOLVA_ApplyTweak(io(), 14, Donor().c_str());  // frees the second mesh, keeps the first
  EXPECT_EQ(io_.saved_mesh, first);
  EXPECT_NE(io_.mesh, first);
  EXPECT_EQ(io_.saved_mesh->nbvertex(), 12);  // still a live object
}

TEST_F(Tweak, CombinedKindsAndRefusals) {
  HOLVA_ApplyTweak(io(), 6, Donor().c_str());  // head, then chest
  const HV3DOBJ* m = io_.mesh;
  EXPECT_GE(m->vertexlist[m->selections[HOLVA_FindSelection(m, "chest")].indices[0]].pos.x, 100);
  EXPECT_LT(m->vertexlist[m->selections[HOLVA_FindSelection(m, "leggings")].indices[0]].pos.x, 100);
  HV3DOBJ* before = io_.mesh;
  HOLVA_ApplyTweak(io(), 3, Donor().c_str());  // no such kind
  HOLVA_ApplyTweak(io(), 2, (KREPA_RootDirectory + "GRAPH\\MISSING.TEO").c_str());
  HOLVA_ApplyTweak(io(), 2, (KREPA_RootDirectory + "..\\..\\GRAPH\\OBJ3D\\DONOR.TEO").c_str());
  EXPECT_EQ(io_.mesh, before);
}
}  // namespace
