// Zones and the zone pass on arbitrary paths: up to 6 paths of up to 16 pathways with
// arbitrary offsets, flags, times and heights (zero, negative and huge among them), up to 40
// items and characters at arbitrary positions and presences, the player anywhere, frames of
// any length. After every pass each object's zone and the player's are paths of the list
// (or none), the cursor lies among the object slots, the atmosphere the zones asked for holds
// no NaN, and the positions along the paths are finite with an answer the path can give.
//
// The input, read in order (missing bytes read as 0): the path count, each path (pathway
// count, height, flags, origin, then each pathway's offset, flags and time), the object
// count, each object (kind, presence, position), then passes until the input ends (frame
// time, the player's position, and a byte moving one object).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/base/frame_times.h"
#include "app/base/player_record.h"
#include "engine/render/atmosphere.h"
#include "game/characters/paths/path_editor.h"
#include "game/characters/paths/paths.h"
#include "game/characters/paths/zones.h"
#include "game/objects/table/io_record.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/table/objects.h"
#include "platform/base/log.h"
#include "platform/window/msgbox.h"

namespace {

struct Reader {
  const uint8_t* data;
  size_t size, at = 0;
  bool More() const { return at < size; }
  uint8_t Byte() { return at < size ? data[at++] : 0; }
  s16 Short() { return static_cast<s16>(Byte() | (Byte() << 8)); }
  s32 Int() { return static_cast<s32>(static_cast<u32>(Short() & 0xFFFF) | (static_cast<u32>(Short()) << 16)); }
  // Positions over a wide range, now and then far beyond the level.
  float Coordinate() { return static_cast<float>(Short()) * ((Byte() & 0x7) == 0 ? 1000.0f : 1.0f); }
};

void Fail(const char* what) {
  std::fprintf(stderr, "zone fuzzer: %s\n", what);
  std::abort();
}

bool InList(const PATH_ZONE* p) {
  if (!p) return true;
  for (s32 i = 0; i < path_count; ++i)
    if (path_list[i] == p) return true;
  return false;
}

void Check() {
  for (s32 i = 0; i < interactive_table.count; ++i)
    if (const IO_RECORD* io = interactive_table.io[i]; io && !InList(io->zone)) Fail("an object's zone is not a path");
  if (!InList(player.current_zone)) Fail("the player's zone is not a path");
  if (zone_pass.cursor < 1 || (interactive_table.count > 1 && zone_pass.cursor >= interactive_table.count))
    Fail("the cursor left the object slots");
  for (float c : DesiredAtmosphere.fog_colour)
    if (std::isnan(c)) Fail("NaN fog colour");
  if (std::isnan(DesiredAtmosphere.clip_depth)) Fail("NaN clip depth");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  plog::SetSink([](plog::Level, std::string_view) {});
  platform::window::SetMessageBoxHook([](const platform::window::MessageBoxRequest&) { return platform::window::IDOK; });
  platform::window::SetMessageBoxEcho(false);
  ORV_INTERACTIVE_Init(10);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader r{data, size};
  player = PLAYER_STATE{};
  zone_pass = ZONE_PASS{};
  zone_pass.just_loaded = r.Byte() & 1;
  DesiredAtmosphere = ATMOSPHERE_STATE{};
  const s32 paths = r.Byte() % 7;
  for (s32 p = 0; p < paths; ++p) {
    const s32 ways = r.Byte() % 17;
    const float origin[3] = {r.Coordinate(), r.Coordinate(), r.Coordinate()};
    PATH_ZONE* path = ORV_PATHS_Create("zone", origin);
    path->name[0] = static_cast<char>('a' + p);
    path->height = r.Int();
    path->flags = r.Byte() & 0xF;
    path->fog_colour[0] = static_cast<float>(r.Byte()) / 255.0f;
    path->far_clip = static_cast<float>(r.Short());
    for (s32 w = 0; w < ways; ++w) {
      const s32 at = ORV_PATHS_InsertPathway(path, path->pathway_count);
      PATHWAY& way = path->pathways[at - 1];
      way.offset[0] = r.Coordinate(), way.offset[1] = r.Coordinate(), way.offset[2] = r.Coordinate();
      way.flags = r.Byte() % 3;
      way.time = static_cast<float>(r.Short());
    }
    ORV_PATHS_ComputeBounds(path);
    ORV_PATHS_Append(path);
  }
  ORV_INTERACTIVE_AllocIO(0);
  const s32 objects = r.Byte() % 41;
  std::vector<IO_RECORD*> made;
  for (s32 k = 0; k < objects; ++k) {
    IO_RECORD* io = ORV_INTERACTIVE_AllocIO(1);
    if (!io) break;
    const u8 kind = r.Byte();
    if (kind & 1) io->object_flags |= IO_ITEM, io->kind_data = new ITEM_DATA{};
    else if (kind & 2) io->object_flags |= IO_NPC, io->kind_data = new NPC_DATA{};
    io->presence = static_cast<s16>(r.Byte() % 12);
    io->position = {r.Coordinate(), r.Coordinate(), r.Coordinate()};
    made.push_back(io);
  }
  for (s32 pass = 0; r.More() && pass < 64; ++pass) {
    FrameDelta = static_cast<float>(r.Short());
    player.pos[0] = r.Coordinate(), player.pos[1] = r.Coordinate(), player.pos[2] = r.Coordinate();
    if (!made.empty()) {
      IO_RECORD* io = made[r.Byte() % made.size()];
      io->position.x += static_cast<float>(static_cast<s8>(r.Byte())) * 10.0f;
      io->presence = static_cast<s16>(r.Byte() % 12);
    }
    ORV_PATHS_ManageZones();
    Check();
    // A path followed at an arbitrary time answers what a path can.
    if (path_count > 0) {
      USE_PATH use;
      use.path = path_list[r.Byte() % path_count];
      use.current_time = static_cast<float>(r.Int() % 1000000);
      float at[3] = {0, 0, 0};
      const s32 answer = ORV_PATHS_Interpolate(&use, at);
      if (answer < -2 || answer > use.path->pathway_count) Fail("an answer past the pathways");
      if (answer != -1)
        for (float c : at)
          if (!std::isfinite(c)) Fail("a position off the path");
    }
    // Now and then the editor deletes a path or a pathway under everyone's feet.
    const u8 edit = r.Byte();
    if (path_count > 0 && (edit & 0xF) == 1) ORV_PATHS_Delete(path_list[(edit >> 4) % path_count]);
    if (path_count > 0 && (edit & 0xF) == 2) {
      PATH_ZONE* p = path_list[(edit >> 4) % path_count];
      ORV_PATHS_DeletePathway(p, 1 + r.Byte() % (p->pathway_count + 1));
    }
    Check();
  }
  ORV_PATHS_FreeAll();
  ORV_INTERACTIVE_FreeAll();
  if (IO_RECORD* self = ORV_INTERACTIVE_Get(0)) ORV_INTERACTIVE_ReleaseIO(self);
  return 0;
}
