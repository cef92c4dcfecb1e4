// The main frame and its panel: the full and the compact layout, keys through the frame to the
// worker, the label refresh of channel 104, the start-up menu marks; and, without a display,
// the title, the key codes, the frame position and the panel cursor.
#include <gtest/gtest.h>
#include <wx/testing.h>
#include <wx/textdlg.h>

#include <algorithm>
#include <cstring>

#include "engine/requests.h"
#include "engine/status_texts.h"
#include "engine/window_ops.h"
#include "engine/window_words.h"
#include "files/puzzle_file.h"
#include "files/settings.h"
#include "gui/main/gui_channel.h"
#include "gui/main/log_window.h"
#include "gui/main/main_frame.h"
#include "gui/main/picture_panel.h"
#include "gui/main/toolbar.h"
#include "platform/engine_lock.h"
#include "grid_events.h"
#include "program_run.h"
#include "render/pixel_buffers.h"
#include "solver/chain_recorder.h"

namespace {

// The geometry and visibility that check_layout compares. The expected values are brace lists in
// field order, so a field moved or added here changes the meaning of each list.
struct Layout {
  wxSize frame;
  wxRect panel;
  int log_height, combo_x, combo_width, status_fields;
  bool labels, log, slider;
};

Layout current_layout() {
  // The labels flag samples one name (row 3) and one value (row 10) in place of the whole columns;
  // it is true only if both are shown.
  return {g_main_frame->GetSize(),        g_main_panel->GetRect(),       g_log_window->GetSize().y,
          g_puzzle_combo->GetPosition().x, g_puzzle_combo->GetSize().x,  g_status_bar->GetFieldsCount(),
          g_stat_names[3]->IsShown() && g_stat_values[10]->IsShown(), g_log_window->IsShown(), g_slider->IsShown()};
}

// Switches the running program to the layout of flags and reports each kind of mismatch under name
// with the measured numbers. The new flags stay set afterwards, so later steps run in the last
// layout checked.
void check_layout(u16 flags, const Layout& want, const char* name) {
  {
    EngineLockGuard held;   // the worker draws by the layout flags
    g_options.main_flags = flags;
  }
  lay_out_main_window(0);
  Layout got = current_layout();
  std::string at = std::string(name) + ": ";
  if (got.frame != want.frame)
    child_fail(at + "frame " + std::to_string(got.frame.x) + "x" + std::to_string(got.frame.y));
  if (got.panel != want.panel)
    child_fail(at + "panel " + std::to_string(got.panel.x) + "," + std::to_string(got.panel.y) + " " +
               std::to_string(got.panel.width) + "x" + std::to_string(got.panel.height));
  // The height counts only when the log is expected to show, which is why the compact case can
  // give 0 for it.
  if (want.log && got.log_height != want.log_height) child_fail(at + "log height " + std::to_string(got.log_height));
  if (got.combo_x != want.combo_x || got.combo_width != want.combo_width)
    child_fail(at + "combo " + std::to_string(got.combo_x) + " " + std::to_string(got.combo_width));
  if (got.status_fields != want.status_fields) child_fail(at + "status fields " + std::to_string(got.status_fields));
  if (got.labels != want.labels || got.log != want.log || got.slider != want.slider) child_fail(at + "shown controls");
}

// Runs the frame's handlers for the key before it returns, so what they store can be checked on
// the next line. What the worker does with the key comes later and has to be polled for.
void send_key(int code, bool shift) {
  wxKeyEvent key(wxEVT_CHAR_HOOK);
  key.m_keyCode = code;
  key.m_shiftDown = shift;
  g_main_frame->ProcessWindowEvent(key);
}

// Cuts the text to STATS_WIDTH - 1 characters and ends it with a null; field must have room for
// STATS_WIDTH. The worker shares these fields, so the caller holds the engine lock.
void set_text(char* field, const char* text) { snprintf(field, STATS_WIDTH, "%s", text); }

// Answers a message box in place of a user: wxTEST_DIALOG hands the box to OnInvoked instead of
// showing it, and the returned id becomes the result of its ShowModal. The caption and text must
// match exactly.
class ExpectMessage : public wxExpectModalBase<wxMessageDialog, ExpectMessage> {
 public:
  ExpectMessage(const char* caption, const char* text, int answer) : m_caption(caption), m_text(text), m_answer(answer) {}

 protected:
  int OnInvoked(wxMessageDialog* box) const override {
    CHILD_EXPECT_EQ(box->GetCaption().ToStdString(), m_caption);
    CHILD_EXPECT_EQ(box->GetMessage().ToStdString(), m_text);
    return m_answer;
  }

 private:
  std::string m_caption, m_text;
  int m_answer;
};

// Types the number into the case-number box and answers it.
class ExpectCaseNumber : public wxExpectModalBase<wxTextEntryDialog, ExpectCaseNumber> {
 public:
  ExpectCaseNumber(const char* typed, int answer) : m_typed(typed), m_answer(answer) {}

 protected:
  int OnInvoked(wxTextEntryDialog* box) const override {
    CHILD_EXPECT_EQ(box->GetTitle().ToStdString(), std::string("Load Case Number"));
    // The box is expected to open at 0 each time, also after another case was loaded.
    CHILD_EXPECT_EQ(box->GetValue().ToStdString(), std::string("0"));
    // The number is put in before the answer is given, also for Cancel, so a cancelled box holds a
    // number that must be ignored.
    box->SetValue(m_typed);
    return m_answer;
  }

 private:
  // Kept as a pointer, not a copy: the text must outlive the expectation, as string literals do.
  const char* m_typed;
  int m_answer;
};

}  // namespace

// All steps act on one running program, so their order matters: each starts from the layout, tilt
// scale, labels and puzzle that the earlier ones left.
TEST(MainFrame, LayoutsKeysLabelsAndMenuMarks) {
  std::string home = make_fixture_home("frame");
  Script script;
  script.steps = {
      {"settle", grid_settled, 15000},
      do_step("layouts",
              [] {
                // Read as a 615x492 frame, the panel at 0,28 with 614x392, no log height, the list
                // at x 413 and 50 wide, and 2 status fields. In both layouts the panel is 1
                // narrower and 100 lower than the frame: 492 - 392 here, 768 - 668 in the full
                // one.
                check_layout(0x2A00, {{615, 492}, {0, 28, 614, 392}, 0, 413, 50, 2, false, false, false},
                             "compact, smallest grid");
                CHILD_EXPECT_EQ(g_cell_unit, 10);
                // The list ends at 413 + 50 = 463, so the button at 468 stands just right of it.
                // In the full layout the list ends at 413 + 345 = 758 and the same button moves to
                // 765.
                CHILD_EXPECT_EQ(g_toolbar_buttons[17]->GetPosition(), wxPoint(468, 5));
                CHILD_EXPECT(!g_filter_buttons[0]->IsShown());
                check_layout(0, {{920, 768}, {0, 28, 919, 668}, 338, 413, 345, 3, true, true, true},
                             "full, largest grid");
                // Load and Explorer stand right of the list, Undo to the path arrows after them.
                CHILD_EXPECT_EQ(g_toolbar_buttons[17]->GetPosition(), wxPoint(765, 5));
                CHILD_EXPECT_EQ(g_toolbar_buttons[22]->GetPosition(), wxPoint(888, 5));
                CHILD_EXPECT(g_filter_buttons[0]->IsShown());
                CHILD_EXPECT_EQ(g_cell_unit, 14);
                // 504 is 36 cell units of 14.
                CHILD_EXPECT_EQ(g_grid_side, 504);
              }),
      {"redrawn after the layouts", grid_settled, 5000},
      do_step("a key reaches the worker through the frame",
              [] {
                // Checked before the key is sent, so that the 0.5 awaited in the next step can
                // come only from a change made after it.
                CHILD_EXPECT_EQ(g_tilt_scale, 1.0f);
                send_key('M', true);   // the view key that halves the tilt scale
                CHILD_EXPECT_EQ(g_key_mods.load(), KEY_MOD_SHIFT);
              }),
      {"the worker took the key", [] {
         EngineLockGuard held;
         // Both are read under one lock: the scale shows that the key had its effect, and the 0
         // that no posted key is left over for the steps that follow.
         return g_tilt_scale == 0.5f && g_posted_key == 0;
       }, 3000},
      do_step("labels: value bit, then nothing, then both",
              [] {
                EngineLockGuard held;
                set_text(g_status_texts[0], "v1");
                set_text(g_stats_labels[0], "n1");
                // Bit 1 stands for the value column. The names get their text here too but must
                // not show it until the later call with 3, which adds bit 2.
                gui_notify(104, 1);
                gui_notify(104, 0);
              }),
      {"value column copied",
       [] { return g_stat_values[0]->GetLabel() == "v1"; }, 3000},
      do_step("only the value column",
              [] {
                CHILD_EXPECT(g_stat_names[0]->GetLabel() != "n1");
                gui_notify(104, 3);
              }),
      {"both columns copied",
       [] { return g_stat_names[0]->GetLabel() == "n1" && g_stat_values[0]->GetLabel() == "v1"; }, 3000},
      do_step("the worker's questions, asked on this thread", [] {
        const char* text = "List has 3 bad sets or links.\n This list may not belong to this grid, continue?";
        // Neither result the function is expected to give, 0 for OK and 1 for Cancel, so a call
        // that never assigned it would fail the check.
        int answer = -1;
        wxTEST_DIALOG(answer = confirm_bad_links(3), ExpectMessage("Confirm", text, wxID_OK));
        CHILD_EXPECT_EQ(answer, 0);
        wxTEST_DIALOG(answer = confirm_bad_links(3), ExpectMessage("Confirm", text, wxID_CANCEL));
        CHILD_EXPECT_EQ(answer, 1);
        wxTEST_DIALOG(load_case_dialog(KEY_MOD_CTRL), ExpectCaseNumber("3", wxID_OK));
        // The box takes numbers from 1 and the program counts from 0: a typed 3 selects index 2.
        // The log names the index, while the list row shows the 3.
        CHILD_EXPECT_EQ(g_puzzle_num, 2);
        CHILD_EXPECT_EQ(g_list_sel, 2);
        CHILD_EXPECT(g_log_window->GetValue().EndsWith("loading case 2\n"));
        CHILD_EXPECT(g_puzzle_combo->GetStringSelection().StartsWith("3  --> "));
        wxTEST_DIALOG(load_case_dialog(KEY_MOD_CTRL), ExpectCaseNumber("99", wxID_CANCEL));
        // The box held 99 when it was cancelled, yet the puzzle loaded before stays.
        CHILD_EXPECT_EQ(g_puzzle_num, 2);
        wxTEST_DIALOG(load_case_dialog(KEY_MOD_CTRL), ExpectCaseNumber("99", wxID_OK));   // beyond the file
        // A number past the last puzzle ends at index 0; it neither keeps index 2 nor stops at the
        // last puzzle.
        CHILD_EXPECT_EQ(g_puzzle_num, 0);
      }),
      do_step("start-up menu marks skip ids without an item",
              [] {
                // A small menu of its own, with just three ids, so that marks for other ids find
                // no item. wxWidgets asserts when a menu bar is asked to mark an id it lacks,
                // which the assert count below would show.
                auto* menu = new wxMenu;
                menu->AppendCheckItem(132, "a");
                menu->AppendCheckItem(146, "b");
                menu->Append(156, "c");
                // Each item starts in the state opposite to the one expected: 132 checked, 146
                // unchecked, 156 enabled. A call that did nothing would fail all three checks.
                menu->Check(132, true);
                auto* bar = new wxMenuBar;
                bar->Append(menu, "M");
                int asserts = g_wx_asserts;
                apply_startup_menu_marks(bar);
                CHILD_EXPECT_EQ(g_wx_asserts.load(), asserts);
                CHILD_EXPECT(!bar->IsChecked(132));
                CHILD_EXPECT(bar->IsChecked(146));
                CHILD_EXPECT(!bar->IsEnabled(156));
                // The bar was never given to a frame, so it is deleted here, and it takes its
                // appended menu with it.
                delete bar;
                g_main_frame->Close();
              }),
  };
  RunReport run = run_program(home, script);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}

// The puzzle index counts from 0 and is shown from 1, so 4 reads "puzzle 5"; -1 gives the buffer
// text instead.
TEST(MainFrame, TitleNamesTheFileAndThePuzzle) {
  char title[TITLE_LEN];
  format_frame_title(title, sizeof title, "/h/puzzle", "morvan.sud", 4);
  EXPECT_STREQ(title, "MORVA-V2  v2.02 /h/puzzle/morvan.sud - puzzle 5");
  format_frame_title(title, sizeof title, "/h/puzzle", "morvan.sud", -1);
  EXPECT_STREQ(title, "MORVA-V2  v2.02 /h/puzzle/morvan.sud <in buffer>");
  // Has to be longer than the title buffer, so that the last check sees a title cut to fit with
  // its null.
  std::string long_dir(600, 'd');
  format_frame_title(title, sizeof title, long_dir.c_str(), "f", 0);
  EXPECT_EQ(strlen(title), (size_t)TITLE_LEN - 1);
}

// Letters and digits keep their character codes, the arrows get 316 to 319 in the order left, up,
// right, down, and keys without an engine code give 0. The keypad's 0 is among those, unlike the
// digit row.
TEST(MainFrame, KeysArePostedWithTheEnginesCodes) {
  const struct {
    int wx, posted;
  } cases[] = {
      {'E', 69},   {'1', '1'},  {WXK_ESCAPE, 27}, {WXK_RETURN, 13}, {WXK_HOME, 0},   {WXK_LEFT, 316},
      {WXK_UP, 317}, {WXK_RIGHT, 318}, {WXK_DOWN, 319}, {WXK_END, 0}, {WXK_SHIFT, 0}, {WXK_F1, 0},
      {WXK_NUMPAD0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(posted_key_code(c.wx), c.posted) << c.wx;
}

// Each axis is held on its own between 0 and the screen size less 40. On 1280x1024, x 1300 becomes
// 1240 and y 5000 becomes 984, while a position exactly at 1240, 984 is kept.
TEST(MainFrame, StoredPositionIsKeptOnTheScreen) {
  const struct {
    int x, y, want_x, want_y;
  } cases[] = {{-30, 5000, 0, 984}, {100, 200, 100, 200}, {1300, -1, 1240, 0}, {1240, 984, 1240, 984}};
  for (const auto& c : cases) {
    wxPoint p = frame_position_on_screen(c.x, c.y, 1280, 1024);
    EXPECT_EQ(p.x, c.want_x) << c.x;
    EXPECT_EQ(p.y, c.want_y) << c.y;
  }
}

// Rows near the top set several modes at once to fix which one wins: busy beats everything, the
// recorder beats the assume pick, that beats the cover view, and the cover view beats candidate
// edit. The last rows leave the choice to the display flags and the cursor mode.
TEST(MainFrame, PanelCursorFollowsTheFirstMatchingMode) {
  const struct {
    int busy, chaining, mods, assume, logic_mode, display, cursor_mode;
    PanelCursor want;
  } cases[] = {
      {1, 1, 1, 1, LM_COVER_VIEW, 0, 1, CURSOR_BUSY},
      {0, 1, 1, 0, LM_CAND_EDIT, 0, 0, CURSOR_SPRAY},   // SHIFT with the recorder, even in candidate edit
      {0, 1, 0, 1, 0, 0, 0, CURSOR_CROSS},
      {0, 0, 0, 1, LM_COVER_VIEW, 0, 0, CURSOR_HAND},
      {0, 0, 0, 0, LM_COVER_VIEW | LM_CAND_EDIT, 0, 0, CURSOR_MAGNIFIER},
      {0, 0, 0, 0, LM_CAND_EDIT, 0x08000800, 1, CURSOR_RIGHT_ARROW},
      {0, 0, 0, 0, 0, 0x08000800, 1, CURSOR_PENCIL},
      {0, 0, 0, 0, 0, 0x08000000, 1, CURSOR_CUSTOM},
      {0, 0, 0, 0, LM_SET_EDIT, 0x800, 0, CURSOR_ARROW},
  };
  for (const auto& c : cases) {
    // These are globals that keep their values between rows, so a new input of panel_cursor_kind
    // needs a column and an assignment here, or rows would depend on their order.
    g_busy_cursor = c.busy;
    g_chaining = c.chaining;
    g_key_mods = c.mods;
    g_assume_pick = c.assume;
    g_logic_mode = c.logic_mode;
    g_display_flags = c.display;
    g_cursor_mode = c.cursor_mode;
    EXPECT_EQ(panel_cursor_kind(), c.want) << c.want;
  }
}
