// A sound layer over the loopback output, in a game folder holding the test's archives and
// tables.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/base/build_config.h"
#include "app/base/config_values.h"
#include "app/base/root_directory.h"
#include "app/files/lookup.h"
#include "app/math/camera.h"
#include "app/sound/sound_hooks.h"
#include "app/sound/sound_layer.h"
#include "app/sound/sound_tables.h"
#include "app/sys/paths.h"
#include "platform/fs/fs.h"
#include "platform/seltik/formats.h"
#include "platform/seltik/loopback.h"
#include "tests/app/files/archive_fixture.h"
#include "tests/support/temp_dir.h"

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

// What the game folder holds, written to disk before each start (Startup): loose files and the
// members of each archive, by their paths relative to the game folder.
struct World {
  std::map<std::string, std::vector<u8>> loose;                        // "sfx\\x.wav"
  std::map<std::string, std::map<std::string, std::vector<u8>>> packs;  // "sfx.pak" -> "sfx\\x.wav"
  std::map<std::string, std::string> misc;
  std::vector<SOUND_VEC> splashes;
  int noises = 0;
  std::vector<s32> animation_samples;
};
inline World g_world;

// The sound layer over the loopback output, in a game folder of its own: the settings file's
// keys, the particles' splashes, the characters' noises and the animation cache are the
// test's; files, archives, the camera and the configuration are the program's own.
class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KREPA_SetBuildConfiguration(true);
    SELTIK::sklLoopbackTakeClock();  // the layer's audio thread must not consume sound
    g_world = World{};
    g_world.packs["sfx.pak"]["sfx\\menu_click.wav"] = Tone(200);
    g_world.packs["speech.pak"]["speech\\english\\hello.wav"] = Tone(500);
    saved_root_ = KREPA_RootDirectory;
    saved_camera_ = active_camera;
    saved_config_ = g_config;
    platform::fs::SetGameDirectory(dir_.path().string());
    KREPA_RootDirectory = PathStandardize(platform::fs::CurrentDirectoryGamePath());
    PAK_ResetLookup();
    config_ = CONFIG_VALUES{};
    g_config = &config_;
    camera_ = HOLVA_DefaultCamera();
    active_camera = &camera_;
    PlaceCamera({0, 0, 0});
    SOUND_HOOKS& s = ORV_SOUND_Hooks();
    s = SOUND_HOOKS{};
    s.config_misc = [](const char* key) { return g_world.misc[key]; };
    s.water_splash = [](const SOUND_VEC& at) { g_world.splashes.push_back(at); };
    s.emit_audible_sound = [](const SOUND_VEC&, IO_RECORD*, float, float) { ++g_world.noises; };
    s.for_each_animation_sample = [](void (*visit)(s32*, void*), void* ctx) {
      for (s32& id : g_world.animation_samples) visit(&id, ctx);
    };
  }
  void TearDown() override {
    ORV_SOUND_Shutdown();
    ORV_SOUND_Hooks() = SOUND_HOOKS{};
    SELTIK::sklSetFileSource(nullptr);
    active_camera = saved_camera_;
    g_config = saved_config_;
    KREPA_RootDirectory = saved_root_;
    PAK_ResetLookup();
  }
  // The game folder's files as g_world describes them (what was written before and is no
  // longer described is removed), then ORV_SOUND_Startup.
  int Startup() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path(), ec))
      std::filesystem::remove_all(entry.path(), ec);
    for (const auto& [path, bytes] : g_world.loose) Put(path, bytes);
    for (const auto& [pack, members] : g_world.packs) {
      pak_test::RawArchive archive;
      for (const auto& [member, bytes] : members) {
        const size_t slash = member.find_last_of('\\');
        archive.AddStored(slash == std::string::npos ? "" : member.substr(0, slash + 1),
                          slash == std::string::npos ? member : member.substr(slash + 1), bytes);
      }
      Put(pack, archive.Finish());
    }
    platform::fs::InvalidateCache();
    return ORV_SOUND_Startup(nullptr);
  }
  // The camera the listener stands at (the active camera).
  void PlaceCamera(const SOUND_VEC& at, float yaw = 0) {
    camera_.transform.pos = at;
    camera_.angle.y = yaw;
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
  CONFIG_VALUES config_;

 private:
  void Put(std::string path, const std::vector<u8>& bytes) {
    for (char& c : path)
      if (c == '\\') c = '/';
    dir_.Put(path, std::string(bytes.begin(), bytes.end()));
  }
  orv_test::TempDir dir_{"orv_sound"};
  CAMERA_STATE camera_;
  CAMERA_STATE* saved_camera_ = nullptr;
  CONFIG_VALUES* saved_config_ = nullptr;
  std::string saved_root_;
};

}  // namespace soundtest
