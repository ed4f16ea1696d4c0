// Animations: the key-frame record read from authoring animation files (".pxa"), the
// cache of 900 shared slots with numbered alternatives and lock counts, and the four
// animation layers of an object with their advance, sounds and footsteps. The cache owns
// every HVAnim; layers and objects hold slot pointers, valid until the slot is freed. What
// the layers read and write of an interactive object is its engine part
// (app/interactive/io_engine_part.h); what only the characters know comes through
// ANIMATION_HOOKS. Main thread only. Covers anim_cache.cpp, anim_layers.cpp,
// anim_objects.cpp and pxa_reader.cpp.
#pragma once

#include <string>
#include <vector>

#include "app/base/hook_table.h"
#include "app/interactive/anim_layer.h"
#include "app/math/math.h"
#include "platform/base/types.h"

struct HV3DOBJ;
struct IO_RECORD;

// ---- the record -------------------------------------------------------------------------
constexpr float ANIM_MS_PER_FRAME = 1000.0f / 24;
constexpr s32 ANIM_FOOTSTEP_FLAG = 9;
constexpr u32 PXA_MIN_VERSION = 2014;
constexpr u32 PXA_HEADER_SIZE = 292;
// Times are held to this many ms (about eleven days), so that every time fits the layers'
// whole milliseconds.
constexpr float ANIM_MAX_TIME = 1e9f;

struct ANIM_FRAME {
  s32 num_frame = 0;
  s32 flag = 0;  // 9 marks a footstep
  s32 master_key_frame = 0;
  s16 f_translate = 0, f_rotate = 0;  // 1 once loaded
  float time = 0;                     // ms from the start
  HOLVA_VEC3 translate{0, 0, 0};
  HOLVA_QUAT quat{0, 0, 0, 1};
  s32 sample = -1;
};

struct ANIM_GROUP_TRANSFORM {
  s32 key = 0;
  HOLVA_VEC3 translate{0, 0, 0};
  HOLVA_QUAT quat{0, 0, 0, 1};
  HOLVA_VEC3 zoom{0, 0, 0};  // scaled by zoom + 1
};

struct HVAnim {
  float anim_time = 1;  // total length in ms, never below 1
  s32 nb_groups = 0;
  s32 nb_key_frames = 0;
  std::vector<ANIM_FRAME> frames;
  std::vector<ANIM_GROUP_TRANSFORM> groups;  // key k, group g at k * nb_groups + g
  std::vector<u8> voidgroups;                // 1: the group never moves
};

// Null for a damaged or too old file (the version box is shown for the latter); why (when
// given) then receives the reason, a text that lives as long as the program.
HVAnim* PraxaToHolva(const u8* buffer, size_t size, const char* path, const char** why = nullptr);
void HOLVA_FreeAnimation(HVAnim* anim);

// ---- the cache --------------------------------------------------------------------------
constexpr int ANIM_CACHE_SLOTS = 900;
constexpr int ANIM_PATH_SIZE = 256;

struct ANIM_CACHE_SLOT {
  char path[ANIM_PATH_SIZE] = {};  // as asked for; empty: free
  std::vector<HVAnim*> anims;      // the alternatives, owned; 0 is the named file
  std::vector<s32> sizes;
  s16 alt_nb = 0;
  s32 locks = 0;
};
extern ANIM_CACHE_SLOT anim_cache[ANIM_CACHE_SLOTS];

void HOLVA_ClearAnimationCache();  // at start-up, before anything is loaded
ANIM_CACHE_SLOT* HOLVA_LoadAnimation(const char* path);  // adds one lock
ANIM_CACHE_SLOT* HOLVA_FindAnimation(const char* path);
s32 HOLVA_AddAnimAlternative(ANIM_CACHE_SLOT* slot, const char* path);
s32 HOLVA_PickAnimAlternative(const ANIM_CACHE_SLOT* slot, s32 current);
void HOLVA_UnlockAnimation(ANIM_CACHE_SLOT* slot);
void HOLVA_FreeUnusedAnimations();
void HOLVA_FreeAnimationSlot(s32 index);
void HOLVA_FreeAllAnimations();
// Visits the sample identifier of every key frame of every cached animation, slot by slot and
// alternative by alternative (the sound layer keeps them across its restart).
void HOLVA_ForEachAnimationSample(void (*visit)(s32* sample, void* ctx), void* ctx);
void HOLVA_ReloadAllAnimations();
s32 HOLVA_DumpAnimationCache(std::string* text, s32* total);
void HOLVA_GetLastFrameTranslation(const ANIM_CACHE_SLOT* slot, s32 alternative, HOLVA_VEC3* out);

// ---- the layers -------------------------------------------------------------------------
constexpr u32 ANIM_START_CLEARED = 0x4d;  // what starting and resetting clear
constexpr s32 ANIM_MAX_STEP = 200;

// What the layers ask of the characters above them (game/characters), for an object that
// has one: the object's own fields they read from its engine part (io_engine_part.h).
// Filled by KREPA_FillHookTables (shell/core/hook_tables.cpp); both slots are optional, as
// the characters do not answer them yet (waits for subsystem 5): by default no animation
// always loops and no footstep is heard.
struct ANIMATION_HOOKS {
  // One of the object's six always-looping animations (walks and runs).
  bool (*always_loops)(IO_RECORD* io, const ANIM_CACHE_SLOT* slot) = [](IO_RECORD*, const ANIM_CACHE_SLOT*) {
    return false;
  };
  void (*step_sound)(IO_RECORD* io) = [](IO_RECORD*) {};  // the character's footstep at its position
};
ANIMATION_HOOKS& HOLVA_AnimationHooks();
// The walks and runs and the footsteps: waits for subsystem 5.
inline constexpr size_t ANIMATION_HOOKS_OPTIONAL[] = {offsetof(ANIMATION_HOOKS, always_loops),
                                                      offsetof(ANIMATION_HOOKS, step_sound)};

s32 HOLVA_SetLayerAnimation(ANIM_LAYER* layer, ANIM_CACHE_SLOT* slot);
// The length in ms of the variant the layer plays, 0 without an animation.
float HOLVA_LayerAnimLength(const ANIM_LAYER* layer);
void HOLVA_ResetLayerAnimation(ANIM_LAYER* layer);
void HOLVA_AdvanceLayer(HV3DOBJ* mesh, ANIM_LAYER* layer, s32 step, IO_RECORD* io);
// The time scaling and layer advance of one animated object's frame: the step scaled by the
// object's speed with the fraction carried, capped at 200 ms; layer 0, then the object's
// other layers that play something.
void HOLVA_AnimateLayers(HV3DOBJ* mesh, ANIM_LAYER* layers, float elapsed, IO_RECORD* io);

// ---- animation bookkeeping of interactive objects ----------------------------------------
void HOLVA_StampActiveAnimation(IO_RECORD* io);
IO_RECORD* HOLVA_ResetAnimMove(IO_RECORD* io, const ANIM_CACHE_SLOT* anim);
void HOLVA_ReleaseObjectAnim(IO_RECORD* io, s32 n);
