// The random wander: an object vanishes in smoke and, a few seconds later, its wandering
// timer makes it reappear about 100 units beyond the place it aims at, on a free place of
// the floor. Main thread only.
#pragma once

struct IO_RECORD;
struct SCRIPT_TIMER;

// Hides the object in smoke and starts its wandering timer ("_R_A_T_", 3 to 6 s), whose
// firing (ORV_TIMER_RandomWander) puts it back near what it aims at; nothing when it has that
// timer already or the timer table is full.
void ORV_INTERACTIVE_StartRandomWander(IO_RECORD* io);
// The wandering timer's firing: true when done (the timer ends), false to fire again as soon
// as its (halved) interval has passed.
bool ORV_TIMER_RandomWander(SCRIPT_TIMER* timer);
