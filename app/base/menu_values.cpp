/*
 * Defines the single menu record, which starts with no menu and no request.
 */
#include "app/base/menu_values.h"

MENU_STATE menu_state;
