#include "app/draw/dynamic_vb.h"

#include <cstring>

#include "app/draw/dynamic_vertex_buffer.h"
#include "platform/ddraw/ddraw_defs.h"

namespace d3d = platform::d3d;

namespace {
// The drawing layer's own flag bits (0x4000, 0x8000) are not the device's.
constexpr DWORD kLayerFlags = 0xC000u;

CMY_DYNAMIC_VERTEXBUFFER* BufferOf(DWORD fvf) {
  switch (fvf) {
    case FVF_SMY_D3DVERTEX: return DynamicVB;
    case FVF_D3DTLVERTEX: return DynamicVBTL;
    case FVF_SMY_D3DVERTEX3: return DynamicVB3;
    case FVF_SMY_D3DVERTEX3_T: return DynamicVB3T;
    default: return nullptr;
  }
}
}  // namespace

HRESULT ORV_DrawPrimitiveVB(d3d::IDirect3DDevice7* device, d3d::D3DPRIMITIVETYPE type, DWORD, const void* vertices,
                            s32* count, DWORD flags, CMY_DYNAMIC_VERTEXBUFFER* vb) {
  if (!count || *count <= 0) return 0;
  if (!device || !vertices || !vb || !vb->buffer || vb->capacity == 0) return E_FAIL;
  const DWORD stride = vb->buffer->Stride();
  const auto* source = static_cast<const u8*>(vertices);
  WORD pass_limit = vb->capacity;
  if (type == d3d::D3DPT_TRIANGLELIST) pass_limit = static_cast<WORD>(pass_limit - pass_limit % 3);
  if (pass_limit == 0) return E_FAIL;
  HRESULT result = 0;
  while (*count > 0) {
    vb->index_count = 0;
    const WORD n = static_cast<WORD>(*count < pass_limit ? *count : pass_limit);
    DWORD lock = platform::ddraw::DDLOCK_WRITEONLY;
    WORD start = 0;
    if (static_cast<u32>(vb->write_position) + n < vb->capacity) {
      lock |= platform::ddraw::DDLOCK_NOOVERWRITE;
      start = vb->write_position;
      vb->write_position = static_cast<WORD>(vb->write_position + n);
    } else {
      lock |= platform::ddraw::DDLOCK_DISCARDCONTENTS;
      vb->write_position = n;
    }
    *count -= n;
    void* data = nullptr;
    const HRESULT locked = vb->buffer->Lock(lock, &data, nullptr);
    if (locked != 0 || !data) {
      *count = 0;
      return locked != 0 ? locked : E_FAIL;
    }
    std::memcpy(static_cast<u8*>(data) + static_cast<size_t>(start) * stride, source, static_cast<size_t>(n) * stride);
    source += static_cast<size_t>(n) * stride;
    vb->buffer->Unlock();
    const HRESULT drawn = device->DrawPrimitiveVB(type, vb->buffer, start, static_cast<DWORD>(vb->write_position - start),
                                                  flags & ~kLayerFlags);
    if (drawn != 0) result = drawn;
  }
  return result;
}

HRESULT HOLVA_DrawPrimitiveVBByFormat(d3d::IDirect3DDevice7* device, d3d::D3DPRIMITIVETYPE type, DWORD fvf,
                                      void* vertices, DWORD* count, DWORD flags) {
  if (!vertices || !count || !device) return 1;
  if (fvf != FVF_SMY_D3DVERTEX && fvf != FVF_D3DTLVERTEX && fvf != FVF_SMY_D3DVERTEX3 && fvf != FVF_SMY_D3DVERTEX3_T)
    return 1;
  CMY_DYNAMIC_VERTEXBUFFER* vb = BufferOf(fvf);
  if (!vb || !vb->buffer) return device->DrawPrimitive(type, fvf, vertices, *count, flags & ~kLayerFlags);
  s32 n = static_cast<s32>(*count);
  const HRESULT hr = ORV_DrawPrimitiveVB(device, type, fvf, vertices, &n, flags, vb);
  *count = 0;
  return hr;
}
