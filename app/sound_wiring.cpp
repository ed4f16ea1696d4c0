// Start-up's wiring of the sound layer's hooks to the file lookup, the sound archives, the
// root directory, the settings and the program's boxes.
#include <cstdlib>
#include <string>
#include <vector>

#include "app/pak_archive.h"
#include "app/pak_lookup.h"
#include "app/root_directory.h"
#include "app/sound_services.h"
#include "app/startup.h"
#include "app/sys_files.h"
#include "game/menus/menu_config.h"

namespace {
// Copies the malloc'd data into the vector and releases it with free, the matching call. On
// failure the vector keeps its earlier content.
bool LoadFile(const std::string& path, std::vector<u8>* out) {
  size_t size = 0;
  void* data = PAK_FileLoadMalloc(path, &size);
  if (!data) return false;
  out->assign(static_cast<u8*>(data), static_cast<u8*>(data) + size);
  std::free(data);
  return true;
}

// The source is built on the first call and lives until the program ends, so the pointer may be
// kept.
const SELTIK::sklFileSource* ArchiveFiles() {
  static SELTIK::sklFileSource src = [] {
    SELTIK::sklFileSource s;
    s.open_pack = [](const char* path, void*) -> void* {
      std::unique_ptr<PAK_ARCHIVE> a = PAK_ArchiveCreate();
      // If opening fails, the unique_ptr destroys the archive; on success its ownership passes to
      // the caller as the pack handle, which must go back through close_pack.
      if (!PAK_ArchiveOpen(a.get(), path)) return nullptr;
      return a.release();
    };
    s.read_pack_file = [](void* pack, const char* name, std::vector<u8>* out, void*) {
      size_t size = 0;
      void* data = PAK_ArchiveReadAlloc(static_cast<PAK_ARCHIVE*>(pack), name, &size);
      if (!data) return false;
      out->assign(static_cast<u8*>(data), static_cast<u8*>(data) + size);
      std::free(data);
      return true;
    };
    s.close_pack = [](void* pack, void*) {
      auto* a = static_cast<PAK_ARCHIVE*>(pack);
      PAK_ArchiveClose(a);
      // Takes back the ownership released by open_pack, so the archive object is deleted after it
      // has been closed.
      std::unique_ptr<PAK_ARCHIVE> owned(a);
    };
    s.read_file = [](const char* path, std::vector<u8>* out, void*) { return LoadFile(path, out); };
    return s;
  }();
  return &src;
}
}  // namespace

// Writes into the live table; hooks not assigned here keep their present values.
void KREPA_WireSoundServices(void (*fatal_box)(const char* text, const char* caption)) {
  SOUND_SERVICES& s = ORV_SOUND_Services();
  s.load_file = LoadFile;
  // The loose file is tried first, and the archives are asked only when there is none. Only an
  // answer of 1 counts as found there.
  s.file_exists = [](const std::string& path) { return LooseFileExists(path) || PAK_FileExists(path) == 1; };
  s.library_files = ArchiveFiles;
  s.root = [] { return KREPA_RootDirectory; };
  // Reverb reads as off while no menu configuration exists.
  s.config_reverb = [] { return g_menu_config && g_menu_config->eax; };
  s.language = [] { return g_language.empty() ? std::string("english") : g_language; };
  s.fatal_box = fatal_box;
}
