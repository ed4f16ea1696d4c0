// 200 animated objects, two layers each (a looping walk on layer 0, a looping idle on layer
// 1, at spread start times), both layers advanced by one 33 ms frame. Reports the time of the
// whole frame.
#include <benchmark/benchmark.h>

#include <array>

#include "engine/animation/animation.h"
#include "engine/objects/object.h"
#include "tools/make-sample-game/sample_animations.h"

namespace {
struct Scene {
  SAMPLE_ANIMATION_SLOTS sample;
  std::vector<std::array<ANIM_LAYER, 4>> layers;
  HV3DOBJ mesh;
  Scene() {
    layers.resize(200);
    for (size_t i = 0; i < layers.size(); i++) {
      HOLVA_SetLayerAnimation(&layers[i][0], &sample.slots[1]);
      layers[i][0].flags |= ANIM_LOOP;
      layers[i][0].ctime = static_cast<s32>(i * 7 % 1000);
      HOLVA_SetLayerAnimation(&layers[i][1], &sample.slots[0]);
      layers[i][1].flags |= ANIM_LOOP;
    }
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
