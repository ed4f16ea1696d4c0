// Making interactive objects from their model paths: the kind from the path's folder words,
// the kind data and defaults, the 3D object (from its ".FTL" cache, a copy of one already
// loaded, or converted from the authoring ".pxo" and cached), the class and instance scripts,
// idents and instance folders, the icon and footprint, and what changes an object's model
// afterwards (replacement meshes, tweaks, gore faces, links between objects). Every model
// path a creator takes, from level files or script words, must lie inside the game directory
// and fit a record's path field; any other path creates nothing. Covers object_create.cpp,
// object_models.cpp, object_links.cpp, object_scripts.cpp and object_weapons.cpp. Main thread
// only.
#pragma once

#include <string>
#include <string_view>

#include "game/objects/table/io_record.h"
#include "platform/base/types.h"

struct HV3DOBJ;
struct TEXTURE_ENTRY;

// Creation flags.
constexpr u32 IO_CREATE_KEEP_NO_IDENT = 0x1;  // (AddByPath) an ident of 0 stays 0
constexpr u32 IO_CREATE_NO_MESH = 0x2;        // no 3D object
constexpr u32 IO_CREATE_NO_LOAD_EVENT = 0x4;  // ON LOAD is not sent
constexpr u32 IO_CREATE_FIT_CYLINDER = 0x8;   // (characters) the cylinder fits the mesh
constexpr u32 IO_CREATE_LEVEL_FILE = IO_CREATE_NO_MESH | IO_CREATE_NO_LOAD_EVENT;

// Model loader flags.
constexpr u32 IO_LOAD_NO_CACHE_WRITE = 0x10;  // no physics data built, no ".FTL" written
constexpr u32 IO_LOAD_NO_PHYSICS_BOX = 0x20;
constexpr u32 IO_LOAD_CHARACTER = 0x40;
constexpr u32 IO_LOAD_FIX = IO_LOAD_NO_PHYSICS_BOX, IO_LOAD_NPC = IO_LOAD_NO_PHYSICS_BOX | IO_LOAD_CHARACTER,
              IO_LOAD_ITEM = 0;

// One tweak of an object's mesh, replayed after a load.
constexpr s32 TWEAK_REMOVE = 1, TWEAK_SKIN = 16, TWEAK_ICON = 32, TWEAK_MESH = 64;
struct TWEAK_ENTRY {
  s32 type = 0;
  char text[IO_PATH_SIZE] = {};
  char text2[IO_PATH_SIZE] = {};
};

// ---- paths ------------------------------------------------------------------------------
// A model path may be used: it begins with the game directory (case ignored), the rest stays
// below it (no drive, no leading separator, no ".." segment), and it is shorter than a
// record's path field.
bool ORV_INTERACTIVE_ModelPathAccepted(std::string_view path);
// The model path a script word names under a kind's folder: the game directory, folder,
// the word and the extension (".pxo" or ""), standardised; false (out empty) when the result
// is not accepted.
bool ORV_INTERACTIVE_FormModelPath(const char* folder, std::string_view word, const char* extension,
                                   std::string* out);
// The folder under the game directory for a kind's models ("Graph\Obj3D\Interactive\NPC\" and
// so on); null for cameras, markers and objects of no kind.
const char* ORV_INTERACTIVE_KindFolder(const IO_RECORD* io);
constexpr const char* IO_TEXTURE_FOLDER = "Graph\\Obj3D\\Textures\\";
constexpr const char* IO_DEFAULT_ICON = "Graph\\Interface\\misc\\Default[Icon].bmp";
// The object's instance folder (model directory, base name, "_", ident in four digits, no
// trailing dot) and its instance script inside it.
std::string ORV_INTERACTIVE_InstanceDir(const IO_RECORD* io, s32 ident);
std::string ORV_INTERACTIVE_InstanceScriptPath(const IO_RECORD* io, s32 ident);

// ---- creators ---------------------------------------------------------------------------
// Each answers the new object, or null (nothing allocated) when the path is not accepted,
// neither the model's cache nor the model exists, or (items) the icon file is missing.
// ON LOAD goes last, to the finished object, unless IO_CREATE_NO_LOAD_EVENT.
IO_RECORD* AddFix(const char* path, u32 flags);
IO_RECORD* AddNPC(const char* path, u32 flags);
IO_RECORD* ORV_INTERACTIVE_AddItem(const char* path, u32 flags);
IO_RECORD* AddCamera(const char* path);
IO_RECORD* AddMarker(const char* path);
// The kind from the upper-cased path's first word of "ITEMS", "NPC", "FIX", "CAMERA",
// "MARKER" (null for none); then the ident: -1 a free one, another non-zero value as given,
// 0 stays 0 with IO_CREATE_KEEP_NO_IDENT, else the editor makes an instance folder and the
// game takes a free ident. ON LOAD comes after the ident.
IO_RECORD* ORV_INTERACTIVE_AddByPath(const char* path, s32 ident, u32 flags);
// The creator's first steps without the event: what AddByPath and the other creators share.
IO_RECORD* ORV_INTERACTIVE_CreateByPath(const char* path, u32 flags);
// ON LOAD to the object (empty parameter); its answer.
s32 ORV_INTERACTIVE_SendLoadEvent(IO_RECORD* io);

// ---- models -----------------------------------------------------------------------------
// The 3D object of a model path: its ".FTL" cache, else a copy of an object already loaded
// from the same file, else the authoring file converted (and, unless IO_LOAD_NO_CACHE_WRITE,
// given its physics data and written to its cache). Null when the path is not accepted or
// nothing loads.
HV3DOBJ* ORV_INTERACTIVE_LoadObject(const char* texture_folder, const char* model_path, u32 load_flags);
// An object's mesh from the same file (the standardised model path), from slot 1 up,
// skipping objects that hold a saved mesh; null when none.
HV3DOBJ* ORV_INTERACTIVE_FindLoadedObject(const char* model_path);
// Conversions of authoring files since start-up (diagnostics and tests).
extern s32 io_model_conversions;

// The shared meshes and icons of gold coins, cameras and markers, and the arrow, loaded by
// start-up; null until then (objects are then made without them).
constexpr s32 GOLD_COIN_MESHES = 7;
struct SHARED_OBJECT_MODELS {
  HV3DOBJ* gold_coin[GOLD_COIN_MESHES] = {};
  TEXTURE_ENTRY* gold_coin_icon[GOLD_COIN_MESHES] = {};
  TEXTURE_ENTRY* movable_icon = nullptr;
  HV3DOBJ* camera = nullptr;
  HV3DOBJ* marker = nullptr;
  HV3DOBJ* arrow = nullptr;
};
extern SHARED_OBJECT_MODELS shared_object_models;
void ORV_INTERACTIVE_FreeSharedModels();
// The object's mesh is one of the shared ones (never freed with the object).
bool ORV_INTERACTIVE_HasSharedMesh(const IO_RECORD* io);

// ---- scripts and idents -----------------------------------------------------------------
void ORV_INTERACTIVE_LoadClassScript(IO_RECORD* io, const std::string& path);
// Both scripts afresh (its timers freed), the instance script's master the class script; then
// ON INIT and ON INITEND, class script first, each only to a script with text.
void ORV_INTERACTIVE_LoadScripts(IO_RECORD* io);
void ORV_INTERACTIVE_ReloadAllScripts();
// The editor's instance folder for an object of ident 0: the first free n gets its folder,
// the folder log line and the information file. In the game it takes a free ident and makes
// no folder.
void ORV_INTERACTIVE_MakeInstanceDir(IO_RECORD* io);
extern bool io_no_dir_creation;  // the editor's "NO DIR CREATION" start-up option

// ---- model changes ----------------------------------------------------------------------
void ORV_INTERACTIVE_UseMesh(IO_RECORD* io, const char* name);
// Loads the mesh of an accepted model path into the object (the current one freed),
// remembered as its override, and fits the cylinder: the second half of UseMesh.
void ORV_INTERACTIVE_ReplaceMesh(IO_RECORD* io, const std::string& path);
void ORV_INTERACTIVE_SetIcon(IO_RECORD* io, const char* name);
// The footprint from an icon's size: ceil(size / 32), each 1 to 3.
void ORV_INTERACTIVE_SetFootprint(IO_RECORD* io, const TEXTURE_ENTRY* icon);
void ORV_INTERACTIVE_AddTweak(IO_RECORD* io, s32 type, const char* text, const char* text2);
void ORV_INTERACTIVE_ApplyTweaks(IO_RECORD* io);
// The mesh a tweak set aside comes back (the tweaked one freed).
void ORV_INTERACTIVE_RestoreUntweakedMesh(IO_RECORD* io);
void ORV_INTERACTIVE_ReleaseTweaks(IO_RECORD* io);
void ORV_INTERACTIVE_HideGore(IO_RECORD* io, int keep);
void ORV_INTERACTIVE_RemoveGore(IO_RECORD* io);
// Hides (or shows) the faces touching the mesh's vertex selection "1st" (the player's head, seen
// from inside it), then the gore faces again; only when hide differs from the last call's.
void ORV_INTERACTIVE_Hide1stSelection(IO_RECORD* io, int hide);
// Links by index: a's mesh at b's point (a takes presence 2); nothing unless both are valid.
void ORV_INTERACTIVE_LinkObjToObj(s32 a, s32 b, const char* point_a, const char* point_b);
void ORV_INTERACTIVE_UnlinkObjFromObj(s32 a, s32 b);
void ORV_INTERACTIVE_LinkObjToMe(s32 holder, s32 other, const char* point);
// Every object linked to the mesh is put down in front of the object; the links go.
void ORV_INTERACTIVE_DropLinkedObjects(IO_RECORD* io);
void ORV_INTERACTIVE_ClearAllMeshLinks();
// A character's weapon from "Graph\Obj3D\Interactive\Items\Weapons\<name>\<name>.pxo" (its
// type bits become the character's weapon type; carried on the back) and its shield from the
// armours' folder, only with a one-handed weapon; each replaces and releases the one carried
// before, and a shield goes with a weapon that is not one-handed. Nothing for other kinds.
void ORV_INTERACTIVE_SetNPCWeapon(IO_RECORD* io, const char* name);
void ORV_INTERACTIVE_SetNPCShield(IO_RECORD* io, const char* name);
// The weapon's "PRIMARY_ATTACH" linked at the character's "PRIMARY_ATTACH" (the hand), or at
// its "WEAPON_ATTACH", else "SECONDARY_ATTACH" (the back; not while state flag 0x1000 is set).
void ORV_INTERACTIVE_AttachWeaponToHand(IO_RECORD* io);
void ORV_INTERACTIVE_AttachWeaponToBack(IO_RECORD* io);
// A new item of the same model with the source's mesh (a copy), icon and item values.
IO_RECORD* ORV_INTERACTIVE_CloneItem(IO_RECORD* io);
