// Taking everything from a full 20 x 20 container of one-cell items (five kinds; made by a
// script, so that each piece that merges is released (argument 1), or placed by the level, so
// that it is only used up (argument 0)) into three bags nearly full of stacks of those kinds:
// every piece stacks. The container and bags are filled again outside the timing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "app/base/player_record.h"
#include "game/characters/inventory/inventory.h"
#include "game/characters/player/player_standins.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/table/objects.h"

namespace {

constexpr int kKinds = 5;

IO_RECORD* Item(int kind, s16 count, s16 stack_size, s32 spawned) {
  IO_RECORD* io = ORV_INTERACTIVE_AllocIO(1);
  io->object_flags |= IO_ITEM;
  io->kind_data = new ITEM_DATA{};
  char path[96];
  std::snprintf(path, sizeof path, "GRAPH\\OBJ3D\\INTERACTIVE\\ITEMS\\KIND%d\\KIND%d.PXO", kind, kind);
  ORV_INTERACTIVE_SetModelPath(io, path);
  io->footprint_width = io->footprint_height = 1;
  io->state_flags |= IO_STATE_INTERACTIVE;
  io->full_durability = io->durability = 100;
  io->spawned = spawned;
  std::snprintf(io->name_key, sizeof io->name_key, "[kind%d]", kind);
  IO_Item(io)->count = count;
  IO_Item(io)->stack_size = stack_size;
  return io;
}

void TakeAllIntoStacks(benchmark::State& state) {
  const s32 spawned = static_cast<s32>(state.range(0));
  ORV_INTERACTIVE_Init(600);
  IO_RECORD* chest = ORV_INTERACTIVE_AllocIO(1);
  chest->object_flags |= IO_FIX;
  chest->kind_data = new FIX_DATA{};
  ORV_INVENTORY_MakeContainer(chest, CONTAINER_CELLS_MAX, CONTAINER_CELLS_MAX);
  ORV_PLAYER_SetBagCount(BAG_COUNT_MAX);
  std::vector<IO_RECORD*> stacks;
  for (auto _ : state) {
    state.PauseTiming();
    ORV_INVENTORY_ClearPlayerBags();
    for (IO_RECORD* io : stacks) ORV_INTERACTIVE_ReleaseIO(io);
    stacks.clear();
    // What the last pass used up (level-placed pieces stay in the table) goes too.
    for (s32 i = 1; i < interactive_table.count; ++i)
      if (IO_RECORD* io = interactive_table.io[i]; io && io != chest) ORV_INTERACTIVE_ReleaseIO(io);
    // 140 of the 144 bag cells hold stacks of 10 with room for 90 more.
    for (int i = 0; i < 140; ++i) {
      IO_RECORD* s = Item(i % kKinds, 10, 100, 0);
      ORV_INVENTORY_PlayerInsert(s);
      stacks.push_back(s);
    }
    for (int x = 0; x < CONTAINER_CELLS_MAX; ++x)
      for (int y = 0; y < CONTAINER_CELLS_MAX; ++y) {
        IO_RECORD* io = Item((x + y) % kKinds, 1, 100, spawned);
        chest->container->cells[x][y] = BAG_CELL{io, 1};
      }
    inventory_state.shown_container = inventory_state.open_container = chest->container;
    state.ResumeTiming();
    ORV_INVENTORY_TakeAllFromContainer();
  }
  ORV_INVENTORY_ClearPlayerBags();
  ORV_INTERACTIVE_FreeAll();
}
BENCHMARK(TakeAllIntoStacks)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
