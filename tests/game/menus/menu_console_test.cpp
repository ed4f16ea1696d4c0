// A console run frame by frame as the panel runs it: the order in which it serves the mouse,
// the keys and the shortcuts, typing into the name field, capturing keys into key fields, and
// the panel's slide.
#include <string>
#include <vector>

#include "app/localisation/localisation.h"
#include "game/menus/menu_config.h"
#include "tests/game/menus/menu_widget_fixture.h"

namespace {

using menutest::MenuWidgets;
namespace di = platform::dinput;

std::vector<std::string> g_log;

bool LogClick(CMenuElement*) {
  g_log.push_back("click");
  return false;
}
bool LogDouble(CMenuElement*) {
  g_log.push_back("double");
  return false;
}
bool LogSlider(CMenuElement*) {
  g_log.push_back("slider");
  return false;
}
bool LogBack(CMenuElement*) {
  g_log.push_back("back");
  return false;
}

class Console : public MenuWidgets {
 protected:
  void SetUp() override {
    MenuWidgets::SetUp();
    g_log.clear();
    console_ = std::make_unique<CWindowMenuConsole>(0, 0, 321, 446, 13);
  }
  void TearDown() override {
    console_.reset();
    delete g_menu_config;
    g_menu_config = nullptr;
    ORV_LOCALISATION_Release();
    MenuWidgets::TearDown();
  }
  // One frame of the console at the panel's place (0, 0): its update, then its drawing.
  s32 Run() {
    Frame();
    const s32 page = console_->Update(0, 0);
    console_->Render();
    return page;
  }
  // The mouse over the element, pressed for one frame and let go in the next: a click of its
  // own, long enough after the one before not to make a double click with it.
  s32 ClickOn(const CMenuElement* e) {
    Wait(400);
    MoveMouse(e->rect.left + 2, e->rect.top + 2);
    Button(0, true);
    const s32 page = Run();
    Button(0, false);
    Run();
    return page;
  }
  s32 TapKey(u8 code) {
    Key(code, true);
    const s32 page = Run();
    Key(code, false);
    Run();
    return page;
  }
  CMenuElementText* Field(s32 id, float x, float y) {
    CMenuElementText* f = Text(id, "---", x, y);
    f->edit_state = MENU_EDIT_KEY;
    console_->AddMenuAt(f);
    return f;
  }
  std::unique_ptr<CWindowMenuConsole> console_;
};

TEST_F(Console, ServesADoubleClickThenAClickThenTheArrowKeysThenTheShortcuts) {
  ORV_MENU_SetAction(MENU_ON_TEXT_CLICK, 15, LogClick);
  ORV_MENU_SetAction(MENU_ON_TEXT_DOUBLE_CLICK, 15, LogDouble);
  ORV_MENU_SetAction(MENU_ON_SLIDER, 24, LogSlider);
  ORV_MENU_SetAction(MENU_ON_CHECK, -1, LogBack);
  CMenuElementText* entry = Text(15, "Video", 10, 100, 13);
  auto* slider = new CMenuSlider(24, 10, 10);
  auto* back = new CMenuCheckButton(-1, 10, 190, 16, Bitmap(SAMPLE_MENU_CHECK_OFF), nullptr, nullptr);
  back->target_page = 12;
  back->SetShortcut(di::DIK_ESCAPE);
  console_->AddMenuAt(entry);
  console_->AddMenuAt(slider);
  console_->AddMenuAt(back);

  // A press clicks and answers the target; the second press within 300 ms is a double click.
  MoveMouse(entry->rect.left + 2, entry->rect.top + 2);
  Button(0, true);
  EXPECT_EQ(Run(), 13);
  Button(0, false);
  EXPECT_EQ(Run(), MENU_PAGE_NONE);
  Button(0, true);
  EXPECT_EQ(Run(), 13);
  Button(0, false);
  Run();
  EXPECT_EQ(g_log, (std::vector<std::string>{"click", "double"}));

  // Nothing pressed: the arrow keys move the element under the mouse and apply nothing.
  g_log.clear();
  MoveMouse(slider->rect.left + 50, slider->rect.top + 2);
  slider->value = 3;
  EXPECT_EQ(TapKey(di::DIK_RIGHT), MENU_PAGE_NONE);
  EXPECT_EQ(slider->value, 4);
  EXPECT_TRUE(g_log.empty());

  // A shortcut clicks its element when its key goes up; a click under the mouse goes first.
  MoveMouse(300, 300);
  Key(di::DIK_ESCAPE, true);
  EXPECT_EQ(Run(), MENU_PAGE_NONE);
  Key(di::DIK_ESCAPE, false);
  EXPECT_EQ(Run(), 12);
  EXPECT_EQ(g_log, (std::vector<std::string>{"back"}));
  g_log.clear();
  Key(di::DIK_ESCAPE, true);
  Run();
  Key(di::DIK_ESCAPE, false);
  MoveMouse(entry->rect.left + 2, entry->rect.top + 2);
  Button(0, true);
  EXPECT_EQ(Run(), 13);
  EXPECT_EQ(g_log, (std::vector<std::string>{"click"}));
}

TEST_F(Console, WhileTypingTheConsoleAnswersNothingElse) {
  ORV_MENU_SetAction(MENU_ON_TEXT_CLICK, 15, LogClick);
  ORV_MENU_SetAction(MENU_ON_CHECK, -1, LogBack);
  CMenuElementText* entry = Text(15, "Video", 10, 100, 13);
  CMenuElementText* name = Text(-1, "Save", 10, 200);
  name->edit_state = MENU_EDIT_TEXT;
  auto* back = new CMenuCheckButton(-1, 10, 190, 16, Bitmap(SAMPLE_MENU_CHECK_OFF), nullptr, nullptr);
  back->SetShortcut(di::DIK_F1);
  console_->AddMenuAt(entry);
  console_->AddMenuAt(name);
  console_->AddMenuAt(back);
  ClickOn(name);
  ASSERT_EQ(name->edit_state, MENU_EDIT_TYPING);
  EXPECT_TRUE(console_->busy);
  EXPECT_EQ(ClickOn(entry), MENU_PAGE_NONE);
  EXPECT_EQ(TapKey(di::DIK_F1), MENU_PAGE_NONE);
  EXPECT_TRUE(g_log.empty());
  EXPECT_EQ(console_->selected, name);
  TapKey(di::DIK_X);
  EXPECT_EQ(name->text, u"Savex");
  Key(di::DIK_RETURN, true);
  Run();
  EXPECT_EQ(name->edit_state, MENU_EDIT_TEXT);
  EXPECT_FALSE(console_->busy);
  EXPECT_EQ(console_->selected, nullptr);
  Key(di::DIK_RETURN, false);
  MoveMouse(400, 470);  // over nothing
  Run();
  EXPECT_EQ(TapKey(di::DIK_F1), MENU_PAGE_NONE);
  EXPECT_EQ(g_log, (std::vector<std::string>{"back"}));
}

TEST_F(Console, TypingTranslatesKeysAndKeepsTheNameCentredWithinTheConsole) {
  dir_.Write("game/localisation/utext_english.ini", [] {
    const std::u16string t = u"\uFEFF[system_menu_editquest_newsavegame]\r\nstring=New save\r\n";
    std::vector<u8> b;
    for (char16_t c : t) {
      b.push_back(static_cast<u8>(c & 0xFF));
      b.push_back(static_cast<u8>(c >> 8));
    }
    return b;
  }());
  platform::fs::InvalidateCache();
  ORV_LOCALISATION_Load("english");
  di::SetKeyboardLayout({{di::DIK_A, U'a'}, {di::DIK_B, U'b'}, {di::DIK_W, U'w'}, {di::DIK_1, U'1'}});
  CMenuElementText* name = Text(-1, "N", 0, 200);
  name->edit_state = MENU_EDIT_TEXT;
  console_->AddMenuCentered(name);
  struct Step {
    std::vector<u8> keys;  // held together, the last one pressed last
    const char16_t* text;
  } steps[] = {
      {{di::DIK_BACK}, u""},
      {{di::DIK_LSHIFT, di::DIK_A}, u"A"},
      {{di::DIK_B}, u"Ab"},
      {{di::DIK_LSHIFT, di::DIK_1}, u"Ab!"},
      {{di::DIK_NUMPAD7}, u"Ab!7"},
      {{di::DIK_DECIMAL}, u"Ab!7."},
      {{di::DIK_DIVIDE}, u"Ab!7./"},
      {{di::DIK_TAB}, u"Ab!7./"},
      {{di::DIK_MULTIPLY}, u"Ab!7./"},
      {{di::DIK_F5}, u"Ab!7./"},
      {{di::DIK_SPACE}, u"Ab!7./ "},
      {{di::DIK_BACK}, u"Ab!7./"},
  };
  ClickOn(name);
  ASSERT_EQ(name->edit_state, MENU_EDIT_TYPING);
  for (const Step& s : steps) {
    for (u8 k : s.keys) {
      Key(k, true);
      Run();
    }
    for (u8 k : s.keys) Key(k, false);
    Run();
    EXPECT_EQ(name->text, s.text);
    EXPECT_LE(std::abs(name->rect.left - (321 - ORV_MENU_ZoneWidth(name)) / 2), 0) << "re-centred";
  }
  // A name that fills the console takes no more characters.
  s32 width = 0;
  for (int i = 0; i < 40; ++i) {
    TapKey(di::DIK_W);
    EXPECT_LE(ORV_MENU_ZoneWidth(name), 321 - 64);
    EXPECT_GE(ORV_MENU_ZoneWidth(name), width);
    width = ORV_MENU_ZoneWidth(name);
  }
  const std::u16string full = name->text;
  EXPECT_LT(full.size(), 6u + 40u) << "the characters that would overflow were dropped";
  TapKey(di::DIK_W);
  EXPECT_EQ(name->text, full);
  // Escape ends it too; an emptied name takes the localised default.
  for (size_t i = 0; i < full.size(); ++i) TapKey(di::DIK_BACK);
  EXPECT_EQ(name->text, u"");
  TapKey(di::DIK_ESCAPE);
  EXPECT_EQ(name->edit_state, MENU_EDIT_TEXT);
  EXPECT_EQ(name->text, u"New save");
  EXPECT_FALSE(console_->busy);
}

TEST_F(Console, KeyCaptureTakesCombinationsModifiersAloneAndMouseButtonsAsTheRulesSay) {
  g_menu_config = new CMenuConfig();
  CMenuElementText* jump0 = Field(35, 150, 10);
  Field(36, 245, 10);
  CMenuElementText* stealth0 = Field(39, 150, 40);
  CMenuElementText* crouch0 = Field(53, 150, 70);
  CMenuElementText* combine0 = Field(57, 150, 100);
  CMenuElementText* reset = Text(MENU_RESET_KEYS_ID, "Default", 100, 380);
  console_->AddMenuAt(reset);
  g_menu_config->ShowKeysInConsole(console_.get());
  EXPECT_EQ(jump0->text, ORV_INPUT_KeyName(0x39));
  const KEY_BINDING* keys = g_menu_config->keys;

  // Shift held, then A: the combination the input layer reports.
  ClickOn(crouch0);
  ASSERT_EQ(crouch0->edit_state, MENU_EDIT_CAPTURING);
  const COLORREF blink = crouch0->highlight_colour;
  Run();
  EXPECT_NE(crouch0->highlight_colour, blink) << "blinks with the frames";
  Key(di::DIK_LSHIFT, true);
  Run();
  EXPECT_EQ(crouch0->edit_state, MENU_EDIT_CAPTURING) << "a modifier held alone is no key";
  Key(di::DIK_A, true);
  Run();
  EXPECT_EQ(keys[9].key0, 0x1E | (0x2A << 16));
  EXPECT_EQ(crouch0->edit_state, MENU_EDIT_KEY);
  EXPECT_EQ(crouch0->text, ORV_INPUT_KeyName(0x1E | (0x2A << 16)));
  EXPECT_EQ(crouch0->highlight_colour, 0xFFFFFFu) << "its highlight back from the kept colour";
  EXPECT_FALSE(console_->busy);
  Key(di::DIK_A, false);
  Key(di::DIK_LSHIFT, false);
  Run();

  // Shift pressed and let go alone: the left Shift key, taken from stealth_mode, whose field
  // shows the change at once.
  ClickOn(crouch0);
  Key(di::DIK_LSHIFT, true);
  Run();
  Key(di::DIK_LSHIFT, false);
  Run();
  EXPECT_EQ(keys[9].key0, 0x2A);
  EXPECT_NE(keys[2].key0, 0x2A);
  EXPECT_EQ(stealth0->text, ORV_INPUT_KeyName(keys[2].key0));

  // action_combine takes no keyboard key, and not the click that started the capture.
  ClickOn(combine0);
  TapKey(di::DIK_K);
  EXPECT_EQ(combine0->edit_state, MENU_EDIT_CAPTURING);
  EXPECT_EQ(keys[11].key0, INPUT_CODE_MOUSE);
  Button(1, true);
  Run();
  Button(1, false);
  EXPECT_EQ(keys[11].key0, INPUT_CODE_MOUSE + 1);
  EXPECT_EQ(combine0->edit_state, MENU_EDIT_KEY);

  // Another field takes the wheel once its starting click is past.
  ClickOn(jump0);
  di::InjectMouseWheel(-120, time_ms_);
  Run();
  EXPECT_EQ(keys[0].key0, INPUT_CODE_WHEEL_DOWN);
  EXPECT_EQ(jump0->text, ORV_INPUT_KeyName(INPUT_CODE_WHEEL_DOWN));

  // The reset entry brings the defaults back into every field.
  ClickOn(reset);
  EXPECT_EQ(keys[0].key0, 0x39);
  EXPECT_EQ(jump0->text, ORV_INPUT_KeyName(0x39));
  EXPECT_EQ(crouch0->text, ORV_INPUT_KeyName(g_menu_config->default_keys[9].key0));
}

TEST_F(Console, ThePanelSlidesInPlaceAfter1125MsAndFollowsThePageItsConsoleAnswers) {
  KREPA_SetScreenMetrics(800, 600);
  CWindowMenu panel(20, 25, 321, 430, 12);
  EXPECT_EQ(panel.x, 25.0f);
  EXPECT_EQ(panel.slide_start, -panel.width);
  panel.Update(1124);
  panel.Update(0);
  EXPECT_LT(panel.slide_x, 25.0f);
  EXPECT_GT(panel.slide_x, 24.0f);
  panel.Update(1);
  panel.Update(16);
  EXPECT_EQ(panel.slide_x, 25.0f);
  EXPECT_EQ(panel.slide_angle, 90.0f);
  KREPA_SetScreenMetrics(640, 480);

  auto* console = new CWindowMenuConsole(0, 4, 321, 446, 12);
  CMenuElementText* video = Text(-1, "Video", 20, 20, 13);
  console->AddMenuAt(video);
  panel.AddConsole(console);
  panel.current_page = 12;
  Frame();
  EXPECT_EQ(panel.Render(), MENU_PAGE_NONE);
  EXPECT_EQ(console->pos_x, 25) << "the console stands at the panel's place";
  EXPECT_EQ(console->pos_y, static_cast<s32>(panel.y + 4));
  MoveMouse(video->rect.left + 2, video->rect.top + 2);
  Button(0, true);
  Frame();
  EXPECT_EQ(panel.Render(), 13);
  EXPECT_EQ(panel.current_page, 13);
  EXPECT_TRUE(panel.page_changed);
  Frame();
  EXPECT_EQ(panel.Render(), MENU_PAGE_NONE) << "no console for page 13";
  EXPECT_FALSE(panel.page_changed);
}

}  // namespace
