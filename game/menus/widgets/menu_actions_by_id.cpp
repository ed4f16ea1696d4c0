// The actions by id and their install list.
#include "game/menus/widgets/menu_actions_by_id.h"

#include <map>
#include <utility>

#include "app/sound/sound_layer.h"
#include "app/sound/sound_tables.h"
#include "game/menus/widgets/menu_widgets.h"

namespace {

using ActionTable = std::map<std::pair<int, s32>, MENU_ACTION>;

// The install list: one line per page action, added by the page that owns it.
void Install(ActionTable* table) { table->clear(); }

ActionTable& Table() {
  static ActionTable table = [] {
    ActionTable t;
    Install(&t);
    return t;
  }();
  return table;
}

MENU_ACTION Find(MENU_ACTION_KIND kind, s32 id) {
  const ActionTable& t = Table();
  auto it = t.find({kind, id});
  return it == t.end() ? nullptr : it->second;
}

}  // namespace

void ORV_MENU_SetAction(MENU_ACTION_KIND kind, s32 id, MENU_ACTION action) {
  if (action) Table()[{kind, id}] = action;
  else Table().erase({kind, id});
}

void ORV_MENU_InstallActions() { Install(&Table()); }

bool ORV_MENU_ClickById(MENU_ACTION_KIND kind, CMenuElement* element) {
  if (!element) return false;
  // The Resume entry plays the sample itself, once the menu has handed the mixers back.
  if (!(kind == MENU_ON_TEXT_CLICK && element->id == 1))
    ORV_SOUND_PlayMenuSample(ORV_SOUND_Fixed[SND_MENU_CLICK], 1.0f, 1);
  return ORV_MENU_RunAction(kind, element);
}

bool ORV_MENU_RunAction(MENU_ACTION_KIND kind, CMenuElement* element) {
  if (!element) return false;
  MENU_ACTION action = Find(kind, element->id);
  return action ? action(element) : false;
}
