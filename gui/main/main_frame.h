// The main frame: the one top-level window with the picture panel, the puzzle list and the
// status bar, laid out by one of eight fixed screen layouts. It runs the menus' accelerators,
// posts the view keys to the worker and asks before it closes on unsaved changes.
#pragma once
#include <wx/wx.h>

constexpr int PUZZLE_LIST_ID = 194;
constexpr int MENU_EXIT_ID = 5006;
constexpr int TITLE_LEN = 520;   // room for the composed window title
// A window manager offers its maximise action only to a window it may resize: the frame is
// resizable for it, and holds the layout's size itself (hold_layout_size).
constexpr long MAIN_FRAME_STYLE =
    wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxCLOSE_BOX | wxRESIZE_BORDER | wxWANTS_CHARS;

// g_layout_flags bits.
constexpr int LAYOUT_DONE = 0x1;       // a first layout was done
constexpr int LAYOUT_AFTER_ICON = 0x2; // lay out again at the next size event (after minimising)
constexpr int LAYOUT_RUNNING = 0x4;

class QelFrame : public wxFrame {
 public:
  QelFrame(wxWindow* parent, const wxString& title, const wxPoint& position, const wxSize& size, long style);
  ~QelFrame() override;

  // The frame's keyboard focus is the picture panel itself, never one of its controls.
  void SetFocus() override;

  void OnClose(wxCloseEvent& event);
  void OnMenuExit(wxCommandEvent& event);
  void OnKey(wxKeyEvent& event);
  void OnIconize(wxIconizeEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnMove(wxMoveEvent& event);
  void OnMaximize(wxMaximizeEvent& event);
  // Menu commands go to one of the two dispatchers or to the window openers.
  void OnMenuSelected(wxCommandEvent& event);
  void OnMenuCommand(wxCommandEvent& event);
  void OnSettingCommand(wxCommandEvent& event);
  // One status field while a menu of the menu bar is open, the layout's fields again after.
  void OnMenuOpen(wxMenuEvent& event);
  void OnMenuClose(wxMenuEvent& event);

 private:
  wxDECLARE_EVENT_TABLE();
};

extern QelFrame* g_main_frame;
extern wxStatusBar* g_status_bar;
extern wxComboBox* g_puzzle_combo;
extern int g_status_fields;     // 3 in the full layout, 2 in the compact one
extern int g_layout_flags;
extern int g_close_confirmed;   // set by the Exit item so that closing does not ask again

// The GUI-thread body of layout_main_window.
void lay_out_main_window(int first);
// Gives the frame the layout's size (g_layout_width x g_layout_height) and lets the window
// manager make it only a little wider, which is what it needs to offer its maximise action.
void hold_layout_size();
// Status texts 0-2 into the status bar's fields (text 1 is skipped with two fields).
// Copies the path label for the status bar (while the worker waits for its picture).
void keep_path_label();
void refresh_status_bar();
// The status fields of the current layout (three, or two when compact), refilled.
void restore_status_fields();
// Checks, unchecks or enables a menu item of the frame when an item with that id exists.
void set_menu_item_checked(int id, bool checked);
void set_menu_item_enabled(int id, bool enabled);

// "%s v%d.%02d%s %s/%s - puzzle %d" (" <in buffer>" for index -1) into out, cut to size.
void format_frame_title(char* out, int size, const char* directory, const char* file, int index);
// The engine's code of a key: wx codes of Home and the arrows as the engine numbers them, then
// every code from 300 up but the four arrows (316-319) becomes 0.
int posted_key_code(int wx_key_code);
// The chain recorder's code of a key event: a printable character as typed, else as posted.
int chain_key_code(const wxKeyEvent& event);
// The recorder's handling of a key while it is on; false when it does not take it (also while a
// search runs).
bool take_chain_key(const wxKeyEvent& event);
