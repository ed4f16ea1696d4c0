// A character's head and upper body turning: the body look record, the head turned toward
// the target, the look returning to rest and looking around.
#include <algorithm>
#include <cmath>

#include "app/base/frame_times.h"
#include "app/math/angle.h"
#include "app/math/math.h"
#include "engine/objects/object.h"
#include "game/characters/npc/body_look.h"
#include "game/characters/npc/npc.h"
#include "game/characters/npc/npc_fight.h"
#include "game/characters/npc/npc_fight_internal.h"
#include "game/objects/table/io_record.h"

namespace {

// Head and upper body turn by changing the yaw of four mesh groups in the body look record a
// little each frame. Facing the target steers one look angle, kept on the object, and derives head
// and neck from it; looking around adds a sway to all four groups directly. Both create the record
// when it is missing. Coming to rest fades the yaws and stops the sway but keeps the look angle,
// so facing resumes from there.
constexpr s32 kHead = 0, kNeck = 1;
constexpr float kLookLimit = 120.0f;     // the look angle either way
constexpr float kHeadLimit = 45.0f;      // the head's and the neck's yaw, times the stare factor
constexpr float kLookSpeed = 0.27f;      // degrees a millisecond
constexpr float kSwayLimit = 30.0f;      // the head sways back at this yaw
constexpr float kLookAroundFrom = 150.0f;
const char* const kGroups[BODY_LOOK_PARTS] = {"head", "neck", "chest", "belt"};
constexpr float kSwayShares[BODY_LOOK_PARTS] = {1.5f, 1.3f, 1.1f, 0.9f};

bool Idle(const NPC_DATA* npc) { return npc->behavior & BEHAVIOUR_NONE; }
// The count is also below 1 while a path request is unanswered (-1) or has failed (-2).
bool FleeingWithoutPath(const NPC_DATA* npc) { return (npc->behavior & BEHAVIOUR_FLEE) && npc->path_node_count <= 0; }

}  // namespace

BODY_LOOK_RECORD* ORV_NPC_CreateBodyLookRecord(IO_RECORD* io) {
  NPC_DATA* npc = IO_Npc(io);
  if (!npc) return nullptr;
  if (!npc->body_look) npc->body_look = new BODY_LOOK_RECORD{};
  BODY_LOOK_RECORD& look = *npc->body_look;
  // Reset in place, so a pointer to the record stays good when it is created again.
  look = BODY_LOOK_RECORD{};
  for (s32 i = 0; i < BODY_LOOK_PARTS; ++i) look.groups[i] = io->mesh ? HOLVA_FindGroup(io->mesh, kGroups[i]) : -1;
  io->head_angle = 0;
  npc->head_sway_speed = 0;
  return &look;
}

void ORV_NPC_FaceTarget(IO_RECORD* io) {
  NPC_DATA* npc = IO_Npc(io);
  if (!npc) return;
  BODY_LOOK_RECORD* look = npc->body_look ? npc->body_look : ORV_NPC_CreateBodyLookRecord(io);
  if (io->presence == IO_NOWHERE || ORV_NPC_IsDead(io) || Idle(npc) || FleeingWithoutPath(npc)) return;
  const float dx = io->target_position.x - io->position.x, dz = io->target_position.z - io->position.z;
  // Measured on the ground plane only; within 20 units the look stays as it was.
  if (dx * dx + dz * dz <= 20.0f * 20.0f) return;
  const float yaw = HOLVA_AngleMod360(io->angles.y);
  const float to = HOLVA_AngleMod360(
      HOLVA_AngleOf2D(io->target_position.x, io->target_position.z, io->position.x, io->position.z) * HOLVA_RAD2DEG +
      180.0f);
  float& l = io->head_angle;
  // What is left to turn from the present look, while h is measured from the body's heading alone.
  const float i = HOLVA_AngleMod360(yaw - l - to);
  const float h = HOLVA_AngleMod360(yaw - to);
  const float s = i != 0 ? FrameDelta * kLookSpeed : 0.0f;
  float step;
  // With the target behind a shoulder, h picks the side, so the head never swings round the back.
  // Heading 0, target 200 and look -60 give h 160 and i 220: the step is positive, back through
  // the front, though i alone would say negative.
  if ((h > 90 && h < 180) || (!(h > 180 && h < 270) && i < 180)) step = std::min(s, i);
  else step = -std::min(s, 360.0f - i);
  // Half the step is taken: a 20 ms frame allows 5.4 degrees and turns 2.7.
  l = std::clamp(l + step * 0.5f, -kLookLimit, kLookLimit);
  const float c = kHeadLimit * npc->stare_factor;
  // At a look of 40 and a stare factor of 1 the head's 60 is held to 45, and the neck gets 20.
  look->angles[kHead].y = std::clamp(1.5f * l, -c, c);
  look->angles[kNeck].y = std::clamp(0.5f * l, -c, c);
}

void ORV_NPC_HeadAtRest(IO_RECORD* io) {
  NPC_DATA* npc = IO_Npc(io);
  if (!npc) return;
  npc->head_sway_speed = 0;
  if (!npc->body_look) return;
  for (HOLVA_VEC3& a : npc->body_look->angles) {
    a.y -= a.y / 3.0f;
    // Thirds alone would never reach 0, so a tiny rest is dropped.
    if (std::fabs(a.y) < 0.01f) a.y = 0;
  }
}

void ORV_NPC_LookAround(IO_RECORD* io) {
  NPC_DATA* npc = IO_Npc(io);
  if (!npc || !(npc->behavior & BEHAVIOUR_LOOK_AROUND) || io->layers[0].cur_anim) return;
  if (!(HOLVA_FastDistance(&io->position, &io->target_position) > kLookAroundFrom)) return;
  BODY_LOOK_RECORD* look = npc->body_look ? npc->body_look : ORV_NPC_CreateBodyLookRecord(io);
  float& speed = npc->head_sway_speed;
  // Zero means no sway yet: a random side and speed, up to 0.04 degrees a millisecond, is drawn
  // once and kept until the head comes to rest.
  if (speed == 0) speed = (NPC_R() - 0.5f) * 0.08f;
  for (s32 i = 0; i < BODY_LOOK_PARTS; ++i) look->angles[i].y += speed * FrameDelta * kSwayShares[i];
  if (look->angles[kHead].y < -kSwayLimit || look->angles[kHead].y > kSwayLimit) speed = -speed;
}
