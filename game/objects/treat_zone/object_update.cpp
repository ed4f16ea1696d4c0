// The per-frame update of every object: objects following a use path (with their waypoint
// events), contact damage, camera objects moved and aimed; the fading of invisibility and the eased drawing
// height of characters.
#include <cmath>
#include <cstdio>

#include "app/base/frame_times.h"
#include "app/base/game_clock.h"
#include "game/characters/paths/paths.h"
#include "game/objects/treat_zone/object_draw.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script_events.h"

namespace {

// Walks the table once a frame: an object first moves along its use path, then deals contact
// damage, and a camera object is aimed last, from the position it has just reached. Scripts run by
// the waypoint events and the damage may release the object, so its slot is compared with the
// pointer after each such step. The fading and the eased height are separate per-object steps that
// the drawing calls. Progress is kept between frames in last_waypoint, last_aim, invisibility and
// visual_y.
constexpr float VISUAL_Y_SNAP = -99999.0f;
constexpr float PI = 3.14159265358979f;

// The time run is current_time less start_time. From start 1000 and current 5000 with now 5100,
// forward gives 1000 and 5100 (4100 run), backward 1200 and 5100 (3900 run), and still 1100 and
// 5100 (4000 run, unchanged).
void AdvancePathTime(USE_PATH* u, float now) {
  const float elapsed = now - u->current_time;
  if ((u->flags & USE_PATH_FORWARD) && !(u->flags & USE_PATH_PAST_END)) u->current_time += elapsed;
  if (u->flags & USE_PATH_BACKWARD) {
    u->start_time += 2 * elapsed;
    u->current_time += elapsed;
    // Running backward stops just after the start: the time run is not allowed to reach zero or go
    // below it.
    if (u->current_time <= u->start_time) u->current_time = u->start_time + 1;
  }
  if (u->flags & USE_PATH_STILL) {
    u->start_time += elapsed;
    u->current_time += elapsed;
  }
}

// Sends one waypoint's events; false when a handler released the object (slot i emptied).
bool SendWaypoint(IO_RECORD* io, s32 i, s32 number) {
  char text[16], name[32];
  std::snprintf(text, sizeof text, "%d", number);
  std::snprintf(name, sizeof name, "WAYPOINT%d", number);
  event_sender = nullptr;
  ORV_SCRIPT_SendObjectEvent(io, SM_WAYPOINT, text, nullptr);
  if (interactive_table.io[i] != io) return false;
  // Cleared again because the first event's handlers may have left a sender behind.
  event_sender = nullptr;
  ORV_SCRIPT_SendObjectEvent(io, SM_NULL, "", name);
  return interactive_table.io[i] == io;
}

bool SendPathEnd(IO_RECORD* io, s32 i) {
  event_sender = nullptr;
  ORV_SCRIPT_SendObjectEvent(io, SM_PATHEND, "", nullptr);
  return interactive_table.io[i] == io;
}

void FollowPath(IO_RECORD* io, s32 i, float now) {
  USE_PATH* u = io->use_path;
  AdvancePathTime(u, now);
  float at[3];
  const s32 segment = ORV_PATHS_Interpolate(u, at);
  // On -1 there is no place to take from the path, so the object stays where it was.
  if (segment != -1) {
    io->position = HOLVA_VEC3{at[0], at[1], at[2]};
    io->physics.cyl.origin = io->position;
  }
  // Nothing is sent while the object stays in one segment; after the end both values are -2, so
  // the end is announced once.
  if (segment == u->last_waypoint) return;
  const s32 count = u->path ? u->path->pathway_count : 0;
  if (segment == -2) {
    // Stored before the events go out, since a handler may release the object and its path with
    // it; u is not touched afterwards.
    u->last_waypoint = -2;
    if (!SendWaypoint(io, i, count - 1)) return;
    SendPathEnd(io, i);
    return;
  }
  // Moving from segment 1 to 2 reports waypoint 2; a first step or a move back to an earlier
  // segment reports 0.
  s32 reached = u->last_waypoint + 1;
  if (u->last_waypoint < 0 || u->last_waypoint > segment - 1) reached = 0;
  u->last_waypoint = segment;
  if (!SendWaypoint(io, i, reached)) return;
  if (reached == count) SendPathEnd(io, i);
}

void AimCamera(IO_RECORD* io) {
  CAMERA_DATA* data = IO_Camera(io);
  CAMERA_STATE& cam = data->cam;
  cam.transform.pos = io->position;
  if (io->target != -2) {
    ORV_INTERACTIVE_ComputeTargetPos(io, static_cast<s32>(cam.smoothing));
    HOLVA_VEC3 aim{io->target_position.x + cam.target_offset.x, io->target_position.y + cam.target_offset.y,
                   io->target_position.z + cam.target_offset.z};
    const float s = cam.smoothing;
    // Blending needs an earlier aim, so the first one goes straight to the target.
    if (cam.aimed && s != 0) {
      const float f = std::fmin(1.0f, (8000 - std::fmin(s, 8000.0f)) * 0.00025f * FrameDelta * 0.001f);
      aim = HOLVA_VEC3{cam.last_aim.x * f + aim.x * (1 - f), cam.last_aim.y * f + aim.y * (1 - f),
                       cam.last_aim.z * f + aim.z * (1 - f)};
    }
    // A target exactly at the camera gives no direction to look in.
    if (aim.x != cam.transform.pos.x || aim.y != cam.transform.pos.y || aim.z != cam.transform.pos.z) {
      HOLVA_SetTargetCamera(&cam, aim.x, aim.y, aim.z);
      cam.last_aim = aim;
      cam.aimed = 1;
    }
  } else {
    // Without a target the camera looks at a point 20 units along its own heading: angles.y of 270
    // wraps to 0 and looks toward +z, angles.y of 0 gives 90 and looks toward -x.
    float heading = std::fmod(io->angles.y + 90.0f, 360.0f);
    if (heading < 0) heading += 360.0f;
    const float r = heading * PI / 180.0f;
    HOLVA_SetTargetCamera(&cam, io->position.x - std::sin(r) * 20, io->position.y, io->position.z + std::cos(r) * 20);
  }
  cam.previous_pos = cam.transform.pos;
  if (io->target != -2) {
    cam.angle.y += 180.0f;
    cam.angle.x = -cam.angle.x;
    io->angles = HOLVA_VEC3{0, cam.angle.y + 90.0f, 0};
  }
}

}  // namespace

void ORV_INTERACTIVE_UpdateAll() {
  // Read once, so that every path advances to the same moment.
  const float now = ORV_TIME_Get(true);
  // The table is read afresh at each slot: waypoint handlers may spawn or release objects.
  for (s32 i = 1; i < interactive_table.count; ++i) {
    IO_RECORD* io = interactive_table.io[i];
    if (!io) continue;
    if (io->use_path) FollowPath(io, i, now);
    if (interactive_table.io[i] != io) continue;
    ORV_INTERACTIVE_ContactDamage(io);
    if (interactive_table.io[i] != io) continue;
    if (IO_Camera(io)) AimCamera(io);
  }
}

void ORV_INTERACTIVE_UpdateInvisibility(IO_RECORD* io) {
  if (!io || io->invisibility > 1.0f) return;
  const float step = FrameDelta * 0.001f;
  if (io->state_flags & IO_STATE_INVISIBLE) io->invisibility = std::fmin(1.0f, io->invisibility + step);
  else io->invisibility = std::fmax(0.0f, io->invisibility - step);
}

void ORV_INTERACTIVE_ResetNPCVisualY(IO_RECORD* io) {
  if (NPC_DATA* npc = IO_Npc(io)) npc->visual_y = io->position.y;
}

void ORV_INTERACTIVE_SmoothNPCVisualY(IO_RECORD* io) {
  NPC_DATA* npc = IO_Npc(io);
  if (!npc) return;
  const float y = io->position.y;
  // The snap mark is a height to replace, not to ease from; easing would show the character far
  // from its place.
  if (npc->visual_y == VISUAL_Y_SNAP || npc->visual_y == y) {
    npc->visual_y = y;
    return;
  }
  const bool from_above = npc->visual_y < y;
  // With visual_y 0, y 200 and a FrameDelta of 20, d is cut to 120, the step is 5 x 1.5 = 7.5, and
  // visual_y lands at 200 - 112.5 = 87.5.
  const float d = std::fmin(std::fabs(y - npc->visual_y), 120.0f);
  float step = FrameDelta * 0.25f * (0.6f + 0.9f * d / 120.0f);
  // The last stretch is slowed to a tenth, with a ramp between 10 and 15 so that the speed does
  // not jump: at 12.5 the factor is 0.55.
  if (d < 10) step *= 0.1f;
  else if (d < 15) step *= 0.1f + 0.9f * (d - 10) / 5;
  // Keeps a long frame from carrying the height past its goal.
  const float remaining = std::fmin(std::fmax(d - step, 0.0f), d);
  npc->visual_y = from_above ? y - remaining : y + remaining;
}
