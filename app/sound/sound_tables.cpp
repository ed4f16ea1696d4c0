// The sound tables and the INI reader that parses them.
#include "app/sound/sound_tables.h"

#include <cctype>

#include "app/base/build_config.h"
#include "app/base/root_directory.h"
#include "app/sound/sound_files.h"
#include "platform/base/log.h"
#include "platform/strings/strings.h"

using namespace SELTIK;

// Each slot holds the library's identifier for the name at the same index of kFixedNames. As a
// global it starts as zeros, so the slots read -1 only once ORV_SOUND_ResetFixedSamples has run.
s32 ORV_SOUND_Fixed[SND_FIXED_COUNT];
// Symmetric in its first two indices: [a][b][k] and [b][a][k] hold the same identifier, so a walk
// over the whole table meets the sample of two different materials twice.
s32 ORV_SOUND_Collisions[ORV_MATERIAL_COUNT][ORV_MATERIAL_COUNT][ORV_COLLISION_VARIANTS];
// Filled across all the material tables in reading order. Pointers from
// ORV_SOUND_FindMaterialEntry point into these vectors, so loading or freeing tables can
// invalidate them.
std::vector<SOUND_CLASS> ORV_SOUND_Classes;

namespace {

// The position is the sample's index, so a name added or moved here needs the same change in the
// SND_ constants. A list shorter than SND_FIXED_COUNT still compiles and leaves null pointers at
// its end.
const char* const kFixedNames[SND_FIXED_COUNT] = {
    "interface_backpack.wav", "interface_map.wav", "book_open.wav", "book_close.wav", "book_page_turn.wav",
    "scroll_open.wav", "scroll_close.wav", "torch_start.wav", "sfx_torch_11khz.wav", "torch_end.wav",
    "interface_invstd.wav", "drop_coin.wav", "menu_click.wav", "menu_credits_loop.wav", "menu_loop.wav",
    "menu_options_loop.wav", "menu_push.wav", "menu_release.wav", "fire_place.wav", "fishing_plouf.wav",
    "sfx_quake.wav", "whoosh07.wav", "player_filllifemana.wav", "player_heartb.wav", "player_jump.wav",
    "player_jumpend.wav", "player_level_up.wav", "player_poisoned.wav", "lava_death.wav", "magic_ambient.wav",
    "magic_draw.wav", "magic_fizzle.wav", "magic_aam.wav", "magic_citrius.wav", "magic_cosum.wav",
    "magic_comunicatum.wav", "magic_folgora.wav", "magic_fridd.wav", "magic_kaom.wav", "magic_mega.wav",
    "magic_morte.wav", "magic_movis.wav", "magic_nhi.wav", "magic_rhaa.wav", "magic_spacium.wav",
    "magic_stregum.wav", "magic_taar.wav", "magic_tempus.wav", "magic_tera.wav", "magic_vista.wav",
    "magic_vitae.wav", "magic_yok.wav", "magic_spell_activate_portal.wav", "magic_spell_armor_start.wav",
    "magic_spell_armor_end.wav", "magic_spell_armor_loop.wav", "Magic_Spell_decrease_Armor.wav",
    "Magic_Spell_Lower_Armor.wav", "magic_spell_bless.wav", "Magic_Spell_Cold_Protection.wav",
    "Magic_Spell_Cold_Protection_loop.wav", "Magic_Spell_Cold_Protection_end.wav", "magic_spell_confuse.wav",
    "magic_spell_control_target.wav", "magic_spell_create_field.wav", "magic_spell_create_food.wav",
    "magic_spell_cure_poison.wav", "magic_spell_curse.wav", "magic_spell_detect_trap.wav",
    "magic_spell_detect_trap_Loop.wav", "magic_spell_disarm_trap.wav", "magic_spell_dispell_field.wav",
    "magic_spell_dispell_illusion.wav", "magic_spell_douse.wav", "sfx_electric.wav",
    "magic_spell_enchant_weapon.wav", "magic_spell_explosion.wav", "magic_spell_eyeball_in.wav",
    "magic_spell_eyeball_out.wav", "magic_spell_firehit.wav", "magic_spell_firelaunch.wav",
    "magic_spell_fire_protection.wav", "magic_spell_fire_protection_loop.wav",
    "magic_spell_fire_protection_end.wav", "magic_spell_firewind.wav", "magic_spell_freezetime.wav",
    "magic_spell_harm.wav", "magic_spell_healing.wav", "magic_spell_ice_field.wav",
    "magic_spell_ice_fieldloop.wav", "magic_spell_ice_field_end.wav", "magic_spell_ice_projectile_launch.wav",
    "magic_spell_incinerate.wav", "magic_spell_incinerate_loop.wav", "magic_spell_incinerate_end.wav",
    "magic_spell_ignite.wav", "magic_spell_invisibilityon.wav", "magic_spell_invisibilityoff.wav",
    "magic_spell_levitate_start.wav", "magic_spell_levitate_loop.wav", "magic_spell_levitate_end.wav",
    "magic_spell_lightning_start.wav", "magic_spell_lightning_loop.wav", "magic_spell_lightning_end.wav",
    "magic_spell_magicalhit.wav", "magic_spell_mass_lightning_end.wav", "magic_spell_fire_field.wav",
    "magic_spell_fire_field_loop.wav", "magic_spell_fire_field_end.wav", "magic_spell_magicalshield.wav",
    "magic_spell_mass_incinerate.wav", "magic_spell_mass_paralyse.wav", "magic_spell_missilecreate.wav",
    "magic_spell_missilehit.wav", "magic_spell_missilelaunch.wav", "magic_spell_missileloop.wav",
    "magic_spell_negate_magic.wav", "magic_spell_noeffect.wav", "magic_spell_paralyse.wav",
    "magic_spell_paralyse_end.wav", "magic_spell_poison_projectile_launch.wav", "magic_spell_raise_dead.wav",
    "magic_spell_repel_undead.wav", "magic_spell_repell_loop.wav", "magic_spell_rune_of_guarding.wav",
    "magic_spell_rune_of_guarding_explode.wav", "magic_spell_slow_down.wav", "magic_spell_slow_down_end.wav",
    "sfx_spark.wav", "magic_spell_speedstart.wav", "magic_spell_speed.wav", "magic_spell_speedend.wav",
    "magic_spell_summon_creature.wav", "magic_spell_telekinesison.wav", "magic_spell_telekinesisoff.wav",
    "magic_spell_teleport.wav", "magic_spell_teleported.wav", "magic_spell_vision2.wav",
    "magic_spell_vision.wav",
};

// Indexed by material number. The spelling also matters, because ORV_SOUND_LoadCollisionTable
// builds file names from these words.
const char* const kMaterialNames[ORV_MATERIAL_COUNT] = {
    "NONE",  "WEAPON", "FLESH",  "METAL",      "GLASS",     "CLOTH",     "WOOD",      "EARTH",       "WATER",
    "ICE",   "GRAVEL", "STONE",  "FOOT_LARGE", "FOOT_BARE", "FOOT_SHOE", "FOOT_METAL", "FOOT_STEALTH"};
constexpr int kLastCollisionMaterial = 11;  // STONE: the foot materials have no collisions

// The material tables, read in this order; a missing one ends the loading.
const char* const kMaterialTables[] = {"snd_armor", "snd_step", "snd_weapon"};

struct PresenceEntry {
  std::string name;  // the key with ".wav"
  float presence;
};
std::vector<PresenceEntry> g_presence;

// The cast matters: a plain char can be negative for accented letters, and std::isalpha is
// undefined for such values.
bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool HasLetter(std::string_view s) {
  for (char c : s)
    if (IsLetter(c)) return true;
  return false;
}

std::string TablePath(const char* name) {
  return KREPA_RootDirectory + "localisation\\" + name + ".ini";
}

bool LoadText(const std::string& path, std::vector<u8>* out) { return ORV_SOUND_LoadGameFile(path, out); }

// Splits a compacted value line at its "=".
void SplitValue(const std::string& line, std::string* key, std::string* value) {
  // Without "=" the position is npos, so the whole line becomes the key and the value is empty.
  size_t eq = line.find('=');
  *key = line.substr(0, eq);
  *value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
}

// A value line of the table (the context: its path) that gives nothing, named in the log.
void RefuseLine(void* ctx, const std::string& line, const char* why) {
  plog::Printf(plog::Level::Warn, "sound: the line \"%s\" of %s is refused: %s", line.c_str(),
               ctx ? static_cast<const std::string*>(ctx)->c_str() : "a table", why);
}

// Opens a new class even when the name was already seen. OnMaterial adds to the last class, while
// lookups stop at the first of that name.
int OnClass(const std::string& section, void*) {
  ORV_SOUND_Classes.push_back(SOUND_CLASS{section, {}});
  return INI_CONTINUE;
}

int OnMaterial(const std::string& line, void* ctx) {
  std::string material, base;
  SplitValue(line, &material, &base);
  // back() on an empty vector is undefined. ORV_SOUND_ParseIni calls the section callback before
  // any value, so this matters only for another caller.
  if (ORV_SOUND_Classes.empty()) return INI_CONTINUE;
  if (base.empty()) {
    RefuseLine(ctx, line, "it names no sample");
    return INI_CONTINUE;
  }
  SOUND_MATERIAL_ENTRY e;
  e.material = material;
  // For the base "hit", k = 0 tries "hit.wav" then "hit_0.wav", and k = 1 tries "hit1.wav" then
  // "hit_1.wav". Identifiers are packed without gaps: if only k = 0 and k = 2 load, they take
  // slots 0 and 1 and the count is 2.
  for (u32 k = 0; k < ORV_COLLISION_VARIANTS; ++k) {
    std::string plain = k == 0 ? base + ".wav" : base + std::to_string(k) + ".wav";
    s32 id = sklCreateSample(plain.c_str());
    if (id == -1) id = sklCreateSample((base + "_" + std::to_string(k) + ".wav").c_str());
    if (id != -1) e.variants[e.variant_count++] = id;
  }
  // An entry is stored only with at least one loaded sample, so a found entry never has a zero
  // variant_count.
  if (e.variant_count) ORV_SOUND_Classes.back().materials.push_back(e);
  else RefuseLine(ctx, line, "none of its samples can be loaded");
  return INI_CONTINUE;
}

// Section headings carry no meaning for presence; answering INI_CONTINUE just lets the walk go on
// to the values below them.
int OnPresenceSection(const std::string&, void*) { return INI_CONTINUE; }

int OnPresence(const std::string& line, void* ctx) {
  std::string key, number;
  SplitValue(line, &key, &number);
  if (number.empty()) {
    RefuseLine(ctx, line, "it gives no number");
    return INI_CONTINUE;
  }
  // Leading decimal digits, as the standard conversion reads them ("12ab" is 12, "ab" 0).
  long v = 0;
  for (char c : number) {
    if (c < '0' || c > '9') break;
    // Digits stop counting once v reaches 100000000, so v never exceeds 999999999 and fits even a
    // 32-bit long.
    if (v < 100000000) v = v * 10 + (c - '0');
  }
  // The number is a percentage: "door=80" is stored as "door.wav" with 0.8. The key comes without
  // its extension because IniValueLine drops dots.
  g_presence.push_back(PresenceEntry{key + ".wav", static_cast<float>(v) / 100.0f});
  return INI_CONTINUE;
}

}  // namespace

// An index out of range gives an empty string, never null.
const char* ORV_SOUND_FixedSampleName(int index) {
  return index >= 0 && index < SND_FIXED_COUNT ? kFixedNames[index] : "";
}

void ORV_SOUND_LoadFixedSamples() {
  for (int i = 0; i < SND_FIXED_COUNT; ++i) ORV_SOUND_Fixed[i] = sklCreateSample(kFixedNames[i]);
}

void ORV_SOUND_ResetFixedSamples() {
  for (s32& id : ORV_SOUND_Fixed) id = -1;
}

// The search starts at 1, so "NONE" and an unknown name both answer 0.
int ORV_SOUND_MaterialFromName(std::string_view name) {
  for (int i = 1; i < ORV_MATERIAL_COUNT; ++i)
    if (platform::strings::EqualsNoCase(name, kMaterialNames[i])) return i;
  return 0;
}

// Always writes to out: material 0 and numbers out of range give "NONE" and the answer false.
bool ORV_SOUND_MaterialName(int material, std::string* out) {
  bool known = material > 0 && material < ORV_MATERIAL_COUNT;
  *out = kMaterialNames[known ? material : 0];
  return known;
}

void ORV_SOUND_LoadCollisionTable() {
  // The loops below fill only materials 1 to 11, so this reset is what leaves -1 in the rows and
  // columns of NONE and the foot materials.
  for (auto& a : ORV_SOUND_Collisions)
    for (auto& b : a)
      for (s32& id : b) id = -1;
  // Starting b at a visits each unordered pair once, 66 in all. The lower-numbered material comes
  // first in the file name: WEAPON (1) and METAL (3) use "WEAPON_on_METAL_1.wav", and the reverse
  // spelling is not tried.
  for (int a = 1; a <= kLastCollisionMaterial; ++a)
    for (int b = a; b <= kLastCollisionMaterial; ++b) {
      std::string pair = std::string(kMaterialNames[a]) + "_on_" + kMaterialNames[b];
      for (int k = 0; k < ORV_COLLISION_VARIANTS; ++k) {
        // Variants are numbered from 1 in the file names but from 0 in the table.
        s32 id = sklCreateSample((pair + "_" + std::to_string(k + 1) + ".wav").c_str());
        ORV_SOUND_Collisions[a][b][k] = ORV_SOUND_Collisions[b][a][k] = id;
      }
    }
}

// Appends to ORV_SOUND_Classes without clearing it. When a table cannot be read, the classes from
// the tables before it stay in use.
void ORV_SOUND_LoadMaterialTables() {
  for (const char* table : kMaterialTables) {
    std::vector<u8> text;
    std::string path = TablePath(table);
    if (!LoadText(path, &text)) {
      plog::Printf(plog::Level::Warn, "sound: %s cannot be read; it and the material tables after it are not loaded",
                   path.c_str());
      return;
    }
    // The bytes carry no terminating zero, so the length goes with them. The path is passed twice:
    // as the context that OnMaterial hands to RefuseLine, and as the name the reader uses in its
    // own warnings.
    ORV_SOUND_ParseIni(reinterpret_cast<const char*>(text.data()), text.size(), OnClass, OnMaterial, &path,
                       path.c_str());
  }
}

// Samples are deleted before the clear, since the entries hold the identifiers needed to do it.
// The fixed and collision samples are not touched.
void ORV_SOUND_FreeMaterialTables() {
  for (SOUND_CLASS& c : ORV_SOUND_Classes)
    for (SOUND_MATERIAL_ENTRY& e : c.materials)
      for (u32 k = 0; k < e.variant_count; ++k) sklDeleteSample(e.variants[k]);
  ORV_SOUND_Classes.clear();
}

// Names match without regard to case. The first class with the name decides: if it lacks the
// material the answer is null, even when a later class of the same name has it.
SOUND_MATERIAL_ENTRY* ORV_SOUND_FindMaterialEntry(std::string_view sound_class, std::string_view material) {
  for (SOUND_CLASS& c : ORV_SOUND_Classes) {
    if (!platform::strings::EqualsNoCase(c.name, sound_class)) continue;
    for (SOUND_MATERIAL_ENTRY& e : c.materials)
      if (platform::strings::EqualsNoCase(e.material, material)) return &e;
    return nullptr;
  }
  return nullptr;
}

// Entries are appended and the first match wins, so a reload without ORV_SOUND_FreePresenceTable
// keeps the old values in force.
void ORV_SOUND_LoadPresenceTable() {
  std::vector<u8> text;
  std::string path = TablePath("presence");
  if (!LoadText(path, &text)) {
    plog::Printf(plog::Level::Warn, "sound: %s cannot be read; every sample keeps its presence", path.c_str());
    return;
  }
  ORV_SOUND_ParseIni(reinterpret_cast<const char*>(text.data()), text.size(), OnPresenceSection, OnPresence, &path,
                     path.c_str());
}

void ORV_SOUND_FreePresenceTable() { g_presence.clear(); }

// The name must include ".wav", as the stored keys do. A sample without an entry gets the neutral
// 1.0.
float ORV_SOUND_GetPresence(std::string_view sample_name) {
  for (const PresenceEntry& e : g_presence)
    if (platform::strings::EqualsNoCase(e.name, sample_name)) return e.presence;
  return 1.0f;
}

void ORV_SOUND_LoadEnvironments() {
  std::vector<std::string> names;
  ORV_SOUND_ListEnvironments(KREPA_RootDirectory, &names);
  // The results are not kept, so an environment that fails to load does not stop the ones after
  // it.
  for (const std::string& name : names) sklCreateEnvironment(name.c_str());
}

// Needs exactly one "[" followed by exactly one "]", with no letters outside them. Digits and
// punctuation outside are allowed: "12 [SWORD] ;" is a header, "[SWORD] x" is not.
bool IniIsSectionLine(std::string_view line) {
  size_t open = line.find('['), close = line.find(']');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) return false;
  if (line.find('[', open + 1) != std::string_view::npos || line.find(']', close + 1) != std::string_view::npos)
    return false;
  return !HasLetter(line.substr(0, open)) && !HasLetter(line.substr(close + 1));
}

// Asks for exactly one "=" and a letter somewhere, but not for text on both sides: "hit=" passes
// here and the callbacks refuse its empty value.
bool IniIsValueLine(std::string_view line) {
  size_t eq = line.find('=');
  return eq != std::string_view::npos && line.find('=', eq + 1) == std::string_view::npos && HasLetter(line);
}

// The text between the brackets is kept as it stands, spaces included, unlike value lines.
std::string IniSectionName(std::string_view line) {
  size_t open = line.find('['), close = line.find(']', open);
  if (open == std::string_view::npos || close == std::string_view::npos) return {};
  return std::string(line.substr(open + 1, close - open - 1));
}

// Drops everything but letters, digits, "_" and "=", so "big sword = hit-1" arrives as
// "bigsword=hit1". Dots and minus signs go too: "1.5" becomes "15".
std::string IniValueLine(std::string_view line) {
  std::string out;
  for (char c : line)
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '=') out += c;
  return out;
}

// Works on a blanked copy in two passes: it first collects the lines that hold a letter, then
// walks them section by section. Callbacks run in file order, and INI_STOP from either one ends
// the whole parse.
void ORV_SOUND_ParseIni(const char* text, size_t length, IniSectionFn on_section, IniValueFn on_value, void* ctx,
                        const char* file) {
  // A line the walk passes over, named in the log when the file is named.
  auto refuse = [file](std::string_view line, const char* why) {
    if (file)
      plog::Printf(plog::Level::Warn, "sound: the line \"%.*s\" of %s is refused: %s", static_cast<int>(line.size()),
                   line.data(), file, why);
  };
  if (!text || !on_section || !on_value) return;
  std::string t(text, length);
  // Comments: "//" and the rest of its line become spaces, up to the line's CR or LF
  // (stopping at either, so files with LF-only line ends keep the lines after a comment).
  for (size_t i = 0; i + 1 < t.size(); ++i) {
    if (t[i] != '/' || t[i + 1] != '/') continue;
    for (; i < t.size() && t[i] != '\r' && t[i] != '\n'; ++i) t[i] = ' ';
  }
  // These views point into t, so t must not be changed or resized from here on.
  std::vector<std::string_view> lines;
  std::string_view all(t);
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = all.size();
    std::string_view line = all.substr(start, end - start);
    // Blank lines go here, including the empty one between CR and LF, and so does any line without
    // a letter: "[12]" opens no section and "12=5" never reaches a callback.
    if (HasLetter(line)) lines.push_back(line);
    start = end + 1;
  }
  size_t i = 0;
  while (i < lines.size()) {
    if (!IniIsSectionLine(lines[i])) {
      refuse(lines[i], "it stands outside a section");
      ++i;
      continue;
    }
    if (on_section(IniSectionName(lines[i]), ctx) == INI_STOP) return;
    ++i;
    // Stops at the next header without consuming it, so the outer loop opens that section.
    for (; i < lines.size() && !IniIsSectionLine(lines[i]); ++i) {
      // One bad line costs the rest of its section: after "[A]", "x=1", "oops", "y=2", x is
      // delivered, "oops" closes A, and "y=2" is refused as standing outside a section.
      if (!IniIsValueLine(lines[i])) {
        refuse(lines[i], "it is not one key=value; its section ends there");
        ++i;  // ends the section; the walk looks for the next header after it
        break;
      }
      if (on_value(IniValueLine(lines[i]), ctx) == INI_STOP) return;
    }
  }
}
