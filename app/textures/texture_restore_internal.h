// What the restore's files share. Internal to app/textures. Covers texture_restore.cpp.
#pragma once

#include "app/textures/texture.h"

// The bit depth of texture surfaces (the program only ever uses 16).
constexpr u32 kTexTextureBitDepth = 16;

HRESULT HOLVA_FillFromBitmap(TEXTURE_ENTRY* entry, platform::d3d::IDirect3DDevice7* device);
HRESULT HOLVA_FillFromPixels(TEXTURE_ENTRY* entry, platform::d3d::IDirect3DDevice7* device);
HRESULT HOLVA_FillFromJpeg(TEXTURE_ENTRY* entry, platform::d3d::IDirect3DDevice7* device);
HRESULT HOLVA_FillFromPng(TEXTURE_ENTRY* entry, platform::d3d::IDirect3DDevice7* device);
HRESULT HOLVA_ChooseTextureFormat(platform::ddraw::DDPIXELFORMAT* candidate, void* request);
