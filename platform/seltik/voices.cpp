// Sounds in OpenAL buffers and the voices that play them: the source pool, play counts,
// and bringing a voice's gain, pause and reverb send in line with the mixer tree.
#include <algorithm>

#include "platform/seltik/internal.h"

namespace platform::seltik::detail {
namespace {

// Turns decoded sounds into OpenAL buffers and plays them through a shared pool of sources. A
// voice borrows a source in StartVoice and gives it back in StopVoice; a source of 0 means it is
// idle, and most helpers then do nothing. StartVoice only prepares the source and marks it
// pending, so a refresh must follow to set gain and, unless the mixer is paused, start it. Finite
// play counts are fed in batches by RefillVoice, and ReclaimIfDone returns the source once nothing
// is left to play. All of this relies on the caller holding the library lock.
constexpr u32 kMaxSources = 128;   // below OpenAL Soft's default limit, with room to spare
constexpr u32 kQueueAtOnce = 16;   // plays of one buffer queued ahead

ALenum AlFormat(u16 channels, u16 bits) {
  if (channels == 1) return bits == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
  return bits == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

// Tries a returned source, then a new one, then one cut from another voice. StopVoice puts the cut
// source on the free list, so the second call takes it straight away. Returns 0 when there is none
// to cut, as when priority voices hold them all.
ALuint TakeSource() {
  State& s = S();
  if (!s.free_sources.empty()) {
    ALuint src = s.free_sources.back();
    s.free_sources.pop_back();
    return src;
  }
  if (s.sources_made < kMaxSources) {
    ALuint src = 0;
    alGetError();
    alGenSources(1, &src);
    if (alGetError() == AL_NO_ERROR && src) {
      ++s.sources_made;
      return src;
    }
  }
  // Every source sounds: cut the oldest voice that is not a priority one.
  Voice* oldest = nullptr;
  auto consider = [&](Voice& v) {
    if (v.source && !v.priority && (!oldest || v.started < oldest->started)) oldest = &v;
  };
  for (auto& [id, sample] : s.samples) consider(sample.voice);
  for (auto& [id, amb] : s.ambiances)
    for (Track& t : amb.tracks) consider(t.voice);
  if (!oldest) return 0;
  StopVoice(oldest);
  return TakeSource();
}

ALint SourceState(ALuint src) {
  // If the query fails, the source counts as stopped.
  ALint state = AL_STOPPED;
  alGetSourcei(src, AL_SOURCE_STATE, &state);
  return state;
}

void Queue(Voice* v, u32 n) {
  std::vector<ALuint> ids(n, v->buffer);
  alSourceQueueBuffers(v->source, static_cast<ALsizei>(n), ids.data());
}

}  // namespace

bool LoadSound(const std::vector<u8>& bytes, Sound* out) {
  WaveData wave;
  if (!ReadWave(bytes.data(), bytes.size(), &wave)) return false;
  // Clears any earlier error, so that the check below reports only on these calls.
  alGetError();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, AlFormat(wave.channels, wave.bits), wave.pcm.data(), static_cast<ALsizei>(wave.pcm.size()),
               static_cast<ALsizei>(wave.frequency));
  if (alGetError() != AL_NO_ERROR) {
    if (buffer) alDeleteBuffers(1, &buffer);
    return false;
  }
  out->buffer = buffer;
  out->frequency = wave.frequency;
  out->channels = wave.channels;
  out->bits = wave.bits;
  out->frames = wave.Frames();
  // Moving empties wave.pcm, so this has to follow both the upload and the frame count.
  if (wave.channels == 2) out->stereo_pcm = std::move(wave.pcm);
  return true;
}

void FreeSound(Sound* sound) {
  if (sound->buffer) alDeleteBuffers(1, &sound->buffer);
  if (sound->mono) alDeleteBuffers(1, &sound->mono);
  *sound = Sound{};
}

ALuint BufferFor(Sound& sound, bool positional) {
  if (!positional || sound.channels == 1 || !sound.buffer) return sound.buffer;
  if (!sound.mono) {
    // OpenAL places only mono sources: mix the two channels down once.
    size_t bps = sound.bits / 8;
    std::vector<u8> mono(static_cast<size_t>(sound.frames) * bps);
    for (u32 i = 0; i < sound.frames; ++i) {
      const u8* p = sound.stereo_pcm.data() + static_cast<size_t>(i) * 2 * bps;
      if (bps == 1) {
        // Unsigned samples average directly: 200 and 100 give 150.
        mono[i] = static_cast<u8>((p[0] + p[1]) / 2);
      } else {
        // Joins little-endian bytes and restores the sign: 0x00 0x80 becomes -32768. The sum is
        // taken in 32 bits, so two full-scale samples cannot overflow.
        s32 l = static_cast<s16>(p[0] | (p[1] << 8)), r = static_cast<s16>(p[2] | (p[3] << 8));
        s16 m = static_cast<s16>((l + r) / 2);
        mono[i * 2] = static_cast<u8>(m);
        mono[i * 2 + 1] = static_cast<u8>(static_cast<u16>(m) >> 8);
      }
    }
    alGetError();
    alGenBuffers(1, &sound.mono);
    alBufferData(sound.mono, AlFormat(1, sound.bits), mono.data(), static_cast<ALsizei>(mono.size()),
                 static_cast<ALsizei>(sound.frequency));
    if (alGetError() != AL_NO_ERROR) {
      if (sound.mono) alDeleteBuffers(1, &sound.mono);
      // Zero makes the next positional play try the mix-down again; this one falls back to the
      // stereo buffer.
      sound.mono = 0;
      return sound.buffer;
    }
  }
  return sound.mono;
}

bool StartVoice(Voice* v, ALuint buffer, u32 count, bool priority) {
  StopVoice(v);
  if (!buffer) return false;
  ALuint src = TakeSource();
  if (!src) return false;
  State& s = S();
  v->source = src;
  v->buffer = buffer;
  v->priority = priority;
  v->started = ++s.start_counter;
  v->looping = count == 0;
  v->paused = false;
  v->pending = true;  // started by the caller's refresh, which knows the mixer's pause
  // Empties the source, as OpenAL will not queue buffers on one that holds a static buffer.
  alSourcei(src, AL_BUFFER, 0);
  alSourcef(src, AL_ROLLOFF_FACTOR, s.rolloff);
  if (v->looping) {
    alSourcei(src, AL_LOOPING, AL_TRUE);
    alSourcei(src, AL_BUFFER, static_cast<ALint>(buffer));
    v->remaining = 0;
  } else {
    alSourcei(src, AL_LOOPING, AL_FALSE);
    // A count of 40 queues 16 plays now and leaves 24 for RefillVoice.
    u32 n = std::min(count, kQueueAtOnce);
    Queue(v, n);
    v->remaining = count - n;
  }
  return true;
}

void StopVoice(Voice* v) {
  if (!v->source) return;
  alSourceStop(v->source);
  // Detaching drops the whole queue and is allowed only once the source has stopped. It also frees
  // the sound's buffers for deletion.
  alSourcei(v->source, AL_BUFFER, 0);
  if (S().efx) alSource3i(v->source, AL_AUXILIARY_SEND_FILTER, AL_EFFECTSLOT_NULL, 0, AL_FILTER_NULL);
  S().free_sources.push_back(v->source);
  v->source = 0;
  v->pending = v->paused = false;
  v->remaining = 0;
}

void PauseVoice(Voice* v, bool paused) {
  if (!v->source) return;
  if (paused) {
    // A pending voice has not started and simply keeps waiting, and one that has already finished
    // is not marked paused.
    if (!v->pending && SourceState(v->source) == AL_PLAYING) {
      alSourcePause(v->source);
      v->paused = true;
    }
  } else if (v->pending || v->paused) {
    // Starts a pending voice or continues a paused one. A voice already playing must not get here,
    // since alSourcePlay would restart it from the beginning.
    alSourcePlay(v->source);
    v->pending = v->paused = false;
  }
}

bool VoiceSounding(const Voice& v) {
  if (!v.source) return false;
  // Plays still to be queued count as sounding even if the source has run dry, so the voice is not
  // reclaimed before its refill.
  if (v.pending || v.paused || v.remaining) return true;
  ALint state = SourceState(v.source);
  return state == AL_PLAYING || state == AL_PAUSED;
}

void RefillVoice(Voice* v) {
  if (!v->source || v->looping) return;
  ALint done = 0;
  alGetSourcei(v->source, AL_BUFFERS_PROCESSED, &done);
  if (done > 0 && v->remaining) {
    // Takes finished plays off the queue before adding new ones, so a restart does not repeat
    // them. With 24 remaining and 3 done, 3 are queued and 21 remain.
    std::vector<ALuint> ids(static_cast<size_t>(done));
    alSourceUnqueueBuffers(v->source, done, ids.data());
    u32 n = std::min<u32>(v->remaining, static_cast<u32>(done));
    Queue(v, n);
    v->remaining -= n;
    // Ran dry between two ticks: go on with what is left.
    if (!v->pending && !v->paused && SourceState(v->source) == AL_STOPPED) alSourcePlay(v->source);
  }
}

void ReclaimIfDone(Voice* v) {
  if (v->source && !VoiceSounding(*v)) StopVoice(v);
}

void ApplyPlacement(const Voice& v, const Placement& p) {
  if (!v.source) return;
  if (!p.positional) {
    // A flat voice sits on the listener with no roll-off, so neither distance nor direction
    // affects it.
    alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(v.source, AL_POSITION, 0, 0, 0);
    alSourcef(v.source, AL_REFERENCE_DISTANCE, 1.0f);
    alSourcef(v.source, AL_MAX_DISTANCE, 1.0f);
    alSourcef(v.source, AL_ROLLOFF_FACTOR, 0.0f);
    return;
  }
  // Game space is left-handed; OpenAL's is right-handed: z changes sign.
  alSourcei(v.source, AL_SOURCE_RELATIVE, p.relative ? AL_TRUE : AL_FALSE);
  alSource3f(v.source, AL_POSITION, p.position.x, p.position.y, -p.position.z);
  float min_d = p.min_distance > 0 ? p.min_distance : 0.001f;
  // Keeps the maximum from falling below the minimum: 500 and 300 become 500 and 500.
  float max_d = p.max_distance > min_d ? p.max_distance : min_d;
  alSourcef(v.source, AL_REFERENCE_DISTANCE, min_d);
  alSourcef(v.source, AL_MAX_DISTANCE, max_d);
  alSourcef(v.source, AL_ROLLOFF_FACTOR, S().rolloff);
}

void ApplyGainPitch(const Voice& v, float gain, float pitch) {
  if (!v.source) return;
  alSourcef(v.source, AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
  // OpenAL needs a pitch above zero, so zero and negative values become 0.01.
  alSourcef(v.source, AL_PITCH, std::clamp(pitch, 0.01f, 16.0f));
}

void ApplyReverbSend(const Voice& v, bool positional) {
  State& s = S();
  if (!v.source || !s.efx) return;
  ALuint slot = positional && ReverbOn() ? s.reverb_slot : AL_EFFECTSLOT_NULL;
  alSource3i(v.source, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(slot), 0, AL_FILTER_NULL);
}

void RefreshSample(Sample& s) {
  if (!s.voice.source) return;
  ApplyGainPitch(s.voice, s.volume * MixerGain(s.mixer), s.pitch);
  ApplyReverbSend(s.voice, s.place.positional);
  // Goes last because it may start the source, which should already have its gain and send.
  PauseVoice(&s.voice, MixerPaused(s.mixer));
}

void RefreshAmbiance(Ambiance& a) {
  float base = a.volume * a.fade * MixerGain(a.mixer);
  bool paused = MixerPaused(a.mixer);
  for (Track& t : a.tracks) {
    if (!t.voice.source) continue;
    // A muted track plays on at zero gain, so it keeps its place beside the others when unmuted.
    ApplyGainPitch(t.voice, t.muted ? 0.0f : base * t.volume, t.pitch);
    ApplyReverbSend(t.voice, false);
    PauseVoice(&t.voice, paused);
  }
}

void RefreshAll() {
  State& s = S();
  for (auto& [id, sample] : s.samples) RefreshSample(sample);
  for (auto& [id, amb] : s.ambiances) RefreshAmbiance(amb);
}

void StopAllVoices() {
  State& s = S();
  for (auto& [id, sample] : s.samples) StopVoice(&sample.voice);
  for (auto& [id, amb] : s.ambiances)
    for (Track& t : amb.tracks) StopVoice(&t.voice);
}

}  // namespace platform::seltik::detail
