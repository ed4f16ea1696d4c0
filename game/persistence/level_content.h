// The running level as its files placed it: the scene and its anchor, the background's vertex colours waiting for the first frame, and
// the level-entry switches of the level and save code. The placed objects go into the object
// table and the nodes into the path-node table (game/objects), the static lights into the
// light table (engine/lights) and the fog emitters into the fog table
// (engine/render/fog_emitters.h) and the paths into the path list
// (game/characters/paths/paths.h), in world positions (anchor added).
// ORV_LEVELFILE_Load replaces all of it only once both files have been read and checked, so a
// refused file leaves the previous level as it was. Main thread only. Covers level_clear.cpp,
// level_file_load.cpp, level_file_save.cpp, level_objects.cpp, level_paths.cpp and
// level_scene_load.cpp.
#pragma once

#include <string>
#include <vector>

#include "game/persistence/level_file.h"

struct HV3DOBJ;
struct IO_RECORD;
struct PATH_ZONE;

struct LEVEL_CONTENT {
  std::string klf_path;  // the level file loaded, empty when none
  s32 level_number = -1;
  bool has_scene = false, fast_scene = false;
  std::string scene_folder;
  float anchor[3] = {};
  float edit_pos[3] = {};
  float angles[3] = {};
  float start_pos[3] = {};  // the player's start position
  // The background's vertex colours from the level files, written into the background by
  // the first frame (ORV_LEVELFILE_ApplyVertexColours), which empties them.
  std::vector<u32> pending_colours;
  s32 lighting_flags = 0, lighting_mode = 0;  // taken at once; bit 0 of the flags is always clear
  s32 loads = 0;                 // levels loaded (diagnostics)
};
extern LEVEL_CONTENT level_content;

// What the level and save code sets for the next level entry.
struct LEVEL_ENTRY_SWITCHES {
  bool restoring_saved_level = false;  // objects and scripts stay as saved
  bool saved_game_loaded = false;      // its saved game time is restored
  bool position_placed = false;        // the player keeps the position the level change set
  bool teleport_to_target = false;
  float target_pos[3] = {};
  bool has_fast_scene = false;
  bool gave_start_position = false;
  bool level_loading = false;
  bool restore_from_snapshot = false;  // objects come from the snapshot, not the file
  float saved_game_time = 0;
};
extern LEVEL_ENTRY_SWITCHES level_entry;

// The level's scene as the level file loads it through the engine's scene load. The folder is
// the level's scene folder as the level file names it, rebased on the game directory; it
// becomes the scene's path (level_scene, engine/level/scene_load.h) relative to the
// game directory. Each answers false when it could not load.
struct LEVEL_SCENE_INFO {
  float anchor[3] = {};        // a fast scene's stored anchor
  float width = 0, depth = 0;  // the background's size in world units (converted scene)
  float low[3] = {}, high[3] = {};  // the scene's ranges
  float start[3] = {};              // its start point
};
// Reads the folder's fast scene and answers its stored anchor.
bool ORV_LEVELFILE_LoadFastScene(const std::string& folder, LEVEL_SCENE_INFO* info);
// Converts the folder's scene files into a fresh background (at the anchor
// ORV_LEVELFILE_ConvertedAnchor gives for the info it answers) and writes a new fast scene.
bool ORV_LEVELFILE_LoadAuthoringScene(const std::string& folder, LEVEL_SCENE_INFO* info);

// The anchor of a converted scene (fast scenes store theirs).
void ORV_LEVELFILE_ConvertedAnchor(const LEVEL_SCENE_INFO& info, float anchor[3]);
// A fog's direction from its angles (degrees, each reduced into 0..360): (1, 0, 0) turned
// about the vertical axis by the second angle (the yaw), then about the x axis by the first
// (the pitch), as every angle triple of the engine turns (angles (0, 90, 0) give a quarter
// turn about the vertical).
void ORV_LEVELFILE_FogDirection(const float angles[3], float out[3]);
// Every path a level file names, in place: the game directory followed by the path from
// the word "GRAPH" on (case ignored), or by the whole path when it has no such word. False
// (path unchanged) when what is kept is absolute ("\", "/"), names a drive (any ':') or
// has a ".." segment. An empty path stays empty.
bool ORV_LEVELFILE_RebasePath(std::string* path);
// The object of an entry, anchor added, made with flags 6 and placed where the entry says,
// with its instance script; an object already in the table under the entry's script name is
// answered unchanged; null when the path is refused or the object cannot be made.
IO_RECORD* ORV_LEVELFILE_CreateObject(const KLF_OBJECT& entry, const float anchor[3]);
// A 3D object for effects and start-up: the path below the game directory, the texture
// folder relative to the object file's folder (null: the game's textures folder).
HV3DOBJ* ORV_LEVELFILE_LoadObject(const char* path, const char* texture_folder);
// The editor's folder log ("Dir_Creation.log" in the game directory) and the object's
// information file in its new instance folder.
void ORV_LEVELFILE_LogDirCreation(const char* folder);
void ORV_LEVELFILE_WriteObjectInfo(IO_RECORD* io, const char* folder);
extern bool level_save_compatible;  // the editor's compatibility switch: version 1.004
// Writes the running level to the path's ".KLF" and ".LLF" (with backups of files of the
// same name): 1 written, 0 when a body was not written whole, -1 after a message.
int ORV_LEVELFILE_Save(const char* path);
// A level file's path as the path list keeps it: the anchor added to its positions, its
// bounds computed; and back (the anchor taken off).
PATH_ZONE* ORV_LEVELFILE_MakePath(const KLF_PATH& entry, const float anchor[3]);
KLF_PATH ORV_LEVELFILE_PathEntry(const PATH_ZONE& path, const float anchor[3]);
// Reads the level file of the path and its lighting file and makes them the running level:
// 1 loaded, -1 failed (the previous level stays).
int ORV_LEVELFILE_Load(const char* path);
// Why the last load failed, always naming the file ("Unable to find <path>.KLF", "File <path>
// is damaged: ..."); empty after a load that succeeded. The game configuration shows it in a box
// (the loader's own notice is the editing configuration's popup).
const std::string& ORV_LEVELFILE_LastFailure();
// Empties the running level before another is loaded: the light sources of the converted
// scenes, the object cache, the nodes, the static lights, the fog emitters, every object but
// the player and every dynamic light. The flags (0 a full clear, 2 the clear before the
// program is minimised) go to the game's full reset (ORV_GAME_ResetAll).
void ORV_LEVELFILE_ClearLevel(int flags);
// The level's start-of-level routine (the first frame): a stand-in that does nothing
// (waits for subsystem 9).
void ORV_LEVELFILE_StartOfLevel();
// Writes the pending vertex colours into the background, once, at the first frame after a
// load: each vertex of every background polygon (tile rows along z, tiles along x, polygons
// in their order, 4 vertices for a quad, else 3) takes its colour with full alpha as its
// stored and lit colour, opaque black as both speculars. Colours whose count is not the
// background's vertex count are dropped unapplied. Then the light sources of kinds 1 and 3
// relight the tiles around them. The pending colours are empty afterwards.
void ORV_LEVELFILE_ApplyVertexColours();
