// Notes, notices and readable books the scripts open: one at most, shown while the player's
// interface flag 0x80 is set, drawn after the level. A text longer than a page becomes a big
// note (a note) or a book (a notice or a book), paged two pages at a time. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"

struct TEXTURE_ENTRY;

constexpr s32 NOTE_NONE = 0, NOTE_NOTE = 1, NOTE_BIG = 2, NOTE_NOTICE = 3, NOTE_BOOK = 4;
constexpr u16 INTERFACE_FLAG_NOTE_OPEN = 0x80;

// Where the open note's background stands and where its text goes, in 640 x 480 units: the
// background's left and top, the text's margins from them, its width and height (the text
// rectangle runs from left + margin to left + width).
struct NOTE_FRAME {
  float left = 0, top = 0, margin_x = 0, margin_y = 0, text_width = 0, text_height = 0;
};

struct NOTE_STATE {
  s32 kind = NOTE_NONE;
  std::u16string text;
  // The character index where each page begins: 0, then each page's end (the last is the
  // text's length), then -1.
  std::vector<s32> page_starts{0};
  s32 page = 0;  // the first page shown (0, 2, 4 ... where two show)
  TEXTURE_ENTRY* background = nullptr;
  TEXTURE_ENTRY* left_corner = nullptr;
  TEXTURE_ENTRY* right_corner = nullptr;
  bool loaded = false;  // the textures were loaded and the frame set since the opening
  NOTE_FRAME frame;
};
extern NOTE_STATE note_state;

// The page starts of the text, `measure(from)` answering how many characters from there fill
// one page. A page that measures 0 characters takes one, so paging always ends.
template <class Measure>
std::vector<s32> ORV_INTERFACE_PageText(s32 length, Measure&& measure) {
  std::vector<s32> starts{0};
  for (s32 at = 0; at < length;) {
    s32 n = measure(at);
    if (n < 1) n = 1;
    if (n > length - at) n = length - at;
    at += n;
    starts.push_back(at);
  }
  starts.push_back(-1);
  return starts;
}

// Opens the note of that kind (1 note, 3 notice, 4 book) with the localised text of the key:
// an open note is closed first with its sound, the book closes, the text is paged on the
// book's page size and the kind grows with more than one page; its open sound plays; a book
// turns mouse look off; the all-bags view asks its bags to close.
void ORV_INTERFACE_OpenNote(s32 kind, const char* key);
// The open note's textures loaded and its frame set, once after each opening; false for a kind
// without a background or a background that cannot be loaded.
bool ORV_INTERFACE_LoadNote();
// Whether the mouse is over the open note's background.
bool ORV_INTERFACE_MouseOverNote();
// Draws the open note (its textures loaded on the first frame after the opening), serves its
// page corners and closes it by a click on it: the secondary button, or the primary with
// mouse look on.
void ORV_INTERFACE_DrawNote();
// The text of the shown page, and of the next one beside it, in the frame's text rectangle.
void ORV_INTERFACE_DrawNotePage();
// Closes the open note with the close sound of its kind: -129 when one was open, else 0.
s32 ORV_INTERFACE_CloseNote();
// No note: the text and textures freed, the flag cleared.
void ORV_INTERFACE_ClearNote();
// At start-up: no note.
void ORV_INTERFACE_ResetNote();
// The background of the kind, or null for another kind.
const char* ORV_INTERFACE_NoteBackground(s32 kind);
