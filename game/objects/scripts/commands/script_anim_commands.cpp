// The animation services of the scripts (a layer's animation, a forced animation, the end of
// an animation played unseen far away) and the commands PLAYANIM, LOADANIM, FORCEANIM and
// FORCEANGLE.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/sys/console.h"
#include "app/sys/paths.h"
#include "app/files/lookup.h"
#include "game/characters/npc/npc.h"
#include "game/objects/scripts/commands/script_anim_commands.h"
#include "game/objects/treat_zone/object_draw.h"
#include "game/objects/scripts/commands/script_commands.h"
#include "game/objects/scripts/script_timers.h"
#include "platform/strings/strings.h"

namespace {

namespace ps = platform::strings;

// Indices into an object's animations, the same numbers the name table gives HIT and DIE.
constexpr s32 ANIM_HIT = 11, ANIM_DIE = 13;
constexpr float FAR_ANIMATION = 2500.0f;
constexpr s32 PLAYANIM_SHORTEST_WAIT = 1000;

float Duration(const ANIM_LAYER& layer) { return HOLVA_LayerAnimLength(&layer); }

// PLAYANIM [-123lnep] animation|NONE [words...]
s32 PlayAnim(SCRIPT_RUN& run) {
  char w[SCRIPT_WORD_SIZE];
  run.Next(w);
  s32 layer_index = 0;
  bool loop = false, no_blend = false, at_end = false, on_player = false;
  if (w[0] == '-') {
    // The digits are tested in rising order and the last match wins, so -13 picks index 2; with no
    // digit the layer is index 0.
    if (ORV_SCRIPT_HasOption(w, '1')) layer_index = 0;
    if (ORV_SCRIPT_HasOption(w, '2')) layer_index = 1;
    if (ORV_SCRIPT_HasOption(w, '3')) layer_index = 2;
    loop = ORV_SCRIPT_HasOption(w, 'L');
    no_blend = ORV_SCRIPT_HasOption(w, 'N');
    at_end = ORV_SCRIPT_HasOption(w, 'E');
    on_player = ORV_SCRIPT_HasOption(w, 'P');
    run.Next(w);
  }
  // With -p only the animated object changes to object 0, the player; the wait further down still
  // belongs to the object and script that gave the command.
  IO_RECORD* io = on_player ? ORV_INTERACTIVE_Get(0) : run.io;
  if (!io) return SCRIPT_GO_ON;
  // This comes before the test for NONE, so PLAYANIM -p NONE clears the player's movement as well.
  if (on_player) io->move = io->previous_move = HOLVA_VEC3{0, 0, 0};
  ANIM_LAYER& layer = io->layers[layer_index];
  if (ps::EqualsNoCase(w, "NONE")) {
    layer.cur_anim = layer.next_anim = nullptr;
    return SCRIPT_GO_ON;
  }
  const s32 n = ORV_SCRIPT_GetAnimNumber(w);
  // An unknown name or an empty animation slot ends the command here, before any flag or timer is
  // touched; even with -e the script then runs straight on into the rest of the line.
  if (n < 0 || n >= IO_ANIMATION_COUNT || !io->animations[n]) return SCRIPT_GO_ON;
  io->object_flags |= IO_ANIM_BY_SCRIPT;
  ORV_SCRIPT_SetLayerAnim(io, n, layer_index, loop, no_blend);
  // A looping animation has no end to jump to, so only one played once is cut short far from the
  // camera.
  if (!loop) ORV_INTERACTIVE_FinishFarAnimation(io, layer_index);
  if (on_player) layer.flags &= ~ANIM_NO_MOVE;
  if (!at_end) return SCRIPT_GO_ON;
  // A name no timer bears, so that a second PLAYANIM -e never replaces the first's timer.
  char name[32];
  // With ANIM_TIMER_1 and ANIM_TIMER_2 in use, the loop stops at ANIM_TIMER_3.
  for (s32 k = 1;; ++k) {
    std::snprintf(name, sizeof name, "ANIM_TIMER_%d", k);
    if (ORV_TIMER_FindByName(name) < 0) break;
  }
  // A 400 ms animation still waits 1000 ms, while one of 2600 ms waits 2600. The full length
  // counts even when the far jump has already moved the layer to its end.
  const s32 wait = std::max(static_cast<s32>(Duration(layer)), PLAYANIM_SHORTEST_WAIT);
  // The timer stores the position just after the animation's name, so the remaining words of the
  // line run when it fires. It must start before the next statement moves run.pos past them.
  if (ORV_TIMER_FindFreeSlot() >= 0) ORV_TIMER_Start(run.io, run.script, name, 1, wait, run.pos, false);
  run.pos = ORV_SCRIPT_SkipLine(run.script, run.pos);
  return SCRIPT_GO_ON;
}

// LOADANIM [-p] animation file
s32 LoadAnim(SCRIPT_RUN& run) {
  char w[SCRIPT_WORD_SIZE], file[SCRIPT_WORD_SIZE];
  run.Next(w);
  bool on_player = false;
  if (w[0] == '-') {
    on_player = ORV_SCRIPT_HasOption(w, 'P');
    run.Next(w);
  }
  run.NextValue(file);
  IO_RECORD* io = on_player ? ORV_INTERACTIVE_Get(0) : run.io;
  if (!io) return SCRIPT_GO_ON;
  const s32 n = ORV_SCRIPT_GetAnimNumber(w);
  if (n < 0 || n >= IO_ANIMATION_COUNT) return SCRIPT_GO_ON;
  // A script names a file below the animations' folder, never a path out of it.
  if (!file[0] || !PathStaysBelow(file)) return SCRIPT_GO_ON;
  std::string upper = w;
  StrUpper(upper);
  // Room for both words plus the fixed text; built before anything is released because two failure
  // paths below show it.
  char notice[2 * SCRIPT_WORD_SIZE + 32];
  std::snprintf(notice, sizeof notice, "LOADANIM %s %s FAILED", upper.c_str(), file);
  // The slot is emptied before a new animation goes in. If the release leaves it filled, the old
  // animation stays and the command gives up, so its pointer is not overwritten.
  if (io->animations[n]) {
    HOLVA_ReleaseObjectAnim(io, n);
    if (io->animations[n]) {
      ConsoleNotify(notice, 1, 0, ConsoleNotices.window);
      return SCRIPT_GO_ON;
    }
  }
  // The player and characters load from the npc folder, everything else from Fix_Inter: door_open
  // on a fixed object gives Fix_Inter\door_open.pxa.
  const bool character = on_player || (io->object_flags & IO_NPC);
  std::string path = MakeRootPath(std::string(character ? "Graph\\Obj3D\\Anims\\npc\\" : "Graph\\Obj3D\\Anims\\Fix_Inter\\") + file);
  PathSetExtension(path, ".pxa");
  path = PathStandardize(path);
  // A missing file ends the command without a notice, with the slot already emptied above; the
  // notice is for a file that exists but does not load.
  if (!PAK_FileExists(path)) return SCRIPT_GO_ON;
  io->animations[n] = HOLVA_LoadAnimation(path.c_str());
  if (!io->animations[n]) ConsoleNotify(notice, 1, 0, ConsoleNotices.window);
  return SCRIPT_GO_ON;
}

// FORCEANIM animation
s32 ForceAnim(SCRIPT_RUN& run) {
  char w[SCRIPT_WORD_SIZE];
  run.Next(w);
  IO_RECORD* io = run.io;
  const s32 n = ORV_SCRIPT_GetAnimNumber(w);
  if (!io || n < 0 || n >= IO_ANIMATION_COUNT || !io->animations[n]) return SCRIPT_GO_ON;
  ORV_SCRIPT_ForceAnimation(io, n);
  ORV_INTERACTIVE_FinishFarAnimation(io, 0);
  return SCRIPT_GO_ON;
}

// FORCEANGLE angle
s32 ForceAngle(SCRIPT_RUN& run) {
  // The number is read before the object is tested, so the script's position moves past it in
  // either case.
  const float angle = run.NextNumber();
  if (!run.io) return SCRIPT_GO_ON;
  // fmod keeps the sign of its input, hence the correction: -90 becomes 270, and 725 becomes 5.
  float a = std::fmod(angle, 360.0f);
  if (a < 0) a += 360.0f;
  run.io->angles.y = a;
  return SCRIPT_GO_ON;
}

const SCRIPT_COMMAND kCommands[] = {
    {"PLAYANIM", PlayAnim},
    {"LOADANIM", LoadAnim},
    {"FORCEANIM", ForceAnim},
    {"FORCEANGLE", ForceAngle},
};

}  // namespace

void ORV_SCRIPT_SetLayerAnim(IO_RECORD* io, s32 animation, s32 layer, bool loop, bool no_blend) {
  if (!io || animation < 0 || animation >= IO_ANIMATION_COUNT || layer < 0 || layer >= ANIM_LAYERS_PER_OBJECT) return;
  if ((io->object_flags & IO_NPC) && ORV_NPC_IsDead(io)) return;
  // The shown pose must be stamped while the old animation is still on the layer, since the blend
  // starts from it.
  if (!no_blend) HOLVA_StampActiveAnimation(io);
  ANIM_LAYER& l = io->layers[layer];
  // This needs the outgoing animation, so it has to run before the layer receives the new one.
  HOLVA_ResetAnimMove(io, l.cur_anim);
  HOLVA_SetLayerAnimation(&l, io->animations[animation]);
  l.ctime = 0;
  if (loop) l.flags |= ANIM_LOOP;
  else l.flags &= ~ANIM_LOOP;
  l.flags |= ANIM_RETURN_TO_WAIT;
}

// Unlike ORV_SCRIPT_SetLayerAnim, this makes no test for a dead character and leaves the loop bit
// alone.
void ORV_SCRIPT_ForceAnimation(IO_RECORD* io, s32 animation) {
  if (!io || animation < 0 || animation >= IO_ANIMATION_COUNT) return;
  ANIM_LAYER& l = io->layers[0];
  // When a hit or death animation is on the layer no pose is stamped, so the forced animation does
  // not blend out of it.
  if (l.cur_anim && l.cur_anim != io->animations[ANIM_HIT] && l.cur_anim != io->animations[ANIM_DIE])
    HOLVA_StampActiveAnimation(io);
  HOLVA_ResetAnimMove(io, l.cur_anim);
  io->previous_move = HOLVA_VEC3{0, 0, 0};
  HOLVA_SetLayerAnimation(&l, io->animations[animation]);
  l.flags |= ANIM_RETURN_TO_WAIT;
  l.ctime = 0;
}

void ORV_INTERACTIVE_FinishFarAnimation(IO_RECORD* io, s32 layer) {
  if (!io || layer < 0 || layer >= ANIM_LAYERS_PER_OBJECT || (io->state_flags & IO_STATE_IN_ZONE)) return;
  // At exactly 2500 units the animation still plays normally; only a greater distance lets the
  // jump happen.
  if (!(HOLVA_FastDistance(&io->position, &active_camera->transform.pos) > FAR_ANIMATION)) return;
  ANIM_LAYER& l = io->layers[layer];
  const float duration = Duration(l);
  // A length of 1800 ms puts the layer's time at 1799; a length of zero leaves the time as it was.
  if (duration > 0) l.ctime = static_cast<s32>(duration) - 1;
}

void SCRIPT_InstallAnimationCommands() { ORV_SCRIPT_AddCommands(kCommands); }
