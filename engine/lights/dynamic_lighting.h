// The dynamic lighting of background polygons: each frame the renderers add the light of the
// frame's active dynamic lights to the static (baked) vertex colours of the polygons they draw.
// The results go into the polygon's transformed vertices' colours and, for the room renderer,
// into the colour words of the polygon's entries in its room vertex buffer (24-byte entries,
// colour at byte 12). Nothing is allocated. Main thread only.
#pragma once

#include "engine/background/background.h"

constexpr s32 ROOM_VERTEX_SIZE = 24;
constexpr s32 ROOM_VERTEX_COLOUR = 12;

// Tile-grid renderer: the polygon's drawn colours from its static colours and the active lights.
void HOLVA_LightBackgroundPolygon(BKG_POLY* poly);
// Room renderer: the same with the room formula, also written into the room buffer entries
// (the fourth index only for a quad).
void HOLVA_LightPortalPolygon(BKG_POLY* poly, void* room_vb, const u16 index[4]);
// As HOLVA_LightPortalPolygon with the lights of tile (x, z) only; a tile off the table has none.
void HOLVA_LightPortalPolygonByTile(BKG_POLY* poly, s16 tile_x, s16 tile_z, void* room_vb, const u16 index[4]);
