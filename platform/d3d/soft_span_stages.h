// The fused loop for the states most of a level is drawn with (see StagesTake in
// soft_fast.cpp): up to three texture stages of the selecting, modulating and adding
// operations over texture, diffuse and current, each with a wrapped texture (point or
// bilinear, mip-mapped or not, colour-keyed or not) or none; alpha test; opaque, additive, alpha or
// colour blending. Written over the vector type V like soft_span_kernel.h, after which it is
// included (same rules), and computing exactly what the general loops compute:
//  - MODULATE2X / 4X: min(255, round(k a b / 255)); for a b at or above cap = 64898 / k the
//    result is 255, so a b is first limited to cap, and k cap stays inside 16 bits;
//  - a blend with a factor ONE: round((s 255 + d f) / 255) = s + round(d f / 255), all
//    sums saturated at 255 as the general loop's min(255, ...) does;
//  - other blends only where the two products together stay within 255 x 255.

// What one stage does, set up per primitive.
struct STAGE_SETUP {
  bool sample = false, bound = false;
  u8 cop = 0, ca1 = 0, ca2 = 0, aop = 0, aa1 = 0, aa2 = 0;
  bool same = false;  // the alpha operation and arguments are the colour ones
  TEX_SETUP tex;
};

enum : u8 { kBlendNone, kBlendAdd, kBlendSrcOne, kBlendDstOne, kBlendBounded };

// The blend of a state as the loop does it; kBlendNone also for ONE / ZERO.
inline u8 BlendKindOf(const RASTER_STATE& rs) {
  if (!rs.blend || (rs.srcBlend == D3DBLEND_ONE && rs.dstBlend == D3DBLEND_ZERO)) return kBlendNone;
  if (rs.srcBlend == D3DBLEND_ONE && rs.dstBlend == D3DBLEND_ONE) return kBlendAdd;
  if (rs.srcBlend == D3DBLEND_ONE) return kBlendSrcOne;
  if (rs.dstBlend == D3DBLEND_ONE) return kBlendDstOne;
  return kBlendBounded;
}

// A blend factor per unpacked channel lane (B G R A) from source s and destination d.
inline typename V::I Factor(u8 f, typename V::I s, typename V::I d) {
  using I = typename V::I;
  const I all = V::Set(0x00FF00FF);
  switch (f) {
    case D3DBLEND_SRCCOLOR: return s;
    case D3DBLEND_INVSRCCOLOR: return V::Sub16(all, s);
    case D3DBLEND_SRCALPHA: return V::BcastA16(s);
    case D3DBLEND_INVSRCALPHA: return V::Sub16(all, V::BcastA16(s));
    case D3DBLEND_DESTALPHA: return V::BcastA16(d);
    case D3DBLEND_INVDESTALPHA: return V::Sub16(all, V::BcastA16(d));
    case D3DBLEND_DESTCOLOR: return d;
    case D3DBLEND_INVDESTCOLOR: return V::Sub16(all, d);
    case D3DBLEND_ONE: return all;
    default: return V::Set(0);  // ZERO
  }
}

inline typename V::I Blend(u8 kind, u8 src, u8 dst, typename V::I s, typename V::I d) {
  using I = typename V::I;
  const I all = V::Set(0x00FF00FF);
  switch (kind) {
    case kBlendAdd: return V::Min16(V::Add16(s, d), all);
    case kBlendSrcOne: return V::Min16(V::Add16(s, Div255x16(V::Mul16(d, Factor(dst, s, d)))), all);
    case kBlendDstOne: return V::Min16(V::Add16(d, Div255x16(V::Mul16(s, Factor(src, s, d)))), all);
    case kBlendBounded: return Div255x16(V::Add16(V::Mul16(s, Factor(src, s, d)), V::Mul16(d, Factor(dst, s, d))));
    default: return s;
  }
}

// A stage operation per unpacked channel lane.
inline typename V::I StageOp(u8 op, typename V::I a, typename V::I b) {
  using I = typename V::I;
  switch (op) {
    case D3DTOP_SELECTARG2: return b;
    case D3DTOP_MODULATE: return Div255x16(V::Mul16(a, b));
    case D3DTOP_MODULATE2X: {
      const I p = V::Mul16(a, b), cap = V::Set(32449 * 0x10001);
      return Div255x16(V::Sll16(V::Sub16(p, V::SubsU16(p, cap)), 1));
    }
    case D3DTOP_MODULATE4X: {
      const I p = V::Mul16(a, b), cap = V::Set(16225 * 0x10001);
      return Div255x16(V::Sll16(V::Sub16(p, V::SubsU16(p, cap)), 2));
    }
    case D3DTOP_ADD: return V::Min16(V::Add16(a, b), V::Set(0x00FF00FF));
    default: return a;  // SELECTARG1
  }
}

inline typename V::I StageArg(u8 arg, typename V::I t, typename V::I d, typename V::I cur) {
  return arg == D3DTA_TEXTURE ? t : (arg == D3DTA_DIFFUSE ? d : cur);
}

inline typename V::I CombineHalf(const STAGE_SETUP& st, typename V::I t, typename V::I d, typename V::I cur,
                                 typename V::I rgbMask, typename V::I aMask) {
  const typename V::I col = StageOp(st.cop, StageArg(st.ca1, t, d, cur), StageArg(st.ca2, t, d, cur));
  if (st.same) return col;
  const typename V::I alpha =
      st.aop == D3DTOP_DISABLE ? cur : StageOp(st.aop, StageArg(st.aa1, t, d, cur), StageArg(st.aa2, t, d, cur));
  return V::Or(V::And(col, rgbMask), V::And(alpha, aMask));
}

struct STAGES_SETUP {
  PRIM_SETUP c;
  int stages = 0;
  STAGE_SETUP st[kMaxStages];
  u8 blendKind = kBlendNone, src = 0, dst = 0;
  bool alphaTest = false;
  u8 alphaFunc = 0;
  s32 alphaRef = 0;
};

template <int kFog>
inline void SetupStages(const FRAME& f, const PRIM& p, STAGES_SETUP* s) {
  SetupCommon<kFog>(f, p, &s->c);
  const RASTER_STATE& rs = *s->c.rs;
  const float* planes = f.planes.data() + p.planes;
  s->stages = rs.stages;
  for (int k = 0; k < rs.stages; ++k) {
    const STAGE& st = rs.st[k];
    STAGE_SETUP& o = s->st[k];
    o.sample = st.sample;
    o.bound = st.sample && st.tex;
    o.cop = st.colorOp;
    o.ca1 = st.colorArg1;
    o.ca2 = st.colorArg2;
    o.aop = st.alphaOp;
    o.aa1 = st.alphaArg1;
    o.aa2 = st.alphaArg2;
    o.same = o.aop == o.cop && o.aa1 == o.ca1 && o.aa2 == o.ca2;
    if (o.bound) o.tex.Of(st, rs, planes);
  }
  s->blendKind = BlendKindOf(rs);
  s->src = rs.srcBlend;
  s->dst = rs.dstBlend;
  s->alphaTest = rs.alphaTest;
  s->alphaFunc = rs.alphaFunc;
  s->alphaRef = rs.alphaRef;
}

template <int kTarget, int kFog>
struct STAGES {
  using I = typename V::I;
  using F = typename V::F;
  const STAGES_SETUP& s;
  const PRIM_SETUP& c;
  LINE U[kMaxStages], Vl[kMaxStages], cr, cg, cb, ca, fogLine{0, 0};
  LEVEL_CACHE cache[kMaxStages];

  explicit STAGES(const STAGES_SETUP& setup) : s(setup), c(setup.c) {}
  void Row(s32 y, s32 x0) {
    const PRIM& p = *c.p;
    for (int k = 0; k < s.stages; ++k)
      if (s.st[k].bound) {
        U[k] = RowOf(s.st[k].tex.pu, p, y, x0);
        Vl[k] = RowOf(s.st[k].tex.pv, p, y, x0);
      }
    cr = RowOf(c.pr, p, y, x0);
    cg = RowOf(c.pg, p, y, x0);
    cb = RowOf(c.pb, p, y, x0);
    ca = RowOf(c.pa, p, y, x0);
    if (kFog == RASTER_STATE::FogVertex) fogLine = RowOf(c.pf, p, y, x0);
  }

  // The texels of stage k at the lanes, unpacked; keyed lanes leave live.
  __attribute__((always_inline)) void Sample(int k, F fi, F q, I* live, I* lo, I* hi) {
    SampleTexture(s.st[k].tex, cache[k], V::MulF(At(U[k], fi), q), V::MulF(At(Vl[k], fi), q), q, live, lo, hi);
  }

  __attribute__((always_inline)) void Group(F fi, F q, I zf, u8* cp, I* live) {
    const I rgbMask = c.rgbMask, aMask = c.aMask;
    const I d = DiffuseAt(cr, cg, cb, ca, fi, c.p->perspColour, q);
    const I dLo = V::UnpackLo8(d), dHi = V::UnpackHi8(d);
    I cLo = dLo, cHi = dHi, tLo = dLo, tHi = dHi;
    for (int k = 0; k < s.stages; ++k) {
      const STAGE_SETUP& st = s.st[k];
      if (st.sample) {
        if (st.bound) Sample(k, fi, q, live, &tLo, &tHi);
        else tLo = dLo, tHi = dHi;  // no texture: the diffuse colour stands in
      }
      const I nLo = CombineHalf(st, tLo, dLo, cLo, rgbMask, aMask);
      cHi = CombineHalf(st, tHi, dHi, cHi, rgbMask, aMask);
      cLo = nLo;
    }
    if (kFog != RASTER_STATE::FogNone) Fog<kFog>(c, fogLine, fi, q, zf, &cLo, &cHi);
    if (s.alphaTest) {
      const I a = V::Srl(V::Pack16(cLo, cHi), 24), ref = V::Set(s.alphaRef), ones = V::Set(-1);
      I pass;
      switch (s.alphaFunc) {
        case D3DCMP_NEVER: pass = V::Set(0); break;
        case D3DCMP_LESS: pass = V::Gt(ref, a); break;
        case D3DCMP_EQUAL: pass = V::Eq(a, ref); break;
        case D3DCMP_LESSEQUAL: pass = V::AndNot(V::Gt(a, ref), ones); break;
        case D3DCMP_GREATER: pass = V::Gt(a, ref); break;
        case D3DCMP_NOTEQUAL: pass = V::AndNot(V::Eq(a, ref), ones); break;
        case D3DCMP_GREATEREQUAL: pass = V::AndNot(V::Gt(ref, a), ones); break;
        default: pass = ones; break;
      }
      *live = V::And(*live, pass);
    }
    I old;
    if (kTarget == T565) old = V::Load16(cp);
    else old = V::Load(cp);
    if (s.blendKind != kBlendNone) {
      // The target as the general loop reads it: 565 widened, no alpha but 255.
      I dst = kTarget == T565 ? Expand565(old) : old;
      if (kTarget != TA888) dst = V::Or(dst, V::Set(static_cast<s32>(0xFF000000u)));
      cLo = Blend(s.blendKind, s.src, s.dst, cLo, V::UnpackLo8(dst));
      cHi = Blend(s.blendKind, s.src, s.dst, cHi, V::UnpackHi8(dst));
    }
    const I px = V::Pack16(cLo, cHi);
    if (kTarget == T565) V::Store16(cp, V::Select(*live, To565(px), old));
    else V::Store(cp, V::Select(*live, px, old));
  }
};

template <int kTarget, int kFog>
void StagesSpan(const FRAME& f, const PRIM& p, s32 y, s32 x0, s32 n) {
  STAGES_SETUP s;
  SetupStages<kFog>(f, p, &s);
  STAGES<kTarget, kFog> g(s);
  Row<kTarget>(s.c, g, y, x0, n);
}

template <int kTarget, int kFog>
void StagesTriangle(const FRAME& f, const PRIM& p, s32 y0, s32 y1, s32 xl, s32 xr) {
  STAGES_SETUP s;
  SetupStages<kFog>(f, p, &s);
  STAGES<kTarget, kFog> g(s);
  ForEachSpan(p, y0, y1, xl, xr, [&](s32 y, s32 x, s32 n) { Row<kTarget>(s.c, g, y, x, n); });
}

template <int kTarget>
FAST_LOOPS PickStagesFog(int fog) {
  switch (fog) {
    case RASTER_STATE::FogTable:
      return FAST_LOOPS{&StagesSpan<kTarget, RASTER_STATE::FogTable>, &StagesTriangle<kTarget, RASTER_STATE::FogTable>};
    case RASTER_STATE::FogVertex:
      return FAST_LOOPS{&StagesSpan<kTarget, RASTER_STATE::FogVertex>, &StagesTriangle<kTarget, RASTER_STATE::FogVertex>};
    default:
      return FAST_LOOPS{&StagesSpan<kTarget, RASTER_STATE::FogNone>, &StagesTriangle<kTarget, RASTER_STATE::FogNone>};
  }
}

FAST_LOOPS PickStagesLoops(int target, int fog) {
  switch (target) {
    case T565: return PickStagesFog<T565>(fog);
    case TX888: return PickStagesFog<TX888>(fog);
    default: return PickStagesFog<TA888>(fog);
  }
}
