/*
 * Holds the one hook table, handed out by reference for filling.
 */
#include "game/persistence/persistence_hooks.h"

namespace {
PERSISTENCE_HOOKS g_hooks;
}  // namespace

PERSISTENCE_HOOKS& ORV_PERSISTENCE_Hooks() { return g_hooks; }
