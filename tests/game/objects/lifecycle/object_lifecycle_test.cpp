// Objects made by kind from model paths in a game directory of the test's own, their meshes
// shared by copy, idents and instance folders; destruction, release and reset; the path
// nodes; a character released while the pathfinder solves its request (run under
// ThreadSanitizer in CI).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/base/build_config.h"
#include "app/base/player_record.h"
#include "app/base/root_directory.h"
#include "app/files/lookup.h"
#include "app/textures/texture_entry.h"
#include "engine/objects/object.h"
#include "engine/background/background.h"
#include "engine/navigation/path_queue.h"
#include "game/characters/npc/npc.h"
#include "game/objects/lifecycle/object_creation.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/table/path_nodes.h"
#include "platform/base/log.h"
#include "platform/clock/clock.h"
#include "platform/fs/fs.h"
#include "platform/strings/strings.h"
#include "tests/game/objects/game_dir_fixture.h"
#include "tests/game/objects/objects_fixture.h"
#include "tests/support/temp_dir.h"
#include "tools/authoring/authoring.h"

namespace {

using ObjectLifecycle = WithGameDir<ObjectsTest>;

// Each row builds a model at its path and compares the kind the creator chose. The first object
// made takes slot 1, so row n, counted from 0, ends up in slot n + 1. The checks after the loop
// rely on that: the door, row 2, is read from slot 3 and the gold coin, row 3, from slot 4. A row
// inserted above them shifts both numbers.
TEST_F(ObjectLifecycle, TheKindComesFromThePathsFolderWords) {
  const struct {
    const char* rel;
    u32 flags;  // 0: nothing made
  } cases[] = {
      {"Graph/Obj3D/Interactive/Items/NPC_things/bow", IO_ITEM},  // ITEMS before NPC
      {"Graph/Obj3D/Interactive/NPC/FIX_goblin/goblin", IO_NPC},  // NPC before FIX
      {"Graph/Obj3D/Interactive/FIX_INTER/door/door", IO_FIX},
      {"Graph/Obj3D/Interactive/Items/Jewelry/Gold_coin/Gold_coin", IO_ITEM | IO_GOLD},
      {"Graph/Obj3D/Interactive/Items/MOVABLE/Gold_coin_pile", IO_ITEM | IO_MOVABLE},  // over gold
      {"Graph/Obj3D/Interactive/System/Camera/Camera", IO_CAMERA},
      {"Graph/Obj3D/Interactive/System/Marker/Marker", IO_MARKER},
      {"Graph/Obj3D/Interactive/Other/stone", 0},
  };
  for (const auto& c : cases) {
    IO_RECORD* io = ORV_INTERACTIVE_AddByPath(Model(c.rel).c_str(), 0, IO_CREATE_LEVEL_FILE | IO_CREATE_KEEP_NO_IDENT);
    if (!c.flags) {
      EXPECT_EQ(io, nullptr) << c.rel;
      continue;
    }
    ASSERT_NE(io, nullptr) << c.rel;
    // The mask drops whatever other flags creation sets. It also makes the coin pile's row prove
    // an absence: its name holds Gold_coin, yet IO_GOLD must not be set beside IO_MOVABLE.
    EXPECT_EQ(io->object_flags & (IO_KIND_MASK | IO_GOLD | IO_MOVABLE), c.flags) << c.rel;
    EXPECT_EQ(io->presence, IO_IN_SCENE);
  }
  // Gold costs 1, other items 10; a fixed object has no trap.
  const IO_RECORD* gold = ORV_INTERACTIVE_Get(4);
  ASSERT_NE(IO_Item(gold), nullptr);
  EXPECT_EQ(IO_Item(gold)->price, 1);
  EXPECT_EQ(IO_Fix(ORV_INTERACTIVE_Get(3))->trap_value, -1);
}

// The game directory's own name says nothing: a game kept in a folder called "Items" still
// has doors and characters.
TEST_F(ObjectLifecycle, TheKindIgnoresTheGameDirectorysName) {
  // Both folder names are kind words that win over FIX, as the table in the previous test shows.
  // If the words were looked for in the whole path, this door would come out as an item.
  const std::filesystem::path inside = dir_.path() / "Items" / "NPC";
  dir_.Put("Items/NPC/Graph/Obj3D/Interactive/Fix_Inter/door/door.pxo", TriangleModel());
  platform::fs::SetGameDirectory(inside.string());
  // The root is derived from the directory just set, so it must come after SetGameDirectory. The
  // lookup is reset last, once both agree on the new place.
  KREPA_RootDirectory = platform::strings::UpperAscii(platform::fs::CurrentDirectoryGamePath());
  PAK_ResetLookup();
  IO_RECORD* door =
      ORV_INTERACTIVE_AddByPath((KREPA_RootDirectory + "Graph\\Obj3D\\Interactive\\Fix_Inter\\door\\door.pxo").c_str(), 1,
                                IO_CREATE_LEVEL_FILE);
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->object_flags & IO_KIND_MASK, IO_FIX);
}

TEST_F(ObjectLifecycle, NothingIsMadeForAMissingModelOrIconOrABadPath) {
  const std::string good = Model("Graph/Obj3D/Interactive/Items/key/key");
  // The false leaves out the icon, which an item needs; the key above gets one and serves as the
  // accepted case at the end.
  const std::string no_icon = Model("Graph/Obj3D/Interactive/Items/ring/ring", false);
  // Files where the refused paths lead, so that only the path rule refuses them.
  Model("Graph/Items/outside");
  // Ten folders of 25 characters, separators counted, after the 29 of the start give 279
  // characters before the file's name and the root are added. No single folder name is long, so it
  // is the total length that is refused, and the file itself does exist.
  std::string deep = "Graph/Obj3D/Interactive/Items";
  for (int i = 0; i < 10; ++i) deep += "/" + std::string(24, 'a');
  std::string long_path = Model(deep + "/long");
  const struct {
    std::string path;
    const char* why;
  } refused[] = {
      {KREPA_RootDirectory + "Graph\\Obj3D\\Interactive\\Items\\none\\none.pxo", "no model, no cache"},
      {no_icon, "an item without its icon file"},
      {KREPA_RootDirectory + "Graph\\Obj3D\\Interactive\\..\\..\\Graph\\Items\\outside.pxo", "a \"..\" segment"},
      {"\\etc\\Items\\passwd.pxo", "outside the game directory"},
      {"C:\\Items\\x.pxo", "a drive"},
      {long_path, "longer than the record's path"},
  };
  for (const auto& r : refused) {
    const s32 before = interactive_table.count;
    EXPECT_EQ(ORV_INTERACTIVE_AddByPath(r.path.c_str(), 1, IO_CREATE_LEVEL_FILE), nullptr) << r.why;
    EXPECT_EQ(interactive_table.count, before) << r.why << ": nothing allocated";
  }
  // The same call with the same arguments accepts a proper item, which shows that the refusals
  // above come from the paths and not from the set-up.
  EXPECT_NE(ORV_INTERACTIVE_AddByPath(good.c_str(), 1, IO_CREATE_LEVEL_FILE), nullptr);
  std::string word;
  // A refused name returns false and leaves the output string empty, so a caller has no
  // half-formed path to use. An accepted one gives the full path with the root in front, equal to
  // Model's apart from case.
  EXPECT_FALSE(ORV_INTERACTIVE_FormModelPath("Graph\\Obj3D\\Interactive\\Items\\", "..\\..\\..\\x", ".pxo", &word));
  EXPECT_TRUE(word.empty());
  EXPECT_TRUE(ORV_INTERACTIVE_FormModelPath("Graph\\Obj3D\\Interactive\\Items\\", "key\\key", ".pxo", &word));
  EXPECT_TRUE(platform::strings::EqualsNoCase(word, good));
}

TEST_F(ObjectLifecycle, TheItemCreatorLeavesTheCallersPathAsItIs) {
  const std::string path = Model("Graph/Obj3D/Interactive/Items/key/key");
  std::string mixed = path;
  // The search is case-sensitive and needs Model to keep the lower case of the name it was given.
  // The replacement has the same 7 characters, so the path's length stays the same and only the
  // case differs.
  mixed.replace(mixed.find("key\\key"), 7, "Key\\kEY");
  // The path is handed over in a writable array, so a creator that changed case or cut the
  // extension in place would show up in the comparison below. The path has to fit IO_PATH_SIZE
  // with its terminator.
  char buffer[IO_PATH_SIZE];
  std::strcpy(buffer, mixed.c_str());
  ASSERT_NE(ORV_INTERACTIVE_AddItem(buffer, IO_CREATE_LEVEL_FILE), nullptr);
  EXPECT_STREQ(buffer, mixed.c_str());
}

// A new object stands 140 ahead of the player; its placement is that point cut toward 0 to
// a multiple of 20 in x and z (not rounded, not floored).
TEST_F(ObjectLifecycle, ANewObjectsPlacementIsCutTowardZeroToTwenty) {
  const PLAYER_STATE saved = player;
  // Row 1: z is -101 + 140 = 39, cut to 20, as is x. Row 2: z is -179 + 140 = -39 and gives -20,
  // where flooring or rounding would give -40. Row 3: 19.9 gives 0, where rounding would give 20.
  const struct {
    float x, z;        // the player, facing +z
    float at_x, at_z;  // the placement
  } kCases[] = {{39, -101, 20, 20}, {-39, -179, -20, -20}, {19.9f, -140, 0, 0}};
  for (const auto& c : kCases) {
    player.yaw = 0;
    player.pos[0] = c.x, player.pos[1] = -170, player.pos[2] = c.z;
    IO_RECORD* key = ORV_INTERACTIVE_AddItem(Model("Graph/Obj3D/Interactive/Items/key/key").c_str(), IO_CREATE_LEVEL_FILE);
    ASSERT_NE(key, nullptr);
    // The object itself stands at the uncut point; the cut applies to the initial and previous
    // positions checked next.
    EXPECT_NEAR(key->position.z, c.z + 140, 1e-3) << c.x;
    EXPECT_FLOAT_EQ(key->initial_position.x, c.at_x) << c.x;
    EXPECT_FLOAT_EQ(key->initial_position.z, c.at_z) << c.x;
    EXPECT_FLOAT_EQ(key->previous_position.x, c.at_x) << c.x;
  }
  player = saved;
}

// A side takes one cell for each 32 pixels begun, held between 1 and 3. So 33 gives 2 and 64 still
// 2, 65 gives 3, 97 would need 4 and is held at 3, and an icon of size 0 still takes one cell.
TEST_F(ObjectLifecycle, FootprintsFollowTheIconsSize) {
  const struct {
    s32 w, h;
    s8 cells_w, cells_h;
  } cases[] = {{33, 64, 2, 2}, {200, 10, 3, 1}, {32, 32, 1, 1}, {0, 0, 1, 1}, {97, 65, 3, 3}};
  IO_RECORD* io = Make("x", 1);
  for (const auto& c : cases) {
    TEXTURE_ENTRY icon;
    icon.width = c.w, icon.height = c.h;
    ORV_INTERACTIVE_SetFootprint(io, &icon);
    EXPECT_EQ(io->footprint_width, c.cells_w) << c.w;
    EXPECT_EQ(io->footprint_height, c.cells_h) << c.h;
  }
}

TEST_F(ObjectLifecycle, ASecondObjectOfAModelCopiesTheFirstMesh) {
  const std::string path = Model("Graph/Obj3D/Interactive/FIX_INTER/crate/crate", false, TriangleModel());
  const std::string textures = KREPA_RootDirectory + IO_TEXTURE_FOLDER;
  IO_RECORD* first = AddFix(path.c_str(), 0);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->mesh, nullptr);
  // The counter tells a conversion from a copy: the first object has to convert its model, and the
  // load further down must leave the count at 1.
  EXPECT_EQ(io_model_conversions, 1);
  // Its cache is written under the cache folder only.
  EXPECT_TRUE(std::filesystem::exists(dir_ / "Game/Graph/Obj3D/Interactive/FIX_INTER/crate/crate.FTL") ||
              std::filesystem::exists(dir_ / "GAME/GRAPH/OBJ3D/INTERACTIVE/FIX_INTER/CRATE/CRATE.FTL"));
  // Without the cache and the file the mesh is the first one's, copied: no second conversion.
  std::filesystem::remove_all(dir_ / "Game");
  // The cache folder is removed in both spellings because its case on disk may be either one, as
  // the check above allows; removing a folder that isn't there is no error.
  std::filesystem::remove_all(dir_ / "GAME");
  std::filesystem::remove(dir_ / "Graph/Obj3D/Interactive/FIX_INTER/crate/crate.pxo");
  // The files were removed directly on disk, so what the file layer and the lookup remember is
  // dropped before the next load. Otherwise that load could still count on files that are gone.
  platform::fs::InvalidateCache();
  PAK_ResetLookup();
  HV3DOBJ* copy = ORV_INTERACTIVE_LoadObject(textures.c_str(), path.c_str(), IO_LOAD_FIX);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, first->mesh);
  EXPECT_EQ(copy->nbvertex(), first->mesh->nbvertex());
  EXPECT_EQ(io_model_conversions, 1);
  // The copy belongs to the caller of LoadObject and is attached to no record, so the test frees
  // it. The first mesh stays with its object.
  HOLVA_FreeObject(copy);
  // A model path outside the game directory loads nothing and writes nothing.
  EXPECT_EQ(ORV_INTERACTIVE_LoadObject(textures.c_str(), "\\tmp\\crate.pxo", 0), nullptr);
}

// A model that is there but refused leaves one line naming it and the reason, and nothing made.
TEST_F(ObjectLifecycle, ARefusedModelIsNamedInTheLog) {
  // Cutting the model to its first 60 bytes leaves a file that is found but can't be read as a
  // whole, which is a different case from a missing one.
  const std::string path = Model("Graph/Obj3D/Interactive/FIX_INTER/crate/crate", false, TriangleModel().substr(0, 60));
  std::vector<std::string> lines;
  plog::SetSink([&](plog::Level level, std::string_view text) {
    // Messages below Info are let through uncounted, so the check for exactly one line concerns
    // what a normal log would show.
    if (level >= plog::Level::Info) lines.emplace_back(text);
  });
  const std::string textures = KREPA_RootDirectory + IO_TEXTURE_FOLDER;
  EXPECT_EQ(ORV_INTERACTIVE_LoadObject(textures.c_str(), path.c_str(), IO_LOAD_FIX), nullptr);
  // The sink holds a reference to the local lines, so it is removed before the first ASSERT, which
  // could leave the test early and destroy the vector while the sink is still set.
  plog::SetSink(nullptr);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(platform::strings::UpperAscii(lines[0]).find("CRATE.PXO IS REFUSED: "), std::string::npos) << lines[0];
  EXPECT_EQ(io_model_conversions, 0);
}

TEST_F(ObjectLifecycle, IdentZeroTakesAFreeIdentInTheGameAndAFolderOnlyInTheEditor) {
  const std::string path = Model("Graph/Obj3D/Interactive/FIX_INTER/lever/lever");
  IO_RECORD* game = ORV_INTERACTIVE_AddByPath(path.c_str(), 0, IO_CREATE_LEVEL_FILE);
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->instance_number, 1);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "Graph/Obj3D/Interactive/FIX_INTER/lever/lever_0001")) << "the game makes no folder";
  // From here on the same call runs as the editor. The object made above still holds ident 1,
  // though no folder stands for it.
  KREPA_SetBuildConfiguration(false);
  IO_RECORD* edited = ORV_INTERACTIVE_AddByPath(path.c_str(), 0, IO_CREATE_LEVEL_FILE);
  ASSERT_NE(edited, nullptr);
  platform::fs::InvalidateCache();
  bool made = false;
  // The tree is walked and names are compared without case, since the folder's spelling on disk
  // isn't fixed. Either number is accepted, because ident 1 is in use by an object but free as a
  // folder.
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir_.path())) {
    const std::string name = e.path().filename().string();
    if (platform::strings::EqualsNoCase(name, "lever_0001") || platform::strings::EqualsNoCase(name, "lever_0002")) {
      made = true;
      EXPECT_TRUE(e.is_directory());
    }
    EXPECT_NE(name.back(), '.') << "no trailing dot: " << name;
  }
  EXPECT_TRUE(made);
  EXPECT_GT(edited->instance_number, 0);
}

// DestroyIO has three outcomes here: a stack of more than one loses a piece and stays in the
// scene, an object with spawned at 0 keeps its slot and is marked IO_DESTROYED, and one with
// spawned set is released and its slot emptied.
TEST_F(ObjectLifecycle, DestructionOfStacksLevelObjectsAndSpawnedOnes) {
  IO_RECORD* arrows = Make("arrow", 1);
  IO_Item(arrows)->count = 3;
  ORV_INTERACTIVE_DestroyIO(arrows);
  EXPECT_EQ(IO_Item(arrows)->count, 2) << "a stack loses one";
  EXPECT_EQ(arrows->presence, IO_IN_SCENE);
  IO_RECORD* chest = Make("chest", 1, IO_FIX);
  const s32 chest_slot = Slot(chest);
  ORV_INTERACTIVE_DestroyIO(chest);
  EXPECT_EQ(chest->presence, IO_DESTROYED) << "a level object is kept";
  EXPECT_EQ(ORV_INTERACTIVE_Get(chest_slot), chest);
  ORV_INTERACTIVE_DestroyIO(chest);  // twice: nothing more
  EXPECT_EQ(ORV_INTERACTIVE_Get(chest_slot), chest);
  IO_RECORD* spawned = Make("rat", 2, IO_NPC);
  spawned->spawned = 1;
  // The slot is read beforehand because the record is gone after the destruction and can't be
  // asked for it.
  const s32 rat_slot = Slot(spawned);
  ORV_INTERACTIVE_DestroyIO(spawned);
  EXPECT_EQ(ORV_INTERACTIVE_Get(rat_slot), nullptr) << "a spawned object's slot is emptied";
}

TEST_F(ObjectLifecycle, ResetBringsBackThePlacement) {
  IO_RECORD* io = Make("goblin", 1, IO_NPC);
  io->initial_position = HOLVA_VEC3{100, -20, 300};
  io->initial_angles = HOLVA_VEC3{0, 90, 0};
  io->position = HOLVA_VEC3{5, 5, 5};
  io->presence = IO_HIDDEN;
  io->scale = 2;
  io->material = 3;
  // With these bits all set, what is left after the reset is exactly the mask
  // IO_STATE_KEPT_BY_RESET: the reset clears the other bits and doesn't set the field to 0.
  io->state_flags = 0xFFFF;
  io->object_flags |= IO_NO_COLLISIONS | IO_INVERTED;
  io->halo.flags = 1;
  IO_Npc(io)->life = 3;
  ORV_INTERACTIVE_RestoreInitialStatus(io);
  // Integers and flags are cast to float so that one table and one comparison serve every field.
  const struct {
    const char* what;
    float got, want;
  } checks[] = {
      {"x", io->position.x, 100}, {"z", io->position.z, 300}, {"heading", io->angles.y, 90},
      {"presence", static_cast<float>(io->presence), IO_IN_SCENE}, {"scale", io->scale, 1},
      {"material", static_cast<float>(io->material), 11}, {"state", static_cast<float>(io->state_flags), IO_STATE_KEPT_BY_RESET},
      {"flags", static_cast<float>(io->object_flags & (IO_NO_COLLISIONS | IO_INVERTED)), 0},
      {"halo", static_cast<float>(io->halo.flags), 0}, {"halo radius", io->halo.radius, 45},
      {"life", IO_Npc(io)->life, 20}, {"to hit", IO_Npc(io)->to_hit, 50}, {"target", static_cast<float>(io->target), -2},
      {"collision", static_cast<float>(io->collision_flags), 0}, {"durability", io->durability, 100},
  };
  for (const auto& c : checks) EXPECT_FLOAT_EQ(c.got, c.want) << c.what;
  IO_RECORD* item = Make("key", 1);
  IO_Item(item)->count = 4;
  ORV_INTERACTIVE_RestoreInitialStatus(item);
  EXPECT_EQ(IO_Item(item)->count, 1);
  EXPECT_EQ(IO_Item(item)->steal_value, -1);
  // An item comes back with collision flag 1, while the character above comes back with 0: the
  // reset value depends on the kind.
  EXPECT_EQ(item->collision_flags, 1);
}

// A level's start (every object restored) and the release of every object's lights (the full
// reset) leave each character idle with an empty behaviour stack.
TEST_F(ObjectLifecycle, ALevelsStartAndTheLightsReleaseResetEveryBehaviour) {
  const struct {
    const char* what;
    void (*reset)();
  } kCases[] = {{"the level's start", ORV_INTERACTIVE_ResetAll}, {"the lights' release", ORV_INTERACTIVE_ReleaseAllLights}};
  for (const auto& c : kCases) {
    IO_RECORD* io = Make("goblin", 1, IO_NPC);
    NPC_DATA* npc = IO_Npc(io);
    npc->behavior = BEHAVIOUR_MOVE_TO | BEHAVIOUR_FIGHT;
    ORV_NPC_PushBehaviour(io);
    ORV_NPC_PushBehaviour(io);
    // Two pushes must have filled the second entry; without this check an empty stack after the
    // reset would prove nothing.
    ASSERT_TRUE(npc->behavior_stack[1].exists) << c.what;
    c.reset();
    EXPECT_EQ(npc->behavior, BEHAVIOUR_NONE) << c.what;
    for (const BEHAVIOUR_STACK_ENTRY& e : npc->behavior_stack) EXPECT_FALSE(e.exists) << c.what;
    // The reset leaves the object in place, so it is released here and the next row starts with a
    // new goblin under the same ident.
    ORV_INTERACTIVE_ReleaseIO(io);
  }
}

// The node table is global and no fixture looks after it, so the test brackets its work with Init
// and Release. 14 of the 20 nodes are put in use, which the count after the clearing, 13, depends
// on.
TEST(PathNodes, LinksNamesAndBackLinks) {
  ORV_NODES_Init(20);
  for (s32 i = 0; i < 14; ++i) {
    path_nodes[i].exists = 1;
    ORV_NODES_MakeUniqueName(i);
  }
  EXPECT_STREQ(path_nodes[3].name, "NODE_00000003");
  // A name already taken by another node: random numbers until a free one.
  std::strcpy(path_nodes[5].name, "NODE_00000006");
  // Node 6 would get the name its number gives, but node 5 now holds it, so another has to be
  // found. The lookup after it shows that the new name leads to node 6 alone.
  ORV_NODES_MakeUniqueName(6);
  EXPECT_STRNE(path_nodes[6].name, "NODE_00000006");
  EXPECT_EQ(ORV_NODES_FindByName(path_nodes[6].name), 6);
  EXPECT_EQ(ORV_NODES_FindByName("node_00000003"), -1) << "case counts";
  ORV_NODES_LinkPair(0, 1);
  ORV_NODES_LinkPair(0, 1);  // linked both ways already: nothing changes
  s32 links = 0;
  for (const s32 l : path_nodes[0].links) links += l == 1;
  EXPECT_EQ(links, 1);
  // A full list stays as it is.
  for (s32 i = 2; i < 14; ++i) ORV_NODES_AddLink(13, i == 13 ? 0 : i);
  // The twelve AddLink calls gave node 13 links to 2 through 12 and, in place of itself, to 0.
  // That fills its list, so the pair call can add only node 1's side.
  ORV_NODES_LinkPair(1, 13);
  EXPECT_TRUE(ORV_NODES_IsLinked(1, 13));
  EXPECT_FALSE(ORV_NODES_IsLinked(13, 1)) << "13's links are full";
  // Clearing a node forgets the links back to it.
  ORV_NODES_Clear(1, false);
  EXPECT_FALSE(ORV_NODES_IsLinked(0, 1));
  for (const s32 l : path_nodes[0].links) EXPECT_NE(l, 1);
  EXPECT_EQ(ORV_NODES_Count(), 13);
  // Node 13 links to 0 but 0 doesn't link back. UnlinkPair removes a link that goes both ways, so
  // this one is left alone.
  ORV_NODES_UnlinkPair(0, 13);  // one-way only: stays
  EXPECT_TRUE(ORV_NODES_IsLinked(13, 0));
  ORV_NODES_Release();
}

// A character released while the worker solves its request: the release returns after that
// solve, and the worker writes nothing into the freed record.
std::atomic<IO_RECORD*> g_character{nullptr};
// The path queue's hook that describes who is walking. It compares the address and never reads the
// record, and g_character is atomic because the test sets it while another thread may be asking.
bool CharacterOf(IO_RECORD* io, PATH_CHARACTER* out) {
  if (io != g_character.load()) return false;
  out->behaviour = PATH_BEHAVE_MOVE;
  out->radius = 10, out->height = -100;
  return true;
}

TEST_F(ObjectLifecycle, ACharacterReleasedMidSolveWaitsForThatSolve) {
  BKG_GRID grid;
  grid.tiles = nullptr;
  // Anchors stand 100 apart with a small sideways offset of 0 to 10. The request runs from one end
  // of the row to the other, so a solve lasts long enough to be caught in progress.
  constexpr int kRow = 4000;
  for (int i = 0; i < kRow; ++i) {
    NAV_ANCHOR a;
    a.pos = {i * 100.0f, 0, static_cast<float>((i * 37) % 11)};
    a.radius = 50, a.height = -165;
    HOLVA_AppendAnchor(&grid, a);
  }
  for (int i = 0; i < kRow; ++i)
    for (const int n : {i - 1, i + 1, i + 2})
      if (n >= 0 && n < kRow) {
        // The links are added in a second pass because appending may move the anchor array and
        // would leave such a reference dangling. An inner anchor gets three links; anchor 0 gets 1
        // and 2, and the last gets just the one before it.
        NAV_ANCHOR& a = grid.anchors[i];
        a.links = static_cast<s32*>(std::realloc(a.links, sizeof(s32) * (a.link_count + 1)));
        a.links[a.link_count++] = n;
      }
  HOLVA_PathQueueHooks().character = CharacterOf;
  HOLVA_PathQueueStart(&grid);
  for (int round = 0; round < 3; ++round) {
    IO_RECORD* io = Make("goblin", round + 1, IO_NPC);
    NPC_DATA* npc = IO_Npc(io);
    // Set before the request is added, since the hook refuses an object it doesn't find here.
    g_character = io;
    // The queue is given addresses inside the character's own data for the node count and the node
    // list. That is why a release can't free the record while a solve is running. Round 0 then
    // waits for the solve to begin, or for the queue to run empty; later rounds release at once,
    // whatever the worker is doing.
    ASSERT_TRUE(HOLVA_PathQueueAdd(1, 0, kRow - 1, &npc->path_node_count, io, &npc->path_nodes));
    while (round == 0 && HOLVA_PathQueueSolvingObject() != io && HOLVA_PathQueueCount() > 0) platform::clock::Sleep(0);
    ORV_INTERACTIVE_ReleaseIO(io);
    // After the release io serves only as an address to compare and must not be dereferenced.
    EXPECT_NE(HOLVA_PathQueueSolvingObject(), io) << "the release waited for the solve";
    EXPECT_EQ(HOLVA_PathQueueCount(), 0) << "its request was withdrawn";
  }
  g_character = nullptr;
  // The worker uses the grid and the hook, so it is stopped before the hooks are reset and the
  // anchors freed.
  HOLVA_PathQueueStop();
  HOLVA_PathQueueHooks() = PATH_QUEUE_HOOKS{};
  HOLVA_FreeAnchors(&grid);
}

// The player's head, seen from inside: the faces touching the selection "1st" are hidden and
// shown again, each only when the asked state changes.
TEST_F(ObjectLifecycle, TheFirstSelectionIsHiddenAndShownOnAChange) {
  IO_RECORD* io = Make("graph\\obj3d\\interactive\\npc\\human_base\\human_base.teo", 1, IO_NPC);
  io->mesh = HOLVA_NewObject();
  io->mesh->vertexlist.resize(5);
  OBJ_FACE head, body;
  // The head has one vertex, 0, in the selection and the body has none, though they share 3 and 4.
  // One selected vertex is enough for a face to be hidden.
  head.vid[0] = 0, head.vid[1] = 3, head.vid[2] = 4;
  body.vid[0] = 2, body.vid[1] = 3, body.vid[2] = 4;
  io->mesh->facelist = {head, body};
  OBJ_SELECTION first;
  std::strcpy(first.name, "1st");
  first.indices = {0, 1};
  io->mesh->selections.push_back(first);
  // The function remembers the last state asked for. Asking for 0 first makes the next call a real
  // change, whatever was remembered before.
  ORV_INTERACTIVE_Hide1stSelection(io, 0);
  ORV_INTERACTIVE_Hide1stSelection(io, 1);
  EXPECT_TRUE(io->mesh->facelist[0].flags & OBJ_FACE_HIDDEN);
  EXPECT_FALSE(io->mesh->facelist[1].flags & OBJ_FACE_HIDDEN);
  // The flag is cleared by hand behind the function's back, so a repeated 1 that did any work
  // would set it again. Further down it is set by hand in the same way, to give the change to 0
  // something to clear.
  io->mesh->facelist[0].flags = 0;
  ORV_INTERACTIVE_Hide1stSelection(io, 1);
  EXPECT_FALSE(io->mesh->facelist[0].flags & OBJ_FACE_HIDDEN) << "the same state again does nothing";
  io->mesh->facelist[0].flags = OBJ_FACE_HIDDEN;
  ORV_INTERACTIVE_Hide1stSelection(io, 0);
  EXPECT_FALSE(io->mesh->facelist[0].flags & OBJ_FACE_HIDDEN);
  HOLVA_FreeObject(io->mesh);
  // The test made this mesh and has just freed it, so the record must not keep the pointer.
  io->mesh = nullptr;
}

}  // namespace
