// The vertex colours the level files leave for the first frame, and the clearing of a level.
#include <gtest/gtest.h>

#include "app/base/game_clock.h"
#include "app/textures/texture.h"
#include "app/textures/texture_entry.h"
#include "engine/background/background.h"
#include "engine/objects/object.h"
#include "engine/lights/lights.h"
#include "engine/render/fog_emitters.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/table/objects.h"
#include "game/characters/player/player_movement.h"
#include "game/interface/interface_services.h"
#include "game/interface/player_keys.h"
#include "game/objects/table/path_nodes.h"
#include "game/objects/treat_zone/treat_zone.h"
#include "game/persistence/level_content.h"
#include "game/persistence/persistence_hooks.h"
#include "platform/clock/clock.h"
#include "platform/strings/strings.h"
#include "tests/engine/lights/light_fixture.h"

namespace {

// Checks two steps that work on the running level's global state: handing out the vertex colours a
// load has left pending, and emptying a level down to its player. The fixture swaps in a 4 by 4
// background with eleven vertices and puts the former one back afterwards; its tests fill
// level_content.pending_colours, apply the list and read the polygons. The clearing test sets up a
// background of its own, fills the light, fog, object, node and input state by hand, then clears
// twice and expects the same result from both passes.
class PendingColours : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = active_background;
    HOLVA_InitBackground(&grid_, 4, 4, 100, 100);
    active_background = &grid_;
    // Tile (2, 0) holds a quad, tile (1, 1) a triangle then a quad: the colours run along the
    // row z = 0 first.
    lighttest::AddPoly(&grid_, 2, 0, lighttest::FloorQuad(200, 0, 300, 100, 0, 0x11111111));
    BKG_POLY triangle = lighttest::FloorQuad(100, 100, 200, 200, 0, 0x22222222);
    // FloorQuad has coloured four vertices; type 0 makes this one count as a triangle. The fourth
    // keeps 0x22222222, which shows whether the apply step wrote past the third.
    triangle.type = 0;
    lighttest::AddPoly(&grid_, 1, 1, triangle);
    lighttest::AddPoly(&grid_, 1, 1, lighttest::FloorQuad(100, 100, 200, 200, 0, 0x33333333));
    HOLVA_ResetLightSourceTable();
    level_content = LEVEL_CONTENT{};
  }
  void TearDown() override {
    HOLVA_FreeBackground(&grid_);
    active_background = saved_;
    level_content = LEVEL_CONTENT{};
    HOLVA_ResetLightSourceTable();
  }
  // k follows the order of the AddPoly calls on the tile: on (1, 1) the triangle is 0 and the quad
  // 1.
  BKG_POLY& Poly(s32 x, s32 z, s32 k) { return BKG_Tile(&grid_, x, z)->polys[k]; }
  BKG_GRID grid_;
  BKG_GRID* saved_ = nullptr;
};

TEST_F(PendingColours, EachVertexTakesItsColourInTileOrderWithFullAlphaAndBlackSpeculars) {
  // 4 + 3 + 4 vertices. The pending list must have exactly this length, or it is dropped whole.
  ASSERT_EQ(HOLVA_CountBkgVertices(), 11);
  // The low digits give each colour's place in the list: 0 to 3 go to the first quad, 4 to 6 to
  // the triangle, 7 to 10 to the last quad. The alpha byte is left at zero, so the 0xFF expected
  // below must come from the apply step.
  for (u32 i = 0; i < 11; ++i) level_content.pending_colours.push_back(0x00A00000u + i);
  ORV_LEVELFILE_ApplyVertexColours();
  EXPECT_TRUE(level_content.pending_colours.empty());
  EXPECT_EQ(Poly(2, 0, 0).v[3].color, 0xFFA00003u);
  EXPECT_EQ(Poly(1, 1, 0).v[0].color, 0xFFA00004u);
  EXPECT_EQ(Poly(1, 1, 0).v[3].color, 0x22222222u) << "a triangle takes three";
  EXPECT_EQ(Poly(1, 1, 1).v[0].color, 0xFFA00007u);
  EXPECT_EQ(Poly(1, 1, 1).tv[3].color, 0xFFA0000Au) << "the lit colour too";
  EXPECT_EQ(Poly(1, 1, 1).v[2].specular, 0xFF000000u);
  EXPECT_EQ(Poly(1, 1, 1).tv[2].specular, 0xFF000000u);
}

TEST_F(PendingColours, ColoursOfAnotherBackgroundAreDroppedUnapplied) {
  // Ten colours for eleven vertices: the length alone tells that the list belongs to another
  // background. Nothing of it is used, not even the first ten.
  level_content.pending_colours.assign(10, 0xFF123456u);
  ORV_LEVELFILE_ApplyVertexColours();
  EXPECT_TRUE(level_content.pending_colours.empty());
  EXPECT_EQ(Poly(2, 0, 0).v[0].color, 0x11111111u);
  ORV_LEVELFILE_ApplyVertexColours();  // nothing pending: nothing happens
  EXPECT_EQ(Poly(2, 0, 0).v[0].color, 0x11111111u);
}

TEST_F(PendingColours, LightSourcesOfKindsOneAndThreeRelightAroundThemselves) {
  // A kind-2 source changes nothing; a kind-1 source bakes the tiles around it again (with no
  // light reaching them: the grid's least light, black here).
  scene_light_sources[0].in_use = 1;
  scene_light_sources[0].kind = 2;
  // With tiles of 100 units this point lies in tile (1, 1), the one whose quad is checked.
  scene_light_sources[0].light.pos = {150, 0, 150};
  level_content.pending_colours.assign(11, 0xFF808080u);
  ORV_LEVELFILE_ApplyVertexColours();
  EXPECT_EQ(Poly(1, 1, 1).v[0].color, 0xFF808080u);
  scene_light_sources[0].kind = 1;
  // The first call emptied the list, so it is filled again. The grey must be gone afterwards,
  // which also shows that the relighting runs after the colours are written.
  level_content.pending_colours.assign(11, 0xFF808080u);
  ORV_LEVELFILE_ApplyVertexColours();
  EXPECT_NE(Poly(1, 1, 1).v[0].color, 0xFF808080u);
}

// A texture of the list with its level mark, or without.
TEXTURE_ENTRY* Texture(const char* path, bool level) {
  TEXTURE_ENTRY* e = new TEXTURE_ENTRY;
  char p[TEX_PATH_SIZE];
  platform::strings::CopyBounded(p, sizeof p, path);
  HOLVA_ConstructTexture(e, p, "", 0, 0);
  e->system_flags = level ? TEX_SYSTEM_LEVEL : 0;
  return e;
}

TEST(ClearLevel, OnlyThePlayerStaysWithTheClockAtZeroAndEveryLightFree) {
  // Under manual time no real time passes between the clear and the check, so the clock can be
  // compared with exactly zero.
  platform::clock::SetManualTime(true);
  BKG_GRID* saved_background = active_background;
  BKG_GRID grid;
  ASSERT_EQ(HOLVA_InitBackground(&grid, 4, 4, 50, 50), 1);
  active_background = &grid;
  // Being static, the counter is reached by the hook without a capture; it is set to zero
  // separately because a repeated run would keep the old value.
  static int fades_cleared;
  fades_cleared = 0;
  ORV_PERSISTENCE_Hooks().clear_screen_fade = [] { ++fades_cleared; };
  HOLVA_InitLights();
  lighttest::AddStaticLight({1, 2, 3}, 10, 100, 1, {1, 1, 1});
  const s32 slot = HOLVA_GetFreeDynLight();
  fog_emitters[ORV_FOG_GetFree()].exists = 1;
  scene_light_sources[4].in_use = 1;
  ORV_INTERACTIVE_Init(10);
  IO_RECORD* self = ORV_INTERACTIVE_AllocIO(0);
  HV3DOBJ body;
  self->mesh = &body;
  TEXTURE_ENTRY* skin = Texture("GRAPH\\OBJ3D\\TEXTURES\\SKIN.BMP", true);  // a level object loaded it first
  // The skin has the level mark and is also in the player's body: the clear must spare it for the
  // second reason and take the mark off.
  body.texturecontainer.push_back(skin);
  Texture("GRAPH\\OBJ3D\\TEXTURES\\CHEST.BMP", true);
  Texture("GRAPH\\INTERFACE\\CURSOR.BMP", false);
  IO_RECORD* chest = ORV_INTERACTIVE_AllocIO(1);
  ORV_INTERACTIVE_AllocIO(1);
  ORV_TREATZONE_AddIO(chest, 1, false);
  object_under_cursor = chest;
  ORV_NODES_Init(4);
  path_nodes[0].exists = 1;
  player_keys.crouch_toggle = true;
  player_move.leftover = 12;
  ORV_TIME_SetTo(5000);
  for (int pass = 0; pass < 2; ++pass) {  // a second clear finds nothing left to do
    SCOPED_TRACE(pass);
    ORV_LEVELFILE_ClearLevel(0);
    for (const LIGHT_RECORD* l : static_lights) EXPECT_EQ(l, nullptr);
    EXPECT_EQ(HOLVA_DynLightIsActive(slot), 0);
    for (const LIGHT_RECORD& l : dynamic_lights) EXPECT_EQ(l.exists, 0);
    EXPECT_EQ(active_lights.count, 0);
    EXPECT_EQ(ORV_FOG_Count(), 0);
    EXPECT_EQ(scene_light_sources[4].in_use, 0);
    EXPECT_EQ(interactive_table.count, 1) << "only the player";
    EXPECT_EQ(ORV_INTERACTIVE_Get(0), self);
    EXPECT_EQ(path_nodes[0].exists, 0);
    EXPECT_EQ(treat_zone.count, 0);
    EXPECT_EQ(object_under_cursor, nullptr);
    EXPECT_FALSE(player_keys.crouch_toggle);
    EXPECT_EQ(player_move.leftover, 0);
    EXPECT_EQ(fades_cleared, pass + 1) << "the screen fade stopped";
    EXPECT_EQ(ORV_TIME_Get(false), 0.0f);
    EXPECT_FALSE(io_level_clearing);
    EXPECT_EQ(HOLVA_FindTextureInPath("GRAPH\\OBJ3D\\TEXTURES\\CHEST.BMP"), nullptr) << "the level's texture goes";
    EXPECT_EQ(HOLVA_FindTextureInPath("GRAPH\\OBJ3D\\TEXTURES\\SKIN.BMP"), skin) << "the player's body keeps its own";
    EXPECT_EQ(skin->system_flags & TEX_SYSTEM_LEVEL, 0u);
    EXPECT_NE(HOLVA_FindTextureInPath("GRAPH\\INTERFACE\\CURSOR.BMP"), nullptr);
    ASSERT_NE(active_background, nullptr);
    // The grid set up above had 4 tiles of 50 units a side, so 160 and 100 show that the clear
    // laid the background out anew.
    EXPECT_EQ(active_background->size_x, 160);
    EXPECT_EQ(active_background->tile_size_z, 100);
  }
  // The body is a local of this test, so the record lets go of it before being released.
  self->mesh = nullptr;
  ORV_INTERACTIVE_ReleaseIO(self);
  HOLVA_DeleteTexture(HOLVA_FindTextureInPath("GRAPH\\INTERFACE\\CURSOR.BMP"));
  HOLVA_DeleteTexture(skin);
  ORV_NODES_Release();
  ORV_PERSISTENCE_Hooks() = PERSISTENCE_HOOKS{};
  HOLVA_FreeBackground(&grid);
  active_background = saved_background;
  platform::clock::SetManualTime(false);
}

}  // namespace
