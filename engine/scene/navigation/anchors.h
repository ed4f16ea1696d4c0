// Anchor generation: the navigation anchors over the floors of the active background and
// their links. Runs on the main thread.
#pragma once

struct BKG_GRID;

// Generates the grid's anchors and links (the old ones are freed first) and restarts the
// pathfinder over them.
void HOLVA_GenerateAnchors(BKG_GRID* grid);
