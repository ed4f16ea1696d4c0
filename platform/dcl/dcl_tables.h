// Internal to platform/dcl: the fixed codes of the implode stream, shared by the encoder
// and the decoder so that both read the same numbers.
//
// The two Huffman codes are canonical (codes in order of increasing length, then of
// symbol) and go into the stream inverted, most significant bit first. The bit stream is
// read least significant bit first, so every code below is kept as the value a reader
// sees when it peeks `bits` stream bits into an integer (first bit in bit 0).
#pragma once

#include <array>

#include "platform/base/types.h"

namespace platform::dcl::detail {

constexpr u32 kMinMatch = 2;
constexpr u32 kMaxMatch = 518;
constexpr u32 kEndLength = 519;  // length symbol 15 with every extra bit set
constexpr u32 kMaxDict = 4096;
constexpr u32 kLen2MaxDist = 256;  // length-2 copies carry only 2 low distance bits

constexpr u32 kLenSymbols = 16;
constexpr u32 kDistSymbols = 64;
constexpr u32 kLenPeekBits = 7;   // longest length code
constexpr u32 kDistPeekBits = 8;  // longest distance code

constexpr std::array<u16, kLenSymbols> kLenBase = {3, 2, 4, 5, 6, 7, 8, 9, 10, 12, 16, 24, 40, 72, 136, 264};
constexpr std::array<u8, kLenSymbols> kLenExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
constexpr std::array<u8, kLenSymbols> kLenBits = {2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 7, 7};

constexpr std::array<u8, kDistSymbols> MakeDistBits() {
  std::array<u8, kDistSymbols> b{};
  for (u32 s = 0; s < kDistSymbols; ++s) {
    b[s] = s == 0 ? 2 : s <= 2 ? 4 : s <= 6 ? 5 : s <= 21 ? 6 : s <= 47 ? 7 : 8;
  }
  return b;
}
constexpr std::array<u8, kDistSymbols> kDistBits = MakeDistBits();

// Stream-order codes of a canonical code with the given lengths (inverted, reversed).
template <size_t N>
constexpr std::array<u16, N> MakeStreamCodes(const std::array<u8, N>& lengths) {
  std::array<u16, N> out{};
  u32 code = 0;
  u32 prev_len = 0;
  bool first = true;
  for (u32 len = 1; len <= 16; ++len) {
    for (size_t s = 0; s < N; ++s) {
      if (lengths[s] != len) continue;
      if (first) {
        first = false;
      } else {
        code = (code + 1) << (len - prev_len);
      }
      prev_len = len;
      const u32 inverted = ~code & ((1u << len) - 1);
      u32 reversed = 0;
      for (u32 b = 0; b < len; ++b) reversed |= ((inverted >> b) & 1u) << (len - 1 - b);
      out[s] = static_cast<u16>(reversed);
    }
  }
  return out;
}
constexpr std::array<u16, kLenSymbols> kLenCode = MakeStreamCodes(kLenBits);
constexpr std::array<u16, kDistSymbols> kDistCode = MakeStreamCodes(kDistBits);

// Length symbol of each copy length 2..519.
constexpr std::array<u8, kEndLength + 1> MakeLengthSymbols() {
  std::array<u8, kEndLength + 1> t{};
  for (u32 s = 0; s < kLenSymbols; ++s) {
    for (u32 l = kLenBase[s]; l < kLenBase[s] + (1u << kLenExtra[s]); ++l) t[l] = static_cast<u8>(s);
  }
  return t;
}
constexpr std::array<u8, kEndLength + 1> kLengthSymbol = MakeLengthSymbols();

// Dictionary size code of the header (4, 5, 6) for 1024/2048/4096; 0 for any other size.
constexpr u32 DictCode(u32 dict_size) {
  return dict_size == 1024 ? 4 : dict_size == 2048 ? 5 : dict_size == 4096 ? 6 : 0;
}

}  // namespace platform::dcl::detail
