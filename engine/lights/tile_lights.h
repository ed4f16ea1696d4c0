// Per-tile light lists: for each tile of the 160 x 160 table (indexed by tile x, then z), the
// lights of the frame's active list whose fall-off reaches it. The lists own their arrays;
// the room renderer rebuilds them for the tiles it marks. Main thread only.
#pragma once

#include "engine/background/background.h"
#include "engine/lights/lights.h"

struct TILE_LIGHT_LIST {
  s16 count;
  s16 capacity;
  LIGHT_RECORD** lights;
};
extern TILE_LIGHT_LIST tile_lights[BKG_CELLS][BKG_CELLS];

// Every list emptied and its array released (start-up and the editor's switch).
void HOLVA_ResetTileLights();
void HOLVA_FreeTileLights();  // the same (game reset, shutdown)
void HOLVA_EmptyTileLights();  // counts to 0, arrays kept (every frame)
// Rebuilds one tile's list from the active lights: those whose fall-off end + 60 exceeds
// their horizontal fast distance to the tile's centre. Nothing for a tile off the table.
void HOLVA_BuildTileLights(s32 x, s32 z);
