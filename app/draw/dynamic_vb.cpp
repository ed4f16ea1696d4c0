/*
 * Streams vertices into shared, refillable vertex buffers and draws them from there. The drawing
 * entry points hand a buffer and a copy routine to Draw, which splits the input into passes,
 * appends or discards according to the buffer's write position, copies, unlocks and then draws.
 * The write position lives in the buffer object and carries over between calls, so small draws
 * fill one buffer in turn before its contents are discarded.
 */
#include "app/draw/dynamic_vb.h"

#include <cstring>

#include "app/draw/draw.h"
#include "platform/ddraw/ddraw_defs.h"

namespace d3d = platform::d3d;

namespace {
// The drawing layer's own flag bits (0x4000, 0x8000) are not the device's.
constexpr DWORD kLayerFlags = 0xC000u;

// Null means either an unlisted format or a buffer not created yet. DynamicVB3Bump shares 0x342
// with DynamicVB3 and cannot be reached by format.
CMY_DYNAMIC_VERTEXBUFFER* BufferOf(DWORD fvf) {
  switch (fvf) {
    case FVF_SMY_D3DVERTEX: return DynamicVB;
    case FVF_D3DTLVERTEX: return DynamicVBTL;
    case FVF_SMY_D3DVERTEX3: return DynamicVB3;
    case FVF_SMY_D3DVERTEX3_T: return DynamicVB3T;
    default: return nullptr;
  }
}

// Copies n records from source to the locked destination.
using CopyFn = void (*)(void* dst, const void* src, WORD n, DWORD stride);

void CopyPlain(void* dst, const void* src, WORD n, DWORD stride) {
  std::memcpy(dst, src, static_cast<size_t>(n) * stride);
}

// Writes 24-byte SMY_D3DVERTEX records whatever the stride argument says, so the target buffer
// must have that format. The input's rhw and specular are dropped.
void CopyWorldTL(void* dst, const void* src, WORD n, DWORD) {
  auto* out = static_cast<SMY_D3DVERTEX*>(dst);
  const auto* in = static_cast<const d3d::D3DTLVERTEX*>(src);
  for (WORD i = 0; i < n; ++i) out[i] = {in[i].sx, -in[i].sy, in[i].sz, in[i].color, in[i].tu, in[i].tv};
}

HRESULT Draw(d3d::IDirect3DDevice7* device, d3d::D3DPRIMITIVETYPE type, const void* vertices, DWORD source_stride,
             s32* count, DWORD flags, CMY_DYNAMIC_VERTEXBUFFER* vb, CopyFn copy) {
  if (!count || *count <= 0) {
    if (count) *count = 0;
    return 0;
  }
  if (!device || !vertices || !vb || !vb->buffer || vb->capacity == 0) {
    if (vb && !vb->buffer) vb->Lock(0);  // reports the missing buffer once
    *count = 0;
    return E_FAIL;
  }
  // Destination and source advance by different strides: CopyWorldTL reads 32-byte records and
  // writes 24-byte ones.
  const DWORD stride = vb->buffer->Stride();
  const auto* source = static_cast<const u8*>(vertices);
  WORD pass_limit = vb->capacity;
  // A pass must not end inside a triangle: with a capacity of 4000 the limit becomes 3999.
  if (type == d3d::D3DPT_TRIANGLELIST) pass_limit = static_cast<WORD>(pass_limit - pass_limit % 3);
  // A triangle list in a buffer of one or two vertices gets a limit of 0, and the loop below would
  // never use up the count.
  if (pass_limit == 0) {
    *count = 0;
    return E_FAIL;
  }
  HRESULT result = 0;
  while (*count > 0) {
    vb->index_count = 0;
    const WORD n = static_cast<WORD>(*count < pass_limit ? *count : pass_limit);
    DWORD lock;
    WORD start = 0;
    const WORD old_position = vb->write_position;
    // The comparison is strict, so a pass ending exactly at the capacity discards. At position
    // 3000 of 4000, 999 vertices are appended at 3000, while 1000 restart at 0.
    if (static_cast<u32>(vb->write_position) + n < vb->capacity) {
      // This flag promises the device that vertices of earlier draws stay untouched, so new ones
      // may only go behind write_position.
      lock = platform::ddraw::DDLOCK_NOOVERWRITE;
      start = vb->write_position;
      vb->write_position = static_cast<WORD>(vb->write_position + n);
    } else {
      lock = platform::ddraw::DDLOCK_DISCARDCONTENTS;
      vb->write_position = n;
    }
    *count -= n;
    u8* data = static_cast<u8*>(vb->Lock(lock));
    if (!data) {
      // No destination: nothing is written or drawn; the rest of the vertices are dropped.
      vb->write_position = old_position;
      *count = 0;
      return E_FAIL;
    }
    copy(data + static_cast<size_t>(start) * stride, source, n, stride);
    source += static_cast<size_t>(n) * source_stride;
    // The buffer has to be unlocked before the device can draw from it.
    vb->Unlock();
    // The difference equals n on both branches, since write_position has already been moved past
    // this pass.
    const HRESULT drawn = device->DrawPrimitiveVB(type, vb->buffer, start, static_cast<DWORD>(vb->write_position - start),
                                                  flags & ~kLayerFlags);
    if (drawn != 0) result = drawn;
  }
  return result;
}
}  // namespace

HRESULT ORV_DrawPrimitiveVBRaw(d3d::IDirect3DDevice7* device, d3d::D3DPRIMITIVETYPE type, const void* vertices,
                               DWORD stride, s32* count, DWORD flags, CMY_DYNAMIC_VERTEXBUFFER* vb) {
  return Draw(device, type, vertices, stride, count, flags, vb, CopyPlain);
}

HRESULT HOLVA_DrawPrimitiveVBByFormat(d3d::IDirect3DDevice7* device, d3d::D3DPRIMITIVETYPE type, DWORD fvf,
                                      void* vertices, DWORD* count, DWORD flags) {
  if (!vertices || !count || !device) return 1;
  if (fvf != FVF_SMY_D3DVERTEX && fvf != FVF_D3DTLVERTEX && fvf != FVF_SMY_D3DVERTEX3 && fvf != FVF_SMY_D3DVERTEX3_T)
    return 1;
  CMY_DYNAMIC_VERTEXBUFFER* vb = BufferOf(fvf);
  // This path leaves *count as it was; the buffered path below sets it to 0.
  if (!vb) return device->DrawPrimitive(type, fvf, vertices, *count, flags & ~kLayerFlags);
  s32 n = static_cast<s32>(*count);
  const HRESULT hr = ORV_DrawPrimitiveVBRaw(device, type, vertices, d3d::FVFStride(fvf), &n, flags, vb);
  *count = 0;
  return hr;
}

void HOLVA_DrawIndexedBatchesOn(d3d::IDirect3DDevice7* device, CMY_DYNAMIC_VERTEXBUFFER* vb,
                                const d3d::D3DTLVERTEX* vertices, s32* count) {
  Draw(device, d3d::D3DPT_TRIANGLELIST, vertices, sizeof(d3d::D3DTLVERTEX), count, 0, vb, CopyWorldTL);
}

void HOLVA_DrawIndexedBatches(const d3d::D3DTLVERTEX* vertices, s32* count) {
  HOLVA_DrawIndexedBatchesOn(HOLVA_CurrentDevice(), DynamicVB, vertices, count);
}

void HOLVA_RestartDynamicBuffers() {
  for (CMY_DYNAMIC_VERTEXBUFFER* vb : {DynamicVB3, DynamicVB3Bump, DynamicVB, DynamicVBTL, DynamicVB3T})
    if (vb) vb->Restart();
}
