// The scene load: the fast scene's checks and what follows a read, the fast scene's writing,
// and the conversion path.
#include "engine/level/scene_load.h"

#include <cstdlib>
#include <cstring>

#include "app/base/build_config.h"
#include "app/base/player_record.h"
#include "app/base/root_directory.h"
#include "app/draw/draw.h"
#include "app/files/lookup.h"
#include "app/sys/files.h"
#include "app/sys/paths.h"
#include "app/sys/signature.h"
#include "engine/objects/object.h"
#include "engine/objects/prax.h"
#include "engine/background/fast_scene.h"
#include "engine/background/place_object.h"
#include "engine/background/rooms.h"
#include "engine/lights/lights.h"
#include "engine/navigation/anchors.h"
#include "engine/navigation/path_queue.h"
#include "engine/navigation/room_distances.h"
#include "engine/render/room_buffers.h"
#include "platform/base/log.h"
#include "platform/fs/fs.h"

// When false, HOLVA_LoadFastScene returns 0 before it reads anything, so HOLVA_LoadScene takes the
// conversion path.
bool holva_fast_scene_enabled = true;

namespace {
// Room buffers are device resources: without a device (the sample-game builder converts scenes
// with none) there is nothing to build them on, and the level entry builds them on its device.
void BuildRoomBuffersOnDevice() {
  if (platform::d3d::IDirect3DDevice7* device = HOLVA_CurrentDevice()) HOLVA_BuildRoomBuffers(device);
}
}  // namespace
// Negative leaves the choice to the build configuration, 0 makes the checks run, and a positive
// value skips the folder and signature checks. The header and body must still read correctly when
// forced.
s32 holva_fast_scene_force = -1;
bool holva_anchor_generation = true;

namespace {

LEVEL_SCENE_HOOKS g_hooks;

bool Forced() { return holva_fast_scene_force < 0 ? KREPA_IsGameConfiguration() : holva_fast_scene_force != 0; }

void Progress(float advance) {
  g_hooks.loading_progress(advance);
}

// The writer stores this string in the fast scene and the loader compares it with the stored one,
// so both must build it here. The folder name has to end in a separator, because file names are
// appended to it directly.
std::string GameFolder(const char* scene_folder) { return KREPA_RootDirectory + "Game\\" + scene_folder; }

// Folds only the letters a to z; other bytes must match exactly.
bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

// The scene files of the folder on disk (loose files only), in directory order.
std::vector<std::string> SceneFiles(const char* scene_folder) {
  std::vector<std::string> names;
  for (const platform::fs::FileInfo& f : platform::fs::ListDirectory(KREPA_RootDirectory + scene_folder, "*.scn"))
    if (!f.is_directory && SameNoCase(PathExtension(f.name), ".scn")) names.push_back(f.name);
  return names;
}

// The stored sources must match the files on disk: each one that exists has the same
// signature, and the disk holds as many scene files as the record lists.
bool SourcesCurrent(const FAST_SCENE_HEADER& h, const char* scene_folder, bool forced) {
  // A record that lists no sources has nothing to compare and passes, whatever the disk holds.
  if (h.source_count == 0) return true;
  const size_t on_disk = SceneFiles(scene_folder).size();
  for (s32 i = 0; i < h.source_count; ++i) {
    const FAST_SCENE_SOURCE s = HOLVA_FastSceneSource(h, i);
    std::string path = KREPA_RootDirectory + scene_folder + s.name;
    PathSetExtension(path, ".scn");
    // A source that cannot be found is not a mismatch by itself; the count at the end deals with
    // it. With 3 sources recorded and 2 scene files on disk, the result is false unless forced.
    if (!forced && PAK_FileExists(path)) {
      u8 now[FTS_SIGNATURE_SIZE] = {};
      BuildFileSignature(path, now, FTS_SIGNATURE_SIZE, FTS_VERSION);
      if (std::memcmp(now, s.signature, FTS_SIGNATURE_SIZE) != 0) return false;
    }
  }
  return forced || on_disk == static_cast<size_t>(h.source_count);
}

// Restores the player position and scene offset that HOLVA_SaveFastScene stored along with the
// scene.
void PutBack(const FAST_SCENE_STATE& state) {
  player.pos[0] = state.player_pos.x, player.pos[1] = state.player_pos.y, player.pos[2] = state.player_pos.z;
  level_scene.offset = state.scene_pos;
}

}  // namespace

LEVEL_SCENE level_scene;

LEVEL_SCENE_HOOKS& HOLVA_LevelSceneHooks() { return g_hooks; }

std::string HOLVA_FastScenePath(const char* scene_folder) { return GameFolder(scene_folder) + "fast.fts"; }

s32 HOLVA_LoadFastScene(const char* scene_folder) {
  if (!holva_fast_scene_enabled || !scene_folder) return 0;
  size_t size = 0;
  u8* data = static_cast<u8*>(PAK_FileLoadMalloc(HOLVA_FastScenePath(scene_folder), &size));
  if (!data) return 0;
  Progress(1);
  const bool forced = Forced();
  FAST_SCENE_HEADER header;
  FAST_SCENE_STATE state;
  // The first check that fails names the refusal in the log (the scene is then converted).
  const char* refused = nullptr;
  // The checks run from cheap to costly and stop at the first failure, so the body is read only
  // for a scene that passed all the others. The header has to come first because the later checks
  // use its fields.
  if (!HOLVA_ReadFastSceneHeader(data, size, &header))
    refused = "its header is not one this version reads";
  else if (!forced && !SameNoCase(header.path, GameFolder(scene_folder)))
    refused = "it was written for another folder";
  else if (!SourcesCurrent(header, scene_folder, forced))
    refused = "its scene files changed since it was written";
  else if (!HOLVA_ReadFastSceneBody(header, &state, Progress))
    refused = "its body is damaged";
  // The body is read through the header, without the buffer being passed again, so the buffer can
  // be released only after the whole chain. The refusal text is a literal and outlives it.
  std::free(data);
  if (refused) {
    plog::Printf(plog::Level::Warn, "scene: the fast scene %s is refused: %s", HOLVA_FastScenePath(scene_folder).c_str(),
                 refused);
    return 0;
  }
  // The state is filled by the body read, so it may be used only once nothing was refused.
  PutBack(state);
  Progress(3);  // the read built the reference lists
  HOLVA_PathQueueStart(active_background);
  HOLVA_PreparePortals();
  Progress(1);
  BuildRoomBuffersOnDevice();
  Progress(1);
  return 1;
}

s32 HOLVA_SaveFastScene(const char* scene_folder, const MULTI_SCENE*) {
  if (!scene_folder) return 0;
  const std::string folder = GameFolder(scene_folder);
  if (!CreatePathDirectories(folder)) return 0;
  FAST_SCENE_WRITE in;
  in.path = folder;
  for (const std::string& name : SceneFiles(scene_folder)) {
    // Gives up rather than storing a shortened list, which would fail the file count in
    // SourcesCurrent at the next load.
    if (in.sources.size() >= static_cast<size_t>(FTS_MAX_SOURCES)) return 0;
    FAST_SCENE_SOURCE s;
    s.name = name;
    // The size and version must be the ones SourcesCurrent passes, or unchanged files would
    // compare as different.
    BuildFileSignature(KREPA_RootDirectory + scene_folder + name, s.signature, FTS_SIGNATURE_SIZE, FTS_VERSION);
    in.sources.push_back(std::move(s));
  }
  in.state.player_pos = HOLVA_VEC3{player.pos[0], player.pos[1], player.pos[2]};
  in.state.scene_pos = level_scene.offset;
  // The distances are measured before the image is built, and only when there is a portal set and
  // no earlier result.
  if (portal_set && !room_distances) HOLVA_ComputeRoomDistances();
  std::vector<u8> image;
  if (!HOLVA_WriteFastScene(in, &image)) return 0;
  // The image begins with the header and one record per source. This length splits it into two
  // writes, and the second starts where the first ended.
  const size_t front = FTS_HEADER_SIZE + in.sources.size() * FTS_SOURCE_SIZE;
  const s32 file = RawFileCreate(HOLVA_FastScenePath(scene_folder));
  if (!file) return 0;
  const bool written =
      RawFileWrite(file, image.data(), static_cast<u32>(front)) == static_cast<s32>(front) &&
      RawFileWrite(file, image.data() + front, static_cast<u32>(image.size() - front)) ==
          static_cast<s32>(image.size() - front);
  // The file is closed even when a write fell short, so the handle is released in both cases.
  // Success needs both full writes and a clean close.
  return RawFileClose(file) == 0 && written ? 1 : 0;
}

// Tries the fast scene first. If that is missing or refused, it converts the given scenes and
// writes a fast scene, so that the next load can skip the conversion.
void HOLVA_LoadScene(MULTI_SCENE* scenes) {
  std::string folder = level_scene.path;
  PathDirectory(folder);
  HOLVA_ReleasePortals();
  // Nothing below runs after a successful fast load: the offset was restored from the stored
  // state, and no object or light is moved here.
  if (HOLVA_LoadFastScene(folder.c_str())) return;
  HOLVA_FreeRoomDistances();  // measured again for the converted rooms

  const HOLVA_VEC3 offset = scenes ? scenes->pos : HOLVA_VEC3{0, 0, 0};
  if (scenes)
    for (s32 s = 0; s < scenes->nb_scenes && s < MULTI_SCENE_MAX; ++s) {
      SCENE_RECORD* scene = scenes->scenes[s];
      if (!scene) continue;
      for (s32 k = 0; k < scene->nbobj; ++k) {
        HV3DOBJ* object = scene->objs[k];
        if (!object) continue;
        // The object itself is moved, before it is placed, so the placement works with its final
        // position.
        HOLVA_VecAdd(&object->pos, &object->pos, &offset);
        HOLVA_PlaceSceneObject(object);
      }
    }
  // The lights move by the same offset as the objects, which keeps the two aligned.
  HOLVA_TranslateAllLights(&offset);
  g_hooks.smooth_background_normals();
  HOLVA_ComputeTilePolyLists();
  HOLVA_PreparePortals();
  if (holva_anchor_generation) HOLVA_GenerateAnchors(active_background);
  // Saved after the tile lists, portals and anchors are done, so the writer sees the finished
  // scene. The result is ignored, because a failed save only means that the next load converts
  // again.
  HOLVA_SaveFastScene(folder.c_str(), scenes);
  BuildRoomBuffersOnDevice();
  // Still needed when the save returned before measuring, for example because the folder could not
  // be created or held too many scene files.
  if (!room_distances) HOLVA_ComputeRoomDistances();  // the writer measured them already
}
