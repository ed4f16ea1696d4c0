// The level renderer: RenderBackground draws the level for one frame. It prepares the camera,
// lights the background, decides which background polygons can be seen (through the rooms and
// portals, or from the tile grid around the camera when the level has no rooms), prepares each
// visible polygon and queues it, then runs the passes that draw thrown objects, interactive
// objects, decals, transparent polygons, rooms and halos. What belongs to higher layers is
// reached through RENDER_HOOKS. Main thread only.
#pragma once

#include "app/base/hook_table.h"
#include "engine/background/background.h"
#include "platform/d3d/d3d.h"

constexpr unsigned RENDER_DYNAMIC_LIGHTS = 0x10;  // in holva_render_flags

// What the renderer asks of the frame step, the interface and the interactive objects.
// Filled by KREPA_FillHookTables (shell/core/hook_tables.cpp). Optional: book_open and
// dragged_object, which the in-game interface answers (its book and its cursor's dragged
// object: waits for subsystem 7).
struct RENDER_HOOKS {
  // The editing mode is on (the frame step's switch): every frame refreshes everything and
  // the portals hide nothing. Off by default.
  bool (*edit_mode)() = [] { return false; };
  bool (*book_open)() = [] { return false; };  // the book is open outside combat mode
  // Draw the thrown objects, the interactive objects and the dragged object (false when
  // nothing is dragged); nothing is drawn by default.
  void (*thrown_objects)(platform::d3d::IDirect3DDevice7* device, s32 frame_ms) =
      [](platform::d3d::IDirect3DDevice7*, s32) {};
  void (*interactive_objects)(platform::d3d::IDirect3DDevice7* device) = [](platform::d3d::IDirect3DDevice7*) {};
  bool (*dragged_object)(platform::d3d::IDirect3DDevice7* device) = [](platform::d3d::IDirect3DDevice7*) {
    return false;
  };
};
RENDER_HOOKS& HOLVA_RenderHooks();
inline constexpr size_t RENDER_HOOKS_OPTIONAL[] = {
    offsetof(RENDER_HOOKS, book_open), offsetof(RENDER_HOOKS, dragged_object)};

// Halo quads filled by the object drawers, drawn and emptied by RenderBackground.
constexpr s32 MAX_HALO_QUADS = 2000;
struct HALO_QUAD {
  platform::d3d::D3DTLVERTEX v[4];
};
extern HALO_QUAD halo_quads[MAX_HALO_QUADS];
extern s32 halo_quad_count;

extern s32 frame_slice, frame_slice_limit;
extern u32 render_frame_counter;
extern float holva_water_phase;
extern s32 tile_rect[4];  // x0, x1, z0, z1

void HOLVA_RenderBackground(platform::d3d::IDirect3DDevice7* device, int call_mode, int unused);
// The frame step's form, on the current device.
void HOLVA_RenderBackground(int call_mode, int unused);

void HOLVA_WaterVertexUV(const HOLVA_VEC3* world, platform::d3d::D3DTLVERTEX* v, float amount);
void HOLVA_LavaVertexColour(const HOLVA_VEC3* world, platform::d3d::D3DTLVERTEX* v, float amount);
// The false colour of magic sight for a vertex normal, projected depth x factor and lit colour.
u32 HOLVA_MagicSightColour(const HOLVA_VEC3* normal, float depth_term, u32 lit);
void HOLVA_RenderRooms2D(platform::d3d::IDirect3DDevice7* device, float depth_factor, s32 time);
void HOLVA_RenderRooms3D(platform::d3d::IDirect3DDevice7* device, float depth_factor, s32 time);
void HOLVA_PortalCullAllRooms(platform::d3d::IDirect3DDevice7* device, float depth_factor, s32 time);
// The texture batches' world-coordinate draws (their world_list hook): through the
// SMY_D3DVERTEX buffer (or the three-set one) as triangle lists.
void HOLVA_DrawWorldTriangles(platform::d3d::IDirect3DDevice7* device, DWORD fvf, const void* vertices, DWORD count);
