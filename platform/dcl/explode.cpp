// The decoder: a 64-bit bit buffer refilled eight bytes at a time, one table look-up per
// Huffman code (a short copy length with its extra bits in one), and copies that move 16
// or 8 bytes at a time when the distance allows.
// The same token loop serves the streaming and the memory-to-memory forms; only where the
// input comes from and what happens when the output area is full differ.
#include <cstring>

#include "platform/base/le.h"
#include "platform/dcl/dcl.h"
#include "platform/dcl/dcl_tables.h"

namespace platform::dcl {

using namespace detail;

namespace {

constexpr u32 kInBufSize = 16 * 1024;   // streaming input buffer
constexpr u32 kOutChunk = 32 * 1024;    // output handed to the write callback at a time
constexpr u32 kCopySlack = 16;          // a wide copy may write this far past its end
constexpr u32 kOutBufSize = kMaxDict + kOutChunk + kCopySlack;
// The longest token: the flag, the longest length code and its extra bits, the longest
// distance code and the largest dictionary's low distance bits.
constexpr u32 kMaxTokenBits = 1 + kLenPeekBits + 8 + kDistPeekBits + 6;

struct LenEntry {
  u16 base;
  u8 code_bits;
  u8 extra_bits;
};
struct DistEntry {
  u8 symbol;
  u8 code_bits;
};

constexpr std::array<LenEntry, 1u << kLenPeekBits> MakeLenTable() {
  std::array<LenEntry, 1u << kLenPeekBits> t{};
  for (u32 s = 0; s < kLenSymbols; ++s) {
    for (u32 i = kLenCode[s]; i < t.size(); i += 1u << kLenBits[s]) {
      t[i] = {kLenBase[s], kLenBits[s], kLenExtra[s]};
    }
  }
  return t;
}
constexpr std::array<DistEntry, 1u << kDistPeekBits> MakeDistTable() {
  std::array<DistEntry, 1u << kDistPeekBits> t{};
  for (u32 s = 0; s < kDistSymbols; ++s) {
    for (u32 i = kDistCode[s]; i < t.size(); i += 1u << kDistBits[s]) {
      t[i] = {static_cast<u8>(s), kDistBits[s]};
    }
  }
  return t;
}
constexpr auto kLenTable = MakeLenTable();

// Whole copy lengths (code and extra bits) read with one look-up of the 8 stream bits after
// the flag: every length code up to 23 fits them. `used` counts the flag too; 0 marks a
// longer code, read through kLenTable.
struct CopyLenEntry {
  u16 len;
  u8 used;
};
constexpr u32 kCopyLenBits = 8;
constexpr std::array<CopyLenEntry, 1u << kCopyLenBits> MakeCopyLenTable() {
  std::array<CopyLenEntry, 1u << kCopyLenBits> t{};
  for (u32 s = 0; s < kLenSymbols; ++s) {
    const u32 n = kLenBits[s] + kLenExtra[s];
    if (n > kCopyLenBits) continue;
    for (u32 extra = 0; extra < (1u << kLenExtra[s]); ++extra) {
      const u32 code = kLenCode[s] | (extra << kLenBits[s]);
      for (u32 i = code; i < t.size(); i += 1u << n) {
        t[i] = {static_cast<u16>(kLenBase[s] + extra), static_cast<u8>(1 + n)};
      }
    }
  }
  return t;
}
constexpr auto kCopyLenTable = MakeCopyLenTable();
constexpr auto kDistTable = MakeDistTable();

// Input bits. `count` valid bits sit at the bottom of `bits`; bits above them are either
// zero or the next input byte's own bits, so a peek past the end of the input reads zeros
// and a token is known to be truncated when it needs more bits than `count`.
struct BitIn {
  u64 bits = 0;
  s32 count = 0;
  const u8* p = nullptr;
  const u8* end = nullptr;
  // Streaming form only: where more input comes from.
  ReadFn read = nullptr;
  void* param = nullptr;
  u8* buf = nullptr;
  bool eof = true;
};

inline u64 Load64(const u8* p) {
  u64 v;
  std::memcpy(&v, p, 8);
  return v;  // little-endian host (x86-64)
}

// Pulls more input from the read callback once fewer than 8 bytes are buffered.
void FetchMore(BitIn& in) {
  while (!in.eof && in.end - in.p < 8) {
    const size_t rest = static_cast<size_t>(in.end - in.p);
    std::memmove(in.buf, in.p, rest);
    const u32 want = static_cast<u32>(kInBufSize - rest);
    u32 got = in.read(in.buf + rest, want, in.param);
    if (got > want) got = want;  // a callback that claims more than it was asked for
    if (got == 0) in.eof = true;
    in.p = in.buf;
    in.end = in.buf + rest + got;
  }
}

inline void Refill(BitIn& in) {
  if (in.end - in.p < 8) {
    if (!in.eof) FetchMore(in);
    if (in.end - in.p < 8) {
      while (in.count <= 56 && in.p < in.end) {
        in.bits |= static_cast<u64>(*in.p++) << in.count;
        in.count += 8;
      }
      return;
    }
  }
  in.bits |= Load64(in.p) << in.count;
  in.p += (63 - in.count) >> 3;
  in.count |= 56;
}

enum class Run { kEnd, kFull, kBad };

// Copies `len` bytes from `dist` back. Wide moves may write up to kCopySlack bytes past the
// end when `wide` is set.
inline void CopyMatch(u8* d, u32 dist, u32 len, bool wide) {
  const u8* s = d - dist;
  u8* const e = d + len;
  if (wide && (dist >= 16 || dist >= len)) {
    // Each 16-byte step is loaded whole before it is stored. The bytes it needs lie before
    // the ones it writes: all 16 when the distance is 16 or more; otherwise the copy is one
    // step and its first len bytes come from before it (the rest is slack, written again).
    do {
      u8 t[16];
      std::memcpy(t, s, 16);
      std::memcpy(d, t, 16);
      d += 16;
      s += 16;
    } while (d < e);
  } else if (wide && dist >= 8) {
    do {
      std::memcpy(d, s, 8);
      d += 8;
      s += 8;
    } while (d < e);
  } else if (dist == 1) {
    std::memset(d, *s, len);
  } else {
    while (d < e) *d++ = *s++;
  }
}

// Decodes tokens into out[pos..limit). out[0..pos) is the history copies may reach.
// Wide copies are used while the copy ends at or before wide_limit. Returns kEnd after
// the end marker, kFull (token not consumed) when the next token does not fit, kBad on a
// truncated stream or a distance before the start of the history. The bit buffer lives in
// locals while tokens are decoded: kept in `in`, every byte written to the output could
// be the buffer itself as far as the compiler knows, and it would go back to memory after
// every token.
Run DecodeTokens(BitIn& in, u32 dict_bits, u8* out, size_t& pos_io, size_t limit, size_t wide_limit) {
  size_t pos = pos_io;
  u64 bits = in.bits;
  s32 count = in.count;
  const u8* p = in.p;
  const u8* end = in.end;
  auto refill = [&] {
    if (end - p < 8) {
      if (!in.eof) {
        in.p = p, in.end = end;
        FetchMore(in);
        p = in.p, end = in.end;
      }
      if (end - p < 8) {
        while (count <= 56 && p < end) {
          bits |= static_cast<u64>(*p++) << count;
          count += 8;
        }
        return;
      }
    }
    bits |= Load64(p) << count;
    p += (63 - count) >> 3;
    count |= 56;
  };
  Run result;
  for (;;) {
    // A refill leaves at least 56 bits unless the input ends; the longest token takes 30.
    if (count < static_cast<s32>(kMaxTokenBits)) refill();
    const u64 b = bits;
    if ((b & 1) == 0) {
      if (count < 9) {
        result = Run::kBad;
        break;
      }
      if (pos >= limit) {
        result = Run::kFull;
        break;
      }
      out[pos++] = static_cast<u8>(b >> 1);
      // Literals come in runs: a second one goes with the first.
      if ((b & 0x200) == 0 && count >= 18 && pos < limit) {
        out[pos++] = static_cast<u8>(b >> 10);
        bits >>= 18;
        count -= 18;
        continue;
      }
      bits >>= 9;
      count -= 9;
      continue;
    }
    const CopyLenEntry ce = kCopyLenTable[(b >> 1) & ((1u << kCopyLenBits) - 1)];
    u32 len = ce.len;
    u32 used = ce.used;
    if (used == 0) {
      const LenEntry le = kLenTable[(b >> 1) & ((1u << kLenPeekBits) - 1)];
      used = 1 + le.code_bits;
      len = le.base + static_cast<u32>((b >> used) & ((1u << le.extra_bits) - 1));
      used += le.extra_bits;
    }
    if (len == kEndLength) {
      result = count < static_cast<s32>(used) ? Run::kBad : Run::kEnd;
      bits >>= used;
      count -= static_cast<s32>(used);
      break;
    }
    const DistEntry de = kDistTable[(b >> used) & ((1u << kDistPeekBits) - 1)];
    used += de.code_bits;
    const u32 low_bits = len == 2 ? 2 : dict_bits;
    const u32 dist = ((static_cast<u32>(de.symbol) << low_bits) |
                      static_cast<u32>((b >> used) & ((1u << low_bits) - 1))) + 1;
    used += low_bits;
    if (count < static_cast<s32>(used) || dist > pos) {
      result = Run::kBad;
      break;
    }
    if (pos + len > limit) {
      result = Run::kFull;
      break;
    }
    bits >>= used;
    count -= static_cast<s32>(used);
    CopyMatch(out + pos, dist, len, pos + len <= wide_limit);
    pos += len;
  }
  in.bits = bits, in.count = count, in.p = p, in.end = end;
  pos_io = pos;
  return result;
}

// Reads the two header bytes; returns CMP_NO_ERROR and the number of low distance bits.
u32 ReadHeader(BitIn& in, u32* dict_bits) {
  Refill(in);
  if (in.count < 16) return CMP_BAD_DATA;
  const u32 mode = static_cast<u32>(in.bits & 0xFF);
  const u32 code = static_cast<u32>((in.bits >> 8) & 0xFF);
  in.bits >>= 16;
  in.count -= 16;
  if (mode != CMP_BINARY) return CMP_INVALID_MODE;
  if (code < 4 || code > 6) return CMP_INVALID_DICTSIZE;
  *dict_bits = code;
  return CMP_NO_ERROR;
}

}  // namespace

const size_t kExplodeWorkSize = kInBufSize + kOutBufSize;

u32 Explode(ReadFn read, WriteFn write, u8* work, void* param) {
  if (read == nullptr || write == nullptr || work == nullptr) return CMP_BAD_DATA;
  BitIn in;
  in.read = read;
  in.param = param;
  in.buf = work;
  in.p = in.end = work;
  in.eof = false;
  u8* const out = work + kInBufSize;

  u32 dict_bits = 0;
  const u32 err = ReadHeader(in, &dict_bits);
  if (err != CMP_NO_ERROR) return err;

  const size_t limit = kMaxDict + kOutChunk;
  size_t pos = 0;
  size_t flushed = 0;
  for (;;) {
    const Run r = DecodeTokens(in, dict_bits, out, pos, limit, limit);
    if (r == Run::kBad) return CMP_BAD_DATA;
    if (pos > flushed && !write(out + flushed, static_cast<u32>(pos - flushed), param)) return CMP_ABORT;
    if (r == Run::kEnd) return CMP_NO_ERROR;
    // Full: keep the last dictionary's worth of history at the front.
    const size_t keep = pos < kMaxDict ? pos : kMaxDict;
    std::memmove(out, out + pos - keep, keep);
    pos = flushed = keep;
  }
}

u32 ExplodeBuffer(const u8* in_data, size_t in_size, u8* out, size_t out_cap, size_t* out_size) {
  if (out_size != nullptr) *out_size = 0;
  if (in_data == nullptr && in_size != 0) return CMP_BAD_DATA;
  BitIn in;
  in.p = in_data;
  in.end = in_data + in_size;
  u32 dict_bits = 0;
  const u32 err = ReadHeader(in, &dict_bits);
  if (err != CMP_NO_ERROR) return err;
  size_t pos = 0;
  const size_t wide_limit = out_cap > kCopySlack ? out_cap - kCopySlack : 0;
  const Run r = DecodeTokens(in, dict_bits, out, pos, out_cap, wide_limit);
  if (r == Run::kBad) return CMP_BAD_DATA;
  if (r == Run::kFull) return CMP_ABORT;
  if (out_size != nullptr) *out_size = pos;
  return CMP_NO_ERROR;
}

}  // namespace platform::dcl
