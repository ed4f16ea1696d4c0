// One frame of object drawing in a sample room at 640 x 480: 50 skinned humanoids (a walk
// and an idle layer each, at spread times) and 200 rigid sample objects (chests, doors,
// levers, swords, potions, keys), eight lights. The parts of the frame, each its own
// benchmark: posing and skinning (the animate-only draw), lighting (the vertex lighting of
// every object), the whole engine share (posing, lighting, face emission and batching, the
// batches then emptied without drawing), and rasterizing (the two passes on the software
// device over batches filled once). Batching is the engine share less the first two.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

#include "app/base/game_clock.h"
#include "app/base/screen_metrics.h"
#include "app/draw/fog_vertex.h"
#include "engine/drawing/object_drawing.h"
#include "engine/drawing/texture_batches.h"
#include "engine/objects/prax.h"
#include "app/textures/texture.h"
#include "engine/background/background.h"
#include "engine/lights/lights.h"
#include "engine/lights/near_lights.h"
#include "app/math/camera.h"
#include "app/math/transform.h"
#include "tests/engine/lights/light_fixture.h"
#include "tests/support/engine_part.h"
#include "tests/platform/d3d/scene.h"
#include "tools/make-sample-game/sample_animations.h"
#include "tools/make-sample-game/sample_objects.h"

namespace {

using platform::ddraw::PixelKind;

// A character as the drawing reads it: its engine part alone.
struct BODY : IO_ENGINE_PART {
  BODY() {
    scale = 1;
    secret_value = -1;
  }
};

// The benchmarks below share one Room. Engine globals point into it (the grid, the light records,
// the screen's device), so the destructor body withdraws them while the members still exist.
struct Room {
  scene::Scene screen{640, 480, PixelKind::XRGB8888, PixelKind::Z16};
  std::unique_ptr<BKG_GRID> grid = lighttest::MakeFloor(24, 0xFF808080u);
  CAMERA_STATE cam = HOLVA_DefaultCamera();
  SAMPLE_ANIMATION_SLOTS sample;
  std::vector<HV3DOBJ*> bodies, things;
  std::vector<std::array<ANIM_LAYER, 4>> layers;
  std::vector<BODY> ios;
  std::vector<HOLVA_VEC3> body_pos, thing_pos, thing_angles;
  LIGHT_RECORD lights[8];

  Room() {
    KREPA_SetScreenMetrics(640, 480);
    cam.transform.pos = {1200, -170, 300};
    cam.angle = {10, 0, 0};
    cam.view_rect = {0, 0, 640, 480};
    cam.center_offset_x = 320, cam.center_offset_y = 240;
    cam.transform.focal = 400;
    cam.clip_depth = 3000;
    HOLVA_SetActiveCamera(&cam);
    HOLVA_PrepareCamera(&cam);
    active_background = grid.get();
    for (s32 i = 0; i < grid->size_x * grid->size_z; ++i) grid->tiles[i].treat = 1;
    holva_fog_off = true;
    // The clock is set and then held, so engine time stands still over all iterations and each
    // frame does the same work; the destructor resumes it.
    ORV_TIME_SetTo(20000);
    ORV_TIME_Hold();
    HOLVA_SetCurrentDevice(screen.dev, screen.target, 32);
    HOLVA_SetProjectionDevice(screen.dev);
    // Prepared a second time because the screen's device and target have become current only since
    // the first call.
    HOLVA_PrepareCamera(&cam);
    active_lights.count = 0;
    // Two rows of four lights: x runs 600, 850, 1100, 1350 and z is 700 or 1200, so light 5 stands
    // at (850, -220, 1200). The fall-off fields must agree with each other: 650 - 200 = 450, and
    // inv_range is its reciprocal. active_lights stores pointers to these records, not copies.
    for (int i = 0; i < 8; ++i) {
      LIGHT_RECORD& l = lights[i];
      l = LIGHT_RECORD{};
      l.exists = 1, l.pos = {600.0f + 250 * (i % 4), -220, 700.0f + 500 * (i / 4)};
      l.fall_start = 200, l.fall_end = 650, l.fall_range = 450, l.inv_range = 1 / 450.0f;
      l.scaled_intensity = 1, l.rgb = {1, 0.9f, 0.8f}, l.rgb255 = {255, 230, 204};
      active_lights.light[active_lights.count++] = &l;
    }
    std::vector<SAMPLE_OBJECT> samples = SAMPLE_BuildObjects();
    std::vector<TEXTURE_ENTRY*> textures;
    // Textures 0 to 5 go to the six rigid models and 6 to the humanoid, matching the sample
    // indices used below.
    for (int i = 0; i < 7; ++i) {
      char name[64];
      std::snprintf(name, sizeof name, "GRAPH\\OBJ3D\\BENCH%d.BMP", i);
      Tex_CreateBlank(name, 64, 64, 0, 0, nullptr, 0);
      // Takes the list's head as the entry just created, so this relies on new textures being put
      // at the front.
      TEXTURE_ENTRY* t = HOLVA_GetTextureList();
      t->surface = scene::MakeTexture(64, 64, PixelKind::XRGB8888, [i](int, int x, int y) -> u32 {
        return ((x / 8 + y / 8) & 1) ? 0xFFC0A080u + u32(i) * 0x10 : 0xFF604030u;
      });
      textures.push_back(t);
    }
    // Builds an object through the real conversion, from authoring bytes made in memory. Each slot
    // of its texture container is then pointed at one entry, so the object's textured faces gather
    // in that entry's batches. The caller owns the result; the destructor frees it.
    auto load = [&](const SAMPLE_OBJECT& s, TEXTURE_ENTRY* t) {
      const std::vector<u8> pxo = authoring::WritePxo(s.obj, SAMPLE_PXO_VERSION, s.textures);
      HV3DOBJ* m = PraxToHolva(pxo.data(), pxo.size(), "", s.path.c_str(),
                               PRAX_NO_VERSION_BOX | PRAX_NO_TEXTURE_RESTORE, nullptr);
      for (TEXTURE_ENTRY*& e : m->texturecontainer) e = t;
      return m;
    };
    layers.resize(50);
    ios.resize(50);
    // Ten columns by five rows, x from 700 to 1690 and z from 800 to 1440. Headings step by 37
    // degrees and wrap, so body 10 faces 370 % 360 = 10.
    for (int i = 0; i < 50; ++i) {
      bodies.push_back(load(samples[6], textures[6]));
      body_pos.push_back({700.0f + 110 * (i % 10), 0, 800.0f + 160 * (i / 10)});
      ios[i].object_flags = DRAW_IO_CHARACTER;
      ios[i].angles = {0, float(i * 37 % 360), 0};
      // Two of the four layers are used. The start offset is 50 + (i * 13) % 700, which runs from
      // 50 for body 0 to 687 for body 49 without wrapping, so no two bodies share a phase.
      for (int l = 0; l < 2; ++l) {
        ANIM_LAYER& layer = layers[i][l];
        HOLVA_SetLayerAnimation(&layer, &sample.slots[l == 0 ? 0 : 1]);
        layer.flags |= ANIM_LOOP;
        HOLVA_AdvanceLayer(bodies[i], &layer, 50 + i * 13 % 700, nullptr);
      }
    }
    // Twenty columns by ten rows, the six models in turn: 200 = 6 * 33 + 2, so models 0 and 1
    // appear 34 times and the others 33.
    for (int i = 0; i < 200; ++i) {
      things.push_back(load(samples[i % 6], textures[i % 6]));
      thing_pos.push_back({650.0f + 55 * (i % 20), -10, 750.0f + 85 * (i / 20)});
      thing_angles.push_back({0, float(i * 23 % 360), 0});
    }
  }
  // Devices are detached first, while the screen is alive. Objects go before the textures their
  // containers point to, and the active background is cleared before its grid is freed.
  ~Room() {
    HOLVA_SetProjectionDevice(nullptr);
    HOLVA_SetCurrentDevice(nullptr, nullptr, 16);
    for (HV3DOBJ* m : bodies) HOLVA_FreeObject(m);
    for (HV3DOBJ* m : things) HOLVA_FreeObject(m);
    Tex_DeleteAll();
    HOLVA_FreeSpecialColourList();
    active_background = nullptr;
    HOLVA_FreeBackground(grid.get());
    active_lights.count = 0;
    HOLVA_ObjectDrawHooks() = OBJECT_DRAW_HOOKS{};
    ORV_TIME_Resume();
  }
  // Only an engine part stands behind this pointer, so code given it must not read the record's
  // later fields.
  IO_RECORD* Io(int i) { return orv_test::AsRecord(&ios[i]); }
  // Leaves posed vertices in each body without emitting faces, so the batches stay as they were.
  void Pose() {
    for (int i = 0; i < 50; ++i)
      HOLVA_DrawAnimatedObject(nullptr, bodies[i], layers[i].data(), &ios[i].angles, &body_pos[i], Io(i),
                               DRAW_ANIMATE_ONLY);
  }
  // Skinned bodies are lit from their last pose, so Pose or Draw must have run once before; the
  // rigid objects are given their angles and place directly.
  void Light() {
    for (int i = 0; i < 50; ++i) HOLVA_LightSkinnedObject(bodies[i], bodies[i]->skeleton.get(), Io(i), &body_pos[i]);
    for (int i = 0; i < 200; ++i)
      HOLVA_LightRigidObject(nullptr, nullptr, &thing_angles[i], &thing_pos[i], things[i], nullptr, nullptr);
  }
  // Adds to the texture batches, so Empty or a restored count has to come between frames or the
  // triangles pile up.
  void Draw() {
    for (int i = 0; i < 50; ++i)
      HOLVA_DrawAnimatedObject(nullptr, bodies[i], layers[i].data(), &ios[i].angles, &body_pos[i], Io(i), 0);
    for (int i = 0; i < 200; ++i) HOLVA_DrawObject(nullptr, things[i], &thing_angles[i], &thing_pos[i], nullptr, nullptr);
  }
  // Resets the counts alone and leaves the vertex data in place.
  static void Empty() {
    for (TEXTURE_ENTRY* t = HOLVA_GetTextureList(); t; t = t->next)
      for (TEX_BATCH& b : t->batches) b.count = 0;
  }
};

// Built on the first call, which the benchmarks make before their timed loop, so the setup is
// never measured.
Room& TheRoom() {
  static Room room;
  return room;
}

void BM_PoseAndSkin(benchmark::State& state) {
  Room& r = TheRoom();
  for (auto _ : state) r.Pose();
}
BENCHMARK(BM_PoseAndSkin)->Unit(benchmark::kMicrosecond);

void BM_Lighting(benchmark::State& state) {
  Room& r = TheRoom();
  r.Pose();
  for (auto _ : state) r.Light();
}
BENCHMARK(BM_Lighting)->Unit(benchmark::kMicrosecond);

// The sum restarts in each iteration, so the counter reports one frame's vertices and not the
// run's total. Walking the list to count and empty the batches is inside the measured time.
void BM_EngineShare(benchmark::State& state) {
  Room& r = TheRoom();
  u32 vertices = 0;
  for (auto _ : state) {
    r.Draw();
    vertices = 0;
    for (TEXTURE_ENTRY* t = HOLVA_GetTextureList(); t; t = t->next)
      for (TEX_BATCH& b : t->batches) vertices += b.count;
    Room::Empty();
  }
  state.counters["batched_vertices"] = vertices;
}
BENCHMARK(BM_EngineShare)->Unit(benchmark::kMicrosecond);

// Draws once to fill the batches and remembers each count. Every iteration puts the counts back
// and rasterizes the same stored vertices, so no posing or lighting is timed. The last Empty
// leaves nothing for a later benchmark to draw.
void BM_Rasterize(benchmark::State& state) {
  Room& r = TheRoom();
  r.Draw();
  std::vector<std::pair<TEX_BATCH*, u32>> counts;
  for (TEXTURE_ENTRY* t = HOLVA_GetTextureList(); t; t = t->next)
    for (TEX_BATCH& b : t->batches) counts.push_back({&b, b.count});
  for (auto _ : state) {
    for (auto& [b, n] : counts) b->count = n;  // the same triangles every frame
    r.screen.Begin();
    HOLVA_RenderTextureBatchesOfKind(1);
    HOLVA_RenderAllTextureBatches();
    r.screen.End();
  }
  Room::Empty();
}
BENCHMARK(BM_Rasterize)->Unit(benchmark::kMicrosecond);

}  // namespace
