// The image readers of the texture list, over bytes in memory: BMP into a bitmap section,
// TGA into pixel words, PNG (the program's own reader over zlib's inflate) and JPEG (libjpeg
// through a memory source). Every size a header gives is bounded before anything is
// allocated, and every read stays inside the buffer; a malformed file fails, never crashes.
// Main thread only (the JPEG error flag is one global). Internal to app/textures; the
// fuzzers and the benchmark call these directly. Covers bmp_tga_reader.cpp, png_reader.cpp
// and jpeg_reader.cpp.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/textures/pixel_packing.h"
#include "app/textures/texture_entry.h"

// Images larger than this on a side, or with more pixels, are refused before any allocation.
constexpr u32 kTexMaxImageSide = 16384;
constexpr u64 kTexMaxImagePixels = u64{1} << 24;
// True when w x h is a size the readers accept (both at least 1).
inline bool TEX_ImageSizeOk(u64 w, u64 h) {
  return w >= 1 && h >= 1 && w <= kTexMaxImageSide && h <= kTexMaxImageSide && w * h <= kTexMaxImagePixels;
}

// A refusal's reason (when why is given): a text that lives as long as the program, for the
// log line that names the file.
//
// ---- BMP -------------------------------------------------------------------------------
// 0; DDERR_NOTFOUND for fewer than 8 bits per pixel, compressed (run-length) pixels, or a
// header that cannot make a bitmap. A refused file allocates nothing.
HRESULT TEX_DecodeBmp(const u8* data, size_t size, TEX_BITMAP* out, const char** why = nullptr);

// ---- TGA -------------------------------------------------------------------------------
struct TEX_TGA_IMAGE {
  s32 width = 0, height = 0, bits = 0;
  u32 has_alpha = 0;
  std::vector<u32> pixels;  // row 0 first; red in the top byte, alpha in the low one
};
// 0 or E_FAIL: colour maps, types other than 2 and 10, depths other than 24 and 32 and data
// shorter than the header promises are refused. Run-length packets run on into the next
// row as the format allows, and never past the image. The pixels are allocated only once the
// data has begun to decode, and a refused file keeps none.
HRESULT TEX_DecodeTga(const u8* data, size_t size, TEX_TGA_IMAGE* out, const char** why = nullptr);

// ---- PNG -------------------------------------------------------------------------------
// What the reader takes: colour types 0, 2, 3, 4, 6 at the depths the header allows, not
// interlaced. IHDR, PLTE, every IDAT (one stream across them, in order) and IEND are read;
// every other chunk, tRNS among them, is passed over, so transparency comes only from the
// alpha of colour types 4 and 6. Chunk CRCs are not read; the stream's Adler-32 is checked.
// Depths below 8 are accepted by the header and decode nothing: such a texture has the
// image's size and no image.
//
// The IHDR data: size bounded, interlace 0, a known colour type; false refuses the file.
bool HOLVA_PngReadHeader(const u8* ihdr, u32 length, TEX_PNG_INFO* out);
// The chunk walk: signature, IHDR (HOLVA_PngReadHeader), PLTE, every IDAT in order, IEND.
// False when the file is not such a PNG or a chunk runs past the end of the data.
bool HOLVA_PngParseChunks(const u8* data, size_t size, TEX_PNG_INFO* out);
// Whether the first row of the image inflates from the IDAT data with a known filter byte:
// the reader's test before anything of the image's size is made (at any depth).
bool HOLVA_PngFirstRowInflates(const u8* data, const TEX_PNG_INFO& info);
// One unfiltered row: bytes_per_pixel x width bytes (samples as stored, 16-bit big-endian).
using TEX_PNG_ROW_SINK = void (*)(void* context, u32 y, const u8* row);
// Inflates the concatenated IDAT data in batches of rows, unfilters each row and hands it to
// sink, top to bottom, then inflates on to the stream's end. False when the stream is damaged
// or its Adler-32 is wrong, ends early or never, stops making progress or a row has an unknown
// filter; the rows handed out so far stay written. Depths below 8 decode nothing (false).
bool HOLVA_PngInflate(const u8* data, const TEX_PNG_INFO& info, TEX_PNG_ROW_SINK sink, void* context);
// The conversion of decoded rows into surface pixels of one format: the packing tables
// (colour values 1 to 14 raised to 15, alpha never raised) and the palette already packed
// (an index beyond the palette reads as black).
struct TEX_PNG_PACKER {
  TEX_PACK_TABLES tables;
  u32 palette[256];
};
void TEX_PngMakePacker(const u8* data, const TEX_PNG_INFO& info, const TEX_PACKING& packing, TEX_PNG_PACKER* out);
// One decoded row into width pixels of 2 or 4 bytes: grey into red, green and blue, the most
// significant byte of 16-bit samples, full alpha for the types without alpha. False for a
// depth that writes nothing (only 8 and 16 are written, palettes only at 8).
bool TEX_PngRowToSurface(const TEX_PNG_INFO& info, const u8* row, const TEX_PNG_PACKER& packer, u8* out);

// ---- JPEG ------------------------------------------------------------------------------
// The JPEG error flag: set by the error exit, tested and cleared by every caller.
extern bool holva_jpeg_error;
// libjpeg's message of the error that ended the last open or decode, formatted with its
// numbers (empty when none).
extern std::string holva_jpeg_error_text;
// The box of a JPEG error, shown once the failing libjpeg call has returned.
void TEX_ShowJpegErrorBox();
// A decompressor over data (which must outlive it), positioned after the header; null when
// the header cannot be read or promises more 8 x 8 blocks than the data has bits. width and
// height from the header.
TEX_JPEG_DECODER* TEX_JpegOpen(const u8* data, size_t size, s32* width, s32* height);
void TEX_JpegClose(TEX_JPEG_DECODER* decoder);
// One row of width RGB triplets.
using TEX_JPEG_ROW_SINK = void (*)(void* context, u32 y, const u8* rgb, u32 width);
// Decodes up to rows lines as RGB, one scanline at a time, then rewinds the decompressor to
// just after the header. False on a decoding error (the rows handed out stay written).
bool TEX_JpegDecodeRows(TEX_JPEG_DECODER* decoder, u32 rows, TEX_JPEG_ROW_SINK sink, void* context);

// ---- refinement lists --------------------------------------------------------------------
// Lines in groups of three (key, value, a line passed over); the position in the group is
// kept across the lists read one after the other. A line runs to the next line feed (its
// first 255 characters count), and every byte below 0x20 after it is passed over. Keys and
// values lose their quotes. For each group whose upper-case key occurs in base (exact:
// equals base), apply(context, value) is called.
struct TEX_REFINEMENT_GROUPS {
  int position = 0;  // 0 key, 1 value, 2 the line passed over
  std::string key, value;
};
void TEX_ReadRefinementList(const char* text, size_t size, const std::string& base, bool exact,
                            TEX_REFINEMENT_GROUPS* groups, void (*apply)(void* context, const std::string& value),
                            void* context);
