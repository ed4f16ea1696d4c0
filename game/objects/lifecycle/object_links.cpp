// Objects linked to other objects' meshes, and item clones.
#include <cmath>
#include <cstring>

#include "engine/objects/links.h"
#include "engine/objects/object.h"
#include "engine/physics/physics.h"
#include "game/objects/lifecycle/object_creation.h"
#include "game/objects/scripts/script_run.h"
#include "game/objects/scripts/script_timers.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script.h"

// Ties one object's mesh to a named point on another's, takes such ties apart, and makes copies of
// items. A link lives in the holder mesh's list and carries the attached object's record, while
// that record's presence says whether it is linked or in the scene. The two are changed together,
// but presence changes even when a mesh is missing and no link can be made. Dropping reads the
// records back out of the list before clearing it.
void ORV_INTERACTIVE_LinkObjToObj(s32 a, s32 b, const char* point_a, const char* point_b) {
  if (!ORV_INTERACTIVE_ValidIONum(a) || !ORV_INTERACTIVE_ValidIONum(b)) return;
  IO_RECORD* attached = interactive_table.io[a];
  IO_RECORD* holder = interactive_table.io[b];
  attached->presence = IO_LINKED;
  if (!holder->mesh || !attached->mesh) return;
  // A pair that is linked already is parted first, so linking it again replaces the old link
  // instead of adding a second.
  HOLVA_DetachLinkedObject(holder->mesh, attached->mesh);
  HOLVA_AttachLinkedObject(holder->mesh, attached->mesh, point_b, point_a, attached);
}

void ORV_INTERACTIVE_UnlinkObjFromObj(s32 a, s32 b) {
  if (!ORV_INTERACTIVE_ValidIONum(a) || !ORV_INTERACTIVE_ValidIONum(b)) return;
  IO_RECORD* attached = interactive_table.io[a];
  IO_RECORD* holder = interactive_table.io[b];
  // Set before the meshes are looked at, so an object without a mesh comes back to the scene too.
  // Its position is not changed here.
  attached->presence = IO_IN_SCENE;
  if (holder->mesh && attached->mesh) HOLVA_DetachLinkedObject(holder->mesh, attached->mesh);
}

// The holder comes first here, the reverse of LinkObjToObj, and the same point name is looked up
// on both meshes.
void ORV_INTERACTIVE_LinkObjToMe(s32 holder_index, s32 other_index, const char* point) {
  if (!ORV_INTERACTIVE_ValidIONum(holder_index) || !ORV_INTERACTIVE_ValidIONum(other_index)) return;
  IO_RECORD* holder = interactive_table.io[holder_index];
  IO_RECORD* other = interactive_table.io[other_index];
  // The object is not taken out of a bag or container it lies in (waits for subsystem 5).
  other->presence = IO_LINKED;
  if (!holder->mesh || !other->mesh) return;
  HOLVA_DetachLinkedObject(holder->mesh, other->mesh);
  HOLVA_AttachLinkedObject(holder->mesh, other->mesh, point, point, other);
}

void ORV_INTERACTIVE_DropLinkedObjects(IO_RECORD* io) {
  if (!io || !io->mesh) return;
  for (const OBJ_LINK& link : io->mesh->linked) {
    auto* other = static_cast<IO_RECORD*>(link.user);
    if (link.group < 0 || !ORV_INTERACTIVE_ValidIOAddress(other)) continue;
    // Put down in front of the object, facing as it does.
    const float h = io->angles.y * 0.017453292f;
    // The angle is in degrees, hence the factor above. At 0 the object lands 80 units along +z, at
    // 90 it lands 80 units along -x; the height stays the holder's.
    other->position = HOLVA_VEC3{io->position.x - std::sin(h) * 80.0f, io->position.y, io->position.z + std::cos(h) * 80.0f};
    other->previous_position = other->position;
    other->presence = IO_IN_SCENE;
  }
  // Cleared after the loop, which walks this very list.
  HOLVA_ClearObjectLinks(io->mesh);
}

void ORV_INTERACTIVE_ClearAllMeshLinks() {
  for (s32 i = 0; i < interactive_table.count; ++i) {
    IO_RECORD* io = interactive_table.io[i];
    if (io && io->mesh) HOLVA_ClearObjectLinks(io->mesh);
  }
}

IO_RECORD* ORV_INTERACTIVE_CloneItem(IO_RECORD* src) {
  const ITEM_DATA* from = IO_Item(src);
  if (!from) return nullptr;
  IO_RECORD* io = ORV_INTERACTIVE_AddItem(src->model_path, 0);
  if (!io) return nullptr;
  // The start events run before the copying below, so what the script sets in the copied fields
  // gives way to the source's values.
  ORV_SCRIPT_RunEvent(&io->class_script, SM_INIT, "", io, nullptr, 0);
  ORV_SCRIPT_RunEvent(&io->class_script, SM_INITEND, "", io, nullptr, 0);
  // A handler may have removed the new object, so its address is checked before the record is
  // touched again.
  if (!ORV_INTERACTIVE_ValidIOAddress(io)) return nullptr;
  io->icon = src->icon;
  io->footprint_width = src->footprint_width;
  io->footprint_height = src->footprint_height;
  if (!ORV_INTERACTIVE_HasSharedMesh(io)) HOLVA_FreeObject(io->mesh);
  // A shared mesh is pointed to by both records; one of the source's own is copied, so that each
  // record can free its mesh without harming the other.
  io->mesh = src->mesh ? (ORV_INTERACTIVE_HasSharedMesh(src) ? src->mesh : HOLVA_CopyObject(src->mesh)) : nullptr;
  ORV_SCRIPT_CopyClassLocals(io, src);
  ITEM_DATA* to = IO_Item(io);
  // (The item's equipment record is not copied: waits for subsystem 5.)
  to->price = from->price;
  to->count_limit = from->count_limit;
  to->count = from->count;
  to->food_value = from->food_value;
  to->steal_value = from->steal_value;
  to->stack_size = from->stack_size;
  to->light_value = from->light_value;
  std::memcpy(io->name_key, src->name_key, sizeof io->name_key);
  if (src->mesh && src->mesh->pbox && io->mesh && !io->mesh->pbox) HOLVA_PhysBoxBuild(io->mesh);
  return io;
}
