// The BMP and TGA readers: a bitmap section from an uncompressed BMP's headers and pixel
// data, and 32-bit pixel words from an uncompressed or run-length TGA.
#include <algorithm>
#include <cstring>

#include "app/textures/image_formats.h"
#include "platform/base/le.h"
#include "platform/base/refusal.h"

using platform::ddraw::DDERR_NOTFOUND;

namespace {
constexpr size_t kBmpHeaders = 54;     // the file header and the 40-byte information header
constexpr size_t kBmpColourTable = 1024;
constexpr u32 kBmpBitFields = 3;       // uncompressed pixels with colour masks
}  // namespace

HRESULT TEX_DecodeBmp(const u8* data, size_t size, TEX_BITMAP* out, const char** why) {
  *out = TEX_BITMAP{};
  const platform::Refusal refusal(why);
  auto refuse = [&](const char* what) { return refusal.Give(what, DDERR_NOTFOUND); };
  if (!data || size < kBmpHeaders || data[0] != 'B' || data[1] != 'M') return refuse("it is not a bitmap file");
  const u32 offset = le::get32(data + 10);
  const s32 width = static_cast<s32>(le::get32(data + 18));
  const s32 height = static_cast<s32>(le::get32(data + 22));
  const u32 bits = le::get16(data + 28);
  const u32 compression = le::get32(data + 30);
  const u32 image_size = le::get32(data + 34);
  if (bits < 8) return refuse("it has fewer than 8 bits per pixel");
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return refuse("its bits per pixel are not 8, 16, 24 or 32");
  // Compressed pixel data is never decoded: such a file is refused before anything of the
  // size its header claims is allocated (a few kilobytes of runs can claim a huge image).
  if (compression != 0 && compression != kBmpBitFields) return refuse("its pixels are compressed (run-length)");
  const s64 magnitude = height < 0 ? -static_cast<s64>(height) : height;
  if (width <= 0 || !TEX_ImageSizeOk(static_cast<u64>(width), static_cast<u64>(magnitude)))
    return refuse("its size is not one the reader takes");
  // The bitmap must be one the file's pixel data can make, before it is allocated: every
  // row's pixels (the last row's padding may be missing).
  const u64 stride = ((static_cast<u64>(width) * bits + 31) / 32) * 4;
  const u64 rows = static_cast<u64>(magnitude);
  const u64 bitmap_bytes = stride * rows;
  const u64 in_file = offset < size ? size - offset : 0;
  const u64 needed = bitmap_bytes - stride + (static_cast<u64>(width) * bits + 7) / 8;
  if (in_file < needed) return refuse("its pixel data is shorter than its header says");
  out->width = width;
  out->height = static_cast<s32>(magnitude);
  out->bits = static_cast<s32>(bits);
  out->bottom_up = height > 0;
  out->stride = static_cast<s32>(stride);
  out->data.assign(bitmap_bytes, 0);
  if (bits == 8) {
    // 256 entries of blue, green, red, unused at byte 54; what the file lacks stays black.
    const size_t have = std::min(kBmpColourTable, size - kBmpHeaders) / 4;
    for (size_t i = 0; i < have; ++i) {
      const u8* q = data + kBmpHeaders + 4 * i;
      out->colours[i] = (u32{q[2]} << 16) | (u32{q[1]} << 8) | q[0];
    }
  }
  // The pixel data: the header's image size, or the whole bitmap (rows padded to four bytes)
  // when it is 0; the copy stays inside both the file and the bitmap.
  const u64 want = image_size ? image_size : bitmap_bytes;
  const size_t copy = static_cast<size_t>(std::min({want, in_file, static_cast<u64>(bitmap_bytes)}));
  if (copy) std::memcpy(out->data.data(), data + offset, copy);
  return 0;
}

HRESULT TEX_DecodeTga(const u8* data, size_t size, TEX_TGA_IMAGE* out, const char** why) {
  *out = TEX_TGA_IMAGE{};
  const platform::Refusal refusal(why);
  auto refuse = [&](const char* what) {
    out->pixels = {};  // a refused file keeps nothing
    return refusal.Give(what, E_FAIL);
  };
  if (!data || size < 18) return refuse("it is too short for a TGA header");
  const u8 id_length = data[0], map_type = data[1], type = data[2];
  if (map_type != 0) return refuse("it has a colour map");
  if (type != 2 && type != 10) return refuse("its image type is not 2 or 10 (true colour)");
  const u32 w = le::get16(data + 12), h = le::get16(data + 14);
  const u8 bits = data[16], descriptor = data[17];
  if (bits != 24 && bits != 32) return refuse("its pixel depth is not 24 or 32");
  if (!TEX_ImageSizeOk(w, h)) return refuse("its size is not one the reader takes");
  const u32 bytes = bits / 8;
  size_t pos = 18u + id_length;
  if (pos > size) return refuse("its identifier runs past its end");
  // The image must be one the data can make, before it is allocated: a pixel per pixel when
  // raw, a packet of a header and one pixel per 128 pixels at best when run-length.
  const u64 pixels = u64{w} * h, data_bytes = size - pos;
  constexpr const char* kShort = "its pixel data is shorter than its header says";
  if (type == 2 ? data_bytes / bytes < pixels : data_bytes / (1 + bytes) * 128 < pixels) return refuse(kShort);
  out->width = static_cast<s32>(w);
  out->height = static_cast<s32>(h);
  out->bits = bits;
  // The pixels are allocated once the data has begun to decode: raw data is all there (checked
  // above); run-length data once its first packet is whole.
  auto begin = [&] {
    if (out->pixels.empty()) out->pixels.assign(static_cast<size_t>(w) * h, 0);
  };
  const bool top_down = (descriptor & 0x20) != 0;
  auto read_pixel = [&](const u8* p) -> u32 {
    const u32 alpha = bytes == 4 ? p[3] : 255;
    return (u32{p[2]} << 24) | (u32{p[1]} << 16) | (u32{p[0]} << 8) | alpha;
  };
  // Pixels come as one stream of width x height in file order; i is its position.
  const size_t total = static_cast<size_t>(w) * h;
  auto put = [&](size_t i, u32 v) {
    const size_t file_row = i / w, x = i % w;
    const size_t row = top_down ? file_row : h - 1 - file_row;
    out->pixels[row * w + x] = v;
  };
  size_t i = 0;
  if (type == 2) {
    begin();
    for (; i < total; ++i, pos += bytes) put(i, read_pixel(data + pos));
  } else {
    while (i < total) {
      if (pos >= size) return refuse(kShort);
      const u8 head = data[pos++];
      const size_t count = std::min<size_t>((head & 0x7F) + 1u, total - i);
      if (head & 0x80) {
        if (size - pos < bytes) return refuse(kShort);
        const u32 v = read_pixel(data + pos);
        pos += bytes;
        begin();
        for (size_t k = 0; k < count; ++k) put(i++, v);
      } else {
        if ((size - pos) / bytes < count) return refuse(kShort);
        begin();
        for (size_t k = 0; k < count; ++k, pos += bytes) put(i++, read_pixel(data + pos));
      }
    }
  }
  for (u32 v : out->pixels)
    if ((v & 0xFF) != 0xFF) {
      out->has_alpha = 1;
      break;
    }
  return 0;
}
