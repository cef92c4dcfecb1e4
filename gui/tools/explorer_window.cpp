// The explorer window: its modes and opener, its controls, the command dispatcher, the title,
// and what happens when it closes.
#include "gui/tools/explorer_window.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/requests.h"
#include "engine/window_ops.h"
#include "engine/window_words.h"
#include "files/entry_ops.h"
#include "files/puzzle_file.h"
#include "gui/main/app.h"
#include "gui/main/engine_access.h"
#include "gui/main/frame_place.h"
#include "gui/main/main_frame.h"
#include "gui/main/menu_bar.h"
#include "gui/main/puzzle_file_dialogs.h"
#include "gui/main/window_openers.h"
#include "gui/tools/explorer_menus.h"
#include "gui/tools/solver_window.h"
#include "platform/engine_lock.h"
#include "render/view_loop.h"

int g_explorer_mode;
int g_explorer_viewer_mode;
int g_explorer_puzzle_mode;
char g_explorer_roots[2][EXPLORER_ROOT_LEN];
D_POP5* g_explorer_window;

ExplorerPane g_explorer_panes[2];
int g_explorer_pane;
int g_explorer_ready;
int g_explorer_restore;
u8 g_explorer_keep_enabled;
u8 g_explorer_sync;
char g_explorer_wanted[EXPLORER_REL_LEN];
char g_explorer_wanted_full[FILE_PATH_LEN];
int g_explorer_root_len;
int g_explorer_marked;
int g_explorer_parents[EXPLORER_DEPTHS];
std::vector<std::string> g_explorer_expanded;
char g_explorer_default_file[FILE_PATH_LEN];
wxTreeItemId g_explorer_context_item;
int g_explorer_context_index;
int g_explorer_line_height;
int g_explorer_page_lines = 33;
long g_explorer_list_style;

static const char* const SWITCH_TEXTS[4] = {
    "", "Please exit the Puzzle Explorer first.", "Please exit the Library Viewer first.",
    "Please exit the Library Editor first.",
};
static const wxColour PANE_COLOURS[2] = {wxColour(244, 240, 236), wxColour(236, 240, 244)};
constexpr int FRAME_WIDTH = 690, FRAME_HEIGHT = 560;
constexpr int TREE_WIDTH = 250, TREE_HEIGHT = 465;
constexpr int LIST_WIDTH = 400, LIST_HEIGHT = 447;

wxString file_name_text(const char* bytes) {
  wxString text = wxString::FromUTF8(bytes);
  if (text.empty() && bytes && *bytes) text = wxString(bytes, wxConvISO8859_1);
  return text;
}

// ---------------------------------------------------------------------------------------------
// Opening

static int mode_of_command(int id) {
  if (id == 71) return EXPLORER_LIBRARY_VIEWER;
  if (id == 72) return EXPLORER_LIBRARY_EDITOR;
  return EXPLORER_PUZZLES;
}

void switch_windows_dialog(wxWindow* frame, int mode) {
  if (g_explorer_mode == EXPLORER_CLOSED || !g_explorer_window) return;
  if (mode == g_explorer_mode) {
    g_explorer_window->Raise();
    return;
  }
  wxMessageDialog box(frame, SWITCH_TEXTS[g_explorer_mode & 3], "Switch Windows", wxOK);
  box.ShowModal();
}

// Sets the mode words and the two roots; 0 when a root does not fit its room.
static int set_explorer_mode(int mode) {
  const char* roots[2] = {g_home_puzzle_dir, g_home_puzzle_dir};
  if (mode == EXPLORER_LIBRARY_VIEWER) roots[0] = roots[1] = g_library_root;
  if (mode == EXPLORER_LIBRARY_EDITOR) roots[1] = g_library_root;
  for (const char* root : roots)
    if (strlen(root) >= (size_t)EXPLORER_ROOT_LEN) {
      log_message("Pop5:long file\n", 3);
      return 0;
    }
  for (int p = 0; p < 2; p++) snprintf(g_explorer_roots[p], EXPLORER_ROOT_LEN, "%s", roots[p]);
  g_library_mode = mode == EXPLORER_PUZZLES ? 0 : mode == EXPLORER_LIBRARY_VIEWER ? 1 : 2;
  g_explorer_viewer_mode = mode == EXPLORER_LIBRARY_VIEWER;
  g_explorer_puzzle_mode = mode != EXPLORER_LIBRARY_VIEWER;
  g_explorer_mode = mode;
  return 1;
}

void open_explorer_window(wxWindow* frame, int id) {
  if (g_explorer_mode != EXPLORER_CLOSED) {
    switch_windows_dialog(frame, mode_of_command(id));
    return;
  }
  if (ExplorerPassGuard asked; !asked) return;   // decided before the box below
  if (g_puzzle_num == -1) {
    wxMessageDialog box(frame, "Please save the current puzzle first", "Explorer", wxOK | wxICON_ERROR);
    box.ShowModal();
    return;
  }
  // The backup, the trees and the lists read the engine's file words: all of it or nothing.
  ExplorerPassGuard pass;
  if (!pass || !set_explorer_mode(mode_of_command(id))) return;
  hand_over_write(save_puzzle_backup);   // the grid as the worker has it
  enable_puzzle_save_items(0);
  if (g_puzzle_combo) g_puzzle_combo->Disable();
  g_explorer_window = new D_POP5(frame, wxID_ANY, "");
  g_explorer_window->Show();
}

// ---------------------------------------------------------------------------------------------
// Building

wxBEGIN_EVENT_TABLE(D_POP5Evt, wxEvtHandler)
  EVT_LEFT_DOWN(D_POP5Evt::OnLeftDown)
wxEND_EVENT_TABLE()

void D_POP5Evt::OnLeftDown(wxMouseEvent& event) { m_owner->OnLeftDown(event); }

wxBEGIN_EVENT_TABLE(D_POP5, wxFrame)
  EVT_ENTER_WINDOW(D_POP5::OnEnterWindow)
  EVT_CLOSE(D_POP5::OnClose)
  EVT_LEFT_DOWN(D_POP5::OnLeftDown)
  EVT_WINDOW_DESTROY(D_POP5::OnDestroy)
  EVT_CHECKBOX(ID_EXPLORER_VIEW_3D, D_POP5::OnCommand)
  EVT_CHECKBOX(ID_EXPLORER_VIEW_2D, D_POP5::OnCommand)
  EVT_CHECKBOX(ID_EXPLORER_NO_CONFIRM, D_POP5::OnCommand)
  EVT_NOTEBOOK_PAGE_CHANGING(ID_EXPLORER_NOTEBOOK, D_POP5::OnPageChanging)
  EVT_NOTEBOOK_PAGE_CHANGED(ID_EXPLORER_NOTEBOOK, D_POP5::OnPageChanged)
  EVT_BUTTON(ID_EXPLORER_SET_BROWSER, D_POP5::OnCommand)
  EVT_MENU_RANGE(ID_EXPLORER_CUT_PUZZLES, ID_EXPLORER_NEW_DIR, D_POP5::OnCommand)
  EVT_LISTBOX(ID_EXPLORER_LIST, D_POP5::OnListBoxSelected)
  EVT_LISTBOX_DCLICK(ID_EXPLORER_LIST, D_POP5::OnListBoxDClick)
wxEND_EVENT_TABLE()

D_POP5::D_POP5(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
               long style, const wxString& name)
    : wxFrame(parent, id, title, pos == wxDefaultPosition && size == wxDefaultSize ? wxPoint(0, 0) : pos,
              size == wxDefaultSize ? wxSize(FRAME_WIDTH, FRAME_HEIGHT) : size, style, name) {
  g_explorer_window = this;   // what the building calls reaches this window, not a closed one
  CreateControls();
}

// The prefix of the title by mode.
static const char* title_prefix(int mode) {
  if (mode == EXPLORER_LIBRARY_EDITOR) return "Edit Library: ";
  if (mode == EXPLORER_LIBRARY_VIEWER) return "Sample Library: ";
  return "Puzzle File Explore: ";
}

// A pane's page with its tree, and its list beside the notebook.
static void build_pane(D_POP5* frame, wxNotebook* notebook, wxBoxSizer* list_sizer, int pane) {
  ExplorerPane& p = g_explorer_panes[pane];
  p.page = new wxPanel(notebook, wxID_ANY, wxDefaultPosition, wxSize(TREE_WIDTH, TREE_HEIGHT), wxTAB_TRAVERSAL, "rabo");
  p.tree = new TTree(p.page, ID_EXPLORER_TREE, wxPoint(2, 2), wxSize(TREE_WIDTH - 4, TREE_HEIGHT - 4),
                     wxTR_HAS_BUTTONS | wxTR_ROW_LINES, "tree");
  p.tree->SetBackgroundColour(PANE_COLOURS[pane]);
  auto* page_sizer = new wxBoxSizer(wxVERTICAL);
  page_sizer->Add(p.tree, 1, wxEXPAND | wxALL, 2);
  p.page->SetSizer(page_sizer);
  p.list = new YList(frame, ID_EXPLORER_LIST, wxDefaultPosition, wxSize(LIST_WIDTH, LIST_HEIGHT),
                     g_explorer_list_style, "listBox");
  p.list->SetBackgroundColour(PANE_COLOURS[pane]);
  list_sizer->Add(p.list, 1, wxEXPAND);
  const char* tab = (pane == 0 ? g_library_mode == 1 : g_library_mode != 0) ? "Library" : "Puzzles";
  notebook->AddPage(p.page, tab, false);
}

// The current puzzle file becomes the entry the next fill marks.
static void want_current_file() {
  join_path(g_explorer_wanted_full, sizeof g_explorer_wanted_full, g_puzzle_dir, g_puzzle_file);
}

// Resets the state that each new window starts from.
static void reset_built_state() {
  join_path(g_explorer_default_file, sizeof g_explorer_default_file, g_home_puzzle_dir, "morvan.sud");
  for (ExplorerPane& p : g_explorer_panes) p = ExplorerPane{};
  g_explorer_restore = 1;
  g_explorer_ready = 0;
  g_puzzle_copy_count = 0;
  g_file_copy_kind = 0;
  g_no_file_confirm = 0;
  g_explorer_sync = 0;
  g_explorer_keep_enabled = 0;
  g_explorer_pane = 0;
  g_explorer_line_height = 0;   // measured on the new lists once they are laid out
}

void D_POP5::CreateControls() {
  char title[FILE_PATH_LEN + 64];
  snprintf(title, sizeof title, "%s%s/%s", g_explorer_mode == EXPLORER_PUZZLES ? "Puzzle File Explore: " : "Sample Library: ",
           g_puzzle_dir, g_puzzle_file);
  SetTitle(file_name_text(title));
  reset_built_state();
  SetBackgroundColour(window_colour());

  m_browser = new wxButton(this, ID_EXPLORER_SET_BROWSER, "Set Browser");
  m_keep = new wxButton(this, wxID_ANY, "Keep and Exit");
  m_restore = new wxButton(this, wxID_ANY, "Exit and Restore");
  wxButton* exits[2] = {m_keep, m_restore};
  for (int k = 0; k < 2; k++) {
    m_pushed[k] = new D_POP5Evt(this);
    exits[k]->PushEventHandler(m_pushed[k]);
  }
  m_restore->Enable(g_puzzle_num != -1);
  if (g_explorer_mode != EXPLORER_PUZZLES) m_keep->Disable();

  m_no_confirm = new wxCheckBox(this, ID_EXPLORER_NO_CONFIRM, "No File Confirmation");
  m_view3d = new wxCheckBox(this, ID_EXPLORER_VIEW_3D, "Open 3D:");
  m_view2d = new wxCheckBox(this, ID_EXPLORER_VIEW_2D, "Open 2D:");
  if (g_explorer_viewer_mode || !g_explorer_puzzle_mode) m_no_confirm->Disable();

  m_notebook = new wxNotebook(this, ID_EXPLORER_NOTEBOOK, wxDefaultPosition, wxSize(TREE_WIDTH, TREE_HEIGHT), 0,
                              "Logic logic...");
  m_notebook->SetToolTip("Choose Left or Right Directory Listing");
  m_notebook->SetBackgroundColour(window_colour());
  g_explorer_list_style = wxLB_ALWAYS_SB | (g_explorer_viewer_mode ? wxLB_SINGLE : wxLB_EXTENDED);

  // Each control takes at least its best size: a row of check boxes over the notebook and the
  // list, a row of buttons under them.
  auto* checks = new wxBoxSizer(wxHORIZONTAL);
  checks->AddStretchSpacer();
  for (wxCheckBox* box : {m_no_confirm, m_view3d, m_view2d}) checks->Add(box, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 12);
  m_list_sizer = new wxBoxSizer(wxVERTICAL);
  auto* panes = new wxBoxSizer(wxHORIZONTAL);
  panes->Add(m_notebook, 0, wxEXPAND);
  panes->Add(m_list_sizer, 1, wxEXPAND | wxLEFT, 10);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(m_browser, 0, wxLEFT, 30);
  buttons->AddStretchSpacer();
  buttons->Add(m_keep, 0, wxRIGHT, 10);
  buttons->Add(m_restore, 0);
  auto* all = new wxBoxSizer(wxVERTICAL);
  all->Add(checks, 0, wxEXPAND | wxALL, 8);
  all->Add(panes, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
  all->Add(buttons, 0, wxEXPAND | wxALL, 10);

  build_pane(this, m_notebook, m_list_sizer, 0);
  m_notebook->SetSelection(0);
  g_explorer_pane = 0;
  SetSizerAndFit(all);

  ExplorerPane& p0 = g_explorer_panes[0];
  want_current_file();
  explorer_fill_directory_tree(p0.tree, p0.list, p0.paths, 0, g_explorer_list_style, p0.items, &p0.nitems,
                               g_explorer_roots[0]);
  p0.tree->Expand(p0.items[0]);
  if (p0.nitems > 0) p0.tree->EnsureVisible(p0.items[p0.nitems - 1]);

  if (g_explorer_puzzle_mode) {
    build_pane(this, m_notebook, m_list_sizer, 1);
    m_notebook->SetSelection(1);
    g_explorer_pane = 1;
    ExplorerPane& p1 = g_explorer_panes[1];
    want_current_file();
    explorer_fill_directory_tree(p1.tree, p1.list, p1.paths, 1, g_explorer_list_style, p1.items, &p1.nitems,
                                 g_explorer_roots[1]);
    m_list_sizer->Hide(p1.list);
    p1.tree->Expand(p1.items[0]);
  }
  m_notebook->SetSelection(0);
  for (ExplorerPane& p : g_explorer_panes) p.puzzle_count = g_puzzle_count;
  explorer_select_pane(0);

  char temp[FILE_PATH_LEN];
  explorer_temp_dir(temp, sizeof temp);
  std::error_code ignored;
  std::filesystem::create_directory(temp, ignored);

  g_explorer_keep_enabled = 0;
  g_explorer_ready = 1;
  wxIcon icon;
  icon.CopyFromBitmap(load_icon_16("bitmaps/explore2.ico"));
  SetIcon(icon);
  explorer_on_interface_level_changed();
  m_keep->Disable();
  SetBackgroundColour(window_colour());
  g_explorer_preview = 0;
  explorer_update_title();   // the built trees' selection, not the main window's file
  Layout();
  Fit();
  centre_on_parent(this);
  Refresh();
}

D_POP5::~D_POP5() {
  g_explorer_ready = 0;
  wxButton* exits[2] = {m_keep, m_restore};
  for (int k = 0; k < 2; k++)
    if (m_pushed[k]) {
      exits[k]->PopEventHandler(true);
      m_pushed[k] = nullptr;
    }
  for (ExplorerPane& p : g_explorer_panes) {
    p.tree = nullptr;
    p.list = nullptr;
    p.page = nullptr;
    p.paths.clear();
    p.nitems = 0;
    p.file_item = wxTreeItemId();
  }
  g_explorer_expanded.clear();
  g_explorer_mode = EXPLORER_CLOSED;
  g_dirty = 1;
}

// ---------------------------------------------------------------------------------------------
// Commands

void D_POP5::OnCommand(wxCommandEvent& event) {
  int id = event.GetId();
  switch (id) {
    case ID_EXPLORER_VIEW_3D:
    case ID_EXPLORER_VIEW_2D: {
      bool three = id == ID_EXPLORER_VIEW_3D;
      wxCheckBox* box = three ? m_view3d : m_view2d;
      if (box->GetValue()) {
        g_explorer_preview = three ? 1 : 2;
        (three ? m_view2d : m_view3d)->SetValue(false);
      } else {
        g_explorer_preview = 0;
      }
      break;
    }
    case ID_EXPLORER_NO_CONFIRM: g_no_file_confirm = m_no_confirm->GetValue() ? 1 : 0; break;
    case ID_EXPLORER_SET_BROWSER: explorer_menu_command(this, id); break;   // the options' text only
    default: {
      // The saves, the entry and file commands and Goto URL read or write the puzzle files and the
      // current puzzle: decided before their dialogs, whole or not at all.
      ExplorerPassGuard pass;
      if (pass) RunFileCommand(id);
      break;
    }
  }
}

void D_POP5::RunFileCommand(int id) {
  switch (id) {
    case ID_EXPLORER_SAVE_AFTER:
    case ID_EXPLORER_SAVE_BEFORE:
    case ID_EXPLORER_SAVE_TO_SELECTED:
    case ID_EXPLORER_SAVE_AS_NEW:
      explorer_update_same_file_flag();
      save_puzzle_dialog(this, id, 1);
      break;
    case ID_EXPLORER_GOTO_URL: explorer_goto_url(); break;
    default: explorer_menu_command(this, id); break;
  }
}

// A page switch makes the page's file the current puzzle file: while a pass runs the page stays.
void D_POP5::OnPageChanging(wxBookCtrlEvent& event) {
  if (g_explorer_puzzle_mode && g_explorer_ready) {
    if (ExplorerPassGuard pass; !pass) return event.Veto();
  }
  event.Skip();
}

void D_POP5::OnPageChanged(wxBookCtrlEvent& event) {
  int page = m_notebook->GetSelection();
  if (page < 0) page = 0;
  if (!g_explorer_puzzle_mode || !g_explorer_ready) {
    g_explorer_pane = page;
    event.Skip();
    return;
  }
  // A pass that started after the page-changing question: the page of the current pane again,
  // once the toolkit has finished this switch.
  ExplorerPassGuard pass;
  if (!pass || !explorer_select_pane(page)) {
    CallAfter([this] { m_notebook->ChangeSelection(g_explorer_pane); });
    return;
  }
  for (int p = 0; p < 2; p++)
    if (g_explorer_panes[p].list) m_list_sizer->Show(g_explorer_panes[p].list, p == page);
  m_list_sizer->Layout();
  explorer_update_title();
  event.Skip();
}

void explorer_update_title() {
  if (g_explorer_mode == EXPLORER_CLOSED || !g_explorer_window) return;
  const char* prefix = title_prefix(g_explorer_mode);
  ExplorerPane& p = g_explorer_panes[g_explorer_pane];
  wxString title = prefix;
  wxTreeItemId selected = p.tree ? p.tree->GetSelection() : wxTreeItemId();
  if (selected.IsOk()) {
    int i = explorer_item_index(selected);
    if (i >= 0 && i < (int)p.paths.size())
      title = file_name_text((std::string(prefix) + g_explorer_roots[g_explorer_pane] + "/" + p.paths[i]).c_str());
    else
      title = wxString(prefix) + " ***";
  }
  g_explorer_window->SetTitle(title);
}

void explorer_on_interface_level_changed() {
  if (g_explorer_mode == EXPLORER_CLOSED || !g_explorer_window || !g_explorer_window->m_browser) return;
  g_explorer_window->m_browser->Show(g_ui_level != 0);
  g_explorer_window->Layout();
}

// ---------------------------------------------------------------------------------------------
// Closing

void D_POP5::OnLeftDown(wxMouseEvent& event) {
  wxObject* from = event.GetEventObject();
  if (from != m_keep && from != m_restore) {
    event.Skip();
    return;
  }
  ExplorerPassGuard pass;   // held through the close, so its return to a puzzle is not refused
  if (!pass) return;
  g_explorer_restore = from == m_restore ? 1 : 0;
  Close(true);
}

void D_POP5::OnClose(wxCloseEvent& event) {
  if (event.GetEventObject() != this) return event.Skip();
  GuiEngineLock held;
  bool waited = false;
  if (!held) {
    if (event.CanVeto()) {
      log_busy_refusal("Explorer");
      return event.Veto();   // the window stays as it was
    }
    // Only the program's shutdown forces the close while a pass runs; it ends the pass anyway,
    // so the close stops it and waits for it, and then returns to the puzzle like any close. The
    // stop is written again while waiting: a pass that was just starting clears it once.
    while (!engine_try_lock()) {
      request_stop();
      wxMilliSleep(1);
    }
    waited = true;
  }
  event.Skip();
  g_explorer_ready = 0;
  explorer_exit_cleanup();
  if (waited) engine_unlock();
}

void explorer_temp_dir(char* out, int size) { explorer_work_dir(out, size); }

void explorer_exit_cleanup() {
  clear_copy_file();
  open_puzzle_file(g_explorer_restore ? 1 : 0);
  explorer_release_copy_buffer();
}
