// Decoding the same PNG images with our reader and with libpng, both into 32-bit pixels
// (blue, green, red, alpha in memory), side by side; then the ratio of the two per image.
// Both do the same checks: the stream's Adler-32 at its end, no chunk CRC (libpng is told
// to leave them uncomputed, as our reader never reads them).
// Also the restore of a 1024 x 1024 world texture with its mip chain on the software device.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/textures/image_formats.h"
#include "app/textures/texture.h"
#include "tests/platform/d3d/scene.h"
#include "tools/make-sample-game/image_writers.h"

namespace {

using platform::ddraw::PixelKind;

struct BenchImage {
  const char* name;
  std::vector<u8> file;
  int w, h;
};

// Textured content: bricks with noise for RGB, rings under an alpha ramp for RGBA, rings
// in a palette; adaptive filters, as ordinary writers choose them.
const std::vector<BenchImage>& Images() {
  static const std::vector<BenchImage> images = [] {
    std::vector<BenchImage> v;
    PNG_OPTIONS rgb;
    rgb.colour_type = 2;
    v.push_back({"rgb_1024", SAMPLE_WritePng(SAMPLE_MakePattern(1024, 1024, 0), rgb), 1024, 1024});
    SAMPLE_IMAGE rgba_image = SAMPLE_MakePattern(1024, 1024, 1);
    const SAMPLE_IMAGE ramp = SAMPLE_MakePattern(1024, 1024, 3);
    for (size_t i = 3; i < rgba_image.rgba.size(); i += 4) rgba_image.rgba[i] = ramp.rgba[i];
    PNG_OPTIONS rgba;
    rgba.colour_type = 6;
    v.push_back({"rgba_1024", SAMPLE_WritePng(rgba_image, rgba), 1024, 1024});
    PNG_OPTIONS pal;
    pal.colour_type = 3;
    v.push_back({"palette_256", SAMPLE_WritePng(SAMPLE_MakePattern(256, 256, 1), pal), 256, 256});
    return v;
  }();
  return images;
}

void Ours(benchmark::State& state) {
  const BenchImage& im = Images()[static_cast<size_t>(state.range(0))];
  std::vector<u8> out(4 * static_cast<size_t>(im.w) * im.h);
  TEX_PNG_PACKER packer;
  for (auto _ : state) {
    TEX_PNG_INFO info;
    if (!HOLVA_PngParseChunks(im.file.data(), im.file.size(), &info)) state.SkipWithError("parse");
    TEX_PngMakePacker(im.file.data(), info, TEX_MakePacking(platform::ddraw::MakePixelFormat(PixelKind::ARGB8888)),
                      &packer);
    struct Ctx {
      TEX_PNG_INFO* info;
      TEX_PNG_PACKER* packer;
      u8* out;
    } ctx{&info, &packer, out.data()};
    const bool ok = HOLVA_PngInflate(
        im.file.data(), info,
        [](void* c, u32 y, const u8* row) {
          auto* x = static_cast<Ctx*>(c);
          TEX_PngRowToSurface(*x->info, row, *x->packer, x->out + 4 * static_cast<size_t>(y) * x->info->width);
        },
        &ctx);
    if (!ok) state.SkipWithError("decode");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetLabel(im.name);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(out.size()));
}

struct MemoryReader {
  const u8* data;
  size_t size, pos;
};
void ReadFromMemory(png_structp png, png_bytep out, png_size_t n) {
  auto* r = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (n > r->size - r->pos) png_error(png, "read past the end");
  std::memcpy(out, r->data + r->pos, n);
  r->pos += n;
}

// One decode by libpng into out (BGRA rows); false when libpng gave up. The long jump of its
// error handling stays inside this frame, which holds no object with a destructor.
bool DecodeWithLibpng(const BenchImage& im, u8* out) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  MemoryReader reader{im.file.data(), im.file.size(), 0};
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &reader, ReadFromMemory);
  png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
  png_read_info(png, info);
  // The same output as ours: 8-bit samples, palettes and grey expanded, alpha added, BGRA.
  png_set_strip_16(png);
  png_set_palette_to_rgb(png);
  png_set_gray_to_rgb(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_bgr(png);
  png_read_update_info(png, info);
  const u32 h = png_get_image_height(png, info);
  for (u32 y = 0; y < h; ++y) png_read_row(png, out + 4 * static_cast<size_t>(y) * im.w, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

void Libpng(benchmark::State& state) {
  const BenchImage& im = Images()[static_cast<size_t>(state.range(0))];
  std::vector<u8> out(4 * static_cast<size_t>(im.w) * im.h);
  for (auto _ : state) {
    if (!DecodeWithLibpng(im, out.data())) {
      state.SkipWithError("libpng");
      break;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetLabel(im.name);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(out.size()));
}

BENCHMARK(Ours)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(Libpng)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// A 1024 x 1024 world texture (pixel words, as a TGA leaves them) restored with its five
// mip levels on the software device.
void RestoreWithMipmaps(benchmark::State& state) {
  scene::Scene s(64, 64, PixelKind::RGB565, PixelKind::Z16);
  TEXTURE_ENTRY e;
  char path[] = "GRAPH\\OBJ3D\\TEXTURES\\BENCH_WALL.TGA";
  HOLVA_ConstructTexture(&e, path, nullptr, 0, TEX_CREATE_PRIVATE);
  e.width = e.height = e.image_width = e.image_height = 1024;
  const SAMPLE_IMAGE im = SAMPLE_MakePattern(1024, 1024, 0);
  e.pixels.resize(1024 * 1024);
  for (size_t i = 0; i < e.pixels.size(); ++i) {
    const u8* p = &im.rgba[4 * i];
    e.pixels[i] = (u32{p[0]} << 24) | (u32{p[1]} << 16) | (u32{p[2]} << 8) | 255;
  }
  for (auto _ : state) {
    if (HOLVA_RestoreTexture(s.dev, &e) != 0) state.SkipWithError("restore");
  }
  if (e.surface) e.surface->Release();
  e.surface = nullptr;
  HOLVA_DestroyTexture(&e);
}
BENCHMARK(RestoreWithMipmaps)->Unit(benchmark::kMillisecond);

// Collects the real time per iteration of every run, to print the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && !r.error_occurred)
        times_[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatios() const {
    for (size_t i = 0; i < Images().size(); ++i) {
      const std::string suffix = "/" + std::to_string(i);
      const auto ours = times_.find("Ours" + suffix), theirs = times_.find("Libpng" + suffix);
      if (ours == times_.end() || theirs == times_.end()) continue;
      std::printf("%-12s ours %8.3f ms  libpng %8.3f ms  ours/libpng %.2f\n", Images()[i].name, ours->second,
                  theirs->second, ours->second / theirs->second);
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
