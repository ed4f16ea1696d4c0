// The options panel's video console (a title, five selectors, four sliders, three check
// buttons, Apply and Back): building it, and one frame of its update and drawing, with the
// mouse over a slider. On the recording device the figure is the menus' own work (texts are
// queued, not drawn); on the software device at 640 x 480 it holds the rasterized quads and
// the texts drawn onto the back buffer.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/base/root_directory.h"
#include "app/base/screen_metrics.h"
#include "app/display/window_input.h"
#include "app/draw/draw.h"
#include "app/input/actions.h"
#include "app/input/input_object.h"
#include "app/sys/paths.h"
#include "app/text/timed_texts.h"
#include "app/textures/texture.h"
#include "game/menus/menu_screen.h"
#include "game/menus/widgets/menu_containers.h"
#include "platform/clock/clock.h"
#include "platform/d3d/recording_device.h"
#include "platform/dinput/input_feed.h"
#include "platform/fs/fs.h"
#include "platform/gdi/gdi.h"
#include "tests/platform/d3d/scene.h"
#include "tools/make-sample-game/image_writers.h"
#include "tools/make-sample-game/sample_textures.h"

namespace {

namespace gdi = platform::gdi;

// Widens each char to one UTF-16 unit with no decoding, so it is right for ASCII labels only; a
// multi-byte UTF-8 character would come out as several wrong units.
std::u16string U(const char* s) { return std::u16string(s, s + std::char_traits<char>::length(s)); }

// The game folder with the widgets' bitmaps, the font and the input object, made once.
struct World {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "orv_menu_console_bench";
  // Kept as a member so that the bytes handed to AddFontMemResource stay in place for as long as
  // the font is in use.
  std::vector<u8> font_bytes;
  HFONT font = nullptr;

  // The order matters: the bitmaps must be on disk and the game directory set before a console is
  // built, because Bitmap loads them by game path.
  World() {
    std::filesystem::remove_all(dir);
    for (int i = 0; i < SAMPLE_MENU_IMAGES; ++i) {
      std::string path = SAMPLE_MenuImagePath(i);
      // The image paths use backslashes, which std::filesystem on a POSIX host takes as part of a
      // name; with slashes parent_path gives the folders to create.
      for (char& c : path) c = c == '\\' ? '/' : c;
      const std::filesystem::path file = dir / path;
      std::filesystem::create_directories(file.parent_path());
      const std::vector<u8> bmp = SAMPLE_WriteBmp(SAMPLE_MenuImage(i), BMP_OPTIONS{});
      if (FILE* f = std::fopen(file.c_str(), "wb")) {
        std::fwrite(bmp.data(), 1, bmp.size(), f);
        std::fclose(f);
      }
    }
    platform::fs::SetGameDirectory(dir.string());
    KREPA_RootDirectory = PathStandardize(platform::fs::CurrentDirectoryGamePath());
    KREPA_SetScreenMetrics(640, 480);
    if (FILE* f = std::fopen("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "rb")) {
      // An int and not a char, so that EOF stays distinct from a 0xFF byte in the font.
      int c;
      while ((c = std::fgetc(f)) != EOF) font_bytes.push_back(static_cast<u8>(c));
      std::fclose(f);
    }
    // Without the font file nothing is registered and the run goes on; CreateFontW then asks for a
    // face that was not added here.
    if (!font_bytes.empty()) gdi::AddFontMemResource(font_bytes.data(), font_bytes.size());
    font = gdi::CreateFontW(20, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 4, 2, u"DejaVu Sans");
    orv_timed_texts = ORV_TEXT_ListCreate();
    platform::dinput::UseSystemDevices();
    // From here time moves by the steps Frame makes, so a frame does the same work however long it
    // really takes.
    platform::clock::SetManualTime(true);
    ORV_INPUT_Startup(nullptr, nullptr);
    direct_input = new CDirectInput();
    // The same 16 ms that Frame adds to the clock; Frame does not set this value, so change both
    // together.
    menu_screen.elapsed = 16;
  }
  ~World() { std::filesystem::remove_all(dir); }

  CMenuElementText* Text(const char* s, float x, float y) {
    return new CMenuElementText(-1, font, U(s), x, y, MENU_COLOUR_NORMAL, 1.0f, MENU_PAGE_NONE);
  }
  TEXTURE_ENTRY* Bitmap(int which) { return ORV_MENU_LoadBitmap(SAMPLE_MenuImagePath(which)); }

  // Returns a new console that the caller owns. The running y places the rows: selectors at 60 to
  // 180 and sliders at 210 to 300, in steps of 30.
  CWindowMenuConsole* VideoConsole() {
    auto* c = new CWindowMenuConsole(20, 42, 321, 430, 13);
    c->AddMenuCentered(Text("Video", 0, 0));
    const std::vector<std::vector<const char*>> choices = {
        {"640x480", "800x600", "1024x768", "1280x1024", "1600x1200"}, {"16", "32"}, {"Low", "Medium", "High"},
        {"Low", "Medium", "High"}, {"Off", "On"}};
    float y = 60;
    for (const auto& list : choices) {
      auto* s = new CMenuSliderText(21, 120, y);
      for (const char* t : list) s->AddText(Text(t, 0, 0));
      c->AddMenuAt(Text("Choice", 10, y));
      c->AddMenuAt(s);
      y += 30;
    }
    for (int i = 0; i < 4; ++i) {
      c->AddMenuAt(Text("Slider", 10, y));
      // The four sliders get ids 23 to 26 and values 3 to 6, so their knobs differ.
      auto* s = new CMenuSlider(23 + i, 150, y);
      s->value = 3 + i;
      c->AddMenuAt(s);
      y += 30;
    }
    for (int i = 0; i < 3; ++i) {
      c->AddMenuAt(new CMenuCheckButton(27, 5, y / 2, 16, Bitmap(SAMPLE_MENU_CHECK_OFF), Bitmap(SAMPLE_MENU_CHECK_ON),
                                        Text("Check", 0, 0)));
      y += 24;
    }
    c->AddMenuAt(Text("Apply", 20, 400));
    c->AddMenuAt(Text("Back", 200, 400));
    return c;
  }
};

// Built on the first call and shared by the benchmarks; its destructor removes the folder at exit.
World& TheWorld() {
  static World w;
  return w;
}

// Needs a current device. The clock and the input advance first, so that Update and Render work on
// this frame's state.
void Frame(CWindowMenuConsole* console) {
  platform::clock::AdvanceManualTime(16);
  direct_input->Poll();
  console->Update(0, 0);
  console->Render();
}

void BM_BuildVideoConsole(benchmark::State& state) {
  World& w = TheWorld();
  platform::d3d::CRecordingDevice* device = nullptr;
  scene::Scene target(640, 480);  // the back buffer the texts are measured on
  platform::d3d::CreateRecordingDevice(target.target, &device);
  HOLVA_SetCurrentDevice(device, target.target, 32);
  std::unique_ptr<CWindowMenuConsole>(w.VideoConsole()).reset();  // the bitmaps loaded once
  for (auto _ : state) {
    // The console is destroyed at the end of each pass, so the time covers building and tearing
    // down.
    std::unique_ptr<CWindowMenuConsole> console(w.VideoConsole());
    benchmark::DoNotOptimize(console.get());
  }
  // The textures are deleted while their device still exists, and the next benchmark then loads
  // its own on its own device.
  HOLVA_SetCurrentDevice(nullptr, nullptr, 16);
  Tex_DeleteAll();
  device->Release();
}
BENCHMARK(BM_BuildVideoConsole)->Unit(benchmark::kMillisecond);

void BM_VideoConsoleFrameOwnWork(benchmark::State& state) {
  World& w = TheWorld();
  platform::d3d::CRecordingDevice* device = nullptr;
  scene::Scene target(640, 480);
  platform::d3d::CreateRecordingDevice(target.target, &device);
  HOLVA_SetCurrentDevice(device, target.target, 32);
  std::unique_ptr<CWindowMenuConsole> console(w.VideoConsole());
  input_window.mouse_x = 200, input_window.mouse_y = 250;
  for (auto _ : state) {
    Frame(console.get());
    // Queued texts and recorded calls would otherwise pile up from frame to frame, and later
    // frames would cost more. Both clears are part of the measured time.
    ORV_TEXT_ListClear(orv_timed_texts);
    device->ClearCalls();
  }
  // Destroyed by hand, because at the end of the scope it would outlive the textures its elements
  // were given and the device.
  console.reset();
  HOLVA_SetCurrentDevice(nullptr, nullptr, 16);
  Tex_DeleteAll();
  device->Release();
}
BENCHMARK(BM_VideoConsoleFrameOwnWork)->Unit(benchmark::kMillisecond);

// state.range(0): 1 draws the queued texts onto the back buffer, 0 drops them (quads only).
void BM_VideoConsoleFrameSoftwareDevice(benchmark::State& state) {
  const bool texts = state.range(0) != 0;
  World& w = TheWorld();
  // The device comes from the Scene, so this function does not release it.
  scene::Scene s(640, 480);
  HOLVA_SetCurrentDevice(s.dev, s.target, 32);
  std::unique_ptr<CWindowMenuConsole> console(w.VideoConsole());
  HOLVA_RestoreAllTextures(s.dev);  // the bitmaps on this device
  input_window.mouse_x = 200, input_window.mouse_y = 250;
  for (auto _ : state) {
    s.Begin();
    Frame(console.get());
    s.End();
    // Drawn after End, so the texts land on top of the finished quads. The list is cleared in
    // either case.
    if (texts) ORV_TEXT_ListDraw(orv_timed_texts);
    ORV_TEXT_ListClear(orv_timed_texts);
    benchmark::DoNotOptimize(s.Pixel(320, 240));  // the frame rasterized to its end
  }
  console.reset();
  HOLVA_SetCurrentDevice(nullptr, nullptr, 16);
  Tex_DeleteAll();
}
// The difference between the two rows is the cost of drawing the texts.
BENCHMARK(BM_VideoConsoleFrameSoftwareDevice)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
