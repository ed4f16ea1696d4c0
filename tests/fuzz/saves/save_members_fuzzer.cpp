// Feeds arbitrary bytes to the save members' readers: each input is read as a stored member
// (complemented and exploded, then parsed as a level index and as the global variables) and as
// a plain member parsed both ways. Nothing may crash, read outside the member or allocate more
// than the member can hold; what a reader accepts is written again and must read back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/objects/scripts/script.h"
#include "game/persistence/save_members.h"
#include "platform/base/log.h"

namespace {

// An empty corpus folder is seeded with members the writers make: an index of a few objects,
// zones, ambiances and lights, and globals of each kind, stored and plain.
void Seed(const std::filesystem::path& corpus) {
  std::error_code ec;
  if (!std::filesystem::is_directory(corpus, ec) || !std::filesystem::is_empty(corpus, ec)) return;
  SAVE_INDEX index;
  for (int i = 0; i < 3; ++i) {
    SAVE_INDEX_IO& e = index.objects.emplace_back();
    std::snprintf(e.model_path, sizeof e.model_path, "GRAPH\\OBJ3D\\INTERACTIVE\\ITEMS\\KEY\\KEY.TEO");
    e.ident = i + 1;
    e.table_index = i + 1;
    SAVE_INDEX_ZONE& z = index.zones.emplace_back();
    std::snprintf(z.name, sizeof z.name, "zone_%d", i);
    index.lights.push_back(static_cast<s16>(i & 1));
  }
  index.ambiances.assign(SAVE_AMBIANCE_SIZE, 0);
  SCRIPT_VARIABLE* vars = nullptr;
  s32 count = 0;
  ORV_SCRIPT_SetText(&vars, &count, "$text", "a text")->kind = SVAR_GLOBAL_TEXT;
  ORV_SCRIPT_SetFloat(&vars, &count, "#whole", 3)->kind = SVAR_GLOBAL_LONG;
  ORV_SCRIPT_SetFloat(&vars, &count, "&real", 2.5f)->kind = SVAR_GLOBAL_FLOAT;
  const std::vector<u8> plains[] = {ORV_CHANGELEVEL_IndexBytes(index), ORV_CHANGELEVEL_GlobalsBytes(vars, count)};
  ORV_SCRIPT_FreeVariables(&vars, &count);
  int n = 0;
  for (const std::vector<u8>& plain : plains) {
    std::vector<u8> stored;
    if (!ORV_CHANGELEVEL_EncodeMember(plain.data(), plain.size(), &stored)) std::abort();
    for (const std::vector<u8>* bytes : {&plain, static_cast<const std::vector<u8>*>(&stored)})
      std::ofstream(corpus / ("member" + std::to_string(n++)), std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
  }
}

void Parse(const std::vector<u8>& plain) {
  SAVE_INDEX index;
  if (ORV_CHANGELEVEL_ParseIndex(plain.data(), plain.size(), &index)) {
    const std::vector<u8> again = ORV_CHANGELEVEL_IndexBytes(index);
    SAVE_INDEX back;
    if (!ORV_CHANGELEVEL_ParseIndex(again.data(), again.size(), &back) || back.objects.size() != index.objects.size())
      std::abort();
  }
  SCRIPT_VARIABLE* vars = nullptr;
  s32 count = 0;
  if (ORV_CHANGELEVEL_ParseGlobals(plain.data(), plain.size(), &vars, &count)) {
    const std::vector<u8> again = ORV_CHANGELEVEL_GlobalsBytes(vars, count);
    SCRIPT_VARIABLE* back = nullptr;
    s32 back_count = 0;
    if (!ORV_CHANGELEVEL_ParseGlobals(again.data(), again.size(), &back, &back_count)) std::abort();
    ORV_SCRIPT_FreeVariables(&back, &back_count);
    ORV_SCRIPT_FreeVariables(&vars, &count);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  plog::SetSink([](plog::Level, std::string_view) {});
  for (int i = 1; i < *argc; ++i)
    if ((*argv)[i][0] != '-') Seed((*argv)[i]);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<u8> input(data, data + size);
  Parse(input);
  std::vector<u8> stored = input, plain;
  if (ORV_CHANGELEVEL_DecodeMember(stored.data(), stored.size(), &plain)) Parse(plain);
  return 0;
}
