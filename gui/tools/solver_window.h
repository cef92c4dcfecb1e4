// The solver window: solver settings, the search, step and path buttons, the solution list and
// the three method trees. At most one exists (g_solver_window); it is made on demand.
#pragma once
#include <wx/treectrl.h>
#include <wx/wx.h>

#include "engine/core_types.h"
#include "engine/window_words.h"

enum SolverWindowIds {
  ID_ENGINE_RADIO = 3333,      // both radio groups
  ID_PATH_PREV = 3335,
  ID_PATH_NEXT = 3336,
  ID_STEP_PREV = 3337,
  ID_STEP_NEXT = 3338,
  ID_SOLUTION_LIST = 3339,
  ID_MENU_FIND_LAST = 3342,
  ID_MENU_DONT_FIND = 3343,
  ID_MENU_PRINT = 3344,
  ID_MENU_NOTATION = 4444,
  ID_MENU_SKIP_BOXLINE = 4445,
  ID_MENU_MULTI_ELIM = 4447,
  ID_MENU_TREE_PANEL = 4449,
  ID_TREE_SEL0 = 4460,
  ID_TREE_SEL1 = 4461,
  ID_TREE_SEL2 = 4462,
  ID_TREE_EXPAND = 4465,
  ID_TREE_COLLAPSE = 4466,
  ID_TREE_TOGGLE = 4467,
  ID_MENU_SMALLER = 4469,
  ID_OPTION_FIRST = 12289,
  ID_OPTION_BOX = 12290,       // engine options, "Report only Rank 0", the truth kinds
  ID_CAND_COUNT = 12292,
  ID_AUTO = 12294,
  ID_OPTION_LAST = 12801,
  ID_MIN_TRUTHS = 16397,
  ID_MAX_TRUTHS,
  ID_PERMS_MIN,
  ID_PERMS_MAX,
  ID_LINK_WIDTH,
  ID_FORWARD_WIDTH,
  ID_TREE_USER1 = 11111,
  ID_TREE_USER2 = 11112,
  ID_TREE_DEFAULT = 11113,
};

// The layout below is given in Windows pixels, drawn for a text 13 pixels high; solver_px turns
// such a length into this screen's pixels, grown by the ratio of the toolkit's text height to it.
constexpr int WINDOWS_TEXT_HEIGHT = 13;
int solver_px(int windows_px);
constexpr int SOLVER_WIDTH_PANEL = 710;   // window width with the tree panel
constexpr int SOLVER_WIDTH_PLAIN = 475;
constexpr int SOLVER_MIN_HEIGHT = 560, SOLVER_MAX_HEIGHT = 1060;
// The controls above and below the list take this much of the body's height in automatic and in
// manual mode; the list has the rest.
constexpr int SOLVER_ROWS_AUTO = 215, SOLVER_ROWS_MANUAL = 345;
constexpr int SOLVER_LIST_MIN_HEIGHT = 60;   // the list at the body's smallest height: four lines
// The body's smallest height, below which the window scrolls it: on an 800 x 600 screen the whole
// body is shown.
constexpr int SOLVER_LAYOUT_HEIGHT = SOLVER_ROWS_MANUAL + SOLVER_LIST_MIN_HEIGHT;
constexpr int STEP_LINE_SLOTS = 400;      // step lines whose start the list remembers
constexpr int PATH_LINE_SLOTS = 100;      // path lines under the current step
constexpr int PATH_LINES_SHOWN = 99;      // paths listed under the current step at most

class D_POP;

// An icon file as a 16 x 16 picture (a yellow square when it cannot be read).
wxBitmap load_icon_16(const char* path);

// Puts a mouse-down of a button on the window's own handler first.
class D_POPEvt : public wxEvtHandler {
 public:
  explicit D_POPEvt(D_POP* owner) : m_owner(owner) {}
  void OnLeftDown(wxMouseEvent& event);
 private:
  D_POP* m_owner;
  wxDECLARE_EVENT_TABLE();
};

class LTextCtrl : public wxTextCtrl {
 public:
  using wxTextCtrl::wxTextCtrl;
  void OnLeftUp(wxMouseEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnKillFocus(wxFocusEvent& event);
 private:
  wxDECLARE_EVENT_TABLE();
};

class STextCtrl : public wxTextCtrl {
 public:
  using wxTextCtrl::wxTextCtrl;
  void OnKillFocus(wxFocusEvent& event);
 private:
  wxDECLARE_EVENT_TABLE();
};

// A method tree over g_method_tree[index]: items mirror the model, edits go through it.
class PTree : public wxTreeCtrl {
 public:
  PTree(wxWindow* parent, int id, int tree_index, const wxPoint& pos, const wxSize& size);
  ~PTree() override;
  // Shows the model's items again (texts, colours, images, expansion).
  void ShowModel();
  void OnBeginDrag(wxTreeEvent& event);
  void OnEndDrag(wxTreeEvent& event);
  void OnItemRightClick(wxTreeEvent& event);
  void OnMotion(wxMouseEvent& event);
  int TreeIndex() const { return m_index; }
  // Marks the model's selection from the control's.
  void TakeSelection();
  wxTreeItemId ItemOf(int model_item) const;
  int ModelOf(const wxTreeItemId& id) const;
 private:
  int m_index;
  wxTreeItemId m_ids[256];
  wxDECLARE_EVENT_TABLE();
};

class D_POP : public wxFrame {
 public:
  D_POP(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size, long style,
        const wxString& name = "solver");
  ~D_POP() override;
  virtual void MarkOpen();
  void CreateControls();
  void OnBodySize(wxSizeEvent& event);
  void OnFirstPlace(wxMoveEvent& event);
  void LayoutBody();
  // Size limits and size for the layout with or without the tree panel, kept on the screen.
  void FitToPanel(int height);
  void FitBodyMinimum();
  void OnClose(wxCloseEvent& event);
  void OnButton(wxCommandEvent& event);
  void OnOptionChanged(wxCommandEvent& event);
  void OnMenu(wxCommandEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnPassOn(wxWindowCreateEvent& event) { event.Skip(); }
  void OnPassOnDestroy(wxWindowDestroyEvent& event) { event.Skip(); }

  void SetModeLayout(int automatic);
  void SetSearchButtons(int idle, int apply_enabled);
  void SettingsToControls(int part);
  void ControlsToSettings(int part);
  void SyncControls() { SettingsToControls(0); }
  void SetEngineOptionLabels(int refresh);
  void UpdateEnableState();
  void EnableTruthTypes(int show);
  // The numeric field's value limited and stored; returns the value shown.
  int TakeNumericField(int id);

  // Controls (all on the body, in the scrolled window that fills the frame).
  wxScrolledWindow* m_scroller = nullptr;
  wxPanel* m_body = nullptr;
  wxCheckBox* m_auto = nullptr;
  wxRadioButton* m_engine[4] = {};
  wxStaticText* m_engine_label[4] = {};
  wxCheckBox* m_engine_opt[5] = {};
  wxStaticText* m_engine_opt_label[5] = {};
  wxTextCtrl* m_score = nullptr;
  wxStaticText *m_found = nullptr, *m_time = nullptr, *m_linking = nullptr;
  wxStaticBitmap* m_smile[6] = {};
  int m_smile_shown = 0;
  STextCtrl* m_num[6] = {};
  wxCheckBox* m_rank0 = nullptr;
  wxRadioButton* m_truth_type[4] = {};
  wxCheckBox* m_truth_kind[4] = {};
  wxCheckBox* m_cand_count[8] = {};
  wxStaticText* m_manual_labels[25] = {};
  int m_nmanual_labels = 0;
  wxButton *m_find = nullptr, *m_apply = nullptr, *m_solve = nullptr, *m_exit = nullptr;
  wxButton *m_save = nullptr, *m_restore = nullptr;
  LTextCtrl* m_list = nullptr;
  wxStaticText *m_step_text = nullptr, *m_step_counter = nullptr, *m_path_text = nullptr, *m_path_counter = nullptr;
  wxBitmapButton *m_step_prev = nullptr, *m_step_next = nullptr, *m_path_prev = nullptr, *m_path_next = nullptr;
  wxBitmapButton* m_tree_sel[3] = {};
  wxBitmapButton *m_expand = nullptr, *m_collapse = nullptr, *m_toggle = nullptr;
  wxMenuBar* m_menus = nullptr;
  D_POPEvt* m_pushed[7] = {};
  wxWindow* m_pushed_on[7] = {};
  // The engine whose option word the engine boxes show: they are stored back into that word,
  // whatever g_solver_engine says by then.
  int m_boxes_engine = 0;
  int m_perm_group_shown = -1;  // -1 neither shown nor hidden yet
  int m_mode_shown = -1;        // the mode last laid out: 1 automatic, 0 manual, -1 none yet
  wxPoint m_place_asked;   // the stored place, as the window was put on the screen
  int m_saved_scroll = 0;
  long m_saved_caret = 0;
  double m_time_shown = -1;
  int m_step_shown = 0;   // the current step as the list last showed it
  int m_found_shown = -1;

 private:
  wxDECLARE_EVENT_TABLE();
};

extern D_POP* g_solver_window;
extern int g_solver_built;
extern int g_solver_button_state;   // bit 0 idle labels, bit 1 "Apply Path" enabled
extern int g_solver_posted;
extern int g_tree_panel;
extern int g_tree_sel;
extern int g_max_engine;
extern int g_favor_smaller;
extern PTree* g_method_trees[3];
extern long g_step_line_pos[STEP_LINE_SLOTS];
extern int g_step_line_last;
extern long g_path_line_pos[PATH_LINE_SLOTS];
extern int g_path_line_count;
extern long g_path_line_end;

// Opens the solver window, or raises it when it is open.
void open_solver_window(wxWindow* parent);
void solver_layout_list_height();
void solver_toggle_tree_panel();
void solver_on_interface_level_changed();
void solver_select_settings_tree(int index);
void solver_enable_trees(int enable);
void solver_set_solve_label(int step);
// The previous (back) or next path of the edit buffer becomes current.
void solver_step_path(int back);
void solver_show_linking_step(int step);
void solver_select_list_line(long position);
// The GUI-thread body of solver_write_solution_list.
void write_solution_list(int kind, int dump);
// Clamps a stored window position into the screen (negative to 0, beyond size - 40 to that).
wxPoint clamp_window_position(int x, int y, int screen_w, int screen_h);

// Tree operations over the shown trees (the model is solver/method_trees.h).
void logic_tree_init_images();
void logic_tree_fill(PTree* tree, int count, int assign_images, int tree_index);
void logic_tree_update_states(PTree* tree);
void logic_tree_store(PTree* tree, int tree_index);
void logic_tree_expand_all(PTree* tree, int expand);
