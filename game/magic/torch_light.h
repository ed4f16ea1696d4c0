// The player's own light, dynamic light 0. Main thread only.
#pragma once

// The held torch's warm light around the player at the height of the head, switched off
// without one.
void ORV_LIGHT_UpdateTorch();
