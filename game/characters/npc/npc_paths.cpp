// A character's path requests and the answers the pathfinder gives them, the anchors nearest
// a point, the shortcuts along a path, and the distances at which a target counts as reached.
//
// Every request carries its own number and its own answer box, kept here: the pathfinder
// writes into the box, never into the character, and the character takes only the answer to
// the request it waits for. An answer to an older request (replaced while it was solved) is
// freed and ignored, so a late answer never becomes the new path. What the pathfinder reads
// of a character is a copy made when it asked, guarded by its own mutex.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "app/math/camera.h"
#include "engine/background/background.h"
#include "engine/navigation/path_queue.h"
#include "game/characters/collision/collision.h"
#include "game/characters/npc/npc.h"
#include "game/characters/npc/npc_internal.h"
#include "game/objects/table/io_record.h"
#include "game/objects/treat_zone/object_draw.h"
#include "game/objects/lifecycle/object_snap.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script_events.h"
#include "platform/capture/capture.h"
#include "platform/clock/clock.h"
#include "platform/thread/thread.h"

namespace {

// One request's answer, written by the pathfinder (list first, then the count with release
// order) and read here with acquire order.
struct PATH_ANSWER {
  s32 count = -1;
  s16* list = nullptr;
  u32 request = 0;            // the request's number
  IO_RECORD* owner = nullptr;
};

std::vector<PATH_ANSWER*> answers;  // main thread only
u32 last_request = 0;

platform::thread::Mutex snapshot_mutex;
std::unordered_map<const IO_RECORD*, PATH_CHARACTER> snapshots;  // guarded by snapshot_mutex

NPC_PATH_BACKEND backend{
    [](IO_RECORD* io, s32 from, s32 to, s32* count_out, s16** list_out) {
      return HOLVA_PathQueueAdd(1, from, to, count_out, io, list_out);
    },
    [] { return HOLVA_PathQueueRunning(); }};

void Snapshot(IO_RECORD* io, const NPC_DATA* npc) {
  PATH_CHARACTER c;
  c.behaviour = static_cast<u32>(npc->behavior);
  c.behaviour_distance = npc->behavior_param;
  c.position = io->position;
  c.target_position = io->target_position;
  c.radius = ORV_COLLISION_GetIOCylinderRadius(io);
  c.height = ORV_COLLISION_GetIOCylinderHeight(io);
  std::lock_guard<platform::thread::Mutex> lock(snapshot_mutex);
  snapshots[io] = c;
}

// Queues a request from one anchor to another: the character waits for it (pending, count
// -1, no nodes). False when the pathfinder refused it.
bool Request(IO_RECORD* io, NPC_DATA* npc, s32 from, s32 to) {
  std::free(npc->path_nodes);
  npc->path_nodes = nullptr;
  npc->path_node_count = -1;
  npc->current_node = 0;
  npc->pathfinder_busy = 1;
  npc->path_request = ++last_request ? last_request : ++last_request;  // 0 means none
  Snapshot(io, npc);
  auto* a = new PATH_ANSWER{-1, nullptr, npc->path_request, io};
  if (!backend.submit(io, from, to, &a->count, &a->list)) {
    delete a;
    npc->pathfinder_busy = 0;
    npc->path_request = 0;
    return false;
  }
  answers.push_back(a);
  return true;
}

void DropPath(NPC_DATA* npc) {
  std::free(npc->path_nodes);
  npc->path_nodes = nullptr;
  npc->path_node_count = -1;
  npc->current_node = 0;
  npc->path_target = -2;
}

bool UsableAnchor(const NAV_ANCHOR& a, const COLLISION_CYLINDER* cyl) {
  return a.link_count > 0 && !(a.flags & NAV_ANCHOR_BLOCKED) && a.radius >= cyl->radius && a.height <= cyl->height;
}

s32 Nearest(const HOLVA_VEC3* p, const COLLISION_CYLINDER* cyl, s32 except) {
  const BKG_GRID* g = active_background;
  if (!g || !g->anchors) return -1;
  s32 best = -1;
  float best_d = 1e8f;
  for (s32 i = 0; i < g->anchor_count; ++i) {
    if (i == except || !UsableAnchor(g->anchors[i], cyl)) continue;
    const float d = HOLVA_FastDistance(p, &g->anchors[i].pos);
    if (d < best_d) best_d = d, best = i;
  }
  return best;
}

const NAV_ANCHOR* Anchor(s32 i) {
  const BKG_GRID* g = active_background;
  return g && g->anchors && i >= 0 && i < g->anchor_count ? &g->anchors[i] : nullptr;
}

float HorizontalDistance(const HOLVA_VEC3& a, const HOLVA_VEC3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

float CameraDistance(const IO_RECORD* io) { return HOLVA_Distance(&active_camera->transform.pos, &io->position); }

// A cylinder move of the object from its position to the point; true when it ended normally
// within `within` of the point.
bool StraightMove(IO_RECORD* io, const HOLVA_VEC3& to, u32 flags, float within) {
  IO_PHYSICS_BLOCK block = io->physics;
  ORV_COLLISION_GetIOCylinder(io, &block.cyl);
  block.start = io->position;
  block.target = to;
  if (!ORV_COLLISION_MoveCylinder(&block, io, 40.0f, flags)) return false;
  return HOLVA_Distance(&block.cyl.origin, &to) < within;
}

}  // namespace

NPC_PATH_BACKEND& NPC_PathBackend() { return backend; }

namespace {

// Whether a character's newest request is still unanswered (older ones are dropped when they
// come, so they are not waited for).
bool NewestUnanswered() {
  std::unordered_map<const IO_RECORD*, const PATH_ANSWER*> newest;
  for (const PATH_ANSWER* a : answers)
    if (const PATH_ANSWER*& n = newest[a->owner]; !n || n->request < a->request) n = a;
  for (const auto& [owner, a] : newest)
    if (std::atomic_ref<s32>(const_cast<PATH_ANSWER*>(a)->count).load(std::memory_order_acquire) == -1) return true;
  return false;
}

}  // namespace

void NPC_TakePathAnswers() {
  const bool running = backend.running();
  // On the fixed frame step, or on a clock stepped by hand, a run gives the same frames every
  // time: the answers owed are waited for (two seconds at most), so no frame depends on the
  // pathfinder thread's speed.
  if (running && (platform::capture::FixedStep() || platform::clock::IsManualTime()))
    for (int waited = 0; waited < 2000 && NewestUnanswered(); ++waited) platform::clock::Sleep(1);
  // Every request the queue holds is answered once (one replaced in the queue is answered as
  // failed), though not always in the order it was made: a later request may go ahead of an
  // earlier one. So a box is kept until its own answer came, even when a newer request of the
  // same character was answered first: the pathfinder may still write into it.
  size_t kept = 0;
  for (PATH_ANSWER* a : answers) {
    s32 count = std::atomic_ref<s32>(a->count).load(std::memory_order_acquire);
    if (count == -1 && running) {
      answers[kept++] = a;
      continue;
    }
    if (count == -1) count = 0;  // nobody is left to answer it: it failed
    NPC_DATA* npc = a->owner ? IO_Npc(a->owner) : nullptr;
    if (npc && npc->pathfinder_busy && npc->path_request == a->request) {
      std::free(npc->path_nodes);
      npc->path_nodes = count > 0 ? a->list : nullptr;
      if (count <= 0) std::free(a->list);
      npc->path_node_count = std::max(0, count);
    } else {
      std::free(a->list);  // a late answer to a replaced request
    }
    delete a;
  }
  answers.resize(kept);
}

s32 NPC_PendingAnswerCount() { return static_cast<s32>(answers.size()); }

void ORV_NPC_ForgetPathRequests(IO_RECORD* io) {
  size_t kept = 0;
  for (PATH_ANSWER* a : answers) {
    if (a->owner != io) {
      answers[kept++] = a;
      continue;
    }
    std::free(a->list);  // the pathfinder has let go of it: nothing writes here any more
    delete a;
  }
  answers.resize(kept);
  if (NPC_DATA* npc = IO_Npc(io)) npc->path_request = 0;
  std::lock_guard<platform::thread::Mutex> lock(snapshot_mutex);
  snapshots.erase(io);
}

bool ORV_NPC_PathCharacter(IO_RECORD* io, PATH_CHARACTER* out) {
  std::lock_guard<platform::thread::Mutex> lock(snapshot_mutex);
  const auto it = snapshots.find(io);
  if (it == snapshots.end()) return false;
  *out = it->second;
  return true;
}

void ORV_NPC_FreePathList(IO_RECORD* io) {
  if (NPC_DATA* npc = IO_Npc(io)) {
    std::free(npc->path_nodes);
    npc->path_nodes = nullptr;
    npc->path_node_count = -1;
    npc->current_node = 0;
  }
}

s32 ORV_NPC_NearestAnchor(const HOLVA_VEC3* point, const COLLISION_CYLINDER* cylinder) {
  return Nearest(point, cylinder, -1);
}

s32 ORV_NPC_NearestAnchorAhead(float angle, const HOLVA_VEC3* point, const COLLISION_CYLINDER* cylinder) {
  const float a = angle * HOLVA_DEG2RAD;
  const HOLVA_VEC3 ahead{point->x - std::sin(a) * 50.0f, point->y, point->z + std::cos(a) * 50.0f};
  return Nearest(&ahead, cylinder, -1);
}

s32 ORV_NPC_NearestAnchorExcept(const HOLVA_VEC3* point, const COLLISION_CYLINDER* cylinder, s32 anchor) {
  return Nearest(point, cylinder, anchor);
}

s32 ORV_NPC_MoveToTarget(IO_RECORD* io, s32 target) {
  NPC_DATA* npc = IO_Npc(io);
  if (!npc) return 0;
  io->physics.start = io->position;
  if (!(io->object_flags & IO_NOT_PHYSICAL) && !ORV_INTERACTIVE_SnapToFloor(io)) {
    npc->path_target = -2;
    return 0;
  }
  const s32 b = npc->behavior;
  if (b & BEHAVIOUR_FRIENDLY) {
    io->target = target;
    npc->pathfinder_busy = 0;
    return 0;
  }
  DropPath(npc);
  const s32 self = ORV_INTERACTIVE_GetIndex(io);
  const bool wander = b & BEHAVIOUR_WANDER_AROUND, flee = b & BEHAVIOUR_FLEE, home = b & BEHAVIOUR_GO_HOME;
  HOLVA_VEC3 goal;
  if (wander) {
    goal = {io->position.x + 1000.0f, io->position.y, io->position.z + 1000.0f};
  } else if (target < 0 || home) {
    target = self;
    goal = home ? io->initial_position : io->position;
  } else {
    if (target == self) return 0;
    if (target != io->target) npc->reached_target = 0;
    const IO_RECORD* t = ORV_INTERACTIVE_Get(target);
    goal = t ? t->position : io->position;
    if (CameraDistance(io) < active_camera->clip_depth * 0.5f && std::fabs(goal.y - io->position.y) < 50.0f &&
        HOLVA_Distance(&goal, &io->position) < 520.0f && (b & BEHAVIOUR_MOVE_TO) &&
        !(b & (BEHAVIOUR_FLEE | BEHAVIOUR_SNEAK)) && StraightMove(io, goal, 0x4060, 100.0f))
      return 0;
  }
  io->target = target;
  npc->path_target = target;
  COLLISION_CYLINDER cyl;
  ORV_COLLISION_GetIOCylinder(io, &cyl);
  const s32 from = (wander || flee) ? Nearest(&io->position, &cyl, -1)
                                    : ORV_NPC_NearestAnchorAhead(io->angles.y, &io->position, &cyl);
  const s32 to = flee ? Nearest(&goal, &cyl, from) : wander ? from : Nearest(&goal, &cyl, -1);
  bool failed = from < 0 || to < 0;
  if (!failed) {
    const NAV_ANCHOR* fa = Anchor(from);
    const NAV_ANCHOR* ta = Anchor(to);
    if (!wander && !flee) {
      if (from == to) return 1;
      if (HOLVA_Distance(&fa->pos, &io->position) >= 200.0f) failed = true;
      else if (HOLVA_Distance(&fa->pos, &ta->pos) < 200.0f) return 0;
      else if (HOLVA_Distance(&goal, &ta->pos) >= 200.0f) failed = true;
    }
  }
  if (!failed) {
    if (wander) npc->path_target = -2;
    if (Request(io, npc, from, to)) return 1;
  }
  DropPath(npc);
  npc->path_node_count = -2;
  if (!(npc->path_flags & 0x1)) NPC_Send(io, nullptr, SM_PATHFINDER_FAILURE, "");
  return 0;
}

s32 ORV_NPC_PathShortcut(IO_RECORD* io) {
  const NPC_DATA* npc = IO_Npc(io);
  if (!npc || (npc->behavior & BEHAVIOUR_WANDER_AROUND) || !npc->path_nodes || npc->path_node_count <= 0) return 0;
  const float far = active_camera->clip_depth;
  const float cam = CameraDistance(io);
  if (!(cam < far * 0.5f)) return 0;
  const s32 c = npc->current_node, n = npc->path_node_count;
  for (s32 k = cam < far * 0.25f ? 6 : 5; k >= 2; --k) {
    if (c + k > n - 2) continue;
    float links = 0;
    for (s32 j = 1; j <= k; ++j) {
      const NAV_ANCHOR* a = Anchor(npc->path_nodes[c + j]);
      links += a ? a->link_count : 0;
    }
    const NAV_ANCHOR* node = Anchor(npc->path_nodes[c + k]);
    if (!node || links / static_cast<float>(k) <= 3.5f || std::fabs(node->pos.y - io->position.y) > 60.0f) continue;
    const HOLVA_VEC3 above{node->pos.x, node->pos.y - 60.0f, node->pos.z};
    IO_PHYSICS_BLOCK block = io->physics;
    ORV_COLLISION_GetIOCylinder(io, &block.cyl);
    block.start = io->position;
    block.target = above;
    const bool there = HOLVA_Distance(&io->position, &above) < 1.0f;
    if ((there || ORV_COLLISION_MoveCylinder(&block, io, 40.0f, 0x60)) &&
        HorizontalDistance(there ? io->position : block.cyl.origin, node->pos) < 30.0f)
      return k;
  }
  return 0;
}

void ORV_NPC_ReachDistance(IO_RECORD* io, s32 target, float* out) {
  const NPC_DATA* npc = IO_Npc(io);
  const float stuck = npc ? npc->stuck_counter : 0.0f;
  const IO_RECORD* t = ORV_INTERACTIVE_Get(target);
  float d = 30.0f;
  if (t && io) {
    auto radius = [](const IO_RECORD* o) {
      if (o->object_flags & IO_NO_COLLISIONS) return 0.0f;
      return std::max(o->physics.cyl.radius, ORV_COLLISION_GetIOCylinderRadius(o));
    };
    d = std::max(0.0f, radius(io) + radius(t) + 5.0f);
    if (t->object_flags & IO_FIX) d += 100.0f;
    if (t->kind_data) d += 20.0f;
    if (io->target == 0) d += 10.0f;
    if (npc) {
      if (npc->behavior & BEHAVIOUR_FIGHT) d += 0.7f * npc->reach;
      if ((npc->behavior & (BEHAVIOUR_DISTANT | BEHAVIOUR_MAGIC)) || io->cast_state[0] >= 0) d += 300.0f;
    }
    if (t->object_flags & IO_MARKER) d = 0.1f * stuck + 21.0f;
  }
  *out = d + 0.1f * stuck;
}

float ORV_NPC_DistanceToTarget(IO_RECORD* io) {
  const NPC_DATA* npc = IO_Npc(io);
  const IO_RECORD* t = ORV_INTERACTIVE_Get(npc ? npc->path_target : io ? io->target : -1);
  if (!t || !io) return 1e8f;
  if (npc && (npc->behavior & BEHAVIOUR_GO_HOME)) return HOLVA_Distance(&io->position, &io->initial_position);
  return HOLVA_Distance(&io->position, &t->position);
}
