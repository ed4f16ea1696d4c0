// The pathfinder's search object: an A* search over navigation anchors with four kinds of
// search (move to an anchor, flee from a point, wander around, look for something near a
// point) and an optional cost for light, so that sneaking characters keep to the dark.
// The anchors and lights are not owned; a PathFinder is used by one thread at a time (the
// worker of the path queue, or the room-distance computation on the main thread).
#pragma once

#include <atomic>
#include <vector>

#include "engine/background/anchor.h"

// What the light cost reads of a static light.
struct PATH_LIGHT {
  bool exists = false;
  s32 status = 0;  // 0: switched off
  HOLVA_VEC3 pos{0, 0, 0};
  float fall_start = 0.0f, fall_end = 0.0f;
  float r = 0.0f, g = 0.0f, b = 0.0f;
  float intensity = 0.0f;
};

struct SEARCH_NODE {
  s32 anchor = 0;
  float g = 0.0f;  // cost so far
  float f = 0.0f;  // estimate
  s32 parent = -1;  // index into the search's node store
};

constexpr u32 PATH_LIGHT_AVOIDING = 0x1;  // search flag: add the light cost to every node

// The search generator: state = (state * 16807 + 91) mod 0x7fffffff in wrapping unsigned
// arithmetic; the new state is answered. Each PathFinder has a state of its own, seeded
// from the time when it is constructed, so searches on different threads share nothing;
// its wanders' other draws come from a second state of its own seeded with the first.
u32 HOLVA_PathRandom(u32* state);

class PathFinder {
 public:
  PathFinder(s32 anchor_count, const NAV_ANCHOR* anchors, s32 static_light_count, const PATH_LIGHT* const* static_lights,
             s32 dynamic_light_count, const void* dynamic_lights);
  PathFinder(const PathFinder&) = delete;
  PathFinder& operator=(const PathFinder&) = delete;

  void SetHeuristic(float value);  // clamped to [0, 0.5]
  void SetCylinder(float radius, float height);
  void Clear();

  // Each search returns false with *count 0 when it fails; on success the list (malloc'd,
  // start first, owned by the caller: free it) and then the count are written, the count
  // with release order so that a reader that acquires it sees the list.
  bool Move(u32 flags, s32 from, s32 to, s32* count, s16** list);
  bool Flee(u32 flags, s32 from, const HOLVA_VEC3& threat, float safe_distance, s32* count, s16** list);
  bool WanderAround(u32 flags, s32 from, float radius, s32* count, s16** list);
  bool LookFor(u32 flags, s32 from, const HOLVA_VEC3& point, float radius, s32* count, s16** list);

  float LightCost(s32 anchor) const;
  s32 NearestLinkedAnchor(const HOLVA_VEC3& point) const;  // -1 when no anchor has links

  float heuristic() const { return weight_; }
  // The search generator's state (tests fix it to get the same draws on every run).
  void SeedRandom(u32 state);
  // While the flag is set every search ends at once as failed (a stop of the worker does not
  // wait for a long search). Null: never.
  void SetCancel(const std::atomic<bool>* flag) { cancel_ = flag; }

  // Wander and look-for legs that fail (or come out empty) do not count as legs; after this
  // many such failures in one search it gives up with what it has.
  static constexpr s32 kMaxFailedLegs = 16;

 private:
  bool Usable(s32 anchor) const;
  // A* from `from`; the goal test and the estimate depend on the kind.
  enum class Kind { kMove, kFlee };
  bool Search(Kind kind, u32 flags, s32 from, s32 to, const HOLVA_VEC3& threat, float safe, std::vector<s16>* path);
  void Push(s32 anchor, float g, float f, s32 parent);

  float walker_radius_ = 0.0f;
  float walker_height_ = 0.0f;
  float weight_ = 0.5f;
  s32 anchor_count_;
  const NAV_ANCHOR* anchors_;
  s32 static_light_count_;
  const PATH_LIGHT* const* static_lights_;
  s32 dynamic_light_count_;
  const void* dynamic_lights_;
  const std::atomic<bool>* cancel_ = nullptr;
  u32 random_state_ = 43;
  u32 hop_state_ = 1;  // the wander's hops and the look-for's offsets (xorshift, never 0)

  // The open list is a binary heap of (f, order) over node indices, stale entries skipped;
  // per anchor: the open node (or -1) and whether it is closed, valid for the current search.
  std::vector<SEARCH_NODE> nodes_;
  struct OpenEntry {
    float f;
    u32 order;
    s32 node;
  };
  std::vector<OpenEntry> open_;
  std::vector<s32> open_node_;
  std::vector<u32> mark_;  // search number that last touched the anchor
  std::vector<u8> closed_;
  u32 search_ = 0;
  u32 order_ = 0;
};
