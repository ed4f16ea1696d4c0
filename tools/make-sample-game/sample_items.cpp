/*
 * Builds the torch, the body shown under the leather armour, and a table of script texts turned
 * into scripts in table order. The armour's instance script names leather_chest.pxo, the file name
 * LeatherChest gives its mesh in the tweaks folder, so a rename must touch both.
 * SAMPLE_IsTweakDonor knows such a mesh by that same folder.
 */
#include "tools/make-sample-game/sample_items.h"

#include "game/objects/scripts/script_events.h"
#include "platform/strings/strings.h"

namespace {

constexpr const char* kInteractive = "graph\\obj3d\\interactive\\";
constexpr const char* kTweaks = "graph\\obj3d\\interactive\\npc\\human_base\\tweaks\\";

// A torch: a wooden handle with a pitch-soaked head.
SAMPLE_OBJECT Torch() {
  SAMPLE_OBJECT s{std::string(kInteractive) + "items\\provisions\\torch\\torch.pxo", {}, {"torch_wood"}};
  authoring::Object& o = s.obj;
  o.origin = SAMPLE_Point(o, 0, 0, 0);
  SAMPLE_Box(o, -1.5f, -3, -20, 1.5f, 0, 8);
  SAMPLE_Box(o, -3, -5, 8, 3, 1, 16);
  std::vector<s32> all;
  for (s32 i = 0; i < static_cast<s32>(o.vertices.size()); ++i) all.push_back(i);
  o.groups = {{"torch", o.origin, all}};
  // FIRE names vertex 9 by number, so points or boxes added or reordered above can move it to
  // another place on the mesh.
  o.actions = {{"PRIMARY_ATTACH", o.origin, 0, 0}, {"FIRE", 9, 0, 0}};
  return s;
}

// The humanoid in a leather jerkin: its chest (torso and arms) a third wider and deeper.
SAMPLE_OBJECT LeatherChest() {
  SAMPLE_OBJECT s = SAMPLE_Humanoid();
  s.path = std::string(kTweaks) + "leather_chest.pxo";
  s.textures = {"armor_leather"};
  // Stays null if no selection is named chest; the body then keeps its usual width.
  const authoring::Selection* chest = nullptr;
  for (const authoring::Selection& sel : s.obj.selections)
    if (sel.name == "chest") chest = &sel;
  if (chest)
    for (s32 v : chest->indices) {
      // With y growing downwards, the test picks vertices more than 100 above the origin. They
      // spread from the axis at x 0, z 0: x 15, z 10 becomes 19.5 and 13. An index listed twice
      // would be widened twice.
      authoring::Vertex& p = s.obj.vertices[static_cast<size_t>(v)];
      if (p.y < -100) p.x *= 1.3f, p.z *= 1.3f;
    }
  return s;
}

struct ITEM_SCRIPT {
  const char* model;  // below graph\obj3d\interactive\, without extension
  std::vector<s32> handlers;
  const char* text;
};

// The torch has a class script; the folders ending in _0001 belong to the objects placed with
// ident 1.
const ITEM_SCRIPT kScripts[] = {
    {"items\\provisions\\torch\\torch",
     {SM_INIT},
     "// Torch: taken into the hand by the torch key, it lights the way for a minute and a half.\n"
     "ON INIT {\n"
     "  SETNAME [description_torch]\n"
     "  SETPRICE 2\n"
     "  SETWEIGHT 1\n"
     "  SETMATERIAL WOOD\n"
     "  SETDURABILITY 9\n"
     "  ACCEPT\n"
     "}\n"},
    {"items\\armor\\leather_armor\\leather_armor_0001\\leather_armor",
     {SM_INIT, SM_INVENTORYUSE},
     "// The hall's leather armour: used from the bags it is worn, and the body wears the jerkin.\n"
     "ON INIT {\n"
     "  SETPLAYERTWEAK CHEST leather_chest.pxo\n"
     "  ACCEPT\n"
     "}\n"
     "\n"
     "ON INVENTORYUSE {\n"
     "  EQUIP PLAYER\n"
     "  ACCEPT\n"
     "}\n"},
    {"fix_inter\\door\\door_0001\\door",
     {SM_ACTION},
     "// The corridor's door opens only for a player carrying the chest's key.\n"
     "ON ACTION {\n"
     "  IF (^POSSESS_KEY_0001 == 0) {\n"
     "    HEROSAY [player_locked]\n"
     "    PLAY \"door_locked\"\n"
     "    REFUSE\n"
     "  }\n"
     "  ACCEPT\n"
     "}\n"},
};

}  // namespace

std::vector<SAMPLE_OBJECT> SAMPLE_BuildItemModels() { return {Torch(), LeatherChest()}; }

bool SAMPLE_IsTweakDonor(const std::string& model_path) {
  // Only the start of the path is compared, ignoring case, so any path below the tweaks folder
  // counts.
  return platform::strings::StartsWithNoCase(model_path, kTweaks);
}

std::vector<SAMPLE_SCRIPT> SAMPLE_BuildItemScripts() {
  std::vector<SAMPLE_SCRIPT> out;
  for (const ITEM_SCRIPT& s : kScripts) out.push_back(SAMPLE_MakeScript(s.model, s.handlers, s.text));
  return out;
}
