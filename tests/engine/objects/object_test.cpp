/*
 * Exercises the object record on small hand-built objects: skeleton building, appending, texture
 * lookup and replacement, recentring, copying and searching. Most tests start from Body, whose
 * part positions and group order supply the expected numbers, and the others fill an empty object
 * by hand. Obj owns each object and ends it with HOLVA_FreeObject. The append tests feed one
 * object's faces into another, so they also show how indices are translated between two objects.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/objects/object.h"
#include "app/textures/texture.h"
#include "tests/engine/objects/object_fixtures.h"

using namespace objfix;

namespace {
struct Free {
  void operator()(HV3DOBJ* o) const { HOLVA_FreeObject(o); }
};
using Obj = std::unique_ptr<HV3DOBJ, Free>;

TEST(ObjectSkeleton, AVertexInTwoGroupsBelongsToTheHigherGroupsBone) {
  Obj o(HOLVA_NewObject());
  // A vertex's x equals its index here, so offsets can be read off directly: vertex 2 under "arm",
  // whose origin is vertex 1, rests at 2 - 1 = 1.
  for (int i = 0; i < 4; i++) o->vertexlist.push_back(V(static_cast<float>(i), 0, 0));
  Group(o.get(), "root", 0, {0, 1, 2});
  Group(o.get(), "arm", 1, {1, 2});
  HOLVA_BuildSkeleton(o.get());
  ASSERT_EQ(o->skeleton->bones.size(), 2u);
  const OBJ_BONE& root = o->skeleton->bones[0];
  const OBJ_BONE& arm = o->skeleton->bones[1];
  // Both groups list vertices 1 and 2, yet a vertex ends up in one bone, so the root keeps just
  // what no later group claims.
  EXPECT_EQ(arm.indices, (std::vector<s32>{1, 2}));
  EXPECT_EQ(root.indices, (std::vector<s32>{0, 3}));  // vertex 3 in no group goes to bone 0
  EXPECT_EQ(arm.parent, 0);
  EXPECT_EQ(root.parent, -1);
  // The child's translation is relative to its parent; the absolute pose adds it back.
  EXPECT_FLOAT_EQ(arm.local_translation.x, 1.0f);
  EXPECT_FLOAT_EQ(arm.translation.x, 1.0f);
  // Rest positions: the vertex relative to its bone.
  EXPECT_FLOAT_EQ(o->rest[2].x, 1.0f);
  // Vertex 3 fell to bone 0, whose origin lies at x 0, so its offset is 3 - 0 = 3.
  EXPECT_FLOAT_EQ(o->rest[3].x, 3.0f);
}

TEST(ObjectSkeleton, WithoutGroupsOneBoneHoldsEveryVertex) {
  Obj o(HOLVA_NewObject());
  for (int i = 0; i < 3; i++) o->vertexlist.push_back(V(0, static_cast<float>(i), 0));
  HOLVA_BuildSkeleton(o.get());
  ASSERT_EQ(o->skeleton->bones.size(), 1u);
  EXPECT_EQ(o->skeleton->bones[0].indices.size(), 3u);
  EXPECT_EQ(o->skeleton->bones[0].parent, -1);
  // A bone built without groups has a null group, so code that reads a bone's group has to allow
  // for that.
  EXPECT_EQ(o->skeleton->bones[0].group, nullptr);
}

TEST(ObjectAppend, VerticesAtOnePositionAreOneVertex) {
  Obj o(HOLVA_NewObject());
  OBJ_VERTEX a = V(1, 2, 3), b = V(1, 2, 3);
  // The two vertices now differ in colour, which shows that position alone decides whether they
  // are the same.
  b.colour = 7;
  EXPECT_EQ(HOLVA_AppendVertex(o.get(), &a), 0);
  EXPECT_EQ(HOLVA_AppendVertex(o.get(), &b), 0);
  EXPECT_EQ(o->nbvertex(), 1);
  EXPECT_EQ(HOLVA_AddActionPoint(o.get(), "FIRE", 1, 2, &b), 0);
  EXPECT_EQ(HOLVA_AddActionPoint(o.get(), "FIRE", 5, 5, &a), 0);  // same name: unchanged
  // The second call answered the existing point's index and left its action at 1 rather than 5.
  EXPECT_EQ(o->actionlist[0].action, 1);
  EXPECT_EQ(HOLVA_AddActionPoint(o.get(), "fire", 5, 5, &a), 1);  // case counts here
}

TEST(ObjectAppend, AFaceIsRefusedOnlyWhenItsCornersMatchInOrder) {
  Obj src(Body(0));
  Obj dst(HOLVA_NewObject());
  EXPECT_EQ(HOLVA_AppendFaceFrom(dst.get(), &src->facelist[0], src.get()), 0);
  EXPECT_EQ(HOLVA_AppendFaceFrom(dst.get(), &src->facelist[0], src.get()), -1);
  EXPECT_EQ(dst->nbfaces(), 1);
  OBJ_FACE rotated = src->facelist[0];
  // Corners 0, 1, 2 become 1, 0, 2: the same three vertices in another order count as a new face,
  // so the vertex count below stays at 3.
  std::swap(rotated.vid[0], rotated.vid[1]);
  EXPECT_EQ(HOLVA_AppendFaceFrom(dst.get(), &rotated, src.get()), 1);
  EXPECT_EQ(dst->nbvertex(), 3);
  // An untextured source face stays untextured.
  EXPECT_EQ(dst->facelist[0].texture, -1);
}

TEST(ObjectAppend, AppendedFaceTakesItsTexturesIndexInTheTarget) {
  TEXTURE_ENTRY a, b;
  Obj src(Body(0, &b));
  Obj dst(HOLVA_NewObject());
  dst->texturecontainer = {&a, &b};
  ASSERT_EQ(HOLVA_AppendFaceFrom(dst.get(), &src->facelist[0], src.get()), 0);
  // The source face holds index 0, which is b in its own container; b sits in slot 1 of the
  // target, so the index is rewritten to 1.
  EXPECT_EQ(dst->facelist[0].texture, 1);
}

TEST(ObjectAppend, AVertexBeyondTheIndexLimitIsRefused) {
  Obj o(HOLVA_NewObject());
  o->vertexlist.resize(OBJ_MAX_VERTICES);
  // No filled position equals (-1, -1, -1), so the append cannot answer with an existing vertex
  // and has to meet the limit.
  for (s32 i = 0; i < OBJ_MAX_VERTICES; i++) o->vertexlist[i].pos = {static_cast<float>(i), 0, 0};
  OBJ_VERTEX v = V(-1, -1, -1);
  EXPECT_EQ(HOLVA_AppendVertex(o.get(), &v), -1);
  EXPECT_EQ(o->nbvertex(), OBJ_MAX_VERTICES);
}

TEST(ObjectTextures, MaterialKeywords) {
  struct Case {
    const char* name;
    u32 flags;
  } cases[] = {
      {"GRAPH\\SPIDER_WEB[METAL].BMP", 0xc},
      {"GRAPH\\DOOR[METAL].BMP", 0x100},
      {"GRAPH\\WATER.BMP", 0xc},
      {"GRAPH\\NPC_LAVA_NOCOL.BMP", 0x8000000 | 0x8000 | 0x4000},
      {"GRAPH\\CLIMB_FALL.BMP", 0x10000 | 0x20000},
      {"GRAPH\\STONE.BMP", 0},
  };
  // Keywords may add up, as CLIMB_FALL gives both 0x10000 and 0x20000, but not in each case:
  // SPIDER_WEB[METAL] gives 0xc without the 0x100 that [METAL] gives DOOR.
  for (const Case& c : cases) EXPECT_EQ(HOLVA_TextureMaterialFlags(c.name), c.flags) << c.name;
}

TEST(ObjectTextures, ScriptNamesMustStayInTheTexturesFolder) {
  EXPECT_TRUE(HOLVA_IsPlainTextureName("DOOR_OPEN"));
  for (const char* bad : {"..\\..\\SAVE\\X", "C:DOOR", "SUB\\DOOR", "SUB/DOOR", "", "A..B"})
    EXPECT_FALSE(HOLVA_IsPlainTextureName(bad)) << bad;
}

TEST(ObjectTextures, ReplacingTwiceFindsTheSlotByItsInitialName) {
  char p1[] = "GRAPH\\OBJ3D\\TEXTURES\\RT_OLD.BMP", p2[] = "GRAPH\\OBJ3D\\TEXTURES\\RT_NEW.BMP",
       p3[] = "GRAPH\\OBJ3D\\TEXTURES\\RT_NEWER.BMP";
  for (char* p : {p1, p2, p3}) ASSERT_EQ(Tex_CreateBlank(p, 64, 64, 0, 0, "", 0), 0);
  TEXTURE_ENTRY* old_t = HOLVA_FindTexture(p1);
  TEXTURE_ENTRY* new_t = HOLVA_FindTexture(p2);
  TEXTURE_ENTRY* newer_t = HOLVA_FindTexture(p3);
  Obj o(Body(0, old_t));
  HOLVA_ReplaceObjectTexture(o.get(), "RT_OLD", "RT_NEW");
  EXPECT_EQ(o->texturecontainer[0], new_t);
  // The slot holds RT_NEW by now but still answers to RT_OLD, so a script can go on using the name
  // the object started with.
  HOLVA_ReplaceObjectTexture(o.get(), "RT_OLD", "RT_NEWER");
  EXPECT_EQ(o->texturecontainer[0], newer_t);
  HOLVA_ReplaceObjectTexture(o.get(), "..\\RT_OLD", "RT_NEW");  // refused
  EXPECT_EQ(o->texturecontainer[0], newer_t);
}

TEST(ObjectFinish, RecentringMovesEveryVertexByTheOriginOnce) {
  Obj o(Body(0));
  o->origin = 0;  // at (0, 0, 0) once moved there
  o->vertexlist[0].pos = {0, 0, 0};
  // Body copied the vertices before this change, so the second list has to be brought level again.
  o->vertexlist3 = o->vertexlist;
  const auto before = o->vertexlist;
  Obj_CheckCentred(o.get());
  for (size_t i = 0; i < before.size(); i++) EXPECT_EQ(o->vertexlist[i].pos.y, before[i].pos.y);
  o->origin = 8;  // at (0, -12, 0)
  // Subtracting the origin's y of -12 takes vertex 8 to 0 and vertex 4 from -24 to -12, in both
  // vertex lists and in the screen position.
  Obj_CheckCentred(o.get());
  EXPECT_FLOAT_EQ(o->vertexlist[8].pos.y, 0.0f);
  EXPECT_FLOAT_EQ(o->vertexlist3[4].pos.y, -12.0f);
  EXPECT_FLOAT_EQ(o->vertexlist[4].sy, -12.0f);
}

TEST(ObjectRecord, CopyIsDeepAndCachesItsIndices) {
  Obj o(Body(0));
  HOLVA_CacheActionPoints(o.get());
  EXPECT_EQ(o->fastaccess[OBJ_CACHE_HEAD_GROUP], 1);
  EXPECT_EQ(o->fastaccess[OBJ_CACHE_HEAD_ORIGIN], 0);
  EXPECT_EQ(o->fastaccess[OBJ_CACHE_SEL_LEGGINGS], 2);
  EXPECT_EQ(o->fastaccess[OBJ_CACHE_FIRE], -1);
  Obj c(HOLVA_CopyObject(o.get()));
  // Growing the copy's list must leave the original's four entries alone.
  c->grouplist[1].indices.push_back(5);
  EXPECT_EQ(o->grouplist[1].indices.size(), 4u);
  EXPECT_EQ(c->fastaccess[OBJ_CACHE_HEAD_GROUP], 1);
  ASSERT_TRUE(c->skeleton);
  // Body does not build a skeleton, yet the copy has one, with a bone for each of the two groups.
  EXPECT_EQ(c->skeleton->bones.size(), 2u);
}

TEST(ObjectRecord, LookupsAnswerMinusOneForMissingThings) {
  EXPECT_EQ(HOLVA_FindGroup(nullptr, "head"), -1);
  Obj o(Body(0));
  EXPECT_EQ(HOLVA_FindGroup(o.get(), "HEAD"), 1);
  EXPECT_EQ(HOLVA_FindSelection(o.get(), "none"), -1);
  EXPECT_EQ(HOLVA_FindVertexInSelection(o.get(), -1, 0), -1);
  // The answer is the place within the selection, not the vertex: "chest" lists 4, 5, 6, 7, so
  // vertex 5 is at place 1.
  EXPECT_EQ(HOLVA_FindVertexInSelection(o.get(), 5, 1), 1);
  // Vertex 2 is in "root" and "head"; the higher group wins, the same rule the skeleton follows.
  EXPECT_EQ(HOLVA_FindGroupOfVertex(o.get(), 2), 1);
  EXPECT_EQ(HOLVA_FindGroupOfVertex(o.get(), 7), 0);
}
}  // namespace
