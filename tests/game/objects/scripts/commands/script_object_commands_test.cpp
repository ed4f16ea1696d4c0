// The object commands run from scripts: hiding, destroying and replacing objects (stacks,
// spawned and level objects, the handler ending when its object goes), moving, turning,
// links, meshes, tweaks and halos.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/sys/paths.h"
#include "app/textures/texture_entry.h"
#include "engine/objects/object.h"
#include "engine/animation/animation.h"
#include "engine/lights/lights.h"
#include "game/objects/lifecycle/object_creation.h"
#include "game/magic/active_spells.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/treat_zone/treat_zone.h"
#include "tests/game/objects/game_dir_fixture.h"
#include "tests/game/objects/scripts/script_fixture.h"

namespace {

// Each test runs commands as an object's ON CHAT and looks at the record afterwards. RunLine and
// RanOn work as a pair to tell whether the handler went on past the command, which matters for
// commands that can release the very object whose script is running.
class ObjectCommands : public WithGameDir<ScriptTest> {
 protected:
  // Runs one line of commands as the object's ON CHAT; answers the handler's result.
  static s32 RunLine(IO_RECORD* io, const std::string& line) {
    // A SET of #after follows the command under test, so the variable becomes 1 only when the
    // handler gets past it. Any script the object had before is replaced.
    SetText(&io->class_script, "ON CHAT {\n" + line + "\n SET #after 1\n ACCEPT\n}\n");
    // The variable is global and would keep the 1 of an earlier run, so it is cleared before the
    // event is sent.
    ORV_SCRIPT_SetLong(&script_globals, &script_global_count, "#after", 0);
    return Chat(io);
  }
  // This speaks of the latest RunLine only, whichever object ran it.
  static bool RanOn() { return Global("#after") == 1; }
};

// OFF brings back an object in either hidden state and leaves a linked one as it is, or an
// attached object would be cut loose by being shown. With -m both the presence and a state flag
// record the deeper hiding.
TEST_F(ObjectCommands, ObjectHideHidesShowsAndStopsScriptsWithM) {
  const struct {
    const char* line;
    s16 presence_before;
    s16 presence;
    bool reload_only;
  } cases[] = {
      {"OBJECTHIDE SELF ON", IO_IN_SCENE, IO_HIDDEN, false},
      {"OBJECTHIDE SELF YES", IO_IN_SCENE, IO_HIDDEN, false},
      {"OBJECTHIDE SELF OFF", IO_HIDDEN, IO_IN_SCENE, false},
      {"OBJECTHIDE SELF OFF", IO_HIDDEN_RELOAD, IO_IN_SCENE, false},
      {"OBJECTHIDE SELF OFF", IO_LINKED, IO_LINKED, false},  // only a hidden object is shown
      {"OBJECTHIDE -m SELF ON", IO_IN_SCENE, IO_HIDDEN_RELOAD, true},
  };
  for (const auto& c : cases) {
    // A new object for each row keeps the state flag of one case out of the next.
    IO_RECORD* io = ChatScript("");
    io->presence = c.presence_before;
    RunLine(io, c.line);
    EXPECT_EQ(io->presence, c.presence) << c.line;
    EXPECT_EQ((io->state_flags & IO_STATE_HIDDEN_RELOAD) != 0, c.reload_only) << c.line;
  }
}

TEST_F(ObjectCommands, AnObjectHiddenWithMRunsOnlyReloadUntilAnotherScriptShowsIt) {
  IO_RECORD* box = WithScript("ON CHAT {\n SET #chat 1\n ACCEPT\n}\nON RELOAD {\n SET #reload 1\n ACCEPT\n}\n");
  IO_RECORD* other = ChatScript("");
  RunLine(box, "OBJECTHIDE -m SELF ON");
  // RunLine put its own text in place of the box's handlers, so they are given back before the
  // events are sent.
  SetText(&box->class_script, "ON CHAT {\n SET #chat 1\n ACCEPT\n}\nON RELOAD {\n SET #reload 1\n ACCEPT\n}\n");
  // The event is answered as accepted although its handler did not run, so the answer alone cannot
  // tell the two apart; #chat can.
  EXPECT_EQ(ORV_SCRIPT_SendObjectEvent(box, SM_CHAT, "", nullptr), SCRIPT_ACCEPTED);
  EXPECT_EQ(Global("#chat"), 0);
  ORV_SCRIPT_SendObjectEvent(box, SM_RELOAD, "", nullptr);
  EXPECT_EQ(Global("#reload"), 1);
  char name[64];
  ORV_INTERACTIVE_GetScriptName(box, name, sizeof name);
  // The box no longer runs ON CHAT and so could not show itself this way. Another object has to
  // name it.
  RunLine(other, std::string("OBJECTHIDE ") + name + " OFF");
  EXPECT_EQ(box->presence, IO_IN_SCENE);
  ORV_SCRIPT_SendObjectEvent(box, SM_CHAT, "", nullptr);
  EXPECT_EQ(Global("#chat"), 1);
}

TEST_F(ObjectCommands, ADeadCharacterShownAgainLiesInItsDeathPose) {
  IO_RECORD* npc = ChatScript("", IO_NPC);
  IO_Npc(npc)->life = 0;
  // The slot lives on this function's stack. The object's pointers to it are therefore cleared at
  // the end of the test, before the fixture touches the record again.
  ANIM_CACHE_SLOT die{};
  npc->animations[13] = &die;
  npc->presence = IO_HIDDEN;
  // (A dead character runs only a few events: the command runs from another object's script.)
  IO_RECORD* other = ChatScript("");
  char name[64];
  ORV_INTERACTIVE_GetScriptName(npc, name, sizeof name);
  RunLine(other, std::string("OBJECTHIDE ") + name + " OFF");
  EXPECT_EQ(npc->presence, IO_IN_SCENE);
  EXPECT_EQ(npc->layers[0].cur_anim, &die);
  // A time this large lies past the end of the animation, so the body is shown already fallen
  // instead of dying a second time.
  EXPECT_EQ(npc->layers[0].ctime, 9999999);
  npc->layers[0] = ANIM_LAYER{};
  npc->animations[13] = nullptr;
}

// What DESTROY does with the record depends on whether it was spawned: a level object stays in the
// table marked destroyed, a spawned one leaves it. In both cases an object that destroys itself
// ends its own handler.
TEST_F(ObjectCommands, DestroySelfEndsTheHandler) {
  IO_RECORD* level = ChatScript("");
  EXPECT_EQ(RunLine(level, "DESTROY SELF"), SCRIPT_ACCEPTED);
  EXPECT_FALSE(RanOn());
  EXPECT_EQ(level->presence, IO_DESTROYED) << "a level object is kept, destroyed";
  // A spawned one is released: nothing of the handler may touch it afterwards.
  IO_RECORD* spawned = ChatScript("");
  spawned->spawned = 1;
  // The slot is noted first because the pointer may not be used once the command has run.
  const s32 slot = Slot(spawned);
  EXPECT_EQ(RunLine(spawned, "DESTROY ME"), SCRIPT_ACCEPTED);
  EXPECT_FALSE(RanOn());
  EXPECT_EQ(ORV_INTERACTIVE_Get(slot), nullptr);
  // Another object by the text a variable holds; the handler goes on.
  IO_RECORD* victim = ChatScript("");
  victim->spawned = 1;
  const s32 victim_slot = Slot(victim);
  char name[64];
  ORV_INTERACTIVE_GetScriptName(victim, name, sizeof name);
  IO_RECORD* killer = ChatScript("");
  // The name goes through a text variable, so DESTROY must take the variable's content. The killer
  // is not the object destroyed, and its handler goes on.
  RunLine(killer, std::string("SET $victim ") + name + "\n DESTROY $victim");
  EXPECT_TRUE(RanOn());
  EXPECT_EQ(ORV_INTERACTIVE_Get(victim_slot), nullptr);
  // A name that fits no object is passed over and does not end the handler.
  RunLine(killer, "DESTROY nobody_0001");
  EXPECT_TRUE(RanOn());
}

// REPLACEME makes a new object from a model and then uses up the old one, and the tests differ in
// what the old one was: a stack, a spawned object or a level object. The models must be in the
// game directory before the command runs, so SetUp puts them there.
class ReplaceMe : public ObjectCommands {
 protected:
  void SetUp() override {
    ObjectCommands::SetUp();
    Model("Graph/Obj3D/Interactive/Items/coin/coin");
    Model("Graph/Obj3D/Interactive/Items/key/key");
    Model("Graph/Obj3D/Interactive/FIX_INTER/chest_open/chest_open", false);
  }
  // The position, the starting position and the angles all differ, so a test can tell which of
  // them the new object took over. A spawned value of 0 makes a level object, 1 one made by a
  // script.
  IO_RECORD* Item(s16 count, s32 spawned) {
    IO_RECORD* io = WithScript("", IO_ITEM, "", "graph\\obj3d\\interactive\\items\\key\\key.teo");
    IO_Item(io)->count = count;
    IO_Item(io)->count_limit = 10;
    io->spawned = spawned;
    io->position = {10, 20, 30};
    io->initial_position = {1, 2, 3};
    io->angles = {0, 90, 0};
    return io;
  }
  // The objects of the table made from the model (its base name).
  static std::vector<IO_RECORD*> Made(const char* base) {
    // The text is sought anywhere in the path and without regard to case, so "chest" would find
    // chest_open as well.
    std::vector<IO_RECORD*> v;
    for (s32 i = 1; i < interactive_table.count; ++i)
      if (IO_RECORD* io = interactive_table.io[i]; io && StringContainsNoCase(io->model_path, base)) v.push_back(io);
    return v;
  }
};

TEST_F(ReplaceMe, OneOfAStackOfFiveIsReplacedBesideTheFourLeft) {
  // The count goes from 5 to 4 and the stack remains, so its script remains too and the handler
  // can go on.
  IO_RECORD* stack = Item(5, 0);
  EXPECT_EQ(RunLine(stack, "REPLACEME coin\\coin"), SCRIPT_ACCEPTED);
  EXPECT_TRUE(RanOn()) << "the handler goes on";
  EXPECT_EQ(IO_Item(stack)->count, 4);
  EXPECT_EQ(stack->presence, IO_IN_SCENE);
  const std::vector<IO_RECORD*> coins = Made("coin");
  ASSERT_EQ(coins.size(), 1u);
  // The new object takes over the place where the stack lies and also its starting place, z 3,
  // which is not the current z of 30.
  EXPECT_EQ(coins[0]->position.x, 10.0f);
  EXPECT_EQ(coins[0]->initial_position.z, 3.0f);
  EXPECT_EQ(coins[0]->spawned, 1);
  EXPECT_EQ(last_spawned_object, coins[0]);
}

TEST_F(ReplaceMe, ASpawnedObjectIsReleasedAndTheHandlerEnds) {
  IO_RECORD* key = Item(1, 1);
  const s32 slot = Slot(key);
  // The key is made to be referred to from outside, as a worn item and as the caster of a spell.
  // Both entries hold slot numbers, which would point at nothing or at a stranger once the key is
  // released.
  player.equipment[3] = static_cast<s16>(slot);
  active_spells[0] = ACTIVE_SPELL{};
  active_spells[0].exist = true;
  active_spells[0].caster = slot;
  // The answer is a refusal here, unlike DESTROY SELF, which answers that it accepted.
  EXPECT_EQ(RunLine(key, "REPLACEME coin\\coin"), SCRIPT_REFUSED);
  EXPECT_FALSE(RanOn());
  const std::vector<IO_RECORD*> coins = Made("coin");
  ASSERT_EQ(coins.size(), 1u);
  IO_RECORD* coin = coins[0];
  // Only the addresses are compared, as the old record may not be read any more.
  EXPECT_NE(ORV_INTERACTIVE_Get(slot), key) << "released";
  EXPECT_EQ(coin->angles.y, 90.0f);
  EXPECT_EQ(player.equipment[3], Slot(coin)) << "worn in its place";
  EXPECT_EQ(active_spells[0].caster, Slot(coin)) << "its spells are the new object's";
  active_spells[0] = ACTIVE_SPELL{};
  bool in_zone = false;
  for (s32 i = 0; i < treat_zone.count; ++i) in_zone = in_zone || treat_zone.entries[i].io == coin;
  EXPECT_TRUE(in_zone);
  // The treat zone is global and holds pointers to records, so it is emptied before the fixture
  // lets go of them.
  ORV_TREATZONE_Empty();
}

TEST_F(ReplaceMe, ALevelObjectIsUsedUpAndKept) {
  IO_RECORD* chest = WithScript("", IO_FIX, "", "graph\\obj3d\\interactive\\fix_inter\\chest\\chest.teo");
  // The chest is put in the zone first; without this the check that it left the zone would pass
  // with nothing to remove.
  ORV_TREATZONE_AddIO(chest, Slot(chest), false);
  EXPECT_EQ(RunLine(chest, "REPLACEME chest_open\\chest_open"), SCRIPT_REFUSED);
  EXPECT_EQ(chest->presence, IO_USED_UP);
  // The record keeps its slot, so a level object can still be found by its number after being
  // replaced.
  EXPECT_EQ(ORV_INTERACTIVE_Get(Slot(chest)), chest);
  for (s32 i = 0; i < treat_zone.count; ++i) EXPECT_NE(treat_zone.entries[i].io, chest) << "out of the treat zone";
  ASSERT_EQ(Made("chest_open").size(), 1u);
  ORV_TREATZONE_Empty();
}

// The handler of an object released by a handler it set off ends there: its script went
// with the record. Here one of a stack of two is replaced and the new object's ON INIT
// destroys the last one left.
TEST_F(ReplaceMe, AHandlerEndsWhenAnEventItSentReleasesItsObject) {
  // REPLACEME takes one of the two, so the stack would normally live on with 1 and its handler
  // would go on.
  IO_RECORD* stack = Item(2, 1);
  // The ident makes the object's name key_0077, the one the trap's script destroys.
  ORV_INTERACTIVE_SetIdent(stack, 77);
  Model("Graph/Obj3D/Interactive/Items/trap/trap");
  dir_.Put("Graph/Obj3D/Interactive/Items/trap/trap.osl", "ON INIT {\n DESTROY key_0077\n ACCEPT\n}\n");
  platform::fs::InvalidateCache();
  const s32 slot = Slot(stack);
  // The second command writes a local variable, and the locals are gone with the released record.
  // The handler has to notice this before it reads another word.
  EXPECT_EQ(RunLine(stack, "REPLACEME trap\\trap\n SET " LOCAL_LONG "x 1"), SCRIPT_ACCEPTED);
  EXPECT_NE(ORV_INTERACTIVE_Get(slot), stack) << "released";
  EXPECT_FALSE(RanOn());
  EXPECT_EQ(Made("trap").size(), 1u);
}

TEST_F(ReplaceMe, AModelThatCannotBeMadeChangesNothing) {
  IO_RECORD* key = Item(1, 1);
  // The first word names a model that does not exist, the second climbs out of the folder. Neither
  // may use up the key, which is why one key can serve for both.
  for (const char* word : {"nothing\\here", "..\\..\\coin\\coin"}) {
    EXPECT_EQ(RunLine(key, std::string("REPLACEME ") + word), SCRIPT_ACCEPTED) << word;
    EXPECT_TRUE(RanOn()) << word;
    EXPECT_EQ(key->presence, IO_IN_SCENE);
  }
  EXPECT_TRUE(Made("coin").empty());
}

// The new object takes a free ident: in the editor, an ident of 0 would make it a folder.
TEST_F(ReplaceMe, TheNewObjectTakesAFreeIdentAndMakesNoFolder) {
  KREPA_SetBuildConfiguration(false);
  IO_RECORD* first = Item(1, 1);
  RunLine(first, "REPLACEME coin\\coin");
  // The first key and its coin have already been through the command, so the second coin must find
  // an ident that the first does not hold.
  IO_RECORD* second = Item(1, 1);
  RunLine(second, "REPLACEME coin\\coin");
  const std::vector<IO_RECORD*> coins = Made("coin");
  ASSERT_EQ(coins.size(), 2u);
  EXPECT_GT(coins[0]->instance_number, 0);
  EXPECT_GT(coins[1]->instance_number, 0);
  EXPECT_NE(coins[0]->instance_number, coins[1]->instance_number);
  platform::fs::InvalidateCache();
  // Idents are written with four digits in names, as in key_0077, so "_000" finds a folder made
  // for an ident from 0 to 9.
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir_.path()))
    EXPECT_FALSE(e.is_directory() && e.path().filename().string().find("_000") != std::string::npos)
        << e.path();
}

TEST_F(ObjectCommands, MoveRotateAndInvertedObject) {
  IO_RECORD* io = ChatScript("");
  io->position = {1, 2, 3};
  io->vertex_cache = std::malloc(16);
  io->vertex_cache_count = 7;  // no mesh: the cache matches nothing
  io->vertex_cache_valid = 1;
  // The move is added to the position: 1 + 10 = 11, 2 - 2 = 0 and 3 + 0.5 = 3.5.
  RunLine(io, "MOVE 10 -2 0.5\n ROTATE 0 45 0\n INVERTEDOBJECT ON");
  EXPECT_EQ(io->position.x, 11.0f);
  EXPECT_EQ(io->position.y, 0.0f);
  EXPECT_EQ(io->position.z, 3.5f);
  EXPECT_EQ(io->angles.y, 45.0f);
  EXPECT_EQ(io->vertex_cache, nullptr);
  // The mark is checked along with the pointer, since a valid mark beside a null cache would
  // promise vertices that are gone.
  EXPECT_EQ(io->vertex_cache_valid, 0);
  EXPECT_TRUE(io->object_flags & IO_INVERTED);
  RunLine(io, "INVERTEDOBJECT OFF");
  EXPECT_FALSE(io->object_flags & IO_INVERTED);
}

// Neither object has a mesh to be joined at, so the test follows the presence alone: linked while
// attached, in the scene once let go.
TEST_F(ObjectCommands, AttachDetachAndLinkObjToMeSetPresence) {
  IO_RECORD* holder = ChatScript("");
  IO_RECORD* sword = ChatScript("", IO_ITEM);
  char name[64];
  ORV_INTERACTIVE_GetScriptName(sword, name, sizeof name);
  RunLine(holder, std::string("ATTACH ") + name + " HANDLE SELF PRIMARY_ATTACH");
  EXPECT_EQ(sword->presence, IO_LINKED);
  RunLine(holder, std::string("DETACH ") + name + " SELF");
  EXPECT_EQ(sword->presence, IO_IN_SCENE);
  // The name is held in a variable here, so the command must read the variable's text.
  RunLine(holder, std::string("SET $what ") + name + "\n LINKOBJTOME $what PRIMARY_ATTACH");
  EXPECT_EQ(sword->presence, IO_LINKED);
  // The presence is set by hand, so the next commands start from an unlinked sword and any change
  // by a name that fits no object would show.
  sword->presence = IO_IN_SCENE;
  RunLine(holder, "ATTACH nobody_0009 HANDLE SELF PRIMARY_ATTACH\n LINKOBJTOME nobody_0009 X");
  EXPECT_TRUE(RanOn());
  EXPECT_EQ(sword->presence, IO_IN_SCENE);
}

// Each accepted USEMESH adds a tweak, even for the same model, so the count goes from 1 to 2. The
// tweak keeps the word as the script wrote it, while the override path holds where it led.
TEST_F(ObjectCommands, UseMeshRecordsATweakAndLoadsEvenTheModelInUse) {
  Model("Graph/Obj3D/Interactive/FIX_INTER/crate/crate", false, TriangleModel());
  IO_RECORD* io = ChatScript("");
  RunLine(io, "USEMESH crate\\crate.pxo");
  ASSERT_NE(io->mesh, nullptr);
  ASSERT_EQ(io->tweak_count, 1);
  EXPECT_EQ(io->tweaks[0].type, TWEAK_MESH);
  EXPECT_STREQ(io->tweaks[0].text, "crate\\crate.pxo");
  ASSERT_NE(io->mesh_override_path, nullptr);
  EXPECT_TRUE(StringContainsNoCase(io->mesh_override_path, "CRATE.PXO"));
  // The model in use is loaded again: a change made to the mesh goes.
  io->mesh->vertexlist[1].pos.x = 999.0f;
  RunLine(io, "USEMESH crate\\crate.pxo");
  EXPECT_EQ(io->tweak_count, 2);
  // The mesh is read from the record again, because the second load may have put another one in
  // its place.
  ASSERT_NE(io->mesh, nullptr);
  EXPECT_NE(io->mesh->vertexlist[1].pos.x, 999.0f);
  RunLine(io, "USEMESH ..\\..\\..\\crate");
  EXPECT_EQ(io->tweak_count, 2) << "a word leaving the folder does nothing";
}

// The body parts are bits that add up: head 2, torso 4 and legs 8. UPPER is therefore 2 + 4 = 6,
// LOWER 4 + 8 = 12, UP_LO 2 + 8 = 10 and ALL 14. A part's model is recorded as a path in the
// Tweaks folder beside the object's own model, whereas SKIN and ICON keep the bare words.
TEST_F(ObjectCommands, TweakOptions) {
  dir_.Put("Graph/Obj3D/Interactive/FIX_INTER/box/lid.bmp", "x");
  const struct {
    const char* line;
    s32 type;  // -1: nothing recorded
    const char* text;
    const char* text2;
  } cases[] = {
      {"TWEAK SKIN wood iron", TWEAK_SKIN, "wood", "iron"},
      {"TWEAK ICON lid", TWEAK_ICON, "lid", ""},
      {"TWEAK REMOVE", TWEAK_REMOVE, "", ""},
      {"TWEAK HEAD helmet", 2, "Graph\\Obj3D\\Interactive\\FIX_INTER\\box\\Tweaks\\helmet.pxo", ""},
      {"TWEAK TORSO mail", 4, "Graph\\Obj3D\\Interactive\\FIX_INTER\\box\\Tweaks\\mail.pxo", ""},
      {"TWEAK LEGS greaves", 8, "Graph\\Obj3D\\Interactive\\FIX_INTER\\box\\Tweaks\\greaves.pxo", ""},
      {"TWEAK ALL knight", 14, "Graph\\Obj3D\\Interactive\\FIX_INTER\\box\\Tweaks\\knight.pxo", ""},
      {"TWEAK UPPER a", 6, "Graph\\Obj3D\\Interactive\\FIX_INTER\\box\\Tweaks\\a.pxo", ""},
      {"TWEAK LOWER b", 12, "Graph\\Obj3D\\Interactive\\FIX_INTER\\box\\Tweaks\\b.pxo", ""},
      {"TWEAK UP_LO c", 10, "Graph\\Obj3D\\Interactive\\FIX_INTER\\box\\Tweaks\\c.pxo", ""},
      {"TWEAK HEAD ..\\..\\..\\..\\x", -1, "", ""},
      {"TWEAK ELBOW", -1, "", ""},
  };
  for (const auto& c : cases) {
    IO_RECORD* io = WithScript("", IO_FIX, "", "");
    // The model path carries the root directory, but the recorded texts do not: they start at
    // Graph.
    ORV_INTERACTIVE_SetModelPath(io, (KREPA_RootDirectory + "Graph\\Obj3D\\Interactive\\FIX_INTER\\box\\box.pxo").c_str());
    RunLine(io, c.line);
    EXPECT_TRUE(RanOn()) << c.line;
    // For a refused line the count must stay 0; there is no entry whose type or texts could be
    // compared.
    if (c.type < 0) {
      EXPECT_EQ(io->tweak_count, 0) << c.line;
      continue;
    }
    ASSERT_EQ(io->tweak_count, 1) << c.line;
    EXPECT_EQ(io->tweaks[0].type, c.type) << c.line;
    EXPECT_STREQ(io->tweaks[0].text, c.text) << c.line;
    EXPECT_STREQ(io->tweaks[0].text2, c.text2) << c.line;
  }
}

TEST_F(ObjectCommands, TweakIconSetsTheIconBesideTheModel) {
  dir_.Put("Graph/Obj3D/Interactive/FIX_INTER/box/lid.bmp", "x");
  IO_RECORD* io = ChatScript("");
  ORV_INTERACTIVE_SetModelPath(io, (KREPA_RootDirectory + "Graph\\Obj3D\\Interactive\\FIX_INTER\\box\\box.pxo").c_str());
  RunLine(io, "TWEAK ICON lid");
  // The file is no image: the default icon stands in when it loads, else nothing changes.
  EXPECT_EQ(io->tweak_count, 1);
}

TEST_F(ObjectCommands, HaloOptions) {
  const struct {
    const char* line;
    s32 flags_before;
    s32 flags;
    float red, radius;
  } cases[] = {
      {"HALO -o", 0, HALO_ON, 0.2f, 45},
      {"HALO -f", HALO_ON | HALO_NEGATIVE, 0, 0.2f, 45},  // N absent: cleared
      {"HALO -on", 0, HALO_ON | HALO_NEGATIVE, 0.2f, 45},
      {"HALO -ol", 0, HALO_ON | HALO_LIGHT, 0.2f, 45},
      {"HALO -oc 1 0.5 0", 0, HALO_ON, 1.0f, 45},
      {"HALO -os 30", 0, HALO_ON, 0.2f, 30},
      {"HALO -ONCS 0.7 0.1 0.1 12", 0, HALO_ON | HALO_NEGATIVE, 0.7f, 12},
      {"HALO", HALO_ON | HALO_LIGHT, HALO_ON | HALO_LIGHT, 0.2f, 45},  // no options: copied only
  };
  for (const auto& c : cases) {
    IO_RECORD* io = ChatScript("");
    io->halo = io->halo_native = ORV_HALO_Default();
    // Only the native halo gets the flags, so in the row without options the current halo can have
    // them only by being copied from it.
    io->halo_native.flags = c.flags_before;
    RunLine(io, c.line);
    EXPECT_TRUE(RanOn()) << c.line;
    EXPECT_EQ(io->halo_native.flags, c.flags) << c.line;
    EXPECT_FLOAT_EQ(io->halo_native.rgb[0], c.red) << c.line;
    EXPECT_FLOAT_EQ(io->halo_native.radius, c.radius) << c.line;
    EXPECT_EQ(io->halo.flags, io->halo_native.flags) << "the current halo follows: " << c.line;
    EXPECT_FLOAT_EQ(io->halo.radius, io->halo_native.radius) << c.line;
  }
}

TEST_F(ObjectCommands, AHaloWithoutLFreesItsLight) {
  IO_RECORD* io = ChatScript("");
  io->halo.light = static_cast<s16>(HOLVA_GetFreeDynLight());
  ASSERT_GE(io->halo.light, 0);
  // The light is marked as in use, as it would be while a halo shines with it.
  dynamic_lights[io->halo.light].exists = 1;
  // The index is noted first, because the command sets the halo's own to -1 and the light could
  // not be found afterwards.
  const s32 slot = io->halo.light;
  RunLine(io, "HALO -o");
  EXPECT_EQ(io->halo.light, -1);
  // Both sides must be undone: a light still marked as existing would stay taken with no halo left
  // to free it.
  EXPECT_FALSE(dynamic_lights[slot].exists);
}

}  // namespace
