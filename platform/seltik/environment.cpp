// The listener and its environment: distances, roll-off, and environments as EFX reverb
// in one auxiliary slot that every 3D voice sends to while reverb is on.
#include <cmath>

#include "platform/base/log.h"
#include "platform/seltik/internal.h"

namespace platform::seltik {
namespace detail {
namespace {

// Keeps the listener and the reverb in OpenAL in step with the shared state. Setters store a
// checked value and then push it, so ApplyListener and ApplyReverb can restore everything on a new
// context from the state alone. Reverb is one effect in one auxiliary slot, built by MakeReverb
// when first needed and filled from the current environment. The EFX functions are looked up at
// run time and used only where the context reported EFX.
LPALGENEFFECTS p_gen_effects = nullptr;
LPALDELETEEFFECTS p_delete_effects = nullptr;
LPALEFFECTI p_effecti = nullptr;
LPALEFFECTF p_effectf = nullptr;
LPALGENAUXILIARYEFFECTSLOTS p_gen_slots = nullptr;
LPALDELETEAUXILIARYEFFECTSLOTS p_delete_slots = nullptr;
LPALAUXILIARYEFFECTSLOTI p_slot_i = nullptr;

template <typename T>
void Load(T& fn, const char* name) {
  fn = reinterpret_cast<T>(alGetProcAddress(name));
}

bool LoadEfx() {
  if (p_slot_i) return true;
  Load(p_gen_effects, "alGenEffects");
  Load(p_delete_effects, "alDeleteEffects");
  Load(p_effecti, "alEffecti");
  Load(p_effectf, "alEffectf");
  Load(p_gen_slots, "alGenAuxiliaryEffectSlots");
  Load(p_delete_slots, "alDeleteAuxiliaryEffectSlots");
  Load(p_slot_i, "alAuxiliaryEffectSloti");
  return p_gen_effects && p_delete_effects && p_effecti && p_effectf && p_gen_slots && p_delete_slots && p_slot_i;
}

// Builds the slot and effect once and does nothing while they exist. On failure it frees what it
// made, so a later call can try again.
bool MakeReverb() {
  State& s = S();
  if (s.reverb_slot) return true;
  if (!LoadEfx()) return false;
  // OpenAL keeps an error until it is read, so an old one is cleared here and cannot be taken for
  // a failure of the calls below.
  alGetError();
  p_gen_effects(1, &s.reverb_effect);
  p_gen_slots(1, &s.reverb_slot);
  if (alGetError() != AL_NO_ERROR) {
    FreeReverb();
    return false;
  }
  // The EAX reverb is preferred, and the standard one serves where the driver refuses it.
  // eax_reverb remembers which was taken, for LoadParameters.
  p_effecti(s.reverb_effect, AL_EFFECT_TYPE, AL_EFFECT_EAXREVERB);
  s.eax_reverb = alGetError() == AL_NO_ERROR;
  if (!s.eax_reverb) {
    p_effecti(s.reverb_effect, AL_EFFECT_TYPE, AL_EFFECT_REVERB);
    if (alGetError() != AL_NO_ERROR) {
      FreeReverb();
      return false;
    }
  }
  return true;
}

// The two effect types have separate property constants, so each value is sent under the one that
// fits the effect. OpenAL rejects a value outside a property's range; ReadEnvironment clamps what
// it reads for that reason.
void LoadParameters(const EnvironmentDesc& d) {
  State& s = S();
  ALuint e = s.reverb_effect;
  bool x = s.eax_reverb;
  p_effectf(e, x ? AL_EAXREVERB_DENSITY : AL_REVERB_DENSITY, d.density);
  p_effectf(e, x ? AL_EAXREVERB_DIFFUSION : AL_REVERB_DIFFUSION, d.diffusion);
  p_effectf(e, x ? AL_EAXREVERB_GAIN : AL_REVERB_GAIN, d.gain);
  p_effectf(e, x ? AL_EAXREVERB_GAINHF : AL_REVERB_GAINHF, d.gain_hf);
  p_effectf(e, x ? AL_EAXREVERB_DECAY_TIME : AL_REVERB_DECAY_TIME, d.decay_time);
  p_effectf(e, x ? AL_EAXREVERB_DECAY_HFRATIO : AL_REVERB_DECAY_HFRATIO, d.decay_hf_ratio);
  p_effectf(e, x ? AL_EAXREVERB_REFLECTIONS_GAIN : AL_REVERB_REFLECTIONS_GAIN, d.reflections_gain);
  p_effectf(e, x ? AL_EAXREVERB_REFLECTIONS_DELAY : AL_REVERB_REFLECTIONS_DELAY, d.reflections_delay);
  p_effectf(e, x ? AL_EAXREVERB_LATE_REVERB_GAIN : AL_REVERB_LATE_REVERB_GAIN, d.late_gain);
  p_effectf(e, x ? AL_EAXREVERB_LATE_REVERB_DELAY : AL_REVERB_LATE_REVERB_DELAY, d.late_delay);
  p_effectf(e, x ? AL_EAXREVERB_AIR_ABSORPTION_GAINHF : AL_REVERB_AIR_ABSORPTION_GAINHF, d.air_absorption_gain_hf);
  p_effectf(e, x ? AL_EAXREVERB_ROOM_ROLLOFF_FACTOR : AL_REVERB_ROOM_ROLLOFF_FACTOR, d.room_rolloff);
  p_effecti(e, x ? AL_EAXREVERB_DECAY_HFLIMIT : AL_REVERB_DECAY_HFLIMIT, static_cast<ALint>(d.decay_hf_limit));
}

Environment* Find(s32 id) {
  auto it = S().environments.find(id);
  return it == S().environments.end() ? nullptr : &it->second;
}

s32 FindByName(const char* name) {
  for (auto& [id, env] : S().environments)
    if (platform::strings::EqualsNoCase(env.name, name)) return id;
  return -1;
}

// OpenAL looks along negative z while the library's front is positive z, so z is negated for the
// position and both vectors. The default front (0, 0, 1) becomes (0, 0, -1).
void ApplyOrientation() {
  State& s = S();
  const sklVector& f = s.listener_front;
  const sklVector& u = s.listener_up;
  ALfloat orientation[6] = {f.x, f.y, -f.z, u.x, u.y, -u.z};
  const sklVector& p = s.listener_position;
  alListener3f(AL_POSITION, p.x, p.y, -p.z);
  alListenerfv(AL_ORIENTATION, orientation);
}

}  // namespace

// The distance model and listener values belong to a context, so MakeContext calls this for each
// new one. Metres per unit is an EFX property and is skipped without it.
void ApplyListener() {
  State& s = S();
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  if (s.efx) alListenerf(AL_METERS_PER_UNIT, s.unit_factor);
  ApplyOrientation();
}

// True only when the switch is on and the slot really exists; sklEnable relies on this to learn
// whether ApplyReverb worked.
bool ReverbOn() {
  State& s = S();
  return s.efx && (s.enabled & SKL_FLAG_REVERB) && s.reverb_slot;
}

// Brings the slot in line with the switch and the current environment. Switched off, the slot is
// emptied but kept, so switching on again is cheap. With no environment chosen, the default
// parameters are used.
void ApplyReverb() {
  State& s = S();
  if (!s.efx) return;
  if (!(s.enabled & SKL_FLAG_REVERB)) {
    if (s.reverb_slot) p_slot_i(s.reverb_slot, AL_EFFECTSLOT_EFFECT, AL_EFFECT_NULL);
    return;
  }
  if (!MakeReverb()) return;
  Environment* env = Find(s.environment);
  LoadParameters(env ? env->desc : EnvironmentDesc{});
  // A slot copies the effect's parameters when the effect is attached: attach again.
  p_slot_i(s.reverb_slot, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(s.reverb_effect));
}

// Needs a current context. The handles go back to 0, so a second call does nothing and MakeReverb
// knows to build again.
void FreeReverb() {
  State& s = S();
  if (s.reverb_slot) p_delete_slots(1, &s.reverb_slot);
  if (s.reverb_effect) p_delete_effects(1, &s.reverb_effect);
  s.reverb_slot = s.reverb_effect = 0;
}

}  // namespace detail

using namespace detail;

sklError sklSetListenerUnitFactor(float metres_per_unit) {
  auto lock = Lock();
  State& s = S();
  if (!s.initialised) return SKL_ERROR_NOT_READY;
  // Written as a negated comparison so that NaN is refused along with 0 and negative factors;
  // infinity is caught by isfinite.
  if (!(metres_per_unit > 0.0f) || !std::isfinite(metres_per_unit)) return SKL_ERROR;
  s.unit_factor = metres_per_unit;
  ApplyListener();
  return SKL_OK;
}

sklError sklSetListenerRolloffFactor(float factor) {
  auto lock = Lock();
  State& s = S();
  if (!s.initialised) return SKL_ERROR_NOT_READY;
  if (!(factor >= 0.0f) || !std::isfinite(factor)) return SKL_ERROR;
  s.rolloff = factor;
  // Only positional samples that hold a source are changed at once. Others are left alone, since a
  // roll-off would make a sound without a place fade with distance.
  for (auto& [id, sample] : s.samples)
    if (sample.voice.source && sample.place.positional) alSourcef(sample.voice.source, AL_ROLLOFF_FACTOR, factor);
  return SKL_OK;
}

sklError sklSetListenerPosition(const sklVector* position) {
  auto lock = Lock();
  State& s = S();
  if (!s.initialised) return SKL_ERROR_NOT_READY;
  if (!position) return SKL_ERROR;
  s.listener_position = *position;
  ApplyOrientation();
  return SKL_OK;
}

// Both vectors are stored and sent as given; they are not normalised or checked for being at right
// angles.
sklError sklSetListenerDirection(const sklVector* front, const sklVector* up) {
  auto lock = Lock();
  State& s = S();
  if (!s.initialised) return SKL_ERROR_NOT_READY;
  if (!front || !up) return SKL_ERROR;
  s.listener_front = *front;
  s.listener_up = *up;
  ApplyOrientation();
  return SKL_OK;
}

s32 sklCreateEnvironment(const char* name) {
  auto lock = Lock();
  State& s = S();
  if (!s.initialised || !name) return -1;
  // An environment is shared by name, without regard to case, so asking twice gives the same id
  // and keeps any roll-off set on it. Ambiances, in contrast, are made anew on each call.
  if (s32 known = FindByName(name); known != -1) return known;
  std::vector<u8> bytes;
  Environment env;
  if (!LoadNamed(Kind::Environment, name, &bytes) || !ReadEnvironment(bytes.data(), bytes.size(), &env.desc)) {
    plog::Printf(plog::Level::Debug, "seltik: no environment %s", name);
    return -1;
  }
  env.name = name;
  s32 id = s.next_id++;
  s.environments[id] = std::move(env);
  return id;
}

s32 sklGetEnvironment(const char* name) {
  auto lock = Lock();
  State& s = S();
  if (!s.initialised || !name) return -1;
  return FindByName(name);
}

// An id of -1 means no environment. The choice is stored even while reverb is off and is heard
// once it is switched on.
sklError sklSetListenerEnvironment(s32 environment) {
  auto lock = Lock();
  State& s = S();
  if (!s.initialised) return SKL_ERROR_NOT_READY;
  if (environment != -1 && !Find(environment)) return SKL_ERROR;
  s.environment = environment;
  ApplyReverb();
  return SKL_OK;
}

sklError sklSetEnvironmentRolloffFactor(s32 environment, float factor) {
  auto lock = Lock();
  State& s = S();
  if (!s.initialised) return SKL_ERROR_NOT_READY;
  Environment* env = Find(environment);
  if (!env || !(factor >= 0.0f) || !std::isfinite(factor)) return SKL_ERROR;
  // 10 is the upper bound ReadEnvironment uses as well; a factor of 25 is stored as 10.
  env->desc.room_rolloff = factor > 10.0f ? 10.0f : factor;
  // Other environments need no push now, because their parameters are loaded when they are chosen.
  if (environment == s.environment) ApplyReverb();
  return SKL_OK;
}

}  // namespace platform::seltik
