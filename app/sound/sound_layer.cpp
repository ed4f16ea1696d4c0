// The sound layer: life cycle, mixers, listener and the play operations.
#include "app/sound/sound_layer.h"

#include <cmath>

#include "app/sound/audio_thread.h"
#include "app/base/build_config.h"
#include "app/base/config_values.h"
#include "app/base/exit_routine.h"
#include "app/base/root_directory.h"
#include "app/interactive/io_engine_part.h"
#include "app/math/camera.h"
#include "app/sound/sound_files.h"
#include "app/sound/sound_layer_internal.h"
#include "app/sound/sound_tables.h"
#include "platform/base/log.h"
#include "platform/fs/fs.h"
#include "app/sys/paths.h"
#include "platform/random/random.h"
#include "platform/strings/strings.h"
#include "platform/window/msgbox.h"

using namespace SELTIK;
using namespace sound_detail;

s32 ORV_SOUND_MixerGame = -1, ORV_SOUND_MixerGameEffects = -1, ORV_SOUND_MixerGameSpeech = -1,
    ORV_SOUND_MixerGameAmbiance = -1;
s32 ORV_SOUND_MixerMenu = -1, ORV_SOUND_MixerMenuEffects = -1, ORV_SOUND_MixerMenuSpeech = -1,
    ORV_SOUND_MixerMenuAmbiance = -1;

namespace sound_detail {

bool g_initialised = false;
s32 g_switch_ambiance = -1;
s32 g_menu_ambiance = -1;

sklChannel Channel(u32 flags, s32 mixer, float volume) {
  sklChannel ch;
  ch.flags = flags;
  ch.mixer = mixer;
  ch.volume = volume;
  return ch;
}

std::string SampleName(s32 sample) {
  char name[256] = {};
  sklGetSampleName(sample, name, 255);
  return name;
}

}  // namespace sound_detail

namespace {

// The samples PlayFileNow made: each is loaded for its one play, so it is freed once it no
// longer sounds (looping ones while they loop, paused ones while paused are kept).
std::vector<s32> g_file_samples;

void FreeFinishedFileSamples() {
  size_t kept = 0;
  for (s32 id : g_file_samples) {
    if (sklIsSamplePlaying(id)) g_file_samples[kept++] = id;
    else sklDeleteSample(id);
  }
  g_file_samples.resize(kept);
}

// Channel flags of the play operations.
constexpr u32 kAtPoint = SKL_CHANNEL_VOLUME | SKL_CHANNEL_POSITION |       // 0x624
                         SKL_CHANNEL_MIN_DISTANCE | SKL_CHANNEL_MAX_DISTANCE;
constexpr u32 kSpeechAtPoint = kAtPoint | SKL_CHANNEL_PRIORITY;            // 0x8624

constexpr float kMinFallOff = 200.0f;
constexpr float kMaxFallOff = 2200.0f;

bool g_reverb_bit = false;

SOUND_HOOKS& Hooks() { return ORV_SOUND_Hooks(); }

// The listener's place: the active camera's position and facing angle (yaw, degrees).
SOUND_VEC CameraPosition() { return active_camera->transform.pos; }
float CameraYaw() { return active_camera->angle.y; }

sklVector Skl(const SOUND_VEC& v) { return sklVector{v.x, v.y, v.z}; }

bool MiscOn(const char* key) {
  std::string v = Hooks().config_misc(key);
  return !v.empty() && v != "0";
}

void WithPitch(sklChannel* ch, float pitch) {
  if (pitch != 1.0f) {
    ch->flags |= SKL_CHANNEL_PITCH;
    ch->pitch = pitch;
  }
}

float PresenceOf(s32 sample) { return ORV_SOUND_GetPresence(SampleName(sample)); }

// True when the point lies beyond the cut-off from the active camera.
bool BeyondCutOff(const SOUND_VEC& at) {
  const SOUND_VEC cam = CameraPosition();
  return HOLVA_FastDistance(&cam, &at) > ORV_SOUND_CutOffDistance;
}

// The object's position (none for null).
SOUND_VEC ObjectPosition(IO_RECORD* io) { return io ? IO_Engine(io)->position : SOUND_VEC{}; }

SOUND_VEC FrontPoint(const SOUND_VEC& from, float yaw_degrees) {
  float a = yaw_degrees * HOLVA_DEG2RAD;
  return SOUND_VEC{from.x - std::sin(a) * 100.0f, from.y - 100.0f, from.z + std::cos(a) * 100.0f};
}

// Where a sound of an object comes from: the listener's front point for the player seen
// through its own eyes and for the object the view belongs to; else the object's position.
SOUND_VEC ObjectSoundPosition(IO_RECORD* io) {
  bool player_eye = io == ORV_SOUND_PlayerObject() && ORV_SOUND_CameraIsPlayerEye();
  if (player_eye || Hooks().object_owns_view(io)) return ORV_SOUND_GetListenerFrontPoint(io);
  return ObjectPosition(io);
}

s32 LengthOverPitch(s32 sample, float pitch) {
  u32 ms = 0;
  sklGetSampleLength(sample, &ms, SKL_UNIT_MS);
  return static_cast<s32>(static_cast<float>(ms) / pitch);
}

float Random01() { return static_cast<float>(platform::random::Rand()) / 32767.0f; }

// Plays a material sound at the resolved position; the shared tail of the two players.
s32 PlayMaterialSample(s32 sample, float volume, float pitch, const SOUND_VEC& at) {
  sklChannel ch = Channel(kAtPoint | SKL_CHANNEL_PITCH, ORV_SOUND_MixerGameEffects, volume);
  float presence = PresenceOf(sample);
  ch.min_distance = kMinFallOff * presence;
  ch.max_distance = kMaxFallOff * presence;
  ch.position = Skl(at);
  ch.pitch = pitch;
  if (sklSamplePlay(sample, &ch, 1) != SKL_OK) return 0;
  return LengthOverPitch(sample, pitch);
}

bool AddPackIfExists(const std::string& path) {
  if (!ORV_SOUND_GameFileExists(path)) return false;
  return sklAddResourcePack(path.c_str()) == SKL_OK;
}

// A required sound archive that could not be added: the log names it in its real path (the
// box that follows names no file).
void SayRequiredPack(const std::string& path) {
  plog::Printf(plog::Level::Error, "sound: the archive %s is %s", platform::fs::RealPathForMessage(path).c_str(),
               ORV_SOUND_GameFileExists(path) ? "damaged" : "missing");
}

// Start-up steps 2 to 5; false on any failure.
bool StartLibrary(HWND window) {
  sklSetFileSource(ORV_SOUND_LibraryFiles());
  bool no_reverb = MiscOn("forcenoeax") || !(g_config != nullptr && g_config->eax);
  if ((no_reverb ? sklInitForceNoEAX(window) : sklInit(window)) != SKL_OK) return false;
  const std::string root = KREPA_RootDirectory;
  if (sklEnable(SKL_FLAG_3D) != SKL_OK || sklSetRootPath(root.c_str()) != SKL_OK ||
      sklSetSamplePath("sfx\\") != SKL_OK || sklSetAmbiancePath("sfx\\ambiance\\") != SKL_OK ||
      sklSetEnvironmentPath("sfx\\environment\\") != SKL_OK)
    return false;

  struct Tree {
    s32* root;
    s32* children[3];
  } trees[] = {
      {&ORV_SOUND_MixerGame, {&ORV_SOUND_MixerGameEffects, &ORV_SOUND_MixerGameSpeech, &ORV_SOUND_MixerGameAmbiance}},
      {&ORV_SOUND_MixerMenu, {&ORV_SOUND_MixerMenuEffects, &ORV_SOUND_MixerMenuSpeech, &ORV_SOUND_MixerMenuAmbiance}},
  };
  for (Tree& t : trees) {
    *t.root = sklCreateMixer();
    if (*t.root == -1) return false;
    for (s32* child : t.children) {
      *child = sklCreateMixer();
      if (*child == -1 || sklSetMixerParent(*child, *t.root) != SKL_OK) return false;
    }
  }

  sklFormat format{22050, 16, 2};
  sklSetOutputFormat(&format);
  sklEnable(SKL_FLAG_STREAMING);
  sklSetStreamLimit(2000);
  sklSetListenerUnitFactor(0.01f);
  sklSetListenerRolloffFactor(1.3f);

  if (KREPA_IsGameConfiguration()) {
    sklEnable(SKL_FLAG_RESOURCE_PACKS);
    for (const char* key : {"modsfx", "modspeech"}) {
      std::string mod = Hooks().config_misc(key);
      if (!mod.empty()) AddPackIfExists(root + mod);
    }
    bool sfx = AddPackIfExists(root + "sfx.pak");
    bool speech = AddPackIfExists(root + "speech.pak") || AddPackIfExists(root + "speech_default.pak");
    if (!sfx) SayRequiredPack(root + "sfx.pak");
    if (!speech) SayRequiredPack(root + "speech.pak");
    if (!sfx || !speech) {
      // The archives are missing or damaged: the library goes first, so that its device is
      // closed, then the box ends the program (code 1, as every start-up that cannot go on).
      ORV_SOUND_Shutdown();
      platform::window::MessageBox(nullptr, "Unable to Find Data File\nPlease Reinstall ORV Doltrin",
                                   "Orv Doltrin - Error", platform::window::MB_OK | platform::window::MB_ICONWARNING);
      KREPA_Exit(1);
    }
  }
  return true;
}

void ForgetMixers() {
  for (s32* m : {&ORV_SOUND_MixerGame, &ORV_SOUND_MixerGameEffects, &ORV_SOUND_MixerGameSpeech,
                 &ORV_SOUND_MixerGameAmbiance, &ORV_SOUND_MixerMenu, &ORV_SOUND_MixerMenuEffects,
                 &ORV_SOUND_MixerMenuSpeech, &ORV_SOUND_MixerMenuAmbiance})
    *m = -1;
}

}  // namespace

int ORV_SOUND_Startup(HWND window) {
  if (g_initialised) ORV_SOUND_Shutdown();
  if (!StartLibrary(window)) {
    sklClean();
    ForgetMixers();
    return -1;
  }
  ORV_SOUND_LoadFixedSamples();
  ORV_SOUND_LoadCollisionTable();
  ORV_SOUND_LoadMaterialTables();
  ORV_SOUND_LoadPresenceTable();
  ORV_SOUND_LoadEnvironments();
  g_switch_ambiance = g_menu_ambiance = -1;
  g_initialised = true;
  if (g_reverb_bit) {
    sklEnable(SKL_FLAG_REVERB);
    ORV_SOUND_SetEnvironment("alley.sef");
  }
  ORV_SOUND_StartUpdateThread();
  // Every way out of the program stops the thread and cleans the library (once each run).
  KREPA_RegisterShutdown("sound", ORV_SOUND_Shutdown);
  return 0;
}

void ORV_SOUND_Shutdown() {
  ORV_SOUND_ResetFixedSamples();
  ORV_SOUND_FreeMaterialTables();
  ORV_SOUND_FreePresenceTable();
  ORV_SOUND_StopUpdateThread();  // returns only once the thread has ended
  sklClean();
  g_file_samples.clear();  // the library freed them
  ForgetMixers();
  g_switch_ambiance = g_menu_ambiance = -1;
  g_reverb_bit = false;
  g_initialised = false;
}

bool ORV_SOUND_IsInitialised() { return g_initialised; }
void ORV_SOUND_ClearLevelHook() {}

void ORV_SOUND_SetReverb(bool enabled) {
  if (!g_initialised) return;
  if (enabled) {
    g_reverb_bit = sklEnable(SKL_FLAG_REVERB) == SKL_OK;
  } else {
    sklDisable(SKL_FLAG_REVERB);
    g_reverb_bit = false;
  }
}

bool ORV_SOUND_IsReverbEnabled() { return g_initialised && sklIsEnabled(SKL_FLAG_REVERB); }
bool ORV_SOUND_ReverbBit() { return g_reverb_bit; }

void ORV_SOUND_SetMixerVolume(s32 mixer, float volume) {
  if (g_initialised) sklSetMixerVolume(mixer, volume);
}

float ORV_SOUND_GetMixerVolume(s32 mixer) {
  float v = 0;
  if (!g_initialised || sklGetMixerVolume(mixer, &v) != SKL_OK) return 0;
  return v;
}

void ORV_SOUND_StopMixer(s32 mixer) {
  if (g_initialised) sklMixerStop(mixer);
}
void ORV_SOUND_PauseMixer(s32 mixer) {
  if (g_initialised) sklMixerPause(mixer);
}
void ORV_SOUND_ResumeMixer(s32 mixer) {
  if (g_initialised) sklMixerResume(mixer);
}

void ORV_SOUND_HandOverMixer(s32 from, s32 to) {
  if (!g_initialised) return;
  sklMixerPause(from);
  sklSetMixerVolume(to, ORV_SOUND_GetMixerVolume(from));
  sklMixerResume(to);
}

void ORV_SOUND_PlaceListener(const SOUND_VEC& position, const SOUND_VEC& front, const SOUND_VEC& up) {
  if (!g_initialised) return;
  sklVector p = Skl(position), f = Skl(front), u = Skl(up);
  sklSetListenerPosition(&p);
  sklSetListenerDirection(&f, &u);
}

void ORV_SOUND_SetEnvironment(const char* name) {
  if (!g_initialised) return;
  s32 env = sklGetEnvironment(name);
  if (env == -1) return;
  sklSetListenerEnvironment(env);
  sklSetEnvironmentRolloffFactor(env, 1.3f);
}

SOUND_VEC ORV_SOUND_GetListenerFrontPoint(IO_RECORD* io) {
  if (io) return FrontPoint(IO_Engine(io)->position, IO_Engine(io)->angles.y);
  return FrontPoint(CameraPosition(), CameraYaw());
}

s32 ORV_SOUND_LoadSample(const char* name) {
  if (!g_initialised || !name) return -1;
  return sklCreateSample((std::string(name) + ".wav").c_str());
}

void ORV_SOUND_FreeSample(s32 sample) {
  if (g_initialised && sample != -1) sklDeleteSample(sample);
}
void ORV_SOUND_StopSample(s32 sample) {
  if (g_initialised && sample != -1) sklSampleStop(sample);
}
bool ORV_SOUND_IsSamplePlaying(s32 sample) { return g_initialised && sample != -1 && sklIsSamplePlaying(sample); }
void ORV_SOUND_SetSampleVolume(s32 sample, float volume) {
  if (g_initialised && sample != -1) sklSetSampleVolume(sample, volume);
}
void ORV_SOUND_SetSamplePitch(s32 sample, float pitch) {
  if (g_initialised && sample != -1) sklSetSamplePitch(sample, pitch);
}

float ORV_SOUND_SampleLengthMs(s32 sample) {
  u32 ms = 0;
  if (!g_initialised || sample == -1 || sklGetSampleLength(sample, &ms, SKL_UNIT_MS) != SKL_OK) return 0;
  return static_cast<float>(ms);
}

void ORV_SOUND_MoveSample(s32 sample, const SOUND_VEC* position) {
  if (!g_initialised || sample == -1) return;
  sklVector at = Skl(position ? *position : Hooks().player_front_point());
  sklSetSamplePosition(sample, &at);
}

void ORV_SOUND_MoveSampleToObject(s32 sample, IO_RECORD* io) {
  if (!g_initialised || sample == -1 || !io) return;
  sklVector at = Skl(ObjectSoundPosition(io));
  sklSetSamplePosition(sample, &at);
}

namespace {
s32 PlayFlat(s32 sample, s32 mixer, float pitch, u32 play_count) {
  if (!g_initialised || sample == -1) return -1;
  sklChannel ch = Channel(kFlat, mixer);
  WithPitch(&ch, pitch);
  return sklSamplePlay(sample, &ch, play_count) == SKL_OK ? sample : -1;
}
}  // namespace

s32 ORV_SOUND_PlayGameSample(s32 sample, float pitch, u32 play_count) {
  return PlayFlat(sample, ORV_SOUND_MixerGameEffects, pitch, play_count);
}
s32 ORV_SOUND_PlayMenuSample(s32 sample, float pitch, u32 play_count) {
  return PlayFlat(sample, ORV_SOUND_MixerMenuEffects, pitch, play_count);
}

s32 ORV_SOUND_PlayAtPoint(s32 sample, const SOUND_VEC* position, float pitch, u32 play_count) {
  if (!g_initialised || sample == -1) return -1;
  if (position && BeyondCutOff(*position)) return -1;
  sklChannel ch = Channel(kAtPoint, ORV_SOUND_MixerGameEffects);
  float presence = PresenceOf(sample);
  ch.min_distance = kMinFallOff * presence;
  ch.max_distance = kMaxFallOff * presence;
  WithPitch(&ch, pitch);
  if (position) {
    ch.position = Skl(*position);
  } else {
    ch.position = sklVector{0, 0, 1};
    ch.flags |= SKL_CHANNEL_RELATIVE;
  }
  return sklSamplePlay(sample, &ch, play_count) == SKL_OK ? sample : -1;
}

s32 ORV_SOUND_PlayObjectSample(s32 sample, const SOUND_VEC* position) {
  if (!g_initialised || sample == -1) return -1;
  if (position) return ORV_SOUND_PlayAtPoint(sample, position, 1.0f, 1);
  return PlayFlat(sample, ORV_SOUND_MixerGameEffects, 1.0f, 1);
}

s32 ORV_SOUND_PlayFileNow(const char* file, IO_RECORD* io, float pitch, u32 play_count) {
  if (!g_initialised || !file) return -1;
  FreeFinishedFileSamples();
  sklChannel ch = Channel(kSpeechAtPoint, ORV_SOUND_MixerGameEffects);
  if (io) {
    SOUND_VEC at = Hooks().object_sound_position(io);
    if (play_count != 0 && BeyondCutOff(at)) return -1;
    ch.position = Skl(at);
  } else {
    ch.position = sklVector{0, 0, 100};
    ch.flags |= SKL_CHANNEL_RELATIVE;
  }
  s32 sample = sklCreateSample(file);
  if (sample == -1) return -1;
  ch.min_distance = kMinFallOff * PresenceOf(sample);
  ch.max_distance = kMaxFallOff;  // not scaled by the presence
  WithPitch(&ch, pitch);
  if (sklSamplePlay(sample, &ch, play_count) != SKL_OK) {
    sklDeleteSample(sample);
    return -1;
  }
  g_file_samples.push_back(sample);
  return sample;
}

s32 ORV_SOUND_PlayVoiceLine(const char* name, IO_RECORD* io) {
  if (!g_initialised || !name) return -1;
  sklChannel ch = Channel(kSpeechAtPoint, ORV_SOUND_MixerGameSpeech);
  ch.min_distance = kMinFallOff;
  ch.max_distance = kMaxFallOff;
  if (io) {
    if (BeyondCutOff(IO_Engine(io)->position)) return -1;
    ch.position = Skl(ObjectSoundPosition(io));
    if (IO_Engine(io)->object_flags & IO_NPC) WithPitch(&ch, Hooks().object_voice_pitch(io));
  } else {
    ch.position = sklVector{0, 0, 100};
    ch.flags |= SKL_CHANNEL_RELATIVE;
  }
  // The language is one name (the localisation's load refuses any other and reads english).
  const std::string language = g_language.empty() || !PathIsOneName(g_language) ? std::string("english") : g_language;
  std::string path = "speech\\" + language + "\\" + name + ".wav";
  s32 sample = sklCreateSample(path.c_str());
  if (sample == -1) return -1;
  return sklSamplePlay(sample, &ch, 1) == SKL_OK ? sample : -1;
}

s32 ORV_SOUND_PlayVoiceFile(const char* path) {
  if (!g_initialised || !path) return -1;
  s32 sample = sklCreateSample(path);
  if (sample == -1) return -1;
  {
    float a = CameraYaw() * HOLVA_DEG2RAD;
    SOUND_VEC front{-std::sin(a), 0, std::cos(a)};
    float len = std::sqrt(front.x * front.x + front.z * front.z);
    if (len > 0) front = SOUND_VEC{front.x / len, 0, front.z / len};
    ORV_SOUND_PlaceListener(CameraPosition(), front, SOUND_VEC{0, 1, 0});
  }
  sklChannel ch = Channel(kSpeechAtPoint, ORV_SOUND_MixerGameSpeech);
  ch.min_distance = kMinFallOff;
  ch.max_distance = kMaxFallOff;
  ch.position = Skl(ORV_SOUND_GetListenerFrontPoint(nullptr));
  return sklSamplePlay(sample, &ch, 1) == SKL_OK ? sample : -1;
}

s32 ORV_SOUND_PlayCollisionPair(int a, int b, float volume, float noise_divisor, const SOUND_VEC* position,
                                IO_RECORD* source) {
  if (!g_initialised || a <= 0 || b <= 0 || a >= ORV_MATERIAL_COUNT || b >= ORV_MATERIAL_COUNT) return 0;
  SOUND_VEC at = position ? *position : Hooks().player_front_point();
  if (a == ORV_MATERIAL_WATER || b == ORV_MATERIAL_WATER) Hooks().water_splash(at);
  s32 sample = ORV_SOUND_Collisions[a][b][0];
  if (sample == -1) return 0;
  if (position && BeyondCutOff(at)) return -1;
  Hooks().emit_audible_sound(at, source, noise_divisor, PresenceOf(sample));
  return PlayMaterialSample(sample, volume, 0.9f + 0.2f * Random01(), at);
}

s32 ORV_SOUND_PlayMaterialHit(const char* sound_class, const char* material, float volume, float noise_divisor,
                              const SOUND_VEC* position, IO_RECORD* source) {
  if (!g_initialised || !sound_class || !material || !*sound_class || !*material) return 0;
  SOUND_VEC at = position ? *position : Hooks().player_front_point();
  if (platform::strings::EqualsNoCase(material, "WATER")) Hooks().water_splash(at);
  SOUND_MATERIAL_ENTRY* e = ORV_SOUND_FindMaterialEntry(sound_class, material);
  if (!e || e->variant_count == 0) return 0;
  s32 sample = e->variants[e->next_variant];
  e->next_variant = (e->next_variant + 1) % e->variant_count;
  Hooks().emit_audible_sound(at, source, noise_divisor, PresenceOf(sample));
  if (position && BeyondCutOff(at)) return -1;
  return PlayMaterialSample(sample, volume, 0.975f + 0.5f * Random01(), at);
}
