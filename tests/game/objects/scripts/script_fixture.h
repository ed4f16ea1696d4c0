// The objects' fixture with the scripts' process-wide state made fresh for each test: an
// empty timer table and event queue, the main-event cursor at 0, the game time at 10 s and
// the program's log kept in lines the test can read. Objects get their scripts from text.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "app/base/game_clock.h"
#include "game/objects/scripts/script_events.h"
#include "game/objects/scripts/script_run.h"
#include "game/objects/scripts/script_timers.h"
#include "platform/base/log.h"
#include "tests/game/objects/objects_fixture.h"

class ScriptTest : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    ORV_TIMER_InitTable(100);
    ORV_SCRIPT_ClearEventQueue();
    main_event_cursor = 0;
    events_total = 0;
    queue_limit = EVENT_QUEUE_PER_FRAME;
    GameClock.game_time = 10000.0f;
    GameClock.held = 0;
    previous_sink_ = plog::SetSink([this](plog::Level, std::string_view text) { log_.emplace_back(text); });
  }
  void TearDown() override {
    ObjectsTest::TearDown();
    ORV_SCRIPT_FreeEventQueue();
    ORV_TIMER_ClearAll();
    plog::SetSink(previous_sink_);
  }

  static void SetText(SCRIPT_RECORD* script, const std::string& text) {
    ORV_SCRIPT_FromBytes(script, text.data(), static_cast<s32>(text.size()));
  }
  // An object whose class script is the text (and whose instance script is the second text,
  // when given: sharing the class script's locals).
  static IO_RECORD* WithScript(const std::string& text, u32 kind = IO_FIX, const std::string& instance = "",
                               const char* path = "graph\\obj3d\\interactive\\fix_inter\\box\\box.teo", s32 ident = 0) {
    static s32 next_ident = 1;
    IO_RECORD* io = Make(path, ident ? ident : next_ident++, kind);
    SetText(&io->class_script, text);
    if (!instance.empty()) {
      SetText(&io->instance_script, instance);
      io->instance_script.master = &io->class_script;
    }
    return io;
  }
  // Runs a handler body as the object's ON CHAT (the event the tests use when no other is
  // meant) on its class script.
  static s32 Chat(IO_RECORD* io) { return ORV_SCRIPT_RunEvent(&io->class_script, SM_CHAT, "", io, nullptr, 0); }
  static IO_RECORD* ChatScript(const std::string& body, u32 kind = IO_FIX) {
    return WithScript("ON CHAT {\n" + body + "\n ACCEPT\n}\n", kind);
  }

  static s32 Global(const char* name) { return ORV_SCRIPT_GetLong(script_globals, script_global_count, name); }
  static float GlobalReal(const char* name) { return ORV_SCRIPT_GetFloat(script_globals, script_global_count, name); }
  static std::string GlobalText(const char* name) {
    const char* t = ORV_SCRIPT_GetText(script_globals, script_global_count, name);
    return t ? t : "";
  }
  static s32 Local(IO_RECORD* io, const char* name) {
    return ORV_SCRIPT_GetLong(io->class_script.locals, io->class_script.local_count, name);
  }
  bool Logged(const std::string& part) const {
    for (const std::string& line : log_)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

  std::vector<std::string> log_;

 private:
  plog::Sink previous_sink_;
};

// The local whole-number prefix, for building script texts.
#define LOCAL_LONG "\xA7"
