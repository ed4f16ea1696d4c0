// Writing ".pak" archives: files are added under relative game paths ("graph\obj3d\x.ftl")
// and encoded with the reader's own format code (app/files/archive_format.h), so whatever this writes
// the game reads. Entries are imploded (dictionary chosen by size, as the compression
// wrapper does) unless stored.
//
// Paths are compared as the game compares them, without case: two files or directories
// whose paths differ only in case would be one in the archive, so the second is refused.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/files/archive_format.h"

struct PAK_WRITER {
  std::vector<u8> bytes{0, 0, 0, 0};          // the archive so far: header, then entry data
  std::vector<PAK_DIR_BLOCK> blocks;          // one per directory, in the order first seen
  std::map<std::string, size_t> block_of;     // lower-cased directory path -> block index
  std::set<std::string> names;                // lower-cased full paths of the files
};

// Adds a directory (and its parents) even when it holds no files. path ends with a
// backslash or not; "" is the root. False (with *error) when it differs only in case from a
// directory already added.
bool PAK_WriterAddDirectory(PAK_WRITER* w, std::string_view path, std::string* error = nullptr);
// Adds a file under its relative path. False (with *error) when the path is empty, has an
// empty, "." or ".." segment, repeats a file's path without regard to case, or its directory
// differs only in case from one already added; or when the data would not fit the format's
// 32-bit offsets, or implode fails.
bool PAK_WriterAddFile(PAK_WRITER* w, std::string_view path, const void* data, size_t size, bool store,
                       std::string* error = nullptr);
// The finished archive: the entry data, the directory (scrambled) and the header. The
// writer is left empty.
std::vector<u8> PAK_WriterFinish(PAK_WRITER* w);
