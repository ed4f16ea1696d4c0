// Collision spheres along the bones, and the collision cylinder fitted to a mesh.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/physics/physics.h"

namespace {
constexpr float kSphereMarker = 50.0f;  // the normal that marks a sphere-centre vertex
constexpr int kMaxWalkSteps = 100000;    // a walk never takes longer than this

bool IsMarker(const HOLVA_VEC3& n) { return n.x == kSphereMarker && n.y == kSphereMarker && n.z == kSphereMarker; }

// Returns the first vertex lying at p, or appends one there; -1 when the mesh is full. A found
// vertex joins group g only if it carries the marker normal, so an ordinary mesh vertex keeps the
// groups it has.
s32 GroupVertexAtPoint(HV3DOBJ* obj, const HOLVA_VEC3& p, s32 g) {
  for (s32 i = 0; i < obj->nbvertex(); i++)
    if (HOLVA_VecEqual(&obj->vertexlist[i].pos, &p)) {
      if (IsMarker(obj->vertexlist[i].norm)) HOLVA_InsertGroupVertex(obj, g, i);
      return i;
    }
  if (obj->nbvertex() >= OBJ_MAX_VERTICES) return -1;
  OBJ_VERTEX v{};
  v.pos = p;
  v.norm = {kSphereMarker, kSphereMarker, kSphereMarker};
  // vertexlist, vertexlist3 and, when filled, pdata are extended together so that one index fits
  // them all.
  obj->vertexlist.push_back(v);
  obj->vertexlist3.push_back(v);
  if (!obj->pdata.empty()) {
    VERTEX_INFO info{};
    const float big = 1000000.0f;
    std::memcpy(&info.words[2], &big, 4);
    info.words[3] = 0xffff;
    obj->pdata.push_back(info);
  }
  const s32 i = obj->nbvertex() - 1;
  HOLVA_InsertGroupVertex(obj, g, i);
  return i;
}

// Averages distances from p to the group's vertices, but a vertex counts only if it is at least as
// far as the largest value so far, so index order matters. Among vertices passing the other tests,
// a cap of 6 turns distances 5, 8 and 7 into 5, 6 and 6, giving about 5.67. The result is 0 when
// nothing counts.
float SphereRadiusAt(const HV3DOBJ* obj, const HOLVA_VEC3& p, const HOLVA_VEC3& c, s32 g, float cap,
                     const std::vector<s32>& last_group, s32 mou) {
  float largest = -1e30f, sum = 0;
  int n = 0;
  for (s32 v : obj->grouplist[g].indices) {
    // A vertex that also sits in a later group is left out, so the parts further along the
    // skeleton do not widen this one.
    if (v < 0 || v >= obj->nbvertex() || last_group[v] > g) continue;
    if (HOLVA_FindVertexInSelection(obj, v, mou) >= 0) continue;
    const HOLVA_VEC3& q = obj->vertexlist[v].pos;
    const float d = HOLVA_FastDistance(&p, &q);
    if (d < 2 || d < largest) continue;
    HOLVA_VEC3 u;
    HOLVA_VecSub(&u, &q, &p);
    HOLVA_Normalize(&u);
    if (!(std::fabs(HOLVA_VecDot(&u, &c)) < 1.2f)) continue;
    const float value = std::min(d, cap);
    largest = std::max(largest, value);
    sum += value;
    n++;
  }
  return n ? sum / static_cast<float>(n) : 0.0f;
}
}  // namespace

void HOLVA_FreeCollisionSpheres(HV3DOBJ* obj) {
  if (obj) obj->sdata_spheres.reset();
}

// The negated comparison also refuses a NaN radius. A vertex carries one sphere: a second call can
// only enlarge it, and the first call's flags stay.
void HOLVA_AddCollisionSphere(HV3DOBJ* obj, s32 vertex, float radius, s16 flags) {
  if (!obj || !(radius >= 1) || vertex < 0) return;
  if (!obj->sdata_spheres) obj->sdata_spheres = std::make_unique<COLLISION_SPHERES>();
  for (COLLISION_SPHERE& s : obj->sdata_spheres->spheres)
    if (s.vertex == vertex) {
      s.radius = std::max(s.radius, radius);
      return;
    }
  obj->sdata_spheres->spheres.push_back({static_cast<s16>(vertex), flags, radius});
}

// The child is the lowest-numbered later group whose origin vertex belongs to g; -1 means none
// hangs from it.
s32 HOLVA_FindChildGroup(const HV3DOBJ* obj, s32 g) {
  if (!obj || g < 0 || g >= obj->nbgroups()) return -1;
  for (s32 c = g + 1; c < obj->nbgroups(); c++) {
    const s32 o = obj->grouplist[c].origin;
    for (s32 v : obj->grouplist[g].indices)
      if (v == o) return c;
  }
  return -1;
}

s32 HOLVA_BuildCollisionSpheres(HV3DOBJ* obj) {
  if (!obj) return 0;
  HOLVA_FreeCollisionSpheres(obj);
  const s32 vertices_before = obj->nbvertex();
  const s32 mou = HOLVA_FindSelection(obj, "mou");
  for (s32 g = 1; g < obj->nbgroups(); g++) {
    const OBJ_GROUP& grp = obj->grouplist[g];
    if (grp.origin < 0 || grp.origin >= obj->nbvertex()) continue;
    const s32 child = HOLVA_FindChildGroup(obj, g);
    if (child < 0) {
      HOLVA_AddCollisionSphere(obj, grp.origin, grp.size * 18.0f, 0);
      continue;
    }
    // Rebuilt for each group that has a child, because the walk of an earlier one may have added
    // vertices and group entries.
    std::vector<s32> last_group(obj->nbvertex(), -1);
    for (s32 k = 0; k < obj->nbgroups(); k++)
      for (s32 v : obj->grouplist[k].indices)
        if (v >= 0 && v < obj->nbvertex()) last_group[v] = std::max(last_group[v], k);
    HOLVA_VEC3 p = obj->vertexlist[grp.origin].pos;
    // Copied, not referenced: the walk appends to vertexlist, which can move its storage.
    const HOLVA_VEC3 c = obj->vertexlist[obj->grouplist[child].origin].pos;
    const float L = HOLVA_FastDistance(&p, &c);
    if (!(L > 0) || !std::isfinite(L)) continue;
    const HOLVA_VEC3 dir{(c.x - p.x) / L, (c.y - p.y) / L, (c.z - p.z) / L};
    const float cap = 1.4f * L;
    float remaining = L;
    // A step is half the radius just found, so neighbouring spheres overlap. Over a length of 20
    // with a steady radius of 8, steps of 4 give centres at 0, 4, 8, 12, 16 and 20. Without a
    // usable radius the walk creeps on by 0.15.
    for (int step_count = 0; remaining >= 0 && step_count < kMaxWalkSteps; step_count++) {
      const float r = SphereRadiusAt(obj, p, c, g, cap, last_group, mou);
      float step = 0.15f;
      if (r > 0.2f) {
        const s32 v = GroupVertexAtPoint(obj, p, g);
        if (v >= 0) {
          // SphereRadiusAt looks up last_group for the group's vertices, so an appended one needs
          // its entry before the next step.
          if (v >= static_cast<s32>(last_group.size())) last_group.resize(v + 1, g);
          HOLVA_AddCollisionSphere(obj, v, r, 0);
        }
        step = r * 0.5f;
      }
      p = {p.x + dir.x * step, p.y + dir.y * step, p.z + dir.z * step};
      remaining -= step;
    }
  }
  // New sphere-centre vertices need their rest positions.
  if (obj->nbvertex() != vertices_before) HOLVA_BuildSkeleton(obj);
  if (obj->sdata_spheres && obj->sdata_spheres->spheres.empty()) obj->sdata_spheres.reset();
  return obj->sdata_spheres ? 1 : 0;
}

// With O the origin vertex: r is the largest distance from O to a vertex within 20 of its
// height, H how far the mesh reaches above O. The cylinder is 1.2 r wide and H high, at least
// 40 high (narrowed for short meshes), at most 165 high and 40 wide, scaled.
void HOLVA_FitCollisionCylinder(const HV3DOBJ* mesh, const HOLVA_VEC3* position, float scale,
                                COLLISION_CYLINDER* cyl) {
  if (!mesh || !cyl) return;
  if (mesh->nbvertex() == 0 || mesh->origin < 0 || mesh->origin >= mesh->nbvertex()) {
    cyl->height = 0;
    return;
  }
  const HOLVA_VEC3 o = mesh->vertexlist[mesh->origin].pos;
  float r = 0, h = 0;
  for (s32 i = 0; i < mesh->nbvertex(); i++) {
    const HOLVA_VEC3& v = mesh->vertexlist[i].pos;
    if (i != mesh->origin && std::fabs(v.y - o.y) < 20) r = std::max(r, HOLVA_Distance(&o, &v));
    // Y grows downwards: o.y - v.y is positive for a vertex above the origin, and the cylinder's
    // height is stored negative.
    h = std::max(h, o.y - v.y);
  }
  // A height of 0 marks a mesh that gives no cylinder; the radius is left as the caller had it.
  if (r == 0 || h == 0) {
    cyl->origin = o;
    cyl->height = 0;
    return;
  }
  float br = 1.2f * r, bh = -h;
  // With r 30 and h 20 the radius 36 is scaled by 0.75 to 27 and the height becomes -40. At h 40
  // the factor reaches 1, so the radius does not jump at the limit.
  if (bh > -40) {
    br *= 0.5f + 0.0125f * h;
    bh = -40;
  }
  if (bh < -165) bh = -165;
  if (br > 40) br = 40;
  if (position) cyl->origin = *position;
  cyl->radius = br * scale;
  cyl->height = bh * scale;
}
