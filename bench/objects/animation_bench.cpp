// 200 animated objects, two layers each (a looping walk on layer 0, a looping idle on layer
// 1, at spread start times), both layers advanced by one 33 ms frame. Reports the time of the
// whole frame.
#include <benchmark/benchmark.h>

#include <array>

#include "engine/mesh/animation/animation.h"
#include "engine/mesh/objects/object.h"
#include "tools/make-sample-game/sample_animations.h"

namespace {
struct Scene {
  std::vector<HVAnim*> anims;
  std::vector<ANIM_CACHE_SLOT> slots;
  std::vector<std::array<ANIM_LAYER, 4>> layers;
  HV3DOBJ mesh;
  Scene() {
    for (const SAMPLE_ANIMATION& a : SAMPLE_BuildAnimations()) {
      const std::vector<u8> b = authoring::WritePxa(a.anim, SAMPLE_PXA_VERSION);
      anims.push_back(PraxaToHolva(b.data(), b.size(), a.path.c_str()));
    }
    slots.resize(anims.size());
    for (size_t i = 0; i < anims.size(); i++) {
      slots[i].path[0] = 'A';
      slots[i].anims = {anims[i]};
      slots[i].sizes = {0};
      slots[i].alt_nb = 1;
    }
    layers.resize(200);
    for (size_t i = 0; i < layers.size(); i++) {
      HOLVA_SetLayerAnimation(&layers[i][0], &slots[1]);
      layers[i][0].flags |= ANIM_LOOP;
      layers[i][0].ctime = static_cast<s32>(i * 7 % 1000);
      HOLVA_SetLayerAnimation(&layers[i][1], &slots[0]);
      layers[i][1].flags |= ANIM_LOOP;
    }
  }
  ~Scene() {
    for (HVAnim* a : anims) HOLVA_FreeAnimation(a);
  }
};

void BM_Advance200ObjectsTwoLayers(benchmark::State& state) {
  Scene s;
  for (auto _ : state)
    for (auto& l : s.layers) {
      HOLVA_AdvanceLayer(&s.mesh, &l[0], 33, nullptr);
      HOLVA_AdvanceLayer(&s.mesh, &l[1], 33, nullptr);
    }
}
BENCHMARK(BM_Advance200ObjectsTwoLayers);
}  // namespace
