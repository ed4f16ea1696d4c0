// Fixed-width scalar types and the few Win32-shaped records and result codes that the
// game, the engine and every platform stand-in share. Only what the program really uses
// lives here; each stand-in keeps its own codes in its own header.
#pragma once

#include <cstddef>
#include <cstdint>

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;
using s8 = std::int8_t;
using s16 = std::int16_t;
using s32 = std::int32_t;
using s64 = std::int64_t;

// The platform's word sizes as the program uses them: 32 bits whatever the host.
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using BOOL = std::int32_t;
using LONG = std::int32_t;
using UINT = std::uint32_t;
using HRESULT = std::int32_t;
using COLORREF = std::uint32_t;  // 0x00BBGGRR

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

constexpr COLORREF RGB(u8 r, u8 g, u8 b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}

struct POINT {
  s32 x = 0;
  s32 y = 0;
};

struct SIZE {
  s32 cx = 0;
  s32 cy = 0;
};

struct RECT {
  s32 left = 0;
  s32 top = 0;
  s32 right = 0;
  s32 bottom = 0;
};

// The main window. Opaque outside platform/window; null means "no window".
struct PlatformWindow;
using HWND = PlatformWindow*;
