// Memory-to-memory implode and explode of whole blocks (save members, level files, object
// caches, the fast scene, archive entries written by the tools). A block is one complete
// implode stream with no length of its data; whoever stores a block stores that beside it.
//
// Buffers returned are malloc'ed; the caller frees them with free(). Any thread: each call
// uses its own work area.
//
// The least the archive writer and the sample-game builder need until the compression
// wrapper with its retry box lands; same names and promises.
#pragma once

#include <cstddef>

// The compressed block (dictionary 1024 bytes up to 32768 bytes of input, 2048 up to
// 131072, 4096 above), or null when the codec fails.
void* ImplodeAlloc(const void* source, size_t length, size_t* out_size);
// The exploded data, or null with *out_size 0 on a damaged block or an empty one.
void* ExplodeAlloc(const void* block, size_t block_length, size_t* out_size);
