// The player's melee strikes and bow, the shield stance and the action buttons.
#include "shell/core/player_fight.h"

#include <algorithm>
#include <string>

#include "app/base/config_values.h"
#include "app/base/frame_times.h"
#include "app/base/game_clock.h"
#include "app/base/player_record.h"
#include "app/input/actions.h"
#include "app/input/input_object.h"
#include "app/sound/sound_layer.h"
#include "app/sound/speech.h"
#include "engine/animation/animation.h"
#include "engine/objects/links.h"
#include "engine/objects/object.h"
#include "game/characters/collision/collision.h"
#include "game/characters/inventory/equipment.h"
#include "game/characters/inventory/equipment_fight.h"
#include "game/characters/damage/damage.h"
#include "game/characters/damage/strike.h"
#include "game/characters/player/player.h"
#include "game/magic/combat_effects.h"
#include "game/magic/spell_services.h"
#include "game/objects/table/io_record.h"
#include "game/objects/lifecycle/object_creation.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/object_services.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script_events.h"
#include "shell/core/player_fight_internal.h"

// Carried from frame to frame by the melee and bow steps. strike_start is the clock time the
// charge is measured from, and hit_time stays below 0 until the current blow has landed.
PLAYER_FIGHT_STATE player_fight_state;

namespace {

constexpr s32 kWeaponSlot = 2;
constexpr u32 kFleshMaterial = 2;
// Indexed by strike direction; FistWindow relies on 0 being LEFT to choose the hand.
const char* const kDirections[4] = {"LEFT", "RIGHT", "TOP", "BOTTOM"};
// Indexed by weapon kind 0 to 3. KREPA_ManagePlayerFight sends kind 4 to Bow, which names its own
// event.
const char* const kStrikeWords[4] = {"BARE", "DAGGER", "1H", "2H"};

// The fight reaches collision, damage, scripts and speech through this table, so the entries can
// be exchanged through KREPA_FightWorld and put back by KREPA_ResetFightWorld.
PLAYER_FIGHT_WORLD DefaultWorld() {
  PLAYER_FIGHT_WORLD w;
  w.strike_check = ORV_EQUIPMENT_StrikeCheck;
  w.sphere_collides = ORV_COLLISION_SphereCollides;
  w.strike_at_point = ORV_DAMAGE_StrikeAtPoint;
  w.strike_event = [](IO_RECORD* io, const char* weapon) { ORV_SCRIPT_SendObjectEvent(io, SM_STRIKE, weapon, nullptr); };
  w.strike_speech = [](IO_RECORD* io, const char* name) { ORV_SPEECH_Speak(io, name, 1, 30, 4); };
  return w;
}
PLAYER_FIGHT_WORLD g_world = DefaultWorld();

// ---- the bound keys ----
bool IsMouse(s32 code) { return code != INPUT_CODE_NONE && code < 0; }
// Mouse buttons are bound as negative codes; clearing the sign bit leaves the button number, so
// 0x80000001 gives 1.
s32 Button(s32 code) { return static_cast<s32>(static_cast<u32>(code) & 0x7FFFFFFFu); }
bool KeyDown(s32 code) {
  if (code == INPUT_CODE_NONE) return false;
  if (IsMouse(code)) return direct_input->IsMouseButtonDown(Button(code));
  return direct_input->IsKeyDown(code & 0xFFFF);
}
bool KeyNowPressed(s32 code) {
  if (code == INPUT_CODE_NONE) return false;
  if (IsMouse(code)) return direct_input->IsMouseButtonNowPressed(Button(code));
  return direct_input->IsKeyNowPressed(code & 0xFFFF);
}
bool KeyNowReleased(s32 code) {
  if (code == INPUT_CODE_NONE) return false;
  if (IsMouse(code)) return direct_input->IsMouseButtonNowReleased(Button(code));
  return direct_input->IsKeyNowReleased(code & 0xFFFF);
}
// Two presses of a mouse button within 300 ms (keys have no double click).
bool DoubleClicked(s32 code) {
  // The upper bound keeps the index inside the buttons array; Button cannot give a negative
  // number, since it clears the sign bit.
  if (!IsMouse(code) || Button(code) >= INPUT_MOUSE_BUTTONS) return false;
  const INPUT_MOUSE_BUTTON& b = direct_input->buttons[Button(code)];
  return b.click_stage == 2 && b.click_time <= DOUBLE_CLICK_MS;
}

IO_RECORD* Weapon() {
  // Index 0 is the player's own object, so only a positive index can be a weapon.
  const s32 index = player.equipment[kWeaponSlot];
  return index > 0 ? ORV_INTERACTIVE_Get(index) : nullptr;
}

// The vertex of the named action point where the last drawing put it (false without one).
bool AttachPoint(IO_RECORD* io, OBJ_CACHED_INDEX cached, const char* name, HOLVA_VEC3* out) {
  const HV3DOBJ* mesh = io->mesh;
  if (!mesh) return false;
  // The index cached on the mesh is tried first; the search by name runs only when it is negative.
  s32 v = mesh->fastaccess[cached];
  if (v < 0) v = HOLVA_GetActionPointVertex(mesh, name);
  // Past this check the index is valid for vertexlist. vertexlist3 may be shorter; the model's
  // vertex is then used, moved by the object's position but not rotated.
  if (v < 0 || v >= mesh->nbvertex()) return false;
  *out = static_cast<size_t>(v) < mesh->vertexlist3.size() ? mesh->vertexlist3[v].pos
                                                             : HOLVA_VEC3{io->position.x + mesh->vertexlist[v].pos.x,
                                                                          io->position.y + mesh->vertexlist[v].pos.y,
                                                                          io->position.z + mesh->vertexlist[v].pos.z};
  return true;
}

// ---- melee ----
void WeaponWindow(IO_RECORD* io, float t, float length) {
  PLAYER_FIGHT_STATE& st = player_fight_state;
  // Read before the first check, so the frame that lands the hit does not also make the follow-up
  // call below. For a length of 1000, a hit at 400 is followed by further calls on later frames
  // until 900.
  const bool had_hit = st.hit_time >= 0;
  if (t > 0.3f * length && t < 0.7f * length) {
    st.strike_window = true;
    if (!had_hit && g_world.strike_check(io, Weapon(), st.strike_power, 0, -1)) {
      st.hit_time = t;
      st.last_hit_time = ORV_TIME_GetUInt();
    }
  }
  if (had_hit && t < 0.9f * length) g_world.strike_check(io, Weapon(), st.strike_power, 1, -1);
}

// Tries the blow on each frame between 20% and 80% of the animation until one lands. Direction 0
// strikes with the left hand's point, the other three with the primary one.
void FistWindow(IO_RECORD* io, s32 direction, float t, float length) {
  PLAYER_FIGHT_STATE& st = player_fight_state;
  if (!(t > 0.2f * length && t < 0.8f * length) || st.hit_time >= 0) return;
  st.strike_window = true;
  HOLVA_VEC3 point;
  const bool left = direction == 0;
  if (!AttachPoint(io, left ? OBJ_CACHE_LEFT_ATTACH : OBJ_CACHE_PRIMARY_ATTACH,
                   left ? "LEFT_ATTACH" : "PRIMARY_ATTACH", &point))
    return;
  const bool bonus = (player_fight.effect_flags & PLAYER_EFFECT_STRIKE_BONUS) != 0;
  const HOLVA_SPHERE sphere{point, bonus ? 50.0f : 25.0f};
  s32 touched = -1;
  if (!g_world.sphere_collides(&sphere, 0, 0, &touched)) return;
  // Only a successful strike closes the window through hit_time. The sparks and the sound below
  // follow from the contact alone, even when this answers false.
  if (g_world.strike_at_point(&point, st.strike_power, 40, 0)) {
    st.hit_time = t;
    st.last_hit_time = ORV_TIME_GetUInt();
  }
  ORV_PARTICLES_SpawnSparks(&point, 2, 0);
  if (IO_RECORD* other = ORV_INTERACTIVE_Get(touched))
    ORV_SOUND_PlayCollisionPair(static_cast<int>(other->material), kFleshMaterial, 1.0f, 1.0f, &point, io);
}

// A state machine whose state is the animation on layer 1: WAIT, START while the button is held,
// CYCLE while charging, the blow itself on release, then WAIT again.
void Melee(IO_RECORD* io, s32 kind) {
  PLAYER_FIGHT_STATE& st = player_fight_state;
  const std::string prefix = ORV_EQUIPMENT_KindPrefix(kind);
  const u32 now = ORV_TIME_GetUInt();
  const bool held = (input_window.mouse_button_flags & MOUSE_LEFT_HELD) != 0;
  if (LayerPlays(io, 1, prefix + "_WAIT")) {
    st.strike_start = 0;
    // The mask keeps the direction inside the table of four names.
    if (held) SetAnim(io, 1, prefix + "_STRIKE_" + kDirections[st.strike_direction & 3] + "_START", 0);
  }
  // The direction is recovered from the animation that plays, because strike_direction is already
  // back to 0 once the button is released.
  for (s32 d = 0; d < 4; ++d) {
    const std::string blow = prefix + "_STRIKE_" + kDirections[d];
    if (LayerPlays(io, 1, blow + "_START") && LayerEnded(io, 1)) {
      SetAnim(io, 1, blow + "_CYCLE", ANIM_LOOP);
      // Charging counts from here, not from the press: the time spent in the START animation adds
      // no power.
      st.strike_start = now;
    } else if (LayerPlays(io, 1, blow + "_CYCLE") && !held) {
      SetAnim(io, 1, blow, 0);
      // Must come before strike_start is cleared below, since the power is measured from it. The
      // result stays in strike_power for the hit windows of later frames; only a blow above 0.8 is
      // spoken.
      if (KREPA_ComputeStrikePower()) {
        const IO_RECORD* weapon = Weapon();
        // A weapon's own speech replaces the player's, even when it is an empty string, which then
        // says nothing.
        const char* name = weapon && weapon->strike_speech ? weapon->strike_speech : io->strike_speech;
        if (name && *name) g_world.strike_speech(io, name);
      }
      g_world.strike_event(io, kStrikeWords[kind]);
      // A hit_time of -1 lets the blow now starting land its own hit.
      st.hit_time = -1, st.strike_direction = 0, st.strike_start = 0;
    } else if (LayerPlays(io, 1, blow)) {
      ANIM_LAYER& l = io->layers[1];
      if (LayerEnded(io, 1)) {
        SetAnim(io, 1, prefix + "_WAIT", ANIM_LOOP);
        l.flags &= ~(ANIM_BACKWARDS | ANIM_PAUSED);
        st.strike_direction = 0, st.hit_time = -1;
      } else if (kind == 0) {
        FistWindow(io, d, static_cast<float>(l.ctime), LayerLength(io, 1));
      } else {
        WeaponWindow(io, static_cast<float>(l.ctime), LayerLength(io, 1));
      }
    }
  }
}

// ---- the bow ----
void ShootArrow() {
  PLAYER_FIGHT_STATE& st = player_fight_state;
  // Called here for its side effect of ending the player's invisibility; the power it computes is
  // replaced on the next line.
  KREPA_ComputeStrikePower();
  // Bow caps the charge at BOW_FULL_CHARGE, so the power is at most 1; half the charge gives 0.5.
  st.strike_power = st.bow_charge / BOW_FULL_CHARGE;
  IO_RECORD* stack = KREPA_FindArrowStack();
  // A stack dropped while aiming leaves nothing to shoot.
  if (!stack) return;
  float poison = 0;
  if (stack->poison_count > 0) {
    // Read before the count drops, so the last poisoned arrow still carries its poison although
    // the stack's amount is then cleared.
    poison = stack->poison_amount;
    if (--stack->poison_count <= 0) stack->poison_amount = 0;
  }
  // Taken before the durability loss, so the check after it can tell whether this same stack is
  // still in the table before its durability is read.
  const u32 serial = stack->serial;
  ORV_DAMAGE_DurabilityLoss(stack, 1);
  if (ORV_INTERACTIVE_StillInTable(stack, serial) && stack->durability <= 0) ORV_INTERACTIVE_DestroyIO(stack);
  KREPA_LaunchArrows(st.strike_power, poison);
}

// Runs on layer 1 like Melee: WAIT, the two drawing parts, CYCLE while the charge grows, STRIKE on
// release, then WAIT.
void Bow(IO_RECORD* io) {
  PLAYER_FIGHT_STATE& st = player_fight_state;
  const u32 now = ORV_TIME_GetUInt();
  const bool held = (input_window.mouse_button_flags & MOUSE_LEFT_HELD) != 0;
  if (LayerPlays(io, 1, "MISSILE_STRIKE_CYCLE"))
    st.bow_charge = std::min(BOW_FULL_CHARGE, st.bow_charge + (spell_slowdown == 1.0f ? FrameDelta : RealFrameDelta));
  if (LayerPlays(io, 1, "MISSILE_WAIT")) {
    st.strike_start = now;
    // Without an arrow the bow stays in its wait, however long the button is held.
    if (held && KREPA_CountArrows() > 0) SetAnim(io, 1, "MISSILE_STRIKE_PART_1", 0);
  }
  if (LayerPlays(io, 1, "MISSILE_STRIKE_PART_1") && LayerEnded(io, 1)) {
    st.strike_start = 0;
    SetAnim(io, 1, "MISSILE_STRIKE_PART_2", 0);
    if (io->mesh && shared_object_models.arrow)
      HOLVA_AttachLinkedObject(io->mesh, shared_object_models.arrow, "LEFT_ATTACH", "ATTACH", nullptr);
  }
  if (LayerPlays(io, 1, "MISSILE_STRIKE_PART_2") && LayerEnded(io, 1)) {
    SetAnim(io, 1, "MISSILE_STRIKE_CYCLE", ANIM_LOOP);
    st.strike_start = now;
    // The release is tested from the next frame on, so even a button let go early gets one frame
    // of charge before the arrow leaves.
    return;
  }
  if (LayerPlays(io, 1, "MISSILE_STRIKE_CYCLE") && !held) {
    DetachArrow(io);
    SetAnim(io, 1, "MISSILE_STRIKE", 0);
    g_world.strike_event(io, "BOW");
    ShootArrow();
    st.strike_start = 0;
  }
  if (LayerPlays(io, 1, "MISSILE_STRIKE")) {
    // The charge runs down in real time, whatever the spell slowdown, and stops at 0.
    st.bow_charge = std::max(0.0f, st.bow_charge - RealFrameDelta);
    if (LayerEnded(io, 1)) {
      st.bow_charge = 0;
      SetAnim(io, 1, "MISSILE_WAIT", ANIM_LOOP);
      st.strike_start = 0, st.hit_time = -1;
      DetachArrow(io);
    }
  }
}

}  // namespace

// ---- shared with the weapon readying ----
bool LayerPlays(IO_RECORD* io, s32 layer, const std::string& name) {
  // A name without an animation must answer false; comparing alone would match null against an
  // empty layer.
  const ANIM_CACHE_SLOT* a = ORV_EQUIPMENT_NamedAnim(io, name.c_str());
  return a && io->layers[layer].cur_anim == a;
}
bool LayerEnded(IO_RECORD* io, s32 layer) { return (io->layers[layer].flags & ANIM_ENDED) != 0; }
float LayerLength(IO_RECORD* io, s32 layer) {
  const ANIM_LAYER& l = io->layers[layer];
  if (!l.cur_anim || l.cur_anim->anims.empty()) return 0;
  // An alternative index outside the list falls back to the first animation.
  const size_t alt = static_cast<size_t>(l.altidx_cur) < l.cur_anim->anims.size() ? l.altidx_cur : 0;
  // A length of 0 keeps both hit windows shut, since no time lies above 0 and below 0 at once.
  return l.cur_anim->anims[alt] ? l.cur_anim->anims[alt]->anim_time : 0;
}
void SetAnim(IO_RECORD* io, s32 layer, const std::string& name, u32 flags) {
  ORV_EQUIPMENT_SetLayerAnim(io, layer, name.c_str(), flags);
}
void ClearLayer(IO_RECORD* io, s32 layer) {
  // Called while the layer still holds its animation, which the next line removes.
  HOLVA_StampActiveAnimation(io);
  io->layers[layer].cur_anim = nullptr;
}
void DetachArrow(IO_RECORD* io) {
  if (io->mesh && shared_object_models.arrow) HOLVA_DetachLinkedObject(io->mesh, shared_object_models.arrow);
}

PLAYER_FIGHT_WORLD& KREPA_FightWorld() { return g_world; }
void KREPA_ResetFightWorld() { g_world = DefaultWorld(); }

// Turns the bound keys or buttons into the held flags that Melee and Bow read, so a change reaches
// them at the next KREPA_ManagePlayerFight. The double click is tested before the press, and the
// release last.
void KREPA_MapActionButtons() {
  if (!direct_input || !g_config) return;
  const KEY_BINDING& primary = g_config->keys[ACTION_ACTION_COMBINE];
  const KEY_BINDING& secondary = g_config->keys[ACTION_MOUSELOOK];
  u32& flags = input_window.mouse_button_flags;
  u32& previous = input_window.previous_mouse_button_flags;
  if (DoubleClicked(primary.key0) || DoubleClicked(primary.key1)) {
    previous = flags;
    flags = (flags & ~MOUSE_LEFT_HELD) | MOUSE_DOUBLE_CLICK;
  }
  if (KeyNowPressed(primary.key0) || KeyNowPressed(primary.key1)) {
    previous = flags;
    // The second press of a double click does not count as holding, so it cannot begin a strike.
    if (flags & MOUSE_DOUBLE_CLICK) flags &= ~MOUSE_LEFT_HELD;
    else flags |= MOUSE_LEFT_HELD;
  }
  if (KeyNowReleased(primary.key0) || KeyNowReleased(primary.key1)) {
    previous = flags;
    flags &= ~(MOUSE_LEFT_HELD | MOUSE_DOUBLE_CLICK);
  }
  if (KeyNowPressed(secondary.key0) || KeyNowPressed(secondary.key1)) flags |= MOUSE_RIGHT_HELD;
  const bool up0 = !KeyDown(secondary.key0), up1 = !KeyDown(secondary.key1);
  // With both keys bound, the flag drops only on a frame where one was just released and neither
  // is down. With one unbound, it drops whenever neither is down.
  const bool released = secondary.key0 == INPUT_CODE_NONE || secondary.key1 == INPUT_CODE_NONE ||
                        KeyNowReleased(secondary.key0) || KeyNowReleased(secondary.key1);
  if (up0 && up1 && released) flags &= ~MOUSE_RIGHT_HELD;
}

void KREPA_UpdatePlayerShield() {
  IO_RECORD* io = ORV_INTERACTIVE_Get(0);
  // While the player leans, layer 3 is left as it is, whether the shield is raised or not.
  if (!io || (player.move_flags & (PLAYER_MOVE_LEAN_LEFT | PLAYER_MOVE_LEAN_RIGHT))) return;
  if (!player_fight.defend || script_requests.player_controls_off) {
    // Lowering goes from CYCLE to END, and the layer is emptied only once END has finished.
    if (LayerPlays(io, 3, "SHIELD_CYCLE")) SetAnim(io, 3, "SHIELD_END", 0);
    else if (LayerPlays(io, 3, "SHIELD_END") && LayerEnded(io, 3)) ClearLayer(io, 3);
    return;
  }
  // A finished START becomes the loop; a running START, CYCLE or HIT is left alone. Anything else,
  // END included, begins raising the shield again.
  if (LayerPlays(io, 3, "SHIELD_START") && LayerEnded(io, 3)) SetAnim(io, 3, "SHIELD_CYCLE", ANIM_LOOP);
  else if (!LayerPlays(io, 3, "SHIELD_CYCLE") && !LayerPlays(io, 3, "SHIELD_HIT") && !LayerPlays(io, 3, "SHIELD_START"))
    SetAnim(io, 3, "SHIELD_START", 0);
}

void KREPA_ManagePlayerFight() {
  PLAYER_FIGHT_STATE& st = player_fight_state;
  IO_RECORD* io = ORV_INTERACTIVE_Get(0);
  if (!io) return;
  // Cleared on each call and set again only by a hit window, so KREPA_StrikeWindowWasOpen answers
  // for the latest call that found the player's object.
  st.strike_window = false;
  const s32 kind = ORV_EQUIPMENT_GetPlayerWeaponKind();
  // Kinds above 4 have no fight step, but the kind is still remembered, so a later change to bare
  // hands is noticed below.
  if (kind > 4) {
    st.last_kind = kind;
    return;
  }
  // Going back to bare hands leaves the former weapon's animation on the layer, which Melee would
  // match to no bare-handed state; this puts it in the wait.
  if (kind == 0 && st.last_kind != 0 && !LayerPlays(io, 1, "BARE_WAIT")) {
    SetAnim(io, 1, "BARE_WAIT", ANIM_LOOP);
    st.strike_start = 0;
  }
  if (kind <= 3) Melee(io, kind);
  else Bow(io);
  st.last_kind = kind;
}

bool KREPA_StrikeWindowWasOpen() { return player_fight_state.strike_window; }

// Power is the charging time over the aim time, kept between 0.1 and 1; the answer is true above
// 0.8. With an aim time of 1000 and slowdown 1, 500 ms give 0.5. With slowdown 0.5 the time counts
// 1.5 times, giving 0.75.
bool KREPA_ComputeStrikePower() {
  PLAYER_FIGHT_STATE& st = player_fight_state;
  // Any strike ends the invisibility, however weak it turns out.
  ORV_SPELLS_EndPlayerInvisibility();
  const float elapsed =
      (static_cast<float>(ORV_TIME_GetUInt()) - static_cast<float>(st.strike_start)) * (2.0f - spell_slowdown);
  const float aim = static_cast<float>(player.full.aim_time);
  // An aim time of 0 or less has nothing to divide by: the blow is at full power.
  float power = (aim <= 0 || aim < elapsed) ? 1.0f : elapsed / aim;
  power = std::max(power, 0.1f);
  st.strike_power = power;
  return power > 0.8f;
}
