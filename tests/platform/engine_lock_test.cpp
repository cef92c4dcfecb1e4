// The hand-over of the GUI thread's writes: a thread that may not wait gets the exclusion when it
// is free, gives up at once while the holder marks a run that only a stop ends, and the writes it
// queued meanwhile are done by the holder in the order queued.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/engine_lock.h"

namespace {

std::atomic<int> s_stoppable{0};
bool stoppable() { return s_stoppable != 0; }

TEST(EngineLock, AnotherThreadGivesUpWhileAStoppableRunHoldsTheExclusionAndItsWritesWait) {
  std::vector<int> done;
  std::atomic<int> phase{0};
  std::thread gui;
  {
    EngineLockGuard held;
    EngineBusyMark running(1);
    s_stoppable = 1;
    gui = std::thread([&] {
      EXPECT_FALSE(engine_lock_unless(stoppable));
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
    EXPECT_TRUE(engine_lock_unless(stoppable));
    engine_unlock();
  });
  later.join();
}

TEST(EngineLock, AShortHoldIsWaitedFor) {
  std::atomic<int> holding{0};
  std::thread worker([&] {
    EngineLockGuard held;
    holding = 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  });
  while (holding == 0) std::this_thread::yield();
  EXPECT_TRUE(engine_lock_unless(stoppable));
  engine_unlock();
  worker.join();
}

}  // namespace
