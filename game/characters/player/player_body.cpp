// The player's object: its creation at start-up, the head texture by face, the frame's
// preparation (paralysis, move target, requests, body look, full values, detection values,
// torch), and the reset of the per-frame states.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/base/frame_times.h"
#include "app/base/player_record.h"
#include "app/base/root_directory.h"
#include "app/files/lookup.h"
#include "app/sound/sound_layer.h"
#include "app/sound/sound_tables.h"
#include "app/textures/texture.h"
#include "app/textures/texture_entry.h"
#include "engine/objects/object.h"
#include "game/characters/character_services.h"
#include "game/characters/collision/collision.h"
#include "game/characters/inventory/equipment.h"
#include "game/characters/player/player.h"
#include "game/characters/player/player_avatar.h"
#include "game/characters/player/player_internal.h"
#include "game/characters/player/player_movement.h"
#include "game/characters/player/torch.h"
#include "game/magic/active_spells.h"
#include "game/magic/combat_effects.h"
#include "game/objects/table/io_record.h"
#include "game/objects/lifecycle/object_creation.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script.h"
#include "game/objects/scripts/script_run.h"
#include "platform/strings/strings.h"
#include "app/math/vector.h"

PLAYER_AVATAR_STATE player_avatar;

namespace {

constexpr const char* kBaseModel = "graph\\Obj3D\\Interactive\\NPC\\human_base\\human_base.pxo";
constexpr const char* kPlayerModel = "graph\\obj3D\\Interactive\\Player\\Player.pxo";
constexpr const char* kHeadTexture = "Graph\\Obj3D\\Textures\\npc_human_base_hero_head.bmp";
constexpr const char* kTextureFolder = "Graph\\Obj3D\\Textures\\";
constexpr u32 kLoadFlags = 0x60;
constexpr u16 kCombatMode = 0x40;

HV3DOBJ* base_mesh = nullptr;
TEXTURE_ENTRY* head_texture = nullptr;
u32 loaded_at_clear = 0;  // the texture list's clear count when the two above were loaded

// Gives the texture entry the named head of the textures folder and reloads it.
void Retexture(TEXTURE_ENTRY* entry, const char* name) {
  if (!entry || !name) return;
  std::string path = KREPA_RootDirectory + kTextureFolder + name;
  for (char& ch : path) ch = platform::strings::ToUpperAscii(ch);
  std::snprintf(entry->path, sizeof entry->path, "%s", path.c_str());
  HOLVA_ReloadTexture(entry);
}

char* Copy(const char* text) {
  const size_t n = std::strlen(text) + 1;
  char* out = static_cast<char*>(std::malloc(n));
  if (out) std::memcpy(out, text, n);
  return out;
}

// The class script beside the player's model, when there is one.
void LoadClassScript(IO_RECORD* io) {
  std::string path = io->model_path;
  path.replace(path.size() - 4, 4, ".osl");
  if (PAK_FileExists(path)) ORV_INTERACTIVE_LoadClassScript(io, path);
}

// The shared body and the head texture point into the texture list: once the list was
// emptied they are loaded again, and a player object that outlived the clear gets its body
// afresh with its equipment, so nothing keeps a deleted entry.
void ReloadAfterTextureClear() {
  if (HOLVA_TextureListClears() == loaded_at_clear) return;
  loaded_at_clear = HOLVA_TextureListClears();
  HV3DOBJ* const stale = base_mesh;
  base_mesh = nullptr;  // loaded again by the next player object
  head_texture = nullptr;
  IO_RECORD* io = ORV_INTERACTIVE_Get(0);
  const bool held = io && stale && (io->mesh == stale || io->saved_mesh == stale);
  if (io) {
    head_texture = HOLVA_LoadTexture(kHeadTexture, 0);
    ORV_EQUIPMENT_RebuildPlayerMesh();  // frees the object's old body, the stale one too
    if (held && (io->mesh == stale || io->saved_mesh == stale)) {
      base_mesh = stale;  // not rebuilt (no base model, or the game exits): the object keeps it
      return;
    }
  }
  if (!held) HOLVA_FreeObject(stale);
}

}  // namespace

HV3DOBJ* ORV_PLAYER_SharedBaseMesh() { return base_mesh; }

HV3DOBJ* ORV_PLAYER_LoadHumanBase() {
  return ORV_INTERACTIVE_LoadObject((KREPA_RootDirectory + kTextureFolder).c_str(),
                                    (KREPA_RootDirectory + kBaseModel).c_str(), kLoadFlags);
}

ANIM_CACHE_SLOT* PLAYER_Anim(IO_RECORD* io, const char* name) {
  const s32 n = ORV_SCRIPT_GetAnimNumber(name);
  return n >= 0 && n < IO_ANIMATION_COUNT ? io->animations[n] : nullptr;
}

bool PLAYER_Ended(const ANIM_LAYER& layer) { return !layer.cur_anim || (layer.flags & ANIM_ENDED); }

bool PLAYER_Plays(IO_RECORD* io, const char* name) {
  const ANIM_CACHE_SLOT* a = PLAYER_Anim(io, name);
  return a && io->layers[0].cur_anim == a && !PLAYER_Ended(io->layers[0]);
}

void PLAYER_Start(IO_RECORD* io, s32 layer_index, const char* name, u32 flags) {
  ANIM_LAYER& layer = io->layers[layer_index];
  ANIM_CACHE_SLOT* anim = name ? PLAYER_Anim(io, name) : nullptr;
  if (layer.cur_anim == anim) return;
  HOLVA_StampActiveAnimation(io);
  HOLVA_ResetLayerAnimation(&layer);
  if (!anim) return;
  HOLVA_SetLayerAnimation(&layer, anim);
  layer.flags = flags;
}

void ORV_PLAYER_CreateObject() {
  ReloadAfterTextureClear();
  if (ORV_INTERACTIVE_Get(0)) return;
  if (!base_mesh) base_mesh = ORV_PLAYER_LoadHumanBase();
  if (!head_texture) head_texture = HOLVA_LoadTexture(kHeadTexture, 0);
  IO_RECORD* io = ORV_INTERACTIVE_AllocIO(0);
  if (!io) return;
  io->mesh = base_mesh;
  ORV_PLAYER_ForgetPose();
  player.skin = 0;
  ORV_PLAYER_UpdateHeroHead();
  ORV_INTERACTIVE_Hide1stSelection(io, 0);
  ORV_INTERACTIVE_SetIdent(io, -1);  // never found by name
  NPC_DATA* npc = new NPC_DATA{};
  npc->life = npc->full_life = 10;
  npc->blood_color = 0xFFFF0000;
  npc->visual_y = -99999.0f;
  io->kind_data = npc;
  io->object_flags |= IO_NPC;
  ORV_INTERACTIVE_HideGore(io, 1);
  io->speed_factor = 1.0f;
  std::free(io->armor_material);
  io->armor_material = Copy("LEATHER");
  ORV_INTERACTIVE_SetModelPath(io, (KREPA_RootDirectory + kPlayerModel).c_str());
  LoadClassScript(io);
  ORV_PLAYER_MakeBodyLook(io);
  ORV_INTERACTIVE_RemoveGore(io);
  io->position = {player.pos[0], player.pos[1] + 170.0f, player.pos[2]};
  io->physics.cyl = {io->position, 52.0f, player.cylinder_height};
}

void ORV_PLAYER_UpdateHeroHead() {
  PLAYER_HEAD_NAMES names{};
  if (!ORV_PLAYER_HeadNames(player.skin, &names)) return;
  Retexture(head_texture, names.bare);
  PLAYER_HEAD_NAMES plain{};
  ORV_PLAYER_HeadNames(0, &plain);
  const std::pair<const char*, const char*> armour[] = {
      {plain.chainmail, names.chainmail}, {plain.mithril, names.mithril}, {plain.leather, names.leather}};
  for (const auto& [from, to] : armour) {
    std::string key = std::string(kTextureFolder) + from;
    for (char& ch : key) ch = platform::strings::ToUpperAscii(ch);
    if (TEXTURE_ENTRY* entry = HOLVA_FindTextureInPathB(key.c_str())) Retexture(entry, to);
  }
}

void ORV_PLAYER_PrepareFrame() {
  ReloadAfterTextureClear();
  IO_RECORD* io = ORV_INTERACTIVE_Get(0);
  player_avatar.paralysed = ORV_SPELLS_GetSpellOn(io, SPELL_PARALYSE) >= 0;
  if (io && !player_avatar.paralysed) io->object_flags &= ~IO_SCRIPT_STOPPED;
  player_paralysed = player_avatar.paralysed;
  player_move.target = {player.pos[0], player.pos[1], player.pos[2]};
  player.move_flags = 0;
  // Every writer of the view sets the desired angles with it (input, the look-at, a
  // teleport, the level's start): this copy keeps the view where they asked.
  player.pitch = player.desired_pitch;
  player.yaw = player.desired_yaw;
  ORV_PLAYER_TiltBodyLook();
  ORV_PLAYER_ComputeFullStats();
  player_avatar.trap_detection = ORV_SPELLS_GetSpellOn(io, SPELL_DETECT_TRAP) >= 0
                                     ? 100
                                     : HOLVA_TruncateToInt(player.full.skills[PLAYER_SKILL_MECANISM]);
  player_avatar.secret_detection = HOLVA_TruncateToInt(player.full.skills[PLAYER_SKILL_INTUITION]);
  ORV_PLAYER_BurnTorch(FrameDelta);  // the held torch burns by the frame's step
}

void ORV_PLAYER_ResetState(int keep_spells) {
  player.move_flags = 0;
  ORV_PLAYER_ResetBodyLookAngles();
  if (player.jump_state != 0 || player.falling) {
    COLLISION_CYLINDER c{{player.pos[0], player.pos[1] + 170.0f, player.pos[2]}, 52.0f, player.cylinder_height};
    ORV_COLLISION_FitCylinderToFloor(&c, ORV_INTERACTIVE_Get(0), COLLIDE_WRITE_Y);
    player.jump_state = 0;
    player.falling = 0;
    player.pos[1] = c.origin.y - 170.0f;
  }
  if (player.interface_flags & kCombatMode) {  // combat mode is left, the weapon put away
    player.interface_flags &= static_cast<u16>(~kCombatMode);
    ORV_EQUIPMENT_StartWeaponUnready();
  }
  ORV_SOUND_StopSample(ORV_SOUND_Fixed[SND_MAGIC_DRAW]);
  if (keep_spells) return;
  for (ACTIVE_SPELL& s : active_spells) {
    const bool mine = s.caster == 0 || s.target == 0;
    const bool ends = s.type == SPELL_MAGIC_SIGHT || s.type == SPELL_SPEED || s.type == SPELL_LEVITATE ||
                      s.type == SPELL_FLYING_EYE;
    if (s.exist && mine && ends) s.ttl = 0;
  }
}
