// The program's entry point, compiled once per build configuration.
#include <cstdio>

#include "app/build_config.h"

#ifndef ORV_GAME_CONFIGURATION
#error "ORV_GAME_CONFIGURATION must be 1 (game) or 0 (editing)"
#endif

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  KREPA_SetBuildConfiguration(ORV_GAME_CONFIGURATION != 0);
  std::printf("ORV Doltrin: %s configuration\n", KREPA_IsGameConfiguration() ? "game" : "editing");
  return 0;
}
