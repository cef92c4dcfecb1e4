/*
 * Shows the settings of the chaotic search in a window and writes each edit back to them.
 * navigator_refresh_controls copies g_chaos_params and g_chaos_flag under the engine lock and
 * fills the controls from the copy. Edits come in through OnCommand or PTextCtrl::OnKillFocus, are
 * checked, and go out through hand_over_write. The buttons do no searching themselves: they leave
 * a number in g_chaos_cmd and raise g_job, or ask a running command to stop. m_shown and m_set
 * keep the last good values, which replace a refused entry.
 */
#include "gui/tools/search_navigator.h"

#include <wx/settings.h>
#include <wx/statline.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "engine/chaos_params.h"
#include "engine/log_format.h"
#include "engine/requests.h"
#include "engine/set_notation.h"
#include "gui/main/frame_place.h"
#include "gui/main/app.h"
#include "gui/main/engine_access.h"
#include "gui/main/main_frame.h"

int g_navigator_open;
// 1 from the end of CreateControls until the window is destroyed. While it is 0, OnCommand and
// OnKillFocus ignore their events, so filling the controls is not taken for an edit.
int g_navigator_ready;
// Set by the constructor and null again after the destructor; also the test for whether a
// navigator exists.
D_POP6* g_navigator_window;

namespace {

constexpr int RETRACE_MODES = 4;
const wxString MODE_CHOICES[RETRACE_MODES] = {"Mode 0", "Mode 1", "Mode 2", "Mode 3"};
const wxString NODE_CHOICES[RETRACE_MODES] = {"Get All Nodes", "Use 1st Node", "Auto 1 Node", "Auto N Node"};
const wxColour SAVE_COLOUR(204, 221, 238);

constexpr long TIME_LIMIT_MAX = 60000;     // ms, kept in 16 bits
constexpr long LENGTH_LIMIT_MAX = 200;     // sets of a search step index
constexpr long SIZE_LIMIT_MAX = 99999;     // perms of a step (thousands for the retrace)
constexpr int NO_CANDIDATE = 999;

// The navigator's label of an option bit.
const char* option_label(int bit) {
  for (const ChaosOption& o : CHAOS_OPTIONS)
    if (o.bit == 1u << bit) return o.label;
  return "";
}

// Indexed by id - ID_NAV_TIME, so the order must follow the control ids.
const char* const FIELD_NAMES[NAV_NUMBER_FIELDS] = {"time limit",          "length limit",
                                                    "logic size limit",    "retrace time limit",
                                                    "retrace length limit", "retrace logic size limit",
                                                    "first candidate",     "second candidate"};

// The parameter behind number field id (2014-2019), as a long for reading.
long number_param(const ChaosParams& p, int id) {
  switch (id) {
    case ID_NAV_TIME: return p.max_ms;
    case ID_NAV_LENGTH: return p.max_len;
    case ID_NAV_SIZE: return p.max_perms;
    case ID_NAV_RETRACE_TIME: return p.retrace_ms;
    case ID_NAV_RETRACE_LENGTH: return p.retrace_len;
    case ID_NAV_RETRACE_SIZE: return p.retrace_kperms;
    case ID_NAV_CAND1: return p.cand1;
    default: return p.cand2;
  }
}

// The casts narrow without a check and rely on the limits in parse_navigator_field: 60000 fits 16
// unsigned bits, and candidate values from -9 to 999 fit 16 signed ones.
void store_param(ChaosParams& p, int id, long v) {
  switch (id) {
    case ID_NAV_TIME: p.max_ms = (u16)v; break;
    case ID_NAV_LENGTH: p.max_len = (u16)v; break;
    case ID_NAV_SIZE: p.max_perms = (u32)v; break;
    case ID_NAV_RETRACE_TIME: p.retrace_ms = (u16)v; break;
    case ID_NAV_RETRACE_LENGTH: p.retrace_len = (u16)v; break;
    case ID_NAV_RETRACE_SIZE: p.retrace_kperms = (u32)v; break;
    case ID_NAV_CAND1: p.cand1 = (i16)v; break;
    default: p.cand2 = (i16)v; break;
  }
}

std::string field_text(int id, long v) {
  if (id == ID_NAV_CAND1 || id == ID_NAV_CAND2) return candidate_field_text((int)v);
  return std::to_string(v);
}

// Rewrites a field without reading it back, keeping its insertion point.
void rewrite_field(wxTextCtrl* field, const std::string& text) {
  long at = field->GetInsertionPoint();
  // ChangeValue sends no text event, where SetValue would send one and lead back into
  // TakeNumberField.
  field->ChangeValue(wxString::FromUTF8(text));
  // The new text may be shorter than the old, so the position is held to its end.
  field->SetInsertionPoint(std::min(at, field->GetLastPosition()));
  field->Refresh();
}

}  // namespace

// Turns a stored candidate value into what the user types. A negative value is a lone digit: -5
// shows as 5. Otherwise the value is 81 * row + 9 * column + digit, all counted from 0, and adding
// 111 makes all three count from 1. So 100 splits into 1, 2, 1 and shows as 232: row 2, column 3,
// digit 2.
std::string candidate_field_text(int v) {
  if (v < 0) return std::to_string(-v);
  if (v >= NCANDS) return std::to_string(NO_CANDIDATE);
  return std::to_string(100 * (v / 81) + 10 * (v / 9 % 9) + v % 9 + 111);
}

// Checks an entry and turns it into the value to store, without touching any control or parameter.
// On failure the reason is the text for the log.
NavigatorEntry parse_navigator_field(int id, const char* text) {
  // Must come before the name lookup, which would otherwise index outside FIELD_NAMES.
  if (id < ID_NAV_TIME || id > ID_NAV_CAND2) return {false, 0, "not a number field"};
  const char* name = FIELD_NAMES[id - ID_NAV_TIME];
  char* end = nullptr;
  errno = 0;
  long n = strtol(text, &end, 10);
  // end == text means there was no number at all. strtol stops at the first character that does
  // not fit, so "12ms" reads as 12.
  if (end == text || errno == ERANGE) return {false, 0, std::string(name) + ": not a number"};
  long most = 0;
  switch (id) {
    case ID_NAV_TIME:
    case ID_NAV_RETRACE_TIME: most = TIME_LIMIT_MAX; break;
    case ID_NAV_LENGTH:
    case ID_NAV_RETRACE_LENGTH: most = LENGTH_LIMIT_MAX; break;
    case ID_NAV_SIZE:
    case ID_NAV_RETRACE_SIZE: most = SIZE_LIMIT_MAX; break;
    default: {
      if (n < 0 || n > NO_CANDIDATE) return {false, 0, std::string(name) + ": 1-9, 10-110 or row, column, digit"};
      // A lone digit is stored negated, which keeps it apart from the candidate indexes counting
      // up from 0.
      if (n <= 9) return {true, -n, ""};
      if (n <= 110) return {true, NO_CANDIDATE, ""};
      // n is at least 111 here, so the row is never 0 and only column and digit need the test. 345
      // gives 2 * 81 + 3 * 9 + 4 = 193, which candidate_field_text shows as 345 again; 120 is
      // refused for its digit 0.
      int r = (int)n / 100, c = (int)n / 10 % 10, d = (int)n % 10;
      if (c == 0 || d == 0) return {false, 0, std::string(name) + ": row, column and digit are 1 to 9"};
      return {true, (r - 1) * 81 + (c - 1) * 9 + d - 1, ""};
    }
  }
  // Both ends are allowed: a length limit of 200 passes, 201 does not.
  if (n < 0 || n > most) return {false, 0, std::string(name) + ": 0 to " + std::to_string(most)};
  return {true, n, ""};
}

wxBEGIN_EVENT_TABLE(PTextCtrl, wxTextCtrl)
  EVT_KILL_FOCUS(PTextCtrl::OnKillFocus)
wxEND_EVENT_TABLE()

void PTextCtrl::OnKillFocus(wxFocusEvent& event) {
  // The set is taken when the field loses the focus, not at each key, because a half-typed name is
  // usually no set name.
  if (g_navigator_ready) {
    int id = parse_set_name(GetValue().utf8_str(), nullptr, '1');
    bool start = GetId() == ID_NAV_START_SET;
    // The field shows what the search will use: the entry, or the set shown before a bad one.
    if (id >= 0 && id < NSETS) {
      // The values are captured by copy, so the write does not depend on this field still existing
      // when it runs.
      hand_over_write([start, id] { (start ? g_chaos_params.start_set : g_chaos_params.end_set) = (u16)id; });
      m_set = id;
    } else {
      log_printf(3, "Navigator: \"%s\" is no set name\n", (const char*)GetValue().utf8_str());
    }
    // A good entry is rewritten as well, in the spelling set_name gives it. m_set below 0 means
    // there is no set to show.
    if (m_set >= 0) rewrite_field(this, set_name(m_set).s);
  }
  // The native control has to see the focus loss too, so the event is passed on in every case.
  event.Skip();
}

// The option check boxes and the trace radio buttons share ID_NAV_OPTION, so their handler cannot
// tell which one changed and reads them all. EVT_TEXT comes with each keystroke, so number fields
// are taken while they are being typed.
wxBEGIN_EVENT_TABLE(D_POP6, wxFrame)
  EVT_BUTTON(ID_NAV_RETRACE, D_POP6::OnCommand)
  EVT_BUTTON(ID_NAV_SCAN_TRACE, D_POP6::OnCommand)
  EVT_BUTTON(ID_NAV_TRACE_RETRACE, D_POP6::OnCommand)
  EVT_BUTTON(ID_NAV_T_MARKS, D_POP6::OnCommand)
  EVT_BUTTON(ID_NAV_SOLVE, D_POP6::OnCommand)
  EVT_BUTTON(ID_NAV_EXIT, D_POP6::OnCommand)
  EVT_RADIOBOX(ID_NAV_ORDER, D_POP6::OnCommand)
  EVT_RADIOBOX(ID_NAV_RETRACE_ORDER, D_POP6::OnCommand)
  EVT_RADIOBOX(ID_NAV_RETRACE_NODES, D_POP6::OnCommand)
  EVT_RADIOBOX(ID_NAV_UNUSED, D_POP6::OnCommand)
  EVT_CHECKBOX(ID_NAV_OPTION, D_POP6::OnCommand)
  EVT_CHECKBOX(ID_NAV_USE_MARKS, D_POP6::OnCommand)
  EVT_RADIOBUTTON(ID_NAV_OPTION, D_POP6::OnCommand)
  EVT_TEXT(ID_NAV_TIME, D_POP6::OnCommand)
  EVT_TEXT(ID_NAV_LENGTH, D_POP6::OnCommand)
  EVT_TEXT(ID_NAV_SIZE, D_POP6::OnCommand)
  EVT_TEXT(ID_NAV_RETRACE_TIME, D_POP6::OnCommand)
  EVT_TEXT(ID_NAV_RETRACE_LENGTH, D_POP6::OnCommand)
  EVT_TEXT(ID_NAV_RETRACE_SIZE, D_POP6::OnCommand)
  EVT_TEXT(ID_NAV_CAND1, D_POP6::OnCommand)
  EVT_TEXT(ID_NAV_CAND2, D_POP6::OnCommand)
  EVT_CLOSE(D_POP6::OnClose)
  EVT_LEFT_DOWN(D_POP6::OnLeftDown)
wxEND_EVENT_TABLE()

D_POP6::D_POP6(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
               long style, const wxString& name)
    : wxFrame(parent, id, title, pos, size == wxDefaultSize ? wxSize(400, 580) : size, style, name) {
  g_navigator_open = 1;
  // Must be set before CreateControls, whose call of navigator_refresh_controls finds the window
  // through this pointer.
  g_navigator_window = this;
  // Its keys and commands are its own: none reaches the main frame (whose key hook posts keys to
  // the view and whose menu ids could meet the navigator's).
  SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
  SetBackgroundColour(window_colour());
  CreateControls();
  CentreWindow();
}

D_POP6::~D_POP6() {
  g_navigator_open = 0;
  // The child controls are destroyed only after this body, by the base class; with the flag down,
  // a focus loss at that time writes nothing.
  g_navigator_ready = 0;
  if (g_navigator_window == this) g_navigator_window = nullptr;
}

// The controls keep the groups and order of the navigator's Windows layout (limits, buttons and
// the range at the top; the candidate selector and the result options in the middle; the retrace
// limits and choices below; the trace criteria and the last two buttons at the bottom), arranged
// by sizers so every label and number is whole under GTK's fonts.
void D_POP6::CreateControls() {
  g_navigator_ready = 0;
  SetTitle("MORVA Chaotic Search Navigator");
  // The controls lie on a panel in a scrolled window: on a screen lower or narrower than the
  // layout the window takes what the work area has room for, and the rest is scrolled to. The
  // scrolled window moves the one panel, not each control.
  auto* scroller = new wxScrolledWindow(this);
  auto* panel = new wxPanel(scroller);
  panel->SetBackgroundColour(window_colour());
  auto* page = new wxBoxSizer(wxVERTICAL);
  page->Add(new wxStaticLine(panel, wxID_ANY), 0, wxEXPAND);

  wxSize digits = panel->GetTextExtent("99999999");   // room for the widest value a field shows
  // Makes a number field and files it in m_number under id - ID_NAV_TIME, where the refresh and
  // TakeNumberField look for it. The caller still has to add it to a sizer.
  auto number = [&](int id) {
    auto* field = new wxTextCtrl(panel, id, "", wxDefaultPosition, wxDefaultSize);
    field->SetMinSize(wxSize(digits.x + 24, -1));
    m_number[id - ID_NAV_TIME] = field;
    return field;
  };
  // Makes the check box of an option bit and files it in m_option. Boxes inside the "Search Range"
  // frame pass that frame as parent; limit rows leave the box unlabelled because the text follows
  // the number field.
  auto option = [&](int bit, bool labelled = true, wxWindow* parent = nullptr) {
    auto* box = new wxCheckBox(parent ? parent : panel, ID_NAV_OPTION, labelled ? option_label(bit) : "");
    m_option[bit] = box;
    return box;
  };
  // A limit row: its check box, its number field and the label of the option bit.
  auto limit_row = [&](wxSizer* into, int bit, int id) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(option(bit, false), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    row->Add(number(id), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    row->Add(new wxStaticText(panel, wxID_ANY, option_label(bit)), 0, wxALIGN_CENTER_VERTICAL);
    into->Add(row, 0, wxBOTTOM, 2);
  };

  // Top: search limits with the two trace buttons; the order; T Marks, Solve and the mark
  // options; the search range.
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  auto* limits = new wxBoxSizer(wxVERTICAL);
  limits->Add(new wxStaticText(panel, wxID_ANY, "Search Limits:"), 0, wxBOTTOM, 4);
  limit_row(limits, 0, ID_NAV_TIME);
  limit_row(limits, 1, ID_NAV_LENGTH);
  limit_row(limits, 2, ID_NAV_SIZE);
  limits->Add(new wxButton(panel, ID_NAV_SCAN_TRACE, "Scan Trace"), 0, wxTOP | wxLEFT, 8);
  limits->Add(new wxButton(panel, ID_NAV_TRACE_RETRACE, "Trace + Retrace"), 0, wxTOP | wxLEFT, 8);
  top->Add(limits, 0, wxALL, 8);

  auto* middle = new wxBoxSizer(wxVERTICAL);
  m_order = new wxRadioBox(panel, ID_NAV_ORDER, "Order:", wxDefaultPosition, wxDefaultSize, RETRACE_MODES,
                           MODE_CHOICES, 1, wxRA_SPECIFY_COLS);
  middle->Add(m_order, 0, wxBOTTOM, 6);
  middle->Add(new wxButton(panel, ID_NAV_T_MARKS, "T Marks"), 0, wxBOTTOM, 6);
  m_solve = new wxButton(panel, ID_NAV_SOLVE, "Solve");
  middle->Add(m_solve, 0);
  top->Add(middle, 0, wxALL, 8);

  auto* right = new wxBoxSizer(wxVERTICAL);
  auto* range = new wxStaticBoxSizer(wxVERTICAL, panel, "Search Range");
  auto* range_grid = new wxFlexGridSizer(2, 4, 6);
  wxSize name_size = panel->GetTextExtent("R999");
  wxStaticBox* range_box = range->GetStaticBox();
  m_start = new PTextCtrl(range_box, ID_NAV_START_SET, "");
  m_end = new PTextCtrl(range_box, ID_NAV_END_SET, "");
  for (PTextCtrl* f : {m_start, m_end}) f->SetMinSize(wxSize(name_size.x + 24, -1));
  range_grid->Add(new wxStaticText(range_box, wxID_ANY, "Start"), 0, wxALIGN_CENTER_VERTICAL);
  range_grid->Add(m_start);
  range_grid->Add(new wxStaticText(range_box, wxID_ANY, "End"), 0, wxALIGN_CENTER_VERTICAL);
  range_grid->Add(m_end);
  range->Add(range_grid, 0, wxALL, 4);
  range->Add(option(17, true, range_box), 0, wxALL, 2);
  range->Add(option(13, true, range_box), 0, wxALL, 2);
  right->Add(range, 0, wxBOTTOM, 6);
  // Has an id of its own because its state is kept in g_chaos_flag, not in the options word. That
  // is why bit 12 is left out wherever the options are read or written.
  m_option[12] = new wxCheckBox(panel, ID_NAV_USE_MARKS, "Use Marks");
  right->Add(m_option[12], 0, wxBOTTOM, 2);
  for (int bit : {18, 15, 16}) right->Add(option(bit), 0, wxBOTTOM, 2);
  top->Add(right, 0, wxALL, 8);
  page->Add(top);

  // Middle: the candidate selector and the result options.
  auto* select = new wxBoxSizer(wxHORIZONTAL);
  auto* cands = new wxBoxSizer(wxVERTICAL);
  cands->Add(new wxStaticText(panel, wxID_ANY, "Candidate Selector:"), 0, wxBOTTOM, 4);
  // Row 0 takes bits 6 and 7 with the first candidate field, row 1 takes bits 8 and 9 with the
  // second.
  for (int k = 0; k < 2; k++) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(option(6 + 2 * k), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    row->Add(option(7 + 2 * k), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    row->Add(number(ID_NAV_CAND1 + k), 0, wxALIGN_CENTER_VERTICAL);
    cands->Add(row, 0, wxBOTTOM, 2);
  }
  select->Add(cands, 0, wxALL, 8);
  auto* results = new wxBoxSizer(wxVERTICAL);
  results->Add(option(20));
  results->Add(option(19));
  results->Add(option(10));
  results->Add(option(11));
  results->Add(option(14));
  select->Add(results, 0, wxALL, 8);
  page->Add(select);

  // Lower: the retrace limits and choices.
  auto* retrace = new wxBoxSizer(wxHORIZONTAL);
  auto* rlimits = new wxBoxSizer(wxVERTICAL);
  rlimits->Add(new wxStaticText(panel, wxID_ANY, "Retrace Time Limits"), 0, wxBOTTOM, 4);
  limit_row(rlimits, 3, ID_NAV_RETRACE_TIME);
  limit_row(rlimits, 4, ID_NAV_RETRACE_LENGTH);
  limit_row(rlimits, 5, ID_NAV_RETRACE_SIZE);
  retrace->Add(rlimits, 0, wxALL, 8);
  m_retrace_order = new wxRadioBox(panel, ID_NAV_RETRACE_ORDER, "Order:", wxDefaultPosition, wxDefaultSize,
                                   RETRACE_MODES, MODE_CHOICES, 1, wxRA_SPECIFY_COLS);
  retrace->Add(m_retrace_order, 0, wxALL, 8);
  m_retrace_nodes = new wxRadioBox(panel, ID_NAV_RETRACE_NODES, "Retrace:", wxDefaultPosition, wxDefaultSize,
                                   RETRACE_MODES, NODE_CHOICES, 1, wxRA_SPECIFY_COLS);
  retrace->Add(m_retrace_nodes, 0, wxALL, 8);
  page->Add(retrace);

  // Bottom: the trace criteria, Retrace and Exit.
  auto* bottom = new wxBoxSizer(wxHORIZONTAL);
  auto* criteria = new wxBoxSizer(wxVERTICAL);
  for (int k = 0; k < 3; k++) {
    // wxRB_GROUP on the first button opens the group and the next two join it, so choosing one
    // clears the others.
    m_radio[k] = new wxRadioButton(panel, ID_NAV_OPTION, option_label(NAV_RADIO_BITS[k]), wxDefaultPosition,
                                   wxDefaultSize, k == 0 ? wxRB_GROUP : 0);
    criteria->Add(m_radio[k], 0, wxBOTTOM, 2);
  }
  bottom->Add(criteria, 0, wxALL, 8);
  bottom->Add(new wxButton(panel, ID_NAV_RETRACE, "Retrace"), 0, wxALIGN_BOTTOM | wxALL, 8);
  bottom->AddStretchSpacer();
  bottom->Add(new wxButton(panel, ID_NAV_EXIT, "Exit"), 0, wxALIGN_BOTTOM | wxALL, 8);
  page->Add(bottom, 0, wxEXPAND);

  panel->SetSizer(page);
  auto* scrolled = new wxBoxSizer(wxVERTICAL);
  scrolled->Add(panel, 1, wxEXPAND);
  scroller->SetSizer(scrolled);
  scroller->SetScrollRate(10, 10);
  auto* frame_sizer = new wxBoxSizer(wxVERTICAL);
  frame_sizer->Add(scroller, 1, wxEXPAND);
  SetSizer(frame_sizer);
  FitIntoWorkArea(page->GetMinSize());
  // Needs every control in place, since it writes to all of them. Events are let through only
  // after it.
  navigator_refresh_controls();
  Refresh();
  g_navigator_ready = 1;
}

// Gives the window the size of its whole layout, or as much of it as the work area holds. With a
// layout of 700 by 900, room for 1000 by 770 and a bar of 16, the client area becomes 716 by 770.
void D_POP6::FitIntoWorkArea(const wxSize& whole) {
  // Sized once in full so that the difference between frame and client size below gives the
  // border.
  SetClientSize(whole);
  wxRect area = work_area_of(this);
  wxSize border = GetSize() - GetClientSize();
  wxSize room(area.width - border.x, area.height - border.y), client = whole;
  // GetMetric returns -1 where the platform does not know the value, hence the minimum of 16.
  int bar = std::max(wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this), 16);
  if (client.y > room.y) client = wxSize(client.x + bar, room.y);
  // Tested after the height, because a vertical bar may just have made the window too wide. The
  // horizontal bar adds height in turn, but not beyond the room.
  if (client.x > room.x) client = wxSize(room.x, std::min(client.y + bar, room.y));
  SetClientSize(client);
  move_into_work_area(this);
}

// Fills the controls from the current parameters. The lock is held only for the copy, and the
// controls are then set from that copy.
void navigator_refresh_controls() {
  D_POP6* w = g_navigator_window;
  if (!w) return;
  ChaosParams p;
  int chaos_flag;
  {
    GuiEngineLock lock;
    // Instead of waiting, the refresh is put off and runs again from the top, so a window closed
    // in the meantime is noticed by the null test.
    if (!lock) return run_with_engine(navigator_refresh_controls);   // after the search
    p = g_chaos_params;
    chaos_flag = g_chaos_flag;
  }
  // The setters used here send no command events, so a refresh is not written back as an edit. The
  // mask with 3 keeps the index within the four choices.
  w->m_order->SetSelection(chaos_flag & 3);
  w->m_retrace_order->SetSelection(p.truth_choice & 3);
  w->m_retrace_nodes->SetSelection(p.trace_mode & 3);
  // Every bit below NAV_OPTION_BITS needs its box here; CreateControls makes those for bits 0 to
  // 20.
  for (int bit = 0; bit < NAV_OPTION_BITS; bit++)
    if (bit != 12) w->m_option[bit]->SetValue((p.options >> bit) & 1);
  w->m_option[12]->SetValue(chaos_flag & CHAOS_FLAG_USE_MARKS);
  for (int k = 0; k < 3; k++) w->m_radio[k]->SetValue((p.options >> NAV_RADIO_BITS[k]) & 1);
  w->m_start->m_set = p.start_set;
  w->m_end->m_set = p.end_set;
  rewrite_field(w->m_start, set_name(p.start_set).s);
  rewrite_field(w->m_end, set_name(p.end_set).s);
  for (int id = ID_NAV_TIME; id <= ID_NAV_CAND2; id++) {
    // Remembered as the value to fall back on when a later entry is refused.
    w->m_shown[id - ID_NAV_TIME] = number_param(p, id);
    rewrite_field(w->m_number[id - ID_NAV_TIME], field_text(id, w->m_shown[id - ID_NAV_TIME]));
  }
}

void D_POP6::StartSubCommand(int command) {
  if (g_stop == 0) {
    request_stop();   // a press while a command runs asks it to stop
    return;
  }
  // The command is stored before g_job, which asks for it to be run.
  g_chaos_cmd = command;
  g_job = JOB_CHAOS;
}

// Runs at each keystroke, so intermediate values are stored too: typing 345 into a candidate field
// stores -3, then 999, then 193. A good entry leaves the text alone, so the user can go on typing.
void D_POP6::TakeNumberField(int id) {
  wxTextCtrl* field = m_number[id - ID_NAV_TIME];
  wxString text = field->GetValue();
  if (text.empty()) return;   // a field being retyped
  NavigatorEntry e = parse_navigator_field(id, text.utf8_str());
  long& shown = m_shown[id - ID_NAV_TIME];
  if (e.ok) {
    long value = e.value;
    shown = value;
    hand_over_write([id, value] { store_param(g_chaos_params, id, value); });
    return;
  }
  log_printf(3, "Navigator: %s refused (%s)\n", (const char*)text.utf8_str(), e.reason.c_str());
  // Puts the last good value back: typing 201 as a length limit stores 2, then 20, and at the
  // third key the field returns to 20.
  rewrite_field(field, field_text(id, shown));
}

void D_POP6::OnCommand(wxCommandEvent& event) {
  if (!g_navigator_ready) return;
  // Whatever the command, the Solve button first goes back to its plain look; only the start of a
  // solve below turns it into "Save".
  m_solve->SetLabel("Solve");
  m_solve->SetBackgroundColour(window_colour());
  int id = event.GetId();
  switch (id) {
    case ID_NAV_SCAN_TRACE: StartSubCommand(1); break;
    case ID_NAV_RETRACE: StartSubCommand(2); break;
    case ID_NAV_TRACE_RETRACE: StartSubCommand(3); break;
    case ID_NAV_T_MARKS: StartSubCommand(5); break;
    case ID_NAV_SOLVE:
      // One button with three uses: while a command runs it asks for a stop, with g_chaos_cmd at 8
      // it moves that to 9 without raising a new job, and otherwise it starts command 7.
      if (g_stop == 0) {
        request_stop();
      } else if (g_chaos_cmd == 8) {
        g_chaos_cmd = 9;
      } else {
        m_solve->SetLabel("Save");
        m_solve->SetBackgroundColour(SAVE_COLOUR);
        g_chaos_cmd = 7;
        g_job = JOB_CHAOS;
      }
      break;
    case ID_NAV_EXIT:
      // Lowered before the close, so that refresh_navigator_window leaves the window alone from
      // here on, even while it still exists.
      g_navigator_open = 0;
      Close();
      break;
    case ID_NAV_ORDER:
    case ID_NAV_USE_MARKS: {
      // Order and mark box share one word, so a change of either writes both: "Mode 2" with marks
      // on gives 2 + CHAOS_FLAG_USE_MARKS.
      int flag = m_order->GetSelection() + (m_option[12]->GetValue() ? CHAOS_FLAG_USE_MARKS : 0);
      hand_over_write([flag] { g_chaos_flag = flag; });
      break;
    }
    case ID_NAV_RETRACE_ORDER: {
      u8 choice = (u8)m_retrace_order->GetSelection();
      hand_over_write([choice] { g_chaos_params.truth_choice = choice; });
      break;
    }
    case ID_NAV_RETRACE_NODES: {
      u8 mode = (u8)m_retrace_nodes->GetSelection();
      hand_over_write([mode] { g_chaos_params.trace_mode = mode; });
      break;
    }
    case ID_NAV_OPTION: {
      // Built up from 0 out of all the controls: boxes 0 and 2 give 5, plus the bit of the chosen
      // radio button.
      u32 options = 0;
      for (int bit = 0; bit < NAV_OPTION_BITS; bit++)
        if (bit != 12 && m_option[bit]->GetValue()) options |= 1u << bit;
      for (int k = 0; k < 3; k++)
        if (m_radio[k]->GetValue()) options |= 1u << NAV_RADIO_BITS[k];
      hand_over_write([options] { g_chaos_params.options = options; });
      break;
    }
    default:
      // The range test matters because TakeNumberField uses the id as an index without checking
      // it.
      if (id >= ID_NAV_TIME && id <= ID_NAV_CAND2) TakeNumberField(id);
      break;
  }
}

// Keeps to one navigator: an open one is raised. A new one registers itself in its constructor and
// belongs to the main frame, its parent, so the pointer need not be kept here.
void open_dialog_box() {
  if (g_navigator_window) {
    g_navigator_window->Raise();
    return;
  }
  auto* w = new D_POP6(g_main_frame, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                       wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX, "dialogBox");
  w->Show();
}

void refresh_navigator_window() {
  // Both are tested, since the open flag goes down at Exit while the pointer stays set until the
  // window is destroyed.
  if (!g_navigator_open || !g_navigator_window) return;
  navigator_refresh_controls();
  g_navigator_window->Refresh();
}
