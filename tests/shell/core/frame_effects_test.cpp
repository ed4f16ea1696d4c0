// On a real display: the screen effects in a whole frame step (the paralysed player's blue
// veil and the fade are drawn over the world, the fade last), and the icons loaded before the
// first frame.
#include <gtest/gtest.h>

#include "app/base/menu_values.h"
#include "app/display/d3d_application.h"
#include "app/draw/frame_display.h"
#include "shell/core/frame_step.h"
#include "shell/core/krepa.h"
#include "shell/core/level_entry.h"
#include "shell/core/screen_effects.h"
#include "shell/core/system_textures.h"
#include "game/characters/character_services.h"
#include "game/magic/active_spells.h"
#include "game/objects/table/io_record.h"
#include "game/objects/lifecycle/object_creation.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/table/objects.h"
#include "platform/ddraw/ddraw.h"
#include "platform/window/window.h"
#include "app/base/root_directory.h"
#include "app/files/lookup.h"
#include "app/sys/paths.h"
#include "app/textures/texture.h"
#include "platform/fs/fs.h"
#include "shell/core/startup_videos.h"
#include "tests/support/temp_dir.h"
#include "tools/make-sample-game/image_writers.h"

namespace {

namespace win = platform::window;

u32 CentrePixel(IDirectDrawSurface7* back) {
  back->SettlePendingWork();
  const platform::ddraw::FormatInfo& f = back->Format();
  const u8* p = back->Bits() + (back->Height() / 2) * back->Pitch() + (back->Width() / 2) * f.bytes;
  return platform::ddraw::UnpackARGB(platform::ddraw::ReadRaw(p, f.bytes), f) & 0xFFFFFFu;
}

TEST(FrameEffects, TheVeilAndTheFadeCoverTheWorldTheFadeLast) {
  Krepa app;
  ApplicationObject = &app;
  app.window_width = 640;
  app.window_height = 480;
  ASSERT_EQ(app.Create(nullptr, ""), 0);
  startup_movie_state = 0;
  first_frame_pending = false;
  menu_state = MENU_STATE{};
  constexpr u32 kBlueVeil = 1;  // added blue: full blue, equal and lesser red and green
  struct Case {
    const char* what;
    bool paralysed, fade;
    u32 centre;
  } const cases[] = {{"nothing", false, false, 0x000000},
                     {"paralysed", true, false, kBlueVeil},
                     {"a full red fade", false, true, 0xFF0000},
                     {"both: the fade covers the veil", true, true, 0xFF0000}};
  // The player is paralysed while a PARALYSE spell acts on it (the frame's preparation asks).
  const bool made_player = !ORV_INTERACTIVE_Get(0);
  IO_RECORD* self = made_player ? ORV_INTERACTIVE_AllocIO(0) : ORV_INTERACTIVE_Get(0);
  ASSERT_NE(self, nullptr);
  s32 paralyse_slot = 0;
  self->spells = &paralyse_slot;
  active_spells[0] = ACTIVE_SPELL{};
  active_spells[0].type = SPELL_PARALYSE, active_spells[0].target = 0, active_spells[0].caster = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    active_spells[0].exist = c.paralysed;
    self->spell_count = 1;
    screen_fade = SCREEN_FADE{};
    if (c.fade) {
      // A fade-out long over stays at full cover in its colour.
      screen_fade.direction = -1;
      screen_fade.duration = 1000;
      screen_fade.start = -100000;
      screen_fade.colour[0] = 1;
    }
    ASSERT_EQ(KREPA_RunFrameStep(&app), 0);
    const u32 got = CentrePixel(app.framework->back);
    if (c.centre == kBlueVeil) {
      const u32 r = got >> 16, g = (got >> 8) & 0xFF, b = got & 0xFF;
      EXPECT_TRUE(b == 0xFF && r == g && r > 0 && r < 0x40) << std::hex << got;
    } else {
      EXPECT_EQ(got, c.centre);
    }
  }
  player_paralysed = false;
  active_spells[0] = ACTIVE_SPELL{};
  self->spells = nullptr, self->spell_count = 0;
  if (made_player) ORV_INTERACTIVE_ReleaseIO(self);
  screen_fade = SCREEN_FADE{};
  if (win::IsWindow(app.main_window)) win::DestroyWindow(app.main_window);
  win::DiscardMessages();
  ApplicationObject = nullptr;
  KREPA_SetFrameApplication(nullptr);
}

TEST(FirstFrameIcons, TheRuneIconsLoadOnTheDeviceWithTheirHalos) {
  orv_test::TempDir dir("orv_rune_icons");
  SAMPLE_IMAGE im;
  im.width = im.height = 16;
  im.rgba.assign(4 * 16 * 16, 200);
  const std::vector<u8> bmp = SAMPLE_WriteBmp(im, BMP_OPTIONS{});
  const std::string folder = "Graph/Obj3D/Interactive/Items/Magic/Rune_aam/";
  dir.Put(folder + "rune_Aam[icon].BMP", std::string(bmp.begin(), bmp.end()));
  dir.Put(folder + "rune_cetrius[icon].bmp", std::string(bmp.begin(), bmp.end()));  // rune 17's icon name
  const std::string saved_root = KREPA_RootDirectory, saved_dir = platform::fs::GameDirectory();
  platform::fs::SetGameDirectory(dir.path().string());
  KREPA_RootDirectory = PathStandardize(platform::fs::CurrentDirectoryGamePath());
  PAK_ResetLookup();
  platform::fs::InvalidateCache();
  Krepa app;
  ApplicationObject = &app;
  app.window_width = 320;
  app.window_height = 240;
  ASSERT_EQ(app.Create(nullptr, ""), 0);
  ASSERT_EQ(app.InitBeforeFirstFrame(), 0);
  for (int i = 0; i < RUNE_COUNT; ++i) {
    TEXTURE_ENTRY* icon = system_icons.runes[i];
    if (i == 0 || i == 17) {
      ASSERT_NE(icon, nullptr) << i;
      EXPECT_NE(icon->surface, nullptr) << i << ": placed on the device at once";
      EXPECT_NE(icon->halo, nullptr) << i;
    } else {
      EXPECT_EQ(icon, nullptr) << i;
    }
  }
  // What the set-up made goes with the test: the player's object (its body stays with the
  // player's code) and the system meshes, then the textures.
  if (IO_RECORD* self = ORV_INTERACTIVE_Get(0)) {
    self->mesh = nullptr;
    ORV_INTERACTIVE_ReleaseIO(self);
  }
  ORV_INTERACTIVE_FreeSharedModels();
  KREPA_DeleteAllTextures();
  if (win::IsWindow(app.main_window)) win::DestroyWindow(app.main_window);
  win::DiscardMessages();
  ApplicationObject = nullptr;
  KREPA_SetFrameApplication(nullptr);
  PAK_ResetLookup();
  KREPA_RootDirectory = saved_root;
  platform::fs::SetGameDirectory(saved_dir);
}

}  // namespace
