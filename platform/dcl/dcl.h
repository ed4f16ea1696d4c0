// The PKWARE "implode" compressed stream (binary literals, 1024/2048/4096-byte
// dictionaries): our own codec of the published format, with the streaming interface the
// program's readers and writers call (read and write callbacks, a caller-owned work area,
// an opaque parameter). Every archive entry, save member, level file, object cache and
// fast scene is one such stream.
//
// Re-entrant: all state lives in the caller's work area, so two threads may code at once
// with two work areas.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

namespace platform::dcl {

// Literal modes of the stream header.
constexpr u32 CMP_BINARY = 0;
constexpr u32 CMP_ASCII = 1;  // read as an error: the program only writes binary streams

// Results. Every non-zero result is a failure; nothing decoded before it is to be trusted.
constexpr u32 CMP_NO_ERROR = 0;
constexpr u32 CMP_INVALID_DICTSIZE = 1;  // header (or caller) names no 1024/2048/4096 dictionary
constexpr u32 CMP_INVALID_MODE = 2;      // header (or caller) asks for a mode other than binary
constexpr u32 CMP_BAD_DATA = 3;  // truncated header or stream, distance before the start, null arguments
constexpr u32 CMP_ABORT = 4;     // the write callback asked to stop, or the output did not fit

// Size of the work areas the caller supplies (bytes, any alignment). The implode area
// holds the input window, the match tables and the parse; the explode area an input
// buffer and the output window.
extern const size_t kImplodeWorkSize;
extern const size_t kExplodeWorkSize;

// Hands up to `size` bytes of input into buf; returns how many (0 at the end of the input;
// a short count is not the end, the coder asks again).
using ReadFn = u32 (*)(u8* buf, u32 size, void* param);
// Takes `size` bytes of output. Returning false stops the coder with CMP_ABORT.
using WriteFn = bool (*)(const u8* buf, u32 size, void* param);

// Compresses everything the read callback supplies into one complete stream (header,
// tokens, end marker, zero padding). type must be CMP_BINARY; dict_size 1024, 2048 or 4096.
u32 Implode(ReadFn read, WriteFn write, u8* work, void* param, u32 type, u32 dict_size);

// Decompresses one stream; stops at its end marker. Never reads past what the read
// callback supplied and never hands out more than was decoded. Output goes to the write
// callback in pieces of at most 36 KiB as it is decoded, so a caller that needs
// all-or-nothing keeps what it got only when the result is CMP_NO_ERROR. Input read
// beyond the end marker is consumed and ignored.
u32 Explode(ReadFn read, WriteFn write, u8* work, void* param);

// Memory to memory, bounded: decodes `in` into `out` (capacity out_cap). Fails with
// CMP_ABORT when the data would not fit, CMP_BAD_DATA on a bad stream; *out_size is the
// number of bytes produced (valid on success).
u32 ExplodeBuffer(const u8* in, size_t in_size, u8* out, size_t out_cap, size_t* out_size);

}  // namespace platform::dcl
