/*
 * Checks the text tables that name the game's sounds, first the ini reader by itself and then the
 * tables loaded at start-up. The reader tests pass text straight to ORV_SOUND_ParseIni and its
 * line helpers and record what the callbacks receive. The table tests put archives and loose ini
 * files into g_world, call Startup() and look at the resulting lookups, log lines or loudness. The
 * files must be described before Startup(), which writes them to disk and loads them in one go.
 */
#include "tests/app/sound/sound_fixture.h"

#include <iterator>

#include "platform/base/log.h"

using namespace soundtest;

namespace {

// Travels through the parser as the callbacks' context pointer. stop_after counts sections and
// values together, and its default of -1 never equals a count, so parsing runs to the end.
struct Parsed {
  std::vector<std::string> events;  // "[name]" for sections, the compacted line for values
  int stop_after = -1;
};

std::vector<std::string> Parse(const std::string& text, int stop_after = -1) {
  Parsed p;
  p.stop_after = stop_after;
  // The lambdas capture nothing, so they can be passed as plain callbacks, and all state goes
  // through the context.
  ORV_SOUND_ParseIni(
      text.data(), text.size(),
      [](const std::string& s, void* ctx) {
        auto* p = static_cast<Parsed*>(ctx);
        p->events.push_back("[" + s + "]");
        // The event is stored before the test, so the one that stops the parser is still in the
        // result.
        return int(p->events.size()) == p->stop_after ? INI_STOP : INI_CONTINUE;
      },
      [](const std::string& v, void* ctx) {
        auto* p = static_cast<Parsed*>(ctx);
        p->events.push_back(v);
        return int(p->events.size()) == p->stop_after ? INI_STOP : INI_CONTINUE;
      },
      &p);
  return p.events;
}

using Events = std::vector<std::string>;

}  // namespace

// A malformed line can cost more than itself. In the two = case, x=y=z ends section a, so w=2 is
// dropped as well and values count again only from [b].
TEST(SoundIni, ReadsSectionsAndCompactedValues) {
  struct Case {
    const char* what;
    std::string text;
    Events expected;
  } cases[] = {
      {"CRLF lines", "[a]\r\nx=1\r\ny = some base\r\n", {"[a]", "x=1", "y=somebase"}},
      {"letters after ] is no header, its values go with it", "[a]\nx=1\n[b] extra\ny=2\n[c]\nz=3\n",
       {"[a]", "x=1", "[c]", "z=3"}},
      {"two = end the section", "[a]\nx=1\nx=y=z\nw=2\n[b]\nv=3\n", {"[a]", "x=1", "[b]", "v=3"}},
      {"lines without letters are dropped", "[a]\n1234\n\nx=1\n", {"[a]", "x=1"}},
      {"nothing before the first header", "x=1\n[a]\ny=2\n", {"[a]", "y=2"}},
      {"a comment in CRLF text", "[a]\r\n// note\r\nx=1 // trailing\r\n", {"[a]", "x=1"}},
      {"a comment in LF-only text keeps the lines after it", "[a]\n// note\nx=1\n[b]\ny=2\n",
       {"[a]", "x=1", "[b]", "y=2"}},
      {"digits before the header", "  1[s]\nx=1\n", {"[s]", "x=1"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Parse(c.text), c.expected) << c.what;
  // The header is the first event and x=1 the second, so y=2 is never reported.
  EXPECT_EQ(Parse("[a]\nx=1\ny=2\n", 2), (Events{"[a]", "x=1"}));  // answer 2 stops
  ORV_SOUND_ParseIni("[a]\n", 4, nullptr, nullptr, nullptr);    // no callbacks: nothing
}

// A section line has one bracket pair in the right order and no letters outside it, though digits
// and spaces may stand there. A value line needs a letter before its equals sign.
TEST(SoundIni, LineTests) {
  EXPECT_TRUE(IniIsSectionLine("[abc]"));
  EXPECT_TRUE(IniIsSectionLine(" 1 [abc] 2"));
  EXPECT_FALSE(IniIsSectionLine("[a][b]"));
  EXPECT_FALSE(IniIsSectionLine("]a["));
  EXPECT_FALSE(IniIsSectionLine("x[abc]"));
  EXPECT_EQ(IniSectionName("[Snd Class]"), "Snd Class");
  EXPECT_TRUE(IniIsValueLine("a = 1"));
  EXPECT_FALSE(IniIsValueLine("1 = 2"));
  EXPECT_FALSE(IniIsValueLine("a"));
  // Compacting drops the spaces and the exclamation mark but keeps letters, digits, underscores,
  // the equals sign and the case.
  EXPECT_EQ(IniValueLine(" Metal = foot step_01 ! "), "Metal=footstep_01");
}

TEST(SoundMaterials, NamesBothWays) {
  std::string name;
  EXPECT_EQ(ORV_SOUND_MaterialFromName("stone"), 11);
  EXPECT_EQ(ORV_SOUND_MaterialFromName("FOOT_STEALTH"), 16);
  // An unknown name falls back to material 0, the same number that has no name of its own.
  EXPECT_EQ(ORV_SOUND_MaterialFromName("lava"), 0);
  EXPECT_TRUE(ORV_SOUND_MaterialName(8, &name));
  EXPECT_EQ(name, "WATER");
  EXPECT_FALSE(ORV_SOUND_MaterialName(0, &name));
  EXPECT_EQ(name, "NONE");
  // 17 lies just past the last material. The text is set to NONE on failure, so an earlier name
  // never lingers in it.
  EXPECT_FALSE(ORV_SOUND_MaterialName(17, &name));
  EXPECT_EQ(name, "NONE");
  // Pins the size of the fixed sample list, so adding or removing an entry has to be matched here.
  EXPECT_EQ(SND_FIXED_COUNT, 139);
  EXPECT_STREQ(ORV_SOUND_FixedSampleName(SND_MAGIC_SPELL_VISION), "magic_spell_vision.wav");
}

// Uses the base fixture's archives alone, so each sample beyond menu_click and hello is put there
// by the test that needs it.
class SoundTables : public SoundTest {};

TEST_F(SoundTables, LoadAllTablesAtStartup) {
  auto& sfx = g_world.packs["sfx.pak"];
  sfx["sfx\\WEAPON_on_FLESH_1.wav"] = Tone(100);
  sfx["sfx\\STONE_on_STONE_2.wav"] = Tone(100);
  sfx["sfx\\step_stone.wav"] = Tone(100);    // k = 0 without a number
  sfx["sfx\\step_stone2.wav"] = Tone(100);
  sfx["sfx\\hit_wood_0.wav"] = Tone(100);    // only with the underscore, for k = 0 too
  sfx["sfx\\hit_wood_3.wav"] = Tone(100);
  sfx["sfx\\runtogether.wav"] = Tone(100);
  g_world.loose["localisation\\snd_armor.ini"] =
      std::vector<u8>{};  // empty but present
  // Each line tries a different rule: a base with a plain number, one with an underscore, one
  // whose space is removed to give runtogether, and one with no base at all.
  std::string step = "[step]\nstone=step_stone\nwood = hit_wood\nmetal = run together\nglass=\n";
  g_world.loose["localisation\\snd_step.ini"] = std::vector<u8>(step.begin(), step.end());
  std::string presence = "[presence]\nstep_stone=200\nrun=50\n";
  g_world.loose["localisation\\presence.ini"] = std::vector<u8>(presence.begin(), presence.end());
  // snd_weapon is missing: loading stops there without harm.

  ASSERT_EQ(Startup(), 0);
  EXPECT_NE(ORV_SOUND_Fixed[SND_MENU_CLICK], -1);
  // A fixed sample without a file is left at -1 and does not make start-up fail.
  EXPECT_EQ(ORV_SOUND_Fixed[SND_BOOK_OPEN], -1);

  // The table must read the same with its materials swapped, and material 0 and those above 11
  // have no collision samples.
  for (int a = 0; a < ORV_MATERIAL_COUNT; ++a)
    for (int b = 0; b < ORV_MATERIAL_COUNT; ++b)
      for (int k = 0; k < ORV_COLLISION_VARIANTS; ++k) {
        EXPECT_EQ(ORV_SOUND_Collisions[a][b][k], ORV_SOUND_Collisions[b][a][k]);
        if (a == 0 || a > 11) {
          EXPECT_EQ(ORV_SOUND_Collisions[a][b][k], -1);
        }
      }
  EXPECT_NE(ORV_SOUND_Collisions[1][2][0], -1);  // WEAPON_on_FLESH_1
  // The number in the file name is one more than the index: STONE_on_STONE_2 fills index 1, and
  // the missing first variant leaves index 0 at -1.
  EXPECT_NE(ORV_SOUND_Collisions[11][11][1], -1);
  EXPECT_EQ(ORV_SOUND_Collisions[11][11][0], -1);

  SOUND_MATERIAL_ENTRY* stone = ORV_SOUND_FindMaterialEntry("STEP", "Stone");
  ASSERT_NE(stone, nullptr);
  // Numbers may have gaps: step_stone and step_stone2 count as two variants although there is no
  // step_stone1.
  EXPECT_EQ(stone->variant_count, 2u);
  SOUND_MATERIAL_ENTRY* wood = ORV_SOUND_FindMaterialEntry("step", "wood");
  ASSERT_NE(wood, nullptr);
  EXPECT_EQ(wood->variant_count, 2u);
  ASSERT_NE(ORV_SOUND_FindMaterialEntry("step", "metal"), nullptr);  // "run together" ran together
  EXPECT_EQ(ORV_SOUND_FindMaterialEntry("step", "glass"), nullptr);  // empty base
  EXPECT_EQ(ORV_SOUND_FindMaterialEntry("armor", "stone"), nullptr);

  // Presence is written in percent, so 200 reads as 2.0. Names are compared without case and with
  // .wav added to the table's key; a sample not listed gets 1.0.
  EXPECT_FLOAT_EQ(ORV_SOUND_GetPresence("STEP_STONE.wav"), 2.0f);
  EXPECT_FLOAT_EQ(ORV_SOUND_GetPresence("run.wav"), 0.5f);
  EXPECT_FLOAT_EQ(ORV_SOUND_GetPresence("run"), 1.0f);  // the whole name must match
  EXPECT_FLOAT_EQ(ORV_SOUND_GetPresence("other.wav"), 1.0f);

  // Shutdown empties the tables, so lookups fall back to their defaults and no old identifier
  // remains.
  ORV_SOUND_Shutdown();
  EXPECT_EQ(ORV_SOUND_Fixed[SND_MENU_CLICK], -1);
  EXPECT_EQ(ORV_SOUND_FindMaterialEntry("step", "stone"), nullptr);
  EXPECT_FLOAT_EQ(ORV_SOUND_GetPresence("step_stone.wav"), 1.0f);
}

// snd_armor.ini is read first and is missing here, so the valid snd_step.ini after it is never
// loaded, although its sample exists.
TEST_F(SoundTables, AMissingFirstTableStopsTheOthers) {
  std::string step = "[step]\nstone=menu_click\n";
  g_world.loose["localisation\\snd_step.ini"] = std::vector<u8>(step.begin(), step.end());
  ASSERT_EQ(Startup(), 0);
  EXPECT_TRUE(ORV_SOUND_Classes.empty());
}

// Every line a table refuses, and a table that cannot be read, leaves one line naming it.
TEST_F(SoundTables, EveryRefusedLineIsNamedInTheLog) {
  g_world.packs["sfx.pak"]["sfx\\step_stone.wav"] = Tone(100);
  // The line "this ends it" closes the section, so cloth=step_stone is refused although it is well
  // formed and its sample exists.
  const std::string armor =
      "stray words\n[armor]\nstone=step_stone\nglass=\nlava=no_such_sample\nthis ends it\ncloth=step_stone\n";
  g_world.loose["localisation\\snd_armor.ini"] = std::vector<u8>(armor.begin(), armor.end());
  const std::string presence = "[presence]\nstep_stone=200\nrun=\n";
  g_world.loose["localisation\\presence.ini"] = std::vector<u8>(presence.begin(), presence.end());
  std::vector<std::string> lines;
  plog::SetSink([&](plog::Level level, std::string_view text) {
    if (level >= plog::Level::Info && text.find("sound: ") == 0) lines.emplace_back(text);
  });
  ASSERT_EQ(Startup(), 0);
  // The sink writes into a local vector, so it is removed once start-up is over.
  plog::SetSink(nullptr);
  const char* const expected[] = {"\"stray words\"",     "\"glass=\"",     "\"lava=no_such_sample\"",
                                  "\"this ends it\"",    "\"cloth=step_stone\"", "snd_step.ini cannot be read",
                                  "\"run=\""};
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  // Comparing the count as well means that an extra message fails the test, not just a missing
  // one.
  EXPECT_EQ(lines.size(), std::size(expected)) << all;
  for (const char* e : expected) EXPECT_NE(all.find(e), std::string::npos) << e << "\n" << all;
  // The lines refused later do not undo an entry already accepted.
  EXPECT_NE(ORV_SOUND_FindMaterialEntry("armor", "stone"), nullptr);
}

TEST_F(SoundTables, PresenceWidensTheFallOff) {
  // Same sample, same distance: presence 2 doubles both fall-off distances, so it is louder.
  auto& sfx = g_world.packs["sfx.pak"];
  sfx["sfx\\near.wav"] = Tone(2000);
  sfx["sfx\\far.wav"] = Tone(2000);
  std::string presence = "[p]\nfar=200\n";
  g_world.loose["localisation\\presence.ini"] = std::vector<u8>(presence.begin(), presence.end());
  ASSERT_EQ(Startup(), 0);
  SOUND_VEC at{0, 0, 1000};
  s32 n = ORV_SOUND_LoadSample("near"), f = ORV_SOUND_LoadSample("far");
  ASSERT_NE(ORV_SOUND_PlayAtPoint(n, &at, 1.0f, 0), -1);
  double plain = Heard(200, 50);
  // The first sample loops, so it must be stopped or it would be heard in the second reading.
  ORV_SOUND_StopSample(n);
  ASSERT_NE(ORV_SOUND_PlayAtPoint(f, &at, 1.0f, 0), -1);
  double wide = Heard(200, 50);
  // Inverse distance clamped, roll-off 1.3: gain = min / (min + 1.3 (d - min)).
  double g1 = 200.0 / (200 + 1.3 * 800), g2 = 400.0 / (400 + 1.3 * 600);
  // With the numbers filled in, g1 is 200 / 1240, about 0.161, and g2 is 400 / 1180, about 0.339,
  // so the wide sample should be about 2.1 times as loud. Taking the ratio cancels the tone's
  // level.
  EXPECT_NEAR(wide / plain, g2 / g1, 0.1);
}
