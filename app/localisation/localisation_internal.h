// The localisation table and its parser, for the loader and the tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/types.h"

struct LOC_SECTION {
  std::u16string name;                // brackets included, as written in the file
  std::vector<std::u16string> values;  // in file order
};

// Open addressing over UTF-16 units: h = sum of u[k] x (L + 1 + k), start at h & mask, step
// (h >> 1) | 1, at most as many probes as slots; names compared without case; empty slots
// do not end a search. Doubles when the count reaches three quarters of the slots.
struct LOC_TABLE {
  std::vector<LOC_SECTION*> slots;
  u32 mask = 0;
  u32 count = 0;
};

LOC_TABLE* LocTableCreate(u32 slots);  // slots: a power of two
void LocTableFree(LOC_TABLE* t);
void LocTableInsert(LOC_TABLE* t, LOC_SECTION* s);  // the table takes ownership
const LOC_SECTION* LocTableFind(const LOC_TABLE* t, std::u16string_view bracketed_name);
u32 LocHash(std::u16string_view name);

// Line rules.
bool LocHasAlnum(std::u16string_view line);
bool LocIsSectionLine(std::u16string_view line);
bool LocIsValueLine(std::u16string_view line);
std::u16string LocSectionName(std::u16string_view line);  // "[" to "]" inclusive
std::u16string LocValue(std::u16string_view line);

// Parses a whole file's units (the first unit, the byte-order mark, is skipped) into t.
void LocParse(std::u16string_view text, LOC_TABLE* t);
// The units of a little-endian file: an odd last byte is dropped.
std::u16string LocUnitsFromBytes(const u8* data, size_t size);
