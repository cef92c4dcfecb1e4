#include "gui/main/engine_access.h"

#include "engine/log_format.h"
#include "engine/requests.h"
#include "gui/main/gui_channel.h"
#include "platform/engine_lock.h"

// A pass or a command of the worker that only a stop ends: it cleared the stop word (a picture
// clears it too while it analyses the path, but is no pass).
static bool stoppable_run() { return engine_busy() && g_stop == 0; }

GuiEngineLock::GuiEngineLock() : GuiEngineLock(true) {}

GuiEngineLock::GuiEngineLock(bool try_it) : held(try_it && engine_lock_unless(stoppable_run)) {
  if (held) engine_take_posted();
}

GuiEngineLock::~GuiEngineLock() {
  if (held) engine_unlock();
}

bool hand_over_write(std::function<void()> write) {
  GuiEngineLock lock;
  if (!lock) {
    engine_queue_write(std::move(write));
    return false;
  }
  write();
  return true;
}

void run_with_engine(std::function<void()> action) {
  {
    GuiEngineLock lock;
    if (lock) {
      action();
      return;
    }
  }
  engine_queue_write([action] { run_on_gui([action] { run_with_engine(action); }); });
}

void log_busy_refusal(const char* command) {
  log_printf(3, "%s: a search is running (Stop ends it)\n", command);
}

bool pass_running() { return stoppable_run(); }

bool refused_during_pass(const char* command) {
  if (!pass_running()) return false;
  log_busy_refusal(command);
  return true;
}
