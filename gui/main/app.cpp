// The program's start: a frame with the log, and the worker thread running the engine.
#include <wx/wx.h>

#include <cstring>
#include <string>

#include "engine/window_ops.h"
#include "engine/window_words.h"
#include "platform/worker_thread.h"

class MorvaFrame : public wxFrame {
 public:
  MorvaFrame() : wxFrame(nullptr, wxID_ANY, "Morva", wxDefaultPosition, wxSize(920, 768)) {
    m_log = new wxTextCtrl(this, wxID_ANY, "Begin Log....\n", wxDefaultPosition, wxDefaultSize,
                           wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2);
  }
  void AppendLog(const wxString& text) { m_log->AppendText(text); }

 private:
  wxTextCtrl* m_log;
};

class MyApp : public wxApp {
 public:
  bool OnInit() override;
  int OnExit() override;
  MorvaFrame* m_frame = nullptr;
};

wxIMPLEMENT_APP(MyApp);

static void log_assert(const wxString& file, int line, const wxString& func, const wxString& cond,
                       const wxString& msg) {
  fprintf(stderr, "wx assert %s:%d %s: %s %s\n", (const char*)file.utf8_str(), line,
          (const char*)func.utf8_str(), (const char*)cond.utf8_str(), (const char*)msg.utf8_str());
}

bool MyApp::OnInit() {
  wxSetAssertHandler(log_assert);
  if (argc > 1) snprintf(g_cmd_arg, sizeof g_cmd_arg, "%s", (const char*)argv[1].utf8_str());
  m_frame = new MorvaFrame();
  m_frame->Bind(wxEVT_CLOSE_WINDOW, [](wxCloseEvent& event) {
    thread_control(2);
    event.Skip();
  });
  if (thread_control(1) != 0) {
    wxMessageBox("The worker thread could not be started.", "Startup Error", wxOK | wxICON_ERROR);
    thread_control(2);
    return false;
  }
  return true;
}

int MyApp::OnExit() { return 0; }

static MorvaFrame* main_frame() {
  MyApp* app = wxTheApp ? static_cast<MyApp*>(wxTheApp) : nullptr;
  return app ? app->m_frame : nullptr;
}

void log_message(const char* text, int style) {
  std::string copy = text ? text : "";
  if (!wxTheApp) return;
  wxTheApp->CallAfter([copy]() {
    if (MorvaFrame* frame = main_frame()) frame->AppendLog(wxString::FromUTF8(copy.c_str()));
  });
}

void layout_main_window(int first) {
  if (!first || !wxTheApp) return;
  wxTheApp->CallAfter([]() {
    if (MorvaFrame* frame = main_frame()) frame->Show();
  });
}

void request_app_close() {
  if (!wxTheApp) return;
  wxTheApp->CallAfter([]() {
    if (MorvaFrame* frame = main_frame()) frame->Close();
  });
}

void gui_notify(int, int) {}
int confirm_bad_links(int) { return 1; }
void load_case_dialog(int) {}
void enable_top_menus(int, int) {}
void enable_puzzle_edit_items(int) {}
void enable_toolbar_buttons(int) {}
void disable_toolbar_buttons(int) {}
void reset_toolbar(int) {}
void refresh_filter_buttons(int) {}
void set_toolbar_button_image(int, int, int) {}
void update_type_indicator() {}
void enable_undo(int) {}
void enable_redo(int) {}
void update_panel_cursor(int) {}
void sync_menu_state(int) {}
void refresh_solver_window() {}
void refresh_child_windows() {}
void set_frame_title(const char*, const char*, int) {}
void leave_cover_view(int) {}
void refresh_display_mode() {}
void popup_grid_context_menu(int) {}
void solver_write_solution_list(int, int) {}
void present_frame_buffer() {}
