/*
 * Keeps the speech's single hook table and hands it out by reference, so hooks are replaced in
 * place.
 */
#include "app/sound/speech_hooks.h"

namespace {
SPEECH_HOOKS g_hooks;
}  // namespace

SPEECH_HOOKS& ORV_SPEECH_Hooks() { return g_hooks; }
