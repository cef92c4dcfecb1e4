#include "gui/main/engine_access.h"

#include <wx/thread.h>

#include <algorithm>
#include <chrono>

#include "engine/log_format.h"
#include "engine/requests.h"
#include "gui/main/gui_channel.h"
#include "platform/engine_lock.h"

// A pass of the worker (a search, a solve, the maker, an analysis, a set listing) that only a
// stop ends: it cleared the stop word. Anything else the worker holds the exclusion for is waited
// for a short while first: most holds are short.
static bool is_run(EngineWork work) { return work == WORK_PASS || work == WORK_ANALYSIS || work == WORK_LISTING; }

static bool stoppable_run() { return is_run(engine_work()) && g_stop == 0; }

static EngineWork s_refused = WORK_PASS;   // what the last refusal met
static bool s_refused_ending;               // and whether the stop word was set: it is ending

// The window event under way (GUI thread only): its scopes and the patience it has left.
static int s_event_depth;
static long s_event_left_us;
static long s_event_longest_wait_us;

GuiEvent::GuiEvent() {
  if (s_event_depth++ == 0) s_event_left_us = engine_patience_ms() * 1000L;
}

GuiEvent::~GuiEvent() { s_event_depth--; }

GuiEngineLock::GuiEngineLock(bool try_it) {
  if (!try_it) return;
  if (!wxIsMainThread()) {
    // The worker's own window operations: it holds the exclusion already, and takes no writes.
    engine_lock();
    held = true;
    return;
  }
  bool in_event = s_event_depth > 0;
  long patience_us = in_event ? s_event_left_us : engine_short_hold_ms() * 1000L;
  EngineWork before = engine_work();
  auto since = std::chrono::steady_clock::now();
  EngineTake took = engine_lock_unless(stoppable_run, patience_us);
  if (took == ENGINE_TAKEN && stoppable_run() && !gui_serves_worker()) {
    // The worker released the exclusion inside a pass (the set listing's wait for the wheel, a
    // wait for the GUI): a window command is no part of it.
    engine_unlock();
    took = ENGINE_BUSY;
  }
  if (in_event) {
    s_event_longest_wait_us = std::max(s_event_longest_wait_us, engine_last_wait_us());
    auto waited = std::chrono::steady_clock::now() - since;
    long us = (long)std::chrono::duration_cast<std::chrono::microseconds>(waited).count();
    s_event_left_us = took == ENGINE_TAKEN ? std::max(0L, s_event_left_us - us) : 0;
  }
  if (took != ENGINE_TAKEN) {
    // What the refusal names: the pass met (it may have ended since), or the hold.
    EngineWork work = engine_work();
    pass = took == ENGINE_BUSY;
    if (pass)
      s_refused = is_run(work) ? work : is_run(before) ? before : WORK_PASS;
    else
      s_refused = work > WORK_STEP || before <= WORK_STEP ? work : before;
    s_refused_ending = !pass && g_stop != 0;
    return;
  }
  held = true;
  engine_take_posted_if_idle();
}

GuiEngineLock::~GuiEngineLock() { release(); }

void GuiEngineLock::release() {
  if (held) engine_unlock();
  held = false;
}

bool GuiEngineLock::in_turn() const { return held && (engine_posted_count() == 0 || gui_serves_worker()); }

bool hand_over_write(std::function<void()> write) {
  GuiEngineLock lock;
  // The worker's own writes, and those of a queued setting run at the worker's take: in turn.
  if (lock && (!wxIsMainThread() || gui_serves_worker())) {
    write();
    return true;
  }
  return engine_hand_over(lock.held, std::move(write));
}

// In its place among the writes: the worker's poll waits while the GUI thread runs it, so a
// request handed over after it is seen after it.
static void queue_for_worker_poll(std::function<void()> action) {
  engine_queue_write([action] {
    run_on_gui_and_wait([action] {
      EngineLockGuard held;   // free: the worker waits with it released, or this thread holds it
      action();
    });
  });
}

void run_with_engine(std::function<void()> action) {
  {
    GuiEngineLock lock;
    if (lock.in_turn()) return action();
  }
  queue_for_worker_poll(std::move(action));
}

bool run_or_refuse(const char* command, std::function<void()> action) {
  {
    GuiEngineLock lock;
    if (lock.pass) {
      log_busy_refusal(command);
      return false;
    }
    if (lock.in_turn()) {
      action();
      return true;
    }
  }
  queue_for_worker_poll(std::move(action));
  return true;
}

void log_busy_refusal(const char* command) {
  bool ending = s_refused_ending && s_refused == WORK_PASS;
  log_printf(3, "%s: %s\n", command, ending ? "a command is ending" : engine_work_refusal(s_refused));
}

bool pass_running() { return stoppable_run(); }

long window_event_longest_wait_us() { return s_event_longest_wait_us; }
void reset_window_event_longest_wait() { s_event_longest_wait_us = 0; }
