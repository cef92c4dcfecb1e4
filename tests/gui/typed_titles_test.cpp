// Texts typed into the puzzle dialogs with real keys, a character beyond Latin-1 among them: the
// puzzle file keeps every Latin-1 character and '?' for the other, with a log line saying so. And
// the explorer's list after Paste After Here shows the first pasted entry.
#include <gtest/gtest.h>
#include <wx/textdlg.h>
#include <wx/uiaction.h>

#include <string>
#include <vector>

#include "engine/requests.h"
#include "engine/window_words.h"
#include "files/puzzle_file.h"
#include "files/settings.h"
#include "gui/main/log_window.h"
#include "gui/main/main_frame.h"
#include "gui/main/picture_panel.h"
#include "gui/main/typed_text.h"
#include "gui/main/window_openers.h"
#include "gui/tools/explorer_menus.h"
#include "gui/tools/explorer_window.h"
#include "explorer_fixture.h"
#include "grid_events.h"
#include "program_run.h"
#include "typed_keys.h"

namespace {

bool settled() { return grid_settled() && g_job == 0; }
ExplorerPane& pane0() { return g_explorer_panes[0]; }
bool logged(const std::string& text) {
  return g_log_window && g_log_window->GetValue().ToStdString().find(text) != std::string::npos;
}

std::string s_home;

// The title bytes of entry i of the current puzzle file, as stored.
std::string stored_title(int i) {
  char path[FILE_PATH_LEN];
  if (!current_puzzle_path(path, sizeof path)) return "(no file)";
  std::vector<unsigned char> file = read_file_bytes(path);
  size_t at = (size_t)entry_offset(i) + ENTRY_TITLE_AT;
  if (file.size() <= at) return "(no entry)";
  return std::string((const char*)file.data() + at);
}
int stored_entries() {
  char path[FILE_PATH_LEN];
  if (!current_puzzle_path(path, sizeof path)) return 0;
  return (int)((read_file_bytes(path).size() - FILE_HEADER_SIZE) / ENTRY_SIZE);
}

wxTextEntryDialog* shown_text_box() {
  for (wxWindow* w : wxTopLevelWindows)
    if (auto* box = dynamic_cast<wxTextEntryDialog*>(w); box && box->IsShownOnScreen()) return box;
  return nullptr;
}

// Types into the text-entry box once it is shown, as a user does: the offered text selected, the
// new text typed over it, Return.
class TypeIntoBox : public wxTimer {
 public:
  explicit TypeIntoBox(wxString text) : m_text(std::move(text)) { StartOnce(TRY_MS); }
  void Notify() override {
    wxTextEntryDialog* box = shown_text_box();
    wxTextCtrl* field = nullptr;
    for (wxWindow* child : box ? box->GetChildren() : wxWindowList())
      if (!field) field = dynamic_cast<wxTextCtrl*>(child);
    if (!field) {
      if (++m_tries < MAX_TRIES) StartOnce(TRY_MS);
      return;
    }
    focused = give_keyboard_to(box);
    field->SetFocus();
    field->SelectAll();
    typed = type_text(m_text);
    // The server hands the keys over as events: the text is there once they are taken.
    for (wxLongLong start = wxGetLocalTimeMillis(); field->GetValue() != m_text && wxGetLocalTimeMillis() - start < 3000;) {
      wxYield();
      wxMilliSleep(10);
    }
    seen = field->GetValue();
    type_text("\n");
    done = true;
  }
  bool done = false, typed = false, focused = false;
  wxString seen;   // the box's text before Return

 private:
  static constexpr int TRY_MS = 100, MAX_TRIES = 100;
  wxString m_text;
  int m_tries = 0;
};
TypeIntoBox* s_typer = nullptr;

ScriptStep typed_and_closed(const wxString& text) {
  return {"typed and the box closed", [text] {
            if (!s_typer->done || shown_text_box()) return false;
            CHILD_EXPECT(s_typer->focused);
            CHILD_EXPECT(s_typer->typed);
            CHILD_EXPECT_EQ(s_typer->seen.utf8_string(), text.utf8_string());   // the keys arrived as typed
            return true;
          },
          20000};
}

ScriptStep open_explorer_on(int entries) {
  return {"the explorer shows the file", [entries] {
            if (!g_explorer_window) open_explorer_kept_from_drawing(165);
            return g_explorer_window && g_explorer_ready && pane0().list && pane0().file_open &&
                   pane0().puzzle_count == entries && g_explorer_window->IsShownOnScreen();
          },
          15000};
}

void explorer_command(int id) {
  wxCommandEvent event(wxEVT_MENU, id);
  event.SetEventObject(g_explorer_window);
  g_explorer_window->ProcessWindowEvent(event);
}

void select_line(int line) {
  YList* list = pane0().list;
  list->DeselectAll();
  list->SetSelection(line);
  g_explorer_pane = 0;
  g_list_sel = pane0().list_sel = line;   // as the list's selection handler does for a click
}

void run_to_clean_end(std::vector<ScriptStep> steps) {
  Script script;
  script.steps = std::move(steps);
  script.steps.push_back(close_program());
  RunReport run = run_program(s_home, script, 90000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}

}  // namespace

// Without a display: every Latin-1 character is kept, each other one becomes '?'.
TEST(TypedText, Latin1KeepsWhatItHasAndMarksTheRest) {
  const struct {
    const wchar_t* typed;
    const char* stored;
  } cases[] = {
      {L"plain", "plain"},
      {L"", ""},
      {L"caf\u00e9 \u00fc\u00df \u00ff", "caf\xe9 \xfc\xdf \xff"},
      {L"Euro \u20ac title", "Euro ? title"},
      {L"\u20ac", "?"},
      {L"\u4e2d\u6587 \U0001F600", "?? ?"},
  };
  for (const auto& c : cases) EXPECT_EQ(latin1_typed(wxString(c.typed), "Title"), std::string(c.stored)) << c.stored;
}

// Save as New Puzzle through its key, Ctrl-A, with a title typed that holds a Euro sign.
TEST(TypedText, SaveAsNewPuzzleKeepsATitleWithACharacterLatin1Lacks) {
  s_home = make_fixture_home("typed_save_as_new");
  write_numbered_puzzle_file(s_home + "/puzzle/morvan.sud", 3);
  static int before = 0;
  run_to_clean_end({
      {"settle", settled, 15000},
      do_step("Ctrl-A, the title typed",
              [] {
                before = stored_entries();
                delete s_typer;
                s_typer = new TypeIntoBox(L"Euro \u20ac title");
                g_main_frame->Raise();
                g_main_frame->SetFocus();
                wxUIActionSimulator keys;
                keys.Char('A', wxMOD_CONTROL);
              }),
      typed_and_closed(L"Euro \u20ac title"),
      {"saved as the last entry",
       [] {
         if (stored_entries() != before + 1) return false;
         CHILD_EXPECT_EQ(stored_title(before), std::string("Euro ? title"));
         CHILD_EXPECT(logged("Title: 1 character outside Latin-1 stored as '?'\n"));
         return true;
       },
       10000},
  });
}

// The explorer's Edit Puzzle Info with a title typed that holds a Euro sign.
TEST(TypedText, ExplorerEditPuzzleInfoKeepsATitleWithACharacterLatin1Lacks) {
  s_home = make_fixture_home("typed_edit_info");
  write_numbered_puzzle_file(s_home + "/puzzle/morvan.sud", 3);
  run_to_clean_end({
      {"settle", settled, 15000},
      open_explorer_on(3),
      do_step("Edit Puzzle Info on line 1, the title typed",
              [] {
                select_line(1);
                delete s_typer;
                s_typer = new TypeIntoBox(L"Price 5 \u20ac only");
                explorer_command(ID_EXPLORER_EDIT_INFO);
              }),
      typed_and_closed(L"Price 5 \u20ac only"),
      do_step("stored with '?' for the Euro sign, the other entries kept",
              [] {
                CHILD_EXPECT_EQ(stored_title(1), std::string("Price 5 ? only"));
                CHILD_EXPECT_EQ(stored_title(0), std::string("Entry 1"));
                CHILD_EXPECT_EQ(stored_title(2), std::string("Entry 3"));
                CHILD_EXPECT(logged("Title: 1 character outside Latin-1 stored as '?'\n"));
              }),
  });
}

// Paste After Here on the last line the list shows whole: the first pasted entry, now the
// selected line, is scrolled into view.
TEST(TypedText, PasteAfterHereShowsTheFirstPastedEntry) {
  s_home = make_fixture_home("paste_after_shown");
  write_numbered_puzzle_file(s_home + "/puzzle/morvan.sud", 80);
  static int last_whole = -1;
  // The last line the list shows whole (other rows, or the top edge, above it and other rows
  // below it), once its first line has held still a while; -1 before.
  static auto last_shown_whole = [] {
    static int last_top = -2;
    static wxLongLong since = 0;
    YList* list = pane0().list;
    int top = list->GetTopItem();
    if (top != last_top) {
      last_top = top;
      since = wxGetLocalTimeMillis();
      return -1;
    }
    if (wxGetLocalTimeMillis() - since < 600) return -1;
    wxSize size = list->GetClientSize();
    std::vector<int> at((size_t)size.y);
    for (int y = 0; y < size.y; y++) at[(size_t)y] = list->HitTest(wxPoint(size.x / 3, y));
    int last = -1;
    for (int y = 1; y < size.y; y++)
      if (at[(size_t)y] != at[(size_t)y - 1] && at[(size_t)y - 1] >= 0) last = at[(size_t)y - 1];
    return last;
  };
  run_to_clean_end({
      {"settle", settled, 15000},
      open_explorer_on(80),
      do_step("entry 0 copied, the list at its top",
              [] {
                select_line(0);
                explorer_command(ID_EXPLORER_COPY_PUZZLES);
                pane0().list->SetFirstItem(0);
              }),
      {"the list shown from its top", [] { return (last_whole = last_shown_whole()) > 0 && pane0().list->GetTopItem() == 0; }, 10000},
      do_step("Paste After Here on the last line shown whole",
              [] {
                select_line(last_whole);
                explorer_command(ID_EXPLORER_PASTE_AFTER);
                CHILD_EXPECT_EQ(pane0().puzzle_count, 81);
                CHILD_EXPECT_EQ(g_list_sel, last_whole + 1);
              }),
      {"the first pasted entry shown whole", [] {
         int last = last_shown_whole();
         if (last < 0) return false;
         YList* list = pane0().list;
         CHILD_EXPECT(list->IsSelected(last_whole + 1));
         CHILD_EXPECT(list->GetTopItem() <= last_whole + 1 && last_whole + 1 <= last);
         return true;
       },
       10000},
  });
}
