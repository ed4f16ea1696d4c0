// Synthesised tones and noise written as RIFF WAVE, plus the ".amb", ".sef" and table files.
#include "tools/sample_sounds/sample_sounds.h"

#include <cmath>

#include "app/sound/sound_tables.h"
#include "platform/seltik/formats.h"

using namespace platform::seltik;

namespace {

constexpr u32 kRate = 22050;
constexpr float kPi = 3.14159265f;

struct Noise {
  u32 seed;
  float Next() {
    seed = seed * 1103515245u + 12345u;
    return static_cast<float>((seed >> 8) & 0xFFFF) / 32767.5f - 1.0f;
  }
};

// A mono 16-bit sound of `ms` from a generator of the frame index, with 5 ms ramps at both
// ends (none for loops, whose tones run whole periods so that they join cleanly).
template <typename F>
std::vector<u8> Sound(u32 ms, bool loop, F sample) {
  WaveData w;
  w.frequency = kRate;
  w.channels = 1;
  w.bits = 16;
  u32 frames = kRate * ms / 1000, ramp = kRate / 200;
  for (u32 i = 0; i < frames; ++i) {
    float env = 1.0f;
    if (!loop) {
      if (i < ramp) env = static_cast<float>(i) / ramp;
      if (frames - i < ramp) env = static_cast<float>(frames - i) / ramp;
    }
    float v = sample(i) * env;
    s16 s = static_cast<s16>(std::lround(std::fmax(-1.0f, std::fmin(1.0f, v)) * 32767.0f));
    w.pcm.push_back(static_cast<u8>(s));
    w.pcm.push_back(static_cast<u8>(static_cast<u16>(s) >> 8));
  }
  std::vector<u8> out;
  WriteWave(w, &out);
  return out;
}

// A tone whose frequency fits a whole number of periods in the sound (for loops).
std::vector<u8> Tone(float hz, u32 ms, float amplitude, bool loop) {
  float periods = std::round(hz * ms / 1000.0f);
  float f = periods * 1000.0f / ms;
  return Sound(ms, loop, [=](u32 i) { return amplitude * std::sin(2 * kPi * f * i / kRate); });
}

// Noise decaying over the sound: a knock, a step, a splash.
std::vector<u8> Burst(u32 seed, u32 ms, float amplitude, float decay_per_ms) {
  Noise n{seed};
  return Sound(ms, false, [=](u32 i) mutable {
    float t_ms = 1000.0f * i / kRate;
    return amplitude * n.Next() * std::exp(-decay_per_ms * t_ms);
  });
}

std::vector<u8> Text(const std::string& s) { return std::vector<u8>(s.begin(), s.end()); }

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

}  // namespace

std::vector<SAMPLE_MEMBER> SAMPLE_BuildSounds() {
  std::vector<SAMPLE_MEMBER> out;
  auto add = [&](std::string path, std::vector<u8> bytes) { out.push_back({std::move(path), std::move(bytes)}); };

  // The fixed samples: loops are a second of steady tone, noises a burst, the rest a blip.
  for (int i = 0; i < SND_FIXED_COUNT; ++i) {
    std::string name = ORV_SOUND_FixedSampleName(i);
    float hz = 220.0f + 15.0f * static_cast<float>(i);
    std::vector<u8> wav;
    if (Contains(name, "loop") || Contains(name, "ambient") || Contains(name, "fire_place")) {
      wav = Tone(hz, 1000, 0.3f, true);
    } else if (Contains(name, "whoosh") || Contains(name, "quake") || Contains(name, "plouf") ||
               Contains(name, "explosion") || Contains(name, "torch")) {
      wav = Burst(static_cast<u32>(i) + 1, 400, 0.5f, 0.008f);
    } else {
      wav = Tone(hz, 150, 0.4f, false);
    }
    add("sfx\\" + name, std::move(wav));
  }

  // One collision sound per pair of materials (the first of the five variants).
  std::string name_a, name_b;
  for (int a = 1; a <= 11; ++a)
    for (int b = a; b <= 11; ++b) {
      ORV_SOUND_MaterialName(a, &name_a);
      ORV_SOUND_MaterialName(b, &name_b);
      add("sfx\\" + name_a + "_on_" + name_b + "_1.wav", Burst(static_cast<u32>(a * 17 + b), 120, 0.6f, 0.03f));
    }

  // Footsteps: two variants per floor material, for the shoe and bare-foot classes.
  const char* floors[] = {"stone", "wood", "gravel", "earth", "water"};
  std::string step_table;
  for (const char* foot : {"FOOT_SHOE", "FOOT_BARE"}) {
    step_table += std::string("[") + foot + "]\r\n";
    for (const char* floor : floors) {
      std::string base = std::string("step_") + (foot[5] == 'S' ? "shoe_" : "bare_") + floor;
      step_table += std::string(floor) + " = " + base + "\r\n";
      u32 seed = static_cast<u32>(base.size() * 31 + floor[0]);
      add("sfx\\" + base + ".wav", Burst(seed, 90, 0.5f, 0.04f));
      add("sfx\\" + base + "1.wav", Burst(seed + 7, 90, 0.5f, 0.05f));
    }
  }
  add("localisation\\snd_step.ini", Text("// footsteps: floor material = sample base name\r\n" + step_table));
  add("localisation\\snd_armor.ini", Text("[armor]\r\nflesh = step_bare_earth\r\n"));
  add("localisation\\snd_weapon.ini", Text("[sword]\r\nmetal = step_shoe_stone\r\nwood = step_shoe_wood\r\n"));
  add("localisation\\presence.ini", Text("[presence]\r\nsfx_quake = 300\r\nmagic_spell_explosion = 200\r\n"));

  // The menu ambiance: a low drone with a quieter airy track, and a muted chime track.
  add("sfx\\amb_drone.wav", Tone(110.0f, 2000, 0.4f, true));
  Noise air{99};
  add("sfx\\amb_air.wav", Sound(2000, true, [&](u32) { return 0.15f * air.Next(); }));
  AmbianceDesc menu;
  menu.tracks.push_back({"drone", "amb_drone.wav", 0.8f, 1.0f, 0});
  menu.tracks.push_back({"air", "amb_air.wav", 0.5f, 1.0f, 0});
  menu.tracks.push_back({"chime", "menu_loop.wav", 0.6f, 1.0f, kAmbianceTrackMuted});
  std::vector<u8> amb;
  WriteAmbiance(menu, &amb);
  add("sfx\\ambiance\\ambient_menu.amb", std::move(amb));
  // The fog room's ambiance, played while the player stands in its zone: the drone lower.
  add("sfx\\amb_room_drone.wav", Tone(82.5f, 2000, 0.35f, true));
  AmbianceDesc room;
  room.tracks.push_back({"drone", "amb_room_drone.wav", 0.7f, 1.0f, 0});
  room.tracks.push_back({"air", "amb_air.wav", 0.4f, 1.0f, 0});
  std::vector<u8> room_amb;
  WriteAmbiance(room, &room_amb);
  add("sfx\\ambiance\\ambient_room.amb", std::move(room_amb));

  // The environment the start-up selects: a stone alley.
  EnvironmentDesc alley;
  alley.decay_time = 1.8f;
  alley.reflections_gain = 0.25f;
  alley.late_gain = 1.0f;
  alley.diffusion = 0.3f;
  std::vector<u8> sef;
  WriteEnvironment(alley, &sef);
  add("sfx\\environment\\alley.sef", std::move(sef));
  return out;
}
