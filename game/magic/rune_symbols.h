// The runes' canonical gestures (strokes along the eight keypad directions), their stroke
// vectors, and the rune symbol an object draws in the air (its `symbol_draw` record, malloc'ed,
// freed with the object). Drawing the symbols each frame is the spells' update. Main thread
// only.
#pragma once

#include "app/math/vector.h"
#include "platform/base/types.h"

struct IO_RECORD;

constexpr s32 RUNE_NAME_COUNT = 21;  // ids 0 to 19 and OMBRA (20), which has no id of its own
constexpr s32 RUNE_OMBRA = 20;

struct SYMBOL_DRAW {
  s32 start_time = 0;           // game ms when the drawing began
  HOLVA_VEC3 position{};        // where in the world the symbol starts
  s16 elapsed = 0;              // drawing progress
  s16 duration = 1;             // ms the whole symbol takes, at least 1
  s16 rune = 0;                 // rune id, 20 for OMBRA
  char gesture[32] = {};        // the gesture digits
  s8 column_offset = 0, row_offset = 0;
};

// The canonical gesture of the rune named exactly (same case) into out (at least 20 bytes);
// false, out untouched, for another name.
bool ORV_RUNES_GetSymbolGesture(const char* name, char* out);
// The stroke of a keypad digit in screen units (y downwards); (0, 0) for '5' and non-digits.
void ORV_RUNES_GetStrokeVector(char digit, s16* x, s16* y);
// Gives the object the symbol of the rune named exactly (same case): 0 when made, non-zero
// for an unknown name (nothing made). An earlier symbol of the object is replaced.
s32 ORV_RUNES_RequestSymbolDraw(IO_RECORD* io, const char* name, float duration);
// The same by rune id 0 to 19; any other id does nothing.
void ORV_RUNES_RequestSymbolDrawById(IO_RECORD* io, s32 rune, float duration);
// Every object's symbol freed.
void ORV_RUNES_ClearAllSymbolDraws();
