// The bits of an interactive object's flag words and its presence values. The object
// records (game/objects/table/io_record.h) hold them; the engine's portal culling and drawing
// read some of them through their hooks, so they live here, below both.
#pragma once

#include "platform/base/types.h"

// ---- object_flags -----------------------------------------------------------------------
constexpr u32 IO_IN_WATER = 0x1;            // under water: it does not burn
constexpr u32 IO_SCRIPT_STOPPED = 0x2;      // a script error stopped its scripts (also: paralysed)
constexpr u32 IO_ITEM = 0x4;
constexpr u32 IO_NPC = 0x8;                 // a character
constexpr u32 IO_FIX = 0x10;                // a fixed object (door, lever, chest)
constexpr u32 IO_NO_SHADOW = 0x20;
constexpr u32 IO_CAMERA = 0x40;
constexpr u32 IO_MARKER = 0x80;
constexpr u32 IO_WORN = 0x100;              // worn by the player (with presence 9)
constexpr u32 IO_NO_COLLISIONS = 0x200;     // left out of object collision and point tests
constexpr u32 IO_GOLD = 0x400;
constexpr u32 IO_INVULNERABLE = 0x800;
constexpr u32 IO_ANIM_BY_SCRIPT = 0x1000;   // a script started an animation on it
constexpr u32 IO_STRIKE_TOUCHED = 0x2000;   // a character's current strike has touched
constexpr u32 IO_NOT_PHYSICAL = 0x4000;     // a character is not snapped to the floor
constexpr u32 IO_MOVABLE = 0x8000;          // an item whose path holds "MOVABLE"
constexpr u32 IO_UNIQUE = 0x10000;          // never stacked
constexpr u32 IO_SHOP = 0x20000;
constexpr u32 IO_BLACKSMITH = 0x40000;
constexpr u32 IO_SPELL_MADE = 0x80000;      // made by a spell: not saved with the level
constexpr u32 IO_NEVER_CULLED = 0x100000;     // never hidden by the portals
constexpr u32 IO_FORCE_FIELD = 0x200000;
constexpr u32 IO_BUMP = 0x400000;
constexpr u32 IO_ANGULAR = 0x800000;        // flat-lit
constexpr u32 IO_ZMAP = 0x2000000;
constexpr u32 IO_INVERTED = 0x4000000;
constexpr u32 IO_FIERY = 0x10000000;
constexpr u32 IO_DROPPED_WEAPON = 0x20000000;  // dropped by its dead bearer
constexpr u32 IO_COMBINABLE = 0x40000000;   // combines with what the player holds
// The kind bits: exactly one, fixed at creation.
constexpr u32 IO_KIND_MASK = IO_ITEM | IO_NPC | IO_FIX | IO_CAMERA | IO_MARKER;

// ---- state_flags ------------------------------------------------------------------------
constexpr u16 IO_STATE_INTERACTIVE = 0x0001;   // can be used and picked
constexpr u16 IO_STATE_IN_ZONE = 0x0002;       // in the treat zone this frame
constexpr u16 IO_STATE_WAS_IN_ZONE = 0x0004;   // in the treat zone the frame before
constexpr u16 IO_STATE_NEW = 0x0008;           // set at creation
constexpr u16 IO_STATE_HIDE_INTERACTIVITY = 0x0010;
constexpr u16 IO_STATE_DOOR = 0x0020;
constexpr u16 IO_STATE_INVISIBLE = 0x0040;     // invisibility moves toward 1
constexpr u16 IO_STATE_FALLING = 0x0080;
constexpr u16 IO_STATE_VIEW_BLOCK = 0x0100;
constexpr u16 IO_STATE_PLATFORM = 0x0200;
constexpr u16 IO_STATE_ELEVATOR = 0x0400;      // an animated non-character pushes what is near
constexpr u16 IO_STATE_HIDDEN_RELOAD = 0x0800; // hidden with option M: only ON RELOAD runs
constexpr u16 IO_STATE_WEAPON_OFF_BACK = 0x1000;
constexpr u16 IO_STATE_NO_GORE = 0x2000;
constexpr u16 IO_STATE_SEVERED = 0x4000;
// What the reset keeps of the state flags.
constexpr u16 IO_STATE_KEPT_BY_RESET = 0x0001 | 0x0004 | 0x0008 | 0x0080 | 0x0100;

// ---- presence ---------------------------------------------------------------------------
constexpr s16 IO_NOWHERE = 0;         // split off a stack or cloned, not placed yet
constexpr s16 IO_IN_SCENE = 1;
constexpr s16 IO_LINKED = 2;          // linked to another object's mesh
constexpr s16 IO_IN_INVENTORY = 4;
constexpr s16 IO_HIDDEN = 5;          // OBJECTHIDE
constexpr s16 IO_HIDDEN_WANDER = 6;   // hidden for a while
constexpr s16 IO_USED_UP = 7;         // out of the game, kept for the level's saved state
constexpr s16 IO_HIDDEN_RELOAD = 8;   // OBJECTHIDE with option M
constexpr s16 IO_WORN_BY_PLAYER = 9;
constexpr s16 IO_DESTROYED = 255;
