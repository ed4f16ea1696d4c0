// The pathfinder's request queue and its worker thread. Characters post requests without
// waiting; one worker pops them and writes each path into the requester's own record: the
// list first, then the count (release order; the requester reads the count with acquire
// order and treats -1 as pending). One mutex guards the queue, the solving object and the
// worker state; the worker holds it for a whole solve. Every request the worker takes off
// the queue is answered: dropped ones (behaviour word 1, inactive, no character data, no
// search selected) get the count 0. The worker reads the anchors without a lock: they are
// only replaced while it is stopped (the anchors' release stops it first).
#pragma once

#include <atomic>

#include "app/base/hook_table.h"
#include "app/math/vector.h"
#include "engine/navigation/pathfinder.h"

struct BKG_GRID;
struct IO_RECORD;

struct PATH_REQUEST {
  s32 active = 0;  // 0: taken off the queue and answered with 0
  s32 from = 0, to = 0;
  s32* count_out = nullptr;  // the path length, 0 on failure
  IO_RECORD* object = nullptr;
  // The new list (malloc'd, start first), the requester's to free and then set to null: an
  // answer replaces and frees a list still in place.
  s16** list_out = nullptr;
  PATH_REQUEST* next = nullptr;
  s32 valid = 0;  // 0 while the entry is overwritten in place
};

// Behaviour bits of the character data.
constexpr u32 PATH_BEHAVE_MOVE = 0x4, PATH_BEHAVE_WANDER = 0x8, PATH_BEHAVE_FLEE = 0x10, PATH_BEHAVE_HIDE = 0x20,
              PATH_BEHAVE_LOOK_FOR = 0x40, PATH_BEHAVE_SNEAK = 0x80, PATH_BEHAVE_FLAG_100 = 0x100,
              PATH_BEHAVE_GO_TO = 0x1000;

// What the worker and the queue read of a requesting object's character data.
struct PATH_CHARACTER {
  u32 behaviour = 0;
  float behaviour_distance = 0.0f;
  HOLVA_VEC3 position{0, 0, 0};
  HOLVA_VEC3 target_position{0, 0, 0};
  float radius = 0.0f, height = 0.0f;  // the object's collision cylinder
};

// What the queue and the worker ask of the characters (game/characters). Filled by
// KREPA_FillHookTables (shell/core/hook_tables.cpp) with the characters' request copies
// (game/characters); the lights stay optional: by default no light costs anything.
struct PATH_QUEUE_HOOKS {
  // The object's character data; false when it has none (called on either thread, under the
  // queue's mutex).
  bool (*character)(IO_RECORD* object, PATH_CHARACTER* out) = [](IO_RECORD*, PATH_CHARACTER*) { return false; };
  // The lights the light-avoiding searches read, as the characters hand them in for the
  // worker's life (count in *count); null or an empty table: no light cost.
  const PATH_LIGHT* const* (*static_lights)(s32* count) = [](s32* count) -> const PATH_LIGHT* const* {
    *count = 0;
    return nullptr;
  };
};
PATH_QUEUE_HOOKS& HOLVA_PathQueueHooks();
// The lights are not handed in yet: no search costs light (waits for subsystem 5).
inline constexpr size_t PATH_QUEUE_HOOKS_OPTIONAL[] = {offsetof(PATH_QUEUE_HOOKS, static_lights)};

constexpr u32 PATH_QUEUE_WAIT_MS = 5000;  // mutex waits
constexpr u32 PATH_QUEUE_PAUSE_MS = 10;   // the worker's rest after each pass

// Stops a running worker, then starts a new one over the grid's anchors.
void HOLVA_PathQueueStart(BKG_GRID* grid);
// Stops the worker: a search in progress is abandoned, the queued requests are freed, and
// the call returns once the thread has ended. Nothing when no worker runs.
void HOLVA_PathQueueStop();
bool HOLVA_PathQueueRunning();
// Stops the worker when it searches the grid's anchors (before they are freed: the
// background hooks' before_anchors_freed); nothing otherwise.
void HOLVA_PathQueueStopOnGrid(BKG_GRID* grid);
// Queues a request (or overwrites the same object's queued one when it is not at the head);
// false without a worker or when the mutex wait times out.
bool HOLVA_PathQueueAdd(s32 active, s32 from, s32 to, s32* count_out, IO_RECORD* object, s16** list_out);
s32 HOLVA_PathQueueCount();  // -1 when the mutex wait times out
// The object's release: returns once a solve in progress for it has ended, with its queued
// requests dropped, so that the worker writes nothing more through its addresses. Waits for
// the mutex without a time limit (a solve ends: a stop cancels it); nothing without a worker.
void HOLVA_PathQueueWithdraw(IO_RECORD* object);
// Frees every queued request; take_lock false when the caller already keeps the worker off
// the queue.
void HOLVA_PathQueueClear(bool take_lock = true);
// Called with the mutex held: the head's six words into *out and 1, or 0 (empty queue,
// invalid head, or a dropped request, which is answered with 0).
s32 HOLVA_PathQueuePop(PATH_REQUEST* out);

// While held the worker takes no request (the queue keeps filling and keeps its order); the
// requests are answered once it is released.
void HOLVA_PathQueueHold(bool hold);

IO_RECORD* HOLVA_PathQueueSolvingObject();  // the object whose request is being solved
s32 HOLVA_PathQueueState();                 // 0 idle, 1 holding the mutex, 2 solving
