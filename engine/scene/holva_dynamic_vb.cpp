#include "engine/scene/holva_dynamic_vb.h"

HRESULT HOLVA_DrawPrimitiveVBByFormat(platform::d3d::IDirect3DDevice7* device, platform::d3d::D3DPRIMITIVETYPE type,
                                      DWORD fvf, void* vertices, DWORD* count, DWORD flags) {
  if (!vertices || !count || !device) return 1;
  if (fvf != 0x142 && fvf != 0x1C4 && fvf != 0x342 && fvf != 0x344) return 1;
  // The drawing layer's own flag bits (0x4000, 0x8000) are not the device's.
  return device->DrawPrimitive(type, fvf, vertices, *count, flags & ~0xC000u);
}
