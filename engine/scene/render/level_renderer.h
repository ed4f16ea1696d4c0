// The level renderer: RenderBackground draws the level for one frame. It prepares the camera,
// lights the background, decides which background polygons can be seen (through the rooms and
// portals, or from the tile grid around the camera when the level has no rooms), prepares each
// visible polygon and queues it, then runs the passes that draw thrown objects, interactive
// objects, decals, transparent polygons, rooms and halos. What belongs to higher layers is
// reached through RENDER_SERVICES, which the shell fills at start-up. Main thread only.
#pragma once

#include "engine/scene/background/background.h"
#include "platform/d3d/d3d.h"

constexpr unsigned RENDER_DYNAMIC_LIGHTS = 0x10;  // in holva_render_flags

struct RENDER_SERVICES {
  bool (*edit_mode)() = nullptr;          // the editing mode is on
  bool (*book_open)() = nullptr;          // the book is open outside combat mode
  void (*thrown_objects)(platform::d3d::IDirect3DDevice7* device, s32 frame_ms) = nullptr;
  void (*interactive_objects)(platform::d3d::IDirect3DDevice7* device) = nullptr;
  void (*dragged_object)(platform::d3d::IDirect3DDevice7* device) = nullptr;  // null: none dragged
  void (*draw_queue)(platform::d3d::IDirect3DDevice7* device) = nullptr;      // the drawing layer's queue
};
extern RENDER_SERVICES render_services;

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
// Fills the texture batches' hooks (world draws through the dynamic buffers, the device view,
// the fog colour).
void HOLVA_InstallMeshBatchServices();
