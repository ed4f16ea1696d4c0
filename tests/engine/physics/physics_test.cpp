/*
 * Builds small meshes by hand and checks the numbers the physics functions derive from them:
 * adjacency, springs, collision spheres, the fifteen-point physics box, the collision cylinder and
 * the polygons of a placed object. Each test owns its object through Obj, which releases it even
 * when an ASSERT leaves the test early. Strip() supplies the mesh for the adjacency and spring
 * tests and for some of the sphere tests, while the others list their own vertices. The last test
 * also works on the global background grid, and swaps the active grid pointer for its duration.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/background/background.h"
#include "engine/background/place_object.h"
#include "engine/physics/physics.h"
#include "platform/strings/strings.h"

namespace {
struct Free {
  void operator()(HV3DOBJ* o) const { HOLVA_FreeObject(o); }
};
using Obj = std::unique_ptr<HV3DOBJ, Free>;

OBJ_VERTEX V(float x, float y, float z) {
  OBJ_VERTEX v;
  v.pos = {x, y, z};
  return v;
}
void Face(HV3DOBJ* o, u16 a, u16 b, u16 c) {
  OBJ_FACE f;
  f.vid[0] = a, f.vid[1] = b, f.vid[2] = c;
  o->facelist.push_back(f);
}
// The indices are vertex numbers, and their order decides the numbering of the spring points: with
// {0, 1, 3, 4}, point 2 is vertex 3.
void Sel(HV3DOBJ* o, const char* name, std::vector<s32> v) {
  OBJ_SELECTION s;
  platform::strings::CopyBounded(s.name, sizeof s.name, name);
  s.indices = std::move(v);
  o->selections.push_back(s);
}

// A 3 x 2 strip of vertices (x 0, 10, 20; z 0, 10), four faces.
HV3DOBJ* Strip() {
  HV3DOBJ* o = HOLVA_NewObject();
  // With z as the outer loop, a vertex number is 3 x row + column, so vertex 4 is (10, 0, 10). The
  // faces below cut the left quad along 0-4 and the right one along 1-5.
  for (float z : {0.0f, 10.0f})
    for (float x : {0.0f, 10.0f, 20.0f}) o->vertexlist.push_back(V(x, 0, z));
  Face(o, 0, 1, 4);
  Face(o, 0, 4, 3);
  Face(o, 1, 2, 5);
  Face(o, 1, 5, 4);
  // Both vertex lists start out equal, so a test gets the same result whichever of them a function
  // reads.
  o->vertexlist3 = o->vertexlist;
  return o;
}

TEST(Adjacency, NeighboursAndFacesOfEachVertex) {
  Obj o(Strip());
  HOLVA_BuildVertexNeighbours(o.get());
  ASSERT_EQ(o->ndata.size(), 6u);
  // The order is that of first meeting: face 0 gives 1 and 4, face 1 gives 4 again and then 3. The
  // repeated 4 is listed once.
  EXPECT_EQ(o->ndata[0].neighbours, (std::vector<s16>{1, 4, 3}));
  EXPECT_EQ(o->ndata[0].faces, (std::vector<s16>{0, 1}));
  EXPECT_EQ(o->ndata[1].faces, (std::vector<s16>{0, 2, 3}));
}

TEST(SoftBody, SpringsFromMouWithBorderPoints) {
  Obj none(Strip());
  HOLVA_BuildSprings(none.get());
  EXPECT_FALSE(none->sdata);  // no "mou", no soft body

  Obj o(Strip());
  // The upper-case name shows that the search for "mou" ignores case.
  Sel(o.get(), "MOU", {0, 1, 3, 4});  // vertices 1 and 4 touch 2 and 5 outside it
  Sel(o.get(), "mounocol", {3});
  HOLVA_BuildVertexNeighbours(o.get());
  HOLVA_BuildSprings(o.get());
  ASSERT_TRUE(o->sdata);
  const SPRING_SET& s = *o->sdata;
  ASSERT_EQ(s.points.size(), 4u);
  // Point 0 has the neighbours 1, 4 and 3, all in the selection, so it keeps a mass of 0.5. Point
  // 1 reaches outside it and gets mass 0.
  EXPECT_EQ(s.points[1].flags & SPRING_POINT_BORDER, SPRING_POINT_BORDER);
  EXPECT_EQ(s.points[1].mass, 0.0f);
  EXPECT_EQ(s.points[1].shade, 254);
  EXPECT_EQ(s.points[0].flags, 0);
  EXPECT_EQ(s.points[0].mass, 0.5f);
  // Point 2 stands for vertex 3, the one vertex that "mounocol" names.
  EXPECT_EQ(s.points[2].flags, SPRING_POINT_NO_COLLISION);
  // No spring leaves "mou", none is doubled, rest lengths are true distances.
  for (size_t i = 0; i < s.springs.size(); i++) {
    const SPRING& a = s.springs[i];
    // Spring ends are point numbers within the selection, not mesh vertex numbers, hence the limit
    // of 4.
    EXPECT_LT(a.a, 4);
    EXPECT_LT(a.b, 4);
    EXPECT_NE(a.a, a.b);
    for (size_t j = i + 1; j < s.springs.size(); j++) {
      const SPRING& b = s.springs[j];
      // A spring has no direction, so a-b and b-a count as the same one.
      EXPECT_FALSE((a.a == b.a && a.b == b.b) || (a.a == b.b && a.b == b.a));
    }
  }
  auto direct = std::count_if(s.springs.begin(), s.springs.end(), [](const SPRING& x) { return x.kind == 0; });
  EXPECT_EQ(direct, 5);  // the quad's four edges and its diagonal
  const SPRING& first = s.springs[0];
  // This has to run before point 0 is moved below, because the distance is taken from the current
  // point positions.
  EXPECT_FLOAT_EQ(first.rest_length, HOLVA_Distance(&s.points[first.a].pos, &s.points[first.b].pos));
  EXPECT_FLOAT_EQ(first.constant, 11.0f);
  // Reset: the points return to their vertices.
  o->sdata->points[0].pos = {5, 5, 5};
  o->sdata->points[0].velocity = {1, 1, 1};
  HOLVA_ResetSprings(o.get(), 0);
  EXPECT_FLOAT_EQ(o->sdata->points[0].pos.x, 0);
  EXPECT_FLOAT_EQ(o->sdata->points[0].velocity.x, 0);
}

TEST(CollisionSpheres, AGroupWithoutChildGetsOneSphereOfItsSize) {
  for (float size : {1.0f, 0.05f}) {
    Obj o(Strip());
    OBJ_GROUP root, tip;
    root.origin = 0;
    root.indices = {0, 1};
    tip.origin = 2;
    tip.indices = {2};
    tip.size = size;
    o->grouplist = {root, tip};
    // Only the tip yields a sphere, at its origin vertex 2. Size 1 gives radius 18; in proportion,
    // 0.05 would give 0.9.
    const s32 made = HOLVA_BuildCollisionSpheres(o.get());
    if (size == 1.0f) {
      ASSERT_EQ(made, 1);
      ASSERT_EQ(o->sdata_spheres->spheres.size(), 1u);
      EXPECT_EQ(o->sdata_spheres->spheres[0].vertex, 2);
      EXPECT_FLOAT_EQ(o->sdata_spheres->spheres[0].radius, 18.0f);
    } else {
      EXPECT_EQ(made, 0);  // a radius below 1 is not kept
      EXPECT_FALSE(o->sdata_spheres);
    }
  }
}

TEST(CollisionSpheres, ASphereKeepsTheLargerRadius) {
  Obj o(Strip());
  // Radii 2, 5 and 4 on one vertex tell the rules apart: keeping the first would leave 2, keeping
  // the last would leave 4. The 0.5 on vertex 4 is below 1 and adds no sphere.
  HOLVA_AddCollisionSphere(o.get(), 3, 2, 0);
  HOLVA_AddCollisionSphere(o.get(), 3, 5, 0);
  HOLVA_AddCollisionSphere(o.get(), 3, 4, 0);
  HOLVA_AddCollisionSphere(o.get(), 4, 0.5f, 0);
  ASSERT_EQ(o->sdata_spheres->spheres.size(), 1u);
  EXPECT_FLOAT_EQ(o->sdata_spheres->spheres[0].radius, 5);
}

TEST(CollisionSpheres, AWalkAlongABonePlacesSphereVertices) {
  Obj o(HOLVA_NewObject());
  // An arm along x from 0 to 40 with flesh 6 units around it.
  o->vertexlist = {V(0, 0, 0), V(40, 0, 0)};
  for (float x = 5; x < 40; x += 5) {
    o->vertexlist.push_back(V(x, 6, 0));
    o->vertexlist.push_back(V(x, -6, 0));
  }
  o->vertexlist3 = o->vertexlist;
  OBJ_GROUP body, arm, hand;
  // Body and arm share vertex 0 as origin; the hand's origin, vertex 1, is the far end of the bone
  // at x 40.
  body.origin = 0;
  arm.origin = 0;
  for (s32 i = 0; i < o->nbvertex(); i++) arm.indices.push_back(i);
  hand.origin = 1;
  hand.indices = {1};
  o->grouplist = {body, arm, hand};
  HOLVA_BuildSkeleton(o.get());
  const s32 before = o->nbvertex();
  // The result is a success flag here, not a count: it is 1 although more than one sphere is made.
  ASSERT_EQ(HOLVA_BuildCollisionSpheres(o.get()), 1);
  EXPECT_GT(o->sdata_spheres->spheres.size(), 1u);
  EXPECT_GT(o->nbvertex(), before);
  // New vertices are appended, so the old count is the index of the first sphere centre.
  const OBJ_VERTEX& centre = o->vertexlist[before];
  EXPECT_EQ(centre.norm.x, 50.0f);  // the mark of a sphere-centre vertex
  EXPECT_EQ(o->rest.size(), static_cast<size_t>(o->nbvertex()));
}

TEST(PhysicsBox, AThinObjectGetsOuterLayersEightUnitsOut) {
  Obj o(HOLVA_NewObject());
  o->vertexlist = {V(0, 0, 0), V(-5, -5, -5), V(5, 5, 5)};  // y range 10; vertex 0 is the origin
  o->origin = 0;
  HOLVA_PhysBoxBuild(o.get());
  ASSERT_TRUE(o->pbox);
  const auto& P = o->pbox->points;
  ASSERT_EQ(P.size(), 15u);
  // The outer layers lie at -5 - 8 = -13 and 5 + 8 = 13.
  EXPECT_FLOAT_EQ(P[1].pos.y, -13);
  EXPECT_FLOAT_EQ(P[12].pos.y, 13);
  EXPECT_FLOAT_EQ(P[13].pos.y, -13);
  EXPECT_FLOAT_EQ(P[1].pos.x, -5);
  EXPECT_FLOAT_EQ(P[3].pos.z, 5);
  EXPECT_FLOAT_EQ(P[5].pos.x, -5 - 10.0f / 8);  // middle corners pushed out by h / 8
  EXPECT_EQ(P[7].initpos.x, P[7].pos.x);
}

TEST(PhysicsBox, FarPointsArePulledHalfwayAndLaunchScalesByTheSurface) {
  Obj o(HOLVA_NewObject());
  // One thick layer: a box 60 wide, 30 tall.
  o->vertexlist = {V(0, 0, 0), V(-30, -15, -30), V(30, 15, 30), V(-30, 15, 30), V(30, -15, -30)};
  o->origin = 0;
  HOLVA_PhysBoxBuild(o.get());
  ASSERT_TRUE(o->pbox);
  // Half of -30.
  EXPECT_FLOAT_EQ(o->pbox->points[1].pos.x, -15);
  EXPECT_FLOAT_EQ(o->pbox->points[1].pos.z, -15);
  // A surface of 10000 (a right triangle 200 x 100) caps a at 0.8: k = 0.8.
  o->vertexlist.push_back(V(0, 0, 0));
  // These vertices come after the box is built, so they change the surface used by the launch but
  // not the box.
  o->vertexlist.push_back(V(200, 0, 0));
  o->vertexlist.push_back(V(100, 100, 0));
  OBJ_FACE f;
  f.vid[0] = 5, f.vid[1] = 6, f.vid[2] = 7;
  o->facelist = {f};
  const HOLVA_VEC3 p{100, 0, 0}, v{1, 0, 0};
  ASSERT_EQ(HOLVA_PhysBoxLaunch(o.get(), &p, &v, 0, nullptr), 1);
  EXPECT_FLOAT_EQ(o->pbox->points[0].velocity.x, 200);
  EXPECT_FLOAT_EQ(o->pbox->points[0].mass, 0.48f);
  EXPECT_EQ(o->pbox->active, 1);
  EXPECT_FLOAT_EQ(o->pbox->points[0].pos.x, 100);
}

TEST(PhysicsBox, TheSecondTriangleRowIsSelectedByTwelveAndClearsZero) {
  Obj o(HOLVA_NewObject());
  o->vertexlist = {V(0, 0, 0), V(-5, -30, -5), V(5, 30, 5)};
  HOLVA_PhysBoxBuild(o.get());
  ASSERT_TRUE(o->pbox);
  // An upright triangle through the top layer (y 30) only.
  const HOLVA_TRIANGLE top{{{-100, 20, 2}, {100, 20, 2}, {0, 40, 2}}};
  s32 flags[15];
  // Flags start at 1 so that a cleared one shows.
  std::fill(flags, flags + 15, 1);
  ASSERT_EQ(HOLVA_PhysBoxHitTriangle(o.get(), &top, 12, flags), 1);
  for (int i = 0; i < 15; i++) EXPECT_EQ(flags[i], (i == 0 || i == 10 || i == 12) ? 0 : 1) << i;
  const HOLVA_TRIANGLE far{{{1000, 0, 0}, {1010, 0, 0}, {1000, 0, 10}}};
  EXPECT_EQ(HOLVA_PhysBoxHitTriangle(o.get(), &far, -1, nullptr), 0);
}

TEST(PhysicsBox, ABoxOfFewerPointsTestsOnlyTheFacesItHas) {
  Obj o(HOLVA_NewObject());
  o->pbox = std::make_unique<PHYS_BOX>();
  o->pbox->points.resize(4);
  for (int i = 0; i < 4; i++) o->pbox->points[static_cast<size_t>(i)].pos = {float(i), 0, float(i % 2)};
  // Every face of the built box but the first reads points past the fourth.
  const HOLVA_TRIANGLE t{{{-50, -10, 0.5f}, {50, -10, 0.5f}, {0, 10, 0.5f}}};
  s32 flags[15];
  std::fill(flags, flags + 15, 1);
  EXPECT_EQ(HOLVA_PhysBoxHitTriangle(o.get(), &t, -1, flags), 1);
  // Selectors 9 and 4 name faces that need points the box lacks, so the answer is a miss.
  EXPECT_EQ(HOLVA_PhysBoxHitTriangle(o.get(), &t, 9, flags), 0);
  EXPECT_EQ(HOLVA_PhysBoxHitTriangle(o.get(), &t, 4, flags), 0);
}

TEST(CollisionCylinder, FitsTheMeshAndLimitsShortOnes) {
  Obj o(HOLVA_NewObject());
  o->vertexlist = {V(0, 0, 0), V(20, 0, 0), V(0, -30, 0)};  // radius 20, 30 tall
  o->origin = 0;
  COLLISION_CYLINDER c{};
  const HOLVA_VEC3 at{1, 2, 3};
  HOLVA_FitCollisionCylinder(o.get(), &at, 1.0f, &c);
  // One unit more than the farthest vertex, 20 + 1. Height is negative, towards the vertex at y
  // -30.
  EXPECT_FLOAT_EQ(c.radius, 21);
  EXPECT_FLOAT_EQ(c.height, -40);
  EXPECT_FLOAT_EQ(c.origin.z, 3);
  o->vertexlist = {V(0, 0, 0), V(20, 0, 0)};  // no height
  // The same cylinder is filled again, so a height left over from the first fit would show.
  HOLVA_FitCollisionCylinder(o.get(), &at, 1.0f, &c);
  EXPECT_FLOAT_EQ(c.height, 0);
}

TEST(PlaceSceneObject, FacesBecomePolygonsAtTheirPlacement) {
  ASSERT_EQ(HOLVA_InitBackground(&level_background, 160, 160, 100, 100), 1);
  BKG_GRID* saved = active_background;
  active_background = &level_background;
  Obj o(HOLVA_NewObject());
  std::strcpy(o->name, "table");
  o->vertexlist = {V(0, 0, 0), V(10, 0, 0), V(0, 0, 10)};
  o->vertexlist3 = o->vertexlist;
  OBJ_FACE f;
  f.vid[0] = 0, f.vid[1] = 1, f.vid[2] = 2;
  o->facelist = {f};
  o->pos = {500, -10, 500};
  o->angle = {0, 90, 0};
  const s32 before = HOLVA_CountBkgPolys(&level_background);
  HOLVA_PlaceSceneObject(o.get());
  EXPECT_EQ(HOLVA_CountBkgPolys(&level_background), before + 1);
  // A quarter turn about y takes (10, 0, 0) to (0, 0, -10).
  EXPECT_NEAR(o->vertexlist[1].sx, 500, 1e-4);
  // Adding the position (500, -10, 500) to the turned corner gives (500, -10, 490). The tolerance
  // allows for the rounding of a 90 degree sine and cosine.
  EXPECT_NEAR(o->vertexlist[1].sz, 490, 1e-4);
  EXPECT_NEAR(o->vertexlist[1].sy, -10, 1e-4);
  active_background = saved;
  HOLVA_FreeBackground(&level_background);
}
}  // namespace
