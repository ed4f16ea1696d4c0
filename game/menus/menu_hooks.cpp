/*
 * Shares one hook table by reference, so filled slots reach every caller.
 */
#include "game/menus/menu_hooks.h"

namespace {
MENU_HOOKS g_hooks;
}  // namespace

MENU_HOOKS& ORV_MENU_Hooks() { return g_hooks; }
