// The menu cursor as the drawing layer shows it: the eight frames the input object loads
// from "graph\interface\cursors", decoded from 8-bit BMPs (the sample game's own frames),
// restored on the software device and drawn at the cursor's size, colour-keyed on grey.
#include <string>

#include "app/base/root_directory.h"
#include "app/input/input_object.h"
#include "app/sys/paths.h"
#include "app/textures/texture.h"
#include "platform/fs/fs.h"
#include "tests/app/draw/draw_fixture.h"
#include "tests/platform/d3d/golden.h"
#include "tests/support/temp_dir.h"
#include "tools/make-sample-game/image_writers.h"
#include "tools/make-sample-game/sample_textures.h"

namespace {

using namespace platform::d3d;
using platform::ddraw::PixelKind;

class CursorGolden : public drawtest::DrawState {
 protected:
  void SetUp() override {
    DrawState::SetUp();
    std::filesystem::create_directories(tmp_ / "game");
    platform::fs::SetGameDirectory((tmp_ / "game").string());
    saved_root_ = KREPA_RootDirectory;
    // The root is derived from the current game directory, so this must follow SetGameDirectory.
    KREPA_RootDirectory = PathStandardize(platform::fs::CurrentDirectoryGamePath());
    for (int i = 0; i < INPUT_CURSOR_FRAMES; ++i) {
      BMP_OPTIONS o;
      o.bits = 8;
      const std::vector<u8> bmp = SAMPLE_WriteBmp(SAMPLE_CursorFrame(i), o);
      tmp_.Put("game/graph/interface/cursors/cursor0" + std::to_string(i) + ".bmp", std::string(bmp.begin(), bmp.end()));
    }
    // The frames were written without going through the file layer, so its cache is dropped before
    // the input object looks for them.
    platform::fs::InvalidateCache();
  }
  void TearDown() override {
    // Textures go before the base class resets the current device.
    Tex_DeleteAll();
    KREPA_RootDirectory = saved_root_;
    DrawState::TearDown();
  }
  orv_test::TempDir tmp_{"orv_cursor"};
  std::string saved_root_;
};

TEST_F(CursorGolden, EightFramesDrawnByTheDrawingLayer) {
  for (PixelKind kind : {PixelKind::RGB565, PixelKind::XRGB8888}) {
    scene::Scene s(160, 80, kind, PixelKind::Z16);
    UseCamera(160, 80);
    HOLVA_SetCurrentDevice(s.dev, s.target, kind == PixelKind::RGB565 ? 16 : 32);
    // The constructor loads the cursor frames, so the files and the root directory must be in
    // place by now.
    CDirectInput input;
    ASSERT_EQ(input.cursor_width, 32.0f);
    ASSERT_EQ(input.cursor_height, 32.0f);
    for (TEXTURE_ENTRY* frame : input.cursor_textures) {
      ASSERT_NE(frame, nullptr);
      ASSERT_EQ(HOLVA_RestoreTexture(s.dev, frame), 0);
      EXPECT_EQ(frame->colour_keyed, 1);         // the black around the arrow
      EXPECT_EQ(frame->keyed_without_bias, 1);   // an interface image
      EXPECT_EQ(frame->surface_width, 32);
    }
    s.Begin(0xFF606060u);
    s.RS(D3DRENDERSTATE_ZENABLE, 0);
    // Point filtering with a 32-pixel frame on a 32-pixel rectangle keeps each texel exact, so the
    // keyed edges do not blend with the grey.
    s.TSS(0, D3DTSS_MAGFILTER, D3DTFG_POINT);
    s.TSS(0, D3DTSS_MINFILTER, D3DTFN_POINT);
    // Four columns and two rows at steps of 38 pixels: the last frame starts at 118, 42 and ends
    // at 150, 74, inside the 160 x 80 target.
    for (int i = 0; i < INPUT_CURSOR_FRAMES; ++i)
      HOLVA_DrawTexturedRect(s.dev, 4.0f + 38 * (i % 4), 4.0f + 38 * (i / 4), input.cursor_width, input.cursor_height,
                             0, input.cursor_textures[i], 0xFFFFFFFFu);
    s.End();
    const std::string name = std::string("Cursor_") + (kind == PixelKind::RGB565 ? "16" : "32");
    // An empty text from the comparison means that the image matches.
    EXPECT_EQ(golden::CompareIn(drawtest::kGoldenFolder, name, s.target), "");
    // The frames were restored on this pass's device, so they are deleted before its scene ends
    // and the next pass loads its own.
    Tex_DeleteAll();
  }
}

}  // namespace
