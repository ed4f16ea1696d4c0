// The notes' paging, and their opening and closing as the player's flag and the kinds show it.
#include "game/interface/notes.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/base/interface_values.h"
#include "app/base/player_record.h"
#include "game/interface/interface_staging.h"

namespace {

TEST(Notes, PagingEndsAscendingWhateverAPageMeasures) {
  const struct {
    const char* what;
    s32 length, per_page;
    std::vector<s32> starts;
  } cases[] = {
      {"no text", 0, 4, {0, -1}},
      {"one page", 3, 4, {0, 3, -1}},
      {"a page and a part", 10, 4, {0, 4, 8, 10, -1}},
      {"a page measuring nothing takes one character", 3, 0, {0, 1, 2, 3, -1}},
      {"a measure past the end", 5, 50, {0, 5, -1}},
      {"a negative measure", 2, -7, {0, 1, 2, -1}},
  };
  for (const auto& c : cases) {
    const std::vector<s32> starts = ORV_INTERFACE_PageText(c.length, [&](s32) { return c.per_page; });
    EXPECT_EQ(starts, c.starts) << c.what;
  }
}

// Without the book's background every character is a page of its own: any text of two or more
// characters turns a note into a big note and a notice into a book.
TEST(Notes, OpeningSetsTheFlagAndTheKindClosingClearsThem) {
  player.interface_flags = 0x38 | INTERFACE_FLAG_BOOK_OPEN;
  interface_book.open = true;
  ORV_INTERFACE_OpenNote(NOTE_NOTE, "no_such_key");
  EXPECT_EQ(player.interface_flags, 0x38 | INTERFACE_FLAG_NOTE_OPEN) << "the book closed";
  EXPECT_FALSE(note_state.text.empty()) << "the localisation layer's default text";
  EXPECT_EQ(note_state.kind, NOTE_BIG);
  EXPECT_EQ(note_state.page_starts.back(), -1);
  ORV_INTERFACE_OpenNote(NOTE_NOTICE, "no_such_key");  // the open one closed first
  EXPECT_EQ(note_state.kind, NOTE_BOOK);
  EXPECT_EQ(note_state.page, 0);
  EXPECT_EQ(ORV_INTERFACE_CloseNote(), -129);
  EXPECT_EQ(note_state.kind, NOTE_NONE);
  EXPECT_EQ(player.interface_flags, 0x38);
  EXPECT_EQ(ORV_INTERFACE_CloseNote(), 0) << "none open";
  ORV_INTERFACE_DrawNote();  // nothing open: nothing drawn
  EXPECT_FALSE(note_state.loaded);
  interface_book = INTERFACE_BOOK{};
}

}  // namespace
