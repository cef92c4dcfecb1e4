/*
 * Gives a script a path that the worker analyses for long, and times inputs that land while the
 * analysis runs. The steps paste a chain and wait it out; then input_during_analysis asks for a
 * new analysis, polls until it is seen running, gives the input and reads its entry from
 * HandlerClock. The path flags and g_dirty are shared with the worker, so they are touched only
 * under the engine lock.
 */
#include "long_analysis.h"

#include <wx/clipbrd.h>
#include <wx/settings.h>

#include "engine/edit_buffer.h"
#include "engine/requests.h"
#include "grid_events.h"

namespace {

const char* const GIVENS =
    ".....+394..4...53+8...+3+478+5.25+39.+47.+2........+7371..3+64+95..6+3.2754.......+3+93.....2.8";
const char* const DELETED = "921 657 181";
const char* const CHAIN = "r123456789c123456789n123456789=r123456744c123456789n123456789";
constexpr int PASTE_EUREKA_AS_IS = 153;   // "Paste Eureka Notation, As Is"

}  // namespace

std::string make_long_analysis_home(const std::string& name) { return make_puzzle_home(name, GIVENS, DELETED); }

std::vector<ScriptStep> paste_long_chain() {
  return {
      {"settle", grid_settled, 15000},
      do_step("the chain pasted as is",
              [] {
                CHILD_EXPECT(wxTheClipboard->Open());
                wxTheClipboard->SetData(new wxTextDataObject(CHAIN));
                // The clipboard owns the text object once SetData has it, so nothing is deleted
                // here.
                wxTheClipboard->Close();
                CHILD_EXPECT(paste_with_menu_item(PASTE_EUREKA_AS_IS));
              }),
      // The paste and the wait step's first analysis of it end before anything else is given. The
      // paste is a pass of seconds on an idle machine and of minutes on a busy one.
      {"the chain pasted and analysed", grid_settled, 240000},
  };
}

bool analysis_runs() { return engine_work() == WORK_ANALYSIS && g_stop == 0; }

// Under the exclusion.
static void ask_for_analysis() {
  if (g_cur_path >= 0 && g_cur_path < MAX_PATH) g_paths[g_cur_path].flags &= ~PATH_EVALUATED;
  g_dirty = 1;
}

void analyse_again() {
  EngineLockGuard held;
  ask_for_analysis();
}

bool analysis_seen_running() {
  if (analysis_runs()) return true;
  // The flags can be read only under the lock. Trying for it keeps a poll on the GUI thread from
  // blocking behind the worker; a failed try just leaves the answer to the next poll.
  if (engine_work() > WORK_STEP || !engine_try_lock()) return false;
  bool analysed = g_cur_path >= 0 && g_cur_path < MAX_PATH && (g_paths[g_cur_path].flags & PATH_EVALUATED);
  if (analysed) ask_for_analysis();
  engine_unlock();
  return false;
}

static wxLongLong s_last_input;   // when the panel last saw an input of input_during_analysis

static void wait_out_double_click() {
  int interval = wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC);
  if (interval <= 0) interval = 400;   // GTK's own default
  // s_last_input starts at 0, so the first input goes out without a wait.
  while (wxGetLocalTimeMillis() - s_last_input <= interval + 100) {
    wxYield();
    wxMilliSleep(5);
  }
}

const HandlerClock::Timing& input_during_analysis(const std::string& name, wxEventType type,
                                                  const std::function<void()>& give,
                                                  const std::function<void()>& undo) {
  constexpr int TRIES = 5;
  for (int i = 1;; i++) {
    wait_for_idle(name + ": before the analysis");
    wait_out_double_click();
    analyse_again();
    for (wxLongLong start = wxGetLocalTimeMillis();
         !analysis_seen_running() && wxGetLocalTimeMillis() - start < scaled_ms(60000);)
      wxYield();
    // Cleared after the wait and just before the input, so that a count above 0 can come only from
    // events of this try. The returned reference points into s_timings, so it is good only until
    // the next call clears them.
    HandlerClock::s_timings.clear();
    give();
    for (wxLongLong start = wxGetLocalTimeMillis();
         HandlerClock::s_timings[type].count == 0 && wxGetLocalTimeMillis() - start < scaled_ms(5000);)
      wxYield();
    s_last_input = wxGetLocalTimeMillis();
    const HandlerClock::Timing& t = HandlerClock::s_timings[type];
    // An input that never arrived is returned at once; only one handled outside the analysis is
    // tried again. The fifth try is returned whatever it met, and its effect is not undone.
    if (t.count == 0 || t.work_at_last == WORK_ANALYSIS || i == TRIES) return t;
    if (undo) {
      wait_for_idle(name + ": after the input came too late");
      undo();
    }
  }
}
