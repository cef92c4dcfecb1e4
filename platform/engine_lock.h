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
// What the worker does: the GUI thread's patience and the words of its refusals follow from it.
// A mark stays while the worker releases the exclusion inside the work (a wait for the GUI, the
// set listing's wait for the wheel).
enum EngineWork {
  WORK_IDLE = 0,   // between two polls of the wait step, or no worker
  WORK_STEP,       // a poll or a picture of the wait step: a short hold
  WORK_PASS,       // a search, a solve, the maker or a command
  WORK_ANALYSIS,   // a picture's analysis of the shown path
  WORK_LOAD,       // the load of a puzzle
  WORK_LISTING,    // the set listing, its waits for the wheel included
};

// The worker's mark of what it does, restored when the mark ends. Entering a run (a pass, an
// analysis or a listing) from the wait step or a load forgets the stop asked for an earlier run.
struct EngineBusyMark {
  int before;
  explicit EngineBusyMark(EngineWork work);
  ~EngineBusyMark();
  EngineBusyMark(const EngineBusyMark&) = delete;
  EngineBusyMark& operator=(const EngineBusyMark&) = delete;
};
EngineWork engine_work();
// The worker is in a pass, a command, an analysis, a load or a listing (not the wait step).
bool engine_busy();
// A stop the windows asked for: it holds for the rest of the worker's run, so that the run's own
// clears of the stop word (at its start and between its phases) cannot lose it.
void note_stop_request();
bool stop_request_pending();
void forget_stop_request();

// What runs, as a refusal tells it: "a search is running (Stop ends it)", ...
const char* engine_work_refusal(EngineWork work);

// For the GUI thread, which never waits for a running operation: takes the exclusion
// (ENGINE_TAKEN), or gives up as soon as busy() tells that the worker holds it for an operation
// that runs until stopped (ENGINE_BUSY), or when it stays taken longer than patience_us
// (ENGINE_LATE; 0 tries once).
enum EngineTake { ENGINE_TAKEN, ENGINE_BUSY, ENGINE_LATE };
EngineTake engine_lock_unless(bool (*busy)(), long patience_us);
// The most one window event waits for the exclusion, in all its waits together: longer than a
// poll of the worker's wait step and most pictures take, and well under the 100 ms a window may
// stall, in every build. A longer hold is not waited out: what the event asks is handed over.
int engine_patience_ms();
// How long a short hold (a picture of the wait step, the end of a load) may last in this build on
// a busy machine: the GUI thread's patience outside an event of the main window (the tool
// windows' commands, which are not handed over).
int engine_short_hold_ms();
// The longest time the calling thread waited for the exclusion since the last reset, in
// microseconds: a blocking engine_lock by the clock, engine_lock_unless by the naps it took
// between its tries (a busy machine that leaves the thread unscheduled does not lengthen it).
long engine_longest_wait_us();
void engine_reset_longest_wait();
// The calling thread's last wait for the exclusion, measured as above.
long engine_last_wait_us();

// Writes the GUI thread hands over to the worker without waiting: queued in order, and done at
// one of two take points under the exclusion: the worker's poll (engine_take_posted), and a thread
// that holds the exclusion while the worker is idle, in its wait step and taking no writes itself
// (engine_take_posted_if_idle); never in the middle of a pass.
void engine_queue_write(std::function<void()> write);
// Does the queued writes in the order queued; the caller holds the exclusion.
void engine_take_posted();
// The same when the worker is idle (see above); true when no write is left queued, so that a write of the
// caller's may be done at once and keep its place after the queued ones.
bool engine_take_posted_if_idle();
// Writes queued or being taken, and not yet done.
int engine_posted_count();
// Does write at once when the caller holds the exclusion (held), the worker is in its wait step
// or idle, and no earlier write waits that it may not take now, else queues it. Returns true when
// it was done at once.
bool engine_hand_over(bool held, std::function<void()> write);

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
