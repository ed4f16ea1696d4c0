// Equipment: where items go by their type bits, re-equipping, unequipping with and without
// keep, the modifiers and their sums, the action points' radii.
#include <gtest/gtest.h>

#include <vector>

#include "app/base/player_record.h"
#include "engine/lights/lights.h"
#include "game/characters/inventory/equipment.h"
#include "game/characters/player/player.h"
#include "game/characters/player/torch.h"
#include "tests/game/characters/inventory/inventory_fixture.h"

namespace {

class Equipment : public InventoryTest {
 protected:
  void SetUp() override {
    InventoryTest::SetUp();
    body_ = ORV_INTERACTIVE_AllocIO(0);
  }
  IO_RECORD* Typed(const char* name, u32 type) {
    IO_RECORD* io = Item(name);
    io->object_type_flags = type;
    return io;
  }
  IO_RECORD* body_ = nullptr;
};

TEST_F(Equipment, SlotsFollowTheTypeBits) {
  const struct {
    const char* what;
    std::vector<u32> first;  // equipped in turn
    u32 last;
    s32 weapon_slot_holds, shield_slot_holds;  // index into first (+ last as first.size()), -1 empty
  } cases[] = {
      {"two-handed weapon unequips the shield", {ITEM_TYPE_SHIELD}, ITEM_TYPE_2H, 1, -1},
      {"a shield unequips a bow", {ITEM_TYPE_BOW}, ITEM_TYPE_SHIELD, -1, 1},
      {"dagger and shield stay together", {ITEM_TYPE_SHIELD}, ITEM_TYPE_DAGGER, 1, 0},
      {"a shield beside a one-handed weapon", {ITEM_TYPE_1H}, ITEM_TYPE_SHIELD, 0, 1},
  };
  for (const auto& c : cases) {
    for (s16& slot : player.equipment) slot = 0;
    dragged_object = nullptr;
    std::vector<IO_RECORD*> items;
    for (u32 t : c.first) {
      items.push_back(Typed("piece", t));
      ORV_EQUIPMENT_Equip(body_, items.back());
    }
    items.push_back(Typed("piece", c.last));
    ORV_EQUIPMENT_Equip(body_, items.back());
    auto held = [&](s32 i) { return i < 0 ? 0 : Slot(items[static_cast<size_t>(i)]); };
    EXPECT_EQ(player.equipment[2], held(c.weapon_slot_holds)) << c.what;
    EXPECT_EQ(player.equipment[3], held(c.shield_slot_holds)) << c.what;
    EXPECT_EQ(items.back()->presence, IO_WORN_BY_PLAYER) << c.what;
  }
  // Four rings: the fourth ends in slot 1, the third in slot 0.
  for (s16& slot : player.equipment) slot = 0;
  IO_RECORD* rings[4];
  for (IO_RECORD*& r : rings) {
    r = Typed("ring", ITEM_TYPE_RING);
    ORV_EQUIPMENT_Equip(body_, r);
  }
  EXPECT_EQ(player.equipment[1], Slot(rings[3]));
  EXPECT_EQ(player.equipment[0], Slot(rings[2]));
  // Armour, helmet and leggings take their own slots.
  IO_RECORD* armour = Typed("armour", ITEM_TYPE_ARMOR);
  IO_RECORD* helmet = Typed("helmet", ITEM_TYPE_HELMET);
  IO_RECORD* legs = Typed("legs", ITEM_TYPE_LEGGINGS);
  for (IO_RECORD* io : {armour, helmet, legs}) ORV_EQUIPMENT_Equip(body_, io);
  EXPECT_EQ(player.equipment[5], Slot(armour));
  EXPECT_EQ(player.equipment[6], Slot(helmet));
  EXPECT_EQ(player.equipment[7], Slot(legs));
}

TEST_F(Equipment, ReequippingAWornItemChangesNothing) {
  IO_RECORD* sword = Typed("sword", ITEM_TYPE_1H);
  ORV_EQUIPMENT_Equip(body_, sword);
  ORV_EQUIPMENT_Equip(body_, sword);
  EXPECT_EQ(player.equipment[2], Slot(sword));
  EXPECT_EQ(dragged_object, nullptr);  // not unequipped onto the cursor on the way
  EXPECT_FALSE(ORV_INVENTORY_IsInPlayerBags(sword));
  // A ring worn in slot 1 stays there.
  IO_RECORD* ring = Typed("ring", ITEM_TYPE_RING);
  ORV_EQUIPMENT_Equip(body_, ring);
  ORV_EQUIPMENT_Equip(body_, ring);
  EXPECT_EQ(player.equipment[1], Slot(ring));
  EXPECT_EQ(player.equipment[0], 0);
}

TEST_F(Equipment, UnequipGoesToTheCursorThenTheBagsOrStaysWithKeep) {
  IO_RECORD* out = WithScript("ON EQUIPOUT {\n INC #out 1\n ACCEPT\n}\n", IO_ITEM, "", ItemPath("sword").c_str());
  out->object_type_flags = ITEM_TYPE_1H;
  out->footprint_width = out->footprint_height = 1;
  ORV_EQUIPMENT_Equip(body_, out);
  ORV_EQUIPMENT_Unequip(body_, out, true);
  EXPECT_EQ(player.equipment[2], 0);
  EXPECT_EQ(dragged_object, nullptr);
  EXPECT_FALSE(ORV_INVENTORY_IsInPlayerBags(out));
  EXPECT_EQ(Global("#out"), 1);  // still told

  ORV_EQUIPMENT_Equip(body_, out);
  ORV_EQUIPMENT_Unequip(body_, out, false);
  EXPECT_EQ(dragged_object, out);  // nothing was held: on the cursor
  IO_RECORD* shield = Typed("shield", ITEM_TYPE_SHIELD);
  ORV_EQUIPMENT_Equip(body_, shield);
  ORV_EQUIPMENT_Unequip(body_, shield, false);  // during a drag: into the bags
  EXPECT_TRUE(ORV_INVENTORY_IsInPlayerBags(shield));
  EXPECT_EQ(dragged_object, out);
}

TEST_F(Equipment, ModifiersAndTheirSums) {
  IO_RECORD* ring = Typed("ring", ITEM_TYPE_RING);
  ORV_EQUIPMENT_SetModifier(ring, "", "Strength", 5, 0);
  const EQUIPMENT_INFO* info = IO_Item(ring)->equipment;
  ASSERT_NE(info, nullptr);
  for (s32 i = 0; i < EQUIP_MODIFIER_COUNT; ++i) {
    const float expected = i == EQUIP_STRENGTH ? 5.0f : (i == EQUIP_DURATION || i == EQUIP_AIM_TIME) ? 10.0f : 0.0f;
    EXPECT_FLOAT_EQ(info->modifiers[i].value, expected) << ORV_EQUIPMENT_ModifierName(i);
  }
  // Specials: PARALYSE and DRAINLIFE take a slot each; another name stores its value with
  // special 0 (the slot stays free); a fifth is ignored.
  ORV_EQUIPMENT_SetModifier(ring, "-s", "PARALYSE", 3, 0);
  ORV_EQUIPMENT_SetModifier(ring, "-S", "other", 7, 0);
  ORV_EQUIPMENT_SetModifier(ring, "-s", "DRAINLIFE", 4, 0);
  ORV_EQUIPMENT_SetModifier(ring, "-s", "PARALYSE", 8, 0);
  ORV_EQUIPMENT_SetModifier(ring, "-s", "PARALYSE", 9, 0);
  ORV_EQUIPMENT_SetModifier(ring, "-s", "DRAINLIFE", 10, 0);
  EXPECT_FLOAT_EQ(ORV_EQUIPMENT_GetSpecialValue(ring, EQUIP_SPECIAL_PARALYSE), 3.0f);
  EXPECT_FLOAT_EQ(ORV_EQUIPMENT_GetSpecialValue(ring, EQUIP_SPECIAL_DRAINLIFE), 4.0f);
  EXPECT_FLOAT_EQ(info->modifiers[EQUIP_SPECIAL4].value, 9.0f);  // 8 to special3, 9 to special4, 10 ignored
  ORV_EQUIPMENT_ClearSpecials(ring);
  EXPECT_FLOAT_EQ(ORV_EQUIPMENT_GetSpecialValue(ring, EQUIP_SPECIAL_PARALYSE), -1.0f);

  // Sums over what the player wears: plain values add, percentages of the base.
  IO_RECORD* amulet = Typed("amulet", ITEM_TYPE_RING);
  ORV_EQUIPMENT_SetModifier(amulet, "", "strength", 10, 1);
  ORV_EQUIPMENT_Equip(body_, ring);
  ORV_EQUIPMENT_Equip(body_, amulet);
  EXPECT_FLOAT_EQ(ORV_EQUIPMENT_SumModifier(body_, EQUIP_STRENGTH, 10), 5.0f);
  EXPECT_FLOAT_EQ(ORV_EQUIPMENT_SumPercentModifier(body_, EQUIP_STRENGTH, 10), 1.0f);
  EXPECT_FLOAT_EQ(ORV_EQUIPMENT_SumModifier(amulet, EQUIP_STRENGTH, 10), 10.0f);  // not the player: base
}

// Equipping computes the player's full values at once, so a script reading them right after
// EQUIP sees the item; taking everything off computes them again.
TEST_F(Equipment, EquippingAndUnequippingAllComputeTheFullValues) {
  player.base.strength = 10;
  ORV_PLAYER_ComputeFullStats();
  ASSERT_FLOAT_EQ(player.full.strength, 10);
  IO_RECORD* ring = Typed("ring", ITEM_TYPE_RING);
  ORV_EQUIPMENT_SetModifier(ring, "", "strength", 5, 0);
  ORV_EQUIPMENT_Equip(body_, ring);
  EXPECT_FLOAT_EQ(player.full.strength, 15);
  ORV_EQUIPMENT_UnequipAll();
  EXPECT_FLOAT_EQ(player.full.strength, 10);
}

TEST_F(Equipment, ActionPointRadii) {
  const struct {
    const char* name;
    float radius;
  } cases[] = {{"HIT_15", 15}, {"hit_3", 3}, {"HIT_", -1}, {"HITX5", -1}, {"HiT_7x", 7}, {"", -1}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(ORV_EQUIPMENT_GetActionPointRadius(c.name), c.radius) << c.name;
}

TEST_F(Equipment, TheTorchIsTakenPutAwayAndBurnsOut) {
  IO_RECORD* spent = Item("torch");
  spent->durability = 0;
  ORV_PLAYER_TakeTorch(spent);
  EXPECT_EQ(player_torch, nullptr);

  IO_RECORD* torch = Item("torch");
  torch->spawned = 1;
  ASSERT_TRUE(ORV_INVENTORY_PlayerInsert(torch));
  ORV_PLAYER_TakeTorch(torch);
  EXPECT_EQ(player_torch, torch);
  EXPECT_TRUE(torch_lit);
  EXPECT_EQ(torch->presence, IO_WORN_BY_PLAYER);
  EXPECT_FALSE(ORV_INVENTORY_IsInPlayerBags(torch));
  ORV_PLAYER_TakeTorch(torch);  // the held one again: put away
  EXPECT_EQ(player_torch, nullptr);
  EXPECT_FALSE(torch_lit);
  EXPECT_TRUE(ORV_INVENTORY_IsInPlayerBags(torch));
  EXPECT_EQ(torch->presence, IO_IN_INVENTORY);

  ORV_PLAYER_TakeTorch(torch);
  dynamic_lights[0].exists = 1;
  dynamic_lights[0].status = 1;
  ORV_PLAYER_BurnTorch(1000.0f);  // 100 - 0.1
  EXPECT_FLOAT_EQ(torch->durability, 99.9f);
  const s32 slot = Slot(torch);
  ORV_PLAYER_BurnTorch(1000000.0f);
  EXPECT_EQ(player_torch, nullptr);
  EXPECT_EQ(dynamic_lights[0].exists, 0);
  EXPECT_EQ(dynamic_lights[0].status, 0);
  EXPECT_EQ(ORV_INTERACTIVE_Get(slot), nullptr);  // made by a script: destroyed and released
}

}  // namespace
