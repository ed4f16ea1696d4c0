// The program's texture list: every texture, from the level's walls to the interface icons,
// is one TEXTURE_ENTRY of a single list, newest first. Entries live until a level change
// deletes the level's textures by their system flags, their owner deletes them, or
// Tex_DeleteAll runs; users never free them one by one. Main thread only. Covers
// image_loading.cpp, material_flags.cpp, refinement.cpp, surface_filters.cpp, texture_list.cpp
// and texture_restore.cpp.
#pragma once

#include <string>

#include "app/textures/texture_entry.h"

// The level-flag override: -1 clears the level bit of new entries, 1 sets it, 0 keeps the
// caller's flags. Loaders set it to -1 around their calls and restore it.
extern s32 holva_texture_level_override;
extern bool holva_texture_log;           // the loading log of the editing configuration
extern bool holva_refinement_enabled;    // refinement textures are drawn; on at start

// Creation and lookup. CreateTex looks the path up without case (the caller's string is
// never written: the entry is named by an upper-case copy) and answers the entry already
// listed for it (its flags unchanged), else a new entry decoded from the image; null for a
// null path or an image that cannot be loaded. It never makes a surface.
TEXTURE_ENTRY* CreateTex(char* path, const char* root, u32 stage, u32 creation_flags, u32 system_flags);
// The game directory plus the relative path, creation flags 4 with bit 0 of flag_bit, else
// 32 (0x80 added by the second form); system flags 0 and the override -1 during the call.
TEXTURE_ENTRY* HOLVA_LoadTexture(const char* relative_path, s32 flag_bit);
TEXTURE_ENTRY* HOLVA_LoadTextureNoRefinement(const char* relative_path, s32 flag_bit);
// An entry of the given size with no image source (its owner fills the surface): 0,
// E_INVALIDARG for a null name, E_FAIL when the name is listed (unless bit 0 of option),
// E_OUTOFMEMORY.
HRESULT Tex_CreateBlank(const char* name, s32 width, s32 height, u32 stage, u32 creation_flags, const char* root,
                        u32 option);
// Clears the entry and records path (upper-cased in place), root, stage and flags; a
// non-negative creation_flags puts it at the front of the list.
void HOLVA_ConstructTexture(TEXTURE_ENTRY* entry, char* path, const char* root, u32 stage, u32 creation_flags);

// The first entry, newest first, whose name occurs in path (case counts); null when none.
TEXTURE_ENTRY* HOLVA_FindTextureInPath(const char* path);
TEXTURE_ENTRY* HOLVA_FindTextureInPathB(const char* path);
TEXTURE_ENTRY* HOLVA_FindTexture(char* path);  // upper-cases path first
bool HOLVA_IsTextureValid(const TEXTURE_ENTRY* entry);
TEXTURE_ENTRY* HOLVA_GetTextureList();
// One line per entry into text (when given); totals in bytes. Answers the entry count.
s32 HOLVA_DumpTextureList(std::string* text, s32* total_bytes, s32* mipmap_bytes);

// Release. Destroy unlinks the entry and frees what it owns (the entry's memory is the
// caller's); an entry not in the list only loses its arrays' storage. Delete also frees it.
void HOLVA_DestroyTexture(TEXTURE_ENTRY* entry);
void HOLVA_DeleteTexture(TEXTURE_ENTRY* entry);
void Tex_DeleteAll();
// How many times Tex_DeleteAll has run: a holder of entries across a clear (the player's
// shared body) compares it with the count at its load and loads them again when it moved.
u32 HOLVA_TextureListClears();
void HOLVA_DeleteTexturesByFlags(u32 mask);  // entries sharing a system flag with mask
// Every entry's surface and bump surface released and cleared; the sources stay.
void HOLVA_ReleaseAllTextureSurfaces();
// Surfaces and sources released, the image decoded again, batches and lists emptied.
void HOLVA_ReloadTexture(TEXTURE_ENTRY* entry);
void HOLVA_ReloadAllTextures(platform::d3d::IDirect3DDevice7* device);
HRESULT HOLVA_RestoreAllTextures(platform::d3d::IDirect3DDevice7* device);
HRESULT HOLVA_RestoreMissingTextures(platform::d3d::IDirect3DDevice7* device);

// Empties every growable list and batch of the entry and frees their storage.
void HOLVA_FreeTextureLists(TEXTURE_ENTRY* entry);

// ---- image loading (image_loading.cpp, refinement.cpp) ----------------------------------
// Decodes the entry's image: a loose PNG of the same name, else a JPEG (".jpg", ".jpeg"),
// else the named ".bmp" or ".tga". 0, or a failure code (E_NOTIMPL for a path without '.'
// or another extension). Sets width, height, bits per pixel and has-alpha (a BMP's size is
// read from its bitmap by CreateTex).
s32 HOLVA_LoadImageData(TEXTURE_ENTRY* entry);
HRESULT HOLVA_LoadPng(TEXTURE_ENTRY* entry, const char* path);   // 0 or E_FAIL
HRESULT HOLVA_LoadJpeg(TEXTURE_ENTRY* entry, const char* path);  // 0 or E_FAIL
HRESULT HOLVA_LoadBmp(TEXTURE_ENTRY* entry, const char* path);   // 0, E_FAIL or DDERR_NOTFOUND
HRESULT HOLVA_LoadTga(TEXTURE_ENTRY* entry, const char* path);   // 0 or E_FAIL
// A reader refused the file: one line naming it and the reason, said once a file. The count
// grows at every refusal, said or not (CreateTex then adds no line of its own).
void HOLVA_LogTextureRefusal(const char* path, const char* why);
extern u32 holva_texture_refusals;
// Frees every decoded source of the entry (bitmap, pixels, JPEG decoder and data, PNG data).
void HOLVA_FreeImageSources(TEXTURE_ENTRY* entry);
// Sets the entry's refinement texture from the two refinement lists (null when none).
void HOLVA_LoadRefinement(TEXTURE_ENTRY* entry);
// Material bits from keywords of a texture name.
u32 HOLVA_TextureMaterialFlags(const char* name);

// ---- restore (texture_restore.cpp, surface_filters.cpp) ---------------------------------
// Program-wide switches of the restore. The reduction mode is read from the settings'
// texture reduction (0 none, 2 or 128: the larger side at most 128, 64: halved above 64).
extern s32 holva_bump_mode;        // 0 off, 1 on, 2 dot-product-3, 3 signed add
extern s32 holva_tint_mode;        // 0 off, 1, 2, 3
extern bool holva_no_mipmaps;      // editing configuration only
extern bool holva_smooth_edges;    // editing configuration only
// Releases the entry's surfaces and builds them again on the device: 0, E_FAIL (no device,
// no capabilities, no texture format fits) or the platform's surface-creation error.
HRESULT HOLVA_RestoreTexture(platform::d3d::IDirect3DDevice7* device, TEXTURE_ENTRY* entry);
// The loaders followed by a restore on the application's device when the entry has no
// surface yet (the level-flag override -1 throughout).
TEXTURE_ENTRY* HOLVA_LoadAndRestoreTexture(const char* relative_path, s32 flag_bit);
TEXTURE_ENTRY* HOLVA_LoadAndRestoreTextureNoRefinement(const char* relative_path, s32 flag_bit);
// Answers DDERR_NOTFOUND when no entry matches the upper-cased path.
HRESULT HOLVA_RestoreTextureByName(const char* path, platform::d3d::IDirect3DDevice7* device);
// The bump mode from the application's device (0 without one); DisableBump sets 0.
void HOLVA_EnableBump();
void HOLVA_DisableBump();
// The glow variant of a texture: a new entry named path + "_H", restored; null on failure.
TEXTURE_ENTRY* HOLVA_BuildTextureHalo(TEXTURE_ENTRY* entry, platform::d3d::IDirect3DDevice7* device, s32 size, float red,
                                      float green, float blue, float* offset_x, float* offset_y);
// Builds the halo (size 8, white) when the entry has none; true when it has one afterwards.
bool HOLVA_EnsureTextureHalo(TEXTURE_ENTRY* entry, platform::d3d::IDirect3DDevice7* device);
// Extends the image's last row and column over the rest of the surface (and sets creation
// flag 0x40, so every later restore does it again): the result of the lock or unlock.
HRESULT HOLVA_ExtendTextureEdges(TEXTURE_ENTRY* entry, s32 image_width, s32 image_height);
// Copies a rectangle of a bitmap into the entry's surface (the cinematic tiles); option bit
// 0 skips the dark-colour clamp.
HRESULT HOLVA_FillFromBitmapRect(TEXTURE_ENTRY* entry, TEX_BITMAP* bitmap, s32 x, s32 y, s32 width, s32 height,
                                 u32 option);

// Filters over 16- and 32-bit surfaces (others are left alone).
bool HOLVA_HasBlackPixel(platform::ddraw::IDirectDrawSurface7* surface);
void HOLVA_MakeBumpSurface(platform::ddraw::IDirectDrawSurface7* surface, platform::ddraw::IDirectDrawSurface7* bump);
void HOLVA_DownsampleMipLevel(platform::ddraw::IDirectDrawSurface7* previous, platform::ddraw::IDirectDrawSurface7* level);
void HOLVA_TintSurface(platform::ddraw::IDirectDrawSurface7* surface);
void HOLVA_SmoothKeyedEdges(platform::ddraw::IDirectDrawSurface7* surface);
// Raises colour bytes 1 to 14 of a 24- or 32-bit bitmap to 15 (and clears the top byte of
// a 32-bit black pixel), so that only pixels drawn black key the texture.
void HOLVA_ClampDarkColours(TEX_BITMAP* bitmap);
