#include "tools/make-sample-game/sample_fire.h"

#include <cstring>
#include <string>

#include "game/objects/script_events.h"

namespace {

using authoring::Object;

constexpr const char* kBrazier = "graph\\obj3d\\interactive\\fix_inter\\brazier\\brazier";
constexpr const char* kStraw = "graph\\obj3d\\interactive\\fix_inter\\straw\\straw";

std::vector<s32> All(const Object& o) {
  std::vector<s32> r;
  for (s32 i = 0; i < static_cast<s32>(o.vertices.size()); ++i) r.push_back(i);
  return r;
}

// An iron bowl of embers on four legs, 70 high; the fire point at the bowl's middle.
SAMPLE_OBJECT Brazier() {
  SAMPLE_OBJECT s{std::string(kBrazier) + ".pxo", {}, {"gold_[metal]gold"}};
  Object& o = s.obj;
  o.origin = SAMPLE_Point(o, 0, 0, 0);
  for (const float x : {-14.0f, 12.0f})
    for (const float z : {-14.0f, 12.0f}) SAMPLE_Box(o, x, -55, z, x + 2, 0, z + 2);
  SAMPLE_Box(o, -20, -70, -20, 20, -55, 20);
  const s32 fire = SAMPLE_Point(o, 0, -70, 0);
  o.groups = {{"brazier", o.origin, All(o)}};
  o.actions = {{"FIRE", fire, 0, 0}};
  return s;
}

// A bale of straw 40 x 50 x 40 standing on its origin; its fire point at the top corner next
// to the brazier.
SAMPLE_OBJECT Straw() {
  SAMPLE_OBJECT s{std::string(kStraw) + ".pxo", {}, {"chest_wood"}};
  Object& o = s.obj;
  o.origin = SAMPLE_Point(o, 0, 0, 0);
  SAMPLE_Box(o, -20, -50, -20, 20, 0, 20);
  const s32 fire = SAMPLE_Point(o, -20, -60, 0);
  o.groups = {{"straw", o.origin, All(o)}};
  o.actions = {{"FIRE", fire, 0, 0}};
  return s;
}

SAMPLE_SCRIPT Script(const char* model, std::vector<s32> handlers, const char* text) {
  SAMPLE_SCRIPT script;
  script.path = std::string(model) + ".osl";
  script.bytes.assign(text, text + std::strlen(text));
  script.handlers = std::move(handlers);
  return script;
}

}  // namespace

std::vector<SAMPLE_OBJECT> SAMPLE_BuildFireModels() { return {Brazier(), Straw()}; }

std::vector<SAMPLE_SCRIPT> SAMPLE_BuildFireScripts() {
  return {Script(kBrazier, {SM_INIT},
                 "// Brazier: a fire that never goes out; the straw beside it catches now and then.\n"
                 "ON INIT {\n"
                 "  SETNAME [description_brazier]\n"
                 "  SETMATERIAL METAL\n"
                 "  SPECIALFX FIERY\n"
                 "  ACCEPT\n"
                 "}\n"),
          Script(kStraw, {SM_INIT},
                 "// Straw: once alight it burns for half a minute and is gone.\n"
                 "ON INIT {\n"
                 "  SETNAME [description_straw]\n"
                 "  SETDURABILITY 3\n"
                 "  ACCEPT\n"
                 "}\n")};
}

std::vector<KLF_OBJECT> SAMPLE_FireObjects() {
  // In the hall's corner to the left of the start (150, 0, 550): the straw's fire point lies
  // 19 from the brazier's, within the reach of its fire (25).
  static const struct {
    const char* model;
    float x, z;
  } kPlaced[] = {{kBrazier, 150, 720}, {kStraw, 186, 720}};
  std::vector<KLF_OBJECT> v;
  for (const auto& p : kPlaced) {
    KLF_OBJECT e;
    e.model_path = std::string(p.model) + ".pxo";
    e.pos[0] = p.x, e.pos[1] = 0, e.pos[2] = p.z;
    e.ident = 1;
    v.push_back(e);
  }
  return v;
}
