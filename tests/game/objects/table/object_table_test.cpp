// The object table: slots, creation defaults, name lookups, idents, values, stacking and
// armour class.
#include <cstring>
#include <cmath>
#include <filesystem>

#include "app/base/root_directory.h"
#include "app/files/lookup.h"
#include "game/magic/active_spells.h"
#include "platform/fs/fs.h"
#include "tests/game/objects/objects_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// Checks the table that owns the game objects: how slots are given out, reused and added, what a
// new record holds, and how a script name finds its slot. A script name is the model file's base
// name in small letters and the ident with at least four digits, so SWORD.PXO with ident 12 is
// sword_0012; changes of slot, ident or model path must all reach the lookup. The later tests use
// single records for prices, stacking, groups, armour class, equipment, dragging and rooms.
// Several change process-wide state such as hooks, directories and active_spells, which the next
// tests share.
constexpr const char* kSword = "GRAPH\\OBJ3D\\INTERACTIVE\\ITEMS\\WEAPONS\\SWORD\\SWORD.PXO";
constexpr const char* kKey = "graph\\obj3d\\interactive\\items\\misc\\key\\key.pxo";

using ObjectTable = ObjectsTest;

TEST_F(ObjectTable, InitKeepsAtLeastTenSlotsAndThePlayerOwnsSlotZero) {
  // Three slots are asked for and ten are made.
  ORV_INTERACTIVE_Init(3);
  EXPECT_EQ(interactive_table.count, 10);
  for (s32 i = 0; i < 10; ++i) EXPECT_EQ(ORV_INTERACTIVE_ValidIONum(i), 0);
  IO_RECORD* p = ORV_INTERACTIVE_AllocIO(0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(interactive_table.io[0], p);
  EXPECT_EQ(ORV_INTERACTIVE_AllocIO(0), nullptr);  // slot 0 is taken
  EXPECT_EQ(ORV_INTERACTIVE_ValidIONum(0), 1);
  EXPECT_EQ(ORV_INTERACTIVE_ValidIONum(-1), 0);
  EXPECT_EQ(ORV_INTERACTIVE_ValidIONum(10), 0);
  EXPECT_TRUE(ORV_INTERACTIVE_ValidIOAddress(p));
  // A complete record that was never put in the table: the check goes by the addresses the table
  // holds, not by what the record contains.
  IO_RECORD outside{};
  EXPECT_FALSE(ORV_INTERACTIVE_ValidIOAddress(&outside));
  EXPECT_FALSE(ORV_INTERACTIVE_ValidIOAddress(nullptr));
}

TEST_F(ObjectTable, FreedSlotsAreReusedAndAFullTableGrowsByOne) {
  // Nine objects fill slots 1 to 9 of the ten; slot 0 is passed over although it is free, because
  // only the player may have it.
  IO_RECORD* made[9];
  for (IO_RECORD*& io : made) io = Make(kKey, 1);
  for (s32 i = 0; i < 9; ++i) EXPECT_EQ(Slot(made[i]), i + 1);  // slot 0 stays the player's
  ORV_INTERACTIVE_ReleaseIO(made[2]);  // slot 3
  // The lowest free slot is taken before the table grows, so an object's number may belong to
  // another one after a release.
  EXPECT_EQ(Slot(Make(kKey, 2)), 3);
  EXPECT_EQ(interactive_table.count, 10);
  // Slots 1 to 9 are full again, so slot 10 is added and the count goes from 10 to 11.
  EXPECT_EQ(Slot(Make(kKey, 3)), 10);
  EXPECT_EQ(interactive_table.count, 11);
  EXPECT_EQ(Slot(Make(kKey, 4)), 11);
  EXPECT_EQ(interactive_table.count, 12);
}

TEST_F(ObjectTable, CreationDefaults) {
  // Has to be set before the record is made, because the level is written into it at creation.
  ORV_OBJECTS_Hooks().current_level = []() -> s32 { return 7; };
  const IO_RECORD* io = ORV_INTERACTIVE_AllocIO(1);
  EXPECT_EQ(io->presence, IO_IN_SCENE);
  EXPECT_EQ(io->room, -1);
  EXPECT_EQ(io->room_update, 1);
  EXPECT_EQ(io->scale, 1.0f);
  EXPECT_EQ(io->weight, 1.0f);
  EXPECT_EQ(io->ir_color[0], 0.0f);
  EXPECT_EQ(io->ir_color[2], 1.0f);
  EXPECT_EQ(io->shop_multiplier, 1.0f);
  EXPECT_EQ(io->speed_factor, 1.0f);
  EXPECT_EQ(io->full_durability, 100.0f);
  EXPECT_EQ(io->durability, 100.0f);
  EXPECT_EQ(io->physics_state, 1);
  EXPECT_EQ(io->box_factor, 1.5f);
  // The native halo starts equal to the current one.
  for (const OBJECT_HALO* h : {&io->halo, &io->halo_native}) {
    EXPECT_EQ(h->rgb[0], 0.2f);
    EXPECT_EQ(h->rgb[1], 0.5f);
    EXPECT_EQ(h->rgb[2], 1.0f);
    EXPECT_EQ(h->radius, 45.0f);
    EXPECT_EQ(h->flags, 0);
    EXPECT_EQ(h->light, -1);
  }
  EXPECT_EQ(io->light, -1);
  EXPECT_EQ(io->speech_variant, 2);
  EXPECT_EQ(io->ignition_light, -1);
  EXPECT_EQ(io->ignition_sound, -1);
  EXPECT_EQ(io->damage_zone, -1);
  EXPECT_EQ(io->sound_handle, -1);
  EXPECT_EQ(io->no_collide_with, -1);
  // Neither a slot number nor the -1 that other fields use for none; 0 would mean the player.
  EXPECT_EQ(io->target, -2);
  EXPECT_EQ(io->state_flags, IO_STATE_INTERACTIVE | IO_STATE_NEW);
  EXPECT_EQ(io->secret_value, -1);
  EXPECT_EQ(io->footprint_width, 1);
  EXPECT_EQ(io->footprint_height, 1);
  EXPECT_EQ(io->level, 7);
  EXPECT_EQ(io->home_level, 7);
  for (s16 b : io->screen_bounds) EXPECT_EQ(b, -1);
  EXPECT_STREQ(io->main_event, "");
  EXPECT_EQ(io->instance_number, 0);
  EXPECT_EQ(io->kind_data, nullptr);
  // With 0 here an event would seem to have its handler at the start of the script; -1 marks it as
  // absent.
  for (s32 e = 0; e < SCRIPT_EVENT_SLOTS; ++e) EXPECT_EQ(io->class_script.event_positions[e], -1);
  for (s32 g : io->instance_script.gosub_stack) EXPECT_EQ(g, -1);
}

TEST_F(ObjectTable, CountInLevelTakesLevelObjectsFromSlotOne) {
  ORV_OBJECTS_Hooks().current_level = []() -> s32 { return 2; };
  ORV_INTERACTIVE_AllocIO(0);  // the player is never counted
  Make(kKey, 1);
  Make(kKey, 2)->spawned = 1;  // made by a script
  // Only home_level changes while level stays 2, so the count goes by the home level. Level 2
  // keeps idents 1 and 4, since the spawned one is left out, and level 3 gets this one.
  Make(kKey, 3)->home_level = 3;
  Make(kKey, 4);
  EXPECT_EQ(ORV_INTERACTIVE_CountInLevel(2), 2);
  EXPECT_EQ(ORV_INTERACTIVE_CountInLevel(3), 1);
}

TEST_F(ObjectTable, NameLookups) {
  IO_RECORD* player_io = ORV_INTERACTIVE_AllocIO(0);
  ORV_INTERACTIVE_SetModelPath(player_io, "graph\\obj3d\\interactive\\npc\\human_base\\human_base.pxo");
  const IO_RECORD* sword12 = Make(kSword, 12);
  const IO_RECORD* first = Make(kKey, 3);
  const IO_RECORD* second = Make(kKey, 3);  // the same name in a later slot
  // Its own script name is key_-005, which the cases below look up in vain.
  Make(kKey, -5);
  const IO_RECORD* big = Make(kKey, 12345);
  // The number must be written just as the script name prints it, four digits padded with zeros or
  // more when the ident is longer. A number too large for an ident finds nothing instead of
  // wrapping to another.
  const struct {
    const char* name;
    s32 index;
  } cases[] = {
      {"self", IO_LOOKUP_SELF},
      {"ME", IO_LOOKUP_SELF},
      {"none", -1},
      {"None", -1},
      {"Player", 0},
      {"PLAYER", 0},
      {"human_base_0000", 0},  // the player's own script name
      {"sword_0012", Slot(sword12)},
      {"SWORD_0012", Slot(sword12)},
      {"Sword_0012", Slot(sword12)},
      {"sword_12", -1},     // the number needs its four digits
      {"sword_012", -1},
      {"sword_00012", -1},  // and no more
      {"sword_0013", -1},
      {"sword", -1},
      {"key_0003", Slot(first)},  // the first match from slot 0
      {"key_-005", -1},           // a negative ident is never found, even by its own name
      {"key_-5", -1},
      {"key_12345", Slot(big)},
      {"key_0012345", -1},
      {"", -1},
      {"_0012", -1},
      {"key_99999999999", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(ORV_INTERACTIVE_GetIOByName(c.name), c.index) << c.name;
  EXPECT_EQ(ORV_INTERACTIVE_GetIOByName(nullptr), -1);
  // Makes sure that two objects really share the name; otherwise the "first match" case would
  // prove nothing.
  EXPECT_NE(Slot(second), Slot(first));
}

// The index answers as the walk from slot 0 would after every change of slots and names.
TEST_F(ObjectTable, LookupsFollowTheTableAndTheNames) {
  IO_RECORD* a = Make(kKey, 3);
  IO_RECORD* b = Make(kKey, 3);
  EXPECT_EQ(ORV_INTERACTIVE_GetIOByName("key_0003"), Slot(a));
  // Taken while both objects are in the table, to compare with after the first is gone.
  const s32 b_slot = Slot(b);
  ORV_INTERACTIVE_ReleaseIO(a);
  // The lookup must fall back on the second holder of the name instead of forgetting the name with
  // the released object.
  EXPECT_EQ(ORV_INTERACTIVE_GetIOByName("key_0003"), b_slot);
  ORV_INTERACTIVE_SetIdent(b, 4);
  EXPECT_EQ(ORV_INTERACTIVE_GetIOByName("key_0003"), -1);
  EXPECT_EQ(ORV_INTERACTIVE_GetIOByName("key_0004"), b_slot);
  // A new model path renames the object while its ident stays, so the old name has to go and the
  // new one must be found at once.
  ORV_INTERACTIVE_SetModelPath(b, kSword);
  EXPECT_EQ(ORV_INTERACTIVE_GetIOByName("key_0004"), -1);
  EXPECT_EQ(ORV_INTERACTIVE_GetIOByName("sword_0004"), b_slot);
  IO_RECORD* c = Make(kSword, 4);  // reuses the freed slot 1, before b
  // Both b and c are sword_0004 now. The lower slot wins, although b had the name first.
  EXPECT_EQ(ORV_INTERACTIVE_GetIOByName("sword_0004"), Slot(c));
  ORV_INTERACTIVE_Init(10);  // a new table: nothing is found (the records are the test's)
  EXPECT_EQ(ORV_INTERACTIVE_GetIOByName("sword_0004"), -1);
  // The new table no longer lists these two records, so the test releases them itself.
  ORV_INTERACTIVE_ReleaseIO(b);
  ORV_INTERACTIVE_ReleaseIO(c);
}

TEST_F(ObjectTable, ScriptAndDisplayNames) {
  IO_RECORD* p = ORV_INTERACTIVE_AllocIO(0);
  ORV_INTERACTIVE_SetModelPath(p, "human_base.pxo");
  const IO_RECORD* key = Make(kKey, 7);
  char name[64];
  ORV_INTERACTIVE_GetScriptName(key, name, sizeof name);
  EXPECT_STREQ(name, "key_0007");
  ORV_INTERACTIVE_GetDisplayName(key, name, sizeof name);
  EXPECT_STREQ(name, "key_0007");
  ORV_INTERACTIVE_GetScriptName(p, name, sizeof name);
  EXPECT_STREQ(name, "human_base_0000");
  ORV_INTERACTIVE_GetDisplayName(p, name, sizeof name);
  EXPECT_STREQ(name, "PLAYER");
  // Room for five characters and the terminator: key_0007 is cut to key_0.
  char small[6];
  ORV_INTERACTIVE_GetScriptName(key, small, sizeof small);
  EXPECT_STREQ(small, "key_0");
}

// The first free ident skips one an object of the same base name has, one whose instance
// folder exists, and one the running game's save holds; other models do not count.
TEST_F(ObjectTable, FreeIdentSkipsUsedNumbersFoldersAndSaveMembers) {
  orv_test::TempDir dir("orv_idents");
  // The game directory and the root are process-wide and are put back at the end.
  const std::string saved_root = KREPA_RootDirectory, saved_dir = platform::fs::GameDirectory();
  platform::fs::SetGameDirectory(dir.path().string());
  PAK_ResetLookup();
  platform::fs::InvalidateCache();
  dir.Put("graph/obj3d/interactive/items/weapons/sword/sword_0002/sword.asl", "");
  // The directory is looked up through a cache, so it is dropped again once the new folder is on
  // the disk.
  platform::fs::InvalidateCache();
  // Static, so that the hooks can use the counters without capturing them; for the same reason
  // they are set to 0 by hand on each run.
  static int opened = 0, closed = 0;
  opened = closed = 0;
  OBJECTS_HOOKS& hooks = ORV_OBJECTS_Hooks();
  hooks.game_running = [] { return true; };
  hooks.open_save = [] { ++opened; };
  hooks.close_save = [] { ++closed; };
  // Answers yes only while the save is open, so a search that asks before opening it would wrongly
  // settle on 3.
  hooks.exists_in_save = [](const char* name) { return opened > closed && std::string(name) == "SWORD_0003"; };
  Make(kSword, 1);
  Make(kKey, 4);  // another model
  IO_RECORD* sword = Make(kSword, 0);
  // Another object has 1 and a folder exists for 2. Number 3 is not tried here, because only the
  // open save knows of it.
  EXPECT_TRUE(ORV_INTERACTIVE_IdentInUse(sword, 1));
  EXPECT_TRUE(ORV_INTERACTIVE_IdentInUse(sword, 2));
  EXPECT_FALSE(ORV_INTERACTIVE_IdentInUse(sword, 4));
  ORV_INTERACTIVE_SetFreeIdent(sword);
  // 1, 2 and 3 are taken in three different ways, and key_0004 is another model, which leaves 4.
  // One opening and one closing serve the whole search.
  EXPECT_EQ(sword->instance_number, 4);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(ORV_INTERACTIVE_GetIOByName("sword_0004"), Slot(sword));
  // Its own ident does not count as taken by another object.
  EXPECT_FALSE(ORV_INTERACTIVE_IdentInUse(sword, 4));
  // Without a running game the save is neither opened nor asked.
  hooks.game_running = [] { return false; };
  IO_RECORD* other = Make(kSword, 0);
  ORV_INTERACTIVE_SetFreeIdent(other);
  // The save's SWORD_0003 no longer counts, so the first free number is 3.
  EXPECT_EQ(other->instance_number, 3);
  EXPECT_EQ(opened, 1);
  KREPA_RootDirectory = saved_root;
  platform::fs::SetGameDirectory(saved_dir);
  platform::fs::InvalidateCache();
  PAK_ResetLookup();
}

TEST_F(ObjectTable, ItemValueAndPrice) {
  IO_RECORD* shop = Make(kKey, 90, IO_NPC);
  shop->shop_multiplier = 1.5f;
  IO_RECORD* item = Make(kSword, 1);
  IO_RECORD* fixed = Make(kKey, 91, IO_FIX);
  // The value is the item's price of 10 times durability over full durability times the shop's
  // multiplier: 10 * 0.5 * 1.5 = 7.5, which the price rounds to 8. Without a shop the multiplier
  // is 1. A full durability of 0 or less gives 0 before any division.
  const struct {
    float durability, full;
    bool with_shop;
    float value;
    s32 price;
  } cases[] = {
      {100, 100, false, 10, 10},
      {50, 100, true, 7.5f, 8},  // half worn in a shop of 1.5
      {50, 100, false, 5, 5},
      {0, 100, true, 0, 0},      // worn out
      {0, 0, true, 0, 0},        // SETDURABILITY 0: no value, not a division by zero
      {30, -5, false, 0, 0},
  };
  for (const auto& c : cases) {
    item->durability = c.durability;
    item->full_durability = c.full;
    const IO_RECORD* s = c.with_shop ? shop : nullptr;
    EXPECT_FLOAT_EQ(ORV_INTERACTIVE_GetItemValue(item, s), c.value) << c.durability << "/" << c.full;
    EXPECT_EQ(ORV_INTERACTIVE_GetItemPrice(item, s), c.price) << c.durability << "/" << c.full;
  }
  // Something that is not an item has no value, and neither has a null object.
  EXPECT_EQ(ORV_INTERACTIVE_GetItemValue(fixed, nullptr), 0.0f);
  EXPECT_EQ(ORV_INTERACTIVE_GetItemValue(nullptr, shop), 0.0f);
}

TEST_F(ObjectTable, StackingNeedsTheSameUnscriptedItem) {
  IO_RECORD* a = Make(kSword, 1);
  IO_RECORD* b = Make(kSword, 2);
  std::strcpy(a->name_key, "[description_sword]");
  std::strcpy(b->name_key, "[description_sword]");
  // The pair must stack before any change, so that in each row below the one change alone decides
  // the result.
  ASSERT_TRUE(ORV_INTERACTIVE_CanStack(a, b));
  const struct {
    const char* what;
    void (*change)(IO_RECORD* a, IO_RECORD* b);
    bool stacks;
  } cases[] = {
      {"model path in another case", [](IO_RECORD*, IO_RECORD* b) { std::strcpy(b->model_path, "graph\\obj3d\\interactive\\items\\weapons\\sword\\sword.pxo"); }, true},
      {"another model", [](IO_RECORD*, IO_RECORD* b) { std::strcpy(b->model_path, kKey); }, false},
      {"a unique", [](IO_RECORD* a, IO_RECORD*) { a->object_flags |= IO_UNIQUE; }, false},
      {"durability off by a little", [](IO_RECORD*, IO_RECORD* b) { b->durability = 99.99f; }, false},
      {"another full durability", [](IO_RECORD*, IO_RECORD* b) { b->full_durability = 90; }, false},
      {"an instance script", [](IO_RECORD*, IO_RECORD* b) { ORV_SCRIPT_FromBytes(&b->instance_script, "ON INIT { ACCEPT }\n", 19); }, false},
      {"another name key", [](IO_RECORD*, IO_RECORD* b) { std::strcpy(b->name_key, "[description_axe]"); }, false},
      {"the name key in another case", [](IO_RECORD*, IO_RECORD* b) { std::strcpy(b->name_key, "[DESCRIPTION_SWORD]"); }, false},
      {"not an item", [](IO_RECORD*, IO_RECORD* b) { b->object_flags = IO_FIX; }, false},
  };
  for (const auto& c : cases) {
    IO_RECORD x = *a, y = *b;  // shallow copies: no script text is shared before the change
    // Both copies start with empty scripts, so the row that loads one gives y a text of its own,
    // and the release below cannot free the text of a or b.
    x.instance_script = y.instance_script = SCRIPT_RECORD{};
    c.change(&x, &y);
    EXPECT_EQ(ORV_INTERACTIVE_CanStack(&x, &y), c.stacks) << c.what;
    ORV_SCRIPT_Release(&y.instance_script);
  }
  EXPECT_FALSE(ORV_INTERACTIVE_CanStack(a, nullptr));
}

TEST_F(ObjectTable, GroupsCompareWithoutCase) {
  IO_RECORD* a = Make(kKey, 1);
  IO_RECORD* b = Make(kKey, 2);
  // group_count must match the length of the array, because the name comparison goes by it.
  a->groups = static_cast<IO_GROUP*>(std::calloc(2, sizeof(IO_GROUP)));
  a->group_count = 2;
  std::strcpy(a->groups[0].name, "door");
  std::strcpy(a->groups[1].name, "Keys");
  EXPECT_TRUE(ORV_INTERACTIVE_IsInGroup(a, "KEYS"));
  // Whole names are compared: key is only the beginning of Keys.
  EXPECT_FALSE(ORV_INTERACTIVE_IsInGroup(a, "key"));
  EXPECT_FALSE(ORV_INTERACTIVE_GroupsIntersect(a, b));
  b->groups = static_cast<IO_GROUP*>(std::calloc(1, sizeof(IO_GROUP)));
  b->group_count = 1;
  std::strcpy(b->groups[0].name, "DOOR");
  EXPECT_TRUE(ORV_INTERACTIVE_GroupsIntersect(a, b));
  EXPECT_TRUE(ORV_INTERACTIVE_GroupsIntersect(b, a));
}

TEST_F(ObjectTable, ArmorClassUnderSpellsIsNeverNegative) {
  IO_RECORD* npc = Make(kKey, 1, IO_NPC);
  static_cast<NPC_DATA*>(npc->kind_data)->armor_class = 3;
  EXPECT_FLOAT_EQ(ORV_INTERACTIVE_GetArmorClass(npc), 3);
  active_spells[4] = ACTIVE_SPELL{};
  active_spells[4].exist = 1;
  active_spells[4].type = SPELL_LOWER_ARMOR;
  active_spells[4].level = 5;
  active_spells[6] = ACTIVE_SPELL{};
  active_spells[6].exist = 0;  // ended: not counted
  active_spells[6].type = SPELL_ARMOR;
  active_spells[6].level = 10;
  // The object's list holds indexes into active_spells, not the spells, so an entry may refer to a
  // spell that has ended; exist decides whether it counts.
  npc->spells = static_cast<s32*>(std::calloc(2, sizeof(s32)));
  npc->spells[0] = 4;
  npc->spells[1] = 6;
  npc->spell_count = 2;
  EXPECT_FLOAT_EQ(ORV_INTERACTIVE_GetArmorClass(npc), 0);  // 3 - 5, not -2
  active_spells[6].exist = 1;
  // The sum is taken over all the spells before it is held at 0: 3 - 5 + 10 = 8. Holding it at 0
  // after the first spell would give 10.
  EXPECT_FLOAT_EQ(ORV_INTERACTIVE_GetArmorClass(npc), 8);
  // Only an NPC has an armour class here. The -1 for other objects cannot be mistaken for a
  // result, as those do not go below 0.
  EXPECT_FLOAT_EQ(ORV_INTERACTIVE_GetArmorClass(Make(kKey, 2)), -1);
  // The spell table is shared with other tests and must not keep these entries.
  active_spells[4] = active_spells[6] = ACTIVE_SPELL{};
}

TEST_F(ObjectTable, EquippedByThePlayer) {
  IO_RECORD* ring = Make(kKey, 1);
  IO_RECORD* helmet = Make(kKey, 2);
  EXPECT_FALSE(ORV_INTERACTIVE_IsEquippedByPlayer(ring));
  ring->object_flags |= IO_WORN;
  EXPECT_FALSE(ORV_INTERACTIVE_IsEquippedByPlayer(ring));  // worn also needs presence 9
  ring->presence = IO_WORN_BY_PLAYER;
  EXPECT_TRUE(ORV_INTERACTIVE_IsEquippedByPlayer(ring));
  // An equipment slot is enough by itself: the helmet has neither the worn flag nor the presence.
  player.equipment[5] = static_cast<s16>(Slot(helmet));
  EXPECT_TRUE(ORV_INTERACTIVE_IsEquippedByPlayer(helmet));
  EXPECT_FALSE(ORV_INTERACTIVE_IsEquippedByPlayer(nullptr));
}

TEST_F(ObjectTable, DragAndTimeStamp) {
  IO_RECORD* key = Make(kKey, 1);
  player.yaw = 123;
  ORV_INTERACTIVE_SetDragIO(key);
  EXPECT_EQ(dragged_object, key);
  EXPECT_EQ(drag_reference_yaw, 123);
  player.yaw = 5;
  // The yaw is recorded only when the dragged object changes, and letting go counts as a change,
  // so the next call with null takes the new yaw of 5.
  ORV_INTERACTIVE_SetDragIO(key);  // no change: the reference stays
  EXPECT_EQ(drag_reference_yaw, 123);
  ORV_INTERACTIVE_SetDragIO(nullptr);
  EXPECT_EQ(dragged_object, nullptr);
  EXPECT_EQ(drag_reference_yaw, 5);
  ORV_INTERACTIVE_StampTime(key);
  EXPECT_EQ(key->stamp_set, 1);
}

// Without rooms the old room stays; the recompute bit is cleared either way.
TEST_F(ObjectTable, RoomUpdateKeepsTheRoomOutsideEveryRoom) {
  IO_RECORD* key = Make(kKey, 1);
  key->room = 4;
  // Bit 1 asks for the recompute; the other bit must come through the update unchanged.
  key->room_update = 1 | 2;
  HOLVA_UpdateObjectRoom(key);
  EXPECT_EQ(key->room, 4);
  EXPECT_EQ(key->room_update, 2);
}

}  // namespace
