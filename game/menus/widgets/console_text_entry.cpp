// Typing into a text field (the save name): the key that went down this frame, translated by
// the keyboard layout, within the console's width and 255 characters.
#include <algorithm>

#include "app/base/screen_metrics.h"
#include "app/draw/draw.h"
#include "app/input/input_object.h"
#include "app/localisation/localisation.h"
#include "app/sound/sound_layer.h"
#include "app/sound/sound_tables.h"
#include "game/menus/widgets/menu_containers.h"
#include "platform/dinput/dik.h"
#include "platform/dinput/dinput.h"
#include "platform/random/random.h"

namespace {

namespace dik = platform::dinput;

constexpr size_t kMaxChars = 255;      // the save name's buffer holds 255 characters and its end
constexpr float kWidthMargin = 64.0f;  // the field stays this much (x scale) narrower than the console
constexpr const char* kDefaultNameSection = "system_menu_editquest_newsavegame";

// The keypad's keys that type no character of their own give these.
char16_t KeypadChar(int code) {
  switch (code) {
    case dik::DIK_NUMPAD7: return u'7';
    case dik::DIK_NUMPAD8: return u'8';
    case dik::DIK_NUMPAD9: return u'9';
    case dik::DIK_NUMPAD4: return u'4';
    case dik::DIK_NUMPAD5: return u'5';
    case dik::DIK_NUMPAD6: return u'6';
    case dik::DIK_NUMPAD1: return u'1';
    case dik::DIK_NUMPAD2: return u'2';
    case dik::DIK_NUMPAD3: return u'3';
    case dik::DIK_NUMPAD0: return u'0';
    case dik::DIK_DECIMAL: return u'.';
    case dik::DIK_DIVIDE: return u'/';
    default: return 0;
  }
}

// Letters, digits, white space and punctuation, but not Tab or "*": what a name may hold.
bool Typeable(char32_t ch) {
  if (ch < 0x20 || ch == 0x7F || (ch >= 0x80 && ch < 0xA0) || ch > 0xFFFF) return false;
  return ch != U'*';
}

// The first key (no modifier) that went down this frame, or -1.
int KeyWentDown() {
  if (!direct_input) return -1;
  for (int code = 1; code < 256; ++code)
    if (!ORV_INPUT_IsModifierKey(code) && direct_input->IsKeyNowPressed(code)) return code;
  return -1;
}

}  // namespace

void CWindowMenuConsole::EndTextEntry(CMenuElementText* field) {
  ORV_SOUND_PlayMenuSample(ORV_SOUND_Fixed[SND_MENU_CLICK], 1.0f, 1);
  field->edit_state = MENU_EDIT_TEXT;
  if (field->text.empty()) {
    char16_t name[256];
    ORV_LOCALISATION_GetText(kDefaultNameSection, "string", u"", name, 256);
    field->SetText(name);
  }
  if (field->layout == MENU_LAYOUT_CENTRED) CenterElement(field);
  selected = nullptr;
  busy = false;
}

void CWindowMenuConsole::RunTextEntry(CMenuElementText* field) {
  // The caret: a bar 2 pixels wide over the field's height at its right edge, in a grey that
  // changes every frame; an empty field is as high as the text "|".
  s32 caret_height = ORV_MENU_ZoneHeight(field);
  if (field->text.empty()) ORV_MENU_MeasureText(field->font, u"|", nullptr, &caret_height);
  if (IDirect3DDevice7* device = HOLVA_CurrentDevice(); device && ORV_MENU_WidgetsMayDraw()) {
    const u32 grey = static_cast<u32>((0.5f + 0.5f * platform::random::RandUnit()) * 255.0f);
    HOLVA_DrawTexturedRect(device, static_cast<float>(field->rect.right), static_cast<float>(field->rect.top), 2.0f,
                           static_cast<float>(caret_height), 0.0f, nullptr,
                           0xFF000000u | (grey << 16) | (grey << 8) | grey);
  }

  const int code = KeyWentDown();
  if (code < 0) return;
  if (code == dik::DIK_RETURN || code == dik::DIK_NUMPADENTER || code == dik::DIK_ESCAPE) {
    EndTextEntry(field);
    return;
  }
  std::u16string text = field->text;
  if (code == dik::DIK_BACK) {
    if (text.empty()) return;
    text.pop_back();
  } else {
    const bool shift = direct_input->IsKeyDown(dik::DIK_LSHIFT) || direct_input->IsKeyDown(dik::DIK_RSHIFT);
    const bool alt_gr = direct_input->IsKeyDown(dik::DIK_RMENU) ||
                        ((direct_input->IsKeyDown(dik::DIK_LCONTROL) || direct_input->IsKeyDown(dik::DIK_RCONTROL)) &&
                         direct_input->IsKeyDown(dik::DIK_LMENU));
    char32_t ch = dik::ToAscii(static_cast<u8>(code), shift, alt_gr);
    if (!ch) ch = KeypadChar(code);
    if (!Typeable(ch) || text.size() >= kMaxChars) return;
    text.push_back(static_cast<char16_t>(ch));
  }
  field->SetText(text);
  // A character that would make the field wider than the console is dropped again.
  if (static_cast<float>(ORV_MENU_ZoneWidth(field)) >
      static_cast<float>(width) - kWidthMargin * screen_metrics.scale_x) {
    text.pop_back();
    field->SetText(text);
  }
  if (field->layout == MENU_LAYOUT_CENTRED) CenterElement(field);
}
