// Linked objects, body-part exchange and the tweak.
#include "engine/objects/links.h"

#include <cstring>
#include <string>

#include "app/base/root_directory.h"
#include "app/files/lookup.h"
#include "app/interactive/io_engine_part.h"
#include "app/sys/paths.h"
#include "engine/objects/object.h"
#include "platform/strings/strings.h"

namespace {
// Maintains the objects attached to a holder and builds meshes from parts of two others.
// HOLVA_ExchangeBodyParts leaves both inputs unchanged and assembles a new object, matching
// vertices by position because indices differ between the meshes. HOLVA_ApplyTweak loads a donor
// through the hook, runs one or two exchanges or swaps the whole mesh, and stores the result in
// the engine part. The first mesh replaced is kept as the saved mesh, while later intermediate
// ones are freed.
TWEAK_HOOKS g_hooks;
}  // namespace

TWEAK_HOOKS& HOLVA_TweakHooks() { return g_hooks; }
bool holva_mesh_tweaks_enabled = true;

s32 HOLVA_NewObjectLink(HV3DOBJ* holder) {
  if (!holder) return -1;
  holder->linked.push_back(OBJ_LINK{});
  return static_cast<s32>(holder->linked.size()) - 1;
}

s32 HOLVA_AttachLinkedObject(HV3DOBJ* holder, HV3DOBJ* attached, const char* holder_point,
                             const char* attached_point, void* user) {
  if (!holder || !attached) return 0;
  const s32 hv = HOLVA_GetActionPointVertex(holder, holder_point);
  if (hv < 0) return 0;
  const s32 n = HOLVA_NewObjectLink(holder);
  const s32 group = HOLVA_FindGroupOfVertex(holder, hv);
  if (group < 0) return 0;
  const s32 av = HOLVA_GetActionPointVertex(attached, attached_point);
  if (av < 0) return 0;
  // The entry is reached by index after the lookups; a reference to an element would not survive
  // another growth of the vector. The attached object is stored as a plain pointer, so it must
  // outlive the link or be detached first.
  OBJ_LINK& l = holder->linked[n];
  l.group = group;
  l.holder_vertex = hv;
  l.attached_vertex = av;
  l.obj = attached;
  l.user = user;
  return 1;
}

void HOLVA_RemoveObjectLink(HV3DOBJ* holder, s32 index) {
  if (!holder || index < 0 || index >= static_cast<s32>(holder->linked.size())) return;
  // Later entries move down by one, so an index kept from HOLVA_NewObjectLink may then name
  // another link.
  holder->linked.erase(holder->linked.begin() + index);
  if (holder->linked.empty()) holder->linked.shrink_to_fit();
}

void HOLVA_DetachLinkedObject(HV3DOBJ* holder, HV3DOBJ* attached) {
  if (!holder || !attached) return;
  for (size_t i = 0; i < holder->linked.size(); i++) {
    const OBJ_LINK& l = holder->linked[i];
    // Group -1 marks an entry that was appended but not attached.
    if (l.group == -1 || l.obj != attached) continue;
    // Puts the working coordinates back to the object's own positions, so that it no longer sits
    // where the holder placed it.
    for (OBJ_VERTEX& v : attached->vertexlist) {
      v.sx = v.pos.x;
      v.sy = v.pos.y;
      v.sz = v.pos.z;
    }
    HOLVA_RemoveObjectLink(holder, static_cast<s32>(i));
    // The first match ends the search, so an object attached twice needs two calls.
    return;
  }
}

void HOLVA_ClearObjectLinks(HV3DOBJ* holder) {
  // The swap gives the storage back as well; clear() alone would keep the capacity.
  if (holder) std::vector<OBJ_LINK>().swap(holder->linked);
}

void HOLVA_ResetObjectLinks(HV3DOBJ* holder) {
  // The array is a vector the holder owns, so forgetting it is releasing it.
  HOLVA_ClearObjectLinks(holder);
}

// ---- body-part exchange -----------------------------------------------------------------
namespace {
// Both meshes must pass before anything is built, so the selection lookups in the exchange cannot
// give -1 for the three body names.
bool Has(const HV3DOBJ* o) {
  return HOLVA_FindSelection(o, "head") >= 0 && HOLVA_FindSelection(o, "chest") >= 0 &&
         HOLVA_FindSelection(o, "leggings") >= 0 && HOLVA_GetActionPointVertex(o, "head2chest") >= 0 &&
         HOLVA_GetActionPointVertex(o, "chest2leggings") >= 0;
}
bool InSel(const HV3DOBJ* o, s32 sel, s32 v) { return HOLVA_FindVertexInSelection(o, v, sel) >= 0; }
bool IsJoint(const char* name) {
  return platform::strings::EqualsNoCase(name, "head2chest") || platform::strings::EqualsNoCase(name, "chest2leggings");
}
}  // namespace

HV3DOBJ* HOLVA_ExchangeBodyParts(const HV3DOBJ* base, const HV3DOBJ* donor, s32 kind) {
  if (!base || !donor || !Has(base) || !Has(donor)) return nullptr;
  const char* part = kind == BODY_PART_HEAD ? "head" : kind == BODY_PART_CHEST ? "chest" : kind == BODY_PART_LEGGINGS ? "leggings" : nullptr;
  if (!part) return nullptr;
  const char* names[3] = {"head", "chest", "leggings"};
  const s32 xsel = HOLVA_FindSelection(base, part);
  // One of the three names equals part, so exactly two selections remain and fill the array.
  s32 kept[2], nk = 0;
  for (const char* n : names)
    if (!platform::strings::EqualsNoCase(n, part)) kept[nk++] = HOLVA_FindSelection(base, n);
  const s32 dsel = HOLVA_FindSelection(donor, part);
  auto in_kept = [&](s32 v) { return InSel(base, kept[0], v) || InSel(base, kept[1], v); };
  auto in_donor = [&](s32 v) { return InSel(donor, dsel, v); };

  HV3DOBJ* r = HOLVA_NewObject();
  r->pos = base->pos;
  r->angle = base->angle;
  std::memcpy(r->bbox, base->bbox, sizeof r->bbox);
  r->quat = base->quat;
  // The longer list is taken whole and the lists are not merged; on a tie it is the donor's. The
  // entries point to the same attached objects as before.
  r->linked = base->linked.size() > donor->linked.size() ? base->linked : donor->linked;

  // The base supplies the origin unless its origin vertex lies in the part being replaced; then
  // the donor does.
  const bool base_origin = !InSel(base, xsel, base->origin);
  const HV3DOBJ* osrc = base_origin ? base : donor;
  if (osrc->origin >= 0 && osrc->origin < osrc->nbvertex()) {
    // This is the first vertex of the empty object, so the origin gets index 0.
    r->origin = HOLVA_AppendVertex(r, &osrc->vertexlist[osrc->origin]);
    r->point0 = osrc->point0;
  }
  // Points on kept vertices come from the base and points on exchanged ones from the donor. Joint
  // points are taken from both, but HOLVA_AddActionPoint keeps the first of two equal names, so
  // the base's joint stays.
  for (const OBJ_ACTION_POINT& a : base->actionlist)
    if ((a.vertex >= 0 && a.vertex < base->nbvertex() && in_kept(a.vertex)) || IsJoint(a.name))
      if (a.vertex >= 0 && a.vertex < base->nbvertex())
        HOLVA_AddActionPoint(r, a.name, a.action, a.sound, &base->vertexlist[a.vertex]);
  for (const OBJ_ACTION_POINT& a : donor->actionlist)
    if ((a.vertex >= 0 && a.vertex < donor->nbvertex() && in_donor(a.vertex)) || IsJoint(a.name))
      if (a.vertex >= 0 && a.vertex < donor->nbvertex())
        HOLVA_AddActionPoint(r, a.name, a.action, a.sound, &donor->vertexlist[a.vertex]);
  // Appending merges vertices at equal positions, so a seam shared by base and donor becomes one
  // set of vertices.
  for (s32 v = 0; v < base->nbvertex(); v++)
    if (in_kept(v)) HOLVA_AppendVertex(r, &base->vertexlist[v]);
  for (s32 v = 0; v < donor->nbvertex(); v++)
    if (in_donor(v)) HOLVA_AppendVertex(r, &donor->vertexlist[v]);

  // A value no real texture has, so that the first face registers its texture even if that is
  // null. HOLVA_AddObjectTexture ignores null and duplicates; this check just saves calls for runs
  // of faces with one texture.
  const TEXTURE_ENTRY* last_texture = reinterpret_cast<const TEXTURE_ENTRY*>(-1);
  auto add_face = [&](const HV3DOBJ* src, const OBJ_FACE& f) {
    TEXTURE_ENTRY* t = (f.texture >= 0 && f.texture < src->nbtextures()) ? src->texturecontainer[f.texture] : nullptr;
    // The texture must be listed before the face is appended, because HOLVA_AppendFaceFrom looks
    // up its index in this list.
    if (t != last_texture) HOLVA_AddObjectTexture(r, t);
    last_texture = t;
    HOLVA_AppendFaceFrom(r, &f, src);
  };
  // A base face needs all three corners in the kept parts, while one corner in the exchanged part
  // is enough for a donor face. The donor therefore supplies the faces that bridge the seam, and
  // their missing corners are appended along with them.
  for (const OBJ_FACE& f : base->facelist)
    if (in_kept(f.vid[0]) && in_kept(f.vid[1]) && in_kept(f.vid[2])) add_face(base, f);
  for (const OBJ_FACE& f : donor->facelist)
    if (in_donor(f.vid[0]) || in_donor(f.vid[1]) || in_donor(f.vid[2])) add_face(donor, f);

  // Groups are matched by index and not by name, so group g of both meshes has to mean the same
  // bone.
  r->grouplist.assign(std::max(base->nbgroups(), donor->nbgroups()), OBJ_GROUP{});
  for (s32 g = 0; g < base->nbgroups(); g++) {
    const OBJ_GROUP& bg = base->grouplist[g];
    std::memcpy(r->grouplist[g].name, bg.name, sizeof bg.name);
    if (bg.origin < 0 || bg.origin >= base->nbvertex()) continue;
    const s32 found = HOLVA_FindVertexByPosition(r, &base->vertexlist[bg.origin]);
    // Size and origin are separate decisions: the size is taken when the origin's position exists
    // in the result, the origin index when that vertex also belongs to the part this mesh
    // supplies. The donor loop runs later and overrides the base.
    if (found >= 0) {
      r->grouplist[g].size = bg.size;
      if (in_kept(bg.origin)) r->grouplist[g].origin = found;
    }
  }
  for (s32 g = 0; g < donor->nbgroups(); g++) {
    const OBJ_GROUP& dg = donor->grouplist[g];
    if (g >= base->nbgroups()) std::memcpy(r->grouplist[g].name, dg.name, sizeof dg.name);
    if (dg.origin < 0 || dg.origin >= donor->nbvertex()) continue;
    const s32 found = HOLVA_FindVertexByPosition(r, &donor->vertexlist[dg.origin]);
    if (found >= 0) {
      r->grouplist[g].size = dg.size;
      if (in_donor(dg.origin)) r->grouplist[g].origin = found;
    }
  }

  auto add_selection = [&](const char* name) {
    OBJ_SELECTION s;
    platform::strings::CopyBounded(s.name, sizeof s.name, name);
    r->selections.push_back(std::move(s));
    return r->nbselections() - 1;
  };
  auto fill = [&](s32 rsel, const HV3DOBJ* src, s32 ssel) {
    if (ssel < 0) return;
    for (s32 v : src->selections[ssel].indices) {
      if (v < 0 || v >= src->nbvertex()) continue;
      // Source indices mean nothing in the result, so each vertex is looked up again by position;
      // one that was not carried over is dropped.
      const s32 found = HOLVA_FindVertexByPosition(r, &src->vertexlist[v]);
      if (found >= 0) HOLVA_AddVertexToSelection(r, rsel, found);
    }
  };
  // The three body selections come first, at indices 0 to 2, each filled from the single mesh that
  // supplied the part.
  for (const char* n : names) {
    const s32 rs = add_selection(n);
    if (platform::strings::EqualsNoCase(n, part))
      fill(rs, donor, dsel);
    else
      fill(rs, base, HOLVA_FindSelection(base, n));
  }
  auto is_body = [&](const char* n) {
    for (const char* b : names)
      if (platform::strings::EqualsNoCase(n, b)) return true;
    return false;
  };
  // Other selections take vertices from both meshes when the names match; the loop after this one
  // adds those that the donor alone has.
  for (s32 s = 0; s < base->nbselections(); s++) {
    const char* n = base->selections[s].name;
    if (is_body(n)) continue;
    const s32 rs = add_selection(n);
    fill(rs, base, s);
    fill(rs, donor, HOLVA_FindSelection(donor, n));
  }
  for (s32 s = 0; s < donor->nbselections(); s++) {
    const char* n = donor->selections[s].name;
    if (is_body(n) || HOLVA_FindSelection(r, n) >= 0) continue;
    fill(add_selection(n), donor, s);
  }

  // Group members are assigned last, when all vertices are in place. Each source vertex brings in
  // every result vertex at its position, and the insertion skips duplicates.
  for (s32 g = 0; g < base->nbgroups(); g++)
    for (s32 v : base->grouplist[g].indices)
      if (v >= 0 && v < base->nbvertex()) HOLVA_AddMatchingVerticesToGroup(r, g, &base->vertexlist[v]);
  for (s32 g = 0; g < donor->nbgroups(); g++)
    for (s32 v : donor->grouplist[g].indices)
      if (v >= 0 && v < donor->nbvertex()) HOLVA_AddMatchingVerticesToGroup(r, g, &donor->vertexlist[v]);

  HOLVA_RestoreObjectTextures(r);
  r->vertexlist3 = r->vertexlist;
  return r;
}

// ---- tweak ------------------------------------------------------------------------------
void HOLVA_ApplyTweak(IO_RECORD* io, s32 kind, const char* donor_path) {
  if (!holva_mesh_tweaks_enabled || !io || !donor_path || kind == 0) return;
  IO_ENGINE_PART* e = IO_Engine(io);
  HV3DOBJ** mesh = &e->mesh;
  HV3DOBJ** saved = &e->saved_mesh;
  if (!*mesh) return;
  std::string path = PathStandardize(donor_path);
  // A donor must stay inside the game directory.
  if (path.find("..") != std::string::npos) return;
  std::string rel = path;
  const std::string root = PathStandardize(KREPA_RootDirectory);
  // A path under the root is cut to its relative part. Otherwise it must already be relative, so a
  // drive or a leading backslash ends the tweak.
  if (!root.empty() && platform::strings::StartsWithNoCase(rel, root)) rel = rel.substr(root.size());
  else if (rel.find(':') != std::string::npos || (!rel.empty() && rel[0] == '\\')) return;
  std::string ftl = KREPA_RootDirectory + "GAME\\" + rel;
  PathSetExtension(ftl, ".FTL");
  // Either the cached image or the source file is enough for the loader to be tried.
  if (!PAK_FileExists(ftl) && !PAK_FileExists(path)) return;

  // Deferred entries point into this mesh's face list and would dangle once the mesh is freed
  // below.
  HOLVA_ForgetDeferredFaces(*mesh);
  const bool character = (e->object_flags & IO_NPC) != 0;
  const std::string folder = KREPA_RootDirectory + "Graph\\Obj3D\\Textures\\";
  HV3DOBJ* donor = g_hooks.load_object(path.c_str(), folder.c_str(), character ? 0x40 : 0);
  if (!donor) return;

  // The kinds add up the part values: 14 = 2 + 4 + 8 is head, chest and leggings together, so the
  // donor becomes the mesh itself and is not freed.
  if (kind == 14) {
    if (!*saved)
      *saved = *mesh;
    else if (*mesh != *saved)
      HOLVA_FreeObject(*mesh);  // never the mesh the saved field still holds
    HOLVA_RestoreObjectTextures(donor);
    *mesh = donor;
    return;
  }
  HV3DOBJ* result = nullptr;
  HV3DOBJ* cur = *mesh;
  switch (kind) {
    case 2: case 4: case 8: result = HOLVA_ExchangeBodyParts(cur, donor, kind); break;
    case 6:
    case 12: {
      // 6 is 2 + 4 and 12 is 4 + 8, so two exchanges run in a row, the second on the result of the
      // first. If the first fails, result stays null and the mesh is kept.
      HV3DOBJ* mid = HOLVA_ExchangeBodyParts(cur, donor, kind == 6 ? BODY_PART_HEAD : BODY_PART_CHEST);
      if (mid) {
        result = HOLVA_ExchangeBodyParts(mid, donor, kind == 6 ? BODY_PART_CHEST : BODY_PART_LEGGINGS);
        HOLVA_FreeObject(mid);
      }
      break;
    }
    // 10 is 2 + 8, head and leggings. Swapping the roles does it in one pass: the donor is the
    // base and takes back the current chest. Position, angle and bounds then come from the donor
    // too.
    case 10: result = HOLVA_ExchangeBodyParts(donor, cur, BODY_PART_CHEST); break;
    default: break;
  }
  if (result) {
    result->pdata.clear();
    result->sdata.reset();
    // With mesh A and nothing saved, the first tweak saves A and installs B. The second finds B is
    // not the saved mesh, frees it and installs C, so A stays available.
    if (!*saved)
      *saved = cur;
    else if (cur != *saved)
      HOLVA_FreeObject(cur);
    *mesh = result;
    HOLVA_CacheActionPoints(result);
    HOLVA_BuildSkeleton(result);
    // The blend state belonged to the former mesh, so it starts again from zero.
    e->anim_blend = 0;
    e->anim_blend_time = 0;
  }
  // The exchange copied what it needed, so the donor is released whether or not a result was made.
  HOLVA_FreeObject(donor);
}
