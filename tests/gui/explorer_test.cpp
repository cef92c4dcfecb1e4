// The puzzle file explorer and the library viewer, driven with real mouse input: the trees show
// a fixture directory in their order, a 2000-entry file lists, selects and loads its entries
// 1, 999, 1000 and 2000, a damaged file and a path too long are refused, the main window's save
// items and list are disabled while the window is open, and closing returns to the chosen
// puzzle with the work directory emptied.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/testing.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/candidate_model.h"
#include "engine/requests.h"
#include "engine/window_words.h"
#include "files/puzzle_file.h"
#include "gui/main/log_window.h"
#include "gui/main/main_frame.h"
#include "gui/main/window_openers.h"
#include "gui/tools/explorer_window.h"
#include "explorer_fixture.h"
#include "grid_events.h"
#include "platform/engine_lock.h"
#include "render/view_loop.h"
#include "solver/step_solver.h"
#include "program_run.h"
#include "tools/home_data.h"

namespace fs = std::filesystem;

namespace {

// Besides the grid helper's own condition, no reload may be pending. A script that checked the
// grid while g_reload is still set could see the puzzle from before the load.
bool settled() { return grid_settled() && g_reload == 0; }
// The pointer is tested first because the window does not exist until the opener has run.
// IsShownOnScreen also needs the parents to be visible, which a real mouse click depends on.
bool explorer_shown() { return g_explorer_window && g_explorer_window->IsShownOnScreen(); }

// Sends the command straight to the main frame. ProcessWindowEvent runs the handler before it
// returns, so a step can check the outcome on its next line without waiting.
void menu(int id) {
  wxCommandEvent event(wxEVT_MENU, id);
  event.SetEventObject(g_main_frame);
  g_main_frame->ProcessWindowEvent(event);
}

// An opener given with the worker kept from drawing: an opener that meets the worker holding
// the exclusion longer than a window event waits is refused, and the steps need the window.
void open_with_engine_held(int id) {
  // The guard lives until the function returns and menu() runs the handler synchronously, so the
  // whole opening takes place while this thread holds the lock.
  EngineLockGuard held;
  menu(id);
}

// Without a log window the text is empty, so logged() answers false and refusals() counts 0. The
// text is the whole log, so a hit in logged() does not tell an old line from a new one.
std::string log_text() { return g_log_window ? g_log_window->GetValue().ToStdString() : ""; }
bool logged(const std::string& text) { return log_text().find(text) != std::string::npos; }

// An id the menu bar does not have counts as disabled. That is why 218 is also checked as enabled
// before the explorer opens and after it closes.
bool menu_item_enabled(int id) {
  wxMenuItem* item = g_main_frame->GetMenuBar()->FindItem(id);
  return item && item->IsEnabled();
}

ExplorerPane& pane(int p) { return g_explorer_panes[p]; }

// The list's selected lines.
std::vector<int> selected_lines(wxListBox* list) {
  wxArrayInt lines;
  list->GetSelections(lines);
  return std::vector<int>(lines.begin(), lines.end());
}

// k counts from 0 while the text of a line counts from 1: line_of(0, 998) starts with "999".
std::string line_of(int p, int k) { return pane(p).list->GetString(k).utf8_string(); }

// The tree item of the entry with this path in pane p, or an unset item.
wxTreeItemId item_of(int p, const std::string& path) {
  // paths and items run in parallel, and the first nitems slots are in use. Paths are relative to
  // the pane's directory with "" for the root, so "Sub dir/deeper" is a key but "deeper" alone is
  // not. An unset result fails IsOk(), which the tests use to show that an entry is absent.
  for (int k = 0; k < pane(p).nitems; k++)
    if (pane(p).paths[k] == path) return pane(p).items[k];
  return wxTreeItemId();
}

// The grid holds entry k of a numbered fixture file.
bool grid_holds_entry(int k) {
  // Title and candidates are read under one hold of the lock, so the worker cannot load another
  // puzzle between the two checks.
  EngineLockGuard held;
  char title[32];
  // Entries are numbered from 1 in their titles and from 0 here: k = 1999 needs the title "Entry
  // 2000".
  snprintf(title, sizeof title, "Entry %d", k + 1);
  if (std::string(g_puzzle_title) != title) return false;
  // The title alone would not show that the digits arrived too, so four places are checked as
  // well. A candidate's index is cell * 9 + digit - 1, for example cell 10 with digit 3 gives 92,
  // and state 1 is what a given must have.
  for (int place = 0; place < 4; place++)
    if (g_can_state[fixture_cell(place) * 9 + fixture_digit(k, place) - 1] != 1) return false;
  return true;
}

// The grid holds the givens (81 characters, '.' empty) of a template puzzle.
bool grid_holds_givens(const char* givens) {
  EngineLockGuard held;
  // Subtracting '1' turns the character into digit - 1, so '7' in cell 2 is index 2 * 9 + 6 = 24.
  // Cells without a digit in the template are skipped, so whatever state their candidates have
  // does not matter.
  for (int cell = 0; cell < 81; cell++)
    if (givens[cell] >= '1' && givens[cell] <= '9' && g_can_state[cell * 9 + givens[cell] - '1'] != 1) return false;
  return true;
}

// Used with wxTEST_DIALOG: the hook calls OnInvoked in place of showing the message box, so the
// script does not block on a modal dialog. A box that fails to appear counts as a failure too.
class ExpectMessage : public wxExpectModalBase<wxMessageDialog, ExpectMessage> {
 public:
  ExpectMessage(std::string caption, std::string text) : m_caption(std::move(caption)), m_text(std::move(text)) {}

 protected:
  // The returned id is what the program receives as the answer to its message box, here OK. The
  // checks are the child macros because this runs inside a step.
  int OnInvoked(wxMessageDialog* box) const override {
    CHILD_EXPECT_EQ(box->GetCaption().ToStdString(), m_caption);
    CHILD_EXPECT_EQ(box->GetMessage().ToStdString(), m_text);
    return wxID_OK;
  }

 private:
  std::string m_caption, m_text;
};

// Pushes a mouse-down on an exit button the way a press does.
void press_button(wxButton* button) {
  // The middle is worked out from the button's present size, so the click lands whatever the font
  // or theme makes of the layout.
  wxSize size = button->GetSize();
  click_at(button, size.x / 2, size.y / 2);
}

// At namespace scope because most step lambdas capture nothing and run later, when run_program
// plays the script. Each test sets it before building its steps.
std::string g_home;
wxArrayString g_damaged_before;

}  // namespace

// The script is put together in three parts: the fixed opening steps, three steps for each wanted
// entry added in a loop, and the closing steps kept in rest. Later steps rely on the state earlier
// ones leave, such as entry 2000 being the last one loaded, so the order matters.
TEST(Explorer, BrowsesAFixtureTreeAndLoadsEntriesOfA2000EntryFile) {
  g_home = make_fixture_home("explorer");
  write_explorer_fixture(g_home);
  // A FIFO named like a puzzle file: never listed, so no click can make the explorer read it.
  mkfifo((g_home + "/puzzle/pipe.sud").c_str(), 0600);
  // Static so that the captureless steps can reach it, and filled before the program starts. It is
  // therefore the reference for the later check that showing the damaged file did not rewrite it.
  static std::vector<unsigned char> damaged_bytes;
  damaged_bytes = read_file_bytes(g_home + "/puzzle/damaged.sud");
  // Line indices from 0 for entries 1, 999, 1000 and 2000: both ends of the file and the step from
  // three to four digits in the line number.
  static const int wanted[4] = {0, 998, 999, 1999};
  // Carries the current entry from the double-click step to the two steps after it. Each round of
  // the loop overwrites it when its click step runs, not when the script is built.
  static int next = 0;
  Script script;
  script.steps = {
      {"settle", settled, 15000},
      do_step("open the puzzle file explorer from its menu item",
              [] {
                // The enabled state is checked before the opening as well, so the disabled state
                // found afterwards can be put down to the opener.
                CHILD_EXPECT(menu_item_enabled(218));
                CHILD_EXPECT(g_puzzle_combo->IsEnabled());
                open_with_engine_held(165);
                CHILD_EXPECT_EQ(g_explorer_mode, 1);
                CHILD_EXPECT(g_explorer_window != nullptr);
                CHILD_EXPECT_EQ(g_explorer_window->m_notebook->GetPageCount(), 2u);
                CHILD_EXPECT_EQ(g_explorer_window->m_notebook->GetPageText(0).ToStdString(), std::string("Puzzles"));
                CHILD_EXPECT(!g_puzzle_combo->IsEnabled());
                CHILD_EXPECT(!menu_item_enabled(218));
                CHILD_EXPECT(!menu_item_enabled(222));
                // Keep and Exit starts disabled because nothing has been loaded from the explorer
                // yet. A single click leaves it so; the first double-click that loads an entry
                // enables it.
                CHILD_EXPECT(!g_explorer_window->m_keep->IsEnabled());
                CHILD_EXPECT(g_explorer_window->m_restore->IsEnabled());
                CHILD_EXPECT(g_explorer_window->m_no_confirm->IsEnabled());
                // A second open raises the same window.
                D_POP5* first = g_explorer_window;
                menu(166);
                // Equal pointers show that the window was kept, not destroyed and built again.
                CHILD_EXPECT(g_explorer_window == first);
              }),
      {"shown", explorer_shown, 10000},
      do_step("both trees show the directory, directories first, names sorted, regular puzzle files only",
              [] {
                // The order is depth first: a directory is followed by its own contents before its
                // next sibling, and the empty path at index 0 is the root. a.sud.bak is listed
                // although .sud is not its last extension, and the FIFO pipe.sud is missing.
                const std::vector<std::string> expected = {
                    "", "Sub dir", "Sub dir/deeper", "Sub dir/deeper/inner.sud", "Sub dir/Grüße und Tränen.sud",
                    "a.sud.bak", "big.sud", "damaged.sud", "morvan.sud"};
                // Both panes start on the same directory, so the same list must hold for each.
                for (int p = 0; p < 2; p++) {
                  CHILD_EXPECT(pane(p).paths == expected);
                  CHILD_EXPECT_EQ(pane(p).nitems, (int)expected.size());
                  wxTreeCtrl* tree = pane(p).tree;
                  wxTreeItemId unicode = item_of(p, "Sub dir/Grüße und Tränen.sud");
                  // Compared as UTF-8 because the expected literal is UTF-8; ToStdString would
                  // convert by the locale and could lose the umlauts.
                  CHILD_EXPECT_EQ(tree->GetItemText(unicode).utf8_string(), std::string("Grüße und Tränen.sud"));
                  CHILD_EXPECT(tree->GetItemParent(unicode) == item_of(p, "Sub dir"));
                  CHILD_EXPECT(tree->GetItemParent(item_of(p, "Sub dir/deeper/inner.sud")) ==
                               item_of(p, "Sub dir/deeper"));
                  CHILD_EXPECT(tree->IsBold(item_of(p, "Sub dir")));
                  // The current puzzle file is marked, bold and open with its four entries.
                  wxTreeItemId current = item_of(p, "morvan.sud");
                  CHILD_EXPECT(tree->GetSelection() == current);
                  CHILD_EXPECT(tree->IsBold(current));
                  CHILD_EXPECT(!tree->IsBold(item_of(p, "big.sud")));
                  // Four entries and the closing line make 5. The closing line has index 4 and
                  // names the number a new entry would get, which is 5.
                  CHILD_EXPECT_EQ(pane(p).list->GetCount(), 5u);
                  CHILD_EXPECT_EQ(line_of(p, 4), std::string("<new case 5>"));
                }
                // The current puzzle's line has the marker "==>" where the others have one space
                // after the padded number. Compare this line with the next, which begins "2" and
                // three spaces.
                CHILD_EXPECT_EQ(line_of(0, 0), std::string("1  ==>17 clues no. 1"));
                CHILD_EXPECT_EQ(line_of(0, 1), std::string("2   Top 1465 no. 1"));
                // Pane 1's list is filled but hidden; the list on view belongs to the current
                // page.
                CHILD_EXPECT(!pane(1).list->IsShown());
                CHILD_EXPECT_EQ(g_explorer_window->GetTitle().utf8_string(),
                                "Puzzle File Explore: " + g_home + "/puzzle/morvan.sud");
              }),
      do_step("a click on the 2000-entry file opens it",
              [] { CHILD_EXPECT(click_tree_item(pane(0).tree, item_of(0, "big.sud"))); }),
      {"its 2000 lines and the new-case line",
       [] { return pane(0).list->GetCount() == 2001u && pane(0).puzzle_count == 2000; }, 30000},
      do_step("the lines of entries 999, 1000 and 2000; the title names the file",
              [] {
                // The number is padded to three characters and followed by a space, so 999 still
                // lines up with the one-digit lines while 1000 pushes its name one place to the
                // right.
                CHILD_EXPECT_EQ(line_of(0, 998), std::string("999 Entry 999"));
                CHILD_EXPECT_EQ(line_of(0, 999), std::string("1000 Entry 1000"));
                CHILD_EXPECT_EQ(line_of(0, 1999), std::string("2000 Entry 2000"));
                CHILD_EXPECT_EQ(line_of(0, 2000), std::string("<new case 2001>"));
                CHILD_EXPECT_EQ(g_explorer_window->GetTitle().utf8_string(),
                                "Puzzle File Explore: " + g_home + "/puzzle/big.sud");
                // The bold mark has to move: set on the file just opened and taken away from the
                // one shown before.
                CHILD_EXPECT(pane(0).tree->IsBold(item_of(0, "big.sud")));
                CHILD_EXPECT(!pane(0).tree->IsBold(item_of(0, "morvan.sud")));
              }),
      {"a single click only selects in the puzzle file explorer", [] { return click_list_line(pane(0).list, 5, false); },
       10000},
      {"selected, not loaded",
       [] { return g_list_sel == 5 && !g_explorer_window->m_keep->IsEnabled() && g_reload == 0; }, 10000},
  };
  // Adds three steps per entry: double-click, wait for the load, check the marker. Entries 999 and
  // 1000 are neighbours, so a load that is off by one would show here.
  for (int i = 0; i < 4; i++) {
    // i is captured by value because the loop is long over when the step runs.
    script.steps.push_back({"double-click an entry", [i] {
      next = wanted[i];
      return click_list_line(pane(0).list, next, true);
    }, 10000});
    // settled() may already be true in the moment before the double-click has asked for its load,
    // so the entry itself must be in the grid as well.
    script.steps.push_back({"that entry is in the grid", [] { return settled() && grid_holds_entry(next); }, 30000});
    script.steps.push_back(do_step("its line carries the marker", [] {
      // g_puzzle_num counts from 0, like the line index, so both are compared with next unchanged.
      CHILD_EXPECT_EQ(g_puzzle_num, next);
      // FindCurrentLine looks for the marked line, not the highlighted one, and gives -1 when no
      // line is marked.
      CHILD_EXPECT_EQ(YList::FindCurrentLine(pane(0).list), next);
      CHILD_EXPECT(g_explorer_window->m_keep->IsEnabled());
    }));
  }
  std::vector<ScriptStep> rest = {
      do_step("a picture of the explorer with both panes",
              [] {
                // The picture is taken from the screen, so the window must be on top and its
                // pending paint events handled first. Without the yield an older image could be
                // saved.
                g_explorer_window->Raise();
                wxYield();
                save_screen_picture(g_explorer_window->GetScreenRect(), MORVA_SHOT_DIR "/explorer.png");
              }),
      do_step("the damaged file: the reader's refusal, an empty list, the file untouched",
              [] { CHILD_EXPECT(click_tree_item(pane(0).tree, item_of(0, "damaged.sud"))); }),
      {"refused", [] { return pane(0).list->GetCount() == 1u && logged("Puzzle file truncated: 5 entries need"); }, 30000},
      do_step("nothing written; a path too long is refused; the other page shows its own list",
              [] {
                // A refused file counts as one without entries, so the closing line is the only
                // one and offers number 1.
                CHILD_EXPECT_EQ(line_of(0, 0), std::string("<new case 1>"));
                CHILD_EXPECT(read_file_bytes(g_home + "/puzzle/damaged.sud") == damaged_bytes);
                // EXPLORER_LONG_PATH characters plus ".sud" exceed that constant by four whatever
                // its value is. The opener is called directly, since no such file exists in the
                // tree to click.
                std::string deep(EXPLORER_LONG_PATH, 'd');
                CHILD_EXPECT_EQ(explorer_open_puzzle_file(g_explorer_roots[0], (deep + ".sud").c_str(), 0), 0);
                CHILD_EXPECT(logged("Pop5:long file"));
                // The refusal must come before the current file name is touched: it still names
                // the file opened last.
                CHILD_EXPECT_EQ(std::string(g_puzzle_file), std::string("damaged.sud"));
                // SetSelection sends the page events as a click on the tab would. The next step
                // polls until the pane and its list have followed.
                g_explorer_window->m_notebook->SetSelection(1);
              }),
      {"pane 1 current", [] { return g_explorer_pane == 1 && pane(1).list->IsShown() && !pane(0).list->IsShown(); },
       10000},
      do_step("pane 1 still on morvan.sud; a directory shows no file",
              [] {
                // g_puzzle_file follows the page. Pane 0 went on to big.sud and damaged.sud, yet
                // pane 1 brings back the file it was showing.
                CHILD_EXPECT_EQ(std::string(g_puzzle_file), std::string("morvan.sud"));
                CHILD_EXPECT(click_tree_item(pane(1).tree, item_of(1, "Sub dir")));
              }),
      {"no puzzle file selected",
       [] { return pane(1).list->GetCount() == 1u && line_of(1, 0) == "<no puzzle file selected>"; }, 10000},
      do_step("back to pane 0, then Keep and Exit",
              [] {
                g_explorer_window->m_notebook->SetSelection(0);
                CHILD_EXPECT(click_tree_item(pane(0).tree, item_of(0, "big.sud")));
                // A directory with a file inside, so the close has to empty the work directory
                // recursively; removing single files would leave it behind.
                fs::create_directories(g_home + "/_temp/copied dir");
                std::ofstream(g_home + "/_temp/copied dir/x.sud") << "x";
                press_button(g_explorer_window->m_keep);
              }),
      {"closed", [] { return g_explorer_mode == 0 && settled(); }, 30000},
      do_step("the puzzle last loaded stays; the main window's list and save items are back",
              [] {
                CHILD_EXPECT_EQ(std::string(g_puzzle_file), std::string("big.sud"));
                // Index 1999 is the last entry double-clicked. Showing the damaged file, switching
                // pages, clicking a directory and reopening big.sud have loaded nothing, so Keep
                // and Exit still keeps entry 2000.
                CHILD_EXPECT_EQ(g_puzzle_num, 1999);
                CHILD_EXPECT(grid_holds_entry(1999));
                CHILD_EXPECT(g_puzzle_combo->IsEnabled());
                CHILD_EXPECT(menu_item_enabled(218));
                CHILD_EXPECT_EQ(g_library_mode, 0);
                CHILD_EXPECT(fs::is_empty(g_home + "/_temp"));
              }),
      close_program(),
  };
  // Appended after the loop's steps, because the checks in rest expect the four loads to have
  // taken place.
  script.steps.insert(script.steps.end(), rest.begin(), rest.end());
  // Each refill of the main window's list with 2001 rows takes seconds under the sanitizers.
  RunReport run = run_program(g_home, script, 240000);
  expect_clean_run(run);
}

// Follows the library viewer through a refused opening, a load on a single click and the close
// box, and then opens the third mode in the same run to show that the close left nothing behind
// that blocks a new window.
TEST(Explorer, LibraryViewerShowsTheGeneratedLibraryAndTheCloseRestores) {
  g_home = make_fixture_home("library");
  for (const auto& file : fs::directory_iterator(fs::path(MORVA_HOME_DEFAULTS) / "library"))
    fs::copy_file(file.path(), fs::path(g_home) / "library" / file.path().filename());
  // Lies outside the work directory and is later the target of a link placed in it. If the
  // clean-up followed the link, keep.txt would be gone; removing only the link leaves it.
  static std::string outside;
  outside = g_home + "/outside";
  fs::create_directories(outside);
  std::ofstream(outside + "/keep.txt") << "keep";
  Script script;
  script.steps = {
      {"settle", settled, 15000},
      do_step("a puzzle only in the buffer opens nothing",
              [] {
                // -1 puts the main window in the state of a puzzle that is in no file. The opener
                // must then show its message and leave the mode at 0; setting the number back to 0
                // lets the second attempt through.
                g_puzzle_num = -1;
                wxTEST_DIALOG(open_with_engine_held(71), ExpectMessage("Explorer", "Please save the current puzzle first"));
                CHILD_EXPECT_EQ(g_explorer_mode, 0);
                g_puzzle_num = 0;
                open_with_engine_held(71);
                // The two mode words differ: this command gives explorer mode 2 with library mode
                // 1, and command 72 further down gives 3 with 2. Mode 1 is the puzzle file
                // explorer.
                CHILD_EXPECT_EQ(g_explorer_mode, 2);
                CHILD_EXPECT_EQ(g_library_mode, 1);
              }),
      {"shown", explorer_shown, 10000},
      do_step("one Library page with the generated files under their cleaned names",
              [] {
                CHILD_EXPECT_EQ(g_explorer_window->m_notebook->GetPageCount(), 1u);
                CHILD_EXPECT_EQ(g_explorer_window->m_notebook->GetPageText(0).ToStdString(), std::string("Library"));
                // With a single page pane 1 has no list at all, so code that walks both panes must
                // allow for a null pointer in this mode.
                CHILD_EXPECT(pane(1).list == nullptr);
                CHILD_EXPECT(!g_explorer_window->m_no_confirm->IsEnabled());
                CHILD_EXPECT(!g_explorer_window->m_keep->IsEnabled());
                // The root takes one of the four items, which leaves three entries.
                CHILD_EXPECT_EQ(pane(0).nitems, 4);
                // The lookup goes by the real file name, while the item shows it without the
                // leading number and with spaces for the underscores.
                CHILD_EXPECT_EQ(pane(0).tree->GetItemText(item_of(0, "01_Seventeen_Clues.sud")).ToStdString(),
                                std::string("Seventeen Clues.sud"));
                CHILD_EXPECT_EQ(pane(0).list->GetString(0).ToStdString(), std::string("<no puzzle file selected>"));
                // Another mode while one is open only asks to close it.
                wxTEST_DIALOG(menu(165), ExpectMessage("Switch Windows", "Please exit the Library Viewer first."));
                // The message must not change anything: the viewer stays open in its own mode and
                // the click below still works on it.
                CHILD_EXPECT_EQ(g_explorer_mode, 2);
                CHILD_EXPECT(click_tree_item(pane(0).tree, item_of(0, "02_Top_1465.sud")));
              }),
      {"the file opens and its current puzzle loads at once",
       [] {
         // 300 entries and the closing line make 301. The title shows that the viewer loaded an
         // entry as soon as the file opened, without a click in the list.
         return pane(0).list->GetCount() == 301u && settled() && std::string(g_puzzle_title) == "Top 1465 no. 1"; },
       10000},
      do_step("the file's current entry selected; Keep and Exit disabled and no line marked until a click",
              [] {
                CHILD_EXPECT_EQ(g_explorer_window->GetTitle().ToStdString(),
                                "Sample Library: " + g_home + "/library/02_Top_1465.sud");
                CHILD_EXPECT(selected_lines(pane(0).list) == std::vector<int>{0});
                CHILD_EXPECT(!g_explorer_window->m_keep->IsEnabled());
                CHILD_EXPECT_EQ(YList::FindCurrentLine(pane(0).list), -1);
              }),
      // The toolkit reports no selection for a click on the line already selected.
      {"click the selected line 1", [] { return click_list_line(pane(0).list, 0, false); }, 10000},
      {"Keep and Exit enabled; line 1 marked as the current puzzle",
       [] { return g_explorer_window->m_keep->IsEnabled() && YList::FindCurrentLine(pane(0).list) == 0 && settled(); },
       10000},
      {"click line 42", [] { return click_list_line(pane(0).list, 41, false); }, 10000},
      {"entry 42 loaded", [] { return settled() && std::string(g_puzzle_title) == "Top 1465 no. 42"; }, 10000},
      do_step("a picture of the library viewer",
              [] {
                g_explorer_window->Raise();
                wxYield();
                save_screen_picture(g_explorer_window->GetScreenRect(), MORVA_SHOT_DIR "/library_viewer.png");
              }),
      do_step("a link out of the work directory; then the close box",
              [] {
                CHILD_EXPECT(g_explorer_window->m_keep->IsEnabled());
                // Together with a plain file, a link to a directory is put where the close cleans
                // up. The check after the close then covers both kinds.
                fs::create_directory_symlink(outside, g_home + "/_temp/link");
                std::ofstream(g_home + "/_temp/copy.sud") << "x";
                // Close without force acts like the close box. Entry 42 was loaded and Keep and
                // Exit is enabled, but this way out returns to the puzzle from before the opening.
                g_explorer_window->Close();
              }),
      {"closed and restored",
       [] { return g_explorer_mode == 0 && settled() && grid_holds_givens(g_template_puzzles[0].givens); }, 10000},
      do_step("back on the default file; the work directory is empty, what the link named is kept",
              [] {
                CHILD_EXPECT_EQ(std::string(g_puzzle_file), std::string("morvan.sud"));
                CHILD_EXPECT_EQ(g_puzzle_num, 0);
                CHILD_EXPECT_EQ(g_library_mode, 0);
                CHILD_EXPECT(fs::is_empty(g_home + "/_temp"));
                CHILD_EXPECT(fs::exists(outside + "/keep.txt"));
                CHILD_EXPECT(g_puzzle_combo->IsEnabled());
                // A second opening in the same run. This mode has a page for each kind of file, so
                // the library's tree is in pane 1 here and not in pane 0 as in the viewer.
                open_window_command(72);
                CHILD_EXPECT_EQ(g_explorer_mode, 3);
                CHILD_EXPECT_EQ(g_library_mode, 2);
                CHILD_EXPECT_EQ(g_explorer_window->m_notebook->GetPageCount(), 2u);
                CHILD_EXPECT_EQ(g_explorer_window->m_notebook->GetPageText(0).ToStdString(), std::string("Puzzles"));
                CHILD_EXPECT_EQ(g_explorer_window->m_notebook->GetPageText(1).ToStdString(), std::string("Library"));
                CHILD_EXPECT_EQ(pane(1).nitems, 4);
                CHILD_EXPECT(!g_explorer_window->m_keep->IsEnabled());
                press_button(g_explorer_window->m_restore);
              }),
      {"the editor closed", [] { return g_explorer_mode == 0 && settled(); }, 10000},
      close_program(),
  };
  RunReport run = run_program(g_home, script, 90000);
  expect_clean_run(run);
}

// Covers what the two panes share and what they keep apart: a load moves the marker in both lists
// when they show the same file, while the selected file and its entries stay each pane's own, also
// through a rebuild of the tree.
TEST(Explorer, PanesKeepTheirListsInStepAndTreesRebuild) {
  g_home = make_fixture_home("explorer_panes");
  write_explorer_fixture(g_home);
  Script script;
  script.steps = {
      {"settle", settled, 15000},
      do_step("open", [] { open_with_engine_held(165); }),
      {"shown", explorer_shown, 10000},
      {"double-click line 3 of the default file in pane 0", [] { return click_list_line(pane(0).list, 2, true); }, 10000},
      {"loaded", [] { return settled() && g_puzzle_num == 2 && g_explorer_keep_enabled; }, 10000},
      do_step("both panes show the same file: the marker moved in both lists",
              [] {
                CHILD_EXPECT_EQ(YList::FindCurrentLine(pane(0).list), 2);
                CHILD_EXPECT_EQ(YList::FindCurrentLine(pane(1).list), 2);
                // The pane that was not clicked follows as well, both its marker and its
                // remembered line. Otherwise a switch to it would fall back to the old line.
                CHILD_EXPECT_EQ(pane(1).list_sel, 2);
                g_explorer_window->m_notebook->SetSelection(1);
              }),
      {"pane 1", [] { return g_explorer_pane == 1 && pane(1).list->IsShownOnScreen(); }, 10000},
      do_step("pane 1 opens another file", [] { CHILD_EXPECT(click_tree_item(pane(1).tree, item_of(1, "a.sud.bak"))); }),
      {"opened", [] { return pane(1).puzzle_count == 1 && std::string(g_puzzle_file) == "a.sud.bak"; }, 10000},
      {"double-click its entry", [] { return click_list_line(pane(1).list, 0, true); }, 10000},
      {"loaded from pane 1", [] { return settled() && grid_holds_entry(0); }, 10000},
      do_step("the other file's list lost its marker, this one has it",
              [] {
                // The loaded puzzle now comes from another file, so no line of pane 0 may be
                // marked, even though that list was not touched.
                CHILD_EXPECT_EQ(YList::FindCurrentLine(pane(0).list), -1);
                // The text is rebuilt without the marker: a space stands again where "==>" was.
                CHILD_EXPECT_EQ(line_of(0, 2), std::string("3   Top 1465 no. 2"));
                CHILD_EXPECT_EQ(YList::FindCurrentLine(pane(1).list), 0);
                g_explorer_window->m_notebook->SetSelection(0);
              }),
      {"pane 0 again", [] { return g_explorer_pane == 0 && std::string(g_puzzle_file) == "morvan.sud"; }, 10000},
      do_step("the view check boxes exclude each other",
              [] {
                wxCheckBox* boxes[2] = {g_explorer_window->m_view3d, g_explorer_window->m_view2d};
                // Six pixels from the left edge at half height is where the check mark sits, so
                // the click hits the box itself.
                click_at(boxes[0], 6, boxes[0]->GetSize().y / 2);
                // The preview word is 1 for the first box, 2 for the second and 0 for neither. The
                // clicks run through 1, 2, 0 and 1: the second box clears the first, and a click
                // on a checked box turns the view off.
                CHILD_EXPECT_EQ(g_explorer_preview, 1);
                click_at(boxes[1], 6, boxes[1]->GetSize().y / 2);
                CHILD_EXPECT_EQ(g_explorer_preview, 2);
                CHILD_EXPECT(!boxes[0]->GetValue());
                click_at(boxes[1], 6, boxes[1]->GetSize().y / 2);
                CHILD_EXPECT_EQ(g_explorer_preview, 0);
                click_at(boxes[0], 6, boxes[0]->GetSize().y / 2);
                CHILD_EXPECT_EQ(g_explorer_preview, 1);
              }),
      do_step("the wheel moves the selection one line a turn, without loading here",
              [] {
                YList* list = pane(0).list;
                // Starts from exactly one highlighted line. The list can hold several, and a
                // leftover one would spoil the checks below.
                list->DeselectAll();
                list->SetSelection(1);
                for (int rotation : {-120, -360, 120}) {
                  wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
                  wheel.m_wheelRotation = rotation;
                  wheel.SetEventObject(list);
                  list->GetEventHandler()->ProcessEvent(wheel);
                }
                CHILD_EXPECT(list->IsSelected(2));
                CHILD_EXPECT(!list->IsSelected(1));
                CHILD_EXPECT_EQ(g_list_sel, 2);
                // In this mode reaching a line does not load it; in the library viewer it does.
                CHILD_EXPECT_EQ(g_reload.load(), 0);
              }),
      do_step("a file added in an expanded directory is selected after the rebuild",
              [] {
                // Expanded before the rebuild, so that the later check shows the rebuilt tree
                // opening the directory again.
                pane(0).tree->Expand(item_of(0, "Sub dir"));
                write_numbered_puzzle_file(g_home + "/puzzle/Sub dir/added.sud", 2);
                // The refresh takes the path to select from this buffer, written relative to the
                // pane's directory like the entries of paths.
                snprintf(g_explorer_wanted, sizeof g_explorer_wanted, "%s", "Sub dir/added.sud");
                CHILD_EXPECT_EQ(explorer_refresh(0, 0), 1);
                wxTreeItemId added = item_of(0, "Sub dir/added.sud");
                CHILD_EXPECT(added.IsOk());
                CHILD_EXPECT(pane(0).tree->GetSelection() == added);
                CHILD_EXPECT(pane(0).tree->IsBold(added));
                CHILD_EXPECT(pane(0).tree->IsExpanded(item_of(0, "Sub dir")));
                // Two entries and the closing line.
                CHILD_EXPECT_EQ(pane(0).list->GetCount(), 3u);
                // The file word holds the bare name, without the directory that the path in the
                // tree carries.
                CHILD_EXPECT_EQ(std::string(g_puzzle_file), std::string("added.sud"));
                // Pane 1 keeps its own file.
                CHILD_EXPECT(pane(1).tree->GetSelection() == item_of(1, "a.sud.bak"));
                CHILD_EXPECT_EQ(pane(1).puzzle_count, 1);
                CHILD_EXPECT_EQ(g_explorer_ready, 1);
              }),
      do_step("removed, the selection moves to the next line shown that is not bold",
              [] {
                // The selected file disappears from disk behind the explorer's back, so the
                // refresh cannot restore its selection and has to pick another line.
                fs::remove(g_home + "/puzzle/Sub dir/added.sud");
                CHILD_EXPECT_EQ(explorer_refresh(1, 0), 1);
                CHILD_EXPECT(!item_of(0, "Sub dir/added.sud").IsOk());
                int selected = explorer_item_index(pane(0).tree->GetSelection());
                // Index 0 is the root, so a value above 0 means a real entry. The same test guards
                // the next line, which would otherwise read paths with an index that may not be
                // valid.
                CHILD_EXPECT(selected > 0);
                if (selected > 0) CHILD_EXPECT_EQ(pane(0).paths[selected], std::string("a.sud.bak"));
              }),
      close_program(),
  };
  RunReport run = run_program(g_home, script, 90000);
  expect_clean_run(run);
}

// Makes more entries than a tree may hold. They sort before the default file because directories
// come first, so the limit is reached before the current puzzle's file gets a line.
TEST(Explorer, TreesShowAtMost200Entries) {
  g_home = make_fixture_home("explorer_many");
  fs::create_directories(g_home + "/puzzle/many");
  fs::create_directories(g_home + "/puzzle/a notes");
  std::ofstream(g_home + "/puzzle/a notes/readme.txt") << "no puzzles here\n";
  for (int k = 0; k < 250; k++) {
    char name[32];
    // Three digits with leading zeros make the order by name equal to the order by number, which
    // the expected name of the last entry depends on.
    snprintf(name, sizeof name, "/puzzle/many/f%03d.sud", k);
    // Creates an empty file. That is enough here, since the listing is tested and none of these
    // files is opened.
    std::ofstream(g_home + name) << "";
  }
  Script script;
  script.steps = {
      {"settle", settled, 15000},
      do_step("open", [] { open_with_engine_held(165); }),
      {"shown", explorer_shown, 10000},
      do_step("the first 200 entries in their order; the rest and the current file are not shown",
              [] {
                CHILD_EXPECT_EQ(pane(0).nitems, EXPLORER_MAX_ITEMS);
                CHILD_EXPECT_EQ(pane(0).paths[1], std::string("a notes"));
                // A directory without puzzle files is still listed and bold, but its text file
                // does not appear under it.
                CHILD_EXPECT(!pane(0).tree->ItemHasChildren(item_of(0, "a notes")));
                CHILD_EXPECT(pane(0).tree->IsBold(item_of(0, "a notes")));
                CHILD_EXPECT_EQ(pane(0).paths[2], std::string("many"));
                // Index 0 is the root, 1 is "a notes" and 2 is "many", so f000 stands at 3 and
                // f196 at 199, the last of 200 slots.
                CHILD_EXPECT_EQ(pane(0).paths[EXPLORER_MAX_ITEMS - 1], std::string("many/f196.sud"));
                CHILD_EXPECT(!item_of(0, "morvan.sud").IsOk());
                CHILD_EXPECT_EQ(pane(0).list->GetString(0).ToStdString(), std::string("<no puzzle file selected>"));
                // The root has the directories and the closing "end" line.
                CHILD_EXPECT_EQ(pane(0).tree->GetChildrenCount(pane(0).items[0], false), 3u);
              }),
      close_program(),
  };
  RunReport run = run_program(g_home, script, 90000);
  expect_clean_run(run);
}

namespace {

// Must match the program's log line to the letter, because refusals() finds a refusal by this
// text.
const char* const REFUSAL = "Explorer: a search is running (Stop ends it)";

// The log keeps its earlier lines, so a script notes the count before a command and waits for a
// higher one. Looking for the text alone would be satisfied by an old refusal.
int refusals() {
  std::string text = log_text();
  int n = 0;
  for (size_t at = text.find(REFUSAL); at != std::string::npos; at = text.find(REFUSAL, at + 1)) n++;
  return n;
}

// A solve that finds nothing runs again until a stop.
bool pass_runs() { return g_stop == 0 && g_job != 0; }

// A successful try shows that the lock was free and must be undone at once, or the solve could not
// go on. The answer holds for this moment only, which is why the scripts poll it.
bool worker_holds_engine() {
  if (!engine_try_lock()) return true;
  engine_unlock();
  return false;
}

// The client point of the notebook's tab of page, or (-1, -1).
wxPoint tab_point(wxNotebook* notebook, int page) {
  wxSize size = notebook->GetClientSize();
  // Scans the upper half of the notebook in steps of 2 by 4 pixels until HitTest names the page.
  // The first hit is near the tab's upper left corner, so the point returned is moved a little
  // further inside to keep off the border.
  for (int y = 2; y < size.y / 2; y += 2)
    for (int x = 2; x < size.x; x += 4)
      if (notebook->HitTest(wxPoint(x, y)) == page) return wxPoint(x + 4, y + 2);
  return wxPoint(-1, -1);
}

bool click_tab(int page) {
  // Real mouse input goes to whatever window is on top at that place, so the explorer is raised
  // before the click.
  g_explorer_window->Raise();
  wxPoint at = tab_point(g_explorer_window->m_notebook, page);
  // No tab found yet means false, and the script then tries again.
  if (at.x < 0) return false;
  click_at(g_explorer_window->m_notebook, at.x, at.y);
  return true;
}

// Deletes line 1 of the current pane's list, as its menu command does.
void delete_line_1() {
  YList* list = pane(g_explorer_pane).list;
  list->DeselectAll();
  list->SetSelection(1);
  // A selection set by code sends no list event, so the pane's line and the list word are set by
  // hand, as a click would have done.
  g_list_sel = pane(g_explorer_pane).list_sel = 1;
  wxCommandEvent event(wxEVT_MENU, ID_EXPLORER_DELETE_PUZZLES);
  event.SetEventObject(g_explorer_window);
  // The hook has no expectation, so a dialog that comes up during the delete is reported and does
  // not leave the script waiting for an answer.
  wxTestingModalHook no_dialog;
  g_explorer_window->ProcessWindowEvent(event);
}

std::string title() { return g_explorer_window->GetTitle().utf8_string(); }

// The title names named; a delete of line 1 takes an entry from it and leaves untouched as it was.
void delete_acts_on(const std::string& named, const std::string& untouched) {
  // The title is checked first, so the two file checks below really are about the file the user
  // sees named.
  CHILD_EXPECT_EQ(title(), "Puzzle File Explore: " + named);
  // Both files are read afresh on each call. On the second page the default file has already lost
  // an entry, and that shorter state is the one that must stay.
  std::vector<unsigned char> named_bytes = read_file_bytes(named), untouched_bytes = read_file_bytes(untouched);
  delete_line_1();
  CHILD_EXPECT(read_file_bytes(named).size() < named_bytes.size());
  CHILD_EXPECT(read_file_bytes(untouched) == untouched_bytes);
}

// Opens the explorer in the mode of the command id; solves repeat until a stop from then on.
ScriptStep open_with_repeating_solves(int id) {
  return do_step("open the explorer; solves repeat until a stop", [id] {
    // Set inside the step, so it takes effect in the running program and before the window opens.
    // expect_back_on_backup() sets it back to 0 at the end.
    g_search_repeat = 1;
    open_with_engine_held(id);
  });
}

// The main window is back on the puzzle of the backup (the default file's first entry).
void expect_back_on_backup() {
  CHILD_EXPECT_EQ(std::string(g_puzzle_file), std::string("morvan.sud"));
  CHILD_EXPECT_EQ(g_puzzle_num, 0);
  CHILD_EXPECT_EQ(g_library_mode, 0);
  CHILD_EXPECT(g_puzzle_combo->IsEnabled());
  // Ends the repetition begun by open_with_repeating_solves(), so that a later solve can finish by
  // itself.
  g_search_repeat = 0;
}

// A command given during the pass with real input; false until it could be given (polled again).
struct DuringPass {
  // Also becomes the last part of the test's name, which may hold only letters, digits and
  // underscores.
  const char* name;
  // A plain function pointer, so the commands must be lambdas without captures.
  bool (*give)();
};

// The first three rows report whether their click could be made. CloseBox turns the result round
// because Close() gives false when the window refuses to close, and here the refusal is the
// expected outcome. The two button rows report success at once and leave the verdict to the later
// wait on the log.
const DuringPass DURING_PASS[] = {
    {"PageTab", [] { return click_tab(1); }},
    {"TreeFile", [] { return click_tree_item(pane(0).tree, item_of(0, "other.sud")); }},
    {"ListDoubleClick", [] { return click_list_line(pane(0).list, 2, true); }},
    {"CloseBox", [] { return !g_explorer_window->Close(); }},   // the close box's event, which may be refused
    {"KeepAndExit",
     [] {
       press_button(g_explorer_window->m_keep);
       return true;
     }},
    {"ExitAndRestore",
     [] {
       press_button(g_explorer_window->m_restore);
       return true;
     }},
};

// The parameter is an index into DURING_PASS, so a new row there becomes a new test by itself.
class ExplorerDuringAPass : public ::testing::TestWithParam<int> {};

}  // namespace

// During a solve that only a stop ends (the default file's puzzle has nothing to eliminate, and
// the solve repeats), pane 0 shows the default file and pane 1 another file. The command is
// refused whole with the log line: the solve runs on, the explorer keeps its page, lists, tree,
// title and files. After the solve a delete acts on the file the title names, on both pages, and
// "Exit and Restore" returns to the puzzle of the backup.
TEST_P(ExplorerDuringAPass, CommandIsRefusedWholeAndTheWindowStaysWithItsFile) {
  g_home = make_puzzle_home("explorer_pass", NOTHING_TO_ELIMINATE);
  // Three entries, so pane 1 can be recognised by its count and the delete has a second line to
  // take.
  write_numbered_puzzle_file(g_home + "/puzzle/other.sud", 3);
  // Declared first and assigned afterwards: an initializer of a static would run just once, and
  // further parameters in the same process would keep the first one's paths.
  static std::string morvan, other, shown_title;
  morvan = g_home + "/puzzle/morvan.sud";
  other = g_home + "/puzzle/other.sud";
  static std::vector<unsigned char> morvan_bytes, other_bytes;
  static int refused = 0;
  static DuringPass command;
  // A copy of the table row, since the steps cannot capture the parameter.
  command = DURING_PASS[GetParam()];
  Script script;
  script.steps = {
      {"settle", settled, 15000},
      open_with_repeating_solves(165),
      {"shown and idle", [] { return explorer_shown() && g_explorer_ready && settled(); }, 10000},
      {"double-click the current puzzle's line: Keep and Exit enabled",
       [] { return click_list_line(pane(0).list, 0, true); }, 10000},
      {"reloaded", [] { return settled() && g_explorer_keep_enabled; }, 10000},
      do_step("pane 1", [] { g_explorer_window->m_notebook->SetSelection(1); }),
      {"pane 1 shown", [] { return g_explorer_pane == 1 && pane(1).tree->IsShownOnScreen(); }, 10000},
      do_step("pane 1 opens the other file",
              [] { CHILD_EXPECT(click_tree_item(pane(1).tree, item_of(1, "other.sud"))); }),
      {"pane 1 on the other file", [] { return pane(1).puzzle_count == 3 && std::string(g_puzzle_file) == "other.sud"; },
       10000},
      do_step("pane 0", [] { g_explorer_window->m_notebook->SetSelection(0); }),
      {"pane 0 on the default file",
       [] {
         // Waits for the switch back to complete and takes the reference title and file contents
         // in the same successful poll, just before the solve starts. Taken earlier, the title
         // would still name the other file.
         if (g_explorer_pane != 0 || std::string(g_puzzle_file) != "morvan.sud") return false;
         shown_title = title();
         morvan_bytes = read_file_bytes(morvan);
         other_bytes = read_file_bytes(other);
         return true;
       },
       10000},
      do_step("start a solve", [] { g_job = JOB_SOLVE; }),
      {"it runs", [] { return pass_runs() && worker_holds_engine() && g_explorer_window->m_keep->IsEnabled(); },
       10000},
      do_step("the log so far", [] { refused = refusals(); }),
      {"give the command", [] { return command.give(); }, 10000},
      {"refused", [] { return g_explorer_mode == 0 || refusals() > refused; }, 10000},
      do_step("nothing changed, the solve runs on",
              [] {
                // A command carried out in part might show its effect only with later events. The
                // pause and the yield give such events time to arrive before the state is
                // compared.
                wxMilliSleep(200);
                wxYield();
                // If the window closed, its pointers must not be used any more, so the step
                // reports the failure and leaves.
                if (g_explorer_mode == 0) return child_fail("the explorer closed during the solve");
                CHILD_EXPECT(pass_runs());
                CHILD_EXPECT_EQ(g_explorer_window->m_notebook->GetSelection(), 0);
                CHILD_EXPECT_EQ(g_explorer_pane, 0);
                // Page, pane word and visible list are three separate states; a refusal halfway
                // through a page change could leave them disagreeing.
                CHILD_EXPECT(pane(0).list->IsShown() && !pane(1).list->IsShown());
                CHILD_EXPECT(pane(0).tree->GetSelection() == item_of(0, "morvan.sud"));
                CHILD_EXPECT(pane(0).tree->IsBold(item_of(0, "morvan.sud")));
                CHILD_EXPECT(!pane(0).tree->IsBold(item_of(0, "other.sud")));
                CHILD_EXPECT_EQ(title(), shown_title);
                CHILD_EXPECT_EQ(std::string(g_puzzle_file), std::string("morvan.sud"));
                // No load may be left waiting either, or it would take effect after the stop and
                // change the puzzle then.
                CHILD_EXPECT_EQ(g_reload.load(), 0);
                CHILD_EXPECT(read_file_bytes(morvan) == morvan_bytes);
                CHILD_EXPECT(read_file_bytes(other) == other_bytes);
              }),
      do_step("stop", [] { request_stop(); }),
      {"stopped", settled, 20000},
      do_step("a delete acts on the file the title names",
              [] {
                // The later steps check the mode first, so that after a wrong close the report
                // shows that failure and not a crash on a window that is gone.
                if (g_explorer_mode != 0) delete_acts_on(morvan, other);
              }),
      {"now the page switches",
       [] { return g_explorer_mode == 0 || (click_tab(1) && g_explorer_pane == 1 && pane(1).list->IsShown()); },
       10000},
      do_step("a delete on the other page acts on its file; then Exit and Restore",
              [] {
                if (g_explorer_mode == 0) return;
                // The roles are swapped: the other file must shrink while the default file keeps
                // the content it has since the first delete.
                delete_acts_on(other, morvan);
                press_button(g_explorer_window->m_restore);
              }),
      {"closed and restored", [] { return g_explorer_mode == 0 && settled() && grid_holds_givens(NOTHING_TO_ELIMINATE); },
       10000},
      do_step("back on the puzzle of the backup", expect_back_on_backup),
      close_program(),
  };
  RunReport run = run_program(g_home, script, 120000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}

// Range excludes its end, so the six rows give the parameters 0 to 5. The cast gives both bounds
// the same type, which Range needs.
INSTANTIATE_TEST_SUITE_P(Explorer, ExplorerDuringAPass, ::testing::Range(0, (int)std::size(DURING_PASS)),
                         [](const ::testing::TestParamInfo<int>& info) { return DURING_PASS[info.param].name; });

// During a solve a real double click on another line of the list is refused, and its first click,
// which selected that line, is undone: the highlight, the pane's line and the list word stay on
// the loaded entry, during the solve and after it. "Keep and Exit" then keeps the line shown.
TEST(Explorer, RefusedDoubleClickLeavesTheHighlightWhereItWas) {
  g_home = make_puzzle_home("explorer_refused_double_click", NOTHING_TO_ELIMINATE);
  // refused holds the count before the double-click and shown the line highlighted at the end,
  // each handed from one step to a later one.
  static int refused = 0, shown = -1;
  Script script;
  script.steps = {
      {"settle", settled, 15000},
      open_with_repeating_solves(165),
      {"shown and idle", [] { return explorer_shown() && g_explorer_ready && settled(); }, 10000},
      {"double-click the current puzzle's line", [] { return click_list_line(pane(0).list, 0, true); }, 10000},
      {"loaded", [] { return settled() && g_explorer_keep_enabled; }, 10000},
      do_step("start a solve", [] { g_job = JOB_SOLVE; }),
      {"it runs", [] { return pass_runs() && worker_holds_engine(); }, 10000},
      do_step("the log so far", [] { refused = refusals(); }),
      {"a real double click on line 2", [] { return double_click_list_line(pane(0).list, 2); }, 10000},
      {"refused", [] { return refusals() > refused; }, 10000},
      do_step("the highlight is where it was",
              [] {
                // Handles the events still queued after the second click, so a late selection
                // event would be seen by the checks below.
                wxYield();
                CHILD_EXPECT(pass_runs());
                CHILD_EXPECT(selected_lines(pane(0).list) == std::vector<int>{0});
                CHILD_EXPECT_EQ(pane(0).list_sel, 0);
                CHILD_EXPECT_EQ(g_list_sel.load(), 0);
              }),
      do_step("stop", [] { request_stop(); }),
      {"stopped", settled, 20000},
      do_step("still there after the solve; Keep and Exit",
              [] {
                std::vector<int> lines = selected_lines(pane(0).list);
                CHILD_EXPECT(lines == std::vector<int>{0});
                // Takes the line the user sees as the expected result. -1 stands for no single
                // highlighted line, which cannot match a puzzle loaded from the file.
                shown = lines.size() == 1 ? lines[0] : -1;
                press_button(g_explorer_window->m_keep);
              }),
      {"closed", [] { return g_explorer_mode == 0 && settled(); }, 10000},
      do_step("the line shown is kept",
              [] {
                CHILD_EXPECT_EQ(std::string(g_puzzle_file), std::string("morvan.sud"));
                CHILD_EXPECT_EQ(g_puzzle_num, shown);
                CHILD_EXPECT(grid_holds_givens(NOTHING_TO_ELIMINATE));
                g_search_repeat = 0;
              }),
      close_program(),
  };
  RunReport run = run_program(g_home, script, 120000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}

// The program's shutdown closes the explorer with force. During a pass the close stops the pass
// and then completes whole: the library mode ends and the main window is back on the puzzle of
// the backup.
TEST(Explorer, ForcedCloseDuringAPassStopsItAndClosesWhole) {
  g_home = make_puzzle_home("explorer_forced", NOTHING_TO_ELIMINATE);
  Script script;
  script.steps = {
      {"settle", settled, 15000},
      open_with_repeating_solves(71),
      {"shown", [] { return explorer_shown() && g_explorer_ready; }, 10000},
      do_step("start a solve", [] { g_job = JOB_SOLVE; }),
      {"it runs", [] { return pass_runs() && worker_holds_engine(); }, 10000},
      do_step("close with force, as the shutdown does",
              [] {
                CHILD_EXPECT_EQ(g_library_mode, 1);
                // With force the close cannot be refused, unlike the CloseBox row above. The
                // handler has run when Close returns, so the stop request and the restored file,
                // number and library mode can be checked at once.
                g_explorer_window->Close(true);
                CHILD_EXPECT(g_stop != 0);
                // These words are back immediately, but the digits are not checked yet: the next
                // step waits for the grid to settle before it compares them.
                expect_back_on_backup();
              }),
      {"stopped, closed and restored",
       [] { return g_explorer_mode == 0 && settled() && grid_holds_givens(NOTHING_TO_ELIMINATE); }, 20000},
      close_program(),
  };
  RunReport run = run_program(g_home, script, 90000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}

namespace {

// The library viewer's list line reached by the latest key and the one before it; the real keys.
int s_line = -1, s_from = -1;
// Made on first use, which is inside a step of the running program. A global object would be built
// before the toolkit has started.
wxUIActionSimulator& keys() {
  static wxUIActionSimulator simulator;
  return simulator;
}

// A real press of key on the list, then, once held: the list highlights one other line that
// moved as expected from the line before, holds a line for each of the pane's entries and the
// closing line, the pane's line and the list word follow it, and the grid holds that line's entry
// (holds(line); the closing line loads nothing: the grid keeps its puzzle).
std::vector<ScriptStep> key_moves_and_loads(const std::string& name, int key, std::function<bool(int, int)> moved,
                                            std::function<bool(int)> holds) {
  // One title shared by the whole script. This works because the two steps of a key run directly
  // after each other and the next key overwrites it.
  static std::string loaded;
  return {do_step(name,
                  [key] {
                    // Title and line are noted before the key is sent; both are needed to judge
                    // the result. The key goes to the window with the focus, so an earlier step
                    // must have clicked into the list.
                    loaded = g_puzzle_title;
                    s_from = s_line;
                    keys().Char(key);
                  }),
          held_for(name + ": a line reached and loaded",
                   [moved, holds] {
                     std::vector<int> lines = selected_lines(pane(0).list);
                     // One highlighted line, different from the start, in the expected direction,
                     // with no load pending. s_from changes only at the next key, so the condition
                     // stays true while it is polled through the hold time.
                     if (lines.size() != 1 || lines[0] == s_from || !moved(s_from, lines[0]) || !settled()) return false;
                     int line = lines[0];
                     // Compared with the pane's present count and not a fixed number, so the check
                     // still fits after the file has grown or shrunk.
                     if ((int)pane(0).list->GetCount() != pane(0).puzzle_count + 1) return false;
                     if (line < pane(0).puzzle_count ? !holds(line) : std::string(g_puzzle_title) != loaded) return false;
                     if (g_list_sel != line || pane(0).list_sel != line) return false;
                     // Becomes the starting line for the next key.
                     s_line = line;
                     return true;
                   },
                   300, 20000)};
}

// Half a page is enough, because the toolkit may keep a line of overlap. With 20 lines a page, a
// move of 10 or more passes, while a single-line move does not.
bool a_page_down(int from, int to) { return to - from >= g_explorer_page_lines / 2; }
bool a_page_up(int from, int to) { return from - to >= g_explorer_page_lines / 2; }

}  // namespace

// In the library viewer, where a line that is reached loads its entry, Page Down and Page Up move
// the highlight a page and load the entry there, and so does Page Up from the closing line that
// End reaches. The title names the tree's selection from the start: the root when the viewer opens.
TEST(Explorer, PageKeysInTheLibraryViewerMoveAPageAndLoadTheLine) {
  g_home = make_fixture_home("library_page_keys");
  for (const auto& file : fs::directory_iterator(fs::path(MORVA_HOME_DEFAULTS) / "library"))
    fs::copy_file(file.path(), fs::path(g_home) / "library" / file.path().filename());
  auto top_1465 = [](int line) { return std::string(g_puzzle_title) == "Top 1465 no. " + std::to_string(line + 1); };
  Script script;
  script.steps = {
      {"settle", settled, 15000},
      do_step("open the library viewer", [] { open_with_engine_held(71); }),
      {"shown", [] { return g_explorer_window && g_explorer_ready && g_explorer_window->IsShownOnScreen(); }, 10000},
      do_step("the title names the selected root, not the main window's file; Top 1465 clicked",
              [] {
                CHILD_EXPECT(pane(0).tree->GetSelection() == item_of(0, ""));
                // The root's path is empty, so the title ends with the slash after the directory.
                CHILD_EXPECT_EQ(title(), "Sample Library: " + g_home + "/library/");
                CHILD_EXPECT(click_tree_item(pane(0).tree, item_of(0, "02_Top_1465.sud")));
              }),
      {"the file opens and its first entry loads",
       [] { return pane(0).list->GetCount() == 301u && settled() && std::string(g_puzzle_title) == "Top 1465 no. 1"; },
       10000},
      {"a click on line 3 focuses the list", [] { return click_list_line(pane(0).list, 2, false) && pane(0).list->HasFocus(); },
       10000},
      {"entry 3 loaded",
       [] {
         // Gives the first key its starting line, the one just clicked. Without it s_from would be
         // -1 and a distance measured from there would be wrong.
         s_line = 2;
         return settled() && std::string(g_puzzle_title) == "Top 1465 no. 3";
       },
       10000},
  };
  // Appends the pair of steps for one key. The order of the calls is the order of the keys, and
  // each one starts from the line its predecessor reached.
  auto add = [&script](const std::vector<ScriptStep>& steps) { script.steps.insert(script.steps.end(), steps.begin(), steps.end()); };
  add(key_moves_and_loads("Page Down", WXK_PAGEDOWN, a_page_down, top_1465));
  add(key_moves_and_loads("Page Down again", WXK_PAGEDOWN, a_page_down, top_1465));
  add(key_moves_and_loads("Page Up", WXK_PAGEUP, a_page_up, top_1465));
  // The starting line is ignored; 300 is the closing line after entries at 0 to 299. The shared
  // check then demands that the puzzle in the grid stays the same.
  add(key_moves_and_loads("End", WXK_END, [](int, int to) { return to == 300; }, top_1465));
  add(key_moves_and_loads("Page Up from the closing line", WXK_PAGEUP, a_page_up, top_1465));
  add({do_step("the viewer still open on the file it showed",
               [] {
                 CHILD_EXPECT_EQ(g_explorer_mode, 2);
                 CHILD_EXPECT_EQ(title(), "Sample Library: " + g_home + "/library/02_Top_1465.sud");
               }),
       close_program()});
  RunReport run = run_program(g_home, script, 120000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}

// In the library viewer another program makes the shown file longer, then shorter. The page keys
// go on moving the highlight and loading the line reached; the list takes the new count (its
// load re-reads the file inside the toolkit's cursor move, which must keep the rows it works on).
// A key that reaches a line the shorter file no longer has lands on its closing line and loads
// nothing.
TEST(WindowManagerExplorer, PageKeysInTheLibraryViewerAfterItsFileGrewAndShrank) {
  g_home = make_fixture_home("library_page_keys_resized");
  static std::string shown, longer, shorter;
  shown = g_home + "/library/numbers.sud";
  // The two replacements wait outside the library directory, so the tree does not list them. Being
  // in the same home, they can be moved into place by a rename.
  longer = g_home + "/longer";
  shorter = g_home + "/shorter";
  write_numbered_puzzle_file(shown, 300);
  write_numbered_puzzle_file(longer, 301);
  write_numbered_puzzle_file(shorter, 100);
  // Another program's save: the whole file replaced at once.
  auto replace_shown = [](const std::string& by) {
    // The rename puts the new content under the old name in one go, so a reader finds either the
    // old file or the new one and not a half-written mixture. It uses up its source, so each
    // replacement serves once.
    return do_step("another program replaces the file", [by] { fs::rename(by, shown); });
  };
  Script script;
  script.steps = {
      {"settle", settled, 15000},
      do_step("open the library viewer", [] { open_with_engine_held(71); }),
      {"shown; the file clicked",
       [] {
         // The click is tried only after the window is known to be ready; && stops before it
         // otherwise, and the step is polled again.
         return g_explorer_window && g_explorer_ready && g_explorer_window->IsShownOnScreen() &&
                click_tree_item(pane(0).tree, item_of(0, "numbers.sud"));
       },
       10000},
      {"the file opens and its first entry loads",
       [] { return pane(0).list->GetCount() == 301u && settled() && grid_holds_entry(0); }, 10000},
      {"a click on line 3 focuses the list", [] { return click_list_line(pane(0).list, 2, false) && pane(0).list->HasFocus(); },
       10000},
      {"entry 3 loaded",
       [] {
         s_line = 2;
         return settled() && grid_holds_entry(2);
       },
       10000},
      replace_shown(longer),
  };
  auto add = [&script](const std::vector<ScriptStep>& steps) { script.steps.insert(script.steps.end(), steps.begin(), steps.end()); };
  // The list was filled from 300 entries when this key is pressed. Its load reads the longer file,
  // after which the shared check needs a line count of 301 + 1.
  add(key_moves_and_loads("Page Down in the longer file", WXK_PAGEDOWN, a_page_down, grid_holds_entry));
  add(key_moves_and_loads("Page Down again", WXK_PAGEDOWN, a_page_down, grid_holds_entry));
  // One further than before the replacement: entries at 0 to 300, closing line at 301. This shows
  // that the added entry was taken into the list.
  add(key_moves_and_loads("End", WXK_END, [](int, int to) { return to == 301; }, grid_holds_entry));
  add(key_moves_and_loads("Page Up from the closing line", WXK_PAGEUP, a_page_up, grid_holds_entry));
  add({replace_shown(shorter)});
  add(key_moves_and_loads("Page Up to a line the shorter file no longer has: its closing line", WXK_PAGEUP,
                          [](int, int to) { return to == 100; }, grid_holds_entry));
  add(key_moves_and_loads("Page Up from the closing line", WXK_PAGEUP, a_page_up, grid_holds_entry));
  add(key_moves_and_loads("Home", WXK_HOME, [](int, int to) { return to == 0; }, grid_holds_entry));
  add(key_moves_and_loads("Page Down", WXK_PAGEDOWN, a_page_down, grid_holds_entry));
  // Still 100 after the moves in between: the list has kept the shorter count.
  add(key_moves_and_loads("End", WXK_END, [](int, int to) { return to == 100; }, grid_holds_entry));
  add({do_step("the viewer still open on the file it showed",
               [] {
                 CHILD_EXPECT_EQ(g_explorer_mode, 2);
                 CHILD_EXPECT_EQ(title(), "Sample Library: " + shown);
               }),
       close_program()});
  RunReport run = run_program(g_home, script, 120000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}
