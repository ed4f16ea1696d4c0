// The texture triangle batches: the drawing of rigid and skinned objects appends each lit,
// clipped face to one of twelve batches of its texture, chosen by how it blends; once the
// scene's objects are done the two passes draw every texture's batches with a few device
// calls each and empty them. A texture also collects bump triangles (drawn with its bump
// surface) and, when it serves as another texture's refinement, refinement triangles.
// Storage grows in steps and is kept from frame to frame (freed when the texture is reloaded
// or destroyed). Main thread only; the passes run inside the scene. Covers texture_batches.cpp
// and batch_passes.cpp.
#pragma once

#include "app/base/hook_table.h"
#include "app/textures/texture.h"
#include "app/math/vector.h"

// Batches 0 to 5 hold screen-space triangles; 6 to 11 are their near twins, whose x, y, z
// carry world coordinates and are drawn through the device's transforms.
enum TEX_BATCH_KIND : int {
  TEX_BATCH_OPAQUE = 0,         // no blending
  TEX_BATCH_MULTIPLY = 1,       // transparency between 0 and 1: DESTCOLOR / SRCCOLOR
  TEX_BATCH_ADD = 2,            // between 1 and 2: ONE / ONE
  TEX_BATCH_SUBTRACT = 3,       // 0 or below: ZERO / INVSRCCOLOR
  TEX_BATCH_ADD_BRIGHT = 4,     // 2 or above: ONE / ONE
  TEX_BATCH_METAL = 5,          // metal glint: DESTCOLOR / ONE
  TEX_BATCH_NEAR = 6,           // added to a kind: its near twin
};

// Three new vertices at the end of the batch (the count grows by 3; the storage by the
// batch's step: 30 for the opaque batch, 300 for its near twin, 60 for the others).
platform::d3d::D3DTLVERTEX* HOLVA_GrowBatch(TEXTURE_ENTRY* entry, int batch);
// Appends a screen-space bump triangle; the world form takes copies whose x, y, z are the
// world positions.
void HOLVA_AddBumpTriangle(TEXTURE_ENTRY* entry, const platform::d3d::D3DTLVERTEX v[3]);
void HOLVA_AddBumpTriangleWorld(TEXTURE_ENTRY* entry, const platform::d3d::D3DTLVERTEX v[3], const HOLVA_VEC3 world[3]);

// One face drawn with texture t, for the refinement pass: nothing unless refinements are
// enabled and t has a refinement texture R. The corners are mapped planar (world x, z x 0.02)
// when a vertex normal is nearly vertical (|y| >= 0.9), else by the face's coordinates x 4;
// each corner fades from 0.93 within 90 units of the active camera to 0 beyond 230. The
// record goes to R's screen-space list (screen given) or, with screen null, to its world list
// (the world positions as vertices); not when all three fades are 0.
void HOLVA_AddRefinementCorners(TEXTURE_ENTRY* t, const platform::d3d::D3DTLVERTEX* screen, const HOLVA_VEC3 world[3],
                                const HOLVA_VEC3 normals[3], const float uv[6]);

// The opaque pass: every listed texture's batches 0 and 6, with the near-correction change of
// the projection around it. reset 0 keeps batch 0 for another draw.
void HOLVA_RenderTextureBatchesOfKind(int reset);
// The blended pass: the special-colour entry, then for every listed texture its blended
// batches, its refinement pass and its bump lists, with fog black and z-write off.
void HOLVA_RenderAllTextureBatches();
void HOLVA_RenderOpaqueBatches(TEXTURE_ENTRY* entry, int reset);
void HOLVA_RenderBlendedBatches(TEXTURE_ENTRY* entry);
void HOLVA_RenderRefinementPass(TEXTURE_ENTRY* entry);
void HOLVA_RenderBumpList(platform::d3d::IDirect3DDevice7* device, TEXTURE_ENTRY* entry);
void HOLVA_RenderBumpListWorld(platform::d3d::IDirect3DDevice7* device, TEXTURE_ENTRY* entry);

// The special-colour entry: a private entry (never listed, no image, no surface) whose opaque
// batch the face emission fills with copies of triangles; the blended pass draws them
// untextured. Made on first use, freed by HOLVA_FreeSpecialColourList (and at exit).
TEXTURE_ENTRY* HOLVA_SpecialColourList();
void HOLVA_FreeSpecialColourList();

// What the passes ask of the level renderer (engine/render): its world draws and its view.
// (The fog colour they read beside the fog range, app/draw/fog_vertex.h.) Filled by
// KREPA_FillHookTables (shell/core/hook_tables.cpp).
struct MESH_BATCH_HOOKS {
  // Draws count vertices of the given world format (0x142: x, y, z, colour, u, v; 0x342: x,
  // y, z, colour, three coordinate pairs) as a triangle list, with y already negated. By
  // default straight through the device.
  void (*world_list)(platform::d3d::IDirect3DDevice7* device, DWORD fvf, const void* vertices, DWORD count) =
      [](platform::d3d::IDirect3DDevice7* device, DWORD fvf, const void* vertices, DWORD count) {
        device->DrawPrimitive(platform::d3d::D3DPT_TRIANGLELIST, fvf, const_cast<void*>(vertices), count, 0);
      };
  // Puts the camera's world and view transforms on the device before every world-coordinate
  // draw (by default the device keeps its own).
  void (*set_view)(platform::d3d::IDirect3DDevice7* device) = [](platform::d3d::IDirect3DDevice7*) {};
};
MESH_BATCH_HOOKS& HOLVA_MeshBatchHooks();
