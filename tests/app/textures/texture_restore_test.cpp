// Textures loaded from files of a temporary game directory and restored on the software
// device: the lookup order, the refinement lists, and the surfaces the restore makes
// (sizes, formats, colour keys, mip levels, edge extension, halos).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/base/config_values.h"
#include "app/base/root_directory.h"
#include "app/sys/paths.h"
#include "app/textures/texture.h"
#include "platform/base/log.h"
#include "platform/d3d/device_common.h"
#include "platform/fs/fs.h"
#include "platform/window/msgbox.h"
#include "tests/platform/d3d/scene.h"
#include "tests/support/temp_dir.h"
#include "tools/make-sample-game/image_writers.h"

namespace {

using namespace platform::ddraw;

std::string Str(const std::vector<u8>& v) { return std::string(v.begin(), v.end()); }

SAMPLE_IMAGE Solid(int w, int h, u8 r, u8 g, u8 b, u8 a = 255) {
  SAMPLE_IMAGE im;
  im.width = w;
  im.height = h;
  im.rgba.resize(4 * static_cast<size_t>(w) * h);
  for (size_t i = 0; i < im.rgba.size(); i += 4) {
    im.rgba[i] = r;
    im.rgba[i + 1] = g;
    im.rgba[i + 2] = b;
    im.rgba[i + 3] = a;
  }
  return im;
}

class Textures : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(tmp_ / "game");
    platform::fs::SetGameDirectory((tmp_ / "game").string());
    saved_root_ = KREPA_RootDirectory;
    KREPA_RootDirectory = PathStandardize(platform::fs::CurrentDirectoryGamePath());
  }
  void TearDown() override {
    Tex_DeleteAll();
    KREPA_RootDirectory = saved_root_;
    g_menu_driven.texture_reduction = 0;
    holva_bump_mode = 0;
  }
  void Put(std::string rel, const std::vector<u8>& bytes) { PutText(std::move(rel), Str(bytes)); }
  void PutText(std::string rel, const std::string& text) {
    for (char& c : rel)
      if (c == '\\') c = '/';
    tmp_.Put("game/" + rel, text);
    platform::fs::InvalidateCache();
  }
  TEXTURE_ENTRY* Load(const char* rel) { return HOLVA_LoadTextureNoRefinement(rel, 1); }
  TEXTURE_ENTRY* Restored(const char* rel) {
    TEXTURE_ENTRY* e = Load(rel);
    EXPECT_NE(e, nullptr) << rel;
    if (e) {
      EXPECT_EQ(HOLVA_RestoreTexture(scene_.dev, e), 0) << rel;
    }
    return e;
  }
  static u32 Pixel(IDirectDrawSurface7* s, u32 x, u32 y) {
    DDSURFACEDESC2 d;
    EXPECT_EQ(s->Lock(nullptr, &d, DDLOCK_READONLY | DDLOCK_WAIT, nullptr), 0);
    const u8* p = static_cast<u8*>(d.lpSurface) + d.lPitch * static_cast<s32>(y) + x * (d.ddpfPixelFormat.dwRGBBitCount / 8);
    const u32 v = d.ddpfPixelFormat.dwRGBBitCount == 16 ? (p[0] | (p[1] << 8)) : (p[0] | (p[1] << 8) | (p[2] << 16) | (p[3] << 24));
    s->Unlock(nullptr);
    return v;
  }
  static std::vector<u32> MipSizes(IDirectDrawSurface7* s) {
    std::vector<u32> sizes;
    s->AddRef();
    while (s) {
      DDSURFACEDESC2 d;
      s->GetSurfaceDesc(&d);
      sizes.push_back(d.dwWidth * 10000 + d.dwHeight);
      DDSCAPS2 caps;
      caps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_MIPMAP;
      IDirectDrawSurface7* next = nullptr;
      if (s->GetAttachedSurface(&caps, &next) != 0) next = nullptr;
      s->Release();
      s = next;
    }
    return sizes;
  }

  orv_test::TempDir tmp_{"orv_tex"};
  std::string saved_root_;
  scene::Scene scene_{64, 64, PixelKind::RGB565, PixelKind::Z16};
};

TEST_F(Textures, ImageLookupOrderAndFailures) {
  Put("graph\\wall.tga", SAMPLE_WriteTga(Solid(4, 4, 200, 10, 10), TGA_OPTIONS{}));
  TEXTURE_ENTRY* e = Load("graph\\wall.tga");
  ASSERT_NE(e, nullptr);
  EXPECT_FALSE(e->pixels.empty());
  EXPECT_EQ(e->bits_per_pixel, 32);
  HOLVA_DeleteTexture(e);
  // A JPEG of the same name wins over the named TGA, and a loose PNG over both.
  Put("graph\\wall.jpg", SAMPLE_WriteJpeg(Solid(8, 8, 10, 200, 10), 90, false));
  e = Load("graph\\wall.tga");
  ASSERT_NE(e, nullptr);
  EXPECT_NE(e->jpeg_decoder, nullptr);
  EXPECT_EQ(e->bits_per_pixel, 24);
  HOLVA_DeleteTexture(e);
  PNG_OPTIONS o;
  o.colour_type = 6;
  Put("graph\\wall.png", SAMPLE_WritePng(Solid(2, 3, 10, 10, 200, 100), o));
  e = Load("graph\\wall.tga");
  ASSERT_NE(e, nullptr);
  EXPECT_FALSE(e->png_data.empty());
  EXPECT_EQ(e->width, 2);
  EXPECT_EQ(e->has_alpha, 1u);
  // Nothing decodable: a 4-bit BMP, an unknown extension, a path without a dot, damage.
  std::vector<u8> four = SAMPLE_WriteBmp(Solid(4, 4, 1, 2, 3), BMP_OPTIONS{});
  four[28] = 4;
  Put("graph\\four.bmp", four);
  EXPECT_EQ(Load("graph\\four.bmp"), nullptr);
  Put("graph\\x.dds", {1, 2, 3});
  EXPECT_EQ(Load("graph\\x.dds"), nullptr);
  EXPECT_EQ(Load("graph\\nodot"), nullptr);
  Put("graph\\bad.tga", {0, 0, 2, 0});
  EXPECT_EQ(Load("graph\\bad.tga"), nullptr);
  EXPECT_EQ(HOLVA_FindTextureInPath("FOUR.BMP"), nullptr);
}

TEST_F(Textures, PngRulesThroughTheLookup) {
  // Beside each PNG a red BMP of the same name, taken only when the PNG is refused.
  auto beside = [this](const char* rel) { Put(rel, SAMPLE_WriteBmp(Solid(4, 4, 255, 0, 0), BMP_OPTIONS{})); };
  // Four bits of grey: the PNG is taken, with its size, and shows no image.
  PNG_OPTIONS four;
  four.colour_type = 0;
  four.depth = 4;
  Put("graph\\obj3d\\four.png", SAMPLE_WritePng(Solid(8, 8, 255, 255, 255), four));
  beside("graph\\obj3d\\four.bmp");
  TEXTURE_ENTRY* e = Restored("graph\\obj3d\\four.bmp");
  ASSERT_NE(e, nullptr);
  EXPECT_FALSE(e->png_data.empty());
  EXPECT_EQ(e->width, 8);
  EXPECT_EQ(Pixel(e->surface, 3, 3), 0u) << "no image written";
  // Interlaced: refused, the search goes on to the BMP.
  PNG_OPTIONS laced;
  laced.interlace = 1;
  Put("graph\\obj3d\\laced.png", SAMPLE_WritePng(Solid(8, 8, 0, 0, 255), laced));
  beside("graph\\obj3d\\laced.bmp");
  e = Restored("graph\\obj3d\\laced.bmp");
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->png_data.empty());
  EXPECT_EQ(Pixel(e->surface, 1, 1), 0xF800u) << "the BMP's red";
  // A palette with a tRNS chunk: opaque, no alpha in the surface.
  PNG_OPTIONS clear;
  clear.colour_type = 3;
  clear.palette = {0, 0, 255, 0, 255, 0};
  clear.transparency = {0, 0};
  Put("graph\\obj3d\\clear.png", SAMPLE_WritePng(Solid(8, 8, 0, 0, 255), clear));
  e = Restored("graph\\obj3d\\clear.bmp");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->has_alpha, 0u);
  DDPIXELFORMAT pf;
  e->surface->GetPixelFormat(&pf);
  EXPECT_EQ(pf.dwFlags & DDPF_ALPHAPIXELS, 0u);
  EXPECT_EQ(Pixel(e->surface, 1, 1), 0x001Fu);
}

TEST_F(Textures, CorruptJpegShowsItsBoxAfterTheCallAndTheSearchGoesOn) {
  std::vector<std::string> boxes;
  auto previous = platform::window::SetMessageBoxHook([&](const platform::window::MessageBoxRequest& r) {
    boxes.push_back(r.caption + "|" + r.text);
    return platform::window::IDOK;
  });
  std::vector<u8> jpeg = SAMPLE_WriteJpeg(Solid(8, 8, 10, 200, 10), 90, false);
  jpeg.resize(40);  // the header is cut inside its tables
  Put("graph\\door.jpg", jpeg);
  Put("graph\\door.bmp", SAMPLE_WriteBmp(Solid(4, 4, 1, 2, 3), BMP_OPTIONS{}));
  TEXTURE_ENTRY* e = Load("graph\\door.bmp");
  platform::window::SetMessageBoxHook(previous);
  ASSERT_NE(e, nullptr);
  EXPECT_NE(e->bitmap, nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind("HOLVA JPEG Error|truc zarb: ", 0), 0u) << boxes[0];
  // The box shows libjpeg's message with its numbers, not the message's template.
  std::vector<u8> twelve = SAMPLE_WriteJpeg(Solid(8, 8, 10, 200, 10), 90, false);
  for (size_t i = 2; i + 4 < twelve.size(); ++i)
    if (twelve[i] == 0xFF && twelve[i + 1] == 0xC0) {
      twelve[i + 4] = 12;  // the frame's sample precision
      break;
    }
  Put("graph\\gate.jpg", twelve);
  Put("graph\\gate.bmp", SAMPLE_WriteBmp(Solid(4, 4, 1, 2, 3), BMP_OPTIONS{}));
  previous = platform::window::SetMessageBoxHook([&](const platform::window::MessageBoxRequest& r) {
    boxes.push_back(r.caption + "|" + r.text);
    return platform::window::IDOK;
  });
  EXPECT_NE(Load("graph\\gate.bmp"), nullptr);
  platform::window::SetMessageBoxHook(previous);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1], "HOLVA JPEG Error|truc zarb: Unsupported JPEG data precision 12");
}

TEST_F(Textures, PngsThatFailLeaveALineInTheLog) {
  std::vector<std::string> lines;
  auto previous = plog::SetSink([&](plog::Level, std::string_view text) { lines.emplace_back(text); });
  // Refused by the chunk walk: the BMP of the same name is taken, and the log says why.
  std::vector<u8> cut = SAMPLE_WritePng(Solid(4, 4, 10, 20, 30), PNG_OPTIONS{});
  cut.resize(cut.size() - 12);  // no IEND
  Put("graph\\cut.png", cut);
  Put("graph\\cut.bmp", SAMPLE_WriteBmp(Solid(4, 4, 1, 2, 3), BMP_OPTIONS{}));
  TEXTURE_ENTRY* bmp = Load("graph\\cut.bmp");
  // Damaged from its first image bytes on: refused before anything of its size is made.
  std::vector<u8> first = SAMPLE_WritePng(Solid(16, 16, 10, 20, 30), PNG_OPTIONS{});
  for (size_t i = 45; i < 55; ++i) first[i] ^= 0x5A;  // inside the first IDAT
  Put("graph\\first.png", first);
  EXPECT_EQ(Load("graph\\first.png"), nullptr);
  // Damaged further in (its sixth row's filter): taken, and its restore says what it could
  // not read.
  PNG_OPTIONS stored;
  stored.level = 0;
  std::vector<u8> damaged = SAMPLE_WritePng(Solid(16, 16, 10, 20, 30), stored);
  damaged[48 + 5 * (1 + 16 * 3)] = 9;  // after the IDAT's zlib and stored-block headers
  Put("graph\\damaged.png", damaged);
  TEXTURE_ENTRY* png = Load("graph\\damaged.png");
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(HOLVA_RestoreTexture(scene_.dev, png), 0);
  plog::SetSink(previous);
  ASSERT_NE(bmp, nullptr);
  EXPECT_NE(bmp->bitmap, nullptr);
  auto said = [&](const char* what) {
    for (const std::string& l : lines)
      if (l.find(what) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(said("CUT.png is not a PNG the reader takes")) << ::testing::PrintToString(lines);
  EXPECT_TRUE(said("FIRST.png is refused: its image data does not inflate")) << ::testing::PrintToString(lines);
  EXPECT_TRUE(said("DAMAGED.PNG is damaged")) << ::testing::PrintToString(lines);
}

TEST_F(Textures, CreateTexLeavesTheCallersPathAlone) {
  Put("graph\\a.bmp", SAMPLE_WriteBmp(Solid(4, 2, 50, 60, 70), BMP_OPTIONS{}));
  std::string path = KREPA_RootDirectory + "graph\\a.bmp";
  std::vector<char> buffer(path.begin(), path.end());
  buffer.push_back(0);
  TEXTURE_ENTRY* e = CreateTex(buffer.data(), KREPA_RootDirectory.c_str(), 0, 0x80, 0);
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(buffer.data(), path.c_str());
  EXPECT_STREQ(e->name, "GRAPH\\A.BMP");
  EXPECT_EQ(e->width, 4);
  EXPECT_EQ(e->bits_per_pixel, 24);
  // A reload keeps the size a BMP had at creation.
  e->width = 99;
  HOLVA_ReloadTexture(e);
  EXPECT_EQ(e->width, 99);
  EXPECT_NE(e->bitmap, nullptr);
}

TEST_F(Textures, RefinementLists) {
  const std::vector<u8> bmp = SAMPLE_WriteBmp(Solid(2, 2, 90, 90, 90), BMP_OPTIONS{});
  const std::string folder = "graph\\obj3d\\textures\\refinement\\";
  Put(folder + "detail.bmp", bmp);
  Put(folder + "fine.bmp", bmp);
  Put("graph\\wall_stone_01.bmp", bmp);
  Put("graph\\stone.bmp", bmp);
  Put("graph\\mud.bmp", bmp);
  Put("graph\\moss.bmp", bmp);
  const std::string global = "\"STONE\"\r\n\"detail\"\r\n//\r\nmoss\r\nfine\r\n//\r\nmoss\r\nNone\r\n//\r\n";
  PutText(folder + "GlobalRefinement.ini", global);
  PutText(folder + "Refinement.ini", "\"mud\"\r\n\"fine\"\r\n--\r\n\"stone\"\r\n\"fine\"\r\n--\r\n");
  TEXTURE_ENTRY* wall = HOLVA_LoadTexture("graph\\wall_stone_01.bmp", 1);
  TEXTURE_ENTRY* stone = HOLVA_LoadTexture("graph\\stone.bmp", 1);
  TEXTURE_ENTRY* mud = HOLVA_LoadTexture("graph\\mud.bmp", 1);
  TEXTURE_ENTRY* moss = HOLVA_LoadTexture("graph\\moss.bmp", 1);
  ASSERT_TRUE(wall && stone && mud && moss);
  ASSERT_NE(wall->refinement, nullptr);
  EXPECT_STREQ(PathBaseName(wall->refinement->path).c_str(), "DETAIL");
  ASSERT_NE(stone->refinement, nullptr);  // the exact entry of the second list wins
  EXPECT_STREQ(PathBaseName(stone->refinement->path).c_str(), "FINE");
  ASSERT_NE(mud->refinement, nullptr);
  EXPECT_EQ(moss->refinement, nullptr);  // "None" cleared it again
  // A first list that ends inside a group shifts the grouping of the second: its first line
  // is passed over as a third line, its second read as a key.
  PutText(folder + "GlobalRefinement.ini", "nothing\r\nfine\r\n");
  PutText(folder + "Refinement.ini", "--\r\nmoss\r\nfine\r\n");
  HOLVA_LoadRefinement(moss);
  EXPECT_NE(moss->refinement, nullptr);
  // A value that would lead out of the refinement folder is refused before it makes a path,
  // even where the file it names exists.
  Put("graph\\obj3d\\textures\\outside.bmp", bmp);
  PutText(folder + "GlobalRefinement.ini", "");
  PutText(folder + "Refinement.ini", "moss\r\n..\\outside\r\n--\r\n");
  HOLVA_LoadRefinement(moss);
  EXPECT_EQ(moss->refinement, nullptr);
}

TEST_F(Textures, SurfaceSizesByPathAndReduction) {
  const std::vector<u8> big = SAMPLE_WriteBmp(Solid(300, 200, 90, 90, 90), BMP_OPTIONS{});
  Put("graph\\obj3d\\wall.bmp", big);
  Put("graph\\interface\\panel.bmp", big);
  Put("graph\\obj3d\\square.bmp", SAMPLE_WriteBmp(Solid(64, 64, 90, 90, 90), BMP_OPTIONS{}));
  Put("graph\\obj3d\\wide.bmp", SAMPLE_WriteBmp(Solid(128, 64, 90, 90, 90), BMP_OPTIONS{}));
  Put("graph\\interface\\filled_gauge_red.bmp", SAMPLE_WriteBmp(Solid(20, 70, 90, 90, 90), BMP_OPTIONS{}));
  struct Case {
    const char* path;
    s32 reduction, w, h;
  };
  const Case cases[] = {{"graph\\obj3d\\wall.bmp", 0, 512, 256},   {"graph\\obj3d\\wall.bmp", 2, 128, 64},
                        {"graph\\obj3d\\wall.bmp", 64, 256, 128},  {"graph\\interface\\panel.bmp", 2, 512, 256},
                        {"graph\\obj3d\\square.bmp", 64, 64, 64},  {"graph\\obj3d\\wide.bmp", 64, 64, 32},
                        {"graph\\interface\\filled_gauge_red.bmp", 0, 32, 128}};
  for (const Case& c : cases) {
    g_menu_driven.texture_reduction = c.reduction;
    TEXTURE_ENTRY* e = Restored(c.path);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->surface_width, c.w) << c.path << " " << c.reduction;
    EXPECT_EQ(e->surface_height, c.h) << c.path << " " << c.reduction;
    DDSURFACEDESC2 d;
    e->surface->GetSurfaceDesc(&d);
    EXPECT_EQ(d.dwWidth, static_cast<u32>(c.w));
  }
  TEXTURE_ENTRY* panel = HOLVA_FindTextureInPath("GRAPH\\INTERFACE\\PANEL.BMP");
  EXPECT_FLOAT_EQ(panel->uv_right, 300.0f / 512 + 0.5f / 512);
  EXPECT_FLOAT_EQ(panel->uv_bottom, 200.0f / 256 + 0.5f / 256);
  EXPECT_TRUE(panel->creation_flags & TEX_CREATE_NO_MIPMAPS);
}

TEST_F(Textures, FormatsMipChainsAndPixels) {
  // Opaque TGA: 565, a chain of five levels; pixels by the packing rule.
  Put("graph\\obj3d\\red.tga", SAMPLE_WriteTga(Solid(64, 64, 255, 0, 8), TGA_OPTIONS{24, true, false}));
  TEXTURE_ENTRY* red = Restored("graph\\obj3d\\red.tga");
  DDPIXELFORMAT pf;
  red->surface->GetPixelFormat(&pf);
  EXPECT_EQ(pf.dwRBitMask, 0xF800u);
  EXPECT_EQ(pf.dwFlags & DDPF_ALPHAPIXELS, 0u);
  EXPECT_EQ(MipSizes(red->surface), (std::vector<u32>{640064, 320032, 160016, 80008, 40004}));
  EXPECT_EQ(Pixel(red->surface, 5, 5), 0xF801u);
  // A TGA with alpha: 1555.
  Put("graph\\obj3d\\glass.tga", SAMPLE_WriteTga(Solid(4, 4, 255, 255, 255, 100), TGA_OPTIONS{}));
  TEXTURE_ENTRY* glass = Restored("graph\\obj3d\\glass.tga");
  glass->surface->GetPixelFormat(&pf);
  EXPECT_EQ(pf.dwRGBAlphaBitMask, 0x8000u);
  EXPECT_EQ(pf.dwRBitMask, 0x7C00u);
  // A small texture's chain stops at 1 x 1.
  Put("graph\\obj3d\\tiny.tga", SAMPLE_WriteTga(Solid(2, 2, 40, 40, 40), TGA_OPTIONS{}));
  EXPECT_EQ(MipSizes(Restored("graph\\obj3d\\tiny.tga")->surface), (std::vector<u32>{20002, 10001}));
  // PNG and JPEG decode into the surface at restore.
  PNG_OPTIONS o;
  o.colour_type = 0;
  o.idat_size = 3;
  Put("graph\\obj3d\\grey.png", SAMPLE_WritePng(Solid(8, 8, 128, 128, 128), o));
  EXPECT_EQ(Pixel(Restored("graph\\obj3d\\grey.bmp")->surface, 3, 3), 0x8410u);
  Put("graph\\obj3d\\sky.jpg", SAMPLE_WriteJpeg(Solid(16, 16, 0, 0, 255), 95, true));
  const u32 sky = Pixel(Restored("graph\\obj3d\\sky.tga")->surface, 7, 7);
  EXPECT_GE(sky & 0x1F, 0x1Eu);
  EXPECT_LE(sky >> 11, 1u);
}

TEST_F(Textures, ColourKeysFromBlackPixels) {
  SAMPLE_IMAGE keyed = Solid(8, 8, 100, 100, 100);
  keyed.At(3, 3)[0] = keyed.At(3, 3)[1] = keyed.At(3, 3)[2] = 0;
  SAMPLE_IMAGE dark = Solid(8, 8, 5, 5, 5);
  Put("graph\\obj3d\\keyed.bmp", SAMPLE_WriteBmp(keyed, BMP_OPTIONS{}));
  Put("graph\\obj3d\\dark.bmp", SAMPLE_WriteBmp(dark, BMP_OPTIONS{}));
  Put("graph\\obj3d\\brisom.bmp", SAMPLE_WriteBmp(keyed, BMP_OPTIONS{}));
  Put("graph\\interface\\icon.bmp", SAMPLE_WriteBmp(keyed, BMP_OPTIONS{}));
  holva_bump_mode = 1;
  TEXTURE_ENTRY* k = Restored("graph\\obj3d\\keyed.bmp");
  EXPECT_EQ(k->colour_keyed, 1);
  EXPECT_EQ(k->keyed_without_bias, 0);
  EXPECT_EQ(k->bump_surface, nullptr);  // a colour-keyed texture loses its bump
  DDCOLORKEY key;
  EXPECT_EQ(k->surface->GetColorKey(DDCKEY_SRCBLT, &key), 0);
  TEXTURE_ENTRY* d = Restored("graph\\obj3d\\dark.bmp");
  EXPECT_EQ(d->colour_keyed, 0);  // raised to 15 first
  ASSERT_NE(d->bump_surface, nullptr);
  EXPECT_EQ(Pixel(d->bump_surface, 1, 1), 1u << 5);  // (8 + 12 + 8) / 6 = 4: green only
  EXPECT_EQ(Restored("graph\\obj3d\\brisom.bmp")->colour_keyed, 0);
  TEXTURE_ENTRY* icon = Restored("graph\\interface\\icon.bmp");
  EXPECT_EQ(icon->colour_keyed, 1);
  EXPECT_EQ(icon->keyed_without_bias, 1);
}

// A device that reports other capabilities: square-only textures, the hardware identifier,
// or texture formats without any 16-bit RGB one.
class OtherDevice final : public platform::d3d::CDeviceCommon {
 public:
  OtherDevice(platform::d3d::IDirect3D7* d3d, bool square, bool hardware, bool no_formats)
      : CDeviceCommon(d3d, nullptr), square_(square), hardware_(hardware), no_formats_(no_formats) {}
  HRESULT GetCaps(platform::d3d::D3DDEVICEDESC7* desc) override {
    const HRESULT r = CDeviceCommon::GetCaps(desc);
    if (square_) desc->dpcTriCaps.dwTextureCaps |= platform::d3d::D3DPTEXTURECAPS_SQUAREONLY;
    if (hardware_) desc->deviceGUID = platform::d3d::IID_IDirect3DHALDevice;
    return r;
  }
  HRESULT EnumTextureFormats(platform::d3d::LPD3DENUMPIXELFORMATSCALLBACK callback, void* context) override {
    if (!no_formats_) return CDeviceCommon::EnumTextureFormats(callback, context);
    DDPIXELFORMAT f = MakePixelFormat(PixelKind::ARGB4444);
    callback(&f, context);
    f = MakePixelFormat(PixelKind::XRGB8888);
    callback(&f, context);
    return 0;
  }

 protected:
  HRESULT OnDraw(const platform::d3d::DRAW_CALL&) override { return 0; }
  HRESULT OnClear(DWORD, const platform::d3d::D3DRECT*, DWORD, platform::d3d::D3DCOLOR, float) override { return 0; }

 private:
  bool square_, hardware_, no_formats_;
};

TEST_F(Textures, DeviceCapabilitiesDecideShapePlacementAndFormat) {
  platform::d3d::IDirect3D7* d3d = nullptr;
  ASSERT_EQ(platform::d3d::CreateDirect3D(&d3d), 0);
  Put("graph\\obj3d\\strip.bmp", SAMPLE_WriteBmp(Solid(256, 64, 90, 90, 90), BMP_OPTIONS{}));
  TEXTURE_ENTRY* e = Load("graph\\obj3d\\strip.bmp");
  ASSERT_NE(e, nullptr);
  OtherDevice* square = new OtherDevice(d3d, true, true, false);
  ASSERT_EQ(HOLVA_RestoreTexture(square, e), 0);
  EXPECT_EQ(e->surface_width, 256);
  EXPECT_EQ(e->surface_height, 256);
  DDSCAPS2 caps;
  e->surface->GetCaps(&caps);
  EXPECT_TRUE(caps.dwCaps2 & DDSCAPS2_MANAGED);  // the hardware device: managed textures
  OtherDevice* none = new OtherDevice(d3d, false, false, true);
  EXPECT_EQ(HOLVA_RestoreTexture(none, e), E_FAIL);
  EXPECT_EQ(e->surface, nullptr);
  EXPECT_EQ(HOLVA_RestoreTexture(nullptr, e), E_FAIL);
  square->Release();
  none->Release();
  d3d->Release();
}

TEST_F(Textures, RestoringTwiceIsRestoringOnce) {
  Put("graph\\interface\\bar.tga", SAMPLE_WriteTga(Solid(5, 3, 90, 90, 90), TGA_OPTIONS{}));
  TEXTURE_ENTRY* bar = Restored("graph\\interface\\bar.tga");
  const float u = bar->uv_right, v = bar->uv_bottom;
  ASSERT_EQ(HOLVA_RestoreTexture(scene_.dev, bar), 0);
  EXPECT_FLOAT_EQ(bar->uv_right, u);
  EXPECT_FLOAT_EQ(bar->uv_bottom, v);
  ASSERT_EQ(Tex_CreateBlank("CINE\\TILE", 64, 64, 0, 0, nullptr, 0), 0);
  TEXTURE_ENTRY* blank = HOLVA_GetTextureList();
  blank->uv_right = blank->uv_bottom = 0.5f;  // set by its owner
  ASSERT_EQ(HOLVA_RestoreTexture(scene_.dev, blank), 0);
  ASSERT_EQ(HOLVA_RestoreTexture(scene_.dev, blank), 0);
  EXPECT_EQ(blank->uv_right, 0.5f);
  EXPECT_EQ(blank->surface_width, 64);
}

TEST_F(Textures, EdgeExtensionAndHalo) {
  SAMPLE_IMAGE im = Solid(3, 3, 100, 100, 100);
  im.At(2, 1)[0] = 255;  // a red pixel in the last column
  im.At(1, 2)[2] = 255;  // a blue one in the last row
  Put("graph\\interface\\edge.tga", SAMPLE_WriteTga(im, TGA_OPTIONS{24, false, true}));
  TEXTURE_ENTRY* e = Load("graph\\interface\\edge.tga");
  ASSERT_NE(e, nullptr);
  e->creation_flags |= TEX_CREATE_EXTEND_EDGES;
  ASSERT_EQ(HOLVA_RestoreTexture(scene_.dev, e), 0);
  EXPECT_EQ(e->surface_width, 4);
  EXPECT_EQ(Pixel(e->surface, 3, 1), Pixel(e->surface, 2, 1));
  EXPECT_EQ(Pixel(e->surface, 1, 3), Pixel(e->surface, 1, 2));
  EXPECT_NE(Pixel(e->surface, 3, 1), Pixel(e->surface, 3, 0));

  Put("graph\\obj3d\\gem.bmp", SAMPLE_WriteBmp(Solid(64, 64, 200, 50, 50), BMP_OPTIONS{}));
  TEXTURE_ENTRY* gem = Restored("graph\\obj3d\\gem.bmp");
  ASSERT_TRUE(HOLVA_EnsureTextureHalo(gem, scene_.dev));
  TEXTURE_ENTRY* halo = gem->halo;
  EXPECT_EQ(halo->width, 128);
  EXPECT_EQ(halo->height, 128);
  EXPECT_FLOAT_EQ(gem->halo_offset_x, 32);
  EXPECT_FLOAT_EQ(gem->halo_offset_y, 32);
  EXPECT_EQ(std::string(halo->path), std::string(gem->path) + "_H");
  EXPECT_EQ(Pixel(halo->surface, 64, 64), 0u);   // the silhouette is empty
  EXPECT_NE(Pixel(halo->surface, 64, 29), 0u);   // the glow just above the image
  // Restoring the entry builds its halo again under the same name.
  ASSERT_EQ(HOLVA_RestoreTexture(scene_.dev, gem), 0);
  ASSERT_NE(gem->halo, nullptr);
  EXPECT_EQ(std::string(gem->halo->path), std::string(gem->path) + "_H");
  EXPECT_TRUE(HOLVA_IsTextureValid(gem->halo));
}

}  // namespace

namespace {

using namespace platform::ddraw;

IDirectDrawSurface7* Argb(u32 w, u32 h, u32 fill) {
  DDSURFACEDESC2 d;
  d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
  d.dwWidth = w;
  d.dwHeight = h;
  d.ddpfPixelFormat = MakePixelFormat(PixelKind::ARGB8888);
  IDirectDrawSurface7* s = nullptr;
  EXPECT_EQ(CreateMemorySurface(d, &s), 0);
  for (u32 y = 0; y < h; ++y)
    for (u32 x = 0; x < w; ++x) std::memcpy(s->Bits() + y * s->Pitch() + 4 * x, &fill, 4);
  return s;
}
u32 At(IDirectDrawSurface7* s, u32 x, u32 y) {
  u32 v;
  std::memcpy(&v, s->Bits() + y * s->Pitch() + 4 * x, 4);
  return v;
}

TEST(SurfaceFilters, TintModes) {
  struct Case {
    s32 mode;
    u32 in, out;
  };
  const Case cases[] = {
      {3, 0xFF646464u, 0xFF787878u},  // grey 100 x 1.2
      {1, 0xFF646464u, 0xFF7E5AB4u},  // Q = 180: (0.7, 0.5, 1) x Q
      {1, 0xFFC8C8C8u, 0xFFFF6CFCu},  // Q = 360 > 190: (Q, 0.3 Q, 0.7 Q), clamped to 255
      {2, 0xFFC8C8C8u, 0xFFFFB496u},  // A = 200, 0.75 R < A: (1.3 R, 0.9 R, 0.75 R)
  };
  for (const Case& c : cases) {
    IDirectDrawSurface7* s = Argb(2, 2, c.in);
    holva_tint_mode = c.mode;
    HOLVA_TintSurface(s);
    EXPECT_EQ(At(s, 1, 1), c.out) << c.mode << " " << std::hex << c.in;
    s->Release();
  }
  holva_tint_mode = 0;
}

TEST(SurfaceFilters, SmoothingFadesAlphaAroundBlackAndMipLevelsUseTheTent) {
  IDirectDrawSurface7* s = Argb(3, 3, 0xFFA0A0A0u);
  std::memset(s->Bits() + s->Pitch() + 4, 0, 4);  // a black centre
  HOLVA_SmoothKeyedEdges(s);
  // The corner sees the black pixel once among its nine: alpha 255 - 28, colour (7 x 160 +
  // 8 x 160) / 16 = 150.
  EXPECT_EQ(At(s, 0, 0), 0xE3969696u);
  s->Release();

  IDirectDrawSurface7* big = Argb(4, 4, 0xFF000000u);
  std::memcpy(big->Bits() + 4 * 2, "\xF0\xF0\xF0\xFF", 4);  // (2, 0) bright
  IDirectDrawSurface7* small = Argb(2, 2, 0);
  HOLVA_DownsampleMipLevel(big, small);
  // Level pixel (1, 0) samples (2, 0): the centre x 4, the row above (outside, so the centre
  // again) x 2 + 1 + 1: 8 of 16 parts of 240.
  EXPECT_EQ(At(small, 1, 0), 0xFF787878u);
  EXPECT_EQ(At(small, 0, 1), 0xFF000000u);
  big->Release();
  small->Release();
}

}  // namespace
