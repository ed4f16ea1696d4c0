// The passes the level renderer runs after the background polygons are queued: decals on
// background polygons with their fade, the transparent polygons of the tile-grid modes, blob
// shadows under the interactive objects and the flying eye. Each pass sets the device states it
// needs and draws camera-space triangles through the near-plane clipper or transformed
// vertices through the drawing layer. The decal pool, the flying eye and the passes' textures
// are records of this module that the layers above write; the objects and the magic sight
// are reached through BACKGROUND_PASS_HOOKS. Main thread only.
#pragma once

#include "app/base/hook_table.h"
#include "engine/background/background.h"
#include "platform/d3d/d3d.h"

struct TEXTURE_ENTRY;
struct HV3DOBJ;

// One floor decal (scorch, blood and similar marks) of the pool of 4000.
constexpr s32 MAX_BOOMS = 4000;
constexpr s16 BOOM_SHRINKS = 0x80;  // the life also shrinks with the frame time
struct BOOM_SLOT {
  s32 exists;
  BKG_POLY* poly;  // the background polygon it lies on
  float u[4], v[4];
  float r, g, b;
  TEXTURE_ENTRY* texture;
  s32 life;   // ms
  u32 start;  // game ms
  s16 type;   // low 7 bits: kind 0 (scorch), 1, 2; BOOM_SHRINKS
  s16 vertex_count;
};

// An object that casts blob shadows, as the object code hands it over (objects already chosen:
// in the treat zone, shown, with a mesh and without the flags that keep them out).
struct BLOB_SHADOW_CASTER {
  HOLVA_VEC3 pos;             // the object's position (its tile)
  const HOLVA_VEC3* points;   // group origins of a grouped mesh, else every mesh vertex (world)
  s32 point_count;
  const float* group_shadow;  // per-group shadow factor; null for a mesh with one group
  float invisibility;
  float scale;
};

// The decal pool: the spells and the damage (game/magic) make decals, the decal pass draws and
// expires them (lowering the count).
extern BOOM_SLOT boom_slots[MAX_BOOMS];
extern s32 boom_count;  // decals in use

// The flying eye as the spell (game/magic) sets it; the eye pass draws it and the frame's
// cameras follow it. state 0 is inactive, below 0 it grows (state / -100 is its scale), 2 is
// the view from the eye, 3 and above its scale in hundredths; the mesh null draws nothing.
struct FLYING_EYE_VIEW {
  s32 state = 0;
  float pos[3] = {0, 0, 0};  // x, y, z
  float height = 0;          // the offset above the position
  float angles[3] = {0, 0, 0};  // pitch, yaw, roll (degrees)
  HV3DOBJ* mesh = nullptr;
};
extern FLYING_EYE_VIEW flying_eye_view;

// The passes' textures, set by the system textures' load (null: not loaded).
struct BACKGROUND_PASS_TEXTURES {
  TEXTURE_ENTRY* boom = nullptr;         // "Graph\Particles\boom.bmp"
  TEXTURE_ENTRY* environment = nullptr;  // "Graph\particles\enviro.bmp"
  TEXTURE_ENTRY* light_icon = nullptr;   // the editor's light icon
};
extern BACKGROUND_PASS_TEXTURES pass_textures;

// What the passes ask of the interactive objects and the spells. Filled by
// KREPA_FillHookTables (shell/core/hook_tables.cpp). shadow_casters is optional: the treat
// zone's objects do not cast their blob shadows yet (waits for subsystem 4).
struct BACKGROUND_PASS_HOOKS {
  // The objects that cast blob shadows this frame (*out, the answer their count); none by
  // default.
  s32 (*shadow_casters)(const BLOB_SHADOW_CASTER** out) = [](const BLOB_SHADOW_CASTER** out) {
    *out = nullptr;
    return 0;
  };
  // The magic sight of the spells is on (false by default).
  bool (*magic_sight)() = [] { return false; };
};
BACKGROUND_PASS_HOOKS& HOLVA_BackgroundPassHooks();
inline constexpr size_t BACKGROUND_PASS_HOOKS_OPTIONAL[] = {offsetof(BACKGROUND_PASS_HOOKS, shadow_casters)};

// The transparent polygons queued this frame (tile-grid modes): 512 slots, at most 511 drawn;
// once full, every further polygon overwrites the last slot, which is not drawn.
constexpr s32 TRANSPARENT_LIST_SIZE = 512;
struct TRANSPARENT_LIST {
  BKG_POLY* poly[TRANSPARENT_LIST_SIZE];
  s32 count;
};
extern TRANSPARENT_LIST transparent_list;
void HOLVA_AddTransparentPoly(BKG_POLY* poly);

// The drawn-vertex colour word and the blend of a transparency value.
struct TRANSPARENT_BLEND {
  DWORD colour, source, destination;
};
TRANSPARENT_BLEND HOLVA_TransparentBlend(float t);

// The polygon's world vertices as transformed-vertex positions, moved by distance along its
// normal (a quad's fourth vertex along its second normal) while the "forcezbias" setting is on.
void HOLVA_OffsetPolygonAlongNormal(const BKG_POLY* poly, float distance, platform::d3d::D3DTLVERTEX out[4]);

// The water animation's texture coordinates of one of its three sets at world (x, z) and game
// time t (ms); a flowing polygon's v moves on with the time.
void HOLVA_WaterSetUV(float x, float z, float t, bool flowing, int set, float* u, float* v);

void HOLVA_RenderBooms(platform::d3d::IDirect3DDevice7* device);
void HOLVA_RenderTransparentPolys(platform::d3d::IDirect3DDevice7* device, float depth_factor);
void HOLVA_RenderBlobShadows(platform::d3d::IDirect3DDevice7* device);
void HOLVA_DrawFlyingEye(platform::d3d::IDirect3DDevice7* device);

// Editor, light tool: the icon of every static light whose tile lies in the rectangle (marked
// treated), and for a selected one the circles of its hot spot, reach and intensity.
struct LIGHT_RECORD;
void HOLVA_TreatLightsInRect(platform::d3d::IDirect3DDevice7* device, s32 x0, s32 z0, s32 x1, s32 z1);
void HOLVA_RenderLightHalos(platform::d3d::IDirect3DDevice7* device, LIGHT_RECORD* light);
