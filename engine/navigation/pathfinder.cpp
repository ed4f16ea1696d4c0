// The A* search over the anchors and the four kinds of search built on it.
#include "engine/navigation/pathfinder.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "platform/clock/clock.h"

namespace {

// An anchor 20 short of the safe distance gets 2600 added to its cost so far, so the search
// strongly prefers anchors farther from the threat.
constexpr float kFleeWeight = 130.0f;      // how strongly a flee is drawn out of the threat's reach
constexpr float kLightCostScale = 300.0f;  // a light's full cost per unit of intensity
constexpr float kShortestWander = 110.0f;  // radii up to this give the one-anchor path

// A draw in [0, 1) from the finder's own xorshift state: the searches run on the pathfinder
// thread, and a draw from the game's shared sequence there would interleave with the game
// thread's draws differently in every run.
float Rand01(u32* state) {
  u32 x = *state;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  *state = x;
  // The upper 24 bits fit a float exactly, so the largest result is 16777215/16777216 and 1 is
  // never returned.
  return static_cast<float>(x >> 8) * (1.0f / 16777216.0f);
}

// A non-zero xorshift state for a seed.
u32 HopSeed(u32 seed) { return seed * 2654435761u | 1u; }

// The list (malloc'd) and then its length, published with release order. A list still in the
// record was an earlier answer its requester never took (a second request answered after the
// first): it is freed, so a requester that frees its list sets the pointer to null.
bool Publish(const std::vector<s16>& path, s32* count, s16** list) {
  // At least one element is asked for, so a null answer means that memory ran out, not that the
  // path is empty.
  s16* out = static_cast<s16*>(std::malloc(sizeof(s16) * std::max<size_t>(path.size(), 1)));
  if (!out) {
    std::atomic_ref<s32>(*count).store(0, std::memory_order_release);
    return false;
  }
  std::copy(path.begin(), path.end(), out);
  std::free(*list);
  *list = out;
  std::atomic_ref<s32>(*count).store(static_cast<s32>(path.size()), std::memory_order_release);
  return true;
}

// The list pointer is left as it was, so after a failure the caller must go by the count, not by
// the pointer.
bool Fail(s32* count) {
  if (count) std::atomic_ref<s32>(*count).store(0, std::memory_order_release);
  return false;
}

}  // namespace

void PathFinder::SeedRandom(u32 state) {
  random_state_ = state;
  hop_state_ = HopSeed(state);
}

u32 HOLVA_PathRandom(u32* state) {
  *state = (*state * 16807u + 91u) % 0x7fffffffu;
  return *state;
}

PathFinder::PathFinder(s32 anchor_count, const NAV_ANCHOR* anchors, s32 static_light_count,
                       const PATH_LIGHT* const* static_lights, s32 dynamic_light_count, const void* dynamic_lights)
    : anchor_count_(anchors ? std::max(anchor_count, 0) : 0),
      anchors_(anchors),
      static_light_count_(static_lights ? std::max(static_light_count, 0) : 0),
      static_lights_(static_lights),
      dynamic_light_count_(dynamic_light_count),
      dynamic_lights_(dynamic_lights) {
  const u32 seconds = static_cast<u32>(platform::clock::Counter() / platform::clock::CounterFrequency());
  random_state_ = (seconds * 16807u + 91u) % 0x7fffffffu;
  hop_state_ = HopSeed(random_state_);
  // The per-anchor arrays are sized once for the finder's life. Marks of 0 count as stale, because
  // Search raises search_ to at least 1 before it compares them.
  open_node_.assign(static_cast<size_t>(anchor_count_), -1);
  mark_.assign(static_cast<size_t>(anchor_count_), 0);
  closed_.assign(static_cast<size_t>(anchor_count_), 0);
}

// At 0.5 a move's estimate is half of cost plus distance, which orders nodes as plain A* does.
// Smaller values lean toward the straight distance to the goal, and 0 ignores the cost so far.
void PathFinder::SetHeuristic(float value) { weight_ = value >= 0.5f ? 0.5f : (value < 0.0f ? 0.0f : value); }

void PathFinder::SetCylinder(float radius, float height) {
  walker_radius_ = radius;
  walker_height_ = height;
}

void PathFinder::Clear() {
  nodes_.clear();
  open_.clear();
}

// Tested on neighbours during a search and on wander hops, but not on the start, so a walker
// standing on an unusable anchor can still leave it.
bool PathFinder::Usable(s32 a) const {
  const NAV_ANCHOR& n = anchors_[a];
  return !(n.flags & NAV_ANCHOR_BLOCKED) && n.height <= walker_height_ && n.radius >= walker_radius_;
}

float PathFinder::LightCost(s32 anchor) const {
  float cost = 0.0f;
  const HOLVA_VEC3& p = anchors_[anchor].pos;
  for (s32 i = 0; i < static_light_count_; ++i) {
    const PATH_LIGHT* l = static_lights_[i];
    if (!l || !l->exists || !l->status) continue;
    const float d = HOLVA_FastDistance(&l->pos, &p);
    if (d > l->fall_end) continue;
    const float c = (l->r + l->g + l->b) / 3.0f * l->intensity * kLightCostScale;
    // Full cost up to fall_start, then a linear drop to zero at fall_end: with c 300, fall_start
    // 100 and fall_end 300, a distance of 200 costs 150. The division is reached only when d lies
    // above fall_start and not above fall_end, so the divisor is positive.
    cost += d <= l->fall_start ? c : c * (l->fall_end - d) / (l->fall_end - l->fall_start);
  }
  return cost;
}

s32 PathFinder::NearestLinkedAnchor(const HOLVA_VEC3& point) const {
  s32 best = -1;
  float best_d = 0.0f;
  for (s32 i = 0; i < anchor_count_; ++i) {
    if (anchors_[i].link_count <= 0) continue;
    const float d = HOLVA_FastDistance(&anchors_[i].pos, &point);
    if (best < 0 || d < best_d) best = i, best_d = d;
  }
  return best;
}

void PathFinder::Push(s32 anchor, float g, float f, s32 parent) {
  const s32 index = static_cast<s32>(nodes_.size());
  nodes_.push_back({anchor, g, f, parent});
  open_node_[anchor] = index;
  open_.push_back({f, order_++, index});
  // The standard heap keeps the largest entry on top, so the comparison is reversed to bring out
  // the lowest f and, among equals, the earliest push. Search pops with the same ordering in its
  // own lambda; the two must be changed together.
  std::push_heap(open_.begin(), open_.end(), [](const OpenEntry& a, const OpenEntry& b) {
    return a.f > b.f || (a.f == b.f && a.order > b.order);
  });
}

bool PathFinder::Search(Kind kind, u32 flags, s32 from, s32 to, const HOLVA_VEC3& threat, float safe,
                        std::vector<s16>* path) {
  Clear();
  // A new search number makes the marks of earlier searches stale at once; touch then resets an
  // anchor on first contact, which saves clearing the arrays for each search.
  if (++search_ == 0) {  // the marks wrapped: start them again
    std::fill(mark_.begin(), mark_.end(), 0);
    search_ = 1;
  }
  order_ = 0;
  auto touch = [&](s32 a) {
    if (mark_[a] != search_) mark_[a] = search_, open_node_[a] = -1, closed_[a] = 0;
  };
  const bool light = flags & PATH_LIGHT_AVOIDING;
  const HOLVA_VEC3* goal = kind == Kind::kMove ? &anchors_[to].pos : nullptr;
  auto estimate = [&](s32 a, float g) {
    if (kind == Kind::kMove) return (1.0f - weight_) * HOLVA_FastDistance(&anchors_[a].pos, goal) + weight_ * g;
    const float short_by = safe - HOLVA_FastDistance(&anchors_[a].pos, &threat);
    return short_by > 0.0f ? g + kFleeWeight * short_by : g;
  };
  touch(from);
  const float g0 = light ? LightCost(from) : 0.0f;
  float f0;
  if (kind == Kind::kMove) {
    f0 = HOLVA_FastDistance(&anchors_[from].pos, goal);
  } else {
    const float short_by = safe - HOLVA_FastDistance(&anchors_[from].pos, &threat);
    f0 = short_by > 0.0f ? g0 + short_by : g0;
  }
  Push(from, g0, f0, -1);
  const auto later = [](const OpenEntry& a, const OpenEntry& b) {
    return a.f > b.f || (a.f == b.f && a.order > b.order);
  };
  while (!open_.empty()) {
    if (cancel_ && cancel_->load(std::memory_order_relaxed)) break;
    std::pop_heap(open_.begin(), open_.end(), later);
    const s32 index = open_.back().node;
    open_.pop_back();
    // Copied, because Push in the loop below can reallocate nodes_ while node.g is still needed.
    const SEARCH_NODE node = nodes_[index];
    if (open_node_[node.anchor] != index) continue;  // removed by a cheaper node
    open_node_[node.anchor] = -1;
    closed_[node.anchor] = 1;
    const bool reached = kind == Kind::kMove ? node.anchor == to
                                             : HOLVA_FastDistance(&anchors_[node.anchor].pos, &threat) >= safe;
    if (reached) {
      path->clear();
      // Parents lead from the reached node back to the start, whose parent is -1, so the list is
      // built backwards and then reversed.
      for (s32 i = index; i >= 0; i = nodes_[i].parent) path->push_back(static_cast<s16>(nodes_[i].anchor));
      std::reverse(path->begin(), path->end());
      Clear();
      return true;
    }
    const NAV_ANCHOR& a = anchors_[node.anchor];
    for (s32 k = 0; k < a.link_count; ++k) {
      const s32 nb = a.links[k];
      if (nb < 0 || nb >= anchor_count_ || !Usable(nb)) continue;
      const float g = HOLVA_FastDistance(&anchors_[nb].pos, &a.pos) + node.g + (light ? LightCost(nb) : 0.0f);
      touch(nb);
      // A closed anchor is not reopened even by a cheaper way, so each anchor is expanded at most
      // once per search.
      if (closed_[nb]) continue;
      if (open_node_[nb] >= 0) {
        // On equal cost the newer node replaces the older one. The old heap entry stays behind and
        // is dropped when popped, because open_node_ no longer names it.
        if (nodes_[open_node_[nb]].g < g) continue;
        open_node_[nb] = -1;  // the dearer open node goes
      }
      Push(nb, g, estimate(nb, g), index);
    }
  }
  Clear();
  return false;
}

bool PathFinder::Move(u32 flags, s32 from, s32 to, s32* count, s16** list) {
  Clear();
  if (!count || !list) return false;
  if (from < 0 || to < 0 || from >= anchor_count_ || to >= anchor_count_) return Fail(count);
  std::vector<s16> path;
  if (from == to) return Publish({static_cast<s16>(to)}, count, list);
  if (!Search(Kind::kMove, flags, from, to, {0, 0, 0}, 0.0f, &path)) return Fail(count);
  return Publish(path, count, list);
}

bool PathFinder::Flee(u32 flags, s32 from, const HOLVA_VEC3& threat, float safe_distance, s32* count, s16** list) {
  Clear();
  if (!count || !list) return false;
  if (from < 0 || from >= anchor_count_) return Fail(count);
  if (HOLVA_FastDistance(&anchors_[from].pos, &threat) >= safe_distance)
    return Publish({static_cast<s16>(from)}, count, list);
  std::vector<s16> path;
  if (!Search(Kind::kFlee, flags, from, -1, threat, safe_distance, &path)) return Fail(count);
  return Publish(path, count, list);
}

bool PathFinder::WanderAround(u32 flags, s32 from, float radius, s32* count, s16** list) {
  Clear();
  if (!count || !list) return false;
  if (from < 0 || from >= anchor_count_ || anchors_[from].link_count <= 0) return Fail(count);
  if (radius <= kShortestWander) return Publish({static_cast<s16>(from)}, count, list);
  const s32 legs = static_cast<s32>(HOLVA_PathRandom(&random_state_) % 5) + 5;
  std::vector<s16> result, leg;
  s32 start = from, failures = 0;
  for (s32 done = 0; done < legs && failures < kMaxFailedLegs;) {
    // A cancelled Search looks like any failed leg; without this check the loop would go on trying
    // legs and could publish what it had gathered so far.
    if (cancel_ && cancel_->load(std::memory_order_relaxed)) return Fail(count);
    // A random walk from the origin, each hop taking the first of up to four random links
    // that is usable and has links of its own.
    s32 at = from;
    // A radius of 500 gives a draw below 10, so 0 to 9 hops. With 0 hops the walk stays at the
    // origin and the leg leads back there.
    const s32 hops = static_cast<s32>(Rand01(&hop_state_) * radius * 0.02f);
    for (s32 h = 0; h < hops; ++h) {
      const NAV_ANCHOR& a = anchors_[at];
      if (a.link_count <= 0) break;
      // If all four draws miss, the walk stays where it is for this hop and the next hop draws
      // again.
      for (int tries = 0; tries < 4; ++tries) {
        s32 pick = static_cast<s32>(Rand01(&hop_state_) * static_cast<float>(a.link_count));
        if (pick >= a.link_count) pick = a.link_count - 1;
        const s32 nb = a.links[pick];
        if (nb >= 0 && nb < anchor_count_ && Usable(nb) && anchors_[nb].link_count > 0) {
          at = nb;
          break;
        }
      }
    }
    if ((start == at ? (leg = {static_cast<s16>(at)}, true) : Search(Kind::kMove, flags, start, at, {0, 0, 0}, 0, &leg)) &&
        !leg.empty()) {
      // Both ends of a leg are kept, so a joint appears twice: 3 5 8 followed by 8 2 gives 3 5 8 8
      // 2.
      result.insert(result.end(), leg.begin(), leg.end());
      ++done;
    } else {
      ++failures;
    }
    start = at;
  }
  if (result.empty()) return Fail(count);
  // A last leg closes the round at the origin; if no way back is found, the whole wander fails.
  const s32 last = result.back();
  if (last != from) {
    if (!Search(Kind::kMove, flags, last, from, {0, 0, 0}, 0, &leg)) return Fail(count);
  } else {
    leg = {static_cast<s16>(from)};
  }
  result.insert(result.end(), leg.begin(), leg.end());
  return Publish(result, count, list);
}

bool PathFinder::LookFor(u32 flags, s32 from, const HOLVA_VEC3& point, float radius, s32* count, s16** list) {
  Clear();
  if (!count || !list) return false;
  if (from < 0 || from >= anchor_count_) return Fail(count);
  if (radius <= kShortestWander) return Publish({static_cast<s16>(from)}, count, list);
  // The offsets below are taken around this anchor, not around the point itself. Its existence
  // also guarantees that the later lookups find an anchor.
  const s32 centre = NearestLinkedAnchor(point);
  if (centre < 0) return Fail(count);
  const s32 legs = static_cast<s32>(HOLVA_PathRandom(&random_state_) % 5) + 5;
  std::vector<s16> result, leg;
  s32 start = from, failures = 0;
  for (s32 done = 0; done < legs && failures < kMaxFailedLegs;) {
    if (cancel_ && cancel_->load(std::memory_order_relaxed)) return Fail(count);
    const HOLVA_VEC3& c = anchors_[centre].pos;
    // A draw of 0.25 with radius 200 gives an offset of 100. Each axis is drawn on its own, so the
    // goals come from a cube around the centre and are then moved to the nearest linked anchor.
    const float ox = radius * (1.0f - 2.0f * Rand01(&hop_state_));
    const float oy = radius * (1.0f - 2.0f * Rand01(&hop_state_));
    const float oz = radius * (1.0f - 2.0f * Rand01(&hop_state_));
    const s32 goal = NearestLinkedAnchor({c.x + ox, c.y + oy, c.z + oz});
    const bool found =
        start == goal ? (leg = {static_cast<s16>(goal)}, true) : Search(Kind::kMove, flags, start, goal, {0, 0, 0}, 0, &leg);
    if (found && leg.size() == 1 && result.empty()) return Fail(count);  // the first leg goes nowhere
    // Once the result has begun, a one-anchor leg counts as a failure, so repeated picks of the
    // same goal still bring the loop to its end.
    if (found && leg.size() > 1) {
      // The last anchor is left out because the next leg starts with it: 4 7 9 adds only 4 7. The
      // goal of the final leg is therefore not appended.
      result.insert(result.end(), leg.begin(), leg.end() - 1);
      ++done;
    } else {
      ++failures;
    }
    start = goal;
  }
  if (result.empty()) return Fail(count);
  return Publish(result, count, list);
}
