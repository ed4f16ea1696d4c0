// One texture of the program's texture list: the fields the drawing layer reads so far.
// The texture list (creation, restore, the per-texture lists of the renderers) grows this
// record; only what is used today is here.
#pragma once

#include "platform/ddraw/ddraw.h"

struct TEXTURE_ENTRY {
  platform::ddraw::IDirectDrawSurface7* surface = nullptr;       // the device texture; null while released
  platform::ddraw::IDirectDrawSurface7* bump_surface = nullptr;  // grey copy for bump mapping, or null
  u8 colour_keyed = 0;        // pure black pixels are transparent
  u8 keyed_without_bias = 0;  // a colour-keyed interface image: drawing leaves the depth bias
  // Texture coordinates of the image's top-left and bottom-right corners inside the surface.
  float uv_left = 0.0f, uv_top = 0.0f;
  float uv_right = 1.0f, uv_bottom = 1.0f;
};
