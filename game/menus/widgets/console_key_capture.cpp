// Capturing a key into a key field of the controls pages, and writing the key names into a
// console's key fields.
#include "app/input/input_object.h"
#include "game/menus/menu_config.h"
#include "game/menus/widgets/menu_containers.h"

namespace {

constexpr COLORREF kBlinkOn = 0x0000FF;
constexpr COLORREF kBlinkOff = 0x000032;
constexpr int kModifiers[] = {0x2A, 0x36, 0x1D, 0x9D, 0x38, 0xB8};

bool IsMouseButtonCode(s32 code) {
  const u32 u = static_cast<u32>(code);
  return u >= 0x80000000u && u < 0x80000000u + INPUT_MOUSE_BUTTONS;
}

// The key of the input object's last code went down this frame.
bool LastKeyWentDown() {
  return direct_input->current_key >= 0 && direct_input->IsKeyNowPressed(direct_input->current_key & 0xFFFF);
}

// A mouse button pressed this frame (the first of them) or the wheel turned, as a code; -1.
s32 MouseCode() {
  for (int n = 0; n < INPUT_MOUSE_BUTTONS; ++n)
    if (direct_input->IsMouseButtonNowPressed(n)) return INPUT_CODE_MOUSE + n;
  if (direct_input->wheel > 0) return INPUT_CODE_WHEEL_UP;
  if (direct_input->wheel < 0) return INPUT_CODE_WHEEL_DOWN;
  return -1;
}

}  // namespace

void CWindowMenuConsole::RunKeyCapture(CMenuElementText* field) {
  field->highlight_colour = parity ? kBlinkOn : kBlinkOff;
  if (!direct_input) return;
  bool modifier_held = false;
  for (int m : kModifiers) modifier_held = modifier_held || direct_input->IsKeyDown(m);
  bool key_event = LastKeyWentDown();
  s32 code = -1;
  if (modifier_held) {
    // Only a combination counts while a modifier is held.
    if (key_event && (direct_input->current_key >> 16) != 0) code = direct_input->current_key;
    else key_event = false;
  } else {
    // A modifier let go alone is that modifier's key.
    for (int m : kModifiers) {
      if (direct_input->IsKeyNowReleased(m)) {
        code = m;
        key_event = true;
        break;
      }
    }
    if (code < 0 && key_event) code = direct_input->current_key;
  }
  if (!key_event) {
    code = MouseCode();
    // The first mouse event of a capture is the click that started it.
    if (code != -1 && !mouse_armed) {
      mouse_armed = true;
      code = -1;
    }
  }
  // action_combine takes mouse buttons only; anything else leaves the capture running.
  if ((field->id == MENU_COMBINE_FIELD_0 || field->id == MENU_COMBINE_FIELD_1) && !IsMouseButtonCode(code)) code = -1;
  if (code != -1) EndKeyCapture(field, code);
}

void CWindowMenuConsole::EndKeyCapture(CMenuElementText* field, s32 code) {
  field->SetText(ORV_INPUT_KeyName(code));
  field->edit_state = MENU_EDIT_KEY;
  field->highlight_colour = field->kept_colour;
  selected = nullptr;
  busy = false;
  if (g_menu_config) {
    if (field->id >= MENU_KEY_FIELD_FIRST && field->id <= MENU_KEY_FIELD_LAST) {
      const s32 n = field->id - MENU_KEY_FIELD_FIRST;
      g_menu_config->SetActionKey(n / 2, n % 2, code);
    }
    g_menu_config->ShowKeysInConsole(this);
  }
  mouse_armed = false;
}

void CMenuConfig::ShowKeysInConsole(CWindowMenuConsole* console) const {
  if (!console) return;
  // Naming keys may look at the input object's last key: it is kept as it was.
  const s32 last_key = direct_input ? direct_input->current_key : -1;
  const u8 key_down = direct_input ? direct_input->key_down : 0;
  for (int a = 0; a < MENU_KEY_ACTIONS; ++a) {
    auto* first = dynamic_cast<CMenuElementText*>(console->zones.FindById(MENU_KEY_FIELD_FIRST + 2 * a));
    if (!first) continue;
    first->SetText(ORV_INPUT_KeyName(keys[a].key0));
    if (auto* second = dynamic_cast<CMenuElementText*>(console->zones.FindById(MENU_KEY_FIELD_FIRST + 1 + 2 * a)))
      second->SetText(ORV_INPUT_KeyName(keys[a].key1));
  }
  if (direct_input) {
    direct_input->current_key = last_key;
    direct_input->key_down = key_down;
  }
}
