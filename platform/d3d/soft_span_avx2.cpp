// The fused span loops eight pixels at a time with AVX2 (this file alone is built with
// -mavx2, and is only called where the processor has it). Same operations per lane as the
// SSE2 version, so the same pixels. FMA stays off: a fused multiply-add would round
// differently.
#include <immintrin.h>

#include <cstring>

#include "platform/d3d/soft_edge.h"

namespace platform::d3d::soft {
namespace {

struct V {
  static constexpr int W = 8;
  using I = __m256i;
  using F = __m256;
  static I Set(s32 x) { return _mm256_set1_epi32(x); }
  static I Lane() { return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7); }
  static F SetF(float x) { return _mm256_set1_ps(x); }
  static F LaneF() { return _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7); }
  static F AddF(F a, F b) { return _mm256_add_ps(a, b); }
  static F SubF(F a, F b) { return _mm256_sub_ps(a, b); }
  static F MulF(F a, F b) { return _mm256_mul_ps(a, b); }
  static F DivF(F a, F b) { return _mm256_div_ps(a, b); }
  static F MinF(F a, F b) { return _mm256_min_ps(a, b); }
  static F MaxF(F a, F b) { return _mm256_max_ps(a, b); }  // NaN in a gives b
  static F GtF(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_GT_OQ); }
  static F LtF(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_LT_OQ); }
  static F AndF(F a, F b) { return _mm256_and_ps(a, b); }
  static I Trunc(F a) { return _mm256_cvttps_epi32(a); }
  static F ToF(I a) { return _mm256_cvtepi32_ps(a); }
  static F Floor(F a) { return _mm256_round_ps(a, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC); }
  static I Add(I a, I b) { return _mm256_add_epi32(a, b); }
  static I Sub(I a, I b) { return _mm256_sub_epi32(a, b); }
  static I And(I a, I b) { return _mm256_and_si256(a, b); }
  static I Or(I a, I b) { return _mm256_or_si256(a, b); }
  static I Xor(I a, I b) { return _mm256_xor_si256(a, b); }
  static I AndNot(I a, I b) { return _mm256_andnot_si256(a, b); }  // ~a & b
  static I Gt(I a, I b) { return _mm256_cmpgt_epi32(a, b); }
  static I Eq(I a, I b) { return _mm256_cmpeq_epi32(a, b); }
  static I Sll(I a, int k) { return _mm256_slli_epi32(a, k); }
  static I Srl(I a, int k) { return _mm256_srli_epi32(a, k); }
  static I Sra(I a, int k) { return _mm256_srai_epi32(a, k); }
  static I SllN(I a, int k) { return _mm256_sll_epi32(a, _mm_cvtsi32_si128(k)); }
  static I SrlN(I a, int k) { return _mm256_srl_epi32(a, _mm_cvtsi32_si128(k)); }
  static I Add16(I a, I b) { return _mm256_add_epi16(a, b); }
  static I Mul16(I a, I b) { return _mm256_mullo_epi16(a, b); }
  static I MulHi16(I a, I b) { return _mm256_mulhi_epi16(a, b); }  // signed
  static I Sub16(I a, I b) { return _mm256_sub_epi16(a, b); }
  static F OrF(F a, F b) { return _mm256_or_ps(a, b); }
  static F AndNotF(F a, F b) { return _mm256_andnot_ps(a, b); }  // ~a & b
  static F LoadF(const float* p) { return _mm256_loadu_ps(p); }
  static I Bits(F a) { return _mm256_castps_si256(a); }
  static I SubsU16(I a, I b) { return _mm256_subs_epu16(a, b); }
  static I Min16(I a, I b) { return _mm256_min_epi16(a, b); }
  static I BcastA16(I a) { return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(a, 0xFF), 0xFF); }  // lane 3 of 4
  static I Sll16(I a, int k) { return _mm256_slli_epi16(a, k); }
  static I Srl16(I a, int k) { return _mm256_srli_epi16(a, k); }
  // The unpacks and the pack work within each 128-bit half; used in pairs they keep the order.
  static I UnpackLo8(I a) { return _mm256_unpacklo_epi8(a, _mm256_setzero_si256()); }
  static I UnpackHi8(I a) { return _mm256_unpackhi_epi8(a, _mm256_setzero_si256()); }
  static I UnpackLo32(I a) { return _mm256_unpacklo_epi32(a, a); }
  static I UnpackHi32(I a) { return _mm256_unpackhi_epi32(a, a); }
  static I Pack16(I lo, I hi) { return _mm256_packus_epi16(lo, hi); }
  static I AddSat8(I a, I b) { return _mm256_adds_epu8(a, b); }
  // Four channel vectors (signed 32-bit lanes) saturated to 0..255 and packed per pixel as
  // 0xAARRGGBB (the packs keep each 128-bit half's four pixels together).
  static I PackBGRA(I b, I g, I r, I a) {
    const I x = _mm256_packus_epi16(_mm256_packs_epi32(b, g), _mm256_packs_epi32(r, a));
    const I order = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15,  //
                                     0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    return _mm256_shuffle_epi8(x, order);
  }
  static I Select(I m, I a, I b) { return _mm256_blendv_epi8(b, a, m); }
  static I MinS(I a, I b) { return _mm256_min_epi32(a, b); }
  static I MaxS(I a, I b) { return _mm256_max_epi32(a, b); }
  static s32 First(I a) { return _mm_cvtsi128_si32(_mm256_castsi256_si128(a)); }  // lane 0
  static s32 Last(I a) { return _mm256_extract_epi32(a, 7); }                        // lane 7
  static bool Any(I m) { return !_mm256_testz_si256(m, m); }
  static bool All(I m) { return _mm256_movemask_epi8(m) == -1; }  // of lanes all ones or all zeros
  static I Load(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }
  static void Store(void* p, I a) { _mm256_storeu_si256(static_cast<__m256i*>(p), a); }
  static I Load16(const void* p) { return _mm256_cvtepu16_epi32(_mm_loadu_si128(static_cast<const __m128i*>(p))); }
  static void Store16(void* p, I a) {  // lanes hold 0..0xFFFF
    _mm_storeu_si128(static_cast<__m128i*>(p),
                     _mm_packus_epi32(_mm256_castsi256_si128(a), _mm256_extracti128_si256(a, 1)));
  }
  static I Gather(const u32* base, I idx) {
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(base), idx, 4);
  }
  static constexpr bool kPermute = true;
  static I Permute(I a, I idx) { return _mm256_permutevar8x32_epi32(a, idx); }  // lane i: a[idx[i]]
  static I GatherBytes(const u8* base, I idx) {
    alignas(32) s32 k[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(k), idx);
    return _mm256_setr_epi32(base[k[0]], base[k[1]], base[k[2]], base[k[3]], base[k[4]], base[k[5]], base[k[6]],
                             base[k[7]]);
  }
};

#include "platform/d3d/soft_span_kernel.h"
#include "platform/d3d/soft_span_stages.h"

}  // namespace

FAST_LOOPS FastLoopsAvx2(int target, bool add, int fog, bool linear, bool levels) {
  return PickLoops(target, add, fog, linear, levels);
}
FAST_LOOPS StagesLoopsAvx2(int target, int fog) { return PickStagesLoops(target, fog); }

}  // namespace platform::d3d::soft
