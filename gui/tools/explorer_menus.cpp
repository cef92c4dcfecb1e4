// The context menus of the explorer's lists (puzzle entries, titles, URLs, saves) and trees
// (files and directories), their dialogs, and the commands they send to the frame. The work
// itself is done by the core's explorer operations; this file asks, runs and refreshes.
#include "gui/tools/explorer_menus.h"

#include <wx/msgdlg.h>
#include <wx/textdlg.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/window_ops.h"
#include "engine/window_words.h"
#include "files/puzzle_file.h"
#include "gui/main/engine_access.h"
#include "gui/main/grid_context_menu.h"
#include "gui/main/popup_close.h"
#include "gui/main/puzzle_list.h"
#include "gui/main/typed_text.h"
#include "gui/main/window_openers.h"
#include "gui/tools/explorer_window.h"

namespace fs = std::filesystem;

constexpr int MENU_OFFSET = 5;        // the menus open this many pixels right of and below the click
constexpr int DIALOG_WIDTH = 400;     // width of the text-entry dialogs

wxMenu* g_explorer_popup;

// Pops the menu up beside the click and returns when it has closed. While it is open the owner
// and the windows around it offer no tooltip (the tree's is the path of a label it cuts, the
// notebook's its own): the toolkit would show one over the menu's title and first item whenever
// the pointer stirs over the tree. They get their tooltips back once the menu has closed.
static void popup(wxWindow* owner, wxMenu& menu, const wxPoint& click) {
  std::vector<std::pair<wxWindow*, wxString>> tips;
  for (wxWindow* w = owner; w; w = w->GetParent()) {
    if (w->GetToolTip()) {
      tips.emplace_back(w, w->GetToolTipText());
      w->UnsetToolTip();
    }
    if (w->IsTopLevel()) break;
  }
  g_explorer_popup = &menu;
  owner->PopupMenu(&menu, click + wxPoint(MENU_OFFSET, MENU_OFFSET));
  g_explorer_popup = nullptr;
  for (auto& [w, text] : tips) w->SetToolTip(text);
  give_close_delayed_by_popup();
}

static ExplorerPane& current_pane() { return g_explorer_panes[g_explorer_pane & 1]; }

// Names of files a user typed, as UTF-8 (titles and URLs go through latin1_typed).
static std::string name_bytes(const wxString& text) { return std::string(text.utf8_str()); }

// A text-entry dialog with OK and Cancel; false on Cancel.
static bool ask_text(wxWindow* parent, const wxString& message, const wxString& caption, const wxString& initial,
                     wxString* answer) {
  wxTextEntryDialog box(parent, message, caption, initial, wxOK | wxCANCEL);
  box.SetSize(DIALOG_WIDTH, -1);
  if (box.ShowModal() != wxID_OK) return false;
  *answer = box.GetValue();
  return true;
}

static bool ask_ok(const wxString& message, const wxString& caption) {
  wxMessageDialog box(g_explorer_window, message, caption, wxOK | wxCANCEL | wxICON_WARNING);
  return box.ShowModal() == wxID_OK;
}

bool confirm_file_operation(const char* caption, const char* message) {
  return ask_ok(wxString::FromUTF8(message), wxString::FromUTF8(caption));
}

// ---------------------------------------------------------------------------------------------
// The list

static std::vector<int> selected_lines(YList* list) {
  wxArrayInt lines;
  list->GetSelections(lines);
  return std::vector<int>(lines.begin(), lines.end());
}

void YList::OnRightDown(wxMouseEvent& event) {
  ExplorerPane& pane = current_pane();
  std::vector<int> lines = selected_lines(this);
  int n = (int)lines.size();
  if (g_library_mode == 1 || n == 0 || !pane.file_open) return;
  if (n == 1) g_list_sel = pane.list_sel = lines[0];
  // The menu opens only on a selected line: the one the toolkit shows under the pointer, wherever
  // the list is scrolled.
  MeasureLines(this);
  int under = HitTest(event.GetPosition());
  if (under == wxNOT_FOUND || !IsSelected(under)) return;

  int count = pane.puzzle_count, first = lines[0];
  char plural = n == 1 ? ' ' : 's';
  bool no_entry = count == 0 || first == count;
  SxMenu menu(wxString::Format("Edit %d Puzzle%c", n, plural));
  menu.Append(ID_EXPLORER_EDIT_INFO, "Edit Puzzle Info")->Enable(!no_entry && n == 1);
  if (g_ui_level != 0) {
    menu.Append(ID_EXPLORER_EDIT_URL, "Edit Puzzle URL")->Enable(!no_entry && n == 1);
    menu.AppendSeparator();
    menu.Append(ID_EXPLORER_GOTO_URL, "Goto URL")->Enable(is_url(g_puzzle_url));
    menu.AppendSeparator();
  }
  menu.Append(ID_EXPLORER_COPY_PUZZLES, wxString::Format("Copy %d Puzzle%c", n, plural))->Enable(!no_entry);
  menu.Append(ID_EXPLORER_CUT_PUZZLES, wxString::Format("Cut %d Puzzle%c", n, plural))->Enable(!no_entry);
  menu.Append(ID_EXPLORER_DELETE_PUZZLES, wxString::Format("Delete %d Puzzle%c", n, plural))->Enable(!no_entry);
  menu.AppendSeparator();
  bool can_paste = n == 1 && g_puzzle_copy_count != 0;
  menu.Append(ID_EXPLORER_PASTE_BEFORE, "Paste Before Here")->Enable(can_paste);
  menu.Append(ID_EXPLORER_PASTE_AFTER, "Paste After Here")->Enable(can_paste);
  menu.AppendSeparator();
  bool one_entry = n == 1 && first != count;
  menu.Append(ID_EXPLORER_SAVE_TO_SELECTED, "Save Puzzle to Selected")->Enable(one_entry);
  menu.Append(ID_EXPLORER_SAVE_BEFORE, "Save Before Selected")->Enable(one_entry);
  menu.Append(ID_EXPLORER_SAVE_AFTER, "Save After Selected")->Enable(one_entry);
  menu.Append(ID_EXPLORER_SAVE_AS_NEW, "Save as New Puzzle")->Enable(n == 1);
  popup(this, menu, event.GetPosition());
}

// The question before deleting entries: the current puzzle's line, or more than one entry.
static int ask_delete_puzzles(int count, int holds_current) {
  if (holds_current)
    return ask_ok("Deleting the current puzzle from this file ...\n\nThe current puzzle will remain in the edit "
                  "buffer.        \n\nDelete?",
                  "Delete Puzzle(s)");
  return ask_ok(wxString::Format("Delete %d puzzles?", count), "Delete Puzzle(s)");
}

// After a change of the pane's file: the lists anew and the pane's count.
static void refill_lists(int mode) {
  explorer_update_same_file_flag();
  fill_puzzle_list(mode);
  current_pane().puzzle_count = g_puzzle_count;
}

// The one line the title and URL edits act on: the single selected line, or -1.
static int single_line(YList* list) {
  std::vector<int> lines = selected_lines(list);
  return lines.size() == 1 ? lines[0] : -1;
}

static void edit_puzzle_info(YList* list) {
  int line = single_line(list);
  if (line < 0) return;
  std::string text = latin1_typed(list->GetString(line), "Title");
  char title[EXPLORER_TEXT_LEN];
  explorer_line_title(text.c_str(), line < MAX_PUZZLES && g_puzzle_urlflag[line], title, sizeof title);
  wxString typed;
  if (!ask_text(current_pane().tree, "Edit Information", "Edit Info", wxString(title, wxConvISO8859_1), &typed)) return;
  if (explorer_store_title(line, title, latin1_typed(typed, "Title").c_str())) refill_lists(5);
}

static void edit_puzzle_url(YList* list) {
  int line = single_line(list);
  char path[FILE_PATH_LEN], url[PUZZLE_URL_LEN] = "";
  if (line < 0 || !current_puzzle_path(path, sizeof path)) return;
  access_entry_url(url, path, line, 0);
  wxString typed;
  if (!ask_text(current_pane().tree, "Edit Puzzle URL", "Edit URL ", wxString(url, wxConvISO8859_1), &typed)) return;
  if (explorer_store_url(line, latin1_typed(typed, "URL").c_str())) refill_lists(5);
}

static void puzzle_command(int id) {
  YList* list = current_pane().list;
  if (!list) return;
  std::vector<int> lines = selected_lines(list);
  int n = (int)lines.size();
  int current = YList::FindCurrentLine(list);
  switch (id) {
    case ID_EXPLORER_COPY_PUZZLES: explorer_copy_lines(lines.data(), n); break;
    case ID_EXPLORER_CUT_PUZZLES:
      if (explorer_cut_lines(lines.data(), n, current, ask_delete_puzzles)) refill_lists(4);
      break;
    case ID_EXPLORER_DELETE_PUZZLES:
      if (explorer_delete_lines(lines.data(), n, current, ask_delete_puzzles)) refill_lists(4);
      break;
    case ID_EXPLORER_PASTE_BEFORE:
    case ID_EXPLORER_PASTE_AFTER:
      if (explorer_paste_lines(n, n > 0 ? lines[0] : -1, id == ID_EXPLORER_PASTE_AFTER, current)) {
        int top = std::max(list->GetTopItem(), 0);   // as the refill reads it
        refill_lists(5);
        YList::ScrollLineWhole(list, g_list_sel, top);   // the first pasted entry
      }
      break;
    case ID_EXPLORER_EDIT_INFO: edit_puzzle_info(list); break;
    case ID_EXPLORER_EDIT_URL: edit_puzzle_url(list); break;
  }
}

// ---------------------------------------------------------------------------------------------
// The tree

// The context entry of the current pane: its root, relative path, name and number.
struct ContextEntry {
  int index = -1;
  std::string root, rel, name;
};
static ContextEntry context_entry() {
  ContextEntry e;
  ExplorerPane& pane = current_pane();
  int i = g_explorer_context_index;
  if (i < 0 || i >= (int)pane.paths.size()) return e;
  e.index = i;
  e.root = g_explorer_roots[g_explorer_pane & 1];
  e.rel = pane.paths[i];
  e.name = fs::path(e.rel.empty() ? e.root : e.rel).filename().string();
  return e;
}

static bool is_default_file(const std::string& full) {
  std::error_code ec;
  return fs::equivalent(full, g_explorer_default_file, ec) && !ec;
}

// A right press goes no further in every mode: the tree would select the item under the pointer,
// undoing the selection a command's rebuild placed, or opening a file (in the library viewer
// loading its puzzle) the user did not choose. The menu acts on the selected item.
void TTree::OnRightDown(wxMouseEvent& event) {
  wxTreeItemId item = GetSelection();
  if (g_library_mode == 1 || !item.IsOk()) return;
  int index = explorer_item_index(item);
  if (index < 0) return;
  g_explorer_context_index = index;
  g_explorer_context_item = item;
  ContextEntry e = context_entry();
  bool root = index == 0;
  bool guarded = root || is_default_file(e.root + "/" + e.rel);
  bool directory = !strstr(GetItemText(item).utf8_str().data(), ".sud");
  const char* kind = directory ? "Dir" : "File";
  SxMenu menu(directory ? "Edit Directory" : "Edit File Entry");
  menu.Append(ID_EXPLORER_RENAME_ENTRY, wxString::Format("Rename %s", kind))->Enable(!guarded);
  menu.AppendSeparator();
  menu.Append(ID_EXPLORER_COPY_ENTRY, wxString::Format("Copy %s", kind))->Enable(!root);
  menu.Append(ID_EXPLORER_CUT_ENTRY, wxString::Format("Cut %s", kind))->Enable(!guarded);
  menu.Append(ID_EXPLORER_DELETE_ENTRY, wxString::Format("Delete %s", kind))->Enable(!guarded);
  menu.AppendSeparator();
  bool buffered_dir = g_file_copy_kind & FILE_COPY_DIR;
  bool can_paste = g_file_copy_kind != 0 && directory;
  menu.Append(ID_EXPLORER_PASTE_ENTRY, buffered_dir ? "Paste Directory" : "Paste File")->Enable(can_paste);
  menu.Append(ID_EXPLORER_PASTE_ENTRY_AS, buffered_dir ? "Paste Directory As" : "Paste File As")->Enable(can_paste);
  menu.AppendSeparator();
  menu.Append(ID_EXPLORER_NEW_FILE, "New File")->Enable(directory);
  menu.Append(ID_EXPLORER_NEW_DIR, "New Dir")->Enable(directory);
  popup(this, menu, event.GetPosition());
}

static void delete_entry(const ContextEntry& e) {
  int confirmed = 0;
  if (explorer_delete_asks(e.root.c_str(), e.rel.c_str(), e.index)) {
    if (!ask_ok("This file contains the current puzzle ...\n\nThe current puzzle will remain in the edit "
                "buffer.              \n\nDelete?",
                "Delete File"))
      return;
    confirmed = 1;
  }
  if (explorer_delete_entry_at(e.root.c_str(), e.rel.c_str(), e.index, confirmed)) explorer_refresh(1, 0);
}

static void paste_entry(const ContextEntry& e, bool as) {
  std::string typed;
  if (as && e.index >= 0 && g_file_copy_kind) {
    char offer[FILE_COPY_NAME_LEN];
    explorer_paste_offer(offer, sizeof offer);
    const char* caption = g_file_copy_kind & FILE_COPY_DIR ? "Edit Directory Name" : "Edit File Name";
    wxString answer;
    if (!ask_text(current_pane().tree, "New Name", caption, wxString::FromUTF8(offer), &answer)) return;
    typed = name_bytes(answer);
    if (typed.empty()) return;
  }
  char wanted[EXPLORER_REL_LEN];
  snprintf(wanted, sizeof wanted, "%s", g_explorer_wanted);
  if (!explorer_paste_entry_at(e.root.c_str(), e.rel.c_str(), e.index, as ? typed.c_str() : nullptr, wanted,
                               sizeof wanted))
    return;
  snprintf(g_explorer_wanted, sizeof g_explorer_wanted, "%s", wanted);
  if (g_explorer_context_item.IsOk()) current_pane().tree->Expand(g_explorer_context_item);
  explorer_refresh(0, 0);
}

// Both panes show the renamed entry when both trees hold it under the same number.
static int rename_concerns_both(const ContextEntry& e) {
  if (g_explorer_mode != EXPLORER_PUZZLES) return 0;
  ExplorerPane& other = g_explorer_panes[(g_explorer_pane & 1) ^ 1];
  return e.index < (int)other.paths.size() && other.paths[e.index] == e.rel;
}

static void rename_entry(const ContextEntry& e) {
  char offer[FILE_PATH_LEN];
  if (!explorer_rename_check(e.root.c_str(), e.rel.c_str(), e.name.c_str(), e.index, offer, sizeof offer)) return;
  int both = rename_concerns_both(e);
  const char* caption = strstr(e.name.c_str(), ".sud") ? "Edit File Name" : "Edit Directory Name";
  wxString answer;
  if (!ask_text(current_pane().tree, "New Name", caption, wxString::FromUTF8(offer), &answer)) {
    explorer_refresh(2, both);
    return;
  }
  char wanted[EXPLORER_REL_LEN];
  snprintf(wanted, sizeof wanted, "%s", g_explorer_wanted);
  int renamed = explorer_rename_entry_at(e.root.c_str(), e.rel.c_str(), e.name.c_str(), name_bytes(answer).c_str(),
                                         wanted, sizeof wanted);
  snprintf(g_explorer_wanted, sizeof g_explorer_wanted, "%s", wanted);
  if (renamed) explorer_refresh(2, both);
}

static void new_file(const ContextEntry& e) {
  wxString answer;
  if (!ask_text(g_explorer_window, "Name for new Puzzle File:", "New Puzzle File", "newfile", &answer)) return;
  char wanted[EXPLORER_REL_LEN];
  if (!explorer_new_file_at(e.root.c_str(), e.rel.c_str(), e.index, name_bytes(answer).c_str(), wanted,
                            sizeof wanted))
    return;
  snprintf(g_explorer_wanted, sizeof g_explorer_wanted, "%s", wanted);
  explorer_refresh(0, 0);
}

static void new_directory(const ContextEntry& e) {
  wxString answer;
  if (!ask_text(g_explorer_window, "Name for new Directory:", "New Puzzle File", "newdir", &answer)) return;
  if (!explorer_new_dir_at(e.root.c_str(), e.rel.c_str(), e.index, name_bytes(answer).c_str())) return;
  TTree* tree = current_pane().tree;
  if (g_explorer_context_item.IsOk()) {
    tree->SelectItem(g_explorer_context_item);
    tree->Expand(g_explorer_context_item);
  }
  // The current puzzle file stays the wanted entry.
  char current[FILE_PATH_LEN];
  current_puzzle_path(current, sizeof current);
  size_t n = e.root.size();
  const char* rest = strlen(current) > n + 1 && !strncmp(current, e.root.c_str(), n) ? current + n + 1 : "";
  snprintf(g_explorer_wanted, sizeof g_explorer_wanted, "%s", rest);
  explorer_refresh(0, 0);
}

static void entry_command(int id) {
  ContextEntry e = context_entry();
  switch (id) {
    case ID_EXPLORER_COPY_ENTRY:
    case ID_EXPLORER_CUT_ENTRY: {
      int cut = id == ID_EXPLORER_CUT_ENTRY;
      if (explorer_copy_entry_at(e.root.c_str(), e.rel.c_str(), e.name.c_str(), e.index, cut) && cut)
        explorer_refresh(1, 0);
      break;
    }
    case ID_EXPLORER_DELETE_ENTRY: delete_entry(e); break;
    case ID_EXPLORER_PASTE_ENTRY:
    case ID_EXPLORER_PASTE_ENTRY_AS: paste_entry(e, id == ID_EXPLORER_PASTE_ENTRY_AS); break;
    case ID_EXPLORER_RENAME_ENTRY: rename_entry(e); break;
    case ID_EXPLORER_NEW_FILE: new_file(e); break;
    case ID_EXPLORER_NEW_DIR: new_directory(e); break;
  }
}

void explorer_menu_command(D_POP5* frame, int id) {
  if (id == ID_EXPLORER_SET_BROWSER) {
    edit_browser_dialog(current_pane().tree ? (wxWindow*)current_pane().tree : frame);
  } else if (id >= ID_EXPLORER_CUT_ENTRY && id <= ID_EXPLORER_RENAME_ENTRY) {
    entry_command(id);
  } else if (id == ID_EXPLORER_NEW_FILE || id == ID_EXPLORER_NEW_DIR) {
    entry_command(id);
  } else {
    puzzle_command(id);
  }
}
