// The in-memory directory tree of an open archive: nodes named by their path segment
// (with its trailing backslash), each owning its child nodes, its entries and the name
// table over its file names. Built once while an archive opens; read-only afterwards.
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/files/archive_format.h"

struct PAK_ENTRY {
  std::string name;  // case as stored
  u32 stored_size = 0;
  u32 offset = 0;
  u32 flags = 0;
  u32 uncompressed_size = 0;
};

// The size of the entry for reads, seeks and size queries.
inline u32 PAK_EntrySize(const PAK_ENTRY& e) { return PAK_RecordSize(e.flags, e.uncompressed_size, e.stored_size); }

struct PAK_DIRECTORY {
  std::string name;  // segment with its backslash; empty for the root
  PAK_DIRECTORY* parent = nullptr;
  // Owned children and entries in the order they were added; lists run newest first, so
  // walk them from the back (see PAK_DirectoryChildren / PAK_DirectoryFiles).
  std::vector<std::unique_ptr<PAK_DIRECTORY>> children;
  std::vector<std::unique_ptr<PAK_ENTRY>> files;
  PAK_HASH_TABLE table;     // over the file names; slot_count 0 until the first block
  bool has_table = false;
};

// A node named after the first segment of path, with a chain of children for the rest.
std::unique_ptr<PAK_DIRECTORY> PAK_DirectoryCreate(PAK_DIRECTORY* parent, std::string_view path);
// Walks path from dir (segments compared without case) and creates the missing tail.
void PAK_DirectoryAddPath(PAK_DIRECTORY* dir, std::string_view path);
// The node at path below dir ("" is dir itself), or null.
PAK_DIRECTORY* PAK_DirectoryFind(PAK_DIRECTORY* dir, std::string_view path);
// Adds an entry named name to the directory at dir_path (null: dir itself). Null when the
// directory is missing or already holds the name (compared without case).
PAK_ENTRY* PAK_DirectoryAddFile(PAK_DIRECTORY* dir, const std::string* dir_path, std::string_view name);
// Unlinks and frees the node at path; 1 when removed, 0 when not found.
int PAK_DirectoryRemovePath(PAK_DIRECTORY* dir, std::string_view path);
// Appends the node's full path (ancestors first, each segment with its backslash).
void PAK_DirectoryBuildPath(const PAK_DIRECTORY* dir, std::string& text);
// The entry named name in dir (through its name table), or null.
PAK_ENTRY* PAK_DirectoryFindFile(const PAK_DIRECTORY* dir, std::string_view name);
std::unique_ptr<PAK_ENTRY> PAK_EntryCreate(std::string_view name);

// Newest-first views.
std::vector<PAK_DIRECTORY*> PAK_DirectoryChildren(const PAK_DIRECTORY* dir);
std::vector<PAK_ENTRY*> PAK_DirectoryFiles(const PAK_DIRECTORY* dir);

// Path parts. Directory part: the text before the last backslash, absent (false) when there
// is none. File part: after the last backslash, or the whole path. First segment: up to
// and including the first backslash, or the whole text.
bool PAK_PathDirectoryPart(std::string_view path, std::string& out);
std::string PAK_PathFilePart(std::string_view path);
std::string_view PAK_PathFirstSegment(std::string_view path);
