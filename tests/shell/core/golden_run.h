// Runs of the real program on a copy of the sample game with the fixed frame step, injected
// input and captured frames, and their comparison with golden frames under
// tests/shell/core/golden/ (ORV_UPDATE_GOLDEN=1 writes them; a mismatch keeps the frame in
// <build>/golden-failures/).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/capture/capture.h"
#include "tests/support/temp_dir.h"

namespace golden_run {
namespace stdfs = std::filesystem;

// A presented frame of a run to capture, by number, with the name of its golden frame.
struct Chosen {
  int frame;
  const char* name;
  bool golden;  // compared with a golden frame
};

// The fraction of pixels in the rectangle that are not black.
inline double LitFraction(const std::vector<u32>& px, u32 w, const u32 (&r)[4]) {
  u32 lit = 0, all = 0;
  for (u32 y = r[1]; y < r[3]; ++y)
    for (u32 x = r[0]; x < r[2]; ++x, ++all) lit += (px[y * w + x] & 0xFFFFFFu) != 0;
  return all ? static_cast<double>(lit) / all : 0.0;
}

inline std::vector<u8> Slurp(const stdfs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<u8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// inputs: the injected input of the run (ORV_INPUT_AT_FRAMES), none when empty; env: more
// settings of the environment ("NAME=value ..."), none when empty.
template <size_t N>
bool RunGame(const stdfs::path& dir, const Chosen (&frames)[N], const std::string& inputs = "",
             const std::string& env = "") {
  std::string list;
  for (const Chosen& c : frames) list += (list.empty() ? "" : ",") + std::to_string(c.frame);
  const std::string cmd = "cd '" + dir.string() + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ORV_HEADLESS=1 " +
                          (inputs.empty() ? "" : "ORV_INPUT_AT_FRAMES='" + inputs + "' ") +
                          (env.empty() ? "" : env + " ") +
                          "ORV_FIXED_FRAME_MS=40 ORV_CAPTURE_FRAMES=" + list + " ORV_CAPTURE_DIR='" + dir.string() +
                          "' ORV_CLOSE_AFTER_FRAMES=" + std::to_string(frames[N - 1].frame + 10) + " '" +
                          ORV_BINARY_DIR + "/bin/orv' > run.log 2>&1";
  return std::system(cmd.c_str()) == 0;
}

inline std::string Name(int frame) {
  char n[32];
  std::snprintf(n, sizeof(n), "frame_%05d.png", frame);
  return n;
}

inline bool Decode(const std::vector<u8>& png, u32* w, u32* h, std::vector<u32>* px) {
  return platform::capture::DecodePng(png, w, h, px);
}

// Compares a captured frame with its golden frame (or writes it under ORV_UPDATE_GOLDEN=1).
inline void ExpectGolden(const orv_test::TempDir& run, const Chosen& c, const std::vector<u8>& got,
                  const std::vector<u32>& px, u32 w, u32 h) {
  const stdfs::path want_path = stdfs::path(ORV_SOURCE_DIR) / "tests/shell/core/golden" / (std::string(c.name) + ".png");
  const char* update = std::getenv("ORV_UPDATE_GOLDEN");
  if (update && std::strcmp(update, "1") == 0) {
    std::ofstream(want_path, std::ios::binary).write(reinterpret_cast<const char*>(got.data()),
                                                      static_cast<std::streamsize>(got.size()));
    return;
  }
  std::vector<u32> want;
  u32 gw = 0, gh = 0;
  const bool have = Decode(Slurp(want_path), &gw, &gh, &want);
  const bool same = have && gw == w && gh == h && want == px;
  if (!same) {
    const stdfs::path failures = stdfs::path(ORV_BINARY_DIR) / "golden-failures";
    stdfs::create_directories(failures);
    stdfs::copy_file(run.path() / Name(c.frame), failures / (std::string(c.name) + ".png"),
                     stdfs::copy_options::overwrite_existing);
  }
  EXPECT_TRUE(have) << "missing " << want_path << " (run with ORV_UPDATE_GOLDEN=1)";
  EXPECT_TRUE(same) << "differs from " << want_path;
}

// The captured frame of the run: its PNG bytes and pixels, at the window's size as created
// (the sample configuration is windowed).
struct Frame {
  std::vector<u8> png;
  std::vector<u32> px;
  u32 w = 0, h = 0;
};
inline void ReadFrame(const orv_test::TempDir& run, int frame, Frame* out) {
  out->png = run.Read(Name(frame));
  ASSERT_FALSE(out->png.empty()) << "frame " << frame << " was not captured\n" << run.Slurp("run.log");
  ASSERT_TRUE(Decode(out->png, &out->w, &out->h, &out->px));
  ASSERT_EQ(out->w, 648u);
  ASSERT_EQ(out->h, 552u);
}

// The pixels of the rectangle (x0, y0, x1, y1) that differ between two frames of one size.
inline u32 Differing(const Frame& a, const Frame& b, const u32 (&r)[4]) {
  u32 n = 0;
  for (u32 y = r[1]; y < r[3]; ++y)
    for (u32 x = r[0]; x < r[2]; ++x) n += a.px[y * a.w + x] != b.px[y * b.w + x];
  return n;
}

}  // namespace golden_run
