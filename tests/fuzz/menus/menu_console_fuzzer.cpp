// A console holding every widget kind (texts, a typed name, key fields, a button, sliders, a
// selector, check buttons and a panel), driven frame by frame by input events read from the
// bytes: keys down and up (with the modifiers among them), mouse moves, presses, releases,
// double clicks and the wheel. Nothing may crash, every value stays in its range, and the
// typed name stays within the console's width less its margin and 255 characters.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/base/menu_values.h"
#include "app/base/screen_metrics.h"
#include "app/display/window_input.h"
#include "app/draw/draw.h"
#include "app/input/actions.h"
#include "app/input/input_object.h"
#include "app/text/timed_texts.h"
#include "game/menus/menu_config.h"
#include "game/menus/menu_screen.h"
#include "game/menus/widgets/menu_actions_by_id.h"
#include "game/menus/widgets/menu_containers.h"
#include "platform/clock/clock.h"
#include "platform/dinput/input_feed.h"
#include "platform/fs/fs.h"
#include "platform/gdi/gdi.h"
#include "tests/fuzz/quiet_game_directory.h"
#include "tests/platform/d3d/scene.h"

namespace di = platform::dinput;
namespace gdi = platform::gdi;

namespace {

std::unique_ptr<scene::Scene> g_scene;
HFONT g_font = nullptr;
// Stamp given to each injected event. It is set once and not reset between inputs, so stamps keep
// rising over the whole run.
u32 g_time = 1000;

void Check(bool ok) {
  if (!ok) std::abort();
}

// Moves the manual clock and the event stamp on by the same 16, then polls, so events are injected
// before the call, under the old stamp.
void Frame() {
  platform::clock::AdvanceManualTime(16);
  g_time += 16;
  direct_input->Poll();
}

// Widens each char to one UTF-16 unit, which is right for ASCII only. The result is a raw pointer
// from new, which the callers hand on to a container or widget.
CMenuElementText* Text(s32 id, const char* s, float x, float y) {
  std::u16string t;
  for (const char* p = s; *p; ++p) t.push_back(static_cast<char16_t>(*p));
  return new CMenuElementText(id, g_font, t, x, y, MENU_COLOUR_NORMAL, 1.0f, MENU_PAGE_NONE);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietGameDirectory("menu-console");
  KREPA_SetScreenMetrics(640, 480);
  g_scene = std::make_unique<scene::Scene>(640, 480, platform::ddraw::PixelKind::XRGB8888, platform::ddraw::PixelKind::Z16);
  HOLVA_SetCurrentDevice(g_scene->dev, g_scene->target, 32);
  // Static, so the font's bytes stay in place after this function returns. If the file can't be
  // opened the vector stays empty and the registration is skipped.
  static std::vector<u8> font;
  if (FILE* f = std::fopen("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "rb")) {
    int c;
    while ((c = std::fgetc(f)) != EOF) font.push_back(static_cast<u8>(c));
    std::fclose(f);
  }
  if (!font.empty()) gdi::AddFontMemResource(font.data(), font.size());
  g_font = gdi::CreateFontW(20, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 4, 2, u"DejaVu Sans");
  orv_timed_texts = ORV_TEXT_ListCreate();
  di::UseSystemDevices();
  // With the clock moved by hand, an input replays the same way however fast the machine runs.
  platform::clock::SetManualTime(true);
  ORV_INPUT_Startup(nullptr, nullptr);
  direct_input = new CDirectInput();
  g_menu_config = new CMenuConfig();
  ORV_MENU_InstallActions();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
  // The input state, key bindings and menu screen are globals that outlive an input. They are
  // reset first so that a failure depends on the current bytes alone.
  di::ResetInputState();
  direct_input->ClearState();
  g_menu_config->RestoreDefaultKeys();
  menu_screen = MENU_SCREEN{};
  menu_screen.elapsed = 16;
  auto console = std::make_unique<CWindowMenuConsole>(0, 0, 321, 446, 13);
  CMenuElementText* name = Text(-1, "Name", 20, 10);
  name->edit_state = MENU_EDIT_TEXT;
  console->AddMenuCentered(name);
  // Odd ids go to the right column and even ones to the left: 35 lands at (160, 40), 36 at (40,
  // 44), 57 at (160, 128).
  for (s32 id : {35, 36, 57, 58}) {
    CMenuElementText* field = Text(id, "---", 40 + (id % 2) * 120, 40 + (id - 35) * 4);
    field->edit_state = MENU_EDIT_KEY;
    console->AddMenuAt(field);
  }
  console->AddMenuAt(Text(MENU_RESET_KEYS_ID, "Default", 20, 420));
  auto* slider = new CMenuSlider(23, 20, 150);
  console->AddMenuAt(slider);
  auto* selector = new CMenuSliderText(29, 20, 190);
  // The selector needs at least one choice, since the check below wants its index under the number
  // of choices.
  for (const char* c : {"Low", "Medium", "High"}) selector->AddText(Text(-1, c, 0, 0));
  console->AddMenuAt(selector);
  auto* check = new CMenuCheckButton(27, 10, 115, 16, ORV_MENU_LoadBitmap("graph\\interface\\menus\\menu_checkbox_off.bmp"),
                                     ORV_MENU_LoadBitmap("graph\\interface\\menus\\menu_checkbox_on.bmp"), Text(-1, "Check", 0, 0));
  console->AddMenuAt(check);
  const std::u16string label = u"Button";
  auto* button = new CMenuButton(-1, g_font, MENU_PAGE_NONE, 20, 280, &label, 1.0f, nullptr, nullptr);
  button->AddText(u"Other");
  console->AddMenuAt(button);
  auto* panel = new CMenuPanel();
  panel->AddElement(Text(-1, "In a panel", 20, 330));
  auto* inner = new CMenuSlider(-1, 150, 330);
  panel->AddElement(inner);
  console->AddMenuAt(panel);

  // Two bytes make one event. Writing i + 1 < size drops an odd last byte and avoids the wrap that
  // size - 1 would give on empty input.
  for (size_t i = 0; i + 1 < size; i += 2) {
    const u8 op = data[i], arg = data[i + 1];
    // The low three bits pick the event, which leaves the upper five free as extra data for cases
    // 3 and 4. Case 7 is a frame without new input.
    switch (op % 8) {
      case 0: di::InjectKey(arg & 0x7F, true, g_time); break;
      case 1: di::InjectKey(arg & 0x7F, false, g_time); break;
      case 2: {  // a modifier: Shift left and right, Ctrl, Alt
        static constexpr u8 kModifiers[] = {0x2A, 0x36, 0x1D, 0x38};
        di::InjectKey(kModifiers[arg & 3], (arg & 4) != 0, g_time);
        break;
      }
      // Scales to the 640 by 480 screen: op 0x83 with arg 128 gives x 320 and y 16 * 480 / 32 =
      // 240. The largest values are 637 and 465.
      case 3: input_window.mouse_x = arg * 640 / 256, input_window.mouse_y = (op >> 3) * 480 / 32; break;
      case 4: di::InjectMouseButton(arg % 3, (op & 0x80) != 0, g_time); break;
      // Each step needs its own frame, so the presses are 32 apart. The last press gets its frame
      // from the call after the switch, and the button stays down until a later event releases it.
      case 5:  // a double click
        di::InjectMouseButton(0, true, g_time);
        Frame();
        di::InjectMouseButton(0, false, g_time);
        Frame();
        di::InjectMouseButton(0, true, g_time);
        break;
      case 6: di::InjectMouseWheel((arg & 1) ? 120 : -120, g_time); break;
      default: break;
    }
    Frame();
    console->Update(0, 0);
    g_scene->Begin();
    console->Render();
    g_scene->End();
    ORV_TEXT_ListClear(orv_timed_texts);
    Check(slider->value >= 0 && slider->value <= 10);
    Check(inner->value >= 0 && inner->value <= 10);
    Check(selector->index >= 0 && selector->index < static_cast<s32>(selector->choices.size()));
    Check(check->state >= 0 && check->state < static_cast<s32>(check->bitmaps.size()));
    Check(button->index >= 0 && button->index < static_cast<s32>(button->texts.size()));
    Check(name->text.size() <= 255);
    // For a width of 321 and a scale of 1 the name may measure up to 257.
    Check(static_cast<float>(ORV_MENU_ZoneWidth(name)) <= console->width - 64.0f * screen_metrics.scale_x);
  }
  // Case 3 writes the mouse position straight into this global, so it is cleared for the next
  // input.
  input_window = INPUT_WINDOW_STATE{};
  return 0;
}
