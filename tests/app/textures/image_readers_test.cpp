// The image readers over images the tests synthesise: every PNG colour type, depth and
// filter over many IDAT chunks, the Paeth predictor's ties, the stream's Adler-32, what the PNG
// reader passes over (tRNS) or takes without an image (1, 2 and 4 bits) and what it refuses
// (interlaced images), JPEG baseline and progressive, BMP 8/24/32-bit both ways up, TGA
// 24/32-bit raw and run-length; each kind also truncated and damaged.
#include <gtest/gtest.h>

#include <algorithm>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/textures/image_formats.h"
#include "platform/base/le.h"
#include "tools/make-sample-game/image_writers.h"

namespace {

using platform::ddraw::PixelKind;

// A PNG decoded into 0xAARRGGBB words through the surface conversion; false when decoding
// failed (rows written so far stay).
struct Decoded {
  bool parsed = false, ok = false;
  TEX_PNG_INFO info;
  std::vector<u32> argb;
};
Decoded DecodePng(const std::vector<u8>& file) {
  Decoded d;
  d.parsed = HOLVA_PngParseChunks(file.data(), file.size(), &d.info);
  if (!d.parsed) return d;
  d.argb.assign(static_cast<size_t>(d.info.width) * d.info.height, 0xDEADBEEF);
  TEX_PNG_PACKER packer;
  TEX_PngMakePacker(file.data(), d.info, TEX_MakePacking(platform::ddraw::MakePixelFormat(PixelKind::ARGB8888)), &packer);
  struct Ctx {
    Decoded* d;
    TEX_PNG_PACKER* p;
  } ctx{&d, &packer};
  d.ok = HOLVA_PngInflate(
      file.data(), d.info,
      [](void* c, u32 y, const u8* row) {
        auto* x = static_cast<Ctx*>(c);
        TEX_PngRowToSurface(x->d->info, row, *x->p, reinterpret_cast<u8*>(x->d->argb.data() + y * x->d->info.width));
      },
      &ctx);
  return d;
}

u32 Dark(u32 c) { return c >= 1 && c <= 14 ? 15 : c; }
u32 Argb(u32 r, u32 g, u32 b, u32 a) { return (a << 24) | (Dark(r) << 16) | (Dark(g) << 8) | Dark(b); }

// What a pixel of the source image becomes for a colour type (the writer's grey formula).
u32 Expected(const u8* p, int type) {
  const u32 grey = (p[0] * 3 + p[1] * 6 + p[2]) / 10;
  switch (type) {
    case 0: return Argb(grey, grey, grey, 255);
    case 4: return Argb(grey, grey, grey, p[3]);
    case 6: return Argb(p[0], p[1], p[2], p[3]);
    default: return Argb(p[0], p[1], p[2], 255);
  }
}

// A small image with few colours (so a palette holds them all), dark values and an alpha ramp.
SAMPLE_IMAGE Fixture(int w = 13, int h = 7) {
  SAMPLE_IMAGE im;
  im.width = w;
  im.height = h;
  im.rgba.resize(4 * static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      u8* p = im.At(x, y);
      p[0] = static_cast<u8>((x * 40) & 0xF0);
      p[1] = static_cast<u8>(y * 5);  // 0, 5, 10: dark values
      p[2] = static_cast<u8>((x + y) % 3 * 100);
      p[3] = static_cast<u8>(255 - 19 * x);
    }
  return im;
}

TEST(PngReader, EveryColourTypeDepthAndFilterOverManyChunks) {
  const SAMPLE_IMAGE im = Fixture();
  const int types[] = {0, 2, 3, 4, 6};
  for (int type : types)
    for (int depth : {8, 16})
      for (int filter : {0, 1, 2, 3, 4, 5, -1}) {
        if (type == 3 && depth == 16) continue;
        PNG_OPTIONS o;
        o.colour_type = type;
        o.depth = depth;
        o.filter = filter;
        o.idat_size = 5;  // dozens of IDAT chunks: one stream across them
        const Decoded d = DecodePng(SAMPLE_WritePng(im, o));
        SCOPED_TRACE("type " + std::to_string(type) + " depth " + std::to_string(depth) + " filter " +
                     std::to_string(filter));
        ASSERT_TRUE(d.parsed);
        ASSERT_TRUE(d.ok);
        EXPECT_GT(d.info.idat.size(), 2u);
        for (int y = 0; y < im.height; ++y)
          for (int x = 0; x < im.width; ++x)
            ASSERT_EQ(d.argb[y * im.width + x], Expected(im.At(x, y), type)) << x << "," << y;
      }
}

TEST(PngReader, DarkValuesRiseToFifteenButAlphaNever) {
  SAMPLE_IMAGE im = Fixture(2, 1);
  std::memcpy(im.At(0, 0), "\x05\x05\x05\x05", 4);
  std::memcpy(im.At(1, 0), "\x00\x00\x00\x00", 4);
  PNG_OPTIONS o;
  o.colour_type = 6;
  const Decoded d = DecodePng(SAMPLE_WritePng(im, o));
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.argb[0], 0x050F0F0Fu);
  EXPECT_EQ(d.argb[1], 0x00000000u);
}

// Builds a PNG by hand around the given rows (filter byte included) and IHDR fields; with a
// tail, the stream's last bytes go in an IDAT chunk of their own.
std::vector<u8> HandPng(u32 w, u32 h, u8 depth, u8 type, const std::vector<u8>& raw, const std::vector<u8>& palette = {},
                        u8 interlace = 0, bool end = true, size_t tail = 0) {
  auto be32 = [](std::vector<u8>& v, u32 x) {
    for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<u8>(x >> s));
  };
  auto chunk = [&](std::vector<u8>& out, const char* t, const std::vector<u8>& data) {
    be32(out, static_cast<u32>(data.size()));
    out.insert(out.end(), t, t + 4);
    out.insert(out.end(), data.begin(), data.end());
    be32(out, 0);  // CRCs are not checked
  };
  std::vector<u8> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, ihdr;
  be32(ihdr, w);
  be32(ihdr, h);
  ihdr.insert(ihdr.end(), {depth, type, 0, 0, interlace});
  chunk(out, "IHDR", ihdr);
  if (!palette.empty()) chunk(out, "PLTE", palette);
  uLongf n = compressBound(static_cast<uLong>(raw.size()));
  std::vector<u8> z(n);
  compress(z.data(), &n, raw.data(), static_cast<uLong>(raw.size()));
  z.resize(n);
  tail = std::min(tail, z.size());
  chunk(out, "IDAT", std::vector<u8>(z.begin(), z.end() - static_cast<std::ptrdiff_t>(tail)));
  if (tail) chunk(out, "IDAT", std::vector<u8>(z.end() - static_cast<std::ptrdiff_t>(tail), z.end()));
  if (end) chunk(out, "IEND", {});
  return out;
}

TEST(PngReader, SixteenBitSamplesTakeTheirHighByte) {
  const Decoded d = DecodePng(HandPng(1, 1, 16, 2, {0, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}));
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.argb[0], 0xFF12569Au);
}

TEST(PngReader, PaletteIndicesBeyondThePaletteReadAsBlack) {
  const Decoded d = DecodePng(HandPng(3, 1, 8, 3, {0, 0, 1, 200}, {10, 20, 30, 40, 50, 60}));
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.argb[0], 0xFF0F141Eu);
  EXPECT_EQ(d.argb[1], 0xFF28323Cu);
  EXPECT_EQ(d.argb[2], 0xFF000000u);
}

TEST(PngReader, RefusedHeadersAndDamagedData) {
  const std::vector<u8> row = {0, 1, 2, 3};
  // Refused by the chunk walk.
  EXPECT_FALSE(DecodePng(HandPng(1, 1, 8, 2, {0, 1, 2, 3}, {}, 1)).parsed);  // interlaced
  EXPECT_FALSE(DecodePng(HandPng(1, 1, 8, 5, row)).parsed);                   // colour type 5
  EXPECT_FALSE(DecodePng(HandPng(0, 1, 8, 2, row)).parsed);                   // no width
  EXPECT_FALSE(DecodePng(HandPng(100000, 100000, 8, 2, row)).parsed);         // too large
  EXPECT_FALSE(DecodePng(HandPng(1, 1, 8, 2, row, {}, 0, false)).parsed);     // no IEND
  std::vector<u8> bad = HandPng(1, 1, 8, 2, row);
  bad[1] = 'X';
  EXPECT_FALSE(DecodePng(bad).parsed);
  // Parsed, but the decoding fails: a filter byte above 4, rows missing from the stream,
  // a damaged stream, a depth that writes nothing.
  EXPECT_FALSE(DecodePng(HandPng(1, 1, 8, 2, {7, 1, 2, 3})).ok);
  EXPECT_FALSE(DecodePng(HandPng(1, 2, 8, 2, row)).ok);
  std::vector<u8> damaged = HandPng(4, 4, 8, 2, std::vector<u8>(4 * 13, 9));
  for (size_t i = 41; i < 50; ++i) damaged[i] ^= 0x5A;  // inside the IDAT data
  const Decoded dd = DecodePng(damaged);
  EXPECT_TRUE(dd.parsed);
  EXPECT_FALSE(dd.ok);
  EXPECT_FALSE(DecodePng(HandPng(8, 1, 1, 0, {0, 0xAA})).ok);
}

// The stream's Adler-32 alone in the last IDAT chunk is still read and compared there: the
// image decodes, and a damaged sum in that chunk fails it.
TEST(PngReader, TheSumInALaterChunkIsCompared) {
  const std::vector<u8> rows = {0, 10, 20, 30, 0, 40, 50, 60};
  for (size_t tail : {4u, 2u}) {
    std::vector<u8> file = HandPng(1, 2, 8, 2, rows, {}, 0, true, tail);
    const Decoded d = DecodePng(file);
    ASSERT_TRUE(d.ok) << tail;
    EXPECT_EQ(d.argb[1], 0xFF28323Cu) << tail;
    file[file.size() - 12 - 4 - 1] ^= 0x01;  // the sum's last byte, before the CRC and IEND
    const Decoded bad = DecodePng(file);
    EXPECT_TRUE(bad.parsed) << tail;
    EXPECT_FALSE(bad.ok) << tail;
  }
}

// The unfiltered rows of a PNG (samples as stored); empty rows after a failure.
struct RawImage {
  bool ok = false;
  TEX_PNG_INFO info;
  std::vector<std::vector<u8>> rows;
};
RawImage RawRows(const std::vector<u8>& file) {
  RawImage r;
  if (!HOLVA_PngParseChunks(file.data(), file.size(), &r.info)) return r;
  r.rows.resize(r.info.height);
  r.ok = HOLVA_PngInflate(
      file.data(), r.info,
      [](void* c, u32 y, const u8* row) {
        auto* x = static_cast<RawImage*>(c);
        x->rows[y].assign(row, row + x->info.bytes_per_pixel * x->info.width);
      },
      &r);
  return r;
}

TEST(PngReader, PaethTiesGoToTheLeftThenAboveThenTheUpperLeftForEveryPixelSize) {
  // A 2 x 2 image whose last pixel is predicted from left a, above b and upper-left c: the
  // first row stores c and b, the second row (Paeth) a - c (its first pixel is predicted by
  // the pixel above, c) and 0. Every byte of a pixel takes the same values.
  struct Tie {
    u8 a, b, c, predicted;
  } const ties[] = {
      {8, 11, 10, 8},   // |b - c| = |a + b - 2c| = 1 < |a - c|: the left wins over the upper-left
      {11, 8, 10, 8},   // |a - c| = |a + b - 2c| = 1 < |b - c|: above wins over the upper-left
      {50, 10, 40, 10},  // no tie: above is nearest
  };
  const struct {
    u8 type, depth;
  } kinds[] = {{0, 8}, {4, 8}, {2, 8}, {6, 8}, {0, 16}, {2, 16}, {6, 16}};
  for (const auto& k : kinds)
    for (const Tie& t : ties) {
      TEX_PNG_INFO probe;
      const std::vector<u8> one = HandPng(1, 1, k.depth, k.type, std::vector<u8>(9, 0));
      ASSERT_TRUE(HOLVA_PngParseChunks(one.data(), one.size(), &probe));
      const u32 d = probe.bytes_per_pixel;
      std::vector<u8> raw{0};
      raw.insert(raw.end(), d, t.c);
      raw.insert(raw.end(), d, t.b);
      raw.push_back(4);
      raw.insert(raw.end(), d, static_cast<u8>(t.a - t.c));
      raw.insert(raw.end(), d, 0);
      const RawImage r = RawRows(HandPng(2, 2, k.depth, k.type, raw));
      SCOPED_TRACE("type " + std::to_string(k.type) + " depth " + std::to_string(k.depth) + " a " +
                   std::to_string(t.a) + " b " + std::to_string(t.b) + " c " + std::to_string(t.c));
      ASSERT_TRUE(r.ok);
      for (u32 i = 0; i < d; ++i) {
        EXPECT_EQ(r.rows[1][i], t.a);
        EXPECT_EQ(r.rows[1][d + i], t.predicted);
      }
    }
}

TEST(PngReader, TheStreamMustEndWithItsAdlerSumAndDataPastTheRowsIsPassedOver) {
  const std::vector<u8> rows = {0, 1, 2, 3, 0, 4, 5, 6};  // two RGB rows of one pixel
  EXPECT_TRUE(RawRows(HandPng(1, 2, 8, 2, rows)).ok);
  // The last byte of the stream (the Adler-32's low byte) lies before the IDAT's CRC and IEND.
  std::vector<u8> bad = HandPng(1, 2, 8, 2, rows);
  bad[bad.size() - 12 - 4 - 1] ^= 0x01;
  const RawImage r = RawRows(bad);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.rows[1], (std::vector<u8>{4, 5, 6})) << "the rows stay written";
  // A stream that holds a row more than the image is read up to its end.
  std::vector<u8> longer = rows;
  longer.insert(longer.end(), {0, 7, 8, 9});
  EXPECT_TRUE(RawRows(HandPng(1, 2, 8, 2, longer)).ok);
}

TEST(PngReader, LowDepthsDecodeNothingInterlacedImagesAreRefusedTransparencyChunksPassedOver) {
  const SAMPLE_IMAGE im = Fixture(9, 5);
  const std::vector<u8> four_colours = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
  struct Case {
    const char* what;
    int type, depth, interlace;
    bool parsed, decoded;
  } const cases[] = {
      {"grey 1 bit", 0, 1, 0, true, false},    {"grey 2 bits", 0, 2, 0, true, false},
      {"grey 4 bits", 0, 4, 0, true, false},   {"palette 1 bit", 3, 1, 0, true, false},
      {"palette 2 bits", 3, 2, 0, true, false}, {"palette 4 bits", 3, 4, 0, true, false},
      {"interlaced RGB", 2, 8, 1, false, false}, {"interlaced palette", 3, 8, 1, false, false},
      {"interlaced grey 16 bits", 0, 16, 1, false, false}, {"RGB", 2, 8, 0, true, true},
  };
  for (const Case& c : cases) {
    PNG_OPTIONS o;
    o.colour_type = c.type;
    o.depth = c.depth;
    o.interlace = c.interlace;
    if (c.type == 3 && c.depth < 8) o.palette.assign(four_colours.begin(), four_colours.begin() + (c.depth == 1 ? 6 : 12));
    const Decoded d = DecodePng(SAMPLE_WritePng(im, o));
    EXPECT_EQ(d.parsed, c.parsed) << c.what;
    EXPECT_EQ(d.parsed && d.ok, c.decoded) << c.what;
    if (d.parsed) {
      EXPECT_EQ(d.info.width, 9u) << c.what;
    }
  }
  // A palette with a tRNS chunk that makes entry 1 clear: read as the opaque palette.
  PNG_OPTIONS o;
  o.colour_type = 3;
  o.palette = four_colours;
  o.transparency = {255, 0, 128};
  SAMPLE_IMAGE two = Fixture(2, 1);
  std::memcpy(two.At(0, 0), "\xFF\x00\x00\xFF", 4);
  std::memcpy(two.At(1, 0), "\x00\xFF\x00\xFF", 4);
  const Decoded d = DecodePng(SAMPLE_WritePng(two, o));
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.argb[0], 0xFFFF0000u);
  EXPECT_EQ(d.argb[1], 0xFF00FF00u) << "full alpha: the tRNS chunk is passed over";
}

TEST(PngReader, EveryTruncationFailsCleanly) {
  PNG_OPTIONS o;
  o.idat_size = 16;
  const std::vector<u8> file = SAMPLE_WritePng(Fixture(9, 9), o);
  // (Only the end chunk's CRC may go: CRCs are not read.)
  for (size_t n = 0; n + 4 < file.size(); ++n) {
    std::vector<u8> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
    const Decoded d = DecodePng(cut);
    EXPECT_FALSE(d.parsed && d.ok) << n;
  }
}

TEST(BmpReader, DepthsAndRowOrders) {
  const SAMPLE_IMAGE im = Fixture(5, 3);
  for (int bits : {8, 24, 32})
    for (bool top_down : {false, true}) {
      BMP_OPTIONS o;
      o.bits = bits;
      o.top_down = top_down;
      o.zero_image_size = bits == 24;
      const std::vector<u8> file = SAMPLE_WriteBmp(im, o);
      TEX_BITMAP b;
      ASSERT_EQ(TEX_DecodeBmp(file.data(), file.size(), &b), 0);
      EXPECT_EQ(b.width, 5);
      EXPECT_EQ(b.height, 3);
      EXPECT_EQ(b.bits, bits);
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
          const u8* p = im.At(x, y);
          const u8* q = b.Row(y) + x * (bits / 8);
          const u32 got = bits == 8 ? b.colours[q[0]] : (u32{q[2]} << 16) | (u32{q[1]} << 8) | q[0];
          ASSERT_EQ(got, (u32{p[0]} << 16) | (u32{p[1]} << 8) | p[2]) << bits << " " << top_down << " " << x << "," << y;
        }
    }
}

TEST(BmpReader, LowDepthAndDamagedFiles) {
  const SAMPLE_IMAGE im = Fixture(4, 4);
  TEX_BITMAP b;
  std::vector<u8> file = SAMPLE_WriteBmp(im, BMP_OPTIONS{});
  std::vector<u8> four = file;
  four[28] = 4;
  EXPECT_EQ(TEX_DecodeBmp(four.data(), four.size(), &b), platform::ddraw::DDERR_NOTFOUND);
  std::vector<u8> huge = file;
  le::put32(&huge[18], 0x7FFFFFFF);
  EXPECT_EQ(TEX_DecodeBmp(huge.data(), huge.size(), &b), platform::ddraw::DDERR_NOTFOUND);
  // A header image size smaller than the bitmap: the copy stays inside both.
  std::vector<u8> small = file;
  le::put32(&small[34], 5);
  ASSERT_EQ(TEX_DecodeBmp(small.data(), small.size(), &b), 0);
  for (size_t i = 5; i < b.data.size(); ++i) ASSERT_EQ(b.data[i], 0) << i;
  EXPECT_EQ(TEX_DecodeBmp(file.data(), 20, &b), platform::ddraw::DDERR_NOTFOUND);
}

// A format the readers refuse allocates nothing, and a decoded image is allocated only once
// its data has begun to decode; each refusal gives its reason.
TEST(ImageReaders, NothingIsMadeForDataThatDoesNotDecode) {
  const SAMPLE_IMAGE im = Fixture(4, 4);
  // Run-length BMPs, whose runs are never decoded: 4096 x 4096 in the 128 KB of runs that
  // could make it (one two-byte run per 255 pixels), and a small one.
  for (const u32 side : {4u, 4096u}) {
    BMP_OPTIONS o;
    o.bits = 8;
    o.compression = 1;
    std::vector<u8> file = SAMPLE_WriteBmp(im, o);
    file.resize(le::get32(&file[10]));  // the headers and the palette
    le::put32(&file[18], side), le::put32(&file[22], side);
    for (u64 run = 0; run < (u64{side} * side + 254) / 255; ++run) file.insert(file.end(), {0xFF, 0x01});
    TEX_BITMAP b;
    const char* why = nullptr;
    EXPECT_EQ(TEX_DecodeBmp(file.data(), file.size(), &b, &why), platform::ddraw::DDERR_NOTFOUND) << side;
    EXPECT_TRUE(b.data.empty()) << side;
    ASSERT_NE(why, nullptr);
    EXPECT_NE(std::string(why).find("compressed"), std::string::npos) << why;
  }
  // A run-length TGA whose first packet is cut short: refused with no pixels kept.
  std::vector<u8> tga = SAMPLE_WriteTga(Fixture(16, 16), TGA_OPTIONS{32, true, false});
  tga.resize(18);
  tga.insert(tga.end(), {0x7F, 1, 2, 3, 4, 5, 6, 7, 8, 9});  // 128 raw pixels promised, 2 given
  TEX_TGA_IMAGE t;
  const char* why = nullptr;
  EXPECT_EQ(TEX_DecodeTga(tga.data(), tga.size(), &t, &why), E_FAIL);
  EXPECT_TRUE(t.pixels.empty());
  EXPECT_NE(why, nullptr);
  // A PNG whose first IDAT bytes do not inflate is refused by the loader's test; one damaged
  // after its first row has begun to decode.
  PNG_OPTIONS po;
  po.level = 0;  // stored blocks: the rows' bytes stand in the stream as they are
  const std::vector<u8> png = SAMPLE_WritePng(Fixture(64, 64), po);
  TEX_PNG_INFO info;
  ASSERT_TRUE(HOLVA_PngParseChunks(png.data(), png.size(), &info));
  EXPECT_TRUE(HOLVA_PngFirstRowInflates(png.data(), info));
  std::vector<u8> first = png, late = png;
  const u32 idat = info.idat[0].first;
  first[idat + 2] = 0xFF;  // the first block's header: a reserved block type
  late[idat + 2 + 5 + (1 + 64 * 3)] = 9;  // the second row's filter byte: unknown
  EXPECT_FALSE(HOLVA_PngFirstRowInflates(first.data(), info));
  EXPECT_TRUE(HOLVA_PngFirstRowInflates(late.data(), info));
  EXPECT_FALSE(DecodePng(late).ok);
}

TEST(ImageReaders, HeadersMayNotPromiseMoreThanTheDataHolds) {
  // Each header claims a size its data cannot fill: refused before anything is allocated
  // (a 54-byte BMP of 4096 x 4096 x 32 would cost 64 MB).
  const SAMPLE_IMAGE im = Fixture(4, 4);
  struct BmpCase {
    const char* name;
    u32 bits, compression, width, height, offset;
    size_t size;  // bytes of the file kept
  } bmps[] = {
      {"54-byte 4096 x 4096 x 32", 32, 0, 4096, 4096, 54, 54},
      {"pixels cut short", 24, 0, 4, 4, 54, 60},
      {"offset past the end", 24, 0, 4, 4, 0xFFFFFF00u, 0},
      {"run-length 4096 x 4096 in 8 bytes", 8, 1, 4096, 4096, 1078, 1086},
      {"bit fields 4096 x 4096 x 32", 32, 3, 4096, 4096, 54, 1000},
  };
  for (const BmpCase& c : bmps) {
    BMP_OPTIONS o;
    o.bits = static_cast<int>(c.bits);
    std::vector<u8> file = SAMPLE_WriteBmp(im, o);
    file.resize(c.size ? c.size : file.size(), 0);
    le::put32(&file[10], c.offset);
    le::put32(&file[18], c.width);
    le::put32(&file[22], c.height);
    le::put32(&file[30], c.compression);
    TEX_BITMAP b;
    EXPECT_EQ(TEX_DecodeBmp(file.data(), file.size(), &b), platform::ddraw::DDERR_NOTFOUND) << c.name;
    EXPECT_TRUE(b.data.empty()) << c.name;
  }
  // Without its last row's padding a plain bitmap still reads (5 x 3 x 24: rows of 15 + 1).
  BMP_OPTIONS o24;
  o24.bits = 24;
  std::vector<u8> unpadded = SAMPLE_WriteBmp(Fixture(5, 3), o24);
  unpadded.pop_back();
  TEX_BITMAP b;
  EXPECT_EQ(TEX_DecodeBmp(unpadded.data(), unpadded.size(), &b), 0);
  unpadded.resize(unpadded.size() - 1);
  EXPECT_EQ(TEX_DecodeBmp(unpadded.data(), unpadded.size(), &b), platform::ddraw::DDERR_NOTFOUND);

  // TGA: raw 4096 x 4096 in a few bytes; run-length packets of 128 pixels at best.
  std::vector<u8> tga = SAMPLE_WriteTga(im, TGA_OPTIONS{32, true, false});
  TEX_TGA_IMAGE t;
  std::vector<u8> wide = tga;
  le::put16(&wide[12], 4096), le::put16(&wide[14], 4096);
  EXPECT_EQ(TEX_DecodeTga(wide.data(), wide.size(), &t), E_FAIL);
  wide[2] = 2;
  EXPECT_EQ(TEX_DecodeTga(wide.data(), wide.size(), &t), E_FAIL);
  EXPECT_TRUE(t.pixels.empty());
  std::vector<u8> runs(tga.begin(), tga.begin() + 18);  // 16 x 16 = 256 pixels: two full runs
  le::put16(&runs[12], 16), le::put16(&runs[14], 16);
  runs.insert(runs.end(), {0xFF, 1, 2, 3, 4, 0xFF, 1, 2, 3, 4});
  EXPECT_EQ(TEX_DecodeTga(runs.data(), runs.size(), &t), 0);
  le::put16(&runs[14], 17);
  EXPECT_EQ(TEX_DecodeTga(runs.data(), runs.size(), &t), E_FAIL);

  // PNG: a small image's IDAT under a header of 4096 x 4096 (deflate gives at most 1032
  // bytes a byte).
  std::vector<u8> png = SAMPLE_WritePng(im, PNG_OPTIONS{});
  TEX_PNG_INFO info;
  ASSERT_TRUE(HOLVA_PngParseChunks(png.data(), png.size(), &info));
  for (int at : {16, 20}) png[at] = 0, png[at + 1] = 0, png[at + 2] = 0x10, png[at + 3] = 0;
  EXPECT_FALSE(HOLVA_PngParseChunks(png.data(), png.size(), &info));

  // JPEG: a small image's data under a header of 16384 x 1024 (at least a bit of data for
  // each 8 x 8 block).
  std::vector<u8> jpeg = SAMPLE_WriteJpeg(SAMPLE_MakePattern(16, 16, 1), 90, false);
  s32 w = 0, h = 0;
  TEX_JPEG_DECODER* d = TEX_JpegOpen(jpeg.data(), jpeg.size(), &w, &h);
  ASSERT_NE(d, nullptr);
  TEX_JpegClose(d);
  for (size_t i = 2; i + 9 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {  // the frame header: precision, height, width
      jpeg[i + 5] = 0x04, jpeg[i + 6] = 0x00, jpeg[i + 7] = 0x40, jpeg[i + 8] = 0x00;
      break;
    }
  EXPECT_EQ(TEX_JpegOpen(jpeg.data(), jpeg.size(), &w, &h), nullptr);
}

TEST(TgaReader, DepthsOrdersAndRunLength) {
  SAMPLE_IMAGE im = Fixture(7, 5);
  for (int x = 0; x < 7; ++x) std::memcpy(im.At(x, 2), "\x10\x20\x30\xFF", 4);  // a run across the row
  std::memcpy(im.At(6, 1), "\x10\x20\x30\xFF", 4);
  for (int bits : {24, 32})
    for (bool rle : {false, true})
      for (bool top_down : {false, true}) {
        TGA_OPTIONS o{bits, rle, top_down};
        const std::vector<u8> file = SAMPLE_WriteTga(im, o);
        TEX_TGA_IMAGE t;
        ASSERT_EQ(TEX_DecodeTga(file.data(), file.size(), &t), 0);
        EXPECT_EQ(t.bits, bits);
        EXPECT_EQ(t.has_alpha, bits == 32 ? 1u : 0u);
        for (int y = 0; y < 5; ++y)
          for (int x = 0; x < 7; ++x) {
            const u8* p = im.At(x, y);
            const u32 a = bits == 32 ? p[3] : 255;
            ASSERT_EQ(t.pixels[y * 7 + x], (u32{p[0]} << 24) | (u32{p[1]} << 16) | (u32{p[2]} << 8) | a)
                << bits << rle << top_down << " " << x << "," << y;
          }
        // Every truncation fails, never reads past the data.
        for (size_t n = 0; n < file.size(); ++n) EXPECT_NE(TEX_DecodeTga(file.data(), n, &t), 0) << n;
      }
}

TEST(TgaReader, AlphaFlagRefusedKindsAndOverlongRuns) {
  SAMPLE_IMAGE im = Fixture(2, 2);
  for (u8& v : im.rgba) v = 255;
  im.At(1, 1)[3] = 254;
  TEX_TGA_IMAGE t;
  std::vector<u8> file = SAMPLE_WriteTga(im, TGA_OPTIONS{});
  ASSERT_EQ(TEX_DecodeTga(file.data(), file.size(), &t), 0);
  EXPECT_EQ(t.has_alpha, 1u);
  std::vector<u8> grey = file, mapped = file, sixteen = file;
  grey[2] = 3;
  mapped[1] = 1;
  sixteen[16] = 16;
  EXPECT_EQ(TEX_DecodeTga(grey.data(), grey.size(), &t), E_FAIL);
  EXPECT_EQ(TEX_DecodeTga(mapped.data(), mapped.size(), &t), E_FAIL);
  EXPECT_EQ(TEX_DecodeTga(sixteen.data(), sixteen.size(), &t), E_FAIL);
  // A run of 128 over a 2 x 2 image fills it and stops there.
  std::vector<u8> run(file.begin(), file.begin() + 18);
  run[2] = 10;
  run.insert(run.end(), {0xFF, 1, 2, 3, 4});
  ASSERT_EQ(TEX_DecodeTga(run.data(), run.size(), &t), 0);
  for (u32 v : t.pixels) EXPECT_EQ(v, 0x03020104u);
}

struct JpegRows {
  std::vector<u8> rgb;
  u32 width = 0;
  int rows = 0;
};
bool DecodeJpeg(const std::vector<u8>& file, JpegRows* out, s32* w = nullptr, s32* h = nullptr) {
  s32 width = 0, height = 0;
  TEX_JPEG_DECODER* d = TEX_JpegOpen(file.data(), file.size(), &width, &height);
  if (!d) return false;
  if (w) *w = width;
  if (h) *h = height;
  out->rgb.assign(3 * static_cast<size_t>(width) * height, 0);
  out->width = static_cast<u32>(width);
  const bool ok = TEX_JpegDecodeRows(
      d, static_cast<u32>(height),
      [](void* c, u32 y, const u8* rgb, u32 n) {
        auto* r = static_cast<JpegRows*>(c);
        std::memcpy(r->rgb.data() + 3 * static_cast<size_t>(y) * r->width, rgb, 3 * n);
        ++r->rows;
      },
      out);
  // Rewound after the header: a second decode gives the same rows.
  JpegRows again;
  again.rgb.assign(out->rgb.size(), 0);
  again.width = out->width;
  TEX_JpegDecodeRows(
      d, static_cast<u32>(height),
      [](void* c, u32 y, const u8* rgb, u32 n) {
        auto* r = static_cast<JpegRows*>(c);
        std::memcpy(r->rgb.data() + 3 * static_cast<size_t>(y) * r->width, rgb, 3 * n);
      },
      &again);
  EXPECT_EQ(again.rgb, out->rgb);
  TEX_JpegClose(d);
  return ok;
}

TEST(JpegReader, BaselineAndProgressiveDecodeCloseToTheSource) {
  const SAMPLE_IMAGE im = SAMPLE_MakePattern(48, 32, 2);
  for (bool progressive : {false, true}) {
    JpegRows r;
    s32 w = 0, h = 0;
    ASSERT_TRUE(DecodeJpeg(SAMPLE_WriteJpeg(im, 95, progressive), &r, &w, &h));
    EXPECT_EQ(w, 48);
    EXPECT_EQ(h, 32);
    EXPECT_EQ(r.rows, 32);
    long error = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 48; ++x)
        for (int c = 0; c < 3; ++c) error += std::abs(r.rgb[3 * (y * 48 + x) + c] - im.At(x, y)[c]);
    EXPECT_LT(error / (48 * 32 * 3), 4) << progressive;
  }
}

TEST(JpegReader, TruncatedAndDamagedFilesEnd) {
  const std::vector<u8> file = SAMPLE_WriteJpeg(SAMPLE_MakePattern(40, 40, 1), 80, true);
  // Cut anywhere: the header read fails, or the decoding ends on the supplied end marker.
  for (size_t n = 0; n < file.size(); n += 7) {
    std::vector<u8> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
    JpegRows r;
    DecodeJpeg(cut, &r);
    EXPECT_FALSE(holva_jpeg_error);
  }
  std::vector<u8> garbage(200, 0x55);
  JpegRows r;
  EXPECT_FALSE(DecodeJpeg(garbage, &r));
  std::vector<u8> damaged = file;
  for (size_t i = file.size() / 2; i < file.size() / 2 + 40; ++i) damaged[i] = static_cast<u8>(i * 31);
  DecodeJpeg(damaged, &r);  // ends, whatever it decoded
  EXPECT_FALSE(holva_jpeg_error);
}

}  // namespace
