/*
 * Builds three flat slabs and what sets them working: models, class scripts, level paths and
 * placements. Two slabs follow paths that their scripts start and restart by name; the third stays
 * put and its script makes it an attractor. The four lists are joined only by matching strings and
 * shared start positions, so renaming a model or a path means changing it in each list that uses
 * it.
 */
#include "tools/make-sample-game/sample_movers.h"

#include <string>

#include "game/objects/scripts/script_events.h"

namespace {

constexpr const char* kInteractive = "graph\\obj3d\\interactive\\";

// A slab w wide, d deep and 10 thick whose top lies on its origin.
SAMPLE_OBJECT Slab(const char* name, float w, float d, const char* texture) {
  // The name serves as folder and file: "lift" gives fix_inter\lift\lift.pxo, the path
  // SAMPLE_MoverObjects places.
  SAMPLE_OBJECT s{std::string(kInteractive) + "fix_inter\\" + name + "\\" + name + ".pxo", {}, {texture}};
  authoring::Object& o = s.obj;
  o.origin = SAMPLE_Point(o, 0, 0, 0);
  // y grows downwards, so 0 to 10 hangs below the origin and the walked-on top sits at the
  // placement's height.
  SAMPLE_Box(o, -w / 2, 0, -d / 2, w / 2, 10, d / 2);
  std::vector<s32> all;
  for (s32 i = 0; i < static_cast<s32>(o.vertices.size()); ++i) all.push_back(i);
  // One group holds all 9 vertices, the origin and the box's 8, so the slab moves as one piece.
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

// The slabs are centred on these points: the lift covers x 640 to 760, and the platform, at the
// far end of its slide (x 550), reaches 630, leaving a gap of 10.
constexpr float kLiftAt[3] = {700, 0, 120};
constexpr float kPlatformAt[3] = {250, 0, 140};
constexpr float kWhirlpoolAt[3] = {660, 0, 700};

// A mover's class script: the level's paths come after its objects, so the first main event
// starts the path; at its end the path starts again.
std::string FollowerScript(const char* what, const char* material, const char* path) {
  // The flag is raised before SETPATH, so later main events don't restart a path already under
  // way.
  const std::string p(path);
  return std::string("// ") + what + "\n"
         "ON INIT {\n"
         "  SETMATERIAL " + material + "\n"
         "  SET \xA7" "moving 0\n"
         "  ACCEPT\n"
         "}\n"
         "\n"
         "ON MAIN {\n"
         "  IF (\xA7" "moving == 0) {\n"
         "    SET \xA7" "moving 1\n"
         "    SETPATH " + p + "\n"
         "  }\n"
         "  ACCEPT\n"
         "}\n"
         "\n"
         "ON PATHEND {\n"
         "  SETPATH " + p + "\n"
         "  ACCEPT\n"
         "}\n";
}

}  // namespace

std::vector<SAMPLE_OBJECT> SAMPLE_BuildMoverModels() {
  return {Slab("lift", 120, 120, "lift_stone"), Slab("platform", 160, 100, "platform_wood"),
          Slab("whirlpool", 160, 160, "whirlpool_water")};
}

std::vector<SAMPLE_SCRIPT> SAMPLE_BuildMoverScripts() {
  const std::vector<s32> follows = {SM_INIT, SM_MAIN, SM_PATHEND};
  return {SAMPLE_MakeScript("fix_inter\\lift\\lift", follows,
                            FollowerScript("Lift: rises 150, waits, sinks back, waits, and starts again; whoever "
                                           "stands on it rides.", "STONE", "path_lift")),
          SAMPLE_MakeScript("fix_inter\\platform\\platform", follows,
                            FollowerScript("Platform: slides 300 along the wall and back, again and again.", "WOOD",
                                           "path_platform")),
          SAMPLE_MakeScript("fix_inter\\whirlpool\\whirlpool", {SM_INIT},
                            "// Whirlpool: pulls whoever comes within 400 towards its eye.\n"
                            "ON INIT {\n"
                            "  SETMATERIAL WATER\n"
                            "  ATTRACTOR SELF 4 400\n"
                            "  ACCEPT\n"
                            "}\n")};
}

std::vector<KLF_PATH> SAMPLE_MoverPaths() {
  // A repeated position is a wait, and ending on the first position lets the restart go without a
  // jump. The lift's round takes 3 + 2 + 3 + 2 = 10 seconds, the platform's 13.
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
    // The same constants start the paths, so a follower already stands where its path begins.
    for (int k = 0; k < 3; ++k) e.pos[k] = p.at[k];
    e.ident = 1;
    v.push_back(e);
  }
  return v;
}
