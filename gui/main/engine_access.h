// The GUI thread's way to the engine words. A pass may hold the engine exclusion for a minute,
// and a window never waits for it: a write is handed over (done at once when the exclusion is
// free, else queued for the worker's next poll), and a read while the worker runs a search, solve
// or analysis that only a stop ends gets nothing and says so. A short pass is waited for, at most
// a second.
#pragma once
#include <functional>

// Takes the exclusion for the scope unless the worker holds it for an operation that only a stop
// ends (then held is false); writes handed over before are done first, so a read sees them.
struct GuiEngineLock {
  bool held;
  GuiEngineLock();
  // try false: takes nothing (held stays false).
  explicit GuiEngineLock(bool try_it);
  ~GuiEngineLock();
  explicit operator bool() const { return held; }
  GuiEngineLock(const GuiEngineLock&) = delete;
  GuiEngineLock& operator=(const GuiEngineLock&) = delete;
};

// Does write under the exclusion, at once when it can be taken without waiting for a running
// operation, else at the worker's next poll, in the order handed over. write must not touch a
// window. Returns true when it was done at once.
bool hand_over_write(std::function<void()> write);

// Runs action on the GUI thread with the exclusion held: at once when it can be taken without
// waiting for a running operation, else handed back to the GUI thread by the worker at its next
// poll (after the search). For commands whose window changes follow from the engine words.
void run_with_engine(std::function<void()> action);

// The log line of a command that reads the engine while a search runs: nothing is done.
void log_busy_refusal(const char* command);

// The worker runs a pass that only a stop ends: a search, a solve, the maker, an analysis or a
// listing's wait.
bool pass_running();
// For a command that is neither a stop nor a state write: while a pass runs it logs the refusal
// line of command and returns true, before any dialog opens; else false.
bool refused_during_pass(const char* command);
