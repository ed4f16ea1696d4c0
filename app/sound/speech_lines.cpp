// The on-screen speech lines and the subtitles of spoken speech: their timing and layout;
// the drawing itself goes through the speech's drawing (speech_draw.h).
#include "app/base/frame_times.h"
#include "app/base/game_clock.h"
#include "app/base/screen_metrics.h"
#include "app/interactive/io_engine_part.h"
#include "app/sound/sound_layer.h"
#include "app/sound/speech.h"
#include "app/sound/speech_draw.h"
#include "app/sound/speech_hooks.h"
#include "app/sound/speech_internal.h"
#include "app/sys/paths.h"
#include "app/text/timed_texts.h"
#include "platform/strings/strings.h"

// Lines stay packed from index 0, oldest first: new ones take the first free entry and removal
// closes the gap. An entry is free when its start is 0.
SPEECH_LINE ORV_SPEECH_Lines[SPEECH_LINE_COUNT];

namespace {

// Used when the caller gives no duration: a text of 20 characters stays 60 * 20 + 2000 = 3200 ms.
constexpr int kMsPerCharacter = 60;
constexpr int kLineBaseMs = 2000;
constexpr u32 kWhite = 0xFFFFFFFF;
constexpr int kLinesTop = 14;

SPEECH_HOOKS& Sp() { return ORV_SPEECH_Hooks(); }

int GameTime() { return static_cast<int>(ORV_TIME_Get(true)); }

bool InUse(const SPEECH_LINE& l) { return l.start != 0; }

// Removes one line, moving the later ones up.
void RemoveLine(int index) {
  // Moving an entry does not reset its start, so the last entry must be cleared afterwards or it
  // would still count as in use.
  for (int i = index; i + 1 < SPEECH_LINE_COUNT; ++i) ORV_SPEECH_Lines[i] = std::move(ORV_SPEECH_Lines[i + 1]);
  ORV_SPEECH_Lines[SPEECH_LINE_COUNT - 1] = SPEECH_LINE{};
}

}  // namespace

// Answers the duration given to the line in ms, or -1 when the text is empty and nothing is shown.
// A duration of -1 asks for one computed from the text's length.
int ORV_SPEECH_ShowLine(IO_RECORD* speaker, const std::u16string& text, int duration) {
  if (text.empty()) return -1;
  // As the lines are packed, a used last entry means a full table; the oldest line then gives way.
  if (InUse(ORV_SPEECH_Lines[SPEECH_LINE_COUNT - 1])) ORV_SPEECH_DropOldestLine();
  int free = -1;
  for (int i = 0; i < SPEECH_LINE_COUNT && free < 0; ++i)
    if (!InUse(ORV_SPEECH_Lines[i])) free = i;
  if (free < 0) return -1;
  SPEECH_LINE& l = ORV_SPEECH_Lines[free];
  int now = GameTime();
  // A line shown at clock 0 is stamped 1, because 0 would mark the entry free.
  l.start = now == 0 ? 1 : now;
  // The length counted is that of the whole text, before it is cut to SPEECH_TEXT_MAX below.
  l.duration = duration == -1 ? kMsPerCharacter * static_cast<int>(text.size()) + kLineBaseMs : duration;
  l.colour = kWhite;
  l.text = text.substr(0, SPEECH_TEXT_MAX);
  // A single space stands for "no speaker"; ORV_SPEECH_RenderLines compares with exactly this
  // value to leave out the name and the " > ".
  l.speaker = speaker ? PathBaseName(IO_Engine(speaker)->model_path).substr(0, SPEECH_NAME_MAX) : " ";
  l.io = speaker;
  return l.duration;
}

void ORV_SPEECH_DropOldestLine() { RemoveLine(0); }

void ORV_SPEECH_ClearLines() {
  for (SPEECH_LINE& l : ORV_SPEECH_Lines) l = SPEECH_LINE{};
}
void ORV_SPEECH_InitLines() { ORV_SPEECH_ClearLines(); }

// Looks only at entries behind the index, so -1 asks about the whole table and the last index
// always answers true.
bool ORV_SPEECH_LinesAfterEmpty(int index) {
  for (int i = index + 1; i < SPEECH_LINE_COUNT; ++i)
    if (i >= 0 && InUse(ORV_SPEECH_Lines[i])) return false;
  return true;
}

void ORV_SPEECH_DrawLines() {
  int now = GameTime();
  bool any = false;
  for (int i = 0; i < SPEECH_LINE_COUNT;) {
    SPEECH_LINE& l = ORV_SPEECH_Lines[i];
    if (!InUse(l)) {
      ++i;
      continue;
    }
    any = true;
    // The comparison is strict: a line started at 1000 with a duration of 2600 is still kept at
    // 3600 and goes at 3601. The index does not advance after a removal, or the line that moved up
    // would be skipped.
    if (l.start + l.duration < now) {
      RemoveLine(i);  // this line, whatever its place; the next one moves here
      continue;
    }
    ++i;
  }
  if (any && orv_timed_texts) ORV_TEXT_ListClear(orv_timed_texts);
  // Packing makes the first entry enough to tell whether a line is left to draw.
  if (InUse(ORV_SPEECH_Lines[0])) ORV_SPEECH_RenderLines();
}

void ORV_SPEECH_RenderLines() {
  int w = static_cast<int>(screen_metrics.width), h = static_cast<int>(screen_metrics.height);
  float sx = w / 640.0f, sy = h / 480.0f;
  int p = ORV_SPEECH_LetterPHeight();
  // The height at which the list counts as too long: three letter heights below the top margin, so
  // a letter of 10 pixels gives 44. Without a measured letter, half the screen height is used
  // instead.
  int limit = (p > 0 ? 3 * p : h / 2) + 14;
  int y = kLinesTop;
  for (int i = 0; i < SPEECH_LINE_COUNT; ++i) {
    const SPEECH_LINE& l = ORV_SPEECH_Lines[i];
    if (!InUse(l) || l.text.empty()) continue;
    SPEECH_LINE_DRAW d;
    d.text = l.speaker == " " ? u" " + l.text : platform::strings::Latin1ToUtf16(l.speaker) + u" > " + l.text;
    d.colour = l.colour;
    // Positions are laid out for 640 x 480 and scaled: on a screen 1280 wide the icon stands at x
    // 208.
    d.icon_x = static_cast<int>(104 * sx);
    d.icon_y = y;
    d.icon_side = static_cast<int>(16 * sx);
    d.left = static_cast<int>(120 * sx);
    d.right = static_cast<int>(500 * sx);
    d.top = y;
    d.bottom = static_cast<int>(200 * sy);
    y += ORV_SPEECH_DrawLineText(d);
    // At most one line is dropped per call, and only if another waits behind the current one, so a
    // single long line is not cut short. The loop must stop here because the removal has shifted
    // the entries.
    if (y > limit && !ORV_SPEECH_LinesAfterEmpty(i)) {
      ORV_SPEECH_DropOldestLine();
      return;
    }
  }
}

// Subtitles of the spoken speeches in the cinemascope band, and their scrolling.
void ORV_SPEECH_DrawSubtitles() {
  if (!Sp().cinemascope_on() || Sp().cinemascope_opening() < 100.0f || Sp().hide_speech()) return;
  const SPEECH_CONVERSATION& c = ORV_SPEECH_Conversation;
  int w = static_cast<int>(screen_metrics.width), h = static_cast<int>(screen_metrics.height);
  for (SPEECH_SLOT& s : ORV_SPEECH_Slots) {
    if (!s.in_use || !s.has_text || s.text.empty()) continue;
    if (c.active && !ORV_SPEECH_IsConversationActor(s.speaker)) continue;
    int L = ORV_SPEECH_TextLineHeight(s.text);
    float band = 100.0f * (h / 480.0f);
    // Centres a window of three text lines in the band, then moves it one line down. With a height
    // of 480 and L = 16, the band is 100, the margin 26, the top 422 and the bottom 470.
    int margin = (static_cast<int>(band) - 3 * L) / 2;
    int top = static_cast<int>(h - band + margin + L);
    int bottom = top + 3 * L;
    // The text starts at the window's bottom edge and rises as scroll_offset grows.
    SPEECH_SUBTITLE_DRAW d{&s.text, top, bottom, 10, w - 10, bottom - s.scroll_offset, 3 * L / 4};
    int T = ORV_SPEECH_DrawSubtitleText(d);
    float travel = static_cast<float>(T + 3 * L);
    // Past its own height plus the window's, the text has left the window and the offset stops
    // growing.
    if (static_cast<int>(s.scroll_offset) > T + 3 * L) continue;
    float ft = FrameDelta;
    float length = ORV_SOUND_SampleLengthMs(s.sample);
    // Without a sample of known length, the whole travel takes 4 seconds: 112 pixels at 16 ms a
    // frame move 0.448 pixels.
    if (s.sample == -1 || length <= 0) {
      s.scroll_offset += travel * ft / 4000.0f;
    } else {
      // Linear through the voice: the offset follows the part of the sample heard so far.
      s.scroll_elapsed += static_cast<int>(ft);
      s.scroll_part = s.scroll_elapsed / length;
      s.scroll_offset += travel * ft / length;
    }
  }
}
