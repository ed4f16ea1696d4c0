// The set-up of the fuzzers that run the game's code in a game directory of their own: the
// log and the message boxes silent (a box is answered OK at once), and a fresh temporary
// folder as the game directory and the root.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "app/base/root_directory.h"
#include "platform/base/log.h"
#include "platform/fs/fs.h"
#include "platform/window/msgbox.h"

namespace fuzz {

// name goes into the folder's name ("/tmp/orv-<name>-fuzz-XXXXXX").
inline void QuietGameDirectory(const char* name) {
  plog::SetSink([](plog::Level, std::string_view) {});
  platform::window::SetMessageBoxHook([](const platform::window::MessageBoxRequest&) { return platform::window::IDOK; });
  platform::window::SetMessageBoxEcho(false);
  std::string dir = std::string("/tmp/orv-") + name + "-fuzz-XXXXXX";
  if (!mkdtemp(dir.data())) std::abort();
  platform::fs::SetGameDirectory(dir);
  KREPA_RootDirectory = platform::fs::CurrentDirectoryGamePath();
}

}  // namespace fuzz
