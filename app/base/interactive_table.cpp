#include "game/objects/interactive_table.h"

INTERACTIVE_TABLE interactive_table;
