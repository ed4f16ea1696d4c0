// The save-block container ("Gsave.sav"): one file of named entries, each made of chunks,
// with the directory at the end.
//
//   u32 D                 length of the data area
//   D bytes               the chunks (a chunk offset counts from byte 4)
//   u32 version           0x00010001 written; 0x00010000 read as well
//   u32 N, N records      { name (NUL-terminated, at most 255 characters), u32 entry size,
//                           u32 chunk count k (0 read as 1), u32 spare word,
//                           k pairs { u32 chunk size, u32 chunk offset } }
//
// A write session (SaveBlock_OpenWrite .. SaveBlock_Flush) never modifies the container in
// place: the data area is held in memory, and the flush writes a temporary file beside the
// container (its name + "DFG"), flushes it to the disk and renames it over the container.
// A crash at any point leaves either the old or the new container whole.
//
// Main thread only. Files are reached through platform::fs (game paths).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/files/archive_format.h"
#include "app/files/archive_source.h"

constexpr u32 SAVE_BLOCK_VERSION = 0x00010001;
constexpr u32 SAVE_BLOCK_VERSION_OLD = 0x00010000;  // read; its first entry is dropped on rewrite
constexpr size_t SAVE_BLOCK_MAX_NAME = 255;

struct SAVE_CHUNK {
  u32 size = 0;
  u32 offset = 0;  // from the start of the data area
};

struct SAVE_ENTRY {
  std::string name;  // case as given
  u32 size = 0;
  std::vector<SAVE_CHUNK> chunks;  // at least one
  bool from_file = false;          // read from the container's directory
};

struct SAVE_BLOCK {
  std::string file_name = "Save Block";
  u32 data_size = 0;  // D: the end of the data area
  std::vector<SAVE_ENTRY> entries;
  bool overwrite_in_place = false;
  bool created_new = false;
  u32 version = SAVE_BLOCK_VERSION;
  // Read session: the open container, and the name table over the entries.
  std::unique_ptr<CPakSource> source;
  PAK_HASH_TABLE table;
  bool has_table = false;
  // Write session: the data area and the temporary file the flush fills.
  bool writing = false;
  std::vector<u8> data;
  platform::fs::RawHandle temp = 0;
  // Set by SaveBlock_OpenWrite when the existing container failed its checks: its sound
  // entries were carried into the session, and the flush keeps the damaged file aside.
  bool damaged = false;
  // After a flush of a damaged container: the game path the damaged file was kept under
  // ("" when none), for the caller's box. Cleared by the next SaveBlock_OpenWrite.
  std::string kept_aside;
};

// An unopened container for a game path (null or empty: "Save Block").
void SaveBlock_Create(SAVE_BLOCK* sb, const char* file_name);
// Loads the directory and the name table; the file stays open for reads. False when the
// file cannot be opened or is damaged (data size past the end, records past the end, a name
// over 255 characters or unterminated, impossible counts, chunks outside the data area or
// shorter than their entry).
bool SaveBlock_OpenRead(SAVE_BLOCK* sb);
// The same over any byte source (tests, fuzzers).
bool SaveBlock_OpenReadSource(SAVE_BLOCK* sb, std::unique_ptr<CPakSource> source);
// Starts a write session. With keep_existing and a readable container its entries and data
// are kept; otherwise the session starts empty and its flush writes a new container. A
// container that fails its checks is never lost: its entries that are still sound (whole
// records, chunks inside the data area and covering the entry) are carried into the
// session, and the flush renames the damaged file to "<name>.damaged" (".damaged2" and so
// on when taken) before the new container takes its place; kept_aside then names it. False
// when the temporary file cannot be created.
bool SaveBlock_OpenWrite(SAVE_BLOCK* sb, bool keep_existing, bool overwrite_in_place);
// Stores an entry: a new name is appended; an existing one (names compared without case)
// is overwritten in place (shorter: its chunks shrink; longer: one chunk is added) or, when
// overwrite_in_place is off, has the bytes appended to it. False when no write session is
// open, bytes are null for an existing entry, or the data area would pass 4 GiB.
bool SaveBlock_Write(SAVE_BLOCK* sb, std::string_view name, const void* bytes, size_t length);
// Copies the entry's bytes into dest. False when absent, when capacity is below its size,
// or when its chunks cannot be read.
bool SaveBlock_Read(SAVE_BLOCK* sb, std::string_view name, void* dest, size_t capacity);
s64 SaveBlock_GetSize(const SAVE_BLOCK* sb, std::string_view name);  // -1 when absent
bool SaveBlock_Exists(const SAVE_BLOCK* sb, std::string_view name);
// Ends a write session: writes the container (a new one with each entry's real chunks; an
// existing one rewritten without gaps, one chunk per entry), flushed and renamed over the
// old file, and the folder is flushed to the disk after the rename. False on any write,
// flush or rename error (the old container is then left as it was, under its own name or,
// when damaged, kept aside). The entries are gone afterwards in every case.
bool SaveBlock_Flush(SAVE_BLOCK* sb);
// Ends any session without writing (the temporary file is deleted).
void SaveBlock_Close(SAVE_BLOCK* sb);
// Destruction: ends any session and forgets the file name.
void SaveBlock_FreeEntries(SAVE_BLOCK* sb);

// Every record of a damaged directory that reads whole and sound, up to where the directory
// can no longer be followed. False when anything was dropped.
bool SaveBlock_SalvageDirectory(const u8* dir, size_t size, u32 data_size, u32* version,
                                std::vector<SAVE_ENTRY>& out);
// Parses a container's directory (the bytes after the data area). False when damaged, as
// for SaveBlock_OpenRead; data_size bounds the chunks.
bool SaveBlock_ParseDirectory(const u8* dir, size_t size, u32 data_size, u32* version,
                              std::vector<SAVE_ENTRY>& out, std::string* error = nullptr);
