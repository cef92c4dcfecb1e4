/*
 * Fills the combo box from the worker's index and titles, chooses the row to show, and fits the
 * box into the toolbar's row. A refill needs the engine lock; without it the same call is queued
 * for when the worker is free. Each refill of an existing box ends in
 * select_current_in_puzzle_list, which also scrolls the text to its left end and sets the colour.
 * Widening and restoring form a pair joined by g_combo_widened: the first hides toolbar buttons,
 * the second shows them again before it places the box.
 */
#include "gui/main/puzzle_list.h"

#include <wx/combobox.h>

#include <algorithm>
#include <cstdio>

#include "engine/window_words.h"
#include "files/puzzle_file.h"
#include "files/settings.h"
#include "gui/main/engine_access.h"
#include "gui/main/main_frame.h"
#include "gui/main/toolbar.h"
#include "gui/tools/explorer_window.h"
#include "render/screen_layout.h"

int g_combo_widened;

constexpr int COMBO_GAP = 2;      // pixels between the last toolbar button and the list
constexpr int LIST_TOP = 5;       // the list stands in the toolbar's row, as its buttons do
constexpr int LIST_HEIGHT = 21;   // the toolbar buttons' height: the row's text whole, the panel clear

void format_puzzle_row(char* out, int size, int i, const char* title, int current, int url) {
  if (size <= 0) return;
  if (!title) title = "";
  int n;
  if (current == -1)
    n = snprintf(out, (size_t)size, "%-3d*%s", i + 1, title);
  else if (i == current)
    n = snprintf(out, (size_t)size, "%-3d--> %s", i + 1, title);
  else
    n = snprintf(out, (size_t)size, "%-3d %s", i + 1, title);
  // n is the length the whole row needed, so n >= size means the row was cut: it gets no mark, and
  // out + n would lie past the buffer.
  if (url && n >= 0 && n < size) snprintf(out + n, (size_t)(size - n), " &&");
}

static wxString row_text(int i) {
  char text[PUZZLE_ROW_LEN];
  format_puzzle_row(text, sizeof text, i, g_puzzle_titles[i], g_puzzle_num, g_puzzle_urlflag[i]);
  return wxString(text, wxConvISO8859_1);
}

int fill_puzzle_list(int mode) {
  if (mode == 9 && g_explorer_mode != EXPLORER_CLOSED) return 0;
  // The index and the titles are the worker's too: while it searches, the list is filled after.
  GuiEngineLock lock;
  if (!lock) {
    // The whole call is repeated later with the same mode; the 0 returned now is not the entry
    // count.
    run_with_engine([mode] { fill_puzzle_list(mode); });
    return 0;
  }
  int count = g_puzzle_count;
  if (mode != 1 && mode != 9) {
    count = read_puzzle_index();
    if (mode == 2) g_puzzle_num = g_puzzle_case;
    if (mode == 13) g_list_sel = count;
  }
  wxComboBox* list = g_puzzle_combo;
  if (!list) return count;
  list->Hide();
  list->Clear();
  wxArrayString rows;
  for (int i = 0; i < count && i < MAX_PUZZLES; i++) rows.Add(row_text(i));
  rows.Add(wxString::Format("<new case %d>", count + 1));
  list->Append(rows);
  list->Show();
  select_current_in_puzzle_list();
  // Mode 5 points the explorer at the selected row, other modes at the current puzzle. Mode 13 is
  // above 12 and leaves the explorer's list alone.
  if (g_explorer_mode != EXPLORER_CLOSED && mode <= 12) explorer_fill_puzzle_list(mode == 5 ? g_list_sel.load() : g_puzzle_num.load(), 1);
  return count;
}

void select_current_in_puzzle_list() {
  wxComboBox* list = g_puzzle_combo;
  if (!list) return;
  int count = g_puzzle_count;
  // Row count is the new-case row, the fallback when neither number below names a row.
  int row = count;
  if (g_puzzle_num >= 0 && g_puzzle_num < count)
    row = g_puzzle_num;
  else if (g_list_sel >= 0 && g_list_sel <= count)
    row = g_list_sel;
  if (row < (int)list->GetCount()) list->SetSelection(row);
  show_row_from_left_end();
  list->Refresh();
  update_combo_colour();
}

void update_combo_colour() {
  if (!g_puzzle_combo) return;
  g_puzzle_combo->SetBackgroundColour(g_list_sel == g_puzzle_num ? wxColour(238, 238, 238) : wxColour(238, 204, 170));
}

int first_covered_button(int widen) {
  if (widen <= 0) return WIDEN_LAST_ROW + 1;
  // For 30 pixels: 30 / 24 is 1, so the first covered row is 15 and rows 15 and 16 are hidden.
  // From 288 pixels on the result stays at row 4.
  int first = WIDEN_LAST_ROW - widen / WIDEN_STEP;
  return first < WIDEN_FIRST_ROW ? WIDEN_FIRST_ROW : first;
}

void place_puzzle_list() {
  wxComboBox* list = g_puzzle_combo;
  if (!list) return;
  int x = std::max(g_combo_x, toolbar_left_end() + COMBO_GAP);
  // The right end stays at g_combo_x + g_combo_width: a start moved 6 pixels right makes the list
  // 6 pixels narrower.
  list->SetSize(x, LIST_TOP, g_combo_x + g_combo_width - x, LIST_HEIGHT);
  show_row_from_left_end();
}

// GTK's list is an entry that scrolls to its cursor; the cursor at 0 shows the row's number and
// mark whatever the width.
void show_row_from_left_end() {
  if (g_puzzle_combo && !g_puzzle_combo->GetValue().empty()) g_puzzle_combo->SetInsertionPoint(0);
}

void widen_puzzle_list() {
  wxComboBox* list = g_puzzle_combo;
  int widen = g_combo_widen;
  if (!list || widen == 0) return;
  for (int row = first_covered_button(widen); row <= WIDEN_LAST_ROW; row++)
    if (g_toolbar_buttons[row]) g_toolbar_buttons[row]->Hide();
  int selection = list->GetSelection();
  wxRect at = list->GetRect();
  list->SetSize(g_combo_x - widen, at.y, g_combo_width + widen, at.height);
  if (selection != wxNOT_FOUND) list->SetSelection(selection);
  g_combo_widened = 1;
}

void restore_widened_puzzle_list() {
  wxComboBox* list = g_puzzle_combo;
  if (!g_combo_widened || !list) return;
  hand_over_write(select_bar_geometry);   // the worker reads the geometry words while it draws
  int selection = list->GetSelection();
  // The buttons must be visible before place_puzzle_list runs, because toolbar_left_end measures
  // shown buttons only. The whole range is shown, so g_combo_widen need not still hold the value
  // used for widening.
  for (int row = WIDEN_FIRST_ROW; row <= WIDEN_LAST_ROW; row++)
    if (g_toolbar_buttons[row]) g_toolbar_buttons[row]->Show();
  place_puzzle_list();
  if (selection != wxNOT_FOUND) list->SetSelection(selection);
  g_combo_widened = 0;
}
