/*
 * Defines the shared object table, which starts empty with a zero count and a null array.
 */
#include "app/base/interactive_table.h"

INTERACTIVE_TABLE interactive_table;
