#include "app/base/interface_values.h"

s32 g_book_page = 0;
