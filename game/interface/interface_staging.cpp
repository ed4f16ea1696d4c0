// What the scripts stage on the interface: the heads-up display's visibility, the cinemascope
// borders, the book and the level maps' markers. The drawing that shows them comes with the
// interface; until then they are only kept.
#include <cstring>

#include "app/base/game_clock.h"
#include "app/base/interface_values.h"
#include "app/base/player_record.h"
#include "app/sound/sound_layer.h"
#include "game/interface/interface_hooks.h"
#include "game/interface/interface_services.h"
#include "game/interface/interface_staging.h"
#include "platform/strings/strings.h"

namespace ps = platform::strings;

bool interface_visible = true;
INTERFACE_BOOK interface_book;
MAP_MARKER map_markers[MAP_MARKER_MAX];
s32 map_marker_count = 0;

void ORV_INTERFACE_SetVisible(int show, int) { interface_visible = show != 0; }

void ORV_INTERFACE_SetCinemascope(int on, int smooth) {
  cinemascope = on != 0;
  // Each switching on stamps the time afresh, even when the borders were on already; switching off
  // keeps the last stamp.
  if (cinemascope) cinemascope_since = GameClock.game_time;
  // A smooth change sets the direction alone, so a slide reversed halfway goes back from where it
  // stands.
  if (smooth) cinemascope_direction = cinemascope ? 1 : -1;
  else cinemascope_opening = cinemascope ? 100.0f : 0.0f;
  player.interface_flags &= ~(INTERFACE_FLAG_BAG_SINGLE | INTERFACE_FLAG_BAG_ALL);  // the bags close, unslid
}

void ORV_INTERFACE_BookOpenClose(s32 open, s32 page) {
  if (page > 0) interface_book.page = page;
  // A value other than 0, 1 or 2 leaves the book as it is.
  if (open == 0) interface_book.open = !interface_book.open;
  else if (open == 1) interface_book.open = true;
  else if (open == 2) interface_book.open = false;
  // The flag is derived from the book's state on every call, so the two agree afterwards whichever
  // branch ran.
  if (interface_book.open) player.interface_flags |= INTERFACE_FLAG_BOOK_OPEN;
  else player.interface_flags &= ~INTERFACE_FLAG_BOOK_OPEN;
}

void ORV_INTERFACE_ReturnToMainMenu() {
  ORV_SOUND_StopMixer(ORV_SOUND_MixerGame);
  ORV_INTERFACE_Hooks().menu_start();
}

void ORV_MINIMAP_SetMarker(float x, float y, s32 level, const char* name) {
  // The name is the marker's key, so a marker without one is refused.
  if (!name || !*name) return;
  MAP_MARKER* m = nullptr;
  // The search runs before the check for room, so a known marker can still be moved when the table
  // is full.
  for (s32 i = 0; i < map_marker_count && !m; ++i)
    if (ps::EqualsNoCase(map_markers[i].name, name)) m = &map_markers[i];
  if (!m) {
    // A new name beyond the table's size is dropped without notice.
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
      // The last marker fills the gap, so the order is not kept: removing index 1 of 4 moves index
      // 3 there and leaves 3.
      map_markers[i] = map_markers[--map_marker_count];
      map_markers[map_marker_count] = MAP_MARKER{};
      return;
    }
}

void ORV_MINIMAP_ClearMarkers() {
  // Entries from the count on are already blank, as removal blanks the one it vacates.
  for (s32 i = 0; i < map_marker_count; ++i) map_markers[i] = MAP_MARKER{};
  map_marker_count = 0;
}
