// The player's body drawn from its eyes (see player_body_draw.h).
#include "shell/core/player_body_draw.h"

#include "app/base/engine_switches.h"
#include "app/base/screen_metrics.h"
#include "app/draw/draw.h"
#include "app/math/camera.h"
#include "game/characters/player/player_avatar.h"
#include "shell/core/frame_step.h"
#include "shell/core/krepa.h"
#include "shell/core/startup_videos.h"

namespace d3d = platform::d3d;

namespace {

// Stage 0's filtering as the device holds it, to be given back after the draw.
struct StageFilter {
  static constexpr DWORD kTypes[4] = {d3d::D3DTSS_MINFILTER, d3d::D3DTSS_MAGFILTER, d3d::D3DTSS_MIPFILTER,
                                      d3d::D3DTSS_MIPMAPLODBIAS};
  DWORD values[4] = {};
  bool kept[4] = {};
  void Keep(d3d::IDirect3DDevice7* device) {
    for (int i = 0; i < 4; ++i) kept[i] = device->GetTextureStageState(0, kTypes[i], &values[i]) == 0;
  }
  void Restore(d3d::IDirect3DDevice7* device) const {
    for (int i = 0; i < 4; ++i)
      if (kept[i]) device->SetTextureStageState(0, kTypes[i], values[i]);
  }
};

}  // namespace

void KREPA_DrawPlayerBody(bool external) {
  PLAYER_BODY body;
  if (!ORV_PLAYER_GetBody(&body) || !body.has_mesh || !body.layer0_animated) return;
  d3d::IDirect3DDevice7* device = HOLVA_CurrentDevice();
  StageFilter filter;
  if (device) {
    filter.Keep(device);
    KREPA_SetTextureFilter(device, KREPA_ConfiguredTextureFilter);
  }
  // The body is seen with the configured focal length (the bow's aim narrows only the world).
  CAMERA_STATE* cam = &main_camera;
  const float focal = cam->transform.focal;
  const bool own_focal = !external && !(frame_step.bow_charge > 0) && active_camera == cam;
  if (own_focal) {
    cam->transform.focal = KREPA_CONFIGURED_FOCAL * screen_metrics.scale_x;
    HOLVA_PrepareCamera(cam);
  }
  ORV_PLAYER_DrawBody(0.9f, !external && EngineSwitches.first_person != 0);
  if (own_focal) {
    cam->transform.focal = focal;
    HOLVA_PrepareCamera(cam);
  }
  if (device) filter.Restore(device);
}
