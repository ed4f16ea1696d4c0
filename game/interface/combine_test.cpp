/*
 * Marks the carried objects that the held object can be combined with. TestCombineAll walks the
 * bags and the open container; for each object the held one's names are built and looked for in
 * the ON COMBINE block of its instance script, then of its class script. The scripts are read as
 * text and not run, so a clause counts wherever it stands in the block, whatever conditions
 * surround it.
 */
#include "game/interface/combine_test.h"

#include <cstring>
#include <string>
#include <string_view>

#include "app/base/player_record.h"
#include "app/interactive/interactive_flags.h"
#include "app/sys/paths.h"
#include "game/characters/inventory/inventory.h"
#include "game/objects/table/io_record.h"
#include "platform/strings/strings.h"

namespace ps = platform::strings;

// The held object; while it is null TestCombine returns early and existing marks stay until
// ClearHighlights removes them.
IO_RECORD* combine_object = nullptr;

namespace {

// What the held object is known by in a clause.
struct HELD {
  std::string class_name;  // its model's base name
  std::string full_name;   // "<class>_<ident>", upper-cased
  const IO_RECORD* io;
};

// The text between the first two double quotes at or after `from`; false when there are not two.
bool Quoted(std::string_view line, size_t from, std::string_view* out) {
  const size_t a = line.find('"', from);
  if (a == std::string_view::npos) return false;
  const size_t b = line.find('"', a + 1);
  if (b == std::string_view::npos) return false;
  *out = line.substr(a + 1, b - a - 1);
  return true;
}

// Expects the line in upper case. The first form present decides, in the order ISCLASS, ==,
// ISGROUP: a line with ISCLASS "TORCH" is compared with the class name alone, even if it also
// holds an == test.
bool LineMatches(std::string_view line, const HELD& held) {
  if (line.find("^$PARAM1") == std::string_view::npos) return false;
  std::string_view text;
  if (const size_t at = line.find("ISCLASS"); at != std::string_view::npos)
    return Quoted(line, at + 7, &text) && ps::EqualsNoCase(text, held.class_name);
  if (const size_t at = line.find("=="); at != std::string_view::npos)
    return Quoted(line, at + 2, &text) && ps::EqualsNoCase(text, held.full_name);
  const size_t at = line.find("ISGROUP");
  if (at == std::string_view::npos) return false;
  const size_t blank = line.find(' ', at + 7);
  if (blank == std::string_view::npos) return false;
  std::string_view word = line.substr(blank + 1);
  // The group name ends at a blank or a closing bracket, so "FOOD)" gives FOOD; with neither, the
  // rest of the line is the name.
  word = word.substr(0, word.find_first_of(" )"));
  if (word.empty()) return false;
  for (s32 i = 0; i < held.io->group_count; ++i)
    if (ps::EqualsNoCase(word, held.io->groups[i].name)) return true;
  return false;
}

// Whether a clause of the text's ON COMBINE block names the held object.
bool Search(const char* text, const HELD& held) {
  if (!text) return false;
  // Only the first ON COMBINE in the text is looked at.
  const char* start = std::strstr(text, "ON COMBINE");
  if (!start) return false;
  std::string_view rest(start);
  // The lines, empty ones skipped, as a tokenizer over carriage returns and line feeds gives them.
  auto next_line = [&rest](std::string_view* line) {
    const size_t from = rest.find_first_not_of("\r\n");
    if (from == std::string_view::npos) return false;
    rest.remove_prefix(from);
    const size_t end = rest.find_first_of("\r\n");
    *line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    return true;
  };
  std::string_view line;
  // Cannot fail, as the rest begins with the words just found.
  next_line(&line);
  // The opening brace may stand on this line or on the next; if neither has it, the search stops
  // after that next line.
  s32 depth = line.find('{') != std::string_view::npos ? 1 : 0;
  while (next_line(&line)) {
    const std::string upper = ps::UpperAscii(line);
    // Tested before the braces are counted, so a clause on the line that closes the block still
    // matches.
    if (LineMatches(upper, held)) return true;
    // Each line counts at most one brace of each kind: "} ELSE {" leaves the depth as it was, and
    // the block ends when the depth is back at 0.
    if (upper.find('{') != std::string::npos) ++depth;
    if (upper.find('}') != std::string::npos) --depth;
    if (depth == 0) break;
  }
  return false;
}

void Mark(IO_RECORD* io, bool on) {
  if (on) io->object_flags |= IO_COMBINABLE;
  else io->object_flags &= ~IO_COMBINABLE;
}

// Calls f once for every filled cell, so an object found in several cells is passed several times
// and f must bear repeating.
template <class F>
void EachCarried(F&& f) {
  for (s32 bag = 0; bag < player.bag_count && bag < BAG_COUNT_MAX; ++bag)
    for (s32 x = 0; x < BAG_COLUMNS; ++x)
      for (s32 y = 0; y < BAG_ROWS; ++y)
        if (IO_RECORD* io = player_bags[bag][x][y].object) f(io);
  if (CONTAINER_GRID* grid = inventory_state.open_container)
    for (s32 x = 0; x < grid->size_x; ++x)
      for (s32 y = 0; y < grid->size_y; ++y)
        if (IO_RECORD* io = grid->cells[x][y].object) f(io);
}

}  // namespace

void ORV_INTERFACE_ClearHighlights() {
  EachCarried([](IO_RECORD* io) { Mark(io, false); });
}

void ORV_INTERFACE_TestCombine(IO_RECORD* io) {
  const IO_RECORD* held_io = combine_object;
  // The held object itself and objects without class script text are passed over, with their mark
  // left as it was.
  if (!held_io || !io || io == held_io || !io->class_script.text) return;
  char full[256];
  ORV_INTERACTIVE_GetScriptName(held_io, full, sizeof full);
  const HELD held{PathBaseName(held_io->model_path), ps::UpperAscii(full), held_io};
  // The mark is cleared as well as set, so one left from an earlier held object does not survive
  // the test.
  Mark(io, Search(io->instance_script.text, held) || Search(io->class_script.text, held));
}

void ORV_INTERFACE_TestCombineAll() { EachCarried(ORV_INTERFACE_TestCombine); }
