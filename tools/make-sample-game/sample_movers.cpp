#include "tools/make-sample-game/sample_movers.h"

#include <cstring>
#include <string>

#include "game/objects/script_events.h"

namespace {

constexpr const char* kInteractive = "graph\\obj3d\\interactive\\";

// A slab w wide, d deep and 10 thick whose top lies on its origin.
SAMPLE_OBJECT Slab(const char* name, float w, float d, const char* texture) {
  SAMPLE_OBJECT s{std::string(kInteractive) + "fix_inter\\" + name + "\\" + name + ".pxo", {}, {texture}};
  authoring::Object& o = s.obj;
  o.origin = SAMPLE_Point(o, 0, 0, 0);
  SAMPLE_Box(o, -w / 2, 0, -d / 2, w / 2, 10, d / 2);
  std::vector<s32> all;
  for (s32 i = 0; i < static_cast<s32>(o.vertices.size()); ++i) all.push_back(i);
  o.groups = {{name, o.origin, all}};
  return s;
}

// Pathway positions relative to the path's start, with the time to reach each (ms).
KLF_PATH Path(const char* name, const float at[3], std::initializer_list<KLF_PATHWAY> ways) {
  KLF_PATH p;
  p.name = name;
  for (int k = 0; k < 3; ++k) p.pos[k] = p.initial_pos[k] = at[k];
  p.pathways = ways;
  return p;
}

constexpr float kLiftAt[3] = {700, 0, 120};
constexpr float kPlatformAt[3] = {250, 0, 140};
constexpr float kWhirlpoolAt[3] = {660, 0, 700};

struct MOVER_SCRIPT {
  const char* model;  // below graph\obj3d\interactive\, without extension
  std::vector<s32> handlers;
  const char* text;
};

const MOVER_SCRIPT kScripts[] = {
    {"fix_inter\\lift\\lift",
     {SM_INIT, SM_MAIN, SM_PATHEND},
     "// Lift: rises 150, waits, sinks back, waits, and starts again; whoever stands on it rides.\n"
     "ON INIT {\n"
     "  SETMATERIAL STONE\n"
     "  SET \xA7" "moving 0\n"
     "  ACCEPT\n"
     "}\n"
     "\n"
     "// The level's paths come after its objects: the first main event starts the path.\n"
     "ON MAIN {\n"
     "  IF (\xA7" "moving == 0) {\n"
     "    SET \xA7" "moving 1\n"
     "    SETPATH path_lift\n"
     "  }\n"
     "  ACCEPT\n"
     "}\n"
     "\n"
     "ON PATHEND {\n"
     "  SETPATH path_lift\n"
     "  ACCEPT\n"
     "}\n"},
    {"fix_inter\\platform\\platform",
     {SM_INIT, SM_MAIN, SM_PATHEND},
     "// Platform: slides 300 along the wall and back, again and again.\n"
     "ON INIT {\n"
     "  SETMATERIAL WOOD\n"
     "  SET \xA7" "moving 0\n"
     "  ACCEPT\n"
     "}\n"
     "\n"
     "// The level's paths come after its objects: the first main event starts the path.\n"
     "ON MAIN {\n"
     "  IF (\xA7" "moving == 0) {\n"
     "    SET \xA7" "moving 1\n"
     "    SETPATH path_platform\n"
     "  }\n"
     "  ACCEPT\n"
     "}\n"
     "\n"
     "ON PATHEND {\n"
     "  SETPATH path_platform\n"
     "  ACCEPT\n"
     "}\n"},
    {"fix_inter\\whirlpool\\whirlpool",
     {SM_INIT},
     "// Whirlpool: pulls whoever comes within 400 towards its eye.\n"
     "ON INIT {\n"
     "  SETMATERIAL WATER\n"
     "  ATTRACTOR SELF 4 400\n"
     "  ACCEPT\n"
     "}\n"},
};

}  // namespace

std::vector<SAMPLE_OBJECT> SAMPLE_BuildMoverModels() {
  return {Slab("lift", 120, 120, "lift_stone"), Slab("platform", 160, 100, "platform_wood"),
          Slab("whirlpool", 160, 160, "whirlpool_water")};
}

std::vector<SAMPLE_SCRIPT> SAMPLE_BuildMoverScripts() {
  std::vector<SAMPLE_SCRIPT> out;
  for (const MOVER_SCRIPT& s : kScripts) {
    SAMPLE_SCRIPT script;
    script.path = std::string(kInteractive) + s.model + ".osl";
    script.bytes.assign(s.text, s.text + std::strlen(s.text));
    script.handlers = s.handlers;
    out.push_back(std::move(script));
  }
  return out;
}

std::vector<KLF_PATH> SAMPLE_MoverPaths() {
  return {Path("path_lift", kLiftAt,
               {{{0, 0, 0}, 0, 0}, {{0, -150, 0}, 0, 3000}, {{0, -150, 0}, 0, 2000}, {{0, 0, 0}, 0, 3000},
                {{0, 0, 0}, 0, 2000}}),
          Path("path_platform", kPlatformAt,
               {{{0, 0, 0}, 0, 0}, {{300, 0, 0}, 0, 5000}, {{300, 0, 0}, 0, 1500}, {{0, 0, 0}, 0, 5000},
                {{0, 0, 0}, 0, 1500}})};
}

std::vector<KLF_OBJECT> SAMPLE_MoverObjects() {
  const struct {
    const char* model;
    const float* at;
  } kPlaced[] = {{"fix_inter\\lift\\lift.pxo", kLiftAt},
                 {"fix_inter\\platform\\platform.pxo", kPlatformAt},
                 {"fix_inter\\whirlpool\\whirlpool.pxo", kWhirlpoolAt}};
  std::vector<KLF_OBJECT> v;
  for (const auto& p : kPlaced) {
    KLF_OBJECT e;
    e.model_path = std::string(kInteractive) + p.model;
    for (int k = 0; k < 3; ++k) e.pos[k] = p.at[k];
    e.ident = 1;
    v.push_back(e);
  }
  return v;
}
