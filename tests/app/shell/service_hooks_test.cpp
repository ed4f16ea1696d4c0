// The hooks start-up fills: a scene file's light reaches the static light table as a lit,
// derived light record, and the scene load moves it with the scene's offset.
#include <gtest/gtest.h>

#include "app/shell/service_hooks.h"
#include "engine/mesh/objects/prax.h"
#include "engine/scene/level/scene_load.h"
#include "engine/scene/lights/lights.h"
#include "tools/authoring/authoring.h"

namespace {

TEST(ServiceHooks, SceneLightsReachTheStaticTableAndMoveWithTheScene) {
  KREPA_InstallServiceHooks();
  HOLVA_InitLights();
  authoring::Light light;
  light.pos[0] = 10, light.pos[1] = -20, light.pos[2] = 30;
  light.rgb[0] = 255, light.rgb[1] = 51, light.rgb[2] = 0;
  light.fallstart = 100, light.fallend = 180, light.intensity = 1.5f;
  const std::vector<u8> scn = authoring::WriteScn(3024, {}, authoring::STORAGE_BMP, {}, {light, light});
  SCENE_RECORD* scene = ScnToHolva(scn.data(), scn.size(), "lights.scn");
  ASSERT_TRUE(scene);
  HOLVA_FreeScene(scene);
  ASSERT_TRUE(static_lights[0] && static_lights[1]);
  EXPECT_FALSE(static_lights[2]);
  const LIGHT_RECORD& l = *static_lights[0];
  EXPECT_EQ(l.exists, 1);
  EXPECT_EQ(l.treat, 1);
  EXPECT_EQ(l.type, 0);
  EXPECT_NE(l.status, 0);  // lit: a scene's lights bake and are selected
  EXPECT_EQ(l.dyn_slot, -1);
  EXPECT_FLOAT_EQ(l.rgb.g, 0.2f);
  EXPECT_FLOAT_EQ(l.fall_end, 250);  // raised to 150 past the start by the reader
  EXPECT_FLOAT_EQ(l.fall_range, 150);
  EXPECT_FLOAT_EQ(l.rgb255.r, 255);
  EXPECT_FLOAT_EQ(l.scaled_intensity, 1.5f * global_light_factor);

  HOLVA_LevelSceneServices().move_static_lights(HOLVA_VEC3{100, 200, 300});
  EXPECT_FLOAT_EQ(static_lights[1]->pos.x, 110);
  EXPECT_FLOAT_EQ(static_lights[1]->pos.y, 180);
  EXPECT_FLOAT_EQ(static_lights[1]->pos.z, 330);
  HOLVA_InitLights();
}

}  // namespace
