// The game keys that use things. Main thread only.
#pragma once

// The potion, torch and put-weapon-away keys, and Return for the open container's take-all
// button. Run by ORV_INTERFACE_ProcessGameKeys.
void ORV_INTERFACE_ProcessItemKeys();
