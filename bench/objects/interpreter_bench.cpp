// The interpreter on simple commands: handlers of SET, INC, IF/ELSE and a GOTO loop over
// locals and globals, reported as commands a second (target: a million on one core); an
// event sent to 1,000 objects; 800 posted events delivered by a flush.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/base/game_clock.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script.h"
#include "game/objects/scripts/script_run.h"
#include "platform/base/log.h"

namespace {

constexpr int kObjects = 1000;

// A table of n fixed objects, each with the text as its class script.
struct Table {
  explicit Table(int n, const std::string& text) {
    plog::SetMinLevel(plog::Level::Error);
    interactive_table = {};
    ORV_INTERACTIVE_Init(n + 1);
    for (int i = 0; i < n; ++i) {
      IO_RECORD* io = ORV_INTERACTIVE_AllocIO(1);
      io->object_flags |= IO_FIX;
      io->kind_data = new FIX_DATA{};
      ORV_INTERACTIVE_SetModelPath(io, "graph\\obj3d\\interactive\\fix_inter\\box\\box.teo");
      ORV_INTERACTIVE_SetIdent(io, i + 1);
      ORV_SCRIPT_FromBytes(&io->class_script, text.data(), static_cast<s32>(text.size()));
      objects.push_back(io);
    }
  }
  ~Table() {
    for (IO_RECORD* io : objects) ORV_INTERACTIVE_ReleaseIO(io);
    std::free(interactive_table.io);
    interactive_table = {};
    ORV_INTERACTIVE_NamesChanged();
    ORV_SCRIPT_FreeGlobals();
  }
  std::vector<IO_RECORD*> objects;
};

// ON CHAT of the handler's body: `commands` commands per run.
void RunHandler(benchmark::State& state, const std::string& body, int commands) {
  Table table(1, "ON CHAT {\n" + body + " ACCEPT\n}\n");
  IO_RECORD* io = table.objects[0];
  for (auto _ : state) benchmark::DoNotOptimize(ORV_SCRIPT_RunEvent(&io->class_script, SM_CHAT, "", io, nullptr, 0));
  state.counters["commands/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * commands, benchmark::Counter::kIsRate);
}

void BM_SetAndIncLocals(benchmark::State& state) {
  std::string body;
  for (int i = 0; i < 25; ++i) body += " SET \xA7" "a 3\n INC \xA7" "b 1\n SET @r 2.5\n INC @r 0.5\n";
  RunHandler(state, body, 101);
}
BENCHMARK(BM_SetAndIncLocals);

void BM_SetAndIncGlobals(benchmark::State& state) {
  std::string body;
  for (int i = 0; i < 25; ++i) body += " SET #a 3\n INC #b 1\n SET &r 2.5\n INC $t 0\n";
  RunHandler(state, body, 101);
}
BENCHMARK(BM_SetAndIncGlobals);

void BM_IfElse(benchmark::State& state) {
  std::string body = " SET \xA7" "n 2\n SET #g 1\n";
  for (int i = 0; i < 25; ++i)
    body += " IF (\xA7" "n == 2) {\n  INC #g 1\n }\n ELSE {\n  DEC #g 1\n }\n"
            " IF (#g < 0) SET #g 0\n ELSE INC \xA7" "n 0\n";
  RunHandler(state, body, 2 + 25 * 6 + 1);  // IF, INC, ELSE, IF, ELSE, INC a round
}
BENCHMARK(BM_IfElse);

// A loop of 100 rounds: INC, IF, GOTO a round, ten lines of text.
void BM_GotoLoop(benchmark::State& state) {
  RunHandler(state,
             " SET \xA7" "i 0\n>>LOOP\n INC \xA7" "i 1\n IF (\xA7" "i < 100) GOTO LOOP\n"
             " SET #done 1\n",
             2 + 100 * 3);
}
BENCHMARK(BM_GotoLoop);

// ON CHAT sent to each of 1,000 objects: the instance script is empty, the class handler sets
// a local and accepts.
void BM_EventToThousandObjects(benchmark::State& state) {
  Table table(kObjects, "ON CHAT {\n INC \xA7" "n 1\n ACCEPT\n}\n");
  for (auto _ : state) benchmark::DoNotOptimize(ORV_SCRIPT_SendEventToAll(SM_CHAT, ""));
  state.counters["events/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kObjects, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EventToThousandObjects);

// 800 named events posted to 100 objects and delivered in one flush.
void BM_EightHundredPostedEvents(benchmark::State& state) {
  Table table(100, "ON PING {\n INC \xA7" "n 1\n ACCEPT\n}\n");
  ORV_SCRIPT_ClearEventQueue();
  for (auto _ : state) {
    for (int i = 0; i < 800; ++i) ORV_SCRIPT_PostEvent(table.objects[i % 100], SM_NULL, "5", "PING");
    ORV_SCRIPT_FlushEventQueue();
  }
  state.counters["events/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * 800, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EightHundredPostedEvents);

}  // namespace
