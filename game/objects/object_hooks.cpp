/*
 * Holds the one table of hooks that objects and scripts call through.
 */
#include "game/objects/object_hooks.h"

namespace {
OBJECTS_HOOKS g_hooks;
}  // namespace

OBJECTS_HOOKS& ORV_OBJECTS_Hooks() { return g_hooks; }
