// The fuzzers' reader of their input: bytes in order, 0 once the input is used up.
#pragma once

#include <cstddef>
#include <cstdint>

struct Bytes {
  const uint8_t* data;
  size_t size, at = 0;
  bool More() const { return at < size; }
  uint8_t Byte() { return at < size ? data[at++] : 0; }
  // A signed byte times the scale.
  float Signed(float scale = 8.0f) { return static_cast<float>(static_cast<int8_t>(Byte())) * scale; }
};
