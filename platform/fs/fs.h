// Files and directories for the game, on a case-sensitive file system.
//
// Game paths use backslashes (forward slashes are accepted too) and are compared without
// case. Each is resolved to a real file under the game directory segment by segment,
// matching names without case (directory listings are cached; what this module itself
// creates, renames or deletes updates the cache, and a name not found reads its folder
// again when the folder changed since it was read, so entries made by others are found;
// when two names differ only by case the exact spelling wins, else the first by bytes).
// ListDirectory always reads the folder afresh. A path that is absolute must start with
// the game directory's game form (see CurrentDirectoryGamePath, compared without case);
// a relative one is taken from the game directory. A path that leaves the game directory
// once ".." is applied is refused: lookups report "not found", writes fail. Reads follow
// symbolic links anywhere, but no change (creating, writing, deleting, removing, renaming)
// is made where a link below the game directory leads it out: such a change fails, with a
// line in the log. A link itself may be deleted or renamed; what lies beyond it is not touched.
//
// Only regular files count as files (opening a folder, device or pipe fails). Files and
// folders the program creates keep the case the caller gives for the segments that do
// not exist yet. A drive ("c:") names no folder here and is refused. The game directory
// itself is never deleted, removed or renamed through this module.
//
// Thread-safe: the cache is guarded; the audio and pathfinder threads may look files up.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/types.h"

namespace platform::fs {

// The native folder that game paths resolve under. Defaults to the process's current
// directory at the first call of anything here.
void SetGameDirectory(const std::string& native_dir);
std::string GameDirectory();

// The game directory as the game sees its current directory: the native path with '/'
// turned into '\' and a trailing backslash (for example "\home\u\orv\"). Case as on disk.
std::string CurrentDirectoryGamePath();

enum class Resolve {
  Existing,   // every segment must exist
  ForCreate,  // the parents must exist; the last segment may be missing
  ForCreateAll,  // any missing segment may be created
};

// The native path of a game path, or nothing when it leaves the game directory or
// (Existing) is not found. With ForCreate*, missing segments keep the caller's spelling.
std::optional<std::string> ResolvePath(std::string_view game_path, Resolve mode = Resolve::Existing);

// The real path of a game path, for a message a user can act on: the native path it resolves
// to, or would be created at when it is missing; the game path as given when it cannot be
// resolved (it leaves the game directory, or a folder on its way is missing).
std::string RealPathForMessage(std::string_view game_path);

bool FileExists(std::string_view game_path);       // a regular file
bool DirectoryExists(std::string_view game_path);
bool CreateDirectory(std::string_view game_path);  // one level; false when it exists or fails
bool CreateDirectories(std::string_view game_path);  // every missing level; true when it exists
// Whether changes at the game path stay in the game directory (see the top): false when a
// link leads the path, or the part of it that exists, out of it (logged).
bool ChangesStayInside(std::string_view game_path);
bool DeleteFile(std::string_view game_path);
bool RemoveDirectory(std::string_view game_path);  // an empty folder
// Replaces `to` when it exists (atomic on one file system).
bool RenameFile(std::string_view from, std::string_view to);

// Times are in 100 ns units since 1601-01-01 UTC. Creation time comes from statx where
// the file system keeps it, else it is the last-write time.
struct FileInfo {
  std::string name;  // the name as on disk (listing) or the last segment (GetFileInfo)
  bool is_directory = false;  // a folder, or a link to one
  bool is_link = false;       // a symbolic link (the other fields describe its target)
  u64 size = 0;
  u64 creation_time = 0;
  u64 last_write_time = 0;
};
std::optional<FileInfo> GetFileInfo(std::string_view game_path);

// The entries of a folder whose names match pattern without case ("*" and "?"; "*.*"
// matches every name, with or without a dot). "." and ".." are never listed. Sorted by
// name without case, so listings are the same on every machine.
std::vector<FileInfo> ListDirectory(std::string_view dir_game_path, std::string_view pattern = "*.*");

// Whole files. ReadFile fails on a missing file or a folder; WriteFile creates or
// truncates (parents must exist) and reports a short write as failure.
bool ReadFile(std::string_view game_path, std::vector<u8>& out);
bool WriteFile(std::string_view game_path, const void* data, size_t size);

// Raw handles: the file descriptor plus 1, so that 0 means failure.
using RawHandle = s32;
enum class OpenMode {
  Read,          // existing file, read only
  ReadWrite,     // existing file, read and write
  CreateWrite,   // create or truncate, write only
  CreateReadWrite,  // create when missing (keep contents), read and write
};
RawHandle Open(std::string_view game_path, OpenMode mode);
s64 Read(RawHandle h, void* buf, size_t n);         // bytes read, -1 on error
s64 Write(RawHandle h, const void* buf, size_t n);  // bytes written, -1 on error
enum class Seek { Set, Current, End };
s64 SeekTo(RawHandle h, s64 offset, Seek from);    // new position, -1 on error
s64 FileSize(RawHandle h);
bool Close(RawHandle h);
bool CommitClose(RawHandle h);  // flushes to the disk (fsync), then closes
// Flushes the folder holding a file to the disk (fsync of the folder), so that a rename or
// creation in it survives a power loss. False when the folder cannot be opened or synced.
bool SyncParentDirectory(std::string_view file_game_path);

// Fault injection for tests of callers' error paths: while a hook is set it is asked before
// every Write (failing as on a full disk, errno ENOSPC), every fsync (CommitClose,
// SyncParentDirectory; EIO), every RenameFile (EACCES) and every Open that may create a file
// (CreateWrite, CreateReadWrite: as in a read-only folder, EACCES), and answering true makes
// that call fail as the system call would. Null (the default): none.
enum class FaultPoint { Write, Sync, Rename, Create };
using FaultHook = bool (*)(FaultPoint point);
void SetFaultHook(FaultHook hook);

// Matches a name against a listing pattern without case: "*" any run, "?" one
// character; a pattern ending in ".*" also matches the name without any dot there
// ("*.*" matches every name, "SAVE.*" matches "save").
bool MatchesPattern(std::string_view name, std::string_view pattern);

// Forgets every cached listing (for changes made behind this module's back).
void InvalidateCache();

}  // namespace platform::fs
