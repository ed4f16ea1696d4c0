/*
 * Owns the single hook table; callers fill and read it through the returned reference.
 */
#include "game/characters/character_hooks.h"

namespace {
CHARACTERS_HOOKS g_hooks;
}  // namespace

CHARACTERS_HOOKS& ORV_CHARACTERS_Hooks() { return g_hooks; }
