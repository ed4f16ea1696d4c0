// The list of mounted archives (PAK_MANAGER): mount order is search order, the first
// archive that answers wins. One manager serves the program; it does not exist until the
// first archive is mounted (or PAK_ManagerCreate is called). Paths here are relative to the
// archives' roots; one leading backslash is skipped. Main thread only.
#pragma once

#include <string_view>
#include <vector>

#include "app/files/archive.h"

void PAK_ManagerCreate();   // no-op when it exists
void PAK_ManagerDestroy();  // closes every archive; handles given out are refused afterwards

// Opens the archive at a game path and appends it to the search order; false (nothing
// added) when it cannot be opened or is damaged. Creates the manager when needed.
bool PAK_ManagerAdd(std::string_view path);
// Closes and removes the archive mounted under path (compared without case).
bool PAK_ManagerRemove(std::string_view path);

// The first archive that answers: true / a malloc'ed buffer / a size above 0 / a handle /
// found; otherwise false / null / -1 / 0 / false. A size of 0 counts as not found.
bool PAK_ManagerReadInto(std::string_view path, void* buffer, size_t capacity);
void* PAK_ManagerReadAlloc(std::string_view path, size_t* out_size);
s64 PAK_ManagerGetSize(std::string_view path);
PAK_ARCHIVE_HANDLE PAK_ManagerFopen(std::string_view path);
bool PAK_ManagerFileExists(std::string_view path);  // also skips one leading slash

// Handle operations go to the archive that owns the handle; 0 bytes, 1, -1, -1 when none does.
size_t PAK_ManagerFread(void* buffer, size_t size, size_t count, PAK_ARCHIVE_HANDLE h);
int PAK_ManagerFseek(PAK_ARCHIVE_HANDLE h, s64 offset, int origin);
s64 PAK_ManagerFtell(PAK_ARCHIVE_HANDLE h);
int PAK_ManagerFclose(PAK_ARCHIVE_HANDLE h);

// Every archive's directory node for path (ending in a backslash), in archive order. The
// nodes stay owned by their archives and live while those stay mounted.
std::vector<PAK_DIRECTORY*> PAK_ManagerFindDirectories(std::string_view path);
// The mounted archives in search order (tools, tests).
std::vector<PAK_ARCHIVE*> PAK_ManagerArchives();
