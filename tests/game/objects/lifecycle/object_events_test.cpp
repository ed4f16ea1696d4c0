// The events an object gets as it is made from its files: ON INIT to the class script, then
// the instance script, then ON INITEND in the same order; ON LOAD once the object is whole.
// And a character's weapon and shield, made from their models and carried.
#include <gtest/gtest.h>

#include <string>

#include "app/sys/paths.h"
#include "engine/objects/object.h"
#include "game/characters/inventory/equipment.h"
#include "game/objects/lifecycle/object_creation.h"
#include "tests/game/objects/game_dir_fixture.h"
#include "tests/game/objects/scripts/script_fixture.h"

namespace {

using ObjectEvents = WithGameDir<ScriptTest>;

// A handler that counts itself into #step and keeps its turn in the global named.
std::string Counted(const char* event, const char* global) {
  return std::string("ON ") + event + " {\n ++ #step\n SET " + global + " #step\n ACCEPT\n}\n";
}

TEST_F(ObjectEvents, InitGoesToTheClassThenTheInstanceScriptThenInitEnd) {
  const std::string path = Model("Graph/Obj3D/Interactive/FIX_INTER/crate/crate", false);
  dir_.Put("Graph/Obj3D/Interactive/FIX_INTER/crate/crate.osl", Counted("INIT", "#class_init") + Counted("INITEND", "#class_end"));
  dir_.Put("Graph/Obj3D/Interactive/FIX_INTER/crate/crate_0003/crate.osl",
           Counted("INIT", "#instance_init") + Counted("INITEND", "#instance_end"));
  platform::fs::InvalidateCache();
  IO_RECORD* io = ORV_INTERACTIVE_AddByPath(path.c_str(), 3, IO_CREATE_LEVEL_FILE);
  ASSERT_NE(io, nullptr);
  ORV_INTERACTIVE_LoadScripts(io);
  EXPECT_EQ(Global("#class_init"), 1);
  EXPECT_EQ(Global("#instance_init"), 2);
  EXPECT_EQ(Global("#class_end"), 3);
  EXPECT_EQ(Global("#instance_end"), 4);
  // The same order through the init sender.
  ORV_SCRIPT_SetLong(&script_globals, &script_global_count, "#step", 0);
  ORV_SCRIPT_SendInitEvents(io);
  EXPECT_EQ(Global("#class_init"), 1);
  EXPECT_EQ(Global("#instance_end"), 4);
}

// ON LOAD comes last: the handler sees the object's final name, what it sets stays, and a
// mesh it replaces is freed (AddressSanitizer's leak check holds the last).
TEST_F(ObjectEvents, OnLoadComesOnceTheObjectIsComplete) {
  const std::string path = Model("Graph/Obj3D/Interactive/FIX_INTER/crate/crate", false, TriangleModel());
  Model("Graph/Obj3D/Interactive/FIX_INTER/lid/lid", false, TriangleModel());
  dir_.Put("Graph/Obj3D/Interactive/FIX_INTER/crate/crate.osl",
           "ON LOAD {\n SET $me ^ME\n SETWEIGHT 7\n SETGROUP BOXES\n USEMESH lid\\lid.pxo\n ACCEPT\n}\n");
  platform::fs::InvalidateCache();
  ORV_INTERACTIVE_AddByPath(path.c_str(), 4, IO_CREATE_LEVEL_FILE);  // crate_0004: its ident is taken
  IO_RECORD* io = ORV_INTERACTIVE_AddByPath(path.c_str(), 0, 0);
  ASSERT_NE(io, nullptr);
  EXPECT_EQ(io->instance_number, 1);
  EXPECT_EQ(GlobalText("$me"), "crate_0001") << "^ME names the object with its ident";
  EXPECT_FLOAT_EQ(io->weight, 7.0f);
  EXPECT_TRUE(ORV_INTERACTIVE_IsInGroup(io, "BOXES"));
  ASSERT_NE(io->mesh, nullptr);
  EXPECT_TRUE(StringContainsNoCase(io->mesh->file, "LID.PXO")) << "the handler's mesh stays";
}

class NpcWeapons : public ObjectEvents {
 protected:
  void SetUp() override {
    ObjectEvents::SetUp();
    Model("Graph/Obj3D/Interactive/Items/Weapons/dagger/dagger");
    Model("Graph/Obj3D/Interactive/Items/Weapons/axe/axe");
    Model("Graph/Obj3D/Interactive/Items/Armor/buckler/buckler");
    dir_.Put("Graph/Obj3D/Interactive/Items/Weapons/dagger/dagger.osl", "ON INIT {\n SETOBJECTTYPE WEAPON\n SETOBJECTTYPE 1H\n ACCEPT\n}\n");
    dir_.Put("Graph/Obj3D/Interactive/Items/Weapons/axe/axe.osl", "ON INIT {\n SETOBJECTTYPE 2H\n ACCEPT\n}\n");
    platform::fs::InvalidateCache();
    guard_ = ChatScript("", IO_NPC);
  }
  NPC_DATA* Npc() { return IO_Npc(guard_); }
  static s32 Objects() {
    s32 n = 0;
    for (s32 i = 0; i < interactive_table.count; ++i) n += interactive_table.io[i] != nullptr;
    return n;
  }
  IO_RECORD* guard_ = nullptr;
};

TEST_F(NpcWeapons, AWeaponIsMadeCarriedAndReplaced) {
  ORV_INTERACTIVE_SetNPCWeapon(guard_, "dagger");
  IO_RECORD* dagger = Npc()->weapon;
  ASSERT_NE(dagger, nullptr);
  EXPECT_EQ(dagger->presence, IO_LINKED);
  EXPECT_EQ(dagger->spawned, 2);
  EXPECT_GT(dagger->instance_number, 0);
  EXPECT_EQ(Npc()->weapon_type, ITEM_TYPE_WEAPON | ITEM_TYPE_1H) << "its type bits, set by its ON INIT";
  ORV_INTERACTIVE_SetNPCShield(guard_, "buckler");
  ASSERT_NE(Npc()->shield, nullptr) << "a one-handed weapon allows a shield";
  EXPECT_EQ(Objects(), 3);
  ORV_INTERACTIVE_SetNPCWeapon(guard_, "axe");
  EXPECT_EQ(Npc()->weapon_type, ITEM_TYPE_2H);
  EXPECT_EQ(Npc()->shield, nullptr) << "a two-handed weapon takes the shield off";
  EXPECT_EQ(Objects(), 2) << "the dagger and the shield are released: the guard and the axe are left";
  ORV_INTERACTIVE_SetNPCShield(guard_, "buckler");
  EXPECT_EQ(Npc()->shield, nullptr);
}

TEST_F(NpcWeapons, NothingIsMadeForAMissingModelABadNameOrAnotherKind) {
  for (const char* name : {"spear", "..\\..\\..\\Items\\Weapons\\axe", ""}) {
    ORV_INTERACTIVE_SetNPCWeapon(guard_, name);
    EXPECT_EQ(Npc()->weapon, nullptr) << name;
  }
  IO_RECORD* box = ChatScript("");
  ORV_INTERACTIVE_SetNPCWeapon(box, "dagger");
  EXPECT_EQ(Objects(), 2);
}

}  // namespace
