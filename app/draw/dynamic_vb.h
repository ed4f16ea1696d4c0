// The draw through the dynamic vertex buffers, by vertex format. Main thread only.
#pragma once

#include "platform/d3d/d3d.h"

class CMY_DYNAMIC_VERTEXBUFFER;

// Draws *count vertices through the buffer in passes of at most its capacity (a triangle list
// in whole triangles), appending behind the vertices in use and discarding the buffer when a
// pass does not fit below its end. The count is consumed (0 on return). 0 when every draw
// succeeded, else the last failing result; a failed lock ends the draw with its result.
HRESULT ORV_DrawPrimitiveVB(platform::d3d::IDirect3DDevice7* device, platform::d3d::D3DPRIMITIVETYPE type, DWORD fvf,
                            const void* vertices, s32* count, DWORD flags, CMY_DYNAMIC_VERTEXBUFFER* vb);

// 1 when vertices is null or the format is none of 0x142, 0x1C4, 0x342, 0x344; otherwise the
// result of ORV_DrawPrimitiveVB with the format's buffer. While that buffer does not exist (no
// device set up yet) the vertices go to the device's DrawPrimitive directly. The drawing
// layer's counted draw is its only caller.
HRESULT HOLVA_DrawPrimitiveVBByFormat(platform::d3d::IDirect3DDevice7* device, platform::d3d::D3DPRIMITIVETYPE type,
                                      DWORD fvf, void* vertices, DWORD* count, DWORD flags);
