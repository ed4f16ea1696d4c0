// What the scripts stage on the interface: the heads-up display's visibility, the cinemascope
// borders, the note, the book and the level maps' markers. The drawing that shows them comes
// with the interface; until then they are only kept.
#include <cstring>

#include "app/base/game_clock.h"
#include "app/base/menu_values.h"
#include "game/interface/interface_services.h"
#include "game/interface/interface_staging.h"
#include "platform/strings/strings.h"

namespace ps = platform::strings;

bool interface_visible = true;
INTERFACE_NOTE interface_note;
INTERFACE_BOOK interface_book;
MAP_MARKER map_markers[MAP_MARKER_MAX];
s32 map_marker_count = 0;

void ORV_INTERFACE_SetVisible(int show, int) { interface_visible = show != 0; }

void ORV_INTERFACE_SetCinemascope(int on, int) {
  cinemascope = on != 0;
  cinemascope_opening = cinemascope ? 100.0f : 0.0f;
  if (cinemascope) cinemascope_since = GameClock.game_time;
}

void ORV_INTERFACE_OpenNote(s32 kind, const char* key) {
  interface_note.open = true;
  interface_note.kind = kind;
  ps::CopyBounded(interface_note.key, sizeof interface_note.key, key ? key : "");
}

void ORV_INTERFACE_CloseNote() { interface_note = INTERFACE_NOTE{}; }

void ORV_INTERFACE_BookOpenClose(s32 open, s32 page) {
  if (page > 0) interface_book.page = page;
  if (open == 1) interface_book.open = true;
  else if (open == 2) interface_book.open = false;
}

void ORV_INTERFACE_ReturnToMainMenu() { menu_state.menu_mode = 1; }

void ORV_MINIMAP_SetMarker(float x, float y, s32 level, const char* name) {
  if (!name || !*name) return;
  MAP_MARKER* m = nullptr;
  for (s32 i = 0; i < map_marker_count && !m; ++i)
    if (ps::EqualsNoCase(map_markers[i].name, name)) m = &map_markers[i];
  if (!m) {
    if (map_marker_count >= MAP_MARKER_MAX) return;
    m = &map_markers[map_marker_count++];
    ps::CopyBounded(m->name, sizeof m->name, name);
  }
  m->x = x;
  m->y = y;
  m->level = level;
}

void ORV_MINIMAP_RemoveMarker(const char* name) {
  if (!name) return;
  for (s32 i = 0; i < map_marker_count; ++i)
    if (ps::EqualsNoCase(map_markers[i].name, name)) {
      map_markers[i] = map_markers[--map_marker_count];
      map_markers[map_marker_count] = MAP_MARKER{};
      return;
    }
}

void ORV_MINIMAP_ClearMarkers() {
  for (s32 i = 0; i < map_marker_count; ++i) map_markers[i] = MAP_MARKER{};
  map_marker_count = 0;
}
