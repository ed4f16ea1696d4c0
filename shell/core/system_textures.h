// The engine's system textures (particle, flare and fire images, environment maps, interface
// icons, cursors and gauges) and the start-up step that loads them with the spell
// descriptors. A missing image leaves its pointer null; nothing stops start-up. Main thread
// only.
#pragma once

#include "platform/base/types.h"

struct TEXTURE_ENTRY;

struct SYSTEM_TEXTURES {
  TEXTURE_ENTRY* flare_images[10];  // 0 "plasm", 1..9 the shine images
  TEXTURE_ENTRY* flying_eye_fx;
  TEXTURE_ENTRY* specular_map;
  TEXTURE_ENTRY* environment_map;
  TEXTURE_ENTRY* sphere_map;  // also the marker particles' image
  TEXTURE_ENTRY* inventory_font;
  TEXTURE_ENTRY* follower_icons[3];  // attack, follow, stop
  TEXTURE_ENTRY* lumignon;
  TEXTURE_ENTRY* lumignon2;
  TEXTURE_ENTRY* light_flare;
  TEXTURE_ENTRY* magic_sight_veil;
  TEXTURE_ENTRY* teleport;
  TEXTURE_ENTRY* fire_images[2];
  TEXTURE_ENTRY* smoke;
  TEXTURE_ENTRY* depth_test;
  TEXTURE_ENTRY* missile;
  TEXTURE_ENTRY* z_map;
  TEXTURE_ENTRY* boom;
  TEXTURE_ENTRY* light_halo;
  TEXTURE_ENTRY* stealth_gauge;
  TEXTURE_ENTRY* small_logo;
  TEXTURE_ENTRY* equipment_icons[5];  // sword, shield, helm, chest, leggings
  TEXTURE_ENTRY* mechanism_cursor;
  TEXTURE_ENTRY* arrow_left;
  TEXTURE_ENTRY* fireball_frames[24];
  TEXTURE_ENTRY* blood_decal;
  TEXTURE_ENTRY* path_square;
  TEXTURE_ENTRY* cursor_frames[8];
  TEXTURE_ENTRY* cross_cursor;
};
extern SYSTEM_TEXTURES system_textures;

// In this order: the shine images into flare images 1 to 9, the spell descriptors, the
// system textures, then the textures that later lookups find by name. The cursor frames and
// the cross cursor are placed on the device at once, the others when the texture list is next
// restored. The engine's passes get their boom, environment and smoke images. Answers the last
// texture loaded.
TEXTURE_ENTRY* KREPA_LoadSpellTable();
// Every texture deleted (Tex_DeleteAll) with what names one: the level's scene (its
// background polygons, rooms and room buffers; the level's objects are cleared before), the
// system textures and the copies of them that the engine's passes, the fog, the water and
// lava layer, the path editor and the spell icons keep, the rune icons, and the particle pool
// with its images (its particles name them). What empties the texture list calls this, never
// Tex_DeleteAll alone, so nothing is left pointing into it.
void KREPA_DeleteAllTextures();
