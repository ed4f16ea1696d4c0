// The interactive object record (IO_RECORD) and its kind data: items, characters, fixed
// objects, cameras and markers, the player among them in slot 0 of the object table. The
// object table (game/objects/table, objects.h) owns every record with its kind data, scripts,
// container and spell list; everything else holds a record by pointer or by table index and
// checks either before use (ORV_INTERACTIVE_ValidIOAddress, ORV_INTERACTIVE_ValidIONum).
//
// Plain records without constructors of their own: a record made with `new IO_RECORD{}` is
// all zero (and its layers empty); ORV_INTERACTIVE_AllocIO then gives it the creation
// defaults. Kind data is made with `new` of its type (its member values are those the
// creation of each kind starts from) and freed by the release; the texts a record points to
// are malloc'ed, the groups and spell lists too.
// Positions are world units (y grows downwards), angles degrees, times game milliseconds.
// Main thread only; the pathfinder thread touches a character's path request alone.
#pragma once

#include <type_traits>

#include "app/interactive/io_engine_part.h"
#include "app/math/camera.h"
#include "app/math/vector.h"
#include "game/objects/scripts/script_record.h"
#include "platform/base/types.h"

struct HV3DOBJ;
struct IO_RECORD;
struct TEXTURE_ENTRY;
// Owned by the characters' code: an inventory grid, the equipment modifiers, a character's
// head and body turn; by the paths: a path an object follows and a zone; by the spells: the
// runes a character draws in the air. Each is defined by its owner.
struct CONTAINER_GRID;
struct EQUIPMENT_INFO;
struct BODY_LOOK_RECORD;
struct USE_PATH;
struct PATH_ZONE;
struct SYMBOL_DRAW;
struct TWEAK_ENTRY;

// ---- sizes ------------------------------------------------------------------------------
constexpr s32 IO_NAME_SIZE = 64;         // main event, name key, group names
constexpr s32 IO_CAST_STATE_COUNT = 5;

constexpr u16 IO_EDITOR_ADDED = 0x1;     // editor_flags: added in the editor since the level was saved
constexpr u16 IO_EDITOR_SELECTED = 0x2;  // editor_flags: selected in the editor

// One group name of an object (SETGROUP), compared without regard to case.
struct IO_GROUP {
  char name[IO_NAME_SIZE] = {};
};

// SETPLAYERTWEAK's texts: the skin to replace and the new skin, or the mesh to use.
struct IO_TWEAK_SKIN {
  char old_skin[IO_PATH_SIZE] = {};
  char new_skin[IO_PATH_SIZE] = {};
  char mesh[IO_PATH_SIZE] = {};
};

// ---- kind data --------------------------------------------------------------------------
struct ITEM_DATA {
  EQUIPMENT_INFO* equipment = nullptr;  // null until SETEQUIP
  s32 price = 10;                       // never negative; gold coins 1
  s16 count_limit = 1;                  // largest stack, at least 1
  s16 count = 1;                        // 1 to count_limit
  s8 food_value = 0;
  s8 steal_value = 0;                   // -1 not stealable, 0 to 99; -1 after reset
  s16 stack_size = 1;                   // largest stack in one inventory cell, 1 to 100
  s16 light_value = -1;                 // -1, 0 or 1
};

struct FIX_DATA {
  s8 trap_value = -1;  // difficulty of disarming, -1 no trap, 0 to 100
  u8 unused[3] = {};
};

// A copy of the active camera when the camera object was made, with focal length 350; the
// object update moves and aims it.
struct CAMERA_DATA {
  CAMERA_STATE cam{};
};
constexpr float CAMERA_OBJECT_FOCAL = 350.0f;

// Behaviour bits of a character (BEHAVIOR).
constexpr u32 BEHAVIOUR_NONE = 0x1, BEHAVIOUR_FRIENDLY = 0x2, BEHAVIOUR_MOVE_TO = 0x4, BEHAVIOUR_WANDER_AROUND = 0x8,
              BEHAVIOUR_FLEE = 0x10, BEHAVIOUR_HIDE = 0x20, BEHAVIOUR_LOOK_FOR = 0x40, BEHAVIOUR_SNEAK = 0x80,
              BEHAVIOUR_FIGHT = 0x100, BEHAVIOUR_DISTANT = 0x200, BEHAVIOUR_MAGIC = 0x400, BEHAVIOUR_GUARD = 0x800,
              BEHAVIOUR_GO_HOME = 0x1000, BEHAVIOUR_LOOK_AROUND = 0x2000, BEHAVIOUR_STARE_AT = 0x4000;

// One saved behaviour of a character's behaviour stack (BEHAVIOR STACK). Its room for the
// four animation layers keeps animation numbers (indices into the object's animation
// table), never pointers, so a stored entry stays valid however the animations move.
struct BEHAVIOUR_STACK_LAYER {
  s32 animation = -1;  // -1 none
  s32 ctime = 0;
  u32 flags = 0;
};
struct BEHAVIOUR_STACK_ENTRY {
  s32 exists = 0;
  s32 behavior = 0;
  float behavior_param = 0;
  float tactic = 0;
  s32 target = -2;  // the path target when the character had a path, else its target
  s32 move_mode = 0;
  BEHAVIOUR_STACK_LAYER layers[ANIM_LAYERS_PER_OBJECT]{};
};
constexpr s32 NPC_BEHAVIOUR_STACK_SIZE = 5;

// A character's data. The character code fixes the meaning of these fields in combat and
// behaviour and adds the ones only it uses.
struct NPC_DATA {
  float full_life = 20, life = 20;
  float full_mana = 10, mana = 10;
  s32 reached_target = 0;
  IO_RECORD* weapon = nullptr;
  IO_RECORD* shield = nullptr;
  s32 move_mode = 0;  // 0 walk, 1 run, 2 stand, 3 sneak
  float armor_class = 0;
  float absorb = 0;
  float damages = 0;
  float to_hit = 0;  // 50 after reset
  float aim_time = 0;
  float critical = 5;
  float reach = 20;
  float backstab_skill = 0;
  s32 behavior = BEHAVIOUR_NONE;
  float behavior_param = 0;
  float tactic_value = 0;
  s32 xp_value = 0;
  u32 weapon_type = 0;
  char weapon_name[IO_PATH_SIZE] = {};
  float speak_pitch = 1.0f;  // at least 0.6
  s8 resist_poison = 0, resist_magic = 0, resist_fire = 0;
  s32 backstab_flags = 0;
  s32 path_flags = 0;
  s32 path_node_count = -1;  // -1 none, -2 the last request failed
  s16* path_nodes = nullptr;   // malloc'd by the pathfinder
  s32 current_node = 0;        // the path node being walked to
  s16 pathfinder_busy = 0;   // 1 while the pathfinder thread works for this character
  s32 path_target = -1;
  BODY_LOOK_RECORD* body_look = nullptr;
  u32 blood_color = 0xFFFF0000;  // alpha, red, green, blue from the high byte down
  float visual_y = 0;            // -99999 snaps the next easing
  float stare_factor = 1.0f;
  float detect_value = 0;        // -1 never detects; -1 after reset
  s16 cut_bits = 0;             // the parts cut off (game/characters/damage/dismemberment.h)
  s32 mesh_changed = 0;          // set once the cut faces were processed
  float poison = 0;              // poison in the body, drained by the poison tick
  float stuck_counter = 0;       // grows while the character is blocked: higher steps are climbed
  float climb_accumulator = 0;   // the climb of recent steps, up to its cap; decays over time
  s16 blood_step = 0;            // the blood trail's step counter; every strike on it resets it
  s32 weapon_state = 0;          // -1 drawing, 1 drawn, 2 putting away, 0 away
  s32 detected = 0;              // 1 between ON DETECTPLAYER and ON UNDETECTPLAYER
  // The fight animations: ms since the last strike (grows each frame, held below 32768), the
  // game time the current strike's hold began, and the speed of the head's looking around.
  s16 strike_delay = 0;
  u32 strike_cycle_start = 0;
  float head_sway_speed = 0;
  u32 reached_time = 0;          // game ms when the target was reached
  BEHAVIOUR_STACK_ENTRY behavior_stack[NPC_BEHAVIOUR_STACK_SIZE]{};
  u16 fight_walk_timer = 0;      // ms of fighting close since the last forward step
  u32 path_request = 0;          // the number of the request the character waits for (0 none)
};

// ---- the record -------------------------------------------------------------------------
// The record begins with the engine's part (its only base): the fields the engine and the
// sound layer read (app/interactive/io_engine_part.h). What follows is the game's own.
struct IO_RECORD : IO_ENGINE_PART {
  HOLVA_VEC3 previous_position{};
  HOLVA_VEC3 push_vector{};
  s16 room = 0;                // -1 not yet determined
  s16 room_update = 0;         // 0x1: recompute the room before its next use
  float cylinder_height = 0;   // before scaling; negative: upwards from the feet
  float cylinder_radius = 0;
  TEXTURE_ENTRY* icon = nullptr;
  void* vertex_cache = nullptr;
  s32 vertex_cache_count = 0;
  s32 vertex_cache_valid = 0;
  char* mesh_override_path = nullptr;  // USEMESH's model path (256 bytes), owned
  s32 sound_handle = 0;
  u32 object_type_flags = 0;   // item type bits (SETOBJECTTYPE)
  s32 spawned = 0;             // 0 placed by the level; 1 made by a script; 2 a character's weapon
  HOLVA_VEC3 target_position{};
  s32 target = 0;              // object index; -2 none, -3 its path
  void* kind_data = nullptr;   // NPC_DATA, ITEM_DATA, FIX_DATA or CAMERA_DATA by kind
  CONTAINER_GRID* container = nullptr;
  s16 collision_flags = 0;     // 0x1 with the player, 0x2 with the world
  char main_event[IO_NAME_SIZE] = {};  // empty: the standard ON MAIN
  float ir_color[3] = {};
  float weight = 0;
  char name_key[IO_NAME_SIZE] = {};
  u16 editor_flags = 0;        // IO_EDITOR_ADDED, IO_EDITOR_SELECTED
  HOLVA_VEC3 velocity{};       // falling-object physics
  s32 physics_state = 0;
  HOLVA_VEC3 initial_position{};
  HOLVA_VEC3 initial_angles{};
  USE_PATH* use_path = nullptr;
  SYMBOL_DRAW* symbol_draw = nullptr;
  s16 light = 0;               // dynamic light owned, -1 none
  PATH_ZONE* zone = nullptr;
  s16 zone_presence = 0;       // the presence at the last zone test
  OBJECT_HALO halo_native{};
  SCRIPT_RECORD class_script{};
  SCRIPT_RECORD instance_script{};
  s16 events_received = 0;
  s16 events_sent = 0;
  IO_TWEAK_SKIN* tweak_skin = nullptr;
  u32 material = 0;            // 0 at creation, 11 (STONE) after reset
  IO_GROUP* groups = nullptr;
  s16 group_count = 0;
  s8 footprint_width = 0, footprint_height = 0;  // inventory cells, 1 to 3 each
  s32 fall_sound_time = 0, fall_sound_count = 0;
  s16 level = 0;
  s16 home_level = 0;
  s32 stamp_time = 0;
  s32 collide_door_time = 0;
  s32 ouch_time = 0;
  float ouch_sum = 0;          // damage since the last ON OUCH
  s32 strike_state = 0;        // 0x1: the current strike made its weapon sound and wore its weapon
  s32 bleed_state = 0;         // 0 untouched, 1 the last touch made sparks, 2 it drew blood
  s16 summoner = -1;           // the object whose spell summoned it (0 the player, -1 none)
  s32 cast_state[IO_CAST_STATE_COUNT] = {};  // spell type (-1 none), level, flags, duration, target
  u8 cast_runes[4] = {255, 255, 255, 255};    // the cast's runes still to draw, the next first (255 none)
  s16 flare_count = 0;
  s16 no_collide_with = 0;     // object index, -1 none
  s32* spells = nullptr;       // active-spell indices acting on it
  s16 spell_count = 0;
  s32 damage_zone = 0;         // -1 none
  float box_factor = 0;
  float full_durability = 0, durability = 0;
  float ignition = 0;          // above 0 it burns
  s32 ignition_light = 0, ignition_sound = 0;
  float head_angle = 0;
  s16 contact_damage = 0;
  u32 contact_damage_flags = 0;
  char* step_material = nullptr;
  char* armor_material = nullptr;
  char* weapon_material = nullptr;
  char* strike_speech = nullptr;
  s16 stamp_set = 0;
  s16 tweak_count = 0;
  TWEAK_ENTRY* tweaks = nullptr;
  char* shop_category = nullptr;
  float shop_multiplier = 0;
  char* inventory_skin = nullptr;
  u32 serial = 0;              // set by the allocation, never the same twice in a process
};
// Lower code reaches the engine's part through IO_Engine, which takes the part to lie at the
// start of the record: it is the one base and the record has no virtual functions.
static_assert(std::is_base_of_v<IO_ENGINE_PART, IO_RECORD> && !std::is_polymorphic_v<IO_RECORD>);

// The kind data of a record, or null when it is of another kind (or has none).
inline ITEM_DATA* IO_Item(IO_RECORD* io) {
  return io && (io->object_flags & IO_ITEM) ? static_cast<ITEM_DATA*>(io->kind_data) : nullptr;
}
inline NPC_DATA* IO_Npc(IO_RECORD* io) {
  return io && (io->object_flags & IO_NPC) ? static_cast<NPC_DATA*>(io->kind_data) : nullptr;
}
inline FIX_DATA* IO_Fix(IO_RECORD* io) {
  return io && (io->object_flags & IO_FIX) ? static_cast<FIX_DATA*>(io->kind_data) : nullptr;
}
inline CAMERA_DATA* IO_Camera(IO_RECORD* io) {
  return io && (io->object_flags & IO_CAMERA) ? static_cast<CAMERA_DATA*>(io->kind_data) : nullptr;
}
inline const ITEM_DATA* IO_Item(const IO_RECORD* io) { return IO_Item(const_cast<IO_RECORD*>(io)); }
inline const NPC_DATA* IO_Npc(const IO_RECORD* io) { return IO_Npc(const_cast<IO_RECORD*>(io)); }
inline const FIX_DATA* IO_Fix(const IO_RECORD* io) { return IO_Fix(const_cast<IO_RECORD*>(io)); }
inline const CAMERA_DATA* IO_Camera(const IO_RECORD* io) { return IO_Camera(const_cast<IO_RECORD*>(io)); }
