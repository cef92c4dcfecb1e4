// The explorer's panes: filling and rebuilding the directory trees, opening the puzzle file of a
// tree entry, filling the puzzle lists and keeping the two in step, and loading a puzzle when a
// list line is clicked, double clicked or wheeled to.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/requests.h"
#include "engine/window_ops.h"
#include "engine/window_words.h"
#include "files/entry_ops.h"
#include "files/puzzle_file.h"
#include "gui/main/engine_access.h"
#include "gui/main/puzzle_list.h"
#include "gui/tools/explorer_window.h"

namespace fs = std::filesystem;

static ExplorerPane& current_pane() { return g_explorer_panes[g_explorer_pane & 1]; }

static ExplorerPane* pane_of(const YList* list) {
  for (ExplorerPane& p : g_explorer_panes)
    if (p.list == list) return &p;
  return nullptr;
}

int explorer_select_pane(int p) {
  ExplorerPassGuard pass;   // the worker reads the current file's names while it loads
  if (!pass) return 0;
  g_explorer_pane = p & 1;
  ExplorerPane& pane = current_pane();
  // A pane's file came from these two, so it fits them.
  snprintf(g_puzzle_file, sizeof g_puzzle_file, "%.*s", (int)sizeof g_puzzle_file - 1, pane.file);
  snprintf(g_puzzle_dir, sizeof g_puzzle_dir, "%.*s", (int)sizeof g_puzzle_dir - 1, pane.dir);
  g_puzzle_count = pane.puzzle_count;
  return 1;
}

int explorer_item_index(const wxTreeItemId& item) {
  ExplorerPane& p = current_pane();
  if (!item.IsOk()) return -1;
  for (int k = 0; k < p.nitems && k < EXPLORER_MAX_ITEMS; k++)
    if (p.items[k] == item) return k;
  return -1;
}

// ---------------------------------------------------------------------------------------------
// Trees

// One traversal of a pane root: every directory's sub-directories first (each followed by its
// own contents), then its puzzle files, names sorted; at most EXPLORER_MAX_ITEMS entries.
struct TreeFill {
  TTree* tree;
  std::vector<std::string>* paths;
  wxTreeItemId* items;
  int count;
  int marked_is_file;
  std::string root;
};

static bool is_wanted(const std::string& full) {
  if (full == g_explorer_wanted_full) return true;
  std::error_code error;
  return g_explorer_wanted_full[0] && fs::equivalent(full, g_explorer_wanted_full, error) && !error;
}

// Adds the entry rel (a directory or a puzzle file); false once the tree is full.
static bool add_entry(TreeFill& fill, const std::string& rel, bool directory) {
  if (fill.count >= EXPLORER_MAX_ITEMS) return false;
  int depth = path_depth(rel.c_str()) + (directory ? 1 : 0);
  if (depth >= EXPLORER_DEPTHS) depth = EXPLORER_DEPTHS - 1;
  wxTreeItemId parent = fill.items[g_explorer_parents[directory ? depth - 1 : depth]];
  char name[EXPLORER_REL_LEN];
  explorer_display_name(name, sizeof name, rel.c_str(), g_library_mode);
  int k = fill.count++;
  fill.paths->push_back(rel);
  wxTreeItemId item = fill.tree->AppendItem(parent, file_name_text(name));
  fill.items[k] = item;
  if (is_wanted(fill.root + "/" + rel)) {
    g_explorer_marked = k;
    fill.marked_is_file = directory ? 0 : 1;
    g_explorer_panes[g_explorer_pane].file_open = directory ? 0 : 1;
    fill.tree->SelectItem(item);
    if (!directory) g_explorer_panes[g_explorer_pane].file_item = item;
    fill.tree->SetItemBold(item);
    fill.tree->EnsureVisible(item);
  }
  if (directory) {
    fill.tree->SetItemBold(item);
    g_explorer_parents[depth] = k;
  }
  return fill.count < EXPLORER_MAX_ITEMS;
}

// Walks the directory dir (rel under the root); false once the tree is full.
static bool walk(TreeFill& fill, const fs::path& dir, const std::string& rel) {
  std::error_code error;
  fs::directory_iterator it(dir, error);
  if (error) return true;   // a directory that cannot be opened keeps its entry, without children
  std::vector<std::string> dirs, files;
  for (; it != fs::directory_iterator(); it.increment(error)) {
    if (error) break;
    std::error_code kind_error;
    std::string name = it->path().filename().string();
    // Only directories and regular files: a FIFO or a device would hang or fail the reader.
    if (it->is_directory(kind_error)) dirs.push_back(name);
    else if (it->is_regular_file(kind_error)) files.push_back(name);
  }
  std::sort(dirs.begin(), dirs.end());
  std::sort(files.begin(), files.end());
  for (const std::string& name : dirs) {
    std::string sub = rel.empty() ? name : rel + "/" + name;
    if (!add_entry(fill, sub, true) || !walk(fill, dir / name, sub)) return false;
  }
  for (const std::string& name : files) {
    std::string sub = rel.empty() ? name : rel + "/" + name;
    if (is_puzzle_file_path(sub.c_str()) && !add_entry(fill, sub, false)) return false;
  }
  return true;
}

void explorer_fill_directory_tree(TTree* tree, YList* list, std::vector<std::string>& paths, int pane, long,
                                  wxTreeItemId* items, int* nitems, const char* root) {
  g_explorer_pane = pane & 1;
  ExplorerPane& p = g_explorer_panes[g_explorer_pane];
  g_explorer_parents[0] = 0;
  wxPoint scrolled = tree->GetViewStart();

  g_explorer_expanded.clear();
  if ((int)tree->GetCount() < *nitems || *nitems > (int)paths.size()) {
    log_message(pane == 0 ? "GE:cross check A\n" : "GE:cross check B\n", 3);
  } else {
    for (int k = 0; k < *nitems; k++)
      if (items[k].IsOk() && tree->IsExpanded(items[k])) g_explorer_expanded.push_back(paths[k]);
  }

  g_explorer_root_len = (int)strlen(root) + 1;
  paths.clear();
  paths.push_back("");
  g_explorer_marked = -1;
  p.file_open = 0;
  p.file_item = wxTreeItemId();
  tree->DeleteAllItems();
  items[0] = tree->AddRoot(file_name_text(root));
  tree->SetItemBold(items[0]);

  std::error_code error;
  fs::directory_iterator probe(root, error);
  if (error) {
    log_message("Can't open directory\n", 3);
    return;
  }
  TreeFill fill{tree, &paths, items, 1, 0, root};
  walk(fill, root, "");
  *nitems = fill.count;
  tree->AppendItem(items[0], "end");

  if (g_explorer_marked >= 0 && fill.marked_is_file)
    explorer_open_puzzle_file(root, paths[g_explorer_marked].c_str(), pane);
  else
    explorer_fill_puzzle_list(g_puzzle_num, 0);

  if (*nitems > (int)paths.size()) {
    log_message("SE:cross check B\n", 3);
  } else {
    for (int k = 0; k < *nitems; k++)
      if (std::find(g_explorer_expanded.begin(), g_explorer_expanded.end(), paths[k]) != g_explorer_expanded.end())
        tree->Expand(items[k]);
  }
  tree->Scroll(scrolled);
  (void)list;
}

// The entry that takes the place of a removed selection s: the next visible item unless it is
// bold, else the previous one unless bold, else the parent (the pane's file is then closed).
static wxTreeItemId neighbour_of_removed(TTree* tree, const wxTreeItemId& s) {
  if (tree->IsVisible(s)) {
    wxTreeItemId next = tree->GetNextVisible(s);
    if (next.IsOk() && !tree->IsBold(next)) return next;
    wxTreeItemId prev = tree->GetPrevVisible(s);
    if (prev.IsOk() && !tree->IsBold(prev)) return prev;
  }
  current_pane().file_item = wxTreeItemId();
  return tree->GetItemParent(s);
}

int explorer_refresh(int kind, int both) {
  g_explorer_ready = 0;
  int remembered = g_explorer_pane;
  int panes = g_explorer_puzzle_mode ? 2 : 1;
  for (ExplorerPane& p : g_explorer_panes) p.puzzle_count = 0;

  wxTreeItemId selected[2];
  for (int k = 0; k < panes; k++)
    if (g_explorer_panes[k].tree) selected[k] = g_explorer_panes[k].tree->GetSelection();
  wxTreeItemId& s = selected[remembered];
  if (kind == 1 && s.IsOk()) s = neighbour_of_removed(current_pane().tree, s);

  std::string wanted_paths[2];
  for (int k = 0; k < panes; k++) {
    g_explorer_pane = k;
    int i = explorer_item_index(selected[k]);
    if (i >= 0 && i < (int)g_explorer_panes[k].paths.size()) wanted_paths[k] = g_explorer_panes[k].paths[i];
  }
  if (kind == 0 || kind == 2) {
    for (int k = 0; k < panes; k++)
      if (both || k == remembered) wanted_paths[k] = g_explorer_wanted;
  }

  for (int k = 0; k < panes; k++) {
    ExplorerPane& p = g_explorer_panes[k];
    if (!p.tree) continue;
    g_explorer_pane = k;
    snprintf(g_explorer_wanted_full, sizeof g_explorer_wanted_full, "%s/%s", g_explorer_roots[k],
             wanted_paths[k].c_str());
    p.tree->Freeze();
    explorer_fill_directory_tree(p.tree, p.list, p.paths, k, g_explorer_list_style, p.items, &p.nitems,
                                 g_explorer_roots[k]);
    p.tree->Thaw();
  }
  if (panes == 1) g_explorer_panes[1].nitems = 0;
  explorer_select_pane(remembered);
  explorer_update_title();
  g_explorer_ready = 1;
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Puzzle files and lists

int explorer_open_puzzle_file(const char* root, const char* rel, int pane) {
  char dir[PUZZLE_DIR_LEN], file[PUZZLE_FILE_LEN];
  if (!split_explorer_path(root, rel, dir, sizeof dir, file, sizeof file)) {
    log_message("Pop5:long file\n", 3);
    return 0;
  }
  // Held through the list's fill too: the worker reads the current file's names while it loads.
  ExplorerPassGuard pass;
  if (!pass) return 0;
  memcpy(g_puzzle_dir, dir, sizeof dir);
  memcpy(g_puzzle_file, file, sizeof file);
  fill_puzzle_list(2);
  ExplorerPane& p = g_explorer_panes[pane & 1];
  p.puzzle_count = g_puzzle_count;
  snprintf(p.file, sizeof p.file, "%s", g_puzzle_file);
  snprintf(p.dir, sizeof p.dir, "%s", g_puzzle_dir);
  if (g_explorer_viewer_mode && g_puzzle_count > 0) {
    g_load_mode = 1;
    g_reload = 1;
  }
  return 1;
}

// Selects line alone; none when it lies outside the list.
static void select_only(wxListBox* list, int line) {
  wxArrayInt selected;
  list->GetSelections(selected);
  for (int s : selected)
    if (s != line) list->Deselect(s);
  if (line >= 0 && line < (int)list->GetCount() && !list->IsSelected(line)) list->SetSelection(line);
}

// Set while a list's selection or activation signal runs: the toolkit goes on with the rows it
// started from (the cursor row of a key) once the handler returns.
static int s_list_signal = 0;
struct ListSignal {
  ListSignal() { s_list_signal++; }
  ~ListSignal() { s_list_signal--; }
};

void YList::SetLines(const wxArrayString& lines) {
  m_lines = lines.size();
  if (GetCount() != m_lines && !s_list_signal) return Set(lines);
  unsigned kept = std::min(GetCount(), m_lines);
  for (unsigned i = 0; i < kept; i++)
    if (GetString(i) != lines[i]) SetString(i, lines[i]);
  if (m_lines > kept) {
    wxArrayString more;
    for (unsigned i = kept; i < m_lines; i++) more.Add(lines[i]);
    Append(more);
  }
  if (GetCount() > m_lines && !m_trim_pending) {
    m_trim_pending = true;
    CallAfter(&YList::TrimLines);
  }
}

void YList::TrimLines() {
  m_trim_pending = false;
  if (GetCount() <= m_lines) return;
  for (unsigned i = GetCount(); i > m_lines; i--) Delete(i - 1);
  ExplorerPane* p = pane_of(this);
  if (!p) return;
  select_only(this, p->list_sel);
  ScrollLineToCentre(this, p->list_sel, std::max(GetTopItem(), 0));
}

// The other pane's list follows this one: the same lines and selection (2, the same file) or
// only without its marker (1, another file).
static void sync_other_list(ExplorerPane& from) {
  ExplorerPane& other = g_explorer_panes[(g_explorer_pane & 1) ^ 1];
  if (!other.list) return;
  if (g_explorer_sync == 2) {
    other.puzzle_count = from.puzzle_count;
    other.list->SetLines(from.list->GetStrings());
    other.list_sel = from.list_sel;
    select_only(other.list, from.list_sel);
    int top = from.list->GetTopItem();
    if (top >= 0 && top < (int)other.list->GetCount()) other.list->SetFirstItem(top);
  } else if (g_explorer_sync == 1) {
    for (unsigned i = 0; i < other.list->GetCount(); i++) {
      std::string line = other.list->GetString(i).ToStdString(wxConvISO8859_1);
      if (explorer_marker_at(line.c_str()) < 0) continue;
      char plain[EXPLORER_TEXT_LEN];
      explorer_unmark_line(plain, sizeof plain, line.c_str());
      other.list->SetString(i, wxString(plain, wxConvISO8859_1));
    }
  }
}

void explorer_fill_puzzle_list(int sel, int recount) {
  ExplorerPane& p = current_pane();
  YList* list = p.list;
  if (!p.file_open) {
    g_list_sel = 0;
    p.puzzle_count = 0;
  } else if (recount) {
    p.puzzle_count = g_puzzle_count;
  }
  if (!list) return;
  YList::MeasureLines(list);   // on the lines laid out before they are replaced
  int top = list->GetTopItem();
  if (top < 0 || (int)list->GetCount() <= top) top = 0;

  int n = std::clamp(p.puzzle_count, 0, EXPLORER_MAX_LINES);
  int marked = is_last_puzzle_file();
  wxArrayString lines;
  lines.Alloc((size_t)n + 1);
  char text[EXPLORER_TEXT_LEN];
  for (int k = 0; k < n; k++) {
    format_explorer_line(text, sizeof text, k, g_puzzle_titles[k], g_puzzle_num, marked, g_puzzle_urlflag[k],
                         g_ui_level);
    lines.Add(wxString(text, wxConvISO8859_1));
  }
  format_explorer_last_line(text, sizeof text, n, p.file_open);
  lines.Add(text);
  list->SetLines(lines);

  if (sel != -1) g_list_sel = sel;
  p.list_sel = g_list_sel;
  select_only(list, g_list_sel);
  YList::ScrollLineToCentre(list, g_list_sel, top);
  sync_other_list(p);
  g_explorer_sync = 0;
}

void explorer_update_same_file_flag() {
  if (!g_explorer_puzzle_mode) {
    g_explorer_sync = 0;
    return;
  }
  const ExplorerPane& a = g_explorer_panes[0];
  const ExplorerPane& b = g_explorer_panes[1];
  bool same = a.file_open == b.file_open && strcmp(a.file, b.file) == 0 && strcmp(a.dir, b.dir) == 0;
  g_explorer_sync = same ? 2 : 1;
}

void explorer_load_puzzle(int n, int mods) {
  ExplorerPassGuard pass;   // a load is no request a pass takes afterwards
  if (!pass) return;
  ExplorerPane& p = current_pane();
  bool listed = n >= 0 && n < p.puzzle_count && p.file_open;
  int count = listed ? read_puzzle_index() : 0;
  if (listed && n >= count) {
    // Another program shortened the file since the list was filled: the line stands for the
    // closing line now, which loads nothing.
    explorer_update_same_file_flag();
    g_list_sel = count;
    fill_puzzle_list(5);
    p.list_sel = g_list_sel;
  } else if (listed) {
    g_puzzle_num = n;
    g_list_sel = n;
    remember_last_puzzle(1);
    explorer_update_same_file_flag();
    g_puzzle_case = n;
    fill_puzzle_list(0);
    p.list_sel = n;
    g_load_mode = 1;
    g_load_key_mods = mods;
    g_reload = 1;
  }
  if (!g_explorer_keep_enabled && g_explorer_window) {
    g_explorer_window->m_keep->Enable();
    g_explorer_keep_enabled = 1;
  }
}

// ---------------------------------------------------------------------------------------------
// Tree and list events

wxBEGIN_EVENT_TABLE(TTree, wxTreeCtrl)
  EVT_TREE_SEL_CHANGING(ID_EXPLORER_TREE, TTree::OnSelChanging)
  EVT_TREE_SEL_CHANGED(ID_EXPLORER_TREE, TTree::OnSelChanged)
  EVT_LEAVE_WINDOW(TTree::OnLeaveOrDClick)
  EVT_LEFT_DCLICK(TTree::OnLeaveOrDClick)
  EVT_RIGHT_DOWN(TTree::OnRightDown)
wxEND_EVENT_TABLE()

TTree::TTree(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style, const wxString& name)
    : wxTreeCtrl(parent, id, pos, size, style, wxDefaultValidator, name) {}

// A selection opens or closes the pane's file: while a pass runs the selection stays.
void TTree::OnSelChanging(wxTreeEvent& event) {
  if (g_explorer_ready) {
    if (ExplorerPassGuard pass; !pass) return event.Veto();
  }
  event.Skip();
}

// The selection before a refused one, selected again without acting on it.
static void put_back_selection(TTree* tree, const wxTreeItemId& before) {
  g_explorer_ready = 0;
  if (before.IsOk())
    tree->SelectItem(before);
  else
    tree->Unselect();
  g_explorer_ready = 1;
}

void TTree::OnSelChanged(wxTreeEvent& event) {
  if (!g_explorer_ready) return;
  ExplorerPane& p = current_pane();
  int k = explorer_item_index(event.GetItem());
  if (k >= 0 && k < (int)p.paths.size()) {
    // A pass that started after the selection-changing question.
    ExplorerPassGuard pass;
    if (!pass) return put_back_selection(this, event.GetOldItem());
    if (is_puzzle_file_path(p.paths[k].c_str())) {
      int was_open = p.file_open;
      p.file_open = 1;
      if (!explorer_open_puzzle_file(g_explorer_roots[g_explorer_pane], p.paths[k].c_str(), g_explorer_pane)) {
        p.file_open = was_open;
        return put_back_selection(this, event.GetOldItem());
      }
      if (p.file_item.IsOk()) SetItemBold(p.file_item, false);
      p.file_item = event.GetItem();
      SetItemBold(p.file_item);
    } else {
      p.file_open = 0;
      if (p.file_item.IsOk()) {
        SetItemBold(p.file_item, false);
        explorer_fill_puzzle_list(0, 0);
      }
      p.file_item = wxTreeItemId();
    }
    explorer_update_title();
  }
  event.Skip();
}

// Leaving the tree or the list lets go of the list's mouse capture.
static void release_list_capture() {
  YList* list = current_pane().list;
  if (list && list->HasCapture()) list->ReleaseMouse();
}

void TTree::OnLeaveOrDClick(wxMouseEvent& event) {
  release_list_capture();
  event.Skip();
}

wxBEGIN_EVENT_TABLE(YList, wxListBox)
  EVT_MOUSEWHEEL(YList::OnWheelOrLeave)
  EVT_LEAVE_WINDOW(YList::OnWheelOrLeave)
  EVT_RIGHT_DOWN(YList::OnRightDown)
  EVT_LEFT_DOWN(YList::OnLeftDown)
  EVT_LEFT_DCLICK(YList::OnLeftDClick)
  EVT_KEY_DOWN(YList::OnKeyDown)
  EVT_LISTBOX(wxID_ANY, YList::OnSelected)
wxEND_EVENT_TABLE()

YList::YList(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style, const wxString& name)
    : wxListBox(parent, id, pos, size, 0, nullptr, style, wxDefaultValidator, name) {}

// The one selected line, or -1 when none or several are selected.
static int single_selection(wxListBox* list) {
  wxArrayInt lines;
  return list->GetSelections(lines) == 1 ? lines[0] : -1;
}

void YList::OnWheelOrLeave(wxMouseEvent& event) {
  if (event.GetEventType() != wxEVT_MOUSEWHEEL || event.GetWheelRotation() == 0) {
    release_list_capture();
    event.Skip();
    return;
  }
  int line = single_selection(this);
  if (g_keep_logic != 0 || line < 0) {
    event.Skip();
    return;
  }
  bool loads = (g_key_mods & 1) || g_explorer_viewer_mode;
  if (loads && !ExplorerPassGuard()) return;   // the selection stays with the loaded line
  int next = line;
  if (event.GetWheelRotation() < 0 && line < (int)GetCount() - 1) next = line + 1;
  if (event.GetWheelRotation() > 0 && line > 0) next = line - 1;
  Deselect(line);
  SetSelection(next);
  g_list_sel = next;
  current_pane().list_sel = next;
  MeasureLines(this);
  int top = GetTopItem();
  ScrollLineIntoView(this, next + 2, top < 0 ? 0 : top);
  if (loads) explorer_load_puzzle(next, (event.ShiftDown() ? KEY_MOD_SHIFT : 0) | (event.AltDown() ? KEY_MOD_ALT : 0) |
                                             (event.ControlDown() ? KEY_MOD_CTRL : 0));
}

YList::Selection YList::Current() const {
  Selection now;
  GetSelections(now.lines);
  ExplorerPane* p = pane_of(this);
  now.list_sel = p ? p->list_sel : 0;
  now.word = g_list_sel;
  now.taken = true;
  return now;
}

// Both run before the toolkit acts on the press or the key.
void YList::OnLeftDown(wxMouseEvent& event) {
  m_before[0] = m_before[1];
  m_before[1] = Current();
  m_pressed_last = true;
  m_double_refused = false;
  m_press_reported = false;
  int line = HitTest(event.GetPosition());
  if (line != wxNOT_FOUND && single_selection(this) == line) CallAfter(&YList::ReportPressOnSelected, line);
  event.Skip();
}

void YList::OnKeyDown(wxKeyEvent& event) {
  m_before[1] = Current();
  m_pressed_last = false;
  m_double_refused = false;
  event.Skip();
}

void YList::ReportPressOnSelected(int line) {
  if (m_press_reported || m_double_refused || single_selection(this) != line) return;
  SendEvent(wxEVT_LISTBOX, line, true);
}

// A selection the toolkit reported: noted, and passed on to the frame's handler.
void YList::OnSelected(wxCommandEvent& event) {
  m_press_reported = true;
  event.Skip();
}

// The double click as the list's own mouse event: refused here while a pass runs, whether or not
// the toolkit goes on to make a list double click of the presses, and kept from the toolkit.
void YList::OnLeftDClick(wxMouseEvent& event) {
  if (m_double_refused) return;
  GuiEngineLock pass;
  if (pass) {
    m_press_reported = true;   // the second press is the list's double click, not a click of its own
    return event.Skip();
  }
  RefuseDoubleClick();
}

void YList::RefuseDoubleClick() {
  if (m_double_refused) return;
  log_busy_refusal("Explorer");
  PutBackSelection(true);
  m_double_refused = true;
}

void YList::PutBackSelection(bool double_click) {
  const Selection& before = m_before[double_click && m_pressed_last ? 0 : 1];
  ExplorerPane* p = pane_of(this);
  int count = (int)GetCount();
  DeselectAll();
  if (!before.taken) {   // no input yet: the pane's line
    if (p && p->list_sel >= 0 && p->list_sel < count) SetSelection(p->list_sel);
    return;
  }
  for (size_t i = 0; i < before.lines.size(); i++)
    if (before.lines[i] >= 0 && before.lines[i] < count) SetSelection(before.lines[i]);
  if (p) p->list_sel = before.list_sel;
  g_list_sel = before.word;
}

int YList::FindCurrentLine(YList* list) {
  for (unsigned i = 0; i < list->GetCount(); i++)
    if (explorer_marker_at(list->GetString(i).ToStdString(wxConvISO8859_1).c_str()) >= 0) return (int)i;
  return -1;
}

// Makes first the first visible line (within the list's lines).
static void show_from(YList* list, int first) {
  int last = (int)list->GetCount() - 1;
  if (last < 0) return;
  list->SetFirstItem(std::clamp(first, 0, last));
}

void YList::ScrollLineToCentre(YList* list, int line, int top) {
  show_from(list, explorer_first_line(line, top, g_explorer_page_lines, 1));
}

void YList::ScrollLineIntoView(YList* list, int line, int top) {
  show_from(list, explorer_first_line(line, top, g_explorer_page_lines, 0));
}

void YList::ScrollLineWhole(YList* list, int line, int top) {
  int first = explorer_first_line(line, top, g_explorer_page_lines, 1);
  int whole = g_explorer_line_height > 0 ? list->GetClientSize().y / g_explorer_line_height : 1;
  if (whole < 1) whole = 1;
  if (line >= first + whole) first = line - whole + 1;
  show_from(list, first);
}

// The height of a line is the distance between the first and the last row where the toolkit's
// hit test starts a new line, over the lines between them (line by line the hit test may place
// a boundary a pixel up or down).
void YList::MeasureLines(YList* list) {
  if (!list->IsShownOnScreen()) return;
  wxSize client = list->GetClientSize();
  int x = client.x / 3, previous = list->HitTest(wxPoint(x, 0));
  int first_y = -1, first_line = 0, last_y = -1, last_line = 0;
  for (int y = 1; y < client.y; y++) {
    int line = list->HitTest(wxPoint(x, y));
    if (line != previous && line != wxNOT_FOUND && previous != wxNOT_FOUND) {
      if (first_y < 0) {
        first_y = y;
        first_line = line;
      }
      last_y = y;
      last_line = line;
    }
    previous = line;
  }
  int lines = last_line - first_line;
  if (lines <= 0) return;
  explorer_line_metrics(client.y, (last_y - first_y + lines / 2) / lines, &g_explorer_line_height,
                        &g_explorer_page_lines);
}

void D_POP5::OnListBoxDClick(wxCommandEvent& event) {
  YList* list = current_pane().list;
  int line = list ? single_selection(list) : -1;
  if (line < 0 || list->DoubleClickRefused()) return;
  ListSignal running;
  GuiEngineLock pass;   // held through the load
  if (!pass) return list->RefuseDoubleClick();
  g_list_sel = line;
  current_pane().list_sel = line;
  explorer_load_puzzle(line);
}

void D_POP5::OnListBoxSelected(wxCommandEvent& event) {
  YList* list = current_pane().list;
  int line = list ? single_selection(list) : -1;
  if (line < 0) return;
  ListSignal running;
  // In the library viewer a click loads: while a pass runs the list keeps the loaded line.
  if (g_explorer_viewer_mode && !ExplorerPassGuard()) return list->PutBackSelection(false);
  g_list_sel = line;
  current_pane().list_sel = line;
  if (g_explorer_viewer_mode) explorer_load_puzzle(line);
}
