// The software device's fixed identity and capabilities (caps.cpp), for this folder only.
#pragma once

#include <vector>

#include "platform/d3d/d3d.h"

namespace platform::d3d {

constexpr DWORD kMaxTextureSide = 2048;
constexpr float kGuardBand = 8192.0f;  // pre-transformed vertices are clipped to +-this

extern const char kSoftwareDeviceDescription[];
extern const char kSoftwareDeviceName[];

const D3DDEVICEDESC7& SoftwareDeviceDesc();
std::vector<DDPIXELFORMAT> SoftwareTextureFormats();
std::vector<DDPIXELFORMAT> SoftwareZBufferFormats();

}  // namespace platform::d3d
