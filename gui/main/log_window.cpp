#include "gui/main/log_window.h"

#include <wx/app.h>
#include <wx/textctrl.h>

#include <deque>
#include <mutex>
#include <string>

#include "engine/window_ops.h"

wxTextCtrl* g_log_window;
long g_log_mark;
int g_log_replacing;

namespace {

struct LogLine {
  std::string text;
  int style;
};

// Every line goes through this queue, whichever thread writes it, so the window shows them in
// the order they were written. Only the GUI thread takes lines out.
std::mutex s_queue_lock;
std::deque<LogLine> s_queue;

}  // namespace

wxColour log_colour(int style) {
  static const unsigned char colours[16][3] = {
      {0, 0, 0},     {0, 0, 255},    {0, 100, 0},   {255, 0, 0},    {100, 50, 30}, {100, 50, 150},
      {200, 70, 0},  {0, 0, 0},      {0, 0, 0},     {0, 0, 255},    {0, 255, 0},   {255, 0, 0},
      {0, 255, 255}, {0, 0, 255},    {0, 255, 0},   {255, 255, 255}};
  const unsigned char* c = colours[style & 0xf];
  return wxColour(c[0], c[1], c[2]);
}

static void append_line(const LogLine& line) {
  wxTextCtrl* log = g_log_window;
  bool replace = (line.style & LOG_REPLACE) != 0;
  log->SetDefaultStyle(wxTextAttr(log_colour(line.style), *wxWHITE));
  wxString text(line.text.c_str(), wxConvISO8859_1);
  if (replace || g_log_replacing) {
    log->Remove(g_log_mark, log->GetLastPosition());
  } else {
    g_log_mark = log->GetLastPosition();
  }
  log->AppendText(text);
  g_log_replacing = replace;
}

void drain_log_queue() {
  if (!g_log_window) return;
  for (;;) {
    LogLine line;
    {
      std::lock_guard<std::mutex> hold(s_queue_lock);
      if (s_queue.empty()) return;
      line = std::move(s_queue.front());
      s_queue.pop_front();
    }
    append_line(line);
  }
}

void log_message(const char* text, int style) {
  bool first;
  {
    std::lock_guard<std::mutex> hold(s_queue_lock);
    first = s_queue.empty();
    s_queue.push_back({text ? text : "", style});
  }
  if (wxIsMainThread()) {
    drain_log_queue();
  } else if (first && wxTheApp) {
    wxTheApp->CallAfter([] { drain_log_queue(); });
  }
}

void clear_log_window() {
  if (!g_log_window) return;
  drain_log_queue();
  g_log_window->Clear();
  g_log_mark = 0;
  g_log_replacing = 0;
}

void not_implemented() { log_message("Morva command not implemented.\n", 1); }
