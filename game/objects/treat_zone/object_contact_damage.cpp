// Contact damage: an object given damage by touch (DAMAGER) hurts the characters its mesh
// touches, once per character and frame.
#include <vector>

#include "app/interactive/interactive_table.h"
#include "engine/objects/object.h"
#include "game/characters/damage/damage.h"
#include "game/objects/table/io_record.h"
#include "game/objects/treat_zone/object_draw.h"
#include "game/objects/table/objects.h"

namespace {

constexpr float kReach = 600.0f;         // characters farther than this are not tested
constexpr float kTouch = 20.0f;          // a vertex pair nearer than this touches
constexpr size_t kVertexStride = 3;      // every third vertex of each mesh
constexpr float kPosedNear = 150.0f;     // a posed mesh's origin point lies this near its object

// The first pair of sampled vertices of the two meshes closer than kTouch, its point on the
// character's mesh into *at.
bool Touching(const HV3DOBJ* a, const HV3DOBJ* b, HOLVA_VEC3* at) {
  const std::vector<OBJ_VERTEX>& va = a->vertexlist3;
  const std::vector<OBJ_VERTEX>& vb = b->vertexlist3;
  for (size_t i = 0; i < va.size(); i += kVertexStride)
    for (size_t j = 0; j < vb.size(); j += kVertexStride) {
      const float dx = va[i].pos.x - vb[j].pos.x, dy = va[i].pos.y - vb[j].pos.y, dz = va[i].pos.z - vb[j].pos.z;
      if (dx * dx + dy * dy + dz * dz < kTouch * kTouch) {
        *at = vb[j].pos;
        return true;
      }
    }
  return false;
}

// Whether the drawing has posed the object's mesh where the object stands: its origin point
// near the object's position. Until then the working points are still the mesh's own points
// about the origin, and two unposed meshes would seem to touch wherever their objects stand
// (at a level's first frame, before anything is drawn). For an object near the origin both
// are about the same.
bool Posed(const IO_RECORD* io) {
  const HV3DOBJ* m = io->mesh;
  const size_t o = static_cast<size_t>(m->origin);
  if (m->origin < 0 || o >= m->vertexlist3.size()) return false;
  return HOLVA_FastDistance(&m->vertexlist3[o].pos, &io->position) < kPosedNear;
}

}  // namespace

void ORV_INTERACTIVE_ContactDamage(IO_RECORD* io) {
  if (!io || io->contact_damage <= 0 || io->presence != IO_IN_SCENE || !io->mesh || !Posed(io)) return;
  const u32 serial = io->serial;
  const s32 source = ORV_INTERACTIVE_GetIndex(io);
  // The table is read afresh at each slot: the damage's scripts may release objects.
  for (s32 i = 0; i < interactive_table.count; ++i) {
    IO_RECORD* other = interactive_table.io[i];
    if (!other || other == io || !(other->object_flags & IO_NPC) || other->presence != IO_IN_SCENE || !other->mesh ||
        !Posed(other))
      continue;
    if (!(HOLVA_FastDistance(&io->position, &other->position) < kReach)) continue;
    HOLVA_VEC3 at{};
    if (!Touching(io->mesh, other->mesh, &at)) continue;
    ORV_DAMAGE_DealDamage(i, io->contact_damage, source, io->contact_damage_flags, &at);
    if (!ORV_INTERACTIVE_StillInTable(io, serial)) return;
  }
}
