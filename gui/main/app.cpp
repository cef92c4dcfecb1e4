/*
 * Brings the program up and takes it down around the toolkit's event loop. OnInit has check_home
 * prepare the directories and settings, then builds the frame and its controls, and starts the
 * worker last, when what it draws for exists. A failure in either part shows one message box and
 * sets s_startup_failed, which later decides both the exit code and whether the destructor writes
 * the settings. Between start and exit the handlers here only route keys, wheel turns and
 * activation to the chain recorder, the panel and the frame.
 */
#include "gui/main/app.h"
#include "solver/chain_recorder.h"

#include <wx/cshelp.h>
#include <wx/imaggif.h>
#include <wx/imagpng.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/requests.h"
#include "engine/window_ops.h"
#include "engine/window_words.h"
#include "engine/worker_thread.h"
#include "files/puzzle_file.h"
#include "files/settings.h"
#include "gui/main/colours_and_help.h"
#include "gui/main/command_requests.h"
#include "gui/main/display_check.h"
#include "gui/main/frame_place.h"
#include "gui/main/log_window.h"
#include "gui/main/main_frame.h"
#include "gui/main/menu_bar.h"
#include "gui/main/picture_panel.h"
#include "gui/main/toolbar.h"

char g_library_root[FILE_PATH_LEN];
char g_home_puzzle_dir[FILE_PATH_LEN];
wxFont g_label_font;
int g_window_colour = 0xF0F0F0;
wxBitmap g_menu_icons[5];
// Atomic because the assert handler can run on more than one thread.
std::atomic<int> g_wx_asserts{0};

// Set by OnInit on both of its failure paths; program_exit_code and the destructor read it after
// OnInit has returned.
static bool s_startup_failed;

// clang-format off
wxBEGIN_EVENT_TABLE(MyApp, wxApp)
  EVT_KEY_DOWN(MyApp::OnKey)
  EVT_KEY_UP(MyApp::OnKey)
  EVT_MOUSEWHEEL(MyApp::OnMouseWheel)
wxEND_EVENT_TABLE()

wxBEGIN_EVENT_TABLE(QelFrameEvt2, wxEvtHandler)
  EVT_ACTIVATE(QelFrameEvt2::OnActivate)
  EVT_SET_FOCUS(QelFrameEvt2::OnSetFocus)
wxEND_EVENT_TABLE()
// clang-format on

wxColour window_colour() {
  // Red is the low byte: 0x102030 gives red 0x30, green 0x20, blue 0x10.
  return wxColour(g_window_colour & 0xFF, (g_window_colour >> 8) & 0xFF, (g_window_colour >> 16) & 0xFF);
}

static bool is_directory(const char* path) {
  std::error_code ignored;
  return std::filesystem::is_directory(path, ignored);
}

// On success out holds the joined path, so a check can fill a global such as g_library_root in the
// same step.
static bool joined_directory_exists(char* out, const char* name) {
  return join_path(out, FILE_PATH_LEN, g_home_dir, name) && is_directory(out);
}

// True when the home holds something named like the settings file that is no regular file
// (after links): a FIFO, a directory, a device.
static bool settings_file_not_regular() {
  char path[FILE_PATH_LEN];
  if (!join_path(path, sizeof path, g_home_dir, "morva.dfs")) return false;
  std::error_code ignored;
  // status follows links, so a dangling link counts as not there and the plain home error is
  // reported.
  std::filesystem::file_status st = std::filesystem::status(path, ignored);
  return std::filesystem::exists(st) && !std::filesystem::is_regular_file(st);
}

// The lines logged while the default puzzle file could not be made at start.
static std::string s_default_file_reason;

// Compare the result with STARTUP_OK, not with zero: STARTUP_HOME is 0 and STARTUP_OK is -1. The
// first failure ends the checks, so later paths stay unset.
int check_home(const char* exe_path, const char* argument) {
  std::error_code failed;
  std::filesystem::path exe = std::filesystem::weakly_canonical(exe_path ? exe_path : "", failed);
  std::string home = exe.parent_path().string();
  // The change of directory is what lets relative names such as "bitmaps/m_lib.ico" be found
  // later.
  if (failed || home.empty() || !is_directory(home.c_str()) || chdir(home.c_str()) != 0) return STARTUP_HOME;
  if (!init_home_paths(home.c_str())) return STARTUP_HOME;
  if (!load_settings_files()) return settings_file_not_regular() ? STARTUP_SETTINGS_KIND : STARTUP_HOME;
  note_loaded_browser_setting();
  char dir[FILE_PATH_LEN];
  if (!joined_directory_exists(dir, "puzzle")) return STARTUP_PUZZLE_DIR;
  if (!joined_directory_exists(g_library_root, "library")) return STARTUP_LIBRARY_DIR;
  // The same join already fitted into dir, a buffer of the same size, so its result is not tested
  // again.
  join_path(g_home_puzzle_dir, FILE_PATH_LEN, g_home_dir, "puzzle");
  if (!joined_directory_exists(dir, "bitmaps")) return STARTUP_BITMAP_DIR;
  if (!joined_directory_exists(dir, "gfonts")) return STARTUP_FONT_DIR;
  char file[FILE_PATH_LEN];
  std::error_code ignored;
  if (!join_path(file, sizeof file, g_puzzle_dir, "morvan.sud")) return STARTUP_DEFAULT_FILE;
  if (!std::filesystem::exists(file, ignored)) {
    // The reason it cannot be made goes into the box too: no log window shows before it.
    s_default_file_reason.clear();
    copy_log_lines_to(&s_default_file_reason);
    int made = create_default_puzzle_file(g_puzzle_dir);
    // Stops the copying before the result is tested, so that on neither outcome do later log lines
    // reach the start-up reason.
    copy_log_lines_to(nullptr);
    if (!made) return STARTUP_DEFAULT_FILE;
    g_new_puzzle_file = 1;
  }
  // An argument longer than g_cmd_arg is cut to fit; without one g_cmd_arg keeps its value.
  if (argument) snprintf(g_cmd_arg, sizeof g_cmd_arg, "%s", argument);
  return STARTUP_OK;
}

wxString startup_message(int index) {
  wxString home(g_home_dir, wxConvFile);
  switch (index) {
    case STARTUP_HOME: return "Error:Can't find the Morva home directory.";
    case STARTUP_SETTINGS_KIND:
      return "Error:Can't find the Morva home directory.\nThe settings file [" + home +
             "/morva.dfs] is not a regular file.";
    case STARTUP_PUZZLE_DIR: return "Error:Can't find the Morva puzzle directory, [" + home + "/puzzle].";
    case STARTUP_LIBRARY_DIR: return "Error:Can't find the Morva library directory, [" + home + "/library].";
    case STARTUP_BITMAP_DIR: return "Error:Can't find the Morva bitmap directory, [" + home + "/bitmaps].";
    case STARTUP_FONT_DIR: return "Error:Can't find the Morva font directory, [" + home + "/gfonts].";
    case STARTUP_DEFAULT_FILE: {
      wxString reason(s_default_file_reason.c_str(), wxConvFile);
      // Log lines end in a newline; trimming it keeps the box from ending in a blank line, and a
      // reason of only white space adds nothing.
      reason.Trim();
      return "Error:Can't find the Morva default puzzle file: [" + home + "/puzzle/morvan.sud]." +
             (reason.empty() ? wxString() : "\n" + reason);
    }
    // Takes STARTUP_WORKER and also any index without a case of its own.
    default: return "Error:Can't start the Morva worker thread.";
  }
}

void show_startup_error(int index) {
  wxMessageBox(startup_message(index), "Startup Error", wxOK | wxICON_INFORMATION, nullptr);
}

wxPoint frame_position_on_screen(int x, int y, int screen_width, int screen_height) {
  // The lower limit is applied last, so a screen narrower than 40 gives 0. With a width of 1920,
  // 3000 becomes 1880 and -5 becomes 0.
  x = std::max(0, std::min(x, screen_width - 40));
  y = std::max(0, std::min(y, screen_height - 40));
  return wxPoint(x, y);
}

void apply_startup_menu_marks(wxMenuBar* bar) {
  if (!bar) return;
  auto check = [bar](int id, bool on) {
    wxMenuItem* item = bar->FindItem(id);
    if (item && item->IsCheckable()) item->Check(on);
  };
  auto disable = [bar](int id) {
    if (wxMenuItem* item = bar->FindItem(id)) item->Enable(false);
  };
  for (int id : {132, 133, 202}) check(id, false);
  check(146, true);
  for (int id : {180, 170, 156}) disable(id);
}

int program_exit_code(int toolkit_result) { return s_startup_failed ? 0 : toolkit_result; }

static void log_toolkit_assert(const wxString& file, int line, const wxString& function, const wxString& condition,
                               const wxString& message) {
  g_wx_asserts++;
  char text[1024];
  snprintf(text, sizeof text, "wx assert %s:%d %s(): %s %s\n", (const char*)file.utf8_str(), line,
           (const char*)function.utf8_str(), (const char*)condition.utf8_str(), (const char*)message.utf8_str());
  fputs(text, stderr);
  // One flag per thread: an assert on another thread is still logged while this one is busy
  // logging.
  static thread_local bool inside;
  if (inside) return;   // an assert while logging one goes to stderr only
  inside = true;
  log_message(text, 3);
  inside = false;
}

void install_assert_handler() { wxSetAssertHandler(log_toolkit_assert); }

// The five menu icons, 16 x 16; a missing file leaves an empty bitmap.
static void load_menu_icons() {
  static const char* const files[5] = {"bitmaps/m_vuv.ico", "bitmaps/m_dead2.ico", "bitmaps/m_explor.ico",
                                       "bitmaps/m_lib.ico", "bitmaps/m_lib2.ico"};
  // Silences the toolkit's own messages about unreadable icons until this function returns.
  wxLogNull quiet;
  for (int i = 0; i < 5; i++) {
    std::error_code ignored;
    if (!std::filesystem::exists(files[i], ignored)) continue;
    wxIcon icon(files[i], wxBITMAP_TYPE_ICO);
    if (!icon.IsOk()) continue;
    wxBitmap bitmap(icon);
    g_menu_icons[i] = wxBitmap(bitmap.ConvertToImage().Rescale(16, 16));
  }
}

bool MyApp::OnInit() {
  close_display_check();   // the toolkit's own connection is set up by now
  install_assert_handler();
  ignore_frame_extents_of_hidden_windows();
  wxString exe = m_exe_path.empty() ? wxStandardPaths::Get().GetExecutablePath() : m_exe_path;
  // The converted strings are temporaries that live until this call ends; check_home copies the
  // argument, so no pointer outlives them.
  int failed = check_home(exe.fn_str(), argc > 1 ? (const char*)argv[1].mb_str(wxConvFile) : nullptr);
  if (failed != STARTUP_OK) {
    show_startup_error(failed);
    s_startup_failed = true;
    return false;
  }
  g_label_font = wxFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
  wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
  // Only sets the colours, so that window_colour() is right for the new frame; the call with true
  // further down paints the windows once they exist.
  set_colour_and_redraw(face, false);
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  if (!wxImage::FindHandler(wxBITMAP_TYPE_GIF)) wxImage::AddHandler(new wxGIFHandler);
  wxSize screen = wxGetDisplaySize();
  // The cast reads the stored values as signed 16-bit numbers: 65526 counts as -10 and is then
  // limited to 0.
  wxPoint at = frame_position_on_screen((i16)g_options.frame_x, (i16)g_options.frame_y, screen.x, screen.y);
  auto* frame = new QelFrame(nullptr, "MORVA-V2 ", at, wxSize(920, 768), MAIN_FRAME_STYLE);
  frame->Hide();
  frame->SetBackgroundColour(window_colour());
  frame->PushEventHandler(new QelFrameEvt2(this));
  // Set before the toolbar and buttons are made, because a window's help text is kept by the
  // provider in place when the text is given.
  wxHelpProvider::Set(new wxSimpleHelpProvider);
  set_frame_title("Welcome", "", 0);
  g_ui_level = 2;
  load_bitmaps();
  create_toolbar(0);
  create_filter_buttons();
  load_menu_icons();
  build_menu_bar(0);
  apply_startup_menu_marks(frame->GetMenuBar());
  set_colour_and_redraw(face, true);
  SetTopWindow(frame);
  if (thread_control(1) != 0) {
    thread_control(2);
    show_startup_error(STARTUP_WORKER);
    s_startup_failed = true;
    // A pushed handler must be off the frame before the frame is destroyed; true deletes the
    // handler as well.
    frame->PopEventHandler(true);
    frame->Destroy();
    return false;
  }
  frame->Raise();
  g_main_panel->Refresh();
  return true;
}

int MyApp::OnExit() {
  // The toolkit's objects held by globals go before the toolkit does.
  g_label_font = wxNullFont;
  for (auto& icon : g_menu_icons) icon = wxNullBitmap;
  release_bitmaps();
  return 0;
}

MyApp::~MyApp() {
  // After a failed start the settings may never have been read, and writing them could replace the
  // user's file with defaults.
  if (!s_startup_failed) save_settings_files();
}

MyApp* get_app() { return static_cast<MyApp*>(wxTheApp); }

void MyApp::OnKey(wxKeyEvent& event) {
  // Runs for key presses and releases alike, so g_key_mods also follows a modifier being let go.
  g_key_mods = (event.ShiftDown() ? KEY_MOD_SHIFT : 0) | (event.AltDown() ? KEY_MOD_ALT : 0) |
               (event.ControlDown() ? KEY_MOD_CTRL : 0);
  // Only presses are offered to the chain recorder; one it takes is not skipped and goes no
  // further.
  if (g_chaining && event.GetEventType() == wxEVT_KEY_DOWN && take_chain_key(event)) return;
  event.Skip();
}

void MyApp::OnMouseWheel(wxMouseEvent& event) {
  if (g_main_panel)
    g_main_panel->OnMouse(event);
  else
    event.Skip();
}

void QelFrameEvt2::OnActivate(wxActivateEvent& event) {
  if (event.GetActive() && g_main_frame) g_main_frame->SetFocus();
}

// Without a Skip the focus event ends here and does not reach the frame's own handlers.
void QelFrameEvt2::OnSetFocus(wxFocusEvent&) {}
