// The grid's context menu: a right click on the grid opens a popup built for the clicked cell or
// candidate and for the selection. The cell menu sets or removes digits, adds candidates and
// marks cells with colours; the candidate menu clears, marks and assigns candidates, adds or
// removes truths and links at the candidate, edits the virtual set and the AUR corners and
// clears the logic. The commands are the renderer's cell and candidate commands and the set
// edits of the logic editor; each takes the engine exclusion while it runs.
//
// GTK gives a menu no key or mouse events of its own, so the key and mouse bindings of SxMenu
// never fire there; owner-drawn items keep their icon and label on the menu's own background,
// and the hatch items show a swatch of their colour as their picture.
#pragma once
#include <wx/menu.h>

class SxMenu : public wxMenu {
 public:
  explicit SxMenu(const wxString& title = wxEmptyString, long style = 0) : wxMenu(title, style) {}

  // Runs the chosen item, then clears the selections.
  void OnMenuCommand(wxCommandEvent& event);
  // Logs "MenuM butdown\n" (purple) and lets the event go on.
  void OnMouse(wxMouseEvent& event);
  // Hands the key to the main frame's key handler.
  void OnKey(wxKeyEvent& event);

 private:
  wxDECLARE_EVENT_TABLE();
};

// Item ids of the popup.
constexpr int CM_SUBMENU_ID = 18;         // "Set Digit", "Add Candidate", "Remove Given"
constexpr int CM_TRUTH_ID = 19, CM_LINK_ID = 20, CM_PLANE_ID = 21;
constexpr int CM_BASE_SET_ID = 246;       // 246-250 Base Set, 251-255 Cover set
constexpr int CM_PLANE_SET_ID = 266;      // 266-269
constexpr int CM_CLEAR_CANDIDATE = 278, CM_CLEAR_CANDIDATES = 279, CM_CLEAR_ELIMINATIONS = 280;
constexpr int CM_TOGGLE_VSET = 282, CM_CLEAR_VSET = 283, CM_TOGGLE_MARKS = 284, CM_TOGGLE_AUR = 285;
constexpr int CM_CLEAR_AURS = 286, CM_BUILD_VSET = 287, CM_SET_CANDIDATE = 288;
constexpr int CM_UNMARK_CELLS = 289, CM_UNMARK_COLOUR = 290, CM_CLEAR_LOGIC = 301;
constexpr int CM_MARK_CELL = 302;         // 302-306, colours 1-5
constexpr int CM_HATCH = 403;             // 403-407, colours 1-5
constexpr int CM_SET_DIGIT = 535;         // 535-543, digits 1-9
constexpr int CM_ADD_DIGIT = 556;         // 556-564, digits 1-9
constexpr int CM_HATCH_COLOURS = 5;       // hatch and "Mark Cell" colours offered

// The popup while it is open, else null.
extern SxMenu* g_context_menu;

// Builds the menu for the candidate under the pointer (its state byte, 0 when the candidates are
// hidden) from the cursor, the hovered cell's digit mask, the selections and the mode words.
// Takes the engine exclusion while it reads them. The caller owns the menu.
SxMenu* build_grid_context_menu(int state);
// Where the popup opens, in the main frame's client pixels.
wxPoint grid_context_menu_position();
// Builds the menu and pops it up on the main frame; returns when it has closed. Refused while
// the main frame closes.
void show_grid_context_menu(wxWindow* panel, int state);
// While the main frame closes no menu opens, and the one waiting for the double-click interval is
// dropped; a close called off ends the refusal.
void refuse_grid_menus(bool refused);
