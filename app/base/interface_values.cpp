#include "game/interface/interface_state.h"

s32 g_book_page = 0;
