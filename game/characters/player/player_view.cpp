// The player's object as the frame step reads it: whether it has a body, which layers
// animate, its speed, and where its eyes are once the body has been posed this frame.
#include <cmath>

#include "app/base/player_record.h"
#include "app/display/d3d_application.h"
#include "app/draw/draw.h"
#include "engine/drawing/object_drawing.h"
#include "engine/drawing/scene_objects.h"
#include "engine/objects/object.h"
#include "game/characters/player/player_avatar.h"
#include "game/objects/table/io_record.h"
#include "game/objects/table/objects.h"

namespace {

// The mesh posed since the player's object was made or its mesh replaced (its world points
// hold); null until then, so the eyes are never read from a body not posed yet.
const HV3DOBJ* posed_mesh = nullptr;

bool WorldPoint(const HV3DOBJ* mesh, OBJ_CACHED_INDEX which, float out[3]) {
  const s32 v = mesh->fastaccess[which];
  if (v < 0 || v >= static_cast<s32>(mesh->vertexlist3.size())) return false;
  const HOLVA_VEC3& w = mesh->vertexlist3[v].pos;
  out[0] = w.x, out[1] = w.y, out[2] = w.z;
  return true;
}

}  // namespace

bool ORV_PLAYER_GetBody(PLAYER_BODY* body) {
  IO_RECORD* io = ORV_INTERACTIVE_Get(0);
  if (!io || !body) return false;
  *body = PLAYER_BODY{};
  body->has_mesh = io->mesh != nullptr;
  body->layer0_animated = io->layers[0].cur_anim != nullptr;
  body->layer1_animated = io->layers[1].cur_anim != nullptr;
  body->speed = io->speed_factor + io->speed_modifier;
  if (io->mesh && posed_mesh == io->mesh && body->layer0_animated) {
    body->has_view_vertex = WorldPoint(io->mesh, OBJ_CACHE_VIEW_ATTACH, body->view_vertex);
    const s32 chest = HOLVA_GetActionPointVertex(io->mesh, "Chest2Leggings");
    if (chest >= 0 && chest < static_cast<s32>(io->mesh->vertexlist3.size())) {
      const HOLVA_VEC3& w = io->mesh->vertexlist3[chest].pos;
      body->chest_vertex[0] = w.x, body->chest_vertex[1] = w.y, body->chest_vertex[2] = w.z;
      body->has_chest_vertex = true;
    }
  }
  return true;
}

bool ORV_PLAYER_BodyHidden() {
  const IO_RECORD* io = ORV_INTERACTIVE_Get(0);
  return io && (io->object_flags & IO_SCRIPT_STOPPED);
}

namespace {

// The body advanced by ms on its layers and drawn as the flags ask, turned by the object's own
// angles (the frame's player update keeps them at 180 - yaw, which already is the drawing's turn
// for the view's yaw; a character's heading is turned again by the drawing of the objects) and
// standing at its eased height; false without a body or an animation on layer 0.
bool PoseBody(float ms, u32 flags) {
  IO_RECORD* io = ORV_INTERACTIVE_Get(0);
  if (!io || !io->mesh || !io->layers[0].cur_anim) return false;
  const HOLVA_VEC3 angles = io->angles;
  HOLVA_VEC3 at = io->position;
  if (const NPC_DATA* npc = IO_Npc(io); npc && npc->visual_y > -99999.0f) at.y = npc->visual_y;
  HOLVA_AnimateAndDraw(HOLVA_CurrentDevice(), io->mesh, io->layers, &angles, &at, ms, io, flags);
  return true;
}

}  // namespace

// Poses the body on layer 0's animation (nothing is drawn): its eyes and hands are then where
// the view and the glowing hands take them from.
void ORV_PLAYER_AnimateBody(float ms) {
  if (PoseBody(ms, DRAW_ANIMATE_ONLY)) posed_mesh = ORV_INTERACTIVE_Get(0)->mesh;
}

void ORV_PLAYER_ForgetPose() { posed_mesh = nullptr; }

// The body as posed this frame, drawn in front of the world (with first_person, the
// first-person depth switch pulls its faces toward the eye) and never more transparent than
// asked; then depth writes and the z-buffer are on again.
void ORV_PLAYER_DrawBody(float max_transparency, bool first_person) {
  IO_RECORD* io = ORV_INTERACTIVE_Get(0);
  if (!io) return;
  const float kept = io->invisibility;
  io->invisibility = std::fmin(kept, max_transparency);
  holva_first_person_body = first_person;
  const bool drawn = PoseBody(0, 0);
  holva_first_person_body = false;
  io->invisibility = kept;
  if (!drawn) return;
  if (IDirect3DDevice7* device = HOLVA_CurrentDevice()) HOLVA_SetZWriteEnable(device, 1);
  HOLVA_EnableZBuffer();
}
