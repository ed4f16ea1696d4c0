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

// The diffuse colour at the lanes, packed 0xAARRGGBB: each channel exactly as ColourAt gives
// it. Only the upper clamp is done in floats (it also turns infinities into 255 while NaN
// passes, which truncates to the least integer); the pack saturates what is below 0 to 0.
inline typename V::I DiffuseAt(const LINE& r, const LINE& g, const LINE& b, const LINE& a, typename V::F fi,
                               bool persp, typename V::F q) {
  using F = typename V::F;
  const F top = V::SetF(255.0f), half = V::SetF(0.5f);
  F vr = At(r, fi), vg = At(g, fi), vb = At(b, fi), va = At(a, fi);
  if (persp) {
    vr = V::MulF(vr, q);
    vg = V::MulF(vg, q);
    vb = V::MulF(vb, q);
    va = V::MulF(va, q);
  }
  return V::PackBGRA(V::Trunc(V::MinF(top, V::AddF(vb, half))), V::Trunc(V::MinF(top, V::AddF(vg, half))),
                     V::Trunc(V::MinF(top, V::AddF(vr, half))), V::Trunc(V::MinF(top, V::AddF(va, half))));
}

// The coordinate reduced to [0, 1] as Address() does: wrapped (WRAP), or clamped (CLAMP and
// BORDER; a zero of either sign gives the same texel).
inline typename V::F AddressF(typename V::F u, bool clamp) {
  const typename V::F ok = V::AndF(V::GtF(u, V::SetF(-1e6f)), V::LtF(u, V::SetF(1e6f)));
  u = V::AndF(u, ok);
  if (clamp) return V::MinF(V::MaxF(u, V::SetF(0.0f)), V::SetF(1.0f));
  return V::SubF(u, V::Floor(u));
}

// Texel columns (or rows) i of a level of `size`, as WrapIndex() gives them for a power of two.
inline typename V::I IndexOf(typename V::I i, typename V::I mask, s32 size, bool clamp) {
  if (clamp) return V::MinS(V::MaxS(i, V::Set(0)), V::Set(size - 1));
  return V::And(i, mask);
}
inline s32 IndexOf1(s32 i, s32 size, bool clamp) {
  if (clamp) return i < 0 ? 0 : (i >= size ? size - 1 : i);
  return i & (size - 1);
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
  bool clampU = false, clampV = false;  // the addressing clamps (else wraps)
  void Of(const TEX_LEVEL& L, bool colourKey, bool clampAcross, bool clampDown) {
    clampU = clampAcross;
    clampV = clampDown;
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

// Texel windows: where a group's texels lie within a few neighbouring rows of one stretch of
// 2W columns (W where the level is narrower; a level of W or 2W columns is its own window,
// wrapping included), those rows' texels are loaded whole and each
// lane picks its own with a lane permute: the same texels a gather reads, at a fraction of
// its cost. Along a row of pixels the texture coordinates of a plane are monotonic, so the
// lanes' least and greatest coordinates are mostly at the group's ends; every lane is checked
// against them all the same.

// The lanes' coordinates c span lo .. hi (from the group's two ends) with hi - lo <= most;
// false where they do not.
__attribute__((always_inline)) inline bool LaneRange(typename V::I c, s32 most, s32* lo, s32* hi) {
  const s32 a = V::First(c), b = V::Last(c);
  *lo = a < b ? a : b;
  *hi = a < b ? b : a;
  if (*hi - *lo > most) return false;
  return !V::Any(V::Or(V::Gt(c, V::Set(*hi)), V::Gt(V::Set(*lo), c)));
}

// One row of a window: its first W texels and, in a wide window, the next W.
struct WINDOW_ROW {
  typename V::I a, b;
};

// Lane i: texel idx[i] (0 .. 2W - 1) of the window's row.
__attribute__((always_inline)) inline typename V::I Pick(const WINDOW_ROW& r, bool wide, typename V::I idx) {
  const typename V::I first = V::Permute(r.a, idx);
  if (!wide) return first;
  return V::Select(V::Gt(idx, V::Set(W - 1)), V::Permute(r.b, idx), first);
}

// The columns of a window holding the lanes' columns lo .. lo + span (before wrapping): its
// first column inside the level, where the lanes' columns start from it (*offset: lane column
// lo's place in the window) and whether it is wide (only where W columns do not hold them: a
// narrow window picks each texel with one permute). False where the level is too narrow or
// the lanes' columns wrap.
__attribute__((always_inline)) inline bool WindowColumns(const LEVEL_SETUP& L, s32 lo, s32 span, s32* first,
                                                         s32* offset, bool* wide) {
  if (!V::kPermute || L.w < W) return false;
  *wide = span > W - 1;
  if (*wide && L.w < 2 * W) return false;
  const s32 n = *wide ? 2 * W : W;
  if (span > n - 1) return false;
  const s32 column = lo & (L.w - 1);
  if (column + span >= L.w) return false;  // the lanes' columns wrap
  *first = column + n <= L.w ? column : L.w - n;
  *offset = column - *first;
  return true;
}

// A window whose lanes' columns cross the level's right edge: the level's last W columns
// followed by its first W (a level wider than 2W, so that the two do not overlap), which
// holds them where they start no more than W columns before the edge and end no more than W
// after it. *offset: lane column lo's place in it. False where the columns do not wrap or
// reach further.
__attribute__((always_inline)) inline bool WrappedColumns(const LEVEL_SETUP& L, s32 lo, s32 span, s32* offset) {
  if (!V::kPermute || L.w <= 2 * W) return false;
  const s32 column = lo & (L.w - 1);
  if (column + span < L.w || column < L.w - W || column + span >= L.w + W) return false;
  *offset = column - (L.w - W);
  return true;
}

// Row `row` of a window: W texels from column first and, in a wide one, W from column second
// (first + W, or 0 in a window across the right edge).
__attribute__((always_inline)) inline WINDOW_ROW LoadRow(const LEVEL_SETUP& L, s32 row, s32 first, s32 second,
                                                         bool wide) {
  const u32* at = L.texels + (static_cast<size_t>(row & (L.h - 1)) << L.wshift);
  WINDOW_ROW r;
  r.a = V::Load(at + first);
  r.b = wide ? V::Load(at + second) : r.a;
  return r;
}

// The bilinear texels of the lanes (columns u0, u0 + 1 and rows v0, v0 + 1 before wrapping)
// from a window of up to five rows. False (nothing read) where the lanes' texels are not in
// one, and where the instruction set has no lane permute.
__attribute__((always_inline)) inline bool WindowTexels(const LEVEL_SETUP& L, typename V::I u0, typename V::I v0,
                                                        typename V::I* t00, typename V::I* t01, typename V::I* t10,
                                                        typename V::I* t11) {
  using I = typename V::I;
  if (!V::kPermute || L.w < W) return false;
  s32 vlo, vhi, first = 0, second = W;
  bool wide = L.w == 2 * W;
  I index, next;
  if (L.w == W || wide) {  // the window is the whole row: the columns wrap inside it
    index = V::And(u0, L.wmask);
    next = V::And(V::Add(u0, V::Set(1)), L.wmask);
  } else {
    s32 ulo, uhi, offset;
    if (!LaneRange(u0, 2 * W - 2, &ulo, &uhi)) return false;
    if (WindowColumns(L, ulo, uhi - ulo + 1, &first, &offset, &wide)) {
      second = first + W;
    } else if (WrappedColumns(L, ulo, uhi - ulo + 1, &offset)) {
      first = L.w - W;
      second = 0;
      wide = true;
    } else {
      return false;
    }
    index = V::Add(V::Sub(u0, V::Set(ulo)), V::Set(offset));
    next = V::Add(index, V::Set(1));
  }
  if (!LaneRange(v0, 3, &vlo, &vhi)) return false;
  WINDOW_ROW row = LoadRow(L, vlo, first, second, wide);
  I upperI = Pick(row, wide, index), upperN = Pick(row, wide, next);
  if (vhi == vlo) {  // the common case: two rows
    row = LoadRow(L, vlo + 1, first, second, wide);
    *t00 = upperI;
    *t01 = upperN;
    *t10 = Pick(row, wide, index);
    *t11 = Pick(row, wide, next);
    return true;
  }
  const I r = V::Sub(v0, V::Set(vlo));  // the lane's upper row, from vlo
  I lowerI = upperI, lowerN = upperN;
  for (s32 k = 1; k <= vhi - vlo + 1; ++k) {
    row = LoadRow(L, vlo + k, first, second, wide);
    const I ti = Pick(row, wide, index), tn = Pick(row, wide, next);
    if (k <= vhi - vlo) {  // lanes whose upper row is k
      const I at = V::Eq(r, V::Set(k));
      upperI = V::Select(at, ti, upperI);
      upperN = V::Select(at, tn, upperN);
    }
    const I below = V::Eq(r, V::Set(k - 1));  // lanes whose lower row is k
    lowerI = V::Select(below, ti, lowerI);
    lowerN = V::Select(below, tn, lowerN);
  }
  *t00 = upperI;
  *t01 = upperN;
  *t10 = lowerI;
  *t11 = lowerN;
  return true;
}

// The same for one texel per lane (columns pu, rows pv, both inside the level), from a window
// of up to four rows.
__attribute__((always_inline)) inline bool WindowTexel(const LEVEL_SETUP& L, typename V::I pu, typename V::I pv,
                                                       typename V::I* texel) {
  using I = typename V::I;
  if (!V::kPermute || L.w < W) return false;
  s32 vlo, vhi, first = 0;
  bool wide = L.w == 2 * W;
  I index = pu;  // where the window is the whole row
  if (L.w != W && !wide) {
    s32 ulo, uhi, offset;
    if (!LaneRange(pu, 2 * W - 1, &ulo, &uhi) || !WindowColumns(L, ulo, uhi - ulo, &first, &offset, &wide))
      return false;
    index = V::Add(V::Sub(pu, V::Set(ulo)), V::Set(offset));
  }
  if (!LaneRange(pv, 3, &vlo, &vhi)) return false;
  I t = Pick(LoadRow(L, vlo, first, first + W, wide), wide, index);
  for (s32 k = 1; k <= vhi - vlo; ++k)
    t = V::Select(V::Eq(pv, V::Set(vlo + k)), Pick(LoadRow(L, vlo + k, first, first + W, wide), wide, index), t);
  *texel = t;
  return true;
}

// The texels of level L at the lanes' coordinates uq, vq (before wrapping), unpacked;
// keyed lanes leave live. kClamp: the level may clamp on either axis (else it wraps on both,
// and none of the clamping is compiled in).
template <bool kClamp>
__attribute__((always_inline)) inline void SampleLevel(const LEVEL_SETUP& L, bool linear, typename V::F uq,
                                                       typename V::F vq, typename V::I* live, typename V::I* lo,
                                                       typename V::I* hi) {
  using I = typename V::I;
  using F = typename V::F;
  const bool clampU = kClamp && L.clampU, clampV = kClamp && L.clampV;
  const F fu = V::MulF(AddressF(uq, clampU), L.tw);
  const F fv = V::MulF(AddressF(vq, clampV), L.th);
  if (!linear || L.keyed) {
    const I pu = V::MinS(V::Trunc(fu), V::Set(L.w - 1)), pv = V::MinS(V::Trunc(fv), V::Set(L.h - 1));
    const I index = V::Add(V::SllN(pv, L.wshift), pu);
    if (L.keyed) *live = V::And(*live, V::Eq(V::GatherBytes(L.keyed, index), V::Set(0)));
    if (!linear) {
      I tx;
      if (!WindowTexel(L, pu, pv, &tx)) tx = V::Gather(L.texels, index);
      *lo = V::UnpackLo8(tx);
      *hi = V::UnpackHi8(tx);
      return;
    }
  }
  const I su = V::Sub(V::Trunc(V::MulF(fu, V::SetF(256.0f))), V::Set(128));
  const I sv = V::Sub(V::Trunc(V::MulF(fv, V::SetF(256.0f))), V::Set(128));
  const I u0 = V::Sra(su, 8), v0 = V::Sra(sv, 8);
  const I au = V::And(su, V::Set(255)), av = V::And(sv, V::Set(255));
  I t00, t01, t10, t11;
  // A clamped coordinate whose texels all lie inside the level reads what wrapping reads; at an
  // edge the lanes' indices are clamped one by one.
  bool edge = false;
  if (clampU) edge = V::Any(V::Or(V::Gt(V::Set(0), u0), V::Gt(u0, V::Set(L.w - 2))));
  if (clampV) edge = edge || V::Any(V::Or(V::Gt(V::Set(0), v0), V::Gt(v0, V::Set(L.h - 2))));
  if (edge || !WindowTexels(L, u0, v0, &t00, &t01, &t10, &t11)) {
    const I one = V::Set(1);
    const I xa = IndexOf(u0, L.wmask, L.w, clampU), xb = IndexOf(V::Add(u0, one), L.wmask, L.w, clampU);
    const I r0 = V::SllN(IndexOf(v0, L.hmask, L.h, clampV), L.wshift);
    const I r1 = V::SllN(IndexOf(V::Add(v0, one), L.hmask, L.h, clampV), L.wshift);
    t00 = V::Gather(L.texels, V::Add(r0, xa));
    t01 = V::Gather(L.texels, V::Add(r0, xb));
    t10 = V::Gather(L.texels, V::Add(r1, xa));
    t11 = V::Gather(L.texels, V::Add(r1, xb));
  }
  Bilinear(t00, t01, t10, t11, au, av, lo, hi);
}

__attribute__((always_inline)) inline void SampleOne(const LEVEL_SETUP& L, bool linear, typename V::F uq,
                                                     typename V::F vq, typename V::I* live, typename V::I* lo,
                                                     typename V::I* hi) {
  if (L.clampU || L.clampV) SampleLevel<true>(L, linear, uq, vq, live, lo, hi);
  else SampleLevel<false>(L, linear, uq, vq, live, lo, hi);
}

// A stage's texture as the fused loops sample it: its level 0 and how the level and the filter
// are chosen (see SampleStage in soft_shade.cpp). With lod the footprint decides the filter
// (and with mips the level) pixel by pixel; else with mips the level is fixed (fixed).
struct TEX_SETUP {
  LEVEL_SETUP top, fixed;
  bool linear = false;  // the magnifying filter: the filter where no footprint is taken
  bool lod = false, mips = false, minLinear = false, colourKey = false;
  bool clampU = false, clampV = false;  // the addressing clamps (else wraps)
  float lodScale = 1, w0 = 1, h0 = 1;
  s32 lastLevel = 0, lowLevel = 0, fixedLevel = -1;
  const TEX_LEVEL* levels = nullptr;
  const float *pw = nullptr, *pu = nullptr, *pv = nullptr;  // rhw plane, the coordinate set's planes

  void Of(const STAGE& st, const RASTER_STATE& rs, const float* planes) {
    const TEX_LEVEL& L = st.tex->levels[0];
    const s32 nlev = static_cast<s32>(st.tex->levels.size());
    lod = st.needLod;
    mips = st.mips;
    minLinear = st.minLinear;
    colourKey = st.colourKey;
    lodScale = st.lodScale;
    w0 = static_cast<float>(L.w);
    h0 = static_cast<float>(L.h);
    lastLevel = nlev - 1;
    lowLevel = st.maxLevel < nlev - 1 ? st.maxLevel : nlev - 1;
    fixedLevel = !st.needLod && st.mips ? lowLevel : -1;
    levels = st.tex->levels.data();
    pw = planes + 3 * rs.planeW;
    linear = st.magLinear;
    pu = planes + 3 * (rs.planeUV + 2 * st.coordSet);
    pv = pu + 3;
    clampU = st.addrU != D3DTADDRESS_WRAP;
    clampV = st.addrV != D3DTADDRESS_WRAP;
    top.Of(L, st.colourKey, clampU, clampV);
    if (fixedLevel >= 0) fixed.Of(levels[fixedLevel], st.colourKey, clampU, clampV);
  }
};

// The level set-up the last group of a stage sampled (a primitive's groups mostly share it).
struct LEVEL_CACHE {
  LEVEL_SETUP setup;
  s32 level = -1;
};

// A stage whose footprint chooses the level or the filter: the level and filter chosen per lane
// as the general loop does (SampleStage in soft_shade.cpp); the lanes sharing them (mostly all)
// sampled as one, else the texels fetched lane by lane from their level.
__attribute__((noinline)) void SampleFootprint(const TEX_SETUP& st, LEVEL_CACHE& cache, typename V::F uq,
                                             typename V::F vq, typename V::F q, typename V::I* live,
                                             typename V::I* lo, typename V::I* hi) {
  using I = typename V::I;
  using F = typename V::F;
  I level = V::Set(st.fixedLevel < 0 ? 0 : st.fixedLevel);
  I linear = V::Set(st.linear ? -1 : 0);
  if (st.lod) {
    const F Wx = V::SetF(st.pw[1]), Wy = V::SetF(st.pw[2]);
    const F w0 = V::SetF(st.w0), h0 = V::SetF(st.h0);
    const F dux = V::MulF(V::MulF(V::SubF(V::SetF(st.pu[1]), V::MulF(uq, Wx)), q), w0);
    const F duy = V::MulF(V::MulF(V::SubF(V::SetF(st.pu[2]), V::MulF(uq, Wy)), q), w0);
    const F dvx = V::MulF(V::MulF(V::SubF(V::SetF(st.pv[1]), V::MulF(vq, Wx)), q), h0);
    const F dvy = V::MulF(V::MulF(V::SubF(V::SetF(st.pv[2]), V::MulF(vq, Wy)), q), h0);
    const F a = V::AddF(V::MulF(dux, dux), V::MulF(dvx, dvx)), b = V::AddF(V::MulF(duy, duy), V::MulF(dvy, dvy));
    // std::max(a, b), b where a < b, else a (NaN in a or b included): MaxF(b, a) gives b where
    // b > a, else a.
    const F r2 = V::MulF(V::MaxF(b, a), V::SetF(st.lodScale));
    const I minified = V::Bits(V::GtF(r2, V::SetF(1.0f)));
    linear = V::Select(minified, V::Set(st.minLinear ? -1 : 0), linear);
    if (st.mips) {
      const I e = V::Sub(V::And(V::Srl(V::Bits(V::MulF(r2, V::SetF(2.0f))), 23), V::Set(255)), V::Set(127));
      I l = V::Select(minified, V::MinS(V::Sra(e, 1), V::Set(st.lastLevel)), V::Set(0));
      l = V::Select(V::Gt(V::Set(st.lowLevel), l), V::Set(st.lowLevel), l);
      level = V::MinS(l, V::Set(st.lastLevel));
    }
  }
  // Mostly neighbouring pixels share the level and the filter: then one level is sampled
  // for the whole group, with its set-up kept from the group before when it is the same.
  const s32 level0 = V::First(level), linear0 = V::First(linear);
  if (V::All(V::And(V::Eq(level, V::Set(level0)), V::Eq(linear, V::Set(linear0))))) {
    if (cache.level != level0) {
      cache.setup.Of(st.levels[level0], st.colourKey, st.clampU, st.clampV);
      cache.level = level0;
    }
    SampleOne(cache.setup, linear0 != 0, uq, vq, live, lo, hi);
    return;
  }
  alignas(32) s32 lev[W], lin[W];
  alignas(32) float tw[W], th[W];
  V::Store(lev, level);
  V::Store(lin, linear);
  bool anyLinear = false, anyPoint = st.colourKey;  // keyed lanes read the point texel's key
  for (int j = 0; j < W; ++j) {
    anyLinear |= lin[j] != 0;
    anyPoint |= lin[j] == 0;
  }
  for (int j = 0; j < W; ++j) {
    tw[j] = static_cast<float>(st.levels[lev[j]].w);
    th[j] = static_cast<float>(st.levels[lev[j]].h);
  }
  const F fu = V::MulF(AddressF(uq, st.clampU), V::LoadF(tw)), fv = V::MulF(AddressF(vq, st.clampV), V::LoadF(th));
  alignas(32) s32 pu[W], pv[W], su[W], sv[W];
  alignas(32) u32 tp[W], t00[W], t01[W], t10[W], t11[W], keyed[W];
  const I suv = V::Sub(V::Trunc(V::MulF(fu, V::SetF(256.0f))), V::Set(128));
  const I svv = V::Sub(V::Trunc(V::MulF(fv, V::SetF(256.0f))), V::Set(128));
  // Only the texels some lane reads are fetched: the point texel (and its key) where a lane
  // filters by point or keys, the four bilinear ones where a lane filters linearly.
  if (anyPoint) {
    V::Store(pu, V::Trunc(fu));
    V::Store(pv, V::Trunc(fv));
    for (int j = 0; j < W; ++j) {
      const TEX_LEVEL& L = st.levels[lev[j]];
      const s32 x = pu[j] < L.w - 1 ? pu[j] : L.w - 1, y = pv[j] < L.h - 1 ? pv[j] : L.h - 1;
      keyed[j] = st.colourKey && L.keyed ? L.keyed[y * L.w + x] : 0;
      tp[j] = L.texels[y * L.w + x];
    }
    if (st.colourKey) *live = V::And(*live, V::Eq(V::Load(keyed), V::Set(0)));
  }
  I bLo = V::Set(0), bHi = V::Set(0);
  if (anyLinear) {
    V::Store(su, suv);
    V::Store(sv, svv);
    for (int j = 0; j < W; ++j) {
      const TEX_LEVEL& L = st.levels[lev[j]];
      const s32 u0 = su[j] >> 8, v0 = sv[j] >> 8;
      const s32 x0 = IndexOf1(u0, L.w, st.clampU), x1 = IndexOf1(u0 + 1, L.w, st.clampU);
      const u32* r0 = L.texels + IndexOf1(v0, L.h, st.clampV) * L.w;
      const u32* r1 = L.texels + IndexOf1(v0 + 1, L.h, st.clampV) * L.w;
      t00[j] = r0[x0];
      t01[j] = r0[x1];
      t10[j] = r1[x0];
      t11[j] = r1[x1];
    }
    Bilinear(V::Load(t00), V::Load(t01), V::Load(t10), V::Load(t11), V::And(suv, V::Set(255)),
             V::And(svv, V::Set(255)), &bLo, &bHi);
  }
  if (!anyPoint) {
    *lo = bLo;
    *hi = bHi;
    return;
  }
  const I point = V::Load(tp);
  *lo = V::Select(V::UnpackLo32(linear), bLo, V::UnpackLo8(point));
  *hi = V::Select(V::UnpackHi32(linear), bHi, V::UnpackHi8(point));
}

// The stage's texels at the lanes (coordinates uq vq before wrapping, q = 1 / rhw), unpacked;
// keyed lanes leave live.
__attribute__((always_inline)) inline void SampleTexture(const TEX_SETUP& st, LEVEL_CACHE& cache, typename V::F uq,
                                                         typename V::F vq, typename V::F q, typename V::I* live,
                                                         typename V::I* lo, typename V::I* hi) {
  if (st.lod) SampleFootprint(st, cache, uq, vq, q, live, lo, hi);
  else SampleOne(st.mips ? st.fixed : st.top, st.linear, uq, vq, live, lo, hi);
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
  LEVEL_SETUP tex;   // the one-stage loop's texture
  TEX_SETUP levels;  // the same with its mip levels and filters (where it has them)
  bool needZ, zTest, zWrite, needDepth;
  bool modulates;  // colour and alpha are both the texture times the diffuse colour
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
  c->modulates = rs.fastColour == 0 && rs.fastAlpha == 0;
  c->tex.Of(L, false, st.addrU != D3DTADDRESS_WRAP, st.addrV != D3DTADDRESS_WRAP);
  if (st.needLod || st.mips) c->levels.Of(st, rs, planes);
}

// Fog of the unpacked colour (factor 255 keeps it, 0 gives the fog colour; alpha kept).
template <int kFog>
__attribute__((always_inline)) inline void Fog(const PRIM_SETUP& c, const LINE& fogLine, typename V::F fi,
                                               typename V::F q, typename V::I zf, typename V::I* lo, typename V::I* hi) {
  using I = typename V::I;
  I fo;
  if (kFog == RASTER_STATE::FogTable) {
    // Neighbouring pixels mostly share their table entry: one read then serves the group.
    // A factor of 255 keeps every channel exactly (x 255 / 255), so such a group is left as
    // it is; one shared factor also shares the fog colour's part.
    const I index = V::SrlN(zf, 32 - kFogLutBits);
    const s32 first = V::First(index);
    if (V::All(V::Eq(index, V::Set(first)))) {
      const s32 f = c.fogLut[first];
      if (f == 255) return;
      const I f16 = V::Set(f * 0x10001), fog = V::Mul16(c.fogColour, V::Set((255 - f) * 0x10001));
      const I xLo = Div255x16(V::Add16(V::Mul16(*lo, f16), fog)), xHi = Div255x16(V::Add16(V::Mul16(*hi, f16), fog));
      *lo = V::Or(V::And(xLo, c.rgbMask), V::And(*lo, c.aMask));
      *hi = V::Or(V::And(xHi, c.rgbMask), V::And(*hi, c.aMask));
      return;
    }
    fo = V::GatherBytes(c.fogLut, index);
  } else {
    fo = ColourAt(fogLine, fi, c.p->perspColour, q);
  }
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
// the diffuse colour, opaque or added to the target; kLevels: the texture's level and filter
// are chosen as its mip levels and filters say (else level 0, filtered by kLinear).
template <int kTarget, bool kAdd, int kFog, bool kLinear, bool kLevels>
struct ONE_STAGE {
  using I = typename V::I;
  using F = typename V::F;
  const PRIM_SETUP& c;
  LINE U, Vl, cr, cg, cb, ca, fogLine{0, 0};
  LEVEL_CACHE cache;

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
    if (kLevels) SampleTexture(c.levels, cache, V::MulF(At(U, fi), q), V::MulF(At(Vl, fi), q), q, &unkeyed, &texLo, &texHi);
    else SampleOne(c.tex, kLinear, V::MulF(At(U, fi), q), V::MulF(At(Vl, fi), q), &unkeyed, &texLo, &texHi);

    const I d = DiffuseAt(cr, cg, cb, ca, fi, c.p->perspColour, q);
    const I dLo = V::UnpackLo8(d), dHi = V::UnpackHi8(d);
    const I mLo = Div255x16(V::Mul16(texLo, dLo)), mHi = Div255x16(V::Mul16(texHi, dHi));
    I cLo = mLo, cHi = mHi;
    if (!c.modulates) {
      cLo = V::Or(V::Or(V::And(mLo, c.selM), V::And(texLo, c.selT)), V::And(dLo, c.selD));
      cHi = V::Or(V::Or(V::And(mHi, c.selM), V::And(texHi, c.selT)), V::And(dHi, c.selD));
    }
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

template <int kTarget, bool kAdd, int kFog, bool kLinear, bool kLevels>
void Span(const FRAME& f, const PRIM& p, s32 y, s32 x0, s32 n) {
  PRIM_SETUP c;
  Setup<kFog>(f, p, &c);
  ONE_STAGE<kTarget, kAdd, kFog, kLinear, kLevels> g(c);
  Row<kTarget>(c, g, y, x0, n);
}

template <int kTarget, bool kAdd, int kFog, bool kLinear, bool kLevels>
void Triangle(const FRAME& f, const PRIM& p, s32 y0, s32 y1, s32 xl, s32 xr) {
  PRIM_SETUP c;
  Setup<kFog>(f, p, &c);
  ONE_STAGE<kTarget, kAdd, kFog, kLinear, kLevels> g(c);
  ForEachSpan(p, y0, y1, xl, xr, [&](s32 y, s32 x, s32 n) { Row<kTarget>(c, g, y, x, n); });
}

template <int kTarget, bool kAdd, int kFog>
FAST_LOOPS PickFilter(bool linear, bool levels) {
  if (levels) return FAST_LOOPS{&Span<kTarget, kAdd, kFog, false, true>, &Triangle<kTarget, kAdd, kFog, false, true>};
  if (linear) return FAST_LOOPS{&Span<kTarget, kAdd, kFog, true, false>, &Triangle<kTarget, kAdd, kFog, true, false>};
  return FAST_LOOPS{&Span<kTarget, kAdd, kFog, false, false>, &Triangle<kTarget, kAdd, kFog, false, false>};
}

template <int kTarget, bool kAdd>
FAST_LOOPS PickFog(int fog, bool linear, bool levels) {
  switch (fog) {
    case RASTER_STATE::FogTable: return PickFilter<kTarget, kAdd, RASTER_STATE::FogTable>(linear, levels);
    case RASTER_STATE::FogVertex: return PickFilter<kTarget, kAdd, RASTER_STATE::FogVertex>(linear, levels);
    default: return PickFilter<kTarget, kAdd, RASTER_STATE::FogNone>(linear, levels);
  }
}

template <int kTarget>
FAST_LOOPS PickBlend(bool add, int fog, bool linear, bool levels) {
  return add ? PickFog<kTarget, true>(fog, linear, levels) : PickFog<kTarget, false>(fog, linear, levels);
}

FAST_LOOPS PickLoops(int target, bool add, int fog, bool linear, bool levels) {
  switch (target) {
    case T565: return PickBlend<T565>(add, fog, linear, levels);
    case TX888: return PickBlend<TX888>(add, fog, linear, levels);
    default: return PickBlend<TA888>(add, fog, linear, levels);
  }
}
