// Defaults of the speech's hooks: the game clock and the frame delta, the localisation
// table, the screen metrics and the text layer. The object index, the interface's
// cinemascope, the scripts' controls switch and the editor's "Hide Speech" option come from
// the shell (KREPA_InstallServiceHooks); until then no object is found and every switch is off.
#include "app/sound/speech_services.h"

#include "app/base/frame_times.h"
#include "app/base/game_clock.h"
#include "app/localisation/localisation.h"
#include "app/base/screen_metrics.h"
#include "app/sound/speech_draw.h"
#include "app/text/timed_texts.h"
#include "platform/strings/strings.h"

namespace {

SPEECH_SERVICES Defaults() {
  SPEECH_SERVICES s;
  s.game_time = [] { return ORV_TIME_Get(true); };
  s.frame_time = [] { return FrameDelta; };
  s.lookup = [](const std::string& section, size_t max_chars) {
    std::u16string text(max_chars + 1, u'\0');
    const std::u16string name = platform::strings::Latin1ToUtf16(section);
    ORV_LOCALISATION_Lookup(name.c_str(), "string", u"", text.data(), static_cast<int>(text.size()));
    text.resize(std::char_traits<char16_t>::length(text.c_str()));
    return text;
  };
  s.count_values = [](const std::string& section) {
    return ORV_LOCALISATION_CountValues(platform::strings::Latin1ToUtf16(section).c_str());
  };
  s.resume_script = [](IO_RECORD*, void*, s32) {};
  s.object_index = [](IO_RECORD*) { return -1; };
  s.has_animation = [](IO_RECORD*, int) { return false; };
  s.layer_plays = [](IO_RECORD*, int) { return false; };
  s.start_talk = [](IO_RECORD*, int) {};
  s.stop_talk = [](IO_RECORD*) {};
  s.cinemascope_on = [] { return false; };
  s.cinemascope_opening = [] { return 0.0f; };
  s.player_controls_off = [] { return false; };
  s.hide_speech = [] { return false; };
  s.screen_width = [] { return static_cast<int>(screen_metrics.width); };
  s.screen_height = [] { return static_cast<int>(screen_metrics.height); };
  s.line_height = ORV_SPEECH_TextLineHeight;
  s.letter_p_height = ORV_SPEECH_LetterPHeight;
  s.draw_subtitle = ORV_SPEECH_DrawSubtitleText;
  s.draw_line = ORV_SPEECH_DrawLineText;
  s.clear_timed_texts = [] {
    if (orv_timed_texts) ORV_TEXT_ListClear(orv_timed_texts);
  };
  return s;
}

SPEECH_SERVICES g_services = Defaults();

}  // namespace

SPEECH_SERVICES& ORV_SPEECH_Services() { return g_services; }
void ORV_SPEECH_ResetServices() { g_services = Defaults(); }
