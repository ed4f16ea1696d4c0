// Adding background polygons: the tile of a triangle, the merge of two triangles into a quad,
// the material words from texture names, room and portal names.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/base/error_boxes.h"
#include "app/textures/texture_entry.h"
#include "engine/background/background.h"
#include "engine/background/rooms.h"

using platform::d3d::D3DTLVERTEX;

// Adds level triangles to the active background grid. An incoming triangle is first offered to the
// stored triangles around its centre; if one shares an edge and lies nearly in the same plane,
// that one grows into a quad and nothing new is stored. Otherwise the triangle is copied into the
// tile of its centroid, its derived data are worked out there, and it is passed to the room code
// with its tile and index. Object names choose the room or portal, texture names the material bit.
// This switch also confines merging to triangles of one room.
bool holva_rooms_enabled = true;

namespace {

HOLVA_VEC3 Pos(const D3DTLVERTEX& v) { return {v.sx, v.sy, v.sz}; }
HOLVA_VEC3 Mid(const D3DTLVERTEX& a, const D3DTLVERTEX& b) {
  return {(a.sx + b.sx) * 0.5f, (a.sy + b.sy) * 0.5f, (a.sz + b.sz) * 0.5f};
}
float FastDistance(const HOLVA_VEC3& a, const HOLVA_VEC3& b) { return HOLVA_FastDistance(&a, &b); }

// Stretches a box that already holds valid corners, so the caller must first set min and max from
// some vertex.
void Widen(BKG_POLY* p, const D3DTLVERTEX& v) {
  p->min = {std::fmin(p->min.x, v.sx), std::fmin(p->min.y, v.sy), std::fmin(p->min.z, v.sz)};
  p->max = {std::fmax(p->max.x, v.sx), std::fmax(p->max.y, v.sy), std::fmax(p->max.z, v.sz)};
}

void RecomputeNormal(BKG_POLY* p) {
  const HOLVA_VEC3 a = Pos(p->v[0]), b = Pos(p->v[1]), c = Pos(p->v[2]);
  HOLVA_FaceNormalFast(&p->normal, &a, &b, &c);
}

// Texture coordinates count as well as position, so two triangles that touch along a texture seam
// share no vertices here and stay separate.
bool Matches(const D3DTLVERTEX& a, const D3DTLVERTEX& b) {
  return std::fabs(a.sx - b.sx) < 0.01f && std::fabs(a.sy - b.sy) < 0.01f && std::fabs(a.sz - b.sz) < 0.01f &&
         std::fabs(a.tu - b.tu) < 0.01f && std::fabs(a.tv - b.tv) < 0.01f;
}

// The material bit that a texture name gives, by the first keyword found.
u32 MaterialFromName(const char* name) {
  struct Keyword {
    const char* word;
    u32 bit;
  };
  // Kept: "BOIS" gives the stone bit, as the stored levels were made with.
  static const Keyword kWords[] = {{"STONE", BKG_STONE}, {"PIERRE", BKG_STONE}, {"WOOD", BKG_WOOD},
                                   {"BOIS", BKG_STONE},  {"GAVIER", BKG_GRAVEL}, {"EARTH", BKG_EARTH}};
  for (const Keyword& k : kWords)
    if (std::strstr(name, k.word)) return k.bit;
  return 0;
}

// Decimal digits from text[at] up to the first non-digit, at most limit of them; -1 when the
// number passes HOLVA_MAX_ROOM (room numbers are bounded where they are read).
s32 ReadRoomNumber(const std::string& text, size_t at, size_t limit) {
  s32 n = 0;
  for (size_t i = at; i < text.size() && i - at < limit && text[i] >= '0' && text[i] <= '9'; ++i) {
    n = n * 10 + (text[i] - '0');
    // Checking after each digit keeps n small before the next multiplication, so a long run of
    // digits cannot overflow.
    if (n > HOLVA_MAX_ROOM) return -1;
  }
  // Text without a leading digit gives 0, not an error.
  return n;
}

void GrowPolys(BKG_GRID* g, BKG_TILE* t) {
  if (t->poly_count < t->poly_capacity) return;
  // Grows to the next even count above the present one: 0 gives 2, 2 gives 4.
  const s32 capacity = (t->poly_count + 2) & ~1;
  t->polys = static_cast<BKG_POLY*>(HOLVA_GrowGridArray(g, t->polys, sizeof(BKG_POLY) * t->poly_count,
                                                        sizeof(BKG_POLY) * capacity, "Bkg polys"));
  t->poly_capacity = capacity;
}

}  // namespace

// Answers 2 for a room name, 1 for a portal name and 0 for anything else; both outputs stay 0
// unless the name is accepted.
s32 HOLVA_ParseRoomName(const char* name, s32* first, s32* second) {
  *first = *second = 0;
  if (!name) return 0;
  std::string s(name);
  // Folding to upper case makes the prefixes match in either case, so room_5 reads as ROOM_5.
  for (char& c : s) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  if (s.rfind("R_", 0) == 0 || s.rfind("ROOM_", 0) == 0) {
    // Digits start after the first underscore, and trailing text is ignored: R_07 and ROOM_7B both
    // give 7.
    const s32 room = ReadRoomNumber(s, s.find('_') + 1, s.size());
    if (room < 0) return 0;
    *first = room;
    return 2;
  }
  // PORTAL_012_034 joins rooms 12 and 34: three characters after the underscore, one
  // separator, then the second number from the twelfth character. A name too short to hold
  // the second number's first character is no portal.
  constexpr size_t kSecondAt = 11;
  if (s.rfind("PORTAL_", 0) == 0 && s.size() > kSecondAt) {
    // The positions are fixed, so numbers need padding to three digits: PORTAL_012_034 gives 12
    // and 34, but in PORTAL_1_234 the second read starts at the last character and gives 4.
    const s32 a = ReadRoomNumber(s, 7, 3), b = ReadRoomNumber(s, kSecondAt, s.size());
    if (a < 0 || b < 0) return 0;
    *first = a;
    *second = b;
    return 1;
  }
  return 0;
}

void HOLVA_MarkTileUsed(float x, float, float z) {
  BKG_GRID* g = active_background;
  if (!g || !g->tiles) return;
  s32 col;
  HOLVA_RoundToInt(x * g->inv_tile_size_x, &col);
  const float row_f = z * g->inv_tile_size_z;
  // The row is tested as a float before the cast, which keeps the truncated value in range and
  // also turns away NaN.
  if (col < 0 || col >= g->size_x || !(row_f > -1.0f && row_f < static_cast<float>(g->size_z))) return;
  BKG_Tile(g, col, static_cast<s32>(row_f))->empty = 0;
}

// Folds triangle a into b and leaves a out of the grid; b changes only after every test has
// passed. The caller must see to it that a is a triangle, since only b is checked.
s32 HOLVA_MergeTrianglesToQuad(BKG_POLY* a, BKG_POLY* b, float tolerance) {
  if (b->type & BKG_QUAD) return 0;
  if (a->tex != b->tex || ((a->type ^ b->type) & ~BKG_QUAD)) return 0;
  if ((a->type & BKG_TRANSPARENT) && (b->type & BKG_TRANSPARENT) && a->transval != b->transval) return 0;
  // An incoming triangle has no normal yet, while b got its own when it was stored.
  RecomputeNormal(a);
  // The absolute value lets triangles of opposite winding join. With unit normals, a tolerance of
  // 0.1 asks for a dot product of at least 0.9, an angle of about 26 degrees or less.
  if (std::fabs(HOLVA_VecDot(&a->normal, &b->normal)) < 1.0f - tolerance) return 0;
  // da and db are the vertices of a and b that the other triangle lacks. Identical triangles leave
  // both at -1 and are refused.
  int a_matched = 0, da = -1, db = -1;
  for (int i = 0; i < 3; ++i) {
    bool in_b = false, in_a = false;
    for (int k = 0; k < 3; ++k) in_b |= Matches(a->v[i], b->v[k]), in_a |= Matches(b->v[i], a->v[k]);
    if (in_b) ++a_matched;
    else da = i;
    if (!in_a) db = i;
  }
  if (a_matched < 2 || da < 0 || db < 0) return 0;
  // b's unmatched vertex goes first, so that 1-2 is the shared diagonal.
  static const int kOrder[3][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}};
  // The rotation needs a copy, because writing b in place would overwrite vertices still to be
  // read. Being cyclic, it keeps the winding: with db = 1 the order becomes 1, 2, 0.
  const BKG_POLY old = *b;
  for (int i = 0; i < 3; ++i) {
    b->v[i] = old.v[kOrder[db][i]];
    b->tv[i] = old.tv[kOrder[db][i]];
    b->nrml[i] = old.nrml[kOrder[db][i]];
  }
  D3DTLVERTEX& v3 = b->v[3];
  v3 = D3DTLVERTEX{};
  v3.sx = a->v[da].sx, v3.sy = a->v[da].sy, v3.sz = a->v[da].sz;
  v3.tu = a->v[da].tu, v3.tv = a->v[da].tv;
  v3.color = 0xFFFFFFFFu;
  v3.rhw = 1.0f;
  b->tv[3] = v3;
  b->type |= BKG_QUAD;
  HOLVA_MarkTileUsed(v3.sx, v3.sy, v3.sz);
  b->center = {(b->v[0].sx + b->v[1].sx + b->v[2].sx + v3.sx) * 0.25f,
               (b->v[0].sy + b->v[1].sy + b->v[2].sy + v3.sy) * 0.25f,
               (b->v[0].sz + b->v[1].sz + b->v[2].sz + v3.sz) * 0.25f};
  Widen(b, v3);
  b->normal2 = a->normal;
  b->area += FastDistance(Pos(b->v[1]), Pos(v3)) * FastDistance(Pos(v3), Mid(b->v[1], b->v[2])) * 0.5f;
  return 1;
}

s32 HOLVA_MergeBackgroundTriangles(BKG_POLY* poly, const char* object_name) {
  BKG_GRID* g = active_background;
  if (!g || !g->tiles) return 0;
  s32 room = -1, unused = 0;
  // With rooms on, objects whose name is not a room name are not merged at all.
  if (holva_rooms_enabled && HOLVA_ParseRoomName(object_name, &room, &unused) != 2) return 0;
  const float cx = (poly->v[0].sx + poly->v[1].sx + poly->v[2].sx) / 3.0f;
  const float cz = (poly->v[0].sz + poly->v[1].sz + poly->v[2].sz) / 3.0f;
  s32 col, row;
  HOLVA_RoundToInt(cx * g->inv_tile_size_x, &col);
  HOLVA_RoundToInt(cz * g->inv_tile_size_z, &row);
  // The match may be stored under a neighbouring tile, since its centroid differs from this one;
  // the bounds are clamped to the grid.
  for (s32 z = std::max(row - 1, 0); z <= std::min(row + 1, g->size_z - 1); ++z)
    for (s32 x = std::max(col - 1, 0); x <= std::min(col + 1, g->size_x - 1); ++x) {
      BKG_TILE* t = BKG_Tile(g, x, z);
      for (s32 k = 0; k < t->poly_count; ++k) {
        BKG_POLY* b = &t->polys[k];
        if ((b->type & BKG_QUAD) || b == poly) continue;
        if (holva_rooms_enabled && b->room != room) continue;
        if (HOLVA_MergeTrianglesToQuad(poly, b, 0.1f)) return 1;
      }
    }
  return 0;
}

// Answers 1 only when a new polygon was stored; 0 covers a missing grid, a centroid outside it and
// also a successful merge.
s32 HOLVA_InsertPolygon(BKG_POLY* poly, const char* object_name) {
  BKG_GRID* g = active_background;
  if (!g || !g->tiles) return 0;
  if (HOLVA_MergeBackgroundTriangles(poly, object_name)) return 0;
  const HOLVA_VEC3 c{(poly->v[0].sx + poly->v[1].sx + poly->v[2].sx) / 3.0f,
                     (poly->v[0].sy + poly->v[1].sy + poly->v[2].sy) / 3.0f,
                     (poly->v[0].sz + poly->v[1].sz + poly->v[2].sz) / 3.0f};
  const float col_f = c.x * g->inv_tile_size_x, row_f = c.z * g->inv_tile_size_z;
  // Height is measured in tile widths with y = 0 at the middle. For 100 columns of 100 units, y =
  // 2000 gives 20 + 50 = 70, inside 0 to 99.
  const float height_f = c.y * g->inv_tile_size_x + static_cast<float>(g->size_x) * 0.5f;
  // trunc(f) lies in 0..n-1 exactly when -1 < f < n.
  auto inside = [](float f, s32 n) { return f > -1.0f && f < static_cast<float>(n); };
  if (!inside(col_f, g->size_x) || !inside(row_f, g->size_z) || !inside(height_f, g->size_x)) return 0;
  const s32 col = static_cast<s32>(col_f), row = static_cast<s32>(row_f);
  HOLVA_MarkTileUsed(c.x, c.y, c.z);
  for (int i = 0; i < 3; ++i) HOLVA_MarkTileUsed(poly->v[i].sx, poly->v[i].sy, poly->v[i].sz);
  BKG_TILE* t = BKG_Tile(g, col, row);
  GrowPolys(g, t);
  const s32 index = t->poly_count;
  // Taken after GrowPolys, which may replace the array.
  BKG_POLY* p = &t->polys[index];
  *p = *poly;
  for (int i = 0; i < 3; ++i) {
    p->tv[i].color = p->v[i].color;
    p->tv[i].tu = p->v[i].tu;
    p->tv[i].tv = p->v[i].tv;
    p->tv[i].rhw = 1.0f;
  }
  p->center = c;
  p->min = p->max = Pos(p->v[0]);
  Widen(p, p->v[1]);
  Widen(p, p->v[2]);
  // Only three vertices were filled, so a quad bit in the caller's type must not survive.
  p->type &= ~BKG_QUAD;
  RecomputeNormal(p);
  p->room = -1;
  // Half of edge 0-1 times the distance from its midpoint to vertex 2. This is exact when that
  // line is perpendicular to the edge and too large otherwise: a right triangle with legs 4 and 3
  // gives about 7.2 instead of 6.
  p->area = FastDistance(Pos(p->v[0]), Pos(p->v[1])) * FastDistance(Pos(p->v[2]), Mid(p->v[0], p->v[1])) * 0.5f;
  ++t->poly_count;
  t->treat = 0;
  if (p->tex && p->tex->name[0]) p->type |= MaterialFromName(p->tex->name);
  HOLVA_AddRoomPolygon(p, object_name, col, row, index);
  return 1;
}
