// The texture list: creation, lookup, the dump and release.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "app/base/root_directory.h"
#include "app/files/lookup.h"
#include "app/sys/console.h"
#include "app/sys/paths.h"
#include "app/textures/texture.h"
#include "platform/base/log.h"

// Keeps the program's textures in one singly linked list, newest first, and takes each from a path
// to a decoded image. CreateTex looks the path up, and on a miss constructs and links an entry,
// decodes its source and sets its sizes; the device surface comes later, from a restore. Releasing
// surfaces keeps the entries and their decoded sources, so a restore can follow, while a reload
// decodes again before it. The list head is shared by every lookup and walk here, so an entry must
// be unlinked before its memory goes.
s32 holva_texture_level_override = 0;
bool holva_texture_log = false;
bool holva_refinement_enabled = true;

namespace {

TEXTURE_ENTRY* g_list = nullptr;
u32 g_clears = 0;  // Tex_DeleteAll's calls

// The format must take exactly one %s. The buffer has 64 characters beyond a full path, and a
// longer line is cut.
void Log(const char* format, const char* path, bool always) {
  if (!holva_texture_log) return;
  char line[TEX_PATH_SIZE + 64];
  std::snprintf(line, sizeof line, format, path);
  if (always)
    ConsoleNotifyAlways(line, 1, 0, ConsoleNotices.window);
  else
    ConsoleNotify(line, 3, 0, ConsoleNotices.window);
}

// A texture whose image cannot be read is named once in the log, with where it was looked
// for, however often it is asked for again (a reload, another object with it).
void SayUnreadable(const char* upper_path, const char* path) {
  // The key uses the upper-case path, so spellings that differ only in case share one message,
  // while the text shows the path as the caller gave it.
  plog::Once(std::string("texture-unreadable:") + upper_path,
             std::string("texture: ") + path + " cannot be read (" + PAK_WhereFileLies(path) + "); it is left out",
             plog::Level::Warn);
}

// Taking the array by reference keeps sizeof at the full 256, so at most 255 characters and the
// terminator are written. Null gives an empty string.
void CopyPath(char (&out)[TEX_PATH_SIZE], const char* in) {
  std::snprintf(out, sizeof out, "%s", in ? in : "");
}

bool Unlink(TEXTURE_ENTRY* entry) {
  // The walk holds the address of the link rather than the entry, so removing the head updates
  // g_list by the same assignment as any other link.
  for (TEXTURE_ENTRY** at = &g_list; *at; at = &(*at)->next)
    if (*at == entry) {
      *at = entry->next;
      entry->next = nullptr;
      return true;
    }
  return false;
}

void ReleaseSurfaces(TEXTURE_ENTRY* e) {
  if (e->surface) e->surface->Release();
  if (e->bump_surface) e->bump_surface->Release();
  // Null marks an entry without a surface; HOLVA_RestoreMissingTextures picks entries by it.
  e->surface = e->bump_surface = nullptr;
}

// Texel size and UV extent 1/size (1/256 for a size not above 0), the half texel half of it.
void SetTexelSizes(TEXTURE_ENTRY* e) {
  // The extent holds one texel only until a restore's transfer replaces it. A width of 256 gives
  // 0.00390625 here and a half texel of 0.001953125.
  e->texel_u = e->uv_right = e->width > 0 ? 1.0f / static_cast<float>(e->width) : 0.00390625f;
  e->texel_v = e->uv_bottom = e->height > 0 ? 1.0f / static_cast<float>(e->height) : 0.00390625f;
  e->half_texel_u = e->uv_right * 0.5f;
  e->half_texel_v = e->uv_bottom * 0.5f;
}

}  // namespace

void HOLVA_FreeTextureLists(TEXTURE_ENTRY* e) {
  e->level_list = {};
  e->level_list_2 = {};
  e->bump_triangles = {};
  e->refinement_triangles = {};
  e->bump_triangles_world = {};
  e->refinement_triangles_world = {};
  // The vertices are freed by hand because a batch has no destructor. Resetting the whole batch
  // leaves no freed pointer standing beside an old capacity.
  for (TEX_BATCH& b : e->batches) {
    std::free(b.vertices);
    b = TEX_BATCH{};
  }
}

// Overwrites the entry without freeing anything it held, so it must be given a fresh one. The path
// is put into upper case in the caller's own buffer.
void HOLVA_ConstructTexture(TEXTURE_ENTRY* e, char* path, const char* root, u32 stage, u32 creation_flags) {
  *e = TEXTURE_ENTRY{};
  e->uv_right = e->uv_bottom = 0.0f;
  if (path) StrUpper(path);
  CopyPath(e->path, path);
  // The name skips as many characters as the root has; a root longer than the path leaves an
  // empty name instead of reading past the path's end.
  const size_t skip = root ? std::strlen(root) : 0;
  const size_t length = std::strlen(e->path);
  CopyPath(e->name, e->path + (skip < length ? skip : length));
  e->stage = stage;
  e->creation_flags = creation_flags;
  if (!(creation_flags & TEX_CREATE_PRIVATE)) {
    e->next = g_list;
    g_list = e;
  }
}

TEXTURE_ENTRY* CreateTex(char* caller_path, const char* root, u32 stage, u32 creation_flags, u32 system_flags) {
  if (caller_path) Log("LoadTextureFF %s", caller_path, true);
  if (!caller_path) return nullptr;
  // The caller's string is never written: everything works on an upper-case copy.
  char path[TEX_PATH_SIZE];
  CopyPath(path, caller_path);
  StrUpper(path);
  // A hit returns the existing entry as it is: the stage and flags of this call are not applied
  // and use_count does not rise.
  if (TEXTURE_ENTRY* found = HOLVA_FindTextureInPath(path)) {
    Log("CreateTex: ALREADY LOADED  - %s ", path, false);
    return found;
  }
  TEXTURE_ENTRY* e = new (std::nothrow) TEXTURE_ENTRY;
  if (!e) {
    Log("CreateTex: FAILED Out of Memory - %s ", path, false);
    return nullptr;
  }
  HOLVA_ConstructTexture(e, path, root, stage, creation_flags);
  e->system_flags = system_flags;
  // The override wins over the caller's system flags: 1 forces the level flag on, -1 forces it
  // off, and 0 leaves the flags as passed.
  if (holva_texture_level_override == 1) e->system_flags |= TEX_SYSTEM_LEVEL;
  if (holva_texture_level_override == -1) e->system_flags &= ~TEX_SYSTEM_LEVEL;
  // The counter is kept before loading so that a change afterwards shows that the loader has
  // already reported this image.
  const u32 refusals = holva_texture_refusals;
  if (HOLVA_LoadImageData(e) < 0) {
    // The entry is already linked unless it is private, so it is removed from the list as well as
    // freed. The messages below use the local path, which outlives it.
    HOLVA_DeleteTexture(e);
    Log("CreateTex: FAILED Unable to Load Image Data - %s ", path, false);
    if (holva_texture_refusals == refusals) SayUnreadable(path, caller_path);  // a refusal named it
    return nullptr;
  }
  if (e->bitmap) {  // a BMP's size is read from its bitmap, here only (a reload keeps it)
    e->width = e->bitmap->width;
    e->height = e->bitmap->height;
    e->bits_per_pixel = e->bitmap->bits;
  }
  e->image_width = e->width;
  e->image_height = e->height;
  e->surface_width = e->surface_height = 0;
  SetTexelSizes(e);
  if (!(creation_flags & TEX_CREATE_NO_REFINEMENT)) HOLVA_LoadRefinement(e);
  Log("CreateTex: SUCCESS !!! - %s", path, false);
  e->use_count = 1;
  e->material_flags = HOLVA_TextureMaterialFlags(e->name);
  return e;
}

namespace {
TEXTURE_ENTRY* LoadFromGame(const char* relative_path, u32 creation_flags) {
  std::string path = PathStandardize(KREPA_RootDirectory + (relative_path ? relative_path : ""));
  char buffer[TEX_PATH_SIZE];
  CopyPath(buffer, path.c_str());
  const s32 saved = holva_texture_level_override;
  // Forces the level flag off for a newly created entry, so deleting by TEX_SYSTEM_LEVEL passes it
  // by. The previous override is put back afterwards, whether or not the load succeeded.
  holva_texture_level_override = -1;
  TEXTURE_ENTRY* e = CreateTex(buffer, KREPA_RootDirectory.c_str(), 0, creation_flags, 0);
  holva_texture_level_override = saved;
  return e;
}
}  // namespace

TEXTURE_ENTRY* HOLVA_LoadTexture(const char* relative_path, s32 flag_bit) {
  // An even flag_bit gives 32, which is TEX_CREATE_NO_MIPMAPS; an odd one gives 4, which leaves
  // mipmaps allowed.
  return LoadFromGame(relative_path, (flag_bit & 1) ? 4 : 32);
}
TEXTURE_ENTRY* HOLVA_LoadTextureNoRefinement(const char* relative_path, s32 flag_bit) {
  // The same two choices with TEX_CREATE_NO_REFINEMENT (128) added: 128 + 4 = 132 and 128 + 32 =
  // 160.
  return LoadFromGame(relative_path, (flag_bit & 1) ? 132 : 160);
}

HRESULT HOLVA_RestoreTextureByName(const char* path, platform::d3d::IDirect3DDevice7* device) {
  char upper[TEX_PATH_SIZE];
  CopyPath(upper, path);
  StrUpper(upper);
  TEXTURE_ENTRY* e = HOLVA_FindTextureInPath(upper);
  return e ? HOLVA_RestoreTexture(device, e) : platform::ddraw::DDERR_NOTFOUND;
}

HRESULT Tex_CreateBlank(const char* name, s32 width, s32 height, u32 stage, u32 creation_flags, const char* root,
                        u32 option) {
  if (!name) return E_INVALIDARG;
  char path[TEX_PATH_SIZE];
  CopyPath(path, name);
  // Bit 0 of option permits a second entry of the same name. Being linked in front, a listed
  // newcomer is then found before the older one.
  if (!(option & 1)) {
    StrUpper(path);
    if (HOLVA_FindTextureInPath(path)) return E_FAIL;
  }
  TEXTURE_ENTRY* e = new (std::nothrow) TEXTURE_ENTRY;
  if (!e) return E_OUTOFMEMORY;
  HOLVA_ConstructTexture(e, path, root, stage, creation_flags);
  e->width = width;
  e->height = height;
  e->bits_per_pixel = 32;
  e->has_alpha = (creation_flags & TEX_CREATE_BLANK_ALPHA) ? 1 : 0;
  return 0;
}

// An entry matches when its name occurs anywhere in the path, and the newest match wins. Names are
// upper case and the comparison is exact, so the path must be upper case too.
TEXTURE_ENTRY* HOLVA_FindTextureInPath(const char* path) {
  if (!path) return nullptr;
  for (TEXTURE_ENTRY* e = g_list; e; e = e->next)
    if (e->name[0] && std::strstr(path, e->name)) return e;  // an empty name matches nothing
  return nullptr;
}
TEXTURE_ENTRY* HOLVA_FindTextureInPathB(const char* path) { return HOLVA_FindTextureInPath(path); }
// Writes the upper-case form into the caller's buffer, so a string literal must not be passed.
TEXTURE_ENTRY* HOLVA_FindTexture(char* path) {
  if (path) StrUpper(path);
  return HOLVA_FindTextureInPath(path);
}

// Compares addresses only and never reads through the pointer asked about.
bool HOLVA_IsTextureValid(const TEXTURE_ENTRY* entry) {
  for (const TEXTURE_ENTRY* e = g_list; e; e = e->next)
    if (e == entry) return true;
  return false;
}
TEXTURE_ENTRY* HOLVA_GetTextureList() { return g_list; }

s32 HOLVA_DumpTextureList(std::string* text, s32* total_bytes, s32* mipmap_bytes) {
  s32 total = 0, mip = 0, n = 0;
  if (text) text->clear();
  for (const TEXTURE_ENTRY* e = g_list; e; e = e->next) {
    ++n;
    const bool no_mip = e->creation_flags & TEX_CREATE_NO_MIPMAPS;
    if (text) {
      char line[3 * TEX_PATH_SIZE];
      std::snprintf(line, sizeof line, no_mip ? "%3d %s %dx%dx%d %d %s\r\n" : "%3d %s %dx%dx%d %d MIP %s\r\n", n,
                    e->path, e->width, e->height, e->bits_per_pixel, e->use_count, PathBaseName(e->name).c_str());
      *text += line;
    }
    // The product is formed in 64 bits because 8192 x 8192 x 32 bits is already 2^31, too large
    // for s32, though the result in bytes fits.
    const s32 b = static_cast<s32>((static_cast<s64>(e->width) * e->height * e->bits_per_pixel) >> 3);
    total += b;
    // An estimate from the image size, not from real surfaces. For 64 x 64 x 16, b is 8192 and the
    // levels add 2048 + 1024 + 682 + 512 + 409 = 4675.
    if (!no_mip) mip += b / 4 + b / 8 + b / 12 + b / 16 + b / 20;
  }
  if (total_bytes) *total_bytes = total;
  if (mipmap_bytes) *mipmap_bytes = mip;
  return n;
}

void HOLVA_DestroyTexture(TEXTURE_ENTRY* e) {
  if (!e) return;
  if (HOLVA_IsTextureValid(e)) {
    ReleaseSurfaces(e);
    HOLVA_FreeImageSources(e);
    std::free(e->delayed);
    e->delayed = nullptr;
    e->delayed_count = e->delayed_capacity = 0;
    // Once unlinked, the entry no longer counts as valid, so a repeated call before its memory is
    // freed skips this block.
    Unlink(e);
    std::free(e->room_records);  // allocated by the room code with malloc
    e->room_records = nullptr;
  }
  HOLVA_FreeTextureLists(e);
}

void HOLVA_DeleteTexture(TEXTURE_ENTRY* e) {
  if (!e) return;
  HOLVA_DestroyTexture(e);
  delete e;
}

// Ends because each deletion unlinks the head, which moves g_list on to the next entry.
void Tex_DeleteAll() {
  while (g_list) HOLVA_DeleteTexture(g_list);
  ++g_clears;
}

u32 HOLVA_TextureListClears() { return g_clears; }

void HOLVA_DeleteTexturesByFlags(u32 mask) {
  if (!mask) return;
  for (TEXTURE_ENTRY* e = g_list; e;) {
    if (e->system_flags & mask) {
      HOLVA_DeleteTexture(e);
      // The deleted entry's next link can no longer be read, so the walk restarts; entries already
      // passed are merely tested again.
      e = g_list;  // search again from the front
    } else {
      e = e->next;
    }
  }
}

void HOLVA_ReleaseAllTextureSurfaces() {
  for (TEXTURE_ENTRY* e = g_list; e; e = e->next) ReleaseSurfaces(e);
}

// Replaces the decoded source but makes no surface, so a restore must follow before the texture
// has one again.
void HOLVA_ReloadTexture(TEXTURE_ENTRY* e) {
  ReleaseSurfaces(e);
  HOLVA_FreeImageSources(e);
  // The entry stays, without a source; a refusal has already named it.
  const u32 refusals = holva_texture_refusals;
  if (HOLVA_LoadImageData(e) < 0 && holva_texture_refusals == refusals) SayUnreadable(e->path, e->path);
  HOLVA_FreeTextureLists(e);
}

// Results of the single restores are dropped: one failure does not stop the others, and the return
// value is 0 regardless.
HRESULT HOLVA_RestoreAllTextures(platform::d3d::IDirect3DDevice7* device) {
  for (TEXTURE_ENTRY* e = g_list; e; e = e->next) {
    StrUpper(e->path);
    if (TEXTURE_ENTRY* t = HOLVA_FindTextureInPath(e->path)) HOLVA_RestoreTexture(device, t);
  }
  return 0;
}

HRESULT HOLVA_RestoreMissingTextures(platform::d3d::IDirect3DDevice7* device) {
  for (TEXTURE_ENTRY* e = g_list; e; e = e->next) {
    if (e->surface) continue;
    StrUpper(e->path);
    if (TEXTURE_ENTRY* t = HOLVA_FindTextureInPath(e->path)) HOLVA_RestoreTexture(device, t);
  }
  return 0;
}

void HOLVA_ReloadAllTextures(platform::d3d::IDirect3DDevice7* device) {
  // Every source is decoded again before the first surface is made, since the restore fills
  // surfaces from those sources.
  for (TEXTURE_ENTRY* e = g_list; e; e = e->next) HOLVA_ReloadTexture(e);
  HOLVA_RestoreAllTextures(device);
}
