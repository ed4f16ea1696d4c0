// The build's sample game directory copied into a test's own folder: only what its generator
// wrote (SAMPLE_GAME_ENTRIES), never what playing it left there (the settings file cfg.ini,
// the working save folders), each entry replacing whatever the folder holds under its name.
// So a test sees the same game however often, and in whatever order, the game was played
// and the tests were run. Header-only; any test may include it.
#pragma once

#include <filesystem>

#include "tools/make-sample-game/sample_game_layout.h"

namespace orv_test {

inline void CopySampleGame(const std::filesystem::path& to) {
  namespace stdfs = std::filesystem;
  const stdfs::path from = stdfs::path(ORV_BINARY_DIR) / "sample-game";
  stdfs::create_directories(to);
  for (const char* name : SAMPLE_GAME_ENTRIES) {
    stdfs::remove_all(to / name);
    stdfs::copy(from / name, to / name, stdfs::copy_options::recursive);
  }
}

}  // namespace orv_test
