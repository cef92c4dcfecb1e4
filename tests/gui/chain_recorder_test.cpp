// The chain recorder from the keyboard and the mouse: with a logic on the grid, the recorder is
// switched on, candidates are clicked and keys typed as real input (one while the worker holds
// the exclusion longer than a key may wait: it is taken after), and the switch-off key decides
// what reaches the dump file; no user mark stays behind.
#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/candidate_model.h"
#include "engine/logic_eval.h"
#include "engine/requests.h"
#include "engine/window_words.h"
#include "files/dump_file.h"
#include "files/home_dir.h"
#include "gui/main/main_frame.h"
#include "gui/main/menu_table.h"
#include "gui/main/picture_panel.h"
#include "engine_hold.h"
#include "grid_events.h"
#include "platform/engine_lock.h"
#include "program_run.h"
#include "solver/chain_recorder.h"

namespace {

EngineHold s_hold;
int s_truth = -1;   // the candidate put into the logic
int s_elim = -1;    // one of its eliminations

int marked_candidates() {
  EngineLockGuard held;
  int n = 0;
  for (int c = 0; c < NCANDS; c++) n += (g_can_state[c] & CAN_MARK) != 0;
  return n;
}

std::string chain_text() {
  EngineLockGuard held;
  return g_chain_text;
}

std::string dump_text() {
  std::ifstream in(std::string(g_home_dir) + "/mdump.txt");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string node_name(int c) {
  return '(' + std::to_string(c % 9 + 1) + ")r" + std::to_string(c / 81 + 1) + "c" + std::to_string(c / 9 % 9 + 1);
}

// A real click on a candidate: the pointer moved to its drawn place on the panel, then pressed.
void real_click(int c) {
  wxUIActionSimulator sim;
  sim.MouseMove(g_main_panel->ClientToScreen(candidate_point(c)));
  sim.MouseClick();
}

// A real key press on the main frame, which has the keyboard.
void real_key(int key, int modifiers = 0) {
  g_main_frame->Raise();
  g_main_frame->SetFocus();
  wxUIActionSimulator keys;
  keys.Char(key, modifiers);
}

// Done, and the worker back in its wait step (the next click meets no pass).
ScriptStep wait_for(const std::string& name, std::function<bool()> done) {
  return {name, [done = std::move(done)] { return done() && engine_work() <= WORK_STEP; }, 5000};
}

std::vector<ScriptStep> logic_on_grid() {
  std::vector<ScriptStep> steps = steps_to_a_logic(&s_truth);
  std::vector<ScriptStep> recorder = {
      do_step("recorder on",
              [] {
                EngineLockGuard held;
                for (int c = 0; c < NCANDS && s_elim < 0; c++)
                  if ((g_result_mark[c] & MARK_ELIM) && (g_can_state[c] & CAN_OPEN)) s_elim = c;
                CHILD_EXPECT(s_elim >= 0);
                toggle_chaining(0);
                CHILD_EXPECT_EQ(g_chaining, 1);
              }),
      do_step("click the truth's candidate", [] { real_click(s_truth); }),
      wait_for("first node", [] { return chain_text() == node_name(s_truth); }),
      do_step("click an elimination: the mark moves, nothing is added", [] { real_click(s_elim); }),
      wait_for("mark moved", [] { return chain_last_click() == s_elim; }),
  };
  steps.insert(steps.end(), recorder.begin(), recorder.end());
  return steps;
}

TEST(ChainRecorderKeys, EnterSendsTheChainToTheDumpFileEscDiscardsIt) {
  std::string home = make_fixture_home("chain_keys");
  Script script;
  script.steps = logic_on_grid();
  std::vector<ScriptStep> more = {
      do_step("type notation while the worker holds the exclusion for a slow picture",
              [] {
                s_hold.start(WORK_STEP, 1500);
                real_key('X');
              }),
      wait_for("lower case, once the picture is done",
               [] { return s_hold.ended() && chain_text() == node_name(s_truth) + "x"; }),
      do_step("a digit is not the recorder's", [] { real_key('7'); }),
      do_step("left arrow", [] { real_key(WXK_LEFT); }),
      wait_for("the state of one click", [] { return chain_text() == node_name(s_truth) && chain_last_click() == s_truth; }),
      do_step("no digit arrived", [] { CHILD_EXPECT(chain_text().find('7') == std::string::npos); }),
      do_step("Enter", [] { real_key(WXK_RETURN); }),
      wait_for("off", [] { return g_chaining == 0; }),
      do_step("the chain is in the dump file and no mark is left",
              [] {
                close_dump_files();
                CHILD_EXPECT_EQ(dump_text(), node_name(s_truth) + ".\n\n");
                CHILD_EXPECT_EQ(marked_candidates(), 0);
                CHILD_EXPECT_EQ(chain_text(), std::string());
                toggle_chaining(0);
              }),
      do_step("click again", [] { real_click(s_truth); }),
      wait_for("a new first node", [] { return chain_text() == node_name(s_truth) && marked_candidates() == 1; }),
      do_step("Esc", [] { real_key(WXK_ESCAPE); }),
      wait_for("off again", [] { return g_chaining == 0; }),
      do_step("Esc wrote nothing and left no mark",
              [] {
                close_dump_files();
                CHILD_EXPECT_EQ(dump_text(), node_name(s_truth) + ".\n\n");
                CHILD_EXPECT_EQ(marked_candidates(), 0);
                CHILD_EXPECT_EQ(chain_text(), node_name(s_truth));   // shown until the next chain
              }),
      close_program(),
  };
  for (ScriptStep& s : more) script.steps.push_back(std::move(s));
  expect_clean_run(run_program(home, script, 120000));
}

}  // namespace
