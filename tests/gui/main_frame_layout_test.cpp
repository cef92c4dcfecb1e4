// The main window under GTK's fonts and controls: every label and value of the left panel shows
// its whole text (also after the texts grow to large counts and the other label set), the rows
// do not run into each other, and no toolbar button covers the puzzle list's left end, where a
// row's number and the "-->" mark stand. Leaves a picture of the window in the build directory.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/status_texts.h"
#include "gui/main/gui_channel.h"
#include "gui/main/main_frame.h"
#include "gui/main/picture_panel.h"
#include "gui/main/toolbar.h"
#include "platform/engine_lock.h"
#include "grid_events.h"
#include "program_run.h"

namespace {

bool settled() {
  return g_frames_presented > 0 && gui_waits_pending() == 0 && g_main_frame && g_main_frame->IsShown();
}

std::string text_of(wxWindow* w) { return w->GetLabel().ToStdString(); }

void expect_whole(wxStaticText* label) {
  wxSize size = label->GetSize(), best = label->GetTextExtent(label->GetLabel());
  if (size.x < best.x || size.y < best.y)
    child_fail("cut: \"" + text_of(label) + "\" " + std::to_string(size.x) + "x" + std::to_string(size.y) +
               " of " + std::to_string(best.x) + "x" + std::to_string(best.y));
}

// Every label whole; each name ends before its value; each row ends before the next begins.
void expect_panel_readable(const std::string& when) {
  for (int i = 0; i < STATS_ROWS; i++) {
    expect_whole(g_stat_names[i]);
    expect_whole(g_stat_values[i]);
    wxRect name = g_stat_names[i]->GetRect(), value = g_stat_values[i]->GetRect();
    if (name.GetRight() >= value.x) child_fail(when + ": name over value in row " + std::to_string(i));
    if (i + 1 < STATS_ROWS && value.GetBottom() >= g_stat_values[i + 1]->GetRect().y)
      child_fail(when + ": row " + std::to_string(i) + " runs into the next");
  }
  expect_whole(g_slider_label);
  expect_whole(g_log_label);
}

}  // namespace

TEST(MainFrameLayout, PanelLabelsAndThePuzzleListAreWholeUnderGtk) {
  std::string home = make_fixture_home("main_frame_layout");
  Script script;
  script.steps = {
      {"settle", settled, 15000},
      do_step("the list clear of the toolbar, the panel readable",
              [] {
                wxRect list = g_puzzle_combo->GetRect();
                for (int i = 0; i < TOOLBAR_BUTTONS; i++) {
                  wxWindow* b = g_toolbar_buttons[i];
                  if (b && b->IsShown() && b->GetRect().Intersects(list))
                    child_fail("toolbar button " + std::to_string(i) + " covers the puzzle list");
                }
                CHILD_EXPECT(list.width > 100);
                expect_panel_readable("at start");
              }),
      do_step("large counts under the other label set",
              [] {
                const char* names[STATS_ROWS] = {"Filter Mode", "Editing",     "Searches", "Duplicate",
                                                 "Reject",      "Subpaths",    "Paths",    "Eliminations",
                                                 "Assignments", "Cover Group", "Virtual Cand."};
                std::string rows;
                {
                  EngineLockGuard held;
                  for (int i = 0; i < STATS_ROWS; i++) {
                    snprintf(g_stats_labels[i], STATS_WIDTH, "%s", names[i]);
                    snprintf(g_status_texts[i], STATS_WIDTH, "%d", 123456789);
                  }
                  rows = stats_rows_text();
                }
                copy_stats_labels(3, wxString(rows.c_str(), wxConvISO8859_1));
                expect_panel_readable("large counts");
              }),
      {"repainted", settled, 5000},
      do_step("picture", [] { save_screen_picture(g_main_frame->GetScreenRect(), MORVA_SHOT_DIR "/main_frame.png"); }),
      close_program()};
  RunReport run = run_program(home, script);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}
