// Helpers shared by the object and scene readers.
#pragma once

#include <string>

#include "platform/base/types.h"

struct TEXTURE_ENTRY;

// A texture name from a file: no "..", drive or leading separator.
bool PRAX_SafeTextureName(const char* name);
// A fixed-width name field, terminated.
void PRAX_ReadName(const u8* p, size_t width, char* dst, size_t dst_size);
// folder + name + extension (from the game directory), created with the level flag, its
// material flags set; null when the image cannot be had.
TEXTURE_ENTRY* PRAX_CreateTexture(const std::string& folder, const char* name, const char* extension);
// The error box of a file whose version is outside low..high.
void PRAX_VersionError(const char* function, u32 version, int low, int high, const char* path);
