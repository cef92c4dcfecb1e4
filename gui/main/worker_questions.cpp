// The two questions the worker asks: the case number to load (while a modifier key is held at
// a load) and whether to go on with a pasted list that has bad sets or links. Both are shown on
// the GUI thread while the worker waits; at shutdown a question not yet shown counts as
// cancelled.
#include <wx/textdlg.h>
#include <wx/wx.h>

#include <cstdio>
#include <cstdlib>

#include "engine/window_ops.h"
#include "engine/window_words.h"
#include "files/puzzle_file.h"
#include "gui/main/gui_channel.h"
#include "gui/main/puzzle_list.h"
#include "gui/main/typed_text.h"

static void ask_case_number() {
  wxTextEntryDialog box(nullptr, "Load Case Number:", "Load Case Number", "0", wxOK | wxCANCEL);
  if (box.ShowModal() != wxID_OK) return;
  int n = atoi(latin1_typed(box.GetValue(), "Case number").c_str());
  int index = n == 0 ? 0 : n - 1;
  if (index < 0 || index >= g_puzzle_count) index = 0;
  g_puzzle_case = g_puzzle_num = g_list_sel = index;
  char line[40];
  snprintf(line, sizeof line, "loading case %d\n", index);
  log_message(line, 1);
  fill_puzzle_list(0);
}

void load_case_dialog(int) { run_on_gui_and_wait(ask_case_number); }

int confirm_bad_links(int count) {
  return ask_on_gui<int>(
      [count] {
        wxString text = wxString::Format("List has %d bad sets or links.\n This list may not belong to this grid, continue?", count);
        wxMessageDialog box(nullptr, text, "Confirm", wxOK | wxCANCEL);
        return box.ShowModal() == wxID_OK ? 0 : 1;
      },
      1);
}
