// The program's entry point, compiled once per build configuration.
#include <string>

#include "app/base/build_config.h"
#include "app/base/exit_routine.h"
#include "shell/core/startup.h"

#ifndef ORV_GAME_CONFIGURATION
#error "ORV_GAME_CONFIGURATION must be 1 (game) or 0 (editing)"
#endif

int main(int argc, char** argv) {
  KREPA_SetBuildConfiguration(ORV_GAME_CONFIGURATION != 0);
  std::string line;  // the editing configuration reads it; the game never does
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  KREPA_Exit(KREPA_WinMain(line.c_str()));
}
