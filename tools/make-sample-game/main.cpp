// Writes the small sample game directory that the README's run command plays and the
// end-to-end tests run: the archives, the default configuration, the English localisation
// table and the fonts. Deterministic: the same bytes on every build.
//
//   make-sample-game <output folder> <font file>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/base/root_directory.h"
#include "app/files/lookup.h"
#include "platform/fs/fs.h"
#include "platform/strings/strings.h"
#include "tools/orv-pak/pak_tool.h"
#include "tools/make-sample-game/sample_textures.h"
#include "tools/orv-pak/pak_writer.h"
#include "tools/make-sample-game/sample_animations.h"
#include "tools/make-sample-game/sample_levels.h"
#include "tools/make-sample-game/sample_objects.h"
#include "tools/sample_sounds/sample_sounds.h"

namespace fs = std::filesystem;

namespace {
// Every section the game looks up so far, with its English text.
const std::pair<const char*, const char*> kTexts[] = {
    {"unicode", "english"},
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
  // The directory is written afresh: what the game left there (its settings file, working
  // save folders) goes too. Only a folder this tool wrote before (it holds data.pak), or an
  // empty one, is cleared.
  std::error_code ec;
  if (fs::exists(out, ec)) {
    if (!fs::is_directory(out, ec) || (!fs::is_empty(out, ec) && !fs::exists(out / "data.pak", ec))) {
      std::fprintf(stderr, "make-sample-game: %s is not a sample game directory; nothing written\n",
                   out.string().c_str());
      return 1;
    }
    fs::remove_all(out, ec);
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
  std::vector<std::pair<std::string, std::vector<u8>>> data{{"misc\\orv.ttf", font}, {"misc\\orv_default.ttf", font}};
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
  // The procedural objects: their authoring files and, through the game's own conversion,
  // their ".FTL" caches.
  for (const SAMPLE_OBJECT& o : SAMPLE_BuildObjects()) {
    std::vector<u8> pxo = authoring::WritePxo(o.obj, SAMPLE_PXO_VERSION, o.textures);
    std::vector<u8> ftl = SAMPLE_ConvertToFtl(pxo, o.path);
    if (ftl.empty()) {
      std::fprintf(stderr, "make-sample-game: cannot convert %s\n", o.path.c_str());
      return 1;
    }
    data.emplace_back(SAMPLE_CachePath(o.path), std::move(ftl));
    data.emplace_back(o.path, std::move(pxo));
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
    for (SAMPLE_LEVEL& level : levels) {
      std::string error;
      if (!SAMPLE_ConvertLevel(&level, &error)) {
        std::fprintf(stderr, "make-sample-game: %s\n", error.c_str());
        return 1;
      }
      data2.emplace_back(SAMPLE_FastScenePath(level), level.fast_scene);
      // The level files (".KLF", ".LLF": the objects with the door, the lights with the fire
      // light, the fog of room 2) join here, written from the level's start, anchor, lights,
      // fog and door.
    }
    PAK_ResetLookup();
    fs::remove_all(out / "Game", ec);
  }
  ok = ok && WritePak(out / "data2.pak", data2) &&
            WritePak(out / "loc.pak", loc) &&
            WritePak(out / "sfx.pak", sfx) &&
            WritePak(out / "speech.pak", {{"speech\\english\\readme.txt", Bytes("Orv Doltrin sample speech\r\n")}}) &&
            WriteFile(out / "cfg_default.ini", Bytes(kConfig));
  if (!ok) return 1;
  std::printf("make-sample-game: wrote %s\n", out.string().c_str());
  return 0;
}
