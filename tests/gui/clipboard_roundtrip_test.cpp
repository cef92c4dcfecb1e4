// Copying the puzzle through the menu and pasting it back through the menu: the worker's paste
// brings back the grid that was copied, with its givens, after a change in between.
#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/testing.h>

#include <cstring>
#include <vector>

#include "engine/candidate_model.h"
#include "engine/requests.h"
#include "files/entry_ops.h"
#include "gui/main/gui_channel.h"
#include "gui/main/log_window.h"
#include "gui/main/main_frame.h"
#include "gui/main/picture_panel.h"
#include "grid_events.h"
#include "platform/engine_lock.h"
#include "program_run.h"

namespace {

constexpr int ID_COPY_BOTH = 159;       // "Copy PM Grid and Puzzle \tCtrl-C"
constexpr int ID_PASTE_GRID = 148;      // "Paste Grid + Puzzle \tCtrl-V"

bool settled() { return grid_settled() && g_job == 0; }

// Placed 1, open 2, else 0, per candidate.
std::vector<int> grid_now() {
  EngineLockGuard held;
  std::vector<int> grid(NCANDS);
  for (int can = 0; can < NCANDS; can++)
    grid[can] = g_can_state[can] == CAN_TRUE ? 1 : (g_can_state[can] & CAN_OPEN) ? 2 : 0;
  return grid;
}

std::vector<u32> givens_now() {
  EngineLockGuard held;
  return std::vector<u32>(g_givens_rows, g_givens_rows + 9);
}

wxString clipboard_text() {
  wxTextDataObject data;
  CHILD_EXPECT(wxTheClipboard->Open());
  wxTheClipboard->GetData(data);
  wxTheClipboard->Close();
  return data.GetText();
}

void menu(int id) {
  wxCommandEvent event(wxEVT_MENU, id);
  g_main_frame->ProcessWindowEvent(event);
}

class ConfirmData : public wxExpectModalBase<wxMessageDialog, ConfirmData> {
 protected:
  int OnInvoked(wxMessageDialog* box) const override {
    CHILD_EXPECT(box->GetCaption() == "Data");
    return wxID_OK;
  }
};

std::vector<int> s_copied;
std::vector<u32> s_givens;
wxString s_text;

// Removes every open candidate of the first cell that has two or more, as an edit does.
void change_the_grid() {
  EngineLockGuard held;
  for (int cell = 0; cell < NCELLS; cell++) {
    int open = 0;
    for (int d = 0; d < 9; d++) open += (g_can_state[cell * 9 + d] & CAN_OPEN) != 0;
    if (open < 2) continue;
    for (int d = 0; d < 9; d++) g_can_state[cell * 9 + d] = 0;
    break;
  }
  g_job = JOB_EDITED;
  g_dirty = 1;
}

bool log_has(const char* text) { return g_log_window->GetValue().Contains(text); }

// Copies by the menu item, changes the grid, pastes by the menu, and waits for the worker.
std::vector<ScriptStep> round_trip(int copy_id, const char* copy_line, const char* input_line) {
  return {
      do_step("copy",
              [copy_id, copy_line] {
                s_copied = grid_now();
                s_givens = givens_now();
                menu(copy_id);
                wait_for_hand_overs();   // a copy that meets a picture waits for the worker's next poll
                CHILD_EXPECT(g_log_window->GetValue().EndsWith(copy_line));
                s_text = clipboard_text();
                CHILD_EXPECT(s_text.length() > 81u);
                change_the_grid();
              }),
      {"changed", [] { return settled() && grid_now() != s_copied; }, 5000},
      do_step("paste",
              [] {
                g_log_window->Clear();
                // The worker may take the paste before this returns: the steps below check what it did.
                wxTEST_DIALOG(menu(ID_PASTE_GRID), ConfirmData());
              }),
      {"pasted", [input_line] { return settled() && log_has(input_line); }, 10000},
      do_step("same grid",
              [] {
                CHILD_EXPECT(grid_now() == s_copied);
                CHILD_EXPECT(givens_now() == s_givens);
                CHILD_EXPECT(!log_has("Bad Puzzle") && !log_has("No solution") && !log_has("Improper"));
              }),
  };
}

}  // namespace

TEST(ClipboardRoundTrip, CopiedPuzzlePastesBackAsTheSameGrid) {
  std::string home = make_fixture_home("clipboard_roundtrip");
  Script script;
  script.steps = {{"settle", settled, 15000}};
  for (ScriptStep& step : round_trip(ID_COPY_BOTH, "Copy PM grid & puzzle\n", "Input 1 puzzle , 1 grid\n"))
    script.steps.push_back(step);
  script.steps.push_back(do_step("the copied text", [] {
    // The puzzle line, an empty line, then the boxed grid.
    CHILD_EXPECT(s_text.Mid(81, 5) == "\r\n\r\n+");
    CHILD_EXPECT(s_text.EndsWith("+\r\n\r\n\r\n"));
  }));
  for (ScriptStep& step : round_trip(ID_COPY_PUZZLE, "Copy 81 digit puzzle\n", "Input 1 puzzle \n"))
    script.steps.push_back(step);
  script.steps.push_back(close_program());
  RunReport run = run_program(home, script);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}
