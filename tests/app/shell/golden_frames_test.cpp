// The running game's frames on a fixed clock step: chosen presented frames of the start-up
// sequence, written by the frame capture, compare exactly with the golden frames under
// tests/app/shell/golden/ (ORV_UPDATE_GOLDEN=1 writes them; a mismatch keeps the frame in
// <build>/golden-failures/). The same run twice gives the same frames.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/capture/capture.h"
#include "tests/support/temp_dir.h"

namespace {
namespace stdfs = std::filesystem;

// Frames at 40 ms each: the set-up's frames, the movie's 75 frames, then the start logo
// and the maker's logo for just over 3.6 s each.
struct Chosen {
  int frame;
  const char* name;
  bool golden;  // compared with a golden frame
} const kFrames[] = {{10, "startup_movie_early", true}, {40, "startup_movie", true},
                     {120, "startup_maker_logo", false}, {210, "startup_level", false}};

std::vector<u8> Slurp(const stdfs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<u8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool RunGame(const stdfs::path& dir) {
  std::string list;
  for (const Chosen& c : kFrames) list += (list.empty() ? "" : ",") + std::to_string(c.frame);
  const std::string cmd = "cd '" + dir.string() + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ORV_HEADLESS=1 " +
                          "ORV_FIXED_FRAME_MS=40 ORV_CAPTURE_FRAMES=" + list + " ORV_CAPTURE_DIR='" + dir.string() +
                          "' ORV_CLOSE_AFTER_FRAMES=300 '" + ORV_BINARY_DIR + "/bin/orv' > run.log 2>&1";
  return std::system(cmd.c_str()) == 0;
}

std::string Name(int frame) {
  char n[32];
  std::snprintf(n, sizeof(n), "frame_%05d.png", frame);
  return n;
}

TEST(GoldenFrames, TheStartUpSequenceDrawsTheSameFrames) {
  orv_test::TempDir a, b;
  for (orv_test::TempDir* d : {&a, &b}) {
    stdfs::copy(stdfs::path(ORV_BINARY_DIR) / "sample-game", d->path(), stdfs::copy_options::recursive);
    ASSERT_TRUE(RunGame(d->path())) << d->Slurp("run.log");
  }
  // After the logos the start-up level's files are read.
  EXPECT_NE(a.Slurp("run.log").find("LOADLEVEL start"), std::string::npos);
  EXPECT_EQ(a.Slurp("run.log").find("Unable to find"), std::string::npos) << a.Slurp("run.log");
  const char* update = std::getenv("ORV_UPDATE_GOLDEN");
  const stdfs::path golden = stdfs::path(ORV_SOURCE_DIR) / "tests/app/shell/golden";
  std::vector<u32> movie_pixels;
  for (const Chosen& c : kFrames) {
    SCOPED_TRACE(c.name);
    const std::vector<u8> got = a.Read(Name(c.frame));
    ASSERT_FALSE(got.empty()) << "frame " << c.frame << " was not captured\n" << a.Slurp("run.log");
    u32 w = 0, h = 0;
    std::vector<u32> px;
    ASSERT_TRUE(platform::capture::DecodePng(got, &w, &h, &px));
    // The sample configuration is windowed: the frames have the window's size as created.
    EXPECT_EQ(w, 648u);
    EXPECT_EQ(h, 552u);
    std::vector<u32> again;
    u32 w2, h2;
    ASSERT_TRUE(platform::capture::DecodePng(b.Read(Name(c.frame)), &w2, &h2, &again));
    EXPECT_TRUE(px == again) << "two runs differ";
    if (c.frame == 40) movie_pixels = px;
    if (c.frame > 40) {
      EXPECT_FALSE(px == movie_pixels) << "the movie is over by frame " << c.frame;
    }
    if (!c.golden) continue;
    const stdfs::path want_path = golden / (std::string(c.name) + ".png");
    if (update && std::strcmp(update, "1") == 0) {
      std::ofstream(want_path, std::ios::binary).write(reinterpret_cast<const char*>(got.data()),
                                                        static_cast<std::streamsize>(got.size()));
      continue;
    }
    std::vector<u32> want;
    u32 gw = 0, gh = 0;
    const bool have = platform::capture::DecodePng(Slurp(want_path), &gw, &gh, &want);
    const bool same = have && gw == w && gh == h && want == px;
    if (!same) {
      const stdfs::path failures = stdfs::path(ORV_BINARY_DIR) / "golden-failures";
      stdfs::create_directories(failures);
      stdfs::copy_file(a.path() / Name(c.frame), failures / (std::string(c.name) + ".png"),
                       stdfs::copy_options::overwrite_existing);
    }
    EXPECT_TRUE(have) << "missing " << want_path << " (run with ORV_UPDATE_GOLDEN=1)";
    EXPECT_TRUE(same) << "differs from " << want_path;
  }
}

}  // namespace
