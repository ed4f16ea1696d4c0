// Wrapped drawing and measuring.
#include "app/localisation/localisation.h"
#include "app/text/text_internal.h"

namespace gdi = platform::gdi;

namespace orv_text {

// With characters 10 wide, x 0 and right 50, "ab cdef" overflows at "e"; the search goes back to
// the space and answers {0, 2, 3}, so the next line is "cdef".
LINE NextLine(const char16_t* text, int length, int start, int x, int right,
              const std::function<int(char16_t)>& width_of) {
  int width = 0;
  for (int i = start; i < length; ++i) {
    const char16_t c = text[i];
    // Tested before the width is added, so a break character never causes an overflow; two in a
    // row give an empty line.
    if (c == u'\n' || c == u'*') return {start, i, i + 1};
    width += width_of(c);
    if (x + width <= right) continue;
    if (!KREPA_IsChineseLocalisation()) {
      for (int j = i - 1; j >= start; --j)
        if (text[j] == u' ') return {start, j, j + 1};
    }
    // Chinese text, or a word wider than the limit: break before this character, but give
    // every line at least one character so that the text always moves on.
    if (i == start) return {start, i + 1, i + 1};
    return {start, i, i};
  }
  return {start, length, length};
}

}  // namespace orv_text

namespace {

int Length(const char16_t* text) {
  int n = 0;
  while (text[n]) ++n;
  return n;
}

}  // namespace

int ORV_TEXT_DrawWrapped(HDC dc, char16_t* text, int line_gap, int x, int y, int right) {
  if (!dc || !text) return 0;
  // Taken before the loop, because the terminators written below would otherwise end the text at
  // its first break.
  const int length = Length(text);
  SIZE cell;
  if (!gdi::GetTextExtentPoint32W(dc, u"", 0, &cell)) return 0;
  // Widths come from the font selected in dc, so the caller selects it first. A failed measurement
  // counts as 0.
  auto width_of = [dc](char16_t c) {
    SIZE s;
    return gdi::GetTextExtentPoint32W(dc, &c, 1, &s) ? s.cx : 0;
  };
  int total = 0;
  for (int start = 0; start < length;) {
    const orv_text::LINE line = orv_text::NextLine(text, length, start, x, right, width_of);
    if (line.next == line.end + 1) text[line.end] = 0;  // the break character becomes a terminator
    gdi::TextOutW(dc, x, y, text + line.start, line.end - line.start);
    y += line_gap + cell.cy;
    // The gap is counted after the last line too.
    total += line_gap + cell.cy;
    if (line.next <= start) break;
    start = line.next;
  }
  return total;
}

int ORV_TEXT_MeasureWrapped(HFONT font, const char16_t* text, int line_gap, int x, int y, int right, int bottom) {
  if (!font || !text) return 0;
  const int length = Length(text);
  SIZE cell;
  gdi::GetFontTextExtent(font, u"", 0, &cell);
  auto width_of = [font](char16_t c) {
    SIZE s;
    return gdi::GetFontTextExtent(font, &c, 1, &s) ? s.cx : 0;
  };
  int consumed = 0;
  for (int start = 0; start < length;) {
    // A line counts only if its full height fits: from y 100 with 20-pixel lines, no gap and
    // bottom 150, two fit, as the third would end at 160.
    if (y + cell.cy > bottom) break;
    const orv_text::LINE line = orv_text::NextLine(text, length, start, x, right, width_of);
    // Includes the break character, so the rest of the text starts at text + consumed.
    consumed = line.next;
    y += line_gap + cell.cy;
    if (line.next <= start) break;
    start = line.next;
  }
  return consumed;
}
