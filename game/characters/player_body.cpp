// The player's object: its creation at start-up, the head texture by face, the frame's
// preparation (move target, requests, full values), the body's animation and jump states
// each frame, and the reset of the per-frame states.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/base/frame_times.h"
#include "app/base/game_clock.h"
#include "app/base/player_record.h"
#include "app/base/root_directory.h"
#include "app/textures/texture.h"
#include "app/textures/texture_entry.h"
#include "engine/mesh/animation/animation.h"
#include "engine/scene/background/queries.h"
#include "game/characters/character_services.h"
#include "game/characters/collision.h"
#include "game/characters/player.h"
#include "game/characters/player_avatar.h"
#include "game/characters/player_movement.h"
#include "game/characters/torch.h"
#include "game/objects/io_record.h"
#include "game/objects/object_creation.h"
#include "game/objects/objects.h"
#include "game/objects/script_run.h"
#include "platform/strings/strings.h"

namespace {

// Makes table object 0 the player's body and keeps it in step with the player record. Creation
// loads the mesh and head texture once; after that PrepareFrame clears the frame's move requests,
// and ManageAnimations copies place, facing and cylinder onto the object and chooses its
// animations. Layer 0 has one owner at a time: death comes first, then a running jump state, then
// the ordinary choice from the move flags. PrepareFrame has to run before the requests are made,
// because flags set earlier are lost, and ManageAnimations after them.
constexpr const char* kBaseModel = "graph\\Obj3D\\Interactive\\NPC\\human_base\\human_base.pxo";
constexpr const char* kHeadTexture = "Graph\\Obj3D\\Textures\\npc_human_base_hero_head.bmp";
constexpr const char* kTextureFolder = "Graph\\Obj3D\\Textures\\";
constexpr u32 kLoadFlags = 0x60;
constexpr float kJumpEndSpeed = 4.0f;

// Both are loaded by the first creation and kept, so a later creation uses them again.
HV3DOBJ* base_mesh = nullptr;
TEXTURE_ENTRY* head_texture = nullptr;

// Null when the name has no number, the number lies outside the table, or the object has no such
// animation loaded.
ANIM_CACHE_SLOT* Anim(IO_RECORD* io, const char* name) {
  const s32 n = ORV_SCRIPT_GetAnimNumber(name);
  return n >= 0 && n < IO_ANIMATION_COUNT ? io->animations[n] : nullptr;
}
// An empty layer counts as ended, so a jump state whose animation is missing moves on instead of
// waiting for ever.
bool Ended(const ANIM_LAYER& layer) { return !layer.cur_anim || (layer.flags & ANIM_ENDED); }
bool Plays(IO_RECORD* io, const char* name) {
  const ANIM_CACHE_SLOT* a = Anim(io, name);
  return a && io->layers[0].cur_anim == a && !Ended(io->layers[0]);
}

// Can be called every frame with the same name: an animation already on the layer is neither
// restarted nor given the new flags. A null name or an animation the object lacks empties the
// layer. The stamp is made while the layer still holds its old animation.
void Start(IO_RECORD* io, s32 layer_index, const char* name, u32 flags) {
  ANIM_LAYER& layer = io->layers[layer_index];
  ANIM_CACHE_SLOT* anim = name ? Anim(io, name) : nullptr;
  if (layer.cur_anim == anim) return;
  HOLVA_StampActiveAnimation(io);
  HOLVA_ResetLayerAnimation(&layer);
  if (!anim) return;
  HOLVA_SetLayerAnimation(&layer, anim);
  layer.flags = flags;
}

// Gives the texture entry the named head of the textures folder and reloads it.
void Retexture(TEXTURE_ENTRY* entry, const char* name) {
  if (!entry || !name) return;
  std::string path = KREPA_RootDirectory + kTextureFolder + name;
  for (char& ch : path) ch = platform::strings::ToUpperAscii(ch);
  // The entry's path is a fixed array; snprintf cuts a longer path and still ends it with a zero.
  std::snprintf(entry->path, sizeof entry->path, "%s", path.c_str());
  HOLVA_ReloadTexture(entry);
}

// The jump states 1, 2, 4 and 5 with their animations; true while a jump animation is chosen.
bool JumpStates(IO_RECORD* io) {
  switch (player.jump_state) {
    case 1:
      // State 1 lasts for one call: it clears what the last jump left behind, stamps the start
      // time and hands over to state 2.
      player.jump_state = 2;
      player_move.jump_rise = 0;
      player_move.fall_start_time = 0;
      player.jump_start_time = static_cast<s32>(ORV_TIME_GetUInt());
      player.jump_progress = -1;
      Start(io, 0, "JUMP_UP", ANIM_NO_MOVE);
      return true;
    case 2:
      // Progress starts at -1 and is only read here; the state waits until it has reached 1.
      if (player.jump_progress >= 1) {
        player.jump_state = 4;
        Start(io, 0, "JUMP_CYCLE", ANIM_NO_MOVE);
        ORV_PLAYER_RecordFallStart();
      }
      return true;
    case 4:
      Start(io, 0, "JUMP_END", ANIM_NO_MOVE);
      player_move.landing_time = GameClock.game_time;
      if (Ended(io->layers[0]) || player.firm_ground) player.jump_state = 5;
      return true;
    case 5: {
      Start(io, 0, "JUMP_END_PART2", ANIM_NO_MOVE);
      player_move.landing_time = GameClock.game_time;
      const HOLVA_VEC3& v = player_physics.block.velocity;
      const ANIM_LAYER& l0 = io->layers[0];
      // The landing ends with its animation, or early when the player is already moving: velocity
      // x 3 and z -2 give 3 + 2 = 5, above 4. The ctime test keeps the early end from coming
      // before the animation has begun. Returning false lets the ordinary choice fill layer 0 in
      // the same call.
      if (Ended(l0) || (std::fabs(v.x) + std::fabs(v.z) > kJumpEndSpeed && l0.ctime > 1)) {
        player.jump_state = 0;
        return false;
      }
      return true;
    }
    default: return false;
  }
}

}  // namespace

HV3DOBJ* ORV_PLAYER_SharedBaseMesh() { return base_mesh; }

HV3DOBJ* ORV_PLAYER_LoadHumanBase() {
  return ORV_INTERACTIVE_LoadObject((KREPA_RootDirectory + kTextureFolder).c_str(),
                                    (KREPA_RootDirectory + kBaseModel).c_str(), kLoadFlags);
}

void ORV_PLAYER_CreateObject() {
  // A second call changes nothing while object 0 exists.
  if (ORV_INTERACTIVE_Get(0)) return;
  if (!base_mesh) base_mesh = ORV_PLAYER_LoadHumanBase();
  if (!head_texture) head_texture = HOLVA_LoadTexture(kHeadTexture, 0);
  IO_RECORD* io = ORV_INTERACTIVE_AllocIO(0);
  if (!io) return;
  io->mesh = base_mesh;
  player.skin = 0;
  // Needs the skin and the head texture set above, as it rewrites that texture's entry in place.
  ORV_PLAYER_UpdateHeroHead();
  ORV_INTERACTIVE_SetIdent(io, -1);  // never found by name
  NPC_DATA* npc = new NPC_DATA{};
  npc->life = npc->full_life = 10;
  npc->blood_color = 0xFFFF0000;
  // Stands for no eased height yet: PoseBody takes visual_y only above -99999 and otherwise draws
  // at the object's own y.
  npc->visual_y = -99999.0f;
  io->kind_data = npc;
  io->object_flags |= IO_NPC;
  io->speed_factor = 1.0f;
  ORV_INTERACTIVE_SetModelPath(io, "graph\\obj3D\\Interactive\\Player\\Player.pxo");
  // The object's origin lies 170 from the player's position on y: a position y of 100 puts it at
  // 270. ManageAnimations adds the same 170 and ResetState takes it off again, so the three must
  // agree.
  io->position = {player.pos[0], player.pos[1] + 170.0f, player.pos[2]};
  io->physics.cyl = {io->position, 52.0f, player.cylinder_height};
}

void ORV_PLAYER_UpdateHeroHead() {
  PLAYER_HEAD_NAMES names{};
  // A skin without head names leaves every texture as it is.
  if (!ORV_PLAYER_HeadNames(player.skin, &names)) return;
  Retexture(head_texture, names.bare);
  PLAYER_HEAD_NAMES plain{};
  ORV_PLAYER_HeadNames(0, &plain);
  // Pairs each armour's skin 0 name, used to find the texture entry, with the name for the current
  // skin, used to fill it. Armour textures that are not found are passed over.
  const std::pair<const char*, const char*> armour[] = {
      {plain.chainmail, names.chainmail}, {plain.mithril, names.mithril}, {plain.leather, names.leather}};
  for (const auto& [from, to] : armour) {
    std::string key = std::string(kTextureFolder) + from;
    for (char& ch : key) ch = platform::strings::ToUpperAscii(ch);
    if (TEXTURE_ENTRY* entry = HOLVA_FindTextureInPathB(key.c_str())) Retexture(entry, to);
  }
}

void ORV_PLAYER_PrepareFrame() {
  // The target starts at the present position, so a frame in which nothing moves it asks for no
  // movement.
  player_move.target = {player.pos[0], player.pos[1], player.pos[2]};
  player.move_flags = 0;
  ORV_PLAYER_ComputeFullStats();
  ORV_PLAYER_BurnTorch(FrameDelta);  // the held torch burns by the frame's step
}

void ORV_PLAYER_ManageAnimations() {
  IO_RECORD* io = ORV_INTERACTIVE_Get(0);
  if (!io) return;
  io->position = {player.pos[0], player.pos[1] + 170.0f, player.pos[2]};
  float floor = 0;
  // Firm ground needs no jump, no platform contact and a polygon within 30 of the object's origin
  // either way: with the origin at y 270, a floor from 240 to 300 counts. The floor is read only
  // when a polygon was found.
  player.firm_ground = player.jump_state == 0 && !player_move.platform_contact &&
                       HOLVA_GetPolyBelowB(player.pos[0], player.pos[1], player.pos[2], &floor) &&
                       floor - io->position.y <= 30.0f && floor >= io->position.y - 30.0f;
  // A crouched cylinder without the crouch request stands up when there is room.
  if (player.cylinder_height > -150.0f && !(player.move_flags & PLAYER_MOVE_CROUCH)) {
    // Heights are negative, so a height of -100 passes the test above as crouched. A full-height
    // cylinder is tried at the same place; a negative result means no room, and the crouch request
    // is put back so that the choice below keeps the player down.
    const COLLISION_CYLINDER standing{io->position, 52.0f, PLAYER_STANDING_HEIGHT};
    if (ORV_COLLISION_CylinderCollide(&standing, io, COLLIDE_SILENT) >= 0) player.cylinder_height = PLAYER_STANDING_HEIGHT;
    else player.move_flags |= PLAYER_MOVE_CROUCH;
  }
  const bool alive = player.life > 0;
  // A dead player keeps the angles it had when it died.
  if (alive) io->angles = {0, 180.0f - player.yaw, 0};
  for (ANIM_LAYER& layer : io->layers) layer.next_anim = nullptr;

  if (!alive) {
    // Asked for on every frame after death, but Start leaves a running DIE alone, so it plays once
    // and is held. Layer 1 is emptied.
    Start(io, 0, "DIE", ANIM_NO_MOVE | ANIM_HOLD);
    Start(io, 1, nullptr, 0);
  } else if (!JumpStates(io)) {
    PLAYER_ANIM_INPUT in;
    in.move_flags = player.move_flags;
    in.previous_move_flags = player.previous_move_flags;
    in.last_move_key = player_move.last_move_key;
    in.combat = player.interface_flags & 0x40;
    in.levitating = player.levitating;
    // Read before the Start calls below, while layer 0 still shows what the last frame chose.
    in.crouch_start_playing = Plays(io, "CROUCH_START");
    in.crouch_end_playing = Plays(io, "CROUCH_END");
    const PLAYER_ANIM_CHOICE c = ORV_PLAYER_ChooseAnimation(in);
    // A body animation named CROUCH_ and something lowers the cylinder, CROUCH_WAIT for instance;
    // the two transitions CROUCH_START and CROUCH_END leave its height alone. Rising again is left
    // to the room test above.
    if (std::strcmp(c.body, "CROUCH_WAIT") == 0 || std::strncmp(c.body, "CROUCH_", 7) == 0)
      if (std::strcmp(c.body, "CROUCH_END") != 0 && std::strcmp(c.body, "CROUCH_START") != 0)
        player.cylinder_height = PLAYER_CROUCHED_HEIGHT;
    Start(io, 0, c.body, ANIM_NO_MOVE | (c.loops ? ANIM_LOOP : 0));
    Start(io, 3, c.lean, c.lean ? ANIM_NO_MOVE | ANIM_LOOP : 0);
  }
  // Built after the animation choice, which may just have lowered the height.
  io->physics.cyl = {io->position, 52.0f, player.cylinder_height};
  io->physics.velocity = player_physics.block.velocity;
  // Stored last, so the next frame compares with the final flags, including a crouch put back for
  // lack of room.
  player.previous_move_flags = player.move_flags;
}

void ORV_PLAYER_ResetState(int) {
  player.move_flags = 0;
  // Only a player in a jump or a fall is moved. A cylinder at its place is fitted to the floor,
  // and the y written into it becomes the new position: an origin at 300 gives 300 - 170 = 130.
  if (player.jump_state != 0 || player.falling) {
    COLLISION_CYLINDER c{{player.pos[0], player.pos[1] + 170.0f, player.pos[2]}, 52.0f, player.cylinder_height};
    ORV_COLLISION_FitCylinderToFloor(&c, ORV_INTERACTIVE_Get(0), COLLIDE_WRITE_Y);
    player.jump_state = 0;
    player.falling = 0;
    player.pos[1] = c.origin.y - 170.0f;
  }
}
