// The full reset: its steps in their order for each flag (and while a level loads), the hooks it calls upward from inside its steps, every pool and player state empty
// after it, and the held torch put away or dropped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/base/game_clock.h"
#include "app/base/player_record.h"
#include "app/sound/speech.h"
#include "app/spells/spell_table.h"
#include "engine/lights/lights.h"
#include "engine/render/background_passes.h"
#include "game/characters/game_reset.h"
#include "game/characters/inventory/inventory.h"
#include "game/characters/player/attractors.h"
#include "game/characters/character_hooks.h"
#include "game/characters/character_services.h"
#include "game/characters/damage/damage.h"
#include "game/characters/damage/damage_zones.h"
#include "game/characters/inventory/equipment.h"
#include "game/characters/physics/missiles.h"
#include "game/characters/player/player.h"
#include "game/characters/player/player_movement.h"
#include "game/characters/physics/thrown_objects.h"
#include "game/characters/player/torch.h"
#include "game/magic/active_spells.h"
#include "game/magic/particle_pool.h"
#include "game/magic/spell_services.h"
#include "game/objects/object_hooks.h"
#include "tests/game/characters/inventory/inventory_fixture.h"

namespace {

// The log sits outside the fixture because game_reset_trace is a plain function pointer: the
// lambda given to it can't capture anything, so it must reach the log through a function or a
// global. The hook lambdas write to the same log, which puts steps and hook calls in one sequence.
std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}
// What the level_loading hook answers. A test sets it before calling the reset, and SetUp puts it
// back to false so that one test's choice doesn't leak into the next.
bool level_loading = false;

// Gives each test a player body with NPC data, an empty log, and hooks that write bracketed names.
// The brackets tell a hook's call from a step's own name, and Without() relies on them.
class GameReset : public InventoryTest {
 protected:
  void SetUp() override {
    InventoryTest::SetUp();
    body_ = ORV_INTERACTIVE_AllocIO(0);
    // The flag and the data block are set as a pair: kind_data is untyped by itself, and IO_NPC is
    // what says that it holds an NPC_DATA.
    body_->object_flags |= IO_NPC;
    body_->kind_data = new NPC_DATA{};
    ORV_PLAYER_Init();
    Log().clear();
    level_loading = false;
    // The trace pointer is global and outlives the fixture, so the earlier value is kept here and
    // put back in TearDown.
    saved_trace_ = game_reset_trace;
    game_reset_trace = [](const char* step) { Log().push_back(step); };
    CHARACTERS_HOOKS& hooks = ORV_CHARACTERS_Hooks();
    hooks.level_loading = [] { return level_loading; };
    hooks.clear_map_markers = [] { Log().push_back("[markers]"); };
    hooks.clear_view_effects = [] { Log().push_back("[view]"); };
    hooks.close_illustration = [] { Log().push_back("[illustration]"); };
    hooks.reset_interface_fades = [] { Log().push_back("[fades]"); };
    hooks.clear_look_state = [] { Log().push_back("[look]"); };
    ORV_OBJECTS_Hooks().close_note = [] { Log().push_back("[note]"); };
  }
  // The trace and the character hooks go back first, so nothing the later clean-up calls is logged
  // through them. The torch and the pools are emptied while the objects still exist, before the
  // base fixture takes its own state down.
  void TearDown() override {
    game_reset_trace = saved_trace_;
    ORV_CHARACTERS_Hooks() = CHARACTERS_HOOKS{};
    ORV_PLAYER_DropTorch();
    ORV_PARTICLES_ClearAll();
    ORV_MISSILE_ClearAll();
    ORV_PROJECTILE_ClearAll();
    HOLVA_ResetDynLights();
    InventoryTest::TearDown();
    player_move = PLAYER_MOVEMENT{};
  }
  // Puts a new torch into the bags and then takes it in hand, so the player holds it on return.
  // Taking the torch that is already held would put it away instead, which is why each call makes
  // its own item.
  IO_RECORD* Torch() {
    IO_RECORD* torch = Item("torch");
    EXPECT_TRUE(ORV_INVENTORY_PlayerInsert(torch));
    ORV_PLAYER_TakeTorch(torch);
    EXPECT_EQ(player_torch, torch);
    return torch;
  }
  IO_RECORD* body_ = nullptr;
  void (*saved_trace_)(const char*) = nullptr;
};

// Every step of a reset with no flag, the hooks' calls in brackets where their steps make them.
const std::vector<std::string> kFullReset = {
    "spells ended", "landing time", "map markers", "[markers]", "dynamic lights", "player halo", "player states",
    "cheat states", "interface note", "[note]", "interface flags", "object lights", "decals", "flares",
    "thrown objects", "path queue", "game mixer", "damage flash", "damage zones", "script timers",
    "posted events", "object variables", "speech camera", "timed texts", "speech lines", "speech", "precast",
    "pending target", "active spells", "rune drawings", "rune sequence", "particles", "particle systems", "fog",
    "anchor blocks", "attractors", "illustration", "[illustration]", "path controllers", "use paths", "torch",
    "quests", "keyring", "map markers", "[markers]", "mesh links", "unequip all", "player", "look state", "[look]",
    "bags", "motion states", "player spells", "view effects", "[view]", "atmosphere", "missiles",
    "interface fades", "[fades]", "interface note", "[note]", "drag", "containers", "script-loaded objects",
    "localisation", "game clock", "tile lights"};

// Works on its own copy, so kFullReset stays whole for the next case. Each name in `gone` removes
// one entry; a name that isn't found removes nothing, and the comparison in the test would then
// show the difference.
std::vector<std::string> Without(std::vector<std::string> steps, const std::vector<std::string>& gone) {
  for (const std::string& g : gone) {
    // The last of that name goes (the second "map markers" is the one of step 9), with the
    // hook call it makes.
    for (size_t i = steps.size(); i-- > 0;)
      if (steps[i] == g) {
        // A bracketed entry right after the step belongs to it. The bound is tested first because
        // the step may be the last entry.
        const bool hook = i + 1 < steps.size() && steps[i + 1][0] == '[';
        // Removes two entries or one: for "look state" both it and "[look]" go, for "bags" just
        // the one entry, as "motion states" follows it.
        steps.erase(steps.begin() + static_cast<std::ptrdiff_t>(i), steps.begin() + static_cast<std::ptrdiff_t>(i + (hook ? 2 : 1)));
        // Stopping at the first match from the end leaves the earlier "map markers" and its
        // "[markers]" in place.
        break;
      }
  }
  return steps;
}

// Compares whole sequences, so a missing, added or moved step fails as well. The last case passes
// no flag, and so still expects "game mixer": only the level_loading hook shortens that run.
TEST_F(GameReset, StepsRunInTheirOrderForEachFlag) {
  const struct {
    const char* what;
    u32 flags;
    bool level_loading;
    std::vector<std::string> steps;
  } cases[] = {
      {"no flag", 0, false, kFullReset},
      {"switching play mode keeps the mixer", GAME_RESET_KEEP_MIXER, false, Without(kFullReset, {"game mixer"})},
      {"the level loader keeps links and equipment", GAME_RESET_KEEP_LINKS, false,
       Without(kFullReset, {"mesh links", "unequip all"})},
      {"both", GAME_RESET_KEEP_MIXER | GAME_RESET_KEEP_LINKS, false,
       Without(kFullReset, {"game mixer", "mesh links", "unequip all"})},
      {"a level loading keeps the player", 0, true,
       Without(kFullReset, {"player halo", "map markers", "mesh links", "unequip all", "player", "look state", "bags"})},
  };
  for (const auto& c : cases) {
    // The cases share one fixture and run one after another, so the log must be emptied or it
    // would still hold the steps of the case before.
    Log().clear();
    level_loading = c.level_loading;
    ORV_GAME_ResetAll(c.flags);
    EXPECT_EQ(Log(), c.steps) << c.what;
  }
}

TEST_F(GameReset, EveryPoolAndPlayerStateIsEmptyAfterIt) {
  // Something in each pool and state the reset empties.
  IO_RECORD* box = WithScript("");
  ASSERT_GE(ORV_TIMER_Start(box, &box->class_script, "tick", 0, 1000, 0, false), 0);
  ORV_SCRIPT_PostEvent(box, SM_CHAT, "a parameter", nullptr);
  ASSERT_NE(ORV_PARTICLES_Spawn(), nullptr);
  // The slot and the count are separate state and are filled by hand together; the projectiles
  // below are set the same way.
  boom_slots[3].exists = 1, boom_count = 1;
  const HOLVA_VEC3 from{0, 0, 0}, to{1000, 0, 0};
  const s32 fireball = MISSILE_FIREBALL;
  ASSERT_GE(ORV_MISSILE_Launch(box, &fireball, &from, &to), 0);
  projectiles[2].flags = PROJECTILE_IN_USE, active_projectiles = 1;
  const s32 zone = ORV_DAMAGE_GetFreeZone();
  ASSERT_GE(zone, 0);
  // The zone found above is marked in use by hand, as is the dynamic light further down.
  damage_zones[zone].exists = 1;
  ASSERT_TRUE(ORV_ATTRACTOR_Set(ORV_INTERACTIVE_GetIndex(box), 1, 500));
  const s32 light = HOLVA_GetFreeDynLight();
  ASSERT_GT(light, 0);
  dynamic_lights[light].exists = 1;
  damage_flash.phase = 0.5f;
  ORV_PLAYER_AddKey("gate_key");
  IO_RECORD* sword = Item("sword");
  sword->object_type_flags = ITEM_TYPE_1H;
  ORV_EQUIPMENT_Equip(body_, sword);
  // Index 2 is the weapon slot, and 0 means that nothing is worn there. This proves the sword is
  // on, so the check after the reset can't pass on a slot that was empty all along.
  ASSERT_NE(player.equipment[2], 0);
  ASSERT_TRUE(ORV_INVENTORY_PlayerInsert(Item("apple")));
  IO_RECORD* made = Item("scroll");
  made->spawned = 1;  // made by a script
  // The index is kept because the reset frees the object: afterwards the test may ask the table
  // about the slot, but must not read through `made`.
  const s32 made_slot = ORV_INTERACTIVE_GetIndex(made);
  // The chest is made open, which sets both open_container and shown_container.
  Chest();
  inventory_state.steal_target = box;
  dragged_object = box;
  body_->halo.flags = HALO_ON;
  body_->state_flags |= 0x40;
  player.flags |= PLAYER_FLAG_INVULNERABLE;
  player.jump_state = 2;
  player.falling = 1;
  player.interface_flags = 0x40;
  player_paralysed = true;
  player_dead = true;
  player_death_time = 3000;
  player_push[0] = 4;
  player_move.landing_time = 500;
  player_physics.block.velocity = {0, 1, -9};
  player_physics.forces = {2, 0, 3};
  GameClock.game_time = 90000;
  rune_bonus_a = rune_bonus_b = true;
  player.memorised.runes[0] = RUNE_AAM;
  active_spells[4].exist = 1;
  // The body's list holds indices into active_spells, here the single entry 4, matching the spell
  // marked just above. The list, its count and the spell itself must all be gone afterwards.
  body_->spells = static_cast<s32*>(std::malloc(sizeof(s32)));
  body_->spells[0] = 4;
  body_->spell_count = 1;
  body_->speed_modifier = 2;
  ORV_SPEECH_Conversation.active = true;
  ORV_SPEECH_Conversation.actor_count = 1;
  ORV_SPEECH_Slots[7].camera.kind = 3;
  ASSERT_GE(ORV_SPEECH_ShowLine(nullptr, u"a line", 5000), 0);

  // With no flag and no level loading, the steps for the halo, equipment, player and bags run too;
  // the checks below depend on that.
  ORV_GAME_ResetAll(0);

  EXPECT_EQ(ORV_TIMER_GetActiveCount(), 0);
  for (const EVENT_QUEUE_ENTRY& e : event_queue) EXPECT_EQ(e.used, 0);
  EXPECT_EQ(live_particles, 0);
  EXPECT_EQ(boom_count, 0);
  for (const MISSILE_SLOT& m : missiles) EXPECT_EQ(m.type, 0);
  EXPECT_EQ(active_projectiles, 0);
  for (const DAMAGE_ZONE& z : damage_zones) EXPECT_EQ(z.exists, 0);
  // A free attractor is marked by object -1, unlike the equipment slots, where 0 is the empty
  // value.
  for (const ATTRACTOR_ENTRY& a : attractors) EXPECT_EQ(a.object, -1);
  EXPECT_EQ(dynamic_lights[light].exists, 0);
  EXPECT_EQ(damage_flash.phase, 0);
  EXPECT_TRUE(ORV_PLAYER_Keyring().empty());
  for (s16 slot : player.equipment) EXPECT_EQ(slot, 0);
  // Bag 0 is the only one in use, since the fixture sets the bag count to 1.
  for (s32 x = 0; x < BAG_COLUMNS; ++x)
    for (s32 y = 0; y < BAG_ROWS; ++y) EXPECT_EQ(player_bags[0][x][y].object, nullptr);
  EXPECT_EQ(ORV_INTERACTIVE_Get(made_slot), nullptr) << "what the scripts made is freed";
  EXPECT_EQ(inventory_state.open_container, nullptr);
  EXPECT_EQ(inventory_state.shown_container, nullptr);
  EXPECT_EQ(inventory_state.steal_target, nullptr);
  EXPECT_EQ(dragged_object, nullptr);
  EXPECT_EQ(body_->halo.flags & HALO_ON, 0);
  EXPECT_EQ(body_->state_flags & 0x40, 0);
  EXPECT_EQ(player.flags & PLAYER_FLAG_INVULNERABLE, 0);
  EXPECT_EQ(player.jump_state, 0);
  EXPECT_EQ(player.falling, 0);
  // Not zero: the 0x40 set above is gone and the three bits 0x08, 0x10 and 0x20 are on.
  EXPECT_EQ(player.interface_flags, 0x38);
  EXPECT_FALSE(player_paralysed);
  EXPECT_FALSE(player_dead);
  EXPECT_EQ(player_death_time, 0);
  EXPECT_EQ(player_push[0], 0);
  EXPECT_EQ(player_move.landing_time, 0);
  // This one rests at 50 rather than 0.
  EXPECT_EQ(player_move.fall_start_height, 50);
  for (const HOLVA_VEC3& v : {player_physics.block.velocity, player_physics.forces}) {
    EXPECT_EQ(v.x, 0) << "the player's mover at rest";
    EXPECT_EQ(v.y, 0);
    EXPECT_EQ(v.z, 0);
  }
  EXPECT_EQ(player.life, 100) << "the player made again";
  // A bound instead of an exact 0 lets the clock move on a little after its restart, while the
  // 90000 set above would still fail.
  EXPECT_LT(GameClock.game_time, 1000) << "the clock from 0";
  EXPECT_FALSE(rune_bonus_a || rune_bonus_b) << "the recogniser's hidden states";
  // 255 marks an empty place in the memorised runes.
  EXPECT_EQ(player.memorised.runes[0], 255);
  EXPECT_EQ(active_spells[4].exist, 0);
  EXPECT_EQ(body_->spells, nullptr);
  EXPECT_EQ(body_->spell_count, 0);
  EXPECT_EQ(body_->speed_modifier, 0);
  EXPECT_FALSE(ORV_SPEECH_Conversation.active);
  EXPECT_EQ(ORV_SPEECH_Conversation.actor_count, 0);
  EXPECT_EQ(ORV_SPEECH_Slots[7].camera.kind, 0);
  for (const SPEECH_LINE& l : ORV_SPEECH_Lines) EXPECT_EQ(l.start, 0);
}

// Checks the state itself where the step table checks only names: "unequip all", "bags" and
// "player halo" are left out while a level loads, so what they would clear must survive.
TEST_F(GameReset, ALevelLoadKeepsTheEquipmentBagsAndHalo) {
  IO_RECORD* sword = Item("sword");
  sword->object_type_flags = ITEM_TYPE_1H;
  ORV_EQUIPMENT_Equip(body_, sword);
  IO_RECORD* apple = Item("apple");
  ASSERT_TRUE(ORV_INVENTORY_PlayerInsert(apple));
  body_->halo.flags = HALO_ON;
  level_loading = true;
  ORV_GAME_ResetAll(0);
  EXPECT_NE(player.equipment[2], 0);
  EXPECT_TRUE(ORV_INVENTORY_IsInPlayerBags(apple));
  EXPECT_EQ(body_->halo.flags & HALO_ON, HALO_ON);
}

// Switching play mode (0x1) puts the held torch into the bags (seen where the bags are kept,
// while a level loads); any other reset drops it where it is, and it goes out.
TEST_F(GameReset, TheHeldTorchIsPutAwayOrDroppedAndGoesOut) {
  IO_RECORD* torch = Torch();
  // The "torch" step comes before "bags". Without a level loading, the torch would be put into the
  // bags and these then emptied, leaving nothing to check.
  level_loading = true;
  ORV_GAME_ResetAll(GAME_RESET_KEEP_MIXER);
  EXPECT_EQ(player_torch, nullptr);
  EXPECT_FALSE(torch_lit);
  EXPECT_TRUE(ORV_INVENTORY_IsInPlayerBags(torch));

  level_loading = false;
  // Empties the bags of the first torch before the second one is made, so the second half starts
  // with a single torch, in the hand.
  ORV_INVENTORY_ClearPlayerBags();
  Torch();
  ORV_GAME_ResetAll(GAME_RESET_KEEP_LINKS);
  EXPECT_EQ(player_torch, nullptr) << "no longer held";
  EXPECT_FALSE(torch_lit) << "no lit torch without a torch";
  EXPECT_FALSE(ORV_PLAYER_HasLitTorch());
}

}  // namespace
