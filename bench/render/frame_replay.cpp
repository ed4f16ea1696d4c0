/*
 * Rebuilds a captured frame on the software device and plays its recorded calls back, so that the
 * same picture can be drawn again and again. The constructor makes the surfaces, the device and a
 * surface for each captured texture; Replay then swaps the recorded texture pointers for those
 * surfaces through textures_. Ok() has to hold before Replay, which uses the device without
 * testing it. Pixels reads the target afterwards.
 */
#include "bench/render/frame_replay.h"

#include <algorithm>

#include "tests/platform/d3d/scene.h"

using namespace platform::d3d;
using platform::ddraw::IDirectDrawSurface7;

IDirectDrawSurface7* MakeCapturedTexture(const frame_capture::TEXTURE& t) {
  IDirectDrawSurface7* s = scene::MakeTexture(
      t.w, t.h, t.kind,
      [&t](int level, int x, int y) {
        // Row length of this level, halved per level but at least 1: a texture 64 wide has rows of
        // 8 at level 3. Texels beyond the stored data come out opaque black.
        const int w = std::max(1, t.w >> level);
        const std::vector<u32>& l = t.levels[static_cast<size_t>(level)];
        const size_t at = static_cast<size_t>(y) * w + x;
        return at < l.size() ? l[at] : 0xFF000000u;
      },
      static_cast<int>(t.levels.size()));
  if (s && t.keyed) {
    platform::ddraw::DDCOLORKEY key{t.key_low, t.key_high};
    s->SetColorKey(platform::ddraw::DDCKEY_SRCBLT, &key);
  }
  return s;
}

// Keeps a reference to the frame, not a copy, so the frame must outlive this object. If the
// Direct3D object or a surface is missing it returns early, device_ stays null and Ok() is false.
OURS_REPLAY::OURS_REPLAY(const frame_capture::FRAME& frame) : frame_(frame) {
  SetTileReuse(false);  // each iteration draws the same frame: time the drawing, not kept tiles
  CreateDirect3D(&d3d_);
  target_ = scene::MakeSurface(frame.w, frame.h, frame.target, platform::ddraw::DDSCAPS_3DDEVICE);
  depth_ = scene::MakeSurface(frame.w, frame.h, frame.depth);
  if (!d3d_ || !target_ || !depth_) return;
  target_->AddAttachedSurface(depth_);
  d3d_->CreateDevice(IID_IDirect3DRGBDevice, target_, &device_);
  for (const auto& [id, t] : frame.textures) textures_[id] = MakeCapturedTexture(t);
}

OURS_REPLAY::~OURS_REPLAY() {
  if (device_) device_->Release();
  for (auto& t : textures_)
    if (t.second) t.second->Release();
  if (depth_) depth_->Release();
  if (target_) target_->Release();
  if (d3d_) d3d_->Release();
}

void OURS_REPLAY::Replay() {
  IDirect3DDevice7* d = device_;
  for (const RECORDED_CALL& c : frame_.calls) {
    switch (c.kind) {
      case RECORDED_CALL::RenderState: d->SetRenderState(c.state, c.value); break;
      case RECORDED_CALL::StageState: d->SetTextureStageState(c.stage, c.state, c.value); break;
      // A pointer with no captured texture looks up as null here, which unbinds the stage.
      case RECORDED_CALL::Texture: d->SetTexture(c.stage, c.texture ? textures_[c.texture] : nullptr); break;
      case RECORDED_CALL::Transform: {
        // Copied because SetTransform takes a non-const pointer and the frame is const.
        D3DMATRIX m = c.matrix;
        d->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(c.state), &m);
        break;
      }
      case RECORDED_CALL::Viewport: {
        D3DVIEWPORT7 vp = c.viewport;
        d->SetViewport(&vp);
        break;
      }
      case RECORDED_CALL::Clear: d->Clear(0, nullptr, c.value, c.color, c.z, 0); break;
      case RECORDED_CALL::BeginScene: d->BeginScene(); break;
      case RECORDED_CALL::EndScene: d->EndScene(); break;
      case RECORDED_CALL::Draw: {
        void* v = const_cast<u8*>(c.vertices.data());
        if (c.indices.empty()) {
          d->DrawPrimitive(c.type, c.fvf, v, c.vertexCount, c.flags);
        } else {
          d->DrawIndexedPrimitive(c.type, c.fvf, v, c.vertexCount, const_cast<WORD*>(c.indices.data()),
                                  static_cast<DWORD>(c.indices.size()), c.flags);
        }
        break;
      }
    }
  }
}

// Returns an empty vector when the target cannot be locked.
std::vector<u32> OURS_REPLAY::Pixels() const {
  std::vector<u32> out;
  platform::ddraw::DDSURFACEDESC2 desc{};
  if (target_->Lock(nullptr, &desc, platform::ddraw::DDLOCK_WAIT, nullptr) != 0) return out;  // settles the queue
  const platform::ddraw::FormatInfo& f = target_->Format();
  // Rows are stepped by lPitch, in bytes, since a surface's rows may be padded; the mask drops the
  // alpha.
  for (DWORD y = 0; y < desc.dwHeight; ++y)
    for (DWORD x = 0; x < desc.dwWidth; ++x)
      out.push_back(platform::ddraw::UnpackARGB(
                        platform::ddraw::ReadRaw(static_cast<const u8*>(desc.lpSurface) + y * desc.lPitch + x * f.bytes, f.bytes), f) &
                    0xFFFFFFu);
  target_->Unlock(nullptr);
  return out;
}
