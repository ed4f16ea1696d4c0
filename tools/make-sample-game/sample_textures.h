// The sample game's textures: the walls', ceilings' and window's materials in each of the
// four formats, the system images of the particles, flares and water, the eight cursor
// frames, the menu widgets' bitmaps and the refinement lists. PNG files must be loose files (the game reads them from disk only); the others go
// into the data archive.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"

struct SAMPLE_TEXTURE_FILE {
  std::string path;  // relative game path, backslashes
  std::vector<u8> bytes;
  bool loose = false;  // written beside the archives instead of into data.pak
};

std::vector<SAMPLE_TEXTURE_FILE> SAMPLE_BuildTextures();

// Cursor frame i (0 to 7), 32 x 32: an arrow on black, the colour key.
struct SAMPLE_IMAGE;
SAMPLE_IMAGE SAMPLE_CursorFrame(int i);

// The menu widgets' bitmaps (24-bit BMPs on black, the colour key): the slider's arrows and
// cells, the console's background and border, the check box off and on.
enum SAMPLE_MENU_IMAGE : int {
  SAMPLE_MENU_ARROW_LEFT,
  SAMPLE_MENU_ARROW_RIGHT,
  SAMPLE_MENU_CELL_ON,
  SAMPLE_MENU_CELL_OFF,
  SAMPLE_MENU_CONSOLE_BACKGROUND,
  SAMPLE_MENU_CONSOLE_BORDER,
  SAMPLE_MENU_CHECK_OFF,
  SAMPLE_MENU_CHECK_ON,
  SAMPLE_MENU_IMAGES
};
// Its game path ("graph\interface\menus\...").
const char* SAMPLE_MenuImagePath(int which);
SAMPLE_IMAGE SAMPLE_MenuImage(int which);
