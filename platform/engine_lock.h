// The one exclusion over engine data that both threads change. The worker holds it while it
// rebuilds, runs a step of a command or draws; never while it sleeps or waits for the GUI.
#pragma once
#include <functional>

void engine_lock();
void engine_unlock();
// Releases every level this thread holds and returns how many; engine_relock restores them.
// Used around waits for the GUI thread.
int engine_unlock_all();
void engine_relock(int depth);
// Levels held by the calling thread.
int engine_lock_depth();
// Takes the exclusion only when it is free at once (or already held by this thread).
bool engine_try_lock();
// For the GUI thread, which never waits for a running operation: takes the exclusion and returns
// true, or returns false as soon as busy() tells that the worker holds it for an operation that
// runs until stopped, or when it stays taken longer than a picture or a short pass takes
// (ENGINE_PATIENCE_MS).
bool engine_lock_unless(bool (*busy)());

// The worker's mark of what it does while it holds the exclusion: 1 for a pass or a command, 0
// for its wait step (polls and pictures). Restored when the mark ends.
struct EngineBusyMark {
  int before;
  explicit EngineBusyMark(int busy);
  ~EngineBusyMark();
  EngineBusyMark(const EngineBusyMark&) = delete;
  EngineBusyMark& operator=(const EngineBusyMark&) = delete;
};
bool engine_busy();

// Writes the GUI thread hands over to the worker without waiting: queued in order, and done by
// the worker at its next poll under the exclusion (engine_take_posted). A write never touches a
// window: it may run on the worker.
void engine_queue_write(std::function<void()> write);
// Does the queued writes in the order queued; the caller holds the exclusion.
void engine_take_posted();
// Writes queued and not yet done.
int engine_posted_count();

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
