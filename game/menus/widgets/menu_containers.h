// The three holders of menu elements: the main page (CMenuState: a full-screen background and
// its column of entries), the panel that slides in from the left (CWindowMenu) and one page of
// that panel (CWindowMenuConsole), which also runs text entry and key capture. Each owns the
// elements added to it and destroys them with itself. Covers menu_all_zone.cpp,
// menu_state_page.cpp, window_menu.cpp, window_menu_console.cpp, console_text_entry.cpp and
// console_key_capture.cpp. Main thread only.
#pragma once

#include <vector>

#include "game/menus/widgets/menu_widgets.h"

// An owned list of elements.
class CMenuAllZone {
 public:
  CMenuAllZone() = default;
  virtual ~CMenuAllZone();
  CMenuAllZone(const CMenuAllZone&) = delete;
  CMenuAllZone& operator=(const CMenuAllZone&) = delete;

  void Add(CMenuElement* element);
  // The first element that is clickable and enabled and whose own hit test answers (a
  // panel answers its child), or null.
  CMenuElement* HitTest(s32 x, s32 y) const;
  CMenuElement* GetZone(size_t i) const { return i < zones.size() ? zones[i] : nullptr; }
  size_t Count() const { return zones.size(); }
  CMenuElement* FindById(s32 id) const;
  void Offset(s32 dx, s32 dy);

  std::vector<CMenuElement*> zones;
};

// The main page.
class CMenuState {
 public:
  explicit CMenuState(s32 menu_mode);
  virtual ~CMenuState();
  CMenuState(const CMenuState&) = delete;
  CMenuState& operator=(const CMenuState&) = delete;

  void AddZone(CMenuElement* element) { zones.Add(element); }
  // The element under the mouse becomes the hovered one; a left press over it clicks it and
  // answers its target page, else MENU_PAGE_NONE.
  s32 Tick(s32 elapsed_ms);
  // The background over the whole screen, every entry ticked and drawn, the hovered one
  // highlighted.
  void Draw();

  bool rebuild_requested = false;
  s32 mode_at_creation;
  s32 page = MENU_PAGE_NONE;
  s32 remembered_console_page = MENU_PAGE_NONE;
  TEXTURE_ENTRY* background = nullptr;
  CMenuAllZone zones;
  CMenuElement* hovered = nullptr;
  float timer = 0;  // grows by elapsed / 700 each tick
  s32 spare = -1;
};

class CWindowMenuConsole;

// The panel: its consoles, one shown at a time, sliding in from the left.
class CWindowMenu {
 public:
  // Position and size in the 640 x 480 frame, scaled here.
  CWindowMenu(float x, float y, float width, float height, s32 page);
  virtual ~CWindowMenu();
  CWindowMenu(const CWindowMenu&) = delete;
  CWindowMenu& operator=(const CWindowMenu&) = delete;

  void AddConsole(CWindowMenuConsole* console);
  // The slide: x = sin(angle) x amplitude + start, then the angle grows by elapsed x 0.08
  // degrees up to 90, so the panel stands in place after 1125 ms.
  void Update(s32 elapsed_ms);
  // Runs the console of the current page (when sliding is enabled) and draws it; a page it
  // answers becomes the current page. Answers that page or MENU_PAGE_NONE.
  s32 Render();

  std::vector<CWindowMenuConsole*> consoles;
  float x, y, width, height;
  s32 page;
  float slide_start;      // -width
  float slide_amplitude;  // width + x
  float slide_angle = 0;  // degrees
  float slide_x;          // where the panel stands now
  s32 current_page = MENU_PAGE_NONE;
  bool slide_enabled = true;
  bool page_changed = false;
};

// One page of the panel. Its elements are placed relative to it and move with it.
class CWindowMenuConsole {
 public:
  // Position and size in the 640 x 480 frame, scaled here.
  CWindowMenuConsole(float x, float y, float width, float height, s32 page);
  virtual ~CWindowMenuConsole();
  CWindowMenuConsole(const CWindowMenuConsole&) = delete;
  CWindowMenuConsole& operator=(const CWindowMenuConsole&) = delete;

  // At its own position, relative to the console (layout 0).
  void AddMenuAt(CMenuElement* element);
  // Stacked below the elements added before (layout 2); centred as well (layout 1).
  void AddMenu(CMenuElement* element);
  void AddMenuCentered(CMenuElement* element);
  // x = (console width - element width) / 2 relative to the console, not below 0; marks the
  // element centred.
  void CenterElement(CMenuElement* element);

  // Once a frame for the panel's current page: moves to the panel's position, then runs the
  // element under the mouse (double click, click, arrow keys) or a shortcut. Answers the page
  // a click chose, or MENU_PAGE_NONE.
  s32 Update(float panel_x, float panel_y);
  // Draws the console and its elements, then runs the text entry or key capture of the
  // selected element. Answers how many elements were not enabled.
  s32 Render();

  bool active = true;
  bool parity = false;  // flips every update
  s32 pos_x, pos_y;          // where it stands now (screen pixels)
  float origin_x, origin_y;  // its place relative to the panel
  s32 width, height;
  s32 spacing = 10;
  s32 page;
  CMenuAllZone zones;
  CMenuElement* selected = nullptr;
  bool busy = false;
  TEXTURE_ENTRY* background = nullptr;
  TEXTURE_ENTRY* border = nullptr;
  s32 selected_slot = 0;
  bool mouse_armed = false;  // the capture saw its first mouse event (the click that started it)

 private:
  s32 RunDoubleClick(CMenuElement* element);
  void DrawBackground() const;
  void RunTextEntry(CMenuElementText* field);
  void EndTextEntry(CMenuElementText* field);
  void RunKeyCapture(CMenuElementText* field);
  void EndKeyCapture(CMenuElementText* field, s32 code);
  float next_y_;  // where the next stacked element goes (screen pixels, relative to the console)
};

// The element ids 35 to 114 of the key fields: the first key of action a is 35 + 2a, its
// second key 36 + 2a.
constexpr s32 MENU_KEY_FIELD_FIRST = 35;
constexpr s32 MENU_KEY_FIELD_LAST = 114;
constexpr s32 MENU_RESET_KEYS_ID = 116;
// The ids of action_combine's two fields: they take mouse buttons only.
constexpr s32 MENU_COMBINE_FIELD_0 = 57, MENU_COMBINE_FIELD_1 = 58;
