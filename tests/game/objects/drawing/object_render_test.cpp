// The objects' drawing pass over the treat zone: the stage states it sets for the objects
// and restores, the editor's view filters, show-all mode, far view and rectangle outlines,
// the lighter drawing of the object under the cursor, and golden frames of two gold piles
// either side of the 20-coin mesh boundary, a haloed object and an object fading out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/base/frame_times.h"
#include "app/base/player_record.h"
#include "engine/physics/physics.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/table/io_record.h"
#include "game/objects/lifecycle/object_creation.h"
#include "game/objects/treat_zone/object_draw.h"
#include "game/objects/object_hooks.h"
#include "game/objects/table/objects.h"
#include "platform/d3d/recording_device.h"
#include "platform/random/random.h"
#include "tests/engine/drawing/object_golden_stage.h"
#include "tests/platform/d3d/golden.h"

namespace {

using namespace objtest;
using namespace platform::d3d;
using platform::ddraw::PixelKind;

constexpr const char* kGoldenFolder = "tests/game/objects/drawing/golden";

bool g_editing = false;
OBJECTS_EDITOR_VIEW g_view;
IO_RECORD* g_cursor = nullptr;

class RenderAll : public ObjectGoldenStage {
 protected:
  void SetUp() override {
    ObjectGoldenStage::SetUp();
    saved_table_ = interactive_table;
    interactive_table = {};
    ORV_INTERACTIVE_Init(10);
    player = PLAYER_STATE{};
    g_editing = false, g_view = {}, g_cursor = nullptr;
    ORV_OBJECTS_Hooks() = OBJECTS_HOOKS{};
    ORV_OBJECTS_Hooks().editing_mode = [] { return g_editing; };
    ORV_OBJECTS_Hooks().editor_view = [] { return g_view; };
    ORV_OBJECTS_Hooks().object_under_cursor = [] { return g_cursor; };
    HOLVA_ObjectDrawHooks().describe_kind = ORV_INTERACTIVE_DescribeKindForDrawing;
    FrameDelta = 20;
  }
  void TearDown() override {
    // The meshes are the stage's (or the shared gold ones): the objects do not free them.
    for (s32 i = 0; i < interactive_table.count; ++i)
      if (IO_RECORD* io = interactive_table.io[i]) io->mesh = nullptr, ORV_INTERACTIVE_ReleaseIO(io);
    std::free(interactive_table.io);
    interactive_table = saved_table_;
    ORV_INTERACTIVE_NamesChanged();
    shared_object_models = SHARED_OBJECT_MODELS{};
    ORV_OBJECTS_Hooks() = OBJECTS_HOOKS{};
    ObjectGoldenStage::TearDown();
  }
  // An object of a kind in the scene and in the treat zone.
  static IO_RECORD* Add(u32 kind, const HOLVA_VEC3& pos, HV3DOBJ* mesh) {
    IO_RECORD* io = ORV_INTERACTIVE_AllocIO(1);
    io->object_flags |= kind;
    if (kind & IO_ITEM) io->kind_data = new ITEM_DATA{};
    if (kind & IO_NPC) io->kind_data = new NPC_DATA{};
    if (kind & IO_FIX) io->kind_data = new FIX_DATA{};
    io->presence = IO_IN_SCENE;
    io->state_flags |= IO_STATE_IN_ZONE | IO_STATE_INTERACTIVE;
    io->position = io->initial_position = pos;
    io->mesh = mesh;
    return io;
  }
  TEXTURE_ENTRY* Wood() { return Texture("GRAPH\\OBJ3D\\WOOD.BMP", Checker(0xFFC08040u, 0xFF804020u)); }

 private:
  INTERACTIVE_TABLE saved_table_;
};

struct Recorder {
  CRecordingDevice* dev = nullptr;
  Recorder() { CreateRecordingDevice(nullptr, &dev); }
  ~Recorder() { dev->Release(); }
};

TEST_F(RenderAll, SetsTheObjectsStageStatesAndRestoresThem) {
  Add(IO_ITEM, {0, -100, -150}, Cube(10, Wood()));
  Recorder r;
  ORV_INTERACTIVE_RenderAll(r.dev, 0, 3200);
  std::vector<std::pair<DWORD, DWORD>> stage;
  for (const RECORDED_CALL& c : r.dev->Calls())
    if (c.kind == RECORDED_CALL::StageState && c.stage == 0) stage.emplace_back(c.state, c.value);
  ASSERT_EQ(stage.size(), 4u);
  EXPECT_EQ(stage[0], std::make_pair(DWORD(D3DTSS_ADDRESS), DWORD(3)));  // clamped for the objects
  EXPECT_EQ(stage[1], std::make_pair(DWORD(D3DTSS_MIPMAPLODBIAS), F2DW(-0.6f)));
  EXPECT_EQ(stage[2], std::make_pair(DWORD(D3DTSS_ADDRESS), DWORD(1)));  // wrapped again
  EXPECT_EQ(stage[3], std::make_pair(DWORD(D3DTSS_MIPMAPLODBIAS), F2DW(-0.3f)));
  EXPECT_EQ(holva_drawn_objects, 1u);
}

// Which kinds the pass takes (it resets a taken object's screen rectangle) in the game and
// under the editor's show-all mode and view filters.
// A falling object is drawn as its physics box lies, not by its angles: a box launched
// unturned poses every vertex at the position plus its own offset, while an item at rest is
// turned by its angles (a quarter turn for heading 0, which the box turns back).
TEST_F(RenderAll, AFallingObjectIsDrawnAsItsBoxLies) {
  const HOLVA_VEC3 at{0, -100, -150};
  TEXTURE_ENTRY* wood = Wood();
  for (bool falling : {true, false}) {
    HV3DOBJ* cube = Cube(10, wood);
    IO_RECORD* io = Add(IO_ITEM, at, cube);
    if (falling) {
      HOLVA_PhysBoxBuild(cube);
      ASSERT_NE(cube->pbox, nullptr);
      const HOLVA_VEC3 still{0, 0, 0}, angles{0, 0, 0};
      ASSERT_EQ(HOLVA_PhysBoxLaunch(cube, &at, &still, 0, &angles), 1);
    }
    Recorder r;
    ORV_INTERACTIVE_RenderAll(r.dev, 0, 3200);
    float off = 0;
    for (s32 i = 0; i < cube->nbvertex(); ++i) {
      const HOLVA_VEC3& local = cube->vertexlist[static_cast<size_t>(i)].pos;
      const HOLVA_VEC3& posed = cube->vertexlist3[static_cast<size_t>(i)].pos;
      off = std::max({off, std::fabs(posed.x - at.x - local.x), std::fabs(posed.y - at.y - local.y),
                      std::fabs(posed.z - at.z - local.z)});
    }
    if (falling) {
      EXPECT_LT(off, 1e-2) << "posed as the box lies";
    } else {
      EXPECT_GT(off, 1.0f) << "turned by its angles";
    }
    io->mesh = nullptr;  // the stage's
    ORV_INTERACTIVE_ReleaseIO(io);
  }
}

TEST_F(RenderAll, TheEditorsFiltersAndShowAllChooseTheKindsDrawn) {
  const u32 kinds[5] = {IO_NPC, IO_FIX, IO_ITEM, IO_CAMERA, IO_MARKER};
  IO_RECORD* io[5];
  for (int k = 0; k < 5; ++k) io[k] = Add(kinds[k], {20.0f * k, -100, 0}, nullptr);
  struct Case {
    bool editing, show_all;
    u32 hide;
    bool drawn[5];  // character, fixed, item, camera, marker
  };
  const Case cases[] = {
      {false, false, 0, {true, true, true, false, false}},
      {true, false, 0, {true, true, true, false, false}},
      {true, true, 0, {true, true, true, true, true}},
      {true, true, EDITOR_HIDE_NPC | EDITOR_HIDE_ITEMS, {false, true, false, true, true}},
      {true, true, EDITOR_HIDE_FIX | EDITOR_HIDE_CAMERAS, {true, false, true, false, true}},
  };
  for (const Case& c : cases) {
    g_editing = c.editing, g_view = {}, g_view.show_all = c.show_all, g_view.hide = c.hide;
    for (IO_RECORD* o : io) o->screen_bounds[0] = 5;
    ORV_INTERACTIVE_RenderAll(nullptr, 0, 3200);
    for (int k = 0; k < 5; ++k)
      EXPECT_EQ(io[k]->screen_bounds[0] == 9999, c.drawn[k]) << "kind " << k << " hide " << c.hide;
  }
}

TEST_F(RenderAll, TheEditorOutlinesEachDrawnObjectYellowWhenSelected) {
  TEXTURE_ENTRY* wood = Wood();
  IO_RECORD* plain = Add(IO_ITEM, {-40, -100, -150}, Cube(10, wood));
  IO_RECORD* chosen = Add(IO_ITEM, {40, -100, -150}, Cube(10, wood));
  chosen->editor_flags |= IO_EDITOR_SELECTED;
  g_editing = true;
  Recorder r;
  r.dev->BeginScene();
  ORV_INTERACTIVE_RenderAll(r.dev, 0, 3200);
  for (const RECORDED_CALL& c : r.dev->Calls()) EXPECT_NE(c.kind, RECORDED_CALL::Draw);  // outlines off

  g_view.outline_rects = true;
  r.dev->ClearCalls();
  ORV_INTERACTIVE_RenderAll(r.dev, 0, 3200);
  int yellow = 0, blue = 0;
  for (const RECORDED_CALL& c : r.dev->Calls()) {
    if (c.kind != RECORDED_CALL::Draw) continue;
    for (DWORD i = 0; i < c.vertexCount; ++i) {
      const D3DTLVERTEX v = CRecordingDevice::VertexOf(c, i);
      const IO_RECORD* o = v.color == 0xFFFFFF00u ? chosen : v.color == 0xFF0000FFu ? plain : nullptr;
      ASSERT_NE(o, nullptr) << std::hex << v.color;
      (o == chosen ? yellow : blue)++;
      // Every corner lies on the object's own screen rectangle.
      EXPECT_TRUE(v.sx >= o->screen_bounds[0] - 1 && v.sx <= o->screen_bounds[2] + 1);
      EXPECT_TRUE(v.sy >= o->screen_bounds[1] - 1 && v.sy <= o->screen_bounds[3] + 1);
    }
  }
  EXPECT_GT(yellow, 0);
  EXPECT_GT(blue, 0);
  EXPECT_LT(plain->screen_bounds[2], chosen->screen_bounds[0]);  // two rectangles, side by side
}

class AnimatedRenderAll : public RenderAll {
 protected:
  // The sample humanoid as an animated item (or character), its idle pose held (paused).
  IO_RECORD* Humanoid(u32 kind, const HOLVA_VEC3& pos) {
    if (!skin_) skin_ = Texture("GRAPH\\OBJ3D\\SKIN.BMP", Checker(0xFFE0B090u, 0xFFC09070u));
    HV3DOBJ* body = LoadSample(SAMPLE_Humanoid(), skin_);
    EXPECT_NE(body, nullptr);
    meshes_.push_back(body);
    IO_RECORD* io = Add(kind, pos, body);
    anims_.Play(body, &io->layers[0], 0, 700);
    io->layers[0].flags |= ANIM_PAUSED;
    if (NPC_DATA* npc = IO_Npc(io)) npc->visual_y = pos.y;
    return io;
  }
  // The lit colours of the mesh's vertices after one pass.
  std::vector<u32> Colours(IO_RECORD* io) {
    ORV_INTERACTIVE_RenderAll(nullptr, 0, 3200);
    std::vector<u32> c;
    for (const OBJ_VERTEX& v : io->mesh->vertexlist3) c.push_back(v.colour);
    return c;
  }
  static int Brighter(const std::vector<u32>& a, const std::vector<u32>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
      if ((a[i] & 0xFF) > (b[i] & 0xFF)) ++n;
    return n;
  }
  SAMPLE_ANIMS anims_;
  TEXTURE_ENTRY* skin_ = nullptr;
};

TEST_F(AnimatedRenderAll, TheObjectUnderTheCursorIsDrawnLighterButNotACharacter) {
  AddLight({-160, -150, -300}, 150, 500, 1.0f, {1, 0.9f, 0.7f});
  IO_RECORD* lever = Humanoid(IO_ITEM, {0, 0, -100});
  const std::vector<u32> plain = Colours(lever);
  g_cursor = lever;
  const std::vector<u32> lit = Colours(lever);
  EXPECT_GT(Brighter(lit, plain), static_cast<int>(plain.size()) / 2);
  EXPECT_EQ(Brighter(plain, lit), 0);
  EXPECT_EQ(lever->mesh->drawflags & OBJ_DRAW_HIGHLIGHTED, 0);  // only while it is drawn
  g_cursor = nullptr;
  EXPECT_EQ(Colours(lever), plain);

  IO_RECORD* guard = Humanoid(IO_NPC, {0, 0, -100});
  g_editing = true;  // characters are drawn by this pass only in the editor
  const std::vector<u32> character = Colours(guard);
  g_cursor = guard;
  EXPECT_EQ(Colours(guard), character);
}

TEST_F(AnimatedRenderAll, TheEditorsFarViewLeavesFarAnimatedObjectsOut) {
  IO_RECORD* io = Humanoid(IO_ITEM, {0, 0, 2500});
  g_editing = true;
  ORV_INTERACTIVE_RenderAll(nullptr, 0, 3200);
  EXPECT_EQ(holva_drawn_animated, 1u);
  g_view.far_view = true;
  ORV_INTERACTIVE_RenderAll(nullptr, 0, 3200);
  EXPECT_EQ(holva_drawn_animated, 0u);
  io->position.z = 1800;
  ORV_INTERACTIVE_RenderAll(nullptr, 0, 3200);
  EXPECT_EQ(holva_drawn_animated, 1u);
}

TEST_F(RenderAll, GoldPilesOf20And21AHaloAndAFade) {
  scene::Scene s(160, 120, PixelKind::XRGB8888, PixelKind::Z32);
  Begin(s);
  AddLight({-150, -250, -350}, 250, 700, 1.2f, {1, 0.95f, 0.85f});
  TEXTURE_ENTRY* gold = Texture("GRAPH\\OBJ3D\\GOLD.BMP", Checker(0xFFFFD040u, 0xFFC09020u));
  TEXTURE_ENTRY* wood = Wood();
  // The 9-to-20 pile is small, the 21-to-50 one large.
  shared_object_models.gold_coin[4] = Cube(8, gold);
  shared_object_models.gold_coin[5] = Cube(15, gold);
  IO_RECORD* twenty = Add(IO_ITEM | IO_GOLD, {-60, -100, -220}, nullptr);
  IO_RECORD* twenty_one = Add(IO_ITEM | IO_GOLD, {-22, -100, -220}, nullptr);
  IO_Item(twenty)->price = 20;
  IO_Item(twenty_one)->price = 21;
  IO_RECORD* haloed = Add(IO_FIX, {30, -118, -220}, Cube(12, wood));
  haloed->halo.flags = HALO_ON, haloed->halo.radius = 20;
  haloed->halo.rgb[0] = 0.2f, haloed->halo.rgb[1] = 0.6f, haloed->halo.rgb[2] = 1;
  IO_RECORD* fading = Add(IO_ITEM, {30, -78, -220}, Cube(12, wood));
  fading->state_flags |= IO_STATE_INVISIBLE;
  fading->invisibility = 0.5f;
  for (IO_RECORD* io : {twenty, twenty_one, haloed, fading}) io->angles = {25, 40, 0};
  platform::random::Seed(7);
  ORV_INTERACTIVE_RenderAll(s.dev, 0, 3200);
  EXPECT_EQ(twenty->mesh, shared_object_models.gold_coin[4]);
  EXPECT_EQ(twenty_one->mesh, shared_object_models.gold_coin[5]);
  EXPECT_FLOAT_EQ(fading->invisibility, 0.52f);  // fading out by the frame time
  EXPECT_FALSE(HaloQuads().empty());
  Finish(s);
  EXPECT_EQ(golden::CompareIn(kGoldenFolder, "gold_halo_fade", s.target), "");
}

}  // namespace
