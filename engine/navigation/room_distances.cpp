// Room distances: a graph of room centres and portal points searched with the pathfinder.
#include "engine/navigation/room_distances.h"

#include <cstdlib>
#include <vector>

#include "app/base/error_boxes.h"
#include "engine/background/rooms.h"
#include "engine/navigation/pathfinder.h"

namespace {

HOLVA_VEC3 Pos(const platform::d3d::D3DTLVERTEX& v) { return {v.sx, v.sy, v.sz}; }
HOLVA_VEC3 Mid(const HOLVA_VEC3& a, const HOLVA_VEC3& b) {
  return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
}

// The points of a portal: its vertices, centre and edge midpoints. A three-vertex portal has
// no fourth vertex, so its points are the three vertices, the centre and the three edge
// midpoints; the last point is the one that joins the portals of a room.
std::vector<HOLVA_VEC3> PortalPoints(const BKG_POLY& p) {
  const HOLVA_VEC3 v0 = Pos(p.v[0]), v1 = Pos(p.v[1]), v2 = Pos(p.v[2]);
  if (!(p.type & BKG_QUAD)) {
    const HOLVA_VEC3 c{(v0.x + v1.x + v2.x) / 3, (v0.y + v1.y + v2.y) / 3, (v0.z + v1.z + v2.z) / 3};
    return {v0, v1, v2, c, Mid(v2, v0), Mid(v1, v0), Mid(v2, v1)};
  }
  const HOLVA_VEC3 v3 = Pos(p.v[3]);
  const HOLVA_VEC3 c{(v0.x + v1.x + v2.x + v3.x) / 4, (v0.y + v1.y + v2.y + v3.y) / 4, (v0.z + v1.z + v2.z + v3.z) / 4};
  return {v0, v1, v2, v3, c, Mid(v3, v0), Mid(v1, v0), Mid(v2, v1), Mid(v3, v2)};
}

// A link already present is not added again, which lets the loops below offer the same pair
// repeatedly. The array grows by one entry at a time and is freed at the end of the computation.
void Link(std::vector<NAV_ANCHOR>& nodes, s32 a, s32 b) {
  NAV_ANCHOR& n = nodes[a];
  for (s32 i = 0; i < n.link_count; ++i)
    if (n.links[i] == b) return;
  n.links = static_cast<s32*>(ReallocOrFatal(n.links, sizeof(s32) * (n.link_count + 1), "Room distance links"));
  n.links[n.link_count++] = b;
}
// The search follows links in one direction, so a way that can be walked both ways needs a link at
// each end.
void LinkBoth(std::vector<NAV_ANCHOR>& nodes, s32 a, s32 b) {
  Link(nodes, a, b);
  Link(nodes, b, a);
}

}  // namespace

void HOLVA_ComputeRoomDistances() {
  HOLVA_FreeRoomDistances();
  const PORTAL_SET* set = portal_set;
  if (!set || !set->rooms) return;
  // Rooms are numbered from 0 to room_count inclusive, hence the extra entry.
  const s32 rooms = set->room_count + 1;
  HOLVA_AllocRoomDistances(rooms);

  // Rooms take the first nodes, so a room's number is also its node index; the portal points
  // follow. With 3 rooms and a four-vertex portal first, its 9 points are nodes 3 to 11 and the
  // next portal starts at 12.
  std::vector<NAV_ANCHOR> nodes(static_cast<size_t>(rooms));
  for (s32 r = 0; r < rooms; ++r) {
    HOLVA_VEC3 c{0, 0, 0};
    HOLVA_ComputeRoomCentre(r, &c);
    nodes[r].pos = c;
  }
  std::vector<s32> first_point(static_cast<size_t>(set->portal_count)), point_count(first_point.size());
  for (s32 p = 0; p < set->portal_count; ++p) {
    const std::vector<HOLVA_VEC3> points = PortalPoints(set->portals[p].poly);
    first_point[p] = static_cast<s32>(nodes.size());
    point_count[p] = static_cast<s32>(points.size());
    for (const HOLVA_VEC3& v : points) {
      NAV_ANCHOR n;
      n.pos = v;
      nodes.push_back(n);
    }
  }
  auto borders = [&](s32 p, s32 r) { return set->portals[p].room1 == r || set->portals[p].room2 == r; };
  // Room centres get no direct links to each other, so every way between two rooms passes through
  // at least one portal point.
  for (s32 r = 0; r < rooms; ++r)
    for (s32 p = 0; p < set->portal_count; ++p)
      if (borders(p, r))
        for (s32 k = 0; k < point_count[p]; ++k) LinkBoth(nodes, r, first_point[p] + k);
  for (s32 r = 0; r < rooms; ++r)
    for (s32 p = 0; p < set->portal_count; ++p)
      for (s32 q = 0; q < set->portal_count; ++q)
        if (p != q && borders(p, r) && borders(q, r))
          LinkBoth(nodes, first_point[p] + point_count[p] - 1, first_point[q] + point_count[q] - 1);

  // The finder keeps the pointer to the nodes, so the vector must not grow from here on.
  PathFinder finder(static_cast<s32>(nodes.size()), nodes.data(), 0, nullptr, 0, nullptr);
  for (s32 i = 0; i < rooms; ++i)
    for (s32 j = 0; j < rooms; ++j) {
      if (i == j) continue;
      s32 count = 0;
      s16* path = nullptr;
      // Without a way the pair's table entry is left as it was, and path is still null, so there
      // is nothing to free.
      if (!finder.Move(0, i, j, &count, &path)) continue;
      if (count > 1) {
        // The last segment, into room j, is not counted.
        float length = 0.0f;
        // With a count of 4 the loop adds two of the three segments, and path[1] and path[2] are
        // the end points stored below; with a count of 3 both are the same point.
        for (s32 k = 0; k + 2 < count; ++k) length += HOLVA_Distance(&nodes[path[k]].pos, &nodes[path[k + 1]].pos);
        const float stored = HOLVA_GetRoomDistance(i, j, nullptr, nullptr);
        if (stored < 0.0f || length < stored)
          HOLVA_SetRoomDistance(i, j, length, &nodes[path[1]].pos, &nodes[path[count - 2]].pos);
      }
      std::free(path);
    }
  // The -1 entries are written after the measuring, because the loop above replaces any negative
  // entry with the length it finds.
  for (s32 i = 0; i < rooms; ++i) HOLVA_SetRoomDistance(i, i, -1.0f, nullptr, nullptr);
  for (s32 p = 0; p < set->portal_count; ++p) {
    const s32 a = set->portals[p].room1, b = set->portals[p].room2;
    if (a < 0 || b < 0 || a >= rooms || b >= rooms) continue;
    HOLVA_SetRoomDistance(a, b, -1.0f, nullptr, nullptr);
    HOLVA_SetRoomDistance(b, a, -1.0f, nullptr, nullptr);
  }
  for (NAV_ANCHOR& n : nodes) std::free(n.links);
}
