// Mesa's llvmpipe side of the benchmark scenes (through OSMesa): the same triangles, with
// the fixed-function states that do what the device's states do. Pixel centres: the device
// puts them on integer screen coordinates, so the projection is shifted by half a pixel.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/osmesa.h>

#include <cstdint>

#include "bench/d3d/bench_scenes.h"

namespace bench {

struct MesaSide::Impl {
  SCENE sc;
  OSMesaContext ctx = nullptr;
  bool level = false;
  std::vector<uint16_t> buffer16;
  std::vector<uint32_t> buffer32;
  std::vector<VERTEX> v;
  std::vector<float> pos;  // x, y, z, 1 times 1 / rhw: the same perspective as rhw
  GLuint tex[3] = {};
  void MakeCurrent() {
    if (level) OSMesaMakeCurrent(ctx, buffer16.data(), GL_UNSIGNED_SHORT_5_6_5, sc.w, sc.h);
    else OSMesaMakeCurrent(ctx, buffer32.data(), GL_UNSIGNED_BYTE, sc.w, sc.h);
  }
};

namespace {

GLuint Upload(const TEXTURE& t, bool keyed, bool mips, bool linear, GLint wrap = GL_REPEAT) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  const int count = mips ? static_cast<int>(t.levels.size()) : 1;
  for (int l = 0; l < count; ++l) {
    const int w = t.w >> l > 0 ? t.w >> l : 1, h = t.h >> l > 0 ? t.h >> l : 1;
    if (keyed) {  // alpha 0 where the device's colour key matches (black)
      std::vector<uint32_t> argb(t.levels[static_cast<size_t>(l)].size());
      for (size_t i = 0; i < argb.size(); ++i) {
        const uint16_t p = t.levels[static_cast<size_t>(l)][i];
        argb[i] = p == 0 ? 0 : Expand565(p);
      }
      glTexImage2D(GL_TEXTURE_2D, l, GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, argb.data());
    } else {
      glTexImage2D(GL_TEXTURE_2D, l, GL_RGB, w, h, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, t.levels[static_cast<size_t>(l)].data());
    }
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  mips ? GL_LINEAR_MIPMAP_NEAREST : (linear ? GL_LINEAR : GL_NEAREST));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  if (!mips) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  return id;
}

}  // namespace

MesaSide::MesaSide(const SCENE& sc) : impl_(new Impl) {
  Impl& m = *impl_;
  m.sc = sc;
  m.level = sc.Level();
  m.ctx = OSMesaCreateContextExt(m.level ? OSMESA_RGB_565 : OSMESA_BGRA, m.level ? 16 : 24, 0, 0, nullptr);
  if (!m.ctx) return;
  m.buffer16.resize(static_cast<size_t>(sc.w) * sc.h);
  m.buffer32.resize(static_cast<size_t>(sc.w) * sc.h);
  m.MakeCurrent();
  glViewport(0, 0, sc.w, sc.h);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Screen y runs up the window: row y of the buffer (bottom up) is row y of the device's
  // target (top down), and edges on a pixel centre fall on the same side on both.
  glOrtho(-0.5, sc.w - 0.5, -0.5, sc.h - 0.5, 0, -1);  // window depth = vertex z
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DITHER);
  m.v = Vertices(sc);
  for (const VERTEX& p : m.v) {
    const float w = 1.0f / p.rhw;
    m.pos.insert(m.pos.end(), {p.x * w, p.y * w, p.z * w, w});
  }
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glVertexPointer(4, GL_FLOAT, 0, m.pos.data());
  glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, sizeof(VERTEX), &m.v[0].colour);
  auto unit = [&](int k, const TEXTURE& t, int set, bool keyed = false, bool mips = false, bool linear = true,
                  GLint wrap = GL_REPEAT) {
    glActiveTexture(GL_TEXTURE0 + k);
    glClientActiveTexture(GL_TEXTURE0 + k);
    m.tex[k] = Upload(t, keyed, mips, linear, wrap);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, sizeof(VERTEX), &m.v[0].uv[set][0]);
  };
  switch (sc.kind) {
    case Kind::Opaque:
    case Kind::AddFog:
      unit(0, BaseTexture(), 0);
      if (sc.kind == Kind::AddFog) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        glDepthMask(GL_FALSE);
        // The device's table fog runs on the window depth: the same as the fog coordinate.
        glEnable(GL_FOG);
        glFogi(GL_FOG_MODE, GL_LINEAR);
        glFogf(GL_FOG_START, 0.3f);
        glFogf(GL_FOG_END, 0.9f);
        glFogi(GL_FOG_COORD_SRC, GL_FOG_COORD);
        glEnableClientState(GL_FOG_COORD_ARRAY);
        glFogCoordPointer(GL_FLOAT, sizeof(VERTEX), &m.v[0].z);
        const GLfloat fc[4] = {((kFogColour >> 16) & 255) / 255.0f, ((kFogColour >> 8) & 255) / 255.0f,
                               (kFogColour & 255) / 255.0f, 1.0f};
        glFogfv(GL_FOG_COLOR, fc);
      }
      break;
    case Kind::Lightmap:
      unit(0, BaseTexture(), 0);
      unit(1, LightmapTexture(), 1);
      break;
    case Kind::ColourKey:
      unit(0, KeyedTexture(), 0, true, false, false);
      glEnable(GL_ALPHA_TEST);
      glAlphaFunc(GL_GREATER, 0.5f);
      break;
    case Kind::AlphaBlend:
      unit(0, BaseTexture(), 0);
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
      break;
    case Kind::Water:
      unit(0, BaseTexture(), 0);
      unit(1, BaseTexture(), 1);
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
      glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
      glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
      glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PREVIOUS);
      glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, 4.0f);
      glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
      glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_PREVIOUS);
      unit(2, BaseTexture(), 2);
      glEnable(GL_BLEND);
      glBlendFunc(GL_DST_COLOR, GL_ONE);
      glDepthMask(GL_FALSE);
      break;
    case Kind::Mip:
      unit(0, MipTexture(), 0, false, true);
      break;
    case Kind::Screen:
    case Kind::ScreenBlend:
      unit(0, ScreenTexture(), 0, false, false, true, GL_CLAMP_TO_EDGE);
      glDisable(GL_DEPTH_TEST);
      glDepthMask(GL_FALSE);
      if (sc.kind == Kind::ScreenBlend) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      }
      break;
  }
  const uint32_t c = m.level ? kLevelClear : 0xFF000000u;
  glClearColor(((c >> 16) & 255) / 255.0f, ((c >> 8) & 255) / 255.0f, (c & 255) / 255.0f, 1.0f);
  if (sc.Screen()) glClear(GL_COLOR_BUFFER_BIT);  // black, as the device's side starts
}

MesaSide::~MesaSide() {
  Impl& m = *impl_;
  if (m.ctx) {
    m.MakeCurrent();
    glDeleteTextures(3, m.tex);
    OSMesaDestroyContext(m.ctx);
  }
  delete impl_;
}

bool MesaSide::Ok() const { return impl_->ctx != nullptr; }

void MesaSide::Frame() {
  Impl& m = *impl_;
  m.MakeCurrent();
  if (m.sc.Screen()) {  // the rectangle covers the screen: nothing cleared
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m.v.size()));
    glFinish();
    return;
  }
  // The depth buffer is cleared through the depth mask: on for the clear, then as the
  // scene wants it.
  GLboolean mask = GL_TRUE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDepthMask(mask);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m.v.size()));
  glFinish();
}

IMAGE MesaSide::Image() const {
  const Impl& m = *impl_;
  IMAGE out;
  for (int y = 0; y < m.sc.h; ++y) {
    const size_t row = static_cast<size_t>(y) * m.sc.w;
    for (int x = 0; x < m.sc.w; ++x)
      out.push_back(m.level ? Expand565(m.buffer16[row + x]) & 0xFFFFFF : m.buffer32[row + x] & 0xFFFFFF);
  }
  return out;
}

}  // namespace bench
