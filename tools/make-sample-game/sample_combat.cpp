/*
 * Supplies the crate and the toadstool in three parts: models, class scripts and level entries.
 * The parts are joined only by path: a model's .pxo, its script's .osl and its entry in the level
 * must share folder and stem, so a rename has to be made in all three.
 */
#include "tools/make-sample-game/sample_combat.h"

#include <cstring>
#include <string>

#include "game/objects/scripts/script_events.h"

namespace {

constexpr const char* kInteractive = "graph\\obj3d\\interactive\\";

// Lists the vertices present at the time of the call, so it must run after the last box is added
// or the group misses some.
std::vector<s32> All(const authoring::Object& o) {
  std::vector<s32> r;
  for (s32 i = 0; i < static_cast<s32>(o.vertices.size()); ++i) r.push_back(i);
  return r;
}

SAMPLE_OBJECT Crate() {
  SAMPLE_OBJECT s{std::string(kInteractive) + "fix_inter\\crate\\crate.pxo", {}, {"chest_wood"}};
  authoring::Object& o = s.obj;
  o.origin = SAMPLE_Point(o, 0, 0, 0);
  // Up is negative y, so this box is 60 high and stands on the origin.
  SAMPLE_Box(o, -30, -60, -30, 30, 0, 30);
  o.groups = {{"crate", o.origin, All(o)}};
  return s;
}

SAMPLE_OBJECT Toadstool() {
  SAMPLE_OBJECT s{std::string(kInteractive) + "items\\provisions\\toadstool\\toadstool.pxo", {}, {"armor_leather"}};
  authoring::Object& o = s.obj;
  o.origin = SAMPLE_Point(o, 0, 0, 0);
  SAMPLE_Box(o, -2, -10, -2, 2, 0, 2);    // the stem
  SAMPLE_Box(o, -8, -14, -8, 8, -10, 8);  // the cap
  o.groups = {{"toadstool", o.origin, All(o)}};
  o.actions = {{"PRIMARY_ATTACH", o.origin, 0, 0}};
  return s;
}

// The handler list is kept beside the text and not derived from it, so each ON block added to or
// removed from a script needs the same change in its list.
SAMPLE_SCRIPT Script(const char* model, std::vector<s32> handlers, const char* text) {
  SAMPLE_SCRIPT script;
  script.path = std::string(kInteractive) + model + ".osl";
  // Copies the text without its terminating zero; strlen would also cut it short at an embedded
  // one.
  script.bytes.assign(text, text + std::strlen(text));
  script.handlers = std::move(handlers);
  return script;
}

}  // namespace

std::vector<SAMPLE_OBJECT> SAMPLE_BuildCombatModels() { return {Crate(), Toadstool()}; }

// The literals break after \xA7 because a hex escape takes in every hex digit that follows, and
// the b of blows is one.
std::vector<SAMPLE_SCRIPT> SAMPLE_BuildCombatScripts() {
  return {
      Script("fix_inter\\crate\\crate", {SM_INIT, SM_HIT, SM_BREAK},
             "// A wooden crate: it wears under blows (the more worn, the likelier a blow wears it) and\n"
             "// falls apart when it breaks.\n"
             "ON INIT {\n"
             "  SETMATERIAL WOOD\n"
             "  SETDURABILITY 60\n"
             "  SET \xA7" "blows 0\n"
             "  ACCEPT\n"
             "}\n"
             "\n"
             "ON HIT {\n"
             "  INC \xA7" "blows 1\n"
             "  ACCEPT\n"
             "}\n"
             "\n"
             "ON BREAK {\n"
             "  DESTROY SELF\n"
             "  ACCEPT\n"
             "}\n"),
      Script("items\\provisions\\toadstool\\toadstool", {SM_INIT, SM_INVENTORYUSE},
             "// A toadstool: eating it poisons; the next hurt flashes green.\n"
             "ON INIT {\n"
             "  SETOBJECTTYPE FOOD\n"
             "  SETPRICE 1\n"
             "  SETWEIGHT 0\n"
             "  ACCEPT\n"
             "}\n"
             "\n"
             "ON INVENTORYUSE {\n"
             "  POISON 5\n"
             "  DESTROY SELF\n"
             "  ACCEPT\n"
             "}\n"),
  };
}

std::vector<KLF_OBJECT> SAMPLE_CombatObjects() {
  static const struct {
    const char* model;
    float x, y, z, yaw;
  } kPlaced[] = {
      {"fix_inter\\crate\\crate.pxo", 380, 0, 300, 15},
      {"items\\provisions\\toadstool\\toadstool.pxo", 340, 0, 640, 0},
  };
  std::vector<KLF_OBJECT> v;
  for (const auto& p : kPlaced) {
    KLF_OBJECT e;
    e.model_path = std::string(kInteractive) + p.model;
    e.pos[0] = p.x, e.pos[1] = p.y, e.pos[2] = p.z;
    e.angles[1] = p.yaw;
    // Both entries carry ident 1 and are told apart by model path; a second crate would need
    // another number to differ from the first.
    e.ident = 1;
    v.push_back(e);
  }
  return v;
}
