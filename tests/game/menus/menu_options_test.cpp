// The option accessors' clamps and what they drive, the gamma ramp (built, and a presented
// frame's pixels through it), the fade's pace, and the reverb switch's setting and gamma.
#include <gtest/gtest.h>

#include <vector>

#include "app/base/config_values.h"
#include "app/base/engine_switches.h"
#include "app/base/menu_values.h"
#include "app/display/d3d_application.h"
#include "app/input/input_object.h"
#include "game/menus/menu_config.h"
#include "game/menus/menu_display.h"
#include "game/menus/menu_fade.h"
#include "game/menus/menu_screen.h"
#include "platform/ddraw/display.h"
#include "platform/ddraw/display_internal.h"
#include "app/localisation/localisation.h"
#include "app/text/text.h"
#include "platform/seltik/loopback.h"
#include "platform/window/msgbox.h"
#include "platform/window/window.h"
#include "app/base/build_config.h"
#include "app/base/root_directory.h"
#include "app/base/screen_metrics.h"
#include "app/sound/sound_hooks.h"
#include "app/sound/sound_layer.h"
#include "app/sys/paths.h"
#include "platform/fs/fs.h"
#include "tests/support/temp_dir.h"

namespace {

namespace dd = platform::ddraw;
namespace win = platform::window;

dd::DDGAMMARAMP Ramp(s32 g, s32 l, s32 c) {
  dd::DDGAMMARAMP r{};
  ORV_MENU_BuildGammaRamp(g, l, c, &r);
  return r;
}

// The first index from which every entry is 65535, 256 when none.
int SaturatesFrom(const dd::DDGAMMARAMP& r) {
  int from = 256;
  while (from > 0 && r.red[from - 1] == 65535) --from;
  return from;
}

TEST(GammaRamp, TheCurvesAtTheEndsAndTheDefaults) {
  const dd::DDGAMMARAMP low = Ramp(0, 0, 0);
  EXPECT_EQ(low.red[0], 0);
  EXPECT_EQ(low.red[1], 0);
  EXPECT_EQ(low.red[253], 7877);
  EXPECT_EQ(low.red[254], 8012);
  EXPECT_EQ(low.red[255], 8148);

  const dd::DDGAMMARAMP high = Ramp(10, 10, 10);
  EXPECT_EQ(high.red[0], 13107);
  EXPECT_LT(high.red[41], 65535);
  EXPECT_EQ(SaturatesFrom(high), 42);

  const dd::DDGAMMARAMP normal = Ramp(5, 4, 5);
  EXPECT_EQ(normal.red[0], 0);
  EXPECT_EQ(SaturatesFrom(normal), 248);
  for (int i = 1; i < 256; ++i) EXPECT_GE(normal.red[i], normal.red[i - 1]) << i;
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(normal.green[i], normal.red[i]);
    EXPECT_EQ(normal.blue[i], normal.red[i]);
  }
}

// Gamma is kept as read; above 10 the exponent turns negative and 0 to it is infinite (a
// white screen): the ramp holds every setting to 0..10.
TEST(GammaRamp, SettingsBeyondTheirRangeGiveTheRampOfTheirEnd) {
  struct Case {
    s32 g, l, c;
    s32 eg, el, ec;
  } cases[] = {{12, 4, 5, 10, 4, 5}, {1000, 4, 5, 10, 4, 5}, {-4, 4, 5, 0, 4, 5},
               {5, 11, 5, 5, 10, 5}, {5, -1, 5, 5, 0, 5},   {5, 4, 99, 5, 4, 10}};
  for (const Case& k : cases) {
    const dd::DDGAMMARAMP got = Ramp(k.g, k.l, k.c), want = Ramp(k.eg, k.el, k.ec);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(got.red[i], want.red[i]) << k.g << "," << k.l << "," << k.c << " at " << i;
  }
}

class Options : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_driven_ = g_menu_driven;
    saved_menu_state_ = menu_state;
    g_menu_driven = MENU_DRIVEN_VALUES{};
    config_ = new CMenuConfig();
    g_menu_config = config_;
  }
  void TearDown() override {
    g_menu_config = nullptr;
    delete config_;
    g_menu_driven = saved_driven_;
    menu_state = saved_menu_state_;
    menu_fade = MENU_FADE{};
    menu_screen = MENU_SCREEN{};
  }
  CMenuConfig* config_ = nullptr;
  MENU_DRIVEN_VALUES saved_driven_;
  MENU_STATE saved_menu_state_;
};

TEST_F(Options, SettersHoldTheirRangesAndDriveWhatTheySet) {
  struct Volume {
    s32 set, stored;
  } volumes[] = {{12, 10}, {-3, 0}, {7, 7}, {0, 0}, {10, 10}, {3, 3}};
  for (const Volume& v : volumes) {
    for (int m = 0; m < 4; ++m) {
      const auto which = static_cast<MENU_VOLUME>(m);
      config_->SetVolume(which, v.set);
      EXPECT_EQ(config_->GetVolume(which), v.stored) << v.set << " mixer " << m;
      EXPECT_FLOAT_EQ(g_menu_driven.menu_mixer_volume[m], static_cast<float>(v.stored) * 0.1f);
    }
  }
  EXPECT_EQ(config_->master_volume, 3);
  EXPECT_EQ(config_->ambiance_volume, 3);

  struct Mesh {
    s32 set, stored;
    float distance;
  } meshes[] = {{2, 2, 10000}, {5, 2, 10000}, {1, 1, 5000}, {-1, 0, 0}};
  for (const Mesh& m : meshes) {
    config_->SetMeshReduction(m.set);
    EXPECT_EQ(config_->mesh_reduction, m.stored) << m.set;
    EXPECT_EQ(g_menu_driven.mesh_reduction_distance, m.distance) << m.set;
  }

  struct Details {
    s32 set, stored, lights, slices;
    bool lighting;
  } details[] = {{3, 2, 15, 1, true}, {-2, 0, 6, 3, false}, {1, 1, 10, 2, true}};
  for (const Details& d : details) {
    config_->SetOtherDetails(d.set);
    EXPECT_EQ(config_->other_details, d.stored) << d.set;
    EXPECT_EQ(g_menu_driven.lights_per_object, d.lights) << d.set;
    EXPECT_EQ(g_menu_driven.frame_slice_limit, d.slices) << d.set;
    EXPECT_EQ(g_menu_driven.object_lighting, d.lighting) << d.set;
  }

  struct Ranged {
    void (*set)(CMenuConfig*, s32);
    s32 (*get)(const CMenuConfig*);
  } ranged[] = {
      {[](CMenuConfig* c, s32 v) { c->SetFog(v); }, [](const CMenuConfig* c) { return c->fog; }},
      {[](CMenuConfig* c, s32 v) { c->SetMouseSensitivity(v); }, [](const CMenuConfig* c) { return c->mouse_sensitivity; }},
  };
  for (const Ranged& r : ranged) {
    r.set(config_, 11);
    EXPECT_EQ(r.get(config_), 10);
    r.set(config_, -5);
    EXPECT_EQ(r.get(config_), 0);
  }
  config_->SetMouseSensitivity(4);
  EXPECT_FLOAT_EQ(input_sensitivity_factor, 0.4f);

  // Gamma is kept as given: the ramp, not the setting, holds it.
  config_->SetGamma(12);
  EXPECT_EQ(config_->gamma, 12);
  EXPECT_EQ(ORV_MENU_GetGamma(), 12);

  // Texture quality: the pending one is held to 0..2; applied, the loader's reduction
  // follows, and a reload is asked only when it changes.
  config_->SetTexture(7);
  EXPECT_EQ(config_->GetTexture(), 2);
  menu_state.texture_reload_request = false;
  config_->ApplyTexture(2);
  EXPECT_EQ(g_menu_driven.texture_reduction, 0);
  EXPECT_FALSE(menu_state.texture_reload_request);
  config_->ApplyTexture(1);
  EXPECT_EQ(g_menu_driven.texture_reduction, 128);
  EXPECT_TRUE(menu_state.texture_reload_request);
  EXPECT_EQ(config_->GetDefaultTexture(), 1);
  config_->ApplyTexture(-1);
  EXPECT_EQ(g_menu_driven.texture_reduction, 64);
  EXPECT_EQ(config_->GetDefaultTexture(), 0);

  // Forcing the software renderer sets both switches; switching it off clears only the first.
  config_->force_software_render = true;
  EXPECT_TRUE(config_->ApplyForceSoftwareRender());
  EXPECT_TRUE(g_menu_driven.software_render && g_menu_driven.software_render_companion);
  config_->force_software_render = false;
  EXPECT_FALSE(config_->ApplyForceSoftwareRender());
  EXPECT_FALSE(g_menu_driven.software_render);
  EXPECT_TRUE(g_menu_driven.software_render_companion);
}

TEST_F(Options, AFadeOf16MsFramesEndsAfter63FramesExactlyBlackAndBack) {
  menu_screen.elapsed = 16;
  ORV_MENU_StartQuitFade();
  EXPECT_EQ(menu_fade.end_action, MENU_FADE_END_QUIT);
  int frames = 0;
  while (!ORV_MENU_FadeStep(MENU_FADE_TO_BLACK, 0.1f)) {
    ++frames;
    ASSERT_LT(frames, 1000);
  }
  EXPECT_EQ(frames, 63);
  EXPECT_EQ(menu_fade.alpha, 1.0f);
  EXPECT_TRUE(ORV_MENU_FadeStep(MENU_FADE_TO_BLACK, 0.1f)) << "no fade runs";

  menu_fade.fading = true;
  frames = 0;
  while (!ORV_MENU_FadeStep(MENU_FADE_TO_CLEAR, 0.1f)) ++frames;
  EXPECT_EQ(frames, 63);
  EXPECT_EQ(menu_fade.alpha, 0.0f);

  ORV_MENU_StartCreditsFade();
  EXPECT_EQ(menu_fade.end_action, MENU_FADE_END_CREDITS);
  EXPECT_TRUE(menu_fade.fading);
  EXPECT_EQ(menu_fade.direction, MENU_FADE_TO_BLACK);
}

// A full-screen flip chain whose gamma control is the application's: the ramp the settings
// give is what the presented frame shows.
class PresentedRamp : public Options {
 protected:
  void SetUp() override {
    Options::SetUp();
    win::WindowRequest r;
    r.width = 640;
    r.height = 480;
    r.style = win::WS_POPUP;
    window_ = win::CreateWindow(r);
    ASSERT_NE(window_, nullptr);
    ASSERT_EQ(dd::DirectDrawCreateEx(nullptr, &dd_), dd::DD_OK);
    ASSERT_EQ(dd_->SetCooperativeLevel(window_, dd::DDSCL_EXCLUSIVE | dd::DDSCL_FULLSCREEN), dd::DD_OK);
    ASSERT_EQ(dd_->SetDisplayMode(640, 480, 32, 0, 0), dd::DD_OK);
    dd::DDSURFACEDESC2 pd;
    pd.dwFlags = dd::DDSD_CAPS | dd::DDSD_BACKBUFFERCOUNT;
    pd.dwBackBufferCount = 1;
    pd.ddsCaps.dwCaps = 0x2218;
    ASSERT_EQ(dd_->CreateSurface(&pd, &primary_, nullptr), dd::DD_OK);
    dd::DDSCAPS2 caps;
    caps.dwCaps = dd::DDSCAPS_BACKBUFFER;
    ASSERT_EQ(primary_->GetAttachedSurface(&caps, &back_), dd::DD_OK);
    ASSERT_EQ(dd::QueryGammaControl(primary_, &app_.gamma_control), dd::DD_OK);
    saved_app_ = ApplicationObject;
    ApplicationObject = &app_;
  }
  void TearDown() override {
    ApplicationObject = saved_app_;
    if (app_.gamma_control) app_.gamma_control->Release();
    app_.gamma_control = nullptr;
    if (back_) back_->Release();  // the attached surface was handed out with a reference
    if (primary_) primary_->Release();
    if (dd_) dd_->Release();
    win::DestroyWindow(window_);
    win::DiscardMessages();
    EngineSwitches = saved_switches_;
    Options::TearDown();
  }
  // Grey levels 0, 64, 128, 192 and 255 in the first pixels, presented.
  std::vector<u32> Present() {
    static constexpr u32 kLevels[] = {0, 64, 128, 192, 255};
    dd::DDSURFACEDESC2 ld;
    EXPECT_EQ(back_->Lock(nullptr, &ld, dd::DDLOCK_WAIT, nullptr), dd::DD_OK);
    for (int i = 0; i < 5; ++i) static_cast<u32*>(ld.lpSurface)[i] = kLevels[i] * 0x010101u;
    back_->Unlock(nullptr);
    EXPECT_EQ(primary_->Flip(nullptr, dd::DDFLIP_WAIT), dd::DD_OK);
    const dd::FrontBufferImage img = dd::FrontBufferPixels();
    return std::vector<u32>(img.pixels.begin(), img.pixels.begin() + 5);
  }
  ENGINE_SWITCHES saved_switches_ = EngineSwitches;  // the application's constructor resets them
  CD3DApplication app_;
  CD3DApplication* saved_app_ = nullptr;
  HWND window_ = nullptr;
  dd::IDirectDraw7* dd_ = nullptr;
  dd::IDirectDrawSurface7* primary_ = nullptr;
  dd::IDirectDrawSurface7* back_ = nullptr;
};

TEST_F(PresentedRamp, AFramesPixelsGoThroughTheSettingsRamp) {
  // The frame through the ramp of (g, l, c), which should be the ramp of gamma `as_gamma`.
  auto expect_through = [&](s32 g, s32 l, s32 c, s32 as_gamma = -1) {
    config_->gamma = g;
    config_->luminosity = l;
    config_->SetContrast(c);  // the ramp is rebuilt and set
    const dd::DDGAMMARAMP r = Ramp(as_gamma < 0 ? g : as_gamma, l, c);
    const std::vector<u32> shown = Present();
    static constexpr int kLevels[] = {0, 64, 128, 192, 255};
    for (int i = 0; i < 5; ++i) {
      const u32 v = r.red[kLevels[i]] >> 8;
      EXPECT_EQ(shown[i], v * 0x010101u) << g << "," << l << "," << c << " level " << kLevels[i];
    }
  };
  expect_through(5, 4, 5);
  expect_through(10, 10, 10);
  expect_through(0, 0, 0);
  expect_through(12, 4, 5, 10);  // as gamma 10, not white
}

// The reverb switch gives the screen its gamma back after the restart's dimming and answers
// the new setting (sound off here: the restart itself is skipped).
TEST_F(PresentedRamp, TheReverbSwitchTakesTheSettingAndGivesTheScreenItsGammaBack) {
  config_->gamma = 6;
  config_->luminosity = 4;
  config_->contrast = 5;
  const dd::DDGAMMARAMP before = Ramp(6, 4, 5);
  EXPECT_TRUE(ORV_MENU_SetEAX(1));
  EXPECT_TRUE(config_->eax);
  EXPECT_EQ(config_->gamma, 6);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(app_.gamma_ramp.red[i], before.red[i]) << i;
  EXPECT_FALSE(ORV_MENU_SetEAX(0));
  EXPECT_FALSE(config_->eax);
  config_->gamma = 0;
  ORV_MENU_SetEAX(1);
  EXPECT_EQ(config_->gamma, 0) << "not below 0";
}

// What the sound layer saw when it remembered and when it reloaded the samples in use: the
// screen's top ramp entry, the reverb and the menu master mixer's volume then.
struct SoundMoment {
  WORD top;
  bool reverb;
  float master;
};
std::vector<SoundMoment> g_moments;
CD3DApplication* g_watched_app = nullptr;

// With the sound layer running (over the loopback output): the screen dims before the layer
// remembers what plays, the layer comes back with the reverb and the menu's volumes before
// what played is reloaded, and only then does the screen brighten again.
TEST_F(PresentedRamp, TheReverbSwitchRestartsTheSoundInItsOrderWhileTheScreenIsDimmed) {
  orv_test::TempDir dir("orv_menu_eax");
  const std::string saved_root = KREPA_RootDirectory;
  CONFIG_VALUES* saved_config = g_config;
  const bool game_configuration = KREPA_IsGameConfiguration();
  KREPA_SetBuildConfiguration(false);  // loose files, no archives
  SELTIK::sklLoopbackTakeClock();
  platform::fs::SetGameDirectory(dir.path().string());
  KREPA_RootDirectory = PathStandardize(platform::fs::CurrentDirectoryGamePath());
  platform::fs::InvalidateCache();
  g_config = config_;  // the layer reads its reverb switch from the settings
  g_moments.clear();
  g_watched_app = &app_;
  ORV_SOUND_Hooks().for_each_animation_sample = [](void (*)(s32*, void*), void*) {
    g_moments.push_back({g_watched_app->gamma_ramp.red[255], ORV_SOUND_IsReverbEnabled(),
                         ORV_SOUND_GetMixerVolume(ORV_SOUND_MixerMenu)});
  };
  config_->gamma = 6;
  config_->luminosity = 0;
  config_->contrast = 0;
  config_->master_volume = 3;
  config_->eax = false;
  ASSERT_EQ(ORV_SOUND_Startup(nullptr), 0);
  ORV_SOUND_SetMixerVolume(ORV_SOUND_MixerMenu, 1.0f);

  EXPECT_TRUE(ORV_MENU_SetEAX(1));
  const WORD dimmed = Ramp(5, 0, 0).red[255], normal = Ramp(6, 0, 0).red[255];
  ASSERT_NE(dimmed, normal);
  ASSERT_EQ(g_moments.size(), 2u) << "remembered once, reloaded once";
  EXPECT_EQ(g_moments[0].top, dimmed);
  EXPECT_FALSE(g_moments[0].reverb) << "remembered before the restart";
  EXPECT_FLOAT_EQ(g_moments[0].master, 1.0f);
  EXPECT_EQ(g_moments[1].top, dimmed);
  EXPECT_TRUE(g_moments[1].reverb) << "reloaded after the restart";
  EXPECT_FLOAT_EQ(g_moments[1].master, 0.3f) << "the menu's volumes set before the reload";
  EXPECT_EQ(app_.gamma_ramp.red[255], normal);
  EXPECT_TRUE(ORV_SOUND_IsInitialised());
  EXPECT_TRUE(ORV_SOUND_IsReverbEnabled());

  ORV_SOUND_Shutdown();
  ORV_SOUND_Hooks() = SOUND_HOOKS{};
  g_config = saved_config;
  KREPA_SetBuildConfiguration(game_configuration);
  KREPA_RootDirectory = saved_root;
  platform::fs::InvalidateCache();
}

}  // namespace

namespace {

// The application in a window: a mode change gives its client area the size, and the screen
// metrics, the ramp and the mode-change guard follow the display.
TEST_F(Options, ADisplayModeChangeInAWindowSizesTheClientAreaAndTheScreenFollows) {
  const SCREEN_METRICS saved_metrics = screen_metrics;
  const ENGINE_SWITCHES saved_switches = EngineSwitches;
  {
    std::vector<std::string> boxes;  // the fonts' file is not in this game folder
    win::SetMessageBoxHook([&boxes](const win::MessageBoxRequest& r) {
      boxes.push_back(r.text);
      return win::IDOK;
    });
    CD3DApplication app;
    CD3DApplication* saved_app = ApplicationObject;
    ApplicationObject = &app;
    app.window_width = 640;
    app.window_height = 480;
    ASSERT_EQ(app.Create(nullptr, ""), 0);
    ASSERT_TRUE(app.current_device->windowed);
    config_->gamma = 10;
    config_->luminosity = 10;
    config_->contrast = 10;
    ORV_MENU_ChangeDisplayMode(800, 600, 32);
    RECT client{};
    win::GetClientRect(app.main_window, &client);
    EXPECT_EQ(client.right - client.left, 800);
    EXPECT_EQ(client.bottom - client.top, 600);
    EXPECT_EQ(app.framework->width, 800u);
    EXPECT_EQ(screen_metrics.width, 800);
    EXPECT_EQ(screen_metrics.height, 600) << "the client area: no border taken off";
    EXPECT_FLOAT_EQ(screen_metrics.scale_x, 1.25f);  // (the fonts made again keep 0.8 of the y scale)
    EXPECT_EQ(app.gamma_ramp.red[0], 13107) << "the ramp applied again";
    EXPECT_TRUE(config_->mode_change_guard);
    ORV_TEXT_ReleaseFonts();
    ORV_LOCALISATION_Release();
    if (win::IsWindow(app.main_window)) win::DestroyWindow(app.main_window);
    win::DiscardMessages();
    win::SetMessageBoxHook(nullptr);
    ApplicationObject = saved_app;
  }
  EngineSwitches = saved_switches;
  screen_metrics = saved_metrics;
}

}  // namespace
