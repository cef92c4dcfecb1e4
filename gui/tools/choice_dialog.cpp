/*
 * Shows a modal choice whose texts and button states are fixed while the dialog is constructed.
 * The constructor calls CreateControls, which reads g_choice_arg, so that word must be set before
 * the object exists. A button handler then ends the modal loop, and its number comes back through
 * ShowModal to the caller.
 */
#include "gui/tools/choice_dialog.h"

#include <algorithm>

#include "gui/main/engine_access.h"
#include "gui/main/gui_channel.h"
#include "gui/main/main_frame.h"
#include "gui/main/menu_state.h"
#include "solver/grid_eval.h"

int g_choice_arg;

namespace {

struct ChoiceTexts {
  const char* title;
  const char* message;
  const char* button[3];
};

// Indexed by mode, so the order of the rows matters; row 0 is the fallback.
const ChoiceTexts CHOICE_TEXTS[] = {
    {"", "The end of time .. ", {"No where", "No way", "No Time"}},
    {"MORVA Game .... ", "You have won the game! .. ", {"New Game", "Replay Game", "Do Nothing"}},
    {"MORVA Game .... ", "The game has failed .. ", {"New Game", "Replay Game", "Undo Move"}},
    {"Monte Carlo", "End Monte Carlo  .. ", {"Return", "Solve Again", "Save Solution"}},
    {"", "Return to Edit Buffer .. ", {"Return Logic", "Return Only", "Don't Return"}},
};

// Modes outside 1 to 4 take row 0, so 5 and -1 both do; a new row needs this bound raised too.
const ChoiceTexts& texts_of_mode(int mode) { return CHOICE_TEXTS[mode >= 1 && mode <= 4 ? mode : 0]; }

}  // namespace

wxBEGIN_EVENT_TABLE(D_POP8, wxDialog)
  EVT_CLOSE(D_POP8::OnClose)
  EVT_BUTTON(ID_CHOICE_BUTTON1, D_POP8::OnButton1)
  EVT_BUTTON(ID_CHOICE_BUTTON2, D_POP8::OnButton2)
  EVT_BUTTON(ID_CHOICE_BUTTON3, D_POP8::OnButton3)
wxEND_EVENT_TABLE()

D_POP8::D_POP8(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
               long style, const wxString& name)
    : wxDialog(parent, id, title, pos, size == wxDefaultSize ? wxSize(CHOICE_WIDTH, CHOICE_HEIGHT) : size, style,
               name) {
  CreateControls();
  CentreWindow();
}

// The message above a row of up to three buttons; the Windows layout (message at 20,20, buttons
// 90 wide at x 25, 125 and 225) becomes a sizer so every text stays whole under GTK's fonts.
void D_POP8::CreateControls() {
  const ChoiceTexts& t = texts_of_mode(g_choice_arg);
  SetTitle(t.title);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(new wxStaticText(this, wxID_ANY, t.message), 0, wxLEFT | wxRIGHT | wxTOP, 20);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  for (int i = 0; i < 3; i++) {
    // An empty label makes no button and leaves its m_button entry null.
    if (!t.button[i][0]) continue;
    // The ids are consecutive: i = 2 gives ID_CHOICE_BUTTON3, whose handler returns 3.
    m_button[i] = new wxButton(this, ID_CHOICE_BUTTON1 + i, t.button[i]);
    m_button[i]->SetMinSize(wxSize(std::max(90, m_button[i]->GetBestSize().x), -1));
    row->Add(m_button[i], 0, wxRIGHT, 10);
  }
  // A new game needs the solution of the current grid.
  bool known;
  {
    GuiEngineLock held;
    // Without the lock the engine's live word is not read; the menu state's copy decides instead.
    known = (held ? g_solution_known : applied_menu_state_words().solution_known) != 0;
  }
  if (g_choice_arg == 1 && !known) m_button[0]->Disable();
  column->Add(row, 0, wxALL, 15);
  SetSizer(column);
  wxSize best = column->ComputeFittingClientSize(this);
  // Only ever enlarges: a 340 by 120 client area with a best size of 400 by 100 becomes 400 by
  // 120.
  SetClientSize(wxSize(std::max(best.x, GetClientSize().x), std::max(best.y, GetClientSize().y)));
  Layout();
  Refresh();
}

int choice_dialog_with_mode(int mode) {
  g_choice_arg = mode;
  g_message_reply = 0;
  D_POP8 box(nullptr, wxID_ANY, "");
  return box.ShowModal();
}

// Unlike choice_dialog_with_mode, this leaves g_message_reply as it was.
int choice_dialog_on_frame() {
  D_POP8 box(g_main_frame, wxID_ANY, "");
  return box.ShowModal();
}
