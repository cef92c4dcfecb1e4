/*
 * Runs one hold at a time on its own thread, which reports its progress to start and ended through
 * m_state.
 */
#include "engine_hold.h"

#include <chrono>

void EngineHold::start(EngineWork work, int ms, std::function<bool()> ends_early) {
  // Assigning to a joinable std::thread terminates the program, so a second start first waits out
  // the earlier hold.
  if (m_thread.joinable()) m_thread.join();
  m_state = 0;
  m_thread = std::thread([this, work, ms, ends_early] {
    {
      EngineLockGuard held;
      EngineBusyMark marked(work);
      m_state = 1;
      auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
      while (std::chrono::steady_clock::now() < end && !(ends_early && ends_early()))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Set after the inner block, whose end has destroyed the mark, then the lock guard.
    m_state = 2;
  });
  while (m_state == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

bool EngineHold::ended() {
  if (m_state != 2) return false;
  if (m_thread.joinable()) m_thread.join();
  return true;
}

EngineHold::~EngineHold() {
  // Blocks until the hold runs out.
  if (m_thread.joinable()) m_thread.join();
}
