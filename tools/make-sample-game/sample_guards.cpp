/*
 * Builds the bow and arrow meshes, the script texts of the two humanoids and the missile items,
 * and the placement entries of the guard, the bow and the arrows. The three public builders can be
 * called in any order, but their results meet by name: a mesh path, a script path and a placed
 * entry must agree on folder and base name. An instance script sits in a folder ending in the
 * placed ident, so human_base_0002 goes with ident 2 in SAMPLE_GuardObjects, while human_base_0001
 * goes with the humanoid that SAMPLE_Level1Objects places.
 */
#include "tools/make-sample-game/sample_guards.h"

#include <string>

#include "game/objects/scripts/script_events.h"
#include "tools/make-sample-game/sample_fight_anims.h"
#include "tools/make-sample-game/sample_level1_objects.h"

namespace {

// Ends in a backslash because mesh paths are made by plain joining. Scripts and placed entries are
// written relative to this folder instead.
constexpr const char* kInteractive = "graph\\obj3d\\interactive\\";

// A bow: a bent stave and its string, held by its grip ("TEST" takes the hand's link).
SAMPLE_OBJECT Bow() {
  SAMPLE_OBJECT s{std::string(kInteractive) + "items\\weapons\\bow\\bow.pxo", {}, {"torch_wood"}};
  authoring::Object& o = s.obj;
  o.origin = SAMPLE_Point(o, 0, 0, 0);
  SAMPLE_Box(o, -1.5f, -45, -1.5f, 1.5f, -15, 1.5f);   // the upper limb
  SAMPLE_Box(o, -2, -15, -2, 2, 15, 2);                // the grip
  SAMPLE_Box(o, -1.5f, 15, -1.5f, 1.5f, 45, 1.5f);     // the lower limb
  // At x 8 the string stands six units clear of the grip's face at x 2, and it stops one unit
  // short of the limbs' ends at 45.
  SAMPLE_Box(o, 8, -44, -0.3f, 8.6f, 44, 0.3f);        // the string
  // Filled after the last box, so that the group holds the whole mesh; a box added below this line
  // would be left out of it.
  o.groups = {{"bow", o.origin, SAMPLE_AllVertices(o)}};
  o.actions = {{"PRIMARY_ATTACH", o.origin, 0, 0}, {"TEST", o.origin, 0, 0}};
  return s;
}

// An arrow, pointing along +z: the shaft, its head and the fletching. The flights of arrows
// draw it, and test what they meet at its head's hit point (HIT_ and the diameter of the
// sphere tested); the bow nocks it by ATTACH. "Arrows" is the stack the player carries.
SAMPLE_OBJECT Arrow(const char* folder, float length) {
  SAMPLE_OBJECT s{std::string(kInteractive) + "items\\weapons\\" + folder + ".pxo", {}, {"torch_wood"}};
  authoring::Object& o = s.obj;
  o.origin = SAMPLE_Point(o, 0, 0, 0);
  // The parts are placed from half the length: with 70 the shaft runs from z -35 to 35, the head
  // from 35 to 39 and the fletching from -35 to -27.
  SAMPLE_Box(o, -0.5f, -0.5f, -length / 2, 0.5f, 0.5f, length / 2);
  SAMPLE_Box(o, -1.2f, -1.2f, length / 2, 1.2f, 1.2f, length / 2 + 4);
  SAMPLE_Box(o, -0.1f, -2, -length / 2, 0.1f, 2, -length / 2 + 8);
  // The tip lies on the head's front face, z 39 for a length of 70, and so follows the length. It
  // is added before the group is filled, which makes it part of the group.
  const s32 tip = SAMPLE_Point(o, 0, 0, length / 2 + 4);
  o.groups = {{"arrow", o.origin, SAMPLE_AllVertices(o)}};
  o.actions = {{"PRIMARY_ATTACH", o.origin, 0, 0}, {"ATTACH", o.origin, 0, 0}, {"HIT_20", tip, 0, 0}};
  return s;
}

// The model is given without the interactive folder and without an extension, unlike the mesh
// paths above.
SAMPLE_SCRIPT Script(const char* model, std::vector<s32> handlers, const std::string& text) {
  return SAMPLE_MakeScript(model, handlers, text);
}

// These prefixes are strings of their own because a hex escape takes in every hex digit after it:
// in one literal with "fled", the f would be read as part of the escape and lost from the name.
const std::string kL = "\xA7";  // a local whole number
const std::string kF = "@";     // a local real number
const std::string kT = "\xA3";  // a local text

// DETECTPLAYER and the timer set in OUCH both end in FIGHT, so a change there affects the first
// attack and the return alike. Of 40 life, a blow of 15 would leave 25 and changes nothing; a
// following blow of 6 would leave 19, under 20, and starts the flight. The 20 is half of SETLIFE
// and has to change with it. Only ON INIT sets fled back to 0, so later blows skip the whole test.
std::string GuardScript() {
  return "// The guard of the room behind the door: the sword on its back, it stands guard; seeing\n"
         "// the player it draws and closes in to fight; below half its life it flees and comes\n"
         "// back a few seconds later; once dead, its body can be searched.\n"
         "ON INIT {\n"
         "  SETLIFE 40\n"
         "  // What its blows take from the player's life (a character's own damage, not its weapon's).\n"
         "  SETNPCSTAT DAMAGES 1\n"
         "  SET " + kL + "fled 0\n"
         "  INVENTORY CREATE\n"
         "  INVENTORY ADDMULTI jewelry\\gold_coin\\gold_coin 12\n"
         "  INVENTORY ADD magic\\potion\\potion\n"
         "  ACCEPT\n"
         "}\n"
         "\n"
         "ON INITEND {\n" +
         SAMPLE_FightAnimationLoads(false) +
         "  SETWEAPON sword\n"
         "  BEHAVIOR GUARD\n"
         "  ACCEPT\n"
         "}\n"
         "\n"
         "// Seeing the player it fights, unless it is fleeing (\"E\" in ^BEHAVIOR).\n"
         "ON DETECTPLAYER {\n"
         "  SET " + kT + "fleeing \"E\"\n"
         "  IF (" + kT + "fleeing ISIN ^BEHAVIOR) ACCEPT\n"
         "  IF (^LIFE > 0) GOSUB FIGHT\n"
         "  ACCEPT\n"
         "}\n"
         "\n"
         "// Below half its life, once: it runs away, and turns back to fight six seconds later.\n"
         "// The hurt is told before the blow's life is taken: what is left is the life less it.\n"
         "ON OUCH {\n"
         "  IF (" + kL + "fled == 0) {\n"
         "    SET " + kF + "left ^LIFE\n"
         "    DEC " + kF + "left ^&PARAM1\n"
         "    IF (" + kF + "left < 20) {\n"
         "      SET " + kL + "fled 1\n"
         "      BEHAVIOR FLEE 600\n"
         "      SETTARGET PLAYER\n"
         "      SETMOVEMODE RUN\n"
         "      TIMERCOMEBACK 1 6 GOSUB FIGHT\n"
         "    }\n"
         "  }\n"
         "  ACCEPT\n"
         "}\n"
         "\n"
         "ON ACTION {\n"
         "  IF (^LIFE <= 0) INVENTORY OPEN\n"
         "  ACCEPT\n"
         "}\n"
         "\n"
         ">>FIGHT\n"
         "  // The class script's looped wait holds a character still: it ends as the fight starts.\n"
         "  PLAYANIM NONE\n"
         "  BEHAVIOR -f MOVE_TO\n"
         "  SETTARGET PLAYER\n"
         "  SETMOVEMODE RUN\n"
         "  WEAPON DRAW\n"
         "  RETURN\n";
}

// The variable follow is a switch: 0 while it waits, 1 while it follows. The first branch ends in
// REFUSE, so the lines below the IF are for a talk that finds it at 1; without that end, one talk
// would start the following and stop it again. The camera_0001 it films with is the camera placed
// with ident 1 in Level1's table.
std::string FollowerScript() {
  return "// The hall's humanoid, a companion: spoken to, it greets the player while the hall's camera\n"
         "// shows it, and follows; spoken to again, it waits where it stands. It also gives the\n"
         "// player the fight animations.\n"
         "ON INIT {\n"
         "  SET " + kL + "follow 0\n" +
         SAMPLE_FightAnimationLoads(true) +
         "  ACCEPT\n"
         "}\n"
         "\n"
         "ON INITEND {\n" +
         SAMPLE_FightAnimationLoads(false) +
         "  ACCEPT\n"
         "}\n"
         "\n"
         "ON CHAT {\n"
         "  IF (" + kL + "follow == 0) {\n"
         "    SET " + kL + "follow 1\n"
         "    // The class script's looped wait holds a character still: it ends as it follows.\n"
         "    PLAYANIM NONE\n"
         "    BEHAVIOR MOVE_TO\n"
         "    SETTARGET PLAYER\n"
         "    SETMOVEMODE WALK\n"
         "    CAMERAACTIVATE camera_0001\n"
         "    SPEAK [guard_greeting] CAMERAACTIVATE NONE\n"
         "    REFUSE\n"
         "  }\n"
         "  SET " + kL + "follow 0\n"
         "  BEHAVIOR FRIENDLY\n"
         "  SETTARGET NONE\n"
         "  ACCEPT\n"
         "}\n";
}

}  // namespace

std::vector<SAMPLE_OBJECT> SAMPLE_BuildGuardModels() {
  // The two arrows differ only in their path. Arrow adds just the extension, so its argument holds
  // both the folder and the base name.
  return {Bow(), Arrow("arrow\\arrow", 70), Arrow("arrows\\arrows", 70)};
}

std::vector<SAMPLE_SCRIPT> SAMPLE_BuildGuardScripts() {
  // Each handler list here names exactly the events its text answers with an ON block, so the two
  // are edited together.
  return {
      Script("items\\weapons\\bow\\bow", {SM_INIT, SM_INVENTORYUSE},
             "// Bow: a missile weapon; it shoots the arrows of the bags.\n"
             "ON INIT {\n"
             "  SETNAME [description_bow]\n"
             "  SETOBJECTTYPE WEAPON\n"
             "  SETOBJECTTYPE BOW\n"
             "  SETPRICE 80\n"
             "  SETEQUIP DAMAGES 3\n"
             "  SETWEIGHT 2\n"
             "  SETMATERIAL WOOD\n"
             "  SETDURABILITY 50\n"
             "  ACCEPT\n"
             "}\n"
             "\n"
             "ON INVENTORYUSE {\n"
             "  EQUIP PLAYER\n"
             "  ACCEPT\n"
             "}\n"),
      Script("items\\weapons\\arrow\\arrow", {SM_INIT},
             "// An arrow in flight (the flights draw its mesh).\n"
             "ON INIT {\n"
             "  SETMATERIAL WOOD\n"
             "  SETWEIGHT 0\n"
             "  ACCEPT\n"
             "}\n"),
      Script("items\\weapons\\arrows\\arrows", {SM_INIT},
             "// A stack of ten arrows: the bow shoots them one by one.\n"
             "ON INIT {\n"
             "  SETNAME [description_arrows]\n"
             "  SETDURABILITY 10\n"
             "  SETPRICE 10\n"
             "  SETWEIGHT 0.1\n"
             "  SETMATERIAL WOOD\n"
             "  ACCEPT\n"
             "}\n"),
      Script("npc\\human_base\\human_base_0002\\human_base",
             {SM_INIT, SM_INITEND, SM_DETECTPLAYER, SM_OUCH, SM_ACTION}, GuardScript()),
      Script("npc\\human_base\\human_base_0001\\human_base", {SM_INIT, SM_INITEND, SM_CHAT}, FollowerScript()),
  };
}

std::vector<KLF_OBJECT> SAMPLE_GuardObjects() {
  // Idents count per model: the guard is 2 because the hall's humanoid has 1, while the bow and
  // the arrows can both be 1. The guard stands at x 2150, 550 beyond the door's hinge at x 1600.
  static const struct {
    const char* model;
    s32 ident;
    float x, y, z, yaw;
  } kPlaced[] = {
      {"npc\\human_base\\human_base.pxo", 2, 2150, 0, 330, 90},  // behind the door, facing it
      {"items\\weapons\\bow\\bow.pxo", 1, 180, 0, 300, 60},
      {"items\\weapons\\arrows\\arrows.pxo", 1, 210, 0, 340, 20},
  };
  std::vector<KLF_OBJECT> v;
  for (const auto& p : kPlaced) v.push_back(SAMPLE_PlacedObject(p.model, p.ident, p.x, p.y, p.z, p.yaw));
  return v;
}
