// A sound layer over the loopback output, with the game's archives and tables in memory.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/base/build_config.h"
#include "app/sound/sound_layer.h"
#include "app/sound/sound_services.h"
#include "app/sound/sound_tables.h"
#include "platform/seltik/formats.h"
#include "platform/seltik/loopback.h"

namespace soundtest {

constexpr u32 kRate = 22050;

inline std::vector<u8> Tone(u32 ms, float amplitude = 0.5f) {
  SELTIK::WaveData w;
  w.frequency = kRate;
  w.channels = 1;
  w.bits = 16;
  for (u32 i = 0; i < kRate * ms / 1000; ++i) {
    s16 s = static_cast<s16>(std::lround(std::sin(2.0f * 3.14159265f * 440.0f * i / kRate) * amplitude * 32767));
    w.pcm.push_back(static_cast<u8>(s));
    w.pcm.push_back(static_cast<u8>(static_cast<u16>(s) >> 8));
  }
  std::vector<u8> out;
  SELTIK::WriteWave(w, &out);
  return out;
}

inline float FastDistance(const SOUND_VEC& a, const SOUND_VEC& b) { return HOLVA_FastDistance(&a, &b); }

struct World {
  std::map<std::string, std::vector<u8>> loose;                        // full game paths
  std::map<std::string, std::map<std::string, std::vector<u8>>> packs;  // pack path -> members
  std::vector<std::string> environments;
  std::vector<std::string> boxes;
  bool has_camera = false;
  SOUND_VEC camera{};
  float camera_yaw = 0;
  std::map<std::string, std::string> misc;
  bool reverb = false;
  std::vector<SOUND_VEC> splashes;
  int noises = 0;
  std::vector<s32> animation_samples;
};
inline World g_world;

inline const SELTIK::sklFileSource* LibraryFiles() {
  static SELTIK::sklFileSource src = [] {
    SELTIK::sklFileSource s;
    s.open_pack = [](const char* path, void*) -> void* {
      auto it = g_world.packs.find(path);
      return it == g_world.packs.end() ? nullptr : &it->second;
    };
    s.read_pack_file = [](void* pack, const char* name, std::vector<u8>* out, void*) {
      auto* m = static_cast<std::map<std::string, std::vector<u8>>*>(pack);
      auto it = m->find(name);
      if (it == m->end()) return false;
      *out = it->second;
      return true;
    };
    s.close_pack = [](void*, void*) {};
    s.read_file = [](const char* path, std::vector<u8>* out, void*) {
      auto it = g_world.loose.find(path);
      if (it == g_world.loose.end()) return false;
      *out = it->second;
      return true;
    };
    return s;
  }();
  return &src;
}

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KREPA_SetBuildConfiguration(true);
    SELTIK::sklLoopbackTakeClock();  // the layer's audio thread must not consume sound
    g_world = World{};
    g_world.packs["\\game\\sfx.pak"]["sfx\\menu_click.wav"] = Tone(200);
    g_world.packs["\\game\\speech.pak"]["speech\\english\\hello.wav"] = Tone(500);
    ORV_SOUND_ResetServices();
    SOUND_SERVICES& s = ORV_SOUND_Services();
    s.root = [] { return std::string("\\game\\"); };
    s.load_file = [](const std::string& path, std::vector<u8>* out) {
      auto it = g_world.loose.find(path);
      if (it == g_world.loose.end()) return false;
      *out = it->second;
      return true;
    };
    s.file_exists = [](const std::string& path) { return g_world.packs.count(path) || g_world.loose.count(path); };
    s.list_environments = [](const std::string&, std::vector<std::string>* names) { *names = g_world.environments; };
    s.library_files = LibraryFiles;
    s.config_misc = [](const char* key) { return g_world.misc[key]; };
    s.config_reverb = [] { return g_world.reverb; };
    s.fatal_box = [](const char* text, const char*) { g_world.boxes.push_back(text); };
    s.message_box = [](const char* text, const char*) { g_world.boxes.push_back(text); };
    s.camera = [](SOUND_VEC* p, float* yaw) {
      *p = g_world.camera;
      *yaw = g_world.camera_yaw;
      return g_world.has_camera;
    };
    s.water_splash = [](const SOUND_VEC& at) { g_world.splashes.push_back(at); };
    s.emit_audible_sound = [](const SOUND_VEC&, IO_RECORD*, float, float) { ++g_world.noises; };
    s.for_each_animation_sample = [](void (*visit)(s32*, void*), void* ctx) {
      for (s32& id : g_world.animation_samples) visit(&id, ctx);
    };
  }
  void TearDown() override {
    ORV_SOUND_Shutdown();
    ORV_SOUND_ResetServices();
    SELTIK::sklSetFileSource(nullptr);
  }
  // Root mean square of what the next `ms` milliseconds sound like (both channels).
  static double Heard(u32 ms, u32 skip_ms = 0) {
    std::vector<s16> pcm(size_t(kRate) * ms / 1000 * 2);
    EXPECT_EQ(SELTIK::sklLoopbackRender(pcm.data(), static_cast<u32>(pcm.size() / 2)), SELTIK::SKL_OK);
    double sum = 0;
    size_t from = size_t(kRate) * skip_ms / 1000 * 2, n = 0;
    for (size_t i = from; i < pcm.size(); ++i, ++n) sum += double(pcm[i]) * pcm[i];
    return n ? std::sqrt(sum / n) / 32768.0 : 0.0;
  }
};

}  // namespace soundtest
