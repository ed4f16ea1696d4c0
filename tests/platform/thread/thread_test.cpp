/*
 * Exercises the mutex, event, thread and process-exit wrappers with real threads. Worker lambdas
 * capture locals by reference, so each test waits for its worker before those locals go out of
 * scope. Results cross threads through atomics or events.
 */
#include "platform/thread/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>

#include "platform/thread/process.h"

namespace th = platform::thread;

TEST(Mutex, OwnerMayRelockOthersTimeOut) {
  th::Mutex m;
  ASSERT_TRUE(m.LockFor(0));
  EXPECT_TRUE(m.TryLock());  // the owner again
  std::atomic<int> other{-1};
  th::Thread t;
  ASSERT_TRUE(t.Start([&] { other = m.LockFor(20) ? 1 : 0; }));
  t.Join();
  EXPECT_EQ(other, 0);
  // Two unlocks pair with LockFor and TryLock above; with one missing, the endless wait in the
  // next worker would never finish.
  m.Unlock();
  m.Unlock();
  ASSERT_TRUE(t.Start([&] {
    other = m.LockFor(th::kInfinite) ? 1 : 0;
    m.Unlock();
  }));
  t.Join();
  EXPECT_EQ(other, 1);
}

TEST(Event, AutoResetReleasesOneWaitManualResetStaysSet) {
  // The first argument selects manual reset, the second the initial state.
  th::Event autoreset(false, true);
  EXPECT_TRUE(autoreset.Wait(0));
  EXPECT_FALSE(autoreset.Wait(0));  // cleared by the wait
  EXPECT_FALSE(autoreset.Wait(10));

  th::Event manual(true, false);
  EXPECT_FALSE(manual.Wait(0));
  manual.Set();
  EXPECT_TRUE(manual.Wait(0));
  EXPECT_TRUE(manual.Wait(th::kInfinite));
  manual.Reset();
  EXPECT_FALSE(manual.IsSet());
}

TEST(Event, WakesAWaitingThread) {
  th::Event go(false, false), back(false, false);
  th::Thread t;
  ASSERT_TRUE(t.Start([&] {
    if (go.Wait()) back.Set();
  }));
  // The worker may not have reached its wait yet; the event stays set until a wait consumes it, so
  // the wake-up isn't lost.
  go.Set();
  EXPECT_TRUE(back.Wait(th::kInfinite));
  EXPECT_TRUE(t.WaitFor(th::kInfinite));
  EXPECT_FALSE(t.Running());
}

TEST(Thread, WaitForTimesOutWhileRunningAndCannotStartTwice) {
  th::Event release(true, false);
  th::Thread t;
  ASSERT_TRUE(t.Start([&] { release.Wait(); }));
  EXPECT_TRUE(t.Running());
  EXPECT_FALSE(t.IsCurrent());
  EXPECT_FALSE(t.Start([] {}));
  EXPECT_FALSE(t.WaitFor(10));
  release.Set();
  EXPECT_TRUE(t.WaitFor(th::kInfinite));
  EXPECT_TRUE(t.Start([] {}));  // may be started again once joined
  t.Join();
  th::Thread never;
  EXPECT_TRUE(never.WaitFor(0));
  never.Join();
}

TEST(Thread, SelfJoinAnswersAtOnce) {
  th::Thread t;
  std::atomic<bool> current{false};
  ASSERT_TRUE(t.Start([&] {
    current = t.IsCurrent();
    // A thread waiting for its own end would hang, and the outer Join with it.
    t.Join();
  }));
  t.Join();
  EXPECT_TRUE(current);
}

namespace {
void SayBye() { std::fputs("exit list ran\n", stderr); }
// Runs from inside the exit list, so this is a nested exit; its code 7 replaces the 3 of the first
// call.
void ExitAgain() { th::ExitProcess(7); }
}  // namespace

TEST(ProcessDeathTest, ExitRunsTheExitListOnceAndASecondExitEndsAtOnce) {
  // The statement runs in a child process, which lets it exit without ending the test program.
  EXPECT_EXIT(
      {
        th::AtProcessExit(SayBye);
        th::ExitProcess(3);
      },
      testing::ExitedWithCode(3), "exit list ran");
  EXPECT_EXIT(
      {
        th::AtProcessExit(ExitAgain);
        th::ExitProcess(3);
      },
      testing::ExitedWithCode(7), "");
}
