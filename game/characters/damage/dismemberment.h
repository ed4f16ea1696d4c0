// Limbs cut from characters by heavy blows: the cut bits of a character, the body's faces
// hidden and its stump faces shown, and the severed part thrown off as an item of its own
// with a physics box, which bursts shortly after (the per-frame driver destroys it).
// Nothing is cut without the gore option or on an object marked no-gore. Main thread only.
#pragma once

#include "app/math/vector.h"
#include "platform/base/types.h"

struct HV3DOBJ;
struct IO_RECORD;

// Cut bits (NPC_DATA::cut_bits) and the mesh selections naming the parts.
constexpr s16 CUT_HEAD = 0x1, CUT_TORSO = 0x2, CUT_LEFT_ARM = 0x4, CUT_RIGHT_ARM = 0x8, CUT_LEFT_LEG = 0x10,
              CUT_RIGHT_LEG = 0x20;
constexpr float CUT_REACH = 60;  // a hit must land nearer than this to a part's first vertex
constexpr u32 FACE_HIDDEN = 0x200;
constexpr u32 FACE_STUMP = 0x2;  // a severed part's gore face

// Cuts the part of the character nearest the hit point, when it has one to lose there.
void ORV_NPC_TryCutMember(IO_RECORD* io, const HOLVA_VEC3* hit_point);
// Shows every face, then hides those touching the cut parts' selections; true when a
// visible body face (not a gore face) was hidden.
bool ORV_NPC_UpdateCutFaces(IO_RECORD* io);
// The body made whole: the gore faces hidden, every other face shown, no part cut.
void ORV_NPC_HealCuts(IO_RECORD* io);
s16 ORV_NPC_CutFlagFromName(const char* selection);  // 0 for other names
s32 ORV_NPC_FindCutSelection(const IO_RECORD* io, s16 bit);  // -1 when the mesh has none
// With the torso cut, the head and arm bits are cleared (the torso covers them).
void ORV_NPC_ClearTorsoCut(IO_RECORD* io);
// The part of the selection thrown off as a new item; nothing (and nothing left behind) when
// it cannot have a physics box.
void ORV_NPC_SpawnSeveredPart(IO_RECORD* io, s32 selection);
// The first vertex of the selection whose world position lies within 8 of the vertex's; -1
// when none.
s32 ORV_NPC_FindNearVertexInSelection(const HV3DOBJ* mesh, s32 vertex, s32 selection);
