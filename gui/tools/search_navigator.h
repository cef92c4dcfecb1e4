// The search navigator: edits the parameters of the Chaos search (limits, candidate selectors,
// search range, retrace choices and option bits) and starts its sub-commands on the worker. At
// most one exists; it lives until "Exit" or the close box.
#pragma once
#include <wx/radiobox.h>
#include <wx/wx.h>

#include <string>

#include "engine/core_types.h"

enum NavigatorIds {
  ID_NAV_RETRACE = 2000,
  ID_NAV_SCAN_TRACE = 2001,
  ID_NAV_TRACE_RETRACE = 2002,
  ID_NAV_T_MARKS = 2003,
  ID_NAV_SOLVE = 2004,
  ID_NAV_EXIT = 2005,
  ID_NAV_ORDER = 2006,
  ID_NAV_USE_MARKS = 2007,
  ID_NAV_RETRACE_ORDER = 2008,
  ID_NAV_RETRACE_NODES = 2009,
  ID_NAV_UNUSED = 2010,
  ID_NAV_OPTION = 2011,        // every option check box and the three radio buttons
  ID_NAV_START_SET = 2012,
  ID_NAV_END_SET = 2013,
  ID_NAV_TIME = 2014,          // the number fields, 2014-2021
  ID_NAV_LENGTH,
  ID_NAV_SIZE,
  ID_NAV_RETRACE_TIME,
  ID_NAV_RETRACE_LENGTH,
  ID_NAV_RETRACE_SIZE,
  ID_NAV_CAND1,
  ID_NAV_CAND2,
};

constexpr int NAV_OPTION_BITS = 21;   // check boxes of option bits 0-20 (bit 12 is "Use Marks")
constexpr int NAV_RADIO_BITS[3] = {28, 29, 30};
constexpr int NAV_NUMBER_FIELDS = 8;

extern int g_navigator_open;    // 1 while the navigator exists
extern int g_navigator_ready;   // 1 once its controls are made

// A set field (Start, End): a typed set name is taken when the field loses the focus.
class PTextCtrl : public wxTextCtrl {
 public:
  using wxTextCtrl::wxTextCtrl;
  void OnKillFocus(wxFocusEvent& event);
  int m_set = -1;   // the set the field last showed or took (the search may not have it yet)

 private:
  wxDECLARE_EVENT_TABLE();
};

class D_POP6 : public wxFrame {
 public:
  D_POP6(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
         const wxSize& size = wxDefaultSize, long style = wxDEFAULT_FRAME_STYLE, const wxString& name = "dialogBox");
  ~D_POP6() override;
  void CreateControls();
  // The window at the layout's whole size where the screen's work area has room, else at what
  // fits, scrolled.
  void FitIntoWorkArea(const wxSize& whole);
  void MarkOpen() {}
  void CentreWindow() { Centre(wxBOTH); }
  void OnCommand(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event) { event.Skip(); }
  void OnLeftDown(wxMouseEvent& event) { event.Skip(); }

  wxCheckBox* m_option[NAV_OPTION_BITS] = {};   // by option bit; [12] is the "Use Marks" box
  wxRadioButton* m_radio[3] = {};
  wxRadioBox* m_order = nullptr;
  wxRadioBox* m_retrace_order = nullptr;
  wxRadioBox* m_retrace_nodes = nullptr;
  wxTextCtrl* m_number[NAV_NUMBER_FIELDS] = {};  // ids 2014-2021
  long m_shown[NAV_NUMBER_FIELDS] = {};           // what each field last showed or took
  PTextCtrl* m_start = nullptr;
  PTextCtrl* m_end = nullptr;
  wxButton* m_solve = nullptr;

 private:
  void StartSubCommand(int command);
  void TakeNumberField(int id);
  wxDECLARE_EVENT_TABLE();
};

extern D_POP6* g_navigator_window;

// Writes every parameter into its control, without reading any field back.
void navigator_refresh_controls();

// What a number field's text stands for: the value to store, or the refusal's reason (the value
// then stays as it was). Candidate fields take three figures row, column, digit (1-9 each), one
// figure for a digit alone (stored -digit), 10 to 110 for no candidate (999).
struct NavigatorEntry {
  bool ok;
  long value;
  std::string reason;
};
NavigatorEntry parse_navigator_field(int id, const char* text);
// The text a candidate field shows for a selector.
std::string candidate_field_text(int selector);

// Makes the navigator on the main frame, or raises it when it is open.
void open_dialog_box();
// When the navigator is open: its controls anew from the parameters.
void refresh_navigator_window();
