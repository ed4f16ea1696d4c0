/*
 * Decides which rooms, spheres and objects the camera can see through the level's portals. A frame
 * resets the marks, then walks from the camera's room through portals facing the right way,
 * narrowing the view to a screen rectangle in mode 1 or to edge planes in the higher modes. The
 * walk leaves the results in room_visibility and visible_rooms, which the renderer and the cull
 * queries read afterwards. The camera frustum must be built before the 3D walk, because that step
 * also sets the near plane used by both the portal and the sphere tests.
 */
#include "engine/render/portal_visibility.h"

#include <cmath>

#include "app/base/error_boxes.h"
#include "app/draw/dynamic_vb.h"
#include "engine/background/queries.h"
#include "app/math/transform.h"
#include "engine/render/atmosphere.h"
#include "engine/render/level_renderer.h"
#include "engine/render/room_buffers.h"

using namespace platform::d3d;

PORTAL_STATS portal_stats;

// Indexed by room number and grown by reallocation, so pointers into it do not survive a
// ResetRoomVisibility that enlarges it.
ROOM_VISIBILITY* room_visibility = nullptr;
s32 room_visibility_size = 0;
// Rooms in the order the walk first reached them, without duplicates: a room is added when its
// seen count is still 0.
std::vector<s32> visible_rooms;
HOLVA_FRUSTUM camera_frustum;
// Written by HOLVA_BuildCameraFrustum as a side effect and read by the 3D walk and by
// HOLVA_SphereCulledByRoom.
HOLVA_PLANE camera_near_plane;
s32 camera_room = -1;
s32 portal_visible_count = 0;

namespace {

constexpr float kDegToRad = 0.017453292f;

HOLVA_VEC3 Pos(const D3DTLVERTEX& v) { return {v.sx, v.sy, v.sz}; }

// The room's k-th portal while no traversal has taken or refused it this frame; null when
// it has, or when the room names no portal there.
PORTAL_RECORD* UntakenPortal(const ROOM_ENTRY& entry, s32 k) {
  const s32 index = entry.portals[k];
  if (index < 0 || index >= portal_set->portal_count) return nullptr;
  PORTAL_RECORD& portal = portal_set->portals[index];
  return portal.used == PORTAL_NOT_TAKEN ? &portal : nullptr;
}

void Normalise(HOLVA_PLANE* p) {
  const float l = std::sqrt(p->a * p->a + p->b * p->b + p->c * p->c);
  // A plane without a direction is left as it is instead of being divided by zero. Otherwise d is
  // scaled along with the normal, so a plane value is a true distance and can be compared with a
  // radius.
  if (l <= 0.0f) return;
  p->a /= l, p->b /= l, p->c /= l, p->d /= l;
}

// The plane through the camera K and the edge P -> Q.
HOLVA_PLANE EdgePlane(const HOLVA_VEC3& k, const HOLVA_VEC3& p, const HOLVA_VEC3& q) {
  HOLVA_VEC3 a, b, n;
  HOLVA_VecSub(&a, &p, &k);
  HOLVA_VecSub(&b, &q, &k);
  HOLVA_VecCross(&n, &a, &b);
  HOLVA_Normalize(&n);
  return {n.x, n.y, n.z, -HOLVA_VecDot(&n, &k)};
}

bool SphereInFrustum(const HOLVA_FRUSTUM* f, const HOLVA_VEC3& c, float r) {
  // Reads four planes whatever the frustum's count, so a three-sided one must have its fourth
  // filled in. A centre 50 outside a plane is rejected with radius 40 (-50 + 40 = -10) and kept
  // with radius 60.
  for (int i = 0; i < 4; ++i)
    if (HOLVA_PlaneValue(f->plane[i], c) + r <= 0.0f) return false;
  return true;
}

float ClipDepth() { return active_camera->clip_depth; }

BKG_POLY* FloorAt(float x, float y, float z) {
  float h;
  BKG_POLY* p = HOLVA_GetPolyBelow(x, y, z, &h);
  // The second lookup runs when the first finds no polygon or one that belongs to no room. The
  // caller thus gets a floor with a valid room, or null.
  if (!p || p->room < 0) p = Grid_FindFloorPoly(x, y, z);
  return (p && p->room >= 0) ? p : nullptr;
}

}  // namespace

// Finds the floor under a point and takes its room, then corrects the answer for portals lying
// between the point and that floor. Flag 1 uses the camera position and ignores the given one;
// flag 2 allows probes around the point. Gives -1 when no floor with a room is found.
s32 HOLVA_PortalGetRoomAt(const HOLVA_VEC3* given, s32 flags) {
  if (!active_background || !active_background->tiles) return -1;
  HOLVA_VEC3 pos = given ? *given : HOLVA_VEC3{0, 0, 0};
  BKG_POLY* floor = nullptr;
  if (flags & 1) {
    pos = active_camera->transform.pos;
    floor = FloorAt(pos.x, pos.y, pos.z);
    const float yaw = active_camera->angle.y * kDegToRad;
    // Steps 0, 5, 10, 15 and 20 units opposite to the view direction, so a camera just past the
    // edge of a floor still finds the room behind it.
    for (int d = 0; !floor && d <= 20; d += 5) {
      float h;
      BKG_POLY* p = HOLVA_GetPolyBelow(pos.x + std::sin(yaw) * d, pos.y, pos.z - std::cos(yaw) * d, &h);
      if (p && p->room >= 0) floor = p;
    }
  } else {
    floor = FloorAt(pos.x, pos.y, pos.z);
    if (!floor && (flags & 2)) {
      // Six points 20 units to the sides, tried from 20 units higher. The first one over a floor
      // with a room wins, so their order matters where rooms meet.
      static const float kProbe[6][2] = {{-20, 0}, {-20, -20}, {-20, 20}, {20, 0}, {20, 20}, {20, -20}};
      for (const auto& o : kProbe) {
        float h;
        BKG_POLY* p = HOLVA_GetPolyBelow(pos.x + o[0], pos.y - 20, pos.z + o[1], &h);
        if (p && p->room >= 0) {
          floor = p;
          break;
        }
      }
    }
  }
  if (!floor) return -1;
  const float floor_y = floor->center.y;
  s32 result = floor->room;
  if (portal_set) {
    float best = 99999.0f;
    for (s32 i = 0; i < portal_set->portal_count; ++i) {
      const BKG_POLY& pp = portal_set->portals[i].poly;
      if (!HOLVA_PointInPolygon(&pp, pos.x, pos.z)) continue;
      float h;
      if (!HOLVA_ComputePolyPlane(&pp, &pos, &h)) continue;
      // Height grows downwards in y, so this keeps portals at or below the point and above the
      // floor. With the point at -300 and the floor at 0, portals at -100 and -200 both qualify,
      // and the one at -200 wins with a distance of 100.
      if (!(h < floor_y && h >= pos.y)) continue;
      const float distance = h - pos.y;
      if (distance < best) {
        best = distance;
        // The point is above the portal, so a normal pointing down (positive y) points away from
        // it, which puts it on the room2 side. The 3D walk uses the same convention.
        result = pp.normal.y > 0.0f ? portal_set->portals[i].room2 : portal_set->portals[i].room1;
      }
    }
  }
  return result;
}

// Must run before each traversal: it makes the portals available again and forgets which rooms
// were seen. It also empties the room polygon lists and restarts the dynamic buffers, so nothing
// may still depend on their contents.
void HOLVA_ResetRoomVisibility() {
  if (!portal_set) return;
  for (s32 i = 0; i < portal_set->portal_count; ++i) portal_set->portals[i].used = PORTAL_NOT_TAKEN;
  // Room numbers run from 0 to room_count inclusive, hence one entry more than the count.
  const s32 need = portal_set->room_count + 1;
  if (room_visibility_size < need) {
    // A failed growth ends in the out-of-memory handler instead of losing the array.
    room_visibility = static_cast<ROOM_VISIBILITY*>(
        ReallocOrFatal(room_visibility, sizeof(ROOM_VISIBILITY) * static_cast<size_t>(need), "room visibility"));
    // Reallocated memory is raw, so the new entries are constructed in place; the older ones keep
    // their contents and are reset below.
    for (s32 i = room_visibility_size; i < need; ++i) new (&room_visibility[i]) ROOM_VISIBILITY();
    room_visibility_size = need;
  }
  for (s32 i = 0; i < room_visibility_size; ++i) {
    // The stored rectangle needs no reset, since the 2D walk overwrites it whenever seen is 0.
    room_visibility[i].seen = 0;
    room_visibility[i].reserved = 0;
    room_visibility[i].frustum_count = 0;
  }
  visible_rooms.clear();
  HOLVA_EmptyRoomPolygonLists();
  HOLVA_RestartDynamicBuffers();
}

namespace {
void CameraView(HOLVA_MATRIX* out) {
  // The engine's camera transform seen from device space (y negated on both sides): an affine
  // map, read off the images of the origin and the three axes.
  const CAMERA_TRANSFORM& t = active_camera->transform;
  auto f = [&](float x, float y, float z) {
    const HOLVA_VEC3 p{x, -y, z};
    const HOLVA_VEC3 c = holva_detail::ToCamera(t, &p, t.sin_roll != 0.0f);
    return HOLVA_VEC3{c.x, -c.y, c.z};
  };
  const HOLVA_VEC3 o = f(0, 0, 0), ex = f(1, 0, 0), ey = f(0, 1, 0), ez = f(0, 0, 1);
  float* m = out->m;
  const HOLVA_VEC3 rows[3] = {ex, ey, ez};
  for (int r = 0; r < 3; ++r) {
    // Subtracting the image of the origin leaves the pure axis direction. The matrix is for row
    // vectors, so the translation belongs in the last row.
    m[r * 4 + 0] = rows[r].x - o.x;
    m[r * 4 + 1] = rows[r].y - o.y;
    m[r * 4 + 2] = rows[r].z - o.z;
    m[r * 4 + 3] = 0.0f;
  }
  m[12] = o.x, m[13] = o.y, m[14] = o.z, m[15] = 1.0f;
}
}  // namespace

void HOLVA_SetDeviceView(IDirect3DDevice7* device) {
  if (!device) return;
  HOLVA_MATRIX view;
  CameraView(&view);
  D3DMATRIX world;
  float* w = reinterpret_cast<float*>(&world);
  // Indices 0, 5, 10 and 15 are the diagonal, which makes this the identity: vertices are already
  // in world coordinates.
  for (int i = 0; i < 16; ++i) w[i] = (i % 5 == 0) ? 1.0f : 0.0f;
  device->SetTransform(D3DTRANSFORMSTATE_WORLD, &world);
  device->SetTransform(D3DTRANSFORMSTATE_VIEW, reinterpret_cast<D3DMATRIX*>(view.m));
}

void HOLVA_BuildCameraFrustum(IDirect3DDevice7* device, HOLVA_FRUSTUM* out) {
  HOLVA_MATRIX view, projection, vp;
  // The view must be on the device before it is read back below, or the frustum would be built
  // from whatever view was set last.
  HOLVA_SetDeviceView(device);
  if (device) {
    device->GetTransform(D3DTRANSFORMSTATE_VIEW, reinterpret_cast<D3DMATRIX*>(view.m));
    device->GetTransform(D3DTRANSFORMSTATE_PROJECTION, reinterpret_cast<D3DMATRIX*>(projection.m));
  } else {
    // Without a device the same matrices from the camera and the program's projection.
    CameraView(&view);
    projection = holva_projection.matrix;
  }
  HOLVA_MatrixMultiply(&vp, &view, &projection);
  const float* m = vp.m;
  // With row vectors, a point times column j gives clip coordinate j, so columns 0 to 3 stand for
  // x, y, z and w as plane equations.
  auto column = [m](int j) { return HOLVA_PLANE{m[j], m[4 + j], m[8 + j], m[12 + j]}; };
  const HOLVA_PLANE c1 = column(0), c2 = column(1), c3 = column(2), c4 = column(3);
  auto comb = [](const HOLVA_PLANE& a, const HOLVA_PLANE& b, float s) {
    // The matrices work with y negated, so the b term changes sign to make the plane usable with
    // the engine's own world coordinates.
    HOLVA_PLANE p{a.a + s * b.a, -(a.b + s * b.b), a.c + s * b.c, a.d + s * b.d};
    Normalise(&p);
    return p;
  };
  // A point is in view while x and y lie between -w and w. The four planes are therefore w - x, w
  // + x, w - y and w + y, each positive inside.
  out->plane[0] = comb(c4, c1, -1.0f);
  out->plane[1] = comb(c4, c1, 1.0f);
  out->plane[2] = comb(c4, c2, -1.0f);
  out->plane[3] = comb(c4, c2, 1.0f);
  out->count = 4;
  camera_near_plane = comb(c4, c3, 1.0f);
}

// Records the room with the frustum it is seen through, then goes on through its portals. The
// result counts the portals of this one room that passed the sphere test; the counts of deeper
// calls are not added.
s32 HOLVA_PortalTraverse3D(s32 room, const HOLVA_FRUSTUM* frustum) {
  if (!portal_set || room < 0 || room > portal_set->room_count || room >= room_visibility_size) return 0;
  ROOM_VISIBILITY& vis = room_visibility[room];
  if (vis.seen == 0) visible_rooms.push_back(room);
  // A room seen through several portals collects one frustum for each, up to the maximum. Past
  // that the frustum is not stored, but the walk still continues with it.
  if (vis.frustum_count < ROOM_MAX_FRUSTUMS) vis.frustums[vis.frustum_count++] = *frustum;
  ++vis.seen;
  const float limit = ATMOSPHERE_FOG_END * 1.1f * ClipDepth();
  const HOLVA_VEC3 cam = active_camera->transform.pos;
  const ROOM_ENTRY& entry = portal_set->rooms[room];
  s32 count = 0;
  for (s32 k = 0; k < entry.portal_count; ++k) {
    PORTAL_RECORD* const portal = UntakenPortal(entry, k);
    if (!portal) continue;
    BKG_POLY& p = portal->poly;
    const int n = BKG_VertexCount(&p);
    int behind = 0, beyond = 0;
    // Always makes four tests, so the comparison with 4 fits both shapes. A triangle tests its
    // last corner twice: three corners behind the plane count as four.
    for (int i = 0; i < 4; ++i) {
      const float v = HOLVA_PlaneValue(camera_near_plane, Pos(p.v[i < n ? i : n - 1]));
      if (v < 0.0f) ++behind;
      else if (v > limit) ++beyond;
    }
    if (behind == 4 || beyond == 4) {
      // This result does not depend on the frustum, so the portal is refused for the rest of the
      // frame. A portal failing the sphere test further down stays unmarked, because another
      // frustum may still see it.
      portal->used = PORTAL_REJECTED;
      continue;
    }
    HOLVA_VEC3 to_centre;
    HOLVA_VecSub(&to_centre, &p.center, &cam);
    // Negative when the portal's normal points towards the camera, positive when it points away.
    const float side = HOLVA_VecDot(&to_centre, &p.normal);
    for (int i = 0; i < n; ++i) {
      const HOLVA_VEC3 w = Pos(p.v[i]);
      HOLVA_TransformVertex(&w, &p.tv[i]);
    }
    if (n == 3) p.tv[3].sz = 1.0f;
    // A portal polygon carries the radius of its bounding sphere in normal2.x.
    if (!SphereInFrustum(frustum, p.center, p.normal2.x)) continue;
    ++count;
    HOLVA_FRUSTUM pf;
    // Around the perimeter 0, 1, 3, 2 (a triangle: 0, 1, 2), reversed when seen from the back.
    static const int kQuad[4][2] = {{0, 1}, {3, 2}, {1, 3}, {2, 0}};
    static const int kTri[3][2] = {{0, 1}, {1, 2}, {2, 0}};
    const int edges = n == 4 ? 4 : 3;
    for (int e = 0; e < edges; ++e) {
      const int a = n == 4 ? kQuad[e][0] : kTri[e][0];
      const int b = n == 4 ? kQuad[e][1] : kTri[e][1];
      const HOLVA_VEC3 pa = Pos(p.v[a]), pb = Pos(p.v[b]);
      // Swapping the ends for a portal seen from its front keeps the inside of each plane positive
      // in both cases. The planes come from the portal alone and are not cut against the incoming
      // frustum, so they may admit more than is really visible.
      pf.plane[e] = side >= 0.0f ? EdgePlane(cam, pa, pb) : EdgePlane(cam, pb, pa);
    }
    // A triangle's frustum repeats its last plane so every test may read four.
    if (edges == 3) pf.plane[3] = pf.plane[2];
    pf.count = edges;
    // A portal is crossed from room1 when its normal faces the camera and from room2 when it does
    // not. Marking it before the call is what ends the recursion in a loop of rooms, as a portal
    // is crossed at most once a frame.
    if (room == portal->room1 && side < 0.0f) {
      portal->used = PORTAL_CROSSED;
      HOLVA_PortalTraverse3D(portal->room2, &pf);
    } else if (room == portal->room2 && side >= 0.0f) {
      portal->used = PORTAL_CROSSED;
      HOLVA_PortalTraverse3D(portal->room1, &pf);
    }
  }
  return count;
}

// The screen-space counterpart of the 3D walk: a room is seen through a rectangle, and each portal
// passes on the part of it that its own bounding box covers.
void HOLVA_PortalTraverse2D(s32 room, float x0, float y0, float x1, float y1) {
  if (!portal_set || room < 0 || room > portal_set->room_count || room >= room_visibility_size) return;
  const float w = static_cast<float>(active_camera->view_rect.right);
  const float h = static_cast<float>(active_camera->view_rect.bottom);
  // Ends the walk for a rectangle off the screen or without area, including one that two touching
  // boxes reduce to a line.
  if (x0 >= w || y0 >= h || x1 < 0 || y1 < 0 || !(x0 < x1) || !(y0 < y1)) return;
  ROOM_VISIBILITY& vis = room_visibility[room];
  if (vis.seen == 0) {
    visible_rooms.push_back(room);
    vis.rect[0] = x0, vis.rect[1] = y0, vis.rect[2] = x1, vis.rect[3] = y1;
  } else {
    // A second sight of the room widens its one rectangle to hold both. Ranges 100 to 200 and 300
    // to 400 become 100 to 400, so the gap counts as visible too.
    vis.rect[0] = std::fmin(vis.rect[0], x0), vis.rect[1] = std::fmin(vis.rect[1], y0);
    vis.rect[2] = std::fmax(vis.rect[2], x1), vis.rect[3] = std::fmax(vis.rect[3], y1);
  }
  ++vis.seen;
  const HOLVA_VEC3 cam = active_camera->transform.pos;
  const float far = ClipDepth() - ClipDepth() * ATMOSPHERE_FOG_END;
  const ROOM_ENTRY& entry = portal_set->rooms[room];
  for (s32 k = 0; k < entry.portal_count; ++k) {
    PORTAL_RECORD* const portal = UntakenPortal(entry, k);
    if (!portal) continue;
    BKG_POLY& p = portal->poly;
    const int n = BKG_VertexCount(&p);
    const HOLVA_VEC3 v0 = Pos(p.v[0]), v2 = Pos(p.v[2]);
    if (HOLVA_FastDistance(&cam, &v0) > far && HOLVA_FastDistance(&cam, &v2) > far &&
        HOLVA_FastDistance(&cam, &p.center) > far) {
      portal->used = PORTAL_REJECTED;
      continue;
    }
    bool any_front = false;
    for (int i = 0; i < n; ++i) {
      // The camera's own projection: depth = camera depth / fog end, linear.
      const HOLVA_VEC3 wv = Pos(p.v[i]);
      HOLVA_TransformWithCamera(&wv, &p.tv[i], active_camera);
      any_front |= p.tv[i].sz > 0.0f;
    }
    if (!any_front) continue;
    const D3DTLVERTEX* t = p.tv;
    // A portal facing the camera (its normal towards it, as the frustum traversal's side test
    // has it) winds with a positive value; one seen from its back does not.
    const bool back = !((t[0].sx - t[1].sx) * (t[2].sy - t[1].sy) - (t[0].sy - t[1].sy) * (t[2].sx - t[1].sx) > 0.0f);
    float rx0 = t[0].sx, ry0 = t[0].sy, rx1 = t[0].sx, ry1 = t[0].sy, zmin = t[0].sz;
    for (int i = 1; i < n; ++i) {
      rx0 = std::fmin(rx0, t[i].sx), ry0 = std::fmin(ry0, t[i].sy);
      rx1 = std::fmax(rx1, t[i].sx), ry1 = std::fmax(ry1, t[i].sy);
      zmin = std::fmin(zmin, t[i].sz);
    }
    // Depth is linear here, and a portal is passed over when even its nearest corner lies beyond
    // 0.5. It stays unmarked, so the room may try it again when reached with another rectangle.
    if (zmin > 0.5f || rx1 < x0 || rx0 > x1 || ry1 < y0 || ry0 > y1) continue;
    // Clipping to the incoming rectangle means the view can only shrink with each portal: 50 to
    // 300 seen through 100 to 400 leaves 100 to 300.
    rx0 = std::fmax(rx0, x0), ry0 = std::fmax(ry0, y0), rx1 = std::fmin(rx1, x1), ry1 = std::fmin(ry1, y1);
    if (room == portal->room1 && !back) {
      portal->used = PORTAL_CROSSED;
      HOLVA_PortalTraverse2D(portal->room2, rx0, ry0, rx1, ry1);
    } else if (room == portal->room2 && back) {
      portal->used = PORTAL_CROSSED;
      HOLVA_PortalTraverse2D(portal->room1, rx0, ry0, rx1, ry1);
    }
  }
}

// A sphere is visible when it reaches past the near plane and into at least one of the room's
// frustums. A room with no frustum this frame therefore hides everything tested against it.
bool HOLVA_SphereCulledByRoom(const ROOM_VISIBILITY* room, const HOLVA_VEC3* c, float r) {
  if (HOLVA_PlaneValue(camera_near_plane, *c) + r <= 0.0f) return true;
  for (s32 i = 0; i < room->frustum_count; ++i)
    if (SphereInFrustum(&room->frustums[i], *c, r)) return false;
  return true;
}

bool HOLVA_IsSphereVisible(const HOLVA_VEC3* c, float r) {
  // Measures to the near side of the sphere, so a large one stays visible longer. This test needs
  // no room and comes before the costlier floor lookup.
  if (HOLVA_FastDistance(&active_camera->transform.pos, c) - r > ClipDepth() * 0.5f) return false;
  const s32 room = HOLVA_PortalGetRoomAt(c, 0);
  // A point that belongs to no known room is reported visible, so uncertainty costs a draw and
  // does not make things vanish.
  if (room < 0 || !room_visibility || room >= room_visibility_size) return true;
  return !HOLVA_SphereCulledByRoom(&room_visibility[room], c, r);
}

bool HOLVA_IsSphereVisibleXYZ(float x, float y, float z, float r) {
  const HOLVA_VEC3 c{x, y, z};
  return HOLVA_IsSphereVisible(&c, r);
}


namespace {
// Accepts null, for callers that have a position but no object. The editing mode and a level
// without portals switch hiding off altogether.
bool NeverHidden(const PORTAL_CULL_OBJECT* o) {
  return HOLVA_RenderHooks().edit_mode() || (o && (o->is_player || (o->flags & IO_NEVER_CULLED))) ||
         holva_portal_mode == 0 || !portal_set;
}
void Hide(const PORTAL_CULL_OBJECT* o) {
  // Four times -1 marks the object as having no place on the screen. The rectangle is optional and
  // is left alone when absent.
  if (o && o->screen_rect)
    for (int i = 0; i < 4; ++i) o->screen_rect[i] = -1;
}
}  // namespace

// Returns 1 when the object is hidden and 0 when it must be drawn. An object whose room was not
// seen also gets 0 here; PortalCullObject is the one that hides it.
s32 HOLVA_PortalCullIOSphere(const PORTAL_CULL_OBJECT* o) {
  if (!o || NeverHidden(o)) return 0;
  s32 room = o->room;
  if (room == -1) {
    // Looks from 120 units higher, as y grows downwards, so that the floor the object stands on is
    // below the probe.
    const HOLVA_VEC3 p{o->pos.x, o->pos.y - 120.0f, o->pos.z};
    room = HOLVA_PortalGetRoomAt(&p, 0);
  }
  if (room < 0 || !room_visibility || room >= room_visibility_size || room_visibility[room].seen == 0) return 0;
  // Mode 1 fills rectangles and no frustums, so the sphere test would hide everything.
  if (holva_portal_mode < 2) return 0;
  float lift, radius;
  // The kinds are tested in this order and the first match sets the sphere. An NPC at y = 0 gets
  // its centre at -120 with radius 120, which covers -240 to 0, from its feet upwards.
  if (o->flags & IO_ITEM) lift = 40, radius = (o->flags & IO_MOVABLE) ? 160.0f : 75.0f;
  else if (o->flags & IO_FIX) lift = 60, radius = 340;
  else if (o->flags & IO_NPC) lift = 120, radius = 120;
  else return 0;
  const HOLVA_VEC3 c{o->pos.x, o->pos.y - lift, o->pos.z};
  if (!HOLVA_SphereCulledByRoom(&room_visibility[room], &c, radius)) return 0;
  Hide(o);
  return 1;
}

// Returns 1 when hidden. With a null object, pos must be valid: the room is looked up from 60
// units above it, then from 120 if that finds none.
s32 HOLVA_PortalCullObject(const PORTAL_CULL_OBJECT* o, const HOLVA_VEC3* pos) {
  if (NeverHidden(o)) return 0;
  s32 room;
  if (o) {
    room = o->room;
  } else {
    HOLVA_VEC3 p{pos->x, pos->y - 60.0f, pos->z};
    room = HOLVA_PortalGetRoomAt(&p, 0);
    if (room == -1) {
      p.y = pos->y - 120.0f;
      room = HOLVA_PortalGetRoomAt(&p, 0);
    }
  }
  if (room < 0 || !room_visibility || room >= room_visibility_size) return 0;
  const ROOM_VISIBILITY& vis = room_visibility[room];
  bool hidden;
  if (vis.seen == 0) {
    // The traversal did not reach the room, so its rectangle and frustums say nothing and the
    // object is hidden outright.
    hidden = true;
  } else if (holva_portal_mode == 1) {
    const s16* r = o ? o->screen_rect : nullptr;
    // Compares the object's last screen rectangle with the room's. Without a rectangle there is
    // nothing to compare, and the object stays visible.
    hidden = r && (r[2] < vis.rect[0] || r[0] > vis.rect[2] || r[3] < vis.rect[1] || r[1] > vis.rect[3]);
  } else if (!o) {
    hidden = false;
  } else {
    const HOLVA_VEC3 c{(o->box_min.x + o->box_max.x) * 0.5f, (o->box_min.y + o->box_max.y) * 0.5f,
                       (o->box_min.z + o->box_max.z) * 0.5f};
    HOLVA_VEC3 diag;
    HOLVA_VecSub(&diag, &o->box_max, &o->box_min);
    // The sphere around the box has half the diagonal as radius, plus a margin of 10. A box of 30
    // x 40 x 120 has a diagonal of 130, which gives 75.
    hidden = HOLVA_SphereCulledByRoom(&vis, &c, HOLVA_Length(&diag) * 0.5f + 10.0f);
  }
  if (!hidden) return 0;
  Hide(o);
  return 1;
}

// Pointer and size are cleared together, so the queries above answer "visible" until the next
// reset allocates the array again.
void HOLVA_FreeRoomVisibility() {
  std::free(room_visibility);
  room_visibility = nullptr;
  room_visibility_size = 0;
  // Swapping with an empty vector gives the memory back, which clear() would keep as capacity.
  std::vector<s32>().swap(visible_rooms);
}
