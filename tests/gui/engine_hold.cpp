#include "engine_hold.h"

#include <chrono>

void EngineHold::start(EngineWork work, int ms) {
  if (m_thread.joinable()) m_thread.join();
  m_state = 0;
  m_thread = std::thread([this, work, ms] {
    {
      EngineLockGuard held;
      EngineBusyMark marked(work);
      m_state = 1;
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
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
  if (m_thread.joinable()) m_thread.join();
}
