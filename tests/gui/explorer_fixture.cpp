#include "explorer_fixture.h"

#include <wx/listbox.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>
#include <wx/wx.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core_types.h"
#include "files/puzzle_file.h"
#include "files/settings_block.h"
#include "gui/main/main_frame.h"
#include "gui/tools/explorer_window.h"
#include "platform/engine_lock.h"
#include "tools/home_data.h"

namespace fs = std::filesystem;

static const int FIXTURE_CELLS[4] = {0, 13, 26, 40};
constexpr int LIST_STILL_MS = 150;   // a list is taken as drawn once its top line held this long

int fixture_cell(int place) { return FIXTURE_CELLS[place & 3]; }

int fixture_digit(int k, int place) {
  for (int p = 0; p < place; p++) k /= 9;
  return k % 9 + 1;
}

void write_numbered_puzzle_file(const std::string& path, int n) {
  // The settings words are the worker's too: the program writes and reads them under the
  // exclusion.
  EngineLockGuard held;
  set_default_puzzle_settings();
  std::vector<u8> image((size_t)FILE_HEADER_SIZE + (size_t)n * ENTRY_SIZE, 0);
  encode_file_header(image.data(), PuzzleFileHeader{n, 0, FILE_VERSION});
  for (int k = 0; k < n; k++) {
    u8* entry = image.data() + entry_offset(k);
    EntryHeader e{ENTRY_MARKER, ENTRY_HAS_ID, ENTRY_VERSION, 5000 + k, {}};
    snprintf(e.title, sizeof e.title, "Entry %d", k + 1);
    encode_entry_header(entry, e);
    u8* states = entry + ENTRY_STATES_AT;
    memset(states, 2, 729);
    for (int place = 0; place < 4; place++) {
      int cell = fixture_cell(place);
      memset(states + cell * 9, 0, 9);
      states[cell * 9 + fixture_digit(k, place) - 1] = 1;
    }
    encode_settings_block(entry + ENTRY_BLOCK_AT);
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write((const char*)image.data(), (std::streamsize)image.size());
}

void write_explorer_fixture(const std::string& home) {
  fs::path puzzle = fs::path(home) / "puzzle";
  fs::create_directories(puzzle / "Sub dir" / "deeper");
  write_numbered_puzzle_file((puzzle / "big.sud").string(), MAX_PUZZLES);
  write_numbered_puzzle_file((puzzle / "a.sud.bak").string(), 1);
  write_numbered_puzzle_file((puzzle / "Sub dir" / "deeper" / "inner.sud").string(), 2);
  write_numbered_puzzle_file((puzzle / "Sub dir" / "Grüße und Tränen.sud").string(), 3);
  // Claims five entries but holds one.
  write_numbered_puzzle_file((puzzle / "damaged.sud").string(), 1);
  {
    std::fstream damaged((puzzle / "damaged.sud").string(), std::ios::binary | std::ios::in | std::ios::out);
    u8 header[FILE_HEADER_SIZE];
    encode_file_header(header, PuzzleFileHeader{5, 0, FILE_VERSION});
    damaged.write((const char*)header, 12);
  }
  std::ofstream((puzzle / "notes.txt").string()) << "not a puzzle file\n";
}

void open_explorer_kept_from_drawing(int id) {
  EngineLockGuard held;
  open_explorer_window(g_main_frame, id);
}

void click_at(wxWindow* window, int x, int y) {
  wxUIActionSimulator sim;
  sim.MouseMove(window->ClientToScreen(wxPoint(x, y)));
  wxYield();
  sim.MouseClick();
  wxYield();
}

bool tree_item_point(wxTreeCtrl* tree, const wxTreeItemId& item, wxPoint* at) {
  wxRect rect;
  if (!tree->GetBoundingRect(item, rect, true)) return false;
  // A label wider than the pane (a root named by a long path) is hit near its start.
  int right = std::min(rect.GetRight(), tree->GetClientSize().x - 1);
  *at = wxPoint(std::min(rect.x + rect.width / 2, (rect.x + right) / 2), rect.y + rect.height / 2);
  return true;
}

bool click_tree_item(wxTreeCtrl* tree, const wxTreeItemId& item) {
  wxGetTopLevelParent(tree)->Raise();
  tree->EnsureVisible(item);
  wxYield();
  wxPoint at;
  if (!tree_item_point(tree, item, &at)) return false;
  click_at(tree, at.x, at.y);
  return true;
}

bool list_line_rows(wxListBox* list, int line, wxRect* rows) {
  // The list scrolls when it next draws: measure only once its first visible line has held still
  // for a while.
  static int last_top = -2;
  static wxLongLong since = 0;
  int top = list->GetTopItem();
  if (top != last_top) {
    last_top = top;
    since = wxGetLocalTimeMillis();
    return false;
  }
  if (wxGetLocalTimeMillis() - since < LIST_STILL_MS) return false;
  wxSize size = list->GetClientSize();
  int x = size.x / 3, from = -1;
  for (int y = 0; y < size.y; y++) {
    bool on = list->HitTest(wxPoint(x, y)) == line;
    if (on && from < 0) from = y;
    // Shown whole: other rows above it (or it is the first line) and below it.
    if (!on && from >= 0) {
      if (from == 0 && line > 0) break;
      *rows = wxRect(0, from, size.x, y - from);
      last_top = -2;
      return true;
    }
  }
  list->SetFirstItem(line > 0 ? line - 1 : 0);   // the list scrolls when it next draws
  return false;
}

bool click_list_line(wxListBox* list, int line, bool twice) {
  wxRect rows;
  if (!list_line_rows(list, line, &rows)) return false;
  click_at(list, rows.width / 3, rows.y + rows.height / 2);
  if (!list->IsSelected(line)) return false;
  if (twice) {
    // The virtual X server's list never turns two synthetic clicks into an activation: the
    // second click arrives as the list's own double-click event.
    wxCommandEvent activate(wxEVT_LISTBOX_DCLICK, list->GetId());
    activate.SetEventObject(list);
    activate.SetInt(line);
    list->GetEventHandler()->ProcessEvent(activate);
  }
  return true;
}

bool double_click_list_line(wxListBox* list, int line) {
  wxRect rows;
  if (!list_line_rows(list, line, &rows)) return false;
  wxUIActionSimulator sim;
  sim.MouseMove(list->ClientToScreen(wxPoint(rows.width / 3, rows.y + rows.height / 2)));
  wxYield();
  sim.MouseDblClick();
  wxYield();
  return true;
}
