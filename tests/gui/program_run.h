// Runs the program in a child process, one fresh toolkit per run: the child makes the
// application as the program's own entry does, with its home directory in a fixture, runs it to
// its end (start-up, event loop, shutdown, the application object's destruction) and exits with
// the program's exit code. A script of steps, polled on the GUI thread, drives the run; what the
// child finds wrong it reports through a pipe, and the parent test turns that into failures.
//
// The parent never starts the toolkit, so forking stays safe.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gui/main/app.h"

// Every time limit of the GUI tests is one only a hung program reaches, multiplied by the factor
// MORVA_TEST_TIME_SCALE (a whole number, 2 when unset): a step's, a run's, and each one a test sets
// itself through scaled_ms. A slow build or a busy machine takes a larger factor. A time that a
// condition must hold, or that a window is given to settle, is no limit and keeps its length.
int test_time_scale();
int scaled_ms(int ms);

// A step: polled every few milliseconds until it returns true; a step still false when its time
// (scaled) is up fails the run.
struct ScriptStep {
  std::string name;
  std::function<bool()> poll;
  int timeout_ms = 10000;
};

struct Script {
  // Replaces the plain start-up call (for instance to answer its boxes); null: MyApp::OnInit.
  std::function<bool(MyApp&)> start;
  std::vector<ScriptStep> steps;
};

// The note of every run that ended: worker_waits_after_quit_ms() when the program was done.
inline const char* const WORKER_WAITS_AFTER_QUIT = "worker_waits_after_quit_ms";

struct RunReport {
  int exit_code = -1;            // -1: killed, crashed or still running at the limit
  std::vector<std::string> failures;
  std::map<std::string, std::string> notes;
  double close_to_exit_ms = -1;  // from child_mark_close() to the end of the process
};

// Runs the script in a child process whose home directory is home; the child is killed once
// limit_ms (scaled) pass after its start or its last step done without another step done or its end.
// That failure names the step that was running (or the start, or the close after the last step),
// the engine's words (engine_work(), pass_running(), gui_waits_pending()) and where each thread of
// the child stood (thread_places.h).
// A child that cannot open its display ends before its toolkit starts, and is started again, three
// starts in all, each restart said on stdout; a child that started keeps whatever it reports.
RunReport run_program(const std::string& home, Script script, int limit_ms = 30000);
// A display name (":N") that no server holds here: connecting to it is refused.
std::string unserved_display();
// Called in the parent before each such restart, with the number of the start to come (2, 3).
extern std::function<void(int start)> g_before_display_restart;
// Adds the report's failures to the current test; also fails on a toolkit assert in the child.
void expect_clean_run(const RunReport& report);
// Prints the notes whose key ends with suffix (the times a test measured), one a line.
void print_notes(const RunReport& report, const std::string& suffix);

// A fixture home made from the build's generated data: settings, template, fonts and the four
// sub-directories. Entries of leave_out ("morva.dfs", "library", ...) are not made; "bitmap files"
// leaves the bitmaps directory empty.
std::string make_fixture_home(const std::string& name, const std::vector<std::string>& leave_out = {});
std::vector<unsigned char> read_file_bytes(const std::string& path);

// In the child.
void child_fail(const std::string& what);
void child_note(const std::string& key, const std::string& value);
void child_mark_close();   // the time the shutdown starts
// Polls on the GUI thread: a step that does one thing and is done.
ScriptStep do_step(const std::string& name, std::function<void()> action);
// Closes the main frame without the question about unsaved changes, marking the shutdown's start.
ScriptStep close_program();

#define CHILD_EXPECT(cond)                                                              \
  do {                                                                                  \
    if (!(cond)) child_fail(std::string(__FILE__) + ":" + std::to_string(__LINE__) + ": " #cond); \
  } while (0)
// The compared values: an atomic word as the value it holds.
template <class T>
const T& child_value(const T& v) {
  return v;
}
template <class T>
T child_value(const std::atomic<T>& v) {
  return v.load();
}

#define CHILD_EXPECT_EQ(a, b)                                                                       \
  do {                                                                                              \
    auto child_a = child_value(a);                                                                  \
    auto child_b = child_value(b);                                                                  \
    if (!(child_a == child_b))                                                                      \
      child_fail(std::string(__FILE__) + ":" + std::to_string(__LINE__) + ": " #a " == " #b " (" + \
                 ::testing::PrintToString(child_a) + " vs " + ::testing::PrintToString(child_b) + ")"); \
  } while (0)
