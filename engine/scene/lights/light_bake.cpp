// Baking the static lights into the background's vertex colours, and the light-ray test that
// shadows them.
#include <cmath>
#include <vector>

#include "engine/scene/background/background.h"
#include "engine/scene/background/queries.h"
#include "engine/scene/lights/lights.h"
#include "platform/clock/clock.h"
#include "platform/thread/thread.h"

LIGHT_WORKER_STATE light_worker;
SCENE_LIGHT_SOURCE scene_light_sources[SCENE_LIGHT_SOURCES];

namespace {

platform::thread::Mutex worker_lock;  // held by the renderer for a frame, by the baking per polygon

constexpr float kNearVertex = 5.0f;  // a polygon "near" the point has a vertex this close on every axis

// Relaxed order is enough: the flag only ends loops and hands over no other data.
bool StopAsked() { return light_worker.state.load(std::memory_order_relaxed) == LIGHT_WORKER_STOP; }

bool Near(const platform::d3d::D3DTLVERTEX& v, float x, float y, float z) {
  return std::fabs(v.sx - x) <= kNearVertex && std::fabs(v.sy - y) <= kNearVertex && std::fabs(v.sz - z) <= kNearVertex;
}

// Clamps after rounding, so 1.2 gives 306 and then 255, and a channel cannot spill into its
// neighbour.
u32 PackChannel(float c, int shift) {
  s32 v;
  HOLVA_RoundToInt(c * 255.0f, &v);
  return static_cast<u32>(v < 0 ? 0 : (v > 255 ? 255 : v)) << shift;
}

// The shared bounds of the two relighting routines.
void RelightBounds(float x, float z, s32 k, s32 out[4]) {
  // The grid is used unchecked, so both callers test it and its tiles first.
  const BKG_GRID* g = active_background;
  s32 c, r;
  HOLVA_RoundToInt(x * g->inv_tile_size_x, &c);
  HOLVA_RoundToInt(z * g->inv_tile_size_z, &r);
  s32 x0 = c - k, x1 = c + k, z0 = r - k, z1 = r + k;
  if (x0 < 2) x0 = 2;
  if (x1 < 2) x1 = 0;
  if (z0 < 2) z0 = 0;
  if (z1 < 2) z1 = 0;
  const s32 hx = g->size_x - 3, hz = g->size_z - 3;
  if (x0 >= g->size_x - 2) x0 = hx;
  if (x1 >= g->size_x - 2) x1 = hx;
  if (z0 >= g->size_z - 2) z0 = hz;
  if (z1 >= g->size_z - 2) z1 = hz;
  // The order x0, z0, x1, z1 matches the parameters of HOLVA_PrecalcLightRect.
  out[0] = x0, out[1] = z0, out[2] = x1, out[3] = z1;
}

// The answer depends on treat, which HOLVA_PrecalcLightRect settles before it gathers the lights.
bool Bakes(const LIGHT_RECORD* l) { return l->exists && l->treat && l->status && !(l->extras & LIGHT_SEMI_DYNAMIC); }

// The lights the baking takes, in the order it adds them: the static table, then the light
// sources of the converted scenes of kind 1 or 3.
std::vector<LIGHT_RECORD*> BakingLights() {
  std::vector<LIGHT_RECORD*> out;
  for (LIGHT_RECORD* l : static_lights)
    if (l && Bakes(l)) out.push_back(l);
  for (SCENE_LIGHT_SOURCE& s : scene_light_sources)
    if (s.in_use && (s.kind == 1 || s.kind == 3) && Bakes(&s.light)) out.push_back(&s.light);
  return out;
}

constexpr float kBakeReach = 100.0f;  // beyond its fall-off end + this a light bakes nothing

// Sums the lights per vertex in r, g and b through the light_vertices hook, then overwrites the
// vertex colours, so baking again does not add to the earlier result. With no light in reach the
// polygon gets the grid's minimum light.
u32 LightPolygonWith(BKG_POLY* poly, LIGHT_RECORD* const* lights, size_t count, s32 flag) {
  float r[4] = {0, 0, 0, 0}, g[4] = {0, 0, 0, 0}, b[4] = {0, 0, 0, 0};
  for (size_t i = 0; i < count; ++i) {
    LIGHT_RECORD* l = lights[i];
    // Measured from the polygon's centre: a light with fall_end 300 is skipped from 400 on.
    if (HOLVA_FastDistance(&poly->center, &l->pos) >= l->fall_end + kBakeReach) continue;
    HOLVA_LightHooks().light_vertices(poly, r, g, b, l, flag);
  }
  const BKG_GRID* grid = active_background;
  const float lr = grid ? grid->min_light_r : 0.0f, lg = grid ? grid->min_light_g : 0.0f,
              lb = grid ? grid->min_light_b : 0.0f;
  const int n = BKG_VertexCount(poly);
  for (int v = 0; v < n; ++v) {
    // The minimum is applied after the upper limit, so a minimum above 1 is cut only in
    // PackChannel. Sums of 1.4, 0.2 and 0 with no minimum give 255, 51 and 0, stored as
    // 0xFFFF3300.
    const float cr = std::fmax(std::fmin(r[v], 1.0f), lr);
    const float cg = std::fmax(std::fmin(g[v], 1.0f), lg);
    const float cb = std::fmax(std::fmin(b[v], 1.0f), lb);
    poly->v[v].color = 0xFF000000u | PackChannel(cr, 16) | PackChannel(cg, 8) | PackChannel(cb, 0);
  }
  return poly->v[0].color;
}

// The baking lights that can reach polygons whose centre lies in each tile column (widened by
// kColumnMargin), in baking order. The fast distance is never below the true one, so a light
// farther in x than its reach is never taken.
constexpr float kColumnMargin = 200.0f;
std::vector<std::vector<LIGHT_RECORD*>> LightsByColumn(const std::vector<LIGHT_RECORD*>& lights, const BKG_GRID* g,
                                                       s32 x0, s32 x1) {
  std::vector<std::vector<LIGHT_RECORD*>> columns(static_cast<size_t>(x1 - x0 + 1));
  const float tx = g->tile_size_x;
  for (LIGHT_RECORD* l : lights) {
    // The column margin covers polygons whose centre lies outside their tile. With fall_end 300
    // the reach is 600, so a light at x = 1000 over 100-unit tiles enters columns 4 to 15.
    const float reach = l->fall_end + kBakeReach + kColumnMargin;
    for (s32 x = x0; x <= x1; ++x)
      if (x * tx < l->pos.x + reach && (x + 1) * tx > l->pos.x - reach) columns[x - x0].push_back(l);
  }
  return columns;
}

}  // namespace

// While this is held the rectangle baking waits before its next polygon, so the holder meets no
// polygon half written by it. Each call needs a matching HOLVA_ReleaseLightWorker.
// HOLVA_LightPolygon and the colour resets do not take the lock.
void HOLVA_HoldLightWorker() { worker_lock.Lock(); }
void HOLVA_ReleaseLightWorker() { worker_lock.Unlock(); }

void HOLVA_ResetLightSourceTable() {
  for (SCENE_LIGHT_SOURCE& s : scene_light_sources) {
    s = SCENE_LIGHT_SOURCE{};
    s.light.dyn_slot = -1;
    s.light.last = -1;
  }
}

// Despite the name, the result is the visible share: 1 when no tested line is blocked, 0 when all
// are. The lines run from the light to the corners of polygons that have a vertex near the point.
float HOLVA_LightRayBlocked(float x, float y, float z, const BKG_POLY* element, const LIGHT_RECORD* light) {
  const BKG_GRID* g = active_background;
  if (!g || !g->tiles) return 0.0f;
  s32 tx, tz;
  HOLVA_RoundToInt(x * g->inv_tile_size_x, &tx);
  HOLVA_RoundToInt(z * g->inv_tile_size_z, &tz);
  // The scan reaches two tiles each way without further checks, so points nearer the border answer
  // 0, the same as full shadow.
  if (tx < 2 || tx > g->size_x - 3 || tz < 2 || tz > g->size_z - 3) return 0.0f;
  s32 total = 0, visible = 0;
  for (s32 j = tz - 2; j <= tz + 2; ++j) {
    for (s32 i = tx - 2; i <= tx + 2; ++i) {
      const BKG_TILE* t = &g->tiles[i + g->size_x * j];
      for (s32 p = 0; p < t->poly_count; ++p) {
        const BKG_POLY* q = &t->polys[p];
        if (q->type & (BKG_TRANSPARENT | BKG_WATER)) continue;
        const int n = BKG_VertexCount(q);
        for (int v = 0; v < n; ++v) {
          if (!Near(q->v[v], x, y, z)) continue;
          // Polygons facing away from the element, judged by their first normals, have no say in
          // its shadow.
          if (HOLVA_VecDot(&element->nrml[0], &q->nrml[0]) <= 0.0f) continue;
          // Counted per near vertex, so a polygon with two vertices near the point weighs double.
          // One near vertex of a quad adds four lines; three of them clear give 0.75.
          total += n;
          for (int w = 0; w < n; ++w) {
            HOLVA_VEC3 end{q->v[w].sx, q->v[w].sy, q->v[w].sz}, hit;
            // The polygon itself is passed as the one to ignore, so it cannot block the lines to
            // its own corners.
            if (HOLVA_LineOfSight(&light->pos, &end, q, &hit)) ++visible;
          }
        }
      }
    }
  }
  if (total == 0) return 1.0f;  // nothing near the point that could shadow it
  return static_cast<float>(visible) / static_cast<float>(total);
}

// Sets treat on semi-dynamic lights too; the next HOLVA_PrecalcLightRect clears it again. The
// white goes into v only, and tv keeps its colours until HOLVA_ResetDrawColours copies them.
void HOLVA_MarkAllLightsChanged() {
  for (LIGHT_RECORD* l : static_lights)
    if (l) l->treat = 1;
  BKG_GRID* g = active_background;
  if (!g || !g->tiles) return;
  for (s32 i = 0; i < g->size_x * g->size_z; ++i)
    for (s32 p = 0; p < g->tiles[i].poly_count; ++p)
      for (auto& v : g->tiles[i].polys[p].v) v.color = 0xFFFFFFFFu;
}

void HOLVA_ResetDrawColours() {
  BKG_GRID* g = active_background;
  if (!g || !g->tiles) return;
  for (s32 i = 0; i < g->size_x * g->size_z; ++i)
    for (s32 p = 0; p < g->tiles[i].poly_count; ++p) {
      BKG_POLY* q = &g->tiles[i].polys[p];
      // All four entries are copied, whatever the polygon's vertex count.
      for (int v = 0; v < 4; ++v) q->tv[v].color = q->v[v].color;
    }
}

// Returns 0 and leaves the colours alone when the polygon is flagged; a baked colour is never 0,
// as its alpha is 0xFF. It does not run HOLVA_PrecalcLight, and it gathers the lights anew on each
// call, so the rectangle baking shares one list instead.
u32 HOLVA_LightPolygon(BKG_POLY* poly, s32 flag) {
  if (poly->type & BKG_NO_STATIC_LIGHT) return 0;
  const std::vector<LIGHT_RECORD*> lights = BakingLights();
  return LightPolygonWith(poly, lights.data(), lights.size(), flag);
}

// Bakes every polygon stored in the tiles of the rectangle, both ends included, after limiting the
// bounds to the grid. A stop request ends it between polygons, leaving those already done with
// their new colours and the rest with the old ones.
void HOLVA_PrecalcLightRect(s32 x0, s32 z0, s32 x1, s32 z1) {
  BKG_GRID* g = active_background;
  if (!g || !g->tiles) return;
  auto limit = [](s32 v, s32 size) { return v < 0 ? 0 : (v > size - 1 ? size - 1 : v); };
  x0 = limit(x0, g->size_x), x1 = limit(x1, g->size_x);
  z0 = limit(z0, g->size_z), z1 = limit(z1, g->size_z);
  if (StopAsked()) return;
  for (LIGHT_RECORD* l : static_lights) {
    if (!l) continue;
    // Semi-dynamic lights are kept out of the bake, while a nonzero treat on other lights keeps
    // its value.
    if (l->extras & LIGHT_SEMI_DYNAMIC)
      l->treat = 0;
    else if (!l->treat)
      l->treat = 1;
    HOLVA_PrecalcLight(l);
  }
  for (SCENE_LIGHT_SOURCE& s : scene_light_sources)
    if (s.in_use) HOLVA_PrecalcLight(&s.light);
  s32 total = 0;
  for (s32 z = z0; z <= z1; ++z)
    for (s32 x = x0; x <= x1; ++x) total += BKG_Tile(g, x, z)->poly_count;
  // The total is stored before progress restarts, so progress counts up towards this run's total.
  light_worker.total.store(total);
  light_worker.progress.store(0);
  // Gathered only after the loops above, because Bakes reads the treat values they set.
  const std::vector<LIGHT_RECORD*> lights = BakingLights();
  const std::vector<std::vector<LIGHT_RECORD*>> columns = LightsByColumn(lights, g, x0, x1);
  const float tx = g->tile_size_x;
  for (s32 z = z0; z <= z1; ++z) {
    for (s32 x = x0; x <= x1; ++x) {
      // The pause loop tests for a stop as well, so a paused bake can still be ended.
      if (StopAsked()) return;
      while (light_worker.pause.load() && !StopAsked()) platform::clock::Sleep(1000);
      BKG_TILE* t = BKG_Tile(g, x, z);
      for (s32 p = 0; p < t->poly_count; ++p) {
        if (StopAsked()) return;
        // Taken anew for each polygon, which gives the renderer a chance to get in between two of
        // them.
        platform::thread::MutexLock hold(worker_lock);
        light_worker.progress.fetch_add(1, std::memory_order_relaxed);
        BKG_POLY* poly = &t->polys[p];
        // Clearing the flag also lets later HOLVA_LightPolygon calls relight this polygon.
        poly->type &= ~BKG_NO_STATIC_LIGHT;
        // A centre far outside its tile's column takes every light.
        const bool in_column =
            poly->center.x >= x * tx - kColumnMargin && poly->center.x <= (x + 1) * tx + kColumnMargin;
        // The column list only saves time: the lights it lacks would fail the distance test in
        // LightPolygonWith anyway. With 100-unit tiles, column 5 uses its list for centres from x
        // = 300 to 800.
        const std::vector<LIGHT_RECORD*>& list = in_column ? columns[x - x0] : lights;
        LightPolygonWith(poly, list.data(), list.size(), 0);
      }
    }
  }
}

// Hands the rectangle to the start_precalc hook. The radius is in tiles, so 3 around column 20
// asks for columns 17 to 23; the height is ignored.
void HOLVA_RelightAround(float x, float, float z, s32 radius) {
  if (!active_background || !active_background->tiles) return;
  s32 b[4];
  RelightBounds(x, z, radius, b);
  HOLVA_LightHooks().start_precalc(b[0], b[1], b[2], b[3]);
}

// Bakes the same rectangle within the call, so the caller waits until it is finished or stopped.
void HOLVA_RelightAroundNow(float x, float, float z, s32 radius) {
  if (!active_background || !active_background->tiles) return;
  s32 b[4];
  RelightBounds(x, z, radius, b);
  HOLVA_PrecalcLightRect(b[0], b[1], b[2], b[3]);
}
