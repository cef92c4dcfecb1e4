// The panel's figures follow the grid: after a logic with eliminations, a paste typed as Ctrl-V
// (its "Data" box answered) empties the logic, and no figure the panel is given afterwards
// still counts the old logic's eliminations or assignments.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/logic_eval.h"
#include "engine/status_texts.h"
#include "engine/window_words.h"
#include "files/puzzle_file.h"
#include "gui/main/gui_channel.h"
#include "gui/main/main_frame.h"
#include "gui/main/picture_panel.h"
#include "grid_events.h"
#include "platform/engine_lock.h"
#include "program_run.h"

namespace {

constexpr int ROW_ELIMINATIONS = 5;   // the rows of the edit mode's labels
constexpr int ROW_ASSIGNMENTS = 6;

// Eliminations and assignments of every figure update the panel was given while watching.
std::vector<std::string> s_given;

void watch_figures(wxCommandEvent& event) {
  wxArrayString rows = wxSplit(event.GetString(), '\n', 0);
  if ((event.GetInt() & 0x1) && rows.size() > ROW_ASSIGNMENTS)
    s_given.push_back((rows[ROW_ELIMINATIONS] + "/" + rows[ROW_ASSIGNMENTS]).ToStdString());
  event.Skip();
}

std::string shown_figures() {
  return (g_stat_values[ROW_ELIMINATIONS]->GetLabel() + "/" + g_stat_values[ROW_ASSIGNMENTS]->GetLabel()).ToStdString();
}

}  // namespace

TEST(PanelFigures, APasteLeavesNoFigureOfTheOldLogic) {
  std::string home = make_fixture_home("figures_paste");
  auto truth = std::make_shared<int>(-1);
  auto frames = std::make_shared<int>(0);
  Script script;
  script.steps = {{"settle", grid_settled, 15000}, do_step("copy the puzzle", copy_puzzle)};
  for (const ScriptStep& step : steps_to_a_logic(truth.get())) script.steps.push_back(step);
  script.steps.push_back({"the panel counts its eliminations", [] {
                            CHILD_EXPECT_EQ(g_stat_names[ROW_ELIMINATIONS]->GetLabel().ToStdString(), std::string("Eliminations"));
                            EngineLockGuard held;
                            return shown_figures() == std::to_string(g_nelims) + "/" + std::to_string(g_nassigns);
                          },
                          5000});
  script.steps.push_back(do_step("Ctrl-V, the Data box answered OK", [frames] {
    CHILD_EXPECT(shown_figures() != "0/0");
    s_given.clear();
    g_main_panel->Bind(EVT_WORKER_STATUS, watch_figures);
    *frames = g_frames_presented;
    CHILD_EXPECT(paste_with_ctrl_v());
  }));
  script.steps.push_back({"the pasted puzzle in buffer, drawn",
                          [frames] { return g_puzzle_num == -1 && grid_settled() && g_frames_presented > *frames; },
                          15000});
  script.steps.push_back(do_step("every figure given since counts the empty logic", [] {
    CHILD_EXPECT(!s_given.empty());
    for (const std::string& figures : s_given) CHILD_EXPECT_EQ(figures, std::string("0/0"));
    CHILD_EXPECT_EQ(shown_figures(), std::string("0/0"));
    g_main_panel->Unbind(EVT_WORKER_STATUS, watch_figures);
  }));
  // After the Data box the main window takes its keys again without a click on it.
  for (const ScriptStep& step : steps_up_moves_the_view("after the Data box")) script.steps.push_back(step);
  script.steps.push_back(close_program());
  RunReport run = run_program(home, script, 60000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}
