// The program's PNG reader: the chunk walk, inflate straight into batches of rows, the
// five filters unrolled per pixel size, and the row conversion into surface pixels. zlib
// only inflates (and checks the stream's Adler-32 at its end); chunk CRCs are not read.
#include <emmintrin.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "app/textures/image_formats.h"

namespace {

constexpr u8 kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

u32 Be32(const u8* p) { return (u32{p[0]} << 24) | (u32{p[1]} << 16) | (u32{p[2]} << 8) | p[3]; }

bool ChunkIs(const u8* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

// Bytes per pixel of a decoded row by colour type and depth (at least 1).
u32 BytesPerPixel(u8 type, u8 depth) {
  const u32 bytes = depth / 8 ? depth / 8 : 1;
  switch (type) {
    case 0:
    case 3: return bytes;
    case 2: return bytes * 3;
    case 4: return bytes * 2;
    case 6: return bytes * 4;
    default: return 0;
  }
}

// ---- filters --------------------------------------------------------------------------
// cur and prev hold n bytes; D is the distance to the left neighbour (bytes per pixel).
template <u32 D>
void UnfilterSub(u8* cur, u32 n) {
  for (u32 i = D; i < n; i += D)
    for (u32 k = 0; k < D; ++k) cur[i + k] = static_cast<u8>(cur[i + k] + cur[i + k - D]);
}

void UnfilterUp(u8* cur, const u8* prev, u32 n) {
  for (u32 i = 0; i < n; ++i) cur[i] = static_cast<u8>(cur[i] + prev[i]);
}

template <u32 D>
void HOLVA_PngUnfilterAverage(u8* cur, const u8* prev, u32 n) {
  for (u32 k = 0; k < D; ++k) cur[k] = static_cast<u8>(cur[k] + (prev[k] >> 1));
  for (u32 i = D; i < n; i += D)
    for (u32 k = 0; k < D; ++k)
      cur[i + k] = static_cast<u8>(cur[i + k] + ((u32{cur[i + k - D]} + prev[i + k]) >> 1));
}

inline u8 Paeth(int a, int b, int c) {
  int pa = b - c, pb = a - c, pc;
  pc = pa + pb;
  pa = pa < 0 ? -pa : pa;
  pb = pb < 0 ? -pb : pb;
  pc = pc < 0 ? -pc : pc;
  // Ties go to left, then above, then upper-left.
  const int bc = pb <= pc ? b : c;
  return static_cast<u8>(pa <= pb && pa <= pc ? a : bc);
}

template <u32 D>
void HOLVA_PngUnfilterPaeth(u8* cur, const u8* prev, u32 n) {
  for (u32 k = 0; k < D; ++k) cur[k] = static_cast<u8>(cur[k] + prev[k]);  // left and upper-left are 0
  // The left and upper-left pixels are carried in registers from one pixel to the next.
  int a[D], c[D];
  for (u32 k = 0; k < D; ++k) {
    a[k] = cur[k];
    c[k] = prev[k];
  }
  for (u32 i = D; i < n; i += D)
    for (u32 k = 0; k < D; ++k) {
      const int b = prev[i + k];
      const int v = static_cast<u8>(cur[i + k] + Paeth(a[k], b, c[k]));
      cur[i + k] = static_cast<u8>(v);
      a[k] = v;
      c[k] = b;
    }
}

// Three- and four-byte pixels: one pixel per step in 16-bit lanes (SSE2, part of every
// x86-64), the left pixel kept in a register. The row buffers have room for a 4-byte load
// and store at the last 3-byte pixel.
template <u32 D>
inline __m128i LoadPixel(const u8* p) {
  u32 v;
  std::memcpy(&v, p, 4);  // a 3-byte pixel's fourth lane is ignored: only D bytes are stored
  return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(v)), _mm_setzero_si128());
}
template <u32 D>
inline void StorePixel(u8* p, __m128i x) {
  const u32 v = static_cast<u32>(_mm_cvtsi128_si32(_mm_packus_epi16(x, x)));
  if constexpr (D == 4) {
    std::memcpy(p, &v, 4);
  } else {
    const u16 low = static_cast<u16>(v);
    std::memcpy(p, &low, 2);
    p[2] = static_cast<u8>(v >> 16);
  }
}
inline __m128i Abs16(__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v)); }

template <u32 D>
void UnfilterPaethWide(u8* cur, const u8* prev, u32 n) {
  const __m128i mask = _mm_set1_epi16(0xFF);
  __m128i a = _mm_setzero_si128(), c = _mm_setzero_si128();  // left and upper-left start at 0
  for (u32 i = 0; i < n; i += D) {
    const __m128i b = LoadPixel<D>(prev + i);
    const __m128i x = LoadPixel<D>(cur + i);
    __m128i pa = _mm_sub_epi16(b, c), pb = _mm_sub_epi16(a, c);
    __m128i pc = Abs16(_mm_add_epi16(pa, pb));
    pa = Abs16(pa);
    pb = Abs16(pb);
    const __m128i smallest = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
    // Ties go to left, then above, then upper-left.
    const __m128i take_b = _mm_cmpeq_epi16(pb, smallest), take_a = _mm_cmpeq_epi16(pa, smallest);
    __m128i pred = _mm_or_si128(_mm_and_si128(take_b, b), _mm_andnot_si128(take_b, c));
    pred = _mm_or_si128(_mm_and_si128(take_a, a), _mm_andnot_si128(take_a, pred));
    a = _mm_and_si128(_mm_add_epi16(x, pred), mask);
    StorePixel<D>(cur + i, a);
    c = b;
  }
}

template <u32 D>
void UnfilterAverageWide(u8* cur, const u8* prev, u32 n) {
  const __m128i mask = _mm_set1_epi16(0xFF);
  __m128i a = _mm_setzero_si128();
  for (u32 i = 0; i < n; i += D) {
    const __m128i b = LoadPixel<D>(prev + i);
    const __m128i x = LoadPixel<D>(cur + i);
    a = _mm_and_si128(_mm_add_epi16(x, _mm_srli_epi16(_mm_add_epi16(a, b), 1)), mask);
    StorePixel<D>(cur + i, a);
  }
}

template <u32 D>
void UnfilterSubWide(u8* cur, u32 n) {
  __m128i a = _mm_setzero_si128();
  const __m128i mask = _mm_set1_epi16(0xFF);
  for (u32 i = 0; i < n; i += D) {
    a = _mm_and_si128(_mm_add_epi16(LoadPixel<D>(cur + i), a), mask);
    StorePixel<D>(cur + i, a);
  }
}

template <u32 D>
bool UnfilterRow(u8 filter, u8* cur, const u8* prev, u32 n) {
  constexpr bool wide = D == 3 || D == 4;
  switch (filter) {
    case 0: return true;
    case 1:
      if constexpr (wide)
        UnfilterSubWide<D>(cur, n);
      else
        UnfilterSub<D>(cur, n);
      return true;
    case 2: UnfilterUp(cur, prev, n); return true;
    case 3:
      if constexpr (wide)
        UnfilterAverageWide<D>(cur, prev, n);
      else
        HOLVA_PngUnfilterAverage<D>(cur, prev, n);
      return true;
    case 4:
      if constexpr (wide)
        UnfilterPaethWide<D>(cur, prev, n);
      else
        HOLVA_PngUnfilterPaeth<D>(cur, prev, n);
      return true;
    default: return false;
  }
}

using UnfilterFn = bool (*)(u8, u8*, const u8*, u32);
UnfilterFn UnfilterFor(u32 bpp) {
  switch (bpp) {
    case 1: return UnfilterRow<1>;
    case 2: return UnfilterRow<2>;
    case 3: return UnfilterRow<3>;
    case 4: return UnfilterRow<4>;
    case 6: return UnfilterRow<6>;
    case 8: return UnfilterRow<8>;
    default: return nullptr;
  }
}

// Deflate makes at most 1032 bytes of each byte it reads (a 258-byte match in two bits), so
// compressed data shorter than the image's rows over 1032 cannot hold the image: such a
// header is refused before anything of its size is allocated.
constexpr u64 kDeflateMaxRatio = 1032;
bool IdatCanHoldImage(const TEX_PNG_INFO& info) {
  u64 compressed = 0;
  for (const auto& [offset, length] : info.idat) compressed += length;
  const u64 channels = info.colour_type == 2 ? 3 : info.colour_type == 4 ? 2 : info.colour_type == 6 ? 4 : 1;
  const u64 row = 1 + (u64{info.width} * channels * info.depth + 7) / 8;
  return u64{info.height} * row <= kDeflateMaxRatio * compressed;
}

}  // namespace

bool HOLVA_PngReadHeader(const u8* h, u32 length, TEX_PNG_INFO* out) {
  if (length < 13) return false;
  const u32 w = Be32(h), ht = Be32(h + 4);
  const u8 depth = h[8], colour = h[9], interlace = h[12];
  if (!TEX_ImageSizeOk(w, ht) || interlace != 0) return false;
  const u32 bpp = BytesPerPixel(colour, depth);
  if (!bpp || depth == 0) return false;
  out->width = w;
  out->height = ht;
  out->depth = depth;
  out->colour_type = colour;
  out->bytes_per_pixel = bpp;
  return true;
}

bool HOLVA_PngParseChunks(const u8* data, size_t size, TEX_PNG_INFO* out) {
  *out = TEX_PNG_INFO{};
  if (!data || size < 8 || std::memcmp(data, kSignature, 8) != 0) return false;
  bool have_header = false;
  size_t pos = 8;
  while (size - pos >= 8) {
    const u32 length = Be32(data + pos);
    const u8* type = data + pos + 4;
    const size_t body = pos + 8;
    if (length > size - body) return false;  // the chunk runs past the file
    if (ChunkIs(type, "IHDR")) {
      if (!HOLVA_PngReadHeader(data + body, length, out)) return false;
      have_header = true;
    } else if (ChunkIs(type, "PLTE")) {
      out->palette_offset = static_cast<u32>(body);
      out->palette_entries = length / 3 > 256 ? 256 : length / 3;
    } else if (ChunkIs(type, "IDAT")) {
      if (length) out->idat.emplace_back(static_cast<u32>(body), length);
    } else if (ChunkIs(type, "IEND")) {
      return have_header && IdatCanHoldImage(*out);
    }
    // Every other chunk (tRNS, gAMA, text...) is passed over.
    if (size - body - length < 4) return false;  // no room for the CRC: the file is cut short
    pos = body + length + 4;
  }
  return false;  // no IEND
}

namespace {

// The one deflate stream across the IDAT chunks, in order.
class IdatStream {
 public:
  IdatStream(const u8* data, const TEX_PNG_INFO& info) : data_(data), info_(info) {
    ok_ = !info.idat.empty() && inflateInit(&z) == Z_OK;
    if (!ok_) return;
    z.next_in = const_cast<u8*>(data + info.idat[0].first);
    z.avail_in = info.idat[0].second;
  }
  ~IdatStream() {
    if (ok_) inflateEnd(&z);
  }
  IdatStream(const IdatStream&) = delete;
  IdatStream& operator=(const IdatStream&) = delete;
  bool Started() const { return ok_; }
  bool Ended() const { return ended_; }
  // Inflates until the output (z.next_out, z.avail_out) is full or the stream ends; false
  // when the stream is damaged (a wrong Adler-32 at its end among it), runs out of data or
  // stops making progress.
  bool Fill() {
    while (z.avail_out > 0 && !ended_) {
      if (z.avail_in == 0) {
        if (chunk_ + 1 >= info_.idat.size()) return false;  // the data ran out
        ++chunk_;  // the next IDAT continues the same stream
        z.next_in = const_cast<u8*>(data_ + info_.idat[chunk_].first);
        z.avail_in = info_.idat[chunk_].second;
      }
      const uInt in_before = z.avail_in, out_before = z.avail_out;
      const int r = inflate(&z, Z_NO_FLUSH);
      if (r == Z_STREAM_END) ended_ = true;
      else if (r != Z_OK || (z.avail_in == in_before && z.avail_out == out_before)) return false;
    }
    return true;
  }
  z_stream z{};

 private:
  const u8* data_;
  const TEX_PNG_INFO& info_;
  size_t chunk_ = 0;
  bool ok_ = false, ended_ = false;
};

}  // namespace

bool HOLVA_PngFirstRowInflates(const u8* data, const TEX_PNG_INFO& info) {
  const u64 channels = info.colour_type == 2 ? 3 : info.colour_type == 4 ? 2 : info.colour_type == 6 ? 4 : 1;
  const size_t row = 1 + static_cast<size_t>((u64{info.width} * channels * info.depth + 7) / 8);
  IdatStream stream(data, info);
  if (!stream.Started()) return false;
  std::vector<u8> first(row);
  stream.z.next_out = first.data();
  stream.z.avail_out = static_cast<uInt>(row);
  return stream.Fill() && stream.z.avail_out == 0 && first[0] <= 4;  // filters 0 to 4
}

bool HOLVA_PngInflate(const u8* data, const TEX_PNG_INFO& info, TEX_PNG_ROW_SINK sink, void* context) {
  if (info.depth != 8 && info.depth != 16) return false;
  if (info.idat.empty()) return false;
  const UnfilterFn unfilter = UnfilterFor(info.bytes_per_pixel);
  if (!unfilter) return false;
  const u32 n = info.bytes_per_pixel * info.width;  // bounded by the header checks
  // Rows are inflated in batches of about 64 KB straight into this buffer: slot 0 holds the
  // row above the batch (zeros at first), slots 1..k the batch, each a filter byte then n
  // bytes, plus slack for the 4-byte pixel loads of the wide filters.
  const size_t stride = static_cast<size_t>(n) + 1;
  const u32 k = static_cast<u32>(std::max<size_t>(1, std::min<size_t>(info.height, (64 * 1024) / stride)));
  std::vector<u8> buffer(stride * (k + 1) + 8, 0);
  u8* const base = buffer.data();

  IdatStream stream(data, info);
  if (!stream.Started()) return false;
  z_stream& z = stream.z;
  bool ok = true;
  for (u32 y = 0; y < info.height && ok;) {
    const u32 rows = std::min(k, info.height - y);
    z.next_out = base + stride;
    z.avail_out = static_cast<uInt>(stride * rows);
    ok = stream.Fill() && z.avail_out == 0;  // a stream that ends before the image fails
    // The rows that arrived whole are unfiltered and handed out even when the stream failed.
    const u32 whole = ok ? rows : static_cast<u32>((stride * rows - z.avail_out) / stride);
    for (u32 r = 1; r <= whole; ++r) {
      u8* row = base + stride * r;
      if (!unfilter(row[0], row + 1, row + 1 - stride, n)) {
        ok = false;
        break;
      }
      sink(context, y + r - 1, row + 1);
    }
    std::memcpy(base, base + stride * rows, stride);  // the last row is the next batch's row above
    y += rows;
  }
  // The stream must then end: zlib compares its Adler-32 there. Data past the image's rows is
  // passed over.
  while (ok && !stream.Ended()) {
    u8 rest[256];
    z.next_out = rest;
    z.avail_out = sizeof rest;
    ok = stream.Fill();
  }
  return ok;
}

namespace {

template <typename Pixel>
inline void Put(u8* out, u32 x, u32 v) {
  const Pixel p = static_cast<Pixel>(v);
  std::memcpy(out + sizeof(Pixel) * x, &p, sizeof p);
}

template <typename Pixel>
void ConvertRow(const TEX_PNG_INFO& info, const u8* row, const TEX_PNG_PACKER& k, u8* out) {
  const TEX_PACK_TABLES& t = k.tables;
  const u32 w = info.width;
  const u32 full = t.a[255];
  const u32 step = info.depth == 16 ? 2 : 1;  // the most significant byte comes first
  switch (info.colour_type) {
    case 0:
      for (u32 x = 0; x < w; ++x, row += step) {
        const u8 g = row[0];
        Put<Pixel>(out, x, t.r[g] | t.g[g] | t.b[g] | full);
      }
      break;
    case 2:
      for (u32 x = 0; x < w; ++x, row += 3 * step)
        Put<Pixel>(out, x, t.r[row[0]] | t.g[row[step]] | t.b[row[2 * step]] | full);
      break;
    case 3:
      for (u32 x = 0; x < w; ++x) Put<Pixel>(out, x, k.palette[row[x]]);
      break;
    case 4:
      for (u32 x = 0; x < w; ++x, row += 2 * step) {
        const u8 g = row[0];
        Put<Pixel>(out, x, t.r[g] | t.g[g] | t.b[g] | t.a[row[step]]);
      }
      break;
    case 6:
      for (u32 x = 0; x < w; ++x, row += 4 * step)
        Put<Pixel>(out, x, t.r[row[0]] | t.g[row[step]] | t.b[row[2 * step]] | t.a[row[3 * step]]);
      break;
    default: break;
  }
}

}  // namespace

void TEX_PngMakePacker(const u8* data, const TEX_PNG_INFO& info, const TEX_PACKING& packing, TEX_PNG_PACKER* out) {
  TEX_MakePackTables(packing, true, &out->tables);
  const TEX_PACK_TABLES& t = out->tables;
  const u8* pal = data + info.palette_offset;
  for (u32 i = 0; i < 256; ++i)
    out->palette[i] = i < info.palette_entries ? (t.r[pal[3 * i]] | t.g[pal[3 * i + 1]] | t.b[pal[3 * i + 2]] | t.a[255])
                                               : (t.r[0] | t.g[0] | t.b[0] | t.a[255]);
}

bool TEX_PngRowToSurface(const TEX_PNG_INFO& info, const u8* row, const TEX_PNG_PACKER& packer, u8* out) {
  if (info.depth != 8 && info.depth != 16) return false;
  if (info.colour_type == 3 && info.depth != 8) return false;
  if (packer.tables.bytes == 4) {
    ConvertRow<u32>(info, row, packer, out);
  } else if (packer.tables.bytes == 2) {
    ConvertRow<u16>(info, row, packer, out);
  } else {
    return false;
  }
  return true;
}
