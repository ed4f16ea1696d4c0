// The library's state and the helpers its files share. Everything here is guarded by
// Lock(): public calls take it once and then use these unlocked helpers.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/strings/strings.h"
#include "platform/seltik/formats.h"
#include "platform/seltik/seltik.h"

namespace platform::seltik::detail {

// One playing OpenAL source, owned by a sample or an ambiance track while it sounds.
struct Voice {
  ALuint source = 0;       // 0: not holding a source
  u64 started = 0;         // order of starting, to cut the oldest first
  bool priority = false;   // never cut for another voice
  bool pending = false;    // queued, waiting for its mixer to be resumed
  bool paused = false;     // paused because its mixer is
  bool looping = false;
  u32 remaining = 0;       // plays still to queue after those queued
  ALuint buffer = 0;       // the buffer it queues
};

// A decoded sound in OpenAL buffers.
struct Sound {
  ALuint buffer = 0;
  ALuint mono = 0;             // mixed-down copy of a stereo sound, made on first 3D play
  std::vector<u8> stereo_pcm;  // kept for the mix-down
  u32 frequency = 0;
  u16 channels = 0;
  u16 bits = 0;
  u32 frames = 0;
};

struct Placement {
  bool positional = false;
  bool relative = false;
  sklVector position;
  float min_distance = 100.0f;
  float max_distance = 10000.0f;
};

struct Sample {
  std::string name;
  Sound sound;
  Voice voice;
  Placement place;
  s32 mixer = -1;
  float volume = 1.0f;
  float pitch = 1.0f;
};

struct Track {
  std::string name;
  Sound sound;  // buffer 0 when its file was missing
  Voice voice;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool muted = false;
};

struct Ambiance {
  std::string name;
  std::vector<Track> tracks;  // fixed after creation (voices are referenced in place)
  s32 mixer = -1;
  float volume = 1.0f;
  bool looped = false;
  std::intptr_t user_data = 0;
  // Fade: the factor goes from `fade_from` to `fade_to` between the two times (ms).
  float fade = 1.0f;
  float fade_from = 1.0f;
  float fade_to = 1.0f;
  double fade_start = 0;
  double fade_end = 0;
  bool stop_after_fade = false;
};

struct Mixer {
  s32 parent = -1;
  float volume = 1.0f;
  bool paused = false;
};

struct Environment {
  std::string name;
  EnvironmentDesc desc;
};

struct Pack {
  std::string path;
  void* handle = nullptr;
};

enum class Kind { Sample, Ambiance, Environment };

struct State {
  std::recursive_mutex mutex;
  bool initialised = false;
  bool efx_allowed = true;  // false after sklInitForceNoEAX
  u32 enabled = 0;

  // Device.
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  bool loopback = false;
  bool render_claimed = false;  // a caller drives the loopback clock
  bool clock_taken = false;     // the same for the rest of the process
  u64 frames_rendered = 0;
  std::chrono::steady_clock::time_point started_at;
  std::chrono::steady_clock::time_point last_free_run;
  sklFormat format;
  bool efx = false;
  ALuint reverb_slot = 0;
  ALuint reverb_effect = 0;
  bool eax_reverb = false;
  std::vector<ALuint> free_sources;
  u32 sources_made = 0;
  u64 start_counter = 0;

  // Paths and files.
  std::string root, sample_path, ambiance_path, environment_path;
  sklFileSource files;
  std::vector<Pack> packs;

  // Listener.
  float unit_factor = 1.0f;
  float rolloff = 1.0f;
  sklVector listener_position;
  sklVector listener_front{0, 0, 1};
  sklVector listener_up{0, 1, 0};
  s32 environment = -1;

  u32 stream_limit = 0;
  s32 next_id = 1;
  std::map<s32, Mixer> mixers;
  std::map<s32, Sample> samples;
  std::map<s32, Ambiance> ambiances;  // in creation order (identifiers grow)
  std::map<s32, Environment> environments;
};

State& S();
inline std::unique_lock<std::recursive_mutex> Lock() { return std::unique_lock(S().mutex); }

// device.cpp
double NowMs();
void Tick();  // fades, refills, reclaiming; runs under the lock
void CloseDevice();

// files.cpp
bool LoadNamed(Kind kind, const char* name, std::vector<u8>* out);
void ClosePacks();

// voices.cpp
bool LoadSound(const std::vector<u8>& bytes, Sound* out);
void FreeSound(Sound* sound);
ALuint BufferFor(Sound& sound, bool positional);
// Starts a voice on `buffer`, plays `count` times (0 = for ever). Applies nothing else.
bool StartVoice(Voice* v, ALuint buffer, u32 count, bool priority);
void StopVoice(Voice* v);
void PauseVoice(Voice* v, bool paused);  // follows the effective mixer pause
bool VoiceSounding(const Voice& v);
void RefillVoice(Voice* v);
void ReclaimIfDone(Voice* v);
void ApplyPlacement(const Voice& v, const Placement& place);
void ApplyGainPitch(const Voice& v, float gain, float pitch);
void ApplyReverbSend(const Voice& v, bool positional);
void RefreshSample(Sample& s);     // gain, pause and sends from the mixer tree
void RefreshAmbiance(Ambiance& a);
void RefreshAll();
void StopAllVoices();

// mixers.cpp
float MixerGain(s32 mixer);   // product up to the root; 1 for -1 or an unknown mixer
bool MixerPaused(s32 mixer);  // any mixer up to the root paused
bool MixerUnder(s32 mixer, s32 ancestor);

// environment.cpp
void ApplyListener();      // unit factor, distance model
void ApplyReverb();        // loads the listener's environment into the slot, or detaches
bool ReverbOn();
void FreeReverb();

// ambiances.cpp
void StopAmbianceNow(Ambiance& a);
void TickAmbiances(double now);

// Small helpers.
float ClampUnit(float v);  // into 0..1; NaN is 0
void CopyName(const std::string& name, char* out, u32 size);

}  // namespace platform::seltik::detail
