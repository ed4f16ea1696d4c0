// The characters' fuzzers read their input in order through this: bytes, little-endian words
// and longs, any float (NaN and infinities included) and a signed byte scaled; missing bytes
// read as 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

struct Reader {
  const uint8_t* data;
  size_t size, at = 0;
  bool More() const { return at < size; }
  uint8_t Byte() { return at < size ? data[at++] : 0; }
  uint16_t Word() { return static_cast<uint16_t>(Byte() | (Byte() << 8)); }
  uint32_t Long() { return Word() | (static_cast<uint32_t>(Word()) << 16); }
  float Real() {
    const uint32_t bits = Long();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }
  // A signed byte times the scale.
  float Signed(float scale = 8.0f) { return static_cast<float>(static_cast<int8_t>(Byte())) * scale; }
};
