// The program's one random generator: whole numbers from 0 to 32767.
//
// Every subsystem draws from this single sequence (callers scale by 1/32767), so a seed
// fixes every random choice of a run. The sequence for a seed is the same on every machine
// and build. Before any Seed call the generator is seeded with 1. Thread-safe: each draw
// advances the shared state atomically, so concurrent draws never repeat a value of the
// sequence nor lose one (their order between threads is unspecified).
#pragma once

#include "platform/base/types.h"

namespace platform::random {

constexpr s32 kRandMax = 32767;

void Seed(u32 seed);

// The next value, 0 to kRandMax.
s32 Rand();

// Rand() / 32767 as a float, 0.0 to 1.0 inclusive.
float RandUnit();

}  // namespace platform::random
