// Vertex adjacency and the soft body of the "mou" selection.
#include <algorithm>

#include "engine/physics/physics.h"

void HOLVA_FreeVertexNeighbours(HV3DOBJ* obj) {
  // Swapping with an empty vector gives the storage back, where clear would keep the capacity.
  if (obj) std::vector<VERTEX_NEIGHBOURS>().swap(obj->ndata);
}

void HOLVA_FreeVertexInfo(HV3DOBJ* obj) {
  if (obj) std::vector<VERTEX_INFO>().swap(obj->pdata);
}

// Rebuilds the whole table from the faces: a face hands each of its corners the other two as
// neighbours, plus its own number. The add helper drops repeats, so an edge shared by two faces is
// listed once.
void HOLVA_BuildVertexNeighbours(HV3DOBJ* obj) {
  if (!obj) return;
  obj->ndata.assign(obj->nbvertex(), VERTEX_NEIGHBOURS{});
  auto add = [](std::vector<s16>& l, s16 x) {
    if (std::find(l.begin(), l.end(), x) == l.end()) l.push_back(x);
  };
  for (s32 i = 0; i < obj->nbfaces(); i++) {
    const OBJ_FACE& f = obj->facelist[i];
    for (int k = 0; k < 3; k++) {
      const s32 v = f.vid[k];
      if (v >= obj->nbvertex()) continue;
      VERTEX_NEIGHBOURS& n = obj->ndata[v];
      for (int j = 0; j < 3; j++)
        if (f.vid[j] != v) add(n.neighbours, static_cast<s16>(f.vid[j]));
      add(n.faces, static_cast<s16>(i));
    }
  }
}

void HOLVA_FreeSprings(HV3DOBJ* obj) {
  if (obj) obj->sdata.reset();
}

// a and b index the soft body's points, not the mesh vertices. A pair already joined in either
// direction is left alone, so the first spring laid between two points decides its constants and
// kind.
void HOLVA_AddSpring(HV3DOBJ* obj, s32 a, s32 b, float constant, float damping, s32 kind) {
  if (!obj || !obj->sdata || a == -1 || b == -1 || a == b) return;
  SPRING_SET& s = *obj->sdata;
  const s32 np = static_cast<s32>(s.points.size());
  if (a < 0 || b < 0 || a >= np || b >= np) return;
  for (const SPRING& sp : s.springs)
    if ((sp.a == a && sp.b == b) || (sp.a == b && sp.b == a)) return;
  SPRING sp;
  sp.a = static_cast<s16>(a);
  sp.b = static_cast<s16>(b);
  // Measured on the points as they stand now, so a new spring starts without tension.
  sp.rest_length = HOLVA_Distance(&s.points[a].pos, &s.points[b].pos);
  sp.constant = constant;
  sp.damping = damping;
  sp.kind = kind;
  s.springs.push_back(sp);
}

// The passes run in order of priority: edges first, then near second neighbours, then farther
// points reached over three edges. HOLVA_AddSpring refuses repeats, so a pair caught by an earlier
// pass keeps that pass's stiffness. The last pass also reads the border flags, which are complete
// only after the first.
void HOLVA_BuildSprings(HV3DOBJ* obj) {
  if (!obj) return;
  const s32 mou = HOLVA_FindSelection(obj, "mou");
  if (mou < 0 || obj->selections[mou].indices.empty()) return;
  if (static_cast<s32>(obj->ndata.size()) != obj->nbvertex()) HOLVA_BuildVertexNeighbours(obj);
  const s32 nocol = HOLVA_FindSelection(obj, "mounocol");
  const s32 nv = obj->nbvertex();
  std::vector<s32> point_of(nv, -1);
  obj->sdata = std::make_unique<SPRING_SET>();
  SPRING_SET& s = *obj->sdata;
  for (s32 v : obj->selections[mou].indices) {
    // point_of turns a vertex into its point and doubles as the test for repeated indices. The
    // limit keeps point numbers within the s16 ends of a spring.
    if (v < 0 || v >= nv || point_of[v] >= 0 || s.points.size() >= 32767) continue;
    SPRING_POINT p;
    p.vertex = static_cast<s16>(v);
    p.pos = p.initpos = obj->vertexlist[v].pos;
    p.mass = 0.5f;
    p.shade = 255;
    p.flags = HOLVA_FindVertexInSelection(obj, v, nocol) >= 0 ? SPRING_POINT_NO_COLLISION : 0;
    point_of[v] = static_cast<s32>(s.points.size());
    s.points.push_back(p);
  }
  auto pos = [&](s32 v) { return &obj->vertexlist[v].pos; };
  auto in_mou = [&](s32 v) { return v >= 0 && v < nv && point_of[v] >= 0; };
  const s32 np = static_cast<s32>(s.points.size());
  for (s32 p = 0; p < np; p++) {
    const s32 v = s.points[p].vertex;
    for (s16 n : obj->ndata[v].neighbours) {
      if (!in_mou(n)) {
        s.points[p].flags |= SPRING_POINT_BORDER;
        s.points[p].shade = 254;
        s.points[p].mass = 0;
      } else {
        HOLVA_AddSpring(obj, p, point_of[n], 11.0f, 0.3f, SPRING_DIRECT);
      }
    }
  }
  for (s32 p = 0; p < np; p++) {
    const s32 v = s.points[p].vertex;
    for (s16 d : obj->ndata[v].neighbours) {
      if (!in_mou(d) || d == v) continue;
      // With v and d 10 apart, a neighbour e of d gets a spring when it lies less than 12 from v.
      const float r = HOLVA_FastDistance(pos(v), pos(d)) * 1.2f;
      for (s16 e : obj->ndata[d].neighbours)
        if (in_mou(e) && e != v && HOLVA_FastDistance(pos(v), pos(e)) < r)
          HOLVA_AddSpring(obj, p, point_of[e], 4.2f, 0.7f, SPRING_SHEAR);
    }
  }
  for (s32 p = 0; p < np; p++) {
    const s32 v = s.points[p].vertex;
    for (s16 d : obj->ndata[v].neighbours) {
      if (!in_mou(d) || d == v) continue;
      for (s16 f : obj->ndata[d].neighbours) {
        if (!in_mou(f)) continue;
        const float r = HOLVA_FastDistance(pos(v), pos(f)) * 1.2f;
        for (s16 g : obj->ndata[f].neighbours) {
          if (!in_mou(g) || g == d || (s.points[point_of[g]].flags & SPRING_POINT_BORDER)) continue;
          const float dg = HOLVA_FastDistance(pos(v), pos(g));
          // With f 10 from v, g must lie between 12 and 24 away. When f is v itself, r is 0 and
          // nothing passes.
          if (r < dg && dg < 2 * r) HOLVA_AddSpring(obj, p, point_of[g], 2.2f, 0.9f, SPRING_BEND);
        }
      }
    }
  }
}

// Motion stops in either case. With SPRINGS_KEEP_POSITION the present pose becomes the starting
// pose; without it the points return to the mesh's vertices.
void HOLVA_ResetSprings(HV3DOBJ* obj, s32 flags) {
  if (!obj || !obj->sdata) return;
  for (SPRING_POINT& p : obj->sdata->points) {
    p.velocity = {0, 0, 0};
    p.force = {0, 0, 0};
    if (flags & SPRINGS_KEEP_POSITION) {
      p.initpos = p.pos;
    } else {
      p.shade = 255;
      if (p.vertex >= 0 && p.vertex < obj->nbvertex()) p.pos = p.initpos = obj->vertexlist[p.vertex].pos;
    }
  }
}

void HOLVA_BuildObjectPhysics(HV3DOBJ* obj, bool no_box) {
  if (!obj) return;
  HOLVA_BuildVertexNeighbours(obj);
  HOLVA_BuildSprings(obj);
  // The springs need the adjacency, while the sphere builder may append vertices it would not
  // cover, so it is released between the two.
  HOLVA_FreeVertexNeighbours(obj);
  if (obj->sdata) HOLVA_BuildCollisionSpheres(obj);
  if (!no_box) HOLVA_PhysBoxBuild(obj);
}
