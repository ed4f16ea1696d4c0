// The five shared dynamic vertex buffers: write-only Direct3D vertex buffers of 4000 vertices
// that the drawing refills many times a frame. The application's device set-up creates them
// and its device release deletes them (main thread only).
#pragma once

#include "platform/d3d/d3d.h"

constexpr WORD DYNAMIC_VB_CAPACITY = 4000;
constexpr DWORD FVF_SMY_D3DVERTEX = 0x142;
constexpr DWORD FVF_D3DTLVERTEX = 0x1C4;
constexpr DWORD FVF_SMY_D3DVERTEX3 = 0x342;
constexpr DWORD FVF_SMY_D3DVERTEX3_T = 0x344;

class CMY_DYNAMIC_VERTEXBUFFER {
 public:
  // Creates the buffer on the application's Direct3D object (write-only; in system memory
  // unless the device transforms in hardware) and the index array of capacity x 4 entries.
  CMY_DYNAMIC_VERTEXBUFFER(WORD capacity, DWORD format);
  ~CMY_DYNAMIC_VERTEXBUFFER();
  CMY_DYNAMIC_VERTEXBUFFER(const CMY_DYNAMIC_VERTEXBUFFER&) = delete;
  CMY_DYNAMIC_VERTEXBUFFER& operator=(const CMY_DYNAMIC_VERTEXBUFFER&) = delete;

  DWORD format = 0;
  WORD capacity = 0;
  WORD write_position = 0;
  WORD index_count = 0;
  platform::d3d::IDirect3DVertexBuffer7* buffer = nullptr;
  WORD* indices = nullptr;
};

// The five instances, null while no device exists.
extern CMY_DYNAMIC_VERTEXBUFFER* DynamicVB3;       // SMY_D3DVERTEX3
extern CMY_DYNAMIC_VERTEXBUFFER* DynamicVB3Bump;   // second SMY_D3DVERTEX3 (bump pass, batches)
extern CMY_DYNAMIC_VERTEXBUFFER* DynamicVB;        // SMY_D3DVERTEX
extern CMY_DYNAMIC_VERTEXBUFFER* DynamicVBTL;      // D3DTLVERTEX
extern CMY_DYNAMIC_VERTEXBUFFER* DynamicVB3T;      // SMY_D3DVERTEX3_T
