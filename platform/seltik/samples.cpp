// Samples: creating them from their files and playing them flat or in 3D.
#include <cmath>

#include "platform/base/log.h"
#include "platform/seltik/internal.h"

namespace platform::seltik {
using namespace detail;

namespace {

// Loads samples into the library's table and drives the single voice each one owns. Settings such
// as volume, pitch, mixer and placement live in the sample, not in the OpenAL source, so they
// outlast a voice that ends or is cut. Playing copies the request into those settings, starts the
// voice, then applies placement and refreshes from the mixer tree; the setters store a value and
// push it to the source if there is one. The public calls hold Lock() throughout, which keeps the
// pointers from Find valid until they return.
Sample* Find(s32 id) {
  auto it = S().samples.find(id);
  return it == S().samples.end() ? nullptr : &it->second;
}

}  // namespace

s32 sklCreateSample(const char* name) {
  auto lock = Lock();
  State& s = S();
  if (!s.initialised || !name) return -1;
  std::vector<u8> bytes;
  Sample sample;
  // The sample stays a local until both steps succeed, so a failed load leaves no entry in the map
  // and uses up no identifier.
  if (!LoadNamed(Kind::Sample, name, &bytes) || !LoadSound(bytes, &sample.sound)) {
    plog::Printf(plog::Level::Debug, "seltik: no sample %s", name);
    return -1;
  }
  sample.name = name;
  s32 id = s.next_id++;
  s.samples[id] = std::move(sample);
  return id;
}

sklError sklDeleteSample(s32 id) {
  auto lock = Lock();
  if (!S().initialised) return SKL_ERROR_NOT_READY;
  Sample* s = Find(id);
  if (!s) return SKL_ERROR;
  // The voice must let go of its source first, because OpenAL refuses to delete a buffer that is
  // still attached to one.
  StopVoice(&s->voice);
  FreeSound(&s->sound);
  S().samples.erase(id);
  return SKL_OK;
}

sklError sklSamplePlay(s32 id, const sklChannel* ch, u32 play_count) {
  auto lock = Lock();
  if (!S().initialised) return SKL_ERROR_NOT_READY;
  Sample* s = Find(id);
  if (!s || !ch) return SKL_ERROR;
  if (ch->mixer != -1 && !S().mixers.count(ch->mixer)) return SKL_ERROR;
  s->mixer = ch->mixer;
  // Volume, pitch and the two distances keep their values from earlier calls when their flag is
  // absent, whereas the mixer, positional and relative settings are replaced on each play.
  if (ch->flags & SKL_CHANNEL_VOLUME) s->volume = ClampUnit(ch->volume);
  if (ch->flags & SKL_CHANNEL_PITCH) s->pitch = ch->pitch;
  s->place.positional = (ch->flags & SKL_CHANNEL_POSITION) != 0;
  s->place.relative = (ch->flags & SKL_CHANNEL_RELATIVE) != 0;
  if (s->place.positional) s->place.position = ch->position;
  if (ch->flags & SKL_CHANNEL_MIN_DISTANCE) s->place.min_distance = ch->min_distance;
  if (ch->flags & SKL_CHANNEL_MAX_DISTANCE) s->place.max_distance = ch->max_distance;
  ALuint buffer = BufferFor(s->sound, s->place.positional);
  if (!StartVoice(&s->voice, buffer, play_count, (ch->flags & SKL_CHANNEL_PRIORITY) != 0)) return SKL_ERROR_DEVICE;
  ApplyPlacement(s->voice, s->place);
  // Comes last because it is what starts the source: by then the placement is set, and the refresh
  // sets gain and reverb send before playing. Under a paused mixer the voice stays pending.
  RefreshSample(*s);
  return SKL_OK;
}

sklError sklSampleStop(s32 id) {
  auto lock = Lock();
  if (!S().initialised) return SKL_ERROR_NOT_READY;
  Sample* s = Find(id);
  if (!s) return SKL_ERROR;
  StopVoice(&s->voice);
  return SKL_OK;
}

bool sklIsSamplePlaying(s32 id) {
  auto lock = Lock();
  if (!S().initialised) return false;
  Sample* s = Find(id);
  return s && VoiceSounding(s->voice);
}

sklError sklGetSampleLength(s32 id, u32* length, sklUnit unit) {
  auto lock = Lock();
  if (!S().initialised) return SKL_ERROR_NOT_READY;
  Sample* s = Find(id);
  if (!s || !length) return SKL_ERROR;
  const Sound& snd = s->sound;
  switch (unit) {
    // Multiplies in 64 bits, since frames * 1000 would overflow 32 bits beyond 4,294,967 frames,
    // about 97 s at 44100 Hz. For example, 22050 frames at 44100 Hz give 500 ms.
    case SKL_UNIT_MS: *length = static_cast<u32>(static_cast<u64>(snd.frames) * 1000 / snd.frequency); break;
    case SKL_UNIT_BYTES: *length = snd.frames * snd.channels * (snd.bits / 8); break;
    case SKL_UNIT_FRAMES: *length = snd.frames; break;
    default: return SKL_ERROR;
  }
  return SKL_OK;
}

sklError sklGetSampleName(s32 id, char* out, u32 size) {
  auto lock = Lock();
  if (!S().initialised) return SKL_ERROR_NOT_READY;
  Sample* s = Find(id);
  if (!s || !out || !size) return SKL_ERROR;
  CopyName(s->name, out, size);
  return SKL_OK;
}

sklError sklSetSampleVolume(s32 id, float volume) {
  auto lock = Lock();
  if (!S().initialised) return SKL_ERROR_NOT_READY;
  Sample* s = Find(id);
  if (!s) return SKL_ERROR;
  s->volume = ClampUnit(volume);
  RefreshSample(*s);
  return SKL_OK;
}

sklError sklSetSamplePitch(s32 id, float pitch) {
  auto lock = Lock();
  if (!S().initialised) return SKL_ERROR_NOT_READY;
  Sample* s = Find(id);
  // NaN is refused here because std::clamp in ApplyGainPitch would let it through. Other values
  // are stored as given and limited only when applied.
  if (!s || std::isnan(pitch)) return SKL_ERROR;
  s->pitch = pitch;
  RefreshSample(*s);
  return SKL_OK;
}

sklError sklSetSamplePosition(s32 id, const sklVector* position) {
  auto lock = Lock();
  if (!S().initialised) return SKL_ERROR_NOT_READY;
  Sample* s = Find(id);
  if (!s || !position) return SKL_ERROR;
  s->place.position = *position;
  // A flat voice stays flat until it is played at a position; the point is kept for then.
  if (s->place.positional) ApplyPlacement(s->voice, s->place);
  return SKL_OK;
}

}  // namespace platform::seltik
