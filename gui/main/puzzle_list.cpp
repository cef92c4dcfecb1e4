#include "gui/main/puzzle_list.h"

#include <wx/combobox.h>

#include <cstdio>

#include "engine/window_words.h"
#include "files/puzzle_file.h"
#include "gui/main/main_frame.h"

static wxString row_text(int i) {
  char text[TITLE_FIELD_LEN + 16];
  const char* title = g_puzzle_titles[i] ? g_puzzle_titles[i] : "";
  if (g_puzzle_num == -1)
    snprintf(text, sizeof text, "%-3d*%s", i + 1, title);
  else if (i == g_puzzle_num)
    snprintf(text, sizeof text, "%-3d--> %s", i + 1, title);
  else
    snprintf(text, sizeof text, "%-3d %s", i + 1, title);
  wxString row(text, wxConvISO8859_1);
  if (g_puzzle_urlflag[i]) row += " &&";
  return row;
}

int fill_puzzle_list(int mode) {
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
  return count;
}

void select_current_in_puzzle_list() {
  wxComboBox* list = g_puzzle_combo;
  if (!list) return;
  int count = g_puzzle_count;
  int row = count;
  if (g_puzzle_num >= 0 && g_puzzle_num < count)
    row = g_puzzle_num;
  else if (g_list_sel >= 0 && g_list_sel <= count)
    row = g_list_sel;
  if (row < (int)list->GetCount()) list->SetSelection(row);
  list->Refresh();
  update_combo_colour();
}

void update_combo_colour() {
  if (!g_puzzle_combo) return;
  g_puzzle_combo->SetBackgroundColour(g_list_sel == g_puzzle_num ? wxColour(238, 238, 238) : wxColour(238, 204, 170));
}
