// A grid whose shown path takes the worker's wait step a long analysis: a grid of the chain
// fixtures (tests/data/chain_pastes.txt, the 0701 grid that eliminates 184) with a Eureka text of
// 42 truths pasted as is. The paste runs as a pass (about 2 s on an idle machine, minutes on a
// busy one), then the wait step re-analyses the pasted path under the analysis mark (150-210 ms
// there, several times as long in the sanitized builds and on a busy machine).
#pragma once
#include <wx/event.h>

#include <functional>
#include <string>
#include <vector>

#include "handler_clock.h"
#include "program_run.h"

// A fixture home that opens on the grid.
std::string make_long_analysis_home(const std::string& name);
// Steps: the program settled, the chain on the clipboard and pasted as is through its menu item
// (the paste's box answered), the paste and its analysis ended.
std::vector<ScriptStep> paste_long_chain();
// The analysis runs and nothing stopped it.
bool analysis_runs();
// The current path is analysed again at the next picture.
void analyse_again();
// A poll for the analysis that analyse_again asked for: true while it runs and nothing stopped it.
// An analysis marks its path analysed when it ends, so a path marked analysed while the worker
// waits means that the analysis began and ended between two polls (a busy machine can leave the
// GUI thread unscheduled longer than an analysis takes): it is asked for again, until one is seen
// running. A request the program dropped leaves the mark off, and the poll stays false.
bool analysis_seen_running();
// Real input (give: a press or a wheel turn, the pointer placed by it) given while an analysis
// that analyse_again asked for runs, timed by the clock on the panel (HandlerClock) as events of
// type. The analysis ends by itself within a fraction of a second, and a busy machine can leave
// the input unhandled until after its end: then the idle program carried the input out, undo (if
// any) puts back what it did, and the input is given again on a fresh analysis, a few times. Each
// input waits a double-click interval after the last, so that a press stays a press (the toolkit
// makes a second press within the interval a double click). Returns the last input's timing:
// count 0 when it never came, work_at_last WORK_ANALYSIS when it met the analysis.
const HandlerClock::Timing& input_during_analysis(const std::string& name, wxEventType type,
                                                  const std::function<void()>& give,
                                                  const std::function<void()>& undo = {});
