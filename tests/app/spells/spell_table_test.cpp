// The spell descriptor table: runes, levels and flags as the spells read them, the localised
// texts and the icons it loads from the game directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/base/root_directory.h"
#include "app/files/lookup.h"
#include "app/localisation/localisation.h"
#include "app/spells/spell_table.h"
#include "app/sys/paths.h"
#include "app/textures/texture.h"
#include "platform/fs/fs.h"
#include "tests/support/temp_dir.h"
#include "tools/make-sample-game/image_writers.h"

namespace {

enum { MAGIC_MISSILE = 1, FIREBALL = 12, LIGHTNING_STRIKE = 34, SUMMON_CREATURE = 41, MASS_INCINERATE = 48, FAKE_SUMMON = 49 };

std::vector<u8> Utf16File(const std::u16string& t) {
  std::vector<u8> b;
  for (char16_t c : u"\uFEFF" + t) {
    b.push_back(static_cast<u8>(c & 0xFF));
    b.push_back(static_cast<u8>(c >> 8));
  }
  return b;
}

class SpellTable : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_root_ = KREPA_RootDirectory;
    platform::fs::SetGameDirectory(dir_.path().string());
    KREPA_RootDirectory = PathStandardize(platform::fs::CurrentDirectoryGamePath());
    PAK_ResetLookup();
  }
  void TearDown() override {
    KREPA_FreeSpellTexts();
    Tex_DeleteAll();
    ORV_LOCALISATION_Release();
    PAK_ResetLookup();
    KREPA_RootDirectory = saved_root_;
  }
  void Put(const std::string& rel, const std::vector<u8>& bytes) { dir_.Put(rel, std::string(bytes.begin(), bytes.end())); }
  orv_test::TempDir dir_{"orv_spells"};
  std::string saved_root_;
};

TEST_F(SpellTable, RunesLevelsAndFlags) {
  KREPA_FillSpellDescriptors();
  for (int i = 0; i < SPELL_DESCRIPTOR_COUNT; ++i) {
    EXPECT_EQ(spell_descriptors[i].type, i);
    EXPECT_GE(spell_descriptors[i].level, 1);
    EXPECT_LE(spell_descriptors[i].level, 10);
    EXPECT_GE(KREPA_SpellRuneCount(i), 2) << i;
  }
  const SPELL_INFO& fireball = spell_descriptors[FIREBALL];
  EXPECT_EQ(fireball.level, 3);
  ASSERT_EQ(KREPA_SpellRuneCount(FIREBALL), 3);
  EXPECT_EQ(fireball.runes[0], RUNE_AAM);
  EXPECT_EQ(fireball.runes[1], RUNE_YOK);
  EXPECT_EQ(fireball.runes[2], RUNE_TAAR);
  EXPECT_EQ(fireball.runes[3], -1);
  // The only spell of four runes.
  for (int i = 0; i < SPELL_DESCRIPTOR_COUNT; ++i) EXPECT_EQ(KREPA_SpellRuneCount(i) == 4, i == MASS_INCINERATE) << i;
  const s8 mass[4] = {RUNE_MEGA, RUNE_AAM, RUNE_MEGA, RUNE_YOK};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(spell_descriptors[MASS_INCINERATE].runes[k], mass[k]);
  // The characters' summon: the same runes, texts and level as the player's, never in the book.
  const SPELL_INFO &summon = spell_descriptors[SUMMON_CREATURE], &fake = spell_descriptors[FAKE_SUMMON];
  EXPECT_EQ(summon.hidden, 0);
  EXPECT_EQ(fake.hidden, 1);
  EXPECT_EQ(fake.level, summon.level);
  for (int k = 0; k < SPELL_RUNE_SLOTS; ++k) EXPECT_EQ(fake.runes[k], summon.runes[k]);
  // Spells that end by themselves show no icon and cannot be cancelled.
  for (int i : {MAGIC_MISSILE, FIREBALL, LIGHTNING_STRIKE}) EXPECT_EQ(spell_descriptors[i].lasting, 0) << i;
  // Launching these makes a noise that characters hear; no other does.
  const std::vector<int> noisy = {1, 9, 12, 14, 26, 34, 37, 38, 40, 41, 43, 45, 48, 49};
  for (int i = 0; i < SPELL_DESCRIPTOR_COUNT; ++i)
    EXPECT_EQ(spell_descriptors[i].noisy, std::find(noisy.begin(), noisy.end(), i) != noisy.end() ? 1 : 0) << i;
}

TEST_F(SpellTable, TextsAndIconsComeFromTheGameDirectory) {
  Put("localisation/utext_english.ini",
      Utf16File(u"[system_spell_name_fireball]\r\nstring=Fireball\r\n"
                u"[system_spell_description_fireball]\r\nstring=A ball of fire\r\n"
                u"[system_spell_name_summon_creature]\r\nstring=Summon\r\n"));
  SAMPLE_IMAGE icon;
  icon.width = icon.height = 8;
  icon.rgba.assign(4 * 64, 200);
  Put("Graph/Interface/Icons/Spell_fireball.bmp", SAMPLE_WriteBmp(icon, BMP_OPTIONS{}));
  Put("Graph/Interface/Icons/Spell_summon_creature.bmp", SAMPLE_WriteBmp(icon, BMP_OPTIONS{}));
  platform::fs::InvalidateCache();
  ORV_LOCALISATION_Load("english");

  TEXTURE_ENTRY* last = KREPA_FillSpellDescriptors();
  EXPECT_EQ(std::u16string(spell_descriptors[FIREBALL].name), u"Fireball");
  EXPECT_EQ(std::u16string(spell_descriptors[FIREBALL].description), u"A ball of fire");
  EXPECT_EQ(std::u16string(spell_descriptors[FAKE_SUMMON].name), u"Summon");  // the same key as entry 41
  EXPECT_EQ(std::u16string(spell_descriptors[MAGIC_MISSILE].name), u"default");  // a missing key
  ASSERT_NE(spell_descriptors[FIREBALL].icon, nullptr);
  EXPECT_EQ(spell_descriptors[MAGIC_MISSILE].icon, nullptr);  // a missing image: null, nothing reported
  EXPECT_EQ(spell_descriptors[FAKE_SUMMON].icon, spell_descriptors[SUMMON_CREATURE].icon);
  EXPECT_EQ(last, spell_descriptors[FAKE_SUMMON].icon);
  // A second fill frees the first texts (the sanitiser checks) and gives the same table.
  KREPA_FillSpellDescriptors();
  EXPECT_EQ(std::u16string(spell_descriptors[FIREBALL].name), u"Fireball");
  KREPA_FreeSpellTexts();
  EXPECT_EQ(spell_descriptors[FIREBALL].name, nullptr);
  EXPECT_EQ(spell_descriptors[FIREBALL].description, nullptr);
}

}  // namespace
