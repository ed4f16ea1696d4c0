// The player's body made again from the human base mesh when a worn piece changes: the
// worn pieces' tweak meshes and skins, the names kept inside the game directory, the weapon
// and shield linked again; and the weapon's ready animations by kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/base/player_record.h"
#include "app/sys/paths.h"
#include "app/textures/texture_entry.h"
#include "engine/animation/animation.h"
#include "engine/objects/links.h"
#include "engine/objects/object.h"
#include "game/characters/character_services.h"
#include "game/characters/inventory/equipment.h"
#include "game/characters/inventory/equipment_fight.h"
#include "game/characters/inventory/equipment_internal.h"
#include "game/characters/player/player_avatar.h"
#include "game/objects/scripts/script_run.h"
#include "tests/game/characters/inventory/inventory_fixture.h"
#include "tools/make-sample-game/image_writers.h"

namespace {

constexpr const char* kBase = "Graph/Obj3D/Interactive/NPC/human_base/human_base";
constexpr const char* kTweaks = "Graph/Obj3D/Interactive/NPC/human_base/tweaks/";

// A body of three parts of four vertices each: head, chest (chest_width wide; the others
// are 10 wide) and leggings, two faces each wearing texture 0, with the joints and the
// attach points the equipment uses.
std::string BodyModel(float chest_width) {
  authoring::Object o;
  for (int part = 0; part < 3; ++part) {
    const float y = -36.0f + 12.0f * static_cast<float>(part);
    const float w = part == 1 ? chest_width : 10.0f;
    o.vertices.push_back({0, y, 0});
    o.vertices.push_back({w, y, 0});
    o.vertices.push_back({w, y + 10, 0});
    o.vertices.push_back({0, y + 10, 0});
  }
  for (u32 p = 0; p < 3; ++p)
    for (u32 k = 0; k < 2; ++k) {
      authoring::Face f;
      f.v[0] = 4 * p, f.v[1] = 4 * p + 1 + k, f.v[2] = 4 * p + 2 + k;
      f.textured = true;
      f.texture = 0;
      o.faces.push_back(f);
    }
  o.origin = 8;
  o.groups = {{"root", 8, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}, {"head", 0, {0, 1, 2, 3}}};
  o.selections = {{"head", {0, 1, 2, 3}}, {"chest", {4, 5, 6, 7}}, {"leggings", {8, 9, 10, 11}}};
  o.actions = {{"head2chest", 4, 0, 0},     {"chest2leggings", 8, 0, 0}, {"WEAPON_ATTACH", 5, 0, 0},
               {"PRIMARY_ATTACH", 6, 0, 0}, {"SHIELD_ATTACH", 7, 0, 0}};
  const std::vector<u8> bytes = authoring::WritePxo(o, 3011, {"body_plain"});
  return std::string(bytes.begin(), bytes.end());
}

std::string Bmp() {
  SAMPLE_IMAGE image = SAMPLE_MakePattern(4, 4, 1);
  const std::vector<u8> bytes = SAMPLE_WriteBmp(image, BMP_OPTIONS{});
  return std::string(bytes.begin(), bytes.end());
}

class EquipmentBody : public InventoryTest {
 protected:
  void SetUp() override {
    InventoryTest::SetUp();
    saved_hooks_ = HOLVA_TweakHooks();
    TWEAK_HOOKS& t = HOLVA_TweakHooks();
    t.load_object = [](const char* path, const char* textures, u32 flags) {
      return ORV_INTERACTIVE_LoadObject(textures, path, flags);
    };
    Model(kBase, false, BodyModel(10));
    Model(std::string(kTweaks) + "leather_chest", false, BodyModel(40));
    dir_.Put("Graph/Obj3D/Textures/body_plain.bmp", Bmp());
    dir_.Put("Graph/Obj3D/Textures/leather_skin.bmp", Bmp());
    dir_.Put("outside.bmp", Bmp());
    Model("outside_donor", false, BodyModel(40));
    platform::fs::InvalidateCache();
    body_ = ORV_INTERACTIVE_AllocIO(0);
    body_->object_flags |= IO_NPC;
    player.interface_flags = 0;
  }
  void TearDown() override {
    HOLVA_TweakHooks() = saved_hooks_;
    game_exiting = false;
    InventoryTest::TearDown();
  }
  IO_RECORD* Armour(const char* mesh, const char* old_skin, const char* new_skin) {
    IO_RECORD* io = Item("armour");
    io->object_type_flags = ITEM_TYPE_ARMOR;
    io->tweak_skin = new IO_TWEAK_SKIN{};
    std::snprintf(io->tweak_skin->mesh, sizeof io->tweak_skin->mesh, "%s", mesh);
    std::snprintf(io->tweak_skin->old_skin, sizeof io->tweak_skin->old_skin, "%s", old_skin);
    std::snprintf(io->tweak_skin->new_skin, sizeof io->tweak_skin->new_skin, "%s", new_skin);
    return io;
  }
  // The largest x of the body's selection: the donor's chest reaches 40, the base's 10.
  float SelectionX(const char* name) const {
    const HV3DOBJ* m = body_->mesh;
    float x = -1e9f;
    for (s32 v : m->selections[HOLVA_FindSelection(m, name)].indices) x = std::max(x, m->vertexlist[v].pos.x);
    return x;
  }
  // The base names of the textures the faces of the selection wear.
  std::vector<std::string> FaceTextures(const char* name) const {
    const HV3DOBJ* m = body_->mesh;
    const s32 sel = HOLVA_FindSelection(m, name);
    std::vector<std::string> out;
    for (const OBJ_FACE& f : m->facelist)
      if (HOLVA_FindVertexInSelection(m, f.vid[0], sel) >= 0)
        out.push_back(f.texture >= 0 ? PathBaseName(m->texturecontainer[f.texture]->name) : "");
    return out;
  }
  TWEAK_HOOKS saved_hooks_;
  IO_RECORD* body_ = nullptr;
};

TEST_F(EquipmentBody, WornArmourTweaksTheChestAndReskinsOnlyItsFaces) {
  IO_RECORD* sword = Item("sword");
  sword->object_type_flags = ITEM_TYPE_1H;
  sword->mesh = HOLVA_NewObject();
  sword->mesh->vertexlist.resize(2);
  sword->mesh->actionlist.resize(1);
  std::snprintf(sword->mesh->actionlist[0].name, sizeof sword->mesh->actionlist[0].name, "PRIMARY_ATTACH");
  ORV_EQUIPMENT_Equip(body_, sword);
  ORV_EQUIPMENT_Equip(body_, Armour("leather_chest.pxo", "body_plain", "leather_skin"));
  ASSERT_NE(body_->mesh, nullptr);
  EXPECT_GE(SelectionX("chest"), 40);  // the donor's chest
  EXPECT_LE(SelectionX("head"), 10);
  EXPECT_LE(SelectionX("leggings"), 10);
  ASSERT_EQ(FaceTextures("chest").size(), 2u);
  ASSERT_EQ(FaceTextures("head").size(), 2u);
  for (const std::string& t : FaceTextures("chest")) EXPECT_TRUE(platform::strings::EqualsNoCase(t, "leather_skin"));
  for (const std::string& t : FaceTextures("head")) EXPECT_TRUE(platform::strings::EqualsNoCase(t, "body_plain"));
  // The sword was linked again to the new body, at its weapon point.
  bool linked = false;
  for (const OBJ_LINK& l : body_->mesh->linked) linked = linked || (l.obj == sword->mesh && l.group >= 0);
  EXPECT_TRUE(linked);
  // Taking the armour off gives the plain body back.
  ORV_EQUIPMENT_Unequip(body_, ORV_INTERACTIVE_Get(player.equipment[5]), true);
  EXPECT_LE(SelectionX("chest"), 10);
  for (const std::string& t : FaceTextures("chest")) EXPECT_TRUE(platform::strings::EqualsNoCase(t, "body_plain"));
}

// A bow hangs on the body by its TEST point and is held in the hand by its PRIMARY_ATTACH
// point.
TEST_F(EquipmentBody, ABowHangsByItsTestPointAndIsHeldByItsGrip) {
  ORV_EQUIPMENT_RebuildPlayerMesh();
  ASSERT_NE(body_->mesh, nullptr);
  IO_RECORD* bow = Item("bow");
  bow->object_type_flags = ITEM_TYPE_BOW;
  bow->mesh = HOLVA_NewObject();
  bow->mesh->vertexlist.resize(2);
  bow->mesh->actionlist.resize(2);
  std::snprintf(bow->mesh->actionlist[0].name, sizeof bow->mesh->actionlist[0].name, "TEST");
  bow->mesh->actionlist[0].vertex = 0;
  std::snprintf(bow->mesh->actionlist[1].name, sizeof bow->mesh->actionlist[1].name, "PRIMARY_ATTACH");
  bow->mesh->actionlist[1].vertex = 1;
  ORV_EQUIPMENT_Equip(body_, bow);
  auto held_by = [&]() {
    for (const OBJ_LINK& l : body_->mesh->linked)
      if (l.obj == bow->mesh && l.group >= 0) return l.attached_vertex;
    return -1;
  };
  EXPECT_EQ(held_by(), 0);
  ORV_EQUIPMENT_AttachWeaponToHand();
  EXPECT_EQ(held_by(), 1);
  ORV_EQUIPMENT_AttachWeaponToBody();
  EXPECT_EQ(held_by(), 0);
}

// REPLACEME on the sword the player wears, made at run time: the player takes it off (ON
// EQUIPOUT) and puts the new one on; the body keeps no link to the old one, which is released
// (the links read as drawing reads them: under ASan a freed mesh is reported).
TEST_F(EquipmentBody, AWornSwordReplacedIsTakenOffAndTheNewOneWorn) {
  ORV_EQUIPMENT_RebuildPlayerMesh();
  ASSERT_NE(body_->mesh, nullptr);
  IO_RECORD* old = ORV_INTERACTIVE_AddItem(Model("Graph/Obj3D/Interactive/Items/sword/sword", true, BodyModel(10)).c_str(),
                                          IO_CREATE_NO_LOAD_EVENT);
  Model("Graph/Obj3D/Interactive/Items/sword2/sword2", true, BodyModel(10));
  dir_.Put("Graph/Obj3D/Interactive/Items/sword2/sword2.osl", "ON INIT {\n SETOBJECTTYPE 1H\n ACCEPT\n}\n");
  platform::fs::InvalidateCache();
  ASSERT_NE(old, nullptr);
  SetText(&old->class_script, "ON CHAT {\n REPLACEME sword2\\sword2\n ACCEPT\n}\nON EQUIPOUT {\n INC #out 1\n ACCEPT\n}\n");
  old->object_type_flags = ITEM_TYPE_1H;
  old->spawned = 1;
  ORV_EQUIPMENT_Equip(body_, old);
  const auto gone = reinterpret_cast<std::uintptr_t>(old);
  auto links_to = [&](std::uintptr_t user) {
    s32 n = 0;
    for (const OBJ_LINK& l : body_->mesh->linked) n += l.group >= 0 && reinterpret_cast<std::uintptr_t>(l.user) == user;
    return n;
  };
  ASSERT_EQ(links_to(gone), 1);
  const s32 old_slot = Slot(old);

  EXPECT_EQ(Chat(old), -1) << "REPLACEME ends the handler";
  IO_RECORD* made = last_spawned_object;
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(ORV_INTERACTIVE_Get(old_slot), nullptr) << "made at run time: released";
  EXPECT_EQ(Global("#out"), 1) << "taken off";
  EXPECT_EQ(player.equipment[EQUIP_SLOT_WEAPON], Slot(made));
  EXPECT_EQ(made->presence, IO_WORN_BY_PLAYER);
  EXPECT_EQ(links_to(gone), 0);
  EXPECT_EQ(links_to(reinterpret_cast<std::uintptr_t>(made)), 1);
  for (const OBJ_LINK& l : body_->mesh->linked) EXPECT_GT(l.obj->nbvertex(), 0);
}

TEST_F(EquipmentBody, NamesOutsideTheGameDirectoryAreNotUsed) {
  const struct {
    const char* mesh;
    const char* new_skin;
  } cases[] = {
      {"..\\..\\..\\..\\..\\..\\outside_donor.pxo", ""},
      {"\\outside_donor.pxo", ""},
      {"", "..\\..\\..\\outside"},
      {"", "\\outside"},
  };
  for (const auto& c : cases) {
    for (s16& slot : player.equipment) slot = 0;
    ORV_EQUIPMENT_Equip(body_, Armour(c.mesh, "body_plain", c.new_skin));
    ASSERT_NE(body_->mesh, nullptr);
    EXPECT_LE(SelectionX("chest"), 10) << c.mesh;
    EXPECT_EQ(body_->mesh->nbtextures(), 1) << c.new_skin;  // nothing loaded beside the body's own
  }
}

TEST_F(EquipmentBody, TheDonorPathHasOneSeparatorAfterTheGameDirectory) {
  EXPECT_EQ(ORV_EQUIPMENT_TweakDonorPath("C:\\GAME\\", "a.pxo"),
            "C:\\GAME\\Graph\\Obj3D\\Interactive\\NPC\\human_base\\tweaks\\a.pxo");
  EXPECT_EQ(ORV_EQUIPMENT_TweakDonorPath("C:\\GAME", "a.pxo"),
            "C:\\GAME\\Graph\\Obj3D\\Interactive\\NPC\\human_base\\tweaks\\a.pxo");
}

TEST_F(EquipmentBody, NothingChangesWhileExitingOrWithoutABaseModel) {
  HV3DOBJ* before = body_->mesh;
  game_exiting = true;
  ORV_EQUIPMENT_RebuildPlayerMesh();
  EXPECT_EQ(body_->mesh, before);
  game_exiting = false;
  ORV_FTL_ClearCache();
  std::filesystem::remove_all(dir_.path() / "Graph");
  std::filesystem::remove_all(dir_.path() / "GAME");
  platform::fs::InvalidateCache();
  ORV_EQUIPMENT_RebuildPlayerMesh();
  EXPECT_EQ(body_->mesh, before);
}

}  // namespace
