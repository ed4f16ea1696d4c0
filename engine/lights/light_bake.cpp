// Baking the static lights into the background's vertex colours, and the light-ray test that
// shadows them.
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/background/background.h"
#include "engine/background/queries.h"
#include "engine/lights/light_ray.h"
#include "engine/lights/lights.h"
#include "engine/lights/vertex_lighting.h"
#include "platform/clock/clock.h"
#include "platform/thread/thread.h"

LIGHT_WORKER_STATE light_worker;
SCENE_LIGHT_SOURCE scene_light_sources[SCENE_LIGHT_SOURCES];

namespace {

platform::thread::Mutex worker_lock;  // held by the renderer for a frame, by the baking per polygon

constexpr float kNearVertex = 5.0f;  // a polygon "near" the point has a vertex this close on every axis

bool StopAsked() { return light_worker.state.load(std::memory_order_relaxed) == LIGHT_WORKER_STOP; }

bool Near(const platform::d3d::D3DTLVERTEX& v, float x, float y, float z) {
  return std::fabs(v.sx - x) <= kNearVertex && std::fabs(v.sy - y) <= kNearVertex && std::fabs(v.sz - z) <= kNearVertex;
}

u32 PackChannel(float c, int shift) {
  s32 v;
  HOLVA_RoundToInt(c * 255.0f, &v);
  return static_cast<u32>(v < 0 ? 0 : (v > 255 ? 255 : v)) << shift;
}

// The shared bounds of the two relighting routines.
void RelightBounds(float x, float z, s32 k, s32 out[4]) {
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
  out[0] = x0, out[1] = z0, out[2] = x1, out[3] = z1;
}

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

u32 LightPolygonWith(BKG_POLY* poly, LIGHT_RECORD* const* lights, size_t count, s32 flag) {
  float r[4] = {0, 0, 0, 0}, g[4] = {0, 0, 0, 0}, b[4] = {0, 0, 0, 0};
  for (size_t i = 0; i < count; ++i) {
    LIGHT_RECORD* l = lights[i];
    if (HOLVA_FastDistance(&poly->center, &l->pos) >= l->fall_end + kBakeReach) continue;
    HOLVA_LightObjectVertex(poly, r, g, b, l, flag);
  }
  const BKG_GRID* grid = active_background;
  const float lr = grid ? grid->min_light_r : 0.0f, lg = grid ? grid->min_light_g : 0.0f,
              lb = grid ? grid->min_light_b : 0.0f;
  const int n = BKG_VertexCount(poly);
  for (int v = 0; v < n; ++v) {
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
    const float reach = l->fall_end + kBakeReach + kColumnMargin;
    for (s32 x = x0; x <= x1; ++x)
      if (x * tx < l->pos.x + reach && (x + 1) * tx > l->pos.x - reach) columns[x - x0].push_back(l);
  }
  return columns;
}

}  // namespace

void HOLVA_HoldLightWorker() { worker_lock.Lock(); }
void HOLVA_ReleaseLightWorker() { worker_lock.Unlock(); }

void HOLVA_ResetLightSourceTable() {
  for (SCENE_LIGHT_SOURCE& s : scene_light_sources) {
    s = SCENE_LIGHT_SOURCE{};
    s.light.dyn_slot = -1;
    s.light.last = -1;
  }
}

namespace {

// What a bake works out once and then reuses, in small tables that keep the latest answers
// (the polygons are visited tile by tile, so an answer is asked for again soon or never).
// Each vertex ends a ray from a light for every polygon near it, and neighbouring polygons
// share their vertices: the nearest blocker of a segment from a light to a vertex is kept.
// Polygons that share a vertex and a normal get the same answer at it from each light, and
// every light asks for the same polygons near a point: both are kept too. Lives for one
// HOLVA_PrecalcLightRect on its thread; the background and the lights stay as they are while
// it runs (the renderer holds the worker off only between polygons, and changes neither).
class RAY_MEMO {
 public:
  struct Near {  // a polygon near a point, with how many of its vertices are
    const BKG_POLY* poly;
    s32 vertices;
  };

  explicit RAY_MEMO(const BKG_GRID* g) : grid_(g), blockers_(kBlockerSlots), shares_(kShareSlots) {}

  const BKG_POLY* Blocker(const HOLVA_VEC3& from, const HOLVA_VEC3& to) {
    const KEY<6> k({from.x, from.y, from.z, to.x, to.y, to.z});
    BLOCKER& slot = blockers_[k.Hash() & (kBlockerSlots - 1)];
    if (!slot.used || !(slot.key == k)) {
      slot.key = k;
      slot.used = true;
      if (!boxes_) boxes_ = std::make_unique<LIGHT_RAY_BOXES>(grid_);  // laid out for the first ray
      slot.blocker = HOLVA_LightRayBlocker(from, to, boxes_.get());
    }
    return slot.blocker;
  }

  // The share of the light reaching the point on a polygon of the given normal; compute()
  // gives it the first time.
  template <class Compute>
  float Share(float x, float y, float z, const HOLVA_VEC3& normal, const HOLVA_VEC3& light, Compute&& compute) {
    const KEY<9> k({x, y, z, normal.x, normal.y, normal.z, light.x, light.y, light.z});
    SHARE& slot = shares_[k.Hash() & (kShareSlots - 1)];
    if (!slot.used || !(slot.key == k)) {
      slot.key = k;
      slot.used = true;
      slot.share = compute();
    }
    return slot.share;
  }

  // The polygons near the point that face the normal's way; find() lists them the first time.
  template <class Find>
  const std::vector<Near>& NearPolys(float x, float y, float z, const HOLVA_VEC3& normal, Find&& find) {
    const KEY<6> k({x, y, z, normal.x, normal.y, normal.z});
    for (POINT& m : points_)
      if (m.used && m.key == k) return m.near;
    POINT& m = points_[next_point_++ % kPoints];
    m.used = true;
    m.key = k;
    m.near.clear();
    find(&m.near);
    return m.near;
  }

 private:
  // Floats compared by their bits (the same bits give the same answer).
  template <int N>
  struct KEY {
    u32 bits[N] = {};
    KEY() = default;
    explicit KEY(const float (&f)[N]) { std::memcpy(bits, f, sizeof bits); }
    bool operator==(const KEY& o) const { return std::memcmp(bits, o.bits, sizeof bits) == 0; }
    size_t Hash() const {
      u64 h = 0x9E3779B97F4A7C15ull;
      for (u32 b : bits) h = (h ^ b) * 0xFF51AFD7ED558CCDull;
      return static_cast<size_t>(h ^ (h >> 29));
    }
  };
  struct BLOCKER {
    KEY<6> key;
    bool used = false;
    const BKG_POLY* blocker = nullptr;
  };
  struct SHARE {
    KEY<9> key;
    bool used = false;
    float share = 0;
  };
  struct POINT {
    KEY<6> key;
    bool used = false;
    std::vector<Near> near;
  };
  static constexpr size_t kBlockerSlots = 1u << 16;
  static constexpr size_t kShareSlots = 1u << 14;
  static constexpr size_t kPoints = 8;  // a polygon's vertices, twice over

  const BKG_GRID* grid_;
  std::unique_ptr<LIGHT_RAY_BOXES> boxes_;
  std::vector<BLOCKER> blockers_;
  std::vector<SHARE> shares_;
  POINT points_[kPoints];
  size_t next_point_ = 0;
};

thread_local RAY_MEMO* t_memo = nullptr;

// The polygons near the point that can shadow it, as HOLVA_LightRayBlocked takes them.
void FindNearPolys(const BKG_GRID* g, s32 tx, s32 tz, float x, float y, float z, const HOLVA_VEC3& normal,
                   std::vector<RAY_MEMO::Near>* out) {
  for (s32 j = tz - 2; j <= tz + 2; ++j) {
    for (s32 i = tx - 2; i <= tx + 2; ++i) {
      const BKG_TILE* t = &g->tiles[i + g->size_x * j];
      for (s32 p = 0; p < t->poly_count; ++p) {
        const BKG_POLY* q = &t->polys[p];
        if (q->type & (BKG_TRANSPARENT | BKG_WATER)) continue;
        const int n = BKG_VertexCount(q);
        s32 near = 0;
        for (int v = 0; v < n; ++v) near += Near(q->v[v], x, y, z) ? 1 : 0;
        if (near == 0 || HOLVA_VecDot(&normal, &q->nrml[0]) <= 0.0f) continue;
        out->push_back({q, near});
      }
    }
  }
}

}  // namespace

float HOLVA_LightRayBlocked(float x, float y, float z, const BKG_POLY* element, const LIGHT_RECORD* light) {
  const BKG_GRID* g = active_background;
  if (!g || !g->tiles) return 0.0f;
  s32 tx, tz;
  HOLVA_RoundToInt(x * g->inv_tile_size_x, &tx);
  HOLVA_RoundToInt(z * g->inv_tile_size_z, &tz);
  if (tx < 2 || tx > g->size_x - 3 || tz < 2 || tz > g->size_z - 3) return 0.0f;
  // Every vertex of a near polygon is tested from the light, once for each of its vertices
  // near the point; the polygon itself does not block the rays to its own vertices.
  auto share = [&](const std::vector<RAY_MEMO::Near>& near) {
    s32 total = 0, visible = 0;
    for (const RAY_MEMO::Near& e : near) {
      const BKG_POLY* q = e.poly;
      const int n = BKG_VertexCount(q);
      s32 seen = 0;
      for (int w = 0; w < n; ++w) {
        const HOLVA_VEC3 end{q->v[w].sx, q->v[w].sy, q->v[w].sz};
        const BKG_POLY* b = t_memo ? t_memo->Blocker(light->pos, end) : HOLVA_LightRayBlocker(light->pos, end);
        seen += (!b || b == q) ? 1 : 0;
      }
      total += n * e.vertices;
      visible += seen * e.vertices;
    }
    if (total == 0) return 1.0f;  // nothing near the point that could shadow it
    return static_cast<float>(visible) / static_cast<float>(total);
  };
  const HOLVA_VEC3& normal = element->nrml[0];
  if (!t_memo) {
    std::vector<RAY_MEMO::Near> near;
    FindNearPolys(g, tx, tz, x, y, z, normal, &near);
    return share(near);
  }
  return t_memo->Share(x, y, z, normal, light->pos, [&] {
    return share(t_memo->NearPolys(x, y, z, normal, [&](std::vector<RAY_MEMO::Near>* out) {
      FindNearPolys(g, tx, tz, x, y, z, normal, out);
    }));
  });
}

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
      for (int v = 0; v < 4; ++v) q->tv[v].color = q->v[v].color;
    }
}

u32 HOLVA_LightPolygon(BKG_POLY* poly, s32 flag) {
  if (poly->type & BKG_NO_STATIC_LIGHT) return 0;
  const std::vector<LIGHT_RECORD*> lights = BakingLights();
  return LightPolygonWith(poly, lights.data(), lights.size(), flag);
}

void HOLVA_PrecalcLightRect(s32 x0, s32 z0, s32 x1, s32 z1) {
  BKG_GRID* g = active_background;
  if (!g || !g->tiles) return;
  auto limit = [](s32 v, s32 size) { return v < 0 ? 0 : (v > size - 1 ? size - 1 : v); };
  x0 = limit(x0, g->size_x), x1 = limit(x1, g->size_x);
  z0 = limit(z0, g->size_z), z1 = limit(z1, g->size_z);
  if (StopAsked()) return;
  for (LIGHT_RECORD* l : static_lights) {
    if (!l) continue;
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
  light_worker.total.store(total);
  light_worker.progress.store(0);
  const std::vector<LIGHT_RECORD*> lights = BakingLights();
  const std::vector<std::vector<LIGHT_RECORD*>> columns = LightsByColumn(lights, g, x0, x1);
  RAY_MEMO memo(g);
  struct Scope {
    RAY_MEMO* before;
    ~Scope() { t_memo = before; }
  } scope{t_memo};
  t_memo = &memo;
  const float tx = g->tile_size_x;
  for (s32 z = z0; z <= z1; ++z) {
    for (s32 x = x0; x <= x1; ++x) {
      if (StopAsked()) return;
      while (light_worker.pause.load() && !StopAsked()) platform::clock::Sleep(1000);
      BKG_TILE* t = BKG_Tile(g, x, z);
      for (s32 p = 0; p < t->poly_count; ++p) {
        if (StopAsked()) return;
        platform::thread::MutexLock hold(worker_lock);
        light_worker.progress.fetch_add(1, std::memory_order_relaxed);
        BKG_POLY* poly = &t->polys[p];
        poly->type &= ~BKG_NO_STATIC_LIGHT;
        // A centre far outside its tile's column takes every light.
        const bool in_column =
            poly->center.x >= x * tx - kColumnMargin && poly->center.x <= (x + 1) * tx + kColumnMargin;
        const std::vector<LIGHT_RECORD*>& list = in_column ? columns[x - x0] : lights;
        LightPolygonWith(poly, list.data(), list.size(), 0);
      }
    }
  }
}

void HOLVA_RelightAround(float x, float, float z, s32 radius) {
  if (!active_background || !active_background->tiles) return;
  s32 b[4];
  RelightBounds(x, z, radius, b);
  HOLVA_LightHooks().start_precalc(b[0], b[1], b[2], b[3]);
}

void HOLVA_RelightAroundNow(float x, float, float z, s32 radius) {
  if (!active_background || !active_background->tiles) return;
  s32 b[4];
  RelightBounds(x, z, radius, b);
  HOLVA_PrecalcLightRect(b[0], b[1], b[2], b[3]);
}
