// The sound layer's files: the archive-aware file lookup, the audio library's resource
// packs (the game's own archives) and its loose files (the game-path file system), and the
// environments found in the sound archive.
#include "app/sound/sound_files.h"

#include <cstdlib>
#include <memory>

#include "app/base/build_config.h"
#include "app/files/archive.h"
#include "app/files/archive_directory.h"
#include "app/files/lookup.h"
#include "app/files/archive_manager.h"
#include "platform/fs/fs.h"

namespace {

void* OpenPack(const char* path, void*) {
  std::unique_ptr<PAK_ARCHIVE> archive = PAK_ArchiveCreate();
  if (!PAK_ArchiveOpen(archive.get(), path)) return nullptr;
  return archive.release();
}

// Takes over a malloc'ed buffer of `*size` bytes (read after the loader has run).
bool CopyOut(void* data, const size_t* size_ptr, std::vector<u8>* out) {
  if (data == nullptr) return false;
  const size_t size = *size_ptr;
  const u8* p = static_cast<const u8*>(data);
  out->assign(p, p + size);
  std::free(data);
  return true;
}

bool ReadPackFile(void* pack, const char* name, std::vector<u8>* out, void*) {
  size_t size = 0;
  return CopyOut(PAK_ArchiveReadAlloc(static_cast<PAK_ARCHIVE*>(pack), name, &size), &size, out);
}

void ClosePack(void* pack, void*) {
  std::unique_ptr<PAK_ARCHIVE> archive(static_cast<PAK_ARCHIVE*>(pack));
  PAK_ArchiveClose(archive.get());
}

bool ReadLooseFile(const char* path, std::vector<u8>* out, void*) { return platform::fs::ReadFile(path, *out); }

const SELTIK::sklFileSource kLibraryFiles{OpenPack, ReadPackFile, ClosePack, ReadLooseFile, nullptr};

}  // namespace

bool ORV_SOUND_LoadGameFile(const std::string& path, std::vector<u8>* out) {
  size_t size = 0;
  return CopyOut(PAK_FileLoadMalloc(path, &size), &size, out);
}

bool ORV_SOUND_GameFileExists(const std::string& path) { return PAK_FileExists(path) != 0; }

const SELTIK::sklFileSource* ORV_SOUND_LibraryFiles() { return &kLibraryFiles; }

void ORV_SOUND_ListEnvironments(const std::string& root, std::vector<std::string>* names) {
  names->clear();
  if (KREPA_IsGameConfiguration()) {
    // The sound archive joins the lookup's list only while its directories are read.
    const std::string archive = root + "sfx.pak";
    if (!PAK_ManagerAdd(archive)) return;
    for (const PAK_DIRECTORY* dir : PAK_ManagerFindDirectories("sfx\\environment\\"))
      for (const PAK_ENTRY* entry : PAK_DirectoryFiles(dir)) names->push_back(entry->name);
    PAK_ManagerRemove(archive);
    return;
  }
  for (const platform::fs::FileInfo& f : platform::fs::ListDirectory(root + "sfx\\environment\\", "*.sef"))
    if (!f.is_directory) names->push_back(f.name);
}
