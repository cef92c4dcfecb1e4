// How long the program takes over one window event, all of it: every handler the event meets,
// its passing on to the parents and what the handlers do (waits for the engine exclusion
// included). Pushed on a window's handlers, the clock times each event that reaches that window
// first (a key on the focused frame, a menu command, a press on the panel), notes what the
// worker was doing when the event came, and how long the event waited for the exclusion as the
// thread counts it (engine_longest_wait_us: a try by its naps, a blocking take by the clock), a
// bound that a busy machine leaving the thread unscheduled does not stretch, unlike the whole.
#pragma once
#include <wx/event.h>

#include <map>

#include "platform/engine_lock.h"

class HandlerClock : public wxEvtHandler {
 public:
  bool ProcessEvent(wxEvent& event) override;
  struct Timing {
    int count = 0;
    long longest_us = 0;
    long longest_wait_us = 0;   // the longest of one event's waits for the exclusion
    EngineWork work_at_last = WORK_IDLE;   // what the worker did when the last one came
    int last_key = 0;   // the key code of the last key event
  };
  // By event type, since the last reset; shared by every clock.
  static std::map<wxEventType, Timing> s_timings;

 private:
  int m_depth = 0;
};
