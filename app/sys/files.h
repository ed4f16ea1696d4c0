// Loose files and folders on disk, on game paths (platform/fs resolves them without case
// and refuses anything outside the game directory), and raw file handles.
//
// Main thread, except the raw handles, which any thread may use on its own handles.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/base/types.h"

// True when the path names a regular file that can be read (a folder is no file).
bool LooseFileExists(std::string_view path);
// True when the path names an existing entry: a folder, or a plain file too (as the
// game's directory test always answered); with a trailing separator only a folder; with
// '*' or '?' in its last segment, when anything in that folder matches.
bool LooseDirectoryExists(std::string_view path);
// Creates every missing folder of the path's directory part (failures ignored; the file
// name part is not created), then answers LooseDirectoryExists of the whole path. False
// when the path has no directory part. A relative directory part is taken from the game
// directory.
bool CreatePathDirectories(std::string_view path);
// Deletes every file and, recursively, every folder in the folder, then the folder itself;
// failures are ignored and the answer is always 1. Every name is deleted, dot-files
// included; the path counts as a folder whether or not it ends with a separator; links to
// folders are removed as links, never followed, and a folder that a link above it leads out
// of the game directory is left alone (the file layer refuses every change there).
s32 DeleteDirectoryTree(std::string_view directory);

// Loads a whole loose file into a new buffer from std::malloc (the caller frees it with
// std::free), with *out_size = the file's length. On failure the loader's error box
// (level 4: nothing shown, answer Ignore) decides: Retry loads again, Abort ends the
// program, Ignore answers null with *out_size = 0. An empty file gives a valid buffer.
void* FileLoadMalloc(std::string_view path, size_t* out_size);
// The same with two zero bytes appended (*out_size = length + 2), for text parsers.
void* FileLoadMallocText(std::string_view path, size_t* out_size);

// Raw handles: the file descriptor plus 1; 0 means failure.
s32 RawFileOpenRead(std::string_view path);  // binary, read only
s32 RawFileCreate(std::string_view path);    // created or truncated, binary, write only
s32 RawFileRead(s32 handle, void* buffer, u32 count);         // bytes read, -1 on error
s32 RawFileWrite(s32 handle, const void* buffer, u32 count);  // bytes written, -1 on error
constexpr s32 kRawSeekSet = 0, kRawSeekCurrent = 1, kRawSeekEnd = 2;
s64 RawFileSeek(s32 handle, s64 offset, s32 origin);  // the new position, -1 on error
s64 RawFileTell(s32 handle);
s32 RawFileClose(s32 handle);        // 0, or -1 on error
s32 RawFileCommitClose(s32 handle);  // flushes the file to the disk, then closes; 0 or -1
