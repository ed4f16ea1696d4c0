#include "app/draw/dynamic_vertex_buffer.h"

#include <new>

#include "app/display/d3d_application.h"

namespace d3d = platform::d3d;

CMY_DYNAMIC_VERTEXBUFFER* DynamicVB3 = nullptr;
CMY_DYNAMIC_VERTEXBUFFER* DynamicVB3Bump = nullptr;
CMY_DYNAMIC_VERTEXBUFFER* DynamicVB = nullptr;
CMY_DYNAMIC_VERTEXBUFFER* DynamicVBTL = nullptr;
CMY_DYNAMIC_VERTEXBUFFER* DynamicVB3T = nullptr;

namespace {
constexpr DWORD kWriteOnly = 0x10000;
constexpr DWORD kSystemMemory = 0x800;
}  // namespace

CMY_DYNAMIC_VERTEXBUFFER::CMY_DYNAMIC_VERTEXBUFFER(WORD cap, DWORD fvf) : format(fvf), capacity(cap) {
  CD3DApplication* app = ApplicationObject;
  if (app && app->d3d) {
    d3d::D3DVERTEXBUFFERDESC desc;
    desc.dwSize = 16;
    desc.dwFVF = fvf;
    desc.dwNumVertices = cap;
    const bool hw_tnl = app->current_device && (app->current_device->desc.dwDevCaps & d3d::D3DDEVCAPS_HWTRANSFORMANDLIGHT);
    desc.dwCaps = hw_tnl ? kWriteOnly : (kWriteOnly | kSystemMemory);
    app->d3d->CreateVertexBuffer(&desc, &buffer, 0);
  }
  indices = new (std::nothrow) WORD[static_cast<size_t>(cap) * 4];
}

CMY_DYNAMIC_VERTEXBUFFER::~CMY_DYNAMIC_VERTEXBUFFER() {
  if (buffer) buffer->Release();
  delete[] indices;
}
