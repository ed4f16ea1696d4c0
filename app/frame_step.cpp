#include "app/frame_step.h"

#include "app/d3d_application.h"
#include "platform/d3d/d3d.h"

u32 FrameStepClearColour = 0x00000000;
u8 FrameStepMessageMouse = 1;

HRESULT KREPA_RunFrameStep(CD3DApplication* app) {
  if (!app || !app->framework || !app->device) return E_FAIL;
  HOLVA_UpdateFrameRate(false);
  if (!app->framework->BeginScene()) return S_OK;  // nothing to draw on this frame
  namespace d3d = platform::d3d;
  DWORD flags = d3d::D3DCLEAR_TARGET | (app->framework->zbuffer ? d3d::D3DCLEAR_ZBUFFER : 0);
  HRESULT hr = app->device->Clear(0, nullptr, flags, FrameStepClearColour, 1.0f, 0);
  app->framework->EndScene();
  return hr;
}
