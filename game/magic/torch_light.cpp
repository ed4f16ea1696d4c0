// The player's own light, dynamic light 0: the held torch's warm light around the player,
// switched off without one (no flare lights the player yet: waits for subsystem 6), at the
// height of the head.
#include "app/base/engine_switches.h"
#include "app/base/player_record.h"
#include "app/math/vector.h"
#include "engine/objects/object.h"
#include "engine/lights/lights.h"
#include "game/characters/player/torch.h"
#include "game/magic/torch_light.h"
#include "game/objects/table/io_record.h"
#include "game/objects/table/objects.h"
#include "platform/random/random.h"

void ORV_LIGHT_UpdateTorch() {
  LIGHT_RECORD& l = dynamic_lights[0];
  if (!player_torch) {
    l.exists = 0;
    l.status = 0;
    return;
  }
  const float flicker = platform::random::RandUnit();
  l.exists = 1;
  l.pos = {player.pos[0], player.pos[1], player.pos[2]};
  l.intensity = 1.6f;
  l.fall_start = 280.0f + 20.0f * flicker;
  l.fall_end = l.fall_start + 280.0f;
  const float* c = EngineSwitches.torch_colour;
  const float dim = 0.1f * platform::random::RandUnit();
  l.rgb = {c[0] - dim, c[1] - dim, c[2] - dim};
  l.duration = 0;
  l.extras = 0;
  l.status = 1;
  // The light stands at the head when the body has one.
  if (const IO_RECORD* body = ORV_INTERACTIVE_Get(0); body && body->mesh) {
    const s32 head = HOLVA_GetGroupOrigin(body->mesh, "head");
    if (head >= 0 && head < body->mesh->nbvertex() && !body->mesh->vertexlist3.empty() &&
        head < static_cast<s32>(body->mesh->vertexlist3.size()))
      l.pos.y = body->mesh->vertexlist3[head].pos.y;
  }
  HOLVA_PrecalcLight(&l);
}
