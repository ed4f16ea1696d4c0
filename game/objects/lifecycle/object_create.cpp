// Creation by kind: the kind from the model path, the record with its kind data, its place in
// front of the player, its mesh, icon and footprint, its ident, then ON LOAD.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/base/build_config.h"
#include "app/base/player_record.h"
#include "app/base/root_directory.h"
#include "app/files/lookup.h"
#include "app/math/camera.h"
#include "app/sys/console.h"
#include "app/sys/paths.h"
#include "app/textures/texture.h"
#include "engine/objects/ftl.h"
#include "engine/objects/object.h"
#include "engine/background/background.h"
#include "engine/background/queries.h"
#include "engine/physics/physics.h"
#include "game/objects/lifecycle/object_creation.h"
#include "game/objects/scripts/script_run.h"
#include "game/objects/scripts/script_timers.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script.h"
#include "platform/strings/strings.h"

namespace {

// Turns a model path into an object record. Create runs the shared steps in order: the refusals,
// the record with its flags and kind data, the class script, the placement, the model path, then
// mesh, icon and footprint. The named creators fix the kind themselves, while
// ORV_INTERACTIVE_AddByPath and ORV_INTERACTIVE_CreateByPath take it from KindOfPath. Create sends
// no event, so that callers can give the ident first and a script's ON LOAD meets a complete
// object. The path functions further down decide which model paths count and derive instance
// folders and scripts from them.
enum class Kind { kNone, kItem, kNpc, kFix, kCamera, kMarker };

// By the words of the path below the game directory: the directory's own name (a folder
// called "Items" holding the game) says nothing about the object.
Kind KindOfPath(const char* path) {
  std::string_view below(path);
  // Only the view is shortened; the caller's text stays as it is, and a path outside the game
  // directory is searched whole.
  if (platform::strings::StartsWithNoCase(below, KREPA_RootDirectory)) below.remove_prefix(KREPA_RootDirectory.size());
  std::string upper(below);
  StrUpper(upper);
  static const struct {
    const char* word;
    Kind kind;
  } kWords[] = {{"ITEMS", Kind::kItem}, {"NPC", Kind::kNpc}, {"FIX", Kind::kFix},
                {"CAMERA", Kind::kCamera}, {"MARKER", Kind::kMarker}};
  // The table's order decides, not the position in the path, and a word may be part of a longer
  // name: FIX_INTER\CAMERA_STAND holds both FIX and CAMERA and gives kFix.
  for (const auto& w : kWords)
    if (upper.find(w.word) != std::string::npos) return w.kind;
  return Kind::kNone;
}

std::string WithExtension(std::string path, const char* extension) {
  PathSetExtension(path, extension);
  return path;
}

// The model exists: its cache file or the file itself.
bool ModelExists(const std::string& path) {
  std::string cache;
  // The cache alone is enough, so a model without its authoring file can still be created.
  if (ORV_FTL_CachePath(path.c_str(), &cache) && PAK_FileExists(cache)) return true;
  return PAK_FileExists(path) != 0;
}

std::string ItemIconPath(const std::string& path) {
  std::string icon = path;
  PathAppendToBaseName(icon, "[Icon]");
  PathSetExtension(icon, ".bmp");
  return icon;
}

bool IsGoldName(const std::string& path) {
  return platform::strings::StartsWithNoCase(PathBaseNameView(path), "GOLD_COIN");
}

void Notice(const char* what, const char* path) {
  // The longest label has 9 characters and the separator 3, and Create has already limited the
  // path to less than IO_PATH_SIZE, so the text fits.
  char text[IO_PATH_SIZE + 32];
  std::snprintf(text, sizeof text, "%s - %s", what, path);
  ConsoleNotify(text, 1, 0, ConsoleNotices.window);
}

// In front of the player, 140 ahead; the placement snapped to multiples of 20 in x and z.
void PlaceInFrontOfPlayer(IO_RECORD* io, bool item, bool eye_height) {
  // The yaw is in degrees. At yaw 0 the point lies 140 further along z; at yaw 90 it lies 140
  // lower in x.
  const float h = player.yaw * 0.017453292f;
  HOLVA_VEC3 p{player.pos[0] - std::sin(h) * 140.0f, player.pos[1], player.pos[2] + std::cos(h) * 140.0f};
  float height = 0;
  // Up is towards smaller y, so both probes start above the player's position: 60 higher for an
  // item, 170 for the rest.
  const float probe = item ? p.y - 60.0f : player.pos[1] - 170.0f;
  if (HOLVA_GetPolyBelow(p.x, probe, p.z, &height)) p.y = height;
  // A polygon found from the player's own height overrides the first probe, and its highest corner
  // counts, not the height at the point: corners at 100, 80 and 95 give 80. When neither query
  // finds ground, the player's y remains.
  if (BKG_POLY* below = HOLVA_GetPolyBelow(p.x, player.pos[1], p.z, &height)) {
    float top = below->v[0].sy;
    for (int i = 1; i < 3; ++i) top = std::fmin(top, below->v[i].sy);
    p.y = top;
  }
  if (eye_height) p.y -= 170.0f;
  io->position = p;
  io->initial_position = io->previous_position = p;
  // Truncation goes towards zero: 215 becomes 200 and -215 becomes -200. The current position
  // keeps its exact x and z; just the initial and previous ones are snapped.
  io->initial_position.x = io->previous_position.x = std::trunc(p.x / 20.0f) * 20.0f;
  io->initial_position.z = io->previous_position.z = std::trunc(p.z / 20.0f) * 20.0f;
}

void LoadIcon(IO_RECORD* io, const std::string& icon_path) {
  // The game directory is cut off by length without a comparison, so icon_path must begin with it.
  // Create passes either the default icon behind that directory or a path derived from an accepted
  // one.
  std::string relative = icon_path.substr(KREPA_RootDirectory.size());
  TEXTURE_ENTRY* icon = HOLVA_LoadTexture(relative.c_str(), 0);
  if (!icon) icon = HOLVA_LoadTexture(IO_DEFAULT_ICON, 0);
  if (icon && holva_objects_device) HOLVA_RestoreTexture(holva_objects_device, icon);
  // With neither texture loaded, the icon and footprint stay as the record already had them.
  if (!icon) return;
  io->icon = icon;
  ORV_INTERACTIVE_SetFootprint(io, icon);
}

IO_RECORD* Create(Kind kind, const char* path_in, u32 flags) {
  if (!path_in || !ORV_INTERACTIVE_ModelPathAccepted(path_in)) return nullptr;
  // The caller's path is never written: items upper-case a copy.
  std::string path = path_in;
  if (kind == Kind::kItem) StrUpper(path);
  // WithExtension works on its own copy, so path keeps its extension for the icon and script names
  // derived from it below.
  const std::string model = WithExtension(path, ".pxo");
  if (!ModelExists(model)) return nullptr;
  const bool gold = kind == Kind::kItem && IsGoldName(path);
  const bool movable = kind == Kind::kItem && StringContainsNoCase(path, "MOVABLE");
  const std::string icon_path = ItemIconPath(path);
  // This is the last refusal before a record is allocated; a return further up therefore has
  // nothing to release.
  if (kind == Kind::kItem && !PAK_FileExists(icon_path)) return nullptr;
  switch (kind) {
    case Kind::kFix: Notice("AddFix", path_in); break;
    case Kind::kNpc: Notice("AddNPC", path_in); break;
    case Kind::kCamera: Notice("AddCamera", path_in); break;
    case Kind::kMarker: Notice("AddMarker", path_in); break;
    default: break;
  }
  IO_RECORD* io = ORV_INTERACTIVE_AllocIO(1);
  if (!io) return nullptr;

  std::string class_script = WithExtension(path, ".osl");
  switch (kind) {
    case Kind::kFix: {
      io->object_flags |= IO_FIX;
      io->kind_data = new FIX_DATA{};
      break;
    }
    case Kind::kNpc: {
      io->object_flags |= IO_NPC;
      io->kind_data = new NPC_DATA{};
      break;
    }
    case Kind::kItem: {
      // MOVABLE wins over the coin name: an item matching both gets no IO_GOLD, no price of 1 and
      // no shared coin script, and the mesh step below tests movable first as well.
      io->object_flags |= movable ? IO_ITEM | IO_MOVABLE : gold ? IO_ITEM | IO_GOLD : IO_ITEM;
      auto* item = new ITEM_DATA{};
      if (gold && !movable) {
        item->price = 1;
        // Coins in one folder share a script: GOLD_COIN_5.PXO and GOLD_COIN_20.PXO both run the
        // GOLD_COIN.osl beside them.
        std::string dir = path;
        PathDirectory(dir);
        class_script = dir + "GOLD_COIN.osl";
      }
      io->kind_data = item;
      break;
    }
    case Kind::kCamera: {
      io->object_flags |= IO_CAMERA;
      auto* camera = new CAMERA_DATA{};
      // The object starts from a copy of the main camera as it is now, and just the focal length
      // is replaced.
      camera->cam = main_camera;
      camera->cam.transform.focal = CAMERA_OBJECT_FOCAL;
      io->kind_data = camera;
      break;
    }
    case Kind::kMarker: io->object_flags |= IO_MARKER; break;
    case Kind::kNone: break;
  }
  ORV_INTERACTIVE_LoadClassScript(io, class_script);
  if (kind != Kind::kCamera && kind != Kind::kMarker) io->cast_state[0] = -1;
  PlaceInFrontOfPlayer(io, kind == Kind::kItem, kind == Kind::kCamera || kind == Kind::kMarker);
  ORV_INTERACTIVE_SetModelPath(io, model.c_str());

  const std::string textures = KREPA_RootDirectory + IO_TEXTURE_FOLDER;
  // The flag holds back loading from files only. Coins, cameras and markers still get their shared
  // mesh, which costs no load.
  const bool mesh = !(flags & IO_CREATE_NO_MESH);
  switch (kind) {
    case Kind::kFix:
      if (mesh) io->mesh = ORV_INTERACTIVE_LoadObject(textures.c_str(), model.c_str(), IO_LOAD_FIX);
      io->collision_flags = 1;
      io->ir_color[0] = 0.6f, io->ir_color[1] = 0, io->ir_color[2] = 1.0f;
      LoadIcon(io, KREPA_RootDirectory + IO_DEFAULT_ICON);
      break;
    case Kind::kNpc: {
      if (mesh) io->mesh = ORV_INTERACTIVE_LoadObject(textures.c_str(), model.c_str(), IO_LOAD_NPC);
      io->collision_flags = 1;
      io->ir_color[0] = 1.0f, io->ir_color[1] = 0, io->ir_color[2] = 0.2f;
      io->push_vector = HOLVA_VEC3{0, 0, 0};
      // The mesh is tested as well as the flag because ORV_INTERACTIVE_LoadObject may answer null.
      if ((flags & IO_CREATE_FIT_CYLINDER) && io->mesh)
        HOLVA_FitCollisionCylinder(io->mesh, &io->position, io->scale, &io->physics.cyl);
      ORV_INTERACTIVE_HideGore(io, 0);
      break;
    }
    case Kind::kItem:
      io->collision_flags = 0;
      io->ir_color[0] = 0.2f, io->ir_color[1] = 0.2f, io->ir_color[2] = 1.0f;
      if (movable) {
        io->icon = shared_object_models.movable_icon;
        if (mesh) io->mesh = ORV_INTERACTIVE_LoadObject(textures.c_str(), model.c_str(), IO_LOAD_ITEM);
        ORV_INTERACTIVE_SetFootprint(io, io->icon);
      } else if (gold) {
        // Mesh and icon are borrowed from the shared set and must not be freed with the object.
        // Before start-up has loaded them they are null, and the footprint becomes 1 by 1.
        io->mesh = shared_object_models.gold_coin[0];
        io->icon = shared_object_models.gold_coin_icon[0];
        ORV_INTERACTIVE_SetFootprint(io, io->icon);
      } else {
        if (mesh) io->mesh = ORV_INTERACTIVE_LoadObject(textures.c_str(), model.c_str(), IO_LOAD_ITEM);
        LoadIcon(io, icon_path);
      }
      break;
    case Kind::kCamera: io->mesh = shared_object_models.camera; break;
    case Kind::kMarker: io->mesh = shared_object_models.marker; break;
    case Kind::kNone: break;
  }
  return io;
}

}  // namespace

bool ORV_INTERACTIVE_ModelPathAccepted(std::string_view path) {
  const std::string& root = KREPA_RootDirectory;
  // A length equal to IO_PATH_SIZE is refused too, which leaves room for the terminating zero in
  // the record's field.
  if (path.empty() || path.size() >= static_cast<size_t>(IO_PATH_SIZE)) return false;
  if (!platform::strings::StartsWithNoCase(path, root)) return false;
  const std::string_view rest = path.substr(root.size());
  // The game directory by itself names no model, so an empty rest is refused.
  return !rest.empty() && PathStaysBelow(rest);
}

bool ORV_INTERACTIVE_FormModelPath(const char* folder, std::string_view word, const char* extension,
                                   std::string* out) {
  // Cleared first so that each failure leaves it empty; word must therefore not be a view into
  // *out.
  out->clear();
  if (word.empty() || word.size() >= static_cast<size_t>(IO_PATH_SIZE)) return false;
  std::string path = KREPA_RootDirectory + (folder ? folder : "") + std::string(word) + (extension ? extension : "");
  // The word alone must stay below the folder: what standardising would fold away counts.
  if (!PathStaysBelow(word)) return false;
  PathStandardize(path, path);
  // The word's length was tested alone; this tests the whole standardised path, with directory,
  // folder and extension.
  if (!ORV_INTERACTIVE_ModelPathAccepted(path)) return false;
  *out = std::move(path);
  return true;
}

const char* ORV_INTERACTIVE_KindFolder(const IO_RECORD* io) {
  if (!io) return nullptr;
  // The flags are tested in a fixed order, so a record carrying more than one would get the NPC
  // folder first, then FIX.
  if (io->object_flags & IO_NPC) return "Graph\\Obj3D\\Interactive\\NPC\\";
  if (io->object_flags & IO_FIX) return "Graph\\Obj3D\\Interactive\\FIX_INTER\\";
  if (io->object_flags & IO_ITEM) return "Graph\\Obj3D\\Interactive\\Items\\";
  return nullptr;
}

std::string ORV_INTERACTIVE_InstanceDir(const IO_RECORD* io, s32 ident) {
  std::string dir = io->model_path;
  PathDirectory(dir);
  char number[16];
  // Four digits is a minimum width: ident 7 gives _0007 and 12345 gives _12345. The buffer holds
  // any 32-bit value.
  std::snprintf(number, sizeof number, "_%04d", ident);
  return dir + PathBaseName(io->model_path) + number;
}

std::string ORV_INTERACTIVE_InstanceScriptPath(const IO_RECORD* io, s32 ident) {
  return ORV_INTERACTIVE_InstanceDir(io, ident) + "\\" + PathBaseName(io->model_path) + ".osl";
}

IO_RECORD* ORV_INTERACTIVE_CreateByPath(const char* path, u32 flags) {
  if (!path) return nullptr;
  const Kind kind = KindOfPath(path);
  if (kind == Kind::kNone) return nullptr;
  return Create(kind, path, flags);
}

s32 ORV_INTERACTIVE_SendLoadEvent(IO_RECORD* io) {
  return ORV_SCRIPT_SendObjectEvent(io, SM_LOAD, "", nullptr);
}

namespace {
IO_RECORD* WithLoadEvent(IO_RECORD* io, u32 flags) {
  // Null passes through, so the creators can hand over Create's result unchecked.
  if (io && !(flags & IO_CREATE_NO_LOAD_EVENT)) ORV_INTERACTIVE_SendLoadEvent(io);
  return io;
}
}  // namespace

IO_RECORD* AddFix(const char* path, u32 flags) { return WithLoadEvent(Create(Kind::kFix, path, flags), flags); }
IO_RECORD* AddNPC(const char* path, u32 flags) { return WithLoadEvent(Create(Kind::kNpc, path, flags), flags); }
IO_RECORD* ORV_INTERACTIVE_AddItem(const char* path, u32 flags) {
  return WithLoadEvent(Create(Kind::kItem, path, flags), flags);
}
IO_RECORD* AddCamera(const char* path) { return Create(Kind::kCamera, path, 0); }
IO_RECORD* AddMarker(const char* path) { return Create(Kind::kMarker, path, 0); }

IO_RECORD* ORV_INTERACTIVE_AddByPath(const char* path, s32 ident, u32 flags) {
  if (!path) return nullptr;
  const Kind kind = KindOfPath(path);
  if (kind == Kind::kNone) return nullptr;
  IO_RECORD* io = Create(kind, path, flags);
  if (!io) return nullptr;
  // The ident is settled before the event because the instance folder and script names are built
  // from it.
  if (ident == -1) ORV_INTERACTIVE_SetFreeIdent(io);
  else if (ident != 0) ORV_INTERACTIVE_SetIdent(io, ident);
  else if (!(flags & IO_CREATE_KEEP_NO_IDENT)) ORV_INTERACTIVE_MakeInstanceDir(io);
  // ON LOAD once the object is whole: its script name is final and whatever the handler sets
  // stays.
  if (kind != Kind::kCamera && kind != Kind::kMarker) WithLoadEvent(io, flags);
  return io;
}

void ORV_INTERACTIVE_SetFootprint(IO_RECORD* io, const TEXTURE_ENTRY* icon) {
  if (!io) return;
  // Rounds up to whole cells of 32 pixels, then limits: 32 gives 1, 33 gives 2, 200 gives 7 and is
  // cut to 3, and 0 is raised to 1.
  auto cells = [](s32 pixels) { return static_cast<s8>(std::clamp((pixels + 31) / 32, 1, 3)); };
  io->footprint_width = icon ? cells(icon->width) : 1;
  io->footprint_height = icon ? cells(icon->height) : 1;
}

void ORV_INTERACTIVE_SetIcon(IO_RECORD* io, const char* name) {
  if (!io || !name || !*name) return;
  std::string dir = io->model_path;
  PathDirectory(dir);
  // The prefix test also protects the substr below, which would throw on a directory shorter than
  // the game directory's name.
  if (!platform::strings::StartsWithNoCase(dir, KREPA_RootDirectory) || !PathStaysBelow(name)) return;
  const std::string relative = dir.substr(KREPA_RootDirectory.size()) + name + ".bmp";
  TEXTURE_ENTRY* icon = HOLVA_LoadTexture(relative.c_str(), 0);
  if (!icon) icon = HOLVA_LoadTexture(IO_DEFAULT_ICON, 0);
  // The object keeps its former icon and footprint when even the default cannot be loaded.
  if (!icon) return;
  if (holva_objects_device) HOLVA_RestoreTexture(holva_objects_device, icon);
  io->icon = icon;
  ORV_INTERACTIVE_SetFootprint(io, icon);
}
