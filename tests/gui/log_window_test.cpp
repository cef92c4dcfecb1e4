// The log window: colours by style, replacement of progress lines, and lines from two threads
// in the order they were written. The lines a window writes while a search runs (refusals of
// typed keys) keep lines of their own among the search's progress lines.
#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <atomic>
#include <cctype>
#include <memory>
#include <sstream>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/requests.h"
#include "engine/window_ops.h"
#include "files/settings.h"
#include "gui/main/gui_channel.h"
#include "gui/main/log_window.h"
#include "gui/main/main_frame.h"
#include "gui/main/picture_panel.h"
#include "gui/tools/solver_window.h"
#include "grid_events.h"
#include "platform/engine_lock.h"
#include "program_run.h"
#include "solver/step_solver.h"

namespace {

std::string log_text() { return g_log_window->GetValue().ToStdString(); }

// Text colour and background at a position of the log.
wxTextAttr style_at(long position) {
  wxTextAttr attr;
  CHILD_EXPECT(g_log_window->GetStyle(position, attr));
  return attr;
}

void check_colours() {
  const struct {
    int style;
    unsigned char r, g, b;
  } cases[] = {
      {0, 0, 0, 0},       {1, 0, 0, 255},    {2, 0, 100, 0},      {3, 255, 0, 0},   {4, 100, 50, 30},
      {5, 100, 50, 150},  {6, 200, 70, 0},   {7, 0, 0, 0},        {9, 0, 0, 255},   {10, 0, 255, 0},
      {11, 255, 0, 0},    {12, 0, 255, 255}, {13, 0, 0, 255},     {14, 0, 255, 0},  {15, 255, 255, 255},
      {16, 0, 0, 0},      {0x13, 255, 0, 0}, {0x2005, 100, 50, 150},
  };
  clear_log_window();
  for (const auto& c : cases) {
    long start = g_log_window->GetLastPosition();
    log_message(wxString::Format("style %d\n", c.style).c_str(), c.style);
    wxTextAttr attr = style_at(start + 1);
    CHILD_EXPECT_EQ(attr.GetTextColour().GetRGB(), wxColour(c.r, c.g, c.b).GetRGB());
    CHILD_EXPECT_EQ(attr.GetBackgroundColour().GetRGB(), wxColour(255, 255, 255).GetRGB());
  }
}

void check_replacement() {
  const struct {
    const char* name;
    std::vector<std::pair<const char*, int>> lines;
    const char* shown;
  } cases[] = {
      {"progress lines and the next normal line take the place of the line before them",
       {{"A\n", 0}, {"p1\n", LOG_REPLACE}, {"p2\n", LOG_REPLACE}, {"p3\n", LOG_REPLACE | 3}, {"B\n", 0}, {"C\n", 0}},
       "B\nC\n"},
      {"a replacing line replaces whatever came before it",
       {{"A\n", 0}, {"B\n", 0}, {"p\n", 0x1003}},
       "A\np\n"},
      {"a line without its end continues the text it replaces",
       {{"A\n", 0}, {"x", LOG_REPLACE}, {"y\n", LOG_REPLACE}},
       "y\n"},
  };
  for (const auto& c : cases) {
    clear_log_window();
    for (const auto& line : c.lines) log_message(line.first, line.second);
    if (log_text() != c.shown) child_fail(std::string(c.name) + ": \"" + log_text() + "\"");
  }
  // After three progress lines the last one shows, in its own colour.
  clear_log_window();
  log_message("A\n", 0);
  log_message("p1\n", LOG_REPLACE);
  log_message("p2\n", LOG_REPLACE | 3);
  CHILD_EXPECT_EQ(log_text(), std::string("p2\n"));
  CHILD_EXPECT_EQ(style_at(1).GetTextColour().GetRGB(), wxColour(255, 0, 0).GetRGB());
  // The very first line of a fresh log, when it replaces, removes "Begin Log....".
  clear_log_window();
  g_log_window->AppendText("Begin Log....\n");
  log_message("first\n", LOG_REPLACE);
  CHILD_EXPECT_EQ(log_text(), std::string("first\n"));
  // An unknown channel is logged in red and nothing is posted.
  clear_log_window();
  gui_notify(105, 7);
  CHILD_EXPECT_EQ(log_text(), std::string("No callback=105,7!\n"));
  CHILD_EXPECT_EQ(style_at(1).GetTextColour().GetRGB(), wxColour(255, 0, 0).GetRGB());
}

const std::string BUSY = ": a search is running (Stop ends it)";
constexpr int LOG_SAVED_PATHS = 211;   // menu item: the searches log their sizes above 10

// A solve that runs until a stop: nothing in the puzzle can be eliminated, and the search repeats.
bool solve_runs() { return g_search_busy == 1 && g_stop == 0 && engine_work() == WORK_PASS; }

// The lines of the pass and the lines a window writes on its own while the pass runs, in turn:
// the pass's from another thread (queued for the GUI thread, as the worker's are), the window's
// from the GUI thread.
void check_lines_written_during_a_pass() {
  constexpr bool PASS = false, WINDOW = true;
  const struct {
    const char* name;
    std::vector<std::tuple<bool, const char*, int>> lines;
    const char* shown;
  } cases[] = {
      {"window lines go above the progress line, and the next progress line still replaces it",
       {{PASS, "A\n", 0}, {PASS, "[11]", 1}, {WINDOW, "R1\n", 3}, {PASS, "[12]", LOG_REPLACE | 1},
        {WINDOW, "R2\n", 3}, {PASS, "[13]", LOG_REPLACE | 1}},
       "A\nR1\nR2\n[13]"},
      {"the first normal line after the progress lines takes the place of them all",
       {{PASS, "[11]", 1}, {WINDOW, "R\n", 3}, {PASS, "[12]", LOG_REPLACE | 1}, {PASS, "(1)save[13]x 5\n", 0}},
       "R\n(1)save[13]x 5\n"},
      {"a window line after a finished line stays when a progress line replaces that line",
       {{PASS, "A\n", 0}, {WINDOW, "R\n", 3}, {PASS, "[11]", LOG_REPLACE | 1}, {WINDOW, "S\n", 3}, {PASS, "B\n", 0}},
       "R\nS\nB\n"},
      {"between finished lines a window line keeps its turn",
       {{PASS, "A\n", 0}, {WINDOW, "R\n", 3}, {PASS, "B\n", 0}},
       "A\nR\nB\n"},
      {"a window line never splits the line the pass builds, and gets its own end",
       {{PASS, "A\n", 0}, {PASS, "ab", 0}, {PASS, "cd", 0}, {WINDOW, "R", 3}, {PASS, "ef\n", 0}},
       "A\nR\nabcdef\n"},
  };
  CHILD_EXPECT(solve_runs());
  for (const auto& c : cases) {
    clear_log_window();
    for (const auto& [window, text, style] : c.lines) {
      if (window) log_message(text, style);
      else std::thread([text = text, style = style] { log_message(text, style); }).join();
    }
    drain_log_queue();
    std::string shown = log_text();
    if (shown != c.shown) child_fail(std::string(c.name) + ": \"" + shown + "\"");
    for (const auto& [window, text, style] : c.lines) {
      size_t at = shown.find(text);
      if (window && at != std::string::npos)
        CHILD_EXPECT_EQ(style_at((long)at).GetTextColour().GetRGB(), log_colour(style).GetRGB());
    }
  }
}

// The number of a progress line ("[17]"), or 0 for any other line.
int progress_size(const std::string& line) {
  if (line.size() < 3 || line.front() != '[' || line.back() != ']') return 0;
  for (size_t i = 1; i + 1 < line.size(); i++)
    if (!isdigit((unsigned char)line[i])) return 0;
  return std::stoi(line.substr(1, line.size() - 2));
}

std::string last_line() {
  std::string text = log_text();
  size_t end = text.rfind('\n');
  return end == std::string::npos ? text : text.substr(end + 1);
}

int refusals_shown() {
  int n = 0;
  std::string text = log_text();
  for (size_t at = 0; (at = text.find(BUSY, at)) != std::string::npos; at += BUSY.size()) n++;
  return n;
}

// Another thread writes 100 lines; after its first 50 this thread writes one line while the
// other's are still queued; then the other writes the rest.
struct TwoWriters {
  std::atomic<int> stage{0};
  std::thread writer;
};

}  // namespace

TEST(LogWindow, ColoursReplacementAndTheOrderOfLinesFromBothThreads) {
  std::string home = make_fixture_home("log");
  auto writers = std::make_shared<TwoWriters>();
  Script script;
  script.steps = {
      {"settle", grid_settled, 15000},
      do_step("colours", check_colours),
      do_step("replacement", check_replacement),
      do_step("two writers",
              [writers] {
                clear_log_window();
                writers->writer = std::thread([writers] {
                  for (int i = 0; i < 100; i++) {
                    if (i == 50) {
                      writers->stage = 1;
                      while (writers->stage != 2) std::this_thread::yield();
                    }
                    log_message(wxString::Format("w%d\n", i).c_str(), 0);
                  }
                });
                while (writers->stage != 1) std::this_thread::yield();
                log_message("gui\n", 4);   // the other thread's lines are not appended yet
                writers->stage = 2;
              }),
      {"all lines in",
       [writers] { return log_text().find("w99\n") != std::string::npos; }, 5000},
      do_step("order",
              [writers] {
                writers->writer.join();
                std::ostringstream expected;
                for (int i = 0; i < 50; i++) expected << 'w' << i << '\n';
                expected << "gui\n";
                for (int i = 50; i < 100; i++) expected << 'w' << i << '\n';
                CHILD_EXPECT_EQ(log_text(), expected.str());
                g_main_frame->Close();
              }),
  };
  RunReport run = run_program(home, script);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}

// A solve of the solver window that runs until a stop, its sizes above 10 logged as progress
// lines that replace each other; keys typed on the main window at the start of a run of sizes
// are refused. After the stop every refusal is a whole line of its own, in the order typed, and
// at most one progress line is left, the last line.
TEST(LogWindow, RefusalsOfKeysTypedDuringASolveKeepTheirLinesAmongTheProgressLines) {
  std::string home = make_puzzle_home("log_refusals", NOTHING_TO_ELIMINATE);
  auto input = std::make_shared<std::unique_ptr<wxUIActionSimulator>>();   // made in the program's run
  auto seen_high = std::make_shared<bool>(false);
  struct Key {
    std::string name;   // the command's name in its refusal
    int code, mods;
  };
  const Key keys[] = {
      {"Resave", 'S', wxMOD_CONTROL}, {"Save", 'A', wxMOD_CONTROL}, {"Solve All Singles Once", WXK_F12, wxMOD_NONE}};
  std::string refusals;
  for (const Key& key : keys) refusals += key.name + BUSY + "\n";
  auto press_solve = [] {
    wxWindow* solve = g_solver_window->m_solve;
    g_solver_window->Raise();
    click_screen_at(solve->GetScreenPosition() + solve->GetSize() / 2);
  };
  // The progress starts a new run of sizes: a size above 20 was shown since the last call.
  auto sizes_start_again = [seen_high] {
    int size = progress_size(last_line());
    if (size >= 20) *seen_high = true;
    if (!*seen_high || size == 0 || size > 13) return false;
    *seen_high = false;
    return true;
  };
  Script script;
  auto add = [&script](ScriptStep step) { script.steps.push_back(std::move(step)); };
  add({"settle", grid_settled, 15000});
  add(do_step("sizes logged, searches repeat, the solver window", [] {
    choose_menu_item(LOG_SAVED_PATHS);
    g_search_repeat = 1;
    g_options.solver_options = 0x1;   // automatic mode, tree panel hidden
    g_options.solver_choice = 0;      // the native solver
    open_solver_window(g_main_frame);
  }));
  add(held_for("the window shown", [] { return g_solver_window && g_solver_window->IsShownOnScreen(); }, 300));
  add(do_step("Solve pressed", [press_solve] {
    clear_log_window();
    press_solve();
  }));
  add({"the solve runs", solve_runs, 10000});
  for (const Key& key : keys) {
    add({"a new run of sizes", sizes_start_again, 60000});
    add(do_step("a key typed", [input, key] {
      int before = refusals_shown();
      g_main_frame->Raise();
      g_main_frame->SetFocus();
      if (!*input) *input = std::make_unique<wxUIActionSimulator>();
      (*input)->Char(key.code, key.mods);
      for (wxLongLong start = wxGetLocalTimeMillis();
           refusals_shown() == before && wxGetLocalTimeMillis() - start < 3000;)
        wxYield();
      CHILD_EXPECT(solve_runs());
    }));
  }
  add({"the progress goes on after the last refusal", sizes_start_again, 60000});
  add(do_step("Solve pressed again: the stop", press_solve));
  add({"settled", grid_settled, 15000});
  add(do_step("one line per refusal, one progress line at most", [refusals] {
    g_search_repeat = 0;
    std::string text = log_text(), progress = last_line();
    CHILD_EXPECT(progress.empty() || progress_size(progress) > 10);
    if (text.substr(0, text.size() - progress.size()) != "Multi-solution puzzle\n" + refusals)
      child_fail("the log after the solve: \"" + text + "\"");
  }));
  add(close_program());
  RunReport run = run_program(home, script, 240000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}

// While a solve runs, lines of the pass and lines a window writes on its own, in turn.
TEST(LogWindow, LinesOfAWindowDuringAPassKeepTheirOwnLines) {
  std::string home = make_puzzle_home("log_two_writers", NOTHING_TO_ELIMINATE);
  Script script;
  script.steps = {
      {"settle", grid_settled, 15000},
      do_step("a solve that repeats until a stop", [] {
        g_search_repeat = 1;
        g_job = JOB_SOLVE;
      }),
      {"the solve runs, its first line written",
       [] { return solve_runs() && log_text().find("Multi-solution puzzle\n") != std::string::npos; }, 10000},
      do_step("lines in turn", check_lines_written_during_a_pass),
      do_step("stop", [] {
        g_search_repeat = 0;
        request_stop();
      }),
      {"settled", grid_settled, 15000},
      close_program(),
  };
  RunReport run = run_program(home, script, 120000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}
