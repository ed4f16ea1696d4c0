// Golden frames of the software device in 16 and 32 bits: a console holding every widget in
// its states over a coloured backdrop (which its background darkens), and the panel half-way
// through its slide.
#include <cmath>
#include <string>

#include "tests/game/menus/menu_widget_fixture.h"
#include "tests/platform/d3d/golden.h"

namespace {

using menutest::MenuWidgets;
namespace dd = platform::ddraw;

constexpr const char* kGoldenFolder = "tests/game/menus/golden";

struct Depth {
  dd::PixelKind kind;
  const char* suffix;
};
constexpr Depth kDepths[] = {{dd::PixelKind::XRGB8888, "32"}, {dd::PixelKind::RGB565, "16"}};

class MenuGolden : public MenuWidgets {
 protected:
  // A backdrop of colour bands for the console to darken.
  void Backdrop() {
    for (int band = 0; band < 8; ++band) {
      const u32 r = 40 + band * 25, g = 200 - band * 20, b = 90 + (band % 3) * 50;
      scene_->Quad(band * 80.0f, 0, band * 80.0f + 80.0f, 480, 0.5f, 0xFF000000u | (r << 16) | (g << 8) | b);
    }
  }
  // The frame: backdrop, what `draw` draws, then the queued texts onto the target.
  template <typename Draw>
  std::string Shoot(const std::string& name, Draw draw) {
    HOLVA_RestoreAllTextures(scene_->dev);  // the bitmaps on this test's device
    scene_->Begin(0xFF000000u);
    scene_->RS(platform::d3d::D3DRENDERSTATE_ZENABLE, 0);
    Backdrop();
    draw();
    scene_->End();
    ORV_TEXT_ListDraw(orv_timed_texts);
    return golden::CompareIn(kGoldenFolder, name, scene_->target);
  }

  // Every widget in its states, at the console's own positions.
  CWindowMenuConsole* EveryWidget() {
    auto* console = new CWindowMenuConsole(20, 20, 400, 440, 12);
    console->AddMenuAt(Text(-1, "A text", 20, 16));
    CMenuElementText* marked = Text(-1, "A marked row", 20, 46);
    marked->marked = true;
    console->AddMenuAt(marked);
    CMenuElementText* grey = Text(-1, "A grey entry", 20, 76);
    grey->colour = MENU_COLOUR_DISABLED;
    grey->Disable();
    console->AddMenuAt(grey);
    auto* slider = new CMenuSlider(-1, 20, 116);
    slider->value = 6;
    console->AddMenuAt(slider);
    auto* full = new CMenuSlider(-1, 20, 146);
    full->value = 10;
    console->AddMenuAt(full);
    auto* selector = new CMenuSliderText(-1, 20, 180);
    for (const char* c : {"640x480", "800x600", "1024x768"}) selector->AddText(Text(-1, c));
    selector->index = 1;
    console->AddMenuAt(selector);
    auto* off = new CMenuCheckButton(-1, 10, 110, 16, Bitmap(SAMPLE_MENU_CHECK_OFF), Bitmap(SAMPLE_MENU_CHECK_ON),
                                     Text(-1, "Check off", 40, 0));
    console->AddMenuAt(off);
    auto* on = new CMenuCheckButton(-1, 10, 125, 16, Bitmap(SAMPLE_MENU_CHECK_OFF), Bitmap(SAMPLE_MENU_CHECK_ON),
                                    Text(-1, "Check on", 40, 0));
    on->state = 1;
    console->AddMenuAt(on);
    auto* greyed = new CMenuCheckButton(-1, 10, 140, 16, Bitmap(SAMPLE_MENU_CHECK_OFF), Bitmap(SAMPLE_MENU_CHECK_ON),
                                        Text(-1, "Check grey", 40, 0));
    greyed->state = 1;
    greyed->Disable();
    console->AddMenuAt(greyed);
    const std::u16string button_text = u"Button";
    console->AddMenuAt(new CMenuButton(-1, font_, MENU_PAGE_NONE, 20, 320, &button_text, 1.0f,
                                       Bitmap(SAMPLE_MENU_ARROW_RIGHT), Bitmap(SAMPLE_MENU_ARROW_LEFT)));
    CMenuElementText* field = Text(35, "---", 200, 320);
    field->edit_state = MENU_EDIT_KEY;
    console->AddMenuAt(field);
    CMenuElementText* name = Text(-1, "Typed name", 20, 370);
    name->edit_state = MENU_EDIT_TEXT;
    console->AddMenuAt(name);
    return console;
  }
};

TEST_F(MenuGolden, AConsoleOfEveryWidgetInItsStates) {
  for (const Depth& d : kDepths) {
    MakeTarget(d.kind);
    std::unique_ptr<CWindowMenuConsole> console(EveryWidget());
    // The mouse over the full slider's right arrow: its highlight draws that arrow again.
    CMenuSlider* full = nullptr;
    for (CMenuElement* e : console->zones.zones)
      if (auto* s = dynamic_cast<CMenuSlider*>(e); s && s->value == 10) full = s;
    ASSERT_NE(full, nullptr);
    MoveMouse(full->right_arrow->rect.left + 3, full->right_arrow->rect.top + 3);
    Frame();
    console->Update(0, 0);
    EXPECT_EQ(Shoot(std::string("console_") + d.suffix, [&] { console->Render(); }), "") << d.suffix;
    ORV_TEXT_ListClear(orv_timed_texts);
    console.reset();
    Tex_DeleteAll();
  }
}

TEST_F(MenuGolden, ThePanelHalfWayThroughItsSlide) {
  for (const Depth& d : kDepths) {
    MakeTarget(d.kind);
    auto panel_ptr = std::make_unique<CWindowMenu>(20, 20, 400, 440, 12);
    CWindowMenu& panel = *panel_ptr;
    panel.AddConsole(EveryWidget());
    panel.current_page = 12;
    // Half-way in angle: 45 degrees after 562.5 ms.
    panel.Update(0);
    panel.Update(562);
    panel.Update(1);
    MoveMouse(639, 479);
    Frame();
    EXPECT_EQ(Shoot(std::string("panel_half_way_") + d.suffix, [&] { panel.Render(); }), "") << d.suffix;
    ORV_TEXT_ListClear(orv_timed_texts);
    panel_ptr.reset();
    Tex_DeleteAll();
  }
}

}  // namespace
