/*
 * Times the events passing through a handler and keeps, for each event type, the count, the
 * longest run, the longest engine wait and the work the engine had before the last one. An event
 * processed inside another on the same object isn't timed apart; its time counts towards the outer
 * one.
 */
#include "handler_clock.h"

#include <chrono>

std::map<wxEventType, HandlerClock::Timing> HandlerClock::s_timings;

bool HandlerClock::ProcessEvent(wxEvent& event) {
  if (m_depth > 0) return wxEvtHandler::ProcessEvent(event);
  wxEventType type = event.GetEventType();
  EngineWork work = engine_work();
  auto start = std::chrono::steady_clock::now();
  // Reset right before the handler runs, so the wait read afterwards leaves out earlier ones.
  engine_reset_longest_wait();
  m_depth++;
  bool processed = wxEvtHandler::ProcessEvent(event);
  m_depth--;
  long us = (long)std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
  long waited = engine_longest_wait_us();
  Timing& t = s_timings[type];
  if (waited > t.longest_wait_us) t.longest_wait_us = waited;
  t.count++;
  t.work_at_last = work;
  if (wxKeyEvent* key = dynamic_cast<wxKeyEvent*>(&event)) t.last_key = key->GetKeyCode();
  if (us > t.longest_us) t.longest_us = us;
  return processed;
}
