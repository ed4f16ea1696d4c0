// The widgets every menu page is built of: the hit-testing zone, and the elements derived from
// it (texts, bitmap buttons, 0..10 sliders, selectors over a list of texts, check buttons and
// panels that group other elements). One file per class (menu_zone.cpp, menu_text.cpp,
// menu_button.cpp, menu_slider.cpp, menu_selector.cpp, menu_check_button.cpp,
// menu_panel.cpp); their containers are in menu_containers.h.
//
// Positions are screen pixels: the page builder multiplies its 640 x 480 positions by the
// screen scales (screen_metrics) before it builds texts, buttons, sliders and selectors; a
// check button is built at a position of the 640 x 480 frame and lays itself out at twice it,
// scaled. Bitmaps are drawn at their image size times the screen scales. Colours are GDI
// colours (0x00BBGGRR). Every element is a plain heap object owned by exactly one container
// (or panel, slider or selector); destroying an element clears every menu-wide reference to
// it. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "app/text/text.h"
#include "platform/base/types.h"

struct TEXTURE_ENTRY;

constexpr s32 MENU_PAGE_NONE = 22;  // a result or target that changes no page
constexpr COLORREF MENU_COLOUR_NORMAL = 0x8ECCE8;
constexpr COLORREF MENU_COLOUR_DISABLED = 0x7F7F7F;
constexpr COLORREF MENU_COLOUR_HIGHLIGHT = 0xFFFFFF;

// How the console placed an element.
enum : s32 { MENU_LAYOUT_OWN = 0, MENU_LAYOUT_CENTRED = 1, MENU_LAYOUT_STACKED = 2 };
// Edit states of text elements: an editable text starts typing when clicked, a key field
// starts a key capture; 1 -> 3 -> 1 and 2 -> 4 -> 2.
enum : s32 {
  MENU_EDIT_NONE = 0,
  MENU_EDIT_TEXT = 1,
  MENU_EDIT_KEY = 2,
  MENU_EDIT_TYPING = 3,
  MENU_EDIT_CAPTURING = 4,
};

// A rectangle (edges inclusive) that answers a hit test.
class CMenuZone {
 public:
  CMenuZone();
  virtual ~CMenuZone();
  CMenuZone(const CMenuZone&) = delete;
  CMenuZone& operator=(const CMenuZone&) = delete;

  virtual void Offset(s32 dx, s32 dy);
  // Moves the top-left corner there, keeping the size (through Offset, so an element moves
  // what it holds with it).
  virtual void PlaceAt(float x, float y);
  // The hit value (the element itself) when enabled and inside, else null. A tall hit grows
  // the rectangle by half its height above and below.
  virtual CMenuZone* HitTest(s32 x, s32 y);

  bool enabled = true;
  bool clickable = true;  // a disabled (grey) element has it off
  bool tall_hit = false;
  CMenuZone* hit_value;   // this
  RECT rect{};
  s32 id = -1;            // action identifier, -1 none
  s32 user_value = 0;     // save rows keep their save-list index here
  s32 spare[2] = {};
};

s32 ORV_MENU_ZoneWidth(const CMenuZone* zone);
s32 ORV_MENU_ZoneHeight(const CMenuZone* zone);

class CMenuElement : public CMenuZone {
 public:
  explicit CMenuElement(s32 id);

  // The element when its shortcut key went up this frame, else null.
  virtual CMenuElement* CheckShortcut();
  // True keeps the console busy (typing, a key capture, a kept selection).
  virtual bool Click() = 0;
  virtual void Tick(s32 elapsed_ms) = 0;
  virtual void Draw() = 0;
  virtual void DrawHighlight() {}
  virtual void AdjustByKeys() {}
  virtual bool DoubleClick() { return false; }
  virtual CMenuElement* FindById(s32 wanted);

  void SetShortcut(s32 scan_code) { shortcut = scan_code; }
  void Enable() { clickable = true; }
  void Disable() { clickable = false; }

  s32 layout = MENU_LAYOUT_OWN;
  s32 edit_state = MENU_EDIT_NONE;
  s32 target_page = MENU_PAGE_NONE;
  s32 shortcut = -1;  // the scan code that clicks it, -1 none
};

class CMenuElementText : public CMenuElement {
 public:
  // The rectangle is the text's extent with the font at (x, y); the text "---" hits tall.
  CMenuElementText(s32 id, HFONT font, const std::u16string& text, float x, float y, COLORREF colour, float scale,
                   s32 target_page);
  // Replaces the text and measures the rectangle again from its top-left corner.
  void SetText(const std::u16string& new_text);

  bool Click() override;
  void Tick(s32) override {}
  void Draw() override;
  void DrawHighlight() override;
  bool DoubleClick() override;

  std::u16string text;
  HFONT font = nullptr;
  COLORREF colour;
  COLORREF kept_colour = 0xFFFFFF;  // set aside: the normal colour while greyed, a key field's highlight
  COLORREF highlight_colour = 0xFFFFFF;
  float scale;
  bool marked = false;  // drawn in the highlight colour (the selected save row)
  s32 length_plus_one = 1;
};

class CMenuButton : public CMenuElement {
 public:
  // The rectangle covers the text (when one is given) and both bitmaps at their scaled size.
  CMenuButton(s32 id, HFONT font, s32 target_page, float x, float y, const std::u16string* text, float scale,
              TEXTURE_ENTRY* bitmap, TEXTURE_ENTRY* highlight);
  // Appends a text; the rectangle grows to the widest and tallest text.
  void AddText(const std::u16string& text);
  // Moves the rectangle there, keeping at least the bitmaps' scaled size.
  void MoveTo(float x, float y);

  CMenuElement* CheckShortcut() override { return nullptr; }
  bool Click() override;  // the next text
  void Tick(s32) override {}
  void Draw() override;
  void DrawHighlight() override;

  std::vector<std::u16string> texts;
  s32 index = 0;
  TEXTURE_ENTRY* bitmap = nullptr;
  TEXTURE_ENTRY* highlight = nullptr;
  HFONT font = nullptr;
  float scale = 1.0f;
};

// Left and right arrows around ten cells; value 0..10.
class CMenuSlider : public CMenuElement {
 public:
  CMenuSlider(s32 id, float x, float y);
  ~CMenuSlider() override;

  void Offset(s32 dx, s32 dy) override;
  CMenuElement* CheckShortcut() override { return nullptr; }
  bool Click() override;
  void Tick(s32 elapsed_ms) override;
  void Draw() override;
  void DrawHighlight() override;
  void AdjustByKeys() override;

  CMenuButton* left_arrow;
  CMenuButton* right_arrow;
  TEXTURE_ENTRY* cell_on = nullptr;
  TEXTURE_ENTRY* cell_off = nullptr;
  s32 value = 0;
  s32 cell_width = 0;  // the wider cell bitmap, scaled

 private:
  void Step(s32 by);
};

// Left and right arrows around a list of choice texts, the current one centred between them.
class CMenuSliderText : public CMenuElement {
 public:
  CMenuSliderText(s32 id, float x, float y);
  ~CMenuSliderText() override;

  // Takes the choice; the space between the arrows grows to the widest choice.
  void AddText(CMenuElementText* choice);
  // The whole selector at least that wide (the space between the arrows grows).
  void SetMinWidth(s32 width);

  void Offset(s32 dx, s32 dy) override;
  CMenuElement* CheckShortcut() override { return nullptr; }
  bool Click() override;
  void Tick(s32 elapsed_ms) override;
  void Draw() override;
  void DrawHighlight() override;
  void AdjustByKeys() override;

  CMenuButton* left_arrow;
  CMenuButton* right_arrow;
  std::vector<CMenuElementText*> choices;
  s32 index = 0;
  s32 kept_index = -1;  // the index before the first click, for the video page's Back

 private:
  void Step(s32 by);
  void Arrange();
  s32 min_width_ = 0;
};

// One or two state bitmaps (state i draws bitmap i), an optional label left of the box.
class CMenuCheckButton : public CMenuElement {
 public:
  // Built at (x, y) of the 640 x 480 frame, laid out at (2x, 2y) scaled. bitmap_size is the
  // box's side in that frame; the box stands right-aligned in the rectangle, which reaches
  // the check column when there is a label.
  CMenuCheckButton(s32 id, float x, float y, s32 bitmap_size, TEXTURE_ENTRY* bitmap0, TEXTURE_ENTRY* bitmap1,
                   CMenuElementText* label);
  ~CMenuCheckButton() override;

  void Offset(s32 dx, s32 dy) override;
  bool Click() override;  // the next state, wrapping; then the action by id
  void Tick(s32) override {}
  void Draw() override;
  void DrawHighlight() override;

  s32 state = 0;
  s32 kept_state = -1;
  std::vector<TEXTURE_ENTRY*> bitmaps;
  s32 bitmap_size;
  CMenuElementText* label = nullptr;

 private:
  void DrawBox() const;
};

// Right edge of a labelled check button's box, in the 640 x 480 frame, from the button's own
// left edge: the boxes of a console's check rows stand in one column.
constexpr s32 MENU_CHECK_COLUMN = 300;

// Elements grouped in one rectangle that encloses them.
class CMenuPanel : public CMenuElement {
 public:
  CMenuPanel();
  ~CMenuPanel() override;

  // Takes the child and centres it vertically in the panel; NoCenter keeps its place.
  void AddElement(CMenuElement* child);
  void AddElementNoCenter(CMenuElement* child);

  void Offset(s32 dx, s32 dy) override;
  CMenuZone* HitTest(s32 x, s32 y) override;
  CMenuElement* CheckShortcut() override;
  bool Click() override { return false; }
  void Tick(s32 elapsed_ms) override;
  void Draw() override;
  CMenuElement* FindById(s32 wanted) override;

  std::vector<CMenuElement*> children;

 private:
  void Enclose();
  std::vector<bool> centred_;
};

// The elements other elements enable, disable or reset, each kept by the page that builds
// it; destroying an element clears the reference that names it.
struct MENU_KEY_ELEMENTS {
  CMenuElement* resume = nullptr;
  CMenuElement* load = nullptr;
  CMenuElement* apply = nullptr;
  CMenuElement* resolution = nullptr;
  CMenuElement* depth = nullptr;
  CMenuElement* texture = nullptr;
  CMenuElement* bump = nullptr;
};
extern MENU_KEY_ELEMENTS menu_key_elements;

// The text's extent with the font, measured on the back buffer's device context; nothing is
// written when there is no context.
void ORV_MENU_MeasureText(HFONT font, const std::u16string& text, s32* width, s32* height);
// Queues the text on the timed text list, drawn when the list is drawn at the end of the
// frame, in the rectangle (x, y) to (x + 999, y + 999) on a transparent background. The scale
// is not used.
void ORV_MENU_DrawText(HFONT font, float x, float y, float scale, const std::u16string& text, COLORREF colour);
// A menu bitmap through the texture list (restored on the application's device), or null
// when its image cannot be had: the element then shows no picture.
TEXTURE_ENTRY* ORV_MENU_LoadBitmap(const char* path);
// Whether widgets draw this frame: not while every texture is to be reloaded or the menu
// skips its drawing.
bool ORV_MENU_WidgetsMayDraw();
// A bitmap at its size times the screen scales.
float ORV_MENU_BitmapWidth(const TEXTURE_ENTRY* bitmap);
float ORV_MENU_BitmapHeight(const TEXTURE_ENTRY* bitmap);
// The arrow of a slider or selector under the mouse drawn again (its highlight).
void ORV_MENU_DrawArrowUnderMouse(CMenuButton* left, CMenuButton* right);
// -1 when Left went down this frame, 1 for Right, else 0 (Left first).
s32 ORV_MENU_ArrowKeyStep();
// Draws the bitmap additively (blending on with both factors one, off afterwards).
void ORV_MENU_DrawAdditive(const TEXTURE_ENTRY* bitmap, float x, float y, float w, float h, DWORD colour);
