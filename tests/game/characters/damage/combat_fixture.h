// The collision world with the scripts' state made fresh for the damage and strike tests:
// timers, the posted-event queue and the globals empty, the random generator seeded, the
// flash off, the particles and running spells cleared, the character damage without its
// random factor (the editing configuration), and the screen shakes the damage asks for
// recorded. Objects get names and class scripts from text.
#pragma once

#include <string>
#include <vector>

#include "app/base/build_config.h"
#include "app/base/frame_times.h"
#include "game/characters/damage/damage.h"
#include "game/characters/player/player.h"
#include "game/characters/damage/strike.h"
#include "game/magic/active_spells.h"
#include "game/magic/particle_pool.h"
#include "game/objects/object_hooks.h"
#include "game/objects/scripts/script.h"
#include "game/objects/scripts/script_events.h"
#include "game/objects/scripts/script_run.h"
#include "game/objects/scripts/script_timers.h"
#include "platform/random/random.h"
#include "tests/game/characters/collision/collision_fixture.h"

struct SHAKE_CALL {
  float intensity;
  s32 duration;
};
inline std::vector<SHAKE_CALL>& RecordedShakes() {
  static std::vector<SHAKE_CALL> calls;
  return calls;
}

class CombatWorld : public CollisionWorld {
 protected:
  void SetUp() override {
    CollisionWorld::SetUp();
    ORV_TIMER_InitTable(100);
    ORV_SCRIPT_ClearEventQueue();
    queue_limit = EVENT_QUEUE_PER_FRAME;
    event_sender = running_object = last_spawned_object = nullptr;
    ORV_SCRIPT_FreeGlobals();
    platform::random::Seed(7);
    ORV_DAMAGE_ResetFlash();
    damage_life_frozen = false;
    player_dead = false;
    damage_last_target = DAMAGE_LAST_TARGET{};
    ORV_PARTICLES_ClearAll();
    for (ACTIVE_SPELL& s : active_spells) s = ACTIVE_SPELL{};
    strike_sounds = STRIKE_SOUND_TRACE{};
    RecordedShakes().clear();
    saved_hooks_ = ORV_OBJECTS_Hooks();
    ORV_OBJECTS_Hooks().add_screen_shake = [](float intensity, s32 duration, float, s32) {
      RecordedShakes().push_back({intensity, duration});
    };
    KREPA_SetBuildConfiguration(false);
    saved_delta_ = FrameDelta;
  }
  void TearDown() override {
    CollisionWorld::TearDown();
    ORV_SCRIPT_FreeEventQueue();
    ORV_TIMER_ClearAll();
    ORV_SCRIPT_FreeGlobals();
    ORV_PARTICLES_ClearAll();
    for (ACTIVE_SPELL& s : active_spells) s = ACTIVE_SPELL{};
    ORV_OBJECTS_Hooks() = saved_hooks_;
    ORV_DAMAGE_ResetFlash();
    KREPA_SetBuildConfiguration(true);
    FrameDelta = saved_delta_;
    player = PLAYER_STATE{};
    player_dead = false;
    dragged_object = nullptr;
  }

  // Names the object "<name>_<ident>" and gives it the class script.
  static IO_RECORD* Named(IO_RECORD* io, const char* name, s32 ident, const std::string& script = "") {
    const std::string path = std::string("graph\\obj3d\\interactive\\npc\\") + name + "\\" + name + ".teo";
    ORV_INTERACTIVE_SetModelPath(io, path.c_str());
    ORV_INTERACTIVE_SetIdent(io, ident);
    if (!script.empty()) ORV_SCRIPT_FromBytes(&io->class_script, script.data(), static_cast<s32>(script.size()));
    return io;
  }
  // The player's object in slot 0: a character record of its own, a one-vertex mesh at the
  // point.
  static IO_RECORD* PlayerBody(const HOLVA_VEC3& at) {
    IO_RECORD* io = ORV_INTERACTIVE_AllocIO(0);
    io->object_flags |= IO_NPC;
    io->kind_data = new NPC_DATA{};
    io->position = at;
    io->presence = IO_IN_SCENE;
    io->state_flags |= IO_STATE_IN_ZONE;
    OneVertexMesh(io, at);
    return io;
  }
  static void OneVertexMesh(IO_RECORD* io, const HOLVA_VEC3& at) {
    HOLVA_FreeObject(io->mesh);
    HV3DOBJ* m = HOLVA_NewObject();
    OBJ_VERTEX v;
    v.pos = at;
    m->vertexlist3.push_back(v);
    v.pos = {0, 0, 0};
    m->vertexlist.push_back(v);
    io->mesh = m;
  }

  static s32 Global(const char* name) { return ORV_SCRIPT_GetLong(script_globals, script_global_count, name); }
  static float GlobalReal(const char* name) {
    return ORV_SCRIPT_GetFloat(script_globals, script_global_count, name);
  }
  static std::string GlobalText(const char* name) {
    const char* t = ORV_SCRIPT_GetText(script_globals, script_global_count, name);
    return t ? t : "";
  }
  // The posted events waiting for the target, as "name:params" (numbered ones by number).
  static std::vector<std::string> Posted(const IO_RECORD* target) {
    std::vector<std::string> out;
    for (const EVENT_QUEUE_ENTRY& e : event_queue)
      if (e.used && e.target == target)
        out.push_back((e.name ? std::string(e.name) : std::to_string(e.event)) + ":" + (e.params ? e.params : ""));
    return out;
  }

 private:
  float saved_delta_ = 0;
  OBJECTS_HOOKS saved_hooks_;
};
