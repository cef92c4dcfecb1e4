#include "gui/main/right_button_gestures.h"

#include <wx/app.h>
#include <wx/settings.h>
#include <wx/timer.h>

#include <atomic>

#include "engine/requests.h"
#include "engine/window_ops.h"
#include "gui/main/engine_access.h"
#include "gui/main/grid_context_menu.h"
#include "gui/main/picture_panel.h"
#include "platform/engine_lock.h"
#include "render/picking.h"
#include "render/view_loop.h"

namespace {

constexpr int FALLBACK_DCLICK_MS = 400;   // GTK's own default, when the theme gives none

// What the menu is built from, as it was at the click: the pointer may move on while the menu
// waits, and the hover tracking moves the cursor with it.
struct WaitingMenu {
  int state, cursor_row, cursor_col, cursor_digit, hover_can, hover_cell;
};

bool s_armed;
bool s_waiting;
bool s_interval_over;
int s_menu_serial;   // counts the menus that waited, so that a decision keeps to its own menu
WaitingMenu s_menu;
std::atomic<int> s_interval_timer_firings;

void open_waiting_menu();
void end_interval(int serial);

void end_selection_tint() {
  hand_over_write([] { g_selection_on = 0; });
  g_dirty = 1;
}

constexpr int RECHECK_MS = 20;   // how soon the interval's end is looked at again

// The interval is over once the input that came before its end has been handled. On a busy
// machine the second click of a double click may still wait when the timer fires: in the
// toolkit's queue, which it empties before the calls the application queues for its idle time,
// or handed over to the worker's next poll (the worker held the exclusion for a picture).
class IntervalTimer : public wxTimer {
 public:
  void Notify() override {
    s_interval_timer_firings++;
    wxTheApp->CallAfter([serial = s_menu_serial] { end_interval(serial); });
  }
};

IntervalTimer& interval_timer() {
  static IntervalTimer timer;
  return timer;
}

void end_interval(int serial) {
  if (!s_waiting || serial != s_menu_serial) return;
  if (engine_posted_count() > 0) {
    interval_timer().StartOnce(RECHECK_MS);
    return;
  }
  s_interval_over = true;
  if (!(g_mouse_buttons & 2)) open_waiting_menu();
}

int double_click_ms() {
  int ms = wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC);
  return ms > 0 ? ms : FALLBACK_DCLICK_MS;
}

void open_waiting_menu() {
  if (!s_waiting) return;
  s_waiting = false;
  interval_timer().Stop();
  hand_over_write([menu = s_menu] {
    g_cursor_row = menu.cursor_row;
    g_cursor_col = menu.cursor_col;
    g_cursor_digit = menu.cursor_digit;
    g_hover_can = menu.hover_can;
    g_hover_cell = menu.hover_cell;
  });
  show_grid_context_menu(g_main_panel, s_menu.state);
  end_selection_tint();
}

}  // namespace

void arm_context_menu_delay() { s_armed = true; }

void disarm_context_menu_delay() { s_armed = false; }

bool defer_context_menu(int state) {
  if (!s_armed) return false;
  s_armed = false;
  {
    // Called from the picking routines, with the exclusion taken by this thread.
    GuiEngineLock lock;
    if (!lock) return false;
    s_menu = {state, g_cursor_row, g_cursor_col, g_cursor_digit, g_hover_can, g_hover_cell};
  }
  s_waiting = true;
  s_interval_over = false;
  s_menu_serial++;
  interval_timer().StartOnce(double_click_ms());
  return true;
}

void drop_waiting_context_menu() {
  if (!s_waiting) return;
  s_waiting = false;
  interval_timer().Stop();
  end_selection_tint();
}

void right_button_released() {
  if (s_waiting && s_interval_over) open_waiting_menu();
}

bool context_menu_waits() { return s_waiting; }

int interval_timer_firings() { return s_interval_timer_firings; }
