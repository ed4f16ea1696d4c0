// The runes' gestures and the symbol an object is given to draw in the air.
#include "game/magic/rune_symbols.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "app/base/game_clock.h"
#include "app/interactive/interactive_flags.h"
#include "app/interactive/interactive_table.h"
#include "app/math/angle.h"
#include "app/math/vector.h"
#include "game/objects/table/io_record.h"

namespace {

// Looks runes up in one fixed table, copies out their gesture digits or turns a digit into a
// stroke, and fills an object's symbol record from the same table. Requests by name go through
// Find and requests by id through a range check; both end in Give, which reuses or allocates the
// record held in symbol_draw. The object's pointer is the only state kept here, and clearing
// resets it to null so that a later request starts afresh.
struct RUNE {
  const char* name;
  const char* gesture;
  s8 column, row;
};
// The position in the table is the rune id that Find returns and Give stores, so OMBRA has to stay
// at 20. The longest gesture, COMUNICATUM's 19 digits, needs 20 bytes with its terminator.
constexpr RUNE kRunes[RUNE_NAME_COUNT] = {
    {"AAM", "6666", 0, 2},          {"NHI", "4444", 4, 2},
    {"MEGA", "88888", 2, 4},        {"YOK", "222226666888", 0, 0},
    {"TAAR", "666222666", 0, 1},    {"KAOM", "44122366", 3, 0},
    {"VITAE", "66666888", 0, 2},    {"VISTA", "333111", 1, 0},
    {"STREGUM", "8888833338888", 0, 4}, {"MORTE", "66666222", 0, 2},
    {"COSUM", "66666222244448888", 0, 2}, {"COMUNICATUM", "6666622244442226666", 0, 0},
    {"MOVIS", "666611116666", 0, 0}, {"TEMPUS", "88886662226668866", 0, 4},
    {"FOLGORA", "99993333", 0, 3},  {"SPACIUM", "44444222266688", 4, 0},
    {"TERA", "99922266", 0, 3},     {"CETRIUS", "33388886666", 0, 1},
    {"RHAA", "22222", 2, 0},        {"FRIDD", "888886662222", 0, 4},
    {"OMBRA", "22666772222", 0, 0},
};

s32 Find(const char* name) {
  if (!name) return -1;
  for (s32 i = 0; i < RUNE_NAME_COUNT; ++i)
    if (std::strcmp(kRunes[i].name, name) == 0) return i;
  return -1;
}

void Give(IO_RECORD* io, s32 rune, float duration) {
  // With a null pointer realloc allocates, otherwise it reuses the earlier symbol's block. On
  // failure the old block is still valid and still owned by the object, hence the separate pointer
  // until success is known.
  void* grown = std::realloc(io->symbol_draw, sizeof(SYMBOL_DRAW));
  if (!grown) return;
  // Restores the field defaults over whatever the old block held; elapsed returns to 0 and the
  // gesture is all zeros, so the bounded copy below stays terminated.
  SYMBOL_DRAW* s = new (grown) SYMBOL_DRAW{};
  io->symbol_draw = s;
  const RUNE& r = kRunes[rune];
  // Held to the record's 16 bits.
  s->duration = !(duration >= 1) ? 1 : duration >= 32767.0f ? 32767 : static_cast<s16>(duration);  // NaN: 1
  std::strncpy(s->gesture, r.gesture, sizeof s->gesture - 1);
  s->rune = static_cast<s16>(rune);
  s->start_time = static_cast<s32>(ORV_TIME_GetUInt());
  // Each column turns the start by 2 degrees and each row moves it by 5 units. With angles.y at
  // 45, column 0 and row 4, the angle is 0 and the start lies at x, y - 140, z + 60.
  const float a = HOLVA_AngleMod360(io->angles.y - 45.0f + 2.0f * r.column) * HOLVA_DEG2RAD;
  s->position = {io->position.x - 60.0f * std::sin(a), io->position.y - 120.0f - 5.0f * r.row,
                 io->position.z + 60.0f * std::cos(a)};
  s->column_offset = r.column;
  s->row_offset = r.row;
  io->state_flags &= static_cast<u16>(~IO_STATE_INVISIBLE);
}

}  // namespace

bool ORV_RUNES_GetSymbolGesture(const char* name, char* out) {
  const s32 i = Find(name);
  if (i < 0 || !out) return false;
  std::strcpy(out, kRunes[i].gesture);
  return true;
}

void ORV_RUNES_GetStrokeVector(char digit, s16* x, s16* y) {
  s16 vx = 0, vy = 0;
  switch (digit) {
    case '1': vx = -16, vy = 12; break;
    case '2': vy = 12; break;
    case '3': vx = 16, vy = 12; break;
    case '4': vx = -16; break;
    case '6': vx = 16; break;
    case '7': vx = -16, vy = -12; break;
    case '8': vy = -12; break;
    case '9': vx = 16, vy = -12; break;
    default: break;
  }
  if (x) *x = vx;
  if (y) *y = vy;
}

// The name alone decides the result: a known name with a null object returns 0 and makes nothing.
s32 ORV_RUNES_RequestSymbolDraw(IO_RECORD* io, const char* name, float duration) {
  const s32 rune = Find(name);
  if (rune < 0) return 1;
  if (io) Give(io, rune, duration);
  return 0;
}

void ORV_RUNES_ClearAllSymbolDraws() {
  for (s32 i = 0; i < interactive_table.count; ++i)
    if (IO_RECORD* io = interactive_table.io[i]) {
      std::free(io->symbol_draw);
      io->symbol_draw = nullptr;
    }
}

void ORV_RUNES_RequestSymbolDrawById(IO_RECORD* io, s32 rune, float duration) {
  // The upper bound excludes 20, so OMBRA can be requested by name only.
  if (io && rune >= 0 && rune < RUNE_OMBRA) Give(io, rune, duration);
}
