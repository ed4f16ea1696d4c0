#include "game/magic/decal_pool.h"

#include "game/magic/spell_services.h"

BOOM_SLOT boom_slots[MAX_BOOMS];
s32 boom_count = 0;

void ORV_BOOM_ClearAll() {
  for (BOOM_SLOT& b : boom_slots) b = BOOM_SLOT{};
  boom_count = 0;
}

void ORV_MAGIC_InstallPassServices() {
  pass_services.booms = boom_slots;
  pass_services.boom_count = &boom_count;
  pass_services.magic_sight = [] { return magic_sight; };
  pass_services.eye_state = &flying_eye_state;
  pass_services.eye_pos = flying_eye_pos;
  pass_services.eye_angles = flying_eye_angles;
}
