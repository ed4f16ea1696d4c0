// Default display hooks and the stand-ins of the application's other frame services.
#include "app/shell/frame_services.h"

#include "game/characters/character_services.h"
#include "game/objects/object_services.h"

namespace {
FRAME_DISPLAY Defaults() {
  FRAME_DISPLAY d;
  d.begin_scene = [] { return true; };
  d.end_scene = [] {};
  d.clear = [](u32, u32, float, const RECT*) {};
  d.set_render_state = [](u32, u32) {};
  d.display_size = [](s32* w, s32* h) {
    *w = 640;
    *h = 480;
  };
  d.display_changed = [] { return false; };
  d.draw_debug_text = [](s32, s32, const char*) {};
  d.draw_rect = [](float, float, float, float, float, u32) {};
  d.update_frame_rate = [](bool) {};
  d.frames_per_second = [] { return 0.0f; };
  return d;
}
FRAME_DISPLAY g_display = Defaults();
}  // namespace

FRAME_DISPLAY& KREPA_FrameDisplay() { return g_display; }
void KREPA_ResetFrameDisplay() { g_display = Defaults(); }

s32 startup_movie_state = 0;
bool first_frame_pending = true;

void KREPA_PlayCinematicFrame() {}
void KREPA_UpdatePlayerShield() {}
void KREPA_ManagePlayerFight() {}
void KREPA_ManageWeaponReady() {}
bool KREPA_StrikeWindowWasOpen() { return false; }
void KREPA_MapActionButtons() {}
void KREPA_SwitchPlayMode(int, int) {}
void KREPA_LoadSpellTable() {}
void KREPA_FreeSpellTable() {}

IO_RECORD* KREPA_GetObjectUnderCursor(const POINT& position, int flags) {
  if (IO_RECORD* shown = ORV_INVENTORY_GetIOAtPos(position)) return shown;
  if (ORV_INVENTORY_IsMouseOverInventory(position)) return nullptr;
  return ORV_INTERACTIVE_GetIOUnderCursor(position, flags);
}
