// The per-frame object update and the drawing of the treat zone's objects: use paths and
// their waypoint events, camera objects, invisibility fading, the eased drawing height of
// characters, the target an object heads for, and what the engine's object drawing reads of
// an object. Main thread only. Covers object_update.cpp, object_render.cpp, object_targets.cpp
// and object_contact_damage.cpp.
#pragma once

#include "engine/drawing/object_drawing.h"
#include "engine/render/portal_visibility.h"
#include "platform/base/types.h"
#include "platform/d3d/d3d.h"

struct IO_RECORD;

// Moves every object that follows a use path (ON WAYPOINT with its number, the custom event
// "WAYPOINT<n>", ON PATHEND at the end, each once), deals every object's contact damage and
// moves and aims every camera object.
void ORV_INTERACTIVE_UpdateAll();
// The object's touch damage (contact_damage of the kinds contact_damage_flags) to every
// character in the scene within 600 units whose mesh it touches (a pair of every third
// vertex of each nearer than 20 units); part of the per-frame update.
void ORV_INTERACTIVE_ContactDamage(IO_RECORD* io);
// Draws the treat zone's objects in the scene whose camera distance lies in [near, far) (a
// character that follows its path at any distance).
void ORV_INTERACTIVE_RenderAll(platform::d3d::IDirect3DDevice7* device, float near, float far);
// Values above 1 (SETTRANSPARENCY) stay; otherwise the value moves toward 1 while state flag
// 0x40 is set and toward 0 without it, by the frame time x 0.001.
void ORV_INTERACTIVE_UpdateInvisibility(IO_RECORD* io);
void ORV_INTERACTIVE_ResetNPCVisualY(IO_RECORD* io);
// A character's drawing height eases toward its position's y (a gap above 120 is cut to 120).
void ORV_INTERACTIVE_SmoothNPCVisualY(IO_RECORD* io);
// The object's target_position: by its character rule (standing, going home, its path
// nodes), else by its target (the player, itself, its use path ahead by step + 100 ms, an
// object).
void ORV_INTERACTIVE_ComputeTargetPos(IO_RECORD* io, s32 step_ms);
// The gold-coin mesh of an amount: one each up to 3, then 4-8, 9-20, 21-50, above 50.
s32 ORV_INTERACTIVE_GoldMeshIndex(s32 amount);
// What the portals' object tests read of an object (its stored room).
PORTAL_CULL_OBJECT ORV_INTERACTIVE_PortalCullRecord(IO_RECORD* io);
// What the object drawing reads of an object's kind data (OBJECT_DRAW_HOOKS::describe_kind): a
// character's poison, a fixed object's trap.
void ORV_INTERACTIVE_DescribeKindForDrawing(IO_RECORD* io, DRAW_IO_STATE* out);
