// The grid's context menu: which menu a right click builds (candidate or cell menu, single or
// multiple selection, solved cell, the mode's disabled items), that its commands act on the
// selection the clicks left, and the popup itself opened by a right click on the panel.
#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/requests.h"
#include "engine/virtual_set.h"
#include "engine/window_words.h"
#include "files/settings.h"
#include "gui/main/grid_context_menu.h"
#include "gui/main/log_window.h"
#include "gui/main/main_frame.h"
#include "gui/main/picture_panel.h"
#include "grid_events.h"
#include "platform/engine_lock.h"
#include "program_run.h"
#include "render/picking.h"
#include "solver/aur.h"

namespace {

// A bit of the main option flags. With it set, the Set Digit list offers only the open digits;
// without it, all nine.
constexpr u16 WARN_ON_ERRORS = 0x0010;

// The cells depend on the puzzle that is loaded, so find_cells looks them up and the later steps
// reuse them. -1 means not found, and the first match is kept.
int s_open_cell = -1;    // a cell without a true digit, with open and eliminated digits
int s_given_cell = -1;   // a cell with a true digit
int s_other_cell = -1;   // a second open cell, in another row, column and box

// Every line of the menu: its label, "-" for a separator, the title first.
std::string menu_text(wxMenu* menu) {
  std::string text;
  for (wxMenuItem* item : menu->GetMenuItems()) {
    if (!text.empty()) text += "|";
    // The label comes without mnemonic and shortcut, so the expected texts can be written as the
    // user sees them.
    text += item->IsSeparator() ? std::string("-") : item->GetItemLabelText().ToStdString();
  }
  return text;
}

// A set, so order and repeated labels do not matter. Separators and items with the id wxID_ANY are
// left out, as they are not commands.
std::set<std::string> disabled_labels(wxMenu* menu) {
  std::set<std::string> out;
  for (wxMenuItem* item : menu->GetMenuItems())
    if (!item->IsSeparator() && !item->IsEnabled() && item->GetId() != wxID_ANY)
      out.insert(item->GetItemLabelText().ToStdString());
  return out;
}

// Finds the first item with this label and gives null if there is none or it has no submenu. The
// submenu still belongs to the menu, which must outlive the pointer.
wxMenu* submenu(wxMenu* menu, const std::string& label) {
  for (wxMenuItem* item : menu->GetMenuItems())
    if (item->GetItemLabelText().ToStdString() == label) return item->GetSubMenu();
  return nullptr;
}

// The digits (1-9) listed by a digit submenu.
std::string digits_of(wxMenu* menu) {
  std::string out;
  // A missing submenu gives "none" and one without digits an empty string, so the first cannot
  // pass for the second.
  if (!menu) return "none";
  for (wxMenuItem* item : menu->GetMenuItems()) {
    std::string label = item->GetItemLabelText().ToStdString();
    // "Digit 5" has seven characters and the digit is at index 6. Labels of another form or length
    // are ignored.
    if (label.rfind("Digit ", 0) == 0 && label.size() == 7) out += label[6];
  }
  return out;
}

// Each cell has nine consecutive states, so cell 10 with k = 4 (the digit 5) is entry 94.
int state_at(int cell, int k) { return g_can_state[cell * 9 + k]; }

// The pointer on digit k of a cell, as the picking leaves it: cursor, candidate and cell mask.
void hover(int cell, int k) {
  // Held for the whole update, so cursor, candidate and mask change together for anyone else
  // taking the lock.
  EngineLockGuard held;
  g_cursor_row = cell / 9;
  g_cursor_col = cell % 9;
  g_cursor_digit = k;
  g_hover_can = cell * 9 + k;
  int mask = 0;
  for (int j = 0; j < 9; j++) {
    // Digit j has its own bit in each half of the mask, the base bit shifted by j. Open is tested
    // as a bit and so allows other marks, while a true digit must have exactly the state 1.
    if (state_at(cell, j) & CAN_OPEN) mask |= HOVER_OPEN << j;
    if (state_at(cell, j) == 1) mask |= HOVER_TRUE << j;
  }
  g_hover_cell = mask;
}

void deselect() {
  EngineLockGuard held;
  clear_selection(3);
  // Cleared as well, because a shift left over from an earlier step would make the next menu a
  // cell menu.
  g_key_mods = 0;
}

// The builder is given only the state, so the pointer's cell must be in place first. The modifiers
// and the selection are used as the caller left them. The caller owns the menu that is returned.
std::unique_ptr<SxMenu> menu_for(int cell, int k) {
  hover(cell, k);
  return std::unique_ptr<SxMenu>(build_grid_context_menu(state_at(cell, k)));
}

// Wants exactly the open state, so a candidate that carries a further mark is passed over. Gives
// -1 if there is none, which callers must not use as an index.
int first_open(int cell) {
  for (int k = 0; k < 9; k++)
    if (state_at(cell, k) == CAN_OPEN) return k;
  return -1;
}

// Unlike first_open this tests only the open bit. If just 2 and 5 are open, true gives "25" and
// false gives "1346789"; a placed digit counts as not open.
std::string expected_digits(int cell, bool open) {
  std::string out;
  for (int k = 0; k < 9; k++)
    if (((state_at(cell, k) & CAN_OPEN) != 0) == open) out += char('1' + k);
  return out;
}

void find_cells() {
  EngineLockGuard held;
  for (int cell = 0; cell < NCELLS; cell++) {
    int open = 0, placed = 0;
    // Counts the plain open digits and the placed ones in one pass.
    for (int k = 0; k < 9; k++) open += state_at(cell, k) == CAN_OPEN, placed += state_at(cell, k) == 1;
    if (placed && s_given_cell < 0) s_given_cell = cell;
    // At least two open digits, so one can be removed and another remains, and fewer than nine, so
    // there is also an eliminated digit to click.
    if (!placed && open >= 2 && open < 9 && s_open_cell < 0) s_open_cell = cell;
  }
  for (int cell = 0; cell < NCELLS && s_open_cell >= 0; cell++) {
    int r = cell / 9, c = cell % 9, r0 = s_open_cell / 9, c0 = s_open_cell % 9;
    // Skips every cell that shares a row, column or box with the open cell. The hatch step relies
    // on this: hatching around the other cell must leave the open cell's colour alone.
    if (r == r0 || c == c0 || (r / 3 == r0 / 3 && c / 3 == c0 / 3)) continue;
    if (first_open(cell) >= 0 && s_other_cell < 0) s_other_cell = cell;
  }
}

// Mode, shift and the expected menu for the first open digit of the open cell.
struct MenuCase {
  const char* name;
  int logic_mode;
  int mods;
  // Null means that the item list is not compared; title and disabled items still are.
  const char* text;               // with "%T" for the title
  std::set<std::string> disabled;
};

// The full item list is given once for the candidate menu and once for the cell menu. The other
// rows differ in which items are disabled, and that set must match exactly, with no item missing
// or extra.
const MenuCase MENU_CASES[] = {
    {"candidate menu in candidate-edit mode", LM_CAND_EDIT, 0,
     "%T|-|Set Candidate|Clear Candidate|Toggle Candidate Mark|-|Add/Sub Truth|Add/Sub Link|Add/Sub Plane of "
     "Truths|-|Toggle in Virtual Set|Clear the Virtual Set|-|Toggle AUR Corner|Clear AUR Corners|-|Clear All Logic",
     {"Add/Sub Link", "Add/Sub Plane of Truths"}},
    {"set-edit mode with automatic links", LM_SET_EDIT | LM_AUTO_LINKS, 0, nullptr, {"Add/Sub Link"}},
    {"set-edit mode", LM_SET_EDIT, 0, nullptr, {}},
    {"view mode", LM_SET_EDIT | LM_COVER_VIEW, 0, nullptr,
     {"Set Candidate", "Clear Candidate", "Add/Sub Truth", "Clear All Logic"}},
    {"shift opens the cell menu", LM_CAND_EDIT, KEY_MOD_SHIFT,
     "%T|-|Set Digit|Add Candidate|-|Mark Hatch|Unmark Cell|Unmark This Color|-|Mark Cell|Mark Cell|Mark Cell|Mark "
     "Cell|Mark Cell",
     {"Unmark Cell", "Unmark This Color"}},
    {"the cell menu in view mode", LM_SET_EDIT | LM_COVER_VIEW, KEY_MOD_SHIFT, nullptr,
     {"Set Digit", "Unmark Cell", "Unmark This Color"}},
};

void check_menu_cases() {
  // The cases change the program's mode, so it is kept here and put back at the end for the later
  // steps.
  int saved_mode = g_logic_mode;
  int k = first_open(s_open_cell);
  // Digit, row and column are counted from 1: k = 4 in cell 10 gives "5r2c2".
  std::string name = wxString::Format("%dr%dc%d", k + 1, s_open_cell / 9 + 1, s_open_cell % 9 + 1).ToStdString();
  for (const MenuCase& c : MENU_CASES) {
    set_logic_mode(c.logic_mode);
    g_key_mods = c.mods;
    auto menu = menu_for(s_open_cell, k);
    // Any modifier in the table leads to the cell menu, whose title names only the cell; without
    // one the title names the candidate.
    std::string title = c.mods ? wxString::Format("Cell r%dc%d", s_open_cell / 9 + 1, s_open_cell % 9 + 1).ToStdString()
                               : std::string("Candidate ") + name;
    if (menu->GetTitle().ToStdString() != title) child_fail(std::string(c.name) + ": title " + menu->GetTitle().ToStdString());
    if (c.text) {
      std::string expected = c.text;
      // The placeholder must be in each text that is given, since the result of find is used
      // without a test.
      expected.replace(expected.find("%T"), 2, title);
      if (menu_text(menu.get()) != expected) child_fail(std::string(c.name) + ": " + menu_text(menu.get()));
    }
    if (disabled_labels(menu.get()) != c.disabled) {
      std::string got;
      for (const auto& s : disabled_labels(menu.get())) got += s + ";";
      child_fail(std::string(c.name) + ": disabled " + got);
    }
  }
  set_logic_mode(saved_mode);
  g_key_mods = 0;
}

void check_digit_lists() {
  int k = first_open(s_open_cell);
  // Kept so that the user option can be put back after both variants have been tried.
  u16 saved = g_options.main_flags;
  auto set_flags = [](int flags) {
    EngineLockGuard held;   // the worker reads the option flags while it draws
    g_options.main_flags = (u16)flags;
  };
  g_key_mods = KEY_MOD_SHIFT;
  set_flags(saved & ~WARN_ON_ERRORS);
  // With the option off, Set Digit lists all nine digits, and Add Candidate lists those that are
  // not open in the cell.
  auto all = menu_for(s_open_cell, k);
  CHILD_EXPECT_EQ(digits_of(submenu(all.get(), "Set Digit")), std::string("123456789"));
  CHILD_EXPECT_EQ(digits_of(submenu(all.get(), "Add Candidate")), expected_digits(s_open_cell, false));
  CHILD_EXPECT(submenu(all.get(), "Set Digit")->GetTitle() == "Digit");
  set_flags(saved | WARN_ON_ERRORS);
  // A new menu is needed, because the digit lists are filled when the menu is built and the first
  // one still shows the old option.
  auto open_only = menu_for(s_open_cell, k);
  CHILD_EXPECT_EQ(digits_of(submenu(open_only.get(), "Set Digit")), expected_digits(s_open_cell, true));
  set_flags(saved);
  g_key_mods = 0;
  // A solved cell offers only its own digit back, whichever digit was clicked.
  int given = 0;
  for (int j = 0; j < 9; j++)
    if (state_at(s_given_cell, j) == 1) given = j;
  // Clicks a digit other than the cell's own: if the given digit has index 7, (7 + 4) % 9 is 2.
  // The list must still hold only the placed digit.
  auto solved = menu_for(s_given_cell, (given + 4) % 9);
  std::string title = wxString::Format("Cell r%dc%d", s_given_cell / 9 + 1, s_given_cell % 9 + 1).ToStdString();
  CHILD_EXPECT_EQ(menu_text(solved.get()), title +
                                               "|-|Remove Given|-|Mark Hatch|Unmark Cell|Unmark This Color|-|Mark "
                                               "Cell|Mark Cell|Mark Cell|Mark Cell|Mark Cell");
  CHILD_EXPECT_EQ(digits_of(submenu(solved.get(), "Remove Given")), std::string(1, char('1' + given)));
}

// Two opposite corners (r1 c1 d1, r2 c2 d2) of a rectangle in two boxes whose eight candidates
// are all open; -1 when the grid has none.
void find_rectangle(int* a, int* b) {
  EngineLockGuard held;
  *a = *b = -1;
  auto open = [](int r, int c, int d) { return (g_can_state[r * 81 + c * 9 + d] & CAN_OPEN) != 0; };
  // r2 stays in the same band as r1 (for r1 = 4 the limit is 6, so only 5 is tried), while c2
  // starts in the next box (for c1 = 4 at 6). The four cells therefore lie in exactly two boxes.
  // d2 is above d1, so no pair comes twice.
  for (int r1 = 0; r1 < 9; r1++)
    for (int r2 = r1 + 1; r2 < r1 / 3 * 3 + 3; r2++)
      for (int c1 = 0; c1 < 9; c1++)
        for (int c2 = (c1 / 3 + 1) * 3; c2 < 9; c2++)
          for (int d1 = 0; d1 < 9; d1++)
            for (int d2 = d1 + 1; d2 < 9; d2++) {
              bool all = true;
              // All four cells must have both digits open, eight candidates in all. The corners
              // returned differ in row, column and digit, which is enough to describe the whole
              // rectangle.
              for (int r : {r1, r2})
                for (int c : {c1, c2})
                  for (int d : {d1, d2}) all = all && open(r, c, d);
              if (!all) continue;
              *a = r1 * 81 + c1 * 9 + d1;
              *b = r2 * 81 + c2 * 9 + d2;
              return;
            }
}

int coloured_cells(int colour) {
  int n = 0;
  // Only the low four bits hold the colour number; the others are masked out before the
  // comparison.
  for (int i = 0; i < NCELLS; i++) n += (g_cell_colour[i] & 0xF) == colour;
  return n;
}

}  // namespace

// The steps build on each other and cannot be reordered: the first finds the cells, the second
// gives two of them colour 3, the third expects those colours, and the later ones remove
// candidates from the same cells before placing a digit.
TEST(ContextMenu, MenusFollowTheClickAndItsCommandsActOnTheSelection) {
  std::string home = make_fixture_home("context_menu");
  Script script;
  script.steps = {
      {"settle", grid_settled, 15000},
      do_step("menus by mode, modifier and cell",
              [] {
                find_cells();
                CHILD_EXPECT(s_open_cell >= 0 && s_given_cell >= 0 && s_other_cell >= 0);
                // Stops here, because an index of -1 would read before the start of the state
                // array.
                if (s_open_cell < 0 || s_given_cell < 0 || s_other_cell < 0) return;
                check_menu_cases();
                check_digit_lists();
                // An eliminated candidate opens the cell menu.
                int gone = expected_digits(s_open_cell, false)[0] - '1';
                auto cell = menu_for(s_open_cell, gone);
                CHILD_EXPECT(cell->GetTitle().StartsWith("Cell r"));
                deselect();
              }),
      do_step("two cells selected by shift and ctrl clicks: colour marks",
              [] {
                // The clicks go through click_candidate, which is given the modifier, so the
                // selection comes about as it would from the mouse.
                int k = first_open(s_open_cell);
                click_candidate(s_open_cell * 9 + k, KEY_MOD_SHIFT);   // shift: the cell
                CHILD_EXPECT_EQ((int)g_cell_sel[s_open_cell], 1);
                CHILD_EXPECT_EQ(count_selected_candidates(), 0);
                click_candidate(s_given_cell * 9, KEY_MOD_CTRL);   // ctrl adds; a placed digit means its cell
                CHILD_EXPECT_EQ(count_selected_cells(), 2);
                // With the modifier cleared, the menu depends on the selection alone. Two selected
                // cells give the plural cell menu, without the items that set a digit.
                g_key_mods = 0;
                auto menu = menu_for(s_given_cell, 0);
                CHILD_EXPECT(menu->GetTitle() == " 2 Cells");
                CHILD_EXPECT_EQ(menu_text(menu.get()), std::string(" 2 Cells|-|-|Mark Hatchs|Unmark Cells|Unmark Color|-|Mark "
                                                                   "Cell|Mark Cell|Mark Cell|Mark Cell|Mark Cell"));
                // No cell has a colour yet, so both unmark items must be disabled.
                CHILD_EXPECT_EQ(disabled_labels(menu.get()), (std::set<std::string>{"Unmark Cells", "Unmark Color"}));
                wxCommandEvent mark(wxEVT_MENU, CM_MARK_CELL + 2);   // the third "Mark Cell": colour 3
                menu->ProcessEvent(mark);
                // The command hands its work to the worker, so the colours may be read only after
                // this wait.
                wait_for_hand_overs();
                CHILD_EXPECT_EQ(g_cell_colour[s_open_cell] & 0xF, 3);
                CHILD_EXPECT_EQ(g_cell_colour[s_given_cell] & 0xF, 3);
                CHILD_EXPECT_EQ(coloured_cells(3), 2);
                CHILD_EXPECT_EQ(count_selected_cells(), 0);   // every command ends the selection
              }),
      do_step("hatch and unmark on the cursor's colour",
              [] {
                {
                  // Selects the cell directly instead of by a click, under the lock because the
                  // worker shares this state.
                  EngineLockGuard held;
                  g_cell_sel[s_other_cell] = 1;
                }
                run_context_command_at(s_other_cell * 9 + first_open(s_other_cell), CM_HATCH);   // colour 1
                int r = s_other_cell / 9, c = s_other_cell % 9;
                for (int i = 0; i < NCELLS; i++) {
                  int ri = i / 9, ci = i % 9;
                  bool house = ri == r || ci == c || (ri / 3 == r / 3 && ci / 3 == c / 3);
                  // The open and given cells still have colour 3 from the step before; all other
                  // cells have none.
                  int was = (i == s_open_cell || i == s_given_cell) ? 3 : 0;
                  // Inside the houses of the selected cell, an uncoloured cell becomes 1 and one
                  // that had a colour becomes 9; outside, nothing changes. If the given cell lies
                  // in one of those houses, its 3 turns into 9.
                  int expected = !house ? was : was == 0 ? 1 : 9;
                  if ((g_cell_colour[i] & 0xF) != expected) child_fail("hatch: cell " + std::to_string(i));
                }
                // The open cell lies outside the other cell's houses and keeps colour 3; removing that
                // colour everywhere is offered only while another cell has it too.
                g_key_mods = KEY_MOD_SHIFT;   // the cell menu
                auto menu = menu_for(s_open_cell, first_open(s_open_cell));
                g_key_mods = 0;
                // If hatching changed the given cell to 9, the open cell is the last with colour 3
                // and the item is disabled; otherwise both have it and nothing is disabled. Which
                // case applies depends on the puzzle.
                auto disabled = coloured_cells(3) > 1 ? std::set<std::string>{} : std::set<std::string>{"Unmark This Color"};
                CHILD_EXPECT_EQ(disabled_labels(menu.get()), disabled);
                // The command is run directly, without its menu item, so it works here even where
                // the item is disabled.
                run_context_command_at(s_open_cell * 9 + first_open(s_open_cell), CM_UNMARK_COLOUR);
                CHILD_EXPECT_EQ(coloured_cells(3), 0);
                CHILD_EXPECT(coloured_cells(1) > 0);
                {
                  EngineLockGuard held;
                  g_cell_sel[s_other_cell] = 1;
                }
                // Removes the colour from the selected cell only; the other cells of its houses
                // must keep theirs, as the count of colour 1 shows.
                run_context_command_at(s_other_cell * 9 + first_open(s_other_cell), CM_UNMARK_CELLS);
                CHILD_EXPECT_EQ(g_cell_colour[s_other_cell] & 0xF, 0);
                CHILD_EXPECT(coloured_cells(1) > 0);   // only the selected cell
              }),
      do_step("two candidates selected by ctrl clicks: marks, then removal",
              [] {
                deselect();
                // Candidates are numbered cell * 9 + digit index, the same numbering as the state
                // array, so a and b also serve as indexes below.
                int a = s_open_cell * 9 + first_open(s_open_cell), b = s_other_cell * 9 + first_open(s_other_cell);
                click_candidate(a, KEY_MOD_CTRL);
                click_candidate(b, KEY_MOD_CTRL);
                CHILD_EXPECT_EQ(count_selected_candidates(), 2);
                g_key_mods = 0;
                auto menu = menu_for(s_other_cell, first_open(s_other_cell));
                CHILD_EXPECT(menu->GetTitle() == "2 Candidates");
                // Searched for as a part of the text, starting at the separator after the title
                // and leaving the end of the menu open.
                CHILD_EXPECT(menu_text(menu.get()).find("|Set Candidate|Clear Candidates|Toggle Candidate Marks|-|Add/Sub "
                                                        "Multiple Truths|Add/Sub Multiple Links|-|Build Virtual Set|Clear the "
                                                        "Virtual Set|-|Toggle AUR Corners|") != std::string::npos);
                // One digit cannot be chosen from two candidates, so this item is disabled while
                // the removal and mark items work on both.
                CHILD_EXPECT(disabled_labels(menu.get()).count("Set Candidate"));
                wxCommandEvent marks(wxEVT_MENU, CM_TOGGLE_MARKS);
                menu->ProcessEvent(marks);
                wait_for_hand_overs();
                // Both candidates were plain open ones when they were picked, so one toggle must
                // leave the mark bit set on each.
                CHILD_EXPECT((g_can_state[a] & 0x40) && (g_can_state[b] & 0x40));
                CHILD_EXPECT_EQ(count_selected_candidates(), 0);
                // The mark command ended the selection, so both have to be selected again for the
                // removal.
                click_candidate(a, KEY_MOD_CTRL);
                click_candidate(b, KEY_MOD_CTRL);
                g_key_mods = 0;
                run_context_command_at(b, CM_CLEAR_CANDIDATES);
                // Only the two lowest bits are compared, so a mark still on the candidate does not
                // disturb the check.
                CHILD_EXPECT_EQ(g_can_state[a] & 0x3, 0);
                CHILD_EXPECT_EQ(g_can_state[b] & 0x3, 0);
              }),
      {"settle after the removal", grid_settled, 15000},
      do_step("set a digit from the cell menu",
              [] {
                int k = -1;
                // Counts down and stops at the first hit, so it finds the highest digit still
                // open. The states are read again here because a digit was removed from this cell
                // in the step before.
                for (int j = 8; j >= 0 && k < 0; j--)
                  if (state_at(s_other_cell, j) == CAN_OPEN) k = j;
                CHILD_EXPECT(k >= 0);
                if (k < 0) return;
                // The digit is part of the command id: k = 4 sends CM_SET_DIGIT + 4 and sets the
                // digit 5.
                run_context_command_at(s_other_cell * 9 + k, CM_SET_DIGIT + k);
                CHILD_EXPECT_EQ(state_at(s_other_cell, k), 1);
                // The log counts from 1, so cell 40 with k = 4 is expected as "Assign r5c5=5".
                std::string line = wxString::Format("Assign r%dc%d=%d\n", s_other_cell / 9 + 1, s_other_cell % 9 + 1, k + 1).ToStdString();
                CHILD_EXPECT(g_log_window->GetValue().ToStdString().find(line) != std::string::npos);
              }),
      {"settle after the digit", grid_settled, 15000},
      close_program(),
  };
  RunReport run = run_program(home, script);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}

// The virtual-set and AUR-corner commands reach the engine: after the next pass the marked
// candidates are set 324's members and the corners make an almost unique rectangle.
TEST(ContextMenu, VirtualSetAndAurCornersReachTheEngine) {
  std::string home = make_fixture_home("context_menu_marks");
  // Found in the first step and used by all later ones. They stay -1 if the puzzle has no such
  // rectangle, and each later step then returns before using them as indexes.
  static int a = -1, b = -1;
  // Ctrl clicks select both candidates; the command then acts on the selection.
  static auto select_both_and_run = [](int id) {
    // Relies on an empty selection at the start: the first use clears it beforehand, and before
    // the second the earlier command has ended it. The count below would show anything left over.
    click_candidate(a, KEY_MOD_CTRL);
    click_candidate(b, KEY_MOD_CTRL);
    CHILD_EXPECT_EQ(count_selected_candidates(), 2);
    // The clicks are over, so Ctrl is released before the command runs.
    g_key_mods = 0;
    run_context_command_at(b, id);
  };
  Script script;
  script.steps = {
      {"settle", grid_settled, 15000},
      do_step("mark two corners of a rectangle as AUR corners",
              [] {
                find_rectangle(&a, &b);
                CHILD_EXPECT(a >= 0);
                if (a < 0) return;
                deselect();
                select_both_and_run(CM_TOGGLE_AUR);
              }),
      {"settle after the corners", grid_settled, 15000},
      do_step("the engine pass built the rectangle",
              [] {
                if (a < 0) return;
                // The engine's tables are read under the lock, after the settling step has let the
                // pass finish.
                EngineLockGuard held;
                CHILD_EXPECT((g_can_state[a] & CAN_AUR) && (g_can_state[b] & CAN_AUR));
                // Exactly one rectangle: the two marked corners are enough for the engine to
                // complete it, and no other may come from them.
                CHILD_EXPECT_EQ(g_naurs, 1);
                CHILD_EXPECT_EQ((int)g_aurs[0].kind, AUR_RECTANGLE);
              }),
      do_step("build the virtual set from the same two candidates",
              [] {
                if (a >= 0) select_both_and_run(CM_BUILD_VSET);
              }),
      {"settle after the virtual set", grid_settled, 15000},
      do_step("the engine pass filled set 324",
              [] {
                if (a < 0) return;
                EngineLockGuard held;
                CHILD_EXPECT_EQ(g_vset_count, 2);
                // The set's bits are numbered by node and not by candidate, so each candidate has
                // to be translated first. With the count of 2 above, this shows that the set holds
                // these two and no others.
                CHILD_EXPECT(bit_test(g_set_bits[VSET_MARKED], g_can_to_node[a]));
                CHILD_EXPECT(bit_test(g_set_bits[VSET_MARKED], g_can_to_node[b]));
              }),
      close_program(),
  };
  RunReport run = run_program(home, script);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}
