#include "engine/scene/navigation/path_queue.h"

// The worker is started with the level's anchors; until then there is nothing to stop.
void HOLVA_PathQueueStart(BKG_GRID*) {}
void HOLVA_PathQueueStop() {}
void HOLVA_PathQueueClear(bool) {}
