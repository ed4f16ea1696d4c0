// Arbitrary words as the model names of script commands (by kind folder) and as the model
// paths of level entries: every path formed is inside the game directory and fits a record's
// path field, or it is refused; an object made from an accepted path keeps it so, with its
// instance folder and script.
#include <stdlib.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "app/base/root_directory.h"
#include "game/objects/table/io_record.h"
#include "game/objects/lifecycle/object_creation.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/table/objects.h"
#include "game/persistence/level_content.h"
#include "platform/base/log.h"
#include "platform/fs/fs.h"
#include "platform/window/msgbox.h"
#include "tests/fuzz/inside_game_directory.h"

namespace fs = platform::fs;

namespace {

void CheckInside(const std::string& path) {
  if (path.size() >= static_cast<size_t>(IO_PATH_SIZE)) std::abort();
  // Game paths compare without case.
  std::string root = KREPA_RootDirectory, upper = path;
  for (std::string* s : {&root, &upper})
    for (char& c : *s) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  if (!fuzz::InsideGameDirectory(root, upper)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  plog::SetSink([](plog::Level, std::string_view) {});
  platform::window::SetMessageBoxHook([](const platform::window::MessageBoxRequest&) { return platform::window::IDOK; });
  platform::window::SetMessageBoxEcho(false);
  char dir[] = "/tmp/orv-paths-fuzz-XXXXXX";
  if (!mkdtemp(dir)) std::abort();
  fs::SetGameDirectory(dir);
  KREPA_RootDirectory = fs::CurrentDirectoryGamePath();
  ORV_INTERACTIVE_Init(10);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
  const std::string_view word(reinterpret_cast<const char*>(data), size);
  std::string path;
  for (const char* folder : {"Graph\\Obj3D\\Interactive\\NPC\\", "Graph\\Obj3D\\Interactive\\FIX_INTER\\",
                             "Graph\\Obj3D\\Interactive\\Items\\"})
    for (const char* extension : {".pxo", ""})
      if (ORV_INTERACTIVE_FormModelPath(folder, word, extension, &path)) CheckInside(path);
  // As a level entry's path: rebased, then accepted or refused.
  std::string entry(word);
  if (ORV_LEVELFILE_RebasePath(&entry) && ORV_INTERACTIVE_ModelPathAccepted(entry)) {
    CheckInside(entry);
    // A model where the entry names it, so that the object is made.
    fs::CreateDirectories(entry.substr(0, entry.find_last_of('\\') + 1));
    fs::WriteFile(entry, "x", 1);
    KLF_OBJECT o;
    o.model_path = std::string(word);
    o.ident = 7;
    const float anchor[3] = {0, 0, 0};
    if (IO_RECORD* io = ORV_LEVELFILE_CreateObject(o, anchor)) {
      CheckInside(io->model_path);
      const std::string folder = ORV_INTERACTIVE_InstanceDir(io, io->instance_number);
      if (ORV_INTERACTIVE_ModelPathAccepted(folder)) CheckInside(folder);
    }
    fs::DeleteFile(entry);
  }
  ORV_INTERACTIVE_FreeAll();
  return 0;
}
