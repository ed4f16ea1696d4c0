// The encoder. Matches come from two tables over the last dictionary's worth of input: a
// hash chain over three-byte keys for copies of 3 bytes and more, and the most recent
// position of every two-byte key for length-2 copies (which reach only 256 bytes back).
// Since the stream's codes are fixed, the exact bit cost of every literal and copy is
// known in advance, and the parse is chosen by a shortest-path pass over segments of the
// input (each position: a literal, or a copy of any length up to the longest found, from
// the nearest position that gives it). Very long copies are taken at once.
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
constexpr u32 kHashBitsMax = 14;
constexpr u32 kSeg = 8 * 1024;                         // positions per shortest-path pass
constexpr u32 kOutSize = 16 * 1024;                    // output handed to the write callback
constexpr u32 kChainDepth = 48;                        // candidates tried per position
constexpr u32 kNiceLength = 48;                        // a copy this long is taken at once
constexpr u32 kLiteralCost = 9;
constexpr u32 kInfinity = 0xFFFFFFFFu;

struct Work {
  u8 win[kWinSize + kWinPad];
  u32 head3[1u << kHashBitsMax];  // absolute position + 1 of the newest 3-byte key, 0 none
  u32 prev3[kMaxDict];            // older position + 1 with the same key, by position % 4096
  u16 head2[1u << 16];            // (absolute position + 1) mod 65536 of each 2-byte key
  u32 cost[kSeg + 1];             // shortest-path cost (bits) to each position of a segment
  u16 step_len[kSeg + 1];         // how that position is reached: 1 literal, else copy
  u16 step_dist[kSeg + 1];
  u16 path_len[kSeg];
  u16 path_dist[kSeg];
  u8 out[kOutSize + 16];
};

// Cost in bits of the flag, length code and extra bits of a copy of each length.
constexpr std::array<u8, kEndLength + 1> MakeLenCost() {
  std::array<u8, kEndLength + 1> c{};
  for (u32 l = kMinMatch; l <= kEndLength; ++l) {
    const u32 s = LengthSymbol(l);
    c[l] = static_cast<u8>(1 + kLenBits[s] + kLenExtra[s]);
  }
  return c;
}
constexpr auto kLenCost = MakeLenCost();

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

inline u32 MatchLength(const u8* a, const u8* b, u32 max) {
  u32 n = 0;
  while (n + 8 <= max) {
    const u64 x = Load64(a + n) ^ Load64(b + n);
    if (x != 0) return n + static_cast<u32>(__builtin_ctzll(x) >> 3);
    n += 8;
  }
  while (n < max && a[n] == b[n]) ++n;
  return n;
}

class Encoder {
 public:
  Encoder(Work* w, ReadFn read, WriteFn write, void* param, u32 dict_size)
      : w_(w), read_(read), write_(write), param_(param), dict_(dict_size), low_bits_(DictCode(dict_size)) {}

  u32 Run();

 private:
  void Fill();
  void Slide(u32 i);
  void Insert(u32 i);
  u32 FindMatches(u32 i, u32 max_len, u32* d2, u32* lens, u32* dists);
  u32 Segment(u32 s, u32 e);
  void EmitPath(u32 s, u32 e);
  void EmitLength(u32 len);
  void EmitCopy(u32 len, u32 dist);
  void EmitLiteral(u8 c) { Put(static_cast<u32>(c) << 1, kLiteralCost); }
  void Put(u32 v, u32 n) {
    acc_ |= static_cast<u64>(v) << nbits_;
    nbits_ += n;
    if (nbits_ >= 32) {
      std::memcpy(w_->out + out_pos_, &acc_, 4);
      out_pos_ += 4;
      acc_ >>= 32;
      nbits_ -= 32;
      if (out_pos_ >= kOutSize) Flush();
    }
  }
  void Flush() {
    if (out_pos_ != 0 && !aborted_ && !write_(w_->out, out_pos_, param_)) aborted_ = true;
    out_pos_ = 0;
  }
  u32 DistCost(u32 dist, u32 low) const { return kDistBits[(dist - 1) >> low] + low; }

  Work* w_;
  ReadFn read_;
  WriteFn write_;
  void* param_;
  u32 dict_;
  u32 low_bits_;
  u32 hash_shift_ = 32 - kHashBitsMax;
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

inline void Encoder::Insert(u32 i) {
  const u8* p = w_->win + i;
  const u32 abs1 = base_ + i + 1;
  const u32 h = ((Load32(p) & 0xFFFFFF) * 2654435761u) >> hash_shift_;
  w_->prev3[(abs1 - 1) & (kMaxDict - 1)] = w_->head3[h];
  w_->head3[h] = abs1;
  w_->head2[p[0] | (p[1] << 8)] = static_cast<u16>(abs1);
}

// Lists the copies available at i: *d2 the nearest length-2 distance (0 none), and pairs
// (lens[k], dists[k]) of strictly growing lengths >= 3, each from the nearest position
// giving that length. Returns the number of pairs.
u32 Encoder::FindMatches(u32 i, u32 max_len, u32* d2, u32* lens, u32* dists) {
  const u8* p = w_->win + i;
  const u32 abs1 = base_ + i + 1;
  *d2 = 0;
  const u32 d = static_cast<u16>(abs1 - w_->head2[p[0] | (p[1] << 8)]);
  if (d != 0 && d <= kLen2MaxDist && d <= i && p[-static_cast<s32>(d)] == p[0] &&
      p[1 - static_cast<s32>(d)] == p[1]) {
    *d2 = d;
  }
  if (max_len < 3) return 0;
  const u32 max_dist = std::min(dict_, i);
  const u32 h = ((Load32(p) & 0xFFFFFF) * 2654435761u) >> hash_shift_;
  u32 cand = w_->head3[h];
  u32 best = 2;
  u32 n = 0;
  u32 last_dist = 0;
  for (u32 depth = kChainDepth; depth != 0; --depth) {
    const u32 dist = abs1 - cand;
    if (dist <= last_dist || dist > max_dist) break;
    last_dist = dist;
    const u8* c = p - dist;
    if (c[best] == p[best]) {
      const u32 len = MatchLength(c, p, max_len);
      if (len > best) {
        best = len;
        lens[n] = len;
        dists[n] = dist;
        ++n;
        if (len >= max_len || len >= kNiceLength) break;
      }
    }
    cand = w_->prev3[(cand - 1) & (kMaxDict - 1)];
  }
  if (*d2 == 0 && n != 0 && dists[0] <= kLen2MaxDist) *d2 = dists[0];
  return n;
}

void Encoder::EmitLength(u32 len) {
  const u32 s = LengthSymbol(len);
  Put(1u | (static_cast<u32>(kLenCode[s]) << 1) | ((len - kLenBase[s]) << (1 + kLenBits[s])),
      1 + kLenBits[s] + kLenExtra[s]);
}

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
    const u32 len = w_->step_len[k];
    w_->path_len[n] = static_cast<u16>(len);
    w_->path_dist[n] = w_->step_dist[k];
    ++n;
    k -= len;
  }
  u32 i = s;
  while (n != 0) {
    --n;
    const u32 len = w_->path_len[n];
    if (len == 1) {
      EmitLiteral(w_->win[i]);
    } else {
      EmitCopy(len, w_->path_dist[n]);
    }
    i += len;
  }
}

// Parses positions s..e (window indexes); returns where the next segment starts.
u32 Encoder::Segment(u32 s, u32 e) {
  u32* const cost = w_->cost;
  u16* const step_len = w_->step_len;
  u16* const step_dist = w_->step_dist;
  u32 lens[kChainDepth];
  u32 dists[kChainDepth];
  cost[0] = 0;
  u32 reach = 0;  // cost[0..reach] are set
  for (u32 i = s; i < e; ++i) {
    const u32 k = i - s;
    const u32 max_len = std::min(kMaxMatch, e - i);
    u32 d2 = 0;
    u32 n = 0;
    if (max_len >= 2) n = FindMatches(i, max_len, &d2, lens, dists);
    if (i + 2 < filled_) Insert(i);
    if (n != 0 && lens[n - 1] >= kNiceLength) {
      EmitPath(s, i);
      const u32 len = lens[n - 1];
      EmitCopy(len, dists[n - 1]);
      for (u32 j = i + 1; j < i + len; ++j) {
        if (j + 2 < filled_) Insert(j);
      }
      return i + len;
    }
    const u32 top = n != 0 ? k + lens[n - 1] : k + (d2 != 0 ? 2 : 1);
    while (reach < top) cost[++reach] = kInfinity;
    const u32 c = cost[k];
    if (c + kLiteralCost < cost[k + 1]) {
      cost[k + 1] = c + kLiteralCost;
      step_len[k + 1] = 1;
    }
    if (d2 != 0) {
      const u32 c2 = c + kLenCost[2] + DistCost(d2, 2);
      if (c2 < cost[k + 2]) {
        cost[k + 2] = c2;
        step_len[k + 2] = 2;
        step_dist[k + 2] = static_cast<u16>(d2);
      }
    }
    u32 len = 3;
    for (u32 m = 0; m < n; ++m) {
      const u32 dist = dists[m];
      const u32 cd = c + DistCost(dist, low_bits_);
      for (; len <= lens[m]; ++len) {
        const u32 cl = cd + kLenCost[len];
        if (cl < cost[k + len]) {
          cost[k + len] = cl;
          step_len[k + len] = static_cast<u16>(len);
          step_dist[k + len] = static_cast<u16>(dist);
        }
      }
    }
  }
  EmitPath(s, e);
  return e;
}

u32 Encoder::Run() {
  Fill();
  // Small inputs need only a small key table (and its clearing costs less).
  if (eof_) {
    u32 bits = 10;
    while (bits < kHashBitsMax && (1u << bits) < filled_) ++bits;
    hash_shift_ = 32 - bits;
  }
  std::memset(w_->head3, 0, sizeof(u32) << (32 - hash_shift_));
  std::memset(w_->head2, 0, sizeof w_->head2);
  std::memset(w_->prev3, 0, sizeof w_->prev3);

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
  while (nbits_ != 0) {
    w_->out[out_pos_++] = static_cast<u8>(acc_);
    acc_ >>= 8;
    nbits_ = nbits_ > 8 ? nbits_ - 8 : 0;
  }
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
