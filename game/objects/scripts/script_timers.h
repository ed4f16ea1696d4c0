// Script timers: the fixed table of this module (512 entries from start-up, for the life of
// the process) whose entries run the rest of a script line later, a number of times or for
// ever, and the wandering timer of hidden characters. The TIMER command makes them; the frame
// step runs them once per frame. Main thread only.
#pragma once

#include "platform/base/types.h"

struct IO_RECORD;
struct SCRIPT_RECORD;

struct SCRIPT_TIMER {
  char* name = nullptr;        // owned; compared without regard to case
  s16 used = 0;
  s16 paused_outside = 0;      // 1: waits while its object is out of the treat zone
  s32 name_size = 0;           // the name's length plus 1
  s32 count = 0;               // firings left; 0 for ever
  s32 interval = 0;            // ms between firings
  s32 position = 0;            // text position of the rest of the line; -1 the wandering timer
  u32 start = 0;               // game time of the last firing or of creation
  IO_RECORD* object = nullptr;
  SCRIPT_RECORD* script = nullptr;  // the script that made it; null for the wandering timer
};

extern SCRIPT_TIMER* script_timers;
extern s32 script_timer_count;  // entries of the table
extern s32 timers_active;       // entries in use

constexpr const char* TIMER_WANDER_NAME = "_R_A_T_";

// (Re)creates the table with max(n, 100) zeroed entries, freeing an earlier one.
void ORV_TIMER_InitTable(s32 n);
s32 ORV_TIMER_FindFreeSlot();                      // -1 when full
s32 ORV_TIMER_FindByName(const char* name);        // the first used timer of that name, -1
void ORV_TIMER_MakeFreeName(char* out, s32 size);  // "TIMER_%d", the first no timer bears
s32 ORV_TIMER_FindForObject(const IO_RECORD* io, const char* name);  // -1 when none
void ORV_TIMER_Free(s32 index);
void ORV_TIMER_FreeNamed(const char* name, const IO_RECORD* io);  // the object's of that name
void ORV_TIMER_FreeLocal(IO_RECORD* io);        // the object's made by its instance script
void ORV_TIMER_ClearForObject(const IO_RECORD* io);  // all of the object's (death, release)
void ORV_TIMER_ClearAll();
s32 ORV_TIMER_GetActiveCount();

// Starts a timer of the running script: name (empty: a free "TIMER_%d" is made), count (0
// for ever), interval in ms, the text position of its command, option I. A timer of the same
// name of the object is replaced; nothing is made when the table is full. Answers the slot,
// or -1.
s32 ORV_TIMER_Start(IO_RECORD* io, SCRIPT_RECORD* script, const char* name, s32 count, s32 interval_ms,
                    s32 position, bool paused_outside);

// Once per frame: each timer whose interval has passed fires once (missed firings are caught
// up one a frame; a timer waiting out of the treat zone does not catch up); the last firing
// frees it first. A firing runs the rest of its line for its object when the object is still
// in the table.
void ORV_SCRIPT_RunTimers();
