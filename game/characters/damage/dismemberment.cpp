// Dismemberment: which part a hit cuts, the body's faces after a cut, and the severed part.
#include "game/characters/damage/dismemberment.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "app/base/config_values.h"
#include "app/base/game_clock.h"
#include "app/sound/sound_layer.h"
#include "app/textures/texture_entry.h"
#include "engine/objects/object.h"
#include "engine/physics/physics.h"
#include "game/objects/table/io_record.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/table/objects.h"
#include "platform/random/random.h"
#include "platform/strings/strings.h"

namespace {

// Turns a hit near a character's body into a lost part: it picks the part, hides its faces on the
// body and builds a new item from the same vertices. ORV_NPC_TryCutMember sets a bit in cut_bits,
// has ORV_NPC_UpdateCutFaces work out the hidden faces from the bits, then passes the selection to
// ORV_NPC_SpawnSeveredPart. The bits are the lasting record; the hidden flags are rebuilt from
// them on each update. Lookups between bit and selection name go through the one table of parts.
struct CUT_PART {
  s16 bit;
  const char* selection;
};
constexpr CUT_PART kParts[] = {{CUT_HEAD, "CUT_HEAD"},         {CUT_TORSO, "CUT_TORSO"},
                               {CUT_LEFT_ARM, "CUT_LARM"},     {CUT_RIGHT_ARM, "CUT_RARM"},
                               {CUT_LEFT_LEG, "CUT_LLEG"},     {CUT_RIGHT_LEG, "CUT_RLEG"}};
constexpr s16 kUnderTorso = CUT_HEAD | CUT_LEFT_ARM | CUT_RIGHT_ARM;
constexpr s32 kMaxHiddenFaces = 2;  // a part with more hidden faces about it is already gone
constexpr float kNearVertex = 8;
constexpr float kPI = 3.14159265358979f;

// The first texture of the mesh whose name holds "GORE", -1 when none.
s32 GoreTexture(const HV3DOBJ* mesh) {
  for (s32 i = 0; i < mesh->nbtextures(); ++i) {
    const TEXTURE_ENTRY* t = mesh->texturecontainer[i];
    if (t && platform::strings::FindNoCase(t->name, "GORE") != std::string_view::npos) return i;
  }
  return -1;
}

// A cut torso counts as a cut head and arms too. With bits 0x2, the left arm (0x4) is reported cut
// but the left leg (0x10) is not.
bool Cut(s16 bits, s16 bit) { return (bits & bit) || ((bits & CUT_TORSO) && (bit & kUnderTorso)); }

// One shared vertex is enough, so a face on the border between two parts touches both of them.
bool Touches(const HV3DOBJ* mesh, const OBJ_FACE& f, s32 selection) {
  for (u16 v : f.vid)
    if (HOLVA_FindVertexInSelection(mesh, v, selection) >= 0) return true;
  return false;
}

// Gore faces are left out of the count because ORV_NPC_HealCuts hides them on a whole body, where
// they say nothing about a lost part.
s32 HiddenFacesAbout(const HV3DOBJ* mesh, s32 selection, s32 gore) {
  s32 hidden = 0;
  for (const OBJ_FACE& f : mesh->facelist)
    if (f.texture != gore && (f.flags & FACE_HIDDEN) && Touches(mesh, f, selection)) hidden++;
  return hidden;
}

HOLVA_VEC3 Minus(const HOLVA_VEC3& a, const HOLVA_VEC3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// The selection's vertices, then three for each gore face touching it (the stump caps), with
// their data and positions relative to the character; the faces whose three vertices were
// all taken. The lowest vertex becomes the origin (*origin_world its world position).
HV3DOBJ* BuildPart(const IO_RECORD* io, s32 selection, s32 gore, HOLVA_VEC3* origin_world) {
  const HV3DOBJ* body = io->mesh;
  HV3DOBJ* part = HOLVA_NewObject();
  // Maps each body vertex to its index in the part, -1 while not taken. A vertex taken twice is
  // stored twice but keeps its first index: if body vertex 12 is stored as 3 and later as 47, the
  // faces refer to 3.
  std::vector<s32> taken(body->nbvertex(), -1);
  auto take = [&](s32 v) {
    if (v < 0 || v >= body->nbvertex()) return;
    OBJ_VERTEX copy = body->vertexlist[v];
    copy.pos = Minus(body->vertexlist3[v].pos, io->position);
    if (taken[v] < 0) taken[v] = part->nbvertex();
    part->vertexlist.push_back(copy);
  };
  for (s32 v : body->selections[selection].indices) take(v);
  for (const OBJ_FACE& f : body->facelist)
    if (gore >= 0 && f.texture == gore && Touches(body, f, selection))
      for (u16 v : f.vid) take(v);
  for (const OBJ_FACE& f : body->facelist) {
    // A body face reaching beyond the taken vertices is dropped, since it would have a corner with
    // no vertex in the part.
    if (taken[f.vid[0]] < 0 || taken[f.vid[1]] < 0 || taken[f.vid[2]] < 0) continue;
    OBJ_FACE copy = f;
    for (int k = 0; k < 3; ++k) copy.vid[k] = static_cast<u16>(taken[f.vid[k]]);
    // The body's faces were already hidden by ORV_NPC_UpdateCutFaces when a cut leads here, so the
    // copies must be shown again.
    copy.flags &= ~static_cast<s32>(FACE_HIDDEN);
    if (f.texture == gore) copy.flags |= FACE_STUMP;
    part->facelist.push_back(copy);
  }
  // The faces keep their texture numbers, so the part needs the same texture list in the same
  // order.
  part->texturecontainer = body->texturecontainer;
  // The y axis points down, so the greatest y is the lowest vertex.
  s32 lowest = 0;
  for (s32 i = 1; i < part->nbvertex(); ++i)
    if (part->vertexlist[i].pos.y > part->vertexlist[lowest].pos.y) lowest = i;
  const HOLVA_VEC3 o = part->nbvertex() ? part->vertexlist[lowest].pos : HOLVA_VEC3{0, 0, 0};
  *origin_world = {o.x + io->position.x, o.y + io->position.y, o.z + io->position.z};
  // Makes the lowest vertex the zero point. With it at y -20 and the character at y 100, the
  // part's origin lies at world y 80 and a vertex at -50 moves to -30.
  for (OBJ_VERTEX& v : part->vertexlist) v.pos = Minus(v.pos, o);
  part->vertexlist3 = part->vertexlist;
  part->origin = lowest;
  return part;
}

}  // namespace

s16 ORV_NPC_CutFlagFromName(const char* selection) {
  if (!selection) return 0;
  for (const CUT_PART& p : kParts)
    if (platform::strings::EqualsNoCase(selection, p.selection)) return p.bit;
  return 0;
}

// Takes exactly one cut bit; several bits combined match no entry and give -1.
s32 ORV_NPC_FindCutSelection(const IO_RECORD* io, s16 bit) {
  if (!io || !io->mesh) return -1;
  for (const CUT_PART& p : kParts)
    if (p.bit == bit) return HOLVA_FindSelection(io->mesh, p.selection);
  return -1;
}

// Keeps the torso bit and drops the ones it implies: 0x3 (head and torso) becomes 0x2.
void ORV_NPC_ClearTorsoCut(IO_RECORD* io) {
  NPC_DATA* npc = IO_Npc(io);
  if (npc && (npc->cut_bits & CUT_TORSO)) npc->cut_bits &= ~kUnderTorso;
}

s32 ORV_NPC_FindNearVertexInSelection(const HV3DOBJ* mesh, s32 vertex, s32 selection) {
  if (!mesh || vertex < 0 || vertex >= mesh->nbvertex() || selection < 0 || selection >= mesh->nbselections())
    return -1;
  const HOLVA_VEC3& at = mesh->vertexlist3[vertex].pos;
  // The vertex itself is not left out, so when it belongs to the selection it can be the one
  // returned, at distance 0.
  for (s32 v : mesh->selections[selection].indices)
    if (v >= 0 && v < mesh->nbvertex() && HOLVA_Distance(&mesh->vertexlist3[v].pos, &at) <= kNearVertex) return v;
  return -1;
}

bool ORV_NPC_UpdateCutFaces(IO_RECORD* io) {
  NPC_DATA* npc = IO_Npc(io);
  if (!g_gore || !npc || !npc->cut_bits || !io->mesh) return false;
  ORV_NPC_ClearTorsoCut(io);
  HV3DOBJ* mesh = io->mesh;
  const s32 gore = GoreTexture(mesh);
  // Starts from a body with everything shown, gore faces included, so the result depends on the
  // cut bits alone and not on earlier calls.
  for (OBJ_FACE& f : mesh->facelist) f.flags &= ~static_cast<s32>(FACE_HIDDEN);
  bool changed = false;
  for (const CUT_PART& p : kParts) {
    if (!(npc->cut_bits & p.bit)) continue;
    const s32 sel = HOLVA_FindSelection(mesh, p.selection);
    if (sel < 0) continue;
    for (OBJ_FACE& f : mesh->facelist) {
      if (!Touches(mesh, f, sel)) continue;
      // Compared with the all-shown state set above, not with the faces as they were before the
      // call. Gore faces are hidden as well but do not count as a change.
      if (!(f.flags & FACE_HIDDEN) && f.texture != gore) changed = true;
      f.flags |= FACE_HIDDEN;
    }
    npc->mesh_changed = 1;
  }
  return changed;
}

void ORV_NPC_HealCuts(IO_RECORD* io) {
  if (NPC_DATA* npc = IO_Npc(io)) npc->cut_bits = 0;
  if (!io || !io->mesh) return;
  const s32 gore = GoreTexture(io->mesh);
  for (OBJ_FACE& f : io->mesh->facelist) {
    // Without a gore texture the index is -1 and the first test fails, so every face is shown.
    if (gore >= 0 && f.texture == gore) f.flags |= static_cast<s32>(FACE_HIDDEN);
    else f.flags &= ~static_cast<s32>(FACE_HIDDEN);
  }
}

void ORV_NPC_TryCutMember(IO_RECORD* io, const HOLVA_VEC3* hit_point) {
  NPC_DATA* npc = IO_Npc(io);
  if (!g_gore || !npc || !hit_point || !io->mesh || (io->state_flags & IO_STATE_NO_GORE)) return;
  const HV3DOBJ* mesh = io->mesh;
  const s32 gore = GoreTexture(mesh);
  s32 best = -1;
  float nearest = 9999;
  for (s32 s = 0; s < mesh->nbselections(); ++s) {
    const OBJ_SELECTION& sel = mesh->selections[s];
    if (sel.indices.empty() || !std::strstr(sel.name, "CUT_")) continue;
    const s16 bit = ORV_NPC_CutFlagFromName(sel.name);
    if (bit && Cut(npc->cut_bits, bit)) continue;
    // Cutting a neighbouring part also hides the border faces shared with this one, so a few
    // hidden faces do not yet mean that it is gone.
    if (HiddenFacesAbout(mesh, s, gore) > kMaxHiddenFaces) continue;
    const s32 first = sel.indices[0];
    if (first < 0 || first >= mesh->nbvertex()) continue;
    // Only the selection's first vertex stands for the whole part, so the order of its indices
    // decides where a hit reaches it.
    const float d = HOLVA_FastDistance(&mesh->vertexlist3[first].pos, hit_point);
    if (d < nearest) nearest = d, best = s;
  }
  if (best < 0 || nearest >= CUT_REACH) return;
  const s16 bit = ORV_NPC_CutFlagFromName(mesh->selections[best].name);
  // A selection whose name holds CUT_ but matches no table entry can still be the nearest; its bit
  // is 0 and nothing is cut.
  if (!bit || Cut(npc->cut_bits, bit)) return;
  npc->cut_bits |= bit;
  // The bit is set before this call because the faces are derived from it. When no body face gets
  // hidden, the bit stays but no sound plays and no part is thrown.
  if (!ORV_NPC_UpdateCutFaces(io)) return;
  ORV_SOUND_PlayVoiceFile("Flesh_Critical.wav");
  ORV_NPC_SpawnSeveredPart(io, best);
}

void ORV_NPC_SpawnSeveredPart(IO_RECORD* io, s32 selection) {
  if (!io || !io->mesh || selection < 0 || selection >= io->mesh->nbselections()) return;
  HOLVA_VEC3 at;
  // The new mesh belongs to this function until it is assigned to the part, so each early return
  // before that has to free it.
  HV3DOBJ* mesh = BuildPart(io, selection, GoreTexture(io->mesh), &at);
  IO_RECORD* part = ORV_INTERACTIVE_AllocIO(1);
  if (!part) {
    HOLVA_FreeObject(mesh);
    return;
  }
  part->object_flags |= IO_ITEM | IO_MOVABLE;
  part->kind_data = new ITEM_DATA{nullptr, 0, 0, 0, 0, 0, 0, 0};
  part->state_flags |= IO_STATE_FALLING;
  platform::strings::CopyBounded(part->model_path, sizeof part->model_path, "NoName");
  HOLVA_FitCollisionCylinder(mesh, &at, 1.0f, &part->physics.cyl);
  HOLVA_PhysBoxBuild(mesh);
  if (!mesh->pbox) {
    // Without a box the part could never fall: neither the mesh nor its object stays.
    HOLVA_FreeObject(mesh);
    ORV_INTERACTIVE_ReleaseIO(part);
    return;
  }
  part->mesh = mesh;
  part->collision_flags = 1;
  part->position = part->initial_position = part->previous_position = at;
  part->angles = io->angles;
  part->state_flags = io->state_flags;
  part->halo = io->halo;
  // The halo's light index has just been copied to the part; clearing it here leaves a single
  // holder of that light.
  io->halo.light = -1;
  const float r1 = platform::random::RandUnit(), r2 = platform::random::RandUnit();
  // Pitch runs from 340 to 380 degrees, 20 either side of level, and yaw over the full circle.
  // With r1 = 0.5 and r2 = 0.25 the angles are 360 and 90, and the throw goes level along -x; r1 =
  // 0 tilts it upwards.
  part->angles = {340 + 40 * r1, 360 * r2, 0};
  HOLVA_VEC3 dir{-std::sin(part->angles.y * kPI / 180), 2 * std::sin(part->angles.x * kPI / 180),
                 std::cos(part->angles.y * kPI / 180)};
  HOLVA_Normalize(&dir);
  part->velocity = {0, 0, 0};
  // Must follow the copy of the character's state flags, which replaces whatever the part's flags
  // held before.
  part->state_flags |= IO_STATE_FALLING | IO_STATE_SEVERED;
  // The part starts inside the body it came from, so collision between the two is ruled out by
  // index.
  part->no_collide_with = static_cast<s16>(ORV_INTERACTIVE_GetIndex(io));
  part->fall_sound_time = part->fall_sound_count = 0;
  // Negative game times are raised to 0 first, as converting a negative float to an unsigned
  // integer is undefined.
  part->anim_stamp = static_cast<u32>(std::fmax(0.0f, GameClock.game_time));
  HOLVA_PhysBoxLaunch(mesh, &part->position, &dir, 3, &part->angles);
}
