/*
 * Counts presented frames, writes the chosen ones as PNG files and, when a fixed step is set,
 * moves the manual clock by it after each frame. The functions share one settings record, which
 * the first call that needs the environment fills. WillCapture asks about the coming frame;
 * FramePresented then counts it, writes it through EncodePng, steps the clock and calls the
 * observer. DecodePng reads back the narrow form of PNG that EncodePng produces.
 */
#include "platform/capture/capture.h"

#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "platform/base/log.h"
#include "platform/clock/clock.h"

namespace platform::capture {
namespace {

struct Settings {
  bool read = false;
  double step_ms = 0;
  std::set<u64> frames;
  std::string dir = ".";
  u64 presented = 0;
  void (*observer)(u64) = nullptr;
};
Settings g;

void Put32BE(std::vector<u8>* out, u32 v) {
  for (int s = 24; s >= 0; s -= 8) out->push_back(static_cast<u8>(v >> s));
}
u32 Get32BE(const u8* p) {
  return (static_cast<u32>(p[0]) << 24) | (static_cast<u32>(p[1]) << 16) | (static_cast<u32>(p[2]) << 8) | p[3];
}

// The length field counts the data alone, while the CRC covers the type and the data, hence the
// start taken after the length.
void Chunk(std::vector<u8>* out, const char type[4], const std::vector<u8>& data) {
  Put32BE(out, static_cast<u32>(data.size()));
  const size_t start = out->size();
  out->insert(out->end(), type, type + 4);
  out->insert(out->end(), data.begin(), data.end());
  const u32 crc = static_cast<u32>(crc32(0, out->data() + start, static_cast<uInt>(out->size() - start)));
  Put32BE(out, crc);
}

}  // namespace

bool ParseFrameList(const std::string& text, std::vector<u64>* out) {
  out->clear();
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == ',')) ++i;
    if (i >= text.size()) break;
    if (text[i] < '0' || text[i] > '9') return false;
    u64 v = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      // Tested before multiplying, so v stays at or below 10,000,000,009 and cannot overflow. On a
      // false return, out may already hold the earlier numbers.
      if (v > 1'000'000'000ull) return false;
      v = v * 10 + static_cast<u64>(text[i++] - '0');
    }
    out->push_back(v);
    if (i < text.size() && text[i] != ',' && text[i] != ' ') return false;
  }
  return true;
}

void StartFromEnvironment() {
  if (g.read) return;
  g.read = true;
  if (const char* v = std::getenv("ORV_CAPTURE_DIR"); v && *v) g.dir = v;
  if (const char* v = std::getenv("ORV_CAPTURE_FRAMES"); v && *v) {
    std::vector<u64> list;
    if (ParseFrameList(v, &list)) {
      g.frames.insert(list.begin(), list.end());
    } else {
      plog::Printf(plog::Level::Warn, "capture: ORV_CAPTURE_FRAMES is not a list of frame numbers; ignored");
    }
  }
  if (const char* v = std::getenv("ORV_FIXED_FRAME_MS"); v && *v) {
    char* end = nullptr;
    const double ms = std::strtod(v, &end);
    // The whole text must be a number: "40ms" leaves end on the "m" and is refused. A NaN fails
    // the comparisons too.
    if (end && *end == 0 && ms > 0 && ms <= 10000) {
      g.step_ms = ms;
      clock::SetManualTime(true);
      // Start on a whole second: readings stay whole numbers of the step, exact in a float.
      const double now = clock::NowMsDouble();
      // The small addend makes an exact second move on as well: a reading of 3 ms advances by 997
      // to 1000, and 2000 goes to 3000.
      clock::AdvanceManualTime(std::ceil(now / 1000.0 + 1e-9) * 1000.0 - now);
      plog::Printf(plog::Level::Info, "capture: the clock advances %g ms per presented frame", ms);
    } else {
      plog::Printf(plog::Level::Warn, "capture: ORV_FIXED_FRAME_MS is not a step in ms; ignored");
    }
  }
}

bool FixedStep() {
  StartFromEnvironment();
  return g.step_ms > 0;
}

bool WillCapture() {
  StartFromEnvironment();
  // The count rises only in FramePresented, so the frame about to be shown has the next number.
  return g.frames.count(g.presented + 1) != 0;
}

void FramePresented(u32 width, u32 height, const u32* pixels) {
  StartFromEnvironment();
  ++g.presented;
  if (g.frames.count(g.presented) && pixels && width && height) {
    // Exactly enough for a 20-digit count: 7 characters before it, 4 after it and the terminator
    // make 32.
    char name[32];
    std::snprintf(name, sizeof(name), "/frame_%05llu.png", static_cast<unsigned long long>(g.presented));
    const std::string path = g.dir + name;
    if (!WritePngFile(path, width, height, pixels))
      plog::Printf(plog::Level::Warn, "capture: cannot write %s", path.c_str());
  }
  // The step follows the write and precedes the observer, which therefore already reads the next
  // frame's time.
  if (g.step_ms > 0) clock::AdvanceManualTime(g.step_ms);
  if (g.observer) g.observer(g.presented);
}

u64 PresentedCount() { return g.presented; }

void SetFrameObserver(void (*observer)(u64 presented)) { g.observer = observer; }

std::vector<u8> EncodePng(u32 width, u32 height, const u32* pixels) {
  static const u8 kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<u8> out(kSignature, kSignature + 8);
  std::vector<u8> header;
  Put32BE(&header, width);
  Put32BE(&header, height);
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter set, no interlace
  Chunk(&out, "IHDR", header);
  std::vector<u8> raw;
  // Each row takes three bytes per pixel plus one leading filter byte: 4 pixels need 13 bytes.
  raw.reserve(static_cast<size_t>(height) * (width * 3 + 1));
  for (u32 y = 0; y < height; ++y) {
    raw.push_back(0);  // filter: none
    const u32* row = pixels + static_cast<size_t>(y) * width;
    for (u32 x = 0; x < width; ++x) {
      raw.push_back(static_cast<u8>(row[x] >> 16));
      raw.push_back(static_cast<u8>(row[x] >> 8));
      raw.push_back(static_cast<u8>(row[x]));
    }
  }
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<u8> packed(size);
  // size goes in as the room available and comes back as the bytes used. A failure gives an empty
  // vector, which WritePngFile takes as an error.
  if (compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) return {};
  packed.resize(size);
  Chunk(&out, "IDAT", packed);
  Chunk(&out, "IEND", {});
  return out;
}

bool DecodePng(const std::vector<u8>& bytes, u32* width, u32* height, std::vector<u32>* pixels) {
  // The shortest input holds the 8-byte signature and the 25-byte IHDR chunk: 12 bytes of framing
  // and 13 of data.
  if (bytes.size() < 8 + 25 || std::memcmp(bytes.data() + 1, "PNG", 3) != 0) return false;
  size_t at = 8;
  u32 w = 0, h = 0;
  std::vector<u8> packed;
  while (at + 12 <= bytes.size()) {
    const u32 len = Get32BE(bytes.data() + at);
    // The 12 bytes are length, type and CRC. The loop condition keeps this subtraction from
    // wrapping, and the test keeps data within the buffer.
    if (len > bytes.size() - at - 12) return false;
    const u8* type = bytes.data() + at + 4;
    const u8* data = type + 4;
    if (std::memcmp(type, "IHDR", 4) == 0) {
      if (len != 13 || data[8] != 8 || data[9] != 2 || data[12] != 0) return false;
      w = Get32BE(data);
      h = Get32BE(data + 4);
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      // Image data may be split over several IDAT chunks; they are joined and unpacked as one
      // stream.
      packed.insert(packed.end(), data, data + len);
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      break;
    }
    at += 12 + len;
  }
  // The side limit also bounds the allocation below and keeps w * 3 + 1 within 32 bits: at most
  // 49153.
  if (w == 0 || h == 0 || w > 16384 || h > 16384) return false;
  std::vector<u8> raw(static_cast<size_t>(h) * (w * 3 + 1));
  uLongf size = static_cast<uLongf>(raw.size());
  if (uncompress(raw.data(), &size, packed.data(), static_cast<uLong>(packed.size())) != Z_OK || size != raw.size())
    return false;
  pixels->assign(static_cast<size_t>(w) * h, 0);
  for (u32 y = 0; y < h; ++y) {
    const u8* row = raw.data() + static_cast<size_t>(y) * (w * 3 + 1);
    if (row[0] != 0) return false;  // only the writer's own unfiltered rows
    for (u32 x = 0; x < w; ++x)
      (*pixels)[static_cast<size_t>(y) * w + x] = (u32{row[1 + 3 * x]} << 16) | (u32{row[2 + 3 * x]} << 8) | row[3 + 3 * x];
  }
  *width = w;
  *height = h;
  return true;
}

bool WritePngFile(const std::string& native_path, u32 width, u32 height, const u32* pixels) {
  const std::vector<u8> png = EncodePng(width, height, pixels);
  if (png.empty()) return false;
  std::FILE* f = std::fopen(native_path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  // The close comes first so that the file is closed even after a short write; its result matters
  // because buffered bytes may be written only then.
  return std::fclose(f) == 0 && ok;
}

}  // namespace platform::capture
