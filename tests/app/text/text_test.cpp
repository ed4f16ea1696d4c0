// The text layer: wrapping rules, font sizes, the font-name reader, fonts from the game
// directory and timed texts.
#include <cstring>
#include <string>

#include "app/localisation/localisation.h"
#include "app/text/text.h"
#include "app/files/lookup.h"
#include "app/text/timed_texts.h"
#include "platform/fs/fs.h"
#include "platform/window/msgbox.h"
#include "tests/app/draw/draw_fixture.h"
#include "tests/app/files/archive_fixture.h"
#include "tests/platform/d3d/golden.h"

namespace {

namespace gdi = platform::gdi;
using platform::ddraw::IDirectDrawSurface7;
using platform::ddraw::PixelKind;

class Text : public drawtest::DrawState {
 protected:
  void SetUp() override {
    DrawState::SetUp();
    bytes_ = drawtest::FixtureFontBytes();
    ASSERT_FALSE(bytes_.empty());
    reg_ = gdi::AddFontMemResource(bytes_.data(), bytes_.size());
    font_ = gdi::CreateFontW(20, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 4, 2, u"DejaVu Sans");
    ASSERT_NE(font_, nullptr);
    LocalisationChinese = false;
  }
  void TearDown() override {
    LocalisationChinese = false;
    gdi::DeleteObject(font_);
    gdi::RemoveFontMemResource(reg_);
    DrawState::TearDown();
  }
  int Width(const char16_t* s) {
    SIZE size;
    gdi::GetFontTextExtent(font_, s, static_cast<int>(std::char_traits<char16_t>::length(s)), &size);
    return size.cx;
  }
  // Characters that fit on one line.
  int FirstLine(const char16_t* s, int right) { return ORV_TEXT_MeasureWrapped(font_, s, 0, 0, 0, right, 20); }

  std::vector<u8> bytes_;
  gdi::HANDLE reg_ = nullptr;
  HFONT font_ = nullptr;
};

TEST_F(Text, LineFeedAndAsteriskEndLinesAndLongLinesBreakAtTheLastSpace) {
  EXPECT_EQ(FirstLine(u"a*b", 500), 2);   // "a", then the asterisk is consumed
  EXPECT_EQ(FirstLine(u"a\nb", 500), 2);
  EXPECT_EQ(ORV_TEXT_MeasureWrapped(font_, u"a*b", 0, 0, 0, 500, 40), 3);  // two lines fit
  // Three words with the limit inside the third: the first two stay on the first line.
  const char16_t* words = u"one two three";
  const int limit = Width(u"one two thr");
  EXPECT_EQ(FirstLine(words, limit), 8);  // "one two " with its space
  EXPECT_EQ(ORV_TEXT_MeasureWrapped(font_, words, 0, 0, 0, limit, 40), 13);
  // The x position counts against the limit.
  EXPECT_EQ(ORV_TEXT_MeasureWrapped(font_, words, 0, 100, 0, 100 + limit, 20), 8);
  // A word wider than the limit is split where it passes it, and the text goes on.
  EXPECT_EQ(FirstLine(u"abcdefgh", Width(u"abc")), 3);
  EXPECT_EQ(ORV_TEXT_MeasureWrapped(font_, u"abcdefgh", 0, 0, 0, 1, 1000), 8);  // one character a line
  // Line gaps move the lines down.
  EXPECT_EQ(ORV_TEXT_MeasureWrapped(font_, u"a\nb\nc", 5, 0, 0, 500, 45), 4);  // lines at 0 and 25
  EXPECT_EQ(ORV_TEXT_MeasureWrapped(font_, u"a\nb\nc", 5, 0, 0, 500, 44), 2);
}

TEST_F(Text, ChineseTextBreaksBetweenAnyTwoCharacters) {
  LocalisationChinese = true;
  const char16_t* words = u"one two three";
  EXPECT_EQ(FirstLine(words, Width(u"one two thr")), 11);
  EXPECT_EQ(FirstLine(u"\u4E00\u4E8C\u4E09", Width(u"\u4E00\u4E8C")), 2);
  EXPECT_EQ(FirstLine(u"a*b", 500), 2);  // the asterisk still ends the line
}

TEST_F(Text, DrawnLinesMatchTheMeasureAndTheAsteriskIsNotDrawn) {
  scene::Scene s(80, 60, PixelKind::XRGB8888, PixelKind::Z16);
  auto draw = [&](const char16_t* text) {
    s.Begin(0xFF000000u);
    s.End();
    HOLVA_SetCurrentDevice(s.dev, s.target, 32);
    const int h = ORV_TEXT_DrawInRect(2, 2, 78, 0, text, RGB(255, 255, 255), ORV_TEXT_TRANSPARENT, font_, nullptr,
                                      nullptr);
    return std::make_pair(h, golden::SurfaceRgb(s.target));
  };
  const auto star = draw(u"a*b");
  const auto feed = draw(u"a\nb");
  EXPECT_EQ(star.first, 40);
  EXPECT_EQ(star, feed);
  // No back buffer: nothing is drawn and the height is 0.
  HOLVA_SetCurrentDevice(nullptr, nullptr, 32);
  EXPECT_EQ(ORV_TEXT_DrawInRect(0, 0, 80, 0, u"a", 0, ORV_TEXT_TRANSPARENT, font_, nullptr, nullptr), 0);
  EXPECT_EQ(ORV_TEXT_DrawLine(s.dev, font_, 0, 0, 7, u"", 0, 0), 0);
  EXPECT_EQ(ORV_TEXT_DrawLine(s.dev, font_, 0, 0, 7, nullptr, 0, 0), 0);
  EXPECT_EQ(ORV_TEXT_DrawLine(s.dev, font_, 0, 0, 7, u"x", 0, 0), 22);
}

TEST_F(Text, LocalisedSizesScaleAndSnapForChineseText) {
  struct Case {
    int size, height;
    bool chinese;
    int px;
  };
  const Case cases[] = {{20, 960, false, 40}, {20, 960, true, 30}, {13, 480, true, 12}, {13, 480, false, 13},
                        {14, 480, true, 14},  {16, 480, true, 15}, {18, 480, true, 18}, {29, 480, true, 18},
                        {18, 600, false, 22}};
  for (const Case& c : cases) {
    KREPA_SetScreenMetrics(c.height * 4 / 3, c.height);
    LocalisationChinese = c.chinese;
    EXPECT_EQ(ORV_TEXT_FontSizeFromLocalised(c.size), c.px) << c.size << " at " << c.height;
  }
}

// A font file of two tables whose "name" table holds the given name records, each with a
// big-endian UTF-16 string.
struct NameRecord {
  u16 language, id;
  std::u16string text;
  int length = -1;  // bytes claimed; -1: the text's own
};
std::vector<u8> FontFile(const std::vector<NameRecord>& records) {
  std::vector<u8> f;
  auto u16be = [&](u32 v) { f.push_back(u8(v >> 8)), f.push_back(u8(v)); };
  auto u32be = [&](u32 v) { u16be(v >> 16), u16be(v & 0xFFFF); };
  u32be(0x00010000), u16be(2), u16be(0), u16be(0), u16be(0);
  const u32 name_at = 12 + 2 * 16;
  for (const char* tag : {"head", "name"}) {
    f.insert(f.end(), tag, tag + 4);
    u32be(0), u32be(std::strcmp(tag, "name") == 0 ? name_at : 0), u32be(0);
  }
  const u32 storage = 6 + 12 * static_cast<u32>(records.size());
  u16be(0), u16be(static_cast<u32>(records.size())), u16be(storage);
  u32 offset = 0;
  for (const NameRecord& r : records) {
    const u32 bytes = static_cast<u32>(r.text.size() * 2);
    u16be(3), u16be(1), u16be(r.language), u16be(r.id), u16be(r.length < 0 ? bytes : u32(r.length)), u16be(offset);
    offset += bytes;
  }
  for (const NameRecord& r : records)
    for (char16_t c : r.text) u16be(c);
  return f;
}

std::u16string Parsed(const std::vector<u8>& file) {
  char16_t* name = ORV_TEXT_ParseFontFamilyName(file.data(), file.size());
  std::u16string out = name ? name : u"<null>";
  delete[] name;
  return out;
}

TEST(FontName, TakesTheFirstEnglishFamilyRecord) {
  int boxes = 0;
  auto old = platform::window::SetMessageBoxHook([&](const platform::window::MessageBoxRequest& r) {
    EXPECT_EQ(r.text, "FontName :: Pas lu!");
    ++boxes;
    return platform::window::IDOK;
  });
  const std::vector<u8> good = FontFile({{1036, 1, u"Famille"}, {1033, 2, u"Regular"}, {1033, 1, u"Orv Sans"},
                                          {1033, 1, u"Second"}});
  EXPECT_EQ(Parsed(good), u"Orv Sans");
  EXPECT_EQ(Parsed(FontFile({{1033, 2, u"Regular"}})), u"<null>");
  EXPECT_EQ(boxes, 0);
  // A 256-byte name is still terminated; a longer one is cut at 256 bytes.
  const std::u16string long_name(128, u'x');
  EXPECT_EQ(Parsed(FontFile({{1033, 1, long_name}})), long_name);
  EXPECT_EQ(Parsed(FontFile({{1033, 1, long_name + u"yyyy"}})), long_name);
  EXPECT_EQ(boxes, 0);
  // Truncated anywhere: no name, one box, no read outside the bytes.
  for (size_t cut : {size_t(0), size_t(8), size_t(30), size_t(50), good.size() - 20, good.size() - 13}) {  // the last two cut "Orv Sans"
    boxes = 0;
    std::vector<u8> part(good.begin(), good.begin() + static_cast<long>(cut));
    EXPECT_EQ(Parsed(part), u"<null>") << cut;
    EXPECT_EQ(boxes, 1) << cut;
  }
  // A length beyond the file.
  boxes = 0;
  EXPECT_EQ(Parsed(FontFile({{1033, 1, u"ab", 200}})), u"<null>");
  EXPECT_EQ(boxes, 1);
  platform::window::SetMessageBoxHook(old);
}

TEST_F(Text, FontsComeFromTheGameDirectoryWithTheFallbackName) {
  pak_test::TempDir dir;
  const std::string saved = platform::fs::GameDirectory();
  platform::fs::SetGameDirectory(dir.path().string());
  PAK_ResetLookup();
  std::string box;
  auto old = platform::window::SetMessageBoxHook([&](const platform::window::MessageBoxRequest& r) {
    box = r.text + "|" + r.caption;
    return platform::window::IDOK;
  });
  char16_t* none = ORV_TEXT_ReadFontFamilyName("misc\\orv.ttf");
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(box, "FontName :: File not Found|misc\\orv.ttf");
  dir.Write("misc/orv_default.ttf", bytes_);  // only the fallback name exists
  KREPA_SetScreenMetrics(1280, 960);
  const int before = gdi::RegisteredFontCount();
  ORV_TEXT_CreateFonts();
  EXPECT_EQ(gdi::RegisteredFontCount(), before + 2);
  ASSERT_NE(orv_font_general, nullptr);
  ASSERT_NE(orv_timed_texts, nullptr);
  SIZE menu, book;
  gdi::GetFontTextExtent(orv_font_menu, u"a", 1, &menu);
  gdi::GetFontTextExtent(orv_font_book, u"a", 1, &book);
  EXPECT_EQ(menu.cy, 64);                    // 32 × 2
  EXPECT_EQ(book.cy, 28);                    // 18 × 2 × 0.8, truncated
  EXPECT_FLOAT_EQ(screen_metrics.scale_y, 1.6f);
  ORV_TEXT_ReleaseFonts();
  EXPECT_EQ(orv_font_general, nullptr);
  EXPECT_EQ(orv_timed_texts, nullptr);
  EXPECT_EQ(gdi::RegisteredFontCount(), before);
  platform::window::SetMessageBoxHook(old);
  platform::fs::SetGameDirectory(saved);
  PAK_ResetLookup();
}

TEST_F(Text, LoadLocalisedGivesTheDefaultWithoutATable) {
  char16_t* text = nullptr;
  ORV_TEXT_LoadLocalised(&text, "system_missing");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::u16string(text), u"default");
  ORV_TEXT_LoadLocalised(&text, "system_missing");  // frees the old copy (the sanitiser checks)
  delete[] text;
}

TEST_F(Text, TimedTextsWaitScrollToTheClipBottomAndVanish) {
  IDirectDrawSurface7* back = scene::MakeSurface(200, 200, PixelKind::XRGB8888);
  HOLVA_SetCurrentDevice(nullptr, back, 32);
  TIMED_TEXT_LIST* list = ORV_TEXT_ListCreate();
  const RECT rect{10, 20, 190, 20};
  EXPECT_FALSE(ORV_TEXT_ListInsert(list, nullptr, u"x", &rect, 0, 0, 1000, 0, 0, 0));
  EXPECT_FALSE(ORV_TEXT_ListInsert(list, font_, nullptr, &rect, 0, 0, 1000, 0, 0, 0));
  EXPECT_TRUE(list->entries.empty());
  // Three lines in a clip one line high: 40 pixels to scroll.
  ASSERT_TRUE(ORV_TEXT_ListInsert(list, font_, u"one\ntwo\nthree", &rect, RGB(255, 255, 255), ORV_TEXT_TRANSPARENT,
                                  1000, 500, 0.1f, 1));
  TIMED_TEXT_ENTRY* e = list->entries[0];
  EXPECT_EQ(e->line_height, 20);
  EXPECT_EQ(e->clip.bottom, 40);
  ORV_TEXT_ListDraw(list);
  EXPECT_EQ(e->rect.bottom, 80);
  int started = -1;
  for (int t = 100; t <= 1000; t += 100) {
    ORV_TEXT_ListAge(list, 100);
    if (started < 0 && e->scroll > 0) started = t;
  }
  EXPECT_EQ(started, 700);  // the delay reached 0 at 500 ms and went below it at 600 ms
  EXPECT_FLOAT_EQ(e->scroll, 40.0f);  // stopped where the last line reaches the clip bottom
  EXPECT_EQ(e->remaining, 0);
  ORV_TEXT_ListAge(list, 100);  // 0 is not yet negative
  ASSERT_EQ(list->entries.size(), 1u);
  ORV_TEXT_ListAge(list, 100);
  EXPECT_TRUE(list->entries.empty());

  // A copied entry that is not persistent is drawn once and removed.
  TIMED_TEXT_ENTRY once;
  ORV_TEXT_EntryInit(&once);
  EXPECT_EQ(once.colour, 0x010101u);
  EXPECT_EQ(once.background, ORV_TEXT_TRANSPARENT);
  once.font = font_;
  once.text = const_cast<char16_t*>(u"once");
  once.rect = {0, 0, 100, 0};
  ASSERT_TRUE(ORV_TEXT_ListInsertCopy(list, &once));
  ORV_TEXT_ListDraw(list);
  EXPECT_TRUE(list->entries.empty());
  ORV_TEXT_ListDestroy(list);

  // The game's list: ListAdd answers the half width, or 0 without a list.
  EXPECT_EQ(ORV_TEXT_ListAdd(100, 10, 50, u"x", 0, 0, font_, 0, 0, 0, 100), 0);
  orv_timed_texts = ORV_TEXT_ListCreate();
  EXPECT_EQ(ORV_TEXT_ListAdd(100, 10, 50, u"x", 0, 0, font_, 0, 0, 0, 100), 50);
  EXPECT_EQ(orv_timed_texts->entries[0]->rect.left, 50);
  EXPECT_EQ(orv_timed_texts->entries[0]->clip.right, 150);
  ORV_TEXT_ListDestroy(orv_timed_texts);
  orv_timed_texts = nullptr;
  back->Release();
}

}  // namespace
