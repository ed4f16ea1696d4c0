// Inputs shaped like the real files the codec meets, made from a seed: a C header of
// constants and prototypes, a program (headers, machine code, symbol names, tables), an
// outline font, a sound and a manual page in its markup. Not the files themselves: their
// kinds of repetition (long shared prefixes and runs of spaces, short repeated opcodes,
// small varying numbers, smooth samples, markup words).
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "tests/platform/dcl/dcl_fixtures.h"

namespace dcl_fixtures {

namespace real_detail {
inline const char* Pick(Rng& r, std::initializer_list<const char*> words) {
  return words.begin()[r.Below(static_cast<u32>(words.size()))];
}
inline std::string Hex(u32 v, int digits) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string s;
  for (int i = digits - 1; i >= 0; --i) s += kDigits[(v >> (4 * i)) & 15];
  return s;
}
inline std::string Name(Rng& r) {
  std::string s = Pick(r, {"TEXTURE", "COMPRESSED", "FRAMEBUFFER", "VERTEX", "PROGRAM", "SAMPLER", "BUFFER"});
  for (u32 k = 0, n = 1 + r.Below(3); k < n; ++k)
    s += std::string("_") + Pick(r, {"RGBA", "ATTRIB", "BINDING", "FORMAT", "LEVEL", "ARRAY", "OBJECT", "MODE"});
  return s;
}
}  // namespace real_detail

// #define lines padded to a column, typedefs of function pointers and prototypes.
inline std::vector<u8> CHeader(size_t n, u64 seed) {
  using namespace real_detail;
  Rng r(seed);
  std::string s = "#ifndef HEADER_H\n#define HEADER_H\n\n";
  u32 value = 0x8000;
  while (s.size() < n) {
    if (r.Below(6) != 0) {
      std::string line = "#define GL_" + Name(r) + Pick(r, {"", "_EXT", "_ARB"});
      line.resize(std::max<size_t>(line.size() + 1, 56), ' ');
      s += line + "0x" + Hex(value += 1 + r.Below(3), 4) + "\n";
    } else {
      const std::string f = Name(r);
      s += "typedef void (APIENTRYP PFNGL" + f + "PROC) (GLenum target, GLint level, const void *data);\n";
      s += "GLAPI void APIENTRY gl" + f + " (GLenum target, GLint level, const void *data);\n";
    }
  }
  s.resize(n);
  return {s.begin(), s.end()};
}

// An executable's shape: a header, code from a few hundred instruction patterns with
// varying offsets, a string table of symbol names, and tables of addresses.
inline std::vector<u8> Program(size_t n, u64 seed) {
  using namespace real_detail;
  Rng r(seed);
  std::vector<u8> v = {0x7F, 'E', 'L', 'F', 2, 1, 1, 0};
  v.resize(64, 0);
  std::vector<std::vector<u8>> ops;
  for (int i = 0; i < 300; ++i) {
    std::vector<u8> op(2 + r.Below(5));
    for (u8& b : op) b = static_cast<u8>(r.Below(4) == 0 ? r.Next() : 0x48 + r.Below(8));
    ops.push_back(op);
  }
  const size_t code_end = n * 6 / 10, names_end = n * 8 / 10;
  while (v.size() < code_end) {
    const std::vector<u8>& op = ops[r.Below(r.Below(2) ? 40 : 300)];
    v.insert(v.end(), op.begin(), op.end());
    if (r.Below(3) == 0) v.push_back(static_cast<u8>(r.Below(64) * 8));  // a small offset
  }
  while (v.size() < names_end) {
    const std::string s = std::string(Pick(r, {"_Z", "__", "str", "mem", "pthread_"})) + Name(r) + '\0';
    v.insert(v.end(), s.begin(), s.end());
  }
  u64 address = 0x401000;
  while (v.size() < n) {
    address += 8 * (1 + r.Below(16));
    for (int b = 0; b < 8; ++b) v.push_back(static_cast<u8>(address >> (8 * b)));
    for (int b = 0; b < 8; ++b) v.push_back(static_cast<u8>(b == 0 ? r.Below(40) : 0));
  }
  v.resize(n);
  return v;
}

// Glyph outlines: per glyph a small header, flags with runs, and coordinate deltas.
inline std::vector<u8> Font(size_t n, u64 seed) {
  Rng r(seed);
  std::vector<u8> v = {0, 1, 0, 0, 0, 16, 0x80, 0, 0, 3, 0, 0x70};
  while (v.size() < n) {
    const u32 points = 8 + r.Below(40);
    v.insert(v.end(), {0, static_cast<u8>(1 + r.Below(3)), 0, static_cast<u8>(r.Below(50)), 0x07,
                       static_cast<u8>(r.Below(256)), 0, static_cast<u8>(points)});
    for (u32 p = 0; p < points; ++p) v.push_back(static_cast<u8>(r.Below(4) == 0 ? 0x37 : 0x01 | (r.Below(2) << 4)));
    for (u32 p = 0; p < 2 * points; ++p) v.push_back(static_cast<u8>(r.Below(3) == 0 ? r.Next() : r.Below(24)));
  }
  v.resize(n);
  return v;
}

// A RIFF WAV: 16-bit mono samples of a few sines with a little noise.
inline std::vector<u8> Wave(size_t n, u64 seed) {
  Rng r(seed);
  std::vector<u8> v = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                       1, 0, 1, 0, 0x22, 0x56, 0, 0, 0x44, 0xAC, 0, 0, 2, 0, 16, 0, 'd', 'a', 't', 'a', 0, 0, 0, 0};
  for (size_t i = 0; v.size() < n; ++i) {
    const double t = static_cast<double>(i) / 22050.0;
    const double s = 9000 * std::sin(6.2831853 * 220 * t) + 3000 * std::sin(6.2831853 * 661 * t) +
                     static_cast<double>(r.Below(200)) - 100;
    const s16 w = static_cast<s16>(s);
    v.push_back(static_cast<u8>(w & 0xFF));
    v.push_back(static_cast<u8>((w >> 8) & 0xFF));
  }
  v.resize(n);
  return v;
}

// A manual page: section macros, bold and italic markup, option lists and prose.
inline std::vector<u8> Manual(size_t n, u64 seed) {
  using namespace real_detail;
  Rng r(seed);
  const std::vector<u8> prose = Text(n, seed + 1);
  std::string s = ".TH TOOL 1 \"2026\" \"Tools\"\n.SH NAME\ntool \\- does things\n";
  size_t at = 0;
  while (s.size() < n) {
    switch (r.Below(4)) {
      case 0:
        s += std::string(".SH ") + Pick(r, {"OPTIONS", "DESCRIPTION", "FILES", "SEE ALSO"}) + "\n";
        break;
      case 1:
        s += std::string(".TP\n\\fB\\-\\-") + Pick(r, {"verbose", "output", "format", "quiet"}) + "\\fR \\fI" +
             Pick(r, {"file", "mode", "level"}) + "\\fR\n";
        break;
      default: {
        const size_t len = 60 + r.Below(200);
        for (size_t k = 0; k < len && at < prose.size(); ++k) s += static_cast<char>(prose[at++]);
        s += "\n.PP\n";
      }
    }
  }
  s.resize(n);
  return {s.begin(), s.end()};
}

}  // namespace dcl_fixtures
