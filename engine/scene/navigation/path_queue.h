// The pathfinder's request queue and its worker thread.
#pragma once

// Stops the worker (waits for the solve in progress); nothing when it is not running.
void HOLVA_PathQueueStop();
