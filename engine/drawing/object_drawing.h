// Drawing of 3D objects into the texture batches: the rigid drawing (items, fixed objects,
// linked and thrown objects), the skinned drawing (objects posed by their animation layers),
// the processor-side vertex lighting with the colour effects of interactive objects, and the
// face emission with its near-plane split shared by both. What the drawing needs of an
// interactive object, of the player and of the level renderer comes through
// OBJECT_DRAW_HOOKS (below).
// Main thread only; the shared drawing state below makes the draws non-reentrant except for
// the rigid draws of linked objects. Covers face_emission.cpp, object_lighting.cpp,
// rigid_drawing.cpp and skinned_drawing.cpp.
#pragma once

#include "app/base/hook_table.h"
#include "app/draw/draw.h"
#include "engine/animation/animation.h"
#include "engine/objects/object.h"

// Object flag bits the drawing reads.
constexpr u32 DRAW_IO_SCRIPTS_STOPPED = 0x2, DRAW_IO_ITEM = 0x4, DRAW_IO_CHARACTER = 0x8, DRAW_IO_FIXED = 0x10,
              DRAW_IO_BUMP = 0x400000, DRAW_IO_FLAT_LIT = 0x800000, DRAW_IO_REFINEMENT = 0x2000000;
constexpr u32 DRAW_GAME_PUSHES = 0x400;  // an animated fixed object pushes what stands on it
constexpr u32 DRAW_EFFECT_DISSOLVE = 0x1, DRAW_EFFECT_BY_SPELL = 0x2;
constexpr u32 DRAW_HALO_ON = 0x1, DRAW_HALO_NEGATIVE = 0x2;
constexpr u32 DRAW_ANIMATE_ONLY = 0x4;  // skinned drawing: pose and cull, draw nothing
// With DRAW_ANIMATE_ONLY: the layers' root movement is still given to the object, so a
// character the view's rooms hide walks on as it would seen.
constexpr u32 DRAW_KEEP_MOVEMENT = 0x10;
constexpr s32 DRAW_SHOW_STATE_WAITING = 6;  // a dissolve waits while the object is in this show state

struct DRAW_HALO {
  u32 flags = 0;  // DRAW_HALO_ON, DRAW_HALO_NEGATIVE
  float rgb[3] = {0, 0, 0};
  float radius = 0;
  s32 selection = -1;  // for an equipped piece: the wearer's selection it covers
};

// One interactive object as the drawing sees it, read once per draw from its engine part
// (app/interactive/io_engine_part.h) and completed by OBJECT_DRAW_HOOKS::describe_kind.
// Pointers name fields of the object that the drawing writes; a null pointer is not written.
struct DRAW_IO_STATE {
  u32 flags = 0, game_flags = 0;
  bool player = false;
  float invisibility = 0, scale = 1;
  s32 invisibility_spell = -1;  // level of an active invisibility spell, −1 without
  HOLVA_VEC3 angles{0, 0, 0};
  DRAW_HALO halo;
  float poison = 0;                        // a character's poison level
  s16 poisonous = 0, poisonous_count = 0;  // an item's
  s8 trap = -1, secret = -1;               // a fixed object's, −1 none
  float vision_rgb[3] = {1, 1, 1};         // colour under special vision
  s32 show_state = 0;
  bool always_visible = false;  // a character that must be drawn near the player (its data says so)
  float* bbox = nullptr;        // world box: min x, y, z, max x, y, z
  s16* screen_rect = nullptr;   // x min, y min, x max, y max
  u32* effect_flags = nullptr;  // DRAW_EFFECT_*
  u32* dissolve_start = nullptr;  // game ms
  HOLVA_VEC3* movement = nullptr;
  HOLVA_VEC3* last_movement = nullptr;
  float* invisibility_field = nullptr;  // for the hand-down to linked objects
};

// What the drawing asks of the layers above it: what only the game knows of an object (its
// kind data, the player's skills and body), the particles and effects of a dissolve, and the
// level renderer's portal test, halo quads and water. Filled by KREPA_FillHookTables
// (shell/core/hook_tables.cpp); the slots listed in OBJECT_DRAW_HOOKS_OPTIONAL keep their
// defaults (each one's note says what it waits for): by default an object has no kind state
// of its own, no particle or effect is made, nothing is culled by the portals and no halo is
// queued.
struct OBJECT_DRAW_HOOKS {
  // Adds to the state read from the object's engine part what its kind data holds: a
  // character's poison, a fixed object's trap. Nothing by default.
  void (*describe_kind)(IO_RECORD* io, DRAW_IO_STATE* s) = [](IO_RECORD*, DRAW_IO_STATE*) {};
  // The player's mechanism (0) and intuition (1) skills; the player's body yaw (false: the
  // object's own angles turn its movement).
  float (*player_skill)(s32 which) = [](s32) { return 0.0f; };
  bool (*player_body_yaw)(float* yaw) = [](float*) { return false; };
  // Particles on the object (a dissolve frame); the end of a dissolve (explosion, decals and
  // spark bursts in the blood colour; skinned: also the flash of light); the spell's damage
  // when the dissolve was cast (rigid: 20 from the player; skinned: level x 20 less fire
  // protection from the caster, with its sound). destroy runs after the draw has returned.
  void (*particles)(IO_RECORD* io, s32 count) = [](IO_RECORD*, s32) {};
  void (*dissolve_burst)(IO_RECORD* io, bool skinned) = [](IO_RECORD*, bool) {};
  void (*dissolve_spell_end)(IO_RECORD* io, bool skinned) = [](IO_RECORD*, bool) {};
  void (*destroy)(IO_RECORD* io) = [](IO_RECORD*) {};
  // The level renderer's portal test (1 hides), halo quads and animated water coordinates.
  s32 (*portal_cull)(IO_RECORD* io, HV3DOBJ* mesh, const HOLVA_VEC3* position, const float rect[4]) =
      [](IO_RECORD*, HV3DOBJ*, const HOLVA_VEC3*, const float*) { return 0; };
  void (*halo_quad)(const D3DTLVERTEX quad[4]) = [](const D3DTLVERTEX*) {};
  void (*water_uv)(const HOLVA_VEC3* world, float* u, float* v) = [](const HOLVA_VEC3*, float*, float*) {};
  // Skinned objects: pushes characters and items by a moving object's vertical movement; a
  // character's body turn (up to four groups, angles stored z, y, x; groups left at -1 turn
  // nothing); the fire of a burning linked object; the player's haloed helmet, armour and
  // leggings (answers how many).
  void (*push_from_movement)(IO_RECORD* io, float dy) = [](IO_RECORD*, float) {};
  s32 (*body_turn)(IO_RECORD* io, s16 groups[4], float angles[4][3]) = [](IO_RECORD*, s16*, float (*)[3]) {
    return 0;
  };
  void (*keep_fire)(IO_RECORD* io) = [](IO_RECORD*) {};
  s32 (*player_halos)(DRAW_HALO out[3]) = [](DRAW_HALO*) { return 0; };
};
OBJECT_DRAW_HOOKS& HOLVA_ObjectDrawHooks();
// Not filled: the player's skills and body yaw, the pushes, the body turn, the fire of a
// burning linked object and the halos of worn pieces (waits for subsystem 5); the dissolves'
// particles, bursts, spell ends and destruction, since only spells start a dissolve
// (waits for subsystem 6); the water coordinates, for the level renderer's animated water
// (waits for subsystem 2).
inline constexpr size_t OBJECT_DRAW_HOOKS_OPTIONAL[] = {
    offsetof(OBJECT_DRAW_HOOKS, player_skill),       offsetof(OBJECT_DRAW_HOOKS, player_body_yaw),
    offsetof(OBJECT_DRAW_HOOKS, particles),          offsetof(OBJECT_DRAW_HOOKS, dissolve_burst),
    offsetof(OBJECT_DRAW_HOOKS, dissolve_spell_end), offsetof(OBJECT_DRAW_HOOKS, destroy),
    offsetof(OBJECT_DRAW_HOOKS, water_uv),           offsetof(OBJECT_DRAW_HOOKS, push_from_movement),
    offsetof(OBJECT_DRAW_HOOKS, body_turn),          offsetof(OBJECT_DRAW_HOOKS, keep_fire),
    offsetof(OBJECT_DRAW_HOOKS, player_halos)};

// ---- shared drawing state ----------------------------------------------------------------
extern bool holva_lighting_frame;       // vertices are lit this frame (else cached colours)
extern bool holva_full_bright;          // set around some interface draws: nothing is lit
extern bool holva_normal_lighting;      // normals against light directions; on in the game
extern bool holva_first_person_body;    // the frame step draws the player's own body
extern bool holva_show_hidden_faces;    // the book draws the player's figure
extern bool holva_draw_everything;      // editing: no tile or distance culling
extern bool holva_big_head;             // the cheat
extern bool holva_objects_zbuffer;      // the z-buffer is on (halo depths)
extern float holva_highlight_value;     // added to the object under the cursor
extern float holva_handed_invisibility; // for a linked object without an object of its own
extern bool holva_drawing_linked;
extern u32 holva_drawn_objects, holva_drawn_animated;
extern float holva_draw_rect[4];        // the last draw's screen rectangle: x0, y0, x1, y1
extern const HOLVA_MATRIX* holva_draw_matrix;  // rotation of a draw without angles
extern const HOLVA_QUAT* holva_draw_quat;

// Colour effect of the object being drawn (set by the lighting, read by the face emission).
constexpr u32 DRAW_FX_MULTIPLY = 0x1, DRAW_FX_RED = 0x2, DRAW_FX_ADD = 0x4;
extern u32 holva_effect_mode;
extern float holva_effect_rgb[3];

// ---- rigid objects -----------------------------------------------------------------------
// Draws the mesh at the position, turned by the angles (degrees: y, then x, then z) or, when
// null, by holva_draw_quat / holva_draw_matrix. io and link may be null. An object that its
// dissolve destroys is destroyed when the draw has returned and is then
// holva_last_destroyed_object (cleared at each call).
void HOLVA_DrawObject(IDirect3DDevice7* device, HV3DOBJ* mesh, const HOLVA_VEC3* angles, const HOLVA_VEC3* position,
                      IO_RECORD* io, OBJ_LINK_TRANSFORM* link);
void HOLVA_DrawObjectWithMatrix(IDirect3DDevice7* device, HV3DOBJ* mesh, const HOLVA_MATRIX* matrix,
                                const HOLVA_VEC3* position, IO_RECORD* io, OBJ_LINK_TRANSFORM* link);
void HOLVA_ObjectInvisibility(IO_RECORD* io, float* invisibility, float* scale);
// Drops the face colours kept for a mesh between lighting frames (call before freeing it).
void HOLVA_ForgetObjectColours(const HV3DOBJ* mesh);
void HOLVA_ObjectBBoxReset(IO_RECORD* io);
void HOLVA_ObjectBBoxExtend(IO_RECORD* io, const HOLVA_VEC3* point);

// ---- lighting ----------------------------------------------------------------------------
// 0 when the dissolve ended the object (nothing more may be done with it), else 1.
s32 HOLVA_LightSkinnedObject(HV3DOBJ* mesh, OBJ_SKELETON* skeleton, IO_RECORD* io, const HOLVA_VEC3* position);
void HOLVA_LightRigidObject(IO_RECORD* io, float vision_out[3], const HOLVA_VEC3* angles, const HOLVA_VEC3* position,
                            HV3DOBJ* mesh, const HOLVA_MATRIX* matrix, const HOLVA_QUAT* quat);
void HOLVA_LightRigidFace(IO_RECORD* io, const float vision[3], const HOLVA_VEC3* angles, const HOLVA_VEC3* position,
                          HV3DOBJ* mesh, const HOLVA_MATRIX* matrix, const HOLVA_QUAT* quat, s32 face);
// Colour effects of an interactive object: poison (green), trap (red), secret (blue).
// Answers false without a tint.
bool HOLVA_ObjectTint(const DRAW_IO_STATE& s, float rgb[3]);

// ---- skinned objects ---------------------------------------------------------------------
void HOLVA_DrawAnimatedObject(IDirect3DDevice7* device, HV3DOBJ* mesh, ANIM_LAYER* layers, const HOLVA_VEC3* angles,
                              const HOLVA_VEC3* position, IO_RECORD* io, u32 draw_flags);

// ---- face emission -----------------------------------------------------------------------
void HOLVA_DrawAnimatedFaces(IDirect3DDevice7* device, HV3DOBJ* mesh, OBJ_SKELETON* skeleton, IO_RECORD* io,
                             const HOLVA_VEC3* position, const HOLVA_VEC3* movement, float invisibility);
void HOLVA_BatchAnimatedFaces(IDirect3DDevice7* device, HV3DOBJ* mesh, OBJ_SKELETON* skeleton, IO_RECORD* io,
                              const HOLVA_VEC3* position, const HOLVA_VEC3* movement, float invisibility);
// The batch of a face (texture t) for the invisibility; *factor gets its grey factor. Three
// reserved vertices; *batch the batch chosen.
D3DTLVERTEX* HOLVA_SelectTransparencyBatch(const OBJ_FACE* face, float invisibility, TEXTURE_ENTRY* t,
                                           s32* batch = nullptr, float* factor = nullptr);
// The near-plane split of a reserved, filled triangle whose corners' camera-space positions
// are a, b, c (the world field). 3, 6 (a second triangle reserved in the same batch, *tri
// moved to the first as the batch may have moved) or 0 (the caller gives back the three).
struct EMIT_FACE {
  const OBJ_FACE* face = nullptr;
  TEXTURE_ENTRY* texture = nullptr;
  s32 batch = 0;
  float invisibility = 0;
  bool bump = false, refinement = false;
  HV3DOBJ* mesh = nullptr;
  s32 face_index = 0;
  s32 kind = 0;  // 1 for the skinned emission
  u32 effect_mode = 0;
  float effect_rgb[3] = {0, 0, 0};
};
s32 HOLVA_ProjectAnimFaces(const OBJ_VERTEX* a, const OBJ_VERTEX* b, const OBJ_VERTEX* c, D3DTLVERTEX** tri,
                           const EMIT_FACE& f);
// The grey of a transparent face: the three shifted copies of trunc(factor x 255) ORed.
inline u32 HOLVA_TransparencyGrey(float factor) {
  const u32 g = static_cast<u32>(static_cast<s32>(factor * 255));
  return 0xFF000000u | (g << 16) | (g << 8) | g;
}
// The metal glint copy of a triangle into batch 5 (or 11 for world triangles); taken back
// when no channel exceeds 192.
void HOLVA_AddMetalGlint(TEXTURE_ENTRY* t, const D3DTLVERTEX tri[3], bool near);
// A copy into the special-colour entry's opaque batch, grey by the effect red (red mode).
void HOLVA_SpecialColourCopy(const D3DTLVERTEX tri[3]);
void HOLVA_ComputeHaloFacing(HV3DOBJ* mesh, OBJ_SKELETON* skeleton);
// Runs the destruction that a dissolve asked for during the last draw (after it returned).
void HOLVA_FinishDissolveDestroy();
