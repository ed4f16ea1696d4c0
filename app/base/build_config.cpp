/*
 * Keeps one process-wide flag that starts as the game configuration, so editing has to be chosen
 * explicitly.
 */
#include "app/base/build_config.h"

namespace {
bool g_game_configuration = true;
}

bool KREPA_IsGameConfiguration() { return g_game_configuration; }
void KREPA_SetBuildConfiguration(bool game_configuration) { g_game_configuration = game_configuration; }
