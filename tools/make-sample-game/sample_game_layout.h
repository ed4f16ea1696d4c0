// What the sample game generator writes at the top of the sample game directory, and what it
// clears there before writing it again. Everything else in the directory belongs to whoever
// played it (the settings file "cfg.ini", the working save folders under "Save"): a rebuild
// keeps it, and the tests, which copy only these entries, never see it. Header-only: the
// tests' copy of the sample game reads it too.
#pragma once

// The generator's own entries: its archives, the shipped settings and the loose folders.
inline constexpr const char* SAMPLE_GAME_ENTRIES[] = {"data.pak", "data2.pak",       "loc.pak", "sfx.pak",
                                                      "speech.pak", "cfg_default.ini", "misc",    "graph"};
// The game's cache of levels converted from the archives' scenes: it follows the data, so it
// goes with them.
inline constexpr const char* SAMPLE_GAME_CACHE = "Game";
