// The application: start-up in its fixed order (home directory, settings, the home's
// sub-directories, the default puzzle file, the main frame, the worker), the start-up errors,
// and the way out (the settings files are written when the application object goes).
#pragma once
#include <wx/wx.h>

#include <atomic>

#include "files/home_dir.h"

// Start-up failures, the index into the texts of startup_message.
enum StartupError {
  STARTUP_HOME,          // no home directory, or no settings file in it
  STARTUP_PUZZLE_DIR,
  STARTUP_LIBRARY_DIR,
  STARTUP_BITMAP_DIR,
  STARTUP_FONT_DIR,
  STARTUP_DEFAULT_FILE,  // "morvan.sud" missing and not made from the template
  STARTUP_WORKER,        // the worker thread did not start
  STARTUP_SETTINGS_KIND, // "morva.dfs" is there but no regular file (a FIFO, a directory)
  STARTUP_ERRORS
};
constexpr int STARTUP_OK = -1;

extern char g_library_root[FILE_PATH_LEN];      // the home's "library", root of the explorer
extern char g_home_puzzle_dir[FILE_PATH_LEN];   // the home's "puzzle", never changed after start-up
extern wxFont g_label_font;                     // 8 point, the panel's labels
extern int g_window_colour;                     // 0x00BBGGRR: the windows' face colour
extern wxBitmap g_menu_icons[5];
extern std::atomic<int> g_wx_asserts;           // toolkit asserts seen (each one is logged)

wxColour window_colour();

class MyApp : public wxApp {
 public:
  ~MyApp() override;
  bool OnInit() override;
  int OnExit() override;

  void OnKey(wxKeyEvent& event);
  void OnMouseWheel(wxMouseEvent& event);

  // The executable the home directory is taken from; empty: this program's own.
  wxString m_exe_path;

 private:
  wxDECLARE_EVENT_TABLE();
};

// The toolkit's application object as the program's own.
MyApp* get_app();

// Pushed onto the frame: activation gives the frame the keyboard focus.
class QelFrameEvt2 : public wxEvtHandler {
 public:
  explicit QelFrameEvt2(MyApp* app) : m_app(app) {}
  void OnActivate(wxActivateEvent& event);
  void OnSetFocus(wxFocusEvent& event);

 private:
  MyApp* m_app;
  wxDECLARE_EVENT_TABLE();
};

// Start-up steps 1 to 8: the executable's directory becomes the home and current directory,
// the settings are read, the sub-directories checked and the default puzzle file made when it is
// missing; argument (may be null) is kept as the command-line argument. STARTUP_OK, or the
// failure.
int check_home(const char* exe_path, const char* argument);
// The text of a start-up failure, with the home directory in it.
wxString startup_message(int index);
// A "Startup Error" box with the failure's text.
void show_startup_error(int index);
// The stored frame position limited to the screen: at least 0, at most the size minus 40.
wxPoint frame_position_on_screen(int x, int y, int screen_width, int screen_height);
// Unchecks 132, 133 and 202, checks 146, disables 180, 170 and 156: ids without an item are
// skipped.
void apply_startup_menu_marks(wxMenuBar* bar);
// 0 after a start-up failure, else the toolkit's result.
int program_exit_code(int toolkit_result);
// Toolkit asserts are logged (and counted) instead of opening a box.
void install_assert_handler();
