// The file lookup: every read of game data names a full path (the root directory followed
// by a relative path such as "graph\obj3d\x.ftl") and finds it as a loose file under the
// game directory (through platform::fs: case-insensitive, never outside the game
// directory) or in a mounted archive, in the order the lookup mode sets. Files the program
// writes (saves, logs, caches) do not go through here.
//
// Buffers returned are malloc'ed; the caller frees them with free(). Main thread only:
// the mode, the override, the root prefix and the archive list are plain globals.
#pragma once

#include <string>
#include <string_view>

#include "app/files/archive_manager.h"

// Lookup modes. The program starts in loose-only; mounting sets loose-first.
constexpr int PAK_MODE_LOOSE_ONLY = 1;
constexpr int PAK_MODE_ARCHIVES_ONLY = 2;
constexpr int PAK_MODE_ARCHIVES_FIRST = 3;
constexpr int PAK_MODE_LOOSE_FIRST = 4;
extern int PAK_LookupMode;
// While set, loose-first behaves as archives-only (the localisation loader's own reads).
extern bool PAK_ArchivesOnly;

// An open file: a loose file or an archive handle; later operations go to the same file
// whatever the mode. Owned by the caller until PAK_Close.
struct PAK_FILE;

int PAK_FileExists(std::string_view path);  // 1 found, 0 not
// The whole file, or null with *out_size 0.
void* PAK_FileLoadMalloc(std::string_view path, size_t* out_size);
// As PAK_FileLoadMalloc with two zero bytes after the content; *out_size = size + 2.
void* PAK_FileLoadMallocText(std::string_view path, size_t* out_size);
// mode: the stream mode text ("rb", "r+b", "wb", ...) for loose files; archives only read.
PAK_FILE* PAK_Open(std::string_view path, const char* mode);
// Loose: whole items read (stream semantics). Archive: bytes read.
size_t PAK_Read(void* buffer, size_t size, size_t count, PAK_FILE* f);
// 0 on success. Loose: standard stream seeking (origin 2 adds a signed offset to the end),
// -1 on failure. Archive: origin 2 counts back from the end, 1 on failure.
int PAK_Seek(PAK_FILE* f, s64 offset, int origin);
s64 PAK_Tell(PAK_FILE* f);  // -1 on failure
int PAK_Close(PAK_FILE* f);  // 0, or -1; frees f in every case
int PAK_DirectoryExists(std::string_view path);  // loose or archived directory, per the mode

// Mounting: sets the mode to loose-first; when a loose file exists at archive_path it is
// (re)mounted at the end of the search order. The root prefix becomes the given text (at
// most 511 characters) or empty: the last call decides.
void PAK_AddArchive(std::string_view archive_path, const char* root_prefix);

// Archive side of the lookups (full paths; the root prefix is removed when the path starts
// with it, compared without case; a path no longer than the prefix is never looked up).
int PAK_PackedFileExists(std::string_view path);  // a miss is logged
void* PAK_PackedLoadMalloc(std::string_view path, size_t* out_size);  // a miss is logged
void* PAK_PackedLoadMallocText(std::string_view path, size_t* out_size);
PAK_ARCHIVE_HANDLE PAK_PackedOpen(std::string_view path);
int PAK_PackedDirectoryExists(std::string_view path);

// Where the file of a full path lies, for a message a user can act on: the loose file's real
// path, or the real path of the archive holding its entry with the entry's name, whichever the
// mode reads first; else the real path where a loose file would be.
std::string PAK_WhereFileLies(std::string_view path);

// The current root prefix (tests, tools).
std::string_view PAK_RootPrefix();
// Back to the start-up state: no archives, loose-only, no override, no prefix (tests).
void PAK_ResetLookup();
