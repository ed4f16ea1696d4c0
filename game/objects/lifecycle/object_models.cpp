// The objects' 3D objects: loading by model path (cache, copy or conversion), the shared
// meshes, replacement meshes, tweaks and gore faces.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/base/root_directory.h"
#include "app/files/lookup.h"
#include "app/sys/paths.h"
#include "app/textures/texture_entry.h"
#include "engine/objects/ftl.h"
#include "engine/objects/links.h"
#include "engine/objects/object.h"
#include "engine/objects/prax.h"
#include "engine/physics/physics.h"
#include "game/objects/lifecycle/object_creation.h"
#include "game/objects/table/objects.h"
#include "platform/base/log.h"
#include "platform/strings/strings.h"

// Finds or builds the mesh for a model path and changes the meshes objects already have. A load
// tries the cache, then a copy of a mesh in use, then a conversion of the model file, which is
// normally saved for the next load. Replacement meshes take the same route, and tweaks may swap
// the mesh or alter it in place. A record frees its mesh only when HasSharedMesh says it is not
// one of the shared models. Gore and the "1st" selection are hidden by a flag on the faces, so the
// mesh keeps its geometry.
SHARED_OBJECT_MODELS shared_object_models;
// Counts finished conversions only; cache hits and copies of loaded meshes do not raise it.
s32 io_model_conversions = 0;

namespace {

// The model path as the cache and the sharing know it.
std::string Standard(const char* path) { return PathStandardize(path ? path : ""); }

}  // namespace

// The mesh returned still belongs to its record, so a caller must copy it to keep it. Slot 0 is
// not searched, and records with a saved mesh are passed over because their current mesh may be a
// tweaked one.
HV3DOBJ* ORV_INTERACTIVE_FindLoadedObject(const char* model_path) {
  if (!model_path) return nullptr;
  for (s32 i = 1; i < interactive_table.count; ++i) {
    const IO_RECORD* io = interactive_table.io[i];
    if (!io || !io->mesh || io->saved_mesh || ORV_INTERACTIVE_HasSharedMesh(io)) continue;
    // The comparison is exact, so the path must be in the standard form that LoadObject writes
    // into the file field.
    if (std::strcmp(io->mesh->file, model_path) == 0) return io->mesh;
  }
  return nullptr;
}

HV3DOBJ* ORV_INTERACTIVE_LoadObject(const char* texture_folder, const char* model_path, u32 load_flags) {
  if (!model_path) return nullptr;
  const std::string path = Standard(model_path);
  // This must pass before the root is cut off below: substr relies on the path being at least as
  // long as the root, and throws if it is not.
  if (!ORV_INTERACTIVE_ModelPathAccepted(path)) {
    plog::Printf(plog::Level::Warn, "model: %s is refused: its path leaves the game directory", path.c_str());
    return nullptr;
  }
  // The cache knows the path below the game directory ("GAME\<path>.FTL").
  const std::string relative = path.substr(KREPA_RootDirectory.size());
  if (HV3DOBJ* cached = ORV_FTL_Load(relative.c_str(), path.c_str(), nullptr)) {
    // A cached mesh may come without a physics box, so one is built here unless the caller asked
    // for none.
    if (!(load_flags & IO_LOAD_NO_PHYSICS_BOX) && !cached->pbox) HOLVA_PhysBoxBuild(cached);
    platform::strings::CopyBounded(cached->file, sizeof cached->file, path);
    return cached;
  }
  if (const HV3DOBJ* loaded = ORV_INTERACTIVE_FindLoadedObject(path.c_str())) return HOLVA_CopyObject(loaded);
  if (!PAK_FileExists(path)) return nullptr;
  size_t size = 0;
  void* image = PAK_FileLoadMalloc(path, &size);
  if (!image) {
    plog::Printf(plog::Level::Warn, "model: %s is refused: it cannot be read", path.c_str());
    return nullptr;
  }
  const char* why = nullptr;
  // The reason starts as null, so a conversion that fails without giving one still gets the
  // general wording in the log.
  HV3DOBJ* obj = PraxToHolva(static_cast<const u8*>(image), size, texture_folder, path.c_str(),
                             load_flags | PRAX_NO_TEXTURE_RESTORE, holva_objects_device, &why);
  std::free(image);
  if (!obj) {
    plog::Printf(plog::Level::Warn, "model: %s is refused: %s", path.c_str(), why ? why : "it cannot be converted");
    return nullptr;
  }
  ++io_model_conversions;
  platform::strings::CopyBounded(obj->file, sizeof obj->file, path);
  Obj_CheckCentred(obj);
  // Without a cache write the physics step is skipped as well, so the caller receives the
  // converted mesh as it is.
  if (!(load_flags & IO_LOAD_NO_CACHE_WRITE)) {
    HOLVA_BuildObjectPhysics(obj, (load_flags & IO_LOAD_NO_PHYSICS_BOX) != 0);
    ORV_FTL_Save(relative.c_str(), path.c_str(), obj);
  }
  return obj;
}

// Cameras and markers count as sharing by their flag alone. Gold counts only while its mesh is one
// of the coin models, so a gold object with a mesh of its own still frees it.
bool ORV_INTERACTIVE_HasSharedMesh(const IO_RECORD* io) {
  if (!io || !io->mesh) return false;
  if (io->object_flags & (IO_CAMERA | IO_MARKER)) return true;
  if (io->object_flags & IO_GOLD)
    for (HV3DOBJ* coin : shared_object_models.gold_coin)
      if (coin && coin == io->mesh) return true;
  return false;
}

// Gold records using the coins must be gone or have let go of them first: once the table is reset,
// HasSharedMesh no longer recognises a coin and would report it as the record's own.
void ORV_INTERACTIVE_FreeSharedModels() {
  for (HV3DOBJ*& coin : shared_object_models.gold_coin) HOLVA_FreeObject(coin);
  HOLVA_FreeObject(shared_object_models.camera);
  HOLVA_FreeObject(shared_object_models.marker);
  HOLVA_FreeObject(shared_object_models.arrow);
  shared_object_models = SHARED_OBJECT_MODELS{};
}

// ---- replacement meshes -----------------------------------------------------------------

void ORV_INTERACTIVE_ReplaceMesh(IO_RECORD* io, const std::string& path) {
  if (!io) return;
  // The kind picks the load flags, with items as the default. An object of another kind leaves
  // before its mesh or path is touched.
  u32 flags = IO_LOAD_ITEM;
  if (io->object_flags & IO_FIX) flags = IO_LOAD_FIX | 0x8;
  else if (io->object_flags & IO_NPC) flags = IO_LOAD_NPC;
  else if (!(io->object_flags & IO_ITEM)) return;
  if (!io->mesh_override_path) io->mesh_override_path = static_cast<char*>(std::calloc(IO_PATH_SIZE, 1));
  // Stored before the load, so UseMesh does not try a model again under the same name after it
  // failed.
  platform::strings::CopyBounded(io->mesh_override_path, IO_PATH_SIZE, path);
  if (!ORV_INTERACTIVE_HasSharedMesh(io)) HOLVA_FreeObject(io->mesh);
  // Nulled before the load because FindLoadedObject walks the table and would otherwise read the
  // mesh just freed.
  io->mesh = nullptr;
  const std::string textures = KREPA_RootDirectory + IO_TEXTURE_FOLDER;
  io->mesh = ORV_INTERACTIVE_LoadObject(textures.c_str(), path.c_str(), flags);
  if (io->mesh) HOLVA_FitCollisionCylinder(io->mesh, &io->position, io->scale, &io->physics.cyl);
}

void ORV_INTERACTIVE_UseMesh(IO_RECORD* io, const char* name) {
  const char* folder = ORV_INTERACTIVE_KindFolder(io);
  std::string path;
  if (!folder || !name || !ORV_INTERACTIVE_FormModelPath(folder, name, "", &path)) return;
  if (io->mesh_override_path && platform::strings::EqualsNoCase(io->mesh_override_path, path)) return;
  ORV_INTERACTIVE_ReplaceMesh(io, path);
}

// ---- tweaks -----------------------------------------------------------------------------

void ORV_INTERACTIVE_AddTweak(IO_RECORD* io, s32 type, const char* text, const char* text2) {
  if (!io) return;
  // The list grows by one entry per call: with two tweaks, three entries are allocated, 0 and 1
  // are copied and the new one goes into index 2.
  auto* grown = new TWEAK_ENTRY[io->tweak_count + 1];
  for (s32 i = 0; i < io->tweak_count; ++i) grown[i] = io->tweaks[i];
  TWEAK_ENTRY& e = grown[io->tweak_count];
  e.type = type;
  if (text) platform::strings::CopyBounded(e.text, sizeof e.text, text);
  if (text2) platform::strings::CopyBounded(e.text2, sizeof e.text2, text2);
  delete[] io->tweaks;
  io->tweaks = grown;
  ++io->tweak_count;
}

void ORV_INTERACTIVE_ReleaseTweaks(IO_RECORD* io) {
  if (!io) return;
  delete[] io->tweaks;
  io->tweaks = nullptr;
  io->tweak_count = 0;
}

// A saved mesh marks that a tweak has put another in its place. Without one there is nothing to
// undo.
void ORV_INTERACTIVE_RestoreUntweakedMesh(IO_RECORD* io) {
  if (!io || !io->saved_mesh) return;
  if (io->mesh != io->saved_mesh) HOLVA_FreeObject(io->mesh);
  io->mesh = io->saved_mesh;
  io->saved_mesh = nullptr;
  io->anim_blend = 0;
}

// Entries are applied in the order they were added and stay in the list. A TWEAK_REMOVE therefore
// affects the entries before it, while later ones work on the restored mesh.
void ORV_INTERACTIVE_ApplyTweaks(IO_RECORD* io) {
  if (!io) return;
  for (s32 i = 0; i < io->tweak_count; ++i) {
    const TWEAK_ENTRY e = io->tweaks[i];  // a copy: a mesh change may not touch the list, but stays safe
    switch (e.type) {
      case TWEAK_REMOVE: ORV_INTERACTIVE_RestoreUntweakedMesh(io); break;
      case TWEAK_SKIN:
        if (io->mesh) HOLVA_ReplaceObjectTexture(io->mesh, e.text, e.text2);
        break;
      case TWEAK_ICON: ORV_INTERACTIVE_SetIcon(io, e.text); break;
      case TWEAK_MESH: ORV_INTERACTIVE_UseMesh(io, e.text); break;
      default: {
        if (!PathStaysBelow(e.text)) break;  // a donor path stays inside the game directory
        const std::string donor = KREPA_RootDirectory + e.text;
        HOLVA_ApplyTweak(io, e.type, donor.c_str());
        break;
      }
    }
  }
}

// ---- gore faces -------------------------------------------------------------------------

namespace {
// Gives the index of the first texture with GORE in its name, or -1 when there is none.
s32 GoreTexture(const HV3DOBJ* mesh) {
  for (s32 i = 0; i < mesh->nbtextures(); ++i) {
    const TEXTURE_ENTRY* t = mesh->texturecontainer[i];
    if (t && StringContainsNoCase(t->name, "GORE")) return i;
  }
  return -1;
}
}  // namespace

void ORV_INTERACTIVE_HideGore(IO_RECORD* io, int keep) {
  if (!io || !io->mesh || io->mesh->texturecontainer.empty()) return;
  if (ORV_INTERACTIVE_GetIndex(io) == 0 && !keep) return;
  const s32 gore = GoreTexture(io->mesh);
  for (OBJ_FACE& f : io->mesh->facelist) {
    // The test for gore >= 0 matters because a face without a texture can hold -1, which would
    // otherwise match a mesh that has no gore texture. With keep set, other faces retain their
    // present state.
    if (gore >= 0 && f.texture == gore) f.flags |= OBJ_FACE_HIDDEN;
    else if (!keep) f.flags &= ~OBJ_FACE_HIDDEN;
  }
}

void ORV_INTERACTIVE_Hide1stSelection(IO_RECORD* io, int hide) {
  // Called every frame with the view's state: only a change does the work.
  static int last = -1;
  if (!io || !io->mesh || hide == last) return;
  // Noted before the search, so a mesh without a "1st" selection is not searched again every
  // frame.
  last = hide;
  HV3DOBJ* mesh = io->mesh;
  const s32 selection = HOLVA_FindSelection(mesh, "1st");
  if (selection < 0) return;
  std::vector<bool> in_selection(mesh->vertexlist.size(), false);
  for (s32 v : mesh->selections[selection].indices)
    if (v >= 0 && static_cast<size_t>(v) < in_selection.size()) in_selection[v] = true;
  for (OBJ_FACE& f : mesh->facelist) {
    bool touches = false;
    // One vertex in the selection is enough for the whole face to follow it.
    for (u16 v : f.vid) touches = touches || (v < in_selection.size() && in_selection[v]);
    if (!touches) continue;
    if (hide) f.flags |= OBJ_FACE_HIDDEN;
    else f.flags &= ~OBJ_FACE_HIDDEN;
  }
  // Showing the selection may have uncovered gore faces. Passing 1 hides those again without
  // showing what was just hidden.
  ORV_INTERACTIVE_HideGore(io, 1);
}

void ORV_INTERACTIVE_RemoveGore(IO_RECORD* io) {
  if (!io || !io->mesh || io->mesh->texturecontainer.empty()) return;
  const s32 gore = GoreTexture(io->mesh);
  // Needed before the loop: with -1, every face that has no texture would match and be hidden.
  if (gore < 0) return;
  for (OBJ_FACE& f : io->mesh->facelist)
    if (f.texture == gore) {
      f.flags |= OBJ_FACE_HIDDEN;
      f.texture = -1;
    }
}
