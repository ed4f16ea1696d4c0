// Reading a level: both files are read and checked first, then the running level is
// replaced by what they hold (anchor added): the scene loaded through the background, the
// static lights into the light table, the fog emitters into the fog table.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/base/error_boxes.h"
#include "app/base/player_record.h"
#include "app/base/root_directory.h"
#include "app/files/lookup.h"
#include "app/math/angle.h"
#include "app/math/camera.h"
#include "app/math/vector.h"
#include "app/sys/paths.h"
#include "engine/background/background.h"
#include "engine/lights/lights.h"
#include "engine/level/scene_load.h"
#include "engine/objects/prax.h"
#include "engine/render/fog_emitters.h"
#include "game/characters/paths/paths.h"
#include "game/characters/paths/zones.h"
#include "game/characters/player/player_avatar.h"
#include "game/interface/interface_services.h"
#include "game/menus/levels.h"
#include "game/objects/table/path_nodes.h"
#include "game/persistence/level_content.h"
#include "platform/base/log.h"
#include "platform/base/local_time.h"
#include "platform/strings/strings.h"

LEVEL_CONTENT level_content;
LEVEL_ENTRY_SWITCHES level_entry;

namespace {

std::string g_last_failure;

// The text with its first "%s" replaced by the path (no other character of either is read as
// a format, so a path or a reason holding '%' is shown as it is). The box names the game path;
// the log names the file where it lies (a loose file, or the archive's entry under the game
// directory).
void Message(const std::string& format, const std::string& path) {
  std::string text = format;
  if (const size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, path);
  plog::Printf(plog::Level::Warn, "level: %s (%s)", text.c_str(), PAK_WhereFileLies(path).c_str());
  g_last_failure = text;
  if (g_last_failure.find(path) == std::string::npos) g_last_failure += "\n" + path;  // always named
  ShowInfoPopup(text.c_str());
}

std::string WithExtension(const std::string& path, const char* ext) {
  const size_t slash = path.find_last_of("\\/");
  const size_t dot = path.find_last_of('.');
  const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path;
  return stem + ext;
}

void Add(float out[3], const float a[3], const float b[3]) {
  for (int i = 0; i < 3; ++i) out[i] = a[i] + b[i];
}

void Progress(float amount) {
  loading_bar.position += amount;
  ORV_INTERFACE_LoadingScreen(-1, loading_bar.position);
}

// Steps 10 and 14: an entry into a new static light (none when the table is full). The body's
// lights keep their stored position and have no on/off state of their own: they are on. The
// lighting file's lights get the anchor after a fast scene and are off with flag 0x4.
void AddStaticLight(const KLF_LIGHT& entry, const float anchor[3], bool from_llf) {
  const s32 index = HOLVA_AllocLight();
  if (index < 0) return;
  LIGHT_RECORD& l = *static_lights[index];
  l.exists = 1;
  l.selected = 1;
  l.pos = {entry.pos[0], entry.pos[1], entry.pos[2]};
  if (anchor) l.pos = {l.pos.x + anchor[0], l.pos.y + anchor[1], l.pos.z + anchor[2]};
  l.rgb = {entry.colour[0], entry.colour[1], entry.colour[2]};
  l.fall_start = entry.falloff_start;
  l.fall_end = entry.falloff_end;
  l.intensity = entry.intensity;
  l.flicker = {entry.flicker[0], entry.flicker[1], entry.flicker[2]};
  for (int i = 0; i < 4; ++i) l.effects[i] = entry.extras[i];
  l.extras = static_cast<s16>(entry.flags);
  l.status = from_llf && (entry.flags & LIGHT_START_EXTINGUISHED) ? 0 : 1;
  l.dyn_slot = -1;
  l.last = -1;
  if (from_llf) {
    l.flare_size = entry.flare_size;
    if ((l.extras & LIGHT_SPAWN_FIRE) && !(l.extras & LIGHT_FLARE)) {
      l.extras = static_cast<s16>(l.extras | LIGHT_FLARE);
      l.flare_size = (l.extras & LIGHT_LARGE_FLARE) ? 95.0f : 80.0f;
    }
  } else if (l.extras & LIGHT_SPAWN_FIRE) {
    l.extras = static_cast<s16>(l.extras | LIGHT_FLARE);
    l.flare_size = (l.extras & LIGHT_LARGE_FLARE) ? 95.0f : 40.0f;
  }
  HOLVA_PrecalcLight(&l);
}

// Step 11: an entry into a free emitter slot (dropped when all 100 are taken), its position
// plus the anchor and its direction from its angles.
void AddFog(const KLF_FOG& entry, const float anchor[3]) {
  const s32 index = ORV_FOG_GetFree();
  if (index < 0) return;
  FOG_EMITTER& f = fog_emitters[index];
  f = FOG_EMITTER{};
  f.exists = 1;
  f.pos = {entry.pos[0] + anchor[0], entry.pos[1] + anchor[1], entry.pos[2] + anchor[2]};
  f.r = entry.colour[0], f.g = entry.colour[1], f.b = entry.colour[2];
  f.size = entry.size;
  f.flags = entry.flags;
  f.scale = entry.scale;
  f.angles = {entry.angles[0], entry.angles[1], entry.angles[2]};
  float d[3];
  ORV_LEVELFILE_FogDirection(entry.angles, d);
  f.direction = {d[0], d[1], d[2]};
  f.speed = entry.speed;
  f.rotation = entry.rotation_speed;
  f.lifetime = entry.lifetime_ms;
  f.blend = entry.blend;
  f.frequency = entry.frequency;
}

// Steps 9 and 14: the vertex colours wait for the first frame; the flags and mode are taken
// at once.
void TakeLighting(const KLF_LIGHTING& lighting) {
  level_content.pending_colours = lighting.colours;
  level_content.lighting_flags = lighting.flags & ~1;
  level_content.lighting_mode = lighting.mode;
}

}  // namespace

const std::string& ORV_LEVELFILE_LastFailure() { return g_last_failure; }

void ORV_LEVELFILE_ConvertedAnchor(const LEVEL_SCENE_INFO& s, float a[3]) {
  const float cx = s.low[0] + (s.high[0] - s.low[0]) / 2, cz = s.low[2] + (s.high[2] - s.low[2]) / 2;
  a[0] = 100 * std::trunc((s.width / 2 - cx) / 100) + 150 - (s.start[0] - 100 * std::trunc(s.start[0] / 100));
  a[2] = 100 * std::trunc((s.depth / 2 - cz) / 100) + 150 - (s.start[2] - 100 * std::trunc(s.start[2] / 100));
  a[1] = -s.low[1] - 100 - s.start[1];
}

void ORV_LEVELFILE_FogDirection(const float angles[3], float out[3]) {
  HOLVA_VEC3 d{1, 0, 0};
  HOLVA_RotateY(&d, HOLVA_AngleMod360(angles[1]));
  HOLVA_RotateX(&d, HOLVA_AngleMod360(angles[0]));
  out[0] = d.x, out[1] = d.y, out[2] = d.z;
}

bool ORV_LEVELFILE_RebasePath(std::string* path) {
  if (path->empty()) return true;
  std::string upper(*path);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // From "GRAPH" on when the word is there (the editor stored paths of its own machine),
  // else the whole path, which must then be relative.
  const size_t at = upper.find("GRAPH");
  const std::string rest = at == std::string::npos ? *path : path->substr(at);
  if (!PathStaysBelow(rest)) return false;
  *path = KREPA_RootDirectory + rest;
  return true;
}

int ORV_LEVELFILE_Load(const char* path_in) {
  g_last_failure.clear();
  if (!path_in) return -1;
  const std::string klf = WithExtension(path_in, ".KLF"), llf = WithExtension(path_in, ".LLF");
  const s32 level_number = ORV_LEVELS_GetLevelNumByName(path_in);
  {
    platform::CalendarTime t;
    platform::LocalTimeNow(t);
    plog::Printf(plog::Level::Info, "%2dh%02dm%02d LOADLEVEL start", t.hour, t.minute, t.second);
  }
  if (!PAK_FileExists(klf)) {
    Message("Unable to find %s", klf);
    return -1;
  }
  size_t size = 0;
  u8* bytes = static_cast<u8*>(PAK_FileLoadMalloc(klf, &size));
  Progress(1);
  const bool has_llf = PAK_FileExists(llf) != 0;
  LEVEL_DATA level;
  std::string error;
  const bool read = bytes && KLF_Read(bytes, size, has_llf, &level, &error);
  std::free(bytes);
  if (!read) {
    if (error.rfind("KREPA Version", 0) == 0) Message(error, klf);
    else if (error == "not a level file") Message("File %s is not a valid file", klf);
    else Message("File %s is damaged: " + error, klf);
    return -1;
  }
  LLF_DATA lighting;
  bool have_lighting = false;
  if (has_llf) {
    size_t llf_size = 0;
    u8* llf_bytes = static_cast<u8*>(PAK_FileLoadMalloc(llf, &llf_size));
    const bool ok = llf_bytes && LLF_Read(llf_bytes, llf_size, level.version == KLF_VERSION_CURRENT, &lighting, &error);
    std::free(llf_bytes);
    if (!ok) {
      Message("File %s is damaged: " + error, llf);
      return -1;
    }
    have_lighting = true;
  }

  // Both files are sound: the running level is replaced (unless its scene is refused).
  LEVEL_CONTENT next;
  next.klf_path = klf;
  next.level_number = level_number;
  next.loads = level_content.loads + 1;
  std::memcpy(next.edit_pos, level.edit_pos, sizeof(next.edit_pos));
  std::memcpy(next.angles, level.angles, sizeof(next.angles));

  // Scene and anchor. A level whose scene cannot be had is refused as a missing level file
  // is: it would otherwise be entered on the scene shown before, or on part of its own.
  LEVEL_SCENE_INFO info;
  if (level.has_scene) {
    std::string folder = level.scene_path;
    next.has_scene = true;
    if (!ORV_LEVELFILE_RebasePath(&folder)) {
      Message("The scene path of %s leaves the game directory: " + level.scene_path, klf);
      return -1;
    }
    next.scene_folder = folder;
    const LEVEL_SCENE shown = level_scene;
    if (ORV_LEVELFILE_LoadFastScene(folder, &info)) {
      next.fast_scene = true;
      std::memcpy(next.anchor, info.anchor, sizeof(next.anchor));
      Add(next.start_pos, next.anchor, level.edit_pos);
    } else if (ORV_LEVELFILE_LoadAuthoringScene(folder, &info)) {
      Progress(20);
      ORV_LEVELFILE_ConvertedAnchor(info, next.anchor);
      Add(next.start_pos, info.start, next.anchor);
    } else {
      level_scene = shown;
      Message("Unable to load the scene of %s: " + holva_scene_load_failure, klf);
      return -1;
    }
    HOLVA_ComputeTilePolyLists();
  }
  main_camera.compact.pos = HOLVA_VEC3{level.edit_pos[0], level.edit_pos[1], level.edit_pos[2]};
  main_camera.angle = HOLVA_VEC3{level.angles[0], level.angles[1], level.angles[2]};
  player.pitch = player.desired_pitch = level.angles[0];
  player.yaw = player.desired_yaw = level.angles[1];
  if (next.has_scene && !next.fast_scene) {
    main_camera.compact.pos.x = player.pos[0] = next.start_pos[0];
    main_camera.compact.pos.z = player.pos[2] = next.start_pos[2];
    main_camera.compact.pos.y = player.pos[1] = next.start_pos[1] - 180.0f;
  } else if (next.fast_scene) {
    for (int i = 0; i < 3; ++i) player.pos[i] = next.start_pos[i];
  } else {
    next.start_pos[1] = PLAYER_EYE_HEIGHT;
  }
  // A level file's start lies on the floor: the first frame lifts the eyes to it. Only a saved
  // player (or a level change) gives a start position of its own.
  level_entry.has_fast_scene = next.fast_scene;

  // Objects: 60 units of the bar over the entries.
  std::swap(level_content, next);  // the objects' information files name the new level
  if (level.objects.empty()) Progress(60);
  for (const KLF_OBJECT& entry : level.objects) {
    if (!level_entry.restore_from_snapshot) ORV_LEVELFILE_CreateObject(entry, level_content.anchor);
    Progress(60.0f / static_cast<float>(level.objects.size()));
  }
  if (!has_llf && level.old_lighting.present) TakeLighting(level.old_lighting);
  Progress(1);
  if (!has_llf && level.version >= KLF_VERSION_LIGHTS) {
    HOLVA_InitLights();
    for (const KLF_LIGHT& l : level.lights) AddStaticLight(l, nullptr, false);
  }
  ORV_FOG_Clear();
  for (const KLF_FOG& f : level.fogs) AddFog(f, level_content.anchor);
  Progress(2);
  // The nodes: the table holds at least as many slots as the file has nodes.
  if (path_node_count < static_cast<s32>(level.nodes.size())) ORV_NODES_Init(static_cast<s32>(level.nodes.size()));
  else ORV_NODES_ClearAll();
  for (size_t i = 0; i < level.nodes.size(); ++i) {
    const KLF_NODE& n = level.nodes[i];
    PATH_NODE& node = path_nodes[i];
    node.exists = 1;
    node.selected = 0;
    platform::strings::CopyBounded(node.name, sizeof node.name, n.name);
    node.position = HOLVA_VEC3{n.pos[0] + level_content.anchor[0], n.pos[1] + level_content.anchor[1],
                               n.pos[2] + level_content.anchor[2]};
    for (size_t l = 0; l < n.links.size() && l < static_cast<size_t>(NODE_LINKS); ++l)
      platform::strings::CopyBounded(node.link_names[l], sizeof node.link_names[l], n.links[l]);
  }
  ORV_NODES_ResolveLinks();
  ORV_PATHS_FreeAll();
  for (const KLF_PATH& p : level.paths) ORV_PATHS_Append(ORV_LEVELFILE_MakePath(p, level_content.anchor));
  zone_pass.just_loaded = true;  // the first zone pass keeps quiet about some zones
  Progress(5);
  if (have_lighting) {
    Progress(4);
    if (!lighting.lights.empty()) {
      HOLVA_InitLights();
      for (const KLF_LIGHT& l : lighting.lights) AddStaticLight(l, level_content.fast_scene ? level_content.anchor : nullptr, true);
    }
    if (lighting.lighting.present) TakeLighting(lighting.lighting);
    Progress(1);
  }
  return 1;
}

void ORV_LEVELFILE_StartOfLevel() {}
