// A level's scripts and names: the handler positions of 1,000 scripts of 16 KB (one pass over
// each text) beside the search for each of the 74 names in turn; the lookup by script name
// among 1,000 objects through the name index beside the walk over the table that formats
// each object's name; the lookup of a variable among 200.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "game/objects/table/objects.h"
#include "game/objects/scripts/script.h"
#include "platform/strings/strings.h"

namespace {

constexpr int kScripts = 1000;
constexpr size_t kScriptBytes = 16 * 1024;
constexpr int kObjects = 1000;
constexpr int kVariables = 200;

// A plausible script of about 16 KB: a few dozen handlers with comments, conditions, local
// variables, labels and speech, in a deterministic mix.
std::string MakeScript(std::mt19937* rng) {
  static const char* kLines[] = {
      "  SET \xA7" "count 0\n",          "  INC \xA7" "count 1\n",
      "  IF (\xA7" "count > 3) ACCEPT\n", "  PLAYANIM ACTION1\n",
      "  SPEAK [guard_greeting]\n",       "  SENDEVENT CUSTOM door_0001 \"OPEN\"\n",
      "  // a comment about ON nothing\n", "  IF (^DIST_PLAYER < 300) {\n    SET \xA3mood \"calm\"\n  }\n",
      "  GOSUB HELPER\n",                 "  TIMERtick 0 500 SENDEVENT CUSTOM SELF \"TICK\"\n",
  };
  std::string s = "// sample script\n";
  std::uniform_int_distribution<int> line(0, sizeof kLines / sizeof kLines[0] - 1), event(1, SM_EVENT_COUNT - 1);
  while (s.size() < kScriptBytes - 256) {
    s += SCRIPT_EVENT_NAMES[event(*rng)];
    s += " {\n";
    for (int i = 0; i < 12; ++i) s += kLines[line(*rng)];
    s += "  ACCEPT\n}\n\n";
  }
  s += ">>HELPER\n  RETURN\n";
  s.resize(kScriptBytes, '\n');
  return s;
}

struct LEVEL_SCRIPTS {
  std::vector<SCRIPT_RECORD> scripts;
  LEVEL_SCRIPTS() : scripts(kScripts) {
    std::mt19937 rng(7);
    for (SCRIPT_RECORD& s : scripts) {
      const std::string text = MakeScript(&rng);
      ORV_SCRIPT_FromBytes(&s, text.data(), static_cast<s32>(text.size()));
    }
  }
};
LEVEL_SCRIPTS& Scripts() {
  static LEVEL_SCRIPTS level;
  return level;
}

void BM_HandlerPositions_1000Scripts(benchmark::State& state) {
  LEVEL_SCRIPTS& level = Scripts();
  for (auto _ : state) {
    for (SCRIPT_RECORD& s : level.scripts) ORV_SCRIPT_ComputeShortcuts(&s);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kScripts * kScriptBytes);
}
BENCHMARK(BM_HandlerPositions_1000Scripts)->Unit(benchmark::kMillisecond);

// The same answers by searching the text once per event name.
void BM_HandlerPositionsByName_1000Scripts(benchmark::State& state) {
  LEVEL_SCRIPTS& level = Scripts();
  for (auto _ : state) {
    for (SCRIPT_RECORD& s : level.scripts)
      for (s32 e = SM_INIT; e < SM_EVENT_COUNT; ++e)
        benchmark::DoNotOptimize(ORV_SCRIPT_FindEventName(&s, SCRIPT_EVENT_NAMES[e]));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kScripts * kScriptBytes);
}
BENCHMARK(BM_HandlerPositionsByName_1000Scripts)->Unit(benchmark::kMillisecond);

// 1,000 objects of 20 models, and the names asked: nine in ten exist, spread over the table.
struct LEVEL_OBJECTS {
  std::vector<std::string> names;
  LEVEL_OBJECTS() {
    ORV_INTERACTIVE_Init(10);
    ORV_INTERACTIVE_AllocIO(0);
    static const char* kModels[] = {"chest", "door", "lever", "sword", "potion", "key", "human_base",
                                    "torch", "barrel", "bag", "shield", "bow", "arrows", "scroll",
                                    "bread", "goblin_base", "rat", "gold_coin", "book", "candle"};
    for (int i = 1; i < kObjects; ++i) {
      IO_RECORD* io = ORV_INTERACTIVE_AllocIO(1);
      const char* model = kModels[i % 20];
      const std::string path = std::string("GRAPH\\OBJ3D\\INTERACTIVE\\ITEMS\\") + model + "\\" + model + ".PXO";
      ORV_INTERACTIVE_SetModelPath(io, path.c_str());
      ORV_INTERACTIVE_SetIdent(io, i / 20 + 1);
    }
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> pick(1, kObjects - 1), miss(0, 9);
    char name[128];
    for (int i = 0; i < 4096; ++i) {
      const IO_RECORD* io = interactive_table.io[pick(rng)];
      ORV_INTERACTIVE_GetScriptName(io, name, sizeof name);
      std::string n = name;
      if (miss(rng) == 0) n[n.size() - 1] = 'X';  // a name that matches nobody
      platform::strings::UpperAsciiInPlace(n);
      names.push_back(n);
    }
  }
};
LEVEL_OBJECTS& Objects() {
  static LEVEL_OBJECTS level;
  return level;
}

void BM_NameLookup_1000Objects(benchmark::State& state) {
  LEVEL_OBJECTS& level = Objects();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ORV_INTERACTIVE_GetIOByName(level.names[i].c_str()));
    i = (i + 1) & 4095;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NameLookup_1000Objects);

// The walk from slot 0 that forms every object's "%s_%04d" and compares it.
void BM_NameLookupByWalk_1000Objects(benchmark::State& state) {
  LEVEL_OBJECTS& level = Objects();
  size_t i = 0;
  char formed[300];
  for (auto _ : state) {
    s32 found = -1;
    for (s32 s = 0; s < interactive_table.count && found < 0; ++s) {
      const IO_RECORD* io = interactive_table.io[s];
      if (!io || io->instance_number < 0) continue;
      ORV_INTERACTIVE_GetScriptName(io, formed, sizeof formed);
      if (platform::strings::EqualsNoCase(formed, level.names[i])) found = s;
    }
    benchmark::DoNotOptimize(found);
    i = (i + 1) & 4095;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NameLookupByWalk_1000Objects);

// 200 local variables of a script, looked up by names in another case; one in ten missing.
void BM_VariableLookup_200Variables(benchmark::State& state) {
  static SCRIPT_VARIABLE* vars = nullptr;
  static s32 count = 0;
  static std::vector<std::string> names;
  if (!vars) {
    char name[64];
    for (int i = 0; i < kVariables; ++i) {
      std::snprintf(name, sizeof name, "\xA7value_%03d", i);
      ORV_SCRIPT_SetLong(&vars, &count, name, i)->kind = SVAR_LOCAL_LONG;
    }
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> pick(0, kVariables * 10 / 9);
    for (int i = 0; i < 4096; ++i) {
      std::snprintf(name, sizeof name, "\xA7VALUE_%03d", pick(rng));
      names.push_back(name);
    }
  }
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ORV_SCRIPT_FindVariable(vars, count, names[i].c_str()));
    i = (i + 1) & 4095;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VariableLookup_200Variables);

}  // namespace
