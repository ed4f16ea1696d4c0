// The reset a new game adds to the full one: the player's attributes, every object but the
// player gone, and the running game's working save folder emptied. Main thread only.
#pragma once

#include <string_view>

// Called when a new game is chosen, before its first level loads.
void ORV_PLAYER_NewGameReset();
// Whether a working save folder may be deleted: not empty, and a folder below the game's save
// root ("<root>Save<suffix>\") with no parent step anywhere in it.
bool ORV_CHANGELEVEL_InSaveRoot(std::string_view folder);
