// The encoder. Matches come from hash chains over the last dictionary's worth
// of input: the positions sharing four bytes, walked newest first to a bounded
// depth (each walk lists, for every length it reaches, the nearest position
// giving it); the positions sharing three bytes, for the nearest length-3 copy;
// and the most recent position of every two-byte key for length-2 copies (which
// reach only 256 bytes back). Every position goes into the tables; only where a
// token may start is it searched.
//
// The parse is greedy with two corrections, both judged by the bits saved over
// literals (the stream's codes are fixed, so every token's exact cost is
// known): a copy gives way to a literal when the copy one byte on saves clearly
// more, and a short copy gives up its last byte when the copy starting on that
// byte saves more than the one after the whole copy. Long copies are taken at
// once, at the longest length the chain offers.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "platform/dcl/dcl.h"
#include "platform/dcl/dcl_tables.h"

namespace platform::dcl {

using namespace detail;

namespace {

constexpr u32 kBlock = 64 * 1024;  // new input per window fill
constexpr u32 kWinSize = kMaxDict + kBlock + kMaxMatch;
constexpr u32 kWinPad = 16;
constexpr u32 kHashBitsMax = 16;     // tables are sized by the dictionary and the input
constexpr u32 kPairBits = 16;        // exact: every two-byte key has its own entry
constexpr u32 kOutSize = 16 * 1024;  // output handed to the write callback
// Chain links visited per search at most, by dictionary.
constexpr u32 kDepth1024 = 128;
constexpr u32 kDepth2048 = 192;
constexpr u32 kDepth4096 = 256;
constexpr u32 kDepthMax = 256;  // largest depth above
// A copy shorter than this may give up its last byte (a longer one rarely gains
// by it).
constexpr u32 kCutBelow = 8;
constexpr u32 kNice = 16;  // a copy this long is taken at once
// A literal goes before a copy only when the copy one byte on saves more than
// this many bits beyond it (a smaller margin lets short copies chase each other
// and costs size).
constexpr u32 kLazyMargin = 7;
constexpr u32 kChain3Links = 4;            // 3-byte chain links followed past other keys
constexpr u32 kChainSlots = 2 * kMaxDict;  // power of two above the largest distance
constexpr u32 kLiteralCost = 9;
constexpr u32 kAhead = 6;  // positions ahead whose table entries are fetched early

struct Work {
  u8 win[kWinSize + kWinPad];
  u32 head3[1u << kHashBitsMax];  // absolute position + 1 of the newest 3-byte key, 0 none
  u32 head4[1u << kHashBitsMax];  // likewise of the 4-byte key
  u32 prev3[kChainSlots];         // by position: the previous position with its 3-byte key, likewise
  u32 prev4[kChainSlots];         // the same for the 4-byte key
  // (absolute position + 1) mod 256 of the newest position of each two-byte
  // key: length-2 copies reach 256 bytes back, and since every position goes
  // in, a distance read modulo 256 whose bytes match is the true nearest one (0
  // standing for 256).
  u8 head2[1u << kPairBits];
  u8 out[kOutSize + 16];
};

// Cost in bits of the flag, length code and extra bits of a copy of each
// length.
constexpr std::array<u8, kEndLength + 1> MakeLenCost() {
  std::array<u8, kEndLength + 1> c{};
  for (u32 l = kMinMatch; l <= kEndLength; ++l) {
    const u32 s = kLengthSymbol[l];
    c[l] = static_cast<u8>(1 + kLenBits[s] + kLenExtra[s]);
  }
  return c;
}
constexpr auto kLenCost = MakeLenCost();

// The flag, length code and extra bits of a copy of each length, in stream
// order, and their number of bits.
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

// Common prefix of a and b, at most max. Reads whole words, up to 7 bytes past
// max: the window keeps kWinPad readable bytes after its input for that.
inline u32 MatchLength(const u8* a, const u8* b, u32 max) {
  for (u32 n = 0; n < max; n += 8) {
    const u64 x = Load64(a + n) ^ Load64(b + n);
    if (x != 0) return std::min(max, n + static_cast<u32>(__builtin_ctzll(x) >> 3));
  }
  return max;
}

// One encoder per dictionary size, so that its numbers are constants in the
// inner loops.
template <u32 kDict>
class Encoder {
 public:
  Encoder(Work* w, ReadFn read, WriteFn write, void* param) : w_(w), read_(read), write_(write), param_(param) {}

  u32 Run();

 private:
  void Fill();
  void Slide(u32 i);
  // Makes cur (absolute position + 1 of p, with 3 bytes of input) the newest
  // position of its two-, three- and four-byte keys, linking it to the previous
  // one of its three-byte key; returns the previous newest of the four-byte key
  // (0 none). The previous newest of the three-byte key goes to *old3 as well.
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
  // Asks for the table entries of window index j's keys early: their loads,
  // scattered over tables larger than the first-level cache, would otherwise
  // stall every position. Reads at most 4 bytes at j, within the window's
  // padding.
  void Prefetch(u32 j) const {
    const u8* q = w_->win + j;
    const u32 v = Load32(q);
    __builtin_prefetch(&w_->head2[PairKey(q)]);
    __builtin_prefetch(&w_->head3[Hash3(v)]);
    __builtin_prefetch(&w_->head4[Hash4(v)]);
  }
  u32 Near3(const u8* p, u32 cur, u32 old3, u32 max_dist, u32* lens, u32* dists, u32 n) const;
  u32 Search(u32 i, u32* lens, u32* dists, u32 floor);
  // Inlined everywhere: a call per position inside a long copy costs more than
  // its work.
  [[gnu::always_inline]] void Insert(u32 j);
  u32 Pair(u32 i) const;
  // A token that may start at a position: a copy (len 0: none) and the bits it
  // saves over literals.
  struct Choice {
    u32 len;
    u32 dist;
    s32 save;
  };
  // Inserts i and sets *c to its copy saving the most; copies of three bytes or more
  // are looked for only beyond floor bytes. (Through a pointer: a returned Choice is
  // stored in halves and loaded whole, which stalls.)
  void Probe(u32 i, Choice* c, u32 floor = 0);
  s32 Save(u32 len, u32 dist) const { return static_cast<s32>(len * kLiteralCost - Bits(len, dist)); }
  u32 Bits(u32 len, u32 dist) const { return kLenCost[len] + DistCost(dist, len == 2 ? 2 : low_bits_); }
  static bool LiteralFirst(const Choice& cur, const Choice& next) {
    return next.save > cur.save + static_cast<s32>(kLazyMargin);
  }
  void Literal(u32 i) { Put(static_cast<u32>(w_->win[i]) << 1, kLiteralCost); }
  void EmitLength(u32 len);
  void EmitCopy(u32 len, u32 dist);
  // The bit writer: every token stores eight bytes and moves on by the whole
  // bytes it filled, so no branch depends on how many bits are pending; the
  // partial byte's bits stay in acc (fewer than 8) and are stored again with
  // the next token.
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
  u32 DistCost(u32 dist, u32 low) const { return kDistBits[(dist - 1) >> low] + low; }

  Work* w_;
  ReadFn read_;
  WriteFn write_;
  void* param_;
  static constexpr u32 dict_ = kDict;
  static constexpr u32 low_bits_ = DictCode(kDict);
  static constexpr u32 depth_ = kDict == 1024 ? kDepth1024 : kDict == 2048 ? kDepth2048 : kDepth4096;
  static constexpr u32 slot_mask_ = 2 * kDict - 1;
  u32 hash_shift_ = 32 - kHashBitsMax;
  u32 base_ = 0;    // absolute position of win[0]
  u32 filled_ = 0;  // bytes of win holding input
  bool eof_ = false;
  bool aborted_ = false;
  u64 acc_ = 0;
  u32 nbits_ = 0;
  u32 out_pos_ = 0;
};

template <u32 kDict>
void Encoder<kDict>::Fill() {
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
template <u32 kDict>
void Encoder<kDict>::Slide(u32 i) {
  const u32 from = i > kMaxDict ? i - kMaxDict : 0;
  std::memmove(w_->win, w_->win + from, filled_ - from);
  base_ += from;
  filled_ -= from;
  Fill();
}

// Completes the n copies found on four-byte keys with a 3-byte copy from the
// nearest position sharing three bytes, when it is nearer than the first of
// them (there it can give only 3: sharing four bytes, it would have been met on
// the four-byte chain first, depth allowing); returns the new count. The other
// keys on the three-byte chain are hash collisions; a few links pass them.
template <u32 kDict>
u32 Encoder<kDict>::Near3(const u8* p, u32 cur, u32 old3, u32 max_dist, u32* lens, u32* dists, u32 n) const {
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

// Inserts position i (i + 2 < filled_) into its chains and head2. Lists the
// copies of 3 bytes and more available at i as pairs (lens[k], dists[k]) of
// strictly growing lengths, each from the nearest position giving that length
// among the depth_ newest of the four-byte chain, and returns their number;
// copies of floor bytes or fewer are left out. Lengths are compared in full (up
// to the longest copy), so that a copy the caller takes at once is the longest
// the walk meets.
template <u32 kDict>
u32 Encoder<kDict>::Search(u32 i, u32* lens, u32* dists, u32 floor) {
  const u8* p = w_->win + i;
  const u32 cur = base_ + i + 1;
  const u32 limit = std::min(kMaxMatch, filled_ - i);
  u32 old3;
  u32 match = PushHeads(p, cur, &old3);
  u32* const prev = w_->prev4;
  prev[cur & slot_mask_] = match;
  const u32 max_dist = std::min(dict_, i);
  u32 best = std::max(2u, floor);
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
  if (floor >= 3 || (n != 0 && (dists[0] - 1) >> low_bits_ == 0)) return n;
  return Near3(p, cur, old3, max_dist, lens, dists, n);
}

// Inserts j (j + 1 < filled_) into its chains and head2 without searching.
template <u32 kDict>
inline void Encoder<kDict>::Insert(u32 j) {
  const u8* p = w_->win + j;
  const u32 cur = base_ + j + 1;
  if (j + 2 < filled_) {
    u32 old3;
    w_->prev4[cur & slot_mask_] = PushHeads(p, cur, &old3);
  } else {
    w_->head2[PairKey(p)] = static_cast<u8>(cur);
  }
}

// The nearest length-2 copy at i (0 none); i is not yet in head2. Branch-free:
// whether a pair repeats is not predictable.
template <u32 kDict>
u32 Encoder<kDict>::Pair(u32 i) const {
  const u8* p = w_->win + i;
  const u32 d = static_cast<u8>(base_ + i + 1 - w_->head2[PairKey(p)] - 1) + 1u;
  const bool near = d <= i;
  const u32 safe = near ? d : 0;
  u16 a, b;
  std::memcpy(&a, p - safe, 2);
  std::memcpy(&b, p, 2);
  return near && a == b ? d : 0;
}

template <u32 kDict>
void Encoder<kDict>::EmitLength(u32 len) {
  Put(kLenToken[len].bits, kLenToken[len].count);
}

template <u32 kDict>
void Encoder<kDict>::EmitCopy(u32 len, u32 dist) {
  EmitLength(len);
  const u32 low = len == 2 ? 2 : low_bits_;
  const u32 sym = (dist - 1) >> low;
  Put(static_cast<u32>(kDistCode[sym]) | (((dist - 1) & ((1u << low) - 1)) << kDistBits[sym]), kDistBits[sym] + low);
}

template <u32 kDict>
void Encoder<kDict>::Probe(u32 i, Choice* c, u32 floor) {
  u32 lens[kDepthMax + 1];
  u32 dists[kDepthMax + 1];
  Prefetch(i + kAhead);
  u32 d2 = 0;
  u32 n = 0;
  if (i + 1 < filled_) d2 = Pair(i);
  if (i + 2 < filled_) {
    n = Search(i, lens, dists, floor);
  } else if (i + 1 < filled_) {
    w_->head2[PairKey(w_->win + i)] = static_cast<u8>(base_ + i + 1);
  }
  if (n != 0 && d2 == 0 && dists[0] <= kLen2MaxDist) d2 = dists[0];
  Choice best{0, 0, 0};
  if (d2 != 0) best = {2, d2, static_cast<s32>(2 * kLiteralCost - kLenCost[2] - DistCost(d2, 2))};
  for (u32 m = 0; m < n; ++m) {
    const u32 len = lens[m];
    const s32 save = static_cast<s32>(len * kLiteralCost - kLenCost[len] - DistCost(dists[m], low_bits_));
    if (save > best.save) best = {len, dists[m], save};
  }
  *c = best;
}

template <u32 kDict>
u32 Encoder<kDict>::Run() {
  Fill();
  // Sixteen times as many keys as the dictionary holds positions, so that few
  // other keys share a chain: every link walked past one costs a comparison
  // whose outcome cannot be predicted, which costs more than the larger tables'
  // cache misses. Small inputs need fewer.
  u32 bits = 9;
  while (bits < kHashBitsMax && (1u << bits) < 16 * dict_ && (!eof_ || (1u << bits) < filled_)) ++bits;
  hash_shift_ = 32 - bits;
  std::memset(w_->head3, 0, sizeof(u32) << bits);
  std::memset(w_->head4, 0, sizeof(u32) << bits);
  std::memset(w_->head2, 0, sizeof w_->head2);
  std::fill_n(w_->prev3, 2 * kDict, 0u);
  std::fill_n(w_->prev4, 2 * kDict, 0u);

  w_->out[0] = static_cast<u8>(CMP_BINARY);
  w_->out[1] = static_cast<u8>(low_bits_);
  out_pos_ = 2;

  u32 i = 0;
  Choice cur{0, 0, 0};
  bool have = false;  // cur holds position i's choice (i already inserted)
  Choice ahead{0, 0, 0};
  bool have_ahead = false;  // ahead holds position i + 1's (inserted)
  Choice pend{0, 0, 0};     // the copy ending at i, not yet written
  Choice alt{0, 0, 0};      // the choice at i - 1, when pend may give up its last byte
  for (;;) {
    const u32 limit = eof_ ? filled_ : filled_ - kMaxMatch;
    if (i >= limit) {
      if (eof_) break;
      const u32 before = base_;
      Slide(i);
      i -= base_ - before;
      if (aborted_) return CMP_ABORT;
      continue;
    }
    if (!have) Probe(i, &cur);
    have = false;
    if (pend.len != 0) {
      const bool cut = alt.len != 0 && Save(pend.len - 1, pend.dist) + alt.save > Save(pend.len, pend.dist) + cur.save;
      if (cut) {
        EmitCopy(pend.len - 1, pend.dist);
        ahead = cur;
        have_ahead = true;
        cur = alt;
        --i;
      } else {
        EmitCopy(pend.len, pend.dist);
      }
      pend.len = 0;
    }
    if (cur.len == 0) {
      Literal(i);
      ++i;
      if (have_ahead) cur = ahead, have = true, have_ahead = false;
      continue;
    }
    u32 j = i + 1;
    if (cur.len < kNice && i + 1 < filled_) {
      Choice next = ahead;
      // Only a longer copy can save the margin more (a distance's bits differ
      // by less).
      if (!have_ahead) Probe(i + 1, &next, cur.len);
      have_ahead = false;
      if (LiteralFirst(cur, next)) {
        Literal(i);
        ++i;
        cur = next;
        have = true;
        continue;
      }
      ++j;
    } else if (have_ahead) {
      have_ahead = false;
      ++j;
    }
    const u32 end = i + cur.len;
    if (cur.len < kCutBelow && cur.len >= 3 && (cur.len > 3 || cur.dist <= kLen2MaxDist) && end - 1 >= j &&
        end < limit) {
      for (; j < end - 1; ++j) Insert(j);
      Probe(end - 1, &alt);
      pend = cur;
    } else {
      EmitCopy(cur.len, cur.dist);
      for (; j < end && j + 1 < filled_; ++j) Insert(j);
    }
    i = end;
  }
  if (pend.len != 0) EmitCopy(pend.len, pend.dist);
  EmitLength(kEndLength);  // the end marker has no distance
  // Zero-pad the last byte.
  if (nbits_ != 0) w_->out[out_pos_++] = static_cast<u8>(acc_);
  // The stream of an empty input is 4 bytes; other readers of the format refuse
  // streams that short, so one byte of padding after the end marker follows
  // (readers ignore it).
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
  if (dict_size == 1024) return Encoder<1024>(w, read, write, param).Run();
  if (dict_size == 2048) return Encoder<2048>(w, read, write, param).Run();
  return Encoder<4096>(w, read, write, param).Run();
}

}  // namespace platform::dcl
