// The program's texture list: every texture, from the level's walls to the interface icons,
// is one TEXTURE_ENTRY of a single list, newest first. Entries live until a level change
// deletes the level's textures by their system flags, their owner deletes them, or
// Tex_DeleteAll runs; users never free them one by one. Main thread only.
#pragma once

#include <string>

#include "engine/mesh/textures/texture_entry.h"

// The level-flag override: -1 clears the level bit of new entries, 1 sets it, 0 keeps the
// caller's flags. Loaders set it to -1 around their calls and restore it.
extern s32 holva_texture_level_override;
extern bool holva_texture_log;           // the loading log of the editing configuration
extern bool holva_refinement_enabled;    // refinement textures are drawn; on at start

// Creation and lookup. CreateTex upper-cases the caller's path in place and answers the
// entry already listed for it (its flags unchanged), else a new entry decoded from the
// image; null for a null path or an image that cannot be loaded. It never makes a surface.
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

// ---- services of the restore and the decoders (texture_services.cpp) -------------------
// Decodes the entry's image from its path: 0 or negative on failure. Sets width, height,
// bits per pixel and has-alpha.
s32 HOLVA_LoadImageData(TEXTURE_ENTRY* entry);
// Makes the entry's device surface from its sources.
HRESULT HOLVA_RestoreTexture(platform::d3d::IDirect3DDevice7* device, TEXTURE_ENTRY* entry);
// Looks up and attaches the entry's refinement texture.
void HOLVA_LoadRefinement(TEXTURE_ENTRY* entry);
// Material bits from keywords of a texture name.
u32 HOLVA_TextureMaterialFlags(const char* name);
