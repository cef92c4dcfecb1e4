// The solver window: building it, its two layouts, the tree panel, the settings it edits, the
// search, step and path buttons, and closing it.
#include "gui/tools/solver_window.h"

#include <wx/dcscreen.h>
#include <wx/display.h>
#include <wx/settings.h>

#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/requests.h"
#include "engine/window_ops.h"
#include "engine/window_words.h"
#include "files/dump_file.h"
#include "files/puzzle_file.h"
#include "render/logic_drawing.h"
#include "files/settings.h"
#include "gui/main/engine_access.h"
#include "gui/main/app.h"
#include "gui/main/frame_place.h"
#include "gui/main/gui_channel.h"
#include "gui/main/menu_item_images.h"
#include "gui/main/menu_state.h"
#include "gui/main/scroll_bars.h"
#include "solver/classifier.h"
#include "solver/method_table.h"
#include "solver/method_trees.h"
#include "solver/step_history.h"
#include "solver/step_solver.h"
#include "solver/undo_history.h"

D_POP* g_solver_window;
int g_solver_built, g_solver_button_state, g_solver_posted, g_tree_panel, g_tree_sel;
int g_max_engine = 3;
int g_favor_smaller;
PTree* g_method_trees[3];

namespace {

const wxColour FIND_IDLE(200, 224, 204), SOLVE_IDLE(204, 221, 238), BUSY(238, 187, 187);
// Check boxes and radios take the size the toolkit's theme asks for: a smaller one makes GTK
// measure its indicator below its minimum and complain.
const wxSize BOX_SIZE = wxDefaultSize;
constexpr u16 ENGINE_WORD_MASK = 0x70DC;   // bits of the option word kept per engine

// Solver option word bits.
constexpr u16 SO_AUTO = 0x1, SO_RANK0 = 0x2, SO_NOTATION = 0x20, SO_POLICY = 0x1000, SO_PANEL = 0x2000,
              SO_SMALLER = 0x4000;
const u16 ENGINE_OPT_BITS[5] = {0x4, 0x8, 0x10, 0x40, 0x80};

struct EngineLabels {
  const char* text[5];
  wxColour colour[5];
  const char* tip[5];
  const char* help[5];
};
const EngineLabels ENGINE_LABELS[4] = {
    {{"Tough Puzzles", "Find More Logic", "Find Bigger Logic", "---", "---"},
     {*wxBLACK, wxColour(0, 0, 192), wxColour(192, 0, 0), *wxBLACK, *wxBLACK},
     {"Use this for really tough puzzles SER > 9.", "Search for more paths, up to 100, for each step.",
      "Search for longer paths even when a shorter path solves the grid.", "", ""},
     {"Use this for really tough puzzles SER > 9.", "Search for more paths for each step (up to 100).",
      "Find and use longer paths even when a shorter path solves the grid, if the longer paths with more eliminations or assignments.",
      ".", "."}},
    {{"Group Links", "No Internal Loops", "No Overlap Truths", "---", "---"},
     {*wxBLACK, *wxBLACK, *wxBLACK, *wxBLACK, *wxBLACK},
     {"Allow grouped box/line links. (default off)", "Don't allow LLC[n] to see RLC[n-j] where j > 1. (default off)",
      "Don't allow any reuse of LLC or -t candidates (no overlap truths).", "", ""},
     {"Allow the use of box/line group links using multiple RLC and LLC candidates. (default off)",
      "Don't Allow internal loops that occur when an LR sees the last *and* earlier RR candidates.",
      "Don't allow any reuse of LLC or -t candidates (no overlap truths.", ".", "."}},
    {{"Group Links", "Internal Loops", "Overlap Truths", "---", "---"},
     {*wxBLACK, *wxBLACK, *wxBLACK, *wxBLACK, *wxBLACK},
     {"Allow grouped box/line links. (default off)", "Allow LLC[n] to see RLC[n-j] where j > 1. (default off)",
      "Allow any reuse of LLC or -t candidates (no overlap truths).", "", ""},
     {"Allow the use of box/line group links using multiple RLC and LLC candidates. (default off)",
      "Allow internal loops that occur when an LR sees the last *and* earlier RR candidates.",
      "Allow any reuse of LLC or -t candidates (no overlap truths.", ".", "."}},
    {{"Complex Links", "Complex Search", "Allow Internal Loops", "Set Link Width", "Set Forward Width"},
     {*wxBLACK, *wxBLACK, *wxBLACK, *wxBLACK, *wxBLACK},
     {"Allow more complex connections. Slower but possibly more solutions.",
      "Allow a more complex search, allows more permuations to be used.",
      "Allow some internal looping. More solutions but slower.", "Select the number of candidates in connections.",
      "Select the number forward paths to search."},
     {"Allow more complex connections. Slower but possibly more solutions.",
      "Allow a more complex search, allows more permuations to be used.",
      "Allow some internal looping. More solutions but slower.", "Select the number of candidates in connections.",
      "Select the number forward paths to search."}},
};

wxBitmap load_bitmap(const char* path, int w = 24, int h = 24) {
  wxLogNull quiet;
  wxBitmap bitmap;
  if (wxFileExists(path)) {
    wxImage image(path);
    if (image.IsOk()) {
      if (wxString(path).Contains("$")) image.SetMaskColour(64, 128, 192);
      return wxBitmap(image);
    }
  }
  wxImage blank(w, h);
  blank.SetRGB(wxRect(0, 0, w, h), 190, 190, 190);
  return wxBitmap(blank);
}

wxPoint at(int x, int y) { return wxPoint(solver_px(x), solver_px(y)); }
wxSize span(int w, int h) { return wxSize(solver_px(w), solver_px(h)); }

// A check box or radio with its text as a separate static text 20 pixels to the right.
wxStaticText* side_label(wxWindow* parent, const char* text, int x, int y, int w) {
  return new wxStaticText(parent, wxID_ANY, text, at(x + 20, y), span(w, 13), wxST_NO_AUTORESIZE);
}

// Places the windows of one row left to right from the first one's position, a small gap apart,
// each at its own height.
void flow_row(std::initializer_list<wxWindow*> row) {
  int x = (*row.begin())->GetPosition().x;
  for (wxWindow* w : row) {
    w->Move(x, w->GetPosition().y);
    x += w->GetSize().x + solver_px(4);
  }
}

// The right end of the windows' texts as the running theme lays them out: a label's text ends
// where its best width does.
int text_right(std::initializer_list<wxWindow*> windows) {
  int right = 0;
  for (wxWindow* w : windows) right = std::max(right, w->GetPosition().x + w->GetBestSize().x);
  return right;
}

// Moves a column of windows right, all by the same distance, so that it starts at left or further
// right than that.
void start_column_at(std::initializer_list<wxWindow*> column, int left) {
  int now = left;
  for (wxWindow* w : column) now = std::min(now, w->GetPosition().x);
  if (now >= left) return;
  for (wxWindow* w : column) w->Move(w->GetPosition().x + left - now, w->GetPosition().y);
}

// A box's side label moved right of the box where the theme draws the box wider than the layout.
void label_after_box(wxWindow* box, wxWindow* label) {
  int left = box->GetRect().GetRight() + 1 + solver_px(2);
  if (label->GetPosition().x < left) label->Move(left, label->GetPosition().y);
}

// A label made at a given width asks the toolkit for at least that width: without that request it
// takes the width of its text, or the given least width where that is more.
void fit_label_to_text(wxStaticText* label, int least_width) {
  label->SetMinSize(wxSize(least_width > 0 ? least_width : -1, -1));
  label->InvalidateBestSize();
  label->SetSize(label->GetBestSize().x, label->GetSize().y);
}

// Labels, boxes and buttons take at least the size their text needs under the running theme, so
// that nothing is cut; the positions stay.
void grow_to_best_sizes(wxWindow* parent) {
  for (wxWindow* child : parent->GetChildren()) {
    if (!dynamic_cast<wxStaticText*>(child) && !dynamic_cast<wxCheckBox*>(child) &&
        !dynamic_cast<wxRadioButton*>(child) && !dynamic_cast<wxButton*>(child))
      continue;
    wxSize size = child->GetSize(), best = child->GetBestSize();
    child->SetSize(std::max(size.x, best.x), std::max(size.y, best.y));
  }
}

const int NUM_LO[6] = {0, 0, 1, 1, 1, 1};
const int NUM_HI[6] = {23, 24, 50, 500, 5, 5};

// The solver words the window edits. The worker reads them while it solves, so the window never
// writes them itself: it keeps what the user set here (GUI thread only), shows and reads this
// record, and hands over each change (done at once when the engine is free, else at the worker's
// next poll, in order). A hand-over carries only the fields the change set: the truth sizes are
// also set by every load, and a record kept from before the load must not write them back.
struct SolverWords {
  u16 options, choice, engine_flags[4], ncand_truth;
  i16 min_truths, max_truths, min_perms, max_perms;
  i8 link_width, forward_width;
};
SolverWords s_given;
bool s_given_known;                    // s_given was taken from the engine's words once
std::atomic<int> s_given_pending{0};   // records handed over and not yet written
std::atomic<int> s_truth_sizes_pending{0};   // of them, those that write the truth sizes

// The fields of the record, a bit each; the per-engine option words have a bit each from
// GIVEN_ENGINE_FLAGS on, in engine order.
enum GivenField : unsigned {
  GIVEN_OPTIONS = 1u << 0,
  GIVEN_CHOICE = 1u << 1,
  GIVEN_TRUTH_SIZES = 1u << 2,
  GIVEN_MIN_TRUTHS = 1u << 3,
  GIVEN_MAX_TRUTHS = 1u << 4,
  GIVEN_MIN_PERMS = 1u << 5,
  GIVEN_MAX_PERMS = 1u << 6,
  GIVEN_LINK_WIDTH = 1u << 7,
  GIVEN_FORWARD_WIDTH = 1u << 8,
  GIVEN_ENGINE_FLAGS = 1u << 9,
  GIVEN_ANY_ENGINE_FLAGS = 0xFu << 9,
};

int chosen_engine(u16 choice) { return std::min((choice >> 4) & 7, g_max_engine); }
int given_engine() { return chosen_engine(s_given.choice); }
u16 given_engine_flags() { return s_given.engine_flags[given_engine()]; }

// The caller holds the exclusion, or no record was handed over yet: then the options record's
// words were written on the GUI thread only.
SolverWords engine_solver_words() {
  const OptionsRecord& o = g_options;
  SolverWords w{o.solver_options, o.solver_choice, {}, g_ncand_truth, o.min_truths, o.max_truths,
                o.min_perms, o.max_perms, o.link_width, o.forward_width};
  std::copy(std::begin(o.engine_flags), std::end(o.engine_flags), w.engine_flags);
  return w;
}

// The fields in which the records differ.
unsigned changed_fields(const SolverWords& a, const SolverWords& b) {
  unsigned fields = 0;
  if (a.options != b.options) fields |= GIVEN_OPTIONS;
  if (a.choice != b.choice) fields |= GIVEN_CHOICE;
  if (a.ncand_truth != b.ncand_truth) fields |= GIVEN_TRUTH_SIZES;
  if (a.min_truths != b.min_truths) fields |= GIVEN_MIN_TRUTHS;
  if (a.max_truths != b.max_truths) fields |= GIVEN_MAX_TRUTHS;
  if (a.min_perms != b.min_perms) fields |= GIVEN_MIN_PERMS;
  if (a.max_perms != b.max_perms) fields |= GIVEN_MAX_PERMS;
  if (a.link_width != b.link_width) fields |= GIVEN_LINK_WIDTH;
  if (a.forward_width != b.forward_width) fields |= GIVEN_FORWARD_WIDTH;
  for (int e = 0; e < 4; e++)
    if (a.engine_flags[e] != b.engine_flags[e]) fields |= GIVEN_ENGINE_FLAGS << e;
  return fields;
}

// The given fields of the record into the engine's words, under the exclusion; engine as the
// window chose it. The engine in use follows a change of the choice or of the option words.
void put_engine_solver_words(const SolverWords& w, unsigned fields, int engine) {
  OptionsRecord& o = g_options;
  if (fields & GIVEN_OPTIONS) {
    o.solver_options = w.options;
    g_unchecked_policy = (w.options & SO_POLICY) ? 1 : 0;
  }
  if (fields & GIVEN_CHOICE) o.solver_choice = w.choice;
  for (int e = 0; e < 4; e++)
    if (fields & (GIVEN_ENGINE_FLAGS << e)) o.engine_flags[e] = w.engine_flags[e];
  if (fields & GIVEN_TRUTH_SIZES) g_ncand_truth = w.ncand_truth;
  if (fields & GIVEN_MIN_TRUTHS) o.min_truths = w.min_truths;
  if (fields & GIVEN_MAX_TRUTHS) o.max_truths = w.max_truths;
  if (fields & GIVEN_MIN_PERMS) o.min_perms = w.min_perms;
  if (fields & GIVEN_MAX_PERMS) o.max_perms = w.max_perms;
  if (fields & GIVEN_LINK_WIDTH) o.link_width = w.link_width;
  if (fields & GIVEN_FORWARD_WIDTH) o.forward_width = w.forward_width;
  if (fields & (GIVEN_CHOICE | GIVEN_ANY_ENGINE_FLAGS)) {
    g_solver_engine = engine;
    g_engine_flags = o.engine_flags[engine];
  }
}

void hand_over_given(unsigned fields) {
  if (!fields) return;
  bool sizes = fields & GIVEN_TRUTH_SIZES;
  s_given_pending++;
  if (sizes) s_truth_sizes_pending++;
  hand_over_write([w = s_given, fields, engine = given_engine(), sizes] {
    put_engine_solver_words(w, fields, engine);
    if (sizes) s_truth_sizes_pending--;
    s_given_pending--;
  });
}

// What the user changed in the record since it was before.
void hand_over_changes(const SolverWords& before) { hand_over_given(changed_fields(before, s_given)); }

// The record taken from the engine's words where they can be read and no record handed over
// waits. Else the window's own words stay as the user last set them (only the window writes
// them; before any was handed over, a pass does not keep them from being read), and the truth
// sizes, which a load sets, are the engine's word unless a choice of the window waits to be
// written over it.
void take_engine_solver_words() {
  {
    GuiEngineLock lock;
    if (lock.in_turn() && s_given_pending == 0) {
      s_given = engine_solver_words();
      s_given_known = true;
      return;
    }
  }
  if (!s_given_known) s_given = engine_solver_words();
  s_given_known = true;
  if (s_truth_sizes_pending == 0) s_given.ncand_truth = g_ncand_truth;
}

}  // namespace

wxBitmap load_icon_16(const char* path) {
  wxLogNull quiet;
  if (wxFileExists(path)) {
    wxImage image(path, wxBITMAP_TYPE_ICO);
    if (image.IsOk()) return wxBitmap(image.Rescale(16, 16));
  }
  wxImage blank(16, 16);
  blank.SetRGB(wxRect(0, 0, 16, 16), 255, 220, 0);
  return wxBitmap(blank);
}

wxBEGIN_EVENT_TABLE(D_POPEvt, wxEvtHandler)
  EVT_LEFT_DOWN(D_POPEvt::OnLeftDown)
wxEND_EVENT_TABLE()

void D_POPEvt::OnLeftDown(wxMouseEvent& event) { m_owner->OnLeftDown(event); }

wxBEGIN_EVENT_TABLE(STextCtrl, wxTextCtrl)
  EVT_KILL_FOCUS(STextCtrl::OnKillFocus)
wxEND_EVENT_TABLE()

void STextCtrl::OnKillFocus(wxFocusEvent& event) {
  if (g_solver_built && g_solver_window) g_solver_window->TakeNumericField(GetId());
  event.Skip();
}

wxBEGIN_EVENT_TABLE(D_POP, wxFrame)
  EVT_BUTTON(ID_PATH_PREV, D_POP::OnButton)
  EVT_BUTTON(ID_PATH_NEXT, D_POP::OnButton)
  EVT_BUTTON(ID_STEP_PREV, D_POP::OnButton)
  EVT_BUTTON(ID_STEP_NEXT, D_POP::OnButton)
  EVT_BUTTON(ID_TREE_SEL0, D_POP::OnButton)
  EVT_BUTTON(ID_TREE_SEL1, D_POP::OnButton)
  EVT_BUTTON(ID_TREE_SEL2, D_POP::OnButton)
  EVT_BUTTON(ID_TREE_EXPAND, D_POP::OnButton)
  EVT_BUTTON(ID_TREE_COLLAPSE, D_POP::OnButton)
  EVT_BUTTON(ID_TREE_TOGGLE, D_POP::OnButton)
  EVT_RADIOBUTTON(ID_ENGINE_RADIO, D_POP::OnOptionChanged)
  EVT_COMMAND_RANGE(ID_OPTION_FIRST, ID_OPTION_LAST, wxEVT_CHECKBOX, D_POP::OnOptionChanged)
  EVT_COMMAND_RANGE(ID_OPTION_FIRST, ID_OPTION_LAST, wxEVT_TEXT, D_POP::OnOptionChanged)
  EVT_MENU(ID_MENU_FIND_LAST, D_POP::OnMenu)
  EVT_MENU(ID_MENU_DONT_FIND, D_POP::OnMenu)
  EVT_MENU(ID_MENU_PRINT, D_POP::OnMenu)
  EVT_MENU(ID_MENU_NOTATION, D_POP::OnMenu)
  EVT_MENU(ID_MENU_SKIP_BOXLINE, D_POP::OnMenu)
  EVT_MENU(ID_MENU_MULTI_ELIM, D_POP::OnMenu)
  EVT_MENU(ID_MENU_TREE_PANEL, D_POP::OnMenu)
  EVT_MENU(ID_MENU_SMALLER, D_POP::OnMenu)
  EVT_KEY_DOWN(D_POP::OnKeyDown)
  EVT_CLOSE(D_POP::OnClose)
  EVT_LEFT_DOWN(D_POP::OnLeftDown)
  EVT_WINDOW_CREATE(D_POP::OnPassOn)
  EVT_WINDOW_DESTROY(D_POP::OnPassOnDestroy)
wxEND_EVENT_TABLE()

D_POP::D_POP(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
             long style, const wxString& name)
    : wxFrame(parent, id, title, pos, size, style | wxRESIZE_BORDER, name) {
  // Shown at once: wxGTK can hold back a frame's first showing until the window manager names its
  // border, and a window opened again (the border known from the first time) is then shown at a
  // few pixels, where its menu bar and list are laid out below their minimum sizes.
  m_deferShow = false;
  SetBackgroundColour(window_colour());
  CreateControls();
  MarkOpen();
}

void D_POP::MarkOpen() {
  hand_over_write([] { g_solver_open = 1; });   // the worker records steps and draws by the open window
  Refresh();
}

int solver_px(int windows_px) {
  static double scale = 0;
  if (scale == 0) {
    wxScreenDC dc;
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    scale = std::max(1.0, dc.GetCharHeight() / (double)WINDOWS_TEXT_HEIGHT);
  }
  return (int)std::lround(windows_px * scale);
}

wxPoint clamp_window_position(int x, int y, int screen_w, int screen_h) {
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  if (x > screen_w - 40) x = screen_w - 40;
  if (y > screen_h - 40) y = screen_h - 40;
  return wxPoint(x, y);
}

void D_POP::CreateControls() {
  m_perm_group_shown = -1;
  m_mode_shown = -1;
  SetTitle("Morva Solver");
  g_solver_built = 0;
  g_favor_smaller = 0;
  g_solver_posted = 0;
  hand_over_write([] {   // the worker reads the solver words while it draws and solves
    g_solver_list_line = 0;
    g_solver_flag = 0;
    g_solver_sel = -1;
    history_save(1, 1);
  });
  g_max_engine = 2;
  take_engine_solver_words();
  s_given.options &= (u16)~SO_NOTATION;
  hand_over_given(GIVEN_OPTIONS | GIVEN_CHOICE);   // the engine in use is the window's

  // The controls lie on a body inside a scrolled window that fills the frame: a frame made smaller
  // than the body's layout scrolls it, so no control is out of reach and no label is cut.
  m_scroller = new wxScrolledWindow(this, wxID_ANY);
  m_scroller->SetBackgroundColour(window_colour());
  m_scroller->SetScrollRate(solver_px(10), solver_px(10));
  keep_scroll_bars_beside_content(m_scroller);
  m_body = new wxPanel(m_scroller, wxID_ANY);
  m_body->SetBackgroundColour(window_colour());
  auto* scrolled = new wxBoxSizer(wxVERTICAL);
  scrolled->Add(m_body, 1, wxEXPAND);
  m_scroller->SetSizer(scrolled);

  // Top area.
  m_auto = new wxCheckBox(m_body, ID_AUTO, "", at(16, 84), BOX_SIZE);
  m_auto->SetToolTip("Use auto settings, required for the SOLVE button.");
  m_auto->SetHelpText(
      "Select between auto and manual modes. The manual mode allows a number of prameters to be set by the user such "
      "as maximum path length, type of truths used, etc.");
  auto* auto_text = new wxStaticText(m_body, wxID_ANY, "Auto", at(36, 83), span(30, 13), wxST_NO_AUTORESIZE);
  auto_text->SetForegroundColour(wxColour(208, 0, 0));
  new wxStaticText(m_body, wxID_ANY, "Mode", at(61, 83), span(35, 13), wxST_NO_AUTORESIZE);
  const char* engine_names[4] = {"V.U.V. Native Solver", "Solve with Nrczt Chains", "Single-Step Ribbons",
                                 "Permutation Strings"};
  const char* engine_tips[4] = {"Solve puzzle using VUV native solver (uses all solvers).",
                                "Solve puzzle using nrczt chains.", "Solve puzzle using simple ribbons.",
                                "Solve puzzle using the permutation solver."};
  for (int e = 0; e < 4; e++) {
    m_engine[e] = new wxRadioButton(m_body, ID_ENGINE_RADIO, "", at(193, 8 + 18 * e), BOX_SIZE,
                                    e == 0 ? wxRB_GROUP : 0);
    m_engine[e]->SetToolTip(engine_tips[e]);
    m_engine_label[e] = side_label(m_body, engine_names[e], 193, 8 + 18 * e, 130);
  }
  m_engine[3]->Hide();
  m_engine_label[3]->Hide();
  for (int k = 0; k < 5; k++) {
    m_engine_opt[k] = new wxCheckBox(m_body, ID_OPTION_BOX, "", at(343, 8 + 15 * k), BOX_SIZE);
    m_engine_opt_label[k] = side_label(m_body, "---", 343, 8 + 15 * k, 100);
  }
  new wxStaticText(m_body, wxID_ANY, "Score:", at(6, 7), span(50, 13));
  m_score = new wxTextCtrl(m_body, wxID_ANY, "SCORE :", at(20, 24), span(150, 13), wxTE_READONLY | wxBORDER_NONE);
  m_score->SetBackgroundColour(window_colour());
  m_score->SetHelpText(
      "The puzzle solution score shows three values. 1) The total number of truths used, not including singles. "
      "2)The most truths for any one step. 3) An average of the 3 longest steps ");
  m_found = new wxStaticText(m_body, wxID_ANY, "Found:", at(30, 46), span(100, 13));
  m_found->SetForegroundColour(wxColour(96, 96, 96));
  m_time = new wxStaticText(m_body, wxID_ANY, "Time:", at(30, 61), span(100, 13));
  m_time->SetForegroundColour(wxColour(96, 96, 96));
  for (int k = 0; k < 6; k++) {
    char path[40];
    snprintf(path, sizeof path, "bitmaps/smile%d.ico", k + 1);
    m_smile[k] = new wxStaticBitmap(m_body, wxID_ANY, load_icon_16(path), at(160, 44), span(16, 16));
    if (k) m_smile[k]->Hide();
  }
  m_smile_shown = 0;
  m_linking = new wxStaticText(m_body, wxID_ANY, "Linking Step --", at(30, 107), span(100, 13));
  m_linking->SetForegroundColour(wxColour(224, 224, 224));

  // Manual-mode controls.
  m_nmanual_labels = 0;
  auto manual_label = [this](const char* text, int x, int y, int w) {
    auto* label = new wxStaticText(m_body, wxID_ANY, text, at(x, y), span(w, 13), wxST_NO_AUTORESIZE);
    m_manual_labels[m_nmanual_labels++] = label;
    return label;
  };
  const char* num_tips[6] = {"Require at least this many truths in logic paths.",
                             "Allow no more than this many truths in logic paths.",
                             "Adaptive mode, don't go below P min permutations.", "Maximum number of allowed permutations.",
                             "The number of new candidates at each step.",
                             "Number of new candidates to search for next link."};
  manual_label("Allow", 30, 108, 40);
  manual_label(" to ", 85, 108, 30);
  manual_label("Truths", 130, 108, 40);
  manual_label("Perms", 30, 130, 40);
  manual_label(" to ", 85, 130, 30);
  manual_label(" Maximum", 130, 130, 60);
  manual_label("Link", 30, 152, 40);
  manual_label("Forward", 130, 152, 60);
  for (int k = 0; k < 6; k++) {
    m_num[k] = new STextCtrl(m_body, ID_MIN_TRUTHS + k, "xs", at(k % 2 ? 105 : 65, 106 + 22 * (k / 2)),
                             span(20, 20));
    m_num[k]->SetToolTip(num_tips[k]);
    m_num[k]->SetHelpText(num_tips[k]);
  }
  m_rank0 = new wxCheckBox(m_body, ID_OPTION_BOX, "", at(60, 182), BOX_SIZE);
  const char* rank0_tip =
      "Report only rank 0 type logic, such as standard fish, continous loops, naked hidden multiples, doubly linked "
      "ALS chains, and complex rank logic.";
  m_rank0->SetToolTip(rank0_tip);
  manual_label("Report only Rank 0", 80, 182, 100);
  const char* type_names[4] = {"All Truth Types", "Single Digit", "Cell Truths Only", "Use Truth Types"};
  const char* type_help[4] = {"Allow any kind of truths in the logic paths.", "Find only single digit solutions.",
                              "Allow only truths in cells. This will produce mostly ALS type solutions.",
                              "Allow user to select truths by type."};
  for (int k = 0; k < 4; k++) {
    m_truth_type[k] = new wxRadioButton(m_body, ID_ENGINE_RADIO, "", at(200, 93 + 15 * k), BOX_SIZE,
                                        k == 0 ? wxRB_GROUP : 0);
    m_truth_type[k]->SetHelpText(type_help[k]);
    manual_label(type_names[k], 220, 93 + 15 * k, 100);
  }
  const char* kinds[4] = {"Rows", "Columns", "Cells", "Boxes"};
  for (int k = 0; k < 4; k++) {
    m_truth_kind[k] = new wxCheckBox(m_body, ID_OPTION_BOX, "", at(221, 153 + 15 * k), BOX_SIZE);
    manual_label(kinds[k], 241, 153 + 15 * k, 120);
  }
  for (int k = 0; k < 8; k++) {
    m_cand_count[k] = new wxCheckBox(m_body, ID_CAND_COUNT, "", at(350, 93 + 15 * k), BOX_SIZE);
    char label[32], help[120];
    snprintf(label, sizeof label, k ? "%d Cand. Truths" : "%d Cand. Truth", k + 1);
    if (k == 0) snprintf(help, sizeof help, "This checkbox allows truths to have 1 candidate, required to manually find singles.");
    else if (k == 1) snprintf(help, sizeof help, "This checkbox allows truths to have 2 candidates, includes bi-value and bi-local truths.");
    else snprintf(help, sizeof help, "This checkbox allows truths to have %d candidates.", k + 1);
    m_cand_count[k]->SetHelpText(help);
    manual_label(label, 370, 93 + 15 * k, 120);
  }

  // Search buttons and the list.
  m_find = new wxButton(m_body, wxID_ANY, "Find in Grid", at(130, 95), span(80, 20));
  m_find->SetBackgroundColour(FIND_IDLE);
  m_find->SetToolTip("Find logic for the current grid.");
  m_apply = new wxButton(m_body, wxID_ANY, "Apply Path", at(230, 95), span(70, 20));
  m_apply->SetBackgroundColour(wxColour(220, 220, 200));
  m_apply->SetToolTip("Apply eliminations and assignments from the current logic path.");
  m_apply->Disable();
  m_solve = new wxButton(m_body, wxID_ANY, "Solve Puzzle ...", at(320, 95), span(120, 20));
  m_solve->SetBackgroundColour(SOLVE_IDLE);
  m_solve->SetToolTip("Solve the puzzle from the currently selected grid.");
  m_list = new LTextCtrl(m_body, ID_SOLUTION_LIST, "", at(10, 125), span(447, 345),
                         wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2 | wxTE_BESTWRAP);
  m_list->SetBackgroundColour(wxColour(244, 240, 236));
  // The list's first line and the path counter come from words the worker writes during a pass:
  // read only under the exclusion; a window opened during a pass starts empty, and the pass's
  // solution list fills it.
  char class_name[CLASS_NAME_LEN] = "----";
  int cur_path = 0, npaths = 1;
  if (GuiEngineLock engine; engine) {
    snprintf(class_name, sizeof class_name, "%s", g_class_name);
    cur_path = g_cur_path;
    npaths = g_npaths;
  }
  char first[200];
  if (!class_name[0] || !strncmp(class_name, "----", 4)) snprintf(first, sizeof first, "[--] %d. %s\n", 1, class_name);
  else snprintf(first, sizeof first, "[%3d] %d. %s  (Apply, All, Solve)\n", 0, 1, class_name);
  m_list->AppendText(first);

  // Bottom row.
  m_exit = new wxButton(m_body, wxID_ANY, "EXIT", at(400, 480), span(50, 20));
  m_step_text = new wxStaticText(m_body, wxID_ANY, "Solution Step", at(25, 484), span(90, 13));
  auto bitmap_button = [this](int id, const char* file, const char* selected, int x, const char* tip) {
    auto* b = new wxBitmapButton(m_body, id, load_bitmap(file), at(x, 480), span(24, 24));
    b->SetBitmapPressed(load_bitmap(selected));
    b->SetBitmapDisabled(load_bitmap("bitmaps/none.bmp"));
    b->SetBackgroundColour(window_colour());
    b->SetToolTip(tip);
    return b;
  };
  m_step_prev = bitmap_button(ID_STEP_PREV, "bitmaps/lbutu$.bmp", "bitmaps/lbutu$s.bmp", 96,
                              "Select the previous solution step in the list");
  m_step_next = bitmap_button(ID_STEP_NEXT, "bitmaps/lbutd$.bmp", "bitmaps/lbutd$s.bmp", 120,
                              "Select the next solution step in the list");
  m_step_counter = new wxStaticText(m_body, wxID_ANY, "", at(151, 484), span(60, 13));
  m_path_text = new wxStaticText(m_body, wxID_ANY, "Path No.", at(230, 484), span(50, 13));
  m_path_prev = bitmap_button(ID_PATH_PREV, "bitmaps/lbutl$.bmp", "bitmaps/lbutl$s.bmp", 280,
                              "Select the previous solution path for this grid");
  m_path_next = bitmap_button(ID_PATH_NEXT, "bitmaps/lbutr$.bmp", "bitmaps/lbutr$s.bmp", 304,
                              "Select the next solution path for this grid");
  char counter[40];
  snprintf(counter, sizeof counter, "%d of %d", cur_path + 1, npaths);
  m_path_counter = new wxStaticText(m_body, wxID_ANY, counter, at(335, 484), span(60, 13));

  // Menus.
  m_menus = new wxMenuBar;
  auto* settings = new wxMenu;
  settings->AppendCheckItem(ID_MENU_NOTATION, "Show Logic Notation With Eliminations",
                            "Show logic notation underneath the selected elimination in the solution window.");
  settings->AppendCheckItem(ID_MENU_SKIP_BOXLINE, "Skip Identical Box/Line Constraints",
                            "Skip Box constraints that are identical to row or column constraints.");
  auto* favor = new wxMenu;
  auto* table_item = new wxMenuItem(favor, ID_MENU_TREE_PANEL, "Logic Settings and Favor", "hello");
  table_item->SetBitmap(load_icon_16("bitmaps/table.ico"));
  favor->Append(table_item);
  always_show_bitmap(table_item);
  favor->AppendSeparator();
  favor->AppendCheckItem(ID_MENU_MULTI_ELIM, "Favor Multi-Elimination Logic",
                         "Choose multi-elimination paths over single elimination ones.");
  favor->AppendCheckItem(ID_MENU_SMALLER, "Favor Smaller Logic", "Smaller logic will override user set ordering.");
  favor->AppendSeparator();
  favor->AppendRadioItem(ID_MENU_DONT_FIND, "Unchecked Items: Don't Find ",
                         "Uncheck items are skipped, Can cause degenerate logic in grids.");
  favor->AppendRadioItem(ID_MENU_FIND_LAST, "Unchecked Items: Find as Last Resort",
                         "Unchecked Items are rated very low and reported last.");
  favor->AppendSeparator();
  auto* print = new wxMenu;
  print->AppendCheckItem(ID_MENU_PRINT, "Print Solution to <mdump.txt>",
                         "Print the current contents of the solver to file <mdump.txt>");
  m_menus->Append(settings, " Settings ");
  m_menus->Append(favor, " Favor ");
  m_menus->Append(print, " Print ");
  SetMenuBar(m_menus);
  m_menus->EnableTop(1, given_engine() == 0);

  hand_over_write([] {
    g_solver_open = 1;
    g_step_cur = 0;
    step_set_index(0);
    step_push(0);
  });
  SettingsToControls(0);

  // The trees.
  logic_tree_init_images();
  const int tree_ids[3] = {ID_TREE_USER1, ID_TREE_USER2, ID_TREE_DEFAULT};
  for (int t = 0; t < 3; t++) {
    auto* tree = new PTree(m_body, tree_ids[t], t, at(465, 36), span(230, 433));
    tree->SetBackgroundColour(window_colour());
    logic_tree_fill(tree, g_method_rows, 1, t);
    tree->Hide();
  }

  // Position and size.
  wxRect screen = wxDisplay(0u).GetGeometry();
  SetPosition(clamp_window_position((i16)g_options.solver_x, (i16)g_options.solver_y, screen.width, screen.height));
  solver_enable_trees(given_engine() == 0);

  const char* sel_files[3] = {"bitmaps/tres0$.bmp", "bitmaps/tres1$.bmp", "bitmaps/tres2$.bmp"};
  for (int t = 0; t < 3; t++) {
    m_tree_sel[t] = new wxBitmapButton(m_body, ID_TREE_SEL0 + t, load_bitmap(sel_files[t], 50, 20),
                                       at(465 + 60 * t, 11), span(50, 20));
    m_tree_sel[t]->SetToolTip("");
  }
  m_save = new wxButton(m_body, wxID_ANY, "Save", at(510, 480), span(70, 20));
  m_save->SetBackgroundColour(FIND_IDLE);
  m_save->SetToolTip("Copy Selected User Settings to Un-Selected User Settings.");
  m_restore = new wxButton(m_body, wxID_ANY, "Restore", at(600, 480), span(70, 20));
  m_restore->SetBackgroundColour(SOLVE_IDLE);
  m_restore->SetToolTip("Copy Default Settings to Selected User Settings.");
  g_tree_sel = 0;
  solver_select_settings_tree(g_tree_sel);
  hand_over_write([] { logic_settings_activate(0); });
  m_toggle = new wxBitmapButton(m_body, ID_TREE_TOGGLE,
                                load_bitmap(g_tree_panel ? "bitmaps/opentro$.bmp" : "bitmaps/opentr$.bmp", 20, 20),
                                at(432, 63), span(20, 20));
  m_expand = new wxBitmapButton(m_body, ID_TREE_EXPAND, load_bitmap("bitmaps/tarplus$.bmp"), at(645, 11), span(24, 24));
  m_expand->SetBitmapPressed(load_bitmap("bitmaps/tarplus$s.bmp"));
  m_expand->SetToolTip("Collapse the Logic Tree");
  m_collapse = new wxBitmapButton(m_body, ID_TREE_COLLAPSE, load_bitmap("bitmaps/tarmin$.bmp"), at(669, 11), span(24, 24));
  m_collapse->SetBitmapPressed(load_bitmap("bitmaps/tarmin$s.bmp"));
  m_collapse->SetToolTip("Expand the Logic Tree");
  if (!g_tree_panel)   // the panel routines reach the window only once it is made
    for (wxWindow* w : {(wxWindow*)m_expand, (wxWindow*)m_collapse, (wxWindow*)m_tree_sel[0], (wxWindow*)m_tree_sel[1],
                        (wxWindow*)m_tree_sel[2], (wxWindow*)m_save, (wxWindow*)m_restore})
      w->Hide();

  // Mouse-down on these acts before the control's own handling.
  wxWindow* pushed_on[7] = {m_exit, m_find, m_apply, m_solve, m_save, m_restore, m_list};
  for (int k = 0; k < 7; k++) {
    m_pushed[k] = new D_POPEvt(this);
    m_pushed_on[k] = pushed_on[k];
    pushed_on[k]->PushEventHandler(m_pushed[k]);
  }

  SetModeLayout(s_given.options & SO_AUTO);
  SetEngineOptionLabels(0);
  m_menus->Check(ID_MENU_SMALLER, g_favor_smaller != 0);
  {
    wxIcon icon;
    icon.CopyFromBitmap(load_icon_16("bitmaps/vuv.ico"));
    SetIcon(icon);
  }
  // The labels of the boxes, radios and fields are as wide as their texts, by which the columns and
  // the window's width are laid out; an engine option's label as its longest text among the
  // engines in use.
  for (wxStaticText* label : m_engine_label) fit_label_to_text(label, 0);
  for (int k = 0; k < m_nmanual_labels; k++) fit_label_to_text(m_manual_labels[k], 0);
  for (int k = 0; k < 5; k++) {
    int widest = 0;
    for (int e = 0; e <= g_max_engine; e++)
      widest = std::max(widest, m_engine_opt_label[k]->GetTextExtent(ENGINE_LABELS[e].text[k]).x);
    fit_label_to_text(m_engine_opt_label[k], widest);
  }
  grow_to_best_sizes(m_body);
  for (STextCtrl* field : m_num) {
    wxSize size = field->GetSize();
    field->SetSize(std::max(size.x, field->GetSizeFromTextSize(field->GetTextExtent("500").x).x), size.y);
  }
  wxStaticText** L = m_manual_labels;
  flow_row({L[0], m_num[0], L[1], m_num[1], L[2]});
  flow_row({L[3], m_num[2], L[4], m_num[3], L[5]});
  flow_row({L[6], m_num[4], m_num[5], L[7]});
  // Where the theme's boxes and texts need more room than the layout gives them, what stands right
  // of them moves right: each side label past its box, each column past the texts left of it.
  for (int e = 0; e < 4; e++) label_after_box(m_engine[e], m_engine_label[e]);
  for (int k = 0; k < 5; k++) label_after_box(m_engine_opt[k], m_engine_opt_label[k]);
  label_after_box(m_rank0, L[8]);
  for (int k = 0; k < 4; k++) label_after_box(m_truth_type[k], L[9 + k]);
  for (int k = 0; k < 4; k++) label_after_box(m_truth_kind[k], L[13 + k]);
  for (int k = 0; k < 8; k++) label_after_box(m_cand_count[k], L[17 + k]);
  int gap = solver_px(6);
  start_column_at({m_engine_opt[0], m_engine_opt[1], m_engine_opt[2], m_engine_opt[3], m_engine_opt[4],
                   m_engine_opt_label[0], m_engine_opt_label[1], m_engine_opt_label[2], m_engine_opt_label[3],
                   m_engine_opt_label[4]},
                  text_right({m_engine_label[0], m_engine_label[1], m_engine_label[2], m_engine_label[3]}) + gap);
  start_column_at({m_truth_type[0], m_truth_type[1], m_truth_type[2], m_truth_type[3], m_truth_kind[0],
                   m_truth_kind[1], m_truth_kind[2], m_truth_kind[3], L[9], L[10], L[11], L[12], L[13], L[14],
                   L[15], L[16]},
                  text_right({L[2], L[8]}) + gap);
  start_column_at({m_cand_count[0], m_cand_count[1], m_cand_count[2], m_cand_count[3], m_cand_count[4],
                   m_cand_count[5], m_cand_count[6], m_cand_count[7], L[17], L[18], L[19], L[20], L[21], L[22],
                   L[23], L[24]},
                  text_right({L[9], L[10], L[11], L[12], L[13], L[14], L[15], L[16]}) + gap);
  start_column_at({m_tree_sel[0], m_tree_sel[1], m_tree_sel[2], g_method_trees[0], g_method_trees[1],
                   g_method_trees[2], m_expand, m_collapse, m_save, m_restore},
                  text_right({L[17], L[18], L[19], L[20], L[21], L[22], L[23], L[24], m_engine_opt_label[0],
                              m_engine_opt_label[1], m_engine_opt_label[2], m_engine_opt_label[3],
                              m_engine_opt_label[4]}) + gap);
  start_column_at({m_step_prev, m_step_next, m_step_counter}, text_right({m_step_text}) + gap);
  m_body->Bind(wxEVT_SIZE, &D_POP::OnBodySize, this);
  FitToPanel(solver_px(SOLVER_MIN_HEIGHT));
  m_place_asked = GetPosition();
  if (m_place_asked == wxPoint(0, 0)) Bind(wxEVT_MOVE, &D_POP::OnFirstPlace, this);
  g_solver_built = 1;
  LayoutBody();
  g_solver_button_state = 1;
  Refresh();
}

// The window manager may take a place at the screen's origin for no place asked at all and put the
// window where it likes: there, the first place it gives is corrected once to the origin. Any other
// place it keeps; and a window it placed where asked may get no move event before the user's first
// drag, which must not be undone, so the correction is made only for the origin.
void D_POP::OnFirstPlace(wxMoveEvent& event) {
  event.Skip();
  Unbind(wxEVT_MOVE, &D_POP::OnFirstPlace, this);
  if (GetPosition() != m_place_asked) Move(m_place_asked);
}

// The window's place into the settings record; a minimised window leaves it as it was.
static void store_solver_place(D_POP* window) {
  wxPoint p;
  if (frame_place_to_store(window, &p)) {
    g_options.solver_x = (u16)(i16)p.x;
    g_options.solver_y = (u16)(i16)p.y;
  }
}

D_POP::~D_POP() {
  request_stop();
  hand_over_write([] {
    g_solver_open = 0;
    g_solver_engine = 0;
  });
  // A closed window was hidden before its destruction and its place stored by the close; one
  // destroyed with the main window is still shown.
  if (IsShown()) store_solver_place(this);
  for (int k = 0; k < 7; k++)
    if (m_pushed_on[k]) {
      m_pushed_on[k]->RemoveEventHandler(m_pushed[k]);
      delete m_pushed[k];
    }
  g_solver_built = 0;
  if (g_solver_window == this) g_solver_window = nullptr;
}

// The place is read while the window is still shown: the toolkit hides a closed window before it
// destroys it, the window manager then puts the unframed window where its frame stood, and the
// toolkit, which still takes off the frame's border and title bar, answers a place that much
// higher and further left.
void D_POP::OnClose(wxCloseEvent& event) {
  store_solver_place(this);
  if (!g_solver_posted) {
    request_stop();
    hand_over_write([] {
      history_restore(1, 1);
      g_job = JOB_EDITED;
    });
    g_dirty = 1;
  }
  g_solver_built = 0;
  event.Skip();
}

void D_POP::SetModeLayout(int automatic) {
  int row = automatic ? 95 : 225;
  for (wxWindow* b : {(wxWindow*)m_find, (wxWindow*)m_apply, (wxWindow*)m_solve}) b->Move(b->GetPosition().x, solver_px(row));
  m_linking->Move(solver_px(30), solver_px(row + 12));
  m_list->Move(solver_px(10), solver_px(row + 30));
  solver_layout_list_height();
  UpdateEnableState();
  for (wxWindow* b : {(wxWindow*)m_find, (wxWindow*)m_apply, (wxWindow*)m_solve}) b->Refresh();
  bool manual = !automatic;
  EnableTruthTypes(manual && given_engine() == 3);
  m_rank0->Show(manual);
  m_num[0]->Show(manual);
  m_num[1]->Show(manual);
  for (int k = 0; k < m_nmanual_labels; k++)
    if (k < 3 || k > 7) m_manual_labels[k]->Show(manual);
  for (auto* c : m_cand_count) c->Show(manual);
  for (auto* r : m_truth_type) r->Show(manual);
  for (auto* c : m_truth_kind) c->Show(manual);
  // The window is as wide as the mode's controls reach, whatever was shown before.
  int mode = automatic ? 1 : 0;
  if (g_solver_built && mode != m_mode_shown) FitToPanel(GetSize().y);
  else if (g_solver_built) FitBodyMinimum();
  m_mode_shown = mode;
}

// The body's smallest layout: as wide as its shown controls reach (a label as far as its text
// goes), as high as the layout drawn for the window's smallest height.
void D_POP::FitBodyMinimum() {
  int right = 0;
  for (wxWindow* child : m_body->GetChildren()) {
    if (!child->IsShown()) continue;
    wxRect r = child->GetRect();
    if (dynamic_cast<wxStaticText*>(child)) r.width = std::min(r.width, child->GetBestSize().x);
    right = std::max(right, r.GetRight() + 1);
  }
  m_body->SetMinSize(wxSize(right + solver_px(4), solver_px(SOLVER_LAYOUT_HEIGHT)));
  m_scroller->FitInside();
  m_scroller->Layout();
}

// The size limits of the layout with or without the tree panel: from the window's size in
// Windows pixels without the panel, which the scrolled body allows on any screen, up to the size
// of the layout grown with the text height, or as wide as the body's controls reach; the window
// then takes the grown width and the given height, within the screen's work area.
// The smallest width stays that of the window without the panel: a window manager that is told
// of a larger smallest width makes the window that wide at once, where it stands, and drops the
// move and size asked with it.
void D_POP::FitToPanel(int height) {
  int width = g_tree_panel ? SOLVER_WIDTH_PANEL : SOLVER_WIDTH_PLAIN;
  FitBodyMinimum();
  int wide = std::max(solver_px(width), m_body->GetMinSize().x + solver_px(8));   // the window's borders
  SetSizeHints(SOLVER_WIDTH_PLAIN, SOLVER_MIN_HEIGHT, wide, solver_px(SOLVER_MAX_HEIGHT));
  wxRect area = work_area_of(this);
  wxSize size(std::max(width, std::min(wide, area.width)), std::max(SOLVER_MIN_HEIGHT, std::min(height, area.height)));
  wxPoint at = GetPosition();
  at.x = std::max(area.x, std::min(at.x, area.GetRight() + 1 - size.x));
  at.y = std::max(area.y, std::min(at.y, area.GetBottom() + 1 - size.y));
  SetSize(wxRect(at, size));
  FitBodyMinimum();
}

void D_POP::EnableTruthTypes(int show) {
  if (m_perm_group_shown == show) return;
  m_perm_group_shown = show;
  for (int k = 2; k < 6; k++) m_num[k]->Show(show != 0);
  for (int k = 3; k <= 7; k++) m_manual_labels[k]->Show(show != 0);
}

void solver_layout_list_height() {
  D_POP* w = g_solver_window;
  if (!w || !w->m_list) return;
  int automatic = s_given.options & SO_AUTO;
  int h = w->m_body->GetSize().y;
  int height = g_solver_built ? h - solver_px(automatic ? SOLVER_ROWS_AUTO : SOLVER_ROWS_MANUAL)
                              : solver_px(automatic ? SOLVER_ROWS_MANUAL : SOLVER_ROWS_AUTO);
  if (height < 20) height = 20;
  w->m_list->SetSize(solver_px(447), height);
}

// The frame's own size handling fits the scrolled window, its only child, to the client area; the
// scrolled window gives the body that size, or the body's minimum where that is larger.
void D_POP::OnBodySize(wxSizeEvent& event) {
  event.Skip();
  if (g_solver_built) LayoutBody();
}

// The bottom row, the list and the trees follow the body's height.
void D_POP::LayoutBody() {
  int h = m_body->GetSize().y;
  for (wxWindow* b : {(wxWindow*)m_save, (wxWindow*)m_restore, (wxWindow*)m_exit, (wxWindow*)m_step_prev,
                      (wxWindow*)m_step_next, (wxWindow*)m_path_prev, (wxWindow*)m_path_next})
    b->Move(b->GetPosition().x, h - solver_px(80));
  for (wxWindow* t : {(wxWindow*)m_step_text, (wxWindow*)m_path_text, (wxWindow*)m_step_counter, (wxWindow*)m_path_counter})
    t->Move(t->GetPosition().x, h - solver_px(76));
  solver_layout_list_height();
  for (PTree* tree : g_method_trees)
    if (tree) tree->SetSize(solver_px(230), std::max(h - solver_px(127), 0));
}

void solver_toggle_tree_panel() {
  D_POP* w = g_solver_window;
  if (!w) return;
  g_tree_panel = !g_tree_panel;
  w->m_toggle->SetBitmap(load_bitmap(g_tree_panel ? "bitmaps/opentro$.bmp" : "bitmaps/opentr$.bmp", 20, 20));
  w->m_expand->Show(g_tree_panel != 0);
  w->m_collapse->Show(g_tree_panel != 0);
  solver_select_settings_tree(g_tree_sel);
  w->FitToPanel(w->GetSize().y);
  w->ControlsToSettings(1);
}

void solver_select_settings_tree(int index) {
  D_POP* w = g_solver_window;
  if (!w || !w->m_save) return;
  w->m_save->Enable(index != 2);
  w->m_restore->Enable(index != 2);
  const char* plain[3] = {"bitmaps/tres0$.bmp", "bitmaps/tres1$.bmp", "bitmaps/tres2$.bmp"};
  const char* chosen[3] = {"bitmaps/tres4$.bmp", "bitmaps/tres5$.bmp", "bitmaps/tres6$.bmp"};
  for (int t = 0; t < 3; t++) {
    bool shown = g_tree_panel && t == index;
    if (g_method_trees[t]) g_method_trees[t]->Show(shown);
    w->m_tree_sel[t]->Show(g_tree_panel != 0);
    w->m_tree_sel[t]->SetBitmap(load_bitmap(t == index ? chosen[t] : plain[t], 50, 20));
    w->m_tree_sel[t]->Refresh();
  }
  w->m_save->Show(g_tree_panel != 0);
  w->m_restore->Show(g_tree_panel != 0);
  if (g_solver_built) w->FitBodyMinimum();
}

void solver_enable_trees(int enable) {
  for (PTree* tree : g_method_trees)
    if (tree) tree->Enable(enable != 0);
}

// Settings <-> controls.

void D_POP::SettingsToControls(int part) {
  if (part == 0) {
    take_engine_solver_words();
    SolverWords& w = s_given;
    const SolverWords before = w;
    w.min_perms = std::max<i16>(w.min_perms, 1);
    w.max_perms = std::max<i16>(w.max_perms, 1);
    w.forward_width = std::max<i8>(w.forward_width, 1);
    w.link_width = std::max<i8>(w.link_width, 1);
    hand_over_changes(before);
    int values[6] = {w.min_truths, w.max_truths, w.min_perms, w.max_perms, w.link_width, w.forward_width};
    for (int k = 0; k < 6; k++) {
      long caret = m_num[k]->GetInsertionPoint();
      m_num[k]->ChangeValue(wxString::Format("%d", values[k]));
      m_num[k]->SetInsertionPoint(caret);
    }
  }
  if (part == 0 || part == 3)
    for (int k = 0; k < 8; k++) m_cand_count[k]->SetValue((s_given.ncand_truth >> (k + 1)) & 1);
  if (part == 0 || part == 1) {
    u16 opts = s_given.options;
    int type = s_given.choice & 0xF;
    for (int k = 0; k < 4; k++) m_truth_type[k]->SetValue(false);
    if (type <= 3) m_truth_type[type]->SetValue(true);
    int engine = given_engine();
    for (int e = 0; e < 4; e++) m_engine[e]->SetValue(false);
    m_engine[engine]->SetValue(true);
    m_auto->SetValue(opts & SO_AUTO);
    m_rank0->SetValue(opts & SO_RANK0);
    for (int k = 0; k < 5; k++) m_engine_opt[k]->SetValue(given_engine_flags() & ENGINE_OPT_BITS[k]);
    m_boxes_engine = engine;
    m_menus->Check(ID_MENU_NOTATION, opts & SO_NOTATION);
    for (int k = 0; k < 4; k++) m_truth_kind[k]->SetValue((opts >> (8 + k)) & 1);
    g_tree_panel = (opts & SO_PANEL) ? 1 : 0;
    g_favor_smaller = (opts & SO_SMALLER) ? 1 : 0;
    m_menus->Check((opts & SO_POLICY) ? ID_MENU_DONT_FIND : ID_MENU_FIND_LAST, true);
    m_menus->Check(ID_MENU_SMALLER, g_favor_smaller != 0);
    bool types = !m_auto->GetValue() && m_truth_type[3]->GetValue();
    for (auto* c : m_truth_kind) {
      c->Enable(types);
      c->Refresh();
    }
  }
  if (part == 0) UpdateEnableState();
  int mode;
  {
    GuiEngineLock held;   // the worker writes the mode word; during a pass, the word it last handed over
    mode = held ? g_logic_mode : applied_menu_state_words().logic_mode;
  }
  m_menus->Check(ID_MENU_SKIP_BOXLINE, (mode & LM_SKIP_BOX_LINE) != 0);
  m_menus->Check(ID_MENU_MULTI_ELIM, (mode & LM_FAVOUR_ELIMS) != 0);
  if (g_keep_logic && g_solver_built) SetModeLayout(s_given.options & SO_AUTO);
}

void D_POP::ControlsToSettings(int part) {
  const SolverWords before = s_given;
  if (part == 0 || part == 3) {
    u16 bits = 0;
    for (int k = 0; k < 8; k++)
      if (m_cand_count[k]->GetValue()) bits |= (u16)(1 << (k + 1));
    s_given.ncand_truth = bits;
  }
  if (part == 0 || part == 1) {
    u16 opts = 0;
    if (m_auto->GetValue()) opts |= SO_AUTO;
    if (m_rank0->GetValue()) opts |= SO_RANK0;
    for (int k = 0; k < 5; k++)
      if (m_engine_opt[k]->GetValue()) opts |= ENGINE_OPT_BITS[k];
    if (m_menus->IsChecked(ID_MENU_NOTATION)) opts |= SO_NOTATION;
    for (int k = 0; k < 4; k++)
      if (m_truth_kind[k]->GetValue()) opts |= (u16)(0x100 << k);
    if (m_menus->IsChecked(ID_MENU_DONT_FIND)) opts |= SO_POLICY;
    if (g_tree_panel) opts |= SO_PANEL;
    if (g_favor_smaller) opts |= SO_SMALLER;
    s_given.options = opts;
    s_given.engine_flags[m_boxes_engine] = opts & ENGINE_WORD_MASK;
    int type = 0;
    for (int k = 0; k < 4; k++)
      if (m_truth_type[k]->GetValue()) {
        type = k;
        break;
      }
    for (auto* c : m_truth_kind) {
      c->Enable(type == 3);
      c->Refresh();
    }
    int engine = 0;
    for (int e = 0; e < 4; e++)
      if (m_engine[e]->GetValue()) {
        engine = e;
        break;
      }
    s_given.choice = (u16)(type + (engine << 4));
  }
  hand_over_changes(before);
  if (part == 0 || part == 1) UpdateEnableState();
}

void D_POP::UpdateEnableState() {
  bool manual = !(s_given.options & SO_AUTO);
  bool types = !m_auto->GetValue() && m_truth_type[3]->GetValue();
  m_num[0]->Enable(manual);
  m_num[1]->Enable(manual);
  m_rank0->Enable(manual);
  for (auto* r : m_truth_type) r->Enable(manual);
  for (auto* c : m_cand_count) c->Enable(manual);
  bool perms = manual && given_engine() == 3;
  m_num[2]->Enable(perms);
  m_num[3]->Enable(perms);
  m_num[4]->Enable(perms && (given_engine_flags() & 0x40));
  m_num[5]->Enable(perms && (given_engine_flags() & 0x80));
  for (auto* c : m_truth_kind) c->Enable(types);
  m_solve->Enable(!manual);
}

void D_POP::SetEngineOptionLabels(int refresh) {
  int engine = given_engine();
  const EngineLabels& labels = ENGINE_LABELS[engine];
  for (int k = 0; k < 5; k++) {
    m_engine_opt_label[k]->SetLabel(labels.text[k]);
    m_engine_opt_label[k]->SetForegroundColour(labels.colour[k]);
    m_engine_opt[k]->SetToolTip(labels.tip[k]);
    m_engine_opt[k]->SetHelpText(labels.help[k]);
    bool shown = k < 3 || engine == 3;
    m_engine_opt[k]->Show(shown);
    m_engine_opt_label[k]->Show(shown);
  }
  m_menus->EnableTop(1, engine == 0);
  solver_enable_trees(engine == 0);
  EnableTruthTypes(!(s_given.options & SO_AUTO) && engine == 3);
  if (refresh) Refresh();
}

int D_POP::TakeNumericField(int id) {
  int k = id - ID_MIN_TRUTHS;
  if (k < 0 || k > 5) return 0;
  int value = atoi(m_num[k]->GetValue().mb_str());
  int hi = NUM_HI[k];
  if (k < 2 && given_engine() != 0) hi = k == 0 ? 39 : 40;
  if (value < NUM_LO[k]) value = NUM_LO[k];
  if (value > hi) value = hi;
  const SolverWords before = s_given;
  switch (k) {
    case 0: s_given.min_truths = (i16)value; break;
    case 1: s_given.max_truths = (i16)value; break;
    case 2: s_given.min_perms = (i16)value; break;
    case 3: s_given.max_perms = (i16)value; break;
    case 4: s_given.link_width = (i8)value; break;
    case 5: s_given.forward_width = (i8)value; break;
  }
  hand_over_changes(before);
  long caret = m_num[k]->GetInsertionPoint();
  m_num[k]->ChangeValue(wxString::Format("%d", value));
  m_num[k]->SetInsertionPoint(caret);
  return value;
}

void D_POP::OnOptionChanged(wxCommandEvent& event) {
  event.Skip();
  if (!g_solver_built) return;
  u16 notation_before = s_given.options & SO_NOTATION;
  int id = event.GetId();
  if (event.GetEventType() == wxEVT_TEXT) return;
  if (id == ID_ENGINE_RADIO) {
    int engine_before = given_engine();
    ControlsToSettings(1);
    SettingsToControls(1);
    if (given_engine() != engine_before) {
      SetEngineOptionLabels(1);
      UpdateEnableState();
    }
  } else if (id == ID_OPTION_BOX) {
    ControlsToSettings(1);
    SettingsToControls(1);
  } else if (id == ID_CAND_COUNT) {
    ControlsToSettings(3);
    SettingsToControls(3);
  } else if (id == ID_AUTO) {
    const SolverWords before = s_given;
    if (m_auto->GetValue()) s_given.options |= SO_AUTO;
    else s_given.options &= (u16)~SO_AUTO;
    hand_over_changes(before);
    SetModeLayout(s_given.options & SO_AUTO);
  }
  if ((s_given.options & SO_NOTATION) != notation_before) write_solution_list(4, 0);
}

void D_POP::OnMenu(wxCommandEvent& event) {
  event.Skip();
  switch (event.GetId()) {
    case ID_MENU_FIND_LAST:
    case ID_MENU_DONT_FIND: ControlsToSettings(1); break;
    case ID_MENU_NOTATION: ControlsToSettings(1); write_solution_list(8, 0); break;
    case ID_MENU_SKIP_BOXLINE:
    case ID_MENU_MULTI_ELIM: {
      // The worker reads and writes the mode word too: the bit is handed over.
      int bit = event.GetId() == ID_MENU_SKIP_BOXLINE ? LM_SKIP_BOX_LINE : LM_FAVOUR_ELIMS;
      bool on = m_menus->IsChecked(event.GetId());
      hand_over_write([bit, on] {
        if (on) g_logic_mode |= bit;
        else g_logic_mode &= ~bit;
      });
      break;
    }
    case ID_MENU_TREE_PANEL: solver_toggle_tree_panel(); break;
    case ID_MENU_SMALLER: g_favor_smaller = m_menus->IsChecked(ID_MENU_SMALLER); ControlsToSettings(1); break;
    case ID_MENU_PRINT:
      append_dump_text("\nVUV solver solution:\n", 1);
      write_solution_list(3, 1);
      break;
  }
}

// Buttons.

void D_POP::SetSearchButtons(int idle, int apply_enabled) {
  if (idle) {
    g_solver_button_state |= 1;
    m_find->SetBackgroundColour(FIND_IDLE);
    m_find->SetLabel("Find in grid");
    if (m_step_shown == 0) m_solve->SetLabel("Solve Puzzle ...");
    else m_solve->SetLabel(wxString::Format("Solve from step %d", m_step_shown + 1));
    m_solve->SetBackgroundColour(SOLVE_IDLE);
  } else {
    g_solver_button_state &= ~1;
    m_find->SetBackgroundColour(BUSY);
    m_find->SetLabel("Stop ..");
    if (s_given.options & SO_AUTO) {
      m_solve->SetBackgroundColour(BUSY);
      m_solve->SetLabel("Stop ..");
    }
  }
  m_apply->Enable(apply_enabled != 0);
  if (apply_enabled) g_solver_button_state |= 2;
  else g_solver_button_state &= ~2;
}

void solver_step_path(int back) {
  hand_over_write([back] {   // the worker draws the current path
    if (back) prev_puzzle_or_path(0);
    else next_puzzle_or_path(0);
  });
}

void solver_set_solve_label(int step) {
  D_POP* w = g_solver_window;
  if (!w) return;
  if (step == 0) w->m_solve->SetLabel("Solve Puzzle ...");
  else w->m_solve->SetLabel(wxString::Format("Solve From step %d", step + 1));
}

// The progress indicator on the GUI thread.
static void show_linking_step(int step) {
  D_POP* w = g_solver_window;
  if (!w || !g_solver_open) return;
  if (step != -1) {
    w->m_linking->SetLabel(wxString::Format("Linking Step %d", step));
    w->m_linking->SetForegroundColour(wxColour(224, 0, 0));
    w->m_list->SetBackgroundColour(wxColour(216, 216, 216));
  } else {
    w->m_linking->SetForegroundColour(wxColour(224, 224, 224));
    w->m_list->SetBackgroundColour(wxColour(244, 240, 236));
  }
  w->m_linking->Refresh();
  w->m_list->Refresh();
}

// The logic drawing asks for it from the worker: the window changes on the GUI thread.
void solver_show_linking_step(int step) {
  run_on_gui([step] { show_linking_step(step); });
}

// No open candidate or every digit placed, as the last pass left the grid.
static bool grid_done() {
  const MenuStateWords& shown = applied_menu_state_words();
  return shown.inode == 0 || shown.nplaced == 81;
}

void D_POP::OnLeftDown(wxMouseEvent& event) {
  event.Skip();
  wxObject* from = event.GetEventObject();
  if (from == m_exit) {
    request_stop();
    ControlsToSettings(0);
    hand_over_write([] {
      g_solver_open = 0;
      g_solver_engine = 0;
    });
    Close();
  } else if (from == m_save || from == m_restore) {
    // The method orders are the worker's while it solves: no copy during a search.
    if (g_tree_sel != 0 && g_tree_sel != 1) return;
    int index = from == m_save ? (g_tree_sel == 0 ? 1 : 0) : g_tree_sel;
    int operation = from == m_save ? g_tree_sel : 2;
    run_or_refuse(from == m_save ? "Save" : "Restore", [index, operation] {
      int refilled = logic_settings_copy(index, operation);
      if (refilled >= 0 && g_method_trees[refilled]) g_method_trees[refilled]->ShowModel();
    });
  } else if (from == m_solve || from == m_find) {
    // The counters as the last pass handed them over: a press that stops a run must not wait
    // for the worker.
    if (grid_done()) return;
    if (g_stop == 1) {
      SetSearchButtons(0, 0);
      g_job = from == m_solve ? JOB_SOLVE : JOB_FIND;
      g_solver_posted = 1;
    } else {
      SetSearchButtons(1, 1);
      request_stop();
    }
  } else if (from == m_apply) {
    if (grid_done()) return;
    request_stop();
    hand_over_write([] {
      if (edit_buffer_nonempty()) record_step_from_path(0);
      g_class_name[0] = 0;
      if (StepRecord* next = step_record(g_nsteps)) next->name[0] = 0;
      g_solver_sel = -1;
      g_pending_cmd = PENDING_RECOMPUTE;
    });
    SetSearchButtons(1, 0);
    g_path_line_count = 0;
    g_dirty = 1;
  }
}

void D_POP::OnButton(wxCommandEvent& event) {
  switch (event.GetId()) {
    case ID_PATH_PREV: solver_step_path(1); break;
    case ID_PATH_NEXT: solver_step_path(0); break;
    case ID_STEP_PREV:
    case ID_STEP_NEXT: {
      request_stop();
      hand_over_write([back = event.GetId() == ID_STEP_PREV] {
        if (back) step_back();
        else step_forward();
        g_pending_cmd = PENDING_RECOMPUTE;
      });
      break;
    }
    case ID_TREE_SEL0:
    case ID_TREE_SEL1:
    case ID_TREE_SEL2:
      g_tree_sel = event.GetId() - ID_TREE_SEL0;
      solver_select_settings_tree(g_tree_sel);
      hand_over_write([tree = g_tree_sel] { logic_settings_activate(tree); });
      break;
    case ID_TREE_EXPAND: logic_tree_expand_all(g_method_trees[g_tree_sel], 1); break;
    case ID_TREE_COLLAPSE: logic_tree_expand_all(g_method_trees[g_tree_sel], 0); break;
    case ID_TREE_TOGGLE: solver_toggle_tree_panel(); break;
  }
  SetFocus();
}

void open_solver_window(wxWindow* parent) {
  if (g_solver_window) {
    g_solver_window->Raise();
    return;
  }
  auto* w = new D_POP(parent, wxID_ANY, "Morva Solver", wxDefaultPosition,
                      wxSize(solver_px(SOLVER_WIDTH_PLAIN), solver_px(SOLVER_MIN_HEIGHT)),
                      wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxFRAME_FLOAT_ON_PARENT);
  g_solver_window = w;
  // The panel routines reach the window through g_solver_window, which the builder did not have:
  // the tree panel's controls are shown or hidden as the panel is only now.
  solver_select_settings_tree(g_tree_sel);
  w->Show();
}

void refresh_solver_window() {
  run_on_gui([] {
    if (g_solver_window && g_solver_open) g_solver_window->SetSearchButtons(1, 1);
  });
}

// Back to the arrangement of the full interface level: "Auto", the three engines and the panel
// toggle shown (the " Favor " menu is always built).
void solver_on_interface_level_changed() {
  D_POP* w = g_solver_window;
  if (!w) return;
  w->m_auto->Show();
  for (int e = 0; e < 3; e++) {
    w->m_engine[e]->Show();
    w->m_engine_label[e]->Show();
  }
  w->m_toggle->Show();
  w->Refresh();
}
