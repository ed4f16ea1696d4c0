// The hooks start-up fills: a scene file's light reaches the static light table as a lit,
// derived light record; the marker particles of the physics debug view land in the particle
// pool; the system textures reach the engine's passes, the particles, the
// drawing layer's water and lava layers and the texture list.
#include <gtest/gtest.h>

#include "app/base/root_directory.h"
#include "app/files/lookup.h"
#include "game/interface/hud_slide.h"
#include "game/interface/interface_services.h"
#include "game/interface/world_clicks.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/table/objects.h"
#include "shell/core/hook_tables.h"
#include "shell/core/system_textures.h"
#include "app/spells/spell_table.h"
#include "app/sys/paths.h"
#include "app/textures/texture.h"
#include "engine/physics/physics.h"
#include "engine/render/background_draw.h"
#include "engine/render/background_passes.h"
#include "game/magic/particle_pool.h"
#include "engine/render/fog_emitters.h"
#include "platform/fs/fs.h"
#include "tests/support/temp_dir.h"
#include "tools/make-sample-game/image_writers.h"
#include "engine/objects/prax.h"
#include "engine/level/scene_load.h"
#include "engine/lights/lights.h"
#include "tools/authoring/authoring.h"
#include "app/base/game_clock.h"
#include "app/base/interface_values.h"
#include "app/base/player_record.h"
#include "editor/editor_services.h"
#include "app/sound/sound_hooks.h"
#include "game/objects/object_hooks.h"
#include "game/persistence/level_change.h"
#include "game/persistence/persistence_hooks.h"
#include "shell/core/screen_effects.h"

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

TEST(HookTablesFilled, MarkerParticlesLandInTheParticlePool) {
  KREPA_FillHookTables();
  ORV_PARTICLES_ClearAll();
  HOLVA_SpawnMarkerParticle(1, 2, 3, 0.6f, 40, 0x00FF00);
  EXPECT_EQ(live_particles, 1);
  EXPECT_FLOAT_EQ(particles[0].g, 1);
  // The debug view of a physics box: one marker for each of its 15 points.
  HV3DOBJ obj;
  obj.pbox = std::make_unique<PHYS_BOX>();
  obj.pbox->points.resize(15);
  holva_physics_debug = true;
  HOLVA_PhysBoxDraw(&obj);
  holva_physics_debug = false;
  EXPECT_EQ(live_particles, 16);
  ORV_PARTICLES_ClearAll();
}

// Only the images the game directory holds load; the others stay null and start-up goes on.
// Deleting every texture takes the copies with it.
TEST(HookTablesFilled, SystemTexturesReachThePassesAndTheTextureList) {
  orv_test::TempDir dir("orv_system_textures");
  SAMPLE_IMAGE im;
  im.width = im.height = 8;
  im.rgba.assign(4 * 64, 128);
  const std::vector<u8> bmp = SAMPLE_WriteBmp(im, BMP_OPTIONS{});
  for (const char* name : {"enviro", "boom", "smoke", "light", "sphere"})
    dir.Put(std::string("Graph/Particles/") + name + ".bmp", std::string(bmp.begin(), bmp.end()));
  dir.Put("Graph/interface/misc/z-map.bmp", std::string(bmp.begin(), bmp.end()));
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
  ASSERT_NE(system_textures.z_map, nullptr);
  EXPECT_EQ(HOLVA_WaterLavaTexture(), system_textures.z_map);
  ASSERT_NE(system_textures.sphere_map, nullptr);
  EXPECT_EQ(particle_textures.marker, system_textures.sphere_map);
  EXPECT_EQ(system_textures.light_flare, nullptr);
  for (TEXTURE_ENTRY* t : system_textures.flare_images) EXPECT_EQ(t, nullptr);
  for (TEXTURE_ENTRY* t : system_textures.cursor_frames) EXPECT_EQ(t, nullptr);
  // The halo image, which the lookups by name also ask for, is found by name; it is the last
  // image that loaded.
  ASSERT_NE(system_textures.light_halo, nullptr);
  EXPECT_EQ(last, system_textures.light_halo);
  EXPECT_EQ(HOLVA_FindTextureInPath("GRAPH\\PARTICLES\\LIGHT.BMP"), system_textures.light_halo);
  EXPECT_EQ(spell_descriptors[12].type, 12);  // the spell descriptors were filled on the way

  // Emptying the texture list takes every copy with it, and the particles that name them.
  PARTICLE_SLOT* smoke = ORV_PARTICLES_SpawnEvenPaused();
  ASSERT_NE(smoke, nullptr);
  smoke->texture = fog_smoke_texture;
  KREPA_FreeSpellTexts();
  KREPA_DeleteAllTextures();
  EXPECT_EQ(HOLVA_GetTextureList(), nullptr);
  EXPECT_EQ(live_particles, 0);
  EXPECT_EQ(system_textures.smoke, nullptr);
  EXPECT_EQ(pass_textures.environment, nullptr);
  EXPECT_EQ(pass_textures.boom, nullptr);
  EXPECT_EQ(fog_smoke_texture, nullptr);
  EXPECT_EQ(HOLVA_WaterLavaTexture(), nullptr);
  EXPECT_EQ(particle_textures.marker, nullptr);
  EXPECT_EQ(spell_descriptors[12].icon, nullptr);
  PAK_ResetLookup();
  KREPA_RootDirectory = saved_root;
}

// The hurt player's heads-up display: the gauges shown, the slide back at 0 and the idle timer
// restarted at the game time; the objects' drawing reads the editor's display options.
TEST(HookTablesFilled, AHurtSlidesTheDisplayInAndTheDrawingReadsTheEditorsView) {
  KREPA_FillHookTables();
  const PLAYER_STATE saved_player = player;
  const HUD_SLIDE saved_slide = hud_slide;
  player.interface_flags = 0;
  hud_slide.offset = hud_slide.second = 100;
  GameClock.game_time = 4321;
  ORV_OBJECTS_Hooks().reset_hud_slide_timer();
  EXPECT_EQ(player.interface_flags, INTERFACE_FLAG_GAUGES);
  EXPECT_EQ(hud_slide.offset, 0);
  EXPECT_EQ(hud_slide.second, 0);
  EXPECT_EQ(hud_slide.last_activity, 4321);
  player = saved_player;
  hud_slide = saved_slide;

  const EDITOR_SWITCHES saved_switches = editor_switches;
  editor_switches.view_filters = 0x82;
  editor_switches.show_bounds = true;
  const OBJECTS_EDITOR_VIEW view = ORV_OBJECTS_Hooks().editor_view();
  EXPECT_EQ(view.hide, EDITOR_HIDE_NPC | EDITOR_HIDE_CAMERAS);
  EXPECT_TRUE(view.outline_rects);
  EXPECT_FALSE(view.show_all || view.far_view);
  editor_switches = saved_switches;
}

TEST(HookTablesFilled, TheLevelClearStopsTheWorldsFade) {
  KREPA_FillHookTables();
  const SCREEN_FADE saved = screen_fade;
  screen_fade.direction = -1;
  screen_fade.duration = 3000;
  screen_fade.level = 0.5f;
  ORV_PERSISTENCE_Hooks().clear_screen_fade();
  EXPECT_EQ(screen_fade.direction, 0);
  EXPECT_EQ(screen_fade.duration, 0);
  screen_fade = saved;
}

// The records' engine parts hold their own fields; the sound layer's questions about kind data
// are answered from the records of the object table; the objects' own hooks reach the running
// game's save.
TEST(HookTablesFilled, ObjectsAnswerFromTheirRecords) {
  KREPA_FillHookTables();
  const INTERACTIVE_TABLE saved = interactive_table;
  interactive_table = {};
  ORV_INTERACTIVE_Init(10);
  IO_RECORD* guard = ORV_INTERACTIVE_AllocIO(1);
  guard->object_flags |= IO_NPC;
  NPC_DATA* npc = new NPC_DATA{};
  npc->speak_pitch = 0.8f;
  guard->kind_data = npc;
  ORV_INTERACTIVE_SetModelPath(guard, "graph\\obj3d\\interactive\\npc\\guard\\guard.pxo");
  guard->position = {1, 2, 3};
  guard->angles = {10, 20, 0};
  guard->instance_number = 7;
  IO_RECORD* camera = ORV_INTERACTIVE_AllocIO(1);
  camera->object_flags |= IO_CAMERA;
  CAMERA_DATA* view = new CAMERA_DATA{};
  camera->kind_data = view;

  // The lower layers read the record's own fields through its engine part, at its start.
  const IO_ENGINE_PART* part = IO_Engine(guard);
  EXPECT_EQ(part, static_cast<const IO_ENGINE_PART*>(guard));
  EXPECT_EQ(part->position.z, 3);
  EXPECT_EQ(part->angles.y, 20);
  EXPECT_EQ(part->speech_variant, 2);
  char name[64];
  ORV_INTERACTIVE_GetScriptName(guard, name, sizeof name);
  EXPECT_STREQ(name, "guard_0007");
  ORV_INTERACTIVE_GetScriptName(nullptr, name, sizeof name);
  EXPECT_STREQ(name, "");

  SOUND_HOOKS& s = ORV_SOUND_Hooks();
  EXPECT_FLOAT_EQ(s.object_voice_pitch(guard), 0.8f);
  EXPECT_FLOAT_EQ(s.object_voice_pitch(camera), 1.0f);
  EXPECT_EQ(s.object_sound_position(guard).y, 2);  // in the scene: where it stands
  player = PLAYER_STATE{};
  player.pos[1] = -170;
  dragged_object = guard;  // dragged: from the player's front point
  EXPECT_FLOAT_EQ(s.object_sound_position(guard).y, -70);
  EXPECT_FLOAT_EQ(s.player_front_point().z, 100);
  dragged_object = nullptr;
  EXPECT_FALSE(s.object_owns_view(camera));
  CAMERA_STATE* previous = active_camera;
  active_camera = &view->cam;
  EXPECT_TRUE(s.object_owns_view(camera));
  EXPECT_FALSE(s.object_owns_view(guard));
  active_camera = previous;

  const OBJECTS_HOOKS& hooks = ORV_OBJECTS_Hooks();
  EXPECT_EQ(hooks.open_save, &ORV_CHANGELEVEL_OpenSave);
  EXPECT_EQ(hooks.exists_in_save, &ORV_CHANGELEVEL_ExistsInSave);
  EXPECT_FALSE(hooks.exists_in_save("guard_0001"));  // no save open

  ORV_INTERACTIVE_ReleaseIO(guard);
  ORV_INTERACTIVE_ReleaseIO(camera);
  std::free(interactive_table.io);
  interactive_table = saved;
  ORV_INTERACTIVE_NamesChanged();
  ORV_SOUND_Hooks() = SOUND_HOOKS{};
  ORV_OBJECTS_Hooks() = OBJECTS_HOOKS{};
}


// While something is dragged the frame step keeps the object under the cursor as it was: an
// object destroyed or released meanwhile is let go of at once by the interface (the cursor's
// object and the item a click was pressed on), so nothing reads it after it is freed.
TEST(HookTablesFilled, AnObjectLeavingTheGameLeavesTheCursor) {
  KREPA_FillHookTables();
  const INTERACTIVE_TABLE saved = interactive_table;
  interactive_table = {};
  ORV_INTERACTIVE_Init(10);
  const struct {
    const char* what;
    s32 spawned;
    void (*leave)(IO_RECORD* io);
  } kCases[] = {{"released", 0, ORV_INTERACTIVE_ReleaseIO},
                {"a level's object destroyed", 0, ORV_INTERACTIVE_DestroyIO},
                {"a made object destroyed", 1, ORV_INTERACTIVE_DestroyIO}};
  IO_RECORD* held = ORV_INTERACTIVE_AllocIO(1);
  for (const auto& c : kCases) {
    IO_RECORD* io = ORV_INTERACTIVE_AllocIO(1);
    io->spawned = c.spawned;
    dragged_object = held;
    object_under_cursor = io;
    world_clicks.pressed = io;
    c.leave(io);
    EXPECT_EQ(object_under_cursor, nullptr) << c.what;
    EXPECT_EQ(world_clicks.pressed, nullptr) << c.what;
    EXPECT_EQ(dragged_object, held) << c.what;
    if (ORV_INTERACTIVE_ValidIOAddress(io)) ORV_INTERACTIVE_ReleaseIO(io);
  }
  dragged_object = nullptr;
  ORV_INTERACTIVE_ReleaseIO(held);
  std::free(interactive_table.io);
  interactive_table = saved;
  ORV_INTERACTIVE_NamesChanged();
  ORV_OBJECTS_Hooks() = OBJECTS_HOOKS{};
}

}  // namespace
