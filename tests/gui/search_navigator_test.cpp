// The search navigator and the choice dialog: one navigator however often it is opened, typed
// parameters reaching the search's parameter block (and out-of-range text refused), set names
// taken when a field loses the focus, buttons starting the search's sub-commands; the choice
// dialog's texts by mode and its results.
#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <string>

#include "engine/candidate_model.h"
#include "engine/chaos_params.h"
#include "engine/found_logics.h"
#include "engine/requests.h"
#include "engine/set_notation.h"
#include "gui/main/log_window.h"
#include "gui/main/main_frame.h"
#include "gui/tools/choice_dialog.h"
#include "gui/tools/search_navigator.h"
#include "grid_events.h"
#include "platform/engine_lock.h"
#include "program_run.h"
#include "solver/grid_eval.h"

namespace {

std::string log_text() { return g_log_window ? g_log_window->GetValue().ToStdString() : ""; }

int navigators() {
  int n = 0;
  for (wxWindow* w : wxTopLevelWindows)
    if (dynamic_cast<D_POP6*>(w) && !w->IsBeingDeleted()) n++;
  return n;
}

wxPoint centre_of(wxWindow* w) { return w->GetScreenPosition() + w->GetSize() / 2; }

void click(wxWindow* w) {
  wxUIActionSimulator sim;
  sim.MouseMove(centre_of(w));
  wxYield();
  sim.MouseClick();
  wxYield();
}

// Once what the fields and boxes handed over to the worker has been done.
ChaosParams params() {
  wait_for_hand_overs();
  EngineLockGuard held;
  return g_chaos_params;
}

wxTextCtrl* field(int id) {
  if (id == ID_NAV_START_SET) return g_navigator_window->m_start;
  return g_navigator_window->m_number[id - ID_NAV_TIME];
}

// Real keys into a field: its window raised and the field focused with its text selected; once
// the window has the keyboard, the keys (which arrive later).
std::vector<ScriptStep> type_steps(const std::string& name, int id, const char* text) {
  return {do_step(name + ": focus",
                  [id] {
                    wxTextCtrl* f = field(id);
                    wxGetTopLevelParent(f)->Raise();
                    wxUIActionSimulator pointer;
                    pointer.MouseMove(centre_of(f));
                    f->SetFocus();
                  }),
          {name + ": focused", [id] { return field(id)->HasFocus() && g_navigator_window->IsActive(); }, 5000},
          do_step(name + ": keys", [id, text] {
            field(id)->SelectAll();
            wxUIActionSimulator keys;
            keys.Text(text);
          })};
}

ScriptStep wait_step(const std::string& name, std::function<bool()> done) { return {name, std::move(done), 5000}; }

TEST(SearchNavigator, TypedParametersButtonsAndRefusals) {
  std::string home = make_fixture_home("navigator");
  static u32 options_before;
  Script script;
  auto add = [&script](std::vector<ScriptStep> more) {
    for (ScriptStep& step : more) script.steps.push_back(std::move(step));
  };
  // Keys typed into a field, then the wait for their effect.
  auto typed = [&add](const std::string& name, int id, const char* text, std::function<bool()> done) {
    add(type_steps(name, id, text));
    add({wait_step(name + ": taken", std::move(done))});
  };
  add({
      {"settle", grid_settled, 15000},
      do_step("the opener makes one navigator and raises it afterwards",
              [] {
                CHILD_EXPECT(g_navigator_window == nullptr);
                open_dialog_box();
                D_POP6* first = g_navigator_window;
                CHILD_EXPECT(first != nullptr);
                CHILD_EXPECT_EQ(g_navigator_open, 1);
                CHILD_EXPECT_EQ(first->GetTitle().ToStdString(), std::string("MORVA Chaotic Search Navigator"));
                open_dialog_box();
                CHILD_EXPECT(g_navigator_window == first);
                CHILD_EXPECT_EQ(navigators(), 1);
              }),
      {"shown", [] { return g_navigator_window->IsShownOnScreen(); }, 5000},
      do_step("every field shows its whole value",
              [] {
                wxYield();
                for (int id = ID_NAV_TIME; id <= ID_NAV_CAND2; id++) {
                  wxTextCtrl* f = field(id);
                  CHILD_EXPECT(f->GetTextExtent(f->GetValue()).x + 16 < f->GetClientSize().x);
                }
                for (wxTextCtrl* f : {(wxTextCtrl*)g_navigator_window->m_start, (wxTextCtrl*)g_navigator_window->m_end})
                  CHILD_EXPECT(f->GetTextExtent(f->GetValue()).x + 16 < f->GetClientSize().x);
                CHILD_EXPECT_EQ(g_navigator_window->m_start->GetValue().ToStdString(),
                                std::string(set_name(params().start_set).s));
              }),
  });
  typed("456 in the first candidate field: r4c5, digit 6", ID_NAV_CAND1, "456", [] { return params().cand1 == 284; });
  typed("7 in the second: digit 7 alone", ID_NAV_CAND2, "7", [] { return params().cand2 == -7; });
  typed("50 in the second: no candidate", ID_NAV_CAND2, "50", [] { return params().cand2 == 999; });
  typed("150 in the length field", ID_NAV_LENGTH, "150", [] { return params().max_len == 150; });
  add({
      do_step("out-of-range text is refused and changes nothing",
              [] {
                ChaosParams before = params();
                field(ID_NAV_TIME)->SetValue("60001");       // pasted whole
                field(ID_NAV_LENGTH)->SetValue("300");
                field(ID_NAV_SIZE)->SetValue("-5");
                field(ID_NAV_CAND1)->SetValue("1234");
                field(ID_NAV_CAND1)->SetValue("405");          // column figure 0
                field(ID_NAV_RETRACE_TIME)->SetValue("abc");
                ChaosParams after = params();
                CHILD_EXPECT_EQ(after.max_ms, before.max_ms);
                CHILD_EXPECT_EQ(after.max_len, 150);
                CHILD_EXPECT_EQ(after.max_perms, before.max_perms);
                CHILD_EXPECT_EQ(after.cand1, 284);
                CHILD_EXPECT_EQ(after.retrace_ms, before.retrace_ms);
                CHILD_EXPECT_EQ(field(ID_NAV_LENGTH)->GetValue().ToStdString(), std::string("150"));
                CHILD_EXPECT_EQ(field(ID_NAV_CAND1)->GetValue().ToStdString(), std::string("456"));
                CHILD_EXPECT(log_text().find("Navigator: 60001 refused") != std::string::npos);
                CHILD_EXPECT(log_text().find("Navigator: 1234 refused") != std::string::npos);
              }),
  });
  typed("c37 in the Start field, then Tab", ID_NAV_START_SET, "c37\t",
        [] { return params().start_set == 105 && g_navigator_window->m_start->GetValue() == "C37"; });
  typed("x9 in the Start field, then Tab: the previous name again", ID_NAV_START_SET, "x9\t",
        [] { return !g_navigator_window->m_start->HasFocus() && g_navigator_window->m_start->GetValue() == "C37"; });
  add({
      do_step("still C37", [] { CHILD_EXPECT_EQ(params().start_set, 105); }),
      do_step("a check box rebuilds the option word; Use Marks changes only the choice word",
              [] {
                options_before = params().options;
                click(g_navigator_window->m_option[10]);
                // The trace criteria are radio buttons: one of them is always on.
                u32 criteria = OPT_BEST_LENGTH | OPT_BEST_PERMS | OPT_BEST_AVERAGE;
                CHILD_EXPECT_EQ(params().options & ~criteria, (options_before ^ OPT_NO_DUPLICATES) & ~criteria);
                CHILD_EXPECT(params().options & criteria);
                click(g_navigator_window->m_option[12]);
                CHILD_EXPECT_EQ(params().options & ~criteria, (options_before ^ OPT_NO_DUPLICATES) & ~criteria);
                CHILD_EXPECT(under_engine([] { return g_chaos_flag & CHAOS_FLAG_USE_MARKS; }));
              }),
      do_step("picture",
              [] {
                g_navigator_window->Raise();
                g_navigator_window->Update();
                wxYield();
                save_screen_picture(g_navigator_window->GetScreenRect(), MORVA_SHOT_DIR "/search_navigator.png");
              }),
      do_step("Solve shows Save and starts sub-command 7; the next event shows Solve again",
              [] {
                // Held, so that the worker's listing (which ends with sub-command 1) waits.
                EngineLockGuard held;
                click(g_navigator_window->m_solve);
                CHILD_EXPECT_EQ(g_navigator_window->m_solve->GetLabel().ToStdString(), std::string("Save"));
                CHILD_EXPECT_EQ(g_chaos_cmd.load(), 7);
              }),
      {"idle", grid_settled, 120000},   // a whole listing: long on a busy machine
      do_step("the scan kept to one candidate false in the solution",
              [] {
                click(g_navigator_window->m_option[11]);   // any event relabels Solve
                CHILD_EXPECT_EQ(g_navigator_window->m_solve->GetLabel().ToStdString(), std::string("Solve"));
                int target = -1;
                {
                  EngineLockGuard held;
                  CHILD_EXPECT_EQ(g_solution_known, 1);
                  for (int c = 0; c < NCANDS && target < 0; c++)
                    if ((g_can_state[c] & CAN_OPEN) && g_solution[c / 9] != c % 9 + 1) target = c;
                }
                CHILD_EXPECT(target >= 0);
                field(ID_NAV_CAND1)->SetValue(candidate_field_text(target));
                CHILD_EXPECT_EQ((int)params().cand1, target);
                if (!g_navigator_window->m_option[6]->GetValue()) click(g_navigator_window->m_option[6]);
                if (!g_navigator_window->m_option[7]->GetValue()) click(g_navigator_window->m_option[7]);
                CHILD_EXPECT((params().options & (OPT_ONE_RESULT | OPT_USE_CAND1)) == (OPT_ONE_RESULT | OPT_USE_CAND1));
              }),
      do_step("Scan Trace starts sub-command 1",
              [] {
                click(g_navigator_window->FindWindow(ID_NAV_SCAN_TRACE));
                CHILD_EXPECT_EQ(g_chaos_cmd.load(), 1);
              }),
      {"idle after the scan", grid_settled, 120000},
      do_step("the pass stored a found logic",
              [] {
                EngineLockGuard held;
                CHILD_EXPECT(g_found_len > 0);
              }),
      do_step("Exit closes it", [] { click(g_navigator_window->FindWindow(ID_NAV_EXIT)); }),
      {"gone", [] { return g_navigator_window == nullptr && navigators() == 0 && g_navigator_open == 0; }, 5000},
      close_program(),
  });
  expect_clean_run(run_program(home, script, 150000));
}

// Presses a button of the open choice dialog with a real click once it is on screen, again at
// every tick until the dialog ends, or closes it (which = 0).
class ChoicePresser : public wxTimer {
 public:
  explicit ChoicePresser(int which) : m_which(which) {}
  void Notify() override {
    for (wxWindow* w : wxTopLevelWindows) {
      auto* box = dynamic_cast<D_POP8*>(w);
      if (!box || !box->IsShownOnScreen()) continue;
      if (m_which == 0) {
        box->Close();
        return;
      }
      wxUIActionSimulator sim;
      sim.MouseMove(centre_of(box->m_button[m_which - 1]));
      sim.MouseClick();
      return;
    }
  }

 private:
  int m_which;
};

TEST(ChoiceDialog, TextsByModeAndTheButtonPressed) {
  std::string home = make_fixture_home("choice");
  Script script;
  script.steps = {
      {"settle", grid_settled, 15000},
      do_step("texts by mode",
              [] {
                struct Case {
                  int mode;
                  const char* title;
                  const char* buttons[3];
                } cases[] = {
                    {1, "MORVA Game .... ", {"New Game", "Replay Game", "Do Nothing"}},
                    {2, "MORVA Game .... ", {"New Game", "Replay Game", "Undo Move"}},
                    {3, "Monte Carlo", {"Return", "Solve Again", "Save Solution"}},
                    {4, "", {"Return Logic", "Return Only", "Don't Return"}},
                    {9, "", {"No where", "No way", "No Time"}},
                };
                {
                  EngineLockGuard held;
                  g_solution_known = 0;
                }
                for (const Case& c : cases) {
                  g_choice_arg = c.mode;
                  D_POP8 box(g_main_frame, wxID_ANY, "");
                  CHILD_EXPECT_EQ(box.GetTitle().ToStdString(), std::string(c.title));
                  for (int k = 0; k < 3; k++) {
                    CHILD_EXPECT_EQ(box.m_button[k]->GetLabel().ToStdString(), std::string(c.buttons[k]));
                    CHILD_EXPECT(box.m_button[k]->GetSize().x >= box.m_button[k]->GetBestSize().x);
                  }
                  // A new game needs a known solution; only the won game asks for one.
                  CHILD_EXPECT_EQ(box.m_button[0]->IsEnabled(), c.mode != 1);
                }
              }),
      do_step("each button's result, and the close box's",
              [] {
                for (int which : {1, 2, 3, 0}) {
                  ChoicePresser presser(which);
                  presser.Start(100);
                  int result = which == 2 ? choice_dialog_with_mode(3) : (g_choice_arg = 4, choice_dialog_on_frame());
                  CHILD_EXPECT_EQ(result, which == 0 ? wxID_CANCEL : which);
                }
              }),
      close_program(),
  };
  expect_clean_run(run_program(home, script, 60000));
}

}  // namespace
