// The sound tables: the fixed samples, the materials and their collision sounds, the
// material tables ("snd_armor", "snd_step", "snd_weapon"), the presence table and the
// environments, with the small INI reader that parses the tables.
//
// Built by ORV_SOUND_Startup in the order fixed samples, collision table, material tables,
// presence table, environments; freed or reset by ORV_SOUND_Shutdown. Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/types.h"

// The fixed samples, in loading order; their identifiers are in ORV_SOUND_Fixed.
enum ORV_FIXED_SAMPLE : int {
  SND_INTERFACE_BACKPACK,
  SND_INTERFACE_MAP,
  SND_BOOK_OPEN,
  SND_BOOK_CLOSE,
  SND_BOOK_PAGE_TURN,
  SND_SCROLL_OPEN,
  SND_SCROLL_CLOSE,
  SND_TORCH_START,
  SND_SFX_TORCH_11KHZ,
  SND_TORCH_END,
  SND_INTERFACE_INVSTD,
  SND_DROP_COIN,
  SND_MENU_CLICK,
  SND_MENU_CREDITS_LOOP,
  SND_MENU_LOOP,
  SND_MENU_OPTIONS_LOOP,
  SND_MENU_PUSH,
  SND_MENU_RELEASE,
  SND_FIRE_PLACE,
  SND_FISHING_PLOUF,
  SND_SFX_QUAKE,
  SND_WHOOSH07,
  SND_PLAYER_FILLLIFEMANA,
  SND_PLAYER_HEARTB,
  SND_PLAYER_JUMP,
  SND_PLAYER_JUMPEND,
  SND_PLAYER_LEVEL_UP,
  SND_PLAYER_POISONED,
  SND_LAVA_DEATH,
  SND_MAGIC_AMBIENT,
  SND_MAGIC_DRAW,
  SND_MAGIC_FIZZLE,
  SND_MAGIC_AAM,
  SND_MAGIC_CITRIUS,
  SND_MAGIC_COSUM,
  SND_MAGIC_COMUNICATUM,
  SND_MAGIC_FOLGORA,
  SND_MAGIC_FRIDD,
  SND_MAGIC_KAOM,
  SND_MAGIC_MEGA,
  SND_MAGIC_MORTE,
  SND_MAGIC_MOVIS,
  SND_MAGIC_NHI,
  SND_MAGIC_RHAA,
  SND_MAGIC_SPACIUM,
  SND_MAGIC_STREGUM,
  SND_MAGIC_TAAR,
  SND_MAGIC_TEMPUS,
  SND_MAGIC_TERA,
  SND_MAGIC_VISTA,
  SND_MAGIC_VITAE,
  SND_MAGIC_YOK,
  SND_MAGIC_SPELL_ACTIVATE_PORTAL,
  SND_MAGIC_SPELL_ARMOR_START,
  SND_MAGIC_SPELL_ARMOR_END,
  SND_MAGIC_SPELL_ARMOR_LOOP,
  SND_MAGIC_SPELL_DECREASE_ARMOR,
  SND_MAGIC_SPELL_LOWER_ARMOR,
  SND_MAGIC_SPELL_BLESS,
  SND_MAGIC_SPELL_COLD_PROTECTION,
  SND_MAGIC_SPELL_COLD_PROTECTION_LOOP,
  SND_MAGIC_SPELL_COLD_PROTECTION_END,
  SND_MAGIC_SPELL_CONFUSE,
  SND_MAGIC_SPELL_CONTROL_TARGET,
  SND_MAGIC_SPELL_CREATE_FIELD,
  SND_MAGIC_SPELL_CREATE_FOOD,
  SND_MAGIC_SPELL_CURE_POISON,
  SND_MAGIC_SPELL_CURSE,
  SND_MAGIC_SPELL_DETECT_TRAP,
  SND_MAGIC_SPELL_DETECT_TRAP_LOOP,
  SND_MAGIC_SPELL_DISARM_TRAP,
  SND_MAGIC_SPELL_DISPELL_FIELD,
  SND_MAGIC_SPELL_DISPELL_ILLUSION,
  SND_MAGIC_SPELL_DOUSE,
  SND_SFX_ELECTRIC,
  SND_MAGIC_SPELL_ENCHANT_WEAPON,
  SND_MAGIC_SPELL_EXPLOSION,
  SND_MAGIC_SPELL_EYEBALL_IN,
  SND_MAGIC_SPELL_EYEBALL_OUT,
  SND_MAGIC_SPELL_FIREHIT,
  SND_MAGIC_SPELL_FIRELAUNCH,
  SND_MAGIC_SPELL_FIRE_PROTECTION,
  SND_MAGIC_SPELL_FIRE_PROTECTION_LOOP,
  SND_MAGIC_SPELL_FIRE_PROTECTION_END,
  SND_MAGIC_SPELL_FIREWIND,
  SND_MAGIC_SPELL_FREEZETIME,
  SND_MAGIC_SPELL_HARM,
  SND_MAGIC_SPELL_HEALING,
  SND_MAGIC_SPELL_ICE_FIELD,
  SND_MAGIC_SPELL_ICE_FIELDLOOP,
  SND_MAGIC_SPELL_ICE_FIELD_END,
  SND_MAGIC_SPELL_ICE_PROJECTILE_LAUNCH,
  SND_MAGIC_SPELL_INCINERATE,
  SND_MAGIC_SPELL_INCINERATE_LOOP,
  SND_MAGIC_SPELL_INCINERATE_END,
  SND_MAGIC_SPELL_IGNITE,
  SND_MAGIC_SPELL_INVISIBILITYON,
  SND_MAGIC_SPELL_INVISIBILITYOFF,
  SND_MAGIC_SPELL_LEVITATE_START,
  SND_MAGIC_SPELL_LEVITATE_LOOP,
  SND_MAGIC_SPELL_LEVITATE_END,
  SND_MAGIC_SPELL_LIGHTNING_START,
  SND_MAGIC_SPELL_LIGHTNING_LOOP,
  SND_MAGIC_SPELL_LIGHTNING_END,
  SND_MAGIC_SPELL_MAGICALHIT,
  SND_MAGIC_SPELL_MASS_LIGHTNING_END,
  SND_MAGIC_SPELL_FIRE_FIELD,
  SND_MAGIC_SPELL_FIRE_FIELD_LOOP,
  SND_MAGIC_SPELL_FIRE_FIELD_END,
  SND_MAGIC_SPELL_MAGICALSHIELD,
  SND_MAGIC_SPELL_MASS_INCINERATE,
  SND_MAGIC_SPELL_MASS_PARALYSE,
  SND_MAGIC_SPELL_MISSILECREATE,
  SND_MAGIC_SPELL_MISSILEHIT,
  SND_MAGIC_SPELL_MISSILELAUNCH,
  SND_MAGIC_SPELL_MISSILELOOP,
  SND_MAGIC_SPELL_NEGATE_MAGIC,
  SND_MAGIC_SPELL_NOEFFECT,
  SND_MAGIC_SPELL_PARALYSE,
  SND_MAGIC_SPELL_PARALYSE_END,
  SND_MAGIC_SPELL_POISON_PROJECTILE_LAUNCH,
  SND_MAGIC_SPELL_RAISE_DEAD,
  SND_MAGIC_SPELL_REPEL_UNDEAD,
  SND_MAGIC_SPELL_REPELL_LOOP,
  SND_MAGIC_SPELL_RUNE_OF_GUARDING,
  SND_MAGIC_SPELL_RUNE_OF_GUARDING_EXPLODE,
  SND_MAGIC_SPELL_SLOW_DOWN,
  SND_MAGIC_SPELL_SLOW_DOWN_END,
  SND_SFX_SPARK,
  SND_MAGIC_SPELL_SPEEDSTART,
  SND_MAGIC_SPELL_SPEED,
  SND_MAGIC_SPELL_SPEEDEND,
  SND_MAGIC_SPELL_SUMMON_CREATURE,
  SND_MAGIC_SPELL_TELEKINESISON,
  SND_MAGIC_SPELL_TELEKINESISOFF,
  SND_MAGIC_SPELL_TELEPORT,
  SND_MAGIC_SPELL_TELEPORTED,
  SND_MAGIC_SPELL_VISION2,
  SND_MAGIC_SPELL_VISION,
  SND_FIXED_COUNT
};
extern s32 ORV_SOUND_Fixed[SND_FIXED_COUNT];  // -1 when missing or sound is off
const char* ORV_SOUND_FixedSampleName(int index);
void ORV_SOUND_LoadFixedSamples();
void ORV_SOUND_ResetFixedSamples();  // back to -1; the library's clean-up deletes them

// Materials 1..16 (0 is "NONE").
constexpr int ORV_MATERIAL_COUNT = 17;
constexpr int ORV_MATERIAL_WATER = 8;
int ORV_SOUND_MaterialFromName(std::string_view name);  // 0 when unknown
bool ORV_SOUND_MaterialName(int material, std::string* out);  // "NONE" and false when unknown

// Collision sounds of two materials (1..11), five variants; [a][b] equals [b][a].
constexpr int ORV_COLLISION_VARIANTS = 5;
extern s32 ORV_SOUND_Collisions[ORV_MATERIAL_COUNT][ORV_MATERIAL_COUNT][ORV_COLLISION_VARIANTS];
void ORV_SOUND_LoadCollisionTable();

// Material tables: for each sound class, the variant samples of each material.
struct SOUND_MATERIAL_ENTRY {
  std::string material;
  u32 next_variant = 0;
  u32 variant_count = 0;  // 1..5
  s32 variants[ORV_COLLISION_VARIANTS] = {-1, -1, -1, -1, -1};
};
struct SOUND_CLASS {
  std::string name;
  std::vector<SOUND_MATERIAL_ENTRY> materials;
};
extern std::vector<SOUND_CLASS> ORV_SOUND_Classes;
void ORV_SOUND_LoadMaterialTables();
void ORV_SOUND_FreeMaterialTables();  // deletes every variant sample
// The entry of a material in a class (both without case), or null.
SOUND_MATERIAL_ENTRY* ORV_SOUND_FindMaterialEntry(std::string_view sound_class, std::string_view material);

// Presence: how far a sample carries (1.0 when unlisted).
void ORV_SOUND_LoadPresenceTable();
void ORV_SOUND_FreePresenceTable();
float ORV_SOUND_GetPresence(std::string_view sample_name);

// Creates the library's environments from the ".sef" files.
void ORV_SOUND_LoadEnvironments();

// The INI reader. Each callback answers 0 to go on or 2 to stop reading.
constexpr int INI_CONTINUE = 0;
constexpr int INI_STOP = 2;
using IniSectionFn = int (*)(const std::string& section, void* ctx);
using IniValueFn = int (*)(const std::string& value_line, void* ctx);
// With a file name, every line the walk passes over (outside a section, or ending one) is
// named in the log with the file; the callbacks report the value lines they refuse.
void ORV_SOUND_ParseIni(const char* text, size_t length, IniSectionFn on_section, IniValueFn on_value, void* ctx,
                        const char* file = nullptr);
bool IniIsSectionLine(std::string_view line);
bool IniIsValueLine(std::string_view line);
std::string IniSectionName(std::string_view line);
std::string IniValueLine(std::string_view line);  // letters, digits, "_" and "=" only
