/*
 * Creates, locks and releases the vertex buffers and index arrays behind the shared dynamic-buffer
 * globals. A failed creation still yields an object, with a null buffer pointer that the methods
 * tolerate, so the failure shows at the first Lock, which logs it and returns null.
 */
#include "app/draw/dynamic_vertex_buffer.h"

#include <new>

#include "app/base/error_boxes.h"
#include "app/display/d3d_application.h"
#include "platform/ddraw/ddraw_defs.h"

namespace d3d = platform::d3d;

CMY_DYNAMIC_VERTEXBUFFER* DynamicVB3 = nullptr;
CMY_DYNAMIC_VERTEXBUFFER* DynamicVB3Bump = nullptr;
CMY_DYNAMIC_VERTEXBUFFER* DynamicVB = nullptr;
CMY_DYNAMIC_VERTEXBUFFER* DynamicVBTL = nullptr;
CMY_DYNAMIC_VERTEXBUFFER* DynamicVB3T = nullptr;

namespace {
constexpr DWORD kWriteOnly = 0x10000;
constexpr DWORD kSystemMemory = 0x800;

d3d::IDirect3D7* ApplicationD3D() {
  CD3DApplication* app = ApplicationObject;
  return app ? app->d3d : nullptr;
}
bool ApplicationHwTnl() {
  CD3DApplication* app = ApplicationObject;
  return app && app->current_device && (app->current_device->desc.dwDevCaps & d3d::D3DDEVCAPS_HWTRANSFORMANDLIGHT);
}
}  // namespace

CMY_DYNAMIC_VERTEXBUFFER::CMY_DYNAMIC_VERTEXBUFFER(WORD cap, DWORD fvf)
    : CMY_DYNAMIC_VERTEXBUFFER(ApplicationD3D(), ApplicationHwTnl(), cap, fvf) {}

CMY_DYNAMIC_VERTEXBUFFER::CMY_DYNAMIC_VERTEXBUFFER(d3d::IDirect3D7* d3d_object, bool hw_tnl, WORD cap, DWORD fvf)
    : format(fvf), capacity(cap) {
  if (d3d_object) {
    d3d::D3DVERTEXBUFFERDESC desc;
    // The descriptor consists of four 32-bit fields, hence 16 bytes.
    desc.dwSize = 16;
    desc.dwFVF = fvf;
    desc.dwNumVertices = cap;
    // Without hardware transform the CPU processes the vertices, so they are kept in system
    // memory.
    desc.dwCaps = hw_tnl ? kWriteOnly : (kWriteOnly | kSystemMemory);
    if (d3d_object->CreateVertexBuffer(&desc, &buffer, 0) != 0) buffer = nullptr;
  }
  // A failed allocation leaves indices null instead of throwing. A capacity of 4000 gives 16000
  // entries.
  indices = new (std::nothrow) WORD[static_cast<size_t>(cap) * 4];
}

CMY_DYNAMIC_VERTEXBUFFER::~CMY_DYNAMIC_VERTEXBUFFER() {
  if (buffer) buffer->Release();
  delete[] indices;
}

void* CMY_DYNAMIC_VERTEXBUFFER::Lock(DWORD flags) {
  void* data = nullptr;
  // A lock that succeeds but yields no pointer counts as a failure too.
  if (buffer && buffer->Lock(flags | platform::ddraw::DDLOCK_WRITEONLY, &data, nullptr) == 0 && data) return data;
  if (!reported) {
    reported = true;
    WriteErrorLog(buffer ? "dynamic vertex buffer: lock failed" : "dynamic vertex buffer: not created");
  }
  return nullptr;
}

bool CMY_DYNAMIC_VERTEXBUFFER::Unlock() {
  if (buffer) buffer->Unlock();
  return true;
}

void CMY_DYNAMIC_VERTEXBUFFER::Restart() {
  // Unlock is called only after a successful lock, but the write position goes back to 0 either
  // way.
  if (Lock(platform::ddraw::DDLOCK_DISCARDCONTENTS)) Unlock();
  write_position = 0;
}
