// A hold of the engine exclusion by a thread of the test, marked as work of the worker (a load, a
// picture, a command that is ending): the windows meet it as they meet the worker's own holds,
// for as long as a test needs. It is taken while the worker sleeps or waits for the GUI thread;
// the worker waits for it at its next poll.
#pragma once
#include <atomic>
#include <functional>
#include <thread>

#include "platform/engine_lock.h"

class EngineHold {
 public:
  // Starts the hold and returns once it holds the exclusion; it ends by itself after ms, or as soon
  // as ends_early (looked at every millisecond on the hold's thread) gives true.
  void start(EngineWork work, int ms, std::function<bool()> ends_early = {});
  // The hold has ended and let the exclusion go (its thread is joined then).
  bool ended();
  ~EngineHold();

 private:
  std::thread m_thread;
  std::atomic<int> m_state{0};   // 0 not yet holding, 1 holding, 2 ended
};
