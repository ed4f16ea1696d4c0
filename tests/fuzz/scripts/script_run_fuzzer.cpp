// Arbitrary script text run as the scripts of a few objects (a character, an item, a fixed
// object with an instance script of its own) with an arbitrary event and parameters: the
// first byte picks the event (or, past the numbered ones, a custom event named by the next
// word), the bytes up to the first line feed are the parameters, the rest is the text. The
// event goes to each object and to all; then posted events are delivered, timers, the object
// update and the treat zone run over a few frames (the last ones late enough for a wandering
// object to come back) and main events are sent. Nothing may crash, hang, leak or read
// outside the text. Every object holds two animations, so that the animation commands act.
// A small game directory of its own holds models (without meshes) of the objects' names, so
// that REPLACEME, USEMESH and DESTROY make, replace and release objects; the item is one a
// script made, so destroying it releases it while its handler runs.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/base/root_directory.h"
#include "app/files/lookup.h"
#include "platform/fs/fs.h"
#include "platform/strings/strings.h"

#include "app/base/game_clock.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script.h"
#include "game/objects/scripts/script_run.h"
#include "game/objects/scripts/script_timers.h"
#include "game/objects/treat_zone/object_draw.h"
#include "game/objects/treat_zone/treat_zone.h"
#include "platform/base/log.h"

namespace {

// Two animations every object holds (WAIT and ACTION), so that the animation commands act.
HVAnim g_anims[2];
ANIM_CACHE_SLOT g_slots[2];

// A temporary game directory with a model for each kind, removed at exit.
struct GAME_DIR {
  std::string path;
  GAME_DIR() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "orv_fuzz_XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return;
    path = tmpl;
    for (const char* rel : {"Graph/Obj3D/Interactive/NPC/guard/guard.pxo", "Graph/Obj3D/Interactive/Items/key/key.pxo",
                            "Graph/Obj3D/Interactive/Items/key/key[Icon].bmp",
                            "Graph/Obj3D/Interactive/FIX_INTER/door/door.pxo"}) {
      const std::filesystem::path file = std::filesystem::path(path) / rel;
      std::filesystem::create_directories(file.parent_path());
      std::ofstream(file, std::ios::binary) << "x";
    }
    platform::fs::SetGameDirectory(path);
    KREPA_RootDirectory = platform::strings::UpperAscii(platform::fs::CurrentDirectoryGamePath());
    PAK_ResetLookup();
  }
  ~GAME_DIR() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

IO_RECORD* MakeObject(const char* path, u32 kind, const std::string& text, s32 ident) {
  IO_RECORD* io = ORV_INTERACTIVE_AllocIO(1);
  io->object_flags |= kind;
  if (kind & IO_ITEM) io->kind_data = new ITEM_DATA{};
  if (kind & IO_NPC) io->kind_data = new NPC_DATA{};
  if (kind & IO_FIX) io->kind_data = new FIX_DATA{};
  ORV_INTERACTIVE_SetModelPath(io, path);
  ORV_INTERACTIVE_SetIdent(io, ident);
  ORV_SCRIPT_FromBytes(&io->class_script, text.data(), static_cast<s32>(text.size()));
  io->state_flags |= IO_STATE_IN_ZONE;
  io->position = {static_cast<float>(ident * 100), 0, 0};
  io->animations[0] = &g_slots[0];
  io->animations[8] = &g_slots[1];
  return io;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 16384) return 0;
  static const bool ready = [] {
    plog::SetMinLevel(plog::Level::Error);
    ORV_TIMER_InitTable(512);
    ORV_SCRIPT_ClearEventQueue();
    for (int k = 0; k < 2; ++k) {
      g_anims[k].anim_time = k == 0 ? 600.0f : 1500.0f;
      g_slots[k].anims = {&g_anims[k]};
      g_slots[k].alt_nb = 1;
    }
    return true;
  }();
  static const GAME_DIR game_dir;
  (void)ready;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t lf = bytes.find('\n');
  const std::string params = lf == std::string::npos ? std::string() : bytes.substr(0, lf);
  const std::string text = lf == std::string::npos ? bytes : bytes.substr(lf + 1);
  s32 event = data[0] % (SM_EVENT_COUNT + 2);
  std::string name;
  if (event >= SM_EVENT_COUNT) {  // a custom event: its name is the text's second word
    SCRIPT_RECORD probe{};
    ORV_SCRIPT_FromBytes(&probe, text.data(), static_cast<s32>(text.size()));
    char word[SCRIPT_WORD_SIZE];
    const s32 at = ORV_SCRIPT_GetNextWord(&probe, 0, word, SCRIPT_NO_SUBSTITUTION);
    if (at >= 0 && ORV_SCRIPT_GetNextWord(&probe, at, word, SCRIPT_NO_SUBSTITUTION) >= 0) name = word;
    ORV_SCRIPT_Release(&probe);
    event = SM_NULL;
  }

  interactive_table = {};
  ORV_INTERACTIVE_Init(4);
  GameClock.game_time = 1000.0f;
  main_event_cursor = 0;
  const std::string root = KREPA_RootDirectory + "Graph\\Obj3D\\Interactive\\";
  IO_RECORD* npc = MakeObject((root + "NPC\\guard\\guard.pxo").c_str(), IO_NPC, text, 1);
  IO_RECORD* key = MakeObject((root + "Items\\key\\key.pxo").c_str(), IO_ITEM, text, 2);
  key->spawned = 1;
  IO_Item(key)->count_limit = 5;
  IO_Item(key)->count = 2;
  IO_RECORD* fix = MakeObject((root + "FIX_INTER\\door\\door.pxo").c_str(), IO_FIX, text, 3);
  ORV_SCRIPT_FromBytes(&fix->instance_script, text.data(), static_cast<s32>(text.size()));
  fix->instance_script.master = &fix->class_script;
  IO_Npc(npc)->life = 10;

  const char* custom = name.empty() ? nullptr : name.c_str();
  for (s32 i = 0; i < interactive_table.count; ++i)
    if (IO_RECORD* io = interactive_table.io[i]) ORV_SCRIPT_SendObjectEvent(io, event, params.c_str(), custom);
  ORV_SCRIPT_SendInitEvents(fix);
  if (!custom) ORV_SCRIPT_SendEventToAll(event, params.c_str());
  // Four frames 700 ms apart, then two 7 s on, 100 ms apart, when a wandering timer (3 to 6
  // s) fires and retries.
  for (int frame = 1; frame <= 6; ++frame) {
    GameClock.game_time = frame <= 4 ? 1000.0f + 700.0f * static_cast<float>(frame) : 7500.0f + 100.0f * static_cast<float>(frame);
    ORV_SCRIPT_RunTimers();
    ORV_INTERACTIVE_UpdateAll();
    ORV_TREATZONE_Update(frame == 1);
    ORV_SCRIPT_SendMainEvents();
    ORV_SCRIPT_DeliverQueuedEvents();
  }

  for (s32 i = 0; i < interactive_table.count; ++i)
    if (IO_RECORD* io = interactive_table.io[i]) {
      for (ANIM_CACHE_SLOT*& a : io->animations) a = nullptr;
      for (ANIM_LAYER& l : io->layers) l = ANIM_LAYER{};
    }
  for (s32 i = 0; i < interactive_table.count; ++i) ORV_INTERACTIVE_ReleaseIO(interactive_table.io[i]);
  ORV_TREATZONE_Empty();
  std::free(interactive_table.io);
  interactive_table = {};
  ORV_INTERACTIVE_NamesChanged();
  ORV_SCRIPT_FreeEventQueue();
  ORV_TIMER_ClearAll();
  ORV_SCRIPT_FreeGlobals();
  event_sender = running_object = nullptr;
  return 0;
}
