// The drawing of the treat zone's objects and what the engine's object drawing reads of an
// object.
#include <cmath>
#include <cstddef>

#include "app/base/frame_times.h"
#include "app/draw/draw.h"
#include "app/math/matrix.h"
#include "engine/drawing/object_drawing.h"
#include "engine/physics/physics.h"
#include "engine/drawing/scene_objects.h"
#include "engine/render/portal_visibility.h"
#include "game/characters/damage/fire.h"
#include "game/characters/paths/paths.h"
#include "game/objects/lifecycle/object_creation.h"
#include "game/objects/treat_zone/object_draw.h"
#include "game/objects/object_hooks.h"
#include "game/objects/table/objects.h"
#include "game/objects/treat_zone/treat_zone.h"

using platform::d3d::IDirect3DDevice7;

namespace {

bool IsPlayer(const IO_RECORD* io) { return interactive_table.count > 0 && interactive_table.io[0] == io; }

float Wrap360(float a) {
  a = std::fmod(a, 360.0f);
  return a < 0 ? a + 360.0f : a;
}

// The light added to the object under the cursor while it is drawn (colour units of 0..255).
constexpr float kHighlight = 40.0f;
// Beyond this camera distance the editor's far view leaves animated objects out.
constexpr float kFarViewAnimated = 2200.0f;

// Cameras and markers are drawn only in the editor's show-all mode; the view filters hide
// whole kinds.
bool Filtered(const IO_RECORD* io, const OBJECTS_EDITOR_VIEW& view) {
  const u32 f = io->object_flags;
  if ((f & (IO_CAMERA | IO_MARKER)) && !view.show_all) return true;
  return ((f & IO_NPC) && (view.hide & EDITOR_HIDE_NPC)) || ((f & IO_FIX) && (view.hide & EDITOR_HIDE_FIX)) ||
         ((f & IO_ITEM) && (view.hide & EDITOR_HIDE_ITEMS)) || ((f & IO_CAMERA) && (view.hide & EDITOR_HIDE_CAMERAS));
}

// Hidden by the rooms seen this frame (never in the editor).
bool CulledByRooms(IO_RECORD* io, bool editing) {
  if (editing) return false;
  PORTAL_CULL_OBJECT o = ORV_INTERACTIVE_PortalCullRecord(io);
  if (io->room_update & 1) o.room = -1;  // found afresh by the test
  return HOLVA_PortalCullIOSphere(&o) != 0;
}

// A physics box that was launched (falling, or at rest where it fell): the object is drawn
// as the box lies.
const PHYS_BOX* LaunchedBox(const IO_RECORD* io) {
  const PHYS_BOX* box = io->mesh ? io->mesh->pbox.get() : nullptr;
  return box && box->active && box->points.size() >= static_cast<size_t>(PHYS_BOX_POINTS) ? box : nullptr;
}

// The drawing orientation a box gives: its corner layers (points 1 to 4, 5 to 8, 9 to 12,
// each (low x, low z), (low x, high z), (high x, high z), (high x, low z)) carry the object's
// z and x axes, its centres at the smallest and largest y (points 13 and 14) its y axis; the
// matrix is made from the z axis and the y axis. An axis the box is too flat to show is made
// from the other two. False when fewer than two axes can be told.
bool BoxOrientation(const PHYS_BOX& box, HOLVA_MATRIX* out) {
  auto p = [&box](int i) { return box.points[static_cast<size_t>(i)].pos; };
  HOLVA_VEC3 z{0, 0, 0}, x{0, 0, 0};
  for (int first : {1, 5, 9}) {
    const HOLVA_VEC3 c0 = p(first), c1 = p(first + 1), c2 = p(first + 2), c3 = p(first + 3);
    z = {z.x + (c1.x - c0.x) + (c2.x - c3.x), z.y + (c1.y - c0.y) + (c2.y - c3.y), z.z + (c1.z - c0.z) + (c2.z - c3.z)};
    x = {x.x + (c3.x - c0.x) + (c2.x - c1.x), x.y + (c3.y - c0.y) + (c2.y - c1.y), x.z + (c3.z - c0.z) + (c2.z - c1.z)};
  }
  HOLVA_VEC3 y{p(14).x - p(13).x, p(14).y - p(13).y, p(14).z - p(13).z};
  constexpr float kFlat = 1e-3f;
  const bool has_x = HOLVA_Length(&x) > kFlat, has_y = HOLVA_Length(&y) > kFlat, has_z = HOLVA_Length(&z) > kFlat;
  if (has_x + has_y + has_z < 2) return false;
  if (!has_y) HOLVA_VecCross(&y, &z, &x);
  if (!has_z) HOLVA_VecCross(&z, &x, &y);
  HOLVA_MatrixIdentity(out);
  HOLVA_MatrixFromDir(out, &z, &y);
  return true;
}

// Draws one object; false when it was left out (the editor's far view).
bool DrawOne(IDirect3DDevice7* device, IO_RECORD* io, bool editing, bool far_view, float distance,
             const IO_RECORD* under_cursor) {
  ORV_INTERACTIVE_UpdateInvisibility(io);
  io->screen_bounds[0] = 9999;
  io->screen_bounds[2] = -1;
  const PHYS_BOX* box = LaunchedBox(io);
  if (box) HOLVA_PhysBoxDraw(io->mesh);  // its outline, when the physics debug view is on
  const bool character = (io->object_flags & IO_NPC) != 0;
  const float heading = Wrap360(io->angles.y);
  const HOLVA_VEC3 angles{io->angles.x, (character ? 180.0f : 270.0f) - heading, io->angles.z};
  if (io->layers[0].cur_anim) {
    if (editing && far_view && distance > kFarViewAnimated) return false;
    const s32 step = (io->layers[0].flags & ANIM_PAUSED) ? 0 : static_cast<s32>(FrameDelta);
    HOLVA_VEC3 at = io->position;
    // A character is drawn at its eased height, which eases here as it is drawn (a fresh or
    // reset character's snap mark takes its position's height at once).
    if (NPC_DATA* npc = IO_Npc(io)) {
      ORV_INTERACTIVE_SmoothNPCVisualY(io);
      at.y = npc->visual_y;
    }
    // Hidden by the rooms it is only posed; a character still takes its steps' movement, or a
    // character out of the view (a follower behind the player) would walk on the spot.
    const u32 flags = CulledByRooms(io, editing) ? DRAW_ANIMATE_ONLY | (character ? DRAW_KEEP_MOVEMENT : 0) : 0;
    // The object under the cursor (not a character) is drawn lighter: the lighting adds the
    // highlight to a mesh whose highlight bit is set.
    HV3DOBJ* mesh = io->mesh;
    const bool lit = mesh && io == under_cursor && !character;
    if (lit) mesh->drawflags |= OBJ_DRAW_HIGHLIGHTED;
    HOLVA_AnimateAndDraw(device, mesh, io->layers, &angles, &at, static_cast<float>(step), io, flags);
    // The draw may have dissolved the object away: its mesh is then no longer ours to touch.
    if (lit && holva_last_destroyed_object != io) mesh->drawflags &= ~OBJ_DRAW_HIGHLIGHTED;
    return true;
  }
  if (CulledByRooms(io, editing)) return true;
  HV3DOBJ* mesh = io->mesh;
  if (io->object_flags & IO_GOLD) {
    const ITEM_DATA* item = IO_Item(io);
    const s32 k = ORV_INTERACTIVE_GoldMeshIndex(item ? item->price : 1);
    if (shared_object_models.gold_coin[k]) {
      mesh = io->mesh = shared_object_models.gold_coin[k];
      if (shared_object_models.gold_coin_icon[k]) io->icon = shared_object_models.gold_coin_icon[k];
    }
  }
  if (character && !editing) return true;
  if (!mesh) return true;
  HOLVA_MATRIX turned;
  if (box && BoxOrientation(*box, &turned))
    HOLVA_DrawObjectWithMatrix(device, mesh, &turned, &io->position, io, nullptr);
  else
    HOLVA_DrawObject(device, mesh, &angles, &io->position, io, nullptr);
  return true;
}

// The editor's outline of an object's screen rectangle: yellow when selected, else blue.
void OutlineRect(IDirect3DDevice7* device, const IO_RECORD* io) {
  const s16* r = io->screen_bounds;
  if (!device || r[0] > r[2] || r[1] > r[3]) return;
  const DWORD colour = (io->editor_flags & IO_EDITOR_SELECTED) ? 0xFFFFFF00u : 0xFF0000FFu;
  HOLVA_DrawRectOutline(device, r[0], r[1], r[2], r[3], 0.0001f, colour);
}

}  // namespace

PORTAL_CULL_OBJECT ORV_INTERACTIVE_PortalCullRecord(IO_RECORD* io) {
  PORTAL_CULL_OBJECT o;
  o.is_player = IsPlayer(io);
  o.flags = io->object_flags;
  o.room = io->room;
  o.pos = io->position;
  o.box_min = io->bounds_low;
  o.box_max = io->bounds_high;
  o.screen_rect = io->screen_bounds;
  return o;
}

s32 ORV_INTERACTIVE_GoldMeshIndex(s32 amount) {
  if (amount <= 3) return amount < 1 ? 0 : amount - 1;
  if (amount <= 8) return 3;
  if (amount <= 20) return 4;
  if (amount <= 50) return 5;
  return 6;
}

void ORV_INTERACTIVE_RenderAll(IDirect3DDevice7* device, float near, float far) {
  using namespace platform::d3d;
  if (device) {
    device->SetTextureStageState(0, D3DTSS_ADDRESS, 3);
    device->SetTextureStageState(0, D3DTSS_MIPMAPLODBIAS, F2DW(-0.6f));
  }
  holva_drawn_objects = holva_drawn_animated = 0;
  holva_highlight_value = kHighlight;
  const bool editing = ORV_OBJECTS_Hooks().editing_mode();
  const OBJECTS_EDITOR_VIEW view = ORV_OBJECTS_Hooks().editor_view();
  IO_RECORD* const under_cursor = ORV_OBJECTS_Hooks().object_under_cursor();
  if (IO_RECORD* hero = ORV_INTERACTIVE_Get(0); hero && hero->ignition > 0 && !editing) ORV_DAMAGE_ManageIgnition(hero);
  const HOLVA_VEC3 camera = active_camera->transform.pos;
  for (s32 i = 1; i < interactive_table.count; ++i) {
    IO_RECORD* io = interactive_table.io[i];
    if (!io || !(io->state_flags & IO_STATE_IN_ZONE) || io == dragged_object || io->presence != IO_IN_SCENE) continue;
    if (Filtered(io, view)) continue;
    // A launched box is as far as its first point.
    const PHYS_BOX* box = LaunchedBox(io);
    const float d = HOLVA_FastDistance(&camera, box ? &box->points[0].pos : &io->position);
    const NPC_DATA* npc = IO_Npc(io);
    if (!(d >= near && d < far) && !(npc && (npc->path_flags & 1))) continue;
    if (!DrawOne(device, io, editing, view.far_view, d, under_cursor)) continue;
    // The draw may have dissolved the object away (its slot is then empty).
    if (interactive_table.io[i] != io) continue;
    if (editing && view.outline_rects) OutlineRect(device, io);
    // A burning object's fire is upheld as it is drawn (a torch may burn out and leave).
    if (!editing && (io->ignition > 0 || (io->object_flags & IO_FIERY))) ORV_DAMAGE_ManageIgnition(io);
  }
  if (device) {
    device->SetTextureStageState(0, D3DTSS_ADDRESS, 1);
    device->SetTextureStageState(0, D3DTSS_MIPMAPLODBIAS, F2DW(-0.3f));
  }
}

void ORV_INTERACTIVE_DescribeKindForDrawing(IO_RECORD* io, DRAW_IO_STATE* out) {
  if (const NPC_DATA* npc = IO_Npc(io)) out->poison = npc->poison;
  if (const FIX_DATA* fix = IO_Fix(io)) out->trap = fix->trap_value;
}
