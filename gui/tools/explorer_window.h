// The puzzle file explorer: a frame beside the main window with one or two panes, each a
// directory tree on a notebook page and the puzzle list of the file selected in that tree.
// Three modes share it: 1 the puzzle file explorer (two panes on the home's "puzzle"), 2 the
// library viewer (one pane on "library"), 3 the library editor ("puzzle" and "library").
// At most one exists (g_explorer_window while g_explorer_mode is not 0).
//
//   +-------------------------------------------------------------------+
//   | [Library|Puzzles] tabs       [ ] No File Confirmation [ ] Open 3D: [ ] Open 2D:
//   | +--tree 17903---------+  +--list 17905 (the current pane's)------+ |
//   | | root (bold)         |  | 1  ==>title                           | |
//   | |  dir (bold)         |  | 2   title                             | |
//   | |   file.sud          |  | <new case 3>                          | |
//   | | end                 |  |                                       | |
//   | +---------------------+  +---------------------------------------+ |
//   |   [Set Browser]                      [Keep and Exit] [Exit and Restore]
//   +-------------------------------------------------------------------+
#pragma once
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/treectrl.h>
#include <wx/wx.h>

#include <string>
#include <vector>

#include "engine/core_types.h"
#include "files/explorer_file_ops.h"
#include "files/explorer_names.h"
#include "files/explorer_puzzle_ops.h"
#include "files/home_dir.h"
#include "files/shell_file_ops.h"
#include "gui/main/engine_access.h"

enum ExplorerIds {
  ID_EXPLORER_VIEW_3D = 17900,      // check box "Open 3D:"
  ID_EXPLORER_VIEW_2D = 17901,      // check box "Open 2D:"
  ID_EXPLORER_NO_CONFIRM = 17902,   // check box "No File Confirmation"
  ID_EXPLORER_TREE = 17903,         // both trees
  ID_EXPLORER_NOTEBOOK = 17904,
  ID_EXPLORER_LIST = 17905,         // both lists
  ID_EXPLORER_CUT_PUZZLES = 17906,  // list menu
  ID_EXPLORER_COPY_PUZZLES = 17907,
  ID_EXPLORER_DELETE_PUZZLES = 17908,
  ID_EXPLORER_PASTE_BEFORE = 17909,
  ID_EXPLORER_PASTE_AFTER = 17910,
  ID_EXPLORER_EDIT_INFO = 17911,
  ID_EXPLORER_CUT_ENTRY = 17912,    // tree menu
  ID_EXPLORER_COPY_ENTRY = 17913,
  ID_EXPLORER_DELETE_ENTRY = 17914,
  ID_EXPLORER_PASTE_ENTRY = 17915,
  ID_EXPLORER_PASTE_ENTRY_AS = 17916,
  ID_EXPLORER_RENAME_ENTRY = 17917,
  ID_EXPLORER_SET_BROWSER = 17918,  // button "Set Browser"
  ID_EXPLORER_SAVE_AFTER = 17919,   // list menu saves
  ID_EXPLORER_SAVE_BEFORE = 17920,
  ID_EXPLORER_SAVE_TO_SELECTED = 17921,
  ID_EXPLORER_GOTO_URL = 17922,
  ID_EXPLORER_SAVE_AS_NEW = 17923,
  ID_EXPLORER_EDIT_URL = 17925,
  ID_EXPLORER_NEW_FILE = 17927,     // tree menu
  ID_EXPLORER_NEW_DIR = 17928,
};

constexpr int EXPLORER_MAX_ITEMS = 200;   // tree entries of a pane, the root included
constexpr int EXPLORER_MAX_LINES = 2000;  // numbered lines of a list (a file's entry limit)
constexpr int EXPLORER_ROOT_LEN = 300;    // a pane root
constexpr int EXPLORER_NAME_LEN = 600;    // a pane's open file and its directory
constexpr int EXPLORER_REL_LEN = 608;     // a path relative to a pane root
constexpr int EXPLORER_DEPTHS = 10;       // g_explorer_parents: depth 0 (root) to 9
constexpr int EXPLORER_TEXT_LEN = 120;    // a list line: number, marker, title, " &&"

// The explorer's modes (g_explorer_mode).
constexpr int EXPLORER_CLOSED = 0, EXPLORER_PUZZLES = 1, EXPLORER_LIBRARY_VIEWER = 2, EXPLORER_LIBRARY_EDITOR = 3;

class D_POP5;
class TTree;
class YList;

struct ExplorerPane {
  TTree* tree = nullptr;
  YList* list = nullptr;
  wxPanel* page = nullptr;
  std::vector<std::string> paths;            // per tree entry its path under the root; [0] ""
  wxTreeItemId items[EXPLORER_MAX_ITEMS];    // per tree entry its item
  int nitems = 0;
  char dir[EXPLORER_NAME_LEN] = {};          // the file open in the pane: its directory
  char file[EXPLORER_NAME_LEN] = {};         // and its name
  int file_open = 0;
  wxTreeItemId file_item;                    // shown bold while open; unset when none
  int puzzle_count = 0;
  int list_sel = 0;
};

// Mode words and roots, written by the opener before the window is built.
extern int g_explorer_mode;
extern int g_explorer_viewer_mode;   // 1 in the library viewer
extern int g_explorer_puzzle_mode;   // 1 with two panes
extern char g_explorer_roots[2][EXPLORER_ROOT_LEN];
extern D_POP5* g_explorer_window;    // valid only while g_explorer_mode is not 0

// Explorer-wide state.
extern ExplorerPane g_explorer_panes[2];
extern int g_explorer_pane;          // the current pane: every operation acts on it
extern int g_explorer_ready;         // tree-selection and page-change events are acted on
extern int g_explorer_restore;       // the close returns to 1 the puzzle of the backup, 0 the last loaded
extern u8 g_explorer_keep_enabled;   // "Keep and Exit" has been enabled
extern u8 g_explorer_sync;           // 0 one pane, 1 different files, 2 the same file in both
extern char g_explorer_wanted[EXPLORER_REL_LEN];       // entry to select after an operation
extern char g_explorer_wanted_full[FILE_PATH_LEN];     // full path marked by the next fill
extern int g_explorer_root_len;
extern int g_explorer_marked;
extern int g_explorer_parents[EXPLORER_DEPTHS];
extern std::vector<std::string> g_explorer_expanded;
extern char g_explorer_default_file[FILE_PATH_LEN];
extern wxTreeItemId g_explorer_context_item;
extern int g_explorer_context_index;
extern int g_explorer_line_height;   // pixels of a list line
extern int g_explorer_page_lines;    // lines of a list page (33 before the first window)
extern long g_explorer_list_style;

// Puts a mouse-down on an exit button on the window's own handler.
class D_POP5Evt : public wxEvtHandler {
 public:
  explicit D_POP5Evt(D_POP5* owner) : m_owner(owner) {}
  void OnLeftDown(wxMouseEvent& event);

 private:
  D_POP5* m_owner;
  wxDECLARE_EVENT_TABLE();
};

// The directory tree of a pane.
class TTree : public wxTreeCtrl {
 public:
  TTree(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style, const wxString& name);
  void OnSelChanging(wxTreeEvent& event);
  void OnSelChanged(wxTreeEvent& event);
  void OnLeaveOrDClick(wxMouseEvent& event);
  void OnRightDown(wxMouseEvent& event);   // the tree's context menu (explorer_menus.cpp)

 private:
  wxDECLARE_EVENT_TABLE();
};

// The puzzle list of a pane.
class YList : public wxListBox {
 public:
  YList(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style, const wxString& name);
  void OnWheelOrLeave(wxMouseEvent& event);
  void OnRightDown(wxMouseEvent& event);   // the list's context menu (explorer_menus.cpp)
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftDClick(wxMouseEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnSelected(wxCommandEvent& event);
  // A double click given while a pass runs: the log line, once for the gesture however many of
  // its events ask, and the selection put back as before its first click.
  void RefuseDoubleClick();
  bool DoubleClickRefused() const { return m_double_refused; }
  // Puts back the selection (and the pane's list_sel and g_list_sel) as the gesture's first input
  // found it, before the toolkit acted on it, so that a gesture refused while a pass runs leaves
  // the list as it was. A click's gesture begins at its press or key. A double click (from the
  // mouse: the toolkit reports it at its second press, after the first press selected) begins at
  // the press before the latest; from a key (Return) at that key.
  void PutBackSelection(bool double_click);

  // Puts the lines into the list. Inside the list's selection or activation signal the rows stay
  // (a row is rewritten where its line differs, more lines are appended) and surplus rows go after
  // the signal: a line reached by a key loads, and so refills the list, inside the toolkit's
  // cursor move, which goes on with the rows it started from. Elsewhere a list of another length
  // is replaced whole.
  void SetLines(const wxArrayString& lines);

  // The first line that carries the current-puzzle marker, or -1.
  static int FindCurrentLine(YList* list);
  // Shows line: when it lies outside top..top + page, the first visible line becomes
  // line - page/2 (ScrollLineToCentre) or line - page (ScrollLineIntoView); else top.
  static void ScrollLineToCentre(YList* list, int line, int top);
  static void ScrollLineIntoView(YList* list, int line, int top);
  // As ScrollLineToCentre, then, when the line would still lie below the lines the list shows
  // whole (the page counts a part line and one more), the list scrolls until it is the last of
  // them.
  static void ScrollLineWhole(YList* list, int line, int top);
  // g_explorer_line_height and g_explorer_page_lines from the lines as the toolkit lays them out;
  // a list not shown, not laid out yet or showing fewer than three lines keeps the last measure.
  static void MeasureLines(YList* list);

 private:
  // The selection as an input on the list found it.
  struct Selection {
    wxArrayInt lines;
    int list_sel = 0;    // the pane's
    int word = 0;        // g_list_sel
    bool taken = false;
  };
  Selection Current() const;
  void TrimLines();   // removes the rows beyond the latest SetLines
  // A press on the one line already selected: the toolkit reports no selection for it, so the
  // list reports it, as a press on any other line, once the toolkit has taken the press.
  void ReportPressOnSelected(int line);
  bool m_press_reported = false;  // the latest press was reported as a selection or a double click
  unsigned m_lines = 0;         // lines of the latest SetLines
  bool m_trim_pending = false;
  Selection m_before[2];        // [1] at the latest press or key, [0] at the press before it
  bool m_pressed_last = false;  // the latest input was a press
  bool m_double_refused = false;  // the gesture of the latest input was refused as a double click
  wxDECLARE_EVENT_TABLE();
};

class D_POP5 : public wxFrame {
 public:
  D_POP5(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
         const wxSize& size = wxDefaultSize, long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX,
         const wxString& name = "dialogBox");
  ~D_POP5() override;
  void CreateControls();

  void OnCommand(wxCommandEvent& event);
  void RunFileCommand(int id);
  void OnPageChanging(wxBookCtrlEvent& event);
  void OnPageChanged(wxBookCtrlEvent& event);
  void OnListBoxSelected(wxCommandEvent& event);
  void OnListBoxDClick(wxCommandEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnEnterWindow(wxMouseEvent& event) { event.Skip(); }
  void OnDestroy(wxWindowDestroyEvent& event) { event.Skip(); }

  wxButton* m_keep = nullptr;        // "Keep and Exit"
  wxButton* m_browser = nullptr;     // "Set Browser"
  wxButton* m_restore = nullptr;     // "Exit and Restore"
  wxCheckBox* m_no_confirm = nullptr;
  wxCheckBox* m_view3d = nullptr;
  wxCheckBox* m_view2d = nullptr;
  wxNotebook* m_notebook = nullptr;

 private:
  D_POP5Evt* m_pushed[2] = {};
  wxBoxSizer* m_list_sizer = nullptr;
  wxDECLARE_EVENT_TABLE();
};

// Held by an explorer command (a page, a tree selection, a load, a file or entry command, the
// close) from its decision to its end, so that nothing inside it is refused halfway. While a pass
// runs it holds nothing: the command is refused whole with the log line and changes nothing.
struct ExplorerPassGuard {
  GuiEngineLock lock;
  ExplorerPassGuard() {
    if (!lock) log_busy_refusal("Explorer");
  }
  explicit operator bool() const { return lock.held; }
};

// A file or directory name (bytes of the file system) as a label: UTF-8, else Latin-1.
wxString file_name_text(const char* bytes);

// The main window's opener (ids 165 and 166: explorer, 71: library viewer, 72: library editor):
// raises or refuses while one is open, refuses while a pass runs (the log line) and while the
// puzzle is only in the buffer (a box), else sets the mode words and roots, saves the backup,
// disables the save items and the puzzle list and shows a new window.
void open_explorer_window(wxWindow* frame, int id);
// With an explorer open: raises it when mode is the open mode, else asks the user to close it.
void switch_windows_dialog(wxWindow* frame, int mode);
// The title from the mode and the current pane's selected tree entry.
void explorer_update_title();
// "Set Browser" shown while g_ui_level is not 0.
void explorer_on_interface_level_changed();
// Closing: the copy file goes, the main window returns to a puzzle (g_explorer_restore), the
// work directory "_temp" of the home is emptied.
void explorer_exit_cleanup();
// The work directory's path ("_temp" in the home directory).
void explorer_temp_dir(char* out, int size);

// Rebuilds one pane's tree from root and fills its list; makes that pane current.
void explorer_fill_directory_tree(TTree* tree, YList* list, std::vector<std::string>& paths, int pane, long style,
                                  wxTreeItemId* items, int* nitems, const char* root);
// Rebuilds both trees: kind 1 after the selected entry went, 0 after an entry was added, 2 after
// a rename; both: g_explorer_wanted applies to both panes. Returns 1.
int explorer_refresh(int kind, int both);
// Makes pane p current; its file becomes the current puzzle file. 0 when refused while a pass
// runs: then nothing changes.
int explorer_select_pane(int p);
// The entry number of item in the current pane, or -1.
int explorer_item_index(const wxTreeItemId& item);
// Makes root/rel the current puzzle file and the pane's file; 0 when refused ("Pop5:long file").
int explorer_open_puzzle_file(const char* root, const char* rel, int pane);
// Fills the current pane's list; sel (unless -1) becomes g_list_sel; recount takes g_puzzle_count.
void explorer_fill_puzzle_list(int sel, int recount);
// Loads puzzle n of the current pane's file into the grid (nothing beyond its puzzles) and
// enables "Keep and Exit"; with modifier keys held (mods, KEY_MOD_*) the load asks for the case
// number.
void explorer_load_puzzle(int n, int mods = 0);
// g_explorer_sync for the next list fill.
void explorer_update_same_file_flag();
