// The level's lights. Two pools of LIGHT_RECORDs: up to 1200 static lights placed with the
// level (individually allocated, owned by the table until freed) and 500 dynamic slots used
// by spells, torches and the flickering copies of fire lights. Each frame the selections
// rebuild two lists of pointers into the pools: the static lights near the player and the
// dynamic lights active around the visible tiles. Main thread only, except the baking of
// HOLVA_PrecalcLightRect, which the editor's worker may run while the renderer holds it off
// between polygons (HOLVA_HoldLightWorker). Covers light_bake.cpp and light_tables.cpp.
#pragma once

#include <atomic>

#include "app/base/hook_table.h"
#include "app/math/vector.h"
#include "platform/base/types.h"

struct BKG_POLY;

constexpr s32 MAX_STATIC_LIGHTS = 1200;
constexpr s32 MAX_DYNAMIC_LIGHTS = 500;
constexpr s32 LIGHT_LIST_MAX = 499;  // counted entries of the selection and active lists

constexpr u8 LIGHT_TYPE_TEMPORARY = 0x1;  // not written with the level
constexpr s16 LIGHT_SEMI_DYNAMIC = 0x1;   // fire light: lit through a dynamic copy, never baked
constexpr s16 LIGHT_START_EXTINGUISHED = 0x4;  // unlit when play starts (and when the lighting file is read)
constexpr s16 LIGHT_SPAWN_FIRE = 0x8;          // the level files also give such a light a flare
constexpr s16 LIGHT_FIXED_FLARE_SIZE = 0x100;  // the flare keeps its size in pixels
constexpr s16 LIGHT_LARGE_FLARE = 0x200;       // the level files' flare of 95 instead of 40 or 80
constexpr s16 LIGHT_FLARE = 0x800;             // the light shows a flare
constexpr float NEW_DYN_LIGHT_INTENSITY = 1.3f;

struct LIGHT_RGB {
  float r, g, b;
};

struct LIGHT_RECORD {
  u8 exists;    // 1 in use (dynamic slots: taken)
  u8 type;      // LIGHT_TYPE_TEMPORARY
  u8 treat;     // takes part in the current computation
  u8 selected;  // editing tools
  s16 extras;   // LIGHT_SEMI_DYNAMIC; 0x8 and 0x200 select the flare size at load
  s16 status;   // 0 off
  HOLVA_VEC3 pos;
  float fall_start, fall_end;
  float fall_range, inv_range;  // derived: end - start, 1 / (end - start)
  float scaled_intensity;       // derived: intensity x the global light factor
  LIGHT_RGB rgb255;             // derived: colour x 255
  float intensity;
  LIGHT_RGB rgb;  // 0..1
  float screen_depth;           // the editor's light display: 1e9 when its icon was drawn this frame
  HOLVA_VEC3 box_min, box_max;  // screen box of the halo (the editor's icon: its sprite and depth)
  float flare_intensity;        // the light's flare, 0 .. 0.8 (the frame's flare pass)
  u8 flare_in_view;             // the flare pass treated the light this frame
  u8 unused1[3];
  LIGHT_RGB flicker;  // per-channel flicker of a fire light
  float effects[4];   // level-file effect values, carried for the renderers
  float flare_size;
  s32 dyn_slot;       // the dynamic copy of a static light; -1 (0 after a reset) for none
  s32 creation_time;  // game ms
  s32 duration;       // ms; 0 lives until freed
  s32 last;           // -1 when allocated
};

// A counted list of lights: at most LIGHT_LIST_MAX counted entries; further appends overwrite
// the entry after the last counted one.
struct LIGHT_LIST {
  LIGHT_RECORD* light[LIGHT_LIST_MAX + 1];
  s32 count;
};

extern LIGHT_RECORD* static_lights[MAX_STATIC_LIGHTS];  // null = free
extern LIGHT_RECORD dynamic_lights[MAX_DYNAMIC_LIGHTS];  // slot 0 is never handed out
extern LIGHT_LIST selected_lights;  // static lights near the last selection position
extern LIGHT_LIST active_lights;    // dynamic lights of this frame
extern float global_light_factor;   // 0.85 at start
// The lighting mode: which terms the vertex lighting adds (HOLVA_AddLightToPolygon). None by
// default; start-up sets 6, which holds none of them either.
constexpr s32 LIGHTING_ANGLE = 0x8;        // facing: the cosine between the normal and the light
constexpr s32 LIGHTING_SHADOWS = 0x10;     // shadows of the lights that cast them
constexpr s32 LIGHTING_RAY_SHADOWS = 0x20;  // shadows by HOLVA_LightRayBlocked, else by the line of sight
constexpr s32 LIGHTING_MODE_AT_STARTUP = 6;
extern s32 lighting_mode_flags;
constexpr s16 LIGHT_NO_SHADOW = 0x80;  // extras bit: the light casts no shadow
// Set by a script command: fire lights compute their halo up to 850 units instead of 300.
// Cleared when the game is reset.
extern bool fire_halo_wide;

// What the lights ask of the layers above them. Filled by KREPA_FillHookTables
// (shell/core/hook_tables.cpp). Optional: notify_markers, the markers' fire notices
// (waits for subsystem 4); special_vision, the spells' vision (waits for subsystem 6);
// start_precalc, the editor's light worker (waits for subsystem 11).
struct LIGHT_HOOKS {
  // Sends "ON CUSTOM" with the parameter text ("FIRE", "DOUSE") to every marker object whose
  // world position lies within the fast distance of the point. Nobody hears it by default.
  void (*notify_markers)(const HOLVA_VEC3* point, float distance, const char* parameter) =
      [](const HOLVA_VEC3*, float, const char*) {};
  // True while the special vision of a spell recolours the dynamic light (false by default).
  bool (*special_vision)() = [] { return false; };
  // Starts the editor's precomputation worker on a tile rectangle (nothing by default).
  void (*start_precalc)(s32 x0, s32 z0, s32 x1, s32 z1) = [](s32, s32, s32, s32) {};
};
LIGHT_HOOKS& HOLVA_LightHooks();
inline constexpr size_t LIGHT_HOOKS_OPTIONAL[] = {offsetof(LIGHT_HOOKS, notify_markers),
                                                  offsetof(LIGHT_HOOKS, special_vision),
                                                  offsetof(LIGHT_HOOKS, start_precalc)};

// The precomputation worker's control: the editor sets state 3 to stop it and the pause
// switch to hold it (polled between tiles, sleeping 1000 ms at a time); the baking writes the
// progress and total. Readable from any thread.
constexpr s32 LIGHT_WORKER_STOP = 3;
struct LIGHT_WORKER_STATE {
  std::atomic<s32> state{0};
  std::atomic<bool> pause{false};
  std::atomic<s32> progress{0};
  std::atomic<s32> total{0};
};
extern LIGHT_WORKER_STATE light_worker;
// The renderer holds the baking off for the length of a frame: the baking takes the same lock
// around every polygon, so the two never touch the vertex colours at once. Calls nest.
void HOLVA_HoldLightWorker();
void HOLVA_ReleaseLightWorker();

// ---- the pools -------------------------------------------------------------------------------
void HOLVA_InitLights();  // frees every static light (and its dynamic copy)
s32 HOLVA_AllocLight();   // first free static index with a zeroed record, or -1
void HOLVA_AddLightCopy(const LIGHT_RECORD* light);  // nothing when the table is full
// A scene file's light added as a copy (the scene readers' add_light hook): its flag bytes
// (exists, type, treat, selected), position, colour, fall-off and intensity, lit, with the
// derived fields computed.
struct SCENE_LIGHT;
void HOLVA_AddSceneLight(const SCENE_LIGHT& light);
void HOLVA_FreeLight(s32 index);
void HOLVA_FreeAllLights();
void HOLVA_FreeSelectedLights();
s32 HOLVA_CountSavedLights();  // static lights without LIGHT_TYPE_TEMPORARY
void HOLVA_TranslateAllLights(const HOLVA_VEC3* by);
void HOLVA_TranslateSelectedLights(const HOLVA_VEC3* by);  // their dynamic copies are released
void HOLVA_ClearLightTreat();
LIGHT_RECORD* HOLVA_PrecalcLight(LIGHT_RECORD* light);  // the derived fields

// The first free dynamic slot from 1, prepared (cleared; intensity 1.3, treat 1, creation time
// now) and marked as existing so that no other caller gets it; -1 when all are taken.
s32 HOLVA_GetFreeDynLight();
s32 HOLVA_DynLightIsActive(s32 slot);
void HOLVA_FreeDynLight(s32 slot);  // exists 0; nothing for a slot out of range
void HOLVA_ResetDynLights();  // every slot freed; static lights holding one get slot 0

// ---- selections and the frame ----------------------------------------------------------------
constexpr s32 SELECT_LIGHTS_FORCE = 0x1;  // the next call selects again
void HOLVA_SelectLightsForPos(const HOLVA_VEC3* pos, float radius, s32 flags);
void HOLVA_UpdateLights();  // fire lights: halo boxes, notices, flickering copies
// The active list of the frame for the tile rectangle, and the fading of timed lights. Runs
// HOLVA_UpdateLights first.
void HOLVA_ApplyDynLights(s32 x0, s32 z0, s32 x1, s32 z1);

// ---- baking -----------------------------------------------------------------------------------
// The fraction 0..1 of the background vertices near the point that the light sees (1 when no
// vertex qualifies: nothing there to cast a shadow); 0 near the grid's border.
float HOLVA_LightRayBlocked(float x, float y, float z, const BKG_POLY* element, const LIGHT_RECORD* light);
void HOLVA_MarkAllLightsChanged();
void HOLVA_ResetDrawColours();
// Bakes the static lights into the polygon's vertex colours; answers the first vertex's colour
// (0 for a polygon marked never lit).
u32 HOLVA_LightPolygon(BKG_POLY* poly, s32 flag);
void HOLVA_PrecalcLightRect(s32 x0, s32 z0, s32 x1, s32 z1);
void HOLVA_RelightAround(float x, float y, float z, s32 radius);     // on the editor's worker
void HOLVA_RelightAroundNow(float x, float y, float z, s32 radius);  // at once

// The light sources of the converted scenes, which the baking also reads (kinds 1 and 3).
constexpr s32 SCENE_LIGHT_SOURCES = 100;
struct SCENE_LIGHT_SOURCE {
  LIGHT_RECORD light;
  s16 kind;
  s16 in_use;
};
extern SCENE_LIGHT_SOURCE scene_light_sources[SCENE_LIGHT_SOURCES];
void HOLVA_ResetLightSourceTable();  // every record zeroed, its index word -1
