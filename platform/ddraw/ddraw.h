// DirectDraw 7 stand-in: memory surfaces.
//
// A surface is a block of memory in one of the pixel formats of pixel_format.h, with the
// platform's operations on it (Lock/Unlock with a pitch, Blt/BltFast with source colour keys
// and colour fill, colour keys, attached surfaces for mipmap chains and z-buffers, the lost
// flag). Surfaces are reference counted: CreateMemorySurface hands out one reference, and
// Release of the last one frees the surface and drops its references to attached surfaces.
// The display part of this folder (primary surface, flip chain, clipper) builds on the same
// class. Surfaces are not thread-safe; the main thread uses them, while the Direct3D device's
// worker threads only touch surfaces it has taken over for the length of a flush.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "platform/ddraw/ddraw_defs.h"
#include "platform/ddraw/pixel_format.h"

namespace platform::ddraw {

class IDirectDraw7;  // the display object, defined beside the presentation code

class IDirectDrawSurface7 {
 public:
  virtual ~IDirectDrawSurface7();

  DWORD AddRef();
  DWORD Release();  // returns the count left; 0 frees the surface

  // Lock: rect null locks the whole surface. desc receives size, pitch, format, caps and the
  // pointer to the rectangle's first pixel. One lock at a time (DDERR_SURFACEBUSY); a lost
  // surface answers DDERR_SURFACELOST. Writes become visible to textures at Unlock.
  virtual HRESULT Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags, void* event);
  virtual HRESULT Unlock(RECT* rect);
  virtual HRESULT GetSurfaceDesc(DDSURFACEDESC2* desc);
  HRESULT GetPixelFormat(DDPIXELFORMAT* pf);
  HRESULT GetCaps(DDSCAPS2* caps);

  // Blt: copies (stretching by nearest pixel) or fills. Null rectangles mean the whole
  // surface; rectangles outside a surface give DDERR_INVALIDRECT. Flags used: DDBLT_COLORFILL,
  // DDBLT_DEPTHFILL (fx's fill value is a raw pixel of this surface), DDBLT_KEYSRC,
  // DDBLT_KEYSRCOVERRIDE (source pixels inside the key range are skipped), DDBLT_WAIT.
  // Source and destination may differ in format; pixels then go through 8-bit ARGB.
  virtual HRESULT Blt(RECT* dst, IDirectDrawSurface7* src, RECT* srcRect, DWORD flags, DDBLTFX* fx);
  // BltFast: an unstretched copy of srcRect to (x, y), DDBLTFAST_SRCCOLORKEY honoured.
  virtual HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface7* src, RECT* srcRect, DWORD trans);
  virtual HRESULT Flip(IDirectDrawSurface7* target, DWORD flags);  // memory surfaces: DDERR_NOTFLIPPABLE

  HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key);  // DDCKEY_SRCBLT / DESTBLT; null key removes it
  HRESULT GetColorKey(DWORD flags, DDCOLORKEY* key);  // DDERR_NOCOLORKEY when none is set

  // The first attached surface whose caps include all of caps' bits (with a reference), else
  // DDERR_NOTFOUND. Mipmap levels are attached to the level above; a z-buffer to its target.
  HRESULT GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface7** out);
  HRESULT AddAttachedSurface(IDirectDrawSurface7* s);
  HRESULT DeleteAttachedSurface(DWORD flags, IDirectDrawSurface7* s);  // null detaches all

  HRESULT IsLost();   // DD_OK or DDERR_SURFACELOST
  HRESULT Restore();  // clears the lost flag; memory surfaces keep their pixels
  HRESULT GetDDInterface(void** out);  // the display object that made the surface (may be null)

  // Text drawing on a surface: the text layer installs the hooks (DDERR_NODC until then).
  using GetDcHook = HRESULT (*)(IDirectDrawSurface7* s, void** dc);
  using ReleaseDcHook = HRESULT (*)(IDirectDrawSurface7* s, void* dc);
  static void SetDcHooks(GetDcHook get, ReleaseDcHook release);
  virtual HRESULT GetDC(void** dc);
  virtual HRESULT ReleaseDC(void* dc);

  // ---- direct access for the platform layer (not the game) --------------------------------
  u8* Bits() { return bits_.data() + bitsOffset_; }
  // Attached surfaces in attachment order (no references handed out).
  const std::vector<IDirectDrawSurface7*>& Attached() const { return attached_; }
  const u8* Bits() const { return bits_.data() + bitsOffset_; }
  s32 Pitch() const { return pitch_; }
  u32 Width() const { return width_; }
  u32 Height() const { return height_; }
  const FormatInfo& Format() const { return info_; }
  const DDSURFACEDESC2& Desc() const { return desc_; }
  bool HasSourceKey() const { return (desc_.dwFlags & DDSD_CKSRCBLT) != 0; }
  DDCOLORKEY SourceKey() const { return desc_.ddckCKSrcBlt; }
  bool Lost() const { return lost_; }
  bool Locked() const { return locked_; }
  void SetLost(bool lost) { lost_ = lost; }
  void SetDDInterface(IDirectDraw7* dd) { dd_ = dd; }
  // Content version: grows whenever pixels may have changed (unlock, blit, fill, DC release,
  // MarkWritten). Users that keep converted copies compare it.
  u32 Generation() const { return generation_; }
  void MarkWritten() { ++generation_; }
  // Unique for the process's life (never reused by a later surface at the same address).
  u64 Serial() const { return serial_; }

  // A renderer that keeps queued work reading or writing this surface marks it; the next
  // access from outside first calls the access hook so the renderer can finish that work.
  using AccessHook = void (*)(IDirectDrawSurface7* s);
  static void SetAccessHook(AccessHook hook);
  // Counted: one Mark per queued holder, each holder Clears once when its work is done.
  void MarkPendingUse() { pendingUse_.fetch_add(1, std::memory_order_relaxed); }
  void ClearPendingUse() { pendingUse_.fetch_sub(1, std::memory_order_relaxed); }
  void SettlePendingWork();  // calls the hook when marked

  // Data a renderer derives from the pixels (a converted texture), owned by the surface and
  // freed with it. One slot; the renderer checks Generation() before trusting it.
  struct RendererData {
    virtual ~RendererData() = default;
  };
  RendererData* GetRendererData() const { return rendererData_.get(); }
  void SetRendererData(std::unique_ptr<RendererData> data) { rendererData_ = std::move(data); }

 protected:
  IDirectDrawSurface7() = default;
  static u64 NextSerial();
  friend HRESULT CreateMemorySurface(const DDSURFACEDESC2& desc, IDirectDrawSurface7** out);
  friend HRESULT InitMemorySurface(IDirectDrawSurface7* s, const DDSURFACEDESC2& desc, const FormatInfo& info);

  std::vector<u8> bits_;
  size_t bitsOffset_ = 0;  // Bits() starts on a 64-byte boundary (no cache line shared by two tiles)
  s32 pitch_ = 0;
  u32 width_ = 0, height_ = 0;
  FormatInfo info_;
  DDSURFACEDESC2 desc_;  // as created, with the size, pitch, format and keys filled in
  std::vector<IDirectDrawSurface7*> attached_;  // each holds a reference
  std::unique_ptr<RendererData> rendererData_;
  IDirectDraw7* dd_ = nullptr;
  std::atomic<u32> refs_{1};
  std::atomic<int> pendingUse_{0};
  u32 generation_ = 1;
  u64 serial_ = NextSerial();
  bool locked_ = false;
  bool lockReadOnly_ = false;
  bool lost_ = false;
  bool dcOut_ = false;
};

// The format a surface gets when its description names none (the display's; RGB 565 until
// the display part sets another).
void SetDefaultPixelFormat(const DDPIXELFORMAT& pf);
DDPIXELFORMAT DefaultPixelFormat();

// Creates an off-screen plain surface, a texture (with DDSCAPS_MIPMAP | DDSCAPS_COMPLEX and a
// mipmap count: a chain of half-size levels, each at least 1 x 1; without DDSD_MIPMAPCOUNT the
// full chain down to 1 x 1) or a z-buffer (DDSCAPS_ZBUFFER with a DDPF_ZBUFFER format). The description needs DDSD_WIDTH and DDSD_HEIGHT. Primary surfaces
// and flip chains are the display object's: DDERR_INVALIDCAPS here. Sizes are limited to
// 8192 x 8192 (DDERR_INVALIDPARAMS beyond); an unsupported format gives
// DDERR_INVALIDPIXELFORMAT. New pixels are zero.
HRESULT CreateMemorySurface(const DDSURFACEDESC2& desc, IDirectDrawSurface7** out);

// For surfaces built by a subclass (the display's primary): allocates pixels and fills desc.
HRESULT InitMemorySurface(IDirectDrawSurface7* s, const DDSURFACEDESC2& desc, const FormatInfo& info);

}  // namespace platform::ddraw
