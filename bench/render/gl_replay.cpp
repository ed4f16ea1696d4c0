#include "bench/render/gl_replay.h"

#include <GL/gl.h>
#include <GL/osmesa.h>

#include <cstring>

#include "platform/ddraw/ddraw.h"

using namespace platform::d3d;

namespace {

GLenum Blend(DWORD b) {
  switch (b) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    default: return GL_ONE;
  }
}

GLenum Mode(D3DPRIMITIVETYPE t) {
  switch (t) {
    case D3DPT_POINTLIST: return GL_POINTS;
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_LINESTRIP: return GL_LINE_STRIP;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    default: return GL_TRIANGLES;
  }
}

GLenum src_blend = GL_ONE, dst_blend = GL_ZERO;

}  // namespace

bool GL_REPLAY::Open(int w, int h) {
  w_ = w, h_ = h;
  OSMesaContext ctx = OSMesaCreateContextExt(OSMESA_BGRA, 24, 0, 0, nullptr);
  if (!ctx) return false;
  context_ = ctx;
  buffer_.assign(static_cast<size_t>(w) * h, 0);
  OSMesaMakeCurrent(ctx, buffer_.data(), GL_UNSIGNED_BYTE, w, h);
  glViewport(0, 0, w, h);
  glDepthFunc(GL_LEQUAL);
  return true;
}

GL_REPLAY::~GL_REPLAY() {
  for (auto& t : textures_) glDeleteTextures(1, &t.second);
  if (context_) OSMesaDestroyContext(static_cast<OSMesaContext>(context_));
}

unsigned GL_REPLAY::TextureOf(platform::ddraw::IDirectDrawSurface7* s) {
  auto it = textures_.find(s);
  if (it != textures_.end()) return it->second;
  platform::ddraw::DDSURFACEDESC2 d{};
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  if (s->Lock(nullptr, &d, platform::ddraw::DDLOCK_WAIT, nullptr) == 0) {
    const bool wide = d.ddpfPixelFormat.dwRGBBitCount == 32;
    std::vector<u8> texels(static_cast<size_t>(d.dwWidth) * d.dwHeight * (wide ? 4 : 2));
    const size_t row = static_cast<size_t>(d.dwWidth) * (wide ? 4 : 2);
    for (DWORD y = 0; y < d.dwHeight; ++y)
      std::memcpy(texels.data() + y * row, static_cast<const u8*>(d.lpSurface) + y * d.lPitch, row);
    s->Unlock(nullptr);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, static_cast<GLsizei>(d.dwWidth), static_cast<GLsizei>(d.dwHeight), 0,
                 wide ? GL_BGRA : GL_RGB, wide ? GL_UNSIGNED_BYTE : GL_UNSIGNED_SHORT_5_6_5, texels.data());
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  textures_[s] = t;
  return t;
}

void GL_REPLAY::Prepare(const std::vector<RECORDED_CALL>& calls, IDirect3DDevice7* device) {
  calls_ = &calls;
  device->GetTransform(D3DTRANSFORMSTATE_WORLD, &world_);
  device->GetTransform(D3DTRANSFORMSTATE_VIEW, &view_);
  device->GetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection_);
  for (const RECORDED_CALL& c : calls)
    if (c.kind == RECORDED_CALL::Texture && c.texture) TextureOf(c.texture);
}

void GL_REPLAY::LoadWorldMatrix() {
  // Row vectors: clip = v x world x view x projection, then D3D's depth 0..w to GL's -w..w.
  auto mul = [](const float* a, const float* b, float* o) {
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) {
        float s = 0;
        for (int k = 0; k < 4; ++k) s += a[r * 4 + k] * b[k * 4 + c];
        o[r * 4 + c] = s;
      }
  };
  float wv[16], wvp[16], m[16];
  mul(reinterpret_cast<const float*>(&world_), reinterpret_cast<const float*>(&view_), wv);
  mul(wv, reinterpret_cast<const float*>(&projection_), wvp);
  const float depth[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0, 0, 0, -1, 1};
  mul(wvp, depth, m);
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(m);  // a row-major row-vector matrix is the column-major column-vector one
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void GL_REPLAY::SetState(DWORD state, DWORD value) {
  switch (state) {
    case D3DRENDERSTATE_ZENABLE: value ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST); break;
    case D3DRENDERSTATE_ZWRITEENABLE: glDepthMask(value ? GL_TRUE : GL_FALSE); break;
    case D3DRENDERSTATE_ALPHABLENDENABLE: value ? glEnable(GL_BLEND) : glDisable(GL_BLEND); break;
    case D3DRENDERSTATE_SRCBLEND: src_blend = Blend(value), glBlendFunc(src_blend, dst_blend); break;
    case D3DRENDERSTATE_DESTBLEND: dst_blend = Blend(value), glBlendFunc(src_blend, dst_blend); break;
    case D3DRENDERSTATE_CULLMODE:
      if (value == D3DCULL_NONE) {
        glDisable(GL_CULL_FACE);
      } else {
        glEnable(GL_CULL_FACE);
        glFrontFace(value == D3DCULL_CW ? GL_CW : GL_CCW);
        glCullFace(GL_BACK);
      }
      break;
    case D3DRENDERSTATE_FOGENABLE: fog_enable_ = value; break;
    case D3DRENDERSTATE_FOGTABLEMODE: fog_table_ = value; break;
    case D3DRENDERSTATE_FOGSTART: glFogf(GL_FOG_START, DW2F(value)); break;
    case D3DRENDERSTATE_FOGEND: glFogf(GL_FOG_END, DW2F(value)); break;
    case D3DRENDERSTATE_FOGCOLOR: {
      const GLfloat c[4] = {(value >> 16 & 0xFF) / 255.0f, (value >> 8 & 0xFF) / 255.0f, (value & 0xFF) / 255.0f, 1};
      glFogfv(GL_FOG_COLOR, c);
      break;
    }
    default: break;
  }
  if (state == D3DRENDERSTATE_FOGENABLE || state == D3DRENDERSTATE_FOGTABLEMODE) {
    if (fog_enable_ && fog_table_ != D3DFOG_NONE) {
      glEnable(GL_FOG);
      glFogi(GL_FOG_MODE, GL_LINEAR);
    } else {
      glDisable(GL_FOG);
    }
  }
}

void GL_REPLAY::Draw(const RECORDED_CALL& c) {
  const bool pre = c.fvf & D3DFVF_XYZRHW;
  if (pre != transformed_) {
    transformed_ = pre;
    if (pre) {
      glMatrixMode(GL_PROJECTION);
      glLoadIdentity();
      glOrtho(0, w_, h_, 0, 0, -1);  // window depth = vertex z
      glMatrixMode(GL_MODELVIEW);
      glLoadIdentity();
    } else {
      LoadWorldMatrix();
    }
  }
  const DWORD stride = FVFStride(c.fvf);
  const u8* base = c.vertices.data();
  size_t offset = pre ? 16 : 12;
  glVertexPointer(3, GL_FLOAT, static_cast<GLsizei>(stride), base);
  if (c.fvf & D3DFVF_DIFFUSE) {
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, static_cast<GLsizei>(stride), base + offset);
    offset += 4;
  } else {
    glDisableClientState(GL_COLOR_ARRAY);
  }
  if (c.fvf & D3DFVF_SPECULAR) offset += 4;
  if (((c.fvf >> 8) & 0xF) > 0) {
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, static_cast<GLsizei>(stride), base + offset);
  } else {
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  }
  if (c.indices.empty()) {
    glDrawArrays(Mode(c.type), 0, static_cast<GLsizei>(c.vertexCount));
  } else {
    glDrawElements(Mode(c.type), static_cast<GLsizei>(c.indices.size()), GL_UNSIGNED_SHORT, c.indices.data());
  }
}

void GL_REPLAY::Replay() {
  glEnableClientState(GL_VERTEX_ARRAY);
  transformed_ = false;
  LoadWorldMatrix();
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  for (const RECORDED_CALL& c : *calls_) {
    switch (c.kind) {
      case RECORDED_CALL::RenderState: SetState(c.state, c.value); break;
      case RECORDED_CALL::Texture:
        if (c.stage != 0) break;
        if (c.texture) {
          glEnable(GL_TEXTURE_2D);
          glBindTexture(GL_TEXTURE_2D, TextureOf(c.texture));
        } else {
          glDisable(GL_TEXTURE_2D);
        }
        break;
      case RECORDED_CALL::StageState:
        if (c.stage == 0 && c.state == D3DTSS_COLOROP)
          glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, c.value == D3DTOP_SELECTARG1 ? GL_REPLACE : GL_MODULATE);
        break;
      case RECORDED_CALL::Transform:
        if (c.state == D3DTRANSFORMSTATE_WORLD) world_ = c.matrix;
        if (c.state == D3DTRANSFORMSTATE_VIEW) view_ = c.matrix;
        if (c.state == D3DTRANSFORMSTATE_PROJECTION) projection_ = c.matrix;
        if (!transformed_) LoadWorldMatrix();
        break;
      case RECORDED_CALL::Clear: {
        const D3DCOLOR k = c.color;
        glClearColor((k >> 16 & 0xFF) / 255.0f, (k >> 8 & 0xFF) / 255.0f, (k & 0xFF) / 255.0f, 1);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
      }
      case RECORDED_CALL::Draw: Draw(c); break;
      default: break;
    }
  }
  glFinish();
}
