// The widgets one by one: what a click, the arrow keys and the hit test do to each, what
// their clicks hand to the actions by id, and that a destroyed element leaves no reference.
#include <vector>

#include "tests/game/menus/menu_widget_fixture.h"

namespace {

using menutest::MenuWidgets;
namespace di = platform::dinput;

// What the actions by id were handed: the element, and the value it showed then.
struct Seen {
  // Kept only to compare addresses; the record does not own the element, which may be gone by the
  // next case.
  CMenuElement* element;
  s32 value;
};
std::vector<Seen> g_seen;

// The cast is unchecked, so this may be installed only for ids that belong to sliders. The other
// recorders rely on their own widget kinds in the same way.
bool RecordSlider(CMenuElement* e) {
  g_seen.push_back({e, static_cast<CMenuSlider*>(e)->value});
  return false;
}
bool RecordSelector(CMenuElement* e) {
  g_seen.push_back({e, static_cast<CMenuSliderText*>(e)->index});
  return false;
}
bool RecordCheck(CMenuElement* e) {
  g_seen.push_back({e, static_cast<CMenuCheckButton*>(e)->state});
  return false;
}
// A text has no value to record, hence 0. Returning true lets a test tell a click that ran this
// action from one that found none, which answers false.
bool RecordText(CMenuElement* e) {
  g_seen.push_back({e, 0});
  return true;  // keeps the console busy
}

class Widgets : public MenuWidgets {
 protected:
  void SetUp() override {
    MenuWidgets::SetUp();
    // The list is global and outlives each test, so records of an earlier test would upset the
    // counts.
    g_seen.clear();
  }
  // The mouse there, polled.
  void PointAt(s32 x, s32 y) {
    MoveMouse(x, y);
    Frame();
  }
};

// A slider built at (100, 50): a 16-pixel arrow, ten cells of 10, the other arrow.
TEST_F(Widgets, SliderClicksMoveTheValueOnlyOnTheArrowsAndStayInTheRange) {
  // With the arrow 16 wide, the left one spans 100 to 116, the cells 116 to 216 and the right one
  // 216 to 232. So x = 116 still lowers 5 to 4, while 170 hits neither arrow.
  struct Case {
    const char* what;
    s32 value, x, expected;
  } cases[] = {
      {"right arrow at 10 stays 10", 10, 224, 10},
      {"left arrow at 0 stays 0", 0, 104, 0},
      {"left arrow lowers", 5, 108, 4},
      {"right arrow raises", 5, 226, 6},
      {"between the arrows nothing changes", 5, 170, 5},
      {"the arrows' inclusive edges", 5, 116, 4},
  };
  // Replaces the action for this id until the fixture's TearDown installs the menu's actions
  // again.
  ORV_MENU_SetAction(MENU_ON_SLIDER, 24, RecordSlider);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CMenuSlider slider(24, 100, 50);
    ASSERT_EQ(slider.rect.left, 100);
    ASSERT_EQ(slider.rect.right, 232);
    ASSERT_EQ(slider.rect.bottom, 66);
    slider.value = c.value;
    // Emptied for each case, so that a size of 1 below means this click ran the action exactly
    // once.
    g_seen.clear();
    PointAt(c.x, 58);
    slider.Click();
    EXPECT_EQ(slider.value, c.expected);
    // The click is applied by id, with the new value, whether it changed or not.
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].value, c.expected);
  }
}

TEST_F(Widgets, ArrowKeysMoveSlidersAndSelectorsWithoutApplying) {
  ORV_MENU_SetAction(MENU_ON_SLIDER, 24, RecordSlider);
  ORV_MENU_SetAction(MENU_ON_SELECTOR, 16, RecordSelector);
  CMenuSlider slider(24, 0, 0);
  slider.value = 10;
  CMenuSliderText selector(16, 0, 100);
  for (const char* c : {"640x480", "800x600", "1024x768"}) selector.AddText(Text(-1, c));
  // Both widgets read the same polled press: the slider is already at its top value of 10 and
  // stays, the selector goes from 0 to 1.
  Key(di::DIK_RIGHT, true);
  Frame();
  slider.AdjustByKeys();
  selector.AdjustByKeys();
  EXPECT_EQ(slider.value, 10);
  EXPECT_EQ(selector.index, 1);
  slider.AdjustByKeys();  // held: no new press
  EXPECT_EQ(slider.value, 10);
  // This release is polled in the same frame as the left press. Tap leaves the release of the left
  // key unpolled, so both widgets still see that press as new.
  Key(di::DIK_RIGHT, false);
  Tap(di::DIK_LEFT);
  slider.AdjustByKeys();
  selector.AdjustByKeys();
  EXPECT_EQ(slider.value, 9);
  EXPECT_EQ(selector.index, 0);
  EXPECT_EQ(selector.kept_index, 0) << "the index before the first change";
  // Both recorders are installed, so an empty list shows that the keys changed the values without
  // running the actions.
  EXPECT_TRUE(g_seen.empty());
}

TEST_F(Widgets, SelectorStaysInItsChoicesAndKeepsTheIndexBeforeTheFirstClick) {
  ORV_MENU_SetAction(MENU_ON_SELECTOR, 17, RecordSelector);
  CMenuSliderText selector(17, 100, 50);
  for (const char* c : {"16", "24", "32"}) selector.AddText(Text(-1, c));
  // Copies, not references: the last check compares the moved right arrow with the place it had
  // here.
  const RECT left = selector.left_arrow->rect, right = selector.right_arrow->rect;
  // The choices stand centred between the arrows.
  for (const CMenuElementText* c : selector.choices) {
    EXPECT_GE(c->rect.left, left.right);
    EXPECT_LE(c->rect.right, right.left);
    // The gaps on both sides may differ by one pixel, since an odd remainder cannot be halved in
    // whole pixels.
    EXPECT_LE(std::abs((c->rect.left - left.right) - (right.left - c->rect.right)), 1);
  }
  // Set directly, so kept_index is not touched; the click that follows records 2 there even though
  // the index cannot rise.
  selector.index = 2;
  PointAt(right.left + 4, right.top + 4);
  selector.Click();
  EXPECT_EQ(selector.index, 2) << "the last choice plus right stays";
  EXPECT_EQ(selector.kept_index, 2);
  PointAt(left.left + 4, left.top + 4);
  // Three clicks lead from 2 to 1, to 0 and again to 0. With the click on the right arrow that
  // makes four records, as clicks without a change are applied too.
  selector.Click();
  selector.Click();
  selector.Click();
  EXPECT_EQ(selector.index, 0);
  EXPECT_EQ(selector.kept_index, 2) << "kept from the first click on";
  ASSERT_EQ(g_seen.size(), 4u);
  EXPECT_EQ(g_seen.back().value, 0);
  // A minimum width moves the right arrow out and the choices with the middle.
  const s32 before = ORV_MENU_ZoneWidth(&selector);
  selector.SetMinWidth(before + 40);
  EXPECT_EQ(ORV_MENU_ZoneWidth(&selector), before + 40);
  EXPECT_EQ(selector.right_arrow->rect.left, right.left + 40);
}

TEST_F(Widgets, CheckButtonsLayOutAtTwiceTheirPlaceScaledAndCycleTheirStates) {
  ORV_MENU_SetAction(MENU_ON_CHECK, 27, RecordCheck);
  // Set before the button is built, because its rectangle follows the screen size. The scale is
  // 800 / 640 = 1.25, so 10 * 2 * 1.25 = 25, 190 * 2 * 1.25 = 475 and the size 16 becomes 20.
  KREPA_SetScreenMetrics(800, 600);
  // A back button built at (10, 190) stands at (20, 380) of the 640 x 480 frame, scaled.
  CMenuCheckButton back(-1, 10, 190, 16, Bitmap(SAMPLE_MENU_CHECK_OFF), nullptr, nullptr);
  EXPECT_EQ(back.rect.left, 25);
  EXPECT_EQ(back.rect.top, 475);
  EXPECT_EQ(ORV_MENU_ZoneWidth(&back), 20);
  back.Click();
  EXPECT_EQ(back.state, 0) << "one bitmap: the state stays";
  KREPA_SetScreenMetrics(640, 480);

  // The box's 100 is doubled to 200, the same height at which the label is built; the label's own
  // place is not doubled.
  CMenuCheckButton check(27, 0, 100, 16, Bitmap(SAMPLE_MENU_CHECK_OFF), Bitmap(SAMPLE_MENU_CHECK_ON),
                         Text(-1, "Show crosshair", 20, 200));
  // The label left, the box in the check column, the rectangle around both.
  EXPECT_EQ(check.rect.left, 0);
  EXPECT_EQ(check.rect.right, MENU_CHECK_COLUMN);
  EXPECT_EQ(check.label->rect.left, 20);
  EXPECT_GE(check.label->rect.top, check.rect.top);
  EXPECT_LE(check.label->rect.bottom, check.rect.bottom);
  for (s32 expected : {1, 0, 1}) {
    check.Click();
    EXPECT_EQ(check.state, expected);
  }
  // Three clicks later this is still the state before the first one.
  EXPECT_EQ(check.kept_state, 0);
  ASSERT_EQ(g_seen.size(), 3u);
  EXPECT_EQ(g_seen[0].value, 1) << "applied with the new state";
  check.Offset(5, 7);
  EXPECT_EQ(check.label->rect.left, 25) << "the label moves with its box";
}

TEST_F(Widgets, ButtonsCycleTheirTextsAndCoverTheirBitmaps) {
  const std::u16string first = u"Low";
  CMenuButton button(-1, font_, 12, 30, 40, &first, 1.0f, Bitmap(SAMPLE_MENU_CHECK_OFF), Bitmap(SAMPLE_MENU_CHECK_ON));
  EXPECT_GE(ORV_MENU_ZoneWidth(&button), 32);
  EXPECT_GE(ORV_MENU_ZoneHeight(&button), 32);
  // The button grows to fit its widest text, even while a shorter one is showing.
  button.AddText(u"A much longer text than the bitmap");
  EXPECT_GT(ORV_MENU_ZoneWidth(&button), 100);
  // Two texts, so the index goes from 0 to 1 and wraps back to 0.
  button.Click();
  EXPECT_EQ(button.index, 1);
  button.Click();
  EXPECT_EQ(button.index, 0);
  EXPECT_EQ(button.CheckShortcut(), nullptr);
}

TEST_F(Widgets, AKeyFieldIsHitHalfALineAboveAndBelowItsText) {
  std::unique_ptr<CMenuElementText> field(Text(35, "---", 150, 100));
  std::unique_ptr<CMenuElementText> label(Text(-1, "jump", 20, 100));
  // Nothing here sets tall_hit; it is settled when the element is built.
  EXPECT_TRUE(field->tall_hit);
  EXPECT_FALSE(label->tall_hit);
  const s32 h = ORV_MENU_ZoneHeight(field.get());
  // Guards the cases below: with a tiny height, half a line would be too small to tell the tall
  // zone from the plain one.
  ASSERT_GT(h, 4);
  const s32 x = field->rect.left + 1;
  // For a height of 24 the field is hit from 88 to 136, both included, and missed at 87 and 137.
  // The label is missed at 88 and 136 as well.
  struct Case {
    s32 y;
    bool field_hit, label_hit;
  } cases[] = {
      {100 - h / 2, true, false}, {100 - h / 2 - 1, false, false}, {100, true, true},
      {100 + h + h / 2, true, false}, {100 + h + h / 2 + 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    EXPECT_EQ(field->HitTest(x, c.y) == field.get(), c.field_hit);
    EXPECT_EQ(label->HitTest(label->rect.left + 1, c.y) == label.get(), c.label_hit);
  }
  field->enabled = false;
  EXPECT_EQ(field->HitTest(x, 100), nullptr);
}

TEST_F(Widgets, EditableTextsStartTypingOrCaptureAndOtherTextsActById) {
  ORV_MENU_SetAction(MENU_ON_TEXT_CLICK, 15, RecordText);
  std::unique_ptr<CMenuElementText> entry(Text(15, "Video"));
  EXPECT_TRUE(entry->Click()) << "the action keeps the console busy";
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0].element, entry.get());

  g_seen.clear();
  // Same id as the recorded entry, so the empty list further down proves that the edit state is
  // looked at before the action.
  std::unique_ptr<CMenuElementText> name(Text(15, "Save"));
  name->edit_state = MENU_EDIT_TEXT;
  EXPECT_TRUE(name->Click());
  EXPECT_EQ(name->edit_state, MENU_EDIT_TYPING);
  std::unique_ptr<CMenuElementText> key(Text(15, "---"));
  key->edit_state = MENU_EDIT_KEY;
  key->highlight_colour = 0x123456;
  EXPECT_TRUE(key->Click());
  EXPECT_EQ(key->edit_state, MENU_EDIT_CAPTURING);
  // Starting a capture saves the highlight colour here.
  EXPECT_EQ(key->kept_colour, 0x123456u);
  EXPECT_TRUE(g_seen.empty()) << "starting to type or capture runs no action";

  std::unique_ptr<CMenuElementText> plain(Text(99, "Nothing"));
  EXPECT_FALSE(plain->Click()) << "no action installed: nothing, not busy";
}

TEST_F(Widgets, PanelsHitTheirChildrenMoveThemAndCentreThemVertically) {
  CMenuPanel panel;
  // The panel takes over the children added to it and destroys them with itself, so the test must
  // not delete them.
  CMenuElementText* label = Text(-1, "Gamma", 20, 0);
  label->Disable();
  auto* slider = new CMenuSlider(24, 200, 0);
  slider->Offset(0, -20);  // taller than the label's line, and above it
  panel.AddElement(label);
  panel.AddElement(slider);
  const s32 panel_middle = (panel.rect.top + panel.rect.bottom) / 2;
  EXPECT_LE(std::abs((label->rect.top + label->rect.bottom) / 2 - panel_middle), 1);
  EXPECT_EQ(panel.HitTest(label->rect.left + 2, label->rect.top + 2), nullptr) << "a grey label is not hit";
  EXPECT_EQ(panel.HitTest(slider->rect.left + 2, slider->rect.top + 2), slider);
  EXPECT_EQ(panel.FindById(24), slider);
  const RECT before = slider->rect;
  panel.Offset(10, 30);
  EXPECT_EQ(slider->rect.left, before.left + 10);
  // The arrow is a part of the slider, so the move has to pass through two levels, from panel to
  // slider to arrow.
  EXPECT_EQ(slider->left_arrow->rect.top, before.top + 30);

  auto* back = new CMenuCheckButton(-1, 10, 190, 16, Bitmap(SAMPLE_MENU_CHECK_OFF), nullptr, nullptr);
  back->SetShortcut(di::DIK_ESCAPE);
  panel.AddElementNoCenter(back);
  EXPECT_EQ(back->rect.top, 380) << "not centred";
  EXPECT_EQ(panel.CheckShortcut(), nullptr);
  // Tap polls only the press; its release waits for the next Frame, which is why the shortcut
  // answers one frame later.
  Tap(di::DIK_ESCAPE);
  EXPECT_EQ(panel.CheckShortcut(), nullptr) << "fires when the key goes up";
  Frame();
  EXPECT_EQ(panel.CheckShortcut(), back);
}

TEST_F(Widgets, ADestroyedElementLeavesNoReference) {
  // The console holds the panel and the bump button, and the panel holds two more elements, so the
  // delete has to reach both levels.
  auto* console = new CWindowMenuConsole(0, 4, 321, 446, 13);
  auto* panel = new CMenuPanel;
  auto* apply = Text(19, "Apply");
  auto* resolution = new CMenuSliderText(16, 0, 0);
  panel->AddElement(apply);
  panel->AddElement(resolution);
  console->AddMenu(panel);
  auto* bump = new CMenuCheckButton(20, 0, 0, 16, Bitmap(SAMPLE_MENU_CHECK_OFF), Bitmap(SAMPLE_MENU_CHECK_ON), nullptr);
  console->AddMenu(bump);
  // The resume text belongs to this state and not to the console, so it outlives the delete.
  CMenuState state(1);
  auto* resume = Text(1, "Resume");
  state.AddZone(resume);
  // Filled by position, so the values must keep the order of the struct's fields.
  menu_key_elements = {resume, nullptr, apply, resolution, nullptr, nullptr, bump};
  delete console;
  EXPECT_EQ(menu_key_elements.apply, nullptr);
  EXPECT_EQ(menu_key_elements.resolution, nullptr);
  EXPECT_EQ(menu_key_elements.bump, nullptr);
  EXPECT_EQ(menu_key_elements.resume, resume) << "what is not destroyed stays";
}

}  // namespace
