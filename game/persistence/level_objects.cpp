// The level file's objects: one object made from its entry, the stand-alone 3D objects of
// effects and start-up, and the editor's instance-folder log (made and destroyed folders) and
// information file.
#include <cstdio>
#include <cstdlib>

#include "app/base/build_config.h"
#include "app/base/root_directory.h"
#include "app/files/lookup.h"
#include "app/sys/files.h"
#include "app/sys/paths.h"
#include "engine/physics/physics.h"
#include "game/objects/lifecycle/object_creation.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script.h"
#include "game/persistence/level_content.h"
#include "platform/base/local_time.h"
#include "platform/base/log.h"
#include "platform/fs/fs.h"

namespace {

// Places a level entry's object in the world, loads meshes for stand-alone objects, and keeps the
// text records of instance folders. ORV_LEVELFILE_CreateObject checks the path, reuses an object
// already there or makes one, sets its place, then its ident and instance script, and last sends
// the load event and loads a mesh if one is still wanted. For a new folder made outside the game
// configuration it calls the log and information writers, which both do nothing unless the folder
// exists on disk.
constexpr const char* kUser = "orv";

// Reads the whole file and writes it back with the text at its end, so the cost grows with the
// log.
void AppendText(const std::string& path, const std::string& text) {
  std::vector<u8> bytes;
  platform::fs::ReadFile(path, bytes);
  bytes.insert(bytes.end(), text.begin(), text.end());
  platform::fs::WriteFile(path, bytes.data(), bytes.size());
}

}  // namespace

IO_RECORD* ORV_LEVELFILE_CreateObject(const KLF_OBJECT& entry, const float anchor[3]) {
  std::string path = entry.model_path;
  // The rebasing works on a copy, so the warning can show the path as the entry has it.
  if (!ORV_LEVELFILE_RebasePath(&path) || !ORV_INTERACTIVE_ModelPathAccepted(path)) {
    plog::Printf(plog::Level::Warn, "level: object path %s leaves the game directory; not placed", entry.model_path.c_str());
    return nullptr;
  }
  // An object of the same script name is already there.
  char name[IO_PATH_SIZE + 16];
  std::snprintf(name, sizeof name, "%s_%04d", PathBaseName(path).c_str(), entry.ident);
  // Only positive idents are looked up: base name "lamp" with ident 7 gives "lamp_0007". A match
  // is returned as it stands, without taking the entry's position or angles, while an entry with
  // ident 0 goes on to make a new object each time.
  if (entry.ident > 0) {
    const s32 found = ORV_INTERACTIVE_GetIOByName(name);
    if (found > 0) return ORV_INTERACTIVE_Get(found);
  }
  IO_RECORD* io = ORV_INTERACTIVE_AddByPath(path.c_str(), entry.ident, IO_CREATE_LEVEL_FILE);
  if (!io) return nullptr;
  ORV_INTERACTIVE_RestoreInitialStatus(io);
  ORV_INTERACTIVE_HideGore(io, 0);
  // File positions are relative to the anchor: x 100 with an anchor of 5000 becomes 5100.
  const HOLVA_VEC3 at{entry.pos[0] + anchor[0], entry.pos[1] + anchor[1], entry.pos[2] + anchor[2]};
  io->initial_position = io->previous_position = io->position = at;
  io->move = HOLVA_VEC3{0, 0, 0};
  io->initial_angles = io->angles = HOLVA_VEC3{entry.angles[0], entry.angles[1], entry.angles[2]};
  io->physics.cyl.origin = at;
  if (!level_save_compatible) {
    // An entry without ident keeps the free ident its creation took.
    const s32 ident = entry.ident != 0 ? entry.ident : io->instance_number;
    ORV_INTERACTIVE_SetIdent(io, ident);
    const std::string folder = ORV_INTERACTIVE_InstanceDir(io, ident);
    const std::string script = ORV_INTERACTIVE_InstanceScriptPath(io, ident);
    if (PAK_DirectoryExists(folder)) {
      if (PAK_FileExists(script)) {
        size_t size = 0;
        if (char* text = static_cast<char*>(PAK_FileLoadMallocText(script, &size))) {
          // The last 2 bytes of the reported size are left off, and a size below 2 counts as 0
          // rather than wrapping round.
          ORV_SCRIPT_FromBytes(&io->instance_script, text, static_cast<s32>(size >= 2 ? size - 2 : 0));
          io->instance_script.master = &io->class_script;
          std::free(text);
        }
      }
    } else if (!KREPA_IsGameConfiguration() && ident > 0 && ORV_INTERACTIVE_ModelPathAccepted(folder)) {
      // Only the editor makes the folders of its objects; the game never writes them.
      CreatePathDirectories(folder + "\\");
      // Comes after the folder is created, since LogDir writes nothing for a folder it can't find.
      ORV_LEVELFILE_LogDirCreation(folder.c_str());
      ORV_LEVELFILE_WriteObjectInfo(io, folder.c_str());
    }
  }
  // The load event may remove the object, so its address is checked before the mesh is touched. A
  // result other than 1 skips the mesh, but the object is still returned if it is valid.
  if (ORV_INTERACTIVE_SendLoadEvent(io) == 1 && ORV_INTERACTIVE_ValidIOAddress(io) && !io->mesh) {
    const u32 flags = (io->object_flags & IO_ITEM) ? IO_LOAD_ITEM : (io->object_flags & IO_NPC) ? IO_LOAD_NPC : IO_LOAD_FIX;
    const std::string textures = KREPA_RootDirectory + IO_TEXTURE_FOLDER;
    if (!ORV_INTERACTIVE_HasSharedMesh(io) && !(io->object_flags & (IO_GOLD | IO_CAMERA | IO_MARKER)))
      io->mesh = ORV_INTERACTIVE_LoadObject(textures.c_str(), io->model_path, flags);
    if (io->mesh && (io->object_flags & IO_NPC))
      HOLVA_FitCollisionCylinder(io->mesh, &io->position, io->scale, &io->physics.cyl);
  }
  return ORV_INTERACTIVE_ValidIOAddress(io) ? io : nullptr;
}

HV3DOBJ* ORV_LEVELFILE_LoadObject(const char* path, const char* texture_folder) {
  if (!path || !PathStaysBelow(path)) return nullptr;
  const std::string object = PathStandardize(MakeRootPath(path));
  std::string textures;
  if (!texture_folder) {
    textures = KREPA_RootDirectory + "Graph\\obj3D\\textures\\";
  } else {
    // A given texture folder is taken relative to the object's own directory, not to the game
    // directory.
    textures = object;
    PathDirectory(textures);
    textures = PathStandardize(textures + texture_folder);
  }
  return ORV_INTERACTIVE_LoadObject(textures.c_str(), object.c_str(), 0);
}

namespace {

// A line of the folder log for an existing folder: "<date> <time> <what><folder>  <user>".
void LogDir(const char* folder, const char* what) {
  if (!folder) return;
  std::string dir = folder;
  if (dir.empty() || dir.back() != '\\') dir += '\\';
  // This test makes the order of calls matter: creation is logged after the folder is made,
  // destruction before it is deleted.
  if (!LooseDirectoryExists(dir)) return;
  platform::CalendarTime t;
  platform::LocalTimeNow(t);
  char line[600];
  std::snprintf(line, sizeof line, "%02d/%02d/%4d %2dh%02d %s%s  %s\n", t.day, t.month, t.year, t.hour, t.minute, what,
                folder, kUser);
  AppendText(KREPA_RootDirectory + "Dir_Creation.log", line);
}

}  // namespace

void ORV_LEVELFILE_LogDirCreation(const char* folder) { LogDir(folder, ""); }
void ORV_LEVELFILE_LogDirDestruction(const char* folder) { LogDir(folder, "DESTROYED "); }

void ORV_LEVELFILE_WriteObjectInfo(IO_RECORD* io, const char* folder) {
  if (!io || !folder || !LooseDirectoryExists(std::string(folder) + "\\")) return;
  platform::CalendarTime t;
  platform::LocalTimeNow(t);
  const std::string base = PathBaseName(io->model_path);
  const HOLVA_VEC3& p = io->initial_position;
  char text[2048];
  // Subtracting the anchor undoes the addition in ORV_LEVELFILE_CreateObject, so with the same
  // anchor the position reads as in the level file: 5100 less 5000 prints as 100.
  std::snprintf(text, sizeof text,
                "Object   : %s%04d\n_______________________________\n\nCreator  : %s\nDate     : %02d/%02d/%d\n"
                "Time     : %dh%d\nLevel    : %s\nKLF File : %s\nPosition : x %8.f y %8.f z %8.f (relative to anchor)\n",
                base.c_str(), io->instance_number, kUser, t.day, t.month, t.year, t.hour, t.minute,
                level_content.scene_folder.c_str(), level_content.klf_path.empty() ? "None" : level_content.klf_path.c_str(),
                p.x - level_content.anchor[0], p.y - level_content.anchor[1], p.z - level_content.anchor[2]);
  const std::string file = std::string(folder) + "\\" + base + ".log";
  platform::fs::WriteFile(file, text, std::char_traits<char>::length(text));
}
