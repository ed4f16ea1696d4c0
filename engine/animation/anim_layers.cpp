// The animation layers: start, reset, the advance with its loop, hold and queue, the key
// frames' sounds and footsteps, and the per-frame time scaling of an object.
#include <algorithm>
#include <cmath>

#include "app/interactive/interactive_table.h"
#include "app/interactive/io_engine_part.h"
#include "app/sound/sound_layer.h"
#include "engine/animation/animation.h"

namespace {
// These defaults answer false and do nothing, so until the table is filled a layer loops only by
// its own ANIM_LOOP flag.
ANIMATION_HOOKS g_hooks;
}  // namespace

ANIMATION_HOOKS& HOLVA_AnimationHooks() { return g_hooks; }

namespace {
void PlaySample(s32 sample, const HOLVA_VEC3* position) {
  if (position) {
    const SOUND_VEC p{position->x, position->y, position->z};
    ORV_SOUND_PlayObjectSample(sample, &p);
  } else {
    ORV_SOUND_PlayObjectSample(sample, nullptr);
  }
}

// An index outside the alternatives is set back to 0 in the layer itself, so later reads see the
// corrected value too.
HVAnim* Current(ANIM_LAYER* l) {
  if (!l->cur_anim || l->cur_anim->anims.empty()) return nullptr;
  if (l->altidx_cur < 0 || l->altidx_cur >= l->cur_anim->alt_nb ||
      l->altidx_cur >= static_cast<s32>(l->cur_anim->anims.size()))
    l->altidx_cur = 0;
  return l->cur_anim->anims[l->altidx_cur];
}

// The queued animation takes over; the time carries what passed the old length.
void StartQueued(ANIM_LAYER* l, float length) {
  // The reset below zeroes ctime, so the old time is saved first. With an old length of 1000 and a
  // time of 1050, the new animation starts at 50.
  const s32 old_time = l->ctime;
  l->cur_anim = l->next_anim;
  s32 alt = HOLVA_PickAnimAlternative(l->cur_anim, l->altidx_cur);
  if (alt >= l->cur_anim->alt_nb) alt = 0;
  l->altidx_cur = static_cast<s16>(alt);
  l->next_anim = nullptr;
  HOLVA_ResetLayerAnimation(l);
  // The queued flags replace the old ones whole, so this has to come after the reset, which only
  // clears bits of the flags being left behind.
  l->flags = l->next_flags & ~ANIM_ENDED;
  l->ctime = static_cast<s32>(static_cast<float>(old_time) - length);
}

// The sounds and footsteps of the key frames the layer reached since its last frame (those
// after last up to f; f alone when it went back or starts afresh): the samples at the
// object's position (none without an object), the footsteps of a character that is not the
// player.
void KeyFrameEvents(const HVAnim* a, s32 last, s32 f, IO_RECORD* io) {
  const HOLVA_VEC3* at = io ? &IO_Engine(io)->position : nullptr;
  if (a->frames[f].sample != -1) {
    if (last != -1 && last < f) {
      // With last 2 and f 5, keys 3, 4 and 5 are visited. When last equals f neither branch runs,
      // so a sound does not repeat while the layer stays between the same two keys.
      for (s32 k = last + 1; k <= f; k++)
        if (a->frames[k].sample != -1) PlaySample(a->frames[k].sample, at);
    } else if (last == -1 || last > f) {
      PlaySample(a->frames[f].sample, at);
    }
  }
  if (io && !ORV_INTERACTIVE_IsPlayer(io) && a->frames[f].flag > 0 && last != f) {
    if (last != -1 && last < f) {
      for (s32 k = last + 1; k <= f; k++)
        if (a->frames[k].flag == ANIM_FOOTSTEP_FLAG) g_hooks.step_sound(io);
    } else if (a->frames[f].flag == ANIM_FOOTSTEP_FLAG) {
      g_hooks.step_sound(io);
    }
  }
}

// Call this while the ending animation is still the layer's current one: HOLVA_ResetAnimMove
// clears the movement only if layer 0 still plays it. A stamp of 0 becomes 1 instead of the game
// time.
void ClearMoveAndStamp(IO_RECORD* io, const ANIM_CACHE_SLOT* ending) {
  HOLVA_ResetAnimMove(io, ending);
  if (IO_Engine(io)->anim_stamp != 0)
    HOLVA_StampActiveAnimation(io);
  else
    IO_Engine(io)->anim_stamp = 1;
}
}  // namespace

s32 HOLVA_SetLayerAnimation(ANIM_LAYER* layer, ANIM_CACHE_SLOT* slot) {
  if (!layer || !slot) return 0;
  layer->cur_anim = slot;
  s32 alt = HOLVA_PickAnimAlternative(slot, layer->altidx_cur);
  // A picked number beyond the alternatives falls back to 0, the named file.
  if (alt >= slot->alt_nb) alt = 0;
  layer->altidx_cur = static_cast<s16>(alt);
  layer->flags &= ~ANIM_START_CLEARED;
  layer->ctime = 0;
  // -1 means no key has been reached yet, so KeyFrameEvents plays the first key's own events and
  // does not walk a range.
  layer->lastframe = -1;
  return alt;
}

float HOLVA_LayerAnimLength(const ANIM_LAYER* layer) {
  const ANIM_CACHE_SLOT* slot = layer ? layer->cur_anim : nullptr;
  if (!slot || slot->anims.empty()) return 0;
  // The layer is const here, so the index is clamped for this read alone: index 5 of 3
  // alternatives reads number 2, a negative one reads 0.
  const size_t alt = std::min(static_cast<size_t>(std::max<s16>(layer->altidx_cur, 0)), slot->anims.size() - 1);
  return slot->anims[alt] ? slot->anims[alt]->anim_time : 0;
}

void HOLVA_ResetLayerAnimation(ANIM_LAYER* layer) {
  if (!layer) return;
  layer->flags &= ~ANIM_START_CLEARED;
  layer->ctime = 0;
  layer->lastframe = -1;
}

void HOLVA_AdvanceLayer(HV3DOBJ* mesh, ANIM_LAYER* l, s32 t, IO_RECORD* io) {
  if (!mesh || !l || !l->cur_anim) return;
  // A stopped layer still runs through the rest with a step of 0, so fr and pour are worked out
  // again, but no sound or footstep fires.
  if ((l->flags & ANIM_PAUSED) || (io && (IO_Engine(io)->object_flags & IO_SCRIPT_STOPPED))) t = 0;
  const HVAnim* a = Current(l);
  if (!a) return;
  float length = a->anim_time;
  if (!(l->flags & ANIM_NO_TIME)) l->ctime += t;
  l->flags &= ~ANIM_ENDED;
  if ((l->flags & ANIM_HOLD) && length < static_cast<float>(l->ctime)) l->ctime = static_cast<s32>(std::lround(length));
  const bool loops =
      (l->flags & ANIM_LOOP) || (io && g_hooks.always_loops(io, l->cur_anim));
  if (length < static_cast<float>(l->ctime)) {
    if (!loops) {
      if (io && l->next_anim) {
        ClearMoveAndStamp(io, l->cur_anim);
        StartQueued(l, length);
      } else {
        l->flags |= ANIM_ENDED;
        // Cutting the fraction matches how key times are cut below: a length of 1041.67 gives
        // 1041, which equals a last key at that same time and so yields a blend of 1.
        l->ctime = static_cast<s32>(length);
      }
    } else if (!l->next_anim) {
      // At least 1, since the remainder below would otherwise divide by zero. A length of 1000 and
      // a time of 2050 leave 50, however many rounds one step covers.
      const s32 rounded = std::max<s32>(1, static_cast<s32>(std::lround(length)));
      l->ctime %= rounded;
      // The same animation goes on, so the movement is cleared but no new stamp is set. lastframe
      // stays as well, which lets KeyFrameEvents see that the layer went back.
      if (io) HOLVA_ResetAnimMove(io, l->cur_anim);
    } else {
      if (io) ClearMoveAndStamp(io, l->cur_anim);
      StartQueued(l, length);
    }
    // StartQueued may have swapped the animation, so the pointer and the length are fetched again
    // before the key search uses them.
    a = Current(l);
    if (!a) return;
    length = a->anim_time;
  }
  // Backwards play mirrors the time: at 300 of 1000 the pose is taken from 700.
  const s32 p = (l->flags & ANIM_BACKWARDS) ? static_cast<s32>(length) - l->ctime : l->ctime;
  const s32 n = a->nb_key_frames;
  // These values stand when no key interval holds p: the last pair of keys, blended fully to the
  // later one. With a single key fr is -1.
  l->pour = 1;
  l->fr = n - 2;
  if (n < 2) return;
  s32 found = -1, ka = 0, kb = 0;
  for (s32 k = 1; k < n; k++) {
    ka = static_cast<s32>(a->frames[k - 1].time);
    kb = static_cast<s32>(a->frames[k].time);
    // Two keys in the same millisecond end the search, which keeps the division for blend from
    // ever having a zero divisor.
    if (ka == kb) break;
    // Intervals include their start and exclude their end, so a time on a shared key belongs to
    // the later one. Only the last interval also takes its end.
    if ((ka <= p && p < kb) || (k == n - 1 && p == kb)) {
      found = k;
      break;
    }
  }
  if (found < 0) return;
  // With keys at 41 and 83 and p at 62, this is 21 / 42 = 0.5. The differences are taken in 64
  // bits so that they cannot overflow.
  const float blend = static_cast<float>(static_cast<s64>(p) - ka) / static_cast<float>(static_cast<s64>(kb) - ka);
  const s32 f = found - 1;
  // Most frames bear neither a sound nor a footstep: the events are looked at only for one that does.
  if (!(l->flags & ANIM_ENDED) && t != 0 &&
      (a->frames[f].sample != -1 || (io && a->frames[f].flag > 0 && l->lastframe != f)))
    KeyFrameEvents(a, l->lastframe, f, io);
  l->lastframe = f;
  l->fr = f;
  l->pour = blend;
}

void HOLVA_AnimateLayers(HV3DOBJ* mesh, ANIM_LAYER* layers, float elapsed, IO_RECORD* io) {
  if (!layers) return;
  s32 step;
  if (io && !ORV_INTERACTIVE_IsPlayer(io)) {
    IO_ENGINE_PART* e = IO_Engine(io);
    float s = e->speed_factor + e->speed_modifier;
    // A modifier that outweighs the factor stops the object; it does not run time backwards.
    if (s < 0) s = 0;
    const float scaled = elapsed * s;
    step = scaled > 0 ? static_cast<s32>(scaled) : 0;
    float& carried = e->anim_time_carry;
    // The fraction is kept so that slow objects lose no time. Steps of 14.4 ms advance 14 and
    // carry 0.4, then 0.8; the third reaches 1.2, adds one ms and leaves 0.2.
    carried += scaled - static_cast<float>(step);
    if (carried > 1) {
      // Rounding to nearest can overshoot: a carry of 1.6 adds 2 and leaves -0.4, which the next
      // frames pay back.
      const s32 whole = static_cast<s32>(std::nearbyint(carried));
      step += whole;
      carried -= static_cast<float>(whole);
    }
  } else {
    step = static_cast<s32>(elapsed);
  }
  if (step <= 0) return;
  // The cap comes after the carry was settled, so time above it is dropped, not made up later.
  if (step > ANIM_MAX_STEP) step = ANIM_MAX_STEP;
  HOLVA_AdvanceLayer(mesh, &layers[0], step, io);
  // Without an object only layers[0] is touched, so the caller may pass a single layer.
  if (!io) return;
  for (s32 i = 1; i < ANIM_LAYERS_PER_OBJECT; i++)
    if (layers[i].cur_anim) HOLVA_AdvanceLayer(mesh, &layers[i], step, io);
}
