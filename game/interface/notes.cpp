// Notes, notices and readable books: opening (the text paged on the book's page size), the
// drawing of the background, the text and a book's page corners, and closing with the sound
// of the kind.
#include "game/interface/notes.h"

#include <string>

#include "app/base/interface_values.h"
#include "app/base/player_record.h"
#include "app/base/screen_metrics.h"
#include "app/display/window_input.h"
#include "app/draw/draw.h"
#include "app/localisation/localisation.h"
#include "app/sound/sound_layer.h"
#include "app/sound/sound_tables.h"
#include "app/text/text.h"
#include "app/textures/texture.h"
#include "app/textures/texture_entry.h"
#include "game/interface/frame_input.h"
#include "game/interface/interface_services.h"
#include "game/interface/interface_staging.h"
#include "game/interface/screen_helpers.h"
#include "platform/random/random.h"
#include "platform/strings/strings.h"

NOTE_STATE note_state;

namespace {

constexpr const char* kBookBackground = "Graph\\Interface\\book\\Ingame_books.bmp";
constexpr s32 kTextBufferSize = 8096;

// The factor varies around 1 from play to play: a random value of 0.5 gives exactly 1.0.
void Play(s32 fixed) {
  ORV_SOUND_PlayGameSample(ORV_SOUND_Fixed[fixed], 0.9f + 0.2f * platform::random::RandUnit(), 1);
}

// Tries to restore a missing surface and gives null if there is still none, so callers need only
// one test before drawing.
TEXTURE_ENTRY* Ready(TEXTURE_ENTRY* t) {
  if (t && !t->surface) HOLVA_RestoreTexture(HOLVA_CurrentDevice(), t);
  return t && t->surface ? t : nullptr;
}

void DeleteTextures() {
  for (TEXTURE_ENTRY** t : {&note_state.background, &note_state.left_corner, &note_state.right_corner}) {
    if (*t) HOLVA_DeleteTexture(*t);
    *t = nullptr;
  }
  // Without this, ORV_INTERFACE_LoadNote would take the next note as loaded already, find the
  // background null and never show it.
  note_state.loaded = false;
}

// Looks the key up as a bracketed section name: "abc" becomes "[abc]", a key already starting with
// a bracket is used as it is, and null becomes "[]".
std::u16string Localised(const char* key) {
  const std::string bracketed = key && key[0] == '[' ? std::string(key) : "[" + std::string(key ? key : "") + "]";
  const std::u16string name = platform::strings::Latin1ToUtf16(bracketed);
  std::u16string text(kTextBufferSize, u'\0');
  ORV_LOCALISATION_Lookup(name.c_str(), "string", u"Not Found", text.data(), kTextBufferSize);
  // The buffer is cut at its first terminator because paging and the last page's end go by the
  // string's size.
  text.resize(std::char_traits<char16_t>::length(text.c_str()));
  return text;
}

// The text's page starts on the book's page, in screen pixels.
std::vector<s32> Pages(const std::u16string& text) {
  // The book's page is measured whatever the note's kind, since the resulting count decides
  // whether the note becomes a larger kind.
  const TEXTURE_ENTRY* book = HOLVA_LoadTextureNoRefinement(kBookBackground, 0);
  const float w = book ? static_cast<float>(book->width) : 0.0f, h = book ? static_cast<float>(book->height) : 0.0f;
  // Half the bitmap less 50 units, in pixels: a bitmap 600 wide at scale 1 gives 250.
  const int page_w = static_cast<int>((w / 2 - 50) * screen_metrics.scale_x);
  const int page_h = static_cast<int>((h - 80) * screen_metrics.scale_y);
  return ORV_INTERFACE_PageText(static_cast<s32>(text.size()), [&](s32 at) {
    // With no bitmap or no room on the page there is nothing to measure against, so the answer is
    // 0.
    if (!book || page_w <= 0 || page_h <= 0) return 0;
    return ORV_TEXT_MeasureWrapped(orv_font_note, text.c_str() + at, 0, 0, 0, page_w, page_h);
  });
}

// The pages' count as the list holds it: the text's pages and two.
s32 PageCount() { return static_cast<s32>(note_state.page_starts.size()); }

// The text of the page that starts at the list's index, or empty.
std::u16string PageText(size_t index) {
  const std::vector<s32>& s = note_state.page_starts;
  if (index >= s.size() || s[index] < 0) return {};
  const s32 from = s[index];
  // A following start of 0 or less, or none at all, means the page runs to the text's end. With
  // starts 0, 400, -1 and 700 characters, index 0 gives 0 to 400, index 1 gives 400 to 700 and
  // index 2 is empty.
  const s32 to = index + 1 < s.size() && s[index + 1] > 0 ? s[index + 1] : static_cast<s32>(note_state.text.size());
  if (from >= to || to > static_cast<s32>(note_state.text.size())) return {};
  return note_state.text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
}

// True only while the button is down now and was up in the previous flags, so holding it does not
// count again once those flags catch up.
bool NewPress(u32 bit) {
  return (input_window.mouse_button_flags & bit) && !(input_window.previous_mouse_button_flags & bit);
}

bool Released(u32 bit) {
  return !(input_window.mouse_button_flags & bit) && (input_window.previous_mouse_button_flags & bit);
}

// A book's corner at x, y (640 x 480 units): the cursor shows it can be clicked, a release of
// the primary button over it turns two pages by `step`.
void Corner(TEXTURE_ENTRY* corner, float x, float y, s32 step) {
  if (!corner) return;
  ORV_INTERFACE_DrawBookBitmap(corner, x, y, 0.000001f);
  if (!ORV_INTERFACE_MouseInRect640(x, y, x + static_cast<float>(corner->width), y + static_cast<float>(corner->height)))
    return;
  cursor_kind = 2;
  // Acting on the release gives one turn for a click, however long the button was held.
  if (Released(MOUSE_LEFT_HELD)) {
    Play(SND_BOOK_PAGE_TURN);
    note_state.page += step;
  }
}

}  // namespace

// A kind without a bitmap gives null, on which ORV_INTERFACE_LoadNote fails.
const char* ORV_INTERFACE_NoteBackground(s32 kind) {
  switch (kind) {
    case NOTE_NOTE: return "Graph\\Interface\\book\\BigNote.bmp";
    case NOTE_BIG: return "Graph\\Interface\\book\\Very_BigNote.bmp";
    case NOTE_NOTICE: return "Graph\\Interface\\book\\Notice.bmp";
    case NOTE_BOOK: return kBookBackground;
    default: return nullptr;
  }
}

// Loads the open note's textures on first need and sets its frame from the background's size. The
// mouse test and the drawing both call it first, as opening a note loads none of them.
bool ORV_INTERFACE_LoadNote() {
  if (note_state.loaded) return note_state.background != nullptr;
  const char* path = ORV_INTERFACE_NoteBackground(note_state.kind);
  if (!path) return false;
  // Set before the result is known, so a background that failed is not tried again every frame;
  // DeleteTextures clears it.
  note_state.loaded = true;
  note_state.background = HOLVA_LoadTextureNoRefinement(path, 0);
  if (note_state.kind == NOTE_BIG || note_state.kind == NOTE_BOOK) {
    note_state.left_corner = HOLVA_LoadTextureNoRefinement("Graph\\Interface\\book\\Left_corner.bmp", 0);
    note_state.right_corner = HOLVA_LoadTextureNoRefinement("Graph\\Interface\\book\\Right_corner.bmp", 0);
  }
  if (!note_state.background) return false;
  const float w = static_cast<float>(note_state.background->width);
  const float h = static_cast<float>(note_state.background->height);
  NOTE_FRAME& f = note_state.frame;
  // Centred on the 640-unit layout: a bitmap 400 wide starts at 120.
  f.left = 320 - w / 2;
  f.top = 47;
  switch (note_state.kind) {
    // The text's width and height are counted from the frame's corner, not from the margin: a note
    // 300 wide has its text from 30 to 260, a column of 230.
    case NOTE_NOTE: f.margin_x = f.margin_y = 30, f.text_width = w - 40, f.text_height = h - 40; break;
    case NOTE_NOTICE: f.margin_x = f.margin_y = 50, f.text_width = w - 50, f.text_height = h - 50; break;
    default: f.margin_x = f.margin_y = 40, f.text_width = w / 2 - 10, f.text_height = h - 40; break;
  }
  return true;
}

bool ORV_INTERFACE_MouseOverNote() {
  if (!(player.interface_flags & INTERFACE_FLAG_NOTE_OPEN) || !ORV_INTERFACE_LoadNote()) return false;
  const NOTE_FRAME& f = note_state.frame;
  return ORV_INTERFACE_MouseInRect640(f.left, f.top, f.left + static_cast<float>(note_state.background->width),
                                      f.top + static_cast<float>(note_state.background->height));
}

// Paging needs the text, and the final kind needs the page count, so the sound and the mouse look
// are settled only after both.
void ORV_INTERFACE_OpenNote(s32 kind, const char* key) {
  if (note_state.kind != NOTE_NONE) ORV_INTERFACE_CloseNote();
  ORV_INTERFACE_BookOpenClose(2, 0);
  // Needed even when no note was open: ORV_INTERFACE_ResetNote sets the kind to none but keeps the
  // textures, and those must go before another kind loads its own.
  ORV_INTERFACE_ClearNote();
  note_state.kind = kind;
  note_state.text = Localised(key);
  player.interface_flags |= INTERFACE_FLAG_NOTE_OPEN;
  note_state.page = 0;
  note_state.page_starts = Pages(note_state.text);
  // The list holds two entries more than the text has pages, so above 3 means at least two pages.
  // A plain note then becomes a big one, and any other kind, a notice included, becomes a book.
  if (PageCount() > 3) note_state.kind = kind == NOTE_NOTE ? NOTE_BIG : NOTE_BOOK;
  switch (note_state.kind) {
    case NOTE_NOTE: Play(SND_SCROLL_OPEN); break;
    case NOTE_NOTICE: Play(SND_MENU_CLICK); break;
    case NOTE_BOOK: Play(SND_BOOK_OPEN); break;
    default: break;
  }
  // With mouse look on, ORV_INTERFACE_DrawNote takes a new left press over the note as closing it,
  // so a click on a book's corner would close the book instead of turning it.
  if (note_state.kind == NOTE_BOOK) mouse_look = false;
  if (player.interface_flags & INTERFACE_FLAG_BAG_ALL) {
    Play(SND_INTERFACE_BACKPACK);
    // This is only a request; the bag flag stays set here.
    bags_close_request = true;
  }
}

s32 ORV_INTERFACE_CloseNote() {
  if (note_state.kind == NOTE_NONE) return 0;
  // The sound is chosen before the clearing, which sets the kind to none. A big note closes
  // silently, as it opened.
  switch (note_state.kind) {
    case NOTE_NOTE: Play(SND_SCROLL_CLOSE); break;
    case NOTE_NOTICE: Play(SND_MENU_CLICK); break;
    case NOTE_BOOK: Play(SND_BOOK_CLOSE); break;
    default: break;
  }
  ORV_INTERFACE_ClearNote();
  return -129;
}

void ORV_INTERFACE_ClearNote() {
  note_state.kind = NOTE_NONE;
  note_state.text.clear();
  note_state.text.shrink_to_fit();
  // One start at 0 stays in the list, so page 0 remains a valid index whose text is empty.
  note_state.page_starts.assign(1, 0);
  note_state.page = 0;
  player.interface_flags &= ~INTERFACE_FLAG_NOTE_OPEN;
  DeleteTextures();
}

// Unlike ORV_INTERFACE_ClearNote, this leaves the player's open flag and the loaded textures as
// they are.
void ORV_INTERFACE_ResetNote() {
  note_state.kind = NOTE_NONE;
  note_state.text.clear();
  note_state.page_starts.assign(1, 0);
  note_state.page = 0;
}

void ORV_INTERFACE_DrawNotePage() {
  const NOTE_FRAME& f = note_state.frame;
  // As an unsigned value a negative page becomes huge, and the bounds check below refuses it.
  const size_t page = static_cast<size_t>(note_state.page);
  if (page >= note_state.page_starts.size() || note_state.page_starts[page] < 0) return;
  const float x0 = f.left + f.margin_x, y0 = f.top + f.margin_y;
  const float x1 = f.left + f.text_width, y1 = f.top + f.text_height;
  ORV_TEXT_DrawScaledInRect(x0, y0, x1, y1, PageText(page).c_str(), 0, ORV_TEXT_TRANSPARENT, orv_font_note);
  // The facing page, as wide as the first, beyond the fold.
  if (page + 2 < note_state.page_starts.size() && note_state.page_starts[page + 2] > 0) {
    // The shift is the column's width plus a gap of 20. On a book 600 wide the text width is 290
    // and the margin 40, so the columns run from 40 to 290 and from 310 to 560, each 10 from the
    // fold at 300.
    const float shift = f.text_width + 20 - f.margin_x;
    ORV_TEXT_DrawScaledInRect(x0 + shift, y0, x1 + shift, y1, PageText(page + 1).c_str(), 0, ORV_TEXT_TRANSPARENT,
                              orv_font_note);
  }
}

// Serves the mouse as well as drawing: corner clicks and the closing press are handled here, so
// they work only on frames that draw the note.
void ORV_INTERFACE_DrawNote() {
  if (!(player.interface_flags & INTERFACE_FLAG_NOTE_OPEN)) return;
  if (!ORV_INTERFACE_LoadNote() || !Ready(note_state.background)) return;
  const NOTE_FRAME& f = note_state.frame;
  const float w = static_cast<float>(note_state.background->width);
  const float h = static_cast<float>(note_state.background->height);
  ORV_INTERFACE_DrawBookBitmap(note_state.background, f.left, f.top, 0.000001f);
  if (note_state.kind == NOTE_NOTE || note_state.kind == NOTE_NOTICE) {
    ORV_TEXT_DrawScaledInRect(f.left + f.margin_x, f.top + f.margin_y, f.left + f.text_width, f.top + f.text_height,
                              note_state.text.c_str(), 0, ORV_TEXT_TRANSPARENT, orv_font_note);
  } else {
    if (note_state.kind == NOTE_BOOK) {
      const s32 page = note_state.page;  // as it stood before either corner turns it
      // The count includes the two extra entries, so this asks whether another pair of pages
      // begins. Five text pages give a count of 7: pages 0 and 2 show the corner, page 4 does not.
      if (TEXTURE_ENTRY* right = Ready(note_state.right_corner); right && page + 4 < PageCount())
        Corner(right, f.left - 14 + w - static_cast<float>(right->width) - 1,
               f.top - 6 + h - static_cast<float>(right->height), 2);
      if (TEXTURE_ENTRY* left = Ready(note_state.left_corner); left && page > 1)
        Corner(left, f.left + 8, f.top - 6 + h - static_cast<float>(left->height), -2);
    }
    ORV_INTERFACE_DrawNotePage();
  }
  const bool over = ORV_INTERFACE_MouseInRect640(f.left, f.top, f.left + w, f.top + h);
  // The press may be anywhere on the note, corners included; the left button closes it only while
  // mouse look is on.
  if (over && (NewPress(MOUSE_RIGHT_HELD) || (mouse_look && NewPress(MOUSE_LEFT_HELD)))) {
    ORV_INTERFACE_CloseNote();
    // Marks the right press as already seen, so a later test for a new press against these flags
    // does not act on the same click.
    input_window.previous_mouse_button_flags |= input_window.mouse_button_flags & MOUSE_RIGHT_HELD;
  }
}
