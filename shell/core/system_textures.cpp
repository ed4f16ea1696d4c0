// The system textures and the start-up step that loads them.
#include "shell/core/system_textures.h"

#include <cstdio>
#include <cstring>

#include "app/spells/spell_table.h"
#include "app/textures/texture.h"
#include "engine/background/background.h"
#include "engine/background/rooms.h"
#include "engine/render/background_draw.h"
#include "engine/render/background_passes.h"
#include "engine/render/fog_emitters.h"
#include "engine/render/portal_visibility.h"
#include "engine/render/room_buffers.h"
#include "game/characters/paths/path_editor.h"
#include "game/magic/particle_pool.h"
#include "shell/core/krepa.h"

// Holds null pointers until KREPA_LoadSpellTable fills it. The entries belong to the texture list,
// so clearing this table frees nothing.
SYSTEM_TEXTURES system_textures;

namespace {

// The last texture that did load, shared by the two loaders below. A failed load leaves it alone,
// so a missing last image does not turn the answer of KREPA_LoadSpellTable into null.
TEXTURE_ENTRY* g_last = nullptr;

// Hands a null straight on to the caller's field, while g_last moves only on success.
TEXTURE_ENTRY* Load(const char* path) {
  TEXTURE_ENTRY* t = HOLVA_LoadTextureNoRefinement(path, 0);
  if (t) g_last = t;
  return t;
}

// Same bookkeeping as Load, but the texture is restored at once instead of waiting for the next
// restore of the list. Used for the cursor images.
TEXTURE_ENTRY* LoadOnDevice(const char* path) {
  TEXTURE_ENTRY* t = HOLVA_LoadAndRestoreTextureNoRefinement(path, 0);
  if (t) g_last = t;
  return t;
}

// The format must take exactly one int: "fireb_%02d.bmp" with 7 gives fireb_07.bmp. A path longer
// than 127 characters would be cut and so name another file.
TEXTURE_ENTRY* LoadNumbered(const char* format, int n, bool on_device = false) {
  char path[128];
  std::snprintf(path, sizeof path, format, n);
  return on_device ? LoadOnDevice(path) : Load(path);
}

// Loaded only so that later lookups by name find them in the texture list. The list also names
// the halo image and the cursors, loaded above as system textures: the same entries.
constexpr const char* kByName[] = {
    "Graph\\Particles\\fire_hit.bmp",
    "Graph\\Particles\\blood01.bmp",
    "Graph\\Particles\\cross.bmp",
    "Graph\\interface\\bars\\Empty_gauge_Red.bmp",
    "Graph\\interface\\bars\\Empty_gauge_Blue.bmp",
    "Graph\\interface\\bars\\Filled_gauge_Blue.bmp",
    "Graph\\interface\\bars\\Filled_gauge_Red.bmp",
    "Graph\\Interface\\Icons\\Book.bmp",
    "Graph\\Interface\\Icons\\Backpack.bmp",
    "Graph\\Interface\\Icons\\Lvl_Up.bmp",
    "Graph\\Interface\\Icons\\Steal.bmp",
    "Graph\\Interface\\Icons\\cant_steal_item.bmp",
    "Graph\\Interface\\Inventory\\hero_inventory.bmp",
    "Graph\\Interface\\Inventory\\scroll_up.bmp",
    "Graph\\Interface\\Inventory\\scroll_down.bmp",
    "Graph\\Interface\\Inventory\\Hero_inventory_link.bmp",
    "Graph\\Interface\\Inventory\\ingame_inventory.bmp",
    "Graph\\Interface\\Inventory\\ingame_sub_inv.bmp",
    "Graph\\Interface\\Inventory\\Gold.bmp",
    "Graph\\Interface\\Inventory\\inv_pick.bmp",
    "Graph\\Interface\\Inventory\\inv_close.bmp",
    "Graph\\Interface\\menus\\menu_main_background.bmp",
    "Graph\\interface\\menus\\menu_console_background.bmp",
    "Graph\\interface\\menus\\menu_console_background_border.bmp",
    "Graph\\Interface\\cursors\\cursor.bmp",
    "Graph\\Interface\\cursors\\magic.bmp",
    "Graph\\Interface\\cursors\\interaction_on.bmp",
    "Graph\\Interface\\cursors\\interaction_off.bmp",
    "Graph\\Interface\\cursors\\target_on.bmp",
    "Graph\\Interface\\cursors\\target_off.bmp",
    "Graph\\Interface\\cursors\\drop.bmp",
    "Graph\\Interface\\cursors\\throw.bmp",
    "Graph\\Interface\\bars\\aim_empty.bmp",
    "Graph\\Interface\\bars\\aim_maxi.bmp",
    "Graph\\Interface\\bars\\flash_gauge.bmp",
};

}  // namespace

// Starts from an empty table, then loads in a fixed order and copies some of the pointers to the
// modules that draw with them. The memset only forgets the old pointers; deleting the textures
// themselves is the work of KREPA_DeleteAllTextures. The answer is null only when not one image
// loaded.
TEXTURE_ENTRY* KREPA_LoadSpellTable() {
  g_last = nullptr;
  SYSTEM_TEXTURES& s = system_textures;
  std::memset(&s, 0, sizeof s);
  // Starts at 1 because slot 0 is filled further down with plasm.bmp.
  for (int i = 1; i <= 9; ++i) s.flare_images[i] = LoadNumbered("Graph\\Particles\\shine%d.bmp", i);

  // The spell icons do not pass through Load, so g_last is moved by hand here; a null answer keeps
  // the last shine image.
  if (TEXTURE_ENTRY* icon = KREPA_FillSpellDescriptors()) g_last = icon;

  s.flying_eye_fx = Load("Graph\\particles\\Flying_Eye_Fx.bmp");
  s.specular_map = Load("Graph\\particles\\specular.bmp");
  s.environment_map = Load("Graph\\particles\\enviro.bmp");
  s.sphere_map = Load("Graph\\particles\\sphere.bmp");
  s.inventory_font = Load("Graph\\interface\\font\\font10x10_inventory.bmp");
  s.follower_icons[0] = Load("Graph\\interface\\icons\\follower_attack.bmp");
  s.follower_icons[1] = Load("Graph\\interface\\icons\\follower_follow.bmp");
  s.follower_icons[2] = Load("Graph\\interface\\icons\\follower_stop.bmp");
  s.lumignon = Load("Graph\\Particles\\lumignon.bmp");
  s.lumignon2 = Load("Graph\\Particles\\lumignon2.bmp");
  s.flare_images[0] = Load("Graph\\Particles\\plasm.bmp");
  s.light_flare = Load("Graph\\Particles\\flare.bmp");
  s.magic_sight_veil = Load("Graph\\particles\\ombrignon.bmp");
  s.teleport = Load("Graph\\particles\\teleportae.bmp");
  s.fire_images[0] = Load("Graph\\particles\\fire2.bmp");
  s.fire_images[1] = Load("Graph\\particles\\fire.bmp");
  s.smoke = Load("Graph\\particles\\smoke.bmp");
  s.depth_test = Load("Graph\\particles\\zbtex.bmp");
  s.missile = Load("Graph\\particles\\missile.bmp");
  s.z_map = Load("Graph\\interface\\misc\\z-map.bmp");
  s.boom = Load("Graph\\Particles\\boom.bmp");
  s.light_halo = Load("Graph\\Particles\\light.bmp");
  s.stealth_gauge = Load("Graph\\interface\\Icons\\Stealth_Gauge.bmp");
  s.small_logo = Load("Graph\\interface\\Icons\\Orv_logo_32.bmp");
  s.equipment_icons[0] = Load("Graph\\interface\\Icons\\equipment_sword.bmp");
  s.equipment_icons[1] = Load("Graph\\interface\\Icons\\equipment_shield.bmp");
  s.equipment_icons[2] = Load("Graph\\interface\\Icons\\equipment_helm.bmp");
  s.equipment_icons[3] = Load("Graph\\interface\\Icons\\equipment_chest.bmp");
  s.equipment_icons[4] = Load("Graph\\interface\\Icons\\equipment_leggings.bmp");
  s.mechanism_cursor = Load("Graph\\interface\\Cursors\\Mecanism.bmp");
  s.arrow_left = Load("Graph\\interface\\Icons\\Arrow_left.bmp");
  // The files count from 1 and the slots from 0: fireb_01.bmp goes to slot 0, fireb_24.bmp to slot
  // 23.
  for (int i = 1; i <= 24; ++i) s.fireball_frames[i - 1] = LoadNumbered("Graph\\Particles\\fireb_%02d.bmp", i);
  s.blood_decal = Load("Graph\\Particles\\new_blood2.bmp");
  s.path_square = Load("Graph\\particles\\square.bmp");
  // Both markers share one entry, so whatever deletes that texture must reset both pointers, as
  // KREPA_DeleteAllTextures does.
  path_editor.zone_marker = path_editor.path_marker = s.path_square;
  // Unlike the fireball frames these files count from 0, so number and slot agree: cursor00.bmp to
  // cursor07.bmp.
  for (int i = 0; i < 8; ++i) s.cursor_frames[i] = LoadNumbered("graph\\interface\\cursors\\cursor%02d.bmp", i, true);
  s.cross_cursor = LoadOnDevice("graph\\interface\\cursors\\cruz.bmp");
  // The pointers are dropped here, but Load still moves g_last, so the function answers
  // flash_gauge.bmp, the last of the list, whenever that image loads.
  for (const char* path : kByName) Load(path);

  // The engine's passes and the particles draw with these by pointer; the z-map is the
  // drawing layer's image of the water and lava layers.
  pass_textures.boom = s.boom;
  // These are copies of the pointers as they stand now, so they must come after the loads above;
  // any earlier they would copy the nulls left by the memset. A later change to system_textures
  // does not reach them.
  pass_textures.environment = s.environment_map;
  fog_smoke_texture = s.smoke;
  HOLVA_SetWaterLavaTexture(s.z_map);
  particle_textures.marker = s.sphere_map;
  for (int i = 0; i < 24; ++i) particle_textures.fire_frames[i] = s.fireball_frames[i];
  return g_last;
}

// The order matters: the users of the textures go first, then the kept pointers are set to null,
// and the list itself is emptied last. That way the entries still exist while the scene and the
// particles that name them are being cleared. A new place that keeps a texture pointer needs its
// own reset before the last step.
void KREPA_DeleteAllTextures() {
  HOLVA_ReleaseRoomBuffers();
  HOLVA_FreeRoomVisibility();
  HOLVA_ReleasePortals();
  HOLVA_FreeBackground(active_background);
  ORV_PARTICLES_ClearAll();
  particle_textures = PARTICLE_TEXTURES{};
  system_textures = SYSTEM_TEXTURES{};
  pass_textures.boom = pass_textures.environment = nullptr;
  fog_smoke_texture = nullptr;
  HOLVA_SetWaterLavaTexture(nullptr);
  path_editor.zone_marker = path_editor.path_marker = nullptr;
  // Only the icon is dropped; the rest of each spell's descriptor stays as it was filled.
  for (SPELL_INFO& s : spell_descriptors) s.icon = nullptr;
  system_icons = SYSTEM_ICONS{};
  Tex_DeleteAll();
}
