// Writes the small sample game directory that the README's run command plays and the
// end-to-end tests run: the archives, the default configuration, the English localisation
// table, the fonts, the start-up movie with its list, the two logos and the level files of
// the start-up level and of "Level1", the objects with their class scripts, and a loose copy
// of the font for the editing configuration (which reads no archive). Deterministic: the same
// bytes on every build.
//
//   make-sample-game <output folder> <font file>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/lights/lights.h"
#include "game/persistence/level_file.h"
#include "platform/movie/movie.h"
#include "app/base/root_directory.h"
#include "app/files/lookup.h"
#include "platform/fs/fs.h"
#include "platform/strings/strings.h"
#include "tools/orv-pak/pak_tool.h"
#include "tools/make-sample-game/sample_textures.h"
#include "tools/orv-pak/pak_writer.h"
#include "tools/make-sample-game/sample_animations.h"
#include "tools/make-sample-game/sample_combat.h"
#include "tools/make-sample-game/sample_game_layout.h"
#include "tools/make-sample-game/sample_guards.h"
#include "tools/make-sample-game/sample_items.h"
#include "tools/make-sample-game/sample_movers.h"
#include "tools/make-sample-game/sample_level1_objects.h"
#include "tools/make-sample-game/sample_levels.h"
#include "tools/make-sample-game/sample_object_textures.h"
#include "tools/make-sample-game/sample_objects.h"
#include "tools/make-sample-game/sample_scripts.h"
#include "tools/sample_sounds/sample_sounds.h"

namespace fs = std::filesystem;

namespace {
// Every section the game looks up so far, with its English text.
const std::pair<const char*, const char*> kTexts[] = {
    {"unicode", "english"},
    {"note_hall", "The key to the far door lies in the chest by the north wall."},
    {"system_menus_options_input_customize_controls_button", "Button"},
    {"system_menus_options_input_customize_controls_wheelup", "Wheel Up"},
    {"system_menus_options_input_customize_controls_wheeldown", "Wheel Down"},
    {"system_menus_options_input_customize_controls_numlock", "Num Lock"},
    {"system_menus_options_input_customize_controls_home", "Home"},
    {"system_menus_options_input_customize_controls_end", "End"},
    {"system_menus_options_input_customize_controls_up", "Up"},
    {"system_menus_options_input_customize_controls_down", "Down"},
    {"system_menus_options_input_customize_controls_left", "Left"},
    {"system_menus_options_input_customize_controls_right", "Right"},
    {"system_menus_options_input_customize_controls_pageup", "Page Up"},
    {"system_menus_options_input_customize_controls_pagedown", "Page Down"},
    {"system_menus_options_input_customize_controls_insert", "Insert"},
    {"system_menus_options_input_customize_controls_delete", "Delete"},
};

const char kConfig[] =
    "[LANGUAGE]\r\nstring=english\r\n"
    "[FIRSTRUN]\r\nint=0\r\n"
    "[VIDEO]\r\nresolution=640x480\r\nbpp=32\r\nfull_screen=0\r\n"
    "[AUDIO]\r\neax=0\r\n";


std::vector<u8> Bytes(const std::string& s) { return std::vector<u8>(s.begin(), s.end()); }

std::vector<u8> EnglishTable() {
  std::string text = "// Orv Doltrin sample game: English texts\r\n";
  for (const auto& [section, value] : kTexts) text += std::string("[") + section + "]\r\nstring=\"" + value + "\"\r\n";
  std::u16string units = u"\uFEFF" + platform::strings::Utf8ToUtf16(text);
  std::vector<u8> out;
  for (char16_t u : units) {
    out.push_back(static_cast<u8>(u & 0xFF));
    out.push_back(static_cast<u8>(u >> 8));
  }
  return out;
}

// A 24-bit bottom-up BMP of w x h pixels (0x00RRGGBB, top row first).
std::vector<u8> Bmp(s32 w, s32 h, const std::vector<u32>& pixels) {
  const u32 row = static_cast<u32>((w * 3 + 3) & ~3), data = row * static_cast<u32>(h);
  std::vector<u8> out(54 + data, 0);
  auto put16 = [&](size_t at, u32 v) { out[at] = static_cast<u8>(v); out[at + 1] = static_cast<u8>(v >> 8); };
  auto put32 = [&](size_t at, u32 v) { put16(at, v & 0xFFFF); put16(at + 2, v >> 16); };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, static_cast<u32>(out.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<u32>(w));
  put32(22, static_cast<u32>(h));
  put16(26, 1);
  put16(28, 24);
  put32(34, data);
  for (s32 y = 0; y < h; ++y) {
    u8* dst = out.data() + 54 + static_cast<size_t>(h - 1 - y) * row;
    for (s32 x = 0; x < w; ++x) {
      const u32 c = pixels[static_cast<size_t>(y) * w + x];
      dst[3 * x] = static_cast<u8>(c);
      dst[3 * x + 1] = static_cast<u8>(c >> 8);
      dst[3 * x + 2] = static_cast<u8>(c >> 16);
    }
  }
  return out;
}

// The two logos: a framed disc on a gradient, in the start logo's blue or the maker's red.
std::vector<u8> Logo(u32 tint) {
  constexpr s32 kW = 256, kH = 256;
  std::vector<u32> px(static_cast<size_t>(kW) * kH);
  for (s32 y = 0; y < kH; ++y) {
    for (s32 x = 0; x < kW; ++x) {
      const s32 dx = x - kW / 2, dy = y - kH / 2;
      const bool disc = dx * dx + dy * dy < 80 * 80, ring = dx * dx + dy * dy < 96 * 96;
      const bool frame = x < 8 || y < 8 || x >= kW - 8 || y >= kH - 8;
      const u32 shade = static_cast<u32>(y / 2);
      u32 c = (shade << 16) | (shade << 8) | shade;
      if (ring) c = 0x202020;
      if (disc) c = tint;
      if (frame) c = 0xE0E0E0;
      px[static_cast<size_t>(y) * kW + x] = c;
    }
  }
  return Bmp(kW, kH, px);
}

// The start-up movie: three seconds at 25 frames per second of a square crossing a
// gradient, with a bar counting the frames.
bool WriteMovie(const fs::path& p) {
  constexpr s32 kW = 320, kH = 240, kFps = 25, kFrames = 75;
  std::vector<std::vector<u32>> frames(kFrames, std::vector<u32>(static_cast<size_t>(kW) * kH));
  for (s32 f = 0; f < kFrames; ++f) {
    std::vector<u32>& px = frames[static_cast<size_t>(f)];
    const s32 sx = 20 + f * 3, sy = 60 + (f % 25) * 2;
    for (s32 y = 0; y < kH; ++y) {
      for (s32 x = 0; x < kW; ++x) {
        u32 c = (static_cast<u32>(x * 255 / kW) << 16) | (static_cast<u32>(y * 255 / kH) << 8) | 0x40;
        if (x >= sx && x < sx + 64 && y >= sy && y < sy + 64) c = 0xF0F040;
        if (y >= kH - 16 && x < f * kW / kFrames) c = 0xFFFFFF;
        px[static_cast<size_t>(y) * kW + x] = c;
      }
    }
  }
  std::error_code ec;
  fs::create_directories(p.parent_path(), ec);
  std::string error;
  if (!platform::movie::WriteMovie(p.string(), kW, kH, kFps, frames, &error)) {
    std::fprintf(stderr, "make-sample-game: %s\n", error.c_str());
    return false;
  }
  return true;
}

// The level files of a converted sample level: its scene folder (the scene itself is
// converted by the background's code), the start position, two nodes, the fog of the far room,
// a zone with its ambiance and fog colour; the scene's lights with the fire light that
// flickers and has a flare, and the background's vertex colours the other lights were baked
// into.
std::pair<std::vector<u8>, std::vector<u8>> LevelFiles(const SAMPLE_LEVEL& sample) {
  const int number = sample.number;
  LEVEL_DATA level;
  level.user = "orv";
  level.has_scene = true;
  level.scene_path = "Graph\\Levels\\Level" + std::to_string(number) + "\\";
  level.background_polys = sample.background_polys;
  // The start: the scene's start point on the hall's floor (the level entry adds the anchor
  // the fast scene stores), looking the way the scene's start looks.
  level.edit_pos[0] = sample.start[0], level.edit_pos[1] = sample.start[1], level.edit_pos[2] = sample.start[2];
  level.angles[1] = sample.start_yaw;
  KLF_NODE hall, room;
  hall.name = "node_hall";
  hall.pos[0] = 300, hall.pos[2] = 300;
  hall.links = {"node_room"};
  room.name = "node_room";
  room.pos[0] = 1500, room.pos[2] = 300;
  room.links = {"node_hall"};
  level.nodes = {hall, room};
  KLF_FOG fog;
  for (int i = 0; i < 3; ++i) fog.pos[i] = sample.fog[i];
  fog.colour[0] = 0.6f, fog.colour[1] = 0.65f, fog.colour[2] = 0.75f;
  fog.size = 50, fog.scale = 10, fog.speed = 0.6f, fog.rotation_speed = 0.02f, fog.lifetime_ms = 4000, fog.frequency = 400;
  level.fogs.push_back(fog);
  KLF_PATH zone;
  zone.name = "zone_room";
  zone.zone_flags = 0x2 | 0x4 | 0x8;  // ambiance, fog colour and a nearer far clip
  zone.clip_depth = 1400;
  zone.pos[0] = 1500, zone.pos[2] = 300;
  zone.initial_pos[0] = 1500, zone.initial_pos[2] = 300;
  zone.fog_colour[0] = zone.fog_colour[1] = zone.fog_colour[2] = 0.4f;
  zone.ambiance_max_volume = 100;
  zone.height = 300;
  zone.ambiance = "ambient_room";
  for (float x : {-200.0f, 200.0f})
    for (float z : {-200.0f, 200.0f}) zone.pathways.push_back(KLF_PATHWAY{{x, 0, z}, 0, 0});
  level.paths.push_back(zone);
  if (number == 1) level.objects = SAMPLE_Level1Objects();
  if (number == 1)
    for (const KLF_PATH& p : SAMPLE_MoverPaths()) level.paths.push_back(p);
  // The lighting file holds the scene's own lights (scene coordinates: the level adds the
  // anchor); the fire light is semi-dynamic, lit each frame through a flickering copy, and
  // carries a flare; the others are baked into the vertex colours that follow them.
  LLF_DATA lighting;
  lighting.user = "orv";
  lighting.background_polys = sample.background_polys;
  for (const SAMPLE_LEVEL_LIGHT& s : sample.lights) {
    KLF_LIGHT l;
    for (int k = 0; k < 3; ++k) l.pos[k] = s.pos[k], l.colour[k] = static_cast<float>(s.rgb[k]) / 255.0f;
    l.falloff_start = s.fall_start, l.falloff_end = s.fall_end, l.intensity = s.intensity;
    if (s.fire) {
      l.flags = LIGHT_SEMI_DYNAMIC | LIGHT_SPAWN_FIRE | LIGHT_FLARE;
      l.flare_size = 40.0f;
      l.flicker[0] = 0.5f, l.flicker[1] = 0.7f, l.flicker[2] = 0.8f;  // dimmer is redder
    }
    lighting.lights.push_back(l);
  }
  lighting.lighting.present = true;
  lighting.lighting.colours = sample.vertex_colours;
  return {KLF_Write(level), LLF_Write(lighting, true)};
}

bool WriteFile(const fs::path& p, const std::vector<u8>& data) {
  std::error_code ec;
  fs::create_directories(p.parent_path(), ec);
  return PAK_ToolWriteNative(p, data.data(), data.size());
}

bool WritePak(const fs::path& p, const std::vector<std::pair<std::string, std::vector<u8>>>& files) {
  PAK_WRITER w;
  for (const auto& [name, data] : files) {
    std::string error;
    if (!PAK_WriterAddFile(&w, name, data.data(), data.size(), false, &error)) {
      std::fprintf(stderr, "make-sample-game: %s\n", error.c_str());
      return false;
    }
  }
  return WriteFile(p, PAK_WriterFinish(&w));
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make-sample-game <output folder> <font file>\n");
    return 2;
  }
  const fs::path out = argv[1];
  std::ifstream font_in(argv[2], std::ios::binary);
  std::vector<u8> font((std::istreambuf_iterator<char>(font_in)), std::istreambuf_iterator<char>());
  if (font.empty()) {
    std::fprintf(stderr, "make-sample-game: cannot read the font %s\n", argv[2]);
    return 1;
  }
  // What this tool writes is written afresh, with the game's cache of converted levels; what
  // the player keeps there (the settings file cfg.ini, the working save folders) stays. Only a
  // folder this tool wrote before (it holds one of the entries it writes, so one that lost its
  // data.pak is still known), or an empty one, is written into.
  std::error_code ec;
  if (fs::exists(out, ec)) {
    bool ours = false;
    for (const char* name : SAMPLE_GAME_ENTRIES) ours = ours || fs::exists(out / name, ec);
    if (!fs::is_directory(out, ec) || (!fs::is_empty(out, ec) && !ours)) {
      std::fprintf(stderr, "make-sample-game: %s is not a sample game directory; nothing written\n",
                   out.string().c_str());
      return 1;
    }
    for (const char* name : SAMPLE_GAME_ENTRIES) fs::remove_all(out / name, ec);
    fs::remove_all(out / SAMPLE_GAME_CACHE, ec);
  }
  fs::create_directories(out);
  // The synthesised sounds go to the sound archive, their tables beside the localisation.
  std::vector<std::pair<std::string, std::vector<u8>>> sfx, loc{{"localisation\\utext_english.ini", EnglishTable()}};
  for (SAMPLE_MEMBER& m : SAMPLE_BuildSounds()) {
    if (m.path.rfind("sfx\\", 0) == 0) {
      sfx.emplace_back(m.path, std::move(m.bytes));
    } else {
      loc.emplace_back(m.path, std::move(m.bytes));
    }
  }
  // Textures: PNG files beside the archives, the other formats in the data archive.
  std::vector<std::pair<std::string, std::vector<u8>>> data{{"misc\\orv.ttf", font},
                                                            {"misc\\orv_default.ttf", font},
                                                            {"misc\\logo.bmp", Logo(0x3060C0)},
                                                            {"graph\\interface\\misc\\brisom.bmp", Logo(0xC03030)}};
  bool ok = true;
  std::vector<SAMPLE_TEXTURE_FILE> textures = SAMPLE_BuildTextures();
  for (SAMPLE_TEXTURE_FILE& t : SAMPLE_BuildLevelTextures()) textures.push_back(std::move(t));
  for (SAMPLE_TEXTURE_FILE& t : textures) {
    if (t.loose) {
      std::string native = t.path;
      for (char& c : native)
        if (c == '\\') c = '/';
      ok = ok && WriteFile(out / native, t.bytes);
    } else {
      data.emplace_back(t.path, std::move(t.bytes));
    }
  }
  // The procedural objects: their authoring files and, once the archives can be read (the
  // conversion looks up each texture the model names), their ".FTL" caches.
  std::vector<SAMPLE_OBJECT> objects = SAMPLE_BuildObjects();
  for (SAMPLE_OBJECT& o : SAMPLE_BuildLevel1Models()) objects.push_back(std::move(o));
  for (SAMPLE_OBJECT& o : SAMPLE_BuildItemModels()) objects.push_back(std::move(o));
  for (SAMPLE_OBJECT& o : SAMPLE_BuildMoverModels()) objects.push_back(std::move(o));
  for (SAMPLE_OBJECT& o : SAMPLE_BuildCombatModels()) objects.push_back(std::move(o));
  for (SAMPLE_OBJECT& o : SAMPLE_BuildGuardModels()) objects.push_back(std::move(o));
  for (auto& icon : SAMPLE_BuildItemIcons(objects)) data.push_back(std::move(icon));
  std::vector<std::vector<std::string>> texture_names;
  for (const SAMPLE_OBJECT& o : objects) texture_names.push_back(o.textures);
  for (SAMPLE_TEXTURE_FILE& t : SAMPLE_BuildObjectTextures(texture_names)) data.emplace_back(t.path, std::move(t.bytes));
  for (const SAMPLE_OBJECT& o : objects) data.emplace_back(o.path, authoring::WritePxo(o.obj, SAMPLE_PXO_VERSION, o.textures));
  // Their class scripts beside them, each read back through the game's word reader and
  // handler positions first: a script the game would misread fails the build.
  std::vector<SAMPLE_SCRIPT> scripts = SAMPLE_BuildScripts();
  for (SAMPLE_SCRIPT& s : SAMPLE_BuildLevel1Scripts()) scripts.push_back(std::move(s));
  for (SAMPLE_SCRIPT& s : SAMPLE_BuildItemScripts()) scripts.push_back(std::move(s));
  for (SAMPLE_SCRIPT& s : SAMPLE_BuildMoverScripts()) scripts.push_back(std::move(s));
  for (SAMPLE_SCRIPT& s : SAMPLE_BuildCombatScripts()) scripts.push_back(std::move(s));
  for (SAMPLE_SCRIPT& s : SAMPLE_BuildGuardScripts()) scripts.push_back(std::move(s));
  for (const SAMPLE_OBJECT& o : objects) {
    std::string path = o.path;
    path.replace(path.size() - 4, 4, ".osl");
    bool found = SAMPLE_SharesClassScript(o.path) || SAMPLE_IsTweakDonor(o.path);
    for (const SAMPLE_SCRIPT& s : scripts) found = found || s.path == path;
    if (!found) {
      std::fprintf(stderr, "make-sample-game: no class script for %s\n", o.path.c_str());
      return 1;
    }
  }
  for (const SAMPLE_SCRIPT& s : scripts) {
    std::string error;
    if (!SAMPLE_CheckScript(s, &error)) {
      std::fprintf(stderr, "make-sample-game: %s\n", error.c_str());
      return 1;
    }
    data.emplace_back(s.path, s.bytes);
  }
  for (const SAMPLE_ANIMATION& a : SAMPLE_BuildAnimations())
    data.emplace_back(a.path, authoring::WritePxa(a.anim, SAMPLE_PXA_VERSION));
  // The levels: their scene files go to the second data archive, then the game's own scene
  // load converts them, reading the scenes and textures through the file lookup over the
  // archives just written, and their fast scenes join the scenes.
  std::vector<std::pair<std::string, std::vector<u8>>> data2{
      {"misc\\sample2.txt", Bytes("Orv Doltrin sample game data, part 2\r\n")}};
  std::vector<SAMPLE_LEVEL> levels = SAMPLE_BuildLevels();
  for (const SAMPLE_LEVEL& level : levels)
    for (const auto& [name, bytes] : level.scenes) data2.emplace_back(level.folder + name, bytes);
  ok = ok && WritePak(out / "data.pak", data) && WritePak(out / "data2.pak", data2);
  if (ok) {
    // Paths relative to the game directory: the fast scenes name no build folder.
    platform::fs::SetGameDirectory(out.string());
    platform::fs::InvalidateCache();
    KREPA_RootDirectory.clear();
    PAK_AddArchive("data.pak", "");
    PAK_AddArchive("data2.pak", "");
    for (const SAMPLE_OBJECT& o : objects) {
      std::vector<u8> ftl = SAMPLE_ConvertToFtl(authoring::WritePxo(o.obj, SAMPLE_PXO_VERSION, o.textures), o.path);
      if (ftl.empty()) {
        std::fprintf(stderr, "make-sample-game: cannot convert %s\n", o.path.c_str());
        return 1;
      }
      data2.emplace_back(SAMPLE_CachePath(o.path), std::move(ftl));
    }
    for (SAMPLE_LEVEL& level : levels) {
      std::string error;
      if (!SAMPLE_ConvertLevel(&level, &error)) {
        std::fprintf(stderr, "make-sample-game: %s\n", error.c_str());
        return 1;
      }
      data2.emplace_back(SAMPLE_FastScenePath(level), level.fast_scene);
      // The level files, once the conversion has given the background its baked colours.
      auto [klf, llf] = LevelFiles(level);
      const std::string name = "graph\\levels\\level" + std::to_string(level.number) + "\\level" + std::to_string(level.number);
      data2.emplace_back(name + ".klf", std::move(klf));
      data2.emplace_back(name + ".llf", std::move(llf));
    }
    PAK_ResetLookup();
    fs::remove_all(out / SAMPLE_GAME_CACHE, ec);
  }
  ok = ok && WritePak(out / "data2.pak", data2) &&
            WritePak(out / "loc.pak", loc) &&
            WritePak(out / "sfx.pak", sfx) &&
            WritePak(out / "speech.pak", {{"speech\\english\\readme.txt", Bytes("Orv Doltrin sample speech\r\n")}}) &&
            WriteFile(out / "cfg_default.ini", Bytes(kConfig)) &&
            WriteMovie(out / "misc" / "intro.avi") &&
            WriteFile(out / "misc" / "startupvids.txt", Bytes("intro.avi\r\n")) &&
            // The editing configuration reads loose files only: the font it looks for.
            WriteFile(out / "misc" / "orv.ttf", font);
  if (!ok) return 1;
  std::printf("make-sample-game: wrote %s\n", out.string().c_str());
  return 0;
}
