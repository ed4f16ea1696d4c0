// The fused span loop four pixels at a time with SSE2, the x86-64 baseline: always there,
// and the reference the wider version must match pixel for pixel.
#include <emmintrin.h>

#include <cstring>

#include "platform/d3d/soft_edge.h"

namespace platform::d3d::soft {
namespace {

// Wraps SSE2 intrinsics as static functions over four 32-bit lanes, so that the two headers
// included below can write their pixel loops once in terms of V. Both must come after V and sit
// inside the unnamed namespace, which keeps their functions private to this translation unit.
// Colours pass through as packed pixels, are widened to 16-bit channels in a low and a high half,
// and are packed again before the store. The two functions at the end hand the finished loops out
// as function pointers.
struct V {
  static constexpr int W = 4;
  using I = __m128i;
  using F = __m128;
  static I Set(s32 x) { return _mm_set1_epi32(x); }
  static I Lane() { return _mm_setr_epi32(0, 1, 2, 3); }
  static F SetF(float x) { return _mm_set1_ps(x); }
  static F LaneF() { return _mm_setr_ps(0, 1, 2, 3); }
  static F AddF(F a, F b) { return _mm_add_ps(a, b); }
  static F SubF(F a, F b) { return _mm_sub_ps(a, b); }
  static F MulF(F a, F b) { return _mm_mul_ps(a, b); }
  static F DivF(F a, F b) { return _mm_div_ps(a, b); }
  // If either operand is NaN the second is returned, so argument order matters: MinF(NaN, 1) is 1,
  // but MinF(1, NaN) is NaN.
  static F MinF(F a, F b) { return _mm_min_ps(a, b); }
  static F MaxF(F a, F b) { return _mm_max_ps(a, b); }  // NaN in a gives b
  static F GtF(F a, F b) { return _mm_cmpgt_ps(a, b); }
  static F LtF(F a, F b) { return _mm_cmplt_ps(a, b); }
  static F AndF(F a, F b) { return _mm_and_ps(a, b); }
  // NaN and values outside the s32 range come out as 0x80000000.
  static I Trunc(F a) { return _mm_cvttps_epi32(a); }
  static F ToF(I a) { return _mm_cvtepi32_ps(a); }
  // floor(a) for |a| < 2^31 (no rounding instruction in SSE2: truncated, then one less where
  // that rounded up).
  static F Floor(F a) {
    // For -1.5, t is -1, which is greater, so the mask keeps the bits of 1.0f and the result is
    // -2; for 1.5 the mask is zero and t stays 1.
    const F t = _mm_cvtepi32_ps(_mm_cvttps_epi32(a));
    return _mm_sub_ps(t, _mm_and_ps(_mm_cmpgt_ps(t, a), _mm_set1_ps(1.0f)));
  }
  static I Add(I a, I b) { return _mm_add_epi32(a, b); }
  static I Sub(I a, I b) { return _mm_sub_epi32(a, b); }
  static I And(I a, I b) { return _mm_and_si128(a, b); }
  static I Or(I a, I b) { return _mm_or_si128(a, b); }
  static I Xor(I a, I b) { return _mm_xor_si128(a, b); }
  static I AndNot(I a, I b) { return _mm_andnot_si128(a, b); }  // ~a & b
  static I Gt(I a, I b) { return _mm_cmpgt_epi32(a, b); }
  static I Eq(I a, I b) { return _mm_cmpeq_epi32(a, b); }
  static I Sll(I a, int k) { return _mm_slli_epi32(a, k); }
  static I Srl(I a, int k) { return _mm_srli_epi32(a, k); }
  static I Sra(I a, int k) { return _mm_srai_epi32(a, k); }
  // Takes a count known only at run time; a count above 31 clears the lanes.
  static I SllN(I a, int k) { return _mm_sll_epi32(a, _mm_cvtsi32_si128(k)); }
  static I SrlN(I a, int k) { return _mm_srl_epi32(a, _mm_cvtsi32_si128(k)); }
  static I Add16(I a, I b) { return _mm_add_epi16(a, b); }
  // Keeps the low 16 bits, enough for two channels: 255 x 255 = 65025 still fits when read as
  // unsigned.
  static I Mul16(I a, I b) { return _mm_mullo_epi16(a, b); }
  static I MulHi16(I a, I b) { return _mm_mulhi_epi16(a, b); }  // signed
  static I Sub16(I a, I b) { return _mm_sub_epi16(a, b); }
  static F OrF(F a, F b) { return _mm_or_ps(a, b); }
  static F AndNotF(F a, F b) { return _mm_andnot_ps(a, b); }  // ~a & b
  static F LoadF(const float* p) { return _mm_loadu_ps(p); }
  static I Bits(F a) { return _mm_castps_si128(a); }
  // Stops at zero, so p - SubsU16(p, cap) is an unsigned 16-bit minimum: for p = 40000 and cap =
  // 32449, 40000 - 7551 = 32449. StageOp limits its products this way, since Min16 compares
  // signed.
  static I SubsU16(I a, I b) { return _mm_subs_epu16(a, b); }
  static I Min16(I a, I b) { return _mm_min_epi16(a, b); }
  static I BcastA16(I a) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(a, 0xFF), 0xFF); }  // lane 3 of 4
  static I Sll16(I a, int k) { return _mm_slli_epi16(a, k); }
  static I Srl16(I a, int k) { return _mm_srli_epi16(a, k); }
  static I UnpackLo8(I a) { return _mm_unpacklo_epi8(a, _mm_setzero_si128()); }
  static I UnpackHi8(I a) { return _mm_unpackhi_epi8(a, _mm_setzero_si128()); }
  // Doubles lanes 0 and 1, so a per-pixel mask covers the four 16-bit channels that UnpackLo8
  // makes of each pixel.
  static I UnpackLo32(I a) { return _mm_unpacklo_epi32(a, a); }
  static I UnpackHi32(I a) { return _mm_unpackhi_epi32(a, a); }
  static I Pack16(I lo, I hi) { return _mm_packus_epi16(lo, hi); }
  static I AddSat8(I a, I b) { return _mm_adds_epu8(a, b); }
  // Four channel vectors (signed 32-bit lanes) saturated to 0..255 and packed per pixel as
  // 0xAARRGGBB.
  static I PackBGRA(I b, I g, I r, I a) {
    // Both packs saturate, so a channel of 300 ends as 255 and one of -5 as 0.
    const I x = _mm_packus_epi16(_mm_packs_epi32(b, g), _mm_packs_epi32(r, a));  // b0-3 g0-3 r0-3 a0-3
    const I bg = _mm_unpacklo_epi8(x, _mm_srli_si128(x, 4));
    const I ra = _mm_unpacklo_epi8(_mm_srli_si128(x, 8), _mm_srli_si128(x, 12));
    return _mm_unpacklo_epi16(bg, ra);
  }
  // Works bit by bit, so each lane of m must be all ones or all zeros, or a and b get mixed.
  static I Select(I m, I a, I b) { return _mm_or_si128(_mm_and_si128(m, a), _mm_andnot_si128(m, b)); }
  static I MinS(I a, I b) { return Select(_mm_cmpgt_epi32(a, b), b, a); }
  static I MaxS(I a, I b) { return Select(_mm_cmpgt_epi32(a, b), a, b); }
  static s32 First(I a) { return _mm_cvtsi128_si32(a); }  // lane 0
  static s32 Last(I a) { return _mm_cvtsi128_si32(_mm_shuffle_epi32(a, 0xFF)); }  // lane 3
  static bool Any(I m) { return _mm_movemask_epi8(m) != 0; }  // of lanes all ones or all zeros
  static bool All(I m) { return _mm_movemask_epi8(m) == 0xFFFF; }  // likewise
  static I Load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
  static void Store(void* p, I a) { _mm_storeu_si128(static_cast<__m128i*>(p), a); }
  // Reads only 8 bytes, four 16-bit pixels, and zero-extends them.
  static I Load16(const void* p) {
    return _mm_unpacklo_epi16(_mm_loadl_epi64(static_cast<const __m128i*>(p)), _mm_setzero_si128());
  }
  static void Store16(void* p, I a) {  // lanes hold 0..0xFFFF
    // The pack saturates as signed, which would turn 0xFFFF into 0x7FFF. Sign-extending the low
    // half first makes it -1, which packs back to 0xFFFF.
    const I s = _mm_srai_epi32(_mm_slli_epi32(a, 16), 16);
    _mm_storel_epi64(static_cast<__m128i*>(p), _mm_packs_epi32(s, s));
  }
  // Every lane is read, whether or not its pixel is live, so all four indices must be in range.
  static I Gather(const u32* base, I idx) {
    alignas(16) s32 k[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(k), idx);
    return _mm_setr_epi32(static_cast<s32>(base[k[0]]), static_cast<s32>(base[k[1]]), static_cast<s32>(base[k[2]]),
                          static_cast<s32>(base[k[3]]));
  }
  // No lane permute in SSE2: texels are always gathered.
  static constexpr bool kPermute = false;
  static I Permute(I a, I) { return a; }
  static I GatherBytes(const u8* base, I idx) {
    alignas(16) s32 k[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(k), idx);
    return _mm_setr_epi32(base[k[0]], base[k[1]], base[k[2]], base[k[3]]);
  }
};

#include "platform/d3d/soft_span_kernel.h"
#include "platform/d3d/soft_span_stages.h"

}  // namespace

FAST_LOOPS FastLoopsSse2(int target, bool add, int fog, bool linear, bool levels) {
  return PickLoops(target, add, fog, linear, levels);
}
// Targets other than T565 and TX888 get the TA888 loops, and fog values other than table and
// vertex get the loops without fog.
FAST_LOOPS StagesLoopsSse2(int target, int fog) { return PickStagesLoops(target, fog); }

}  // namespace platform::d3d::soft
