/*
 * Gathers Level1's models, scripts and placed objects into one list each, joining the coins,
 * armour, note, camera and marker made here with what the fire, trap, melee, combat, mover and
 * guard builders return. The lists meet only by path and ident: the lever placed with ident 2 has
 * its instance script under lever_0002. SAMPLE_BuildItemIcons works on a model list its caller has
 * already built, and draws an icon for each model with an items folder in its path.
 */
#include "tools/make-sample-game/sample_level1_objects.h"

#include <cstring>

#include "app/sys/paths.h"
#include "game/objects/scripts/script_events.h"
#include "platform/strings/strings.h"
#include "tools/make-sample-game/image_writers.h"
#include "tools/make-sample-game/sample_combat.h"
#include "tools/make-sample-game/sample_melee.h"
#include "tools/make-sample-game/sample_traps.h"
#include "tools/make-sample-game/sample_fire.h"
#include "tools/make-sample-game/sample_fire_trap.h"
#include "tools/make-sample-game/sample_guards.h"
#include "tools/make-sample-game/sample_movers.h"

namespace {

using authoring::Object;

constexpr const char* kInteractive = "graph\\obj3d\\interactive\\";
constexpr const char* kGoldFolder = "graph\\obj3d\\interactive\\items\\jewelry\\gold_coin\\";

// Covers only the vertices present at the call, so the builders below call it after their last
// box.
std::vector<s32> All(const Object& o) { return SAMPLE_AllVertices(o); }

// A gold-coin mesh: n coins (a pile of wider, lower layers beyond three).
SAMPLE_OBJECT GoldCoins(int size) {
  // A single coin has no number in its name; the others run from gold_coin2 to gold_coin7, the
  // sizes SAMPLE_BuildLevel1Models asks for.
  const std::string name = size == 1 ? "gold_coin" : "gold_coin" + std::to_string(size);
  SAMPLE_OBJECT s{std::string(kGoldFolder) + name + ".pxo", {}, {"gold_[metal]gold"}};
  Object& o = s.obj;
  o.origin = SAMPLE_Point(o, 0, 0, 0);
  if (size <= 3) {
    // Each coin is 8 wide and 1 thick, and lies on the one before it, shifted by one along x so
    // that the edges show. The third spans x -2 to 6 and y -3 to -2.
    for (int i = 0; i < size; ++i) SAMPLE_Box(o, -4.0f + i, -1.0f - i, -4.0f, 4.0f + i, -static_cast<float>(i), 4.0f);
  } else {
    // This is the half width of the lowest layer. Each layer above loses 4, which makes the top
    // one 4, as wide as a single coin: size 4 gives layers of 8 and 4, size 7 gives 20, 16, 12, 8
    // and 4.
    const float r = 4.0f * static_cast<float>(size - 2);
    for (int layer = 0; layer < size - 2; ++layer) {
      const float w = r - 4.0f * static_cast<float>(layer);
      SAMPLE_Box(o, -w, -1.0f - layer, -w, w, -static_cast<float>(layer), w);
    }
  }
  o.groups = {{"gold", o.origin, All(o)}};
  o.actions = {{"PRIMARY_ATTACH", o.origin, 0, 0}};
  return s;
}

// The sleeves touch the body at x -20 and 20 without overlapping it, and all three boxes rest on y
// 0, the level of the origin.
SAMPLE_OBJECT Armour() {
  SAMPLE_OBJECT s{std::string(kInteractive) + "items\\armor\\leather_armor\\leather_armor.pxo", {}, {"armor_leather"}};
  Object& o = s.obj;
  o.origin = SAMPLE_Point(o, 0, 0, 0);
  SAMPLE_Box(o, -20, -8, -12, 20, 0, 12);  // the body folded flat
  SAMPLE_Box(o, -30, -6, -6, -20, 0, 6);   // the sleeves
  SAMPLE_Box(o, 20, -6, -6, 30, 0, 6);
  o.groups = {{"armor", o.origin, All(o)}};
  o.actions = {{"PRIMARY_ATTACH", o.origin, 0, 0}};
  return s;
}

SAMPLE_OBJECT Note() {
  SAMPLE_OBJECT s{std::string(kInteractive) + "items\\misc\\note\\note.pxo", {}, {"note_paper"}};
  Object& o = s.obj;
  o.origin = SAMPLE_Point(o, 0, 0, 0);
  // The sheet's thickness goes up from the origin, to y -0.5, so that a note placed at y 0 lies on
  // the floor instead of sinking into it.
  SAMPLE_Box(o, -8, -0.5f, -11, 8, 0, 11);
  o.groups = {{"note", o.origin, All(o)}};
  o.actions = {{"PRIMARY_ATTACH", o.origin, 0, 0}};
  return s;
}

// The editor's camera and marker shapes (drawn only in the editor).
SAMPLE_OBJECT SystemShape(const char* name, bool camera) {
  // The name serves as folder, file and group at once. The flag chooses only the boxes and has to
  // be passed to match the name.
  SAMPLE_OBJECT s{std::string(kInteractive) + "system\\" + name + "\\" + name + ".pxo", {}, {"system_marker"}};
  Object& o = s.obj;
  o.origin = SAMPLE_Point(o, 0, 0, 0);
  if (camera) {
    SAMPLE_Box(o, -10, -10, -15, 10, 10, 15);
    SAMPLE_Box(o, -5, -5, 15, 5, 5, 25);  // the lens, looking down +z
  } else {
    SAMPLE_Box(o, -3, -40, -3, 3, 0, 3);
    SAMPLE_Box(o, -8, -48, -8, 8, -40, 8);
  }
  o.groups = {{name, o.origin, All(o)}};
  return s;
}

// One row type serves both tables. What makes a row a class or an instance script is its path: the
// model's own folder, or a folder below it ending in the ident.
struct CLASS_SCRIPT {
  const char* model;  // below graph\obj3d\interactive\, without extension
  std::vector<s32> handlers;
  const char* text;
};

// The coin's script here sets no price. The coins with idents 2 and 3 get 15 and 60 from the
// instance table, and the coin with ident 1 has no row there.
const CLASS_SCRIPT kClassScripts[] = {
    {"items\\jewelry\\gold_coin\\gold_coin",
     {SM_INIT},
     "// Gold: its amount is its price (the instance scripts of the piles set it).\n"
     "ON INIT {\n"
     "  SETNAME [description_gold]\n"
     "  SETOBJECTTYPE GOLD\n"
     "  ACCEPT\n"
     "}\n"},
    {"items\\armor\\leather_armor\\leather_armor",
     {SM_INIT},
     "// Leather armour: worn on the body.\n"
     "ON INIT {\n"
     "  SETNAME [description_leather_armor]\n"
     "  SETOBJECTTYPE ARMOR\n"
     "  SETPRICE 120\n"
     "  SETWEIGHT 8\n"
     "  SETEQUIP ARMOR_CLASS 2\n"
     "  ACCEPT\n"
     "}\n"},
    {"items\\misc\\note\\note",
     {SM_INIT, SM_INVENTORYUSE},
     "// A note: read from the inventory.\n"
     "ON INIT {\n"
     "  SETNAME [description_note]\n"
     "  SETPRICE 1\n"
     "  SETWEIGHT 0\n"
     "  ACCEPT\n"
     "}\n"
     "\n"
     "ON INVENTORYUSE {\n"
     "  SET \xA7" "read 1\n"
     "  NOTE NOTE [note_hall]\n"
     "  ACCEPT\n"
     "}\n"},
    {"system\\camera\\camera", {SM_INIT},
     "// A camera of the cinematics: the scripts that film with it count its takes.\n"
     "ON INIT {\n  SET \xA7" "takes 0\n  ACCEPT\n}\n"},
    {"system\\marker\\marker", {SM_INIT},
     "// A marker: a named point scripts aim at; it is drawn only in the editor.\n"
     "ON INIT {\n  SETINTERACTIVITY NONE\n  ACCEPT\n}\n"},
};

// The instance scripts, each in its object's folder (model folder, base name, "_", ident).
const CLASS_SCRIPT kInstanceScripts[] = {
    {"fix_inter\\lever\\lever_0002\\lever",
     {SM_INIT, SM_ACTION},
     "// The second lever: it counts its pulls and arms the corridor's fire trap; its class\n"
     "// script opens the gate.\n"
     "ON INIT {\n"
     "  SET \xA7" "pulls 0\n"
     "  ACCEPT\n"
     "}\n"
     "\n"
     "ON ACTION {\n"
     "  INC \xA7" "pulls 1\n"
     "  SENDEVENT CUSTOM marker_0002 ARM\n"
     "  ACCEPT\n"
     "}\n"},
    {"fix_inter\\chest\\chest_0001\\chest",
     {SM_INIT},
     "// The hall's chest glows warm until it is opened; it holds the door's key, a potion and gold.\n"
     "ON INIT {\n"
     "  HALO -ocs 1 0.8 0.3 30\n"
     "  INVENTORY CREATE\n"
     "  INVENTORY ADDFROMSCENE key_0001\n"
     "  INVENTORY ADD magic\\potion\\potion\n"
     "  INVENTORY ADDMULTI jewelry\\gold_coin\\gold_coin 25\n"
     "  ACCEPT\n"
     "}\n"
     "\n"
     "ON INVENTORY2_OPEN {\n"
     "  HALO -f\n"
     "  ACCEPT\n"
     "}\n"},
    {"items\\jewelry\\gold_coin\\gold_coin_0002\\gold_coin", {SM_INIT}, "ON INIT {\n  SETPRICE 15\n  ACCEPT\n}\n"},
    {"items\\jewelry\\gold_coin\\gold_coin_0003\\gold_coin", {SM_INIT}, "ON INIT {\n  SETPRICE 60\n  ACCEPT\n}\n"},
};

SAMPLE_SCRIPT Script(const CLASS_SCRIPT& s) { return SAMPLE_MakeScript(s.model, s.handlers, s.text); }

// An icon: a framed tile of the pattern, tinted, w x h pixels.
std::vector<u8> Icon(int w, int h, u32 tint) {
  // The pattern's pixels are changed in place, so the tint darkens the pattern but never brightens
  // it.
  SAMPLE_IMAGE image = SAMPLE_MakePattern(w, h, 1);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      u8* p = image.At(x, y);
      const bool frame = x == 0 || y == 0 || x == w - 1 || y == h - 1;
      for (int c = 0; c < 3; ++c) {
        // Channel 0 takes the tint's top byte, channel 1 the middle and channel 2 the lowest. With
        // tint 0xF0C040, a pattern value of 200 in channel 0 becomes 200 * 240 / 255 = 188. A tint
        // of 255 keeps the value, and no product can pass 255, so the cast loses nothing.
        const u32 t = (tint >> (16 - 8 * c)) & 0xFF;
        p[c] = frame ? 0x20 : static_cast<u8>((p[c] * t) / 255);
      }
      // The fourth byte is set for frame and pattern alike, outside the channel loop, since the
      // tint has no part in it.
      p[3] = 255;
    }
  }
  return SAMPLE_WriteBmp(image, BMP_OPTIONS{});
}

}  // namespace

std::vector<SAMPLE_OBJECT> SAMPLE_BuildLevel1Models() {
  std::vector<SAMPLE_OBJECT> v;
  for (int size = 1; size <= 7; ++size) v.push_back(GoldCoins(size));
  v.push_back(Armour());
  v.push_back(Note());
  v.push_back(SystemShape("camera", true));
  v.push_back(SystemShape("marker", false));
  // The elements are moved out, which relies on these builders returning a fresh list at each
  // call. The bow and arrow meshes are not joined here; SAMPLE_BuildGuardModels returns them
  // separately.
  for (SAMPLE_OBJECT& o : SAMPLE_BuildFireModels()) v.push_back(std::move(o));
  for (SAMPLE_OBJECT& o : SAMPLE_BuildTrapModels()) v.push_back(std::move(o));
  return v;
}

bool SAMPLE_SharesClassScript(const std::string& model_path) {
  // The prefix matches every coin mesh, and the second test takes out the one that owns the
  // script: gold_coin3.pxo gives true, gold_coin.pxo gives false. Both ignore case.
  return platform::strings::StartsWithNoCase(model_path, std::string(kGoldFolder) + "gold_coin") &&
         !platform::strings::EqualsNoCase(model_path, std::string(kGoldFolder) + "gold_coin.pxo");
}

std::vector<SAMPLE_SCRIPT> SAMPLE_BuildLevel1Scripts() {
  std::vector<SAMPLE_SCRIPT> v;
  // The two tables are constant and are read again at each call, so their rows are converted as
  // copies, while the lists below are moved from. The guards' scripts are not among them.
  for (const CLASS_SCRIPT& s : kClassScripts) v.push_back(Script(s));
  for (const CLASS_SCRIPT& s : kInstanceScripts) v.push_back(Script(s));
  for (SAMPLE_SCRIPT& s : SAMPLE_BuildFireScripts()) v.push_back(std::move(s));
  for (SAMPLE_SCRIPT& s : SAMPLE_BuildTrapScripts()) v.push_back(std::move(s));
  for (SAMPLE_SCRIPT& s : SAMPLE_BuildFireTrapScripts()) v.push_back(std::move(s));
  for (SAMPLE_SCRIPT& s : SAMPLE_BuildMeleeScripts()) v.push_back(std::move(s));
  return v;
}

std::vector<std::pair<std::string, std::vector<u8>>> SAMPLE_BuildItemIcons(const std::vector<SAMPLE_OBJECT>& models) {
  // Width and height by the model's folder word; 32 x 32 for the rest.
  static const struct {
    // Matched anywhere in the path. The backslashes keep a word to a whole folder name; gold_coin
    // has none at its end, so that the numbered coin meshes match too.
    const char* word;
    int w, h;
    u32 tint;
  } kSizes[] = {{"\\weapons\\", 32, 96, 0xC0C8D0}, {"\\armor\\", 64, 64, 0xA07040}, {"\\gold_coin", 32, 32, 0xF0C040},
                {"\\potion\\", 32, 32, 0x60A0F0}, {"\\key\\", 32, 32, 0xD0B060}, {"\\note\\", 32, 32, 0xF0E8D0}};
  std::vector<std::pair<std::string, std::vector<u8>>> icons;
  for (const SAMPLE_OBJECT& m : models) {
    // Meshes outside an items folder, such as the levers, the camera or the leather chest's body,
    // get no icon.
    if (!StringContainsNoCase(m.path, "\\items\\")) continue;
    int w = 32, h = 32;
    u32 tint = 0xFFFFFF;
    // There is no break, so the last matching row wins if a path fits several. A sword gets 32 x
    // 96, while the torch fits no row and keeps 32 x 32 with a white tint, which leaves the
    // pattern's colours as they are.
    for (const auto& s : kSizes)
      if (StringContainsNoCase(m.path, s.word)) w = s.w, h = s.h, tint = s.tint;
    std::string icon = m.path;
    // The suffix goes on the base name before the extension is changed: gold_coin2.pxo becomes
    // gold_coin2[Icon].pxo, then gold_coin2[Icon].bmp.
    PathAppendToBaseName(icon, "[Icon]");
    PathSetExtension(icon, ".bmp");
    icons.emplace_back(icon, Icon(w, h, tint));
  }
  return icons;
}

KLF_OBJECT SAMPLE_PlacedObject(const char* model, s32 ident, float x, float y, float z, float yaw) {
  KLF_OBJECT e;
  // The model keeps its .pxo extension here, unlike the paths in the script tables.
  e.model_path = std::string(kInteractive) + model;
  e.pos[0] = x, e.pos[1] = y, e.pos[2] = z;
  // Only the heading is set; the other two angles keep the entry's defaults, and a caller that
  // needs a pitch sets it afterwards.
  e.angles[1] = yaw;
  e.ident = ident;
  return e;
}

std::vector<KLF_OBJECT> SAMPLE_Level1Objects() {
  // The start stands at (150, 0, 550) looking down the hall towards +x; the door stands in
  // the doorway at the corridor's far end (its hinge at x 1600, z 350, its slab along +z).
  static const struct {
    const char* model;  // below graph\obj3d\interactive\ .
    // The ident ties a row to its instance script and to the names used in script texts, such as
    // key_0001 in the chest's and camera_0001 in the humanoid's. Changing a number here means
    // changing those as well.
    s32 ident;
    float x, y, z, yaw;
  } kPlaced[] = {
      {"fix_inter\\door\\door.pxo", 1, 1600, 0, 350, 0},
      {"fix_inter\\lever\\lever.pxo", 1, 790, -100, 280, 90},
      {"fix_inter\\lever\\lever.pxo", 2, 790, -100, 720, 90},
      {"items\\misc\\key\\key.pxo", 1, 300, 0, 400, 30},  // before the chest, which takes it in
      {"fix_inter\\chest\\chest.pxo", 1, 680, 0, 760, 0},  // ahead on the left, seen from the start
      {"npc\\human_base\\human_base.pxo", 1, 640, 0, 480, 90},
      {"items\\jewelry\\gold_coin\\gold_coin.pxo", 1, 330, 0, 470, 0},
      {"items\\jewelry\\gold_coin\\gold_coin.pxo", 2, 360, 0, 560, 0},
      {"items\\jewelry\\gold_coin\\gold_coin.pxo", 3, 390, 0, 650, 0},
      {"items\\magic\\potion\\potion.pxo", 1, 420, 0, 620, 0},
      {"items\\weapons\\sword\\sword.pxo", 1, 450, 0, 500, 100},  // with pitch 180: SAMPLE_StandSwords
      {"items\\armor\\leather_armor\\leather_armor.pxo", 1, 470, 0, 700, 20},
      {"items\\misc\\note\\note.pxo", 1, 280, 0, 520, 10},
      {"items\\provisions\\torch\\torch.pxo", 1, 240, 0, 620, 40},
      {"system\\camera\\camera.pxo", 1, 700, -250, 650, 225},
      {"system\\marker\\marker.pxo", 1, 560, 0, 600, 0},
  };
  std::vector<KLF_OBJECT> v;
  for (const auto& p : kPlaced) v.push_back(SAMPLE_PlacedObject(p.model, p.ident, p.x, p.y, p.z, p.yaw));
  // Runs while the list holds only the table above, so entries added by the builders below do not
  // pass through it.
  SAMPLE_StandSwords(&v);
  for (KLF_OBJECT& e : SAMPLE_CombatObjects()) v.push_back(std::move(e));
  for (const KLF_OBJECT& e : SAMPLE_FireObjects()) v.push_back(e);
  for (const KLF_OBJECT& e : SAMPLE_MoverObjects()) v.push_back(e);
  // Adds a second humanoid with ident 2; the table above already uses ident 1 of that model.
  for (const KLF_OBJECT& e : SAMPLE_GuardObjects()) v.push_back(e);
  for (const KLF_OBJECT& e : SAMPLE_TrapObjects()) v.push_back(e);
  for (const KLF_OBJECT& e : SAMPLE_FireTrapObjects()) v.push_back(e);
  return v;
}
