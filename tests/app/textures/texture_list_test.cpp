// The texture list's main paths: blank entries, lookup by substring, CreateTex on a listed
// path, deletion by flags, the dump, and the name taken behind the root prefix.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/textures/texture.h"
#include "platform/base/log.h"
#include "platform/fs/fs.h"
#include "tests/support/temp_dir.h"
#include "tools/make-sample-game/image_writers.h"

namespace {

class TextureList : public ::testing::Test {
 protected:
  void TearDown() override { Tex_DeleteAll(); }
  static TEXTURE_ENTRY* Blank(const char* name, s32 w = 8, s32 h = 4, u32 flags = 0) {
    EXPECT_EQ(Tex_CreateBlank(name, w, h, 0, flags, nullptr, 0), 0) << name;
    return HOLVA_GetTextureList();  // new entries go to the front
  }
};

TEST_F(TextureList, BlankEntriesAreFoundBySubstringNewestFirst) {
  TEXTURE_ENTRY* a = Blank("graph\\wall.bmp");
  EXPECT_STREQ(a->path, "GRAPH\\WALL.BMP");
  EXPECT_EQ(a->bits_per_pixel, 32);
  EXPECT_EQ(Tex_CreateBlank("GRAPH\\WALL.BMP", 1, 1, 0, 0, nullptr, 0), E_FAIL);
  EXPECT_EQ(Tex_CreateBlank(nullptr, 1, 1, 0, 0, nullptr, 0), E_INVALIDARG);
  TEXTURE_ENTRY* b = Blank("WALL.BMP");
  EXPECT_EQ(HOLVA_FindTextureInPath("C:\\GAME\\GRAPH\\WALL.BMP"), b);  // newest first
  EXPECT_EQ(HOLVA_FindTextureInPath("graph\\wall.bmp"), nullptr);      // case counts
  char lower[] = "x\\graph\\wall.bmp";
  EXPECT_EQ(HOLVA_FindTexture(lower), b);
  EXPECT_STREQ(lower, "X\\GRAPH\\WALL.BMP");
  EXPECT_TRUE(HOLVA_IsTextureValid(a));
  HOLVA_DeleteTexture(b);
  EXPECT_FALSE(HOLVA_IsTextureValid(b));
  EXPECT_EQ(HOLVA_FindTextureInPath("C:\\GAME\\GRAPH\\WALL.BMP"), a);
}

TEST_F(TextureList, CreateTexAnswersTheListedEntryAndNullForAnUndecodableImage) {
  TEXTURE_ENTRY* a = Blank("ROCK.BMP");
  char path[] = "c:\\game\\rock.bmp";
  EXPECT_EQ(CreateTex(path, "C:\\GAME\\", 3, 0x20, 2), a);
  EXPECT_STREQ(path, "c:\\game\\rock.bmp");  // the caller's string is never written
  EXPECT_EQ(a->creation_flags, 0u);  // the second call's flags are ignored
  char missing[] = "c:\\game\\none.bmp";
  EXPECT_EQ(CreateTex(missing, "C:\\GAME\\", 0, 0, 0), nullptr);
  EXPECT_EQ(HOLVA_FindTextureInPath("C:\\GAME\\NONE.BMP"), nullptr);  // it left the list again
  EXPECT_EQ(CreateTex(nullptr, nullptr, 0, 0, 0), nullptr);
}

// A texture whose image cannot be read is named once in the log, however often it is asked for.
TEST_F(TextureList, AnImageThatCannotBeReadIsNamedOnce) {
  static int run = 0;  // a name of its own each time the test runs in the process
  const std::string name = "unread_once_" + std::to_string(++run) + ".bmp";
  std::vector<std::string> said;
  plog::Sink previous = plog::SetSink([&](plog::Level, std::string_view text) {
    if (text.find(name) != std::string_view::npos) said.emplace_back(text);
  });
  for (int i = 0; i < 3; ++i) {
    std::string path = "c:\\game\\" + name;
    EXPECT_EQ(CreateTex(path.data(), "C:\\GAME\\", 0, 0, 0), nullptr);
  }
  plog::SetSink(previous);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find("cannot be read"), std::string::npos) << said[0];
}

// A BMP or TGA the readers refuse leaves one line naming the file and the reason, and no entry.
TEST_F(TextureList, ARefusedBmpOrTgaIsNamedInTheLogAndLeavesNoEntry) {
  orv_test::TempDir dir;
  const std::string saved = platform::fs::GameDirectory();
  platform::fs::SetGameDirectory(dir.path().string());
  BMP_OPTIONS rle;
  rle.bits = 8;
  rle.compression = 1;
  // Names of their own each time the test runs in the process: each file is named once.
  static int run = 0;
  const std::string rle_name = "RLE" + std::to_string(++run) + ".BMP", cut_name = "CUT" + std::to_string(run) + ".TGA";
  dir.Write(rle_name, SAMPLE_WriteBmp(SAMPLE_MakePattern(4, 4, 1), rle));
  std::vector<u8> tga = SAMPLE_WriteTga(SAMPLE_MakePattern(4, 4, 1), TGA_OPTIONS{});
  tga.resize(40);
  dir.Write(cut_name, tga);
  std::vector<std::string> lines;
  plog::SetSink([&](plog::Level level, std::string_view text) {
    if (level >= plog::Level::Info) lines.emplace_back(text);
  });
  for (const std::string& name : {rle_name, cut_name}) {
    SCOPED_TRACE(name);
    for (int attempt = 0; attempt < 2; ++attempt) {  // asked for again: nothing more is said
      lines.clear();
      std::string path = platform::fs::CurrentDirectoryGamePath() + name;
      EXPECT_EQ(CreateTex(path.data(), nullptr, 0, 0, 0), nullptr);
      ASSERT_EQ(lines.size(), attempt == 0 ? 1u : 0u);
      if (attempt == 0) EXPECT_NE(lines[0].find(name + " is refused: "), std::string::npos) << lines[0];
    }
  }
  plog::SetSink(nullptr);
  platform::fs::SetGameDirectory(saved);
}

TEST_F(TextureList, NameSkipsTheRootPrefixLength) {
  struct Case {
    const char* path;
    const char* root;
    const char* name;
  };
  const Case cases[] = {{"C:\\GAME\\A.BMP", "C:\\GAME\\", "A.BMP"},
                        {"C:\\GAME\\A.BMP", nullptr, "C:\\GAME\\A.BMP"},
                        {"A.BMP", "C:\\A\\VERY\\LONG\\ROOT\\", ""}};
  for (const Case& c : cases) {
    TEXTURE_ENTRY e;
    char path[64];
    std::strcpy(path, c.path);
    HOLVA_ConstructTexture(&e, path, c.root, 0, TEX_CREATE_PRIVATE);
    EXPECT_STREQ(e.name, c.name) << c.path;
    EXPECT_FALSE(HOLVA_IsTextureValid(&e));
    HOLVA_DestroyTexture(&e);
  }
  // An empty name matches no path.
  EXPECT_EQ(HOLVA_FindTextureInPath("ANY"), nullptr);
}

TEST_F(TextureList, DeleteByFlagsTakesExactlyTheLevelTextures) {
  TEXTURE_ENTRY* a = Blank("A");
  TEXTURE_ENTRY* b = Blank("B");
  TEXTURE_ENTRY* c = Blank("C");
  TEXTURE_ENTRY* d = Blank("D");
  a->system_flags = c->system_flags = d->system_flags = TEX_SYSTEM_LEVEL;
  HOLVA_DeleteTexturesByFlags(0);
  EXPECT_TRUE(HOLVA_IsTextureValid(a));
  HOLVA_DeleteTexturesByFlags(TEX_SYSTEM_LEVEL);
  EXPECT_EQ(HOLVA_GetTextureList(), b);
  EXPECT_EQ(b->next, nullptr);
  Tex_DeleteAll();
  EXPECT_EQ(HOLVA_GetTextureList(), nullptr);
}

TEST_F(TextureList, DumpListsEntriesAndCountsMipmapBytes) {
  Blank("MAPS\\ICON.BMP", 4, 4, TEX_CREATE_NO_MIPMAPS);  // 64 bytes, no mipmaps
  Blank("MAPS\\WALL.BMP", 8, 8);                         // 256 bytes with mipmaps
  std::string text;
  s32 total = 0, mip = 0;
  EXPECT_EQ(HOLVA_DumpTextureList(&text, &total, &mip), 2);
  EXPECT_EQ(text, "  1 MAPS\\WALL.BMP 8x8x32 0 MIP WALL\r\n  2 MAPS\\ICON.BMP 4x4x32 0 ICON\r\n");
  EXPECT_EQ(total, 320);
  EXPECT_EQ(mip, 64 + 32 + 21 + 16 + 12);
  EXPECT_EQ(HOLVA_DumpTextureList(nullptr, &total, &mip), 2);
}

}  // namespace
