#include "gui/main/engine_access.h"

#include <wx/thread.h>

#include "engine/log_format.h"
#include "engine/requests.h"
#include "gui/main/gui_channel.h"
#include "platform/engine_lock.h"

// A pass of the worker (a search, a solve, the maker, a set listing) that only a stop ends: it
// cleared the stop word. Anything else the worker holds the exclusion for is waited for a short
// while first: most holds are short.
static bool stoppable_run() {
  EngineWork work = engine_work();
  return (work == WORK_PASS || work == WORK_LISTING) && g_stop == 0;
}

static EngineWork s_refused = WORK_PASS;   // what the last refusal met
static bool s_refused_ending;               // and whether the stop word was set: it is ending

GuiEngineLock::GuiEngineLock() : GuiEngineLock(true) {}

GuiEngineLock::GuiEngineLock(bool try_it) : held(false) {
  if (!try_it) return;
  if (!wxIsMainThread()) {
    // The worker's own window operations: it holds the exclusion already, and takes no writes.
    engine_lock();
    held = true;
    return;
  }
  EngineWork before = engine_work();
  held = engine_lock_unless(stoppable_run);
  EngineWork work = engine_work();
  if (held && stoppable_run() && !gui_serves_worker()) {
    // The worker released the exclusion inside a pass (the set listing's wait for the wheel, a
    // wait for the GUI): a window command is no part of it.
    engine_unlock();
    held = false;
  }
  if (!held) {
    s_refused = work > WORK_STEP || before <= WORK_STEP ? work : before;
    s_refused_ending = g_stop != 0;
    return;
  }
  engine_take_posted_if_idle();
}

GuiEngineLock::~GuiEngineLock() {
  if (held) engine_unlock();
}

bool hand_over_write(std::function<void()> write) {
  GuiEngineLock lock;
  // The worker's own writes, and those of a queued setting run at the worker's take: in turn.
  if (lock && (!wxIsMainThread() || gui_serves_worker())) {
    write();
    return true;
  }
  return engine_hand_over(lock.held, std::move(write));
}

void run_with_engine(std::function<void()> action) {
  {
    GuiEngineLock lock;
    if (lock && (engine_posted_count() == 0 || gui_serves_worker())) {
      action();
      return;
    }
  }
  // In its place among the writes: the worker's poll waits while the GUI thread runs it, so a
  // request handed over after it is seen after it.
  engine_queue_write([action] {
    run_on_gui_and_wait([action] {
      EngineLockGuard held;   // free: the worker waits with it released, or this thread holds it
      action();
    });
  });
}

bool run_or_refuse(const char* command, const std::function<void()>& request) {
  GuiEngineLock lock;
  if (!lock) {
    log_busy_refusal(command);
    return false;
  }
  request();
  return true;
}

void log_busy_refusal(const char* command) {
  bool ending = s_refused_ending && s_refused == WORK_PASS;
  log_printf(3, "%s: %s\n", command, ending ? "a command is ending" : engine_work_refusal(s_refused));
}

bool pass_running() { return stoppable_run(); }

void log_pass_refusal(const char* command) {
  s_refused = engine_work();
  s_refused_ending = false;
  log_busy_refusal(command);
}

bool refused_during_pass(const char* command) {
  if (!pass_running()) return false;
  log_pass_refusal(command);
  return true;
}
