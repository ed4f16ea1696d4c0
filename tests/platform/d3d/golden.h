// Golden images for the device tests: PNG files (8-bit RGB, written and read here with
// zlib) under tests/platform/d3d/golden/. A test compares a surface with its file exactly;
// with ORV_UPDATE_GOLDEN=1 it writes the file instead. A mismatch writes the image it got
// to <build>/golden-failures/ for viewing.
#pragma once

#include <string>
#include <vector>

#include "platform/ddraw/ddraw.h"

namespace golden {

bool WritePng(const std::string& path, int w, int h, const std::vector<unsigned char>& rgb);
bool ReadPng(const std::string& path, int* w, int* h, std::vector<unsigned char>* rgb);

// RGB bytes of a surface (through its pixel format).
std::vector<unsigned char> SurfaceRgb(platform::ddraw::IDirectDrawSurface7* s);

// Empty when the surface matches golden/<name>.png, else a description of the difference.
std::string Compare(const std::string& name, platform::ddraw::IDirectDrawSurface7* s);
// The same against <folder>/<name>.png, folder relative to the source tree ("tests/app/draw/golden").
std::string CompareIn(const std::string& folder, const std::string& name, platform::ddraw::IDirectDrawSurface7* s);

}  // namespace golden
