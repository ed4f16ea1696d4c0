// Ambiances: tracks of an ".amb" file playing together, with fades, mute and user data.
#include <cmath>

#include "platform/base/log.h"
#include "platform/seltik/internal.h"

namespace platform::seltik {
namespace detail {

namespace {
// Creates, plays, fades and frees ambiances, which live in the shared state's map under the id
// given to the caller. A public call takes the lock, finds the ambiance, changes it, and lets
// RefreshAmbiance carry a new volume or mute to the voices. A call only sets a fade up;
// TickAmbiances then moves it on, so a fade-out ends and its voices stop only while ticks keep
// coming.
Ambiance* Find(s32 id) {
  auto it = S().ambiances.find(id);
  return it == S().ambiances.end() ? nullptr : &it->second;
}

// Starts from the present level, so a fade that interrupts another does not jump: stopped over
// 1000 ms at level 0.25, it stands at 0.125 after 500 ms. With ms 0 the level is set at once, and
// the next tick does the rest.
void StartFade(Ambiance& a, float to, u32 ms, bool stop_after) {
  double now = NowMs();
  a.fade_from = a.fade;
  a.fade_to = to;
  a.fade_start = now;
  a.fade_end = now + ms;
  a.stop_after_fade = stop_after;
  if (ms == 0) a.fade = to;
}
}  // namespace

// Also cancels a fade in progress. The level goes back to 1, so a later play without a fade-in is
// heard in full.
void StopAmbianceNow(Ambiance& a) {
  for (Track& t : a.tracks) StopVoice(&t.voice);
  a.fade = a.fade_from = a.fade_to = 1.0f;
  a.fade_start = a.fade_end = 0;
  a.stop_after_fade = false;
}

void TickAmbiances(double now) {
  for (auto& [id, a] : S().ambiances) {
    // A fade_end of 0 marks an ambiance with no fade running.
    if (a.fade_end <= 0 && !a.stop_after_fade) continue;
    if (now >= a.fade_end) {
      a.fade = a.fade_to;
      if (a.stop_after_fade) {
        StopAmbianceNow(a);
        continue;
      }
      a.fade_start = a.fade_end = 0;
    } else {
      // Here now is below fade_end, so the divisor cannot be 0. A fade from 0 to 1 over 2000 ms
      // has t = 0.25 after 500 ms.
      double t = (now - a.fade_start) / (a.fade_end - a.fade_start);
      a.fade = static_cast<float>(a.fade_from + (a.fade_to - a.fade_from) * t);
    }
    RefreshAmbiance(a);
  }
}

}  // namespace detail

using namespace detail;

// Each call makes a new ambiance, even for a name already loaded. The id is drawn last, so a
// failed load uses none up.
s32 sklCreateAmbiance(const char* name) {
  auto lock = Lock();
  State& s = S();
  if (!s.initialised || !name) return -1;
  std::vector<u8> bytes;
  AmbianceDesc desc;
  if (!LoadNamed(Kind::Ambiance, name, &bytes) || !ReadAmbiance(bytes.data(), bytes.size(), &desc)) {
    plog::Printf(plog::Level::Debug, "seltik: no ambiance %s", name);
    return -1;
  }
  Ambiance a;
  a.name = name;
  a.tracks.resize(desc.tracks.size());
  for (size_t i = 0; i < desc.tracks.size(); ++i) {
    const AmbianceTrackDesc& d = desc.tracks[i];
    Track& t = a.tracks[i];
    t.name = d.name;
    t.volume = d.volume;
    t.pitch = d.pitch;
    t.muted = (d.flags & kAmbianceTrackMuted) != 0;
    std::vector<u8> wav;
    // A track without its sample keeps its place, so track indices still follow the file;
    // sklAmbiancePlay passes over it.
    if (!LoadNamed(Kind::Sample, d.sample.c_str(), &wav) || !LoadSound(wav, &t.sound))
      plog::Printf(plog::Level::Warn, "seltik: ambiance %s: track %s has no sample %s", name, d.name.c_str(),
                   d.sample.c_str());
  }
  s32 id = s.next_id++;
  s.ambiances[id] = std::move(a);
  return id;
}

// With a null name this gives the first ambiance there is, otherwise the first whose name matches
// without regard to case.
s32 sklGetAmbiance(const char* name) {
  auto lock = Lock();
  State& s = S();
  if (!s.initialised) return -1;
  for (auto& [id, a] : s.ambiances)
    if (!name || platform::strings::EqualsNoCase(a.name, name)) return id;
  return -1;
}

// Walks the ids in rising order, starting from -1. With ids 3, 7 and 9, 3 gives 7 and 9 gives -1.
// An id no longer in the map also gives -1, so fetch the next id before deleting the current one.
s32 sklGetNextAmbiance(s32 ambiance) {
  auto lock = Lock();
  State& s = S();
  if (!s.initialised) return -1;
  auto it = ambiance == -1 ? s.ambiances.begin() : s.ambiances.upper_bound(ambiance);
  if (ambiance != -1 && !s.ambiances.count(ambiance)) return -1;
  return it == s.ambiances.end() ? -1 : it->first;
}

sklError sklAmbiancePlay(s32 id, const sklChannel* ch, u32 play_count, u32 fade_in_ms) {
  auto lock = Lock();
  State& s = S();
  if (!s.initialised) return SKL_ERROR_NOT_READY;
  Ambiance* a = Find(id);
  if (!a || !ch) return SKL_ERROR;
  if (ch->mixer != -1 && !s.mixers.count(ch->mixer)) return SKL_ERROR;
  // Comes after the checks, so a refused call leaves the ambiance playing as it was.
  StopAmbianceNow(*a);
  a->mixer = ch->mixer;
  if (ch->flags & SKL_CHANNEL_VOLUME) a->volume = ClampUnit(ch->volume);
  a->looped = play_count == 0;
  bool priority = (ch->flags & SKL_CHANNEL_PRIORITY) != 0;
  if (fade_in_ms) {
    // Set before StartFade, which takes the present level as its starting point.
    a->fade = 0.0f;
    StartFade(*a, 1.0f, fade_in_ms, false);
  }
  for (Track& t : a->tracks) {
    if (!t.sound.buffer) continue;
    if (StartVoice(&t.voice, t.sound.buffer, play_count, priority)) ApplyPlacement(t.voice, Placement{});
  }
  RefreshAmbiance(*a);
  return SKL_OK;
}

sklError sklAmbianceStop(s32 id, u32 fade_out_ms) {
  auto lock = Lock();
  if (!S().initialised) return SKL_ERROR_NOT_READY;
  Ambiance* a = Find(id);
  if (!a) return SKL_ERROR;
  if (fade_out_ms == 0) {
    StopAmbianceNow(*a);
    return SKL_OK;
  }
  StartFade(*a, 0.0f, fade_out_ms, true);
  return SKL_OK;
}

sklError sklDeleteAmbiance(s32 id) {
  auto lock = Lock();
  if (!S().initialised) return SKL_ERROR_NOT_READY;
  Ambiance* a = Find(id);
  if (!a) return SKL_ERROR;
  // Voices stop before their sounds are freed, because OpenAL refuses to delete a buffer that a
  // source still uses.
  for (Track& t : a->tracks) {
    StopVoice(&t.voice);
    FreeSound(&t.sound);
  }
  S().ambiances.erase(id);
  return SKL_OK;
}

sklError sklSetAmbianceVolume(s32 id, float volume) {
  auto lock = Lock();
  if (!S().initialised) return SKL_ERROR_NOT_READY;
  Ambiance* a = Find(id);
  if (!a) return SKL_ERROR;
  a->volume = ClampUnit(volume);
  RefreshAmbiance(*a);
  return SKL_OK;
}

sklError sklGetAmbianceVolume(s32 id, float* volume) {
  auto lock = Lock();
  if (!S().initialised) return SKL_ERROR_NOT_READY;
  Ambiance* a = Find(id);
  if (!a || !volume) return SKL_ERROR;
  *volume = a->volume;
  return SKL_OK;
}

bool sklIsAmbianceLooped(s32 id) {
  auto lock = Lock();
  if (!S().initialised) return false;
  Ambiance* a = Find(id);
  return a && a->looped;
}

sklError sklGetAmbianceName(s32 id, char* out, u32 size) {
  auto lock = Lock();
  if (!S().initialised) return SKL_ERROR_NOT_READY;
  Ambiance* a = Find(id);
  if (!a || !out || !size) return SKL_ERROR;
  CopyName(a->name, out, size);
  return SKL_OK;
}

sklError sklSetAmbianceUserData(s32 id, std::intptr_t data) {
  auto lock = Lock();
  if (!S().initialised) return SKL_ERROR_NOT_READY;
  Ambiance* a = Find(id);
  if (!a) return SKL_ERROR;
  a->user_data = data;
  return SKL_OK;
}

sklError sklGetAmbianceUserData(s32 id, std::intptr_t* data) {
  auto lock = Lock();
  if (!S().initialised) return SKL_ERROR_NOT_READY;
  Ambiance* a = Find(id);
  if (!a || !data) return SKL_ERROR;
  *data = a->user_data;
  return SKL_OK;
}

// Gives the index that sklMuteAmbianceTrack takes. When two tracks share a name the first one
// wins; when none matches, the output is -1 and the call fails.
sklError sklGetAmbianceTrackID(s32 id, const char* track_name, s32* track) {
  auto lock = Lock();
  if (!S().initialised) return SKL_ERROR_NOT_READY;
  Ambiance* a = Find(id);
  if (!a || !track_name || !track) return SKL_ERROR;
  *track = -1;
  for (size_t i = 0; i < a->tracks.size(); ++i)
    if (platform::strings::EqualsNoCase(a->tracks[i].name, track_name)) {
      *track = static_cast<s32>(i);
      return SKL_OK;
    }
  return SKL_ERROR;
}

sklError sklMuteAmbianceTrack(s32 id, s32 track, bool mute) {
  auto lock = Lock();
  if (!S().initialised) return SKL_ERROR_NOT_READY;
  Ambiance* a = Find(id);
  if (!a || track < 0 || static_cast<size_t>(track) >= a->tracks.size()) return SKL_ERROR;
  // Muting does not stop the voice here; the flag takes effect through RefreshAmbiance.
  a->tracks[static_cast<size_t>(track)].muted = mute;
  RefreshAmbiance(*a);
  return SKL_OK;
}

}  // namespace platform::seltik
