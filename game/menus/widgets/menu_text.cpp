// Text elements: labels, entries that act by id, the save-name field and the key fields.
#include "app/input/input_object.h"
#include "game/menus/widgets/menu_actions_by_id.h"
#include "game/menus/widgets/menu_widgets.h"

CMenuElementText::CMenuElementText(s32 element_id, HFONT text_font, const std::u16string& initial, float x, float y,
                                   COLORREF normal, float text_scale, s32 target)
    : CMenuElement(element_id), font(text_font), colour(normal), scale(text_scale) {
  target_page = target;
  rect.left = static_cast<s32>(x);
  rect.top = static_cast<s32>(y);
  SetText(initial);
  tall_hit = text == u"---";
}

void CMenuElementText::SetText(const std::u16string& new_text) {
  text = new_text;
  length_plus_one = static_cast<s32>(text.size()) + 1;
  s32 w = 0, h = 0;
  ORV_MENU_MeasureText(font, text, &w, &h);
  rect.right = rect.left + w;
  rect.bottom = rect.top + h;
}

bool CMenuElementText::Click() {
  // An editable text or a key field only starts typing or capturing: the console stays busy.
  if (edit_state == MENU_EDIT_TEXT) {
    edit_state = MENU_EDIT_TYPING;
    return true;
  }
  if (edit_state == MENU_EDIT_KEY) {
    kept_colour = highlight_colour;
    edit_state = MENU_EDIT_CAPTURING;
    return true;
  }
  return ORV_MENU_ClickById(MENU_ON_TEXT_CLICK, this);
}

void CMenuElementText::Draw() {
  if (!ORV_MENU_WidgetsMayDraw()) return;
  ORV_MENU_DrawText(font, static_cast<float>(rect.left), static_cast<float>(rect.top), scale, text,
                    marked ? highlight_colour : colour);
}

void CMenuElementText::DrawHighlight() {
  if (!ORV_MENU_WidgetsMayDraw()) return;
  ORV_MENU_DrawText(font, static_cast<float>(rect.left), static_cast<float>(rect.top), scale, text, highlight_colour);
  if (direct_input) direct_input->hover_request = 1;  // the cursor shows it is over an element
  ORV_MENU_RunAction(MENU_ON_TEXT_HIGHLIGHT, this);
}

bool CMenuElementText::DoubleClick() { return ORV_MENU_RunAction(MENU_ON_TEXT_DOUBLE_CLICK, this); }
