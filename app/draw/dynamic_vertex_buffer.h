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

// The vertex records of the engine's formats (the device's own transformed vertex is 0x1C4).
// The untransformed records hold world coordinates with y negated (the engine's y grows down).
struct SMY_D3DVERTEX {  // 0x142
  float x, y, z;
  DWORD color;
  float tu, tv;
};
struct SMY_D3DVERTEX3 {  // 0x342
  float x, y, z;
  DWORD color;
  float tu0, tv0, tu1, tv1, tu2, tv2;
};
struct SMY_D3DVERTEX3_T {  // 0x344
  float x, y, z, rhw;
  DWORD color;
  float tu0, tv0, tu1, tv1, tu2, tv2;
};
static_assert(sizeof(SMY_D3DVERTEX) == 24 && sizeof(SMY_D3DVERTEX3) == 40 && sizeof(SMY_D3DVERTEX3_T) == 44);

class CMY_DYNAMIC_VERTEXBUFFER {
 public:
  // Creates the buffer on the application's Direct3D object (write-only; in system memory
  // unless the device transforms in hardware) and the index array of capacity x 4 entries.
  CMY_DYNAMIC_VERTEXBUFFER(WORD capacity, DWORD format);
  // The same on the given Direct3D object (hardware transform as the caps say).
  CMY_DYNAMIC_VERTEXBUFFER(platform::d3d::IDirect3D7* d3d, bool hw_tnl, WORD capacity, DWORD format);
  ~CMY_DYNAMIC_VERTEXBUFFER();
  CMY_DYNAMIC_VERTEXBUFFER(const CMY_DYNAMIC_VERTEXBUFFER&) = delete;
  CMY_DYNAMIC_VERTEXBUFFER& operator=(const CMY_DYNAMIC_VERTEXBUFFER&) = delete;

  // Locks the whole buffer with flags | DDLOCK_WRITEONLY (callers add DDLOCK_NOOVERWRITE to
  // append, DDLOCK_DISCARDCONTENTS to restart): vertex 0, or null when there is no buffer or
  // the lock fails (reported once per buffer).
  void* Lock(DWORD flags);
  bool Unlock();  // true
  // Locks with discard and unlocks, write position 0 (the start of a portal-rendered frame).
  void Restart();

  DWORD format = 0;
  WORD capacity = 0;
  WORD write_position = 0;
  WORD index_count = 0;
  platform::d3d::IDirect3DVertexBuffer7* buffer = nullptr;
  WORD* indices = nullptr;
  bool reported = false;  // the missing buffer or a failed lock was logged
};

// The five instances, null while no device exists.
extern CMY_DYNAMIC_VERTEXBUFFER* DynamicVB3;       // SMY_D3DVERTEX3
extern CMY_DYNAMIC_VERTEXBUFFER* DynamicVB3Bump;   // second SMY_D3DVERTEX3 (bump pass, batches)
extern CMY_DYNAMIC_VERTEXBUFFER* DynamicVB;        // SMY_D3DVERTEX
extern CMY_DYNAMIC_VERTEXBUFFER* DynamicVBTL;      // D3DTLVERTEX
extern CMY_DYNAMIC_VERTEXBUFFER* DynamicVB3T;      // SMY_D3DVERTEX3_T
