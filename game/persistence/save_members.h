// The members the save layer keeps in "Gsave.sav" containers, and their encoding. A member is
// its plain bytes imploded, then every byte at an even offset of the stream complemented, over
// whole byte pairs only (an odd-length stream keeps its last byte as it is); an empty member
// is stored as no bytes. No member carries its length: its size is the container entry's.
// The level index "lvl%03d.sav" (objects, zones, ambiances, static lights, atmospheres) and
// the global variables "Globals.sav" are built and read here from bytes; the operations that
// gather them from the running game and put them back write and read the main container.
// Main thread only. Covers save_members.cpp, save_index.cpp, save_index_level.cpp and
// save_globals.cpp.
#pragma once

#include <string>
#include <vector>

#include "engine/render/atmosphere.h"
#include "platform/base/types.h"

struct SAVE_BLOCK;
struct SCRIPT_VARIABLE;

constexpr float SAVE_VERSION = 1.005f;  // bits 0x3F80A3D7, at the head of the index and the globals

// ---- the encoding, the main container and the read buffer -------------------------------
// The container a snapshot operation writes or reads; made, opened, flushed or closed and
// deleted by that operation's caller. Null between operations (every member write and read
// then fails).
extern SAVE_BLOCK* save_main_block;
// Complements the bytes at offsets 0, 2, 4, ... of each whole pair, in place.
void ORV_CHANGELEVEL_Complement(u8* bytes, size_t size);
// The stored form of a plain member; false (nothing stored) when the implode was given up.
bool ORV_CHANGELEVEL_EncodeMember(const void* plain, size_t size, std::vector<u8>* stored);
// The plain form of stored bytes, which are complemented in place on the way; false when they
// do not explode. No bytes give an empty member.
bool ORV_CHANGELEVEL_DecodeMember(u8* stored, size_t size, std::vector<u8>* plain);
// Encodes the member and writes it into the main container: 1, or -1 when the implode was
// given up or the container refused the write.
int ORV_CHANGELEVEL_WriteMember(const char* name, const void* plain, size_t size);
// Reads the member of the main container through the read buffer and decodes it: 1, or -1
// after "Unable to Open <name> for Read..." (information popup) when it is missing, smaller
// than min_size, cannot be read or does not explode.
int ORV_CHANGELEVEL_ReadMember(const char* name, std::vector<u8>* plain, s64 min_size = 0);
// "Unable to Open <name> for Read..." in the information popup; answers -1. Also for a member
// that decodes but does not hold what its reader needs.
int ORV_CHANGELEVEL_ReadFailure(const char* name);
// The shared read buffer of at least size bytes: enlarged (its content dropped) when smaller,
// never shrunk; freed by FreeReadBuffer at the end of a level change or load.
u8* ORV_CHANGELEVEL_GetReadBuffer(size_t size);
void ORV_CHANGELEVEL_FreeReadBuffer();
size_t ORV_CHANGELEVEL_ReadBufferCapacity();

// ---- the level index "lvl%03d.sav" ------------------------------------------------------
constexpr size_t SAVE_INDEX_HEADER_SIZE = 1516, SAVE_INDEX_IO_SIZE = 1296, SAVE_ZONE_SIZE = 384,
                 SAVE_LIGHT_SIZE = 8, SAVE_AMBIANCE_SIZE = 268, SAVE_ATMOSPHERE_SIZE = 156;
constexpr size_t SAVE_NAME_SIZE = 64, SAVE_PATH_SIZE = 256;

struct SAVE_INDEX_HEADER {
  float version = SAVE_VERSION;
  s32 time = 0;  // game ms when written, rounded
  s32 io_count = 0, zone_count = 0, light_count = 0, ambiance_size = 0;
  ATMOSPHERE_STATE stacked, current, desired;
};
struct SAVE_INDEX_IO {
  char model_path[SAVE_PATH_SIZE] = {};  // the object's model path; its base name names it
  s32 ident = 0;
  s32 table_index = 0;  // its index in the object table when written
  s16 level = 0, true_level = 0;
};
struct SAVE_INDEX_ZONE {
  char name[SAVE_NAME_SIZE] = {};        // the path or zone
  char controller[SAVE_NAME_SIZE] = {};  // its controlling object, empty for none
};
struct SAVE_INDEX {
  SAVE_INDEX_HEADER header;  // its counts are the vectors' sizes when built
  std::vector<SAVE_INDEX_IO> objects;
  std::vector<SAVE_INDEX_ZONE> zones;
  std::vector<u8> ambiances;  // the sound layer's saved records, SAVE_AMBIANCE_SIZE each
  std::vector<s16> lights;    // the on/off state of each saved static light, in slot order
};
// The plain member (1516 + 1296 x objects + 384 x zones + ambiance bytes + 8 x lights).
std::vector<u8> ORV_CHANGELEVEL_IndexBytes(const SAVE_INDEX& index);
// Reads a plain member: false when it is shorter than its header or a count of the header
// does not fit in what follows. Texts are taken up to the end of their fields.
bool ORV_CHANGELEVEL_ParseIndex(const u8* bytes, size_t size, SAVE_INDEX* out);

// The object entries of the last index popped, for the objects' restore.
extern std::vector<SAVE_INDEX_IO> save_index_objects;
// Builds the index of the running level from its objects, paths, ambiances, static lights and
// atmospheres into header (the game time brought up to date first) and writes it into the main
// container: 1, or -1 when the container refused it.
int ChangeLevel_PushIndex(SAVE_INDEX_HEADER* header, s32 level);
// Reads the level's index: its header into header, its object entries into
// save_index_objects, and the saved ambiances are played again. 1, or -1 after the read
// failure's message (missing, empty, not decoded, not fitting). The version is the caller's.
int ORV_CHANGELEVEL_Pop_Index(SAVE_INDEX_HEADER* header, s32 level);
// Reads the level's index again and gives the paths and zones still there their controllers,
// and the saved static lights, in qualifying order, their on/off states. 1 or -1 as above.
int ORV_CHANGELEVEL_Pop_Zones_n_Lights(SAVE_INDEX_HEADER* header, s32 level);

// ---- the global variables "Globals.sav" -------------------------------------------------
constexpr size_t SAVE_GLOBALS_HEADER_SIZE = 1032, SAVE_VARIABLE_SIZE = 72;
// The plain member of the variables whose kind and name prefix agree (texts "$" or 0xA3,
// whole numbers "#" or 0xA7, reals "&" or "@"); the others are left out and not counted.
std::vector<u8> ORV_CHANGELEVEL_GlobalsBytes(const SCRIPT_VARIABLE* variables, s32 count);
// A new variable table (malloc'ed, as the script layer's) from a plain member; a record of
// an unknown kind ends it, the records before it kept. False (nothing made) when the member
// is shorter than its header, or a count or a text's length does not fit in it.
bool ORV_CHANGELEVEL_ParseGlobals(const u8* bytes, size_t size, SCRIPT_VARIABLE** variables, s32* count);
// Writes the script layer's globals into the main container: 1, or -1 when it refused them.
int ChangeLevel_PushGlobals();
// Replaces the script layer's globals by those of the main container's member: 1; -1 after
// "Unable to Open Globals.sav for Read..." or "Invalid version: Globals.sav...", the globals
// then left as they were.
int ORV_CHANGELEVEL_Pop_Globals();
