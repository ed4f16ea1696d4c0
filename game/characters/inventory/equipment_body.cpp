// The player's body made again when armour, a helmet or leggings change: a fresh copy of the
// human base mesh, the worn pieces' tweaks and skins, the weapon and shield linked again.
#include <string>
#include <string_view>

#include "app/base/player_record.h"
#include "app/base/root_directory.h"
#include "app/sys/paths.h"
#include "app/textures/texture.h"
#include "app/textures/texture_entry.h"
#include "engine/objects/links.h"
#include "engine/objects/object.h"
#include "game/characters/character_services.h"
#include "game/characters/inventory/equipment.h"
#include "game/characters/inventory/equipment_fight.h"
#include "game/characters/inventory/equipment_internal.h"
#include "game/characters/player/player_avatar.h"
#include "game/objects/table/io_record.h"
#include "game/objects/lifecycle/object_creation.h"
#include "game/objects/table/objects.h"
#include "game/objects/treat_zone/object_picking.h"
#include "platform/strings/strings.h"

namespace ps = platform::strings;

namespace {

constexpr const char* kTweakFolder = "Graph\\Obj3D\\Interactive\\NPC\\human_base\\tweaks\\";
constexpr u16 kCombatMode = 0x40;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The worn pieces in the order they are applied: slot, tweak part, selection.
struct WORN_PIECE {
  s32 slot;
  s32 part;
  const char* selection;
};
constexpr WORN_PIECE kPieces[] = {{6, 2, "head"}, {5, 4, "chest"}, {7, 8, "leggings"}};

IO_RECORD* SlotItem(s32 slot) {
  const s32 index = player.equipment[slot];
  return index > 0 ? ORV_INTERACTIVE_Get(index) : nullptr;
}

// The index of the mesh's texture whose file base name is the name, any case; -1 none.
s32 TextureByBaseName(const HV3DOBJ* mesh, std::string_view name) {
  for (s32 i = 0; i < mesh->nbtextures(); ++i) {
    const TEXTURE_ENTRY* t = mesh->texturecontainer[i];
    if (t && ps::EqualsNoCase(PathBaseNameView(t->name), name)) return i;
  }
  return -1;
}

// The worn piece's skin: every face of the selection wearing the old texture wears the new
// one. Names come from scripts and saves, so the new one must stay in the textures folder.
void ApplySkin(HV3DOBJ* mesh, const IO_TWEAK_SKIN& skin, const char* selection) {
  if (!skin.old_skin[0] || !skin.new_skin[0] || !PathStaysBelow(skin.new_skin)) return;
  const std::string path = std::string(IO_TEXTURE_FOLDER) + skin.new_skin + ".bmp";
  TEXTURE_ENTRY* texture = HOLVA_LoadAndRestoreTexture(path.c_str(), 0);
  if (!texture) return;
  mesh->texturecontainer.push_back(texture);
  const s32 replacement = mesh->nbtextures() - 1;
  const s32 sel = HOLVA_FindSelection(mesh, selection);
  const s32 old = TextureByBaseName(mesh, skin.old_skin);
  if (sel < 0 || old < 0) return;
  for (OBJ_FACE& f : mesh->facelist) {
    if (f.texture != old) continue;
    bool inside = true;
    for (u16 v : f.vid) inside = inside && HOLVA_FindVertexInSelection(mesh, v, sel) >= 0;
    if (inside) f.texture = static_cast<s16>(replacement);
  }
}

void FreeUnshared(HV3DOBJ* mesh) {
  if (mesh && mesh != ORV_PLAYER_SharedBaseMesh()) HOLVA_FreeObject(mesh);
}

}  // namespace

std::string ORV_EQUIPMENT_TweakDonorPath(std::string_view root, std::string_view name) {
  while (!root.empty() && IsSeparator(root.back())) root.remove_suffix(1);
  std::string path(root);
  path += '\\';
  path += kTweakFolder;
  path += name;
  return path;
}

void ORV_EQUIPMENT_RebuildPlayerMesh() {
  if (game_exiting) return;
  IO_RECORD* io = ORV_INTERACTIVE_Get(0);
  if (!io) return;
  HV3DOBJ* fresh = ORV_PLAYER_LoadHumanBase();
  if (!fresh) return;  // no base model: the body stays as it is
  // The body holds links to the worn meshes, not the meshes themselves.
  if (io->mesh != io->saved_mesh) FreeUnshared(io->mesh);
  FreeUnshared(io->saved_mesh);
  io->saved_mesh = nullptr;
  io->mesh = fresh;
  ORV_PLAYER_ForgetPose();  // the new body may reuse the old one's address: no eyes until posed

  for (const WORN_PIECE& piece : kPieces) {
    const IO_RECORD* item = SlotItem(piece.slot);
    if (!item || !item->tweak_skin) continue;
    const IO_TWEAK_SKIN& skin = *item->tweak_skin;
    if (skin.mesh[0] && PathStaysBelow(skin.mesh))
      HOLVA_ApplyTweak(io, piece.part, ORV_EQUIPMENT_TweakDonorPath(KREPA_RootDirectory, skin.mesh).c_str());
    if (io->mesh) ApplySkin(io->mesh, skin, piece.selection);
  }

  for (s32 s = 0; s < PLAYER_EQUIPMENT_SLOTS; ++s) {
    IO_RECORD* item = SlotItem(s);
    if (!item || !(item->object_type_flags & EQUIPMENT_WEAPON_KINDS)) continue;
    if (player.interface_flags & kCombatMode) ORV_EQUIPMENT_AttachWeaponToHand();
    else ORV_EQUIPMENT_Link(io, item, "WEAPON_ATTACH", "PRIMARY_ATTACH");
  }
  if (IO_RECORD* shield = SlotItem(EQUIPMENT_SLOT_SHIELD)) ORV_EQUIPMENT_Link(io, shield, "SHIELD_ATTACH", "SHIELD_ATTACH");

  ORV_PLAYER_UpdateHeroHead();
  cursor_picked_index = -1;
  // The first-person body hides its first selection; the camera shows it again each frame
  // the view is external.
  ORV_INTERACTIVE_Hide1stSelection(io, 1);
  ORV_INTERACTIVE_HideGore(io, 0);
  if (HV3DOBJ* base = ORV_PLAYER_SharedBaseMesh()) HOLVA_CacheActionPoints(base);
  if (io->mesh) HOLVA_CacheActionPoints(io->mesh);
  ORV_INTERACTIVE_RemoveGore(io);
}
