// Writing the running level to its ".KLF" and ".LLF" (editor), with dated backups.
#include <cstdio>
#include <string>

#include "app/base/error_boxes.h"
#include "app/base/root_directory.h"
#include "game/objects/object_creation.h"
#include "game/objects/object_hooks.h"
#include "game/objects/objects.h"
#include "game/objects/path_nodes.h"
#include "game/persistence/level_content.h"
#include "platform/base/local_time.h"
#include "platform/fs/fs.h"
#include "platform/strings/strings.h"

namespace {

std::string Replace(const std::string& path, const std::string& ext) {
  const size_t slash = path.find_last_of("\\/");
  const size_t dot = path.find_last_of('.');
  const bool has = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (has ? path.substr(0, dot + 1) : path + ".") + ext;
}

int Fail(const char* format, const std::string& path) {
  char text[600];
  std::snprintf(text, sizeof(text), format, path.c_str());
  ShowInfoPopup(text);
  return -1;
}

// An existing file of the name is kept as "<name>.Backup_<kind>_<date>"; an existing backup
// of that name stays (the rename is not made).
void Backup(const std::string& path, const char* kind, const std::string& date) {
  if (!platform::fs::FileExists(path)) return;
  const std::string backup = Replace(path, std::string("Backup_") + kind + "_" + date);
  if (platform::fs::FileExists(backup)) return;
  platform::fs::RenameFile(path, backup);
}

void Sub(float out[3], const float a[3], const float b[3]) {
  for (int i = 0; i < 3; ++i) out[i] = a[i] - b[i];
}

}  // namespace

bool level_save_compatible = false;

int ORV_LEVELFILE_Save(const char* path_in) {
  if (!path_in) return -1;
  const std::string klf = Replace(path_in, "KLF"), llf = Replace(path_in, "LLF");
  platform::CalendarTime now;
  platform::LocalTimeNow(now);
  char date[64];
  std::snprintf(date, sizeof(date), "_%02d_%02d_%d__%dh%dmn", now.month, now.day, now.year, now.hour, now.minute);
  Backup(klf, "KLF", date);
  Backup(llf, "LLF", date);

  const LEVEL_CONTENT& c = level_content;
  LEVEL_DATA level;
  level.version = level_save_compatible ? KLF_VERSION_COMPATIBLE : KLF_VERSION_CURRENT;
  level.user = "orv";
  level.time = 0;  // kept 0 so the same level always gives the same bytes
  if (c.has_scene) Sub(level.edit_pos, c.edit_pos, c.anchor);
  else for (int i = 0; i < 3; ++i) level.edit_pos[i] = c.edit_pos[i];
  for (int i = 0; i < 3; ++i) level.angles[i] = c.angles[i];
  level.has_scene = !c.scene_folder.empty();
  level.scene_path = c.scene_folder;
  // The objects the level placed (not made by scripts) whose level is this one, with their
  // placement; each gets its ident (and, in the editor, its folder) first.
  const s32 level_number = ORV_OBJECTS_Hooks().current_level();
  for (s32 i = 1; i < interactive_table.count; ++i) {
    IO_RECORD* io = interactive_table.io[i];
    if (!io || io->spawned != 0 || io->home_level != level_number) continue;
    if (io->instance_number == 0) ORV_INTERACTIVE_MakeInstanceDir(io);
    io->editor_flags &= static_cast<u16>(~0x1);
    KLF_OBJECT e;
    const std::string_view path = io->model_path;
    e.model_path = platform::strings::StartsWithNoCase(path, KREPA_RootDirectory) ? std::string(path.substr(KREPA_RootDirectory.size()))
                                                               : std::string(path);
    const float at[3] = {io->initial_position.x, io->initial_position.y, io->initial_position.z};
    Sub(e.pos, at, c.anchor);
    e.angles[0] = io->initial_angles.x, e.angles[1] = io->initial_angles.y, e.angles[2] = io->initial_angles.z;
    e.ident = io->instance_number;
    e.flags = (io->object_flags & IO_SCRIPT_STOPPED) ? 2 : 0;
    level.objects.push_back(e);
  }
  for (const KLF_FOG& f : c.fogs) {
    KLF_FOG e = f;
    Sub(e.pos, f.pos, c.anchor);
    level.fogs.push_back(e);
  }
  for (s32 i = 0; i < path_node_count; ++i) {
    const PATH_NODE& n = path_nodes[i];
    if (!n.exists) continue;
    KLF_NODE e;
    e.name = n.name;
    const float at[3] = {n.position.x, n.position.y, n.position.z};
    Sub(e.pos, at, c.anchor);
    for (s32 l = 0; l < NODE_LINKS; ++l) {
      const s32 other = n.links[l];
      e.links.push_back(other >= 0 && other < path_node_count && path_nodes[other].exists ? path_nodes[other].name : "");
    }
    level.nodes.push_back(e);
  }
  for (const KLF_PATH& p : c.paths) {
    KLF_PATH e = p;
    Sub(e.pos, p.pos, c.anchor);
    Sub(e.initial_pos, p.initial_pos, c.anchor);
    level.paths.push_back(e);
  }
  const std::vector<u8> klf_bytes = KLF_Write(level);
  if (klf_bytes.empty()) return Fail("Unable to allocate Buffer for save...", klf);
  if (!platform::fs::WriteFile(klf, klf_bytes.data(), klf_bytes.size())) return Fail("Unable to Open %s for Write...", klf);

  LLF_DATA lighting;
  lighting.user = level.user;
  lighting.time = level.time;
  for (const LEVEL_LIGHT& l : c.lights) {
    if ((l.entry.flags >> 8) & 1) continue;  // the second flag byte's bit 0: not static
    KLF_LIGHT e = l.entry;
    Sub(e.pos, l.entry.pos, c.anchor);
    lighting.lights.push_back(e);
  }
  lighting.lighting = c.pending_colours;
  const std::vector<u8> llf_bytes = LLF_Write(lighting, true);
  if (llf_bytes.empty()) return Fail("Unable to allocate Buffer for save...", llf);
  if (!platform::fs::WriteFile(llf, llf_bytes.data(), llf_bytes.size())) return Fail("Unable to Open %s for Write...", llf);
  return 1;
}
