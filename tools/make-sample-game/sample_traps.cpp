/*
 * Supplies the models, class scripts and level entries of a trap in which a crate drops from a
 * shelf. The parts are tied together by name: a CUSTOM event with DROP sent to shelf_0001 makes
 * the shelf hide itself and pass DROP on to small_crate_0001, which then activates its physics.
 * The same two model constants feed all three builders, so model, script and placed object share
 * one path.
 */
#include "tools/make-sample-game/sample_traps.h"

#include <string>

#include "game/objects/scripts/script_events.h"

namespace {

using authoring::Object;

constexpr const char* kInteractive = "graph\\obj3d\\interactive\\";
// Kept without prefix and extension because SAMPLE_MakeScript adds its own; the models and level
// entries prepend kInteractive themselves.
constexpr const char* kShelf = "fix_inter\\shelf\\shelf";
constexpr const char* kCrate = "items\\provisions\\small_crate\\small_crate";

// A plank 70 wide and 60 deep, 8 thick, its top at the origin.
SAMPLE_OBJECT Shelf() {
  SAMPLE_OBJECT s{std::string(kInteractive) + kShelf + ".pxo", {}, {"chest_wood"}};
  Object& o = s.obj;
  o.origin = SAMPLE_Point(o, 0, 0, 0);
  SAMPLE_Box(o, -35, 0, -30, 35, 8, 30);
  // The group collects the vertices present at this moment, so it has to follow the origin point
  // and the box.
  o.groups = {{"shelf", o.origin, SAMPLE_AllVertices(o)}};
  return s;
}

// A crate 28 on a side standing on its origin: an item, so it has a physics box and falls.
SAMPLE_OBJECT SmallCrate() {
  SAMPLE_OBJECT s{std::string(kInteractive) + kCrate + ".pxo", {}, {"chest_wood"}};
  Object& o = s.obj;
  o.origin = SAMPLE_Point(o, 0, 0, 0);
  SAMPLE_Box(o, -14, -28, -14, 14, 0, 14);
  o.groups = {{"small_crate", o.origin, SAMPLE_AllVertices(o)}};
  return s;
}

}  // namespace

std::vector<SAMPLE_OBJECT> SAMPLE_BuildTrapModels() { return {Shelf(), SmallCrate()}; }

std::vector<SAMPLE_SCRIPT> SAMPLE_BuildTrapScripts() {
  // Only SM_INIT is demanded of these scripts, so the check does not look for ON CUSTOM, on which
  // the trap depends.
  return {SAMPLE_MakeScript(kShelf, {SM_INIT},
                            "// Shelf: a lever's pull tips it away, and the crate on it falls.\n"
                            "ON INIT {\n"
                            "  SETMATERIAL WOOD\n"
                            "  ACCEPT\n"
                            "}\n"
                            "\n"
                            "ON CUSTOM {\n"
                            "  IF (^$PARAM1 == \"DROP\") {\n"
                            "    OBJECTHIDE SELF ON\n"
                            "    SENDEVENT CUSTOM small_crate_0001 DROP\n"
                            "  }\n"
                            "  ACCEPT\n"
                            "}\n"),
          SAMPLE_MakeScript(kCrate, {SM_INIT},
                            "// Small crate: it falls when its shelf goes.\n"
                            "ON INIT {\n"
                            "  SETMATERIAL WOOD\n"
                            "  SETWEIGHT 4\n"
                            "  ACCEPT\n"
                            "}\n"
                            "\n"
                            "ON CUSTOM {\n"
                            "  IF (^$PARAM1 == \"DROP\") ACTIVATEPHYSICS\n"
                            "  ACCEPT\n"
                            "}\n")};
}

std::vector<KLF_OBJECT> SAMPLE_TrapObjects() {
  // On the hall's wall between the first lever and the chest.
  static const struct {
    const char* model;
    float y;
  } kPlaced[] = {{kShelf, SAMPLE_SHELF_TOP}, {kCrate, SAMPLE_SHELF_TOP}};
  std::vector<KLF_OBJECT> v;
  for (const auto& p : kPlaced) {
    KLF_OBJECT e;
    e.model_path = std::string(kInteractive) + p.model + ".pxo";
    // Both objects get the same height because their origins meet: with y growing downwards, the
    // shelf reaches from -140 to -132 and the crate from -168 to -140, standing on it.
    e.pos[0] = SAMPLE_SHELF_X, e.pos[1] = p.y, e.pos[2] = SAMPLE_SHELF_Z;
    // The scripts address the objects with the ending _0001, so this number and those names must
    // change together.
    e.ident = 1;
    v.push_back(e);
  }
  return v;
}
