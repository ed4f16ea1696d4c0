// Every hook table after the program's real start-up, headless, on a copy of the sample game:
// no slot still holds its default but those its owner's header lists as optional. The list
// below names every table; the source tree is searched for tables it would miss.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "app/base/base_hooks.h"
#include "app/base/build_config.h"
#include "app/movie/movie_player.h"
#include "app/sys/choosers.h"
#include "app/sound/sound_hooks.h"
#include "app/sound/speech_hooks.h"
#include "engine/animation/animation.h"
#include "engine/drawing/object_drawing.h"
#include "engine/drawing/texture_batches.h"
#include "engine/objects/links.h"
#include "engine/objects/prax.h"
#include "engine/background/anchor.h"
#include "engine/level/scene_load.h"
#include "engine/lights/lights.h"
#include "engine/navigation/collision.h"
#include "engine/navigation/path_queue.h"
#include "engine/physics/physics.h"
#include "engine/render/background_passes.h"
#include "engine/render/fog_emitters.h"
#include "engine/render/level_renderer.h"
#include "game/characters/character_hooks.h"
#include "game/interface/interface_hooks.h"
#include "game/objects/object_hooks.h"
#include "game/persistence/persistence_hooks.h"
#include "platform/fs/fs.h"
#include "shell/core/startup.h"
#include "tests/support/temp_dir.h"
#include "tests/support/sample_game.h"

namespace {

namespace stdfs = std::filesystem;
using Slot = void (*)();

// One table as the check sees it: its slots in force, its defaults, its optional slots.
struct TABLE {
  std::string name;
  // Points at the live table instead of a copy, so a TABLE built before the hooks are filled still
  // shows what they hold when it is read. The accessor must therefore return a reference that
  // outlives the TABLE.
  const void* in_force;
  std::vector<Slot> defaults;
  // In bytes, equal to defaults.size() * sizeof(Slot), which is what lets Unfilled copy the live
  // table into a vector of that many slots.
  size_t size;
  std::vector<size_t> optional;  // offsets; HOOK_EVERY_SLOT for all
};

// Views a table of type T as a flat array of function pointers, so one check serves tables with
// unrelated signatures. With 8-byte pointers a 32-byte table gives 4 slots, at offsets 0, 8, 16
// and 24.
template <class T, size_t N>
TABLE Table(const char* name, const T& in_force, const size_t (&optional)[N]) {
  // Only the size is tested: a data member as large as a pointer would pass and be compared as if
  // it were a slot.
  static_assert(sizeof(T) % sizeof(Slot) == 0, "a hook table holds function pointers only");
  // Value-initialising T runs its member initialisers, which is where the default functions come
  // from.
  const T defaults{};
  std::vector<Slot> slots(sizeof(T) / sizeof(Slot));
  std::memcpy(slots.data(), &defaults, sizeof(T));
  return {name, &in_force, slots, sizeof(T), std::vector<size_t>(optional, optional + N)};
}
// For tables whose slots must all be filled. C++ has no zero-length arrays, so the list carries
// one offset too large to match.
template <class T>
TABLE Table(const char* name, const T& in_force) {
  static constexpr size_t kNone[] = {static_cast<size_t>(-2)};  // an offset no slot has
  return Table(name, in_force, kNone);
}

// Each name must be spelled exactly as the struct is declared, because the first test compares
// these strings with the names found in the headers.
std::vector<TABLE> EveryTable() {
  return {
      Table("BASE_HOOKS", KREPA_BaseHooks()),
      Table("CHOOSER_HOOKS", KREPA_ChooserHooks(), CHOOSER_HOOKS_OPTIONAL),
      Table("VIDEO_HOOKS", ORV_VIDEO_Hooks()),
      Table("SOUND_HOOKS", ORV_SOUND_Hooks(), SOUND_HOOKS_OPTIONAL),
      Table("SPEECH_HOOKS", ORV_SPEECH_Hooks()),
      Table("TWEAK_HOOKS", HOLVA_TweakHooks()),
      Table("SCENE_READER_HOOKS", HOLVA_SceneReaderHooks()),
      Table("BACKGROUND_HOOKS", HOLVA_BackgroundHooks()),
      Table("LIGHT_HOOKS", HOLVA_LightHooks(), LIGHT_HOOKS_OPTIONAL),
      Table("PHYSICS_HOOKS", HOLVA_PhysicsHooks()),
      Table("COLLISION_HOOKS", HOLVA_CollisionHooks()),
      Table("PATH_QUEUE_HOOKS", HOLVA_PathQueueHooks(), PATH_QUEUE_HOOKS_OPTIONAL),
      Table("ANIMATION_HOOKS", HOLVA_AnimationHooks(), ANIMATION_HOOKS_OPTIONAL),
      Table("MESH_BATCH_HOOKS", HOLVA_MeshBatchHooks()),
      Table("OBJECT_DRAW_HOOKS", HOLVA_ObjectDrawHooks(), OBJECT_DRAW_HOOKS_OPTIONAL),
      Table("BACKGROUND_PASS_HOOKS", HOLVA_BackgroundPassHooks(), BACKGROUND_PASS_HOOKS_OPTIONAL),
      Table("FOG_HOOKS", ORV_FOG_Hooks(), FOG_HOOKS_OPTIONAL),
      Table("RENDER_HOOKS", HOLVA_RenderHooks(), RENDER_HOOKS_OPTIONAL),
      Table("LEVEL_SCENE_HOOKS", HOLVA_LevelSceneHooks()),
      Table("OBJECTS_HOOKS", ORV_OBJECTS_Hooks()),
      Table("CHARACTERS_HOOKS", ORV_CHARACTERS_Hooks()),
      Table("INTERFACE_HOOKS", ORV_INTERFACE_Hooks()),
      Table("PERSISTENCE_HOOKS", ORV_PERSISTENCE_Hooks(), PERSISTENCE_HOOKS_OPTIONAL),
  };
}

// Offsets are in bytes, as offsetof gives them, not slot indexes.
bool Optional(const TABLE& t, size_t offset) {
  for (size_t o : t.optional)
    if (o == HOOK_EVERY_SLOT || o == offset) return true;
  return false;
}

// The slots still at their defaults that are not optional ("TABLE+offset").
std::vector<std::string> Unfilled() {
  std::vector<std::string> out;
  for (const TABLE& t : EveryTable()) {
    std::vector<Slot> now(t.defaults.size());
    std::memcpy(now.data(), t.in_force, t.size);
    // A slot counts as unfilled when it holds the same address as its default, so installing the
    // default function on purpose is also reported unless the slot is optional.
    for (size_t i = 0; i < now.size(); ++i)
      if (now[i] == t.defaults[i] && !Optional(t, i * sizeof(Slot)))
        out.push_back(t.name + "+" + std::to_string(i * sizeof(Slot)));
  }
  return out;
}

TEST(HookTables, EveryTableIsInTheListAndEverySlotHasADefault) {
  std::set<std::string> listed;
  for (const TABLE& t : EveryTable()) {
    listed.insert(t.name);
    for (size_t i = 0; i < t.defaults.size(); ++i) EXPECT_NE(t.defaults[i], nullptr) << t.name << " slot " << i;
    for (size_t o : t.optional) {
      // These two values are markers, not offsets, and would fail the bounds check below.
      if (o == HOOK_EVERY_SLOT || o == static_cast<size_t>(-2)) continue;
      EXPECT_LT(o, t.size) << t.name;
    }
  }
  // Every table the source declares ("struct <OWNER>_HOOKS {") is checked here.
  std::set<std::string> declared;
  for (const char* top : {"platform", "app", "engine", "game", "editor", "shell"})
    for (const auto& e : stdfs::recursive_directory_iterator(stdfs::path(ORV_SOURCE_DIR) / top)) {
      if (e.path().extension() != ".h") continue;
      std::ifstream in(e.path());
      std::string line;
      while (std::getline(in, line)) {
        // The match is textual and starts at column 0, so an indented declaration is not found.
        if (line.rfind("struct ", 0) != 0) continue;
        const size_t end = line.find(' ', 7);
        // Skips forward declarations and structs with a base, since the brace must follow the name
        // after one space. For "struct FOG_HOOKS {" end is 16 and the name is the 9 characters
        // from 7.
        if (end == std::string::npos || line.compare(end, 2, " {") != 0) continue;
        const std::string name = line.substr(7, end - 7);
        if (name.size() > 6 && name.compare(name.size() - 6, 6, "_HOOKS") == 0) declared.insert(name);
      }
    }
  // Equality works both ways: a declared table absent from the list fails, and so does a listed
  // name that no header declares.
  EXPECT_EQ(declared, listed);
}

// The executables' start-up, headless, for a few frames: KREPA_WinMain fills the tables first.
TEST(HookTables, AfterStartUpOnlyOptionalSlotsKeepTheirDefaults) {
  orv_test::TempDir dir("orv_hook_tables");
  orv_test::CopySampleGame(dir.path());
  platform::fs::SetGameDirectory(dir.path().string());
  platform::fs::InvalidateCache();
  // Has to be set before KREPA_WinMain, which otherwise has no frame limit from this test to make
  // it return.
  setenv("ORV_CLOSE_AFTER_FRAMES", "3", 1);
  KREPA_SetBuildConfiguration(true);
  // Shows that the check can detect unfilled slots at all. It needs tables that nothing earlier in
  // the same process has filled completely.
  EXPECT_TRUE(Unfilled().size() > 0) << "before start-up every table holds its defaults";
  EXPECT_EQ(KREPA_WinMain(""), 0);
  unsetenv("ORV_CLOSE_AFTER_FRAMES");
  // Read after KREPA_WinMain has returned, so the hooks must still be in place once the program
  // has shut down.
  const std::vector<std::string> unfilled = Unfilled();
  std::string text;
  for (const std::string& s : unfilled) text += s + " ";
  EXPECT_TRUE(unfilled.empty()) << "left at their defaults: " << text;
}

}  // namespace
