// The container panel's slide, run with the player's movement: it opens towards 0 and hides
// at -160 (scaled by the frame time), and a panel that has gone ends the stealing.
#include <algorithm>

#include "app/base/interface_values.h"
#include "app/base/player_record.h"
#include "game/characters/inventory/inventory.h"
#include "game/characters/player/player_movement.h"
#include "game/objects/scripts/script_events.h"

namespace {
constexpr u16 kCombatMode = 0x40, kStealingMode = 0x100;
constexpr float kHidden = -160.0f;
}  // namespace

void ORV_PLAYER_SlideContainerPanel(float frame_ms) {
  INVENTORY_STATE& st = inventory_state;
  if (st.panel_direction == 0) return;
  float& offset = inventory_screen.container_slide;
  const float step = frame_ms / 3.0f * interface_layout.scale;
  const bool closing = (player.interface_flags & kCombatMode) || player.magic_mode >= 2 || st.panel_direction == -1;
  if (closing) offset -= step;
  else offset += step * st.panel_direction;
  if (offset <= kHidden) {
    offset = kHidden;
    st.panel_direction = 0;
    if ((player.interface_flags & kStealingMode) || st.steal_target) {
      if (st.steal_target) ORV_SCRIPT_SendObjectEvent(st.steal_target, SM_STEAL, "OFF", nullptr);
      player.interface_flags &= static_cast<u16>(~kStealingMode);
      st.steal_target = nullptr;
    }
    st.open_container = st.shown_container = nullptr;
  } else if (offset >= 0) {
    offset = 0;
    st.panel_direction = 0;
  }
}
