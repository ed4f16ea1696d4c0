/*
 * Holds the one hook table, handed out by reference for filling and calling.
 */
#include "game/interface/interface_hooks.h"

namespace {
INTERFACE_HOOKS g_hooks;
}  // namespace

INTERFACE_HOOKS& ORV_INTERFACE_Hooks() { return g_hooks; }
