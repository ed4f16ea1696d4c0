// The pathfinder's request queue and its worker thread.
#pragma once

struct BKG_GRID;

// Stops a running worker, then starts a new one over the grid's anchors.
void HOLVA_PathQueueStart(BKG_GRID* grid);
// Stops the worker (waits for the solve in progress); nothing when it is not running.
void HOLVA_PathQueueStop();
// Frees every queued request; take_lock false when the caller already keeps the worker off
// the queue (the anchors are being freed).
void HOLVA_PathQueueClear(bool take_lock = true);
