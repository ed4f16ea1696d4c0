// The commands for characters' weapons, magic, damage and life through the interpreter:
// WEAPON, DRAWSYMBOL, PRECAST, MAGIC, DODAMAGE, DAMAGER, FORCEDEATH, REVIVE and
// INVULNERABILITY; and reviving, clearing a dead character's layers and contact damage.
#include <gtest/gtest.h>

#include <string>

#include "app/math/vector.h"
#include "engine/animation/animation.h"
#include "game/characters/damage/dismemberment.h"
#include "game/characters/npc/npc.h"
#include "game/magic/active_spells.h"
#include "game/magic/rune_symbols.h"
#include "game/magic/spell_requests.h"
#include "game/objects/object_services.h"
#include "game/objects/treat_zone/object_draw.h"
#include "game/objects/scripts/commands/script_staging.h"
#include "tests/engine/objects/object_fixtures.h"
#include "tests/game/characters/damage/combat_fixture.h"
#include "tests/game/objects/scripts/script_fixture.h"

namespace {

// The world holds a player body at the origin and a goblin at z 300, and a test hands one of them
// command lines through Run, then reads the records' fields. Some of what the commands change is
// global: the magic switch and the camera control are put back in TearDown, while the spell table
// is emptied by the test that uses it.
class FightCommands : public CombatWorld {
 protected:
  void SetUp() override {
    CombatWorld::SetUp();
    player_io_ = PlayerBody({0, 0, 0});
    io_ = Named(Character(0, 300), "goblin", 1);
    npc_ = IO_Npc(io_);
    // -1 is the value ORV_NPC_ReleaseFlareOwner leaves in this field, so neither character starts
    // with a symbol half drawn.
    io_->cast_state[0] = -1;
    player_io_->cast_state[0] = -1;
    script_magic_on = true;
  }
  void TearDown() override {
    script_magic_on = true;
    // A test stores the address of a character here. If its checks fail, that address would
    // otherwise outlive the character and reach the next test.
    camera_control = CAMERA_CONTROL{};
    CombatWorld::TearDown();
  }
  // Runs the lines as the object's ON CHAT; the handler's answer.
  static s32 Run(IO_RECORD* io, const std::string& lines) {
    // The text replaces the script the object had, so one object can run many scripts in turn. The
    // event is run directly on the script, not through the queue of posted events.
    const std::string text = "ON CHAT {\n" + lines + "\n ACCEPT\n}\n";
    ORV_SCRIPT_FromBytes(&io->class_script, text.data(), static_cast<s32>(text.size()));
    return ORV_SCRIPT_RunEvent(&io->class_script, SM_CHAT, "", io, nullptr, 0);
  }
  IO_RECORD* player_io_ = nullptr;
  IO_RECORD* io_ = nullptr;
  NPC_DATA* npc_ = nullptr;
};

// The level is held to 1..10: 15 gives 10 and 0.2 gives 1, while 2.6 becomes 3. Without -d the
// duration fits 2000 + 2000 per level (level 3: 8000, level 10: 22000); with -d the number is
// taken as it is. Flags 0x8 and 0x2 are in every row, 0x4 comes with -f, and 0x20 is missing only
// when the player's own script gives no option.
TEST_F(FightCommands, PrecastQueuesAPlayerSpellOfALevelFrom1To10) {
  const struct {
    bool by_player;
    const char* line;
    s32 level, flags, duration;
  } kCases[] = {
      {false, "PRECAST 15 FIREBALL", 10, 0x8 | 0x2 | 0x20, 22000},
      {true, "PRECAST 15 fireball", 10, 0x8 | 0x2, 22000},
      {true, "PRECAST -f 2.6 FIREBALL", 3, 0x8 | 0x2 | 0x20 | 0x4, 8000},
      {true, "PRECAST -d 5000 0.2 FIREBALL", 1, 0x8 | 0x2 | 0x20, 5000},
      {true, "PRECAST -d 700 -f 4 HARM", 4, 0x8 | 0x2 | 0x20 | 0x4, 700},
  };
  for (const auto& c : kCases) {
    // The table is emptied before each case so that the new spell is found in entry 0, and a case
    // that queues nothing cannot pass on the spell of the case before.
    for (ACTIVE_SPELL& s : active_spells) s = ACTIVE_SPELL{};
    Run(c.by_player ? player_io_ : io_, c.line);
    const ACTIVE_SPELL& s = active_spells[0];
    ASSERT_TRUE(s.exist) << c.line;
    // The caster is 0 for the goblin's script as well as for the player's.
    EXPECT_EQ(s.caster, 0) << c.line;
    EXPECT_EQ(s.target, -1) << c.line;
    EXPECT_EQ(s.level, c.level) << c.line;
    EXPECT_EQ(s.flags, c.flags) << c.line;
    EXPECT_EQ(s.ttl, c.duration) << c.line;
  }
  for (ACTIVE_SPELL& s : active_spells) s = ACTIVE_SPELL{};
  Run(io_, "PRECAST 3 NO_SUCH_SPELL");
  EXPECT_FALSE(active_spells[0].exist);
}

// REVIVE stands in the middle of a line, so the test sees the handler stop at that word and not
// merely at the end of the line. The handler still answers that it accepted the event.
TEST_F(FightCommands, ReviveEndsTheHandlerAndBringsTheCharacterBack) {
  // A dead character runs the few events of the dead, ON DEAD among them.
  const std::string script = "ON DEAD {\n SET " LOCAL_LONG "before 1 REVIVE -i SET " LOCAL_LONG
                             "after 1\n ACCEPT\n}\nON INIT {\n SET " LOCAL_LONG "inits 1\n ACCEPT\n}\n";
  ORV_SCRIPT_FromBytes(&io_->class_script, script.data(), static_cast<s32>(script.size()));
  // The marks of death are set by hand: no life, a severed head, no collisions and the DEAD main
  // event. Each has its own check below that reviving undoes it.
  npc_->life = 0;
  npc_->cut_bits = CUT_HEAD;
  io_->object_flags |= IO_NO_COLLISIONS;
  ORV_SCRIPT_SetMainEvent(io_, "DEAD");
  // This differs from the place where the goblin stands, x 0 and z 300, so an x of 50 afterwards
  // can only come from the -i option.
  io_->initial_position = {50, 0, 60};
  EXPECT_EQ(ORV_SCRIPT_RunEvent(&io_->class_script, SM_DEAD, "", io_, nullptr, 0), SCRIPT_ACCEPTED);
  // A local that was never set reads 0, which is how "after" shows that its SET did not run.
  auto local = [&](const char* name) {
    return ORV_SCRIPT_GetLong(io_->class_script.locals, io_->class_script.local_count, name);
  };
  EXPECT_EQ(local(LOCAL_LONG "before"), 1);
  EXPECT_EQ(local(LOCAL_LONG "after"), 0) << "nothing after REVIVE on its line runs";
  EXPECT_EQ(local(LOCAL_LONG "inits"), 1);
  EXPECT_FLOAT_EQ(npc_->life, npc_->full_life);
  EXPECT_STREQ(io_->main_event, "") << "the standard ON MAIN again";
  EXPECT_FALSE(io_->object_flags & IO_NO_COLLISIONS);
  EXPECT_EQ(npc_->cut_bits, 0);
  EXPECT_FLOAT_EQ(io_->position.x, 50);
  EXPECT_TRUE(io_->room_update & 0x1);
}

// Reviving runs ON INIT, and this ON INIT revives again. Without a guard the two would call each
// other with no end.
TEST_F(FightCommands, AReviveFromTheCharactersOwnInitIsNotRepeated) {
  const std::string script = "ON INIT {\n INC " LOCAL_LONG "inits 1 REVIVE\n ACCEPT\n}\n";
  ORV_SCRIPT_FromBytes(&io_->class_script, script.data(), static_cast<s32>(script.size()));
  ORV_NPC_Revive(io_, 0);
  EXPECT_EQ(ORV_SCRIPT_GetLong(io_->class_script.locals, io_->class_script.local_count, LOCAL_LONG "inits"), 1);
  ORV_NPC_Revive(io_, 0);
  // A count of 2 shows that the guard is lifted once the first revive is over, and that the
  // script's locals live through a revive.
  EXPECT_EQ(ORV_SCRIPT_GetLong(io_->class_script.locals, io_->class_script.local_count, LOCAL_LONG "inits"), 2);
}

// The mesh starts the wrong way round: face 0, with the gore texture, is shown and all the others
// are hidden. Reviving must swap the two, going by the texture's name.
TEST_F(FightCommands, ReviveShowsTheBodyAndHidesItsGore) {
  HV3DOBJ* m = io_->mesh;
  static TEXTURE_ENTRY skin{}, gore{};
  std::snprintf(skin.name, sizeof skin.name, "skin");
  std::snprintf(gore.name, sizeof gore.name, "body_gore");
  m->texturecontainer = {&skin, &gore};
  for (OBJ_FACE& f : m->facelist) f.flags |= FACE_HIDDEN;
  m->facelist[0].texture = 1;
  m->facelist[0].flags &= ~static_cast<s32>(FACE_HIDDEN);
  ORV_NPC_Revive(io_, 0);
  EXPECT_TRUE(m->facelist[0].flags & FACE_HIDDEN);
  for (size_t i = 1; i < m->facelist.size(); ++i) EXPECT_FALSE(m->facelist[i].flags & FACE_HIDDEN) << i;
  EXPECT_FLOAT_EQ(io_->position.z, 300) << "no -i: it stays";
  // The entries are static variables of this test, so the mesh gives up its pointers to them
  // before the world is torn down.
  m->texturecontainer.clear();
}

// A DEAD main event is the sign of a forced death. The player is passed over even when named, a
// name that fits no object does nothing, and "self" works in small letters.
TEST_F(FightCommands, ForceDeathKillsByNameButNeverThePlayer) {
  Run(io_, "FORCEDEATH PLAYER");
  EXPECT_FALSE(ORV_NPC_IsDead(player_io_));
  EXPECT_STRNE(player_io_->main_event, "DEAD");
  IO_RECORD* other = Named(Character(200, 300), "rat", 2);
  Run(io_, "FORCEDEATH rat_0002");
  EXPECT_STREQ(other->main_event, "DEAD");
  Run(io_, "FORCEDEATH nobody_0009");
  Run(io_, "FORCEDEATH self");
  EXPECT_STREQ(io_->main_event, "DEAD");
}

// The dying character is referred to by pointer and by table index. Both must go, or the camera
// would go on following a record that may be released; the index becomes -1 for none.
TEST_F(FightCommands, DeathDropsTheScriptCamerasReferences) {
  IO_RECORD* camera = Make(IO_CAMERA, {0, 0, 0});
  camera->kind_data = new CAMERA_DATA{};
  camera_control.camera = io_;  // the references only compare addresses
  camera_control.flags = CAMERA_CONTROL_SCRIPTED;
  script_requests.script_camera = ORV_INTERACTIVE_GetIndex(io_);
  ORV_DAMAGE_ForceDeath(io_, nullptr);
  EXPECT_EQ(camera_control.camera, nullptr);
  EXPECT_EQ(camera_control.flags, 0);
  EXPECT_EQ(script_requests.script_camera, -1);
  (void)camera;
}

// The amount loses its fraction and is held to 16 bits, so 99999 gives 32767 instead of wrapping.
// One goblin runs all the rows, so the 0x800 alone after the -mpu row shows that the kinds are
// replaced and not added up.
TEST_F(FightCommands, DamagerSetsTheTouchDamageAndItsKinds) {
  const struct {
    const char* line;
    s16 amount;
    u32 kinds;
  } kCases[] = {
      {"DAMAGER 7.9", 7, 0x800},
      {"DAMAGER -fc 3", 3, 0x800 | 0x1 | 0x8},
      {"DAMAGER -mpu 2", 2, 0x800 | 0x2 | 0x10 | 0x4000},
      {"DAMAGER 99999", 32767, 0x800},
      {"DAMAGER 0", 0, 0x800},
  };
  for (const auto& c : kCases) {
    Run(io_, c.line);
    EXPECT_EQ(io_->contact_damage, c.amount) << c.line;
    EXPECT_EQ(io_->contact_damage_flags, c.kinds) << c.line;
  }
}

// Only a fall in life is checked, not its size. The last call names no object and must simply
// return.
TEST_F(FightCommands, DoDamageHurtsTheNamedObjectByKind) {
  IO_RECORD* rat = Named(Character(200, 300), "rat", 2);
  const float before = IO_Npc(rat)->life;
  Run(io_, "DODAMAGE rat_0002 5");
  EXPECT_LT(IO_Npc(rat)->life, before);
  Run(io_, "DODAMAGE nobody_0001 5");
}

// The steps build on each other: the player's flag set by the second command must outlast the
// plain OFF, and is then cleared by a word that is not ON.
TEST_F(FightCommands, InvulnerabilitySwitchesTheObjectOrThePlayer) {
  Run(io_, "INVULNERABILITY ON");
  EXPECT_TRUE(io_->object_flags & IO_INVULNERABLE);
  Run(io_, "INVULNERABILITY -p ON");
  EXPECT_TRUE(player.flags & PLAYER_FLAG_INVULNERABLE);
  Run(io_, "INVULNERABILITY OFF");
  EXPECT_FALSE(io_->object_flags & IO_INVULNERABLE);
  EXPECT_TRUE(player.flags & PLAYER_FLAG_INVULNERABLE) << "-p alone touches the player";
  Run(io_, "INVULNERABILITY -p whatever");
  EXPECT_FALSE(player.flags & PLAYER_FLAG_INVULNERABLE);
}

// Of the states tried, DRAW or ON changes only 0, to -1, and OFF changes only 1, to 2. The other
// rows must keep their state.
TEST_F(FightCommands, WeaponDrawsOnlyWhenAwayAndPutsAwayOnlyWhenDrawn) {
  const struct {
    s32 state;
    const char* word;
    s32 after;
  } kCases[] = {{0, "DRAW", -1}, {0, "on", -1}, {2, "DRAW", 2}, {1, "OFF", 2}, {0, "OFF", 0}, {-1, "OFF", -1}};
  for (const auto& c : kCases) {
    npc_->weapon_state = c.state;
    Run(io_, std::string("WEAPON ") + c.word);
    EXPECT_EQ(npc_->weapon_state, c.after) << c.state << " " << c.word;
  }
}

TEST_F(FightCommands, MagicSwitchesTheSpellsOffAndOn) {
  Run(io_, "MAGIC OFF");
  EXPECT_FALSE(script_magic_on);
  Run(io_, "MAGIC ON");
  EXPECT_TRUE(script_magic_on);
}

TEST_F(FightCommands, DrawSymbolGivesTheObjectItsRune) {
  io_->angles.y = 45;  // the symbol stands at the heading less 45: straight along +z
  // The heading less 45 is 0, so the whole distance of 60 goes along z: 300 + 60. A duration of
  // 0.5 is raised to 1.
  Run(io_, "DRAWSYMBOL aam 0.5");
  ASSERT_NE(io_->symbol_draw, nullptr) << "the name is upper-cased";
  EXPECT_STREQ(io_->symbol_draw->gesture, "6666");
  EXPECT_EQ(io_->symbol_draw->duration, 1);
  EXPECT_NEAR(io_->symbol_draw->position.z, 300 + 60, 0.01);
  EXPECT_NEAR(io_->symbol_draw->position.y, -120 - 10, 0.01);
  Run(io_, "DRAWSYMBOL MEGA 100000");
  EXPECT_STREQ(io_->symbol_draw->gesture, "88888");
  EXPECT_EQ(io_->symbol_draw->duration, 32767) << "held to its 16 bits";
  EXPECT_EQ(ORV_RUNES_RequestSymbolDraw(io_, "aam", 100), 1) << "the request itself matches exactly";
  // The request that found no symbol leaves the earlier one in place.
  EXPECT_STREQ(io_->symbol_draw->gesture, "88888");
  ORV_RUNES_ClearAllSymbolDraws();
  EXPECT_EQ(io_->symbol_draw, nullptr);
}

TEST_F(FightCommands, DeadLayersAndTheSpellBeingDrawnAreCleared) {
  static ANIM_CACHE_SLOT slot;
  // All the layers share one slot, so comparing addresses tells which pointers were cleared.
  for (ANIM_LAYER& l : io_->layers) l.cur_anim = l.next_anim = &slot;
  ORV_NPC_ClearDeadLayers(io_);
  EXPECT_EQ(io_->layers[1].cur_anim, &slot) << "alive";
  npc_->life = 0;
  ORV_NPC_ClearDeadLayers(io_);
  // The base layer keeps its current animation, since that holds the body's pose; it loses only
  // the one queued after it.
  EXPECT_EQ(io_->layers[0].cur_anim, &slot);
  for (s32 i = 0; i < ANIM_LAYERS_PER_OBJECT; ++i) {
    EXPECT_EQ(io_->layers[i].next_anim, nullptr) << i;
    if (i > 0) {
      EXPECT_EQ(io_->layers[i].cur_anim, nullptr) << i;
    }
  }
  io_->cast_state[0] = 4;
  ORV_NPC_ReleaseFlareOwner(io_);
  EXPECT_EQ(io_->cast_state[0], -1);
}

TEST_F(FightCommands, AnObjectGivenTouchDamageHurtsTheCharactersItTouches) {
  // A brazier beside the player: the player's mesh vertex lies 10 from the brazier's.
  IO_RECORD* brazier = Make(IO_FIX, {0, 0, 10});
  OneVertexMesh(brazier, {0, 0, 10});
  // 8 a second over a frame of 250 ms is 8 * 0.25 = 2, so the life goes from 50 to 48 and then to
  // 46.
  Run(brazier, "DAMAGER 8");
  player.life = player.full.max_life = 50;
  FrameDelta = 250;  // the touch damage is by the second
  ORV_INTERACTIVE_ContactDamage(brazier);
  EXPECT_FLOAT_EQ(player.life, 48);
  ORV_INTERACTIVE_ContactDamage(brazier);
  EXPECT_FLOAT_EQ(player.life, 46) << "once a frame";
  // A character farther away, or out of the scene, is not touched.
  const float life = npc_->life;
  // This takes the player out of the scene, while the goblin at z 300 stands 290 from the brazier,
  // so the third call finds nobody to hurt.
  player_io_->presence = 0;
  ORV_INTERACTIVE_ContactDamage(brazier);
  EXPECT_FLOAT_EQ(player.life, 46);
  EXPECT_FLOAT_EQ(npc_->life, life);
}

}  // namespace
