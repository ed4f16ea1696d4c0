/*
 * Turns a rendered surface into tightly packed RGB bytes and checks them against a stored PNG, or
 * stores them as that PNG when the update variable is set. CompareIn drives it all: it reads the
 * surface, picks update or compare, loads the expected image and reports the first difference as
 * text, an empty string meaning success. The writer and reader are a matched pair, so a change to
 * the row layout or header in one must be made in the other.
 */
#include "tests/platform/d3d/golden.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace golden {
namespace {

// PNG integers are big-endian, so the top byte goes first: 0x0102 is appended as 00 00 01 02.
void Put32(std::vector<unsigned char>& v, unsigned x) {
  for (int i = 3; i >= 0; --i) v.push_back(static_cast<unsigned char>(x >> (8 * i)));
}

// The length field counts the data alone, while the CRC covers type and data together, which is
// why both are joined in body first.
void Chunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data) {
  Put32(out, static_cast<unsigned>(data.size()));
  std::vector<unsigned char> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  Put32(out, static_cast<unsigned>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

unsigned Get32(const unsigned char* p) {
  return (unsigned(p[0]) << 24) | (unsigned(p[1]) << 16) | (unsigned(p[2]) << 8) | p[3];
}

}  // namespace

// Expects rgb to hold w * h * 3 bytes, rows top to bottom without padding.
bool WritePng(const std::string& path, int w, int h, const std::vector<unsigned char>& rgb) {
  std::vector<unsigned char> raw;
  for (int y = 0; y < h; ++y) {
    raw.push_back(0);  // filter: none
    raw.insert(raw.end(), rgb.begin() + static_cast<long>(y) * w * 3, rgb.begin() + static_cast<long>(y + 1) * w * 3);
  }
  // compressBound gives the worst case; compress2 then overwrites size with the bytes really used,
  // so z must be trimmed before it becomes chunk data.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<unsigned char> z(size);
  if (compress2(z.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK) return false;
  z.resize(size);
  std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<unsigned char> ihdr;
  Put32(ihdr, static_cast<unsigned>(w));
  Put32(ihdr, static_cast<unsigned>(h));
  // Bit depth 8 and colour type 2 (RGB), then zeros for compression, filter method and no
  // interlace.
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
  Chunk(out, "IHDR", ihdr);
  Chunk(out, "IDAT", z);
  Chunk(out, "IEND", {});
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  return static_cast<bool>(f);
}

// Reads only what WritePng writes (8-bit RGB, no interlace, filter type 0 on every row).
bool ReadPng(const std::string& path, int* w, int* h, std::vector<unsigned char>* rgb) {
  std::ifstream f(path, std::ios::binary);
  std::vector<unsigned char> d((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // 33 bytes is the 8-byte signature plus a whole IHDR chunk: length 4, type 4, data 13, CRC 4. A
  // file that failed to open gives an empty vector and ends here too.
  if (d.size() < 8 + 25 || std::memcmp(d.data() + 1, "PNG", 3) != 0) return false;
  std::vector<unsigned char> z;
  size_t p = 8;
  while (p + 12 <= d.size()) {
    unsigned len = Get32(&d[p]);
    if (p + 12 + len > d.size()) return false;
    const unsigned char* type = &d[p + 4];
    const unsigned char* data = &d[p + 8];
    if (std::memcmp(type, "IHDR", 4) == 0) {
      *w = static_cast<int>(Get32(data));
      *h = static_cast<int>(Get32(data + 4));
      if (data[8] != 8 || data[9] != 2 || *w <= 0 || *h <= 0 || *w > 4096 || *h > 4096) return false;
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      // The IDAT chunks together form one zlib stream, so they are joined before inflating.
      z.insert(z.end(), data, data + len);
    }
    p += 12 + len;
  }
  std::vector<unsigned char> raw(static_cast<size_t>(*h) * (*w * 3 + 1));
  uLongf size = static_cast<uLongf>(raw.size());
  // The inflated size must equal the header's dimensions exactly, with one filter byte per row: 64
  // by 64 needs 64 * 193 bytes.
  if (uncompress(raw.data(), &size, z.data(), static_cast<uLong>(z.size())) != Z_OK || size != raw.size()) return false;
  rgb->clear();
  for (int y = 0; y < *h; ++y) {
    const unsigned char* row = &raw[static_cast<size_t>(y) * (*w * 3 + 1)];
    if (row[0] != 0) return false;
    rgb->insert(rgb->end(), row + 1, row + 1 + *w * 3);
  }
  return true;
}

// Steps rows by Pitch, which may exceed the visible width, and drops alpha, so surfaces differing
// only in alpha compare equal.
std::vector<unsigned char> SurfaceRgb(platform::ddraw::IDirectDrawSurface7* s) {
  std::vector<unsigned char> rgb;
  for (unsigned y = 0; y < s->Height(); ++y)
    for (unsigned x = 0; x < s->Width(); ++x) {
      const auto& f = s->Format();
      unsigned argb = platform::ddraw::UnpackARGB(
          platform::ddraw::ReadRaw(s->Bits() + y * s->Pitch() + x * f.bytes, f.bytes), f);
      rgb.push_back(static_cast<unsigned char>(argb >> 16));
      rgb.push_back(static_cast<unsigned char>(argb >> 8));
      rgb.push_back(static_cast<unsigned char>(argb));
    }
  return rgb;
}

std::string Compare(const std::string& name, platform::ddraw::IDirectDrawSurface7* s) {
  return CompareIn("tests/platform/d3d/golden", name, s);
}

std::string CompareIn(const std::string& folder, const std::string& name, platform::ddraw::IDirectDrawSurface7* s) {
  const std::string path = std::string(ORV_SOURCE_DIR) + "/" + folder + "/" + name + ".png";
  std::vector<unsigned char> got = SurfaceRgb(s);
  const int w = static_cast<int>(s->Width()), h = static_cast<int>(s->Height());
  const char* update = std::getenv("ORV_UPDATE_GOLDEN");
  // Only the exact value "1" updates; the return skips the comparison.
  if (update && std::strcmp(update, "1") == 0) return WritePng(path, w, h, got) ? "" : "cannot write " + path;
  int gw = 0, gh = 0;
  std::vector<unsigned char> want;
  std::string failDir = std::string(ORV_BINARY_DIR) + "/golden-failures";
  auto keep = [&] {
    std::filesystem::create_directories(failDir);
    WritePng(failDir + "/" + name + ".png", w, h, got);
  };
  if (!ReadPng(path, &gw, &gh, &want)) {
    keep();
    return "missing or unreadable " + path + " (run with ORV_UPDATE_GOLDEN=1)";
  }
  // Must come before the pixel loop, which indexes both buffers with the same offset.
  if (gw != w || gh != h) {
    keep();
    return "size differs from " + path;
  }
  int diff = 0, first = -1;
  for (size_t i = 0; i < got.size(); i += 3)
    if (std::memcmp(&got[i], &want[i], 3) != 0) {
      // Byte offset to pixel index: with w = 64, i = 600 is pixel 200, reported as (8, 3).
      if (first < 0) first = static_cast<int>(i / 3);
      ++diff;
    }
  if (diff == 0) return "";
  keep();
  char text[200];
  std::snprintf(text, sizeof text, "%d pixels differ from %s, first at (%d, %d); got image in %s", diff, path.c_str(),
                first % w, first / w, failDir.c_str());
  return text;
}

}  // namespace golden
