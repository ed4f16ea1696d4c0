// A small world for the characters' behaviour: the collision world with a floor over the
// whole grid, anchors put in by the test, characters with a few animations loaded, the
// frame at 50 ms, a camera above the middle seeing 10000 far, the treat zone's first entry the player's (left empty), and a pathfinder in the characters' place that answers at once over the
// anchors' links (or keeps the requests for the test to answer when it wants).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <vector>

#include "app/base/frame_times.h"
#include "app/math/camera.h"
#include "engine/background/anchor.h"
#include "engine/navigation/anchors.h"
#include "game/characters/npc/npc.h"
#include "game/characters/npc/npc_internal.h"
#include "game/objects/scripts/script_run.h"
#include "tests/game/characters/collision/collision_fixture.h"

class NpcWorld : public CollisionWorld {
 protected:
  struct Asked {
    IO_RECORD* io;
    s32 from, to;
    s32* count;
    s16** list;
  };
  static inline std::vector<Asked> asked;      // every request, in order
  static inline std::deque<Asked> waiting;     // the ones not answered yet (deferred mode)
  static inline bool deferred = false;         // keep requests instead of answering them
  static inline bool fail = false;             // answer every request with no path

  void SetUp() override {
    CollisionWorld::SetUp();
    floor_fixture::Floor(0, 0, 15, 15, 0);
    HOLVA_ComputeTilePolyLists();
    ORV_TREATZONE_AddIO(nullptr, 0, false);  // the player's entry comes first, as in the game
    saved_camera_ = active_camera;
    camera_ = HOLVA_DefaultCamera();
    camera_.transform.pos = {800, -200, 800};
    camera_.clip_depth = 10000;
    active_camera = &camera_;
    saved_delta_ = FrameDelta;
    FrameDelta = 50;
    saved_backend_ = NPC_PathBackend();
    asked.clear(), waiting.clear();
    deferred = fail = false;
    NPC_PathBackend() = {Submit, [] { return true; }};
    for (HVAnim& a : anim_) a.anim_time = 1000;
    for (int k = 0; k < kSlots; ++k) slot_[k].anims = {&anim_[k]}, slot_[k].alt_nb = 1;
  }
  void TearDown() override {
    for (Asked& a : waiting) Answer(a, 0);
    NPC_PathBackend() = {[](IO_RECORD*, s32, s32, s32*, s16**) { return false; }, [] { return false; }};
    NPC_TakePathAnswers();  // frees what is left
    NPC_PathBackend() = saved_backend_;
    for (s32 i = 0; i < interactive_table.count; ++i)
      if (IO_RECORD* io = interactive_table.io[i]) {
        for (ANIM_CACHE_SLOT*& a : io->animations) a = nullptr;
        for (ANIM_LAYER& l : io->layers) l = ANIM_LAYER{};
        ORV_NPC_ForgetPathRequests(io);
      }
    FrameDelta = saved_delta_;
    active_camera = saved_camera_;
    CollisionWorld::TearDown();
  }

  // The path over the links from one anchor to another, breadth first (start included).
  static std::vector<s16> Route(s32 from, s32 to) {
    const BKG_GRID* g = active_background;
    std::vector<s32> back(g->anchor_count, -1);
    std::deque<s32> open{from};
    back[from] = from;
    while (!open.empty()) {
      const s32 a = open.front();
      open.pop_front();
      if (a == to) break;
      for (s32 k = 0; k < g->anchors[a].link_count; ++k) {
        const s32 b = g->anchors[a].links[k];
        if (back[b] < 0) back[b] = a, open.push_back(b);
      }
    }
    if (back[to] < 0) return {};
    std::vector<s16> path;
    for (s32 a = to; a != from; a = back[a]) path.insert(path.begin(), static_cast<s16>(a));
    path.insert(path.begin(), static_cast<s16>(from));
    return path;
  }
  // Writes an answer the way the pathfinder does: the list, then the count.
  static void Answer(const Asked& a, s32 count, const std::vector<s16>& nodes = {}) {
    if (count > 0) {
      auto* list = static_cast<s16*>(std::malloc(sizeof(s16) * nodes.size()));
      std::copy(nodes.begin(), nodes.end(), list);
      *a.list = list;
    }
    std::atomic_ref<s32>(*a.count).store(count, std::memory_order_release);
  }
  static void AnswerWithRoute(const Asked& a) {
    const std::vector<s16> r = Route(a.from, a.to);
    Answer(a, static_cast<s32>(r.size()), r);
  }
  static bool Submit(IO_RECORD* io, s32 from, s32 to, s32* count, s16** list) {
    const Asked a{io, from, to, count, list};
    asked.push_back(a);
    if (deferred) waiting.push_back(a);
    else if (fail) Answer(a, 0);
    else AnswerWithRoute(a);
    return true;
  }

  // An anchor at (x, 0, z) a standard character fits on.
  s32 AddAnchor(float x, float z) {
    NAV_ANCHOR a;
    a.pos = {x, 0, z};
    a.radius = 60;
    a.height = -200;
    return HOLVA_AppendAnchor(grid_.get(), a);
  }
  void Link(s32 a, s32 b) {
    HOLVA_AddAnchorLink(grid_.get(), a, b);
    HOLVA_AddAnchorLink(grid_.get(), b, a);
  }
  // Anchors every 100 units along z = 800 from x = 300 to 1300 (clear of the grid's edge
  // tiles), each linked to the next `reach` on either side (with 2, four links in the middle:
  // shortcuts allowed; with 1, two: none).
  void AnchorLine(s32 reach = 2) {
    for (float x = 300; x <= 1300; x += 100) AddAnchor(x, 800);
    const s32 n = grid_->anchor_count;
    for (s32 i = 0; i < n; ++i)
      for (s32 j = i + 1; j <= std::min(n - 1, i + reach); ++j) Link(i, j);
  }

  // A character with WAIT, WALK, RUN, HIT, FIGHT_WAIT and FIGHT_WALK_FORWARD loaded.
  IO_RECORD* Walker(float x, float z) {
    IO_RECORD* io = Character(x, z);
    const char* names[kSlots] = {"WAIT", "WALK", "RUN", "HIT", "FIGHT_WAIT", "FIGHT_WALK_FORWARD"};
    for (int k = 0; k < kSlots; ++k) io->animations[ORV_SCRIPT_GetAnimNumber(names[k])] = &slot_[k];
    io->cast_state[0] = -1;
    IO_Npc(io)->path_flags = 0;
    return io;
  }
  ANIM_CACHE_SLOT* Slot(const char* name) { return NpcAnim(name); }
  ANIM_CACHE_SLOT* NpcAnim(const char* name) {
    const char* names[kSlots] = {"WAIT", "WALK", "RUN", "HIT", "FIGHT_WAIT", "FIGHT_WALK_FORWARD"};
    for (int k = 0; k < kSlots; ++k)
      if (std::string(names[k]) == name) return &slot_[k];
    return nullptr;
  }
  // One frame, with the walker's animation carrying it `step` units toward its target
  // position (what the walk's movement would do).
  static void Frame(IO_RECORD* walker = nullptr, float step = 0) {
    if (walker) {
      const float dx = walker->target_position.x - walker->position.x, dz = walker->target_position.z - walker->position.z;
      const float d = std::sqrt(dx * dx + dz * dz);
      walker->move = d > 0 ? HOLVA_VEC3{dx / d * std::min(step, d), 0, dz / d * std::min(step, d)} : HOLVA_VEC3{};
    }
    GameClock.game_time += FrameDelta;
    ORV_NPC_ManageAll();
  }
  // The events the object received, as "event:params" (custom events as 0).
  std::vector<std::string> EventsOf(const IO_RECORD* io) {
    std::vector<std::string> out;
    const std::string me = std::to_string(Index(io)) + "<-";
    for (const std::string& e : Events())
      if (e.rfind(me, 0) == 0) out.push_back(e.substr(e.find(':') + 1));
    return out;
  }

  static constexpr int kSlots = 6;
  HVAnim anim_[kSlots];
  ANIM_CACHE_SLOT slot_[kSlots];

 private:
  float saved_delta_ = 0;
  CAMERA_STATE camera_{};
  CAMERA_STATE* saved_camera_ = nullptr;
  NPC_PATH_BACKEND saved_backend_{};
};
