// The application object's base class: it owns the main window and the display framework,
// runs the message loop, renders one frame whenever the loop is idle, presents it, recovers
// from lost surfaces and display changes, pauses while modal boxes are open, and turns the
// framework's result codes into boxes. The game lives in the overrides of the virtual
// operations; the base versions do nothing and answer 0.
//
// Main thread only. The window's handler re-enters the object from inside the message pumps
// and from inside modal boxes; the pause counter keeps nested boxes safe. Covers
// d3d_application.cpp, d3d_app_display.cpp, d3d_app_messages.cpp and debug_text.cpp.
#pragma once

#include "app/display/device_enum.h"
#include "app/display/display_framework.h"
#include "platform/base/types.h"
#include "platform/base/winmsg.h"
#include "platform/ddraw/display.h"
#include "platform/window/window.h"

using platform::ddraw::DDGAMMARAMP;
using platform::ddraw::IDirectDrawGammaControl;

constexpr int D3DAPP_KEY_COUNT = 255;  // key indices 0..254

// Style switches of the window request.
constexpr DWORD D3DAPP_STYLE_SYSMENU_ONLY = 0x1;
constexpr DWORD D3DAPP_STYLE_CHILD = 0x8;
constexpr DWORD D3DAPP_STYLE_ACCEPT_FILES = 0x10;

// The editor's toolbar (editing configuration).
struct D3DAPP_TOOLBAR {
  HWND window = nullptr;
  DWORD control = 0;
  DWORD button_count = 0;
  const void* buttons = nullptr;
  DWORD bitmap = 0;
  BOOL vertical = 0;
};

// Kinds of ShowFrameworkError.
constexpr DWORD MSGERR_APPMUSTEXIT = 1;
constexpr DWORD MSGWARN_SWITCHEDTOSOFTWARE = 2;

class CD3DApplication {
 public:
  CD3DApplication();
  virtual ~CD3DApplication();
  CD3DApplication(const CD3DApplication&) = delete;
  CD3DApplication& operator=(const CD3DApplication&) = delete;

  // ---- the fourteen operations, in slot order ----
  virtual HRESULT InitBeforeWindow() { return 0; }
  virtual HRESULT ReleaseDeviceObjects() { return 0; }
  virtual HRESULT RunPendingDialogs(float time) {
    (void)time;
    return 0;
  }
  virtual HRESULT RestoreAfterSurfaceLoss() { return 0; }
  virtual HRESULT Cleanup() { return 0; }
  virtual HRESULT OnPowerSuspend(LPARAM lparam);
  virtual HRESULT OnPowerResume(LPARAM lparam);
  virtual HRESULT InitBeforeFirstFrame() { return 0; }
  virtual HRESULT FrameStep() { return 0; }
  virtual HRESULT SetupDeviceStates() { return 0; }
  // Creates the window and the display; a negative code after its box on failure.
  virtual HRESULT Create(void* instance, const char* command_line);
  // The message loop until WM_QUIT; answers its code, or failure_code when the quit carries 0.
  virtual int Run();
  virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  // Nested pause around modal boxes and power suspension. The first pause holds rendering
  // (ready off), shows the desktop's surface and holds the game clock; only the last resume
  // lets them run again, restoring the ready switch as it was before the first pause. A
  // resume without a pause is ignored (the counter never goes below 0).
  virtual void Pause(bool pause);

  // ---- framework operations ----
  HRESULT InitEnvironment();
  void CleanupEnvironment();
  // Rebuilds the display; on failure its box, then WM_CLOSE to the window, and the code.
  HRESULT ResetDisplay();
  HRESULT RenderFrame();
  // Flips the current device between window and full screen; always 0.
  HRESULT ToggleFullscreen();
  HRESULT ReadSurfaceFormats();
  float RefreshSurfaceInfo();
  HRESULT SetViewport(float x, float y, float width, float height);
  void EvictManagedTextures();
  void OnMouseMove(s32 x, s32 y);
  void ShowFrameworkError(HRESULT code, DWORD kind);
  HWND CreateToolbar(HWND window, DWORD control, void* instance);

  const char* caption = "HOLVA Application";  // window title and framework box caption
  BOOL use_zbuffer = 0;
  D3D_CONFIRM_DEVICE confirm_device = nullptr;
  u16 z_shift = 0;
  u32 z_mask = 0;
  float z_max_bytes = 0.0f;  // 2^(8 x non-zero bytes of the mask) - 1
  s32 z_pitch = 0;
  IDirectDraw7* ddraw = nullptr;
  IDirect3DDevice7* device = nullptr;
  IDirectDrawSurface7* back_buffer = nullptr;
  IDirectDrawSurface7* back_buffer_left = nullptr;
  DDSURFACEDESC2 back_buffer_desc;
  IDirect3D7* d3d = nullptr;
  BOOL active = 0;  // the window is shown and not minimised
  BOOL ready = 0;   // the display exists and rendering may proceed
  // 1 once the run has failed (a box that ends the program, a frame that failed): the
  // program then ends with it, not with the 0 of its window's ordinary close.
  int failure_code = 0;
  D3D_DEVICE_INFO* current_device = nullptr;
  HWND main_window = nullptr;
  platform::window::WNDPROC previous_proc = nullptr;
  HWND host_window = nullptr;
  BOOL subclassed = 0;
  DisplayFramework* framework = nullptr;
  u8 key_table[D3DAPP_KEY_COUNT] = {};
  s32 last_key = 0;
  u16 window_width = 640, window_height = 480;
  DWORD window_style = 0;
  DWORD menu_resource = 0;
  D3DAPP_TOOLBAR* toolbar = nullptr;
  HWND parent_window = nullptr;
  void* back_memory = nullptr;
  void* zbuffer_lock = nullptr;  // non-null while the z-buffer is locked
  DWORD zbuffer_bits = 0, back_buffer_bits = 0;
  DDSURFACEDESC2 back_surface_desc, zbuffer_surface_desc;
  IDirectDrawGammaControl* gamma_control = nullptr;
  DDGAMMARAMP gamma_ramp, saved_gamma_ramp;
  float z_range = 1.0f, z_range_inverse = 1.0f;

 private:
  void ReleaseGammaControl(bool restore_saved);
  void ForgetDisplayObjects();  // the copies of the framework's objects, after a release
  BOOL ready_before_pause_ = 0;
};

// The one application object, null until start-up designates it. Boxes that pause the
// application show nothing while it is null; the window's handler hands messages to it.
extern CD3DApplication* ApplicationObject;
// The main window, for the object loaders.
extern HWND MainWindowHandle;

// How many pauses are open; 0 when the application runs.
extern s32 PauseCount;

// Mouse values of the window (program-wide). The motion accumulators, the last pointer
// position and the button flags are the input object's window state (input_window).
struct FRAMEWORK_MOUSE {
  s32 motion_x = 0, motion_y = 0;  // this frame's motion, taken from the accumulators
  s32 drag_x = 0, drag_y = 0;      // motion summed while the left button is held
  u8 recentre = 0;                 // the pointer is brought back to the centre (mouse look)
};
extern FRAMEWORK_MOUSE FrameworkMouse;

// Frame rate: frames counted, the last one-second mark (s) and frames per second.
struct FRAME_RATE {
  s32 frames = 0;
  float last_mark = 0.0f;
  float fps = 0.0f;
  float fps_copy = 0.0f;
};
extern FRAME_RATE FrameRate;
// reset: counters back to 0. Otherwise counts a frame and, once more than a second has passed
// since the last mark, computes the rate. The game time variable takes the real time only
// while the clock is not held.
void HOLVA_UpdateFrameRate(bool reset);

// The z-buffer's render state on the device when there is one; also the drawing layer's
// z-buffer switch.
extern BOOL ZBufferEnabled;
void HOLVA_EnableZBuffer();

// Unlocks the z-buffer when it is locked; true.
bool UnlockZBuffer();

// Development text on the application's back buffer through GDI: yellow (0x00FFFF), on a
// transparent background, the cell's top-left corner at (x, y); then on the left-eye back
// buffer, when there is one, in magenta. The last platform result; E_FAIL without a display.
HRESULT HOLVA_DrawDebugText(s32 x, s32 y, const char* text);

// The shift and byte maximum of a z mask: shift = zero bits below the lowest set bit (0 for
// a zero mask), byte maximum = 2^(8 x non-zero bytes) - 1.
void HOLVA_ZMaskShiftAndRange(u32 mask, u16* shift, float* byte_maximum);

// Dispatches window messages during long computations: takes every waiting message while
// active; while inactive it waits until the application is active again and the queue is
// empty (or the quit comes, which it posts again for the loop). Answers 1.
int PumpWindowMessages();

// How the quit calls reach the main window (the base hooks' send_window_message): WM_QUIT
// posts the quit message, any other message goes to the window's handler and returns when
// it has been handled.
void HOLVA_DeliverWindowMessage(HWND window, UINT message);

// The window handler registered for the main window.
LRESULT D3DWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The framework's box text for a result code (without the kind's line).
const char* HOLVA_FrameworkErrorText(HRESULT code);
