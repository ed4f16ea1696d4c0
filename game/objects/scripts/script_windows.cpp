// The script search and the text and variables windows.
#include "game/objects/scripts/script_windows.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "game/objects/table/objects.h"
#include "game/objects/scripts/script_record.h"
#include "platform/base/log.h"
#include "platform/strings/strings.h"

std::string script_window_title;
std::string script_window_text;
std::string script_window_text2;

namespace {

// Shared by all searches, so one script has to be searched to its end before another is started,
// or the numbers of the two would mix.
s32 search_line_count = 0;  // the line number reached by the last call

// A window is drawn as a log line until the editor has dialogs.
void Draw(const char* what) { plog::Printf(plog::Level::Info, "%s", what); }

// The control counts only with a command message: SCRIPT_WINDOW_OK has the same value as
// SCRIPT_WINDOW_OPEN, so neither number means anything without the other.
s32 EndsOn(u32 message, u32 control) {
  return message == SCRIPT_WINDOW_CLOSE || (message == SCRIPT_WINDOW_COMMAND && control == SCRIPT_WINDOW_OK);
}

// Appends every occurrence in one script; false once the body is full.
bool SearchScript(const SCRIPT_RECORD& script, const char* text, const char* name, const char* scope, s32* count) {
  // A script without text counts as searched, so the caller goes on to the next one.
  if (script.size <= 0 || !script.text) return true;
  static char line[SCRIPT_SEARCH_LINE_MAX + 1];
  s32 number = 0;
  // Each answered position is the start of the next line, so a line holding the text twice is
  // listed once.
  for (s32 pos = 0; (pos = ORV_SCRIPT_FindLineWith(&script, text, pos, line, &number)) >= 0;) {
    char head[160];
    std::snprintf(head, sizeof head, "%s - %s - Line %4d : ", name, scope, number);
    const size_t added = std::strlen(head) + std::strlen(line) + 1;
    // A result goes in whole or not at all; one that does not fit is left out of the count too,
    // and the false answer stops the whole search.
    if (script_window_text.size() + added > static_cast<size_t>(SCRIPT_WINDOW_TEXT_MAX)) {
      script_window_text += "...";
      return false;
    }
    script_window_text.append(head).append(line).append("\n");
    ++*count;
  }
  return true;
}

}  // namespace

s32 ORV_SCRIPT_FindLineWith(const SCRIPT_RECORD* script, const char* text, s32 position, char* line,
                            s32* line_number) {
  if (position == 0) search_line_count = 0;
  // This also ends a search whose last match had no line feed: in "ab\ncd" (size 5) a match on
  // "cd" answers 6, and the next call with 6 stops here.
  if (!script || !script->text || !text || position < 0 || position >= script->size) {
    search_line_count = 0;
    return -1;
  }
  const std::string_view all(script->text, static_cast<size_t>(script->size));
  for (size_t start = static_cast<size_t>(position); start < all.size();) {
    size_t end = all.find('\n', start);
    if (end == std::string_view::npos) end = all.size();
    ++search_line_count;
    // The whole line is searched where it lies; only its first characters are copied out.
    const std::string_view l = all.substr(start, end - start);
    if (platform::strings::FindNoCase(l, text) != std::string_view::npos) {
      // Cut to 4096 characters, which leaves the buffer's last byte for the terminating null.
      const size_t n = std::min(l.size(), static_cast<size_t>(SCRIPT_SEARCH_LINE_MAX));
      if (line) {
        std::memcpy(line, l.data(), n);
        line[n] = 0;
      }
      if (line_number) *line_number = search_line_count;
      return static_cast<s32>(end + 1);
    }
    start = end + 1;
  }
  search_line_count = 0;
  return -1;
}

void ORV_SCRIPT_SearchAllScripts(const char* text) {
  script_window_text.clear();
  // The upper-cased copy shows in the title; the matching ignores case anyway.
  std::string upper = text ? text : "";
  for (char& c : upper) c = platform::strings::ToUpperAscii(c);
  s32 count = 0;
  bool room = true;
  for (s32 i = 0; room && i < interactive_table.count; ++i) {
    const IO_RECORD* io = interactive_table.io[i];
    if (!io) continue;
    char name[IO_PATH_SIZE];
    ORV_INTERACTIVE_GetDisplayName(io, name, sizeof name);
    // Once the class script fills the body, the instance script is skipped and the loop over the
    // objects ends.
    room = SearchScript(io->class_script, upper.c_str(), name, "GLOBAL", &count) &&
           SearchScript(io->instance_script, upper.c_str(), name, "LOCAL ", &count);
  }
  if (count == 0) script_window_text = "No Occurence Found...";
  char title[512];
  // A long search text is cut here to fit the title, not in the search itself.
  std::snprintf(title, sizeof title, "Search Results for %s (%d occurences)", upper.c_str(), count);
  script_window_title = title;
  ORV_SCRIPT_ShowTextDlgProc(SCRIPT_WINDOW_OPEN, 0);
}

s32 ORV_SCRIPT_ShowTextDlgProc(u32 message, u32 control) {
  if (message == SCRIPT_WINDOW_OPEN) {
    Draw((script_window_title + "\n" + script_window_text).c_str());
    return 0;
  }
  return EndsOn(message, control);
}

s32 ORV_SCRIPT_ShowVariablesDlgProc(u32 message, u32 control) {
  if (message == SCRIPT_WINDOW_OPEN) {
    Draw((script_window_title + "\nGlobal Variables\n" + script_window_text + "\nLocal Variables\n" +
          script_window_text2)
             .c_str());
    return 0;
  }
  return EndsOn(message, control);
}

bool script_windows_keep_editor_window = false;
HWND script_windows_owner = nullptr;
HWND script_debugger_window = nullptr;

s32 ORV_EDITOR_StoreWindowHandle(HWND window) {
  // Both handles change together; with the switch off they keep their earlier values.
  if (script_windows_keep_editor_window) script_windows_owner = script_debugger_window = window;
  return 1;
}
