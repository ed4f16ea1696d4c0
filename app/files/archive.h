// One open ".pak" archive: its directory tree, whole-entry reads, and up to 255 read
// handles with their own positions. The list of archives and the search across archives
// and loose files is pak_lookup; nothing else opens archives.
//
// Handles are values, never pointers: each carries the unique id of the archive opening
// that gave it out and the generation of its slot, so a handle of another archive, of a
// closed archive or of a closed slot is refused everywhere (0 bytes, 1, -1 as below).
//
// Main thread only: the imploded-entry reads share one explode work area. Covers archive.cpp,
// archive_tools.cpp and notfound_log.cpp.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "app/files/archive_directory.h"
#include "app/files/archive_source.h"

using PAK_ARCHIVE_HANDLE = u64;  // 0 = no handle

struct PAK_HANDLE_SLOT {
  bool in_use = false;
  u32 generation = 0;  // bumped at each open of the slot
  u32 position = 0;    // bytes from the start of the entry's content
  const PAK_ENTRY* entry = nullptr;
};

struct PAK_ARCHIVE {
  std::string path;
  std::unique_ptr<CPakSource> file;
  u32 id = 0;                       // unique per successful open; 0 while closed
  std::vector<u8> directory;        // descrambled directory as read
  std::unique_ptr<PAK_DIRECTORY> root;
  PAK_HANDLE_SLOT slots[PAK_MAX_HANDLES];
};

// A closed archive: no path, no file, no tree, every slot free.
std::unique_ptr<PAK_ARCHIVE> PAK_ArchiveCreate();
// Opens the archive at a game path (through platform::fs) and reads its directory. False
// when the file cannot be opened or its directory is damaged (offset or size past the end,
// records past the directory's size, names without a terminator); the archive then has no
// root and the reason is logged.
bool PAK_ArchiveOpen(PAK_ARCHIVE* a, std::string_view path);
// The same over any byte source (memory, a tool's native file); name becomes the path.
bool PAK_ArchiveOpenSource(PAK_ARCHIVE* a, std::unique_ptr<CPakSource> source, std::string_view name);
// Releases the path, the file and the tree. Handles given out are refused from then on.
void PAK_ArchiveClose(PAK_ARCHIVE* a);

// The entry at a relative path ("dir\sub\name"), or null. The directory part is matched
// segment by segment without case, the name through the directory's table.
const PAK_ENTRY* PAK_ArchiveFindEntry(const PAK_ARCHIVE* a, std::string_view path);
// The directory node at a relative path ending in a backslash ("" is the root), or null.
PAK_DIRECTORY* PAK_ArchiveFindDirectory(const PAK_ARCHIVE* a, std::string_view path);

// Whole-entry reads. An entry counts as read only when its data lies inside the archive
// and, for an imploded entry, explode succeeded and produced exactly its size.
// ReadInto: false when absent, damaged, or capacity is below the entry's size.
bool PAK_ArchiveReadInto(PAK_ARCHIVE* a, std::string_view path, void* buffer, size_t capacity);
// ReadAlloc: a malloc'ed buffer (the caller frees it with free()) of the entry's size (at
// least one byte is allocated, so an empty entry gives a non-null buffer and size 0); null
// when absent, damaged or out of memory (*out_size 0).
void* PAK_ArchiveReadAlloc(PAK_ARCHIVE* a, std::string_view path, size_t* out_size);
// The entry's size; 0 when the path names a directory that holds no files; -1 when absent.
s64 PAK_ArchiveGetSize(const PAK_ARCHIVE* a, std::string_view path);

// Handles. The mode text is ignored (archives only read). Null when absent or when all 255
// slots are in use.
PAK_ARCHIVE_HANDLE PAK_ArchiveFopen(PAK_ARCHIVE* a, std::string_view path, const char* mode);
// True when h is an open handle of this archive.
bool PAK_ArchiveOwns(const PAK_ARCHIVE* a, PAK_ARCHIVE_HANDLE h);
// Bytes read (not items), up to size * count from the handle's position; 0 when the
// handle is not this archive's, at the end, or the entry cannot be read.
size_t PAK_ArchiveFread(PAK_ARCHIVE* a, void* buffer, size_t size, size_t count, PAK_ARCHIVE_HANDLE h);
// 0 on success, 1 on failure. Origin 0: from the start (offset taken unsigned, at most the
// size); 1: from the position (the result within [0, size]); 2: counted back from the end
// (offset at most the size; a positive offset moves back). Other origins: 0, no move.
int PAK_ArchiveFseek(PAK_ARCHIVE* a, PAK_ARCHIVE_HANDLE h, s64 offset, int origin);
s64 PAK_ArchiveFtell(const PAK_ARCHIVE* a, PAK_ARCHIVE_HANDLE h);  // -1 when not this archive's
int PAK_ArchiveFclose(PAK_ARCHIVE* a, PAK_ARCHIVE_HANDLE h);       // 0, or -1 when not ours

// The archive's tools (reached by no game path). ExtractTree writes every file of node's
// subtree (node null: nothing) below the target folder, a game path ("" is the game
// directory), each under its full archive path, creating each directory and printing each written path with "\n" on out.
// A file that cannot be read shows a box with its path, caption "No Found!!". Names that
// are not one plain path segment ("..", "/" or "\" in them, a drive) are skipped, so
// nothing is written outside the target folder. Problems also go to err, one line each.
// CheckTree does the same and reads every file a second time through a handle in pieces of
// random length (a random number modulo the bytes left while more than 49 remain, the rest
// at once), printing the bytes left with "\r" and at the end with "\n"; a handle that
// cannot be opened shows "ERROR fopen!!", a piece that comes back short or different
// "ERROR fread!!". Both answer the number of files not written or not read back whole.
int PAK_ArchiveExtractTree(PAK_ARCHIVE* a, std::string_view target, const PAK_DIRECTORY* node, std::ostream& out,
                           std::ostream& err);
int PAK_ArchiveCheckTree(PAK_ARCHIVE* a, std::string_view target, const PAK_DIRECTORY* node, std::ostream& out,
                         std::ostream& err);
// True when an archive name can be written as one native path segment.
bool PAK_SafeSegment(std::string_view name);

// The missing-file log. Open creates or truncates the file and enables logging (it stays
// disabled when the file cannot be created). LogNotFound appends "Not Found %s\n"; false
// when disabled or the log cannot be opened. Start-up opens it only where misses are
// wanted; elsewhere nothing is ever logged.
void PAK_OpenNotFoundLog(std::string_view path);
bool PAK_LogNotFound(std::string_view path);
void PAK_CloseNotFoundLog();  // disables logging (tests, shutdown)
