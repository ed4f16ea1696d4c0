// The game's application class: the overrides of the framework's operations, its window
// handling, the device states set on every new device, the display-mode operations, the
// switch between editing and playing (krepa.cpp), and the registry values of the editing
// configuration (krepa_registry.cpp).
//
// One instance lives from start-up to exit (ApplicationObject designates it). Main thread only.
#pragma once

#include <string>

#include "app/display/d3d_application.h"
#include "app/spells/spell_table.h"  // RUNE_COUNT

struct TEXTURE_ENTRY;

class Krepa : public CD3DApplication {
 public:
  Krepa();

  HRESULT InitBeforeWindow() override;
  HRESULT ReleaseDeviceObjects() override;
  HRESULT RunPendingDialogs(float time) override;
  HRESULT Cleanup() override;
  HRESULT InitBeforeFirstFrame() override;
  HRESULT FrameStep() override;  // the frame step (shell/core/frame_step.h)
  HRESULT SetupDeviceStates() override;
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
};

// The one application object, for the life of the process.
Krepa& KREPA_Application();

// Scene brackets on the application's display, for drawing outside the frame step.
bool KREPA_SceneBegin(CD3DApplication* app);
bool KREPA_SceneEnd(CD3DApplication* app);

// The configured mode (bit depth, width, height) becomes the device's current mode when the
// device has it, then the display is rebuilt and the screen metrics follow.
void KREPA_ApplyVideoMode();
// Rebuilds the display in its present window or full-screen state (a display change), unless
// the configuration says the change was handled already.
void KREPA_ToggleFullScreen();
// Stage 0 filters: 1 linear, 2 anisotropic, other point; mip filter point, bias -0.3.
void KREPA_SetTextureFilter(platform::d3d::IDirect3DDevice7* device, int type);
// Antialiasing by the configuration and the device's raster capabilities.
void KREPA_ApplyAntialiasing();

// The cinematic request a script made (file name, empty when none; preload switch); served
// by the next frame's pending-dialog hook.
struct CINEMATIC_REQUEST {
  std::string name;
  bool preload = false;
};
extern CINEMATIC_REQUEST CinematicRequest;
extern s32 CinematicState;  // 0 none, 1 started and waiting for its first frame, 2 playing
// Starts the requested cinematic. There is no cinematic player yet, so the request is dropped
// as if the cinematic had ended at once: the game clock CINE PLAY held runs again
// (waits for subsystem 10).
void KREPA_StartCinematic();
// Drops a request not started yet and closes the cinematic being shown.
void KREPA_StopCinematic();
// Closes the illustration being shown (the cinematic player made inactive) and forgets its
// state and preload switch; a request not started yet stays (the full reset).
void KREPA_CloseIllustration();

// The icons loaded before the first frame, in the texture list for the program's life.
struct SYSTEM_ICONS {
  TEXTURE_ENTRY* runes[RUNE_COUNT];  // the runes' icons in the spells' numbering, with halos
};
extern SYSTEM_ICONS system_icons;

// Sends "ON GAME_READY" to every object; the answer of the sending.
int KREPA_SendGameReady();

// Whether the input object takes input (set on activation, cleared on deactivation).
extern bool KREPA_InputActive;

// Registry values of the editing configuration under "Software\Brisom_Studios\KREPA". In the
// game configuration they return at once (reads leave the output as it was). When the key
// cannot be opened, reads give the default. KREPA_RegReadString writes at most size
// characters including the end, whatever the stored or default text's length.
void KREPA_RegWriteInt(const char* name, DWORD value);
void KREPA_RegWriteString(const char* name, const char* text);
void KREPA_RegReadInt(const char* name, DWORD* out, DWORD default_value);
void KREPA_RegReadString(const char* name, char* out, const char* default_text, size_t size);

// Between editing and playing: the world reset (its sounds kept), the editor's play-mode
// switch, the editing mode only in the editing configuration's window, the static lights lit
// as play starts, the game's sounds stopped when asked; entering the editor holds the clock,
// leaving it frees the animations no object uses. Outside a level load the player's life is
// set low and its attributes reset.
void KREPA_SwitchPlayMode(int edit, int stop_game_sound);
