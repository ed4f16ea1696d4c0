// The parameter types of window messages and the helpers that pack and unpack them, shared
// by the window layer and the application's message handling.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

constexpr WORD LOWORD(std::uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(std::uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
// Two 16-bit values in the low 32 bits, as a message parameter.
constexpr LPARAM MAKELPARAM(s32 low, s32 high) {
  return static_cast<LPARAM>(static_cast<u32>(static_cast<u16>(low)) | (static_cast<u32>(static_cast<u16>(high)) << 16));
}
// Signed client coordinates of a mouse or move message.
constexpr s32 GET_X_LPARAM(LPARAM lp) { return static_cast<s16>(LOWORD(static_cast<std::uintptr_t>(lp))); }
constexpr s32 GET_Y_LPARAM(LPARAM lp) { return static_cast<s16>(HIWORD(static_cast<std::uintptr_t>(lp))); }
