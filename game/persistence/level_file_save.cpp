// Writing the running level to its ".KLF" and ".LLF" (editor), with dated backups: the
// level's objects of the object table, the path nodes, the paths the level keeps, the fog
// emitters of the fog table, the static lights of the light table and the background's
// vertex colours.
#include <cstdio>
#include <string>

#include "app/base/error_boxes.h"
#include "app/base/root_directory.h"
#include "app/sys/files.h"
#include "engine/background/background.h"
#include "engine/lights/lights.h"
#include "engine/render/fog_emitters.h"
#include "game/characters/paths/paths.h"
#include "game/objects/lifecycle/object_creation.h"
#include "game/objects/object_hooks.h"
#include "game/objects/table/objects.h"
#include "game/objects/table/path_nodes.h"
#include "game/persistence/level_content.h"
#include "game/persistence/object_folders.h"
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
void Sub(float out[3], const HOLVA_VEC3& a, const float b[3]) {
  const float v[3] = {a.x, a.y, a.z};
  Sub(out, v, b);
}

// Writes the front bytes then the rest: a file that cannot be made gives "Unable to Open %s
// for Write..." (-1), a short front "Unable to Write to %s" (-1), a short rest 0; 1 when all
// was written.
int WriteParts(const std::string& path, const std::vector<u8>& bytes, size_t front) {
  const s32 file = RawFileCreate(path);
  if (!file) return Fail("Unable to Open %s for Write...", path);
  auto put = [file](const u8* p, size_t n) { return n == 0 || RawFileWrite(file, p, static_cast<u32>(n)) == static_cast<s32>(n); };
  if (!put(bytes.data(), front)) {
    RawFileClose(file);
    return Fail("Unable to Write to %s", path);
  }
  const bool rest = put(bytes.data() + front, bytes.size() - front);
  RawFileClose(file);
  return rest ? 1 : 0;
}

KLF_LIGHT EntryOf(const LIGHT_RECORD& l, const float anchor[3]) {
  KLF_LIGHT e;
  Sub(e.pos, l.pos, anchor);
  e.colour[0] = l.rgb.r, e.colour[1] = l.rgb.g, e.colour[2] = l.rgb.b;
  e.falloff_start = l.fall_start;
  e.falloff_end = l.fall_end;
  e.intensity = l.intensity;
  e.flicker[0] = l.flicker.r, e.flicker[1] = l.flicker.g, e.flicker[2] = l.flicker.b;
  for (int i = 0; i < 4; ++i) e.extras[i] = l.effects[i];
  e.flare_size = l.flare_size;
  e.flags = l.extras;  // sign-extended, as the file keeps it
  return e;
}

KLF_FOG EntryOf(const FOG_EMITTER& f, const float anchor[3]) {
  KLF_FOG e;
  Sub(e.pos, f.pos, anchor);
  e.colour[0] = f.r, e.colour[1] = f.g, e.colour[2] = f.b;
  e.size = f.size;
  e.flags = f.flags;
  e.scale = f.scale;
  e.direction[0] = f.direction.x, e.direction[1] = f.direction.y, e.direction[2] = f.direction.z;
  e.angles[0] = f.angles.x, e.angles[1] = f.angles.y, e.angles[2] = f.angles.z;
  e.speed = f.speed;
  e.rotation_speed = f.rotation;
  e.lifetime_ms = f.lifetime;
  e.blend = f.blend;
  e.frequency = f.frequency;
  return e;
}

// The background's vertex colours in the order of the lighting file (tile rows along z,
// tiles along x, polygons in their order, 4 or 3 vertices).
std::vector<u32> BackgroundColours() {
  std::vector<u32> out;
  const BKG_GRID* g = active_background;
  if (!g || !g->tiles) return out;
  for (s32 z = 0; z < g->size_z; ++z)
    for (s32 x = 0; x < g->size_x; ++x) {
      const BKG_TILE& t = g->tiles[x + g->size_x * z];
      for (s32 k = 0; k < t.poly_count; ++k)
        for (int v = 0; v < BKG_VertexCount(&t.polys[k]); ++v) out.push_back(t.polys[k].v[v].color);
    }
  return out;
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
  const s32 background_polys = HOLVA_CountBkgPolys(active_background);
  LEVEL_DATA level;
  level.version = level_save_compatible ? KLF_VERSION_COMPATIBLE : KLF_VERSION_CURRENT;
  level.user = "orv";
  level.time = 0;  // kept 0 so the same level always gives the same bytes
  level.background_polys = background_polys;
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
    io->editor_flags &= static_cast<u16>(~IO_EDITOR_ADDED);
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
  for (const FOG_EMITTER& f : fog_emitters)
    if (f.exists) level.fogs.push_back(EntryOf(f, c.anchor));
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
  for (s32 i = 0; i < path_count; ++i)
    if (path_list[i]) level.paths.push_back(ORV_LEVELFILE_PathEntry(*path_list[i], c.anchor));
  const std::vector<u8> klf_bytes = KLF_Write(level);
  if (klf_bytes.empty()) return Fail("Unable to allocate Buffer for save...", klf);
  const int written = WriteParts(klf, klf_bytes, KLF_HEADER_SIZE);
  if (written != 1) return written;

  // The lighting file: the static lights that are not temporary, the vertex colours.
  LLF_DATA lighting;
  lighting.user = level.user;
  lighting.time = level.time;
  lighting.background_polys = background_polys;
  for (const LIGHT_RECORD* l : static_lights)
    if (l && !(l->type & LIGHT_TYPE_TEMPORARY)) lighting.lights.push_back(EntryOf(*l, c.anchor));
  lighting.lighting.present = true;
  lighting.lighting.flags = c.lighting_flags;
  lighting.lighting.mode = c.lighting_mode;
  lighting.lighting.colours = BackgroundColours();
  // The lighting file is one implode stream beside a 1.44 level file only: the reader takes a
  // plain one beside the older versions.
  const std::vector<u8> llf_bytes = LLF_Write(lighting, level.version == KLF_VERSION_CURRENT);
  if (llf_bytes.empty()) return Fail("Unable to allocate Buffer for save...", llf);
  const int lighting_written = WriteParts(llf, llf_bytes, llf_bytes.size());  // one stream: any short write is the front's
  if (lighting_written == 1) editor_added_objects = 0;  // every object the editor added is in the file now
  return lighting_written;
}
