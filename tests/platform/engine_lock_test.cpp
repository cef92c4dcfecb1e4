// The hand-over of the GUI thread's writes: a thread that may not wait gets the exclusion when it
// is free, gives up at once while the holder marks a run that only a stop ends and within a short
// patience while it holds it for anything else; the writes it queued meanwhile are done in the
// order queued, by the holder's poll or by a thread that holds the exclusion while the worker is
// idle, and never overtaken by a later write.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/engine_lock.h"

namespace {

std::atomic<int> s_stoppable{0};
const long PATIENCE_US = engine_patience_ms() * 1000L;
bool stoppable() { return s_stoppable != 0; }

TEST(EngineLock, AnotherThreadGivesUpWhileAStoppableRunHoldsTheExclusionAndItsWritesWait) {
  std::vector<int> done;
  std::atomic<int> phase{0};
  std::thread gui;
  {
    EngineLockGuard held;
    EngineBusyMark running(WORK_PASS);
    s_stoppable = 1;
    gui = std::thread([&] {
      EXPECT_EQ(engine_lock_unless(stoppable, PATIENCE_US), ENGINE_BUSY);
      for (int k = 1; k <= 3; k++) engine_queue_write([&done, k] { done.push_back(k); });
      phase = 1;
    });
    while (phase == 0) std::this_thread::yield();
    EXPECT_EQ(engine_posted_count(), 3);
    EXPECT_TRUE(done.empty());
    engine_take_posted();   // the holder's next poll
    EXPECT_EQ(done, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(engine_posted_count(), 0);
    EXPECT_TRUE(engine_busy());
    s_stoppable = 0;
  }
  gui.join();
  EXPECT_FALSE(engine_busy());
  // Free: taken at once.
  std::thread later([] {
    EXPECT_EQ(engine_lock_unless(stoppable, 0), ENGINE_TAKEN);
    engine_unlock();
  });
  later.join();
}

TEST(EngineLock, AShortHoldIsWaitedForAndALongOneNotLongerThanAWindowMayStall) {
  const long STALL_US = 100000;   // the most a window event may wait, in every build
  EXPECT_LT(PATIENCE_US, STALL_US);
  struct Hold {
    int ms;
    long patience_us;
    EngineTake took;
  };
  // A hold longer than the patience is given up within it; no patience tries once.
  for (Hold hold : {Hold{5, PATIENCE_US, ENGINE_TAKEN}, Hold{1000, PATIENCE_US, ENGINE_LATE}, Hold{1000, 0, ENGINE_LATE}}) {
    SCOPED_TRACE(hold.ms);
    std::atomic<int> holding{0};
    std::thread worker([&] {
      EngineLockGuard held;
      EngineBusyMark loading(WORK_LOAD);
      holding = 1;
      std::this_thread::sleep_for(std::chrono::milliseconds(hold.ms));
    });
    while (holding == 0) std::this_thread::yield();
    engine_reset_longest_wait();
    EngineTake took = engine_lock_unless(stoppable, hold.patience_us);
    EXPECT_EQ(took, hold.took);
    if (took == ENGINE_TAKEN) engine_unlock();
    EXPECT_LT(engine_longest_wait_us(), STALL_US);
    worker.join();
  }
  EXPECT_STREQ(engine_work_refusal(WORK_ANALYSIS), "an analysis is running (Stop ends it)");
  EXPECT_STREQ(engine_work_refusal(WORK_PASS), "a search is running (Stop ends it)");
}

// The worker as the tests play it: its marks, and the exclusion released for its sleep or a wait.
struct Worker {
  std::atomic<int> state{0};   // the work the test asks for; -1 ends it
  std::atomic<int> at{-2};     // the work the thread is in with the exclusion released
  std::thread thread;
  Worker() {
    thread = std::thread([this] {
      EngineLockGuard held;
      for (;;) {
        int want = state;
        if (want < 0) return;
        EngineBusyMark mark((EngineWork)want);
        EngineUnlockScope released;
        at = want;
        while (state == want) std::this_thread::yield();
        at = -2;
      }
    });
  }
  void enter(EngineWork work) {
    state = work;
    while (at != work) std::this_thread::yield();
  }
  ~Worker() {
    state = -1;
    thread.join();
  }
};

TEST(EngineLock, QueuedWritesAreTakenOnlyAtTheWorkersPollOrWhileItIsIdleAndKeepTheirOrder) {
  std::vector<int> done;
  auto write = [&done](int k) { return [&done, k] { done.push_back(k); }; };
  Worker worker;
  for (EngineWork work : {WORK_PASS, WORK_ANALYSIS, WORK_LISTING, WORK_LOAD}) {
    SCOPED_TRACE(work);
    done.clear();
    worker.enter(work);
    // The exclusion is free (the worker waits inside its work): a holder's write is queued even
    // with nothing before it, a holder takes nothing, and a later write joins the queue.
    ASSERT_TRUE(engine_try_lock());
    EXPECT_FALSE(engine_hand_over(true, write(1)));
    EXPECT_FALSE(engine_take_posted_if_idle());
    EXPECT_FALSE(engine_hand_over(true, write(2)));
    engine_unlock();
    EXPECT_TRUE(done.empty());
    EXPECT_EQ(engine_posted_count(), 2);
    // In its wait step: the holder takes them in order, and its own write follows them at once.
    worker.enter(work == WORK_PASS ? WORK_IDLE : WORK_STEP);
    ASSERT_TRUE(engine_try_lock());
    EXPECT_TRUE(engine_take_posted_if_idle());
    EXPECT_TRUE(engine_hand_over(true, write(3)));
    engine_unlock();
    EXPECT_EQ(done, (std::vector<int>{1, 2, 3}));
  }
  // Refused while a pass holds the exclusion: queued; the worker's poll takes them in order, and
  // a write handed over while it takes them waits behind the ones not yet done.
  done.clear();
  {
    EngineLockGuard poll;
    EngineBusyMark running(WORK_PASS);
    std::thread gui([&] {
      EXPECT_FALSE(engine_hand_over(engine_try_lock(), write(4)));
      EXPECT_FALSE(engine_hand_over(false, [&] {
        done.push_back(5);
        EXPECT_FALSE(engine_hand_over(true, write(7)));
      }));
      EXPECT_FALSE(engine_hand_over(false, write(6)));
    });
    gui.join();
    engine_take_posted();
    EXPECT_EQ(engine_posted_count(), 1);
    engine_take_posted();
  }
  EXPECT_EQ(done, (std::vector<int>{4, 5, 6, 7}));
}

}  // namespace
