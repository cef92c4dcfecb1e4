// The main window's title and the puzzle list follow where the puzzle lives: a loaded entry is
// named by its number; a pasted or a made puzzle lives only in the buffer, so the title ends
// " <in buffer>" and every list row is marked '*' until an entry is loaded again.
#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/testing.h>

#include <string>

#include "engine/requests.h"
#include "engine/window_words.h"
#include "files/puzzle_file.h"
#include "gui/main/gui_channel.h"
#include "gui/main/log_window.h"
#include "gui/main/main_frame.h"
#include "gui/main/picture_panel.h"
#include "platform/engine_lock.h"
#include "grid_events.h"
#include "program_run.h"

namespace {

constexpr int ID_PASTE_GRID = 148;   // "Paste Grid + Puzzle \tCtrl-V"
constexpr int ID_LOAD_SELECTED = 188;
constexpr int ID_MAKE_PUZZLE = 240;  // "Make a New Puzzle"

const char* const PASTED = "..3.......6.7.9..1...6......16...8.9.......24.98......5....2.6....5.4.3...9..32..";

bool settled() { return grid_settled() && g_job == 0 && g_reload == 0; }

std::string title() { return g_main_frame->GetTitle().ToStdString(); }
bool title_ends(const std::string& end) {
  std::string t = title();
  return t.size() >= end.size() && t.compare(t.size() - end.size(), end.size(), end) == 0;
}
std::string row(int i) { return g_puzzle_combo->GetString((unsigned)i).ToStdString(); }

void menu(int id) {
  wxCommandEvent event(wxEVT_MENU, id);
  g_main_frame->ProcessWindowEvent(event);
}

class ConfirmData : public wxExpectModalBase<wxMessageDialog, ConfirmData> {
 protected:
  int OnInvoked(wxMessageDialog*) const override { return wxID_OK; }
};

// The title tells of a puzzle only in the buffer, and the list follows (once what runs after a
// paste or the maker, an analysis, has ended).
bool in_buffer_shown() { return title_ends(" <in buffer>") && row(0).find('*') == 3; }

// Title and list of a puzzle that lives only in the buffer.
void expect_in_buffer(const std::string& after) {
  if (!title_ends(" <in buffer>")) child_fail(after + ": title " + title());
  CHILD_EXPECT(title().find("puzzle ") == std::string::npos);
  CHILD_EXPECT_EQ(g_puzzle_num, -1);
  for (unsigned i = 0; i + 1 < g_puzzle_combo->GetCount(); i++)
    if (row((int)i).find('*') != 3) child_fail(after + ": row " + row((int)i));
}

}  // namespace

TEST(WindowTitle, PastedAndMadePuzzlesAreInTheBufferUntilAnEntryLoads) {
  std::string home = make_fixture_home("window_title");
  Script script;
  script.steps = {
      {"settle", settled, 15000},
      do_step("an entry is loaded",
              [] {
                CHILD_EXPECT(g_puzzle_num >= 0);
                CHILD_EXPECT(title_ends(" - puzzle " + std::to_string(g_puzzle_num + 1)));
                CHILD_EXPECT(row(g_puzzle_num).find("-->") == 3);
                CHILD_EXPECT(wxTheClipboard->Open());
                wxTheClipboard->SetData(new wxTextDataObject(PASTED));
                wxTheClipboard->Close();
                g_log_window->Clear();
                wxTEST_DIALOG(menu(ID_PASTE_GRID), ConfirmData());
              }),
      {"pasted", [] { return settled() && g_log_window->GetValue().Contains("Input 1 puzzle"); }, 10000},
      {"title and list after the paste", in_buffer_shown, 5000},
      do_step("in the buffer after the paste",
              [] {
                expect_in_buffer("paste");
                g_list_sel = 0;
                menu(ID_LOAD_SELECTED);
              }),
      {"entry loaded", [] { return settled() && g_puzzle_num == 0 && title_ends(" - puzzle 1"); }, 10000},
      do_step("make a puzzle",
              [] {
                CHILD_EXPECT(row(0).find("-->") == 3);
                g_log_window->Clear();
                {
                  EngineLockGuard held;   // the worker reads the level as it draws
                  g_maker_type = 0;       // the easiest level: a puzzle comes at once
                }
                menu(ID_MAKE_PUZZLE);
              }),
      {"made", [] { return settled() && g_log_window->GetValue().Contains("New puzzle"); }, 60000},
      {"title and list after the maker", in_buffer_shown, 5000},
      do_step("in the buffer after the maker", [] { expect_in_buffer("maker"); }),
      close_program()};
  RunReport run = run_program(home, script);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}
