/*
 * Carries the device behaviour that does not depend on how pixels are made: it stores render,
 * stage, transform, viewport and texture state, checks arguments, and turns the four draw entry
 * points into one DRAW_CALL. A concrete device adds its work through OnDraw, OnClear, OnEndScene
 * and OnTargetChanging, which run after the checks have passed. Changes to drawing state advance
 * stateSerial_. One file-wide mirror device can be fed the calls of the others: StartCallMirror
 * first copies the source's state into it, then the setters, scene brackets, clears and draws
 * forward to it until StopCallMirror. Surfaces and the Direct3D object are held by counted
 * references, released when replaced or in the destructor.
 */
#include "platform/d3d/device_common.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/base/log.h"
#include "platform/d3d/caps_internal.h"

namespace platform::d3d {
namespace {

// A plain pointer that holds no reference, so mirroring has to be stopped before the mirror's last
// Release.
CDeviceCommon* g_mirror = nullptr;  // every other device repeats its calls on it

// Render states the software device acts on. Every other number is stored, read back and
// logged once: a driver ignores what it does not do.
bool IsActedRenderState(DWORD s) {
  switch (s) {
    case D3DRENDERSTATE_TEXTUREPERSPECTIVE:
    case D3DRENDERSTATE_ZENABLE:
    case D3DRENDERSTATE_FILLMODE:
    case D3DRENDERSTATE_SHADEMODE:
    case D3DRENDERSTATE_ZWRITEENABLE:
    case D3DRENDERSTATE_ALPHATESTENABLE:
    case D3DRENDERSTATE_LASTPIXEL:
    case D3DRENDERSTATE_SRCBLEND:
    case D3DRENDERSTATE_DESTBLEND:
    case D3DRENDERSTATE_CULLMODE:
    case D3DRENDERSTATE_ZFUNC:
    case D3DRENDERSTATE_ALPHAREF:
    case D3DRENDERSTATE_ALPHAFUNC:
    case D3DRENDERSTATE_ALPHABLENDENABLE:
    case D3DRENDERSTATE_FOGENABLE:
    case D3DRENDERSTATE_SPECULARENABLE:
    case D3DRENDERSTATE_FOGCOLOR:
    case D3DRENDERSTATE_FOGTABLEMODE:
    case D3DRENDERSTATE_FOGSTART:
    case D3DRENDERSTATE_FOGEND:
    case D3DRENDERSTATE_FOGDENSITY:
    case D3DRENDERSTATE_COLORKEYENABLE:
    case D3DRENDERSTATE_ZBIAS:
    case D3DRENDERSTATE_RANGEFOGENABLE:
    case D3DRENDERSTATE_TEXTUREFACTOR:
    case D3DRENDERSTATE_CLIPPING:
    case D3DRENDERSTATE_FOGVERTEXMODE:
      return true;
    case D3DRENDERSTATE_LIGHTING:  // acted on only in that lighting is never performed
      return true;
    default:
      return false;
  }
}

// D3DTSS_ADDRESS counts as acted on because SetTextureStageState spreads it to ADDRESSU and
// ADDRESSV.
bool IsActedStageState(DWORD t) {
  switch (t) {
    case D3DTSS_COLOROP:
    case D3DTSS_COLORARG1:
    case D3DTSS_COLORARG2:
    case D3DTSS_ALPHAOP:
    case D3DTSS_ALPHAARG1:
    case D3DTSS_ALPHAARG2:
    case D3DTSS_TEXCOORDINDEX:
    case D3DTSS_ADDRESS:
    case D3DTSS_ADDRESSU:
    case D3DTSS_ADDRESSV:
    case D3DTSS_MAGFILTER:
    case D3DTSS_MINFILTER:
    case D3DTSS_MIPFILTER:
    case D3DTSS_MIPMAPLODBIAS:
    case D3DTSS_MAXMIPLEVEL:
      return true;
    default:
      return false;
  }
}

// Relies on the primitive types being numbered without gaps from D3DPT_POINTLIST to
// D3DPT_TRIANGLEFAN.
bool IsPrimitiveType(DWORD t) { return t >= D3DPT_POINTLIST && t <= D3DPT_TRIANGLEFAN; }

// Every index must name a vertex the draw may read.
bool IndicesInRange(const WORD* indices, DWORD count, DWORD vertexCount) {
  // With vertexCount 4, indices 0 to 3 pass and 4 fails the whole draw. Both indexed entry points
  // run this before Draw, so OnDraw only gets indices that stay inside the vertices it was given.
  for (DWORD i = 0; i < count; ++i)
    if (indices[i] >= vertexCount) return false;
  return true;
}

}  // namespace

// Left-over vertices that do not complete a primitive are dropped: 7 vertices make 2 triangles as
// a list but 5 as a strip or fan. The n >= 2 and n >= 3 guards matter because n is unsigned; n - 2
// for a single vertex would wrap to over four billion.
DWORD PrimitiveCount(D3DPRIMITIVETYPE type, DWORD n) {
  switch (type) {
    case D3DPT_POINTLIST: return n;
    case D3DPT_LINELIST: return n / 2;
    case D3DPT_LINESTRIP: return n >= 2 ? n - 1 : 0;
    case D3DPT_TRIANGLELIST: return n / 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: return n >= 3 ? n - 2 : 0;
  }
  return 0;
}

// Only the diagonal is written, so the other twelve elements must already be zero from D3DMATRIX's
// own initialisation.
D3DMATRIX IdentityMatrix() {
  D3DMATRIX m;
  m._11 = m._22 = m._33 = m._44 = 1.0f;
  return m;
}

// Computes a times b, treating each matrix as 16 consecutive floats in row order from _11; the
// indexing breaks if D3DMATRIX gets another layout. The result is built in a separate matrix, so a
// and b may be the same object.
D3DMATRIX MultiplyMatrix(const D3DMATRIX& a, const D3DMATRIX& b) {
  const float* A = &a._11;
  const float* B = &b._11;
  D3DMATRIX r;
  float* R = &r._11;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += A[i * 4 + k] * B[k * 4 + j];
      R[i * 4 + j] = s;
    }
  return r;
}

// The order matters: SetDefaults picks the default of D3DRENDERSTATE_ZENABLE from zbuf_, which
// AttachTarget has just looked up.
CDeviceCommon::CDeviceCommon(IDirect3D7* d3d, IDirectDrawSurface7* target) : d3d_(d3d) {
  if (d3d_) d3d_->AddRef();
  AttachTarget(target);
  SetDefaults();
}

CDeviceCommon::~CDeviceCommon() {
  for (IDirectDrawSurface7*& t : tex_)
    if (t) t->Release();
  if (zbuf_) zbuf_->Release();
  if (target_) target_->Release();
  if (d3d_) d3d_->Release();
}

// Takes the new reference before dropping the old one, so attaching the current target again
// cannot destroy it in between. A null target is accepted here, although SetRenderTarget refuses
// it.
void CDeviceCommon::AttachTarget(IDirectDrawSurface7* target) {
  if (target) target->AddRef();
  if (zbuf_) zbuf_->Release();
  if (target_) target_->Release();
  target_ = target;
  // Cleared before the lookup, so a target without a z-buffer does not leave the pointer to the
  // one just released.
  zbuf_ = nullptr;
  if (target_) {
    ddraw::DDSCAPS2 caps;
    caps.dwCaps = ddraw::DDSCAPS_ZBUFFER;
    target_->GetAttachedSurface(&caps, &zbuf_);  // null when there is none
  }
  // Every attach resets the viewport to the full target, so a caller wanting a smaller one must
  // set it again after SetRenderTarget. Without a target it becomes 640 by 480.
  vp_ = D3DVIEWPORT7{};
  vp_.dwWidth = target_ ? target_->Width() : 640;
  vp_.dwHeight = target_ ? target_->Height() : 480;
  // The serial moves when the target, viewport, a main matrix, a state value or a texture binding
  // changes. Any new setter whose state affects drawing has to advance it too.
  ++stateSerial_;
}

void CDeviceCommon::SetDefaults() {
  // Everything starts at zero; below are mainly the states whose default is something else.
  std::fill(std::begin(rs_), std::end(rs_), 0u);
  rs_[D3DRENDERSTATE_TEXTUREPERSPECTIVE] = 1;
  // SetRenderTarget does not run this again, so the state keeps its value when a later target
  // gains or lacks a z-buffer.
  rs_[D3DRENDERSTATE_ZENABLE] = zbuf_ ? D3DZB_TRUE : D3DZB_FALSE;
  rs_[D3DRENDERSTATE_FILLMODE] = D3DFILL_SOLID;
  rs_[D3DRENDERSTATE_SHADEMODE] = D3DSHADE_GOURAUD;
  rs_[D3DRENDERSTATE_LINEPATTERN] = 0;
  rs_[D3DRENDERSTATE_ZWRITEENABLE] = 1;
  rs_[D3DRENDERSTATE_LASTPIXEL] = 1;
  rs_[D3DRENDERSTATE_SRCBLEND] = D3DBLEND_ONE;
  rs_[D3DRENDERSTATE_DESTBLEND] = D3DBLEND_ZERO;
  rs_[D3DRENDERSTATE_CULLMODE] = D3DCULL_CCW;
  rs_[D3DRENDERSTATE_ZFUNC] = D3DCMP_LESSEQUAL;
  rs_[D3DRENDERSTATE_ALPHAFUNC] = D3DCMP_ALWAYS;
  // Float states are kept as bit patterns: F2DW(1.0f) stores 0x3F800000, not the integer 1.
  rs_[D3DRENDERSTATE_FOGSTART] = F2DW(0.0f);
  rs_[D3DRENDERSTATE_FOGEND] = F2DW(1.0f);
  rs_[D3DRENDERSTATE_FOGDENSITY] = F2DW(1.0f);
  rs_[D3DRENDERSTATE_TEXTUREFACTOR] = 0xFFFFFFFFu;
  rs_[D3DRENDERSTATE_CLIPPING] = 1;
  rs_[D3DRENDERSTATE_LIGHTING] = 1;
  rs_[D3DRENDERSTATE_COLORVERTEX] = 1;
  rs_[D3DRENDERSTATE_LOCALVIEWER] = 1;
  for (DWORD s = 0; s < kMaxTextureStages; ++s) {
    DWORD* t = tss_[s];
    std::fill(t, t + kStageStateCount, 0u);
    // Only stage 0 starts enabled, multiplying the texture colour by the current colour and taking
    // alpha from the texture alone.
    t[D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    t[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    t[D3DTSS_COLORARG2] = D3DTA_CURRENT;
    t[D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    t[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    t[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    // Stage s reads texture coordinate set s until told otherwise.
    t[D3DTSS_TEXCOORDINDEX] = s;
    t[D3DTSS_ADDRESS] = D3DTADDRESS_WRAP;
    t[D3DTSS_ADDRESSU] = D3DTADDRESS_WRAP;
    t[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
    t[D3DTSS_MAGFILTER] = D3DTFG_POINT;
    t[D3DTSS_MINFILTER] = D3DTFN_POINT;
    t[D3DTSS_MIPFILTER] = D3DTFP_NONE;
    t[D3DTSS_MIPMAPLODBIAS] = F2DW(0.0f);
    t[D3DTSS_MAXANISOTROPY] = 1;
  }
  world_ = view_ = proj_ = IdentityMatrix();
  for (D3DMATRIX& m : extraTransforms_) m = IdentityMatrix();
  ++stateSerial_;
}

DWORD CDeviceCommon::AddRef() { return ++refs_; }

DWORD CDeviceCommon::Release() {
  // Kept in a local because refs_ no longer exists once the object has deleted itself.
  DWORD left = --refs_;
  if (left == 0) {
    // Has to run before the delete, while the derived device is still whole and the target still
    // referenced; in the base destructor the derived part would already be gone.
    OnTargetChanging();
    delete this;
  }
  return left;
}

HRESULT CDeviceCommon::GetCaps(D3DDEVICEDESC7* desc) {
  if (!desc) return ddraw::DDERR_INVALIDPARAMS;
  *desc = SoftwareDeviceDesc();
  return D3D_OK;
}

HRESULT CDeviceCommon::EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK callback, void* context) {
  if (!callback) return ddraw::DDERR_INVALIDPARAMS;
  // Each format is a fresh copy, so the callback may change it, but its pointer is valid only
  // during the call.
  for (DDPIXELFORMAT pf : SoftwareTextureFormats())
    if (callback(&pf, context) == D3DENUMRET_CANCEL) break;
  return D3D_OK;
}

// The caller receives its own reference and must release it. A device made without a Direct3D
// object answers null and DDERR_INVALIDOBJECT.
HRESULT CDeviceCommon::GetDirect3D(IDirect3D7** out) {
  if (!out) return ddraw::DDERR_INVALIDPARAMS;
  *out = d3d_;
  if (d3d_) d3d_->AddRef();
  return d3d_ ? D3D_OK : ddraw::DDERR_INVALIDOBJECT;
}

// Yields null on the mirror itself; otherwise a forwarded call would forward to itself again
// without end.
CDeviceCommon* CDeviceCommon::Mirror() const { return g_mirror != this ? g_mirror : nullptr; }

void StartCallMirror(IDirect3DDevice7* source, CDeviceCommon* mirror) {
  // Any earlier mirror is detached first, so the copying below is not forwarded to it. A null
  // source or mirror therefore just ends mirroring.
  g_mirror = nullptr;
  if (!source || !mirror) return;
  // The mirror starts from the source's whole state, so that what it records replays alone.
  DWORD v = 0;
  for (DWORD s = 0; s < kRenderStateCount; ++s)
    if (source->GetRenderState(s, &v) == D3D_OK) mirror->SetRenderState(s, v);
  for (DWORD k = 0; k < kMaxTextureStages; ++k) {
    // Setting D3DTSS_ADDRESS overwrites both directions, so it is skipped and ADDRESSU and
    // ADDRESSV are copied on their own: a stage that wraps in U and clamps in V arrives that way.
    for (DWORD t = 0; t < kStageStateCount; ++t)
      if (t != D3DTSS_ADDRESS && source->GetTextureStageState(k, t, &v) == D3D_OK) mirror->SetTextureStageState(k, t, v);
    IDirectDrawSurface7* tex = nullptr;
    // GetTexture hands out a reference and the mirror takes its own, so the borrowed one is
    // released after binding.
    if (source->GetTexture(k, &tex) == D3D_OK) {
      mirror->SetTexture(k, tex);
      if (tex) tex->Release();
    }
  }
  // Just the three matrices that SetTransform also forwards; the other slots are never mirrored.
  for (D3DTRANSFORMSTATETYPE t : {D3DTRANSFORMSTATE_WORLD, D3DTRANSFORMSTATE_VIEW, D3DTRANSFORMSTATE_PROJECTION}) {
    D3DMATRIX m;
    if (source->GetTransform(t, &m) == D3D_OK) mirror->SetTransform(t, &m);
  }
  D3DVIEWPORT7 vp;
  if (source->GetViewport(&vp) == D3D_OK) mirror->SetViewport(&vp);
  g_mirror = mirror;
}

void StopCallMirror() { g_mirror = nullptr; }

HRESULT CDeviceCommon::BeginScene() {
  if (inScene_) return D3DERR_SCENE_IN_SCENE;
  inScene_ = true;
  if (CDeviceCommon* m = Mirror()) m->BeginScene();
  return D3D_OK;
}

HRESULT CDeviceCommon::EndScene() {
  if (!inScene_) return D3DERR_SCENE_NOT_IN_SCENE;
  // The device finishes its own end-of-scene work before the mirror hears of it. The mirror's
  // result is ignored, as with the other forwarded calls.
  inScene_ = false;
  OnEndScene();
  if (CDeviceCommon* m = Mirror()) m->EndScene();
  return D3D_OK;
}

HRESULT CDeviceCommon::SetRenderTarget(IDirectDrawSurface7* target, DWORD) {
  if (!target) return ddraw::DDERR_INVALIDPARAMS;
  const ddraw::FormatInfo& f = target->Format();
  // Colour formats of 2 or 4 bytes per pixel only. A refused surface leaves the current target and
  // viewport untouched.
  if (f.IsDepth() || (f.bytes != 2 && f.bytes != 4)) return ddraw::DDERR_INVALIDPIXELFORMAT;
  // Called while target_ and zbuf_ are still the old surfaces, since AttachTarget drops their
  // references.
  OnTargetChanging();
  AttachTarget(target);
  return D3D_OK;
}

HRESULT CDeviceCommon::GetRenderTarget(IDirectDrawSurface7** out) {
  if (!out) return ddraw::DDERR_INVALIDPARAMS;
  *out = target_;
  if (target_) target_->AddRef();
  return target_ ? D3D_OK : ddraw::DDERR_NOTFOUND;
}

HRESULT CDeviceCommon::Clear(DWORD count, D3DRECT* rects, DWORD flags, D3DCOLOR color, D3DVALUE z, DWORD) {
  if (count > 0 && !rects) return ddraw::DDERR_INVALIDPARAMS;
  if ((flags & D3DCLEAR_ZBUFFER) && !zbuf_) return D3DERR_ZBUFFER_NOTPRESENT;
  // With neither flag there is nothing to clear, which counts as success. The last parameter,
  // stencil, is ignored.
  if (!(flags & (D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER))) return D3D_OK;
  const D3DRECT view{static_cast<LONG>(vp_.dwX), static_cast<LONG>(vp_.dwY), static_cast<LONG>(vp_.dwX + vp_.dwWidth),
                     static_cast<LONG>(vp_.dwY + vp_.dwHeight)};
  std::vector<D3DRECT> clipped;
  if (count == 0) {
    clipped.push_back(view);
  } else {
    for (DWORD i = 0; i < count; ++i) {
      // Intersects with the viewport; right and bottom edges are exclusive. In a 640 by 480
      // viewport at the origin, (600,-10)-(700,50) becomes (600,0)-(640,50). Rectangles left empty
      // are dropped.
      D3DRECT r{std::max(rects[i].x1, view.x1), std::max(rects[i].y1, view.y1), std::min(rects[i].x2, view.x2),
                std::min(rects[i].y2, view.y2)};
      if (r.x1 < r.x2 && r.y1 < r.y2) clipped.push_back(r);
    }
    if (clipped.empty()) return D3D_OK;
  }
  // The mirror gets the caller's rectangles and depth, not the clipped ones, and clips them to its
  // own viewport. A clear that falls wholly outside this viewport has already returned and is not
  // forwarded.
  if (CDeviceCommon* m = Mirror()) m->Clear(count, rects, flags, color, z, 0);
  return OnClear(static_cast<DWORD>(clipped.size()), clipped.data(), flags, color, std::clamp(z, 0.0f, 1.0f));
}

HRESULT CDeviceCommon::SetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* m) {
  if (!m) return ddraw::DDERR_INVALIDPARAMS;
  switch (type) {
    case D3DTRANSFORMSTATE_WORLD: world_ = *m; break;
    case D3DTRANSFORMSTATE_VIEW: view_ = *m; break;
    case D3DTRANSFORMSTATE_PROJECTION: proj_ = *m; break;
    default:
      // 24 bounds the slot numbers here and in GetTransform; it has to agree with the size of
      // extraTransforms_.
      if (type >= 24) return ddraw::DDERR_INVALIDPARAMS;
      extraTransforms_[type] = *m;
      plog::Once("d3d-transform-" + std::to_string(type), "d3d: transform slot " + std::to_string(type) +
                                                               " is stored but not used");
      return D3D_OK;
  }
  ++stateSerial_;
  if (CDeviceCommon* mirror = Mirror()) mirror->SetTransform(type, m);
  return D3D_OK;
}

HRESULT CDeviceCommon::GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* m) {
  if (!m) return ddraw::DDERR_INVALIDPARAMS;
  switch (type) {
    case D3DTRANSFORMSTATE_WORLD: *m = world_; break;
    case D3DTRANSFORMSTATE_VIEW: *m = view_; break;
    case D3DTRANSFORMSTATE_PROJECTION: *m = proj_; break;
    default:
      if (type >= 24) return ddraw::DDERR_INVALIDPARAMS;
      *m = extraTransforms_[type];
  }
  return D3D_OK;
}

// The new matrix goes on the left of the current one, so with Direct3D's row vectors it applies to
// a vertex first. Storing through SetTransform advances the serial and sends the mirror the
// finished product rather than the factor.
HRESULT CDeviceCommon::MultiplyTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* m) {
  if (!m) return ddraw::DDERR_INVALIDPARAMS;
  D3DMATRIX cur;
  HRESULT hr = GetTransform(type, &cur);
  if (FAILED(hr)) return hr;
  D3DMATRIX r = MultiplyMatrix(*m, cur);
  return SetTransform(type, &r);
}

// The depth test is written as negated comparisons because any comparison with NaN is false; the
// 3.4e38 bound also turns away infinities. A refused viewport leaves the old one in force.
HRESULT CDeviceCommon::SetViewport(D3DVIEWPORT7* vp) {
  if (!vp || vp->dwWidth == 0 || vp->dwHeight == 0) return ddraw::DDERR_INVALIDPARAMS;
  // The depth range must be two ordered numbers: NaN or minZ > maxZ would give every
  // projected vertex a depth outside any z-buffer.
  if (!(vp->dvMinZ <= vp->dvMaxZ) || !(std::fabs(vp->dvMinZ) <= 3.4e38f && std::fabs(vp->dvMaxZ) <= 3.4e38f))
    return ddraw::DDERR_INVALIDPARAMS;
  // Summed in 64 bits: in 32 bits, x 0xFFFFFFFF plus width 2 would wrap to 1 and pass.
  if (target_ && (static_cast<u64>(vp->dwX) + vp->dwWidth > target_->Width() ||
                  static_cast<u64>(vp->dwY) + vp->dwHeight > target_->Height()))
    return ddraw::DDERR_INVALIDPARAMS;
  vp_ = *vp;
  ++stateSerial_;
  if (CDeviceCommon* m = Mirror()) m->SetViewport(vp);
  return D3D_OK;
}

HRESULT CDeviceCommon::GetViewport(D3DVIEWPORT7* vp) {
  if (!vp) return ddraw::DDERR_INVALIDPARAMS;
  *vp = vp_;
  return D3D_OK;
}

HRESULT CDeviceCommon::SetMaterial(D3DMATERIAL7* m) {
  if (!m) return ddraw::DDERR_INVALIDPARAMS;
  material_ = *m;  // only used by lighting, which the device never performs
  return D3D_OK;
}

HRESULT CDeviceCommon::GetMaterial(D3DMATERIAL7* m) {
  if (!m) return ddraw::DDERR_INVALIDPARAMS;
  *m = material_;
  return D3D_OK;
}

HRESULT CDeviceCommon::SetRenderState(DWORD state, DWORD value) {
  if (state >= kRenderStateCount) return ddraw::DDERR_INVALIDPARAMS;
  if (!IsActedRenderState(state)) {
    // The text serves as both key and message, so each state number is logged once.
    char text[96];
    std::snprintf(text, sizeof text, "d3d: render state %u is stored and ignored", static_cast<unsigned>(state));
    plog::Once(text, text, plog::Level::Debug);  // the game sets these every start: a developer's note
  } else if (state == D3DRENDERSTATE_LIGHTING && value) {
    plog::Once("d3d-lighting", "d3d: lighting is not performed; vertex colours pass through");
  }
  // Setting the value already held does not advance the serial, yet the call is still forwarded
  // below, so the mirror sees redundant calls too.
  if (rs_[state] != value) {
    rs_[state] = value;
    ++stateSerial_;
  }
  if (CDeviceCommon* m = Mirror()) m->SetRenderState(state, value);
  return D3D_OK;
}

HRESULT CDeviceCommon::GetRenderState(DWORD state, DWORD* value) {
  if (state >= kRenderStateCount || !value) return ddraw::DDERR_INVALIDPARAMS;
  *value = rs_[state];
  return D3D_OK;
}

HRESULT CDeviceCommon::SetTextureStageState(DWORD stage, DWORD type, DWORD value) {
  if (stage >= kMaxTextureStages || type >= kStageStateCount) return ddraw::DDERR_INVALIDPARAMS;
  if (!IsActedStageState(type)) {
    char text[96];
    std::snprintf(text, sizeof text, "d3d: texture stage state %u is stored and ignored", static_cast<unsigned>(type));
    plog::Once(text, text, plog::Level::Debug);
  }
  if (type == D3DTSS_ADDRESS) {  // sets both directions
    tss_[stage][D3DTSS_ADDRESSU] = value;
    tss_[stage][D3DTSS_ADDRESSV] = value;
  }
  // D3DTSS_ADDRESS always counts as a change, since its own slot can match while a direction
  // differs: set ADDRESS to wrap, ADDRESSU to clamp, then ADDRESS to wrap again.
  if (tss_[stage][type] != value || type == D3DTSS_ADDRESS) {
    tss_[stage][type] = value;
    ++stateSerial_;
  }
  if (CDeviceCommon* m = Mirror()) m->SetTextureStageState(stage, type, value);
  return D3D_OK;
}

// Reading D3DTSS_ADDRESS gives the last value set through it, even if ADDRESSU or ADDRESSV has
// been changed since.
HRESULT CDeviceCommon::GetTextureStageState(DWORD stage, DWORD type, DWORD* value) {
  if (stage >= kMaxTextureStages || type >= kStageStateCount || !value) return ddraw::DDERR_INVALIDPARAMS;
  *value = tss_[stage][type];
  return D3D_OK;
}

HRESULT CDeviceCommon::SetTexture(DWORD stage, IDirectDrawSurface7* texture) {
  if (stage >= kMaxTextureStages) return ddraw::DDERR_INVALIDPARAMS;
  if (texture && (texture->Format().IsDepth() || texture->Format().bytes < 2)) return ddraw::DDERR_INVALIDPIXELFORMAT;
  // Forwarded before the early return, so binding the same texture again still reaches the mirror.
  if (CDeviceCommon* m = Mirror()) m->SetTexture(stage, texture);
  if (tex_[stage] == texture) return D3D_OK;
  if (texture) texture->AddRef();
  if (tex_[stage]) tex_[stage]->Release();
  tex_[stage] = texture;
  ++stateSerial_;
  return D3D_OK;
}

// An empty stage is a success with a null result, unlike GetRenderTarget, which reports a missing
// target as DDERR_NOTFOUND.
HRESULT CDeviceCommon::GetTexture(DWORD stage, IDirectDrawSurface7** out) {
  if (stage >= kMaxTextureStages || !out) return ddraw::DDERR_INVALIDPARAMS;
  *out = tex_[stage];
  if (*out) (*out)->AddRef();
  return D3D_OK;
}

// Every combination of states is reported as drawable in one pass; nothing is examined.
HRESULT CDeviceCommon::ValidateDevice(DWORD* passes) {
  if (passes) *passes = 1;
  return D3D_OK;
}

HRESULT CDeviceCommon::Draw(const DRAW_CALL& d) {
  // Goes straight to the mirror's OnDraw: the call has been checked against this device, and the
  // mirror's own scene flag plays no part.
  if (CDeviceCommon* m = Mirror()) m->OnDraw(d);
  return OnDraw(d);
}

// Shared first gate of the four draws. The count is vertices for plain draws and indices for
// indexed ones, and either may be at most D3DMAXNUMVERTICES.
HRESULT CDeviceCommon::CheckDraw(D3DPRIMITIVETYPE type, DWORD fvf, DWORD count) {
  if (!inScene_) return D3DERR_SCENE_NOT_IN_SCENE;
  if (!IsPrimitiveType(type) || !IsSupportedFVF(fvf)) return ddraw::DDERR_INVALIDPARAMS;
  if (count > D3DMAXNUMVERTICES) return ddraw::DDERR_INVALIDPARAMS;
  return D3D_OK;
}

HRESULT CDeviceCommon::DrawPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, void* vertices, DWORD count, DWORD flags) {
  HRESULT hr = CheckDraw(type, fvf, count);
  if (FAILED(hr)) return hr;
  // Tested after the format but before the pointer: an empty draw succeeds with null vertices, yet
  // still fails outside a scene or with an unsupported format.
  if (count == 0) return D3D_OK;
  if (!vertices) return ddraw::DDERR_INVALIDPARAMS;
  DRAW_CALL d;
  d.source = DRAW_CALL::Memory;
  d.type = type;
  d.fvf = fvf;
  // The vertices are borrowed, not copied, so OnDraw must take what it needs before returning.
  d.vertices = static_cast<const u8*>(vertices);
  d.stride = FVFStride(fvf);
  d.vertexCount = count;
  d.flags = flags;
  return Draw(d);
}

HRESULT CDeviceCommon::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, void* vertices, DWORD vertexCount,
                                            WORD* indices, DWORD indexCount, DWORD flags) {
  HRESULT hr = CheckDraw(type, fvf, indexCount);
  if (FAILED(hr)) return hr;
  if (indexCount == 0) return D3D_OK;
  if (!vertices || !indices || vertexCount == 0 || vertexCount > D3DMAXNUMVERTICES ||
      !IndicesInRange(indices, indexCount, vertexCount))
    return ddraw::DDERR_INVALIDPARAMS;
  DRAW_CALL d;
  d.source = DRAW_CALL::Indexed;
  d.type = type;
  d.fvf = fvf;
  d.vertices = static_cast<const u8*>(vertices);
  d.stride = FVFStride(fvf);
  d.vertexCount = vertexCount;
  d.indices = indices;
  d.indexCount = indexCount;
  d.flags = flags;
  return Draw(d);
}

HRESULT CDeviceCommon::DrawPrimitiveVB(D3DPRIMITIVETYPE type, IDirect3DVertexBuffer7* vb, DWORD start, DWORD count,
                                       DWORD flags) {
  // Comes first because the common check needs the buffer's vertex format.
  if (!vb) return ddraw::DDERR_INVALIDPARAMS;
  HRESULT hr = CheckDraw(type, vb->FVF(), count);
  if (FAILED(hr)) return hr;
  if (vb->IsLocked()) return D3DERR_VERTEXBUFFERLOCKED;
  // A 64-bit sum, so a huge start cannot wrap past the test. It precedes the empty-draw exit, so a
  // start beyond the end fails even with count 0.
  if (static_cast<u64>(start) + count > vb->VertexCount()) return ddraw::DDERR_INVALIDPARAMS;
  if (count == 0) return D3D_OK;
  DRAW_CALL d;
  d.source = DRAW_CALL::Buffer;
  d.type = type;
  d.fvf = vb->FVF();
  d.stride = vb->Stride();
  // Already points at the first vertex to draw: start 10 with a stride of 32 is byte 320. A device
  // reading through d.vertices must not add bufferStart again.
  d.vertices = vb->Data() + static_cast<size_t>(start) * d.stride;
  d.vertexCount = count;
  d.flags = flags;
  d.buffer = vb;
  d.bufferStart = start;
  return Draw(d);
}

HRESULT CDeviceCommon::DrawIndexedPrimitiveVB(D3DPRIMITIVETYPE type, IDirect3DVertexBuffer7* vb, DWORD startVertex,
                                              DWORD vertexCount, WORD* indices, DWORD indexCount, DWORD flags) {
  if (!vb) return ddraw::DDERR_INVALIDPARAMS;
  HRESULT hr = CheckDraw(type, vb->FVF(), indexCount);
  if (FAILED(hr)) return hr;
  if (vb->IsLocked()) return D3DERR_VERTEXBUFFERLOCKED;
  if (indexCount == 0) return D3D_OK;
  // The range check covers the whole window of vertexCount vertices, not just those indexed. Since
  // each index is below vertexCount, startVertex 100 with index 3 reads buffer vertex 103, inside
  // the window.
  if (!indices || vertexCount == 0 || static_cast<u64>(startVertex) + vertexCount > vb->VertexCount() ||
      !IndicesInRange(indices, indexCount, vertexCount))
    return ddraw::DDERR_INVALIDPARAMS;
  DRAW_CALL d;
  d.source = DRAW_CALL::IndexedBuffer;
  d.type = type;
  d.fvf = vb->FVF();
  d.stride = vb->Stride();
  d.vertices = vb->Data() + static_cast<size_t>(startVertex) * d.stride;
  d.vertexCount = vertexCount;
  d.indices = indices;
  d.indexCount = indexCount;
  d.flags = flags;
  d.buffer = vb;
  d.bufferStart = startVertex;
  return Draw(d);
}

}  // namespace platform::d3d
