// What start-up, shutdown and the frame step ask of the interactive objects, with the shared
// values the scripts set. The table, the script text and the scripts' events and timers exist
// (objects.h, script.h, script_events.h, script_timers.h); until the per-frame object code
// lands, every update here does nothing. Main thread only.
#pragma once

#include "game/objects/treat_zone/object_draw.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/table/objects.h"
#include "game/objects/table/path_nodes.h"
#include "game/objects/scripts/script.h"
#include "platform/base/types.h"

// Screen picking by the rectangles and projected faces the last drawing left. Mode 0 the
// plain pick (reach 350, or 850 while a spell waits for its target; a face under the point
// beats a rectangle alone, the nearer to the player among each); mode 2 collects every
// object that could be picked into the list (at most PICK_LIST_SIZE) and answers null; mode 3
// searches only the list. A null list is the function's own. With a reference point (modes
// other than 0) only objects nearer the camera than it count. last_picked_index gets the
// index found, -1 when none.
constexpr s32 PICK_LIST_SIZE = 256;
extern s32 last_picked_index;
IO_RECORD* ORV_INTERACTIVE_FindIOAtScreenPos(const POINT& point, int mode, const HOLVA_VEC3* reference = nullptr,
                                            IO_RECORD** list = nullptr, s32* list_count = nullptr);
// The cursor's pick: nothing over the inventory; a character, or any object while no spell
// waits (outside the editor, not worn), must be nearer the player than 360 (550 while a
// spell waits). cursor_picked_index gets the index accepted, -1 when none.
extern s32 cursor_picked_index;
IO_RECORD* ORV_INTERACTIVE_GetIOUnderCursor(const POINT& point, int flags);
// Hides (or shows) the faces touching the mesh's vertex selection "1st" (the player's head, seen
// from inside it), then the gore faces again; only when hide differs from the last call's.
void ORV_INTERACTIVE_Hide1stSelection(IO_RECORD* io, int hide);
// Rebuilds the treat zone on every third call, at once when forced (the first call counts
// as forced) or when the camera moved more than 100 units since the count restarted; true
// when it rebuilt. Objects that left the zone hear ON TREATOUT; one that refuses it keeps
// its in-zone state flag.
bool ORV_TREATZONE_Update(int force);
// Hides the object in smoke and starts its wandering timer ("_R_A_T_", 3 to 6 s), whose
// firing (ORV_TIMER_RandomWander) puts it back near what it aims at; nothing when it has that
// timer already or the timer table is full.
void ORV_INTERACTIVE_StartRandomWander(IO_RECORD* io);
void ORV_TREATZONE_Clear();

// The rest of a script line that waited for a speech's end (SPEAK on one line with more
// words), run for its object when the object is still in the table.
void ORV_SCRIPT_ResumeAfterSpeech(IO_RECORD* io, void* script, s32 position);

// Shared values set by script commands and read by the frame step.
struct SCRIPT_REQUESTS {
  char level_change_name[64] = {};
  char level_change_target[64] = {};
  float level_change_angle = 0;
  s32 level_change_trigger = -1;  // the change fires at 200
  // The start-up mode lets a level change fade to black first (1 counting up to 200 while
  // the world fades out); off, every change comes at once.
  bool level_change_fade_allowed = true;
  bool player_controls_off = false;
  // The conversation switch and its actors live with the speech (ORV_SPEECH_Conversation).
  s32 script_camera = -1;  // -1 or 0: none
  // The cinematic request and state live with the application (CinematicRequest, krepa.h).
};
extern SCRIPT_REQUESTS script_requests;
// How long the fade before a level change lasts (ms).
constexpr float LEVEL_CHANGE_FADE_MS = 1000.0f;
// The trigger after a frame of elapsed_ms: from 1 up it counts 199 steps over the fade and
// stops at 200 (the frame step then changes the level); -1, 0 and 200 stay.
s32 ORV_SCRIPT_AdvanceLevelChangeTrigger(s32 trigger, float elapsed_ms);
