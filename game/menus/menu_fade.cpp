// The menu's black fade and the actions that start it.
#include "game/menus/menu_fade.h"

#include "app/base/game_clock.h"
#include "app/base/player_record.h"
#include "app/base/screen_metrics.h"
#include "app/display/d3d_application.h"
#include "app/display/window_input.h"
#include "app/draw/draw.h"
#include "game/characters/player/player.h"
#include "game/menus/menu_screen.h"
#include "game/menus/menu_services.h"

MENU_FADE menu_fade;
bool menu_first_quick_generate = false;

namespace {

namespace d3d = platform::d3d;

constexpr float kFadeDepth = 0.99999899f;

void StartFadeToBlack(s32 end_action) {
  menu_fade.direction = MENU_FADE_TO_BLACK;
  menu_fade.fading = true;
  menu_fade.end_action = end_action;
}

}  // namespace

bool ORV_MENU_FadeStep(s32 direction, float speed) {
  // Drawn before the move, so the frame shows the previous step's alpha, and a finished fade to
  // black stays black on each further call.
  ORV_MENU_DrawFade(menu_fade.alpha);
  if (!menu_fade.fading) return true;
  const float step = speed * menu_screen.elapsed * 0.01f;
  // The argument picks the way, not menu_fade.direction, so the caller must pass the matching one.
  if (direction == MENU_FADE_TO_BLACK) {
    menu_fade.alpha += step;
    // Strict, so landing exactly on 1 takes one more step to end. At 0.16 a step, the seventh is
    // cut from 1.12 to 1.
    if (menu_fade.alpha > 1.0f) {
      menu_fade.alpha = 1.0f;
      menu_fade.fading = false;
    }
  } else {
    menu_fade.alpha -= step;
    if (menu_fade.alpha < 0.0f) {
      menu_fade.alpha = 0.0f;
      menu_fade.fading = false;
    }
  }
  return false;
}

void ORV_MENU_DrawFade(float alpha) {
  IDirect3DDevice7* device = HOLVA_CurrentDevice();
  if (!device) return;
  // Alpha must stay within 0..1, since the mask wraps: 1.01 would give 257, then 1, an almost
  // clear screen.
  const DWORD level = static_cast<DWORD>(alpha * 255.0f) & 0xFF;
  const DWORD colour = 0xFF000000u | (level << 16) | (level << 8) | level;
  HOLVA_SetAlphaBlendEnable(device, 1);
  // The source adds nothing and the screen keeps 1 - colour: alpha 0.5 gives level 127, so about
  // half the light remains.
  HOLVA_SetBlendFunc(device, d3d::D3DBLEND_ZERO, d3d::D3DBLEND_INVSRCCOLOR);
  device->SetRenderState(d3d::D3DRENDERSTATE_ZENABLE, 0);
  HOLVA_SetZWriteEnable(device, 0);
  HOLVA_SetCullMode(device, d3d::D3DCULL_NONE);
  HOLVA_DrawTexturedRect(device, 0, 0, static_cast<float>(screen_metrics.width),
                         static_cast<float>(screen_metrics.height), kFadeDepth, nullptr, colour);
  // Fixed values go back, not the ones found on entry; the blend factors stay as set here.
  HOLVA_SetAlphaBlendEnable(device, 0);
  HOLVA_SetZWriteEnable(device, 1);
  HOLVA_EnableZBuffer();
  HOLVA_SetCullMode(device, d3d::D3DCULL_CCW);
}

void ORV_MENU_LeaveToGame() {
  ORV_MENU_Release(1);
  ORV_TIME_Resume();
  input_window.mouse_button_flags = 0;
}

void ORV_MENU_StartNewQuestFade() {
  StartFadeToBlack(MENU_FADE_END_NEW_QUEST);
  menu_first_quick_generate = true;
  player.gold = 0;
  ORV_PLAYER_ResetAttributes();
}

void ORV_MENU_StartCreditsFade() { StartFadeToBlack(MENU_FADE_END_CREDITS); }
void ORV_MENU_StartQuitFade() { StartFadeToBlack(MENU_FADE_END_QUIT); }
