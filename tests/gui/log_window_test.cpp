// The log window: colours by style, replacement of progress lines, and lines from two threads
// in the order they were written.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <sstream>
#include <thread>

#include "engine/requests.h"
#include "engine/window_ops.h"
#include "gui/main/gui_channel.h"
#include "gui/main/log_window.h"
#include "gui/main/main_frame.h"
#include "gui/main/picture_panel.h"
#include "platform/engine_lock.h"
#include "program_run.h"

namespace {

bool settled() {
  return g_frames_presented > 0 && gui_waits_pending() == 0 && g_stop == 1 &&
         engine_work() <= WORK_STEP;
}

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
      {"settle", settled, 15000},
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
