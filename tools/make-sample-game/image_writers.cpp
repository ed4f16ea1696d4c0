// The image writers: PNG over zlib's deflate, JPEG through libjpeg, BMP and TGA by hand.
#include "tools/make-sample-game/image_writers.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
// jpeglib.h needs size_t and FILE first.
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/base/le.h"

namespace {

// Appends most significant byte first, the order PNG uses for lengths, sizes and checksums; the
// BMP and TGA writers go through le::put16 and le::put32 instead.
void Be32(std::vector<u8>& out, u32 v) {
  out.push_back(static_cast<u8>(v >> 24));
  out.push_back(static_cast<u8>(v >> 16));
  out.push_back(static_cast<u8>(v >> 8));
  out.push_back(static_cast<u8>(v));
}

// The length counts only the data, while the checksum covers the four type letters and the data.
// That is why start is taken after the length has been written and why n + 4 bytes are summed.
// With n of 0 the data pointer is not touched, so it may be null.
void Chunk(std::vector<u8>& out, const char* type, const u8* data, size_t n) {
  Be32(out, static_cast<u32>(n));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  if (n) out.insert(out.end(), data, data + n);
  Be32(out, static_cast<u32>(crc32(0, out.data() + start, static_cast<uInt>(n + 4))));
}

// Picks whichever of left (a), above (b) and upper left (c) is closest to a + b - c. Ties go to a,
// then b, and a decoder has to break them in the same order. For a = 10, b = 20, c = 15 the
// estimate is 15, the distances are 5, 5 and 0, and c is returned.
u8 PaethOf(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<u8>(a);
  return static_cast<u8>(pb <= pc ? b : c);
}

// Predicts each byte from unfiltered neighbours, d bytes back and in the row above, and stores the
// difference. Neighbours outside the image count as 0, and a null prev marks a first row. The
// output must not be the buffer of cur, because cur[i - d] is read again after out[i - d] is
// written.
void Filter(int type, const u8* cur, const u8* prev, size_t n, size_t d, u8* out) {
  for (size_t i = 0; i < n; ++i) {
    const int a = i >= d ? cur[i - d] : 0, b = prev ? prev[i] : 0, c = (prev && i >= d) ? prev[i - d] : 0;
    int pred = 0;
    switch (type) {
      case 1: pred = a; break;
      case 2: pred = b; break;
      case 3: pred = (a + b) / 2; break;
      case 4: pred = PaethOf(a, b, c); break;
      default: break;
    }
    // The difference wraps modulo 256, which a decoder undoes by adding: 5 with a prediction of 10
    // is stored as 251.
    out[i] = static_cast<u8>(cur[i] - pred);
  }
}

// The squared RGB distance, without alpha. Its largest value is 3 * 255 * 255 = 195075, so it fits
// an int and stays below the ~0u that Nearest starts from.
u32 Distance(const u8* a, const u8* b) {
  const int dr = a[0] - b[0], dg = a[1] - b[1], db = a[2] - b[2];
  return static_cast<u32>(dr * dr + dg * dg + db * db);
}

// Collects the distinct colours as RGB triples in the order the rows first show them, ignoring
// alpha. After 256 colours the rest are dropped, and Nearest later maps their pixels to the
// closest kept entry.
std::vector<u8> BuildPalette(const SAMPLE_IMAGE& im) {
  std::map<u32, int> seen;
  std::vector<u8> pal;
  for (int y = 0; y < im.height; ++y)
    for (int x = 0; x < im.width; ++x) {
      const u8* p = im.At(x, y);
      const u32 key = (u32{p[0]} << 16) | (u32{p[1]} << 8) | p[2];
      if (seen.count(key) || seen.size() >= 256) continue;
      seen[key] = 1;
      pal.insert(pal.end(), {p[0], p[1], p[2]});
    }
  return pal;
}

// The lowest index wins a tie, and an exact match ends the search early. An empty palette gives
// index 0. The index is a byte, so the palette should hold at most 256 triples.
u8 Nearest(const std::vector<u8>& pal, const u8* p) {
  u32 best = ~0u;
  u8 index = 0;
  for (size_t i = 0; i * 3 < pal.size(); ++i) {
    const u32 d = Distance(&pal[3 * i], p);
    if (d < best) {
      best = d;
      index = static_cast<u8>(i);
      if (!d) break;
    }
  }
  return index;
}

}  // namespace

// The pixels depend only on the size and the pattern number, so repeated calls give the same
// image. A number other than 0, 1 or 2 selects the gradient.
SAMPLE_IMAGE SAMPLE_MakePattern(int w, int h, int pattern) {
  SAMPLE_IMAGE im;
  im.width = w;
  im.height = h;
  // Filling with 255 makes the image opaque; only the gradient pattern writes alpha afterwards.
  im.rgba.assign(4 * static_cast<size_t>(w) * h, 255);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      u8* p = im.At(x, y);
      switch (pattern) {
        case 0: {  // bricks with mortar lines
          // Odd rows of bricks are shifted by half a brick: at y = 16 the row is 1, so the upright
          // joint (bx = 0) falls at x = 16 instead of x = 0.
          const int row = y / 16, bx = (x + (row & 1) * 16) % 32;
          const bool mortar = y % 16 == 0 || bx == 0;
          const int shade = ((x * 7 + y * 13) ^ (x * y)) & 15;
          p[0] = static_cast<u8>(mortar ? 90 : 150 + shade);
          p[1] = static_cast<u8>(mortar ? 90 : 60 + shade);
          p[2] = static_cast<u8>(mortar ? 85 : 40 + shade);
          break;
        }
        case 1: {  // rings around the centre
          const double dx = x - w / 2.0, dy = y - h / 2.0;
          // Rings are 3 pixels wide and the low three bits of their number each switch one
          // channel, so the colours repeat after 8 rings. At distance 10 the ring is 3, which
          // gives 220, 200, 30.
          const int ring = static_cast<int>(std::sqrt(dx * dx + dy * dy) / 3.0);
          p[0] = static_cast<u8>(ring & 1 ? 220 : 40);
          p[1] = static_cast<u8>(ring & 2 ? 200 : 60);
          p[2] = static_cast<u8>(ring & 4 ? 240 : 30);
          break;
        }
        case 2: {  // a smooth marble
          const double v = std::sin(x * 0.07 + 3 * std::sin(y * 0.05)) * 0.5 + 0.5;
          p[0] = static_cast<u8>(120 + 100 * v);
          p[1] = static_cast<u8>(110 + 90 * v);
          p[2] = static_cast<u8>(100 + 60 * v);
          break;
        }
        default: {  // gradient with an alpha ramp
          // The divisors are kept at 1 or more so that an image one pixel wide or high does not
          // divide by zero.
          p[0] = static_cast<u8>(255 * x / std::max(1, w - 1));
          p[1] = static_cast<u8>(255 * y / std::max(1, h - 1));
          p[2] = static_cast<u8>(128);
          p[3] = static_cast<u8>(255 * (x + y) / std::max(1, w + h - 2));
          break;
        }
      }
    }
  return im;
}

// Builds the filtered rows in raw, compresses them as one zlib stream and then wraps that in
// chunks. A palette given in the options is used as it stands; an empty one is built from the
// image for colour type 3.
std::vector<u8> SAMPLE_WritePng(const SAMPLE_IMAGE& im, const PNG_OPTIONS& o) {
  const int channels = o.colour_type == 0 ? 1 : o.colour_type == 2 ? 3 : o.colour_type == 3 ? 1 : o.colour_type == 4 ? 2 : 4;
  const bool packed = o.depth < 8;  // grey and palette images of 1, 2 or 4 bits
  // Palette indices have at most 8 bits, so a palette image asked for at 16 is written at 8.
  const int depth = o.colour_type == 3 && !packed ? 8 : o.depth;
  const int sample_bytes = packed || o.colour_type == 3 ? 1 : o.depth / 8;
  const size_t d = packed ? 1 : static_cast<size_t>(channels) * sample_bytes;  // the filters' distance
  std::vector<u8> palette = o.palette.empty() && o.colour_type == 3 ? BuildPalette(im) : o.palette;
  std::vector<u8> raw;
  // The rows of the (sub-)image of the columns x0, x0 + dx, ... and rows y0, y0 + dy, ...,
  // each filtered as asked and appended to raw with its filter byte.
  auto add_rows = [&](int x0, int y0, int dx, int dy) {
    // Rounds up, so a partly filled last step still counts: width 10 from column 4 in steps of 8
    // gives (6 + 7) / 8 = 1 column.
    const int columns = x0 < im.width ? (im.width - x0 + dx - 1) / dx : 0;
    // An interlace pass without pixels adds nothing to the stream, not even filter bytes, as the
    // format requires for small images.
    if (columns == 0 || y0 >= im.height) return;
    const size_t n = packed ? (static_cast<size_t>(columns) * depth + 7) / 8 : d * columns;
    std::vector<u8> prev(n), cur(n), best(n), trial(n);
    bool first = true;
    for (int y = y0; y < im.height; y += dy) {
      // The packed samples are OR-ed in, and after the swap below cur still holds an older row, so
      // it has to be cleared first.
      std::fill(cur.begin(), cur.end(), 0);
      for (int i = 0; i < columns; ++i) {
        const u8* p = im.At(x0 + i * dx, y);
        u8 s[4];
        int k = 0;
        const u8 grey = static_cast<u8>((p[0] * 3 + p[1] * 6 + p[2]) / 10);
        switch (o.colour_type) {
          case 0: s[k++] = packed ? static_cast<u8>(grey >> (8 - depth)) : grey; break;
          case 2: s[k++] = p[0], s[k++] = p[1], s[k++] = p[2]; break;
          case 3: s[k++] = Nearest(palette, p); break;
          case 4: s[k++] = grey, s[k++] = p[3]; break;
          default: s[k++] = p[0], s[k++] = p[1], s[k++] = p[2], s[k++] = p[3]; break;
        }
        if (packed) {  // samples from the most significant bits on
          const size_t bit = static_cast<size_t>(i) * depth;
          // At depth 2 the second sample (i = 1) starts at bit 2 and is shifted left by 8 - 2 - 2
          // = 4, just below the first one.
          cur[bit / 8] |= static_cast<u8>(s[0] << (8 - depth - bit % 8));
          continue;
        }
        u8* q = cur.data() + i * d;
        for (int c = 0; c < k; ++c) {
          if (sample_bytes == 2) {
            q[2 * c] = s[c];
            q[2 * c + 1] = static_cast<u8>(255 - s[c]);  // a low byte unlike the high one
          } else {
            q[c] = s[c];
          }
        }
      }
      int type = o.filter;
      // Filter 5 cycles through the five real types by the row's number within its pass; y / dy
      // gives that number because each pass starts at a row below its step.
      if (type == 5) type = (y / dy) % 5;
      // A negative filter tries the five types and keeps the one with the smallest sum of
      // differences read as signed sizes, so 250 counts as 6. The lowest type wins a tie.
      if (type < 0) {
        u64 best_sum = ~u64{0};
        for (int t = 0; t < 5; ++t) {
          Filter(t, cur.data(), first ? nullptr : prev.data(), n, d, trial.data());
          u64 sum = 0;
          for (u8 v : trial) sum += v < 128 ? v : 256 - v;
          if (sum < best_sum) {
            best_sum = sum;
            type = t;
            best = trial;
          }
        }
      } else {
        Filter(type, cur.data(), first ? nullptr : prev.data(), n, d, best.data());
      }
      raw.push_back(static_cast<u8>(type));
      raw.insert(raw.end(), best.begin(), best.end());
      // The next row is predicted from this row's unfiltered bytes, so cur is kept and not best.
      // The first flag restarts with each call, since a pass does not refer to rows of the pass
      // before.
      std::swap(prev, cur);
      first = false;
    }
  };
  if (o.interlace) {
    // The seven passes of the interlaced order: start column and row, then their steps.
    static const int kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                      {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    for (const auto& pass : kPasses) add_rows(pass[0], pass[1], pass[2], pass[3]);
  } else {
    add_rows(0, 0, 1, 1);
  }
  // packed_size goes into compress2 as the room available and comes back as the length used, which
  // the resize then trims to.
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<u8> stream(packed_size);
  compress2(stream.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), o.level);
  stream.resize(packed_size);

  std::vector<u8> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<u8> ihdr;
  Be32(ihdr, static_cast<u32>(im.width));
  Be32(ihdr, static_cast<u32>(im.height));
  ihdr.insert(ihdr.end(), {static_cast<u8>(depth), static_cast<u8>(o.colour_type), 0, 0, static_cast<u8>(o.interlace)});
  Chunk(out, "IHDR", ihdr.data(), ihdr.size());
  // The palette has to come before tRNS, and both before the first IDAT.
  if (o.colour_type == 3) Chunk(out, "PLTE", palette.data(), palette.size());
  if (!o.transparency.empty()) Chunk(out, "tRNS", o.transparency.data(), o.transparency.size());
  // A size of 0 is raised to 1, otherwise the loop would not advance. The cuts may fall anywhere
  // in the zlib stream: 10 bytes in steps of 4 give chunks of 4, 4 and 2.
  const size_t step = std::max<size_t>(1, o.idat_size);
  for (size_t at = 0; at < stream.size(); at += step)
    Chunk(out, "IDAT", stream.data() + at, std::min(step, stream.size() - at));
  Chunk(out, "IEND", nullptr, 0);
  return out;
}

// Alpha is dropped. The error manager is libjpeg's standard one, which ends the process on a fatal
// error instead of returning here.
std::vector<u8> SAMPLE_WriteJpeg(const SAMPLE_IMAGE& im, int quality, bool progressive) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // With a null buffer libjpeg allocates the output itself and may replace it as it grows. The
  // pointer and size are final only after jpeg_finish_compress, and the memory is ours to free.
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = static_cast<JDIMENSION>(im.width);
  c.image_height = static_cast<JDIMENSION>(im.height);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);
  // The progressive script is derived from the component setup, so this has to follow
  // jpeg_set_defaults.
  if (progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<u8> row(3 * static_cast<size_t>(im.width));
  while (c.next_scanline < c.image_height) {
    for (int x = 0; x < im.width; ++x) std::memcpy(&row[3 * x], im.At(x, static_cast<int>(c.next_scanline)), 3);
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  std::vector<u8> out(buffer, buffer + size);
  jpeg_destroy_compress(&c);
  std::free(buffer);
  return out;
}

// Handles 8 bits through a built palette, and 24 or 32 bits directly. The compression option only
// reaches the header; the pixels are laid out the same way whatever it says.
std::vector<u8> SAMPLE_WriteBmp(const SAMPLE_IMAGE& im, const BMP_OPTIONS& o) {
  const int bytes = o.bits / 8;
  // Rows are padded to four bytes: 5 pixels of 24 bits take 15 bytes and get a stride of 16. The
  // padding stays zero from the buffer's fill.
  const size_t stride = ((static_cast<size_t>(im.width) * o.bits + 31) / 32) * 4;
  const size_t table = o.bits == 8 ? 1024 : 0;
  const size_t pixels = stride * im.height;
  std::vector<u8> out(54 + table + pixels, 0);
  out[0] = 'B';
  out[1] = 'M';
  le::put32(&out[2], static_cast<u32>(out.size()));
  le::put32(&out[10], static_cast<u32>(54 + table));
  le::put32(&out[14], 40);
  le::put32(&out[18], static_cast<u32>(im.width));
  // A negative height is how the format marks rows stored from the top down; file_row below must
  // follow the same choice.
  le::put32(&out[22], static_cast<u32>(o.top_down ? -im.height : im.height));
  le::put16(&out[26], 1);
  le::put16(&out[28], static_cast<u16>(o.bits));
  le::put32(&out[30], o.compression);
  le::put32(&out[34], o.zero_image_size ? 0 : static_cast<u32>(pixels));
  std::vector<u8> palette;
  if (o.bits == 8) {
    palette = BuildPalette(im);
    for (size_t i = 0; i * 3 < palette.size(); ++i) {
      // Table entries are blue, green, red and a zero byte, the reverse of the RGB triples in
      // palette. Entries beyond the colours found stay black.
      out[54 + 4 * i] = palette[3 * i + 2];
      out[54 + 4 * i + 1] = palette[3 * i + 1];
      out[54 + 4 * i + 2] = palette[3 * i];
    }
  }
  for (int y = 0; y < im.height; ++y) {
    const int file_row = o.top_down ? y : im.height - 1 - y;
    u8* row = &out[54 + table + stride * file_row];
    for (int x = 0; x < im.width; ++x) {
      const u8* p = im.At(x, y);
      if (o.bits == 8) {
        row[x] = Nearest(palette, p);
      } else {
        row[bytes * x] = p[2];
        row[bytes * x + 1] = p[1];
        row[bytes * x + 2] = p[0];
        if (bytes == 4) row[bytes * x + 3] = p[3];
      }
    }
  }
  return out;
}

std::vector<u8> SAMPLE_WriteTga(const SAMPLE_IMAGE& im, const TGA_OPTIONS& o) {
  std::vector<u8> out(18, 0);
  out[2] = o.run_length ? 10 : 2;
  le::put16(&out[12], static_cast<u16>(im.width));
  le::put16(&out[14], static_cast<u16>(im.height));
  out[16] = static_cast<u8>(o.bits);
  // Bit 0x20 says the first row is the top one, and the low bits give the number of alpha bits.
  // Both must agree with what the pixel lambda writes.
  out[17] = static_cast<u8>((o.top_down ? 0x20 : 0) | (o.bits == 32 ? 8 : 0));
  const int bytes = o.bits / 8;
  auto pixel = [&](int x, int y, u8* q) {
    const u8* p = im.At(x, o.top_down ? y : im.height - 1 - y);
    q[0] = p[2];
    q[1] = p[1];
    q[2] = p[0];
    if (bytes == 4) q[3] = p[3];
  };
  // Pixels in file order; run-length packets may run on across rows as the format allows.
  const size_t total = static_cast<size_t>(im.width) * im.height;
  std::vector<u8> stream(total * bytes);
  for (size_t i = 0; i < total; ++i)
    pixel(static_cast<int>(i % im.width), static_cast<int>(i / im.width), &stream[i * bytes]);
  if (!o.run_length) {
    out.insert(out.end(), stream.begin(), stream.end());
    return out;
  }
  size_t i = 0;
  auto same = [&](size_t a, size_t b) { return std::memcmp(&stream[a * bytes], &stream[b * bytes], bytes) == 0; };
  while (i < total) {
    size_t run = 1;
    while (i + run < total && run < 128 && same(i, i + run)) ++run;
    if (run >= 2) {
      // The high bit marks a run and the low seven hold its length less one, hence the limit of
      // 128. A run of 200 equal pixels becomes packets of 128 and 72.
      out.push_back(static_cast<u8>(0x80 | (run - 1)));
      out.insert(out.end(), &stream[i * bytes], &stream[i * bytes] + bytes);
      i += run;
    } else {
      // Pixel i is known not to start a run, so at least one literal is taken and the loop moves
      // on. The literals stop before the next equal pair: A B B gives one literal A, then a run of
      // two B.
      size_t lit = 1;
      while (i + lit < total && lit < 128 && !(i + lit + 1 < total && same(i + lit, i + lit + 1))) ++lit;
      out.push_back(static_cast<u8>(lit - 1));
      out.insert(out.end(), &stream[i * bytes], &stream[(i + lit) * bytes]);
      i += lit;
    }
  }
  return out;
}
