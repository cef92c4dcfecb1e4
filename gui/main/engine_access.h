// The GUI thread's way to the engine words. A pass may hold the engine exclusion for a minute,
// and a window never waits for it: a write is handed over (done at once when the exclusion is
// free and no write waits before it, else queued for the worker's next poll), and a read while
// the worker runs a pass (a search, a solve, an analysis, a listing and its waits) gets nothing
// and says so. A short hold is waited for, within one patience per event of the main window; a
// longer one is not waited out: what the event asks is handed over.
#pragma once
#include <functional>

// One event of the main window (a menu command, a press, a key the recorder takes): all its waits
// for the exclusion together last at most engine_patience_ms(), and once one of them has given
// up, the others of the event only try: the event is decided once, and what it asks is handed
// over or refused. A scope inside another belongs to the outer one.
struct GuiEvent {
  GuiEvent();
  ~GuiEvent();
  GuiEvent(const GuiEvent&) = delete;
  GuiEvent& operator=(const GuiEvent&) = delete;
};

// Takes the exclusion for the scope unless the worker is in a pass (then held is false and pass
// true; a pass that released the exclusion for a wait counts, except for the GUI thread's work
// the worker waits for) or holds it longer than the thread may wait (held and pass false): within
// the patience of the window event (GuiEvent), else as long as a short hold may last
// (engine_short_hold_ms, for the tool windows' commands, which are not handed over). Writes
// handed over before are done first when the worker is in its wait step, so a read sees them.
// On the worker it takes the exclusion as engine_lock does.
struct GuiEngineLock {
  bool held = false;
  bool pass = false;
  GuiEngineLock() : GuiEngineLock(true) {}
  // try_it false: takes nothing (held stays false).
  explicit GuiEngineLock(bool try_it);
  ~GuiEngineLock();
  // Lets the exclusion go before the scope ends (before a box opens).
  void release();
  // Held, and no write handed over earlier waits to be done first: what the event asks may be
  // done now and keeps its place after what was handed over before.
  bool in_turn() const;
  explicit operator bool() const { return held; }
  GuiEngineLock(const GuiEngineLock&) = delete;
  GuiEngineLock& operator=(const GuiEngineLock&) = delete;
};

// Does write under the exclusion, at once when it can be taken without waiting for a running
// operation, else at the worker's next poll, in the order handed over. write must not touch a
// window. Returns true when it was done at once.
bool hand_over_write(std::function<void()> write);

// Runs action on the GUI thread with the exclusion held: at once when it can be taken without
// waiting for a running operation and no write waits before it, else queued as a write: the
// worker at its next poll (after the pass) waits while the GUI thread runs it, so what was handed
// over after it comes after it. For commands whose window changes follow from the engine words.
void run_with_engine(std::function<void()> action);

// For a command that is neither a stop nor a state write: runs action as run_with_engine does,
// or, while a pass runs, refuses it whole with the log line naming what runs and returns false.
bool run_or_refuse(const char* command, std::function<void()> action);

// The log line of a command refused because the last GuiEngineLock of this thread was not held:
// it names what runs.
void log_busy_refusal(const char* command);

// The longest wait for the exclusion of a window event's scopes (GuiEvent) since the reset, counted
// in the naps the GUI thread took (engine_last_wait_us): what the event's patience allows,
// however long a busy machine leaves the thread unscheduled.
long window_event_longest_wait_us();
void reset_window_event_longest_wait();

// The worker runs a pass that only a stop ends: a search, a solve, the maker, an analysis or a
// listing's wait.
bool pass_running();
