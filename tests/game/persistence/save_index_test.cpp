// The level index: what it lists of the objects, its size for an empty level, the zones'
// controllers and the lights' states put back, the atmospheres and ambiances carried, and the
// members whose counts do not fit refused.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/base/game_clock.h"
#include "engine/lights/lights.h"
#include "engine/render/atmosphere.h"
#include "game/characters/inventory/inventory.h"
#include "game/characters/paths/paths.h"
#include "game/characters/player/torch.h"
#include "game/persistence/save_members.h"
#include "platform/base/le.h"
#include "platform/strings/strings.h"
#include "tests/engine/lights/light_fixture.h"
#include "tests/game/persistence/save_fixture.h"

namespace {

// Lights, path zones, bags, torch and atmospheres are globals that ChangeLevel_PushIndex gathers
// from or the Pop functions write to, so the fixture starts each test with no lights or zones and
// afterwards undoes what a test left in them.
class SaveIndex : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    HOLVA_InitLights();
    ORV_PATHS_FreeAll();
    // Tests write straight into these three globals, so their values are copied here and put back
    // in TearDown.
    saved_atmosphere_[0] = StackedAtmosphere, saved_atmosphere_[1] = CurrentAtmosphere, saved_atmosphere_[2] = DesiredAtmosphere;
  }
  void TearDown() override {
    // Bag cells and player_torch hold plain pointers to objects a test made; they are cleared
    // before the base TearDown so that no later test meets them.
    for (auto& bag : player_bags)
      for (auto& column : bag)
        for (BAG_CELL& cell : column) cell = BAG_CELL{};
    player_torch = nullptr;
    HOLVA_InitLights();
    ORV_PATHS_FreeAll();
    save_index_objects.clear();
    StackedAtmosphere = saved_atmosphere_[0], CurrentAtmosphere = saved_atmosphere_[1], DesiredAtmosphere = saved_atmosphere_[2];
    SaveTest::TearDown();
  }
  // Adds one light at the end of the test's sequence of calls. The order of calls matters, because
  // saved states are matched to lights by position, not by any name.
  static LIGHT_RECORD* Light(s16 status, bool temporary = false) {
    LIGHT_RECORD* l = lighttest::AddStaticLight({0, 0, 0}, 10, 100, 1, {1, 1, 1});
    l->status = status;
    if (temporary) l->type |= LIGHT_TYPE_TEMPORARY;
    return l;
  }
  // Zones are found again by name, so the name is the key and the controller the payload. The
  // returned pointer is good only until ORV_PATHS_FreeAll.
  static PATH_ZONE* Path(const char* name, const char* controller) {
    const float at[3] = {0, 0, 0};
    PATH_ZONE* p = ORV_PATHS_Create(name, at);
    platform::strings::CopyBounded(p->controller, sizeof p->controller, controller);
    ORV_PATHS_Append(p);
    return p;
  }
  // The plain index of a level, as PushIndex wrote it.
  std::vector<u8> PlainIndex(s32 level) {
    // Level 3 gives "lvl003.sav", the member name that PushIndex writes for that level.
    char name[24];
    std::snprintf(name, sizeof name, "lvl%03d.sav", level);
    std::vector<u8> plain;
    // EXPECT rather than ASSERT: a fatal assertion needs a function returning void.
    EXPECT_EQ(ORV_CHANGELEVEL_ReadMember(name, &plain), 1);
    return plain;
  }
  ATMOSPHERE_STATE saved_atmosphere_[3];
};

TEST_F(SaveIndex, AnEmptyLevelIsItsHeaderAndEightBytesASavedLight) {
  Light(1);
  Light(0, true);  // not saved
  Light(1);
  CurrentAtmosphere.fog_colour[1] = 0.25f;
  CurrentAtmosphere.clip_depth = 2000;
  DesiredAtmosphere.flags = ATMOSPHERE_WANT_DEPTH;
  StackedAtmosphere.further[135] = 0x5A;
  SAVE_INDEX_HEADER header;
  ASSERT_EQ(ChangeLevel_PushIndex(&header, 3), 1);
  EXPECT_EQ(header.light_count, 2);
  const std::vector<u8> plain = PlainIndex(3);
  ASSERT_EQ(plain.size(), SAVE_INDEX_HEADER_SIZE + 2 * SAVE_LIGHT_SIZE);
  EXPECT_EQ(le::get32(plain.data()), 0x3F80A3D7u) << "the version 1.005";
  // The header's counts lie at fixed offsets: objects at 8, zones at 12, lights at 16 and ambiance
  // bytes at 20, with the stacked atmosphere following at 24.
  EXPECT_EQ(le::get32(plain.data() + 16), 2u);
  // With no objects, zones or ambiances the first light record directly follows the header, and
  // its status is the first two bytes.
  EXPECT_EQ(le::get16(plain.data() + SAVE_INDEX_HEADER_SIZE), 1u);
  SAVE_INDEX index;
  ASSERT_TRUE(ORV_CHANGELEVEL_ParseIndex(plain.data(), plain.size(), &index));
  EXPECT_EQ(index.header.current.fog_colour[1], 0.25f);
  EXPECT_EQ(index.header.current.clip_depth, 2000.0f);
  EXPECT_EQ(index.header.desired.flags, ATMOSPHERE_WANT_DEPTH);
  EXPECT_EQ(index.header.stacked.further[135], 0x5A);
  // The stacked record runs from offset 24 to 179. Reading four bytes from 176 puts byte 179 in
  // the top eight bits, so the value also shows that the three bytes before it are zero.
  EXPECT_EQ(le::get32(plain.data() + 24 + 155 - 3), 0x5A000000u) << "the stacked record's last byte";
}

TEST_F(SaveIndex, ObjectsMadeBySpellsInTheBagsOrHeldAreNotListed) {
  IO_RECORD* chest = Make("c:\\game\\graph\\obj3d\\interactive\\fix_inter\\chest\\chest.teo", 1, IO_FIX);
  IO_RECORD* spell = Make("c:\\game\\graph\\obj3d\\interactive\\fix_inter\\field\\field.teo", 1, IO_FIX);
  spell->object_flags |= IO_SPELL_MADE;
  // Same model as the loose key below but ident 1, so the ident 2 checked later tells which of the
  // two was listed.
  IO_RECORD* bagged = Make("c:\\game\\graph\\obj3d\\interactive\\items\\key\\key.teo", 1);
  player_bags[0][0][0].object = bagged;
  IO_RECORD* worn = Make("c:\\game\\graph\\obj3d\\interactive\\items\\sword\\sword.teo", 1);
  // Equipment stores the object's slot number, whereas the bags and player_torch store pointers;
  // the held check has to handle both forms.
  player.equipment[2] = static_cast<s16>(Slot(worn));
  player_torch = Make("c:\\game\\graph\\obj3d\\interactive\\items\\torch\\torch.teo", 1);
  IO_RECORD* key = Make("c:\\game\\graph\\obj3d\\interactive\\items\\key\\key.teo", 2);
  // Level and home level differ from each other, so swapped fields would show. The key is listed
  // although its level is 4 and the index being written is for level 1.
  key->level = 4;
  key->home_level = 1;
  for (const IO_RECORD* io : {chest, key}) EXPECT_TRUE(ORV_CHANGELEVEL_IsSavedObject(Slot(io)));
  for (const IO_RECORD* io : {spell, bagged, worn, player_torch}) EXPECT_FALSE(ORV_CHANGELEVEL_IsSavedObject(Slot(io)));
  EXPECT_TRUE(ORV_CHANGELEVEL_IsHeldByPlayer(worn));
  EXPECT_TRUE(ORV_CHANGELEVEL_IsHeldByPlayer(player_torch));
  EXPECT_FALSE(ORV_CHANGELEVEL_IsHeldByPlayer(key));
  EXPECT_FALSE(ORV_CHANGELEVEL_IsHeldByPlayer(nullptr));

  ASSERT_EQ(ChangeLevel_PushIndex(nullptr, 1), 1);
  SAVE_INDEX_HEADER header;
  ASSERT_EQ(ORV_CHANGELEVEL_Pop_Index(&header, 1), 1);
  EXPECT_EQ(header.io_count, 2);
  // Pop_Index leaves the entries in the global save_index_objects, in the order the objects were
  // made: chest, then key.
  ASSERT_EQ(save_index_objects.size(), 2u);
  EXPECT_STREQ(save_index_objects[0].model_path, chest->model_path);
  EXPECT_EQ(save_index_objects[0].table_index, Slot(chest));
  const SAVE_INDEX_IO& k = save_index_objects[1];
  EXPECT_STREQ(k.model_path, key->model_path);
  EXPECT_EQ(k.ident, 2);
  EXPECT_EQ(k.table_index, Slot(key));
  EXPECT_EQ(k.level, 4);
  EXPECT_EQ(k.true_level, 1);
}

// States 1, 0, 1 are saved. On the way back the temporary light is skipped without using up a
// state, so the first three lasting lights take 1, 0, 1 and the fourth keeps its 9.
TEST_F(SaveIndex, SavedLightStatesGoToTheLightsThatQualifyNowInOrder) {
  Light(1);
  Light(0);
  Light(1);
  ASSERT_EQ(ChangeLevel_PushIndex(nullptr, 2), 1);
  // The level now has a temporary light first, and more lights than were saved.
  HOLVA_InitLights();
  LIGHT_RECORD* temporary = Light(7, true);
  // A braced list is evaluated left to right, so now[i] is the i-th lasting light added.
  LIGHT_RECORD* now[4] = {Light(9), Light(9), Light(9), Light(9)};
  ASSERT_EQ(ORV_CHANGELEVEL_Pop_Zones_n_Lights(nullptr, 2), 1);
  EXPECT_EQ(temporary->status, 7);
  EXPECT_EQ(now[0]->status, 1);
  EXPECT_EQ(now[1]->status, 0);
  EXPECT_EQ(now[2]->status, 1);
  EXPECT_EQ(now[3]->status, 9) << "beyond the saved states";
}

TEST_F(SaveIndex, ZonesGetTheirControllersBackAndAZoneNoLongerThereIsPassedOver) {
  Path("hall", "guard_0001");
  Path("yard", "");
  Path("gone", "lever_0001");
  SAVE_INDEX_HEADER header;
  ASSERT_EQ(ChangeLevel_PushIndex(&header, 5), 1);
  EXPECT_EQ(header.zone_count, 3);
  // The zones are rebuilt in another order and with other letter case, so a match by position or
  // by exact case would fail the checks below.
  ORV_PATHS_FreeAll();
  PATH_ZONE* yard = Path("YARD", "someone");
  // This zone was not in the save, so its controller must stay as it is.
  PATH_ZONE* cellar = Path("cellar", "keeper");
  PATH_ZONE* hall = Path("Hall", "");
  ASSERT_EQ(ORV_CHANGELEVEL_Pop_Zones_n_Lights(nullptr, 5), 1);
  EXPECT_STREQ(hall->controller, "guard_0001");
  EXPECT_STREQ(yard->controller, "") << "an empty saved controller clears it";
  EXPECT_STREQ(cellar->controller, "keeper");
}

TEST_F(SaveIndex, AmbiancesAndTextsRoundTripEndingInsideTheirFields) {
  SAVE_INDEX index;
  SAVE_INDEX_IO& e = index.objects.emplace_back();
  std::memset(e.model_path, 'A', sizeof e.model_path);  // no terminator: cut to the field
  index.zones.emplace_back();
  std::strcpy(index.zones[0].name, "hall");
  // Both ambiance records are filled with 'b' throughout, leaving no terminator. After the round
  // trip byte 255, the last of the 256-byte name, must be zero, while byte 256, the first after
  // it, is untouched.
  index.ambiances.assign(2 * SAVE_AMBIANCE_SIZE, 'b');
  index.lights = {1, 0};
  const std::vector<u8> plain = ORV_CHANGELEVEL_IndexBytes(index);
  ASSERT_EQ(plain.size(), SAVE_INDEX_HEADER_SIZE + SAVE_INDEX_IO_SIZE + SAVE_ZONE_SIZE + 2 * SAVE_AMBIANCE_SIZE + 2 * SAVE_LIGHT_SIZE);
  SAVE_INDEX back;
  ASSERT_TRUE(ORV_CHANGELEVEL_ParseIndex(plain.data(), plain.size(), &back));
  EXPECT_EQ(std::strlen(back.objects[0].model_path), SAVE_PATH_SIZE - 1);
  EXPECT_STREQ(back.zones[0].name, "hall");
  ASSERT_EQ(back.ambiances.size(), 2 * SAVE_AMBIANCE_SIZE);
  for (size_t r = 0; r < 2; ++r) {
    EXPECT_EQ(back.ambiances[r * SAVE_AMBIANCE_SIZE + 255], 0) << "a name ends inside its field";
    EXPECT_EQ(back.ambiances[r * SAVE_AMBIANCE_SIZE + 256], 'b');
  }
  EXPECT_EQ(back.lights, (std::vector<s16>{1, 0}));
}

TEST_F(SaveIndex, ACountThatDoesNotFitInTheMemberIsARefusedRead) {
  SAVE_INDEX index;
  index.objects.resize(1);
  index.zones.resize(1);
  index.ambiances.assign(SAVE_AMBIANCE_SIZE, 0);
  index.lights = {1};
  const std::vector<u8> whole = ORV_CHANGELEVEL_IndexBytes(index);
  SAVE_INDEX back;
  // The unpatched bytes parse, so each refusal below comes from the one count that was changed.
  ASSERT_TRUE(ORV_CHANGELEVEL_ParseIndex(whole.data(), whole.size(), &back));
  // Each case overwrites one header count. 0xFFFFFFFF reads as -1 when signed, and 0x7FFFFFFF
  // times the record size does not fit in 32 bits, so a bounds check made in 32-bit arithmetic
  // could wrap and pass.
  const struct {
    const char* what;
    size_t offset;
    u32 value;
  } cases[] = {
      {"objects past the end", 8, 2},         {"objects negative", 8, 0xFFFFFFFFu},
      {"zones past the end", 12, 2},          {"lights past the end", 16, 2},
      {"ambiance bytes past the end", 20, 269}, {"a huge object count", 8, 0x7FFFFFFFu},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<u8> bytes = whole;
    le::put32(bytes.data() + c.offset, c.value);
    EXPECT_FALSE(ORV_CHANGELEVEL_ParseIndex(bytes.data(), bytes.size(), &back));
    // The damaged index is encoded and stored like a good one, so the member itself decodes and
    // the failure arises from parsing its contents.
    ASSERT_EQ(ORV_CHANGELEVEL_WriteMember("lvl009.sav", bytes.data(), bytes.size()), 1);
    boxes_.clear();
    SAVE_INDEX_HEADER header;
    EXPECT_EQ(ORV_CHANGELEVEL_Pop_Index(&header, 9), -1);
    EXPECT_EQ(ORV_CHANGELEVEL_Pop_Zones_n_Lights(&header, 9), -1);
    // One message from each of the two Pop calls; both report a bad index with the same text as an
    // unreadable member.
    EXPECT_EQ(boxes_, std::vector<std::string>(2, "Unable to Open lvl009.sav for Read..."));
  }
  EXPECT_FALSE(ORV_CHANGELEVEL_ParseIndex(whole.data(), SAVE_INDEX_HEADER_SIZE - 1, &back)) << "shorter than its header";
}

TEST_F(SaveIndex, AWriteTheContainerRefusesIsReported) {
  // Closing the block ends its write session, so the member write inside PushIndex fails and must
  // come back as -1.
  SaveBlock_Close(&block_);
  EXPECT_EQ(ChangeLevel_PushIndex(nullptr, 1), -1);
}

}  // namespace
