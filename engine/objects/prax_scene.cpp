// The authoring scene reader (".scn") and the multi-scene loaders.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/base/error_boxes.h"
#include "app/base/root_directory.h"
#include "app/files/archive_directory.h"
#include "app/files/archive_manager.h"
#include "app/files/lookup.h"
#include "app/sys/paths.h"
#include "engine/objects/object.h"
#include "engine/objects/prax.h"
#include "engine/objects/prax_internal.h"
#include "platform/base/le.h"
#include "platform/base/refusal.h"
#include "platform/base/log.h"
#include "platform/fs/fs.h"
#include "platform/strings/strings.h"

namespace {
// The reader calls add_light and rebuild_tile_lists without testing them, so both must be callable
// before a scene is loaded.
SCENE_READER_HOOKS g_hooks;
}  // namespace

SCENE_READER_HOOKS& HOLVA_SceneReaderHooks() { return g_hooks; }
// Set by the folder and archive loaders before they read a file, and used in the failure messages.
std::string holva_current_scene_folder;
// Why the last load gave no scenes; Finish clears it on success.
std::string holva_scene_load_failure;

namespace {
// An object's header holds the position of the next object in its first word and the name from
// byte 4; the object block follows at byte 276.
constexpr size_t kObjectHeader = 276;
constexpr size_t kBlockSize = 48;

bool Fits(size_t size, u64 offset, u64 count, u64 record) {
  return offset <= size && count <= (size - offset) / record;
}

// Scenes carry their own version numbers, so each is mapped to the object version whose block
// layout it shares. Scene 3016 gives 3006, which means 132-byte faces and 8-byte group headers;
// scenes from 3023 on give 3011 and its 48-byte group headers.
u32 ObjectLayout(u32 scene_version) {
  if (scene_version <= 3012) return 3004;
  if (scene_version <= 3014) return 3005;
  if (scene_version <= 3018) return 3006;
  if (scene_version <= 3022) return 3008;
  return 3011;
}

void Widen(float box[6], const float other[6], const HOLVA_VEC3& by) {
  // Without this test the reversed limits of a box that holds no points would be merged as if they
  // were real coordinates.
  if (other[0] > other[1]) return;  // an empty box
  box[0] = std::min(box[0], other[0] + by.x);
  box[1] = std::max(box[1], other[1] + by.x);
  box[2] = std::min(box[2], other[2] + by.y);
  box[3] = std::max(box[3], other[3] + by.y);
  box[4] = std::min(box[4], other[4] + by.z);
  box[5] = std::max(box[5], other[5] + by.z);
}

bool ReadLights(SCENE_RECORD* scene, const u8* image, size_t size, u32 at, u32 version) {
  if (!Fits(size, at, 4, 4)) return false;
  for (int i = 0; i < 3; i++) scene->light_header[i] = le::get32(image + at + 4 * i);
  const s32 n = static_cast<s32>(le::get32(image + at + 12));
  const size_t record = version < 3019 ? 340 : version < 3024 ? 344 : 348;
  // Newer records are longer by words placed at the front. Moving the record pointer past them
  // lets the same field offsets serve all the versions.
  const size_t shift = version < 3019 ? 0 : version < 3024 ? 4 : 8;
  if (n < 0 || !Fits(size, at + 16, n, record)) return false;
  scene->nblight = n;
  for (s32 i = 0; i < n; i++) {
    const u8* p = image + at + 16 + i * record + shift;
    SCENE_LIGHT l;
    for (int k = 0; k < 3; k++) {
      l.pos[k] = le::getf(p + 264 + 4 * k);
      // Colours are stored as integers and scaled so that 255 becomes 1.0 and 51 becomes 0.2;
      // values outside 0 to 255 are not clamped.
      l.rgb[k] = static_cast<float>(static_cast<s32>(le::get32(p + 276 + 4 * k))) * (1.0f / 255);
    }
    l.fallend = le::getf(p + 288);
    l.fallstart = le::getf(p + 292);
    // Keeps at least 150 units between the start and the end of the falloff: a start of 100 with
    // an end of 180 becomes 250.
    if (l.fallend - l.fallstart < 150) l.fallend = l.fallstart + 150;
    l.intensity = le::getf(p + 308);
    g_hooks.add_light(l);
  }
  return true;
}
}  // namespace

// Accepts a scene at any stage of building, because nbobj counts just the objects already stored.
// It releases the array of texture pointers but not the textures they point to.
void HOLVA_FreeScene(SCENE_RECORD* scene) {
  if (!scene) return;
  for (s32 i = 0; i < scene->nbobj; i++) HOLVA_FreeSceneObject(scene->objs[i]);
  delete[] scene->objs;
  delete[] scene->texturecontainer;
  delete scene;
}

SCENE_RECORD* ScnToHolva(const u8* image, size_t size, const char* name, const char** why) {
  const platform::Refusal refusal(why);
  if (!image || size < 44) return refusal.Give<SCENE_RECORD*>("it is too short for a scene's header", nullptr);
  const u32 version = le::get32(image);
  if (version < SCN_MIN_VERSION || version > SCN_MAX_VERSION) {
    PRAX_VersionError("ScnToHolva", version, 3008, 3024, name);
    return refusal.Give<SCENE_RECORD*>("its version is not one this program reads", nullptr);
  }
  const u32 objects_at = le::get32(image + 8);
  const u32 lights_at = le::get32(image + 24);
  const s32 nt = static_cast<s32>(le::get32(image + 36));
  const u32 storage = le::get32(image + 40);
  const size_t record = storage == 0 ? 296 : version < 3019 ? 276 : 280;
  if (nt < 0 || !Fits(size, 44, nt, record))
    return refusal.Give<SCENE_RECORD*>("its texture table runs past its end", nullptr);

  SCENE_RECORD* scene = new SCENE_RECORD();
  scene->nbtex = nt;
  // The trailing parentheses zero the array, so entries skipped below stay null, which the object
  // builder accepts.
  scene->texturecontainer = new TEXTURE_ENTRY*[nt > 0 ? nt : 1]();
  const std::string folder = "Graph\\Obj3D\\Textures\\";
  // Storage 0 creates .bmp textures here, unlike the single object reader, which uses dummies for
  // it. A nonzero value without bit 0 or 1 skips the loop and leaves the entries null.
  for (s32 i = 0; i < nt && (storage == 0 || (storage & 0x3)); i++) {
    char tname[OBJ_NAME_SIZE];
    PRAX_ReadName(image + 44 + i * record, record, tname, sizeof tname);
    if (!PRAX_SafeTextureName(tname)) {
      HOLVA_FreeScene(scene);
      return refusal.Give<SCENE_RECORD*>("a texture's name leads out of the textures folder", nullptr);
    }
    // An empty name passes the name check, but it would build a path made of just the folder and
    // the extension.
    if (!*tname) continue;
    scene->texturecontainer[i] = PRAX_CreateTexture(folder, tname, (storage == 0 || (storage & 0x1)) ? ".bmp" : ".tga");
  }

  auto fail = [&](const char* what) {
    HOLVA_FreeScene(scene);
    return refusal.Give<SCENE_RECORD*>(what, nullptr);
  };
  constexpr const char* kObjectsPastEnd = "its object list runs past its end";
  if (!Fits(size, objects_at, 1, 4)) return fail(kObjectsPastEnd);
  const s32 count = static_cast<s32>(le::get32(image + objects_at));
  // Each object needs its header and block somewhere in the file.
  if (count < 0 || static_cast<u64>(count) > size / (kObjectHeader + kBlockSize)) return fail(kObjectsPastEnd);
  scene->objs = new HV3DOBJ*[count > 0 ? count : 1]();
  size_t cursor = objects_at + 4;
  const u32 layout = ObjectLayout(version);
  for (s32 i = 0; i < count; i++) {
    if (!Fits(size, cursor, 1, kObjectHeader + kBlockSize)) return fail(kObjectsPastEnd);
    // The link counts from the start of the file and may point anywhere, even backwards. The loop
    // is bounded by count and each position is checked, so a circular chain still ends.
    const u32 next = le::get32(image + cursor);
    HV3DOBJ* obj = HOLVA_NewObject();
    // Must come before the build, which looks up the faces' textures in this list.
    obj->texturecontainer.assign(scene->texturecontainer, scene->texturecontainer + nt);
    if (!HOLVA_BuildObjectFromPrax(obj, image, size, cursor + kObjectHeader, layout)) {
      HOLVA_FreeSceneObject(obj);
      return fail("an object's mesh is damaged");
    }
    // The object's box is in its own coordinates, so its position is added. This happens before
    // the name is looked at, so the origin marker widens the scene's box too.
    Widen(scene->bbox, obj->bbox, obj->pos);
    char oname[OBJ_NAME_SIZE];
    PRAX_ReadName(image + cursor + 4, OBJ_NAME_SIZE, oname, sizeof oname);
    // The marker object only supplies the scene's origin and is then freed, so nbobj can end below
    // count. If there are several markers, the last one counts.
    if (platform::strings::EqualsNoCase(oname, "map_origin")) {
      scene->origin[0] = obj->pos.x + obj->point0.x;
      scene->origin[1] = obj->pos.y + obj->point0.y;
      scene->origin[2] = obj->pos.z + obj->point0.z;
      HOLVA_FreeSceneObject(obj);
    } else {
      platform::strings::CopyBounded(obj->name, sizeof obj->name, oname);
      scene->objs[scene->nbobj++] = obj;
    }
    if (i + 1 < count) cursor = next;
  }
  // Lights go straight to the hook and HOLVA_FreeScene cannot take them back, so they are read
  // last, after the steps that could still refuse this scene.
  if (!ReadLights(scene, image, size, lights_at, version)) return fail("its light table runs past its end");
  return scene;
}

// ---- multi-scene ------------------------------------------------------------------------
void HOLVA_FreeMultiScene(MULTI_SCENE* multi) {
  if (!multi) return;
  for (SCENE_RECORD*& s : multi->scenes) {
    HOLVA_FreeScene(s);
    s = nullptr;
  }
  delete multi;
}

// Takes over the scene, and frees it when the multi-scene is full, so the caller must not touch it
// after that failure. With a null multi the scene stays with the caller.
bool HOLVA_AddSceneToMulti(MULTI_SCENE* multi, SCENE_RECORD* scene) {
  if (!multi || !scene) return false;
  if (multi->nb_scenes >= MULTI_SCENE_MAX) {
    HOLVA_FreeScene(scene);
    return false;
  }
  multi->scenes[multi->nb_scenes++] = scene;
  return true;
}

namespace {
// Set while a load refused a scene file (or a 65th scene): the lookup modes that try a
// second source do not, since the level's scene was found and cannot be built whole.
bool g_refused = false;

void Refuse(const std::string& failure) {
  g_refused = true;
  holva_scene_load_failure = failure;
  plog::Printf(plog::Level::Warn, "scene: %s", failure.c_str());
}

// Converts one file through the file lookup; false when it cannot be read or converted, or
// when a 65th scene was refused: a level built without one of its scenes would be another
// level (and its fast scene would keep it so).
bool LoadOne(MULTI_SCENE* multi, const std::string& path, const char* name) {
  size_t size = 0;
  void* data = PAK_FileLoadMalloc(path, &size);
  if (!data) {
    Refuse("the scene file " + path + " is refused: it cannot be read");
    return false;
  }
  const char* why = nullptr;
  SCENE_RECORD* scene = ScnToHolva(static_cast<const u8*>(data), size, name, &why);
  // The scene keeps no pointer into the file data, and the reasons in why are string literals, so
  // the buffer can go before the result is tested.
  std::free(data);
  if (!scene) {
    Refuse("the scene file " + path + " is refused: " + (why ? why : "it cannot be converted"));
    return false;
  }
  if (!HOLVA_AddSceneToMulti(multi, scene)) {
    Refuse("more than 64 scene files in " + holva_current_scene_folder);
    ShowErrorBox("HOLVA_LoadMultiScene",
                 ("More than 64 scene files in " + holva_current_scene_folder + ": the level is refused").c_str(), 2);
    return false;
  }
  return true;
}

// Takes over multi and either returns it or frees it. One refusal discards the scenes already
// loaded as well.
MULTI_SCENE* Finish(MULTI_SCENE* multi) {
  if (g_refused || multi->nb_scenes == 0) {
    if (!g_refused) holva_scene_load_failure = "no scene file in " + holva_current_scene_folder;
    HOLVA_FreeMultiScene(multi);
    return nullptr;
  }
  holva_scene_load_failure.clear();
  for (s32 i = 0; i < multi->nb_scenes; i++) {
    const SCENE_RECORD* s = multi->scenes[i];
    Widen(multi->bbox, s->bbox, HOLVA_VEC3{0, 0, 0});
    // An x of -1e12 marks a scene without an origin marker. Of the scenes that have one, the last
    // gives the level's origin.
    if (s->origin[0] != -1e12f) std::memcpy(multi->origin, s->origin, sizeof multi->origin);
  }
  return multi;
}

bool IsScn(std::string_view name) { return platform::strings::EndsWithNoCase(name, ".scn"); }
}  // namespace

MULTI_SCENE* HOLVA_LoadMultiSceneFromFolder(const char* folder) {
  if (!folder) return nullptr;
  g_refused = false;
  holva_current_scene_folder = folder;
  MULTI_SCENE* multi = new MULTI_SCENE();
  for (const platform::fs::FileInfo& f : platform::fs::ListDirectory(folder, "*.scn")) {
    if (f.is_directory || !IsScn(f.name)) continue;
    // The name is appended directly, so folder has to end with a separator.
    const std::string path = std::string(folder) + f.name;
    if (!LoadOne(multi, path, path.c_str())) break;
  }
  return Finish(multi);
}

MULTI_SCENE* HOLVA_LoadMultiSceneFromArchive(const char* folder) {
  if (!folder) return nullptr;
  g_refused = false;
  holva_current_scene_folder = folder;
  MULTI_SCENE* multi = new MULTI_SCENE();
  std::string rel = folder;
  // Archive directories are looked up relative to the game directory, so its prefix is cut off
  // first.
  if (platform::strings::StartsWithNoCase(rel, KREPA_RootDirectory)) rel = rel.substr(KREPA_RootDirectory.size());
  std::string dir;
  if (!PAK_PathDirectoryPart(rel, dir)) dir = rel;
  if (dir.empty() || dir.back() != '\\') dir += '\\';
  for (PAK_DIRECTORY* d : PAK_ManagerFindDirectories(dir)) {
    for (PAK_ENTRY* e : PAK_DirectoryFiles(d)) {
      if (!IsScn(e->name)) continue;
      if (!LoadOne(multi, std::string(folder) + e->name, rel.c_str())) break;
    }
    // The break above leaves only the inner loop; this one stops the remaining directories after a
    // refusal.
    if (g_refused) break;
  }
  return Finish(multi);
}

MULTI_SCENE* HOLVA_LoadMultiScene(const char* folder) {
  MULTI_SCENE* m = nullptr;
  // Set in advance for a lookup mode with no case below or a null folder, where no loader writes a
  // reason.
  holva_scene_load_failure = "no scene file in " + std::string(folder ? folder : "");
  switch (PAK_LookupMode) {
    case PAK_MODE_LOOSE_ONLY: m = HOLVA_LoadMultiSceneFromFolder(folder); break;
    case PAK_MODE_ARCHIVES_ONLY: m = HOLVA_LoadMultiSceneFromArchive(folder); break;
    case PAK_MODE_ARCHIVES_FIRST:
      m = HOLVA_LoadMultiSceneFromArchive(folder);
      if (!m && !g_refused) m = HOLVA_LoadMultiSceneFromFolder(folder);
      break;
    case PAK_MODE_LOOSE_FIRST:
      m = HOLVA_LoadMultiSceneFromFolder(folder);
      if (!m && !g_refused) m = HOLVA_LoadMultiSceneFromArchive(folder);
      break;
    default: break;
  }
  // Runs after a failed load too.
  g_hooks.rebuild_tile_lists();
  return m;
}
