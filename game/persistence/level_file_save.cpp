// Writing the running level to its ".KLF" and ".LLF" (editor), with dated backups.
#include <cstdio>
#include <string>

#include "app/base/error_boxes.h"
#include "game/persistence/level_content.h"
#include "platform/base/local_time.h"
#include "platform/fs/fs.h"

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

bool level_save_compatible = false;  // the editor's compatibility switch: version 1.004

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
  for (const KLF_OBJECT& o : c.objects) {
    KLF_OBJECT e = o;
    Sub(e.pos, o.pos, c.anchor);
    level.objects.push_back(e);
  }
  for (const KLF_FOG& f : c.fogs) {
    KLF_FOG e = f;
    Sub(e.pos, f.pos, c.anchor);
    level.fogs.push_back(e);
  }
  for (const LEVEL_NODE& n : c.nodes) {
    KLF_NODE e;
    e.name = n.name;
    Sub(e.pos, n.pos, c.anchor);
    e.links = n.link_names;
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
