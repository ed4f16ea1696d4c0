/*
 * Gives the book's page number its one storage, starting at page 0.
 */
#include "app/base/interface_values.h"

s32 book_page = 0;
