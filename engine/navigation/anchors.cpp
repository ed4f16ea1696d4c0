// Anchor generation: pass I (samples per tile, scanned upwards floor by floor), pass II on
// steep tiles, and the links tested with cylinder moves.
#include "engine/navigation/anchors.h"

#include <cmath>
#include <cstdio>

#include "app/base/error_boxes.h"
#include "app/display/d3d_application.h"
#include "app/text/text.h"
#include "engine/background/queries.h"
#include "engine/navigation/collision.h"
#include "engine/navigation/path_queue.h"

// 0 selects nine samples per tile, 1 selects four; HOLVA_GenerateAnchors does nothing for other
// values.
s32 holva_anchor_generation_mode = 0;

namespace {

// Up is negative y here, so a negative height makes the cylinder rise from its origin.
constexpr float kAnchorRadius = 50.0f, kAnchorHeight = -165.0f;
constexpr u32 kSnapFlags = 0xb02;    // no raise, sample all, snap to the floor
constexpr u32 kPlaceFlags = 0xa02;   // no raise, sample all (a rise of up to 45 is taken)
constexpr u32 kForwardFlags = 0x66a;
constexpr u32 kReverseFlags = 0x76a;

// The progress line, drawn when the rounded percentage changes, and the window kept alive.
class Progress {
 public:
  // A total of at least 1 keeps the division in Step valid for an empty grid.
  Progress(const char* format, s64 total) : format_(format), total_(total > 0 ? total : 1) {}
  void Step() {
    ++done_;
    s32 percent;
    HOLVA_RoundToInt(static_cast<float>(done_) / static_cast<float>(total_) * 100.0f, &percent);
    if (percent != shown_) {
      shown_ = percent;
      char text[64];
      std::snprintf(text, sizeof text, format_, percent);
      HOLVA_DrawAsciiText(text);
    }
    // Without an application there is no window to keep alive (and nothing to wait for).
    if (ApplicationObject) PumpWindowMessages();
  }

 private:
  const char* format_;
  s64 total_, done_ = 0;
  s32 shown_ = -1;
};

// With y growing downwards, a positive normal y points at the ground, as on a ceiling.
// Double-sided polygons never count as facing down.
bool FacesDown(const BKG_POLY* p) { return !(p->type & BKG_DOUBLE_SIDED) && p->normal.y > 0.0f; }

bool Steep(const BKG_TILE* t) {
  for (s32 i = 0; i < t->ref_count; ++i)
    if (t->refs[i]->type & BKG_STEEP) return true;
  return false;
}

void Append(BKG_GRID* grid, BKG_TILE* tile, const HOLVA_VEC3& pos) {
  NAV_ANCHOR a;
  a.pos = pos;
  a.radius = kAnchorRadius;
  a.height = kAnchorHeight;
  const s32 index = HOLVA_AppendAnchor(grid, a);
  // The tile stores the anchor's index into the grid's anchors, the same numbering the links use.
  tile->anchors = static_cast<s32*>(HOLVA_GrowGridArray(grid, tile->anchors, sizeof(s32) * tile->anchor_count,
                                                         sizeof(s32) * (tile->anchor_count + 1), "Anchor indices"));
  tile->anchors[tile->anchor_count++] = index;
}

COLLISION_CYLINDER Standing(const HOLVA_VEC3& p) { return {p, kAnchorRadius, kAnchorHeight}; }

// Scans vertical columns at sample points of each tile, from the lowest floor upwards. One column
// can add several anchors, one per storey, but once a column has added any, the tile's remaining
// samples are skipped. Progress still steps for them, because the step sits in the loop header.
void PassOne(BKG_GRID* g, int samples) {
  Progress progress("Anchor Generation: %d%%", static_cast<s64>(g->size_x) * g->size_z * samples);
  const float tx = g->tile_size_x, tz = g->tile_size_z;
  for (s32 z = 0; z < g->size_z; ++z)
    for (s32 x = 0; x < g->size_x; ++x) {
      BKG_TILE* tile = BKG_Tile(g, x, z);
      bool added = false;
      for (int d = 0; d < samples; ++d, progress.Step()) {
        if (added) continue;
        float ox, oz;
        if (samples == 9) {
          // Sample 5 gives offsets 0.66 in x and 0.33 in z.
          ox = 0.33f * (d % 3), oz = 0.33f * (d / 3);
        } else {
          static const float kCoarse[4][2] = {{0, 0}, {0.5f, 0.5f}, {0, 0.5f}, {0.5f, 0}};
          ox = kCoarse[d][0], oz = kCoarse[d][1];
        }
        const float sx = (x + ox) * tx, sz = (z + oz) * tz;
        const BKG_POLY* floor = Grid_FindFloorPoly(sx, 0, sz);
        if (!floor) continue;
        const BKG_POLY* top = Grid_FindTopPoly(sx, 0, sz);
        // The scan ends 300 above the topmost polygon, or above the floor's own top when no top
        // polygon is found.
        const float limit = (top ? top->min.y : floor->min.y) - 300.0f;
        const float radius = 20.0f - 4.0f * d;
        for (float h = floor->max.y; h > limit;) {
          const BKG_POLY* p = Cyl_NearestPolyBelow(sx, h - 30.0f, sz);
          if (!p || FacesDown(p)) {
            h -= 10.0f;
            continue;
          }
          COLLISION_CYLINDER cyl{{sx, h, sz}, radius, -120.0f};
          // The snap may move the cylinder. A result more than 10 below the scan height is
          // refused: at h = 100, an origin y above 110 fails.
          bool ok = !(p->type & BKG_ANCHOR_FORBIDDEN) && Cyl_TryPlace(&cyl, nullptr, kSnapFlags) &&
                    !(cyl.origin.y > h + 10.0f);
          if (ok) {
            // The floor is looked up again from the snapped height, since it may differ from the
            // one found at the scan height.
            const BKG_POLY* q = Cyl_NearestPolyBelow(sx, cyl.origin.y - 38.0f, sz);
            ok = !(q && (FacesDown(q) || (q->type & BKG_ANCHOR_FORBIDDEN)));
          }
          if (ok && HOLVA_AddAnchorAt(g, tile, cyl.origin)) {
            added = true;
            h = cyl.origin.y - 120.0f;  // the scan goes on 120 above the new anchor
          } else {
            h -= 10.0f;
          }
        }
      }
    }
}

// Both probes use the anchor's own x and z, one from its height and one from the new height. Equal
// answers mean no other floor was found between them; two null answers count as equal too.
bool SameFloorBelow(const NAV_ANCHOR& a, float new_y) {
  return Cyl_NearestPolyBelow(a.pos.x, a.pos.y, a.pos.z) == Cyl_NearestPolyBelow(a.pos.x, new_y, a.pos.z);
}

// Whether a cylinder of `from`'s size walks from one anchor to the other (each end 10 lower).
bool Walks(const NAV_ANCHOR& from, const NAV_ANCHOR& to, u32 flags) {
  IO_PHYSICS_BLOCK block;
  block.cyl = {{from.pos.x, from.pos.y + 10.0f, from.pos.z}, from.radius, from.height};
  block.start = block.cyl.origin;
  block.target = {to.pos.x, to.pos.y + 10.0f, to.pos.z};
  // Any result other than 1 counts as a failed walk. After a success the end point must still be
  // within 25 of the target horizontally; height is not compared.
  if (HOLVA_MoveCylinderAlong(&block, nullptr, 20.0f, flags) != 1) return false;
  const float dx = block.cyl.origin.x - block.target.x, dz = block.cyl.origin.z - block.target.z;
  return std::sqrt(dx * dx + dz * dz) <= 25.0f;
}

}  // namespace

// Tries the point itself and eight points on a ring of radius 10, and keeps the placement that
// ends nearest to the request. The anchor goes where the placement left the cylinder, not
// necessarily at p. There is no spacing check against existing anchors, unlike in the second pass.
bool HOLVA_AddAnchorAt(BKG_GRID* grid, BKG_TILE* tile, const HOLVA_VEC3& p) {
  bool found = false;
  COLLISION_CYLINDER best{};
  float best_d = 0.0f;
  for (const float distance : {0.0f, 10.0f})
    for (int k = 0; k < (distance == 0.0f ? 1 : 8); ++k) {  // at distance 0 every angle is the same point
      const float a = k * 45.0f * HOLVA_DEG2RAD;
      COLLISION_CYLINDER c = Standing({p.x - distance * std::sin(a), p.y, p.z + distance * std::cos(a)});
      if (!Cyl_TryPlace(&c, nullptr, kPlaceFlags)) continue;
      const float d = HOLVA_Distance(&c.origin, &p);
      if (!found || d < best_d) found = true, best = c, best_d = d;
    }
  // The zone test applies to the best candidate alone; if it fails, the others are not tried
  // instead.
  if (!found || Cyl_AboveInvalidZone(&best)) return false;
  Append(grid, tile, best.origin);
  return true;
}

// Adds an anchor only where it keeps clear of every anchor already in the grid, including those
// this pass added before, so results depend on the order of calls.
bool HOLVA_AddAnchorPass2(BKG_GRID* grid, BKG_TILE* tile, const HOLVA_VEC3& p) {
  COLLISION_CYLINDER c = Standing(p);
  if (!Cyl_TryPlace(&c, nullptr, kPlaceFlags) || Cyl_AboveInvalidZone(&c)) return false;
  for (s32 i = 0; i < grid->anchor_count; ++i) {
    const NAV_ANCHOR& a = grid->anchors[i];
    if (HOLVA_Distance(&a.pos, &c.origin) < 50.0f) return false;
    const float dx = a.pos.x - c.origin.x, dz = a.pos.z - c.origin.z;
    // Catches anchors stacked closely. One 30 away horizontally and 80 higher is about 85 away and
    // passes the test above, but is refused here as 30 < 45 and 80 < 90. At 120 higher, the floor
    // comparison decides.
    if (std::sqrt(dx * dx + dz * dz) < 45.0f &&
        (std::fabs(a.pos.y - c.origin.y) < 90.0f || SameFloorBelow(a, c.origin.y)))
      return false;
  }
  Append(grid, tile, c.origin);
  return true;
}

// Records one direction only, so a two-way link takes two calls. A link already present is left
// alone.
void HOLVA_AddAnchorLink(BKG_GRID* grid, s32 a, s32 b) {
  NAV_ANCHOR& n = grid->anchors[a];
  for (s32 i = 0; i < n.link_count; ++i)
    if (n.links[i] == b) return;
  n.links = static_cast<s32*>(
      HOLVA_GrowGridArray(grid, n.links, sizeof(s32) * n.link_count, sizeof(s32) * (n.link_count + 1), "Anchor links"));
  n.links[n.link_count++] = b;
}

// Covers tiles holding a steep polygon with a 10 by 10 sample raster at each height, from the
// bottom up. It must follow the first pass in a full generation, because new anchors are spaced
// against those already there.
void HOLVA_GenerateAnchorsPass2(BKG_GRID* g) {
  const COLLISION_CACHE_SCOPE cache;  // the background stays as it is throughout
  Progress progress("Anchor Generation: %d%% (Pass II)", static_cast<s64>(g->size_x) * g->size_z);
  const float tx = g->tile_size_x, tz = g->tile_size_z;
  auto floor_ok = [](const BKG_POLY* p) { return p && !FacesDown(p) && !(p->type & BKG_ANCHOR_FORBIDDEN); };
  for (s32 z = 0; z < g->size_z; ++z)
    for (s32 x = 0; x < g->size_x; ++x, progress.Step()) {
      BKG_TILE* tile = BKG_Tile(g, x, z);
      if (!Steep(tile)) continue;
      // The smallest y is the highest point, hence the lowest-y query giving the top. A tile
      // without height extent is skipped below.
      const float top = HOLVA_TileLowestY(x, z), bottom = HOLVA_TileHighestY(x, z);
      if (!(top < bottom)) continue;
      for (float h = bottom; h > top;) {
        bool added = false;
        for (int fz = 0; fz < 10; ++fz)
          for (int fx = 0; fx < 10; ++fx) {
            const float sx = (x + fx * 0.1f) * tx, sz = (z + fz * 0.1f) * tz;
            // A slimmer, shorter cylinder finds the spot first; HOLVA_AddAnchorPass2 then has to
            // fit the full anchor size there.
            COLLISION_CYLINDER cyl{{sx, h, sz}, 30.0f, -150.0f};
            if (!floor_ok(Cyl_NearestPolyBelow(sx, h - 10.0f, sz)) || !Cyl_TryPlace(&cyl, nullptr, kSnapFlags) ||
                !floor_ok(Cyl_NearestPolyBelow(sx, cyl.origin.y - 10.0f, sz)))
              continue;
            // The compound assignment still makes the call when added is already true, so all 100
            // samples get their turn at this height.
            added |= HOLVA_AddAnchorPass2(g, tile, cyl.origin);
          }
        // After a success the next height is 210 up, clear of the new anchors; otherwise it is 50
        // up.
        if (added) h -= 160.0f;
        h -= 50.0f;
      }
    }
}

// Compares each anchor with those up to two tiles away in x and z, and links pairs that pass the
// distance and slope limits and a trial walk. Expects the anchors to be complete, since it adds
// none.
void HOLVA_GenerateAnchorLinks(BKG_GRID* g) {
  const COLLISION_CACHE_SCOPE cache;
  Progress progress("Anchor Links Generation: %d%%", static_cast<s64>(g->size_x) * g->size_z);
  for (s32 z = 0; z < g->size_z; ++z)
    for (s32 x = 0; x < g->size_x; ++x, progress.Step()) {
      const BKG_TILE* tile = BKG_Tile(g, x, z);
      const bool steep_a = Steep(tile);
      for (s32 i = 0; i < tile->anchor_count; ++i) {
        const s32 ia = tile->anchors[i];
        for (s32 nz = std::max(z - 2, 0); nz <= std::min(z + 2, g->size_z - 1); ++nz)
          for (s32 nx = std::max(x - 2, 0); nx <= std::min(x + 2, g->size_x - 1); ++nx) {
            const BKG_TILE* other = BKG_Tile(g, nx, nz);
            const bool steep = steep_a || Steep(other);
            for (s32 k = 0; k < other->anchor_count; ++k) {
              const s32 ib = other->anchors[k];
              if (ib == ia) continue;
              const NAV_ANCHOR& a = g->anchors[ia];
              const NAV_ANCHOR& b = g->anchors[ib];
              bool linked = false;  // the pair met from the other end already decided
              for (s32 l = 0; l < a.link_count && !linked; ++l) linked = a.links[l] == ib;
              if (linked) continue;
              const float dx = a.pos.x - b.pos.x, dz = a.pos.z - b.pos.z, dy = a.pos.y - b.pos.y;
              const float dh = std::sqrt(dx * dx + dz * dz), d = std::sqrt(dx * dx + dy * dy + dz * dz);
              // A pair 100 apart horizontally and 80 in height passes the slope limit of 90. Its
              // distance is about 128, so it is accepted on ordinary tiles but refused when either
              // tile is steep, where the limit is 120.
              if (dh < 5.0f || dh > 200.0f || d > (steep ? 120.0f : 200.0f) || std::fabs(dy) > 0.9f * dh) continue;
              // One successful walk is enough for links both ways. A failed pair is met again from
              // the other anchor, where the two flag sets swap directions.
              if (Walks(a, b, kForwardFlags) || Walks(b, a, kReverseFlags)) {
                HOLVA_AddAnchorLink(g, ia, ib);
                HOLVA_AddAnchorLink(g, ib, ia);
              }
            }
          }
      }
    }
  // Called once all links are in place.
  HOLVA_PathQueueStart(g);
}

namespace {
void Generate(BKG_GRID* grid, int samples) {
  if (!grid || !grid->tiles) return;
  // Old anchors go first, as the passes append to whatever the grid holds. A grid without tiles
  // returns earlier and keeps its anchors.
  HOLVA_FreeAnchors(grid);
  // The second pass and the linking open scopes of their own inside this one, as they can also be
  // called separately.
  const COLLISION_CACHE_SCOPE cache;  // the background stays as it is throughout
  PassOne(grid, samples);
  HOLVA_GenerateAnchorsPass2(grid);
  HOLVA_GenerateAnchorLinks(grid);
}
}  // namespace

void HOLVA_GenerateAnchorsFine(BKG_GRID* grid) { Generate(grid, 9); }
void HOLVA_GenerateAnchorsCoarse(BKG_GRID* grid) { Generate(grid, 4); }

void HOLVA_GenerateAnchors(BKG_GRID* grid) {
  if (holva_anchor_generation_mode == 0) HOLVA_GenerateAnchorsFine(grid);
  else if (holva_anchor_generation_mode == 1) HOLVA_GenerateAnchorsCoarse(grid);
}
