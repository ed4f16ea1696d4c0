#include "tools/make-sample-game/sample_objects.h"

#include <cstdlib>

#include "app/files/compress.h"
#include "app/sys/paths.h"
#include "engine/objects/ftl.h"
#include "engine/objects/prax.h"
#include "engine/physics/physics.h"

namespace {
using authoring::Object;

// An axis-aligned box of 8 vertices and 12 faces; answers the index of its first vertex.
s32 Box(Object& o, float x0, float y0, float z0, float x1, float y1, float z1, s32 texture = 0) {
  const s32 b = static_cast<s32>(o.vertices.size());
  for (int i = 0; i < 8; i++)
    o.vertices.push_back({(i & 1) ? x1 : x0, (i & 2) ? y1 : y0, (i & 4) ? z1 : z0});
  static const int quads[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
  for (const auto& q : quads) {
    for (int t = 0; t < 2; t++) {
      authoring::Face f;
      f.v[0] = static_cast<u32>(b + q[0]);
      f.v[1] = static_cast<u32>(b + q[t + 1]);
      f.v[2] = static_cast<u32>(b + q[t + 2]);
      f.textured = true;
      f.texture = texture;
      f.render_type = 1;
      f.texel_u[1] = 63;
      f.texel_v[2] = 63;
      o.faces.push_back(f);
    }
  }
  return b;
}

s32 Point(Object& o, float x, float y, float z) {
  o.vertices.push_back({x, y, z});
  return static_cast<s32>(o.vertices.size()) - 1;
}

std::vector<s32> Range(s32 first, s32 count) {
  std::vector<s32> r;
  for (s32 i = 0; i < count; i++) r.push_back(first + i);
  return r;
}

std::vector<s32> All(const Object& o) { return Range(0, static_cast<s32>(o.vertices.size())); }

SAMPLE_OBJECT Chest() {
  SAMPLE_OBJECT s{"graph\\obj3d\\interactive\\fix_inter\\chest\\chest.pxo", {}, {"chest_wood"}};
  Object& o = s.obj;
  o.origin = Point(o, 0, 0, 0);
  const s32 body = Box(o, -30, -30, -20, 30, 0, 20);
  const s32 hinge = Point(o, 0, -30, 20);
  const s32 lid = Box(o, -30, -40, -20, 30, -30, 20);
  o.groups = {{"chest", o.origin, All(o)}, {"lid", hinge, Range(lid, 8)}};
  o.groups[1].indices.push_back(hinge);
  o.selections = {{"body", Range(body, 8)}};
  o.actions = {{"open", hinge, 0, 0}};
  return s;
}

SAMPLE_OBJECT Door() {
  SAMPLE_OBJECT s{"graph\\obj3d\\interactive\\fix_inter\\door\\door.pxo", {}, {"door_wood"}};
  Object& o = s.obj;
  o.origin = Point(o, 0, 0, 0);  // the hinge at the floor
  const s32 slab = Box(o, 0, -200, -5, 100, 0, 5);
  const s32 handle = Box(o, 85, -105, -8, 92, -95, 8, 0);
  o.groups = {{"frame", o.origin, {o.origin}}, {"door", o.origin, All(o)}};
  o.selections = {{"slab", Range(slab, 8)}, {"handle", Range(handle, 8)}};
  o.actions = {{"handle", handle, 0, 0}};
  return s;
}

SAMPLE_OBJECT Lever() {
  SAMPLE_OBJECT s{"graph\\obj3d\\interactive\\fix_inter\\lever\\lever.pxo", {}, {"lever_[metal]iron"}};
  Object& o = s.obj;
  o.origin = Point(o, 0, 0, 0);
  Box(o, -10, -10, -5, 10, 0, 5);
  const s32 pivot = Point(o, 0, -10, 0);
  const s32 handle = Box(o, -2, -50, -2, 2, -10, 2);
  o.groups = {{"base", o.origin, All(o)}, {"handle", pivot, Range(handle, 8)}};
  o.groups[1].indices.push_back(pivot);
  return s;
}

SAMPLE_OBJECT Weapon() {
  SAMPLE_OBJECT s{"graph\\obj3d\\interactive\\items\\weapons\\sword\\sword.pxo", {}, {"sword_[metal]blade"}};
  Object& o = s.obj;
  // Modelled as the hand holds it: the grip at the origin, the blade running on along the arm
  // (+y), the pommel behind the hand; each box turned half a turn about x (y and z negated) from
  // the sword standing on its pommel, so lying in a level with pitch 180 it stands so again.
  o.origin = Point(o, 0, 0, 0);
  const s32 hilt = Box(o, -2, 2, 2, 2, -15, -2);
  Box(o, -6, 4, 2, 6, 2, -2);
  const s32 blade = Box(o, -2.5f, 80, 0.5f, 2.5f, 4, -0.5f);
  const s32 mid_blade = Point(o, 0, 42, 0);
  o.groups = {{"sword", o.origin, All(o)}};
  o.selections = {{"blade", Range(blade, 8)}};
  // The strike spheres: the pommel's, and two along the blade to its tip.
  o.actions = {{"PRIMARY_ATTACH", o.origin, 0, 0}, {"FIRE", blade + 2, 0, 0}, {"HIT_15", hilt, 0, 0},
               {"HIT_18", mid_blade, 0, 0},        {"HIT_20", blade, 0, 0}};
  return s;
}

SAMPLE_OBJECT Potion() {
  SAMPLE_OBJECT s{"graph\\obj3d\\interactive\\items\\magic\\potion\\potion.pxo", {}, {"potion_glass"}};
  Object& o = s.obj;
  o.origin = Point(o, 0, 0, 0);
  Box(o, -4, -10, -4, 4, 0, 4);
  Box(o, -1.5f, -15, -1.5f, 1.5f, -10, 1.5f);
  o.groups = {{"potion", o.origin, All(o)}};
  o.actions = {{"PRIMARY_ATTACH", o.origin, 0, 0}};
  return s;
}

SAMPLE_OBJECT Key() {
  SAMPLE_OBJECT s{"graph\\obj3d\\interactive\\items\\misc\\key\\key.pxo", {}, {"key_[metal]brass"}};
  Object& o = s.obj;
  o.origin = Point(o, 0, 0, 0);
  Box(o, -3, -1, -3, 3, 0, 3);
  Box(o, 3, -1, -0.5f, 12, 0, 0.5f);
  Box(o, 10, -1, 0.5f, 12, 0, 2);
  o.groups = {{"key", o.origin, All(o)}};
  o.actions = {{"PRIMARY_ATTACH", o.origin, 0, 0}};
  return s;
}
}  // namespace

s32 SAMPLE_Box(authoring::Object& o, float x0, float y0, float z0, float x1, float y1, float z1, s32 texture) {
  return Box(o, x0, y0, z0, x1, y1, z1, texture);
}
s32 SAMPLE_Point(authoring::Object& o, float x, float y, float z) { return Point(o, x, y, z); }
std::vector<s32> SAMPLE_AllVertices(const authoring::Object& o) { return All(o); }

// A body 180 units tall standing on its origin (feet centre, y grows downwards), groups in
// skeleton order: each joint vertex is listed by the parent group, so the bone parents follow.
SAMPLE_OBJECT SAMPLE_Humanoid() {
  SAMPLE_OBJECT s{"graph\\obj3d\\interactive\\npc\\human_base\\human_base.pxo", {}, {"npc_human_skin"}};
  Object& o = s.obj;
  o.origin = Point(o, 0, 0, 0);
  const s32 waist = Point(o, 0, -95, 0);
  const s32 neck = Point(o, 0, -155, 0);
  // The body faces -z (the eyes and the jaw are in front), so its right side lies at -x:
  // seen from behind, as the player's own eyes see it, the right arm is on the right.
  const s32 l_shoulder = Point(o, 22, -150, 0), r_shoulder = Point(o, -22, -150, 0);
  const s32 l_hip = Point(o, 10, -95, 0), r_hip = Point(o, -10, -95, 0);
  const s32 pelvis = Box(o, -18, -105, -10, 18, -90, 10);
  const s32 torso = Box(o, -20, -155, -12, 20, -105, 12);
  const s32 head = Box(o, -10, -180, -10, 10, -158, 10);
  const s32 jaw = Box(o, -7, -162, -11, 7, -158, -6);
  const s32 l_arm = Box(o, 22, -152, -5, 30, -85, 5);
  const s32 r_arm = Box(o, -30, -152, -5, -22, -85, 5);
  const s32 l_leg = Box(o, 3, -92, -7, 17, 0, 7);
  const s32 r_leg = Box(o, -17, -92, -7, -3, 0, 7);
  const s32 r_hand = Point(o, -26, -85, 0), l_hand = Point(o, 26, -85, 0);
  const s32 view = Point(o, 0, -170, -10);
  // Where a weapon hangs while put away: on the back, apart from the hand that holds it drawn.
  const s32 back = Point(o, 0, -135, 11);
  // The elbows and the knees: a cut takes the part whose first point lies nearest the blow,
  // and the limbs' corners lie at the shoulders, hands, hips and feet (the head's first point
  // is the eyes').
  const s32 l_elbow = Point(o, 26, -118, 0), r_elbow = Point(o, -26, -118, 0);
  const s32 l_knee = Point(o, 10, -46, 0), r_knee = Point(o, -10, -46, 0);
  auto with = [](std::vector<s32> v, std::initializer_list<s32> more) {
    v.insert(v.end(), more);
    return v;
  };
  auto cat = [](std::vector<s32> v, const std::vector<s32>& more) {
    v.insert(v.end(), more.begin(), more.end());
    return v;
  };
  o.groups = {
      {"root", o.origin, with(Range(pelvis, 8), {o.origin, waist, l_hip, r_hip})},
      {"chest", waist, with(Range(torso, 8), {neck, l_shoulder, r_shoulder, back})},
      {"NECK", neck, {neck}},
      {"head", neck, with(Range(head, 8), {view})},
      {"jaw", head + 2, Range(jaw, 8)},
      {"l_arm", l_shoulder, with(Range(l_arm, 8), {l_hand, l_elbow})},
      {"r_arm", r_shoulder, with(Range(r_arm, 8), {r_hand, r_elbow})},
      {"l_leg", l_hip, with(Range(l_leg, 8), {l_knee})},
      {"r_leg", r_hip, with(Range(r_leg, 8), {r_knee})},
  };
  o.groups[3].indices.push_back(head + 2);  // the jaw's pivot is on the head
  o.selections = {
      {"head", cat(with(Range(head, 8), {view, neck}), Range(jaw, 8))},
      {"chest", with(with(with(Range(torso, 8), {waist, l_shoulder, r_shoulder}), {}),
                     {l_arm, l_arm + 1, l_arm + 2, l_arm + 3, l_arm + 4, l_arm + 5, l_arm + 6, l_arm + 7, r_arm,
                      r_arm + 1, r_arm + 2, r_arm + 3, r_arm + 4, r_arm + 5, r_arm + 6, r_arm + 7, l_hand, r_hand})},
      {"leggings", with(with(Range(pelvis, 8), {o.origin, l_hip, r_hip}), {})},
  };
  for (s32 v : Range(l_leg, 8)) o.selections[2].indices.push_back(v);
  for (s32 v : Range(r_leg, 8)) o.selections[2].indices.push_back(v);
  // The head, hidden while the player looks out through its eyes.
  o.selections.push_back({"1st", cat(with(Range(head, 8), {view}), Range(jaw, 8))});
  // The parts a strong blow can cut off (with the gore option): the head and the limbs.
  auto from = [](s32 first, std::vector<s32> rest) {
    rest.insert(rest.begin(), first);
    return rest;
  };
  o.selections.push_back({"CUT_LARM", from(l_elbow, with(Range(l_arm, 8), {l_hand}))});
  o.selections.push_back({"CUT_RARM", from(r_elbow, with(Range(r_arm, 8), {r_hand}))});
  o.selections.push_back({"CUT_HEAD", from(view, cat(Range(head, 8), Range(jaw, 8)))});
  o.selections.push_back({"CUT_LLEG", from(l_knee, Range(l_leg, 8))});
  o.selections.push_back({"CUT_RLEG", from(r_knee, Range(r_leg, 8))});
  o.actions = {{"head2chest", neck, 0, 0},        {"chest2leggings", waist, 0, 0},
               {"PRIMARY_ATTACH", r_hand, 0, 0},  {"WEAPON_ATTACH", back, 0, 0},
               {"LEFT_ATTACH", l_hand, 0, 0},     {"View_attach", view, 0, 0}};
  return s;
}

std::vector<SAMPLE_OBJECT> SAMPLE_BuildObjects() {
  return {Chest(), Door(), Lever(), Weapon(), Potion(), Key(), SAMPLE_Humanoid()};
}

std::string SAMPLE_CachePath(const std::string& authoring_path) {
  std::string p = "game\\" + authoring_path;
  PathSetExtension(p, ".FTL");
  return p;
}

std::vector<u8> SAMPLE_ConvertToFtl(const std::vector<u8>& pxo, const std::string& authoring_path) {
  HV3DOBJ* obj = PraxToHolva(pxo.data(), pxo.size(), "", authoring_path.c_str(),
                             PRAX_NO_VERSION_BOX | PRAX_NO_TEXTURE_RESTORE, nullptr);
  if (!obj) return {};
  Obj_CheckCentred(obj);
  HOLVA_BuildObjectPhysics(obj, false);
  const std::vector<u8> image = ORV_FTL_Encode(obj, nullptr);
  HOLVA_FreeObject(obj);
  size_t packed_size = 0;
  u8* packed = ImplodeAlloc(image.data(), image.size(), &packed_size);
  if (!packed) return {};
  std::vector<u8> out(packed, packed + packed_size);
  std::free(packed);
  return out;
}
