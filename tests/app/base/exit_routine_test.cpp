#include "app/base/exit_routine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/base/base_hooks.h"
#include "app/display/d3d_application.h"
#include "shell/core/hook_tables.h"
#include "platform/base/log.h"

// The routines are registered for the whole test process (there is no unregistering), so
// each test uses its own and the death tests run theirs in the child only.
namespace {

std::string g_order;
void StepA() { g_order += "A"; }
void StepB() { g_order += "B"; }
void StepNested() {
  g_order += "N(";
  KREPA_RunShutdown();  // continues with the routines registered before this one
  g_order += ")";
}
void StepC() { g_order += "C"; }

void SayOne() { std::fputs("one ran\n", stderr); }
void SayTwo() { std::fputs("two ran\n", stderr); }
void QuitFromInside() {
  std::fputs("quitting inside\n", stderr);
  KREPA_Quit();
}

HWND g_hooked_window = nullptr;
UINT g_hooked_message = 0;
void MustNotBeCalled(HWND, UINT) { std::abort(); }
void RecordMessage(HWND window, UINT message) {
  std::fprintf(stderr, "message 0x%04x to %p\n", message, static_cast<void*>(window));
  g_hooked_window = window;
  g_hooked_message = message;
}

}  // namespace

TEST(ExitRoutine, RunsEachRoutineOnceLatestFirstAlsoWhenNested) {
  EXPECT_TRUE(KREPA_RegisterShutdown("c", StepC));
  EXPECT_TRUE(KREPA_RegisterShutdown("nested", StepNested));
  EXPECT_TRUE(KREPA_RegisterShutdown("a", StepA));
  EXPECT_TRUE(KREPA_RegisterShutdown("b", StepB));
  EXPECT_FALSE(KREPA_RegisterShutdown("b again", StepB));
  EXPECT_FALSE(KREPA_RegisterShutdown("null", nullptr));
  KREPA_RunShutdown();
  EXPECT_EQ(g_order, "BAN(C)");
  KREPA_RunShutdown();
  EXPECT_EQ(g_order, "BAN(C)");
}

TEST(ExitRoutineDeathTest, EveryWayOutRunsTheRoutinesOnce) {
  plog::SetMinLevel(plog::Level::Info);  // the children's standard error holds only the routines' lines
  // Returning from main ends through exit().
  EXPECT_EXIT(
      {
        KREPA_RegisterShutdown("one", SayOne);
        std::exit(0);
      },
      testing::ExitedWithCode(0), "one ran");
  EXPECT_EXIT(
      {
        KREPA_RegisterShutdown("one", SayOne);
        KREPA_Exit(255);
      },
      testing::ExitedWithCode(255), "one ran");
  // A routine that quits itself: the others still run, none twice.
  EXPECT_EXIT(
      {
        KREPA_RegisterShutdown("one", SayOne);
        KREPA_RegisterShutdown("quit", QuitFromInside);
        KREPA_RegisterShutdown("two", SayTwo);
        KREPA_Quit();
      },
      testing::ExitedWithCode(1), "^two ran\nquitting inside\none ran\n$");
}

TEST(ExitRoutineDeathTest, QuitCallsTellTheMainWindowFirst) {
  CD3DApplication app;
  app.main_window = reinterpret_cast<HWND>(0x77);
  ApplicationObject = &app;
  KREPA_FillHookTables();
  BASE_HOOKS& hooks = KREPA_BaseHooks();
  hooks.send_window_message = RecordMessage;
  EXPECT_EXIT(KREPA_Quit(), testing::ExitedWithCode(1), "message 0x0012 to 0x77");
  EXPECT_EXIT(QuitProgram(1), testing::ExitedWithCode(1), "message 0x0010 to 0x77");
  app.main_window = nullptr;  // no window: nothing is sent
  hooks.send_window_message = MustNotBeCalled;
  EXPECT_EXIT(QuitProgram(2), testing::ExitedWithCode(2), "");
  hooks = BASE_HOOKS{};
  ApplicationObject = nullptr;
  EXPECT_EQ(g_hooked_message, 0u);  // only the children were told
  EXPECT_EQ(g_hooked_window, nullptr);
}
