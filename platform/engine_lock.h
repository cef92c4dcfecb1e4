// The one exclusion over engine data that both threads change. The worker holds it while it
// rebuilds, runs a step of a command or draws; never while it sleeps or waits for the GUI.
#pragma once

void engine_lock();
void engine_unlock();
// Releases every level this thread holds and returns how many; engine_relock restores them.
// Used around waits for the GUI thread.
int engine_unlock_all();
void engine_relock(int depth);
// Levels held by the calling thread.
int engine_lock_depth();

struct EngineLockGuard {
  EngineLockGuard() { engine_lock(); }
  ~EngineLockGuard() { engine_unlock(); }
  EngineLockGuard(const EngineLockGuard&) = delete;
  EngineLockGuard& operator=(const EngineLockGuard&) = delete;
};

// Releases the exclusion for the lifetime of the object (a wait for the GUI thread).
struct EngineUnlockScope {
  int depth;
  EngineUnlockScope() : depth(engine_unlock_all()) {}
  ~EngineUnlockScope() { engine_relock(depth); }
  EngineUnlockScope(const EngineUnlockScope&) = delete;
  EngineUnlockScope& operator=(const EngineUnlockScope&) = delete;
};
