// What lets go of an object as it leaves the game, and what a reset empties: a destroyed item
// leaves the bags and containers, a released or destroyed object leaves the meshes and the
// characters that carry it, the interface and its animations' locks; a leaving object that
// destroys itself on the way leaves once; a reset chest gives up its contents, its modifiers
// and its animations; a linked object leaves the inventories and is dropped by its holder; a
// clone keeps the source's modifiers; the editor marks a selected character's path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/animation/animation.h"
#include "engine/background/anchor.h"
#include "engine/background/background.h"
#include "engine/objects/object.h"
#include "engine/physics/physics.h"
#include "game/characters/inventory/equipment.h"
#include "game/characters/physics/falling_physics.h"
#include "game/objects/lifecycle/object_creation.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/object_hooks.h"
#include "tests/game/characters/inventory/inventory_fixture.h"

namespace {

using Leaving = InventoryTest;

// The mesh's links whose user is the object (compared as an address: it may be gone).
s32 LinksTo(const HV3DOBJ* mesh, std::uintptr_t user) {
  s32 n = 0;
  for (const OBJ_LINK& l : mesh->linked) n += l.group >= 0 && reinterpret_cast<std::uintptr_t>(l.user) == user;
  return n;
}

// A link of the holder's mesh to the other object's mesh, at the holder's vertex.
void Link(IO_RECORD* holder, IO_RECORD* other, s32 vertex = 0) {
  OBJ_LINK l;
  l.group = 0;
  l.holder_vertex = vertex;
  l.obj = other->mesh;
  l.user = other;
  holder->mesh->linked.push_back(l);
  other->presence = IO_LINKED;
}

s32 TimersOf(const IO_RECORD* io) {
  s32 n = 0;
  for (s32 i = 0; i < script_timer_count; ++i) n += script_timers[i].used && script_timers[i].object == io;
  return n;
}

HV3DOBJ* Mesh(s32 vertices = 1) {
  HV3DOBJ* m = HOLVA_NewObject();
  m->vertexlist.resize(static_cast<size_t>(vertices));
  m->vertexlist3.resize(static_cast<size_t>(vertices));
  return m;
}

TEST_F(Leaving, ADestroyedItemLeavesTheBagsAndContainers) {
  const struct {
    const char* what;
    s16 count;
    bool in_chest;
    bool stays;  // a stack loses one piece and keeps its place
  } kCases[] = {
      {"the bags", 1, false, false},
      {"a chest", 1, true, false},
      {"a stack of two in the bags", 2, false, true},
  };
  for (const auto& c : kCases) {
    IO_RECORD* chest = Chest();
    IO_RECORD* potion = Item("potion", 1, 1, c.count, 5);
    if (c.in_chest) {
      ASSERT_TRUE(ORV_INVENTORY_InsertInContainer(chest->container, potion, nullptr, nullptr)) << c.what;
    } else {
      ASSERT_TRUE(ORV_INVENTORY_PlayerInsert(potion)) << c.what;
    }
    ORV_INTERACTIVE_DestroyIO(potion);
    const bool held = c.in_chest ? InGrid(potion, chest->container).first >= 0 : InBag(potion).first >= 0;
    EXPECT_EQ(held, c.stays) << c.what;
    EXPECT_EQ(potion->presence == IO_DESTROYED, !c.stays) << c.what;
    ORV_INVENTORY_ClearPlayerBags();
    ORV_INTERACTIVE_ReleaseIO(potion);
    ORV_INTERACTIVE_ReleaseIO(chest);
  }
}

// A destroyed level object keeps its record but not its timers; a stack that loses one
// piece keeps them.
TEST_F(Leaving, DestructionFreesTheTimersOfWhatGoesButNotOfAStack) {
  IO_RECORD* lever = Make("lever", 1, IO_FIX);
  IO_RECORD* arrows = Item("arrows", 1, 1, 3, 10);
  for (IO_RECORD* io : {lever, arrows}) ASSERT_GE(ORV_TIMER_Start(io, &io->class_script, "", 0, 1000, 0, false), 0);
  ORV_INTERACTIVE_DestroyIO(arrows);
  ORV_INTERACTIVE_DestroyIO(lever);
  EXPECT_EQ(lever->presence, IO_DESTROYED);
  EXPECT_EQ(TimersOf(lever), 0);
  EXPECT_EQ(IO_Item(arrows)->count, 2);
  EXPECT_EQ(TimersOf(arrows), 1) << "the stack's timer stays";
}

// A character's weapon, an object a script linked to a chest: destroyed or released, the
// holder's mesh keeps no link to it and the character carries it no more.
TEST_F(Leaving, AnObjectThatLeavesComesOffItsHolder) {
  const struct {
    const char* what;
    bool spawned;
    void (*leave)(IO_RECORD* io);
  } kCases[] = {
      {"a made weapon destroyed", true, ORV_INTERACTIVE_DestroyIO},
      {"a level's weapon destroyed", false, ORV_INTERACTIVE_DestroyIO},
      {"a weapon released", false, ORV_INTERACTIVE_ReleaseIO},
  };
  for (const auto& c : kCases) {
    IO_RECORD* guard = Make("guard", 1, IO_NPC);
    guard->mesh = Mesh();
    IO_RECORD* sword = Item("sword");
    sword->mesh = Mesh();
    sword->spawned = c.spawned ? 2 : 0;
    Link(guard, sword);
    IO_Npc(guard)->weapon = IO_Npc(guard)->shield = sword;
    const auto gone = reinterpret_cast<std::uintptr_t>(sword);
    c.leave(sword);
    EXPECT_EQ(LinksTo(guard->mesh, gone), 0) << c.what;
    EXPECT_EQ(IO_Npc(guard)->weapon, nullptr) << c.what;
    EXPECT_EQ(IO_Npc(guard)->shield, nullptr) << c.what;
    ORV_INTERACTIVE_ReleaseIO(guard);
    if (ORV_INTERACTIVE_ValidIOAddress(sword)) ORV_INTERACTIVE_ReleaseIO(sword);
  }
}

// The interface lets go of an object as it leaves, whether it goes or stays destroyed.
TEST_F(Leaving, TheInterfaceHearsOfEveryObjectThatLeaves) {
  static std::vector<std::uintptr_t> forgotten;
  forgotten.clear();
  ORV_OBJECTS_Hooks().forget_object = [](const IO_RECORD* io) { forgotten.push_back(reinterpret_cast<std::uintptr_t>(io)); };
  IO_RECORD* lever = Make("lever", 1, IO_FIX);
  IO_RECORD* made = Make("rat", 1, IO_NPC);
  made->spawned = 1;
  IO_RECORD* key = Make("key", 1);
  const std::vector<std::uintptr_t> want = {reinterpret_cast<std::uintptr_t>(lever), reinterpret_cast<std::uintptr_t>(made),
                                            reinterpret_cast<std::uintptr_t>(key)};
  ORV_INTERACTIVE_DestroyIO(lever);
  ORV_INTERACTIVE_DestroyIO(made);
  ORV_INTERACTIVE_ReleaseIO(key);
  for (std::uintptr_t io : want) EXPECT_NE(std::find(forgotten.begin(), forgotten.end(), io), forgotten.end());
}

// A worn object whose ON EQUIPOUT destroys it, as the player takes it off while it leaves:
// the nested destruction does nothing and the object leaves once (run under ASan in CI). A
// destroyed object runs no script, so only the released one hears ON EQUIPOUT.
TEST_F(Leaving, AWornObjectThatDestroysItselfAsItIsTakenOffLeavesOnce) {
  const struct {
    const char* what;
    void (*leave)(IO_RECORD* io);
    s32 out;
  } kCases[] = {{"destroyed", ORV_INTERACTIVE_DestroyIO, 0}, {"released", ORV_INTERACTIVE_ReleaseIO, 1}};
  IO_RECORD* body = ORV_INTERACTIVE_AllocIO(0);
  for (const auto& c : kCases) {
    IO_RECORD* ring = WithScript("ON EQUIPOUT {\n INC #out 1\n DESTROY SELF\n ACCEPT\n}\n", IO_ITEM, "",
                                 ItemPath("ring").c_str());
    ring->object_type_flags = ITEM_TYPE_RING;
    ring->spawned = 1;
    ORV_EQUIPMENT_Equip(body, ring);
    const s32 slot = Slot(ring);
    const u32 released = io_release_count;
    ORV_SCRIPT_SetLong(&script_globals, &script_global_count, "#out", 0);
    c.leave(ring);
    EXPECT_EQ(Global("#out"), c.out) << c.what << ": taken off once";
    EXPECT_EQ(ORV_INTERACTIVE_Get(slot), nullptr) << c.what;
    EXPECT_EQ(io_release_count, released + 1) << c.what;
    for (s16 s : player.equipment) EXPECT_EQ(s, 0) << c.what;
  }
}

// A chest reset for a new game gives up its contents: what a script made goes, the level's
// own pieces are used up, the container and its view go; so do the modifiers and the
// animations of every object reset.
TEST_F(Leaving, AResetEmptiesAChestAndDropsModifiersAndAnimations) {
  IO_RECORD* chest = Chest();
  IO_RECORD* made = Item("potion");
  made->spawned = 1;
  IO_RECORD* placed = Item("key");
  for (IO_RECORD* io : {made, placed}) ASSERT_TRUE(ORV_INVENTORY_InsertInContainer(chest->container, io, nullptr, nullptr));
  const s32 made_slot = Slot(made);
  ANIM_CACHE_SLOT walk;
  walk.locks = 2;
  chest->animations[4] = placed->animations[7] = &walk;
  ORV_EQUIPMENT_SetModifier(placed, "", "damages", 3, 0);

  ORV_INTERACTIVE_RestoreInitialStatus(chest);
  EXPECT_EQ(ORV_INTERACTIVE_Get(made_slot), nullptr) << "made by a script: released";
  EXPECT_EQ(placed->presence, IO_USED_UP) << "the level's own";
  EXPECT_EQ(chest->container, nullptr);
  EXPECT_EQ(inventory_state.open_container, nullptr);
  EXPECT_EQ(chest->animations[4], nullptr);
  EXPECT_EQ(walk.locks, 1);

  ORV_INTERACTIVE_RestoreInitialStatus(placed);
  EXPECT_EQ(IO_Item(placed)->equipment, nullptr);
  EXPECT_EQ(walk.locks, 0);
}

TEST_F(Leaving, AReleaseUnlocksTheObjectsAnimations) {
  ANIM_CACHE_SLOT wait, strike;
  wait.locks = 1, strike.locks = 3;
  IO_RECORD* io = Make("guard", 1, IO_NPC);
  io->animations[0] = &wait;
  io->animations[199] = &strike;
  ORV_INTERACTIVE_ReleaseIO(io);
  EXPECT_EQ(wait.locks, 0);
  EXPECT_EQ(strike.locks, 2);
}

// Linked to a holder, an object leaves the bags; the holder's drop puts it down where it hung,
// falling forward of the holder, and keeps no link.
TEST_F(Leaving, ALinkedObjectLeavesTheBagsAndIsDroppedFallingForward) {
  IO_RECORD* holder = Make("guard", 1, IO_NPC);
  holder->mesh = Mesh(3);
  holder->mesh->vertexlist3[2].pos = {10, -90, 20};
  holder->mesh->actionlist.resize(1);
  std::snprintf(holder->mesh->actionlist[0].name, sizeof holder->mesh->actionlist[0].name, "HAND");
  holder->mesh->actionlist[0].vertex = 2;
  holder->mesh->grouplist.resize(1);
  holder->mesh->grouplist[0].indices = {0, 1, 2};
  holder->angles.y = 90;
  IO_RECORD* torch = Item("torch");
  torch->mesh = Mesh(2);
  torch->mesh->actionlist = holder->mesh->actionlist;
  torch->mesh->actionlist[0].vertex = 1;
  torch->mesh->vertexlist[1].pos = {0, -5, 0};
  HOLVA_PhysBoxBuild(torch->mesh);
  ASSERT_NE(torch->mesh->pbox, nullptr);
  ASSERT_TRUE(ORV_INVENTORY_PlayerInsert(torch));

  ORV_INTERACTIVE_LinkObjToMe(Slot(holder), Slot(torch), "HAND");
  EXPECT_EQ(InBag(torch).first, -1) << "out of the bags";
  EXPECT_EQ(torch->presence, IO_LINKED);
  ASSERT_EQ(LinksTo(holder->mesh, reinterpret_cast<std::uintptr_t>(torch)), 1);

  ORV_INTERACTIVE_DropLinkedObjects(holder);
  EXPECT_TRUE(holder->mesh->linked.empty());
  EXPECT_EQ(torch->presence, IO_IN_SCENE);
  EXPECT_FLOAT_EQ(torch->position.y, -90) << "from where it hung";
  EXPECT_NEAR(torch->velocity.x, -50, 1e-3) << "forward of the holder's heading";
  EXPECT_NEAR(torch->velocity.z, 0, 1e-3);
  EXPECT_EQ(torch->mesh->pbox->active, 1) << "it falls";
  EXPECT_TRUE(torch->state_flags & IO_STATE_FALLING);
}

// A piece split off a stack (and the torch the key takes from a stack) is a clone: it keeps
// the stack's modifiers in a record of its own.
TEST_F(Leaving, AClonedItemKeepsTheSourcesModifiers) {
  IO_RECORD* stack = ORV_INTERACTIVE_AddItem(ItemPath("sword", true).c_str(), IO_CREATE_NO_LOAD_EVENT);
  ASSERT_NE(stack, nullptr);
  ORV_EQUIPMENT_SetModifier(stack, "", "damages", 7, 0);
  ORV_EQUIPMENT_SetModifier(stack, "", "strength", 10, 1);
  IO_RECORD* piece = ORV_INTERACTIVE_CloneItem(stack);
  ASSERT_NE(piece, nullptr);
  const EQUIPMENT_INFO* copy = IO_Item(piece)->equipment;
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, IO_Item(stack)->equipment) << "a record of its own";
  EXPECT_FLOAT_EQ(copy->modifiers[EQUIP_DAMAGES].value, 7);
  EXPECT_EQ(copy->modifiers[EQUIP_STRENGTH].flags, EQUIP_FLAG_PERCENT);
}

// Selecting a character in the editor marks the anchors of its path, and only those.
TEST_F(Leaving, SelectingACharacterMarksItsPathsAnchors) {
  NAV_ANCHOR anchors[5]{};
  anchors[4].path_shown = true;  // from an earlier selection
  auto grid = std::make_unique<BKG_GRID>();
  grid->anchors = anchors;
  grid->anchor_count = 5;
  BKG_GRID* saved = active_background;
  active_background = grid.get();
  IO_RECORD* walker = Make("guard", 1, IO_NPC);
  NPC_DATA* npc = IO_Npc(walker);
  npc->path_nodes = static_cast<s16*>(std::malloc(2 * sizeof(s16)));
  npc->path_nodes[0] = 1, npc->path_nodes[1] = 3;
  npc->path_node_count = 2;
  ORV_INTERACTIVE_SelectOnly(walker);
  std::vector<bool> shown;
  for (const NAV_ANCHOR& a : anchors) shown.push_back(a.path_shown);
  EXPECT_EQ(shown, (std::vector<bool>{false, true, false, true, false}));
  ORV_INTERACTIVE_SelectOnly(Make("lever", 1, IO_FIX));
  for (const NAV_ANCHOR& a : anchors) EXPECT_FALSE(a.path_shown) << "no path: nothing marked";
  active_background = saved;
  io_selected_count = 0, io_last_selected = -1;
}

}  // namespace
