// The death fade. Main thread only.
#pragma once

// Drawn while player_death_time is above 2000 ms: the picture darkens to black at 7000 ms,
// when the main menu opens and the counter returns to 0.
void ORV_PLAYER_DrawTimedOverlay();
