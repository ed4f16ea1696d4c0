// The game's sound layer over the audio library: start-up and shutdown, the game and menu
// mixer trees, the listener, samples played flat, at a point or at an object (with the
// 2500-unit cut-off from the camera and the presence-scaled fall-off), material sounds,
// ambiances and their saving.
//
// Every operation is a no-op answering -1, 0 or false while the layer is not initialised,
// so the game runs silently when sound is off. Main thread only; the audio thread updates
// the library beside it. Covers sound_layer.cpp and ambiances.cpp.
#pragma once

#include <string>
#include <vector>

#include "app/sound/sound_hooks.h"
#include "platform/base/types.h"

// The eight mixers (-1 while the layer is off).
extern s32 ORV_SOUND_MixerGame, ORV_SOUND_MixerGameEffects, ORV_SOUND_MixerGameSpeech, ORV_SOUND_MixerGameAmbiance;
extern s32 ORV_SOUND_MixerMenu, ORV_SOUND_MixerMenuEffects, ORV_SOUND_MixerMenuSpeech, ORV_SOUND_MixerMenuAmbiance;

constexpr float ORV_SOUND_CutOffDistance = 2500.0f;

// Life cycle.
int ORV_SOUND_Startup(HWND window);  // 0 or -1
void ORV_SOUND_Shutdown();           // may be called again when already off
bool ORV_SOUND_IsInitialised();
void ORV_SOUND_ClearLevelHook();
void ORV_SOUND_SetReverb(bool enabled);
bool ORV_SOUND_IsReverbEnabled();
bool ORV_SOUND_ReverbBit();  // the application's reverb-on bit

// Mixers.
void ORV_SOUND_SetMixerVolume(s32 mixer, float volume);
float ORV_SOUND_GetMixerVolume(s32 mixer);
void ORV_SOUND_StopMixer(s32 mixer);
void ORV_SOUND_PauseMixer(s32 mixer);
void ORV_SOUND_ResumeMixer(s32 mixer);
void ORV_SOUND_HandOverMixer(s32 from, s32 to);

// Listener and environment.
void ORV_SOUND_PlaceListener(const SOUND_VEC& position, const SOUND_VEC& front, const SOUND_VEC& up);
void ORV_SOUND_SetEnvironment(const char* name);
SOUND_VEC ORV_SOUND_GetListenerFrontPoint(IO_RECORD* io);

// Samples.
s32 ORV_SOUND_LoadSample(const char* name);  // ".wav" is appended
void ORV_SOUND_FreeSample(s32 sample);
void ORV_SOUND_StopSample(s32 sample);
bool ORV_SOUND_IsSamplePlaying(s32 sample);
void ORV_SOUND_SetSampleVolume(s32 sample, float volume);
void ORV_SOUND_SetSamplePitch(s32 sample, float pitch);
float ORV_SOUND_SampleLengthMs(s32 sample);
void ORV_SOUND_MoveSample(s32 sample, const SOUND_VEC* position);
void ORV_SOUND_MoveSampleToObject(s32 sample, IO_RECORD* io);
s32 ORV_SOUND_PlayGameSample(s32 sample, float pitch, u32 play_count);
s32 ORV_SOUND_PlayMenuSample(s32 sample, float pitch, u32 play_count);
s32 ORV_SOUND_PlayAtPoint(s32 sample, const SOUND_VEC* position, float pitch, u32 play_count);
s32 ORV_SOUND_PlayObjectSample(s32 sample, const SOUND_VEC* position);
// Loads the file as a sample of its own and plays it (at the object, or unplaced without one;
// play_count 0 loops); the sample is freed by a later call once it no longer sounds, so the
// identifier answered is good for stopping it only while it plays.
s32 ORV_SOUND_PlayFileNow(const char* file, IO_RECORD* io, float pitch, u32 play_count);
s32 ORV_SOUND_PlayVoiceLine(const char* name, IO_RECORD* io);
s32 ORV_SOUND_PlayVoiceFile(const char* path);
// Material sounds: the duration in ms (the length divided by the pitch), 0 when nothing
// was found or sound is off, -1 when refused by the cut-off.
s32 ORV_SOUND_PlayCollisionPair(int material_a, int material_b, float volume, float noise_divisor,
                                const SOUND_VEC* position, IO_RECORD* source);
s32 ORV_SOUND_PlayMaterialHit(const char* sound_class, const char* material, float volume, float noise_divisor,
                              const SOUND_VEC* position, IO_RECORD* source);

// Ambiances. Names get the extension ".amb" unless they already end with it.
s32 ORV_SOUND_StartAmbiance(const char* name, u32 play_count, float volume);
s32 ORV_SOUND_SwitchAmbiance(const char* name, u32 play_count, float volume);
s32 ORV_SOUND_MuteAmbianceTrack(const char* ambiance, const char* track, bool mute);
void ORV_SOUND_DeleteAllAmbiances();
s32 ORV_SOUND_StartMenuAmbiance(const char* name);
s32 ORV_SOUND_CurrentSwitchAmbiance();

// Saved ambiance records (268 bytes each: name[256], volume, play count, user data).
constexpr size_t ORV_SOUND_SavedAmbianceSize = 268;
void ORV_SOUND_StoreAmbiances(std::vector<u8>* records, u32* byte_count);
void ORV_SOUND_RestoreAmbiances(const u8* records, u32 byte_count);

// Animation frame samples across a restart of the layer.
void ORV_SOUND_SaveAnimationSamples();
void ORV_SOUND_RestoreAnimationSamples();
