// The sound layer's ambiances: started, switched with fades, muted, saved and restored;
// and the animation frame samples kept across a restart of the layer.
#include <string_view>

#include "app/sound/sound_layer.h"
#include "app/sound/sound_layer_internal.h"
#include "platform/base/le.h"
#include "platform/strings/strings.h"

using namespace SELTIK;
using namespace sound_detail;

namespace {

constexpr u32 kSwitchFadeMs = 2000;

// Ambiance user data: who started it. Only the first two are saved.
constexpr std::intptr_t kUserStarted = 1;
constexpr std::intptr_t kUserSwitchable = 2;
constexpr std::intptr_t kUserMenu = 0;

std::vector<std::string> g_animation_samples;  // names in the hook's walking order ("" = none)

std::string AmbianceName(const char* name) {
  std::string n = name ? name : "";
  if (n.size() < 4 || !platform::strings::EqualsNoCase(std::string_view(n).substr(n.size() - 4), ".amb")) n += ".amb";
  return n;
}

}  // namespace

s32 ORV_SOUND_StartAmbiance(const char* name, u32 play_count, float volume) {
  if (!g_initialised || !name) return -1;
  std::string n = AmbianceName(name);
  s32 amb = sklGetAmbiance(n.c_str());
  if (amb != -1) {
    if (volume <= 0) {
      sklDeleteAmbiance(amb);
      if (amb == g_switch_ambiance) g_switch_ambiance = -1;
      return -1;
    }
    sklSetAmbianceVolume(amb, volume);
    return amb;
  }
  if (volume == 0) return -1;
  amb = sklCreateAmbiance(n.c_str());
  if (amb == -1) return -1;
  sklSetAmbianceUserData(amb, kUserStarted);
  sklChannel ch = Channel(kGameAmbiance, ORV_SOUND_MixerGameAmbiance, volume);
  sklAmbiancePlay(amb, &ch, play_count, 0);
  return amb;
}

s32 ORV_SOUND_SwitchAmbiance(const char* name, u32 play_count, float volume) {
  if (!g_initialised || !name) return -1;
  if (std::string_view(name) == "NONE") {
    if (g_switch_ambiance != -1) sklAmbianceStop(g_switch_ambiance, kSwitchFadeMs);
    g_switch_ambiance = -1;
    return -1;
  }
  std::string n = AmbianceName(name);
  s32 amb = sklGetAmbiance(n.c_str());
  if (amb == -1) {
    amb = sklCreateAmbiance(n.c_str());
    if (amb == -1) return -1;
    sklSetAmbianceUserData(amb, kUserSwitchable);
  }
  if (amb == g_switch_ambiance) return amb;
  if (g_switch_ambiance != -1) sklAmbianceStop(g_switch_ambiance, kSwitchFadeMs);
  sklChannel ch = Channel(kGameAmbiance, ORV_SOUND_MixerGameAmbiance, volume);
  sklAmbiancePlay(amb, &ch, play_count, kSwitchFadeMs);
  g_switch_ambiance = amb;
  return amb;
}

s32 ORV_SOUND_MuteAmbianceTrack(const char* ambiance, const char* track, bool mute) {
  if (!g_initialised || !ambiance || !track) return -1;
  s32 amb = sklGetAmbiance(AmbianceName(ambiance).c_str());
  s32 id = -1;
  if (amb == -1 || sklGetAmbianceTrackID(amb, track, &id) != SKL_OK) return -1;
  sklMuteAmbianceTrack(amb, id, mute);
  return amb;
}

void ORV_SOUND_DeleteAllAmbiances() {
  if (!g_initialised) return;
  for (s32 amb = sklGetNextAmbiance(-1); amb != -1; amb = sklGetNextAmbiance(-1)) sklDeleteAmbiance(amb);
  g_switch_ambiance = g_menu_ambiance = -1;
}

s32 ORV_SOUND_StartMenuAmbiance(const char* name) {
  if (!g_initialised || !name) return -1;
  if (g_menu_ambiance != -1) sklDeleteAmbiance(g_menu_ambiance);
  g_menu_ambiance = sklCreateAmbiance(name);
  if (g_menu_ambiance == -1) return -1;
  sklSetAmbianceUserData(g_menu_ambiance, kUserMenu);
  sklChannel ch = Channel(kFlat, ORV_SOUND_MixerMenuAmbiance);
  sklAmbiancePlay(g_menu_ambiance, &ch, 0, 0);
  return g_menu_ambiance;
}

s32 ORV_SOUND_CurrentSwitchAmbiance() { return g_switch_ambiance; }

void ORV_SOUND_StoreAmbiances(std::vector<u8>* records, u32* byte_count) {
  le::ByteWriter w;
  if (g_initialised) {
    for (s32 amb = sklGetNextAmbiance(-1); amb != -1; amb = sklGetNextAmbiance(amb)) {
      std::intptr_t user = 0;
      sklGetAmbianceUserData(amb, &user);
      if (user != kUserStarted && user != kUserSwitchable) continue;
      char name[256] = {};
      sklGetAmbianceName(amb, name, 255);  // always terminated within the field
      float volume = 0;
      sklGetAmbianceVolume(amb, &volume);
      w.bytes(name, sizeof name);
      w.f32(volume);
      w.u32_(sklIsAmbianceLooped(amb) ? 0 : 1);
      w.u32_(static_cast<u32>(user));
    }
  }
  *byte_count = static_cast<u32>(w.size());
  *records = std::move(w.buffer());
}

void ORV_SOUND_RestoreAmbiances(const u8* records, u32 byte_count) {
  if (!records) return;
  le::ByteReader r(records, byte_count);
  while (r.remaining() >= ORV_SOUND_SavedAmbianceSize) {
    char name[257] = {};
    r.bytes(name, 256);  // the extra byte keeps a record without terminator terminated
    float volume = r.f32();
    u32 play_count = r.u32_();
    u32 user = r.u32_();
    if (user == kUserStarted) ORV_SOUND_StartAmbiance(name, play_count, volume);
    if (user == kUserSwitchable) ORV_SOUND_SwitchAmbiance(name, play_count, volume);
  }
}

void ORV_SOUND_SaveAnimationSamples() {
  g_animation_samples.clear();
  ORV_SOUND_Hooks().for_each_animation_sample(
      [](s32* sample, void*) { g_animation_samples.push_back(*sample == -1 ? std::string() : SampleName(*sample)); },
      nullptr);
}

void ORV_SOUND_RestoreAnimationSamples() {
  size_t index = 0;
  ORV_SOUND_Hooks().for_each_animation_sample(
      [](s32* sample, void* ctx) {
        size_t& i = *static_cast<size_t*>(ctx);
        if (i < g_animation_samples.size() && !g_animation_samples[i].empty())
          *sample = g_initialised ? sklCreateSample(g_animation_samples[i].c_str()) : -1;
        ++i;
      },
      &index);
  g_animation_samples.clear();
}
