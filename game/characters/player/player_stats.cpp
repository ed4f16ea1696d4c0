// The player's attributes and skills: the start values, the derived values, the full values
// computed every frame from the base values, the equipment and the spells on the player,
// experience and level-ups, and the character-creation presets.
#include <algorithm>
#include <cmath>

#include "app/base/player_record.h"
#include "app/sound/sound_layer.h"
#include "game/characters/inventory/equipment.h"
#include "game/characters/player/player.h"
#include "game/magic/active_spells.h"
#include "game/objects/table/io_record.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script_events.h"
#include "platform/random/random.h"
#include "app/math/vector.h"

namespace {

// Turns base values, equipment and spells into the full values the rest of the game reads, and
// sets up or advances the character. The full pass first derives values from the previous full
// attributes and totals, then rebuilds the totals from zero and writes player.full, so a change in
// equipment can take more than one pass to settle. Level-ups and presets change base values, then
// derive again, and those that refill life and mana do so last, because the maxima depend on
// attributes and level. All of it works on the one shared player record.
constexpr s32 kBaseAimTime = 1500;
constexpr s32 SkillMod(s32 skill) { return PLAYER_MOD_SKILL_FIRST + skill; }
// Experience stops granting levels here, although the table below goes on to level 14.
constexpr s32 kMaxXPLevel = 10;
// Indexed by level and holding total experience, not the step from the level before: level 3 needs
// 6000 in all.
constexpr s32 kXPTable[] = {0, 2000, 4000, 6000, 10000, 16000, 26000, 42000, 68000, 110000, 178000,
                            300000, 450000, 600000, 750000};

// A derived value held to the range of its byte before it is stored, so a large value does
// not wrap to a small one (and a negative one to a large one).
u8 ToByte(float value, s32 low) { return static_cast<u8>(std::clamp(HOLVA_TruncateToInt(value), low, 255)); }

// The attribute term of skill i from the given attributes.
float AttributeTerm(s32 skill, float strength, float dexterity, float constitution, float mind) {
  switch (skill) {
    case PLAYER_SKILL_STEALTH: return 2 * dexterity;
    case PLAYER_SKILL_MECANISM: return dexterity + mind;
    case PLAYER_SKILL_INTUITION: return 2 * mind;
    case PLAYER_SKILL_ETHERAL_LINK: return 2 * mind;
    // With mind 10, dexterity 8 and strength 6 this gives (30 + 8 + 6) * 0.5 = 22.
    case PLAYER_SKILL_OBJECT_KNOWLEDGE: return (3 * mind + dexterity + strength) * 0.5f;
    case PLAYER_SKILL_CASTING: return 2 * mind;
    case PLAYER_SKILL_PROJECTILE: return 2 * dexterity + strength;
    case PLAYER_SKILL_CLOSE_COMBAT: return dexterity + 2 * strength;
    default: return 3 * constitution;  // defense
  }
}

// The level-up copy is written too, so the skills and their last snapshot start out equal.
void SetAllSkills(float value) {
  for (s32 i = 0; i < PLAYER_SKILL_COUNT; ++i) player.base.skills[i] = player.skills_at_level_up[i] = value;
}
void SetAttributes(float value) {
  player.base.strength = player.base.dexterity = player.base.constitution = player.base.mind = value;
}
// Reads the base maxima, so ORV_PLAYER_ComputeDerivedStats must have run since the attributes or
// level last changed.
void ToMaxima() {
  player.life = player.base.max_life;
  player.base.mana = player.base.max_mana;
}
void ForgetMemorisedSpell() { player.memorised = PLAYER_MEMORISED_SPELL{}; }

// The spells acting on the player change the armour class and attribute totals.
void AddSpellTotals(const IO_RECORD* io) {
  if (!io || !io->spells) return;
  for (s16 i = 0; i < io->spell_count; ++i) {
    const s32 slot = io->spells[i];
    // The object's list may still name a slot whose spell is over; such slots add nothing.
    if (!ORV_SPELLS_InUse(slot)) continue;
    const ACTIVE_SPELL& s = active_spells[slot];
    const float v = s.level;
    float attributes = 0;
    switch (s.type) {
      case SPELL_ARMOR: player.totals[PLAYER_MOD_ARMOR_CLASS] += v; break;
      case SPELL_LOWER_ARMOR: player.totals[PLAYER_MOD_ARMOR_CLASS] -= v; break;
      case SPELL_BLESS: attributes = v; break;
      case SPELL_CURSE: attributes = -v; break;
      default: break;
    }
    // Relies on the four attribute modifiers being consecutive. A level 5 bless adds 5 to each, a
    // level 5 curse takes 5 away, and other spells add zero. Several spells add up.
    for (s32 a = PLAYER_MOD_STRENGTH; a <= PLAYER_MOD_MIND; ++a) player.totals[a] += attributes;
  }
}

// The equipment's percentages of the base values (with the previous full attributes for the
// skills) added to the totals.
void AddPercentTotals(const IO_RECORD* self) {
  const PLAYER_FULL_VALUES& f = player.full;
  const PLAYER_BASE_VALUES& b = player.base;
  float* t = player.totals;
  // The order must match the modifier numbers 0 to 3, since the index picks the attribute, its
  // total and the equipment modifier alike.
  const float attributes[4] = {b.strength, b.dexterity, b.constitution, b.mind};
  // The percentage is taken of base plus flat bonus: strength 10 with +2 from equipment is worked
  // out on 12.
  for (s32 a = 0; a < 4; ++a) t[a] += ORV_EQUIPMENT_SumPercentModifier(self, a, attributes[a] + t[a]);
  t[PLAYER_MOD_ARMOR_CLASS] +=
      ORV_EQUIPMENT_SumPercentModifier(self, PLAYER_MOD_ARMOR_CLASS, player.armor_class + t[PLAYER_MOD_ARMOR_CLASS]);
  for (s32 i = 0; i < PLAYER_SKILL_COUNT; ++i) {
    const s32 m = PLAYER_MOD_SKILL_FIRST + i;
    // player.full has not been rewritten yet at this point, so these are the attributes of the
    // previous pass.
    const float term = AttributeTerm(i, f.strength, f.dexterity, f.constitution, f.mind);
    t[m] += ORV_EQUIPMENT_SumPercentModifier(self, m, b.skills[i] + t[m] + term);
  }
  t[PLAYER_MOD_RESIST_MAGIC] += ORV_EQUIPMENT_SumPercentModifier(self, PLAYER_MOD_RESIST_MAGIC,
                                                                 player.resist_magic + t[PLAYER_MOD_RESIST_MAGIC]);
  t[PLAYER_MOD_RESIST_POISON] += ORV_EQUIPMENT_SumPercentModifier(
      self, PLAYER_MOD_RESIST_POISON, player.resist_poison + t[PLAYER_MOD_RESIST_POISON]);
  t[PLAYER_MOD_CRITICAL_HIT] += ORV_EQUIPMENT_SumPercentModifier(self, PLAYER_MOD_CRITICAL_HIT,
                                                                 b.critical_hit + t[PLAYER_MOD_CRITICAL_HIT]);
  t[PLAYER_MOD_DAMAGES] += ORV_EQUIPMENT_SumPercentModifier(self, PLAYER_MOD_DAMAGES, player.damages_base);

}

// A ready-made hero: every rune, full life and mana, healthy and fed.
struct HERO {
  // The presets below fill this struct by position, so reordering the fields would silently change
  // them.
  float attributes;
  u8 attribute_points, skill_points, level;
  s32 experience;
  float skills;
  u8 skin;
};
void MakeHero(const HERO& h) {
  SetAttributes(h.attributes);
  player.attribute_points = h.attribute_points;
  player.skill_points = h.skill_points;
  player.level = h.level;
  player.experience = h.experience;
  SetAllSkills(h.skills);
  player.skin = h.skin;
  player.poison = 0;
  player.hunger = 100;
  // Needs the attributes and level set above; the refill after it then uses the new maxima.
  ORV_PLAYER_ComputeDerivedStats();
  ToMaxima();
  ORV_PLAYER_AddAllRunes();
  ForgetMemorisedSpell();
}

}  // namespace

void ORV_PLAYER_Init() {
  player.cylinder_height = -170.0f;
  player.interface_flags = 0x38;
  player.falling = 0;
  player.magic_mode = 0;
  for (IO_RECORD*& r : player.references) r = nullptr;
  // Placeholder maxima: the reset below derives 6 * 2 = 12 life and 6 * 1 = 6 mana from the
  // starting attributes. Current life and mana stay at 100 until a later pass caps them.
  player.life = player.base.max_life = player.base.mana = player.base.max_mana = 100;
  player.full.life = player.full.max_life = player.full.mana = player.full.max_mana = 100;
  player.gold = 0;
  player.bag_count = 1;
  ORV_PLAYER_ResetAttributes();
}

// Leaves current life, mana and gold alone; callers that want full life refill it themselves.
void ORV_PLAYER_ResetAttributes() {
  SetAttributes(6);
  player.attribute_points = 16;
  player.skill_points = 18;
  SetAllSkills(0);
  player.level = 0;
  player.experience = 0;
  player.skin = 0;
  player.bag_count = 1;
  player.poison = 0;
  player.hunger = 100;
  ORV_PLAYER_ComputeDerivedStats();
  player.runes = 0;
  ForgetMemorisedSpell();
}

// Mixes two sources: maximum life and mana come from the base attributes, the rest mainly from the
// full attributes and totals of the last full pass.
void ORV_PLAYER_ComputeDerivedStats() {
  const PLAYER_FULL_VALUES& f = player.full;
  const float* t = player.totals;
  const float defense = 3 * f.constitution + t[SkillMod(PLAYER_SKILL_DEFENSE)] +
                        player.base.skills[PLAYER_SKILL_DEFENSE];
  const float casting = 2 * f.mind + t[SkillMod(PLAYER_SKILL_CASTING)] +
                        player.base.skills[PLAYER_SKILL_CASTING];
  player.base.max_life = player.base.constitution * (player.level + 2);
  player.base.max_mana = player.base.mind * (player.level + 1);
  // Defense 45 gives 4.5 - 1 = 3.5, stored as 3. The low bound keeps the armour class at 1 or
  // more.
  player.armor_class = ToByte(defense * 0.1f - 1.0f, 1);
  // Mind 10 and casting 40 give 20 * 1.2 = 24.
  player.resist_magic = ToByte(2 * f.mind * (1.0f + casting * 0.005f), 0);
  player.base.aim_time = kBaseAimTime;
  player.resist_poison = ToByte(defense * 0.25f + 2 * f.constitution, 0);
  // May be negative here, for dexterity below 9; the floor at zero is applied to the full value,
  // after the bonuses.
  player.base.critical_hit = (f.dexterity - 9) * 2 + f.skills[PLAYER_SKILL_CLOSE_COMBAT] * 0.2f;
  // Strength 16 gives 3; at 12 or less the floor of 1 holds.
  player.damages_base = std::max(1.0f, (f.strength - 10) * 0.5f);
}

void ORV_PLAYER_ComputeFullStats() {
  // Must come before the totals are cleared, because the derived values read the totals of the
  // previous pass.
  ORV_PLAYER_ComputeDerivedStats();
  IO_RECORD* self = ORV_INTERACTIVE_Get(0);
  PLAYER_FULL_VALUES& f = player.full;
  const PLAYER_BASE_VALUES& b = player.base;
  float* t = player.totals;
  std::fill(t, t + PLAYER_MODIFIER_TOTALS, 0.0f);
  ORV_EQUIPMENT_IdentifyEquipped();
  f.weapon_kind = ORV_EQUIPMENT_GetPlayerWeaponKind();

  // The sums answer their base for an object that is not the player: without the player's
  // object (before start-up made it) the equipment adds nothing.
  if (self)
    for (s32 m = 0; m <= PLAYER_MOD_DAMAGES; ++m) t[m] = ORV_EQUIPMENT_SumModifier(self, m, 0.0f);

  // Aim time from the equipment's absolute aim time and the previous full dexterity.
  s32 aim = self ? HOLVA_TruncateToInt(ORV_EQUIPMENT_SumModifier(self, EQUIP_AIM_TIME, 0.0f)) : 0;
  // Equipment that gives no aim time falls back to the base one.
  if (aim <= 0) aim = b.aim_time;
  // Each point of dexterity above 10 takes off 20 and each point below adds 20. The subtraction is
  // done in 64 bits so that a huge aim time cannot overflow before the clamp.
  const s64 less = s64{aim} - HOLVA_TruncateToInt((f.dexterity - 10) * 20);
  // An aim time of 2000 with dexterity 15 becomes 1900, while 1500 would become 1400 and is held
  // at 1500.
  f.aim_time = static_cast<s32>(std::clamp<s64>(less, kBaseAimTime, INT32_MAX));

  // Percentages go in before the spells, so they scale the equipment's flat bonuses but not a
  // bless or an armour spell.
  if (self) AddPercentTotals(self);
  AddSpellTotals(self);

  f.strength = std::max(0.0f, b.strength + t[PLAYER_MOD_STRENGTH]);
  f.dexterity = std::max(0.0f, b.dexterity + t[PLAYER_MOD_DEXTERITY]);
  f.constitution = std::max(0.0f, b.constitution + t[PLAYER_MOD_CONSTITUTION]);
  f.mind = std::max(0.0f, b.mind + t[PLAYER_MOD_MIND]);
  f.armor_class = std::max(0.0f, player.armor_class + t[PLAYER_MOD_ARMOR_CLASS]);
  // Comes after the four attributes because each skill includes a term made from their new values.
  for (s32 i = 0; i < PLAYER_SKILL_COUNT; ++i)
    f.skills[i] = b.skills[i] + t[PLAYER_MOD_SKILL_FIRST + i] +
                  AttributeTerm(i, f.strength, f.dexterity, f.constitution, f.mind);
  f.resist_magic = std::max(0.0f, player.resist_magic + t[PLAYER_MOD_RESIST_MAGIC]);
  f.resist_poison = std::max(0.0f, player.resist_poison + t[PLAYER_MOD_RESIST_POISON]);
  f.critical_hit = std::max(0.0f, b.critical_hit + t[PLAYER_MOD_CRITICAL_HIT]);
  // Base damage 3 with close combat 40 and no bonus gives 3 + 4 = 7.
  f.damages = std::max(1.0f, player.damages_base + t[PLAYER_MOD_DAMAGES] +
                                 f.skills[PLAYER_SKILL_CLOSE_COMBAT] * 0.1f);
  f.life = std::max(0.0f, player.life);
  // Uses the full constitution, so a bonus to it raises maximum life by that bonus times level +
  // 2.
  f.max_life = std::max(0.0f, f.constitution * (player.level + 2) + t[PLAYER_MOD_MAX_LIFE]);
  f.mana = std::max(0.0f, b.mana);
  f.max_mana = std::max(0.0f, f.mind * (player.level + 1) + t[PLAYER_MOD_MAX_MANA]);

  // When a bonus ends and the maximum drops, current life and mana are cut to fit. A rising
  // maximum does not refill them.
  player.life = std::min(player.life, f.max_life);
  player.base.mana = std::min(player.base.mana, f.max_mana);
}

s32 ORV_PLAYER_XPForLevel(s32 level) {
  if (level < 0) return 0;
  if (level < static_cast<s32>(std::size(kXPTable))) return kXPTable[level];
  // Past the table the need grows by 60000 a level, so level 15 takes 900000.
  return level * 60000;
}

void ORV_PLAYER_AddXP(s32 amount) {
  player.experience += amount;
  // One gain can cross several levels, as each level-up raises player.level before the next test:
  // from level 0, 6500 experience passes 2000, 4000 and 6000 and ends at level 3.
  for (s32 i = 1; i <= kMaxXPLevel; ++i)
    if (i > player.level && player.experience >= ORV_PLAYER_XPForLevel(i)) ORV_PLAYER_LevelUp();
}

void ORV_PLAYER_LevelUp() {
  ORV_SOUND_PlayFileNow("player_level_up.wav", nullptr, 1.0f, 1);
  ++player.level;
  // Points are stored in a byte, so they stop at 255 instead of wrapping to a small number.
  player.skill_points = static_cast<u8>(std::min(255, player.skill_points + 15));
  player.attribute_points = static_cast<u8>(std::min(255, player.attribute_points + 1));
  // Derives the maxima for the new level before the refill, so a level-up also heals fully.
  ORV_PLAYER_ComputeDerivedStats();
  ToMaxima();
  std::copy(player.base.skills, player.base.skills + PLAYER_SKILL_COUNT, player.skills_at_level_up);
  // Sent last, so the script finds the new level, points and life already in place.
  if (IO_RECORD* self = ORV_INTERACTIVE_Get(0)) ORV_SCRIPT_SendObjectEvent(self, SM_NULL, "", "LEVEL_UP");
}

void ORV_PLAYER_PresetPlus4() {
  ORV_PLAYER_ResetAttributes();
  player.attribute_points = player.skill_points = player.level = 0;
  player.experience = 0;
  // The reset made all four attributes 6, so adding to strength and copying it gives 10 for each.
  SetAttributes(player.base.strength + 4);
  for (float& s : player.base.skills) s += 2;
  player.hunger = 100;
  ORV_PLAYER_ComputeDerivedStats();
}

void ORV_PLAYER_SpendPointsRandomly() {
  // The reset sets the skin to 0, so the chosen one is kept across it.
  const u8 skin = player.skin;
  ORV_PLAYER_ResetAttributes();
  player.skin = skin;
  float* attributes[4] = {&player.base.strength, &player.base.mind, &player.base.dexterity,
                          &player.base.constitution};
  while (player.attribute_points > 0) {
    const float r = platform::random::RandUnit();
    // The first quarter that r falls in (the last takes any r), when its attribute has room.
    for (s32 a = 0; a < 4; ++a) {
      // A draw of 0.3 picks mind; if mind is already 18 the point goes on to dexterity, then
      // constitution. If no later attribute has room, nothing is spent and the loop draws again.
      if ((a == 3 || r < 0.25f * (a + 1)) && *attributes[a] < 18) {
        *attributes[a] += 1, --player.attribute_points;
        break;
      }
    }
    if (player.base.strength >= 18 && player.base.mind >= 18 && player.base.dexterity >= 18 &&
        player.base.constitution >= 18)
      break;  // nowhere left to spend: no endless draw
  }
  while (player.skill_points > 0) {
    const float r = platform::random::RandUnit();
    for (s32 i = 0; i < PLAYER_SKILL_COUNT; ++i) {
      // Each skill owns a tenth of the range: 0.25 picks index 2, or the next one with room below
      // 18. A draw beyond the last skill's tenth spends nothing and is repeated.
      if (r < 0.1f * (i + 1) && player.base.skills[i] < 18) {
        player.base.skills[i] += 1, --player.skill_points;
        break;
      }
    }
    if (std::all_of(player.base.skills, player.base.skills + PLAYER_SKILL_COUNT, [](float s) { return s >= 18; }))
      break;
  }
  player.level = 0;
  player.experience = 0;
  player.hunger = 100;
  ORV_PLAYER_ComputeDerivedStats();
}

void ORV_PLAYER_PresetQuickHero() {
  ORV_PLAYER_PlayEquipSample();
  // Level 1 with attributes of 12 gives 12 * 3 = 36 life and 12 * 2 = 24 mana, with 6 attribute
  // and 10 skill points left to spend.
  MakeHero({12, 6, 10, 1, 0, 5, 4});
}

// Starts with the 178000 experience level 10 requires and no points to spend; attributes of 18
// give 216 life and 198 mana.
void ORV_PLAYER_MakeLevel10Hero() { MakeHero({18, 0, 0, 10, ORV_PLAYER_XPForLevel(10), 82, 0}); }

void ORV_PLAYER_PlayEquipSample() { ORV_SOUND_PlayVoiceFile("kra_zoha_equip.wav"); }
