// The numbered script events with their names, and the process-wide event state that the
// senders and the interpreter share: who sent the event being run, which object runs it,
// how many events were run. Main thread only.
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

extern IO_RECORD* event_sender;    // the sender of the event being run; null: none
extern IO_RECORD* running_object;  // the object whose event the interpreter runs now
extern s32 events_total;           // events the interpreter was asked to run
// The object made last by SPAWN or REPLACEME (^LAST_SPAWNED); null: none.
extern IO_RECORD* last_spawned_object;
