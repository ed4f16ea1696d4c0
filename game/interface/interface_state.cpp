/*
 * Defines two shared interface values, both 0 at start.
 */
#include "game/interface/interface_state.h"

s32 g_book_page = 0;
u16 g_player_interface_flags = 0;
