// The Direct3D object and vertex buffers.
#include <cstring>
#include <new>

#include "platform/d3d/caps_internal.h"
#include "platform/d3d/soft_device.h"

namespace platform::d3d {

DWORD IDirect3DVertexBuffer7::AddRef() { return ++refs_; }

// The new count is kept in a local, because refs_ can't be read any more after `delete this`.
DWORD IDirect3DVertexBuffer7::Release() {
  DWORD left = --refs_;
  if (left == 0) delete this;
  return left;
}

// Hands out a pointer straight into data_, so writes land in the buffer with no copy back at
// Unlock. Only one lock can be open at a time: a second Lock fails until Unlock clears locked_. A
// null data is refused before the flag is set, so that call leaves nothing to unlock.
HRESULT IDirect3DVertexBuffer7::Lock(DWORD, void** data, DWORD* size) {
  if (!data) return ddraw::DDERR_INVALIDPARAMS;
  if (locked_) return D3DERR_VERTEXBUFFERLOCKED;
  locked_ = true;
  *data = data_.data();
  if (size) *size = static_cast<DWORD>(data_.size());
  return D3D_OK;
}

HRESULT IDirect3DVertexBuffer7::Unlock() {
  if (!locked_) return ddraw::DDERR_NOTLOCKED;
  locked_ = false;
  return D3D_OK;
}

HRESULT IDirect3DVertexBuffer7::GetVertexBufferDesc(D3DVERTEXBUFFERDESC* desc) {
  if (!desc) return ddraw::DDERR_INVALIDPARAMS;
  *desc = desc_;
  return D3D_OK;
}

class CDirect3D final : public IDirect3D7 {
 public:
  DWORD AddRef() override { return ++refs_; }
  DWORD Release() override {
    DWORD left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT EnumDevices(LPD3DENUMDEVICESCALLBACK7 callback, void* context) override {
    if (!callback) return ddraw::DDERR_INVALIDPARAMS;
    char description[64], name[64];
    // strncpy writes no terminator when the source fills the count, so at most 63 characters are
    // copied and the last byte is zeroed by hand.
    std::strncpy(description, kSoftwareDeviceDescription, sizeof description - 1);
    description[sizeof description - 1] = 0;
    std::strncpy(name, kSoftwareDeviceName, sizeof name - 1);
    name[sizeof name - 1] = 0;
    D3DDEVICEDESC7 desc = SoftwareDeviceDesc();
    callback(description, name, &desc, context);
    return D3D_OK;
  }

  HRESULT CreateDevice(const GUID& id, IDirectDrawSurface7* target, IDirect3DDevice7** out) override {
    if (!out) return ddraw::DDERR_INVALIDPARAMS;
    *out = nullptr;
    // CreateSoftwareDevice reads the target's format without a null check, so a null target has to
    // be turned away here.
    if (!(id == IID_IDirect3DRGBDevice) || !target) return ddraw::DDERR_INVALIDPARAMS;
    return CreateSoftwareDevice(this, target, out);
  }

  HRESULT CreateVertexBuffer(D3DVERTEXBUFFERDESC* desc, IDirect3DVertexBuffer7** out, DWORD) override {
    if (!out || !desc) return ddraw::DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (!IsSupportedFVF(desc->dwFVF)) return D3DERR_INVALIDVERTEXFORMAT;
    if (desc->dwNumVertices == 0 || desc->dwNumVertices > D3DMAXNUMVERTICES) return ddraw::DDERR_INVALIDPARAMS;
    auto* vb = new (std::nothrow) IDirect3DVertexBuffer7();
    if (!vb) return ddraw::DDERR_OUTOFMEMORY;
    vb->desc_ = *desc;
    // Replaces the caller's dwSize, so GetVertexBufferDesc reports 16 whatever was passed in.
    vb->desc_.dwSize = 16;
    vb->stride_ = FVFStride(desc->dwFVF);
    // The stride is widened before multiplying. FVF 0x1c4 has a 32-byte stride, so 4 vertices take
    // 128 zeroed bytes.
    vb->data_.assign(static_cast<size_t>(vb->stride_) * desc->dwNumVertices, 0);
    *out = vb;
    return D3D_OK;
  }

  HRESULT EnumZBufferFormats(const GUID& id, LPD3DENUMPIXELFORMATSCALLBACK callback, void* context) override {
    if (!callback || !(id == IID_IDirect3DRGBDevice)) return ddraw::DDERR_INVALIDPARAMS;
    // Each pf is a copy, so a callback that writes to it leaves the list alone. Cancelling still
    // returns D3D_OK.
    for (DDPIXELFORMAT pf : SoftwareZBufferFormats())
      if (callback(&pf, context) == D3DENUMRET_CANCEL) break;
    return D3D_OK;
  }

  HRESULT EvictManagedTextures() override { return D3D_OK; }  // textures live in system memory

 private:
  u32 refs_ = 1;
};

HRESULT CreateDirect3D(IDirect3D7** out) {
  if (!out) return ddraw::DDERR_INVALIDPARAMS;
  *out = new (std::nothrow) CDirect3D();
  return *out ? D3D_OK : ddraw::DDERR_OUTOFMEMORY;
}

}  // namespace platform::d3d
