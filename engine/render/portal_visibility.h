// Portal visibility: each frame the level renderer finds the room holding the camera and walks
// through the portals joining rooms, narrowing the view at every portal, and collects for every
// room reached the screen rectangle or the view frustums through which it is seen. The room
// passes draw only the rooms collected; the object drawers ask whether a bounding sphere can be
// seen through its room's frustums. Per-frame state; main thread only.
#pragma once

#include <vector>

#include "app/interactive/interactive_flags.h"
#include "engine/background/rooms.h"
#include "platform/d3d/d3d.h"

// a·x + b·y + c·z + d > 0 inside.
struct HOLVA_PLANE {
  float a = 0, b = 0, c = 0, d = 0;
};
inline float HOLVA_PlaneValue(const HOLVA_PLANE& p, const HOLVA_VEC3& v) { return p.a * v.x + p.b * v.y + p.c * v.z + p.d; }

struct HOLVA_FRUSTUM {
  HOLVA_PLANE plane[4];
  s32 count = 0;
};

constexpr s32 ROOM_MAX_FRUSTUMS = 31;
struct ROOM_VISIBILITY {
  s16 seen = 0;  // times reached this frame; 0 not seen
  s16 reserved = 0;
  float rect[4] = {0, 0, 0, 0};  // x0, y0, x1, y1 (screen-rectangle traversal)
  s32 frustum_count = 0;
  HOLVA_FRUSTUM frustums[ROOM_MAX_FRUSTUMS];
};

// Portal crossing states.
constexpr s16 PORTAL_NOT_TAKEN = 0, PORTAL_CROSSED = 1, PORTAL_REJECTED = 2;

extern ROOM_VISIBILITY* room_visibility;  // room count + 1 records (grown, never shrunk)
extern s32 room_visibility_size;
extern std::vector<s32> visible_rooms;    // rooms in order of first reach this frame
extern HOLVA_FRUSTUM camera_frustum;
extern HOLVA_PLANE camera_near_plane;
extern s32 camera_room;                   // negative: the camera is in no room
extern s32 portal_visible_count;          // the last traversal's count ("Vis %d")

// The room of a position (flag 1: at the active camera; flag 2: six probes around a position
// with no floor), or -1.
s32 HOLVA_PortalGetRoomAt(const HOLVA_VEC3* pos, s32 flags);
// Start of a portal-rendered frame (nothing without a portal set): crossing states, seen and
// frustum counts to 0, the array grown to the room count, the per-frame room polygon lists
// emptied and the dynamic vertex buffers restarted.
void HOLVA_ResetRoomVisibility();
// Sets the device's view transform from the active camera and extracts the four side planes
// (count 4) and the near plane (camera_near_plane) of view x projection, in engine space.
void HOLVA_BuildCameraFrustum(platform::d3d::IDirect3DDevice7* device, HOLVA_FRUSTUM* out);
// The device's world (identity) and view transforms from the active camera: device space is
// world space with y negated, and the view maps it exactly as the engine's camera transform.
void HOLVA_SetDeviceView(platform::d3d::IDirect3DDevice7* device);
s32 HOLVA_PortalTraverse3D(s32 room, const HOLVA_FRUSTUM* frustum);
void HOLVA_PortalTraverse2D(s32 room, float x0, float y0, float x1, float y1);
// True when the sphere lies wholly behind the near plane or outside every frustum of the room.
bool HOLVA_SphereCulledByRoom(const ROOM_VISIBILITY* room, const HOLVA_VEC3* centre, float radius);
bool HOLVA_IsSphereVisible(const HOLVA_VEC3* centre, float radius);
bool HOLVA_IsSphereVisibleXYZ(float x, float y, float z, float radius);
// What the object tests need of an interactive object (filled by the object code; the room is
// its stored room, already refreshed when its room-update flag was set, -1 when unknown).
struct PORTAL_CULL_OBJECT {
  bool is_player = false;
  u32 flags = 0;            // its object flags (app/interactive/interactive_flags.h)
  s32 room = -1;
  HOLVA_VEC3 pos{0, 0, 0};  // the object's position
  HOLVA_VEC3 box_min{0, 0, 0}, box_max{0, 0, 0};  // its world bounding box as last drawn
  s16* screen_rect = nullptr;  // four values set to -1 when hidden; null: none
};
// 1 when the object is hidden by the portals, else 0 (object drawing of interactive objects).
// Kinds other than items, fixed objects and characters are never hidden.
s32 HOLVA_PortalCullIOSphere(const PORTAL_CULL_OBJECT* object);
// 1 when the object just drawn (null: a mesh drawn at pos without an object) is hidden.
s32 HOLVA_PortalCullObject(const PORTAL_CULL_OBJECT* object, const HOLVA_VEC3* pos);

// Portal visibility counters of the last frame, shown by the editor's portal displays.
struct PORTAL_STATS {
  s32 rooms = 0;          // rooms drawn
  s32 visible = 0;        // portals found visible
  s32 batches = 0;        // texture batches of the rooms
  bool new_clipper = false;
};
extern PORTAL_STATS portal_stats;

void HOLVA_FreeRoomVisibility();
