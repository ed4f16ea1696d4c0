/*
 * Keeps texts in a list, each with its font, rectangle and times, and draws them until their time
 * runs out. Inserting copies the entry and its string and fixes the clip rectangle. Ageing then
 * advances the times and the scroll, while drawing wraps the text and stores its height in the
 * rectangle. The next ageing uses that height: a text scrolls only as far as it reaches below its
 * clip. The lists hold raw pointers, so an entry must be freed when it is taken out.
 */
#include "app/text/timed_texts.h"

#include <cstring>
#include <new>

#include "app/draw/draw.h"
#include "app/text/text_internal.h"

TIMED_TEXT_LIST* orv_timed_texts = nullptr;
TIMED_TEXT_LIST* orv_timed_texts_spare = nullptr;

namespace {

void Free(TIMED_TEXT_ENTRY* e) {
  delete[] e->text;
  delete e;
}

char16_t* Copy(const char16_t* text) {
  size_t n = 0;
  while (text[n]) ++n;
  auto* out = new (std::nothrow) char16_t[n + 1];
  if (out) std::memcpy(out, text, (n + 1) * sizeof(char16_t));
  return out;
}

// Height of the whole text's extent with the font, or fallback without a device context.
s32 LineHeight(HFONT font, const char16_t* text, s32 fallback) {
  orv_text::SurfaceDC dc(HOLVA_BackBuffer());
  if (!dc.dc) return fallback;
  platform::gdi::SelectObject(dc.dc, font);
  SIZE size;
  size_t n = 0;
  while (text[n]) ++n;
  // The extent is measured without wrapping or line breaks, so its height is that of one line.
  if (!platform::gdi::GetTextExtentPoint32W(dc.dc, text, static_cast<int>(n), &size)) return fallback;
  return size.cy;
}

bool Insert(TIMED_TEXT_LIST* list, const TIMED_TEXT_ENTRY& from) {
  if (!list || !from.text || !from.font) return false;
  // Until Copy succeeds the new entry still points at the caller's string, so the failure path
  // deletes the entry alone.
  auto* e = new (std::nothrow) TIMED_TEXT_ENTRY(from);
  if (!e) return false;
  e->text = Copy(from.text);
  if (!e->text) {
    delete e;
    return false;
  }
  if (e->line_count) {
    e->line_height = LineHeight(e->font, e->text, e->rect.bottom - e->rect.top);
    // The clip shows line_count lines: 3 lines of 20 pixels from top 100 end at 160. With a count
    // of 0 the rectangle itself is the clip.
    e->clip = {e->rect.left, e->rect.top, e->rect.right, e->rect.top + e->line_count * e->line_height};
  } else {
    e->clip = e->rect;
  }
  list->entries.push_back(e);
  return true;
}

}  // namespace

void ORV_TEXT_EntryInit(TIMED_TEXT_ENTRY* entry) {
  *entry = TIMED_TEXT_ENTRY{};
  // Takes the font as it is now; before the fonts exist this is null, and inserting the entry is
  // refused.
  entry->font = orv_font_book;
  entry->colour = 0x010101;
}

TIMED_TEXT_LIST* ORV_TEXT_ListCreate() { return new (std::nothrow) TIMED_TEXT_LIST; }

bool ORV_TEXT_ListInsert(TIMED_TEXT_LIST* list, HFONT font, const char16_t* text, const RECT* rect, COLORREF colour,
                         COLORREF background, s32 remaining, s32 start_delay, float scroll_speed, s32 line_count) {
  if (!rect) return false;
  TIMED_TEXT_ENTRY e;
  e.persistent = 1;
  e.font = font;
  // The cast only suits the field's type; Insert reads the string and stores its own copy.
  e.text = const_cast<char16_t*>(text);
  e.rect = *rect;
  e.colour = colour;
  e.background = background;
  e.remaining = remaining;
  e.start_delay = start_delay;
  e.scroll_speed = scroll_speed;
  e.line_count = line_count;
  return Insert(list, e);
}

bool ORV_TEXT_ListInsertCopy(TIMED_TEXT_LIST* list, const TIMED_TEXT_ENTRY* entry) {
  if (!entry) return false;
  TIMED_TEXT_ENTRY e = *entry;
  e.scroll = 0.0f;
  return Insert(list, e);
}

int ORV_TEXT_ListAdd(int centre_x, int y, int half_width, const char16_t* text, COLORREF colour, COLORREF background,
                     HFONT font, s32 start_delay, float scroll_speed, s32 line_count, s32 remaining) {
  if (!orv_timed_texts) return 0;
  // No height until the first draw sets the bottom.
  const RECT rect{centre_x - half_width, y, centre_x + half_width, y};
  // The clip is fixed from this flat rectangle, and drawing changes only the rectangle's bottom,
  // so a text needs a line_count above 0 to be visible.
  ORV_TEXT_ListInsert(orv_timed_texts, font, text, &rect, colour, background, remaining, start_delay, scroll_speed,
                      line_count);
  return half_width;
}

// An entry goes on the call after its time drops below 0: 30 ms aged by 16 leaves 14, then -2, and
// the third call removes it. The delay holds back the scroll alone; ORV_TEXT_ListDraw does not
// look at it, and the remaining time runs meanwhile.
void ORV_TEXT_ListAge(TIMED_TEXT_LIST* list, s32 elapsed) {
  if (!list) return;
  auto& v = list->entries;
  for (size_t i = 0; i < v.size();) {
    TIMED_TEXT_ENTRY* e = v[i];
    if (e->remaining < 0) {
      Free(e);
      v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
      // The next entry has moved into slot i, so i stays.
      continue;
    }
    e->remaining -= elapsed;
    // A text 200 pixels high in a 60-pixel clip gives 140, where the scroll stops with the last
    // line at the clip's bottom.
    const float below = static_cast<float>(e->rect.bottom - e->clip.bottom);
    if (e->start_delay < 0 && below > e->scroll) {
      e->scroll += e->scroll_speed * static_cast<float>(elapsed);
      if (e->scroll > below) e->scroll = below;
    } else {
      e->start_delay -= elapsed;
    }
    ++i;
  }
}

void ORV_TEXT_ListDraw(TIMED_TEXT_LIST* list, HDC given) {
  if (!list || list->entries.empty()) return;
  orv_text::SurfaceDC own(given ? nullptr : HOLVA_BackBuffer());
  HDC dc = given ? given : own.dc;
  if (!dc) return;
  auto& v = list->entries;
  for (size_t i = 0; i < v.size();) {
    TIMED_TEXT_ENTRY* e = v[i];
    HRGN clip = platform::gdi::CreateRectRgn(e->clip.left, e->clip.top, e->clip.right, e->clip.bottom);
    // The text moves up by whole pixels while the clip stays in place.
    const int h = ORV_TEXT_DrawInRect(e->rect.left, e->rect.top - static_cast<int>(e->scroll), e->rect.right,
                                      e->rect.bottom, e->text, e->colour, e->background, e->font, clip, dc);
    platform::gdi::DeleteObject(clip);
    // Measured from the unscrolled top, so scrolling does not change the height ORV_TEXT_ListAge
    // works with.
    e->rect.bottom = e->rect.top + h;
    if (!e->persistent) {
      Free(e);
      v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    ++i;
  }
}

void ORV_TEXT_ListClear(TIMED_TEXT_LIST* list) {
  if (!list) return;
  for (TIMED_TEXT_ENTRY* e : list->entries) Free(e);
  list->entries.clear();
}

// Null is accepted. The caller's pointer dangles afterwards and has to be cleared, as
// ORV_TEXT_ReleaseFonts does.
void ORV_TEXT_ListDestroy(TIMED_TEXT_LIST* list) {
  ORV_TEXT_ListClear(list);
  delete list;
}
