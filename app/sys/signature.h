// The source-file signature that guards cached files (object caches, fast scenes): a
// block of 32-bit little-endian words describing a source file, compared whole by the
// caches to tell whether their source changed. Stored caches carry these blocks, so the
// layout below is kept exactly, quirks included.
//
//   word 0      the caller's format version (32-bit float)
//   word 1      the block size in bytes
//   words 2-3   creation time, low then high word (100 ns units since 1601)
//   words 4-5   last-write time, low then high word
//   word 6      the file's length in bytes (low 32 bits)
//   byte 28     the path as given, with its NUL, then zero bytes
//   word s      sums: each word the sum of the next 256 bytes of the file taken as signed
//               8-bit values; the word of the last (partial or empty) piece is written and
//               every later word is 0. With a = 29 + path length, s = (a + a % 4) / 4, so
//               for a % 4 == 1 word s begins at the path's NUL (which it overwrites).
// Nothing is written outside the block: a path or sums that do not fit are cut at its end.
//
// Main thread or any one thread at a time per block.
#pragma once

#include <string_view>

#include "platform/base/types.h"

// 0 on success; 1 when the file's attributes cannot be read or it cannot be opened (the
// block is then left as it was).
s32 BuildFileSignature(std::string_view path, void* block, u32 block_size, float version);
