// Feeds arbitrary bytes to the fast-scene reader: the header checks and the body's checks
// and build must never crash, hang, leak or read outside a buffer, and a refused file must
// leave no half-built background behind.
//
// The first byte chooses what the rest is: even, a whole file; odd, a decompressed body that
// is imploded and given a valid header first, so that mutations reach the body's checks
// instead of stopping at the decompression. An empty corpus folder is seeded with files and
// bodies the writer makes.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/files/compress.h"
#include "app/textures/texture.h"
#include "engine/background/fast_scene.h"
#include "engine/background/rooms.h"
#include "platform/base/le.h"
#include "platform/base/log.h"
#include "tests/engine/background/sample_scene.h"

namespace {

BKG_GRID grid;

void Reset() {
  HOLVA_ReleasePortals();
  HOLVA_FreeRoomDistances();
  HOLVA_InitBackground(&grid, 160, 160, 100, 100);
}

std::vector<u8> WriteSample(const sample_scene::Options& o) {
  Reset();
  sample_scene::Build(o);
  FAST_SCENE_WRITE in;
  in.path = "GAME\\LEVELS\\FUZZ\\";
  FAST_SCENE_SOURCE s;
  s.name = "fuzz.scn";
  in.sources.push_back(s);
  std::vector<u8> file;
  HOLVA_WriteFastScene(in, &file);
  return file;
}

std::vector<u8> BodyOf(const std::vector<u8>& file) {
  FAST_SCENE_HEADER h;
  if (!HOLVA_ReadFastSceneHeader(file.data(), file.size(), &h)) return {};
  size_t n = 0;
  u8* raw = ExplodeAlloc(h.body, h.body_length, &n);
  std::vector<u8> body(raw, raw + n);
  std::free(raw);
  return body;
}

void Seed(const std::filesystem::path& dir) {
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec) || !std::filesystem::is_empty(dir, ec)) return;
  sample_scene::Options rooms;
  rooms.x0 = 10, rooms.z0 = 10, rooms.tiles_x = 4, rooms.tiles_z = 2, rooms.room_side = 2;
  sample_scene::Options plain = rooms;
  plain.rooms = false;
  int k = 0;
  for (const sample_scene::Options& o : {rooms, plain}) {
    const std::vector<u8> file = WriteSample(o);
    const std::vector<u8> body = BodyOf(file);
    std::vector<u8> as_file{0}, as_body{1};
    as_file.insert(as_file.end(), file.begin(), file.end());
    as_body.insert(as_body.end(), body.begin(), body.end());
    std::ofstream(dir / ("file" + std::to_string(k)), std::ios::binary)
        .write(reinterpret_cast<const char*>(as_file.data()), static_cast<std::streamsize>(as_file.size()));
    std::ofstream(dir / ("body" + std::to_string(k)), std::ios::binary)
        .write(reinterpret_cast<const char*>(as_body.data()), static_cast<std::streamsize>(as_body.size()));
    ++k;
  }
  holva_rooms_enabled = true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  plog::SetSink([](plog::Level, std::string_view) {});
  active_background = &grid;
  for (int i = 1; i < *argc; ++i)
    if ((*argv)[i][0] != '-') Seed((*argv)[i]);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
  if (size < 1) return 0;
  active_background = &grid;
  holva_rooms_enabled = true;
  std::vector<u8> file;
  if (data[0] & 1) {
    size_t packed_size = 0;
    u8* packed = ImplodeAlloc(data + 1, size - 1, &packed_size);
    if (!packed) return 0;
    file.assign(FTS_HEADER_SIZE, 0);
    le::putf(file.data() + 260, FTS_VERSION);
    le::put32(file.data() + 264, static_cast<u32>(size - 1));
    file.insert(file.end(), packed, packed + packed_size);
    std::free(packed);
  } else {
    file.assign(data + 1, data + size);
  }
  FAST_SCENE_HEADER h;
  FAST_SCENE_STATE state;
  if (HOLVA_ReadFastSceneHeader(file.data(), file.size(), &h)) {
    if (HOLVA_ReadFastSceneBody(h, &state, nullptr) == 0) {
      // Refused whole: nothing of the file stays.
      if (HOLVA_CountBkgPolys(&grid) != 0 || grid.anchor_count != 0 || portal_set) std::abort();
    } else {
      // What follows a load reads every stored polygon and portal again.
      HOLVA_ComputeTilePolyLists();
      HOLVA_PreparePortals();
    }
  }
  HOLVA_ReleasePortals();
  HOLVA_FreeRoomDistances();
  HOLVA_FreeBackground(&grid);
  HOLVA_DeleteTexturesByFlags(2);
  return 0;
}
