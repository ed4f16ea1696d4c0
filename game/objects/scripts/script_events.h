// The numbered script events with their names, the process-wide event state, and the ways an
// event reaches an object's scripts: the senders (run at once, nested inside the caller), the
// posted-event queue (delivered after the frame is drawn), the per-frame main event and the
// event counters of the profiler. Every subsystem talks to the scripts only through these.
// The queue is a fixed table of this module for the life of the process. Main thread only. Covers
// script_events.cpp, script_queue.cpp and script_senders.cpp.
#pragma once

#include "platform/base/types.h"

struct IO_RECORD;

// Event numbers (the names are SCRIPT_EVENT_NAMES[n]). 0 is a custom event sent by name;
// 255 resumes a script at a stored position and is no event.
enum : s32 {
  SM_NULL = 0, SM_INIT = 1, SM_INVENTORYIN = 2, SM_INVENTORYOUT = 3, SM_INVENTORYUSE = 4, SM_SCENEUSE = 5,
  SM_EQUIPIN = 6, SM_EQUIPOUT = 7, SM_MAIN = 8, SM_RESET = 9, SM_CHAT = 10, SM_ACTION = 11, SM_DEAD = 12,
  SM_REACHEDTARGET = 13, SM_FIGHT = 14, SM_FLEE = 15, SM_HIT = 16, SM_DIE = 17, SM_LOSTTARGET = 18,
  SM_TREATIN = 19, SM_TREATOUT = 20, SM_MOVE = 21, SM_DETECTPLAYER = 22, SM_UNDETECTPLAYER = 23,
  SM_COMBINE = 24, SM_NPC_FOLLOW = 25, SM_NPC_FIGHT = 26, SM_NPC_STAY = 27, SM_INVENTORY2_OPEN = 28,
  SM_INVENTORY2_CLOSE = 29, SM_CUSTOM = 30, SM_ENTER_ZONE = 31, SM_LEAVE_ZONE = 32, SM_INITEND = 33,
  SM_CLICKED = 34, SM_INSIDEZONE = 35, SM_CONTROLLEDZONE_INSIDE = 36, SM_LEAVEZONE = 37,
  SM_CONTROLLEDZONE_LEAVE = 38, SM_ENTERZONE = 39, SM_CONTROLLEDZONE_ENTER = 40, SM_LOAD = 41,
  SM_SPELLCAST = 42, SM_RELOAD = 43, SM_COLLIDE_DOOR = 44, SM_OUCH = 45, SM_HEAR = 46, SM_SUMMONED = 47,
  SM_SPELLEND = 48, SM_SPELLDECISION = 49, SM_STRIKE = 50, SM_COLLISION_ERROR = 51, SM_WAYPOINT = 52,
  SM_PATHEND = 53, SM_CRITICAL = 54, SM_COLLIDE_NPC = 55, SM_BACKSTAB = 56, SM_AGGRESSION = 57,
  SM_COLLISION_ERROR_DETAIL = 58, SM_GAME_READY = 59, SM_CINE_END = 60, SM_KEY_PRESSED = 61,
  SM_CONTROLS_ON = 62, SM_CONTROLS_OFF = 63, SM_PATHFINDER_FAILURE = 64, SM_PATHFINDER_SUCCESS = 65,
  SM_TRAP_DISARMED = 66, SM_BOOK_OPEN = 67, SM_BOOK_CLOSE = 68, SM_IDENTIFY = 69, SM_BREAK = 70,
  SM_STEAL = 71, SM_COLLIDE_FIELD = 72, SM_CURSORMODE = 73, SM_EXPLORATIONMODE = 74,
  SM_EVENT_COUNT = 75,
  SM_RESUME = 255,
};

// "ON NULL", "ON INIT" ... "ON EXPLORATIONMODE", by number.
extern const char* const SCRIPT_EVENT_NAMES[SM_EVENT_COUNT];

// What running an event answers. Callers treat only SCRIPT_REFUSED as a refusal.
constexpr s32 SCRIPT_ACCEPTED = 1;      // handled, no handler, or not run
constexpr s32 SCRIPT_REFUSED = -1;      // REFUSE, a disabled event, a script error, no such object
constexpr s32 SCRIPT_STACK_FAULT = -2;  // RETURN with nothing to return to, GOSUB too deep, ++ on no number

extern IO_RECORD* event_sender;    // the sender of the event being run; null: none
extern IO_RECORD* running_object;  // the object whose event the interpreter runs now
extern s32 events_total;           // events the interpreter was asked to run
// The object made last by SPAWN or REPLACEME (^LAST_SPAWNED); null: none.
extern IO_RECORD* last_spawned_object;

// ---- senders ----------------------------------------------------------------------------
// `params` is the parameter text (null or empty for none); `name` is the custom event's name
// (with event SM_NULL), null for numbered events. Each run restores event_sender.
//
// The instance script first (when it has text), then the class script, whose answer wins
// unless the instance script refused; ON INIT and ON INITEND go class first. The class script
// is not run once its object left the table (released by the instance handler). -1 for an
// object not in the table.
s32 ORV_SCRIPT_SendObjectEvent(IO_RECORD* io, s32 event, const char* params, const char* name);
s32 ORV_SCRIPT_SendObjectEventClassFirst(IO_RECORD* io, s32 event, const char* params, const char* name);
// ON INIT and ON INITEND to the class and the instance script, without sender; answers 1.
s32 ORV_SCRIPT_SendInitEvents(IO_RECORD* io);
// The event to every object of the table in slot order: -1 when any refused, else 1.
s32 ORV_SCRIPT_SendEventToAll(s32 event, const char* params);
// The event without parameters; after ON DIE an object still in the table turns blue in
// infra-red. -1 when refused, else 1.
s32 ORV_SCRIPT_SendAndResetOnDie(IO_RECORD* io, s32 event);
// Events enabled again, ON INIT and ON INITEND when send_init, the standard main event, and
// the object's "new" state flag cleared (a revived character).
void ORV_SCRIPT_ReinitObject(IO_RECORD* io, bool send_init);
// Frees both scripts' locals; an object the level placed (spawned 0) is then re-initialised.
void ORV_SCRIPT_FreeObjectVars(IO_RECORD* io, bool send_init);
void ORV_SCRIPT_FreeAllObjectVars(bool send_init);  // every object the level placed
// "MAIN" (any case) restores the standard ON MAIN; any other name (63 characters kept) is
// the custom event the object's main event sends.
void ORV_SCRIPT_SetMainEvent(IO_RECORD* io, const char* name);

// ---- posted events ----------------------------------------------------------------------
constexpr s32 EVENT_QUEUE_SIZE = 800;
constexpr s32 EVENT_QUEUE_PER_FRAME = 20;
struct EVENT_QUEUE_ENTRY {
  IO_RECORD* sender = nullptr;  // event_sender when posted; null once that object is released
  s32 used = 0;                 // 1 while waiting (2 while being delivered), 0 free
  IO_RECORD* target = nullptr;
  s32 event = 0;
  char* params = nullptr;       // owned copy, null when empty
  char* name = nullptr;         // owned copy of a custom event's name, null when none
};
extern EVENT_QUEUE_ENTRY event_queue[EVENT_QUEUE_SIZE];
extern s32 queue_limit;  // deliveries one pass may make: EVENT_QUEUE_PER_FRAME

// Into the first free entry, with event_sender as its sender; dropped when all are used.
void ORV_SCRIPT_PostEvent(IO_RECORD* target, s32 event, const char* params, const char* name);
void ORV_SCRIPT_PostEventToNPCs(s32 event, const char* params);  // to every character
// Delivers waiting entries in table order, at most queue_limit of them; an entry whose
// target left the table is dropped. event_sender keeps the last delivery's sender.
void ORV_SCRIPT_DeliverQueuedEvents();
void ORV_SCRIPT_FlushEventQueue();  // everything waiting, in one pass
void ORV_SCRIPT_ClearEventQueue();  // zeroes the table (start-up)
void ORV_SCRIPT_FreeEventQueue();   // frees and clears every entry (new game)
// The object's release: its waiting events are dropped and it stops being the sender of
// any other.
void ORV_SCRIPT_DropQueuedEventsOf(IO_RECORD* io);

// ---- main event -------------------------------------------------------------------------
// The main event (its custom one, else ON MAIN) to the objects in the treat zone among the
// next 10 slots of a cursor that persists between frames; nothing in the editing mode or
// while the game clock is held.
void ORV_SCRIPT_SendMainEvents();
extern s32 main_event_cursor;

// ---- statistics -------------------------------------------------------------------------
void ORV_SCRIPT_ResetEventStats();
IO_RECORD* ORV_SCRIPT_MostActiveObject();   // most events received; null when all are 0
IO_RECORD* ORV_SCRIPT_MostActiveObject2();  // most events sent
