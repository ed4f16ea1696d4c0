// The commands that sound and show: ambiances, an object's samples, spoken lines and the
// hero's on-screen lines, and the interface's notes, book, heads-up display, popups, map
// markers and endings.
#include <cmath>
#include <cstring>
#include <string>

#include "app/base/error_boxes.h"
#include "app/base/game_clock.h"
#include "app/localisation/localisation.h"
#include "app/sound/sound_layer.h"
#include "app/sound/speech.h"
#include "app/sys/paths.h"
#include "game/objects/object_hooks.h"
#include "game/objects/scripts/commands/script_commands.h"
#include "game/objects/scripts/commands/script_staging.h"
#include "platform/random/random.h"
#include "platform/strings/strings.h"

void ORV_SPEECH_ShowLocalised(IO_RECORD* io, const char* key, int duration) {
  if (!key) return;
  // A key may come with or without its brackets: hello and [hello] look up the same entry.
  const std::string bracketed = key[0] == '[' ? std::string(key) : "[" + std::string(key) + "]";
  std::u16string name = platform::strings::Latin1ToUtf16(bracketed);
  std::u16string text(SPEECH_TEXT_MAX + 1, u'\0');
  ORV_LOCALISATION_Lookup(name.c_str(), "string", u"Not Found", text.data(), static_cast<int>(text.size()));
  // The buffer was made at full size for the lookup to write into, so it is cut at the terminator
  // before it is shown.
  text.resize(std::char_traits<char16_t>::length(text.c_str()));
  ORV_SPEECH_ShowLine(io, text, duration > 0 ? duration : -1);
}

namespace {

namespace ps = platform::strings;

constexpr size_t HEROSAY_MAX = 256;

// AMBIANCE KILL | [-v volume] name | -n name | -m|-u ambiance track | name
s32 Ambiance(SCRIPT_RUN& run) {
  char w[SCRIPT_WORD_SIZE];
  run.Next(w);
  float volume = 1.0f;
  u32 play_count = 0;
  if (w[0] == '-') {
    const bool mute = ORV_SCRIPT_HasOption(w, 'M'), unmute = ORV_SCRIPT_HasOption(w, 'U');
    // These two options take an ambiance and a track, not a name to start, so they return early.
    // When both letters are given, mute wins.
    if (mute || unmute) {
      char ambiance[SCRIPT_WORD_SIZE], track[SCRIPT_WORD_SIZE];
      run.NextValue(ambiance);
      run.NextValue(track);
      ORV_SOUND_MuteAmbianceTrack(ambiance, track, mute);
      return SCRIPT_GO_ON;
    }
    // The volume stands before the name in the script, so it must be read first. It is a
    // percentage: 50 gives 0.5.
    if (ORV_SCRIPT_HasOption(w, 'V')) volume = run.NextNumber() * 0.01f;
    if (ORV_SCRIPT_HasOption(w, 'N')) play_count = 1;
    run.NextValue(w);
  } else if (ps::EqualsNoCase(w, "KILL")) {
    ORV_SOUND_DeleteAllAmbiances();
    return SCRIPT_GO_ON;
  } else {
    // This word was already read raw, for the tests on the minus and KILL, so it is evaluated here
    // instead of through NextValue.
    const std::string value = ORV_SCRIPT_ValueAsText(w, run.script, run.io);  // may be w itself
    ps::CopyBounded(w, sizeof w, value);
  }
  // An empty name, or one whose path leads out of its folder, is dropped without a message.
  if (*w && PathStaysBelow(w)) ORV_SOUND_StartAmbiance(w, play_count, volume);
  return SCRIPT_GO_ON;
}

// PLAY [-ilpso] sample: the first option letter found in that order counts.
s32 Play(SCRIPT_RUN& run) {
  char w[SCRIPT_WORD_SIZE];
  run.Next(w);
  char option = 0;
  if (w[0] == '-') {
    // The order of this list decides, not the order in the script: -li counts as I.
    for (char letter : {'I', 'L', 'P', 'S', 'O'})
      if (!option && ORV_SCRIPT_HasOption(w, letter)) option = letter;
    // S takes no sample, so the next word is left for the next command.
    if (option != 'S') run.Next(w);
  }
  IO_RECORD* io = run.io;
  if (!io) return SCRIPT_GO_ON;
  if (option == 'S') {
    ORV_SOUND_StopSample(io->sound_handle);
    io->sound_handle = -1;
    return SCRIPT_GO_ON;
  }
  std::string file = ORV_SCRIPT_ValueAsText(w, run.script, io);
  if (file.empty() || !PathStaysBelow(file)) return SCRIPT_GO_ON;
  PathSetExtension(file, ".wav");
  // A null position goes with option O and with the inventory use event; otherwise the sound is
  // placed at the object.
  const bool positioned = option != 'O' && run.event != SM_INVENTORYUSE;
  IO_RECORD* at = positioned ? io : nullptr;
  switch (option) {
    case 'I':
      ORV_SOUND_StopSample(io->sound_handle);
      io->sound_handle = ORV_SOUND_PlayFileNow(file.c_str(), at, 1.0f, 1);
      break;
    case 'L':
      ORV_SOUND_PlayFileNow(file.c_str(), at, 1.0f, 0);
      break;
    case 'P':
      // The pitch varies around 1: a random value of 0 gives 0.9 and 32767 gives 1.1.
      ORV_SOUND_PlayFileNow(file.c_str(), at, platform::random::Rand() / 32767.0f * 0.2f + 0.9f, 1);
      break;
    default:
      ORV_SOUND_PlayFileNow(file.c_str(), at, 1.0f, 1);
  }
  return SCRIPT_GO_ON;
}

// PLAYSPEECH name
s32 PlaySpeech(SCRIPT_RUN& run) {
  char w[SCRIPT_WORD_SIZE];
  run.NextValue(w);
  if (!*w || !PathStaysBelow(w)) return SCRIPT_GO_ON;
  // An object outside the scene isn't passed on, but the line is still played.
  IO_RECORD* io = run.io && run.io->presence == IO_IN_SCENE ? run.io : nullptr;
  ORV_SOUND_PlayVoiceLine(w, io);
  return SCRIPT_GO_ON;
}

// HEROSAY [-d] text
s32 HeroSay(SCRIPT_RUN& run) {
  char w[SCRIPT_WORD_SIZE];
  run.Next(w);
  bool hidden = false;
  if (w[0] == '-') {
    // The option hides the line except in editing mode. The text is still read and evaluated
    // below, so the script's position ends up the same.
    hidden = ORV_SCRIPT_HasOption(w, 'D') && !ORV_OBJECTS_Hooks().editing_mode();
    run.Next(w);
  }
  const std::string text = ORV_SCRIPT_ValueAsText(w, run.script, run.io);
  if (hidden) return SCRIPT_GO_ON;
  // A bracketed text is a key to look up; other text is shown as it stands, cut to HEROSAY_MAX
  // characters.
  if (!text.empty() && text[0] == '[') {
    ORV_SPEECH_ShowLocalised(nullptr, text.c_str(), 0);
    return SCRIPT_GO_ON;
  }
  ORV_SPEECH_ShowLine(nullptr, ps::Latin1ToUtf16(text.substr(0, HEROSAY_MAX)), -1);
  return SCRIPT_GO_ON;
}

// NOTE NOTE | NOTICE | BOOK text
s32 Note(SCRIPT_RUN& run) {
  char kind_word[SCRIPT_WORD_SIZE], text[SCRIPT_WORD_SIZE];
  run.Next(kind_word);
  run.NextValue(text);
  s32 kind = 0;
  if (ps::EqualsNoCase(kind_word, "NOTE")) kind = 1;
  else if (ps::EqualsNoCase(kind_word, "NOTICE")) kind = 3;
  else if (ps::EqualsNoCase(kind_word, "BOOK")) kind = 4;
  OBJECTS_HOOKS& hooks = ORV_OBJECTS_Hooks();
  // The command works as a toggle: with a note already open it only closes that one, and the new
  // text isn't shown.
  if (hooks.note_open()) hooks.close_note();
  else hooks.open_note(kind, text);
  return SCRIPT_GO_ON;
}

// BOOK [-a | -e | -m] OPEN | CLOSE: M wins over E and E over A.
s32 Book(SCRIPT_RUN& run) {
  char w[SCRIPT_WORD_SIZE];
  run.Next(w);
  s32 page = 0;
  if (w[0] == '-') {
    // Each test overwrites the one before, so the last match stays: -ame gives page 3 and -ae
    // gives page 1.
    if (ORV_SCRIPT_HasOption(w, 'A')) page = 2;
    if (ORV_SCRIPT_HasOption(w, 'E')) page = 1;
    if (ORV_SCRIPT_HasOption(w, 'M')) page = 3;
    run.Next(w);
  }
  if (ps::EqualsNoCase(w, "OPEN")) ORV_OBJECTS_Hooks().book_open_close(1, page);
  else if (ps::EqualsNoCase(w, "CLOSE")) ORV_OBJECTS_Hooks().book_open_close(2, page);
  return SCRIPT_GO_ON;
}

// PLAYERINTERFACE [-s] HIDE | SHOW: S as the option word's second character slides.
s32 PlayerInterface(SCRIPT_RUN& run) {
  char w[SCRIPT_WORD_SIZE];
  run.Next(w);
  bool slide = false;
  if (w[0] == '-') {
    slide = w[1] == 's' || w[1] == 'S';
    run.Next(w);
  }
  if (ps::EqualsNoCase(w, "HIDE")) ORV_OBJECTS_Hooks().set_interface_visible(false, slide);
  else if (ps::EqualsNoCase(w, "SHOW")) ORV_OBJECTS_Hooks().set_interface_visible(true, slide);
  return SCRIPT_GO_ON;
}

// POPUP text: shown with the game clock held.
s32 Popup(SCRIPT_RUN& run) {
  char w[SCRIPT_WORD_SIZE];
  run.NextValue(w);
  if (!ORV_OBJECTS_Hooks().popup_allowed()) return SCRIPT_GO_ON;
  // The clock is held only after the check above, so no early return can leave it held without the
  // matching resume.
  ORV_TIME_Hold();
  ShowInfoPopup(w);
  ORV_TIME_Resume();
  return SCRIPT_GO_ON;
}

// MAPMARKER x y level name | REMOVE name | -r name
s32 MapMarker(SCRIPT_RUN& run) {
  char w[SCRIPT_WORD_SIZE];
  run.Next(w);
  // A minus alone isn't enough to mean removal: a negative x such as -5 has no R and goes on as a
  // coordinate.
  if (ps::EqualsNoCase(w, "REMOVE") || (w[0] == '-' && ORV_SCRIPT_HasOption(w, 'R'))) {
    run.NextValue(w);
    ORV_OBJECTS_Hooks().remove_map_marker(w);
    return SCRIPT_GO_ON;
  }
  // The first word was read raw for the test above and is now evaluated as x, so only y, level and
  // name are still to be read.
  const float x = ORV_SCRIPT_ValueAsNumber(w, run.script, run.io);
  const float y = run.NextNumber();
  // Rounding comes before the conversion to a whole number, so a level computed as 1.9999 gives 2
  // and not 1.
  const s32 level = SCRIPT_Whole(std::round(run.NextNumber()));
  run.NextValue(w);
  ORV_OBJECTS_Hooks().set_map_marker(x, y, level, w);
  return SCRIPT_GO_ON;
}

// GMODE word: read and nothing more.
s32 GMode(SCRIPT_RUN& run) {
  // The word must still be consumed, or it would be taken for the next command.
  char w[SCRIPT_WORD_SIZE];
  run.Next(w);
  return SCRIPT_GO_ON;
}

s32 EndIntro(SCRIPT_RUN&) {
  ORV_OBJECTS_Hooks().return_to_main_menu();
  return SCRIPT_GO_ON;
}

s32 EndGame(SCRIPT_RUN&) {
  ORV_OBJECTS_Hooks().end_game();
  return SCRIPT_GO_ON;
}

}  // namespace

void SCRIPT_InstallSoundCommands() {
  // The table is static because the registry stores pointers to its rows, which must outlive this
  // call.
  static const SCRIPT_COMMAND kCommands[] = {
      {"AMBIANCE", Ambiance},   {"PLAY", Play},       {"PLAYSPEECH", PlaySpeech},
      {"HEROSAY", HeroSay},     {"NOTE", Note},       {"BOOK", Book},
      {"PLAYERINTERFACE", PlayerInterface},           {"POPUP", Popup},
      {"MAPMARKER", MapMarker}, {"GMODE", GMode},     {"ENDINTRO", EndIntro},
      {"ENDGAME", EndGame},
  };
  ORV_SCRIPT_AddCommands(kCommands);
}
