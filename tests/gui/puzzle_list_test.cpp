// The puzzle list and the puzzle-file dialogs: saving, inserting, resaving and deleting entries
// through the dialogs on a puzzle file of the fixture home (every other entry stays byte for
// byte), loading the selected row (and which loads ask for the case number), the pattern save and its own state slot, the failed delete,
// the widening of the list; and, without a display, the rows, the number after a delete and the
// buttons a widened list covers.
#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/modalhook.h>
#include <wx/uiaction.h>
#include <wx/testing.h>
#include <wx/textdlg.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/candidate_model.h"
#include "engine/requests.h"
#include "engine/window_words.h"
#include "files/entry_ops.h"
#include "files/home_dir.h"
#include "files/puzzle_file.h"
#include "files/settings.h"
#include "gui/main/log_window.h"
#include "gui/main/main_frame.h"
#include "gui/main/picture_panel.h"
#include "gui/main/puzzle_file_dialogs.h"
#include "gui/main/puzzle_list.h"
#include "gui/main/toolbar.h"
#include "gui/tools/explorer_window.h"
#include "explorer_fixture.h"
#include "grid_events.h"
#include "menu_on_screen.h"
#include "platform/engine_lock.h"
#include "program_run.h"
#include "render/screen_layout.h"
#include "solver/state_slots.h"
#include "solver/step_history.h"
#include "solver/undo_history.h"
#include "wheel_input.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Condition for steps that must start from rest: the grid has settled and neither a reload request
// nor a job is open. g_reload falls back to 0 early in a load, so a step that waits for a load
// also compares g_puzzle_num, and where the text matters loaded_title(), with what it expects.
bool settled() { return grid_settled() && g_reload == 0 && g_job == 0; }

// The loaded puzzle's title, read under the engine exclusion (the worker writes it as it loads).
std::string loaded_title() {
  // The returned string is built before the guard is released, so the caller gets a copy that the
  // worker cannot be halfway through writing.
  EngineLockGuard held;
  return g_puzzle_title;
}

// Asks for the path at each call, so the steps that move the file away must keep their own copy of
// the string to move it back.
std::string puzzle_path() {
  char path[FILE_PATH_LEN];
  current_puzzle_path(path, sizeof path);
  return path;
}

// The entries of the current puzzle file, each padded to a whole entry.
std::vector<Bytes> file_entries() {
  // Reads the file from disk each time, so the result shows what a command really wrote. A file no
  // longer than its header gives an empty vector.
  Bytes file = read_file_bytes(puzzle_path());
  std::vector<Bytes> entries;
  for (size_t at = FILE_HEADER_SIZE; at < file.size(); at += ENTRY_SIZE) {
    // The last entry may be stored short: with 100 bytes left after two whole entries, the third
    // takes those 100 and resize() adds zeros up to ENTRY_SIZE. Without the padding, an unchanged
    // last entry would compare as different once another entry is written behind it.
    size_t end = std::min(file.size(), at + ENTRY_SIZE);
    Bytes entry(file.begin() + (long)at, file.begin() + (long)end);
    entry.resize(ENTRY_SIZE, 0);
    entries.push_back(entry);
  }
  return entries;
}

// Reads up to the first zero byte, so the entry must be a whole one, as file_entries() makes them,
// with its title ended inside it.
std::string entry_title(const Bytes& entry) { return std::string((const char*)entry.data() + ENTRY_TITLE_AT); }

// after must be before with a new entry at `at` (added 1), entry at removed (added -1) or entry
// at replaced (added 0); every other entry byte for byte.
void expect_others_kept(const std::vector<Bytes>& before, const std::vector<Bytes>& after, int at, int added,
                        const std::string& what) {
  // For added -1 the cast wraps round, and the unsigned sum still comes out as size - 1. A wrong
  // count ends the check here, because the index computed below could otherwise run past the end
  // of after.
  if (after.size() != before.size() + (size_t)added) {
    child_fail(what + ": " + std::to_string(after.size()) + " entries after " + std::to_string(before.size()));
    return;
  }
  for (int i = 0; i < (int)before.size(); i++) {
    // A removed or replaced entry has no old bytes to be compared with. On an insertion the entry
    // that stood at `at` must survive, so it is not skipped.
    if (i == at && added <= 0) continue;
    // Insertion at 2: old entry 1 stays 1, old entry 2 is looked for at 3. Removal at 0: old entry
    // 1 is looked for at 0. The new or replaced entry itself is not judged here; the callers check
    // its title.
    int j = i < at ? i : i + added;
    if (before[i] != after[j]) child_fail(what + ": entry " + std::to_string(i) + " changed");
  }
}

std::string list_row(int i) { return g_puzzle_combo->GetString((unsigned)i).ToStdString(); }

// Answers a text-entry box: checks its caption and default text, types the text.
class ExpectText : public wxExpectModalBase<wxTextEntryDialog, ExpectText> {
 public:
  // caption and initial are what the box must show, typed is what goes into it, answer is the id
  // its ShowModal returns. Given to wxTEST_DIALOG, which also reports a box that nobody expected
  // and an expected box that never came.
  ExpectText(std::string caption, std::string initial, std::string typed, int answer)
      : m_caption(std::move(caption)), m_initial(std::move(initial)), m_typed(std::move(typed)), m_answer(answer) {}

 protected:
  // Called instead of showing the box. A mismatch is noted as a failure and the box is still
  // answered, so the command under test runs to its end.
  int OnInvoked(wxTextEntryDialog* box) const override {
    CHILD_EXPECT_EQ(box->GetTitle().ToStdString(), m_caption);
    CHILD_EXPECT_EQ(box->GetValue().ToStdString(), m_initial);
    // The text is set for a Cancel answer too: a command that used it in spite of the Cancel would
    // change the file and be noticed.
    box->SetValue(m_typed);
    return m_answer;
  }

 private:
  std::string m_caption, m_initial, m_typed;
  int m_answer;
};

// The same for a message box, where there is nothing to type: caption and message must match
// exactly, line breaks included.
class ExpectBox : public wxExpectModalBase<wxMessageDialog, ExpectBox> {
 public:
  ExpectBox(std::string caption, std::string text, int answer)
      : m_caption(std::move(caption)), m_text(std::move(text)), m_answer(answer) {}

 protected:
  int OnInvoked(wxMessageDialog* box) const override {
    CHILD_EXPECT_EQ(box->GetCaption().ToStdString(), m_caption);
    CHILD_EXPECT_EQ(box->GetMessage().ToStdString(), m_text);
    return m_answer;
  }

 private:
  std::string m_caption, m_text;
  int m_answer;
};

// Calls the dialog code directly, without the menu. The ids used here: 217 save to selected, 218
// save as new, 219 insert after, 220 insert before, 222 delete, 223 resave at once, 224 resave and
// edit, 225 resave with URL, 192 and 193 save as sample, 188 load. The note is emptied first, so
// that a later look at g_note_text finds only what this command wrote.
void command(int id) {
  g_note_text[0] = 0;
  save_puzzle_dialog(g_main_frame, id);
  wait_for_hand_overs();
}

// SetSelection() changes the widget but sends no event, so the event of a user's pick is made by
// hand and given to the frame. Picking a row only moves g_list_sel; the current entry,
// g_puzzle_num, stays until a load or a save.
void select_row(int row) {
  g_puzzle_combo->SetSelection(row);
  wxCommandEvent picked(wxEVT_COMBOBOX, PUZZLE_LIST_ID);
  picked.SetEventObject(g_puzzle_combo);
  picked.SetInt(row);
  g_main_frame->ProcessWindowEvent(picked);
  wait_for_hand_overs();
}

// A copy of all NCANDS candidate bytes, taken under the exclusion so that it shows one moment of
// the grid. A caller must not count on a grid taken later being the same unless the worker is at
// rest.
Bytes grid_now() {
  EngineLockGuard held;
  return Bytes(g_can_state, g_can_state + NCANDS);
}

// What one step leaves for its own checks or for a later step. The steps are separate functions
// called at different times, so their locals do not last from one to the next.
struct Shared {
  std::vector<Bytes> before;
  Bytes grid;
  // In the paste test this is the length of the log before the key press.
  int num = 0;
};
// Filled only by steps, which run in the child process; the parent's copy keeps its initial
// values, so no test sees what another one left.
Shared s;

// Notes each "Load Case Number" box and answers it Cancel without showing it.
class CaseNumberBoxes : public wxModalDialogHook {
 public:
  // Counts over the whole run, so a step compares it either with a total or with a value noted
  // before its load.
  int m_asked = 0;

 protected:
  // wxID_NONE lets a dialog open as usual. Any other value becomes the result of its ShowModal
  // without the dialog appearing, so a load that asks does not stop the script.
  int Enter(wxDialog* dialog) override {
    if (dialog->GetTitle() != "Load Case Number") return wxID_NONE;
    m_asked++;
    return wxID_CANCEL;
  }
  void Exit(wxDialog*) override {}
};

// Has an effect only between Register() and Unregister(), which the scripts call in steps of their
// own; the order matters, as a box asked for before registering would open and wait.
CaseNumberBoxes s_case_boxes;

std::string log_text() { return g_log_window->GetValue().ToStdString(); }

// The question for the current puzzle. Any other row gets the plain "Delete ?", so the text an
// ExpectBox is given also checks which of the two cases the dialog saw.
const char* const DELETE_CURRENT = "Deleting the current puzzle from file!\nPuzzle can be resaved elsewhere.\nDelete?";

}  // namespace

// One run on one puzzle file. The steps build on each other: each takes the entries, the current
// number and the selection as the step before left them, so a step moved, added or dropped changes
// what the later ones find.
TEST(PuzzleList, DialogsKeepEveryOtherEntry) {
  std::string home = make_fixture_home("puzzlelist");
  Script script;
  script.steps = {
      {"settle", settled, 15000},
      do_step("save as new puzzle appends",
              [] {
                // Three saves in a row, with the entries read again before each, so every round
                // checks one append against the file as the last round left it.
                for (const char* title : {"alpha", "beta", "gamma"}) {
                  s.before = file_entries();
                  int count = (int)s.before.size();
                  CHILD_EXPECT_EQ(g_puzzle_count, count);
                  // The expectation is set up before the command runs, so g_puzzle_title here is
                  // the title from before the save, which the box must offer as its default text.
                  wxTEST_DIALOG(command(218), ExpectText("Save as New Puzzle", g_puzzle_title, title, wxID_OK));
                  std::vector<Bytes> after = file_entries();
                  expect_others_kept(s.before, after, count, 1, title);
                  CHILD_EXPECT_EQ(entry_title(after.back()), std::string(title));
                  // Numbers count from 0: with 5 entries before, the new one is number 5. The
                  // saved puzzle becomes the current entry and the selected row as well.
                  CHILD_EXPECT_EQ(g_puzzle_num, count);
                  CHILD_EXPECT_EQ(g_list_sel, count);
                  // The history's saved mark must stand at its present end: the puzzle counts as
                  // saved in its latest state.
                  CHILD_EXPECT_EQ(g_hist_saved, g_hist_count);
                  // One row for each entry, the new one included, and one more for the "<new
                  // case>" row: 5 entries before the save give 7 rows after it.
                  CHILD_EXPECT_EQ((int)g_puzzle_combo->GetCount(), count + 2);
                  CHILD_EXPECT_EQ(g_puzzle_combo->GetSelection(), count);
                }
                int last = g_puzzle_count - 1;
                char want[PUZZLE_ROW_LEN];
                // Rows show numbers from 1. With 12 entries, last is 11, its row reads "12 -->
                // gamma" and the row below "<new case 13>".
                snprintf(want, sizeof want, "%-3d--> gamma", last + 1);
                CHILD_EXPECT_EQ(list_row(last), std::string(want));
                CHILD_EXPECT_EQ(list_row(last + 1), "<new case " + std::to_string(last + 2) + ">");
              }),
      do_step("save to selected replaces, cut to 91 characters",
              [] {
                s.before = file_entries();
                // The current entry is the one just appended, so row 1 is picked without being
                // loaded, and the list must have another background. The save makes row 1 the
                // current entry, after which the grey is expected again.
                select_row(1);
                CHILD_EXPECT_EQ(g_list_sel, 1);
                CHILD_EXPECT(g_puzzle_combo->GetBackgroundColour() == wxColour(238, 204, 170));
                // The replacement has 5 characters like the ones it replaces, so the text stays
                // 100 long and the last 9 must be dropped.
                std::string typed(100, 'x');
                typed.replace(0, 5, "%s%n ");   // taken literally, never as a format
                wxTEST_DIALOG(command(217), ExpectText("Save Puzzle to Selected", g_puzzle_title, typed, wxID_OK));
                std::vector<Bytes> after = file_entries();
                expect_others_kept(s.before, after, 1, 0, "save to selected");
                CHILD_EXPECT_EQ(entry_title(after[1]), typed.substr(0, MAX_TITLE_CHARS));
                CHILD_EXPECT_EQ(g_puzzle_num, 1);
                CHILD_EXPECT(g_puzzle_combo->GetBackgroundColour() == wxColour(238, 238, 238));
              }),
      do_step("insert before and after the selected row",
              [] {
                // The new entry takes index 2 and the selected one moves to 3, so the selection
                // stays at 2 and now means the inserted puzzle.
                s.before = file_entries();
                select_row(2);
                wxTEST_DIALOG(command(220), ExpectText("Insert Puzzle Before", g_puzzle_title, "before two", wxID_OK));
                std::vector<Bytes> after = file_entries();
                expect_others_kept(s.before, after, 2, 1, "insert before");
                CHILD_EXPECT_EQ(entry_title(after[2]), std::string("before two"));
                CHILD_EXPECT_EQ(g_puzzle_num, 2);
                CHILD_EXPECT_EQ(g_list_sel, 2);
                // Nothing is entered between the two inserts, so the second must leave the saved
                // mark where the first put it.
                int saved = g_hist_saved;

                s.before = after;
                // Row 0 stays in place and the new entry goes to index 1. The default text is
                // "before two" because the insert before made that the puzzle's title.
                select_row(0);
                wxTEST_DIALOG(command(219), ExpectText("Insert Puzzle After.", "before two", "after zero", wxID_OK));
                after = file_entries();
                expect_others_kept(s.before, after, 1, 1, "insert after");
                CHILD_EXPECT_EQ(entry_title(after[1]), std::string("after zero"));
                CHILD_EXPECT_EQ(g_puzzle_num, 1);
                CHILD_EXPECT_EQ(g_hist_saved, saved);
              }),
      do_step("after the last entry appends",
              [] {
                s.before = file_entries();
                int last = (int)s.before.size() - 1;
                // With the last row selected nothing lies behind it to be moved, so the same
                // command 219 opens the box for saving as a new puzzle.
                select_row(last);
                wxTEST_DIALOG(command(219), ExpectText("Save as New Puzzle", g_puzzle_title, "appended", wxID_OK));
                std::vector<Bytes> after = file_entries();
                expect_others_kept(s.before, after, last + 1, 1, "after last");
                CHILD_EXPECT_EQ(entry_title(after.back()), std::string("appended"));
                CHILD_EXPECT_EQ(g_puzzle_num, last + 1);
              }),
      do_step("cancel changes nothing",
              [] {
                // The whole file is kept, header included, since a cancelled command must not
                // touch even that.
                Bytes file = read_file_bytes(puzzle_path());
                int num = g_puzzle_num;
                // The current entry is the last one, so row 0 is another puzzle and the delete
                // below asks the short question.
                select_row(0);
                wxTEST_DIALOG(command(217), ExpectText("Save Puzzle to Selected", g_puzzle_title, "no", wxID_CANCEL));
                wxTEST_DIALOG(command(220), ExpectText("Insert Puzzle Before", g_puzzle_title, "no", wxID_CANCEL));
                wxTEST_DIALOG(command(222), ExpectBox("Delete Puzzle", "Delete ?", wxID_CANCEL));
                // Back to the current entry's row, so that number and selection can be checked
                // against the same value at the end.
                select_row(num);
                wxTEST_DIALOG(command(224), ExpectText("Resave Puzzle and Edit", g_puzzle_title, "no", wxID_CANCEL));
                CHILD_EXPECT_EQ(std::string(g_note_text), std::string("Resave Puzzle and Edit"));
                // Only the two state words are set, no window is opened. Both must be 0 again
                // before the step ends, or later saves would be taken from a solver step.
                g_solver_open = 1;   // the solver window shows step 3: the message says which grid
                g_step_cur = 3;
                wxTEST_DIALOG(command(218), ExpectText("Save as New Puzzle", g_puzzle_title, "no", wxID_CANCEL));
                CHILD_EXPECT_EQ(std::string(g_note_text), std::string("Note: puzzle will be saved from grid 3"));
                g_solver_open = 0;
                g_step_cur = 0;
                CHILD_EXPECT(read_file_bytes(puzzle_path()) == file);
                CHILD_EXPECT_EQ(g_puzzle_num, num);
                CHILD_EXPECT_EQ(g_list_sel, num);
              }),
      do_step("delete before the current entry and the current entry",
              [] {
                s.before = file_entries();
                int current = g_puzzle_num;
                // Two deletes follow, the first of them in front of the current entry; from 2 on,
                // the current entry is still not the first when its own turn comes.
                CHILD_EXPECT(current >= 2);
                // The number drops by one when an entry before it goes, for example from 8 to 7,
                // while the id must stay: the same puzzle at a new place.
                i64 id = g_puzzle_id;
                select_row(0);
                wxTEST_DIALOG(command(222), ExpectBox("Delete Puzzle", "Delete ?", wxID_OK));
                std::vector<Bytes> after = file_entries();
                expect_others_kept(s.before, after, 0, -1, "delete before");
                CHILD_EXPECT_EQ(g_puzzle_num, current - 1);
                CHILD_EXPECT_EQ(check_entry_id(nullptr, g_puzzle_num), g_puzzle_num);   // the same puzzle
                CHILD_EXPECT_EQ(g_puzzle_id, id);

                s.before = after;
                // The number has just changed, so it is read again; the old one would now select
                // the entry behind the current puzzle.
                current = g_puzzle_num;
                select_row(current);
                wxTEST_DIALOG(command(222), ExpectBox("Delete Puzzle", DELETE_CURRENT, wxID_OK));
                after = file_entries();
                expect_others_kept(s.before, after, current, -1, "delete current");
                // The puzzle stays loaded but has no entry any more. With number -1 the rows carry
                // a star and none has the arrow, which the next check sees in row 0.
                CHILD_EXPECT_EQ(g_puzzle_num, -1);
                CHILD_EXPECT(list_row(0).substr(0, 4) == "1  *");
              }),
      do_step("load the selected row", [] { select_row(2); command(188); }),
      // The worker clears the reload request before it reads the entry: the title tells the load
      // is done.
      {"loaded",
       [] { return settled() && g_puzzle_num == 2 && loaded_title() == entry_title(file_entries()[2]); }, 15000},
      do_step("resave with a dialog and with a URL",
              [] {
                std::string title = loaded_title();
                CHILD_EXPECT_EQ(title, entry_title(file_entries()[2]));
                CHILD_EXPECT_EQ(g_list_sel, 2);
                s.before = file_entries();
                // A resave writes to the entry the puzzle was loaded from, number 2, and the other
                // entries must keep their place and bytes.
                wxTEST_DIALOG(command(224), ExpectText("Resave Puzzle and Edit", title, "edited", wxID_OK));
                std::vector<Bytes> after = file_entries();
                expect_others_kept(s.before, after, 2, 0, "resave and edit");
                CHILD_EXPECT_EQ(entry_title(after[2]), std::string("edited"));

                s.before = after;
                // 139 characters long; the program may keep no more than the first URL_CHARS of
                // them. The title must come through this resave unchanged.
                std::string url = "http://example.org/" + std::string(120, 'u');
                wxTEST_DIALOG(command(225), ExpectText("Resave Puzzle with URL", g_puzzle_url, url, wxID_OK));
                after = file_entries();
                expect_others_kept(s.before, after, 2, 0, "resave with URL");
                CHILD_EXPECT_EQ(entry_title(after[2]), std::string("edited"));
                CHILD_EXPECT_EQ(std::string(g_puzzle_url), url.substr(0, URL_CHARS));
                // The mark of an entry with a URL. The length is tested first, as size() - 3 of a
                // shorter row would wrap and make substr() throw.
                CHILD_EXPECT(list_row(2).size() > 3 && list_row(2).substr(list_row(2).size() - 3) == " &&");

                s.before = after;
                // This command has no box when all goes well, so it runs without wxTEST_DIALOG.
                command(223);
                after = file_entries();
                expect_others_kept(s.before, after, 2, 0, "resave at once");
                CHILD_EXPECT_EQ(entry_title(after[2]), std::string("edited"));
              }),
      do_step("resave refused after the file changed underneath",
              [] {
                std::string path = puzzle_path();
                // The original bytes are written back at the end of the step; the steps after it
                // need the puzzle to match its entry again.
                Bytes file = read_file_bytes(path);
                Bytes changed = file;
                // With the current number 2 this byte lies 16 bytes into the third entry. Flipping
                // one bit keeps the file's size and all other bytes, so the id alone tells the
                // program that the file is a different one.
                changed[FILE_HEADER_SIZE + (size_t)g_puzzle_num * ENTRY_SIZE + 16] ^= 1;   // the entry's id
                std::filesystem::remove(path);
                {
                  // The file is closed before the command runs, so all its bytes are written out
                  // when the program looks at it.
                  FILE* out = fopen(path.c_str(), "wb");
                  fwrite(changed.data(), 1, changed.size(), out);
                  fclose(out);
                }
                wxTEST_DIALOG(command(223), ExpectBox("Default Puzzle",
                                                      "The puzzle's file has changed, please save as a new puzzle.",
                                                      wxID_OK));
                // The refusal must leave the file alone, and it disables the resave command from
                // then on.
                CHILD_EXPECT(read_file_bytes(path) == changed);
                CHILD_EXPECT(!g_main_frame->GetMenuBar()->IsEnabled(223));
                std::filesystem::rename(path, path + ".away");   // and when it cannot be read
                wxTEST_DIALOG(command(224), ExpectBox("Default Puzzle",
                                                      "Can't resave this puzzle, please save as a new puzzle.", wxID_OK));
                // A file opened for writing would have been created here, so its absence shows
                // that the refused resave wrote nothing.
                CHILD_EXPECT(!std::filesystem::exists(path));
                FILE* out = fopen(path.c_str(), "wb");
                fwrite(file.data(), 1, file.size(), out);
                fclose(out);
                // The renamed copy holds the changed bytes; with the original back in place it has
                // no more use.
                std::filesystem::remove(path + ".away");
              }),
      do_step("a failed delete keeps the list and the current number",
              [] {
                std::string path = puzzle_path();
                std::string away = path + ".away";
                std::filesystem::rename(path, away);   // the file went away behind the list
                int num = g_puzzle_num, count = g_puzzle_count;
                // All rows are compared as text, the "<new case>" row included, so a list rebuilt
                // from the missing file would be noticed.
                std::vector<std::string> rows;
                for (unsigned i = 0; i < g_puzzle_combo->GetCount(); i++) rows.push_back(list_row((int)i));
                select_row(0);
                // The question is still asked and answered OK; the delete fails after it, and
                // neither the number, the count nor the selection may move.
                wxTEST_DIALOG(command(222), ExpectBox("Delete Puzzle", "Delete ?", wxID_OK));
                CHILD_EXPECT_EQ(g_puzzle_num, num);
                CHILD_EXPECT_EQ(g_puzzle_count, count);
                CHILD_EXPECT_EQ(g_list_sel, 0);
                std::vector<std::string> now;
                for (unsigned i = 0; i < g_puzzle_combo->GetCount(); i++) now.push_back(list_row((int)i));
                CHILD_EXPECT(now == rows);
                std::filesystem::rename(away, path);
              }),
      do_step("a failed save or insert changes no number, no list row and no URL",
              [] {
                std::string path = puzzle_path();
                std::filesystem::rename(path, path + ".away");
                int num = g_puzzle_num, saved = g_hist_saved;
                std::string url = g_puzzle_url, title = g_puzzle_title;
                // A value no save would put there, so even a save that sets the mark to its
                // present value is noticed. The true one is put back at the end of the step.
                g_hist_saved = -5;
                std::vector<std::string> rows;
                for (unsigned i = 0; i < g_puzzle_combo->GetCount(); i++) rows.push_back(list_row((int)i));
                // The captions and default texts are pointers; title is a local copy that outlives
                // the table and does not change with the program's own title.
                const struct {
                  int id;
                  const char* caption;
                  const char* initial;
                } saves[] = {{217, "Save Puzzle to Selected", title.c_str()},
                             {218, "Save as New Puzzle", title.c_str()},
                             {220, "Insert Puzzle Before", title.c_str()}};
                for (const auto& save : saves) {
                  // Picked anew for each command, so all three start from the same selection
                  // whatever the one before did.
                  select_row(0);
                  wxTEST_DIALOG(command(save.id), ExpectText(save.caption, save.initial, "lost", wxID_OK));
                  CHILD_EXPECT_EQ(g_puzzle_num, num);
                  CHILD_EXPECT_EQ(g_list_sel, 0);
                  CHILD_EXPECT_EQ(g_hist_saved, -5);
                }
                CHILD_EXPECT_EQ(std::string(g_puzzle_url), url);
                std::vector<std::string> now;
                for (unsigned i = 0; i < g_puzzle_combo->GetCount(); i++) now.push_back(list_row((int)i));
                CHILD_EXPECT(now == rows);
                // None of the three may create a new file in place of the missing one. This must
                // be checked before the rename, which brings the real file back.
                CHILD_EXPECT(!std::filesystem::exists(path));
                g_hist_saved = saved;
                std::filesystem::rename(path + ".away", path);
              }),
      do_step("the pattern save keeps the maker's slot and gives the grid back",
              [] {
                {
                  EngineLockGuard held;
                  // Filled with one recognisable byte, so that a pattern save using this slot as
                  // its scratch space shows up in the comparison at the end.
                  memset(g_state_slots[SLOT_MAKER_BEST], 0x5a, NCANDS);
                }
                // Grid and flags are noted before the first save and compared after the cancelled
                // one and again after the two real ones: a pattern save may change them only while
                // it works.
                s.grid = grid_now();
                u16 flags = g_options.main_flags;
                s.before = file_entries();
                wxTEST_DIALOG(command(192), ExpectText("Save as Sample", g_puzzle_title, "no", wxID_CANCEL));
                CHILD_EXPECT(grid_now() == s.grid);
                CHILD_EXPECT_EQ(g_options.main_flags, flags);
                CHILD_EXPECT(file_entries() == s.before);

                // 87 characters, saved by command 193, are expected back as typed, while "short",
                // saved by 192, gets the 4 characters " (S)". The order of the two saves decides
                // which entry is last.
                std::string long_title(87, 'p');
                wxTEST_DIALOG(command(193), ExpectText("Save as Sample", g_puzzle_title, long_title, wxID_OK));
                wxTEST_DIALOG(command(192), ExpectText("Save as Sample", g_puzzle_title, "short", wxID_OK));
                std::vector<Bytes> after = file_entries();
                CHILD_EXPECT_EQ(after.size(), s.before.size() + 2);
                CHILD_EXPECT_EQ(entry_title(after[after.size() - 2]), long_title);
                CHILD_EXPECT_EQ(entry_title(after.back()), std::string("short (S)"));
                // Each command empties the note first, so this text comes from the second save.
                CHILD_EXPECT(std::string(g_note_text).find("\n (Reload after saving to edit)") != std::string::npos);
                CHILD_EXPECT(grid_now() == s.grid);
                CHILD_EXPECT_EQ(g_options.main_flags, flags);
                // Taken only after the last grid_now(), which takes the exclusion itself, and held
                // to the end of the step so the slot is read in one state.
                EngineLockGuard held;
                for (int i = 0; i < NCANDS; i++)
                  if (g_state_slots[SLOT_MAKER_BEST][i] != 0x5a) {
                    // One report is enough; without the break a wholly overwritten slot would give
                    // up to NCANDS of them.
                    child_fail("the maker's slot changed");
                    break;
                  }
              }),
      do_step("the load button and the list selection",
              [] {
                s.num = g_puzzle_num;
                select_row(0);
                // The Load button's command, sent to the frame as a menu event without a click.
                wxCommandEvent button(wxEVT_MENU, 245);
                g_main_frame->ProcessWindowEvent(button);
                wait_for_hand_overs();   // the load words meet a picture: the worker's next poll takes them
                CHILD_EXPECT_EQ(g_puzzle_num, 0);
              }),
      {"loaded by the button", [] { return settled() && loaded_title() == entry_title(file_entries()[0]); }, 15000},
      do_step("back from the explorer keeps the last puzzle",
              [] {
                {
                  EngineLockGuard held;
                  g_library_mode = 2;
                }
                // Disabled by hand, so the check after open_puzzle_file() shows that the call
                // itself enables the list again.
                g_puzzle_combo->Disable();
                open_puzzle_file(0);
                CHILD_EXPECT_EQ(g_library_mode, 0);
                CHILD_EXPECT(g_puzzle_combo->IsEnabled());
                CHILD_EXPECT_EQ(g_puzzle_num, 0);
                CHILD_EXPECT(g_main_frame->GetMenuBar()->IsEnabled(223));
              }),
      do_step("a click widens the list, the panel puts it back",
              [] {
                {
                  EngineLockGuard held;
                  g_options.main_flags = 0x2A00;   // the compact layout with the smallest grid
                }
                lay_out_main_window(0);
                // The checks below need a real widening: with 0 the moved and the unmoved
                // rectangle would be the same.
                CHILD_EXPECT(g_combo_widen != 0);
                // Position, widening and selection are read before the click; the click must
                // change the first by exactly the second and leave the third alone.
                wxRect at = g_puzzle_combo->GetRect();
                int widen = g_combo_widen;
                int selection = g_puzzle_combo->GetSelection();
                wxMouseEvent down(wxEVT_LEFT_DOWN);
                down.SetEventObject(g_puzzle_combo);
                g_puzzle_combo->GetEventHandler()->ProcessEvent(down);
                CHILD_EXPECT_EQ(g_combo_widened, widen != 0 ? 1 : 0);
                // The list grows to the left and its right edge stays: with a widening of 48, x
                // 300 and width 200 become x 252 and width 248, the edge at 500 in both.
                CHILD_EXPECT_EQ(g_puzzle_combo->GetRect().x, at.x - widen);
                CHILD_EXPECT_EQ(g_puzzle_combo->GetRect().width, at.width + widen);
                CHILD_EXPECT_EQ(g_puzzle_combo->GetSelection(), selection);
                // Buttons from this row on lie under the widened list and must be hidden, those
                // before it stay shown. A widening of 48, for example, gives 14.
                int first = first_covered_button(widen);
                for (int row = WIDEN_FIRST_ROW; row <= WIDEN_LAST_ROW; row++)
                  CHILD_EXPECT_EQ(g_toolbar_buttons[row]->IsShown(), row < first);
                // The pointer moving over the panel means it has left the list; position and
                // buttons must come back exactly as they were.
                wxMouseEvent move(wxEVT_MOTION);
                move.SetEventObject(g_main_panel);
                g_main_panel->GetEventHandler()->ProcessEvent(move);
                CHILD_EXPECT_EQ(g_combo_widened, 0);
                CHILD_EXPECT(g_puzzle_combo->GetRect() == at);
                for (int row = WIDEN_FIRST_ROW; row <= WIDEN_LAST_ROW; row++) CHILD_EXPECT(g_toolbar_buttons[row]->IsShown());
                // This step ends the program itself, in place of close_program(): the word is set
                // first, so that the close goes through without a question.
                g_close_confirmed = 1;
                g_main_frame->Close();
              }),
  };
  RunReport run = run_program(home, script, 60000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}

constexpr int CTRL_O_ROUNDS = 8;

// Ctrl-O is the load command's own key: it loads the selected row at once every time, whatever
// keys are let go of while the worker loads. A press of the Load button with Shift held asks for
// the case number; one without does not.
TEST(PuzzleList, CtrlOLoadsTheSelectedRowEveryTime) {
  std::string home = make_fixture_home("ctrl_o");
  Script script;
  script.steps = {{"settle", grid_settled, 15000}, do_step("boxes watched", [] { s_case_boxes.Register(); })};
  for (int round = 0; round < CTRL_O_ROUNDS; round++) {
    // Rows 1 and 2 in turn. Two rounds running never ask for the same row, so the "loaded"
    // condition cannot be met by what the round before left.
    int row = 1 + round % 2;
    std::string n = ' ' + std::to_string(round + 1);
    // row is copied into the step, which runs long after this loop has ended.
    script.steps.push_back(do_step("Ctrl-O" + n, [row] {
      wait_for_idle("before the load");
      select_row(row);
      type_on_frame('O', wxMOD_CONTROL);
    }));
    script.steps.push_back({"loaded" + n,
                            [row] {
                              return grid_settled() && g_reload == 0 && g_puzzle_num == row &&
                                     loaded_title() == entry_title(file_entries()[row]);
                            },
                            15000});
  }
  script.steps.push_back(do_step("never asked", [] {
    // A total over all the rounds: one question in any of them would show here, and so would a
    // case load in the log.
    CHILD_EXPECT_EQ(s_case_boxes.m_asked, 0);
    CHILD_EXPECT(log_text().find("loading case") == std::string::npos);
  }));
  script.steps.push_back(do_step("the Load button with Shift", [] {
    wait_for_idle("before the load");
    select_row(0);
    // The made-up event carries no keys, so the word that holds the modifiers of a button press is
    // set directly.
    g_button_mods = KEY_MOD_SHIFT;
    wxCommandEvent button(wxEVT_MENU, 245);
    g_main_frame->ProcessWindowEvent(button);
  }));
  // The hook answers Cancel, and the selected row must be loaded all the same: the box decides
  // about the case number, not about the load.
  script.steps.push_back({"asked, and the selected row loaded",
                          [] { return s_case_boxes.m_asked == 1 && grid_settled() && g_puzzle_num == 0; }, 15000});
  script.steps.push_back(do_step("the Load button without", [] {
    wait_for_idle("before the load");
    select_row(2);
    // Set back to 0, since the Shift of the step before would otherwise still count. The total
    // must then stay at 1.
    g_button_mods = 0;
    wxCommandEvent button(wxEVT_MENU, 245);
    g_main_frame->ProcessWindowEvent(button);
  }));
  script.steps.push_back({"loaded without asking",
                          [] { return grid_settled() && g_puzzle_num == 2 && s_case_boxes.m_asked == 1; }, 15000});
  script.steps.push_back(do_step("boxes no longer watched", [] { s_case_boxes.Unregister(); }));
  script.steps.push_back(close_program());
  RunReport run = run_program(home, script, 120000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}

namespace {

constexpr int LOAD_PUZZLE = 188;      // "Load Puzzle\tCtrl-O"
constexpr int OPEN_EXPLORER = 165;    // the puzzle file explorer

// One simulator for keys held across steps and the pointer.
wxUIActionSimulator& pointer() {
  // Made at its first use, inside a step, when the toolkit of the child is running; at namespace
  // scope it would be made before that, and in the parent too.
  static wxUIActionSimulator simulator;
  return simulator;
}

// Looked up in the menu bar at each use, so it may be called only once the main frame exists.
wxMenuItem* load_item() { return g_main_frame->GetMenuBar()->FindItem(LOAD_PUZZLE); }

// name goes into the step names and so into a failure's text; key is the wx key code given to the
// simulator.
struct HeldKey {
  std::string name;
  int key;   // 0: none
};

// Row picked, the load's menu opened by a click on its title, then the item clicked with the key
// held; the row is loaded, and the box was asked for once more or not.
std::vector<ScriptStep> load_from_menu(const HeldKey& held, int row, std::shared_ptr<int> asked_before) {
  // Only builds the steps; they run later. asked_before is therefore shared: the first step writes
  // the count into it and the later ones compare with it. One counter can serve several loads
  // because the steps run strictly in order.
  std::string name = held.key ? "the menu's load with " + held.name : "the menu's load alone";
  return {do_step(name + ": row picked, menu opened",
                  [row, asked_before] {
                    wait_for_idle("before the load");
                    select_row(row);
                    *asked_before = s_case_boxes.m_asked;
                    // The clicks go to screen positions, so the frame has to lie on top to receive
                    // them.
                    g_main_frame->Raise();
                    wxRect title = menu_title_on_screen(load_item()->GetMenu());
                    CHILD_EXPECT(!title.IsEmpty());
                    pointer().MouseMove(middle_of(title));
                    pointer().MouseClick();
                  }),
          {name + ": the item shown", [] { return !menu_item_on_screen(load_item()).IsEmpty(); }, 5000},
          do_step(name + ": clicked",
                  [key = held.key] {
                    // The key goes down only now, with the menu open, so the click that opened the
                    // menu was made without it.
                    pointer().MouseMove(middle_of(menu_item_on_screen(load_item())));
                    if (key) pointer().KeyDown(key);
                    pointer().MouseClick();
                  }),
          // The key is let go of once the load has come, as a person holds it through the click.
          {name + ": the row loaded",
           [row, asked_before, asks = held.key != 0] {
             // With a key the count must be exactly one higher, without one unchanged. The load
             // must come even though the box was answered Cancel.
             return settled() && g_puzzle_num == row && s_case_boxes.m_asked == *asked_before + (asks ? 1 : 0);
           },
           15000},
          do_step(name + ": the key let go of; asked no more", [asked_before, key = held.key] {
            // A simulated key stays down until it is let go of, and would otherwise count for the
            // next load as well. The count is compared once more because the release itself must
            // not ask.
            if (key) pointer().KeyUp(key);
            CHILD_EXPECT_EQ(s_case_boxes.m_asked, *asked_before + (key ? 1 : 0));
          })};
}

}  // namespace

// "Load Puzzle" chosen from its menu with Shift, Alt or Ctrl held asks for the case number, as
// the Load button does; chosen without one, or by its own key Ctrl-O, it loads at once.
TEST(PuzzleList, TheMenusLoadWithAModifierAsksForTheCaseNumberAndCtrlODoesNot) {
  std::string home = make_fixture_home("load_case_menu");
  auto asked = std::make_shared<int>(0);
  Script script;
  // Appends a group of steps, as load_from_menu() returns them, to the end of the script.
  auto add = [&script](std::vector<ScriptStep> steps) {
    script.steps.insert(script.steps.end(), steps.begin(), steps.end());
  };
  add({{"settle", settled, 15000}, do_step("boxes watched", [] { s_case_boxes.Register(); })});
  const HeldKey keys[] = {{"Shift", WXK_SHIFT}, {"Alt", WXK_ALT}, {"Ctrl", WXK_CONTROL}, {"no key", 0}};
  int row = 1;
  for (const HeldKey& k : keys) {
    add(load_from_menu(k, row, asked));
    // Shift loads row 1, Alt 2, Ctrl 1 and no key 2. Each load changes the current number, so none
    // can pass as done before it happened.
    row = row == 1 ? 2 : 1;
  }
  add({do_step("Ctrl-O",
               [asked] {
                 wait_for_idle("before the load");
                 // Neither 1 nor 2, so this load too has a number of its own to wait for.
                 select_row(0);
                 *asked = s_case_boxes.m_asked;
                 type_on_frame('O', wxMOD_CONTROL);
               }),
       {"Ctrl-O: the row loaded", [] { return settled() && g_puzzle_num == 0; }, 15000},
       do_step("Ctrl-O: not asked", [asked] { CHILD_EXPECT_EQ(s_case_boxes.m_asked, *asked); }),
       do_step("boxes no longer watched", [] { s_case_boxes.Unregister(); }), close_program()});
  RunReport run = run_program(home, script, 120000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}

// In the explorer a wheel turn on the list moves the highlight; with Shift held it loads the line
// it reaches, and that load asks for the case number.
TEST(PuzzleList, TheExplorersShiftWheelLoadAsksForTheCaseNumber) {
  std::string home = make_fixture_home("load_case_explorer");
  Script script;
  // Fetched at each call: while the script is being put together the explorer and its panes do not
  // exist yet.
  auto list = [] { return g_explorer_panes[0].list; };
  script.steps = {
      {"settle", settled, 15000},
      do_step("boxes watched; the explorer opened",
              [] {
                s_case_boxes.Register();
                // Kept from drawing: an opener that meets a long picture is refused.
                EngineLockGuard held;
                wxCommandEvent open(wxEVT_MENU, OPEN_EXPLORER);
                open.SetEventObject(g_main_frame);
                g_main_frame->ProcessWindowEvent(open);
              }),
      {"shown", [] { return g_explorer_window && g_explorer_ready && g_explorer_window->IsShownOnScreen() && settled(); },
       10000},
      {"line 1 clicked", [list] { return click_list_line(list(), 0, false); }, 10000},
      {"line 1 selected, entry 1 shown", [list] { return list()->IsSelected(0) && settled() && g_puzzle_num == 0; }, 10000},
      do_step("a plain wheel turn on the list",
              [list] {
                wait_for_idle("before the turn");
                CHILD_EXPECT(turn_wheel(-1));
              }),
      {"the highlight moved, nothing loaded",
       [list] { return list()->IsSelected(1) && g_list_sel == 1 && settled() && g_puzzle_num == 0; }, 10000},
      do_step("a wheel turn with Shift held",
              [list] {
                wait_for_idle("before the turn");
                pointer().KeyDown(WXK_SHIFT);
                CHILD_EXPECT(turn_wheel(-1));
                pointer().KeyUp(WXK_SHIFT);
              }),
      {"line 3 loaded", [] { return settled() && g_puzzle_num == 2; }, 15000},
      do_step("asked once", [] { CHILD_EXPECT_EQ(s_case_boxes.m_asked, 1); }),
      do_step("boxes no longer watched", [] { s_case_boxes.Unregister(); }),
      close_program(),
  };
  RunReport run = run_program(home, script, 120000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}

// A pasted puzzle is no entry of the file: Ctrl-S saves nothing and says why.
TEST(PuzzleList, ResaveOfAPastedPuzzleSaysWhyNothingIsSaved) {
  std::string home = make_fixture_home("resave_pasted");
  Script script;
  script.steps = {
      {"settle", grid_settled, 15000},
      do_step("the puzzle copied and pasted",
              [] {
                // The copy fills the clipboard for the paste, so the pasted puzzle has the same
                // digits as an entry of the file and still must not count as that entry.
                copy_puzzle();
                CHILD_EXPECT(log_text().find("Copy 81 digit puzzle") != std::string::npos);
                CHILD_EXPECT(paste_with_ctrl_v());
              }),
      {"the pasted puzzle", [] { return g_puzzle_num == -1 && grid_settled(); }, 15000},
      do_step("Ctrl-S",
              [] {
                wait_for_idle("after the paste");
                // File and log length are noted just before the key press: the file to show that
                // nothing was written, the length so that the search for the reason begins at the
                // text logged after it and finds no older line.
                s.before = file_entries();
                s.num = (int)log_text().size();
                type_on_frame('S', wxMOD_CONTROL);
              }),
      {"the reason logged",
       [] {
         return log_text().find("Resave: this puzzle is not an entry of the puzzle file", (size_t)s.num) !=
                std::string::npos;
       },
       5000},
      do_step("nothing saved",
              [] {
                CHILD_EXPECT(file_entries() == s.before);
                CHILD_EXPECT_EQ(g_puzzle_num, -1);
              }),
      close_program(),
  };
  RunReport run = run_program(home, script, 60000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}

// A row is the number from 1, left-aligned in 3 places, then "--> " for the current entry, "*"
// when there is no current one, else a blank, then the title, then " &&" when there is a URL. So
// index 11 with current -1, title "x" and a URL gives "12 *x &&". A null title leaves the part
// after the blank empty.
TEST(PuzzleList, RowsMarkTheCurrentEntry) {
  const struct {
    int i, current, url;
    const char* title;
    const char* want;
  } cases[] = {
      {0, 1, 0, "first", "1   first"},   {1, 1, 0, "second", "2  --> second"}, {2, 1, 0, "third", "3   third"},
      {0, -1, 0, "first", "1  *first"},  {11, -1, 1, "x", "12 *x &&"},          {1, 1, 1, "u", "2  --> u &&"},
      {999, 5, 0, nullptr, "1000 "},
  };
  for (const auto& c : cases) {
    char row[PUZZLE_ROW_LEN];
    format_puzzle_row(row, sizeof row, c.i, c.title, c.current, c.url);
    EXPECT_STREQ(row, c.want) << c.i << " " << c.current;
  }
  // The longest row there can be: a four-digit number, the arrow, a full title and the URL mark
  // must all fit PUZZLE_ROW_LEN without a cut.
  std::string title(MAX_TITLE_CHARS, 't');
  char row[PUZZLE_ROW_LEN];
  format_puzzle_row(row, sizeof row, MAX_PUZZLES - 1, title.c_str(), MAX_PUZZLES - 1, 1);
  EXPECT_EQ(std::string(row), "2000--> " + title + " &&");
  // 7 characters and the closing zero: the row is cut after the arrow and still ended properly.
  char small[8];
  format_puzzle_row(small, sizeof small, 0, "a long title", 0, 1);
  EXPECT_STREQ(small, "1  --> ");
}

// An entry deleted before the current one lowers the number (0 and 3 give 2), one behind it
// changes nothing (4 and 3 give 3), and the current one gives -1. The pair 3 and 3 tells that last
// case from a plain lowering, which would give 2; without a current entry it stays -1.
TEST(PuzzleList, NumberAfterDeleteAndCoveredButtons) {
  const struct {
    int deleted, current, want;
  } deletes[] = {{0, 3, 2}, {3, 3, -1}, {4, 3, 3}, {0, -1, -1}, {0, 0, -1}};
  for (const auto& d : deletes)
    EXPECT_EQ(puzzle_num_after_delete(d.deleted, d.current), d.want) << d.deleted << " " << d.current;
  // Each 24 of widening covers one more button, from row 16 down: 23 gives 16, 24 gives 15, 48
  // gives 14, and 295 holds 12 whole steps, so 16 - 12 = 4. Row 4 is the lowest, also for 1000.
  // Zero or less gives 17, which is past the last row, so no button is covered.
  const struct {
    int widen, first;
  } widths[] = {{0, 17}, {-5, 17}, {1, 16}, {23, 16}, {24, 15}, {47, 15}, {48, 14}, {295, 4}, {1000, 4}};
  for (const auto& w : widths) EXPECT_EQ(first_covered_button(w.widen), w.first) << w.widen;
}
