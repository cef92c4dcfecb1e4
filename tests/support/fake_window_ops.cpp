/*
 * Replaces the window operations with functions that note each call in g_fake_windows and return
 * answers the test has set beforehand. Most of them go through record, which stores the name with
 * up to two numbers and then runs the test's on_call hook; log_message fills a separate list
 * instead. The lock guards the recorded lists because a worker thread may add to them while the
 * test reads. Replies and the hook are read mostly without it, so set them before the worker
 * starts or from within the hook.
 */
#include "fake_window_ops.h"

#include "engine/window_ops.h"
#include "files/puzzle_file.h"
#include "platform/engine_lock.h"

FakeWindows g_fake_windows;

void FakeWindows::clear() {
  std::lock_guard<std::mutex> hold(lock);
  log.clear();
  calls.clear();
  confirm_reply = 0;
  overwrite_reply = false;
  answer_file_question = nullptr;
  file_reply = false;
  file_questions.clear();
  file_texts.clear();
  case_number = -1;
  close_requests = 0;
  on_call = nullptr;
}

// Joins the texts with no separator, so a substring search can match across two neighbouring
// messages.
std::string FakeWindows::log_text() {
  std::lock_guard<std::mutex> hold(lock);
  std::string all;
  for (auto& line : log) all += line.text;
  return all;
}

// Needs the whole text of one message to be equal, not a part of it; a negative style accepts any
// style.
bool FakeWindows::logged(const std::string& text, int style) {
  std::lock_guard<std::mutex> hold(lock);
  for (auto& line : log)
    if (line.text == text && (style < 0 || line.style == style)) return true;
  return false;
}

int FakeWindows::count(const std::string& call_name) {
  std::lock_guard<std::mutex> hold(lock);
  int n = 0;
  for (auto& c : calls) n += c.name == call_name;
  return n;
}

// The inner block releases the lock before the hook runs. The mutex is not recursive, so a hook
// that calls count or logged would otherwise block on its own thread.
static void record(const char* name, int a = 0, int b = 0) {
  {
    std::lock_guard<std::mutex> hold(g_fake_windows.lock);
    g_fake_windows.calls.push_back({name, a, b});
  }
  if (g_fake_windows.on_call) g_fake_windows.on_call(name);
}

// Does not pass through record: messages are not seen by count and do not run on_call. A null text
// is kept as an empty one.
void log_message(const char* text, int style) {
  std::lock_guard<std::mutex> hold(g_fake_windows.lock);
  g_fake_windows.log.push_back({text ? text : "", style});
}
void gui_notify(int channel, int value) { record("gui_notify", channel, value); }
int confirm_bad_links(int count) {
  record("confirm_bad_links", count);
  // Read after record returns, so an on_call hook can still choose the reply to this very
  // question.
  return g_fake_windows.confirm_reply;
}
void load_case_dialog(int mods) {
  record("load_case_dialog", mods);
  // Zero is a real choice here, the first case, so only a negative number means that nothing was
  // picked.
  if (g_fake_windows.case_number >= 0) g_puzzle_num = g_fake_windows.case_number;
}
bool confirm_overwrite(const char*) {
  record("confirm_overwrite");
  return g_fake_windows.overwrite_reply;
}
bool confirm_file_operation(const char* caption, const char* text) {
  record("confirm_file_operation");
  std::function<bool(const std::string&)> answer;
  {
    std::lock_guard<std::mutex> hold(g_fake_windows.lock);
    g_fake_windows.file_questions.push_back(caption);
    g_fake_windows.file_texts.push_back(text);
    // The callback is copied under the lock and run after its release, so it can query the record
    // itself, and the question it answers is already listed there.
    answer = g_fake_windows.answer_file_question;
  }
  return answer ? answer(caption) : g_fake_windows.file_reply;
}
void enable_last_region_item() { record("enable_last_region_item"); }
void layout_main_window(int first) { record("layout_main_window", first); }
void enable_top_menus(int mask, int bits) { record("enable_top_menus", mask, bits); }
void enable_puzzle_edit_items(int editing) { record("enable_puzzle_edit_items", editing); }
void enable_toolbar_buttons(int mask) { record("enable_toolbar_buttons", mask); }
void disable_toolbar_buttons(int mask) { record("disable_toolbar_buttons", mask); }
void reset_toolbar(int flag) { record("reset_toolbar", flag); }
void refresh_filter_buttons(int flag) { record("refresh_filter_buttons", flag); }
void set_toolbar_button_image(int button, int image, int) { record("set_toolbar_button_image", button, image); }
void update_type_indicator() { record("update_type_indicator"); }
void enable_undo(int on) { record("enable_undo", on); }
void enable_redo(int on) { record("enable_redo", on); }
void update_panel_cursor(int busy) { record("update_panel_cursor", busy); }
void sync_menu_state(int flag) { record("sync_menu_state", flag); }
void refresh_solver_window() { record("refresh_solver_window"); }
void refresh_child_windows() { record("refresh_child_windows"); }
void set_frame_title(const char*, const char*, int number) { record("set_frame_title", number); }
void leave_cover_view(int pending) { record("leave_cover_view", pending); }
void refresh_display_mode() { record("refresh_display_mode"); }
// The second value is how many levels of the engine exclusion the caller still held.
int popup_grid_context_menu(int state) {
  // The depth is taken on the calling thread, before the hook runs, and so shows what the caller
  // held.
  record("popup_grid_context_menu", state, engine_lock_depth());
  return 1;
}
void solver_write_solution_list(int type, int dump) { record("solver_write_solution_list", type, dump); }
void solver_show_linking_step(int step) { record("solver_show_linking_step", step); }
void refill_puzzle_list(int mode) { record("refill_puzzle_list", mode); }
void present_frame_buffer() { record("present_frame_buffer"); }
void request_app_close() {
  record("request_app_close");
  std::lock_guard<std::mutex> hold(g_fake_windows.lock);
  // Raised after record has run, so an on_call hook still sees the count from before this request.
  g_fake_windows.close_requests++;
}
