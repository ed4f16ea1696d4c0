// Inputs for the codec's tests and benchmark, made from a seed: text, game-like binary
// records, random bytes, zero runs and copies at the codec's largest distance and length.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"

namespace dcl_fixtures {

// Small deterministic generator (the tests must not depend on the C library's).
class Rng {
 public:
  explicit Rng(u64 seed) : s_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  u32 Next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 7;
    s_ ^= s_ << 17;
    return static_cast<u32>(s_ >> 11);
  }
  u32 Below(u32 n) { return n == 0 ? 0 : Next() % n; }

 private:
  u64 s_;
};

inline std::vector<u8> Random(size_t n, u64 seed) {
  Rng r(seed);
  std::vector<u8> v(n);
  for (auto& b : v) b = static_cast<u8>(r.Next());
  return v;
}

inline std::vector<u8> Zeros(size_t n) { return std::vector<u8>(n, 0); }

// English-like prose: a vocabulary of made-up words picked with a skewed frequency,
// sentences, punctuation and line breaks.
inline std::vector<u8> Text(size_t n, u64 seed) {
  Rng r(seed);
  static const char* const kSyl[] = {"an", "or", "the", "ka", "mi", "ven", "tor", "el", "is", "ra",
                                     "dun", "gar", "lo", "sha", "qu", "est", "in", "ul", "ber", "to"};
  std::vector<std::string> words;
  for (int i = 0; i < 400; ++i) {
    std::string w;
    const u32 parts = 1 + r.Below(3);
    for (u32 k = 0; k < parts; ++k) w += kSyl[r.Below(20)];
    words.push_back(w);
  }
  std::vector<u8> v;
  v.reserve(n + 64);
  bool start = true;
  while (v.size() < n) {
    // Skewed pick: small indexes much more often.
    const u32 a = r.Below(400);
    const u32 idx = (a * r.Below(400)) / 400;
    std::string w = words[idx];
    if (start) w[0] = static_cast<char>(w[0] - 'a' + 'A');
    start = false;
    v.insert(v.end(), w.begin(), w.end());
    const u32 p = r.Below(100);
    if (p < 8) {
      v.push_back('.');
      start = true;
    } else if (p < 12) {
      v.push_back(',');
    }
    v.push_back(r.Below(14) == 0 ? '\n' : ' ');
  }
  v.resize(n);
  return v;
}

// Arrays of fixed-size little-endian records as the game writes them: ids, counters,
// floats that change slowly, short names, flags and padding.
inline std::vector<u8> Records(size_t n, u64 seed) {
  Rng r(seed);
  static const char* const kNames[] = {"torch", "goblin_lord", "chest", "door_wood", "rat", "key_iron",
                                       "lamp", "potion_red", "shield", "guard"};
  std::vector<u8> v;
  v.reserve(n + 128);
  u32 id = 1000;
  float x = 100.f, y = 20.f, z = -300.f;
  while (v.size() < n) {
    u8 rec[64] = {};
    auto put32 = [&](int off, u32 val) {
      for (int k = 0; k < 4; ++k) rec[off + k] = static_cast<u8>(val >> (8 * k));
    };
    auto putf = [&](int off, float f) {
      u32 bits;
      static_assert(sizeof bits == sizeof f);
      __builtin_memcpy(&bits, &f, 4);
      put32(off, bits);
    };
    put32(0, id++);
    put32(4, r.Below(4) == 0 ? r.Below(100) : 0);
    x += static_cast<float>(r.Below(200)) / 10.f - 10.f;
    y += static_cast<float>(r.Below(3)) - 1.f;
    z += static_cast<float>(r.Below(100)) / 10.f - 5.f;
    putf(8, x);
    putf(12, y);
    putf(16, z);
    put32(20, 0x3F800000u);  // 1.0f
    const char* name = kNames[r.Below(10)];
    for (int k = 0; name[k] != 0 && k < 31; ++k) rec[24 + k] = static_cast<u8>(name[k]);
    put32(56, r.Below(8) == 0 ? 0x11u : 0x01u);
    put32(60, 0xFFFFFFFFu);
    v.insert(v.end(), rec, rec + sizeof rec);
  }
  v.resize(n);
  return v;
}

// Random bytes followed by copies that only the farthest distance and the longest length
// reach: a block of `dict` random bytes repeated, so every copy is exactly `dict` back.
inline std::vector<u8> FarCopies(size_t n, u32 dict, u64 seed) {
  std::vector<u8> v = Random(dict, seed);
  v.reserve(n);
  while (v.size() < n) v.push_back(v[v.size() - dict]);
  v.resize(n);
  return v;
}

// A block of random bytes repeated, each time after a decoy that shares only the block's
// first bytes: the nearest position with a long shared prefix is the decoy's, and only the
// block's previous copy, farther back, gives the whole block in one copy.
inline std::vector<u8> DecoyCopies(size_t n, u64 seed) {
  Rng r(seed);
  const std::vector<u8> block = Random(200, seed + 1);
  std::vector<u8> v(block);
  while (v.size() < n) {
    v.insert(v.end(), block.begin(), block.begin() + 18);
    for (int k = 0; k < 50; ++k) v.push_back(static_cast<u8>(r.Next()));
    v.insert(v.end(), block.begin(), block.end());
  }
  v.resize(n);
  return v;
}

}  // namespace dcl_fixtures
