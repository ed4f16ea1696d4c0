// The movie player over a movie written by its own encoder: frames come back in order with
// their times, the picture is fitted whole, and files it cannot play give null.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/fs/fs.h"
#include "platform/movie/movie.h"
#include "tests/support/temp_dir.h"

namespace mv = platform::movie;

namespace {

// Frame f: a flat colour whose red channel is 20 * f.
std::vector<std::vector<u32>> Frames(int count, int w, int h) {
  std::vector<std::vector<u32>> frames;
  for (int f = 0; f < count; ++f) frames.emplace_back(static_cast<size_t>(w) * h, (static_cast<u32>(20 * f) << 16) | 0x4080);
  return frames;
}

int Channel(u32 c, int shift) { return static_cast<int>((c >> shift) & 255); }

TEST(Movie, FitKeepsTheWholePicture) {
  struct Case {
    s32 pw, ph, w, h, x, y, dw, dh;
  } cases[] = {
      {320, 240, 640, 480, 0, 0, 640, 480},   // same shape
      {320, 240, 648, 552, 0, 33, 648, 486},  // bars above and below
      {320, 240, 800, 480, 80, 0, 640, 480},  // bars left and right
      {320, 240, 0, 480, 0, 0, 0, 0},         // nothing to draw into
  };
  for (const Case& c : cases) {
    s32 r[4];
    mv::FitRect(c.pw, c.ph, c.w, c.h, r);
    EXPECT_EQ(r[0], c.x) << c.w << "x" << c.h;
    EXPECT_EQ(r[1], c.y) << c.w << "x" << c.h;
    EXPECT_EQ(r[2], c.dw) << c.w << "x" << c.h;
    EXPECT_EQ(r[3], c.dh) << c.w << "x" << c.h;
  }
}

// The game folder of a test, given back at its end.
class GameFolder {
 public:
  explicit GameFolder(const orv_test::TempDir& dir) : saved_(platform::fs::GameDirectory()) {
    platform::fs::SetGameDirectory(dir.path().string());
  }
  ~GameFolder() { platform::fs::SetGameDirectory(saved_); }

 private:
  std::string saved_;
};

TEST(Movie, EncodedFramesDecodeInOrderAndScaleWithBars) {
  orv_test::TempDir dir;
  const GameFolder game(dir);
  const std::string path = (dir / "m.avi").string();
  std::string error;
  ASSERT_TRUE(mv::WriteMovie(path, 64, 48, 25, Frames(6, 64, 48), &error)) << error;
  mv::Movie* m = mv::Open("M.AVI");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(mv::Width(m), 64);
  EXPECT_EQ(mv::Height(m), 48);
  std::vector<double> times;
  std::vector<int> reds;
  std::vector<u32> px(100 * 100);
  double t = 0;
  while (mv::NextFrame(m, &t)) {
    times.push_back(t);
    mv::DrawFrame(m, px.data(), 100, 100, 100);
    reds.push_back(Channel(px[50 * 100 + 50], 16));
    EXPECT_EQ(px[0], 0u) << "the bar above the picture is black";
    EXPECT_EQ(px[99 * 100 + 99], 0u);
  }
  mv::Close(m);
  ASSERT_EQ(times.size(), 6u);
  for (size_t i = 0; i < times.size(); ++i) {
    EXPECT_NEAR(times[i], 40.0 * i, 0.5);
    EXPECT_NEAR(reds[i], 20 * static_cast<int>(i), 6) << "frame " << i;
  }
  // The same frames give the same bytes.
  const std::string again = (dir / "n.avi").string();
  ASSERT_TRUE(mv::WriteMovie(again, 64, 48, 25, Frames(6, 64, 48), &error));
  EXPECT_EQ(dir.Read("m.avi"), dir.Read("n.avi"));
}

TEST(Movie, FilesThatCannotBePlayedGiveNull) {
  orv_test::TempDir dir;
  const GameFolder game(dir);
  dir.Put("junk.avi", "RIFF this is no movie at all");
  dir.Put("misc/x");
  EXPECT_EQ(mv::Open("missing.avi"), nullptr);
  EXPECT_EQ(mv::Open("junk.avi"), nullptr);
  EXPECT_EQ(mv::Open("misc"), nullptr);  // a folder
  EXPECT_FALSE(mv::NextFrame(nullptr, nullptr));
  std::string error;
  EXPECT_FALSE(mv::WriteMovie((dir / "odd.avi").string(), 63, 48, 25, Frames(1, 63, 48), &error));
  EXPECT_FALSE(error.empty());
}

TEST(Movie, OnlyTheOpenedFilesOwnBytesArePlayed) {
  // A movie outside the game folder, and lists inside it that name that movie: none of
  // them plays, however the list is spelt, nor does the movie by its own path; the movie
  // itself plays from the game folder, under any name, and from bytes.
  orv_test::TempDir outside, game;
  const GameFolder folder(game);
  const std::string far = (outside / "far.avi").string();
  std::string error;
  ASSERT_TRUE(mv::WriteMovie(far, 32, 24, 25, Frames(3, 32, 24), &error)) << error;
  const std::vector<unsigned char> avi = outside.Read("far.avi");
  game.Put("misc/list.m3u8", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1.0,\n" + far + "\n#EXT-X-ENDLIST\n");
  game.Put("misc/list.ffconcat", "ffconcat version 1.0\nfile '" + far + "'\n");
  game.Put("misc/list.avi", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1.0,\n" + far + "\n#EXT-X-ENDLIST\n");
  game.Write("misc/renamed.txt", avi);
  const std::string climbed = "..\\" + outside.path().filename().string() + "\\far.avi";
  for (const std::string& list : {std::string("misc\\list.m3u8"), std::string("misc\\LIST.FFCONCAT"),
                                  std::string("misc\\list.avi"), far, climbed}) {
    mv::Movie* m = mv::Open(list);
    EXPECT_EQ(m, nullptr) << list;
    mv::Close(m);
  }
  int frames = 0;
  for (mv::Movie* m : {mv::Open("misc\\renamed.txt"), mv::OpenBytes(avi.data(), avi.size())}) {
    ASSERT_NE(m, nullptr);
    while (mv::NextFrame(m, nullptr)) ++frames;
    mv::Close(m);
  }
  EXPECT_EQ(frames, 6);
  EXPECT_EQ(mv::OpenBytes(avi.data(), 100), nullptr) << "a cut header";
  EXPECT_EQ(mv::OpenBytes(nullptr, 0), nullptr);
}

}  // namespace
