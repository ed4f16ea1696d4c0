// The ".pak" archive format, shared by the archive reader (pak_archive) and the archive
// writer (tools/orv-pak): the scramble key, the entry flags, the directory records and
// their encoding, and the name table PAK_HASH_TABLE that the directories and the save
// container use.
//
// Archive file (little-endian u32 fields):
//   0       directory offset D
//   D       directory size S (not scrambled)
//   D + 4   S bytes of directory, XOR-scrambled as a whole with the key (position 0 at
//           the first directory byte, wrapping after the key's last character)
//   else    entry data, each at its own absolute offset
// The descrambled directory is a run of blocks until its S bytes are used up:
//   directory path (NUL-terminated; "" is the root, else "a\b\" form), u32 file count n,
//   n records { NUL-terminated name, u32 data offset, u32 flags, u32 uncompressed size,
//   u32 stored size }.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/types.h"

// The 118-character scramble key (upper-case letters and digits). Archives written with a
// different key cannot be read: every tool that writes archives uses this one.
extern const char PAK_SCRAMBLE_KEY[];
constexpr size_t PAK_SCRAMBLE_KEY_LENGTH = 118;

constexpr u32 PAK_FLAG_IMPLODED = 0x1;  // the entry's data is an implode stream
constexpr int PAK_MAX_HANDLES = 255;    // read handles per archive

// Longest name or directory path the reader accepts from a directory (longer records
// are damage: no lookup path could reach them).
constexpr size_t PAK_MAX_NAME = 1024;

// XORs data with the key, the first byte with key character key_pos % 118.
void PAK_Scramble(u8* data, size_t size, size_t key_pos = 0);

struct PAK_FILE_RECORD {
  std::string name;  // without directory part
  u32 offset = 0;    // absolute data offset in the archive
  u32 flags = 0;
  u32 uncompressed_size = 0;
  u32 stored_size = 0;
};

struct PAK_DIR_BLOCK {
  std::string path;  // "" for the root, else every segment with its backslash
  std::vector<PAK_FILE_RECORD> files;
};

// The size an entry has for reads, seeks and size queries.
inline u32 PAK_RecordSize(u32 flags, u32 uncompressed_size, u32 stored_size) {
  return (flags & PAK_FLAG_IMPLODED) ? uncompressed_size : stored_size;
}

// Parses a descrambled directory. False (with *error set) when a block or record runs
// past the end, a name has no terminator or is too long, or a count cannot fit in the
// bytes left; nothing is read outside data[0, size).
bool PAK_ParseDirectory(const u8* data, size_t size, std::vector<PAK_DIR_BLOCK>& out,
                        std::string* error = nullptr);

// Encodes blocks as a directory (not yet scrambled).
std::vector<u8> PAK_EncodeDirectory(const std::vector<PAK_DIR_BLOCK>& blocks);
// Completes an archive whose bytes hold the 4-byte header and the entry data: appends the
// directory size and the scrambled directory, and points the header at them.
void PAK_AppendDirectory(std::vector<u8>& archive, const std::vector<PAK_DIR_BLOCK>& blocks);

// An implode stream of n bytes cannot decode to more than this many bytes (its best case
// is a copy of 518 bytes in 22 bits); larger claims in a directory are damage.
inline u64 PAK_MaxExplodedSize(u64 stream_size) { return stream_size * 200 + 1024; }

// Open-addressing table of lower-cased names; the values refer to the caller's records
// (not owned). Used by the archive directories and by the save container.
struct PAK_HASH_TABLE {
  u32 slot_count = 0;  // a power of two (0 before PAK_HashCreate)
  u32 mask = 0;
  u32 count = 0;
  struct Slot {
    std::string name;  // lower-cased copy; empty = free
    void* value = nullptr;
    bool used = false;
  };
  std::vector<Slot> slots;
};

// Slot count for a table that will hold n names without growing: the smallest power of
// two not below n (at least 1), doubled when n exceeds three quarters of it.
u32 PAK_HashSlotsFor(u32 n);
// The table's hash of a lower-cased name: the sum of c[k] * (L + 1 + k), characters taken
// as signed bytes, in wrapping 32-bit arithmetic. Table layouts depend on it exactly.
s32 PAK_NameHash(std::string_view lower);
void PAK_HashCreate(PAK_HASH_TABLE* table, u32 slot_count);
// Inserts a lower-cased copy of name (doubling the table first when it is three quarters
// full). Does not look for an equal name already present. False only when no free slot is
// found.
bool PAK_HashAdd(PAK_HASH_TABLE* table, std::string_view name, void* value);
// The value of the name (compared after lower-casing), or null.
void* PAK_HashFind(const PAK_HASH_TABLE* table, std::string_view name);
void PAK_HashFree(PAK_HASH_TABLE* table);
