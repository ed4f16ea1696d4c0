// Shared set-up of the menu widget tests: a 640 x 480 software target as the back buffer (text
// is measured and drawn on it), a fixture font, the sample game's widget bitmaps in a game
// folder of the test's own, the timed text list, and the input object fed by injected keys
// and mouse buttons, one poll a 16 ms frame. Everything it changes is put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/base/menu_values.h"
#include "app/base/root_directory.h"
#include "app/base/screen_metrics.h"
#include "app/display/window_input.h"
#include "app/draw/draw.h"
#include "app/input/actions.h"
#include "app/input/input_object.h"
#include "app/sys/paths.h"
#include "app/text/timed_texts.h"
#include "app/textures/texture.h"
#include "game/menus/menu_screen.h"
#include "game/menus/widgets/menu_actions_by_id.h"
#include "game/menus/widgets/menu_containers.h"
#include "platform/clock/clock.h"
#include "platform/dinput/dik.h"
#include "platform/dinput/input_feed.h"
#include "platform/fs/fs.h"
#include "platform/gdi/gdi.h"
#include "tests/platform/d3d/scene.h"
#include "tests/support/temp_dir.h"
#include "tools/make-sample-game/image_writers.h"
#include "tools/make-sample-game/sample_textures.h"

namespace menutest {

namespace di = platform::dinput;
namespace gdi = platform::gdi;

constexpr const char* kFixtureFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

inline std::u16string Utf16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

class MenuWidgets : public ::testing::Test {
 protected:
  // The target's pixel kind; the golden frames make theirs in 16 and 32 bits.
  void MakeTarget(platform::ddraw::PixelKind kind) {
    scene_ = std::make_unique<scene::Scene>(640, 480, kind, platform::ddraw::PixelKind::Z16);
    HOLVA_SetCurrentDevice(scene_->dev, scene_->target, kind == platform::ddraw::PixelKind::RGB565 ? 16 : 32);
  }

  void SetUp() override {
    saved_metrics_ = screen_metrics;
    saved_root_ = KREPA_RootDirectory;
    saved_texts_ = orv_timed_texts;
    KREPA_SetScreenMetrics(640, 480);
    dir_.Put("game/x", "");
    for (int i = 0; i < SAMPLE_MENU_IMAGES; ++i) {
      const std::vector<u8> bmp = SAMPLE_WriteBmp(SAMPLE_MenuImage(i), BMP_OPTIONS{});
      std::string path = SAMPLE_MenuImagePath(i);
      for (char& c : path) c = c == '\\' ? '/' : c;
      dir_.Put("game/" + path, std::string(bmp.begin(), bmp.end()));
    }
    platform::fs::SetGameDirectory((dir_ / "game").string());
    KREPA_RootDirectory = PathStandardize(platform::fs::CurrentDirectoryGamePath());
    platform::fs::InvalidateCache();
    MakeTarget(platform::ddraw::PixelKind::XRGB8888);
    {
      std::ifstream f(kFixtureFont, std::ios::binary);
      font_bytes_.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    ASSERT_FALSE(font_bytes_.empty()) << kFixtureFont;
    font_resource_ = gdi::AddFontMemResource(font_bytes_.data(), font_bytes_.size());
    font_ = gdi::CreateFontW(20, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 4, 2, u"DejaVu Sans");
    orv_timed_texts = ORV_TEXT_ListCreate();

    di::UseSystemDevices();
    di::ResetInputState();
    platform::clock::SetManualTime(true);
    ASSERT_EQ(ORV_INPUT_Startup(nullptr, nullptr), 1);
    direct_input = new CDirectInput();
    input_window.mouse_x = input_window.mouse_y = 0;
    menu_state = MENU_STATE{};
    menu_screen = MENU_SCREEN{};
    menu_screen.elapsed = 16;
    menu_key_elements = MENU_KEY_ELEMENTS{};
    ORV_MENU_InstallActions();
    Frame();
  }

  void TearDown() override {
    ORV_MENU_InstallActions();
    delete direct_input;
    direct_input = nullptr;
    ORV_INPUT_Shutdown();
    di::ResetInputState();
    di::SetKeyboardLayout({});
    platform::clock::SetManualTime(false);
    input_window = INPUT_WINDOW_STATE{};
    menu_state = MENU_STATE{};
    menu_screen = MENU_SCREEN{};
    ORV_TEXT_ListDestroy(orv_timed_texts);
    orv_timed_texts = saved_texts_;
    gdi::DeleteObject(font_);
    gdi::RemoveFontMemResource(font_resource_);
    Tex_DeleteAll();
    HOLVA_SetCurrentDevice(nullptr, nullptr, 16);
    scene_.reset();
    KREPA_RootDirectory = saved_root_;
    screen_metrics = saved_metrics_;
    platform::fs::InvalidateCache();
  }

  // One 16 ms frame: what was injected since the last one is polled.
  void Frame() {
    platform::clock::AdvanceManualTime(16);
    time_ms_ += 16;
    direct_input->Poll();
    ORV_TEXT_ListClear(orv_timed_texts);
  }
  // Time passes without a poll.
  void Wait(u32 ms) {
    platform::clock::AdvanceManualTime(ms);
    time_ms_ += ms;
  }
  void MoveMouse(s32 x, s32 y) {
    input_window.mouse_x = x;
    input_window.mouse_y = y;
  }
  void Button(int button, bool down) { di::InjectMouseButton(button, down, time_ms_); }
  void Key(u8 code, bool down) { di::InjectKey(code, down, time_ms_); }
  // A key pressed in one frame and let go in the next.
  void Tap(u8 code) {
    Key(code, true);
    Frame();
    Key(code, false);
  }

  CMenuElementText* Text(s32 id, const std::string& text, float x = 0, float y = 0, s32 target = MENU_PAGE_NONE) {
    return new CMenuElementText(id, font_, Utf16(text), x, y, MENU_COLOUR_NORMAL, 1.0f, target);
  }
  TEXTURE_ENTRY* Bitmap(int which) { return ORV_MENU_LoadBitmap(SAMPLE_MenuImagePath(which)); }

  orv_test::TempDir dir_{"orv_menu_widgets"};
  std::unique_ptr<scene::Scene> scene_;
  std::vector<u8> font_bytes_;
  gdi::HANDLE font_resource_ = nullptr;
  HFONT font_ = nullptr;
  u32 time_ms_ = 1000;
  SCREEN_METRICS saved_metrics_;
  std::string saved_root_;
  TIMED_TEXT_LIST* saved_texts_ = nullptr;
};

}  // namespace menutest
