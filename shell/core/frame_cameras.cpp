// The player's body step and the camera sources of the frame, in the frame's order.
#include "shell/core/frame_cameras.h"

#include <cmath>

#include "app/base/player_record.h"
#include "game/characters/character_services.h"
#include "game/characters/player/player.h"
#include "game/objects/lifecycle/object_creation.h"
#include "game/objects/table/objects.h"
#include "game/objects/treat_zone/object_draw.h"
#include "shell/core/frame_step.h"
#include "shell/core/level_entry.h"
#include "shell/core/player_body_draw.h"
#include "app/base/game_clock.h"
#include "app/sound/sound_layer.h"
#include "app/sound/speech.h"
#include "app/sound/sound_hooks.h"
#include "platform/random/random.h"
#include "editor/editor_services.h"
#include "app/math/angle.h"
#include "engine/render/atmosphere.h"
#include "engine/render/background_passes.h"
#include "engine/background/queries.h"
#include "game/magic/spell_services.h"
#include "app/interactive/interactive_table.h"
#include "game/objects/object_services.h"
#include "game/objects/scripts/commands/script_staging.h"
#include "game/objects/scripts/script_timers.h"
#include "game/objects/table/objects.h"
#include "shell/core/player_fight.h"
#include "shell/core/screen_effects.h"

// Advances the player's body animation and then decides where this frame is seen and heard from.
// KREPA_UpdatePlayerAndCameras drives it: the camera sources write one after another into the same
// main camera, so a later source that applies replaces the pose of an earlier one, and a scripted
// camera object can finally take the place of the main camera altogether. The chosen camera is
// then made active, shaken, prepared and used for the sound listener, before the player's body is
// drawn. The frame_cameras record keeps what must last between frames, such as the conversation
// camera's drift and the sinking of the death view.
FRAME_CAMERAS frame_cameras;

namespace {

// Longest stretch of animation time, before the speed factor, that a sliced body step advances at
// once.
constexpr float kSliceMs = 50.0f;
constexpr float kEyeReach = 46.0f;        // the view vertex stays this near the body
constexpr float kThirdPersonReach = 240.0f, kThirdPersonStep = 10.0f;
constexpr float kConversationFront = 100.0f;
constexpr u16 kCombatMode = 0x40;

HOLVA_VEC3 V(const float p[3]) { return {p[0], p[1], p[2]}; }
HOLVA_VEC3 Add(HOLVA_VEC3 a, HOLVA_VEC3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
HOLVA_VEC3 Sub(HOLVA_VEC3 a, HOLVA_VEC3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
HOLVA_VEC3 Mul(HOLVA_VEC3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
HOLVA_VEC3 Unit(HOLVA_VEC3 a) {
  HOLVA_Normalize(&a);
  return a;
}
HOLVA_VEC3 TurnY(HOLVA_VEC3 a, float degrees) {
  HOLVA_VEC3 out;
  HOLVA_RotateYTo(&out, &a, degrees);
  return out;
}

// Halfway to the position, 10% of the way to each angle.
void MoveIn(CAMERA_STATE* cam, HOLVA_VEC3 pos, HOLVA_VEC3 angles) {
  // Easing starts from the pose the camera already has and works per call, not per millisecond: a
  // camera 100 units away is 50, then 25, then 12.5 units away.
  HOLVA_VEC3& p = cam->transform.pos;
  p = Add(p, Mul(Sub(pos, p), 0.5f));
  cam->angle.x = HOLVA_InterpolateAngle(cam->angle.x, angles.x, 0.1f);
  cam->angle.y = HOLVA_InterpolateAngle(cam->angle.y, angles.y, 0.1f);
  cam->angle.z = HOLVA_InterpolateAngle(cam->angle.z, angles.z, 0.1f);
}

// Places the aim camera at `from`, aims it at `at`, and hands its place to the view.
void AimFrom(CAMERA_STATE* view, HOLVA_VEC3 from, HOLVA_VEC3 at) {
  // The conversation camera serves as the scratch aim camera for all callers. Its position is set
  // before the aiming, because the angles depend on where it stands.
  CAMERA_STATE& aim = frame_cameras.conversation;
  aim.transform.pos = from;
  HOLVA_SetTargetCamera(&aim, at.x, at.y, at.z);
  KREPA_TakeAimedCamera(view, aim);
}

// A fresh camera move for a new speaker.
void DrawCameraMove(float (*random)()) {
  FRAME_CAMERAS& c = frame_cameras;
  // The offsets are where the move starts; the speeds are added per millisecond by
  // KREPA_CameraConversation. A first draw of 0.4 or less leaves the speeds at 0, so the camera
  // stands still unless the second draw below replaces the move.
  c.yaw_offset = 50.0f * random();
  c.height_offset = 0;
  c.distance_offset = 50.0f * random();
  c.yaw_speed = c.height_speed = c.distance_speed = 0;
  float r = random();
  if (r > 0.4f) {
    c.yaw_speed = (1.0f - 2.0f * random()) * 0.033333335f;
    c.height_speed = (1.0f - 1.2f * random()) * 0.2f;
    c.distance_speed = (1.0f - 2.0f * random()) * 0.025f;
  }
  r = random();
  if (r > 0.5f) {
    // This second kind of move replaces the first: it turns the camera 170 to 190 degrees round
    // the target, to about the opposite side, and closes in. At 0.08 units per millisecond the
    // distance shrinks from 250 to its floor of 90 in 2000 ms.
    c.yaw_offset = HOLVA_AngleMod360(170.0f + 20.0f * random());
    c.distance_offset = 0;
    c.yaw_speed = c.height_speed = 0;
    c.distance_speed = 0.08f;
  }
}

// The conversation's speaker: the first slot of the first actor that speaks.
int FindSpeaker() {
  // The order of the actors outweighs the order of the slots. With no match the answer is -1,
  // which makes the caller search again on the next frame.
  const SPEECH_CONVERSATION& conv = ORV_SPEECH_Conversation;
  for (int a = 0; a < conv.actor_count && a < SPEECH_MAX_ACTORS; ++a)
    for (int i = 0; i < SPEECH_SLOT_COUNT; ++i) {
      const SPEECH_SLOT& s = ORV_SPEECH_Slots[i];
      if (s.in_use && s.speaker && ORV_INTERACTIVE_GetIndex(s.speaker) == conv.actors[a]) return i;
    }
  return -1;
}

float Random01() { return static_cast<float>(platform::random::Rand()) / 32767.0f; }

}  // namespace

float KREPA_PlayerBodySpeed(float object_speed, bool bonus_a, bool bonus_b) {
  // Speed 1.0 with both bonuses gives 3.0. A negative sum becomes 0, so the animation never runs
  // backwards.
  float s = object_speed + (bonus_a ? 0.5f : 0.0f) + (bonus_b ? 1.5f : 0.0f);
  return s < 0 ? 0 : s;
}

int KREPA_StepPlayerBody(int ms, float speed, bool sliced, const PLAYER_BODY_STEPS& steps) {
  int taken = 0;
  // The unsliced step makes exactly one advance. A hidden body advances by 0, yet after_slice
  // still runs.
  if (!sliced) {
    steps.advance(steps.hidden(steps.ctx) ? 0.0f : static_cast<float>(ms) * speed, steps.ctx);
    steps.after_slice(steps.ctx);
    return 1;
  }
  // The slice is not shortened at the end (the body may run a little past ms x speed), so
  // a strike window is never stepped over.
  const float slice = std::fmin(kSliceMs, static_cast<float>(ms)) * speed;
  // A slice of 0 would never bring the loop below to its end, so no time or no speed means no
  // step.
  if (!(slice > 0)) return 0;
  // With 120 ms at speed 1 the slices are 50, 50 and 50, 150 in all; with 30 ms there is a single
  // slice of 30. The hidden test is repeated before each slice, so a body that becomes hidden
  // during one stops there.
  for (float done = 0; done < static_cast<float>(ms) * speed && !steps.hidden(steps.ctx); done += slice) {
    steps.advance(slice, steps.ctx);
    steps.after_slice(steps.ctx);
    ++taken;
  }
  return taken;
}

void KREPA_TakeAimedCamera(CAMERA_STATE* view, const CAMERA_STATE& aimed) {
  view->transform.pos = aimed.transform.pos;
  // An aimed camera and the view count angles differently: pitch changes sign and yaw turns by
  // half a circle, so an aimed yaw of 200 becomes 20. Roll is dropped.
  view->angle = {HOLVA_AngleMod360(-aimed.angle.x), HOLVA_AngleMod360(aimed.angle.y - 180.0f), 0.0f};
}

bool KREPA_CameraFlyingEye(CAMERA_STATE* cam) {
  // In any other state the camera is left untouched, and false lets the caller try the next
  // source.
  if (flying_eye_view.state != 2) return false;
  MoveIn(cam, V(flying_eye_view.pos), V(flying_eye_view.angles));
  return true;
}

bool KREPA_CameraThirdPerson(CAMERA_STATE* cam) {
  if (!editor_switches.third_person) return false;
  const float yaw = player.yaw * HOLVA_DEG2RAD;
  HOLVA_VEC3 place = V(player.pos);
  // Tries 25 points behind the player, 0 to 240 units away, and keeps the farthest one with a
  // polygon below it. The search does not stop at a gap, so a point beyond one can still win; if
  // none qualifies, the player's own position stays.
  for (float d = 0; d <= kThirdPersonReach; d += kThirdPersonStep) {
    const float c[3] = {player.pos[0] + std::sin(yaw) * d, player.pos[1] - 50.0f, player.pos[2] - std::cos(yaw) * d};
    if (HOLVA_GetPolyBelowV(c, nullptr)) place = V(c);
  }
  MoveIn(cam, place, {player.pitch + 30.0f, player.yaw, 0.0f});
  return true;
}

void KREPA_CameraPlayerEyes(CAMERA_STATE* cam, const PLAYER_BODY* body) {
  // The angles are taken over directly, without easing, so the view follows the player's turning
  // at once.
  cam->angle = {player.pitch, player.yaw, 0.0f};
  if (!body || !body->has_mesh) return;  // without a body the camera keeps its place
  HOLVA_VEC3 p = V(player.pos);
  if (!body->has_view_vertex) {
    cam->transform.pos = p;  // the player's position is its eyes
    return;
  }
  HOLVA_VEC3 eye = V(body->view_vertex);
  const HOLVA_VEC3 flat_eye{eye.x, 0, eye.z}, flat_body{p.x, 0, p.z};
  const float d = HOLVA_FastDistance(&flat_eye, &flat_body);
  // Only the horizontal distance is limited: a view vertex 92 units out is pulled in by a factor
  // of 0.5 to 46, and its height stays. The test also keeps a distance of 0 out of the division.
  if (d > kEyeReach) {
    const float k = kEyeReach / d;
    eye.x = p.x + (eye.x - p.x) * k;
    eye.z = p.z + (eye.z - p.z) * k;
  }
  cam->transform.pos = eye;
}

bool KREPA_CameraConversation(CAMERA_STATE* cam, float (*random)()) {
  FRAME_CAMERAS& c = frame_cameras;
  SPEECH_CONVERSATION& conv = ORV_SPEECH_Conversation;
  const bool now = conv.active && conv.actor_count > 0;
  const bool before = c.previous_conversation;
  // The old value is saved above before this overwrites it, so the wait animation restarts only on
  // the frame in which the conversation ends.
  c.previous_conversation = now;
  if (!now) {
    conv.current_speaker = -1;
    c.last_speaker_slot = FRAME_CAMERAS::kNoConversation;
    if (before) ORV_PLAYER_RestartWaitAnimation();
    return false;
  }
  // A speaker once found is kept while the index is not negative; it is not searched for again
  // each frame.
  if (conv.current_speaker < 0) conv.current_speaker = FindSpeaker();
  const int slot = conv.current_speaker;
  // A change of slot draws a new move and shows its starting offsets for one frame; drifting
  // begins on the next.
  if (slot != c.last_speaker_slot) {
    DrawCameraMove(random);
    c.last_speaker_slot = slot;
  } else {
    c.yaw_offset += c.yaw_speed * FrameDelta;
    c.height_offset += c.height_speed * FrameDelta;
    c.distance_offset += c.distance_speed * FrameDelta;
  }
  SPEECH_CAMERA_AIM aim;
  if (!ORV_SPEECH_CameraForSlot(&aim, slot)) {
    // Without an aim for the slot, the player is the target, seen from the side where the
    // third-person view stands. The 100 units do not set the final distance, since only the
    // direction from this point to the target is used below.
    const float a = player.yaw * HOLVA_DEG2RAD;
    aim.target = V(player.pos);
    aim.from = {player.pos[0] + std::sin(a) * kConversationFront, player.pos[1],
                player.pos[2] - std::cos(a) * kConversationFront};
  }
  const HOLVA_VEC3 d = TurnY(Unit(Sub(aim.target, aim.from)), c.yaw_offset);
  float distance = 250.0f - c.distance_offset;
  // The distance starts at 250 less the offset. An offset of 100 gives 150, and one of 200 is held
  // at 90. Past 250 the camera slowly draws back, so an offset of 350 gives 95.
  if (distance < 0) distance = 90.0f - distance * 0.05f;
  else if (distance < 90.0f) distance = 90.0f;
  HOLVA_VEC3 place = Sub(aim.target, Mul(d, distance));
  if (c.height_offset != 0) place.y = aim.target.y - d.y * distance + 120.0f - c.height_offset * 0.1f;
  AimFrom(cam, place, aim.target);
  return true;
}

bool KREPA_CameraSpeech(CAMERA_STATE* cam, float now) {
  const SPEECH_SLOT* slot = nullptr;
  for (const SPEECH_SLOT& s : ORV_SPEECH_Slots)
    if (s.in_use && s.camera.kind > 0) {
      slot = &s;
      break;
    }
  // Only the first slot with a camera is considered; if it has no speaker, later slots are not
  // tried.
  if (!slot || !slot->speaker) return false;
  const SPEECH_CAMERA& k = slot->camera;
  // Progress through the speech, held to 0 to 1. With start 1000, duration 4000 and now 2000 it is
  // 0.25, so a value going from 100 to 200 stands at 125. A speech without a duration shows its
  // end pose at once.
  float t = slot->duration > 0 ? (now - static_cast<float>(slot->start)) / static_cast<float>(slot->duration) : 1.0f;
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  const float u = 1.0f - t;
  auto lerp = [&](float a, float b) { return a * u + b * t; };
  const HOLVA_VEC3 A = V(k.point_a), B = V(k.point_b);
  const bool valid_target = k.target && ORV_INTERACTIVE_ValidIOAddress(k.target);
  switch (k.kind) {
    // Circles point A and looks at it. The angles are added to the speaker's own, so the camera
    // turns with the speaker, while the distance runs from the first value to the second.
    case 1: {
      const float pitch = HOLVA_AngleMod360(lerp(k.start_angles[0], k.end_angles[0]) + slot->speaker->angles.x) *
                          HOLVA_DEG2RAD;
      const float yaw = HOLVA_AngleMod360(lerp(k.start_angles[1], k.end_angles[1]) + slot->speaker->angles.y) *
                        HOLVA_DEG2RAD;
      const float d = lerp(k.values[0], k.values[1]);
      AimFrom(cam, {A.x - std::sin(yaw) * d, A.y + std::sin(pitch) * d, A.z + std::cos(yaw) * d}, A);
      return true;
    }
    case 6:
    case 8: {
      // Kinds 2 to 6 and 8 give up the view when their target object is not valid; kinds 1 and 7
      // need none.
      if (!valid_target) return false;
      const HOLVA_VEC3 ab = Sub(B, A);
      const HOLVA_VEC3 n = Unit(ab);
      const HOLVA_VEC3 side = Mul(TurnY(n, k.kind == 6 ? 90.0f : -90.0f), lerp(k.values[2], k.values[3]));
      const float length = HOLVA_Length(&ab);
      // The first two values are percentages of the way from A to B: 50 on a length of 200 moves
      // the looked-at point 100 units along. The camera stands beside that point, on opposite
      // sides for kinds 6 and 8.
      HOLVA_VEC3 at = Add(A, Mul(n, length * 0.01f * lerp(k.values[0], k.values[1])));
      at.y += k.values[4];
      HOLVA_VEC3 from = Add(at, side);
      from.y += k.values[4];
      AimFrom(cam, from, at);
      return true;
    }
    case 7:
      // Here B holds angles, not a place. They are already in the view's own form, so the
      // conversion in AimFrom is bypassed.
      cam->transform.pos = A;
      cam->angle = B;
      return true;
    case 2:
    case 3:
    case 4:
    case 5: {
      if (!valid_target) return false;
      // Kinds 2 and 3 look at B from the side of A, kinds 4 and 5 look at A from the side of B. At
      // 100 percent the camera stands 80 units behind the near point and 45 to one side; kinds 3
      // and 5 take the other side.
      const bool from_a = k.kind <= 3;
      const HOLVA_VEC3 E = from_a ? A : B, F = from_a ? B : A;
      const HOLVA_VEC3 D = Sub(E, F);
      const float f = lerp(k.values[0], k.values[1]) * 0.01f;
      HOLVA_VEC3 s = Mul(Unit(TurnY(D, 90.0f)), 45.0f);
      if (k.kind == 3 || k.kind == 5) s = Mul(s, -1.0f);
      AimFrom(cam, Add(Add(Add(F, Mul(D, f)), Mul(Unit(D), 80.0f)), s), F);
      return true;
    }
    default:
      return false;
  }
}

bool KREPA_CameraDeath(CAMERA_STATE* cam, const PLAYER_BODY* body, float frame_delta) {
  FRAME_CAMERAS& c = frame_cameras;
  if (player.life > 0) {
    // Being alive resets both the sinking and the death clock, so the next death starts from 0.
    c.death_sink = 0;
    player_death_time = 0;
    return false;
  }
  player_death_time += frame_delta;
  const float goal = std::fabs(player.pitch) - 60.0f;
  // A goal of 0 has nowhere to ease from: the view is there at once (no division by 0).
  if (goal == 0) c.death_sink = 0;
  else c.death_sink += (goal - c.death_sink) / goal * frame_delta * 0.025f;
  if (!frame_step.edit_mode) script_requests.player_controls_off = true;
  // Death time, sinking and the control lock have been updated by now, so they go on even when
  // there is no chest vertex to look at.
  if (!body || !body->has_chest_vertex) return false;
  AimFrom(cam, {player.pos[0], player.pos[1] + c.death_sink, player.pos[2]}, V(body->chest_vertex));
  return true;
}

namespace {

// Carries the body and the combat flag through the steps' void pointer. It lives on StepBody's
// stack, which suffices because the steps run before StepBody returns.
struct BodyContext {
  const PLAYER_BODY* body;
  bool combat;
};

void StepBody(const PLAYER_BODY& body) {
  KREPA_UpdatePlayerShield();
  BodyContext ctx{&body, (player.interface_flags & kCombatMode) != 0};
  PLAYER_BODY_STEPS steps;
  steps.hidden = [](void*) { return ORV_PLAYER_BodyHidden(); };
  steps.advance = [](float ms, void*) { ORV_PLAYER_AnimateBody(ms); };
  steps.after_slice = [](void* p) {
    const BodyContext& b = *static_cast<BodyContext*>(p);
    // The body record was read before stepping and is not refreshed between slices, so this answer
    // holds for the whole frame.
    if (!b.body->layer1_animated) return;
    if (b.combat) KREPA_ManagePlayerFight();
    KREPA_ManageWeaponReady();
  };
  steps.ctx = &ctx;
  const float speed = KREPA_PlayerBodySpeed(body.speed, rune_bonus_a, rune_bonus_b);
  // Slicing is used only in combat with a strike window open, where a long frame could jump over
  // the moment of the hit. Otherwise one advance covers the frame.
  KREPA_StepPlayerBody(static_cast<int>(RealFrameDelta), speed, ctx.combat && KREPA_StrikeWindowWasOpen(), steps);
}

void PlaceListener(const CAMERA_STATE* cam) {
  const float yaw = cam->angle.y * HOLVA_DEG2RAD;
  // Only the yaw counts, so looking up or down does not tilt the listener: yaw 0 faces +z and yaw
  // 90 faces -x.
  SOUND_VEC front{-std::sin(yaw), 0.0f, std::cos(yaw)};
  ORV_SOUND_PlaceListener(cam->transform.pos, front, SOUND_VEC{0.0f, 1.0f, 0.0f});
}

// The player is entry 0 of the interactive table; the answer is null while the table is absent or
// empty.
IO_RECORD* PlayerObject() { return interactive_table.io && interactive_table.count > 0 ? interactive_table.io[0] : nullptr; }

}  // namespace

void KREPA_UpdatePlayerAndCameras() {
  PLAYER_BODY body;
  const bool has_body = ORV_PLAYER_GetBody(&body);
  // H1, H2: the body runs on real time; the bow charge falls unless the bow is aimed.
  if (has_body && body.layer0_animated) StepBody(body);
  // Without a body the charge falls too. It stops at 0: a charge of 10 in a 16 ms frame ends at 0,
  // not -6.
  if (frame_step.bow_charge > 0 && !(has_body && body.layer1_bow_aim))
    frame_step.bow_charge = std::fmax(0.0f, frame_step.bow_charge - RealFrameDelta);

  // H3 to H6: where the view is.
  CAMERA_STATE* cam = &main_camera;
  // The flag starts from its stored value and is only raised below, so it has to be cleared before
  // this call for the frame to count as the player's own view.
  bool external = active_camera_external;
  // The flying eye goes before the third-person view, and the eyes are used only when neither
  // applies.
  if (KREPA_CameraFlyingEye(cam) || KREPA_CameraThirdPerson(cam)) external = true;
  else KREPA_CameraPlayerEyes(cam, has_body ? &body : nullptr);
  // Called every frame, whatever source came before, because it also notices the end of a
  // conversation and resets its state.
  if (KREPA_CameraConversation(cam, Random01)) external = true;

  // H7 to H9.
  if (!first_frame_pending) ORV_SCRIPT_RunTimers();
  if (KREPA_CameraSpeech(cam, ORV_TIME_Get(true))) external = true;
  KREPA_CameraDeath(cam, has_body ? &body : nullptr, FrameDelta);

  // H12 to H15: the objects, then the camera of this frame.
  ORV_INTERACTIVE_UpdateAll();
  ORV_PLAYER_ManageHungerAndRegen(RealFrameDelta);
  // A camera object a script activated takes the view while it is in the table.
  if ((camera_control.flags & CAMERA_CONTROL_SCRIPTED) && ORV_INTERACTIVE_ValidIOAddress(camera_control.camera) &&
      IO_Camera(camera_control.camera) == camera_control.data && camera_control.data) {
    // The pointer is switched instead of copying the pose, so the main camera keeps its own place
    // for later easing. The address is checked before the object's camera data is read, and the
    // data must still be the one the script activated.
    cam = &camera_control.data->cam;
    external = true;
  }
  // Set first, since the steps below work on active_camera. The shake comes before
  // HOLVA_PrepareCamera, so the prepared view includes it.
  HOLVA_SetActiveCamera(cam);
  atmosphere_edit_mode = frame_step.edit_mode;
  ORV_ATMOSPHERE_Apply();
  KREPA_ApplyScreenShake();
  HOLVA_PrepareCamera(active_camera);
  PlaceListener(active_camera);
  active_camera_external = external;

  // H16, H17: the head (the body's selection "1st") hidden while the view is the eyes' own, so
  // the camera never looks out through its inside, and shown to an external view; the body
  // (its arms and weapon) drawn in front of the world.
  if (IO_RECORD* io = PlayerObject()) ORV_INTERACTIVE_Hide1stSelection(io, external ? 0 : 1);
  // Drawn after the head's visibility has been set for this frame's kind of view.
  KREPA_DrawPlayerBody(external);
}
