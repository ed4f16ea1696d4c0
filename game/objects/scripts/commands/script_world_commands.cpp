// The commands that change how the running object meets the world: TELEPORT (and the random
// wander it starts), COLLISION, PHYSICAL, ACTIVATEPHYSICS, ANCHORBLOCK, VIEWBLOCK,
// ATTRACTOR, USEPATH and UNSETCONTROLLEDZONE. Unknown names and objects of the wrong kind
// make a command do nothing once its arguments are read.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/base/player_record.h"
#include "game/characters/player/attractors.h"
#include "game/characters/collision/collision.h"
#include "game/characters/inventory/inventory.h"
#include "game/characters/paths/paths.h"
#include "game/objects/object_hooks.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/object_services.h"
#include "game/objects/scripts/commands/script_commands.h"
#include "game/objects/scripts/commands/script_world_commands.h"
#include "game/objects/scripts/script.h"
#include "game/objects/scripts/script_wander.h"
#include "game/objects/table/objects.h"
#include "platform/strings/strings.h"

namespace {

namespace ps = platform::strings;

// These commands change the running object's place, collision, physics shape and flags, and a few
// reach a named object, a path or a zone. Arguments are read before the object is checked, so a
// script without an object still stays in step. TELEPORT either moves an object at once or, when a
// level is given, only fills script_requests. The frame step then advances the trigger with
// ORV_SCRIPT_AdvanceLevelChangeTrigger until it reaches the value at which the level changes.
constexpr float kCylinderHeightLow = -165.0f, kCylinderHeightHigh = -30.0f;
constexpr float kCylinderRadiusLow = 10.0f, kCylinderRadiusHigh = 40.0f;
constexpr s32 kLevelChangeFade = 1, kLevelChangeNow = 200;  // the frame step changes at 200

// Moves the object (a living one) onto the point; it shows again unless hidden by OBJECTHIDE.
void MoveTo(IO_RECORD* io, const HOLVA_VEC3& point) {
  if (!io) return;
  // A character with no life left stays where it is; objects without character data pass this
  // test.
  if (const NPC_DATA* npc = IO_Npc(io); npc && npc->life <= 0) return;
  ORV_INTERACTIVE_Teleport(io, point, false);
  if (io->presence != IO_HIDDEN && io->presence != IO_HIDDEN_RELOAD) io->presence = IO_IN_SCENE;
}

// TELEPORT behind | TELEPORT [-anlpi] [angle] [level] [name]: the words the options A and L
// take come in the order of their letters, before the name (none with I).
s32 Teleport(SCRIPT_RUN& run) {
  // The lone "-" stands for no options: the letter loop below starts after it and finds nothing.
  char w[SCRIPT_WORD_SIZE], options[SCRIPT_WORD_SIZE] = "-";
  run.Next(w);
  if (ps::EqualsNoCase(w, "BEHIND")) {
    ORV_INTERACTIVE_StartRandomWander(run.io);
    return SCRIPT_GO_ON;
  }
  bool held = true;  // w holds the next word still to be taken
  if (w[0] == '-') ps::CopyBounded(options, sizeof options, w), held = false;
  // Hands out the word already read, once, and then reads on. "TELEPORT door" takes "door" from w;
  // "TELEPORT -a 90 door" reads both 90 and "door" anew. The buffer passed must hold
  // SCRIPT_WORD_SIZE bytes, as the whole word array is copied.
  auto take = [&](char* out) {
    if (held) {
      std::memcpy(out, w, SCRIPT_WORD_SIZE);
      held = false;
    } else {
      run.Next(out);
    }
  };
  const bool to_initial = ORV_SCRIPT_HasOption(options, 'I'), player_moves = ORV_SCRIPT_HasOption(options, 'P');
  const bool fade = !ORV_SCRIPT_HasOption(options, 'N');
  bool angle_given = false, level_given = false;
  float angle = 0;
  char level[SCRIPT_WORD_SIZE] = "", name[SCRIPT_WORD_SIZE] = "";
  // The letters decide the order of the words: "-al" expects the angle first, "-la" the level. A
  // repeated letter takes no second word.
  for (const char* c = options + 1; *c; ++c) {
    const char letter = ps::ToUpperAscii(*c);
    if (letter == 'A' && !angle_given) {
      char a[SCRIPT_WORD_SIZE];
      take(a);
      angle = ORV_SCRIPT_ValueAsNumber(a, run.script, run.io), angle_given = true;
    } else if (letter == 'L' && !level_given) {
      take(level), level_given = true;
    }
  }
  if (!to_initial) take(name);
  if (angle_given) {
    script_requests.level_change_angle = std::round(angle);
    // Without a level the player turns at once; with one, the angle waits in the request.
    if (!level_given) player.yaw = player.desired_yaw = script_requests.level_change_angle;
  }
  // A level change only records the request and returns, so nothing is moved in the current level.
  // The name becomes the target there, empty with option I.
  if (level_given) {
    ps::CopyBounded(script_requests.level_change_name, sizeof script_requests.level_change_name, level);
    ps::CopyBounded(script_requests.level_change_target, sizeof script_requests.level_change_target, name);
    if (!angle_given) script_requests.level_change_angle = player.yaw;
    const bool fading = fade && script_requests.level_change_fade_allowed;
    // Starting at 200 skips the count, so the level changes without a fade.
    script_requests.level_change_trigger = fading ? kLevelChangeFade : kLevelChangeNow;
    if (fading) {
      constexpr float kBlack[3] = {0, 0, 0};
      // -1 fades out, as in WORLDFADE OUT. The duration is the constant the trigger count is based
      // on, which keeps the two together.
      ORV_OBJECTS_Hooks().start_world_fade(-1, LEVEL_CHANGE_FADE_MS, kBlack);
    }
    return SCRIPT_GO_ON;
  }
  // Entry 0 of the object table is the player.
  IO_RECORD* const mover = player_moves ? ORV_INTERACTIVE_Get(0) : run.io;
  HOLVA_VEC3 to;
  if (to_initial && !player_moves) {
    if (!run.io) return SCRIPT_GO_ON;
    to = run.io->initial_position;
  } else if (!ORV_INVENTORY_GetIOWorldPosition(to_initial ? run.io : SCRIPT_NamedObject(run.io, name), &to)) {
    return SCRIPT_GO_ON;
  }
  MoveTo(mover, to);
  return SCRIPT_GO_ON;
}

// COLLISION ON | YES | other. Switched back on, the object tells itself about every character
// it stands in: one ON COLLISION_ERROR_DETAIL from each, then one ON COLLISION_ERROR.
s32 Collision(SCRIPT_RUN& run) {
  char w[SCRIPT_WORD_SIZE];
  run.Next(w);
  IO_RECORD* io = run.io;
  if (!io) return SCRIPT_GO_ON;
  if (!SCRIPT_IsOnOrYes(w)) {
    io->object_flags |= IO_NO_COLLISIONS;
    return SCRIPT_GO_ON;
  }
  const bool was_off = io->object_flags & IO_NO_COLLISIONS;
  io->object_flags &= ~IO_NO_COLLISIONS;
  // Only the change from off to on looks for overlaps; ON for an object that already collides
  // posts nothing.
  if (!was_off) return SCRIPT_GO_ON;
  bool any = false;
  IO_RECORD* const sender = event_sender;
  for (s32 i = 0; i < interactive_table.count; ++i) {
    IO_RECORD* other = interactive_table.io[i];
    if (!other || !ORV_COLLISION_IOTouchesNPC(io, other)) continue;
    // Each character touched is the sender of its own detail event.
    event_sender = other;
    ORV_SCRIPT_PostEvent(io, SM_COLLISION_ERROR_DETAIL, "", nullptr);
    any = true;
  }
  // The closing event stands for all the contacts together, so it carries no sender. The previous
  // sender is restored after it.
  event_sender = nullptr;
  if (any) ORV_SCRIPT_PostEvent(io, SM_COLLISION_ERROR, "", nullptr);
  event_sender = sender;
  return SCRIPT_GO_ON;
}

float Clamp(float v, float low, float high) { return v < low ? low : v > high ? high : v; }

// PHYSICAL ON | OFF | HEIGHT h | RADIUS r.
s32 Physical(SCRIPT_RUN& run) {
  char w[SCRIPT_WORD_SIZE];
  run.Next(w);
  const bool height = ps::EqualsNoCase(w, "HEIGHT"), radius = ps::EqualsNoCase(w, "RADIUS");
  // Only HEIGHT and RADIUS are followed by a number, and it is read even without an object.
  const float value = height || radius ? run.NextNumber() : 0.0f;
  IO_RECORD* io = run.io;
  if (!io) return SCRIPT_GO_ON;
  if (SCRIPT_IsOn(w)) {
    io->object_flags &= ~IO_NOT_PHYSICAL;
  } else if (SCRIPT_IsOff(w)) {
    io->object_flags |= IO_NOT_PHYSICAL;
  } else if (height) {
    // Heights are stored as negative values while scripts give positive ones: HEIGHT 100 stores
    // -100, HEIGHT 180 is limited to -165 and HEIGHT 20 to -30.
    io->cylinder_height = Clamp(-value, kCylinderHeightLow, kCylinderHeightHigh);
    // The object keeps the unscaled height and the physics cylinder gets the scaled one: -100 at
    // scale 2 gives -200. The limits apply before scaling, here and for the radius.
    io->physics.cyl.height = io->scale * io->cylinder_height;
  } else if (radius) {
    io->cylinder_radius = Clamp(value, kCylinderRadiusLow, kCylinderRadiusHigh);
    io->physics.cyl.radius = io->scale * io->cylinder_radius;
  }
  return SCRIPT_GO_ON;
}

s32 ActivatePhysics(SCRIPT_RUN& run) {
  if (run.io) ORV_INTERACTIVE_MakeFall(ORV_INTERACTIVE_GetIndex(run.io));
  return SCRIPT_GO_ON;
}

s32 AnchorBlock(SCRIPT_RUN& run) {
  char w[SCRIPT_WORD_SIZE];
  run.Next(w);
  if (run.io) ORV_COLLISION_BlockNearbyAnchors(run.io, SCRIPT_IsOnOrYes(w));
  return SCRIPT_GO_ON;
}

s32 ViewBlock(SCRIPT_RUN& run) {
  char w[SCRIPT_WORD_SIZE];
  run.Next(w);
  if (!run.io) return SCRIPT_GO_ON;
  if (SCRIPT_IsOn(w)) {
    run.io->state_flags |= IO_STATE_VIEW_BLOCK;
  } else {
    // The cast brings the complement back to 16 bits; the other state flags are kept.
    run.io->state_flags &= static_cast<u16>(~IO_STATE_VIEW_BLOCK);
  }
  return SCRIPT_GO_ON;
}

// ATTRACTOR name OFF | ATTRACTOR name power radius.
s32 Attractor(SCRIPT_RUN& run) {
  char name[SCRIPT_WORD_SIZE], w[SCRIPT_WORD_SIZE];
  run.Next(name);
  run.Next(w);
  float power = 0, radius = 0;
  // OFF is not followed by a radius, so nothing more is read and the attractor is set with power
  // and radius 0.
  if (!SCRIPT_IsOff(w)) {
    power = ORV_SCRIPT_ValueAsNumber(w, run.script, run.io);
    radius = run.NextNumber();
  }
  IO_RECORD* io = SCRIPT_NamedObject(run.io, name);
  if (io) ORV_ATTRACTOR_Set(ORV_INTERACTIVE_GetIndex(io), power, radius);
  return SCRIPT_GO_ON;
}

// USEPATH -b | -f | -p (the letters applied in that order: the last wins).
s32 UsePath(SCRIPT_RUN& run) {
  char w[SCRIPT_WORD_SIZE];
  run.Next(w);
  USE_PATH* path = run.io ? run.io->use_path : nullptr;
  if (!path || w[0] != '-') return SCRIPT_GO_ON;
  const struct {
    char letter;
    s32 sets;
  } kLetters[] = {{'B', USE_PATH_BACKWARD}, {'F', USE_PATH_FORWARD}, {'P', USE_PATH_STILL}};
  // The three modes exclude each other, so all their bits are cleared before one is set. The
  // table's order decides, not the order written: "-pb" ends as USE_PATH_STILL.
  for (const auto& l : kLetters)
    if (ORV_SCRIPT_HasOption(w, l.letter))
      path->flags = (path->flags & ~(USE_PATH_BACKWARD | USE_PATH_FORWARD | USE_PATH_STILL)) | l.sets;
  return SCRIPT_GO_ON;
}

s32 UnsetControlledZone(SCRIPT_RUN& run) {
  char w[SCRIPT_WORD_SIZE];
  run.Next(w);
  // An empty name means the zone has no controller. It is cleared whichever object held the zone.
  if (PATH_ZONE* zone = ORV_PATHS_FindByName(w)) zone->controller[0] = '\0';
  return SCRIPT_GO_ON;
}

const SCRIPT_COMMAND kCommands[] = {
    {"TELEPORT", Teleport},
    {"COLLISION", Collision},
    {"PHYSICAL", Physical},
    {"ACTIVATEPHYSICS", ActivatePhysics},
    {"ANCHORBLOCK", AnchorBlock},
    {"VIEWBLOCK", ViewBlock},
    {"ATTRACTOR", Attractor},
    {"USEPATH", UsePath},
    {"UNSETCONTROLLEDZONE", UnsetControlledZone},
};

}  // namespace

void SCRIPT_InstallWorldCommands() { ORV_SCRIPT_AddCommands(kCommands); }

s32 ORV_SCRIPT_AdvanceLevelChangeTrigger(s32 trigger, float elapsed_ms) {
  if (trigger < kLevelChangeFade || trigger >= kLevelChangeNow) return trigger;
  // 199 steps are spread over 1000 ms: a frame of 16 ms gives 3.184, cut to 3.
  const float step = elapsed_ms * static_cast<float>(kLevelChangeNow - kLevelChangeFade) / LEVEL_CHANGE_FADE_MS;
  // At least one step per frame, so short frames still make progress: 2 ms gives 0.398, which
  // would be cut to 0 and leave the trigger standing.
  const s32 next = trigger + std::max(1, static_cast<s32>(step));
  // A long frame cannot overshoot: 199 plus 3 steps still answers 200.
  return std::min(next, kLevelChangeNow);
}
