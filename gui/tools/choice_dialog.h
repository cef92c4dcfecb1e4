// The choice dialog: one line of message and up to three buttons, run modally; its result is the
// button pressed (1, 2 or 3), or the toolkit's cancel value when the close box ends it. The mode
// word picks the texts: 1 a won game, 2 a failed game, 3 the end of a Monte Carlo run, 4 the
// return of a logic to the edit buffer, anything else a placeholder set.
#pragma once
#include <wx/wx.h>

enum ChoiceDialogIds { ID_CHOICE_BUTTON1 = 0x7000, ID_CHOICE_BUTTON2, ID_CHOICE_BUTTON3 };

constexpr int CHOICE_WIDTH = 340, CHOICE_HEIGHT = 120;

extern int g_choice_arg;   // the mode of the next choice dialog

class D_POP8 : public wxDialog {
 public:
  D_POP8(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
         const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE,
         const wxString& name = "dialogBox");
  void CreateControls();
  void CentreWindow() { Centre(wxBOTH); }
  void OnButton1(wxCommandEvent&) { EndModal(1); }
  void OnButton2(wxCommandEvent&) { EndModal(2); }
  void OnButton3(wxCommandEvent&) { EndModal(3); }
  void OnClose(wxCloseEvent& event) { event.Skip(); }

  wxButton* m_button[3] = {};

 private:
  wxDECLARE_EVENT_TABLE();
};

// The dialog without a parent in the given mode (g_message_reply cleared first); its result.
int choice_dialog_with_mode(int mode);
// The dialog on the main frame in the mode g_choice_arg holds; its result.
int choice_dialog_on_frame();
