// The draw through the dynamic vertex buffers, by vertex format. Main thread only.
#pragma once

#include "app/draw/dynamic_vertex_buffer.h"
#include "platform/d3d/d3d.h"

// Draws *count vertices of the buffer's format through it in passes of at most its capacity
// (a triangle list in whole triangles), appending behind the vertices in use and discarding
// the buffer when a pass does not end below its capacity. The count is consumed (0 on return).
// 0 when every draw succeeded, else the last failing result. A buffer that was never created
// or cannot be locked draws nothing (reported once) and answers E_FAIL.
HRESULT ORV_DrawPrimitiveVBRaw(platform::d3d::IDirect3DDevice7* device, platform::d3d::D3DPRIMITIVETYPE type,
                               const void* vertices, DWORD stride, s32* count, DWORD flags,
                               CMY_DYNAMIC_VERTEXBUFFER* vb);

// The typed draw, one instance per vertex record; the format argument is not used (the buffer
// has its own).
template <class V>
HRESULT ORV_DrawPrimitiveVB(platform::d3d::IDirect3DDevice7* device, platform::d3d::D3DPRIMITIVETYPE type, DWORD,
                            const V* vertices, s32* count, DWORD flags, CMY_DYNAMIC_VERTEXBUFFER* vb) {
  return ORV_DrawPrimitiveVBRaw(device, type, vertices, sizeof(V), count, flags, vb);
}

// 1 when vertices is null or the format is none of 0x142, 0x1C4, 0x342, 0x344; otherwise the
// result of ORV_DrawPrimitiveVB with the format's buffer. While that buffer does not exist (no
// device set up yet) the vertices go to the device's DrawPrimitive directly. The drawing
// layer's counted draw is its only caller.
HRESULT HOLVA_DrawPrimitiveVBByFormat(platform::d3d::IDirect3DDevice7* device, platform::d3d::D3DPRIMITIVETYPE type,
                                      DWORD fvf, void* vertices, DWORD* count, DWORD flags);

// A triangle list of transformed-vertex records holding world coordinates (sx, sy, sz), drawn
// through the SMY_D3DVERTEX buffer on the current device as (x, -y, z, colour, u, v), flags 0.
// The count is consumed.
void HOLVA_DrawIndexedBatches(const platform::d3d::D3DTLVERTEX* vertices, s32* count);
// The same through a given device and buffer.
void HOLVA_DrawIndexedBatchesOn(platform::d3d::IDirect3DDevice7* device, CMY_DYNAMIC_VERTEXBUFFER* vb,
                                const platform::d3d::D3DTLVERTEX* vertices, s32* count);

// Every one of the five buffers locked with discard, unlocked and restarted at vertex 0.
void HOLVA_RestartDynamicBuffers();
