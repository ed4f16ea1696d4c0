// Seltik: the game's audio library, a shared library over OpenAL Soft.
//
// It owns every mixer, sample, ambiance and environment it creates; callers hold them by
// whole-number identifiers (-1 = none or failure; identifiers are never reused, so a stale
// one simply fails). Results are sklError: 0 = success, anything else a failure.
//
// Threads: every call may be made from any thread; the library locks internally. The game
// calls sklUpdate from its audio thread while the main thread makes the other calls.
//
// Names: sample, ambiance and environment names are relative to the sample, ambiance and
// environment paths, which are relative to the root path (game paths with backslashes). A
// name is also tried relative to the root itself, and inside every resource pack added
// (packs first, in the order added, then loose files). Names that climb out of the root
// ("..") are refused.
//
// Without a sound device (or when ORV_HEADLESS=1 or SDL_AUDIODRIVER=dummy) the library
// renders through a loopback device into memory: see loopback.h.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/types.h"

namespace platform::seltik {

using sklError = s32;
constexpr sklError SKL_OK = 0;
constexpr sklError SKL_ERROR = -1;          // bad identifier or argument
constexpr sklError SKL_ERROR_NOT_READY = -2;  // the library is not initialised
constexpr sklError SKL_ERROR_FILE = -3;     // a file is missing or malformed
constexpr sklError SKL_ERROR_DEVICE = -4;   // the sound device refused something

// sklEnable / sklDisable / sklIsEnabled switches.
constexpr u32 SKL_FLAG_STREAMING = 0x20;        // accepted; samples are decoded whole
constexpr u32 SKL_FLAG_REVERB = 0x400;          // environmental reverb (fails without EFX)
constexpr u32 SKL_FLAG_3D = 0x20000;            // accepted; 3D is always available
constexpr u32 SKL_FLAG_RESOURCE_PACKS = 0x40000;  // names are looked up in the resource packs

struct sklVector {
  float x = 0, y = 0, z = 0;  // game space: left-handed, as the game's camera uses it
};

// sklChannel::flags: which fields of the request count. The mixer always counts (-1 = none).
constexpr u32 SKL_CHANNEL_VOLUME = 0x4;
constexpr u32 SKL_CHANNEL_PITCH = 0x8;
constexpr u32 SKL_CHANNEL_POSITION = 0x20;      // a 3D source at `position`
constexpr u32 SKL_CHANNEL_MIN_DISTANCE = 0x200;
constexpr u32 SKL_CHANNEL_MAX_DISTANCE = 0x400;
constexpr u32 SKL_CHANNEL_RELATIVE = 0x1000;    // the position is relative to the listener
constexpr u32 SKL_CHANNEL_PRIORITY = 0x8000;    // never cut to free a voice for another sound

struct sklChannel {
  u32 flags = 0;
  s32 mixer = -1;
  float volume = 1.0f;   // 0..1
  float pitch = 1.0f;    // playback-rate factor
  sklVector position;
  float min_distance = 100.0f;  // full volume up to here (game units)
  float max_distance = 10000.0f;  // no further fall-off beyond here
};

struct sklFormat {
  u32 frequency = 22050;
  u32 bits = 16;     // 8 or 16
  u32 channels = 2;  // 1 or 2
};

enum sklUnit : u32 { SKL_UNIT_MS = 0, SKL_UNIT_BYTES = 1, SKL_UNIT_FRAMES = 2 };

// Where the library gets bytes. Resource packs are opened by the archive reader the game
// wires in; loose files default to the native file system under the root.
struct sklFileSource {
  // Opens a pack by the path given to sklAddResourcePack; null when it cannot.
  void* (*open_pack)(const char* path, void* user) = nullptr;
  // Loads a member (name relative to the root, backslashes) whole; false when absent.
  bool (*read_pack_file)(void* pack, const char* name, std::vector<u8>* out, void* user) = nullptr;
  void (*close_pack)(void* pack, void* user) = nullptr;
  // Loads a loose file by its full path (root + name); null = the native file system.
  bool (*read_file)(const char* path, std::vector<u8>* out, void* user) = nullptr;
  void* user = nullptr;
};
// Kept across sklClean and sklInit. Null restores the defaults (no packs, native files).
void sklSetFileSource(const sklFileSource* source);

// Set-up. sklInit opens the default device (or the loopback, see above); when already
// initialised it cleans first. sklInitForceNoEAX does the same without environmental reverb.
sklError sklInit(HWND window);
sklError sklInitForceNoEAX(HWND window);
sklError sklEnable(u32 flags);
sklError sklDisable(u32 flags);
bool sklIsEnabled(u32 flag);
sklError sklSetRootPath(const char* path);
sklError sklSetSamplePath(const char* path);
sklError sklSetAmbiancePath(const char* path);
sklError sklSetEnvironmentPath(const char* path);
// Reopens the output in this format (stops whatever plays).
sklError sklSetOutputFormat(const sklFormat* format);
sklError sklSetStreamLimit(u32 limit);
sklError sklSetListenerUnitFactor(float metres_per_unit);
sklError sklSetListenerRolloffFactor(float factor);
sklError sklAddResourcePack(const char* path);
// Deletes every mixer, sample, ambiance, environment and pack and closes the device.
sklError sklClean();
// Advances fades, play counts and voices; meant to run every 100 ms.
sklError sklUpdate();

// Mixers form a tree; a voice's volume is its own times every mixer's up to the root;
// pausing or stopping a mixer acts on everything below it.
s32 sklCreateMixer();
sklError sklSetMixerParent(s32 mixer, s32 parent);  // -1 = root; cycles are refused
sklError sklSetMixerVolume(s32 mixer, float volume);
sklError sklGetMixerVolume(s32 mixer, float* volume);
sklError sklMixerStop(s32 mixer);
sklError sklMixerPause(s32 mixer);
sklError sklMixerResume(s32 mixer);

// Listener and environments.
sklError sklSetListenerPosition(const sklVector* position);
sklError sklSetListenerDirection(const sklVector* front, const sklVector* up);
s32 sklCreateEnvironment(const char* name);  // a ".sef" file; the same name gives the same one
s32 sklGetEnvironment(const char* name);
sklError sklSetListenerEnvironment(s32 environment);
sklError sklSetEnvironmentRolloffFactor(s32 environment, float factor);

// Samples: RIFF WAVE, 8/16-bit PCM, mono or stereo. A sample is one voice: playing it again
// restarts it. Play count 0 plays for ever. Stereo samples played at a position are mixed
// down to mono.
s32 sklCreateSample(const char* name);
sklError sklDeleteSample(s32 sample);
sklError sklSamplePlay(s32 sample, const sklChannel* channel, u32 play_count);
sklError sklSampleStop(s32 sample);
bool sklIsSamplePlaying(s32 sample);  // also while paused by its mixer
sklError sklGetSampleLength(s32 sample, u32* length, sklUnit unit);
sklError sklGetSampleName(s32 sample, char* out, u32 size);
sklError sklSetSampleVolume(s32 sample, float volume);
sklError sklSetSamplePitch(s32 sample, float pitch);
sklError sklSetSamplePosition(s32 sample, const sklVector* position);

// Ambiances: a ".amb" file of tracks played together (see FORMATS.md).
s32 sklCreateAmbiance(const char* name);
s32 sklGetAmbiance(const char* name);        // null: the first ambiance
s32 sklGetNextAmbiance(s32 ambiance);        // -1: the first; -1 after the last
sklError sklAmbiancePlay(s32 ambiance, const sklChannel* channel, u32 play_count, u32 fade_in_ms);
sklError sklAmbianceStop(s32 ambiance, u32 fade_out_ms);
sklError sklDeleteAmbiance(s32 ambiance);
sklError sklSetAmbianceVolume(s32 ambiance, float volume);
sklError sklGetAmbianceVolume(s32 ambiance, float* volume);
bool sklIsAmbianceLooped(s32 ambiance);      // last played with play count 0
sklError sklGetAmbianceName(s32 ambiance, char* out, u32 size);
sklError sklSetAmbianceUserData(s32 ambiance, std::intptr_t data);
sklError sklGetAmbianceUserData(s32 ambiance, std::intptr_t* data);
sklError sklGetAmbianceTrackID(s32 ambiance, const char* track_name, s32* track);
sklError sklMuteAmbianceTrack(s32 ambiance, s32 track, bool mute);

}  // namespace platform::seltik

namespace SELTIK = platform::seltik;
