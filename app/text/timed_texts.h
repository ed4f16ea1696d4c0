// Timed texts: texts that appear after a delay, scroll upwards inside their clip rectangle and
// vanish when their time is up (or after one draw, when not persistent). The game's list is
// made with the fonts and aged and drawn every frame. Main thread only.
#pragma once

#include <vector>

#include "app/text/text.h"

struct TIMED_TEXT_ENTRY {
  s32 persistent = 0;  // 1 keeps the entry until its time is up; 0 draws it once
  HFONT font = nullptr;
  RECT rect;           // bottom becomes top + drawn height at every draw
  RECT clip;
  char16_t* text = nullptr;  // owned copy
  float scroll = 0.0f;       // pixels
  float scroll_speed = 0.0f;  // pixels per millisecond
  COLORREF colour = 0;
  COLORREF background = ORV_TEXT_TRANSPARENT;
  s32 start_delay = 0;  // milliseconds
  s32 remaining = 0;    // milliseconds
  s32 line_height = 0;
  s32 line_count = 0;
};

struct TIMED_TEXT_LIST {
  std::vector<TIMED_TEXT_ENTRY*> entries;  // in insertion order, owned
};

extern TIMED_TEXT_LIST* orv_timed_texts;        // the game's list
extern TIMED_TEXT_LIST* orv_timed_texts_spare;  // made beside it and not used

// Not persistent, the book font, rectangles 0, no scroll, colour 0x010101, transparent, times 0.
void ORV_TEXT_EntryInit(TIMED_TEXT_ENTRY* entry);

TIMED_TEXT_LIST* ORV_TEXT_ListCreate();
// False (list unchanged) for a null list, text or font, or without memory.
bool ORV_TEXT_ListInsert(TIMED_TEXT_LIST* list, HFONT font, const char16_t* text, const RECT* rect, COLORREF colour,
                         COLORREF background, s32 remaining, s32 start_delay, float scroll_speed, s32 line_count);
bool ORV_TEXT_ListInsertCopy(TIMED_TEXT_LIST* list, const TIMED_TEXT_ENTRY* entry);
// Into the game's list with the rectangle (x − half width, y, x + half width, y); answers the
// half width, 0 without a list.
int ORV_TEXT_ListAdd(int centre_x, int y, int half_width, const char16_t* text, COLORREF colour, COLORREF background,
                     HFONT font, s32 start_delay, float scroll_speed, s32 line_count, s32 remaining);
void ORV_TEXT_ListAge(TIMED_TEXT_LIST* list, s32 elapsed);
// Draws on dc, or on the back buffer when dc is null.
void ORV_TEXT_ListDraw(TIMED_TEXT_LIST* list, HDC dc = nullptr);
void ORV_TEXT_ListClear(TIMED_TEXT_LIST* list);
void ORV_TEXT_ListDestroy(TIMED_TEXT_LIST* list);
