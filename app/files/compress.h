// Memory-to-memory compression of the program's blocks (save members, level files, object
// caches, the fast scene) as implode streams. The archive reader calls the codec itself.
//
// Buffers returned are the caller's, allocated with malloc: release them with free().
// Each thread has its own codec work areas, so the calls are safe from any thread.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

// Asked when implode keeps failing (after one silent retry): the question "Failed while
// saving..." with the caption "Save Error", an error icon and Retry/Cancel buttons. Returns
// true for Retry. By default the question is a message box (which answers Cancel when
// nobody can see it); tests may set their own.
using ImplodeRetryQuestion = bool (*)();
void SetImplodeRetryQuestion(ImplodeRetryQuestion ask);  // null restores the default
constexpr const char* kImplodeFailedText = "Failed while saving...";
constexpr const char* kImplodeFailedCaption = "Save Error";

// Compresses `length` bytes (src may be null when length is 0) with a dictionary chosen by
// the length: 1024 bytes up to 32768 bytes of input, 2048 up to 131072, 4096 above. Returns
// the block and its length in *out_size, or null and 0 when the user cancelled after a
// failure: never a partial block.
u8* ImplodeAlloc(const void* src, size_t length, size_t* out_size);

// Decompresses a whole block. Returns the data and its length in *out_size, or null and 0
// on a damaged, truncated or empty block. A block of no data gives a non-null buffer (of
// one byte) and size 0, so an empty result is told apart from a failure by the pointer.
u8* ExplodeAlloc(const void* block, size_t block_length, size_t* out_size);

// Decompresses a block into `dest`, whose capacity is also the exact size the caller
// expects: true (and *out_size = dest_size) only when the block decodes to exactly that
// many bytes. A block that would overrun dest, or that yields fewer bytes, or a damaged
// one gives false and *out_size 0 (dest may then hold part of the data).
bool ExplodeInto(const void* block, size_t block_length, void* dest, size_t dest_size, size_t* out_size);
