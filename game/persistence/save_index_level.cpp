// The level index of the running level: gathered from its objects, paths, ambiances, static
// lights and atmospheres when the level is left, and put back when it is entered again.
#include <cstdio>
#include <cstring>

#include "app/base/game_clock.h"
#include "app/interactive/interactive_table.h"
#include "app/math/vector.h"
#include "app/sound/sound_layer.h"
#include "engine/lights/lights.h"
#include "game/characters/paths/paths.h"
#include "game/objects/table/objects.h"
#include "game/persistence/level_change.h"
#include "game/persistence/save_members.h"
#include "platform/strings/strings.h"

std::vector<SAVE_INDEX_IO> save_index_objects;

namespace {

void IndexName(s32 level, char (&out)[24]) { std::snprintf(out, sizeof out, "lvl%03d.sav", level); }

// The index member of the level, read and parsed: -1 after the read failure's message.
int ReadIndex(s32 level, SAVE_INDEX* index) {
  char name[24];
  IndexName(level, name);
  std::vector<u8> plain;
  if (ORV_CHANGELEVEL_ReadMember(name, &plain, 1) != 1) return -1;
  return ORV_CHANGELEVEL_ParseIndex(plain.data(), plain.size(), index) ? 1 : ORV_CHANGELEVEL_ReadFailure(name);
}

}  // namespace

int ChangeLevel_PushIndex(SAVE_INDEX_HEADER* header, s32 level) {
  SAVE_INDEX index;
  SAVE_INDEX_HEADER& h = index.header;
  HOLVA_RoundToInt(ORV_TIME_Get(true), &h.time);
  h.stacked = StackedAtmosphere;
  h.current = CurrentAtmosphere;
  h.desired = DesiredAtmosphere;
  for (s32 i = 1; i < interactive_table.count; ++i) {
    if (!ORV_CHANGELEVEL_IsSavedObject(i)) continue;
    const IO_RECORD* io = interactive_table.io[i];
    SAVE_INDEX_IO& e = index.objects.emplace_back();
    platform::strings::CopyBounded(e.model_path, sizeof e.model_path, io->model_path);
    e.ident = io->instance_number;
    e.table_index = i;
    e.level = io->level;
    e.true_level = io->home_level;
  }
  index.zones.resize(static_cast<size_t>(path_count > 0 ? path_count : 0));
  for (s32 i = 0; i < path_count; ++i) {
    if (!path_list[i]) continue;
    platform::strings::CopyBounded(index.zones[static_cast<size_t>(i)].name, SAVE_NAME_SIZE, path_list[i]->name);
    platform::strings::CopyBounded(index.zones[static_cast<size_t>(i)].controller, SAVE_NAME_SIZE, path_list[i]->controller);
  }
  u32 ambiance_bytes = 0;
  ORV_SOUND_StoreAmbiances(&index.ambiances, &ambiance_bytes);
  index.ambiances.resize(ambiance_bytes);
  for (s32 slot = 0; slot < MAX_STATIC_LIGHTS; ++slot)
    if (ORV_CHANGELEVEL_IsSavedLight(slot)) index.lights.push_back(static_lights[slot]->status);
  h.io_count = static_cast<s32>(index.objects.size());
  h.zone_count = static_cast<s32>(index.zones.size());
  h.light_count = static_cast<s32>(index.lights.size());
  h.ambiance_size = static_cast<s32>(index.ambiances.size());
  if (header) *header = h;
  const std::vector<u8> plain = ORV_CHANGELEVEL_IndexBytes(index);
  char name[24];
  IndexName(level, name);
  return ORV_CHANGELEVEL_WriteMember(name, plain.data(), plain.size());
}

int ORV_CHANGELEVEL_Pop_Index(SAVE_INDEX_HEADER* header, s32 level) {
  SAVE_INDEX index;
  if (ReadIndex(level, &index) != 1) return -1;
  if (header) *header = index.header;
  save_index_objects = std::move(index.objects);
  if (!index.ambiances.empty())
    ORV_SOUND_RestoreAmbiances(index.ambiances.data(), static_cast<u32>(index.ambiances.size()));
  return 1;
}

int ORV_CHANGELEVEL_Pop_Zones_n_Lights(SAVE_INDEX_HEADER* header, s32 level) {
  SAVE_INDEX index;
  if (ReadIndex(level, &index) != 1) return -1;
  if (header) *header = index.header;
  // A path or zone no longer in the level is passed over.
  for (const SAVE_INDEX_ZONE& z : index.zones)
    if (PATH_ZONE* path = ORV_PATHS_FindByName(z.name))
      platform::strings::CopyBounded(path->controller, sizeof path->controller, z.controller);
  // The i-th saved state goes to the i-th light that qualifies now, as far as either reaches.
  size_t next = 0;
  for (s32 slot = 0; slot < MAX_STATIC_LIGHTS && next < index.lights.size(); ++slot)
    if (ORV_CHANGELEVEL_IsSavedLight(slot)) static_lights[slot]->status = index.lights[next++];
  return 1;
}
