// The fused span loop, written once over a SIMD vector type V of V::W 32-bit lanes and
// compiled once per instruction set (soft_span_sse2.cpp, soft_span_avx2.cpp). Include it
// only from those files, inside their anonymous namespace, after defining V.
//
// Every lane goes through exactly the operations, in the order, of the general loops
// (soft_shade.cpp, soft_pixel.h): the same IEEE float operations for the planes, the
// reciprocal and the wrapping; integer arithmetic for everything after, in 16-bit lanes
// where every intermediate fits. So the pixels are the same whatever the vector width.
// Lanes whose pixel fails the depth test (or lies past the span) are computed but never
// stored; all their memory reads stay inside the texture, the fog table and the span.
//
// This file is compiled with different instruction sets, and the linker keeps one copy of
// every inline function or template instantiated in several files: so it uses no outside
// templates except the element access of std::vector (plain address arithmetic, no vector
// instructions in any build), and has its own small helpers in place of std::min and the
// like; everything of its own has internal linkage.

constexpr int W = V::W;

struct LINE {
  float base, dx;
};

inline LINE RowOf(const float* pl, const PRIM& p, s32 y, s32 x0) {
  return LINE{pl[0] + pl[1] * static_cast<float>(x0 - p.ox) + pl[2] * static_cast<float>(y - p.oy), pl[1]};
}

inline double Clamp4(double v) { return v < -4.0 ? -4.0 : (v > 4.0 || v != v ? 4.0 : v); }  // NaN: far

// base + dx * i for the lanes' pixel indices fi.
inline typename V::F At(const LINE& l, typename V::F fi) { return V::AddF(V::SetF(l.base), V::MulF(V::SetF(l.dx), fi)); }

// A colour plane at the lanes: divided by rhw when persp (q = 1 / rhw), rounded, clamped
// to 0..255 (NaN gives 0).
inline typename V::I ColourAt(const LINE& l, typename V::F fi, bool persp, typename V::F q) {
  typename V::F v = At(l, fi);
  if (persp) v = V::MulF(v, q);
  v = V::AddF(v, V::SetF(0.5f));
  v = V::MinF(V::MaxF(v, V::SetF(0.0f)), V::SetF(255.0f));
  return V::Trunc(v);
}

// The wrapped coordinate in [0, 1] (as Address() with WRAP).
inline typename V::F Wrap(typename V::F u) {
  const typename V::F ok = V::AndF(V::GtF(u, V::SetF(-1e6f)), V::LtF(u, V::SetF(1e6f)));
  u = V::AndF(u, ok);
  typename V::F fl = V::ToF(V::Trunc(u));
  fl = V::SubF(fl, V::AndF(V::GtF(fl, u), V::SetF(1.0f)));
  return V::SubF(u, fl);
}

// x / 255 rounded, per 16-bit lane, for x <= 65025.
inline typename V::I Div255x16(typename V::I x) {
  const typename V::I y = V::Add16(x, V::Set(0x00800080));
  return V::Srl16(V::Add16(y, V::Srl16(y, 8)), 8);
}

// Per-pixel 0..256 weight w in both halves of each 32-bit lane, spread over the 16-bit
// channel lanes of the low / high pixels (matching UnpackLo8 / UnpackHi8).
inline typename V::I Pair16(typename V::I w) { return V::Or(w, V::Sll(w, 16)); }

// (a * (256 - f) + b * f) >> 8 per channel (a, b unpacked texels, f2 = 2 f spread), done
// as a + floor((b - a) * f / 256), which is the same number: (b - a) << 7 and 2 f fit
// 16 bits, and the high half of their product is exactly that floor.
inline typename V::I Lerp16(typename V::I a, typename V::I b, typename V::I f2) {
  return V::Add16(a, V::MulHi16(V::Sll16(V::Sub16(b, a), 7), f2));
}

// Bilinear mix of four texel vectors with weights au, av (0..255 per lane), packed 0xAARRGGBB.
inline void Bilinear(typename V::I t00, typename V::I t01, typename V::I t10, typename V::I t11, typename V::I au,
                     typename V::I av, typename V::I* lo, typename V::I* hi) {
  const typename V::I fu = Pair16(V::Add(au, au)), fv = Pair16(V::Add(av, av));
  const typename V::I fuL = V::UnpackLo32(fu), fuH = V::UnpackHi32(fu);
  const typename V::I fvL = V::UnpackLo32(fv), fvH = V::UnpackHi32(fv);
  const typename V::I topL = Lerp16(V::UnpackLo8(t00), V::UnpackLo8(t01), fuL);
  const typename V::I topH = Lerp16(V::UnpackHi8(t00), V::UnpackHi8(t01), fuH);
  const typename V::I botL = Lerp16(V::UnpackLo8(t10), V::UnpackLo8(t11), fuL);
  const typename V::I botH = Lerp16(V::UnpackHi8(t10), V::UnpackHi8(t11), fuH);
  *lo = Lerp16(topL, botL, fvL);
  *hi = Lerp16(topH, botH, fvH);
}

// One texture level as the vector sampling reads it.
struct LEVEL_SETUP {
  using I = typename V::I;
  using F = typename V::F;
  F tw, th;
  I wmask, hmask;
  int wshift = 0;
  s32 w = 1, h = 1;
  const u32* texels = nullptr;
  const u8* keyed = nullptr;  // null: no key (or keying off)
  void Of(const TEX_LEVEL& L, bool colourKey) {
    tw = V::SetF(static_cast<float>(L.w));
    th = V::SetF(static_cast<float>(L.h));
    wmask = V::Set(L.w - 1);
    hmask = V::Set(L.h - 1);
    wshift = __builtin_ctz(static_cast<u32>(L.w));
    w = L.w;
    h = L.h;
    texels = L.texels;
    keyed = colourKey ? L.keyed : nullptr;
  }
};

// The texels of level L at the lanes' coordinates uq, vq (before wrapping), unpacked;
// keyed lanes leave live.
__attribute__((always_inline)) inline void SampleOne(const LEVEL_SETUP& L, bool linear, typename V::F uq,
                                                     typename V::F vq, typename V::I* live, typename V::I* lo,
                                                     typename V::I* hi) {
  using I = typename V::I;
  using F = typename V::F;
  const F fu = V::MulF(Wrap(uq), L.tw);
  const F fv = V::MulF(Wrap(vq), L.th);
  if (!linear || L.keyed) {
    const I pu = V::MinS(V::Trunc(fu), V::Set(L.w - 1)), pv = V::MinS(V::Trunc(fv), V::Set(L.h - 1));
    const I index = V::Add(V::SllN(pv, L.wshift), pu);
    if (L.keyed) *live = V::And(*live, V::Eq(V::GatherBytes(L.keyed, index), V::Set(0)));
    if (!linear) {
      const I tx = V::Gather(L.texels, index);
      *lo = V::UnpackLo8(tx);
      *hi = V::UnpackHi8(tx);
      return;
    }
  }
  const I su = V::Sub(V::Trunc(V::MulF(fu, V::SetF(256.0f))), V::Set(128));
  const I sv = V::Sub(V::Trunc(V::MulF(fv, V::SetF(256.0f))), V::Set(128));
  const I u0 = V::Sra(su, 8), v0 = V::Sra(sv, 8);
  const I au = V::And(su, V::Set(255)), av = V::And(sv, V::Set(255));
  const I xa = V::And(u0, L.wmask), xb = V::And(V::Add(u0, V::Set(1)), L.wmask);
  const I r0 = V::SllN(V::And(v0, L.hmask), L.wshift), r1 = V::SllN(V::And(V::Add(v0, V::Set(1)), L.hmask), L.wshift);
  const I t00 = V::Gather(L.texels, V::Add(r0, xa)), t01 = V::Gather(L.texels, V::Add(r0, xb));
  const I t10 = V::Gather(L.texels, V::Add(r1, xa)), t11 = V::Gather(L.texels, V::Add(r1, xb));
  Bilinear(t00, t01, t10, t11, au, av, lo, hi);
}

// What a primitive's rows share, set up once per primitive and tile.
struct PRIM_SETUP {
  using I = typename V::I;
  using F = typename V::F;
  const RASTER_STATE* rs;
  const TARGET* t;
  const PRIM* p;
  const float *pw, *pu, *pv, *pr, *pg, *pb, *pa, *pf;  // planes
  const u8* fogLut;
  LEVEL_SETUP tex;  // the one-stage loop's texture
  bool needZ, zTest, zWrite, needDepth;
  s64 dz, bias;
  u32 dz32;
  int zShift;
  s32 zBytes;
  I laneDz, zStepW, zMask, sign, rgbMask, aMask, selM, selT, selD, fogColour, lane;
  F laneF;
};

// The depth, colour and fog part of a primitive's set-up, shared by both fused loops.
template <int kFog>
inline void SetupCommon(const FRAME& f, const PRIM& p, PRIM_SETUP* c) {
  const RASTER_STATE& rs = f.states[p.state];
  const TARGET& t = f.target;
  const float* planes = f.planes.data() + p.planes;
  c->rs = &rs;
  c->t = &t;
  c->p = &p;
  c->pw = planes + 3 * rs.planeW;
  c->pr = planes + 3 * rs.planeColour;
  c->pg = c->pr + 3;
  c->pb = c->pr + 6;
  c->pa = c->pr + 9;
  c->pf = kFog == RASTER_STATE::FogVertex ? planes + 3 * rs.planeFog : nullptr;
  c->fogLut = kFog == RASTER_STATE::FogTable ? f.fogLuts[rs.fogLut].data() : nullptr;
  c->needZ = (rs.zTest || rs.zWrite) && t.depthBytes;
  c->zTest = c->needZ && rs.zTest;
  c->zWrite = c->needZ && rs.zWrite;
  c->needDepth = c->needZ || kFog == RASTER_STATE::FogTable;
  c->dz = static_cast<s64>(Clamp4(p.zx) * 4294967296.0);
  c->bias = rs.zBias;
  c->dz32 = static_cast<u32>(c->dz);
  alignas(32) u32 lanes[W];
  for (int k = 0; k < W; ++k) lanes[k] = c->dz32 * static_cast<u32>(k);
  c->laneDz = V::Load(lanes);
  c->zStepW = V::Set(static_cast<s32>(c->dz32 * static_cast<u32>(W)));
  c->zShift = static_cast<int>(t.depthShift);
  c->zMask = V::Set(t.depthShift == 8 ? 0x00FFFFFF : -1);
  c->sign = V::Set(static_cast<s32>(0x80000000u));
  // Channel selection masks over the unpacked 16-bit lanes (B G R A per pixel).
  c->rgbMask = V::UnpackLo8(V::Set(0x00FFFFFF));
  c->aMask = V::UnpackLo8(V::Set(static_cast<s32>(0xFF000000u)));
  c->fogColour = V::UnpackLo8(V::Set(static_cast<s32>(rs.fogColor & 0xFFFFFF)));
  c->zBytes = static_cast<s32>(t.depthBytes);
  c->laneF = V::LaneF();
  c->lane = V::Lane();
}

template <int kFog>
inline void Setup(const FRAME& f, const PRIM& p, PRIM_SETUP* c) {
  using I = typename V::I;
  SetupCommon<kFog>(f, p, c);
  const RASTER_STATE& rs = *c->rs;
  const float* planes = f.planes.data() + p.planes;
  const STAGE& st = rs.st[0];
  const TEX_LEVEL& L = st.tex->levels[0];
  c->pu = planes + 3 * (rs.planeUV + 2 * st.coordSet);
  c->pv = c->pu + 3;
  const I zero = V::Set(0);
  c->selM = V::Or(rs.fastColour == 0 ? c->rgbMask : zero, rs.fastAlpha == 0 ? c->aMask : zero);
  c->selT = V::Or(rs.fastColour == 1 ? c->rgbMask : zero, rs.fastAlpha == 1 ? c->aMask : zero);
  c->selD = rs.fastAlpha == 2 ? c->aMask : zero;
  c->tex.Of(L, false);
}

// Fog of the unpacked colour (factor 255 keeps it, 0 gives the fog colour; alpha kept).
template <int kFog>
__attribute__((always_inline)) inline void Fog(const PRIM_SETUP& c, const LINE& fogLine, typename V::F fi,
                                               typename V::F q, typename V::I zf, typename V::I* lo, typename V::I* hi) {
  using I = typename V::I;
  I fo;
  if (kFog == RASTER_STATE::FogTable) fo = V::GatherBytes(c.fogLut, V::SrlN(zf, 32 - kFogLutBits));
  else fo = ColourAt(fogLine, fi, c.p->perspColour, q);
  const I f16 = Pair16(fo), g16 = Pair16(V::Sub(V::Set(255), fo));
  const I fL = V::UnpackLo32(f16), fH = V::UnpackHi32(f16), gL = V::UnpackLo32(g16), gH = V::UnpackHi32(g16);
  const I xLo = Div255x16(V::Add16(V::Mul16(*lo, fL), V::Mul16(c.fogColour, gL)));
  const I xHi = Div255x16(V::Add16(V::Mul16(*hi, fH), V::Mul16(c.fogColour, gH)));
  *lo = V::Or(V::And(xLo, c.rgbMask), V::And(*lo, c.aMask));
  *hi = V::Or(V::And(xHi, c.rgbMask), V::And(*hi, c.aMask));
}

// 565 lanes to 0x00RRGGBB (each channel widened as the target is read) and back.
inline typename V::I Expand565(typename V::I old) {
  using I = typename V::I;
  const I er = V::And(V::Srl(old, 11), V::Set(31)), eg = V::And(V::Srl(old, 5), V::Set(63)), eb = V::And(old, V::Set(31));
  const I r8 = V::Or(V::Sll(er, 3), V::Srl(er, 2)), g8 = V::Or(V::Sll(eg, 2), V::Srl(eg, 4)),
          b8 = V::Or(V::Sll(eb, 3), V::Srl(eb, 2));
  return V::Or(V::Or(V::Sll(r8, 16), V::Sll(g8, 8)), b8);
}
inline typename V::I To565(typename V::I px) {
  return V::Or(V::Or(V::And(V::Srl(px, 8), V::Set(0xF800)), V::And(V::Srl(px, 5), V::Set(0x07E0))),
               V::And(V::Srl(px, 3), V::Set(0x001F)));
}

// The colour of the one-stage loop: one wrapped texture modulated by or selected against
// the diffuse colour, opaque or added to the target.
template <int kTarget, bool kAdd, int kFog, bool kLinear>
struct ONE_STAGE {
  using I = typename V::I;
  using F = typename V::F;
  const PRIM_SETUP& c;
  LINE U, Vl, cr, cg, cb, ca, fogLine{0, 0};

  explicit ONE_STAGE(const PRIM_SETUP& setup) : c(setup) {}
  void Row(s32 y, s32 x0) {
    const PRIM& p = *c.p;
    U = RowOf(c.pu, p, y, x0);
    Vl = RowOf(c.pv, p, y, x0);
    cr = RowOf(c.pr, p, y, x0);
    cg = RowOf(c.pg, p, y, x0);
    cb = RowOf(c.pb, p, y, x0);
    ca = RowOf(c.pa, p, y, x0);
    if (kFog == RASTER_STATE::FogVertex) fogLine = RowOf(c.pf, p, y, x0);
  }
  // Shades the group's lanes fi (1 / rhw q), table-fog depth zf, into cp where live.
  __attribute__((always_inline)) void Group(F fi, F q, I zf, u8* cp, I* liveIo) {
    const I live = *liveIo;
    I unkeyed = live, texLo, texHi;
    SampleOne(c.tex, kLinear, V::MulF(At(U, fi), q), V::MulF(At(Vl, fi), q), &unkeyed, &texLo, &texHi);

    const bool pc = c.p->perspColour;
    const I dr = ColourAt(cr, fi, pc, q), dg = ColourAt(cg, fi, pc, q), db = ColourAt(cb, fi, pc, q),
            da = ColourAt(ca, fi, pc, q);
    const I d = V::Or(V::Or(V::Sll(da, 24), V::Sll(dr, 16)), V::Or(V::Sll(dg, 8), db));
    const I dLo = V::UnpackLo8(d), dHi = V::UnpackHi8(d);
    const I mLo = Div255x16(V::Mul16(texLo, dLo)), mHi = Div255x16(V::Mul16(texHi, dHi));
    I cLo = V::Or(V::Or(V::And(mLo, c.selM), V::And(texLo, c.selT)), V::And(dLo, c.selD));
    I cHi = V::Or(V::Or(V::And(mHi, c.selM), V::And(texHi, c.selT)), V::And(dHi, c.selD));
    if (kFog != RASTER_STATE::FogNone) Fog<kFog>(c, fogLine, fi, q, zf, &cLo, &cHi);
    I px = V::Pack16(cLo, cHi);  // 0xAARRGGBB per lane

    if (kTarget == T565) {
      const I old = V::Load16(cp);
      if (kAdd) px = V::AddSat8(px, Expand565(old));
      V::Store16(cp, V::Select(live, To565(px), old));
    } else {
      const I old = V::Load(cp);
      if (kAdd) {
        px = V::AddSat8(px, old);
        if (kTarget == TX888) px = V::Or(px, V::Set(static_cast<s32>(0xFF000000u)));
      }
      V::Store(cp, V::Select(live, px, old));
    }
  }
};

// Pixels x0 .. x0 + n - 1 of row y: the depth test and write, groups of W pixels, and
// shader g for their colour (it may clear lanes of live, which then write no depth).
template <int kTarget, class G>
__attribute__((always_inline)) inline void Row(const PRIM_SETUP& c, G& g, s32 y, s32 x0, s32 n) {
  using I = typename V::I;
  using F = typename V::F;
  const RASTER_STATE& rs = *c.rs;
  const TARGET& t = *c.t;
  const PRIM& p = *c.p;
  constexpr int kPixelBytes = kTarget == T565 ? 2 : 4;

  // Depth: 0.32 fixed point stepped exactly in 64 bits. When the whole span lies inside
  // [bias, 2^32) no clamping happens, and the low 32 bits stepped in 32-bit lanes are the
  // exact values; otherwise the values are computed per pixel first.
  const bool needZ = c.needZ, zTest = c.zTest, zWrite = c.zWrite;
  u8* zrow = needZ ? t.depth + static_cast<size_t>(y) * t.depthPitch + static_cast<size_t>(x0) * t.depthBytes : nullptr;
  const s64 z = static_cast<s64>(Clamp4(p.z0 + p.zx * static_cast<double>(x0 - p.ox) + p.zy * static_cast<double>(y - p.oy)) *
                                 4294967296.0);
  const s64 dz = c.dz, bias = c.bias;
  const s64 zEnd = z + dz * (n - 1);
  const bool zSimple = (z < zEnd ? z : zEnd) >= bias && (z > zEnd ? z : zEnd) <= 0xFFFFFFFFll;
  // Pixel i of the span is at [W + i]: groups may start up to W - 1 pixels before it.
  alignas(32) u32 zsArr[kTileSize + 3 * W], zfArr[kTileSize + 3 * W];
  if (c.needDepth && !zSimple) {
    for (s32 i = 0; i < kTileSize + 3 * W; ++i) zsArr[i] = zfArr[i] = 0;
    s64 zi = z;
    for (s32 i = 0; i < n; ++i, zi += dz) {
      const s64 zc = zi < 0 ? 0 : (zi > 0xFFFFFFFFll ? 0xFFFFFFFFll : zi);
      const s64 zb = zc - bias;
      zfArr[W + i] = static_cast<u32>(zc);
      zsArr[W + i] = static_cast<u32>(zb < 0 ? 0 : zb) >> t.depthShift;
    }
  }
  // Groups are aligned to W pixels of the target, so that they never straddle two tiles:
  // their pixels outside the span (same tile, same thread) are read and written back as
  // they were. The first group starts i0 <= 0 pixels from the span.
  const s32 i0 = -(x0 & (W - 1));
  const u32 di0 = c.dz32 * static_cast<u32>(i0);
  I zsStep = V::Add(V::Set(static_cast<s32>(static_cast<u32>(z - bias) + di0)), c.laneDz);
  I zfStep = V::Add(V::Set(static_cast<s32>(static_cast<u32>(z) + di0)), c.laneDz);
  const I zStepW = c.zStepW;
  const int zShift = c.zShift;
  const I zMask = c.zMask, sign = c.sign;
  const bool needDepth = c.needDepth;
  const I zero = V::Set(0);
  const LINE w = RowOf(c.pw, p, y, x0);
  g.Row(y, x0);

  u8* crow = t.colour + static_cast<size_t>(y) * t.colourPitch + static_cast<size_t>(x0) * kPixelBytes;
  const F laneF = c.laneF;
  const I lane = c.lane;
  const s32 zBytes = c.zBytes;
  const s32 rowEnd = t.width - x0;  // pixels of the row from the span's start
  for (s32 i = i0; i < n; i += W) {
    const s32 inRow = rowEnd - i;
    const bool full = inRow >= W;
    alignas(32) u8 tmpC[4 * W];
    alignas(32) u8 tmpZ[4 * W];
    u8* cp = crow + kPixelBytes * i;
    u8* zp = zrow ? zrow + zBytes * i : nullptr;
    if (!full) {  // the group passes the row's end: work on copies
      std::memset(tmpC, 0, sizeof tmpC);
      std::memset(tmpZ, 0, sizeof tmpZ);
      std::memcpy(tmpC, cp, static_cast<size_t>(kPixelBytes * inRow));
      cp = tmpC;
      if (zp) {
        std::memcpy(tmpZ, zp, static_cast<size_t>(zBytes * inRow));
        zp = tmpZ;
      }
    }
    const I at = V::Add(V::Set(i), lane);
    I live = V::AndNot(V::Gt(V::Set(0), at), V::Gt(V::Set(n), at));  // 0 <= i + lane < n

    I zs = zero, zf = zero, zOld = zero;
    if (needDepth) {
      if (zSimple) {
        zs = V::SrlN(zsStep, zShift);
        zf = zfStep;
        zsStep = V::Add(zsStep, zStepW);
        zfStep = V::Add(zfStep, zStepW);
      } else {
        zs = V::Load(zsArr + W + i);
        zf = V::Load(zfArr + W + i);
      }
    }
    if (needZ) zOld = t.depthBytes == 2 ? V::Load16(zp) : V::Load(zp);
    if (zTest) {
      const I a = V::Xor(zs, sign), b = V::Xor(V::And(zOld, zMask), sign);
      I pass;
      switch (rs.zFunc) {
        case D3DCMP_NEVER: pass = zero; break;
        case D3DCMP_LESS: pass = V::Gt(b, a); break;
        case D3DCMP_EQUAL: pass = V::Eq(a, b); break;
        case D3DCMP_LESSEQUAL: pass = V::AndNot(V::Gt(a, b), V::Set(-1)); break;
        case D3DCMP_GREATER: pass = V::Gt(a, b); break;
        case D3DCMP_NOTEQUAL: pass = V::AndNot(V::Eq(a, b), V::Set(-1)); break;
        case D3DCMP_GREATEREQUAL: pass = V::AndNot(V::Gt(b, a), V::Set(-1)); break;
        default: pass = V::Set(-1); break;
      }
      live = V::And(live, pass);
    }
    if (!V::Any(live)) continue;  // nothing to write

    const F fi = V::AddF(V::SetF(static_cast<float>(i)), laneF);
    const F q = V::DivF(V::SetF(1.0f), At(w, fi));
    g.Group(fi, q, zf, cp, &live);
    if (zWrite) {
      if (t.depthBytes == 2) V::Store16(zp, V::Select(live, zs, zOld));
      else V::Store(zp, V::Select(live, zs, zOld));
    }
    if (!full) {
      std::memcpy(crow + kPixelBytes * i, tmpC, static_cast<size_t>(kPixelBytes * inRow));
      if (zWrite) std::memcpy(zrow + zBytes * i, tmpZ, static_cast<size_t>(zBytes * inRow));
    }
  }
}

template <int kTarget, bool kAdd, int kFog, bool kLinear>
void Span(const FRAME& f, const PRIM& p, s32 y, s32 x0, s32 n) {
  PRIM_SETUP c;
  Setup<kFog>(f, p, &c);
  ONE_STAGE<kTarget, kAdd, kFog, kLinear> g(c);
  Row<kTarget>(c, g, y, x0, n);
}

template <int kTarget, bool kAdd, int kFog, bool kLinear>
void Triangle(const FRAME& f, const PRIM& p, s32 y0, s32 y1, s32 xl, s32 xr) {
  PRIM_SETUP c;
  Setup<kFog>(f, p, &c);
  ONE_STAGE<kTarget, kAdd, kFog, kLinear> g(c);
  ForEachSpan(p, y0, y1, xl, xr, [&](s32 y, s32 x, s32 n) { Row<kTarget>(c, g, y, x, n); });
}

template <int kTarget, bool kAdd, int kFog>
FAST_LOOPS PickFilter(bool linear) {
  if (linear) return FAST_LOOPS{&Span<kTarget, kAdd, kFog, true>, &Triangle<kTarget, kAdd, kFog, true>};
  return FAST_LOOPS{&Span<kTarget, kAdd, kFog, false>, &Triangle<kTarget, kAdd, kFog, false>};
}

template <int kTarget, bool kAdd>
FAST_LOOPS PickFog(int fog, bool linear) {
  switch (fog) {
    case RASTER_STATE::FogTable: return PickFilter<kTarget, kAdd, RASTER_STATE::FogTable>(linear);
    case RASTER_STATE::FogVertex: return PickFilter<kTarget, kAdd, RASTER_STATE::FogVertex>(linear);
    default: return PickFilter<kTarget, kAdd, RASTER_STATE::FogNone>(linear);
  }
}

template <int kTarget>
FAST_LOOPS PickBlend(bool add, int fog, bool linear) {
  return add ? PickFog<kTarget, true>(fog, linear) : PickFog<kTarget, false>(fog, linear);
}

FAST_LOOPS PickLoops(int target, bool add, int fog, bool linear) {
  switch (target) {
    case T565: return PickBlend<T565>(add, fog, linear);
    case TX888: return PickBlend<TX888>(add, fog, linear);
    default: return PickBlend<TA888>(add, fog, linear);
  }
}
