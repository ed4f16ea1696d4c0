// The draw through the dynamic vertex buffers, by vertex format. Until the buffers exist the
// vertices go to the device's DrawPrimitive directly (the pixels are the same).
#pragma once

#include "platform/d3d/d3d.h"

// 1 when vertices is null or the format is none of 0x142, 0x1C4, 0x342, 0x344; otherwise the
// device's result. The drawing layer's counted draw is its only caller.
HRESULT HOLVA_DrawPrimitiveVBByFormat(platform::d3d::IDirect3DDevice7* device, platform::d3d::D3DPRIMITIVETYPE type,
                                      DWORD fvf, void* vertices, DWORD* count, DWORD flags);
