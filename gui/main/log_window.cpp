#include "gui/main/log_window.h"

#include <wx/app.h>
#include <wx/textctrl.h>

#include <deque>
#include <mutex>
#include <string>

#include "engine/window_ops.h"
#include "gui/main/gui_channel.h"
#include "platform/engine_lock.h"

wxTextCtrl* g_log_window;
long g_log_mark;
int g_log_replacing;

namespace {

struct LogLine {
  std::string text;
  int style;
  bool aside;   // a window's own line written while the worker runs something
};

// Every line goes through this queue, whichever thread writes it, so the window shows them in
// the order they were written. Only the GUI thread takes lines out.
std::mutex s_queue_lock;
std::deque<LogLine> s_queue;

// Characters of aside lines after the last line of the stream (the text the replace rule works on).
long s_aside_chars;

// Where the texts of the lines logged are also added while it is set.
std::string* s_copy_into;

}  // namespace

wxColour log_colour(int style) {
  static const unsigned char colours[16][3] = {
      {0, 0, 0},     {0, 0, 255},    {0, 100, 0},   {255, 0, 0},    {100, 50, 30}, {100, 50, 150},
      {200, 70, 0},  {0, 0, 0},      {0, 0, 0},     {0, 0, 255},    {0, 255, 0},   {255, 0, 0},
      {0, 255, 255}, {0, 0, 255},    {0, 255, 0},   {255, 255, 255}};
  const unsigned char* c = colours[style & 0xf];
  return wxColour(c[0], c[1], c[2]);
}

// The log has two writers. The stream is every line but the asides: the running command's lines
// (the worker's, and the GUI thread's while it serves the worker or holds the exclusion), under
// the replace rule: a replacing line takes the place of the stream's line before it, and so does
// the first normal line after a replacing one; a text without its end is continued by the next.
// An aside is a line a window writes on its own while the worker runs something (a refusal): it
// is one whole line that the stream never replaces or continues.
static bool written_aside() {
  return wxIsMainThread() && !gui_serves_worker() && engine_lock_depth() == 0 && engine_busy();
}

// Where the stream's text ends. Mends the marks when the text was emptied behind the log's back.
static long stream_end(wxTextCtrl* log) {
  long end = log->GetLastPosition();
  if (s_aside_chars > end) s_aside_chars = 0;
  if (g_log_mark > end - s_aside_chars) g_log_mark = end - s_aside_chars;
  return end - s_aside_chars;
}

static void append_to_stream(wxTextCtrl* log, const wxString& text, bool replace) {
  long end = stream_end(log);
  if (replace || g_log_replacing) {
    log->Remove(g_log_mark, end);
    // Asides after the removed text stay where they are; the stream goes on after them.
    if (s_aside_chars) g_log_mark = log->GetLastPosition();
  } else {
    g_log_mark = log->GetLastPosition();
  }
  log->AppendText(text);
  s_aside_chars = 0;
  g_log_replacing = replace;
}

// An aside goes before the line on which the stream's last message began when that line may
// still change (it is unfinished, or began before that message), else after the stream's end.
static void add_aside(wxTextCtrl* log, wxString text) {
  if (!text.EndsWith("\n")) text += "\n";
  long end = stream_end(log);
  long column = 0, row = 0;
  log->PositionToXY(g_log_mark, &column, &row);
  long line_start = g_log_mark - column;
  bool finished = end == 0 || log->GetRange(end - 1, end) == "\n";
  if (finished && line_start == g_log_mark) {
    log->AppendText(text);
    s_aside_chars += (long)text.length();
    return;
  }
  log->SetInsertionPoint(line_start);
  log->WriteText(text);
  log->SetInsertionPointEnd();
  g_log_mark += (long)text.length();
}

static void append_line(const LogLine& line) {
  wxTextCtrl* log = g_log_window;
  log->SetDefaultStyle(wxTextAttr(log_colour(line.style), *wxWHITE));
  wxString text(line.text.c_str(), wxConvISO8859_1);
  if (line.aside) add_aside(log, text);
  else append_to_stream(log, text, (line.style & LOG_REPLACE) != 0);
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
    s_queue.push_back({text ? text : "", style, written_aside()});
    if (s_copy_into) s_copy_into->append(text ? text : "");
  }
  if (wxIsMainThread()) {
    drain_log_queue();
  } else if (first && wxTheApp) {
    wxTheApp->CallAfter([] { drain_log_queue(); });
  }
}

void copy_log_lines_to(std::string* into) {
  std::lock_guard<std::mutex> hold(s_queue_lock);
  s_copy_into = into;
}

void clear_log_window() {
  if (!g_log_window) return;
  drain_log_queue();
  g_log_window->Clear();
  g_log_mark = 0;
  g_log_replacing = 0;
  s_aside_chars = 0;
}

void not_implemented() { log_message("Morva command not implemented.\n", 1); }
