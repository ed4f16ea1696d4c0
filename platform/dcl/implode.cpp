// The encoder. Matches come from hash chains over the last dictionary's worth of input:
// the positions sharing four bytes, walked newest first to a bounded depth (each walk
// lists, for every length it reaches, the nearest position giving it); the positions
// sharing three bytes, for the nearest length-3 copy; and the most recent position of
// every two-byte key for length-2 copies (which reach only 256 bytes back). Inserting
// into a chain costs no walk, so every position goes in, and inside a long copy the parse
// follows the copy, searching only now and then. Since the stream's codes are fixed, the
// exact bit cost of every literal and copy is known in advance, and the parse is a
// shortest-path pass over segments of the input (each position: a literal, or a copy of
// any length up to the longest found). Long copies are taken at once, at the longest length
// any position on the chain gives: once a copy is that long, the walk goes on for a longer
// one instead of stopping, which is what keeps taking them at once from costing size.
#include <emmintrin.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "platform/dcl/dcl.h"
#include "platform/dcl/dcl_tables.h"

namespace platform::dcl {

using namespace detail;

namespace {

constexpr u32 kBlock = 64 * 1024;                      // new input per window fill
constexpr u32 kWinSize = kMaxDict + kBlock + kMaxMatch;
constexpr u32 kWinPad = 16;
constexpr u32 kHashBitsMax = 16;  // tables are sized by the dictionary and the input
constexpr u32 kPairBits = 16;  // exact: every two-byte key has its own entry
constexpr u32 kSeg = 4 * 1024;                         // positions per shortest-path pass
constexpr u32 kOutSize = 16 * 1024;                    // output handed to the write callback
// Search effort by dictionary: chain links visited per position at most, the copy length
// taken at once, and the copy length followed without searching. Chosen so that the output on text and binary records stays below
// that of the independent implementation, at its speed or better.
struct Effort {
  u32 depth;
  u32 nice;
  u32 coast;
};
constexpr Effort kEffort1024 = {32, 16, 7};
constexpr Effort kEffort2048 = {48, 16, 8};
constexpr Effort kEffort4096 = {64, 16, 8};
constexpr u32 kCoastTail = 2;  // last positions of a followed copy searched again
constexpr u32 kCoastEvery = 3;  // and every this many positions inside it
constexpr u32 kDepthMax = 64;  // largest depth above
constexpr u32 kChain3Links = 4;  // 3-byte chain links followed past other keys
constexpr u32 kChainSlots = 2 * kMaxDict;  // power of two above the largest distance
constexpr u32 kLiteralCost = 9;
constexpr u32 kAhead = 6;  // positions ahead whose table entries are fetched early
constexpr u32 kFillAhead = 64;  // costs set ahead of the farthest one needed
constexpr u32 kInfinity = 0xFFFFFFFFu;

struct Work {
  u8 win[kWinSize + kWinPad];
  u32 head3[1u << kHashBitsMax];  // absolute position + 1 of the newest 3-byte key, 0 none
  u32 head4[1u << kHashBitsMax];  // likewise of the 4-byte key
  u32 prev3[kChainSlots];  // by position: the previous position with its 3-byte key, likewise
  u32 prev4[kChainSlots];  // the same for the 4-byte key
  // (absolute position + 1) mod 256 of the newest position of each two-byte key: length-2
  // copies reach 256 bytes back, and since every position goes in, a distance read modulo
  // 256 whose bytes match is the true nearest one (0 standing for 256).
  u8 head2[1u << kPairBits];
  u32 cost[kSeg + 2];             // shortest-path cost (bits) to each position of a segment
  u32 step[kSeg + 2];             // how that position is reached: length | distance << 16
  u16 path_len[kSeg];
  u16 path_dist[kSeg];
  u8 out[kOutSize + 16];
};

// Cost in bits of the flag, length code and extra bits of a copy of each length.
constexpr std::array<u8, kEndLength + 1> MakeLenCost() {
  std::array<u8, kEndLength + 1> c{};
  for (u32 l = kMinMatch; l <= kEndLength; ++l) {
    const u32 s = kLengthSymbol[l];
    c[l] = static_cast<u8>(1 + kLenBits[s] + kLenExtra[s]);
  }
  return c;
}
constexpr auto kLenCost = MakeLenCost();
// The same as words, four of them loaded at a time.
constexpr std::array<u32, kEndLength + 1> MakeLenCost32() {
  std::array<u32, kEndLength + 1> c{};
  for (u32 l = 0; l <= kEndLength; ++l) c[l] = kLenCost[l];
  return c;
}
constexpr auto kLenCost32 = MakeLenCost32();

// The flag, length code and extra bits of a copy of each length, in stream order, and
// their number of bits.
struct LenToken {
  u16 bits;
  u8 count;
};
constexpr std::array<LenToken, kEndLength + 1> MakeLenTokens() {
  std::array<LenToken, kEndLength + 1> t{};
  for (u32 l = kMinMatch; l <= kEndLength; ++l) {
    const u32 s = kLengthSymbol[l];
    t[l] = {static_cast<u16>(1u | (static_cast<u32>(kLenCode[s]) << 1) | ((l - kLenBase[s]) << (1 + kLenBits[s]))),
            static_cast<u8>(1 + kLenBits[s] + kLenExtra[s])};
  }
  return t;
}
constexpr auto kLenToken = MakeLenTokens();

inline u64 Load64(const u8* p) {
  u64 v;
  std::memcpy(&v, p, 8);
  return v;
}
inline u32 Load32(const u8* p) {
  u32 v;
  std::memcpy(&v, p, 4);
  return v;
}

inline u32 PairKey(const u8* p) {
  u16 v;
  std::memcpy(&v, p, 2);
  return v;
}

// Common prefix of a and b, at most max. Reads whole words, up to 7 bytes past max: the
// window keeps kWinPad readable bytes after its input for that.
inline u32 MatchLength(const u8* a, const u8* b, u32 max) {
  for (u32 n = 0; n < max; n += 8) {
    const u64 x = Load64(a + n) ^ Load64(b + n);
    if (x != 0) return std::min(max, n + static_cast<u32>(__builtin_ctzll(x) >> 3));
  }
  return max;
}

class Encoder {
 public:
  Encoder(Work* w, ReadFn read, WriteFn write, void* param, u32 dict_size)
      : w_(w), read_(read), write_(write), param_(param), dict_(dict_size), low_bits_(DictCode(dict_size)) {
    const Effort e = dict_size == 1024 ? kEffort1024 : dict_size == 2048 ? kEffort2048 : kEffort4096;
    depth_ = e.depth;
    nice_ = e.nice;
    coast_ = e.coast;
  }

  u32 Run();

 private:
  void Fill();
  void Slide(u32 i);
  // Makes cur (absolute position + 1 of p, with 3 bytes of input) the newest position of
  // its two-, three- and four-byte keys, linking it to the previous one of its three-byte
  // key; returns the previous newest of the four-byte key (0 none).
  // The previous newest of the three-byte key goes to *old3 as well.
  u32 PushHeads(const u8* p, u32 cur, u32* old3) {
    w_->head2[PairKey(p)] = static_cast<u8>(cur);
    const u32 v = Load32(p);
    const u32 h3 = Hash3(v);
    *old3 = w_->head3[h3];
    w_->prev3[cur & slot_mask_] = *old3;
    w_->head3[h3] = cur;
    const u32 h4 = Hash4(v);
    const u32 old = w_->head4[h4];
    w_->head4[h4] = cur;
    return old;
  }
  u32 Hash3(u32 v) const { return ((v & 0xFFFFFF) * 2654435761u) >> hash_shift_; }
  u32 Hash4(u32 v) const { return (v * 0x9E3779B1u) >> hash_shift_; }
  // Asks for the table entries of window index j's keys early: their loads, scattered over
  // tables larger than the first-level cache, would otherwise stall every position. Reads
  // at most 4 bytes at j, within the window's padding.
  void Prefetch(u32 j) const {
    const u8* q = w_->win + j;
    const u32 v = Load32(q);
    __builtin_prefetch(&w_->head2[PairKey(q)]);
    __builtin_prefetch(&w_->head3[Hash3(v)]);
    __builtin_prefetch(&w_->head4[Hash4(v)]);
  }
  u32 Near3(const u8* p, u32 cur, u32 old3, u32 max_dist, u32* lens, u32* dists, u32 n) const;
  u32 Search(u32 i, u32* lens, u32* dists);
  // Inlined everywhere: a call per position inside a long copy costs more than its work.
  [[gnu::always_inline]] void Insert(u32 j);
  u32 Pair(u32 i) const;
  u32 Segment(u32 s, u32 e);
  void EmitPath(u32 s, u32 e);
  void EmitLength(u32 len);
  void EmitCopy(u32 len, u32 dist);
  // The bit writer: every token stores eight bytes and moves on by the whole bytes it
  // filled, so no branch depends on how many bits are pending; the partial byte's bits
  // stay in acc (fewer than 8) and are stored again with the next token.
  static void PutBits(u8* out, u64& acc, u32& nbits, u32& pos, u32 v, u32 n) {
    acc |= static_cast<u64>(v) << nbits;
    nbits += n;
    std::memcpy(out + pos, &acc, 8);
    pos += nbits >> 3;
    acc >>= nbits & 56;
    nbits &= 7;
  }
  void Put(u32 v, u32 n) {
    PutBits(w_->out, acc_, nbits_, out_pos_, v, n);
    if (out_pos_ >= kOutSize) Flush();
  }
  // Hands out the whole bytes written; the partial byte moves to the front.
  void Flush() {
    if (out_pos_ != 0 && !aborted_ && !write_(w_->out, out_pos_, param_)) aborted_ = true;
    out_pos_ = 0;
    w_->out[0] = static_cast<u8>(acc_);
  }
  // Branch-free: which of the two costs wins is not predictable.
  void Relax(u32 k, u32 c, u32 how) {
    const u32 old = w_->cost[k];
    const bool better = c < old;
    w_->cost[k] = better ? c : old;
    w_->step[k] = better ? how : w_->step[k];
  }
  // Relax for every length from..to of one copy: base is the cost before the length's own
  // bits, hi the distance in the step's upper half. Four lengths at a time, the same choices
  // as one by one.
  void RelaxLengths(u32 k, u32 from, u32 to, u32 base, u32 hi) {
    u32* const cost = w_->cost + k;
    u32* const step = w_->step + k;
    u32 len = from;
    if (to >= 3 + from) {
      const __m128i sign = _mm_set1_epi32(static_cast<int>(0x80000000u));
      const __m128i vbase = _mm_set1_epi32(static_cast<int>(base));
      const __m128i vhi = _mm_set1_epi32(static_cast<int>(hi));
      const __m128i four = _mm_set1_epi32(4);
      __m128i vlen = _mm_setr_epi32(static_cast<int>(len), static_cast<int>(len + 1), static_cast<int>(len + 2),
                                    static_cast<int>(len + 3));
      for (; len + 3 <= to; len += 4) {
        const __m128i c = _mm_add_epi32(vbase, _mm_loadu_si128(reinterpret_cast<const __m128i*>(&kLenCost32[len])));
        const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cost + len));
        // Unsigned c < old (kInfinity is all ones).
        const __m128i better = _mm_cmplt_epi32(_mm_xor_si128(c, sign), _mm_xor_si128(old, sign));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cost + len),
                         _mm_or_si128(_mm_and_si128(better, c), _mm_andnot_si128(better, old)));
        const __m128i s_old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(step + len));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(step + len),
                         _mm_or_si128(_mm_and_si128(better, _mm_or_si128(vlen, vhi)), _mm_andnot_si128(better, s_old)));
        vlen = _mm_add_epi32(vlen, four);
      }
    }
    for (; len <= to; ++len) Relax(k + len, base + kLenCost[len], len | hi);
  }
  u32 DistCost(u32 dist, u32 low) const { return kDistBits[(dist - 1) >> low] + low; }

  Work* w_;
  ReadFn read_;
  WriteFn write_;
  void* param_;
  u32 dict_;
  u32 low_bits_;
  u32 depth_;
  u32 nice_;
  u32 coast_;
  u32 hash_shift_ = 32 - kHashBitsMax;
  u32 slot_mask_ = kChainSlots - 1;  // 2 x dictionary - 1
  u32 base_ = 0;    // absolute position of win[0]
  u32 filled_ = 0;  // bytes of win holding input
  bool eof_ = false;
  bool aborted_ = false;
  u64 acc_ = 0;
  u32 nbits_ = 0;
  u32 out_pos_ = 0;
};

void Encoder::Fill() {
  while (!eof_ && filled_ < kWinSize) {
    const u32 want = kWinSize - filled_;
    u32 got = read_(w_->win + filled_, want, param_);
    if (got > want) got = want;
    if (got == 0) eof_ = true;
    filled_ += got;
  }
  std::memset(w_->win + filled_, 0, kWinPad);
}

// Keeps the last dictionary's worth of input before i and refills behind it.
void Encoder::Slide(u32 i) {
  const u32 from = i > kMaxDict ? i - kMaxDict : 0;
  std::memmove(w_->win, w_->win + from, filled_ - from);
  base_ += from;
  filled_ -= from;
  Fill();
}

// Completes the n copies found on four-byte keys with a 3-byte copy from the nearest
// position sharing three bytes, when it is nearer than the first of them (there it can
// give only 3: sharing four bytes, it would have been met on the four-byte chain first,
// depth allowing); returns the new count. The other keys on the three-byte chain are
// hash collisions; a few links pass them.
u32 Encoder::Near3(const u8* p, u32 cur, u32 old3, u32 max_dist, u32* lens, u32* dists, u32 n) const {
  const u32 far = n == 0 ? max_dist : std::min(max_dist, dists[0] - 1);
  const u32 key = Load32(p) & 0xFFFFFF;
  u32 d = cur - old3;  // no position, or too far back: d > far
  for (u32 k = 0; k < kChain3Links && d <= far && (Load32(p - d) & 0xFFFFFF) != key; ++k) {
    d = cur - w_->prev3[(cur - d) & slot_mask_];
  }
  if (d > far || (Load32(p - d) & 0xFFFFFF) != key) return n;
  for (u32 m = n; m != 0; --m) {
    lens[m] = lens[m - 1];
    dists[m] = dists[m - 1];
  }
  lens[0] = 3;
  dists[0] = d;
  return n + 1;
}

// Inserts position i (i + 2 < filled_) into its chains and head2. Lists the copies of 3
// bytes and more available at i as pairs (lens[k], dists[k]) of strictly growing lengths,
// each from the nearest position giving that length among the depth_ newest of the
// four-byte chain, and returns their number. Lengths are compared in full (up to the
// longest copy), so that a copy the caller takes at once is the longest the walk meets.
u32 Encoder::Search(u32 i, u32* lens, u32* dists) {
  const u8* p = w_->win + i;
  const u32 cur = base_ + i + 1;
  const u32 limit = std::min(kMaxMatch, filled_ - i);
  u32 old3;
  u32 match = PushHeads(p, cur, &old3);
  u32* const prev = w_->prev4;
  prev[cur & slot_mask_] = match;
  const u32 max_dist = std::min(dict_, i);
  u32 best = 2;
  u32 n = 0;
  for (u32 depth = depth_; depth != 0; --depth) {
    const u32 dist = cur - match;  // 0 (no position) and stale slots give dist > max_dist
    if (dist > max_dist) break;
    const u8* c = p - dist;
    if (c[best] == p[best]) {  // cheap test: only a copy beyond best counts
      const u32 len = MatchLength(c, p, limit);
      if (len > best) {
        lens[n] = len;
        dists[n] = dist;
        ++n;
        best = len;
        if (len == limit) break;
      }
    }
    match = prev[match & slot_mask_];
  }
  // A nearer three-byte copy pays only when its distance costs fewer bits.
  if (n != 0 && (dists[0] - 1) >> low_bits_ == 0) return n;
  return Near3(p, cur, old3, max_dist, lens, dists, n);
}

// Inserts j (j + 1 < filled_) into its chains and head2 without searching.
inline void Encoder::Insert(u32 j) {
  const u8* p = w_->win + j;
  const u32 cur = base_ + j + 1;
  if (j + 2 < filled_) {
    u32 old3;
    w_->prev4[cur & slot_mask_] = PushHeads(p, cur, &old3);
  } else {
    w_->head2[PairKey(p)] = static_cast<u8>(cur);
  }
}

// The nearest length-2 copy at i (0 none); i is not yet in head2. Branch-free: whether
// a pair repeats is not predictable.
u32 Encoder::Pair(u32 i) const {
  const u8* p = w_->win + i;
  const u32 d = static_cast<u8>(base_ + i + 1 - w_->head2[PairKey(p)] - 1) + 1u;
  const bool near = d <= i;
  const u32 safe = near ? d : 0;
  u16 a, b;
  std::memcpy(&a, p - safe, 2);
  std::memcpy(&b, p, 2);
  return near && a == b ? d : 0;
}

void Encoder::EmitLength(u32 len) { Put(kLenToken[len].bits, kLenToken[len].count); }

void Encoder::EmitCopy(u32 len, u32 dist) {
  EmitLength(len);
  const u32 low = len == 2 ? 2 : low_bits_;
  const u32 sym = (dist - 1) >> low;
  Put(static_cast<u32>(kDistCode[sym]) | (((dist - 1) & ((1u << low) - 1)) << kDistBits[sym]),
      kDistBits[sym] + low);
}

// Emits the cheapest path from s to e found by Segment.
void Encoder::EmitPath(u32 s, u32 e) {
  u32 n = 0;
  for (u32 k = e - s; k != 0;) {
    const u32 len = w_->step[k] & 0xFFFF;
    w_->path_len[n] = static_cast<u16>(len);
    w_->path_dist[n] = static_cast<u16>(w_->step[k] >> 16);
    ++n;
    k -= len;
  }
  // Literals and copies alternate unpredictably: both codes are made and one is kept.
  // The writer's state in locals: stores through the byte pointer could otherwise be the
  // members themselves as far as the compiler knows.
  u8* const out = w_->out;
  u64 acc = acc_;
  u32 nbits = nbits_;
  u32 pos = out_pos_;
  u32 i = s;
  while (n != 0) {
    --n;
    const u32 len = w_->path_len[n];
    const u32 dm1 = (w_->path_dist[n] - 1u) & (kMaxDict - 1);  // a literal's 0 gives any valid index
    const u32 low = len == 2 ? 2 : low_bits_;
    const u32 sym = (dm1 >> low) & (kDistSymbols - 1);
    const LenToken lt = kLenToken[len];
    const u32 dbits = static_cast<u32>(kDistCode[sym]) | ((dm1 & ((1u << low) - 1)) << kDistBits[sym]);
    const u32 copy = lt.bits | (dbits << lt.count);
    const u32 copy_n = lt.count + kDistBits[sym] + low;
    const bool literal = len == 1;
    PutBits(out, acc, nbits, pos, literal ? static_cast<u32>(w_->win[i]) << 1 : copy, literal ? kLiteralCost : copy_n);
    i += len;
    if (pos >= kOutSize) {
      acc_ = acc, nbits_ = nbits, out_pos_ = pos;
      Flush();
      pos = 0;
    }
  }
  acc_ = acc, nbits_ = nbits, out_pos_ = pos;
}

// Parses positions s..e (window indexes); returns where the next segment starts.
u32 Encoder::Segment(u32 s, u32 e) {
  u32* const cost = w_->cost;
  u32 lens[kDepthMax + 1];
  u32 dists[kDepthMax + 1];
  // The positions ahead are set in steps of kFillAhead past the farthest one an offer
  // reaches (a fill per position mispredicts), and no farther: segments often end early at
  // a long copy, and setting a whole copy's reach ahead for each would cost more than the
  // parse.
  cost[0] = 0;
  u32 reach = 0;  // cost[0..reach] are set
  const u32 last = e - s + 1;  // farthest position a token can reach (a pair at the end)
  u32 coast_to = 0;  // positions before it follow the copy (coast_end, coast_dist)
  u32 coast_end = 0;
  u32 coast_dist = 0;
  // The literal and pair offers of the last two positions stay in registers: through
  // memory, each position's cost would wait on the store of the one before it. They reach
  // k after the copies already in cost[k] (from positions k - 3 and before) and the pair
  // from k - 2 before the literal from k - 1, and like every offer take the place only when
  // strictly cheaper, so the choices are those of relaxing in position order.
  u32 lit_c = kInfinity;                     // offer to k: a literal from k - 1
  u32 pair_c = kInfinity, pair_step = 0;     // offer to k: a pair from k - 2
  u32 next_c = kInfinity, next_step = 0;     // offer to k + 1: a pair from k - 1
  auto settle = [&](u32 k) {
    u32 c = cost[k];
    u32 st = w_->step[k];
    st = pair_c < c ? pair_step : st;
    c = pair_c < c ? pair_c : c;
    st = lit_c < c ? 1 : st;
    c = lit_c < c ? lit_c : c;
    w_->step[k] = st;
    return c;
  };
  for (u32 i = s; i < e; ++i) {
    const u32 k = i - s;
    const u32 max_len = std::min(kMaxMatch, e - i);
    const u32 c = settle(k);
    Prefetch(i + kAhead);
    u32 d2 = 0;
    u32 n = 0;
    if (i + 1 < filled_) d2 = Pair(i);
    if (i < coast_to && (coast_end - i) % kCoastEvery != 0) {
      // Inside a copy of coast_ bytes or more: its rest is the only copy offered here,
      // and the position goes into the chain unsearched. Copies starting inside a long
      // one rarely pay for a search at every byte, but they must be seen now and then:
      // with none searched, lines of constants padded to a column come out larger than
      // a greedy encoder makes them. Every kCoastEvery-th position before the end is.
      Insert(i);
      lens[0] = coast_end - i;
      dists[0] = coast_dist;
      n = lens[0] >= 3 ? 1 : 0;
    } else if (i + 2 < filled_) {
      n = Search(i, lens, dists);
      if (n != 0 && lens[n - 1] >= coast_ && lens[n - 1] < nice_) {
        coast_end = i + lens[n - 1];
        coast_to = coast_end - kCoastTail;
        coast_dist = dists[n - 1];
      }
    }
    if (n != 0 && d2 == 0 && dists[0] <= kLen2MaxDist) d2 = dists[0];
    if (n != 0 && lens[n - 1] >= nice_) {
      EmitPath(s, i);
      const u32 dist = dists[n - 1];
      const u32 len = lens[n - 1];
      EmitCopy(len, dist);
      for (u32 j = i + 1; j < i + len && j + 1 < filled_; ++j) Insert(j);
      return i + len;
    }
    while (n != 0 && lens[n - 1] > max_len) {
      // Copies reaching past the segment end are cut there.
      if (n >= 2 && lens[n - 2] >= max_len) {
        --n;
      } else {
        lens[n - 1] = max_len;
        break;
      }
    }
    if (max_len < 2) d2 = 0;
    // The places this position's offers reach, the next one's included, are set.
    const u32 need = k + std::max(2u, n != 0 ? lens[n - 1] : 0u);
    if (reach < need) {
      const u32 to = std::min(last, need + kFillAhead);
      std::fill(cost + reach + 1, cost + to + 1, kInfinity);
      reach = to;
    }
    lit_c = c + kLiteralCost;
    pair_c = next_c;
    pair_step = next_step;
    // Always offered, at no gain when there is no pair: a branch here mispredicts.
    next_c = d2 != 0 ? c + kLenCost[2] + DistCost(d2, 2) : kInfinity;
    next_step = 2 | (d2 << 16);
    // Each length from the nearest copy that reaches it.
    for (u32 m = 0, from = 3; m < n; from = lens[m] + 1, ++m)
      RelaxLengths(k, from, lens[m], c + DistCost(dists[m], low_bits_), dists[m] << 16);
  }
  settle(e - s);
  EmitPath(s, e);
  return e;
}

u32 Encoder::Run() {
  Fill();
  // Sixteen times as many keys as the dictionary holds positions, so that few other keys
  // share a chain: every link walked past one costs a comparison whose outcome cannot be
  // predicted, which costs more than the larger tables' cache misses. Small inputs need
  // fewer.
  u32 bits = 9;
  while (bits < kHashBitsMax && (1u << bits) < 16 * dict_ && (!eof_ || (1u << bits) < filled_)) ++bits;
  hash_shift_ = 32 - bits;
  slot_mask_ = 2 * dict_ - 1;
  std::memset(w_->head3, 0, sizeof(u32) << bits);
  std::memset(w_->head4, 0, sizeof(u32) << bits);
  std::memset(w_->head2, 0, sizeof w_->head2);
  std::memset(w_->prev3, 0, sizeof(u32) * (slot_mask_ + 1));
  std::memset(w_->prev4, 0, sizeof(u32) * (slot_mask_ + 1));

  w_->out[0] = static_cast<u8>(CMP_BINARY);
  w_->out[1] = static_cast<u8>(low_bits_);
  out_pos_ = 2;

  u32 i = 0;
  for (;;) {
    const u32 limit = eof_ ? filled_ : filled_ - kMaxMatch;
    if (i >= limit) {
      if (eof_) break;
      const u32 before = base_;
      Slide(i);
      i -= base_ - before;
      continue;
    }
    i = Segment(i, std::min(limit, i + kSeg));
    if (aborted_) return CMP_ABORT;
  }
  EmitLength(kEndLength);  // the end marker has no distance
  // Zero-pad the last byte.
  if (nbits_ != 0) w_->out[out_pos_++] = static_cast<u8>(acc_);
  // The stream of an empty input is 4 bytes; other readers of the format refuse streams
  // that short, so one byte of padding after the end marker follows (readers ignore it).
  if (base_ + filled_ == 0) w_->out[out_pos_++] = 0;
  Flush();
  return aborted_ ? CMP_ABORT : CMP_NO_ERROR;
}

}  // namespace

const size_t kImplodeWorkSize = sizeof(Work) + alignof(Work);

u32 Implode(ReadFn read, WriteFn write, u8* work, void* param, u32 type, u32 dict_size) {
  if (type != CMP_BINARY) return CMP_INVALID_MODE;
  if (DictCode(dict_size) == 0) return CMP_INVALID_DICTSIZE;
  if (read == nullptr || write == nullptr || work == nullptr) return CMP_BAD_DATA;
  void* aligned = work;
  size_t space = kImplodeWorkSize;
  if (std::align(alignof(Work), sizeof(Work), aligned, space) == nullptr) return CMP_BAD_DATA;
  Work* w = new (aligned) Work;
  Encoder enc(w, read, write, param, dict_size);
  return enc.Run();
}

}  // namespace platform::dcl
