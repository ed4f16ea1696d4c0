/*
 * Replays a captured frame through OpenGL into a memory buffer (OSMesa), giving a picture in the
 * same layout as the software device's. Open comes first: it makes the context current and uploads
 * the textures. Replay then stores the recorded states in plain arrays (rs_, tss_, tex_ and the
 * matrices), and each draw call translates all of them into OpenGL state before it is issued, so
 * the order of state changes between two draws does not matter. Rows are kept in the device's
 * order throughout, which is why the transform mirrors y and the culling is turned round. Replay
 * and the destructor do not make the context current themselves; they rely on the one Open left
 * current.
 */
#include "bench/render/gl_replay.h"

// Has to precede the OpenGL headers, or glext.h leaves out the prototypes of the newer functions.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/osmesa.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/ddraw/ddraw.h"

using namespace platform::d3d;
using platform::ddraw::IDirectDrawSurface7;

namespace {

// Source and destination factors share this table. D3DBLEND_ONE and values without a case fall to
// GL_ONE, so ApplyState checks the destination's range before calling.
GLenum Blend(DWORD b) {
  switch (b) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    default: return GL_ONE;
  }
}

// D3DCMP_ALWAYS and unknown values both pass everything.
GLenum Compare(DWORD f) {
  switch (f) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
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

GLenum Address(DWORD a) {
  switch (a) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    default: return GL_REPEAT;
  }
}

// A stage argument as a combiner source and operand. A stage with no texture bound reads the
// diffuse colour (alpha included) for its texture, as the device does.
void Source(DWORD arg, bool alpha, bool unbound, GLenum* source, GLenum* operand) {
  switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_CURRENT: *source = GL_PREVIOUS; break;
    case D3DTA_TEXTURE: *source = unbound ? GL_PRIMARY_COLOR : GL_TEXTURE; break;
    case D3DTA_TFACTOR: *source = GL_CONSTANT; break;
    default: *source = GL_PRIMARY_COLOR; break;  // diffuse (and specular, which has no source)
  }
  const bool complement = (arg & D3DTA_COMPLEMENT) != 0;
  // An alpha combiner accepts alpha operands alone, so the alpha half takes this branch whatever
  // the argument's flags; the colour half takes it for ALPHAREPLICATE, which spreads alpha over
  // all three channels.
  if (alpha || (arg & D3DTA_ALPHAREPLICATE)) *operand = complement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
  else *operand = complement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
}

// One half (colour or alpha) of a stage as a combiner.
void Combine(DWORD op, DWORD a1, DWORD a2, bool alpha, bool unbound) {
  // The three token tables let one body set up either half; the colour and alpha combiners differ
  // in their names but work alike.
  const GLenum combine = alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB;
  const GLenum src[3] = {alpha ? GLenum(GL_SOURCE0_ALPHA) : GLenum(GL_SOURCE0_RGB),
                         alpha ? GLenum(GL_SOURCE1_ALPHA) : GLenum(GL_SOURCE1_RGB),
                         alpha ? GLenum(GL_SOURCE2_ALPHA) : GLenum(GL_SOURCE2_RGB)};
  const GLenum opd[3] = {alpha ? GLenum(GL_OPERAND0_ALPHA) : GLenum(GL_OPERAND0_RGB),
                         alpha ? GLenum(GL_OPERAND1_ALPHA) : GLenum(GL_OPERAND1_RGB),
                         alpha ? GLenum(GL_OPERAND2_ALPHA) : GLenum(GL_OPERAND2_RGB)};
  auto arg = [&](int i, DWORD a) {
    GLenum s, o;
    Source(a, alpha, unbound, &s, &o);
    glTexEnvi(GL_TEXTURE_ENV, src[i], static_cast<GLint>(s));
    glTexEnvi(GL_TEXTURE_ENV, opd[i], static_cast<GLint>(o));
  };
  float scale = 1;
  GLenum mode = GL_MODULATE;
  switch (op) {
    // Does not arise for the colour half, since ApplyState stops at the first stage whose colour
    // operation is disabled.
    case D3DTOP_DISABLE:  // alpha only: the current alpha
      mode = GL_REPLACE;
      a1 = D3DTA_CURRENT;
      break;
    // GL_REPLACE reads source 0 alone, so the second argument is moved there.
    case D3DTOP_SELECTARG2: mode = GL_REPLACE, a1 = a2; break;
    case D3DTOP_MODULATE: break;
    // The scale is applied after the combine and the result clamped: 0.5 x 0.75 x 2 gives 0.75,
    // while 0.8 x 0.9 x 2 gives 1.
    case D3DTOP_MODULATE2X: scale = 2; break;
    case D3DTOP_MODULATE4X: scale = 4; break;
    case D3DTOP_ADD:
    case D3DTOP_ADDSMOOTH: mode = GL_ADD; break;
    case D3DTOP_ADDSIGNED: mode = GL_ADD_SIGNED; break;
    case D3DTOP_ADDSIGNED2X: mode = GL_ADD_SIGNED, scale = 2; break;
    case D3DTOP_SUBTRACT: mode = GL_SUBTRACT; break;
    case D3DTOP_BLENDDIFFUSEALPHA:
    case D3DTOP_BLENDTEXTUREALPHA:
    case D3DTOP_BLENDFACTORALPHA:
    case D3DTOP_BLENDCURRENTALPHA: {
      // GL_INTERPOLATE gives arg0 x arg2 + arg1 x (1 - arg2), so the blending alpha goes in as
      // source 2 and the first argument is the one shown at alpha 1.
      mode = GL_INTERPOLATE;
      const DWORD by = op == D3DTOP_BLENDDIFFUSEALPHA   ? D3DTA_DIFFUSE
                       : op == D3DTOP_BLENDTEXTUREALPHA ? D3DTA_TEXTURE
                       : op == D3DTOP_BLENDFACTORALPHA  ? D3DTA_TFACTOR
                                                        : D3DTA_CURRENT;
      arg(2, by | D3DTA_ALPHAREPLICATE);
      break;
    }
    default: mode = GL_REPLACE; break;  // SELECTARG1 and what the device does as it
  }
  glTexEnvi(GL_TEXTURE_ENV, combine, static_cast<GLint>(mode));
  arg(0, a1);
  if (mode != GL_REPLACE) arg(1, a2);
  // Set even when it is 1, because the unit keeps the scale of the previous draw.
  glTexEnvf(GL_TEXTURE_ENV, alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE, scale);
}

bool UsesTexture(DWORD op, DWORD a1, DWORD a2) {
  if (op == D3DTOP_DISABLE) return false;
  if (op == D3DTOP_BLENDTEXTUREALPHA) return true;
  const bool one = (a1 & D3DTA_SELECTMASK) == D3DTA_TEXTURE, two = (a2 & D3DTA_SELECTMASK) == D3DTA_TEXTURE;
  if (op == D3DTOP_SELECTARG1) return one;
  if (op == D3DTOP_SELECTARG2) return two;
  return one || two;
}

// Row-vector matrices: a then b.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
  D3DMATRIX o;
  const float* x = reinterpret_cast<const float*>(&a);
  const float* y = reinterpret_cast<const float*>(&b);
  float* z = reinterpret_cast<float*>(&o);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += x[r * 4 + k] * y[k * 4 + c];
      z[r * 4 + c] = s;
    }
  return o;
}

unsigned g_white = 0;  // a 1 x 1 white texture, bound where a stage has none

platform::ddraw::FormatInfo InfoOf(platform::ddraw::PixelKind kind) {
  platform::ddraw::FormatInfo f;
  platform::ddraw::DescribeFormat(platform::ddraw::MakePixelFormat(kind), &f);
  return f;
}

}  // namespace

// The frame is kept by pointer and read again by Replay and Pixels, so it must outlive this
// object. False means that no context could be made; context_ is then not set here.
bool GL_REPLAY::Open(const frame_capture::FRAME& frame) {
  frame_ = &frame;
  wide_ = InfoOf(frame.target).bytes == 4;
  const GLint depth = frame.depth == platform::ddraw::PixelKind::Z16 ? 16 : 24;
  // A target of 4-byte pixels is drawn as BGRA, which read as a little-endian u32 is 0xAARRGGBB;
  // other targets are drawn as 5-6-5.
  OSMesaContext ctx = OSMesaCreateContextExt(wide_ ? OSMESA_BGRA : OSMESA_RGB_565, depth, 0, 0, nullptr);
  if (!ctx) return false;
  context_ = ctx;
  // OSMesa draws straight into this memory, so neither buffer may be resized while the context is
  // in use. The one not needed is left empty.
  buffer32_.assign(wide_ ? static_cast<size_t>(frame.w) * frame.h : 0, 0);
  buffer16_.assign(wide_ ? 0 : static_cast<size_t>(frame.w) * frame.h, 0);
  if (wide_) OSMesaMakeCurrent(ctx, buffer32_.data(), GL_UNSIGNED_BYTE, frame.w, frame.h);
  else OSMesaMakeCurrent(ctx, buffer16_.data(), GL_UNSIGNED_SHORT_5_6_5, frame.w, frame.h);
  // Dithering is on by default in OpenGL and would scatter the colours of a 16-bit target.
  glDisable(GL_DITHER);
  // Direct3D takes a flat-shaded primitive's colour from its first vertex, OpenGL by default from
  // its last.
  glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
  glGenTextures(1, &g_white);
  glBindTexture(GL_TEXTURE_2D, g_white);
  const u32 white = 0xFFFFFFFFu;
  // At 1 x 1 a single level is already a full mip chain, so the texture is complete even under the
  // default mipmapping filter.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &white);
  // Every texture at its levels, twice when keyed: keyed texels at alpha 0 in the second.
  for (const auto& [id, t] : frame.textures) {
    const platform::ddraw::FormatInfo f = InfoOf(t.kind);
    for (int keyedCopy = 0; keyedCopy < (t.keyed ? 2 : 1); ++keyedCopy) {
      GLuint name = 0;
      glGenTextures(1, &name);
      glBindTexture(GL_TEXTURE_2D, name);
      for (size_t l = 0; l < t.levels.size(); ++l) {
        // Each side halves separately and stops at 1: level 5 of a 64 x 16 texture is 2 x 1.
        const int w = std::max(1, t.w >> l), h = std::max(1, t.h >> l);
        std::vector<u32> px = t.levels[l];
        if (keyedCopy) {
          // The key is in the texture's own format, so each texel is packed back into it before
          // comparing. The mask limits the comparison to the format's colour bits. Both ends of
          // the key range count as keyed, and the packed values are compared as whole numbers, not
          // channel by channel.
          const u32 mask = f.ColourMask();
          for (u32& p : px) {
            const u32 raw = platform::ddraw::PackARGB(p, f) & mask;
            // The colour stays and alpha goes to 0; the alpha test set in ApplyState is what drops
            // the texel.
            if (raw >= (t.key_low & mask) && raw <= (t.key_high & mask)) p &= 0x00FFFFFFu;
          }
        }
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(l), GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, px.data());
      }
      // Without this OpenGL expects levels down to 1 x 1 and treats a shorter chain as incomplete
      // when mipmapping.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(t.levels.size()) - 1);
      (keyedCopy ? keyed_ : textures_)[id] = name;
    }
    levels_[id] = static_cast<int>(t.levels.size());
  }
  return true;
}

GL_REPLAY::~GL_REPLAY() {
  // Without a context there is nothing to delete, and OpenGL calls would have no context to act
  // on.
  if (!context_) return;
  for (auto& t : textures_) glDeleteTextures(1, &t.second);
  for (auto& t : keyed_) glDeleteTextures(1, &t.second);
  glDeleteTextures(1, &g_white);
  OSMesaDestroyContext(static_cast<OSMesaContext>(context_));
}

// Puts the whole transform into the projection matrix and leaves the modelview at identity.
// OpenGL's eye coordinates are not needed, since Draw works out fog itself. The viewport and depth
// range are set again each time, because the two kinds of vertices use different ones.
void GL_REPLAY::LoadTransform(bool pretransformed) {
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  const float vw = static_cast<float>(viewport_.dwWidth), vh = static_cast<float>(viewport_.dwHeight);
  if (pretransformed) {
    // Screen coordinates as they are (row y of the buffer is the device's row y), pixel
    // centres on integers, window depth = z.
    glLoadIdentity();
    // The half pixel moves centres from integers to OpenGL's half-integers: with the viewport at
    // 0, x = 10 lands at 10.5, the middle of pixel 10. Near 0 and far -1 turn z into 2z - 1, which
    // the depth range maps back to z.
    glOrtho(-0.5 - viewport_.dwX, frame_->w - 0.5 - viewport_.dwX, -0.5 - viewport_.dwY, frame_->h - 0.5 - viewport_.dwY, 0,
            -1);
    glViewport(0, 0, frame_->w, frame_->h);
    glDepthRange(0, 1);
    return;
  }
  // clip = v x world x view x projection; then y mirrored (the buffer's rows run as the
  // device's), depth 0..w to -w..w, and half a pixel so that centres fall on integers.
  const D3DMATRIX wvp = Multiply(Multiply(world_, view_), projection_);
  D3DMATRIX fix;
  // Read by rows, for a row vector: x' = x + w/vw, y' = -y + w/vh, z' = 2z - w, w' = w. After the
  // divide, 1/vw of the -1..1 range is half a pixel: at a width of 640, 1/640 x 320 = 0.5.
  const float m[16] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 2, 0, 1.0f / vw, 1.0f / vh, -1, 1};
  std::memcpy(&fix, m, sizeof m);
  const D3DMATRIX all = Multiply(wvp, fix);
  glLoadMatrixf(reinterpret_cast<const float*>(&all));  // row-major row-vector = column-major column-vector
  glViewport(static_cast<GLint>(viewport_.dwX), static_cast<GLint>(viewport_.dwY), static_cast<GLsizei>(vw),
             static_cast<GLsizei>(vh));
  glDepthRange(viewport_.dvMinZ, viewport_.dvMaxZ);
}

// Sets up one texture unit: the texture, its sampling, then both combiner halves. It runs for
// enabled stages at every draw.
void GL_REPLAY::ApplyStage(int unit, int k) {
  glActiveTexture(GL_TEXTURE0 + unit);
  glClientActiveTexture(GL_TEXTURE0 + unit);
  const DWORD* t = tss_[k];
  // Enabled even with no texture bound, because a disabled unit skips its combiner and hands the
  // previous colour on.
  glEnable(GL_TEXTURE_2D);
  IDirectDrawSurface7* tex = tex_[k];
  // The copy with cleared alpha is taken while keying is switched on and the texture has a key;
  // otherwise the plain one, whose keyed texels stay visible.
  const bool keyed = tex && rs_[D3DRENDERSTATE_COLORKEYENABLE] && keyed_.count(tex);
  const auto it = tex ? (keyed ? keyed_.find(tex) : textures_.find(tex)) : textures_.end();
  glBindTexture(GL_TEXTURE_2D, it != textures_.end() && it != keyed_.end() ? it->second : g_white);
  if (it != textures_.end() && it != keyed_.end()) {
    // A mip filter on a single-level texture counts as none.
    const bool mips = (t[D3DTSS_MIPFILTER] == D3DTFP_POINT || t[D3DTSS_MIPFILTER] == D3DTFP_LINEAR) && levels_[tex] > 1;
    // Filters numbered above linear, such as anisotropic, are taken as linear.
    const bool minLinear = t[D3DTSS_MINFILTER] >= D3DTFN_LINEAR, magLinear = t[D3DTSS_MAGFILTER] >= D3DTFG_LINEAR;
    // Linear mip filtering is done as point selection by the device.
    const GLenum min = mips ? (minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST)
                            : (minLinear ? GL_LINEAR : GL_NEAREST);
    // These parameters belong to the texture object, not the unit, so an earlier stage or draw may
    // have left other values in it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(min));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(Address(t[D3DTSS_ADDRESSU])));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(Address(t[D3DTSS_ADDRESSV])));
    // The largest level allowed, held to the levels present: a setting of 6 on a chain of 4 gives
    // 3.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, std::min<GLint>(t[D3DTSS_MAXMIPLEVEL], levels_[tex] - 1));
    float bias;
    // The state holds the bits of a float, so they are copied and not converted. An infinite or
    // NaN bias becomes 0.
    std::memcpy(&bias, &t[D3DTSS_MIPMAPLODBIAS], 4);
    glTexEnvf(GL_TEXTURE_FILTER_CONTROL, GL_TEXTURE_LOD_BIAS, std::isfinite(bias) ? bias : 0.0f);
  }
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
  const bool unbound = tex == nullptr;
  Combine(t[D3DTSS_COLOROP], t[D3DTSS_COLORARG1], t[D3DTSS_COLORARG2], false, unbound);
  Combine(t[D3DTSS_ALPHAOP], t[D3DTSS_ALPHAARG1], t[D3DTSS_ALPHAARG2], true, unbound);
  const DWORD f = rs_[D3DRENDERSTATE_TEXTUREFACTOR];
  // The factor is packed 0xAARRGGBB: 0x80FF0000 becomes red 1, green 0, blue 0, alpha 128/255.
  // Each unit has its own constant colour, so it is set for every stage.
  const GLfloat factor[4] = {((f >> 16) & 255) / 255.0f, ((f >> 8) & 255) / 255.0f, (f & 255) / 255.0f, (f >> 24) / 255.0f};
  glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, factor);
}

// Translates the whole render state on each draw. Both sides of each switch are written, enabling
// or disabling, so that nothing is left over from the draw before.
void GL_REPLAY::ApplyState(DWORD) {
  // Depth, bias, blending, alpha test and keys, culling, fill and shading.
  if (rs_[D3DRENDERSTATE_ZENABLE]) glEnable(GL_DEPTH_TEST);
  else glDisable(GL_DEPTH_TEST);
  glDepthMask(rs_[D3DRENDERSTATE_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
  glDepthFunc(Compare(rs_[D3DRENDERSTATE_ZFUNC]));
  // The offset is negative, so a higher bias brings a surface nearer and lets it win over one in
  // the same plane.
  const DWORD bias = std::min<DWORD>(rs_[D3DRENDERSTATE_ZBIAS], 16);
  if (bias) {
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(0, -static_cast<float>(bias) * 256.0f);  // 2^-16 of the range per unit
  } else {
    glDisable(GL_POLYGON_OFFSET_FILL);
  }
  if (rs_[D3DRENDERSTATE_ALPHABLENDENABLE]) {
    glEnable(GL_BLEND);
    // A destination factor outside the known values means GL_ZERO; Blend alone would answer
    // GL_ONE.
    glBlendFunc(Blend(rs_[D3DRENDERSTATE_SRCBLEND]), rs_[D3DRENDERSTATE_DESTBLEND] >= D3DBLEND_ZERO &&
                                                             rs_[D3DRENDERSTATE_DESTBLEND] <= D3DBLEND_BOTHINVSRCALPHA
                                                         ? Blend(rs_[D3DRENDERSTATE_DESTBLEND])
                                                         : GL_ZERO);
  } else {
    glDisable(GL_BLEND);
  }
  // Looks at the three stages that can be drawn for a texture whose keyed copy is in use.
  bool keyed = false;
  for (int k = 0; k < 3; ++k) keyed |= tex_[k] && rs_[D3DRENDERSTATE_COLORKEYENABLE] && keyed_.count(tex_[k]);
  // OpenGL has one alpha test, so the game's own comparison takes precedence over the one for
  // keys.
  if (rs_[D3DRENDERSTATE_ALPHATESTENABLE]) {
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(Compare(rs_[D3DRENDERSTATE_ALPHAFUNC]), (rs_[D3DRENDERSTATE_ALPHAREF] & 255) / 255.0f);
  } else if (keyed) {
    glEnable(GL_ALPHA_TEST);
    // Keyed texels have alpha 0 in their copy, so this drops them wherever the stages pass the
    // texture's alpha on.
    glAlphaFunc(GL_GREATER, 0.0f);
  } else {
    glDisable(GL_ALPHA_TEST);
  }
  const DWORD cull = rs_[D3DRENDERSTATE_CULLMODE];
  if (cull == D3DCULL_CW || cull == D3DCULL_CCW) {
    // The buffer's rows run as the device's: its clockwise is OpenGL's counter-clockwise.
    glEnable(GL_CULL_FACE);
    // With D3DCULL_CW the unwanted faces are counter-clockwise to OpenGL. Calling GL_CW the front
    // makes them the back faces, which are culled.
    glFrontFace(cull == D3DCULL_CW ? GL_CW : GL_CCW);
    glCullFace(GL_BACK);
  } else {
    glDisable(GL_CULL_FACE);
  }
  const DWORD fill = rs_[D3DRENDERSTATE_FILLMODE];
  glPolygonMode(GL_FRONT_AND_BACK, fill == D3DFILL_POINT ? GL_POINT : fill == D3DFILL_WIREFRAME ? GL_LINE : GL_FILL);
  glShadeModel(rs_[D3DRENDERSTATE_SHADEMODE] == D3DSHADE_FLAT ? GL_FLAT : GL_SMOOTH);
  // Adds the secondary colour after texturing, as Direct3D adds specular.
  if (rs_[D3DRENDERSTATE_SPECULARENABLE]) glEnable(GL_COLOR_SUM);
  else glDisable(GL_COLOR_SUM);
  // Stages up to the first disabled one, at most three.
  int stages = 0;
  while (stages < 3 && tss_[stages][D3DTSS_COLOROP] != D3DTOP_DISABLE) ++stages;
  for (int k = 0; k < 8; ++k) {
    if (k < stages) {
      ApplyStage(k, k);
      continue;
    }
    // Units past the last stage may still be on from an earlier draw with more stages.
    glActiveTexture(GL_TEXTURE0 + k);
    glDisable(GL_TEXTURE_2D);
  }
  // With no stage the diffuse colour alone.
  (void)UsesTexture;
}

// Issues one recorded draw. The vertex arrays point into the recorded bytes where the layout
// allows; positions and fog coordinates that need working out go through positions_ and fog_,
// members that stay alive until the draw reads them.
void GL_REPLAY::Draw(const RECORDED_CALL& c) {
  const bool pre = (c.fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW;
  ApplyState(c.fvf);
  LoadTransform(pre);
  const DWORD stride = FVFStride(c.fvf);
  const u8* base = c.vertices.data();
  // Walks the vertex in its fixed order: position (16 bytes with rhw, else 12), normal, diffuse,
  // specular, texture coordinates. Position, normal and diffuse put the diffuse at 24 and the
  // coordinates at 28. The normal is stepped over and not used.
  size_t offset = pre ? 16 : 12;
  if (c.fvf & D3DFVF_NORMAL) offset += 12;
  glEnableClientState(GL_VERTEX_ARRAY);
  if (pre) {
    // The same perspective as rhw: x, y, z and 1 times 1 / rhw.
    positions_.resize(static_cast<size_t>(c.vertexCount) * 4);
    for (DWORD i = 0; i < c.vertexCount; ++i) {
      float v[4];
      std::memcpy(v, base + static_cast<size_t>(i) * stride, 16);
      // OpenGL divides by w again, which restores the screen position and leaves w for
      // perspective: x = 100 with rhw 0.5 is stored as 200 with w 2. An rhw that is zero, negative
      // or not finite gives w 1, plain linear interpolation.
      const float w = v[3] > 0 && std::isfinite(v[3]) ? 1.0f / v[3] : 1.0f;
      positions_[4 * i] = v[0] * w;
      positions_[4 * i + 1] = v[1] * w;
      positions_[4 * i + 2] = v[2] * w;
      positions_[4 * i + 3] = w;
    }
    glVertexPointer(4, GL_FLOAT, 0, positions_.data());
  } else {
    glVertexPointer(3, GL_FLOAT, static_cast<GLsizei>(stride), base);
  }
  size_t diffuse = 0, specular = 0;
  if (c.fvf & D3DFVF_DIFFUSE) {
    diffuse = offset;
    offset += 4;
    glEnableClientState(GL_COLOR_ARRAY);
    // GL_BGRA as the size matches a D3DCOLOR in memory: blue, green, red, alpha.
    glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, static_cast<GLsizei>(stride), base + diffuse);
  } else {
    glDisableClientState(GL_COLOR_ARRAY);
    // Set each time, since a draw with a colour array leaves the current colour undefined.
    glColor4f(1, 1, 1, 1);
  }
  if (c.fvf & D3DFVF_SPECULAR) {
    specular = offset;
    offset += 4;
    glEnableClientState(GL_SECONDARY_COLOR_ARRAY);
    glSecondaryColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, static_cast<GLsizei>(stride), base + specular);
  } else {
    glDisableClientState(GL_SECONDARY_COLOR_ARRAY);
    // Black adds nothing when the colour sum is on.
    glSecondaryColor3f(0, 0, 0);
  }
  const int sets = static_cast<int>((c.fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
  for (int k = 0; k < 3; ++k) {
    glClientActiveTexture(GL_TEXTURE0 + k);
    // The low 16 bits choose the coordinate set, the high ones hold flags. Sets are taken as two
    // floats each, so set 1 starts 8 bytes after set 0.
    const int set = static_cast<int>(std::min<DWORD>(tss_[k][D3DTSS_TEXCOORDINDEX] & 0xFFFF, 2));
    if (set < sets) {
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      glTexCoordPointer(2, GL_FLOAT, static_cast<GLsizei>(stride), base + offset + 8 * set);
    } else {
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
      // A stage asking for a set the vertices lack samples at (0, 0).
      glMultiTexCoord2f(GL_TEXTURE0 + k, 0, 0);
    }
  }
  // Fog: on the window depth (table), or the vertex's factor (the specular alpha, or worked out
  // from the eye distance as the device does).
  const bool fogOn = rs_[D3DRENDERSTATE_FOGENABLE] != 0;
  const DWORD table = rs_[D3DRENDERSTATE_FOGTABLEMODE], vmode = rs_[D3DRENDERSTATE_FOGVERTEXMODE];
  // Table fog goes before vertex fog, and a mode past D3DFOG_LINEAR counts as no table.
  const bool tableFog = fogOn && table != D3DFOG_NONE && table <= D3DFOG_LINEAR;
  const bool vertexFog = fogOn && !tableFog && (pre || vmode != D3DFOG_NONE || (c.fvf & D3DFVF_SPECULAR));
  if (tableFog || vertexFog) {
    float start, end, density;
    std::memcpy(&start, &rs_[D3DRENDERSTATE_FOGSTART], 4);
    std::memcpy(&end, &rs_[D3DRENDERSTATE_FOGEND], 4);
    std::memcpy(&density, &rs_[D3DRENDERSTATE_FOGDENSITY], 4);
    // Table fog needs clip space for the depth, vertex fog eye space for the distance.
    const D3DMATRIX wv = Multiply(world_, view_), wvp = Multiply(wv, projection_);
    const float* m = reinterpret_cast<const float*>(&wvp);
    const float* e = reinterpret_cast<const float*>(&wv);
    fog_.resize(c.vertexCount);
    for (DWORD i = 0; i < c.vertexCount; ++i) {
      const u8* v = base + static_cast<size_t>(i) * stride;
      float p[4];
      std::memcpy(p, v, pre ? 16 : 12);
      if (tableFog) {
        float z = p[2];
        if (!pre) {
          // Columns 2 and 3 of the row-vector product are clip z and w. Their quotient is then
          // mapped into the viewport's depth range; a w of 0 counts as the far end.
          const float cz = p[0] * m[2] + p[1] * m[6] + p[2] * m[10] + m[14];
          const float cw = p[0] * m[3] + p[1] * m[7] + p[2] * m[11] + m[15];
          z = viewport_.dvMinZ + (cw != 0 ? cz / cw : 1.0f) * (viewport_.dvMaxZ - viewport_.dvMinZ);
        }
        fog_[i] = z;
      } else if (!pre && vmode != D3DFOG_NONE) {
        const float ex = p[0] * e[0] + p[1] * e[4] + p[2] * e[8] + e[12];
        const float ey = p[0] * e[1] + p[1] * e[5] + p[2] * e[9] + e[13];
        const float ez = p[0] * e[2] + p[1] * e[6] + p[2] * e[10] + e[14];
        // Range fog measures the true distance to the eye, otherwise the depth along the view axis
        // is enough.
        const float dist = rs_[D3DRENDERSTATE_RANGEFOGENABLE] ? std::sqrt(ex * ex + ey * ey + ez * ez) : std::fabs(ez);
        // The factor is 1 for no fog and 0 for full fog. Linear from 10 to 50 at distance 20 gives
        // 30/40 = 0.75. With start equal to end it becomes a step, avoiding a division by zero.
        float f = vmode == D3DFOG_LINEAR ? (end != start ? (end - dist) / (end - start) : (dist < start ? 1.0f : 0.0f))
                  : vmode == D3DFOG_EXP  ? std::exp(-density * dist)
                                         : std::exp(-(density * dist) * (density * dist));
        // Stored inverted, because the linear fog set below from 0 to 1 gives back 1 minus the
        // coordinate: a factor of 0.75 is stored as 0.25.
        fog_[i] = 1.0f - std::clamp(f, 0.0f, 1.0f);
      } else {
        // With no specular colour the alpha counts as 255, so the coordinate is 0 and the vertex
        // has no fog. An offset of 0 can stand for absent, as the position comes first.
        u32 s = 0xFF000000u;
        if (specular) std::memcpy(&s, v + specular, 4);
        fog_[i] = 1.0f - static_cast<float>(s >> 24) / 255.0f;
      }
    }
    glEnable(GL_FOG);
    // OpenGL would otherwise take the fragment's depth in its own eye space, which the identity
    // modelview makes meaningless here.
    glFogi(GL_FOG_COORD_SRC, GL_FOG_COORD);
    glEnableClientState(GL_FOG_COORD_ARRAY);
    glFogCoordPointer(GL_FLOAT, 0, fog_.data());
    // For the exponential tables OpenGL applies the curve to the depth itself. Vertex fog has had
    // its curve applied already and goes through the linear branch.
    if (tableFog && table != D3DFOG_LINEAR) {
      glFogi(GL_FOG_MODE, table == D3DFOG_EXP ? GL_EXP : GL_EXP2);
      glFogf(GL_FOG_DENSITY, density);
    } else {
      glFogi(GL_FOG_MODE, GL_LINEAR);
      glFogf(GL_FOG_START, tableFog ? start : 0.0f);
      glFogf(GL_FOG_END, tableFog ? end : 1.0f);
    }
    const DWORD k = rs_[D3DRENDERSTATE_FOGCOLOR];
    const GLfloat colour[4] = {((k >> 16) & 255) / 255.0f, ((k >> 8) & 255) / 255.0f, (k & 255) / 255.0f, 1};
    glFogfv(GL_FOG_COLOR, colour);
  } else {
    glDisable(GL_FOG);
    glDisableClientState(GL_FOG_COORD_ARRAY);
  }
  if (c.indices.empty()) glDrawArrays(Mode(c.type), 0, static_cast<GLsizei>(c.vertexCount));
  else glDrawElements(Mode(c.type), static_cast<GLsizei>(c.indices.size()), GL_UNSIGNED_SHORT, c.indices.data());
}

// State calls are just stored; clears and draws act at once, in the recorded order. Indices
// outside the arrays are ignored.
void GL_REPLAY::Replay() {
  for (const RECORDED_CALL& c : frame_->calls) {
    switch (c.kind) {
      case RECORDED_CALL::RenderState:
        if (c.state < 256) rs_[c.state] = c.value;
        break;
      case RECORDED_CALL::StageState:
        if (c.stage < 8 && c.state < 32) {
          tss_[c.stage][c.state] = c.value;
          // D3DTSS_ADDRESS sets both directions at once; a later ADDRESSU or ADDRESSV still
          // overrides its own.
          if (c.state == D3DTSS_ADDRESS) tss_[c.stage][D3DTSS_ADDRESSU] = tss_[c.stage][D3DTSS_ADDRESSV] = c.value;
        }
        break;
      case RECORDED_CALL::Texture:
        // The recorded pointer serves as a key into the texture maps and is not dereferenced.
        if (c.stage < 8) tex_[c.stage] = c.texture;
        break;
      case RECORDED_CALL::Transform:
        if (c.state == D3DTRANSFORMSTATE_WORLD) world_ = c.matrix;
        if (c.state == D3DTRANSFORMSTATE_VIEW) view_ = c.matrix;
        if (c.state == D3DTRANSFORMSTATE_PROJECTION) projection_ = c.matrix;
        break;
      case RECORDED_CALL::Viewport: viewport_ = c.viewport; break;
      case RECORDED_CALL::Clear: {
        GLbitfield what = 0;
        if (c.value & D3DCLEAR_TARGET) {
          const D3DCOLOR k = c.color;
          glClearColor(((k >> 16) & 255) / 255.0f, ((k >> 8) & 255) / 255.0f, (k & 255) / 255.0f, (k >> 24) / 255.0f);
          what |= GL_COLOR_BUFFER_BIT;
        }
        if (c.value & D3DCLEAR_ZBUFFER) {
          // glClear obeys the depth mask, which the last draw may have switched off. The next draw
          // sets it again from the state.
          glDepthMask(GL_TRUE);
          glClearDepth(c.z);
          what |= GL_DEPTH_BUFFER_BIT;
        }
        glDisable(GL_SCISSOR_TEST);
        glClear(what);
        break;
      }
      case RECORDED_CALL::Draw: Draw(c); break;
      default: break;
    }
  }
  // Waits until drawing is done, so that the buffer is complete for Pixels and a timing of Replay
  // covers the work.
  glFinish();
}

// Reads the buffer directly, with no OpenGL call; its first row is already the top one.
std::vector<u32> GL_REPLAY::Pixels() const {
  std::vector<u32> out(static_cast<size_t>(frame_->w) * frame_->h);
  for (size_t i = 0; i < out.size(); ++i) {
    if (wide_) {
      out[i] = buffer32_[i] & 0xFFFFFFu;
    } else {
      const u32 p = buffer16_[i], r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
      // The high bits are repeated in the low ones so that full intensity stays full: red 31 gives
      // 248 | 7 = 255, and green 32 gives 128 | 2 = 130.
      out[i] = (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
    }
  }
  return out;
}
