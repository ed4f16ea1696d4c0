// The hooks start-up fills: a scene file's light reaches the static light table as a lit,
// derived light record; the system textures reach the engine's passes and the texture list.
#include <gtest/gtest.h>

#include "app/base/root_directory.h"
#include "app/files/lookup.h"
#include "shell/core/hook_tables.h"
#include "shell/core/system_textures.h"
#include "app/spells/spell_table.h"
#include "app/sys/paths.h"
#include "app/textures/texture.h"
#include "engine/scene/render/background_passes.h"
#include "engine/scene/render/fog_emitters.h"
#include "platform/fs/fs.h"
#include "tests/support/temp_dir.h"
#include "tools/make-sample-game/image_writers.h"
#include "engine/mesh/objects/prax.h"
#include "engine/scene/level/scene_load.h"
#include "engine/scene/lights/lights.h"
#include "tools/authoring/authoring.h"

namespace {

TEST(HookTablesFilled, SceneLightsReachTheStaticTable) {
  KREPA_FillHookTables();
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

  HOLVA_InitLights();
}

// Only the images the game directory holds load; the others stay null and start-up goes on.
TEST(HookTablesFilled, SystemTexturesReachThePassesAndTheTextureList) {
  orv_test::TempDir dir("orv_system_textures");
  SAMPLE_IMAGE im;
  im.width = im.height = 8;
  im.rgba.assign(4 * 64, 128);
  const std::vector<u8> bmp = SAMPLE_WriteBmp(im, BMP_OPTIONS{});
  for (const char* name : {"enviro", "boom", "smoke", "light"})
    dir.Put(std::string("Graph/Particles/") + name + ".bmp", std::string(bmp.begin(), bmp.end()));
  const std::string saved_root = KREPA_RootDirectory;
  platform::fs::SetGameDirectory(dir.path().string());
  KREPA_RootDirectory = PathStandardize(platform::fs::CurrentDirectoryGamePath());
  PAK_ResetLookup();
  platform::fs::InvalidateCache();

  TEXTURE_ENTRY* last = KREPA_LoadSpellTable();
  ASSERT_NE(system_textures.environment_map, nullptr);
  EXPECT_EQ(pass_textures.environment, system_textures.environment_map);
  ASSERT_NE(system_textures.boom, nullptr);
  EXPECT_EQ(pass_textures.boom, system_textures.boom);
  ASSERT_NE(system_textures.smoke, nullptr);
  EXPECT_EQ(fog_smoke_texture, system_textures.smoke);
  EXPECT_EQ(system_textures.light_flare, nullptr);
  for (TEXTURE_ENTRY* t : system_textures.flare_images) EXPECT_EQ(t, nullptr);
  for (TEXTURE_ENTRY* t : system_textures.cursor_frames) EXPECT_EQ(t, nullptr);
  // The halo image, which the lookups by name also ask for, is found by name; it is the last
  // image that loaded.
  ASSERT_NE(system_textures.light_halo, nullptr);
  EXPECT_EQ(last, system_textures.light_halo);
  EXPECT_EQ(HOLVA_FindTextureInPath("GRAPH\\PARTICLES\\LIGHT.BMP"), system_textures.light_halo);
  EXPECT_EQ(spell_descriptors[12].type, 12);  // the spell descriptors were filled on the way

  KREPA_FreeSpellTexts();
  pass_textures = BACKGROUND_PASS_TEXTURES{};
  fog_smoke_texture = nullptr;
  Tex_DeleteAll();
  PAK_ResetLookup();
  KREPA_RootDirectory = saved_root;
}

}  // namespace
