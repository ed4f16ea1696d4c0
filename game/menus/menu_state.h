// The menus' gamma setting. The menu mode and the requests the display framework hands to
// the menus are the menus' shared values in menu_state (menu_services.h). Main thread only.
#pragma once

// Writes the framework's current gamma ramp for the setting (0..10, 5 neutral) and applies it.
void ORV_MENU_SetGamma(int gamma);
