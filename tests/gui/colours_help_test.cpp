// Colours and help: the start-up colours, the three colour commands answered through the colour
// dialog (a change only on OK, the board colour kept in the settings file), the help file's
// commands doing nothing without a help viewer, context help taking one real click and showing
// the button's help text, and the status bar's one field while a menu is open.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <wx/colordlg.h>
#include <wx/cshelp.h>
#include <wx/testing.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/requests.h"
#include "engine/status_texts.h"
#include "files/settings.h"
#include "gui/main/app.h"
#include "gui/main/colours_and_help.h"
#include "gui/main/log_window.h"
#include "gui/main/main_frame.h"
#include "gui/main/picture_panel.h"
#include "gui/main/toolbar.h"
#include "grid_events.h"
#include "platform/engine_lock.h"
#include "program_run.h"
#include "render/cube_scene.h"
#include "render/logic_drawing.h"
#include "render/pixel_buffers.h"
#include "render/screen_layout.h"

namespace {

// Sends the menu command as if its item had been chosen. The handler runs before this call
// returns, so a dialog the command opens is answered inside the call, and wxTEST_DIALOG can be
// wrapped around it.
void menu(int id) {
  wxCommandEvent event(wxEVT_MENU, id);
  event.SetEventObject(g_main_frame);
  g_main_frame->ProcessWindowEvent(event);
}

// The GTK colour dialog hands over the colour of its own selection widget on OK, so the answer is
// put there, through the toolkit's library already loaded in the process.
void set_dialog_colour(wxColourDialog* box, const wxColour& colour) {
  // Laid out like GDK's RGBA colour, four doubles in this order. It is passed by address to a C
  // function, so the fields must not be reordered or change type.
  struct Rgba {
    double red, green, blue, alpha;
  };
  using GetSelection = void* (*)(void* dialog);
  using SetRgba = void (*)(void* selection, const Rgba* colour);
  // RTLD_DEFAULT searches the libraries already in the process, so the test needs no GTK headers
  // or link option of its own. Being static, each pointer is looked up once and reused.
  static auto get_selection =
      reinterpret_cast<GetSelection>(dlsym(RTLD_DEFAULT, "gtk_color_selection_dialog_get_color_selection"));
  static auto set_rgba = reinterpret_cast<SetRgba>(dlsym(RTLD_DEFAULT, "gtk_color_selection_set_current_rgba"));
  // The early return matters as much as the check: without it a failed lookup would lead to a call
  // through a null pointer.
  CHILD_EXPECT(get_selection && set_rgba);
  if (!get_selection || !set_rgba) return;
  // GDK channels run from 0 to 1 and wxColour's from 0 to 255, so 255 becomes 1.0 and 128 about
  // 0.502. Alpha 1.0 is opaque.
  Rgba rgba{colour.Red() / 255.0, colour.Green() / 255.0, colour.Blue() / 255.0, 1.0};
  set_rgba(get_selection(box->GetHandle()), &rgba);
}

// Answers the colour dialog: checks its title and prepared colours, picks a colour, presses a button.
class AnswerColour : public wxExpectModalBase<wxColourDialog, AnswerColour> {
 public:
  AnswerColour(std::string title, wxColour pick, int button) : m_title(std::move(title)), m_pick(pick), m_button(button) {}

 protected:
  // Runs in place of the modal loop, and its return value is what ShowModal gives the program. No
  // user input is needed.
  int OnInvoked(wxColourDialog* box) const override {
    CHILD_EXPECT_EQ(box->GetTitle().ToStdString(), m_title);
    wxColourData& data = box->GetColourData();
    CHILD_EXPECT(data.GetChooseFull());
    // The sixteen custom colours must be a ramp of greys: entry 0 is black, entry 1 is (16, 16,
    // 16) and entry 15 is (240, 240, 240).
    for (int i = 0; i < 16; i++) CHILD_EXPECT(data.GetCustomColour(i) == wxColour(16 * i, 16 * i, 16 * i));
    set_dialog_colour(box, m_pick);
    // The colour is put in the dialog even when the button is wxID_CANCEL, so a cancelled case
    // shows that a real pick is dropped, not merely that nothing was picked.
    return m_button;
  }

 private:
  std::string m_title;
  wxColour m_pick;
  int m_button;
};

// A snapshot of the five colours, compared as a whole. The byte order differs: window keeps red in
// the lowest byte, while board, shade and custom keep red in bits 16 to 23.
struct Colours {
  int window, board, shade, custom, box;
  bool operator==(const Colours&) const = default;
};

// Once what the commands handed over to the worker has been done.
Colours colours_now() {
  // The wait must come before the reads, or they could still see the values from before the last
  // command. The lock then keeps the five reads consistent with each other.
  wait_for_hand_overs();
  EngineLockGuard held;
  return {g_window_colour, g_board_colour, g_board_shade, g_custom_colour, g_box_colour};
}

std::string hex(int v) {
  // Six digits with leading zeros, so 0x0780FF prints as 0780FF. A full 32-bit value takes eight
  // digits and still fits in the buffer.
  char text[16];
  snprintf(text, sizeof text, "%06X", v);
  return text;
}

void expect_colours(const Colours& want, const char* when) {
  Colours got = colours_now();
  if (got == want) return;
  // All five values are reported, not just the first that differs, because one command may change
  // several of them.
  child_fail(std::string(when) + ": window " + hex(got.window) + " board " + hex(got.board) + " shade " +
             hex(got.shade) + " custom " + hex(got.custom) + " box " + hex(got.box));
}

// A window that does not exist counts as a failure, so a null pointer cannot pass unnoticed.
bool has_background(wxWindow* window, const wxColour& colour) { return window && window->GetBackgroundColour() == colour; }

// Every window that takes the window colour.
void expect_window_backgrounds(const wxColour& colour, const char* when) {
  bool all = has_background(g_main_frame, colour) && has_background(g_main_panel, colour) &&
             has_background(g_status_bar, colour) && has_background(g_log_window, colour) &&
             has_background(g_log_label, colour) && has_background(g_slider, colour) &&
             has_background(g_slider_label, colour);
  // The buttons and statistics labels are folded into the same flag, so the message tells at which
  // step a window was wrong but not which window.
  for (BmpBut* button : g_toolbar_buttons) all = all && has_background(button, colour);
  for (int i = 0; i < STATS_ROWS; i++)
    all = all && has_background(g_stat_names[i], colour) && has_background(g_stat_values[i], colour);
  if (!all) child_fail(std::string(when) + ": a window lacks the window colour");
}

u32 settings_custom_colour(const std::string& home) {
  std::vector<unsigned char> file = read_file_bytes(home + "/morva.dfs");
  // A missing or short file gives 0, which differs from the colour the test expects and so fails
  // it.
  if (file.size() < 8) return 0;
  // Bytes 4 to 7 hold the value with the lowest byte first: 57 34 12 00 reads as 0x00123457. The
  // top byte is widened to unsigned first, since shifting a byte of 0x80 or more by 24 would
  // overflow an int.
  return file[4] | file[5] << 8 | file[6] << 16 | (u32)file[7] << 24;
}

TEST(ColoursAndHelp, StartUpColoursAndTheColourCommandsChangeOnlyOnOk) {
  std::string home = make_fixture_home("colours");
  Script script;
  // Carried from step to step; static, so the lambdas can use it without a capture. Each step
  // changes only the fields its command should touch, so the comparison also proves that the other
  // fields stayed as they were.
  static Colours expected;
  script.steps = {
      {"settle", grid_settled, 15000},
      do_step("start-up takes the system's button face for the windows and the board",
              [] {
                wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
                expected = colours_now();
                // The window colour has red lowest, so a face of (255, 128, 7) would be 0x0780FF.
                CHILD_EXPECT_EQ(expected.window, face.Red() | face.Green() << 8 | face.Blue() << 16);
                // The board has red highest and loses the two lowest bits of blue: the same face
                // would give 0xFF8004, as 7 & ~3 is 4.
                CHILD_EXPECT_EQ(expected.board, (face.Red() << 16 | face.Green() << 8 | face.Blue()) & ~3);
                CHILD_EXPECT_EQ(expected.shade, subtract_colour_sat(expected.board, 0x080808));
                expect_window_backgrounds(face, "start-up");
              }),
      do_step("cancelled choices change nothing",
              [] {
                // This command arrives as a menu event, while the frame and shadow commands are
                // called directly. The title checked in each answer shows that the right command
                // opened the dialog.
                wxTEST_DIALOG(menu(COLOUR_BOARD_ID), AnswerColour("Set Board/Cube Base Color", *wxRED, wxID_CANCEL));
                wxTEST_DIALOG(set_colour_command(COLOUR_FRAME_ID),
                              AnswerColour("Set Frame Background Color", *wxRED, wxID_CANCEL));
                wxTEST_DIALOG(set_colour_command(COLOUR_SHADOW_ID), AnswerColour("Set Shadow Color", *wxRED, wxID_CANCEL));
                expect_colours(expected, "after cancel");
                // The colour is asked from the program again; the comparison just above has
                // already shown that the stored window colour is unchanged.
                expect_window_backgrounds(window_colour(), "after cancel");
              }),
      do_step("the board colour of the menu item is the custom colour only",
              [] {
                wxTEST_DIALOG(menu(COLOUR_BOARD_ID),
                              AnswerColour("Set Board/Cube Base Color", wxColour(0x12, 0x34, 0x57), wxID_OK));
                // Blue keeps its full value 0x57 here, unlike the board colour, which drops the
                // two lowest bits. Window, board and shade must still have their start-up values.
                expected.custom = 0x123457;
                expect_colours(expected, "board colour");
              }),
      do_step("the frame colour reaches the windows, the board and its shade",
              [] {
                wxTEST_DIALOG(set_colour_command(COLOUR_FRAME_ID),
                              AnswerColour("Set Frame Background Color", wxColour(255, 128, 7), wxID_OK));
                // One choice of (255, 128, 7) gives three values: window 0x0780FF with red lowest,
                // board 0xFF8004 with blue cut from 7 to 4, and shade 0xF77800, eight less in each
                // channel, where blue stops at 0 instead of borrowing from green.
                expected.window = 0x000780FF;
                expected.board = 0xFF8004;
                expected.shade = 0xF77800;
                expect_colours(expected, "frame colour");
                expect_window_backgrounds(wxColour(255, 128, 7), "frame colour");
              }),
      do_step("the shadow colour is the grey of the chosen one",
              [] {
                wxTEST_DIALOG(set_colour_command(COLOUR_SHADOW_ID),
                              AnswerColour("Set Shadow Color", wxColour(10, 20, 31), wxID_OK));
                // 0x14 is 20 in all three channels, which matches the mean of 10, 20 and 31 cut to
                // a whole number.
                expected.box = 0x141414;
                expect_colours(expected, "shadow colour");
              }),
      {"the worker drew with the new board colour",
       [] {
         // Set again on each poll, so that a redraw stays requested until a frame in the new
         // colour is seen. The lock keeps the worker from drawing while the pixel is read.
         g_dirty = 1;
         EngineLockGuard held;
         const u8* p = g_frame;   // B G R
         // Puts the first pixel's bytes back into the board's order: 04 80 FF in memory becomes
         // 0xFF8004.
         return (p[2] << 16 | p[1] << 8 | p[0]) == 0xFF8004;
       },
       5000},
      do_step("close", [] { g_main_frame->Close(); }),
  };
  RunReport report = run_program(home, std::move(script));
  expect_clean_run(report);
  // Read only after the program has ended, so this covers saving too. The value is the one from
  // the board command; the later frame and shadow choices must not have replaced it.
  EXPECT_EQ(settings_custom_colour(home), 0x123457u);
}

// A real left click at the middle of a window.
void click_middle_of(wxWindow* window) {
  wxUIActionSimulator mouse;
  // The simulator works in screen coordinates, so half the window's size is added to its position
  // on the screen.
  mouse.MouseMove(window->GetScreenRect().GetPosition() + window->GetSize() / 2);
  // Lets the program handle the move before the press, so the button knows the pointer is over it
  // when the click comes.
  wxYield();
  mouse.MouseClick();
  wxYield();
}

// Takes the first static text among the popup's direct children. No popup and a popup without such
// a label both give an empty string, so callers test for the popup separately.
std::string popup_text() {
  wxWindow* popup = context_help_popup();
  if (!popup) return "";
  for (wxWindow* child : popup->GetChildren())
    if (auto* label = dynamic_cast<wxStaticText*>(child)) {
      std::string text = label->GetLabel().ToStdString();
      // A wrapped line has its break where the space was, so turning breaks into spaces gives back
      // the one-line text to compare with.
      std::replace(text.begin(), text.end(), '\n', ' ');   // the popup wraps the text
      return text;
    }
  return "";
}

TEST(ColoursAndHelp, HelpFileCommandsDoNothingAndContextHelpShowsAButtonsText) {
  std::string home = make_fixture_home("help");
  Script script;
  // These are static because the steps are lambdas without captures, run one after another, that
  // need to share values.
  static std::string log_before;
  static size_t windows_before;
  static int presses = 0;
  static const std::string DIGIT_HELP =
      "This icon selects or deselects the digit 1 for use in the filters. Using Control_Click will add or "
      "subtract the digit from the currently selected digits.";
  script.steps = {
      {"settle", grid_settled, 15000},
      do_step("the help file's commands, with no viewer, show nothing and log nothing",
              [] {
                // The log and the number of top-level windows are noted before the commands and
                // compared in the next step.
                log_before = g_log_window->GetValue().ToStdString();
                windows_before = wxTopLevelWindows.size();
                wxTestingModalHook no_dialog;   // any dialog shown fails the run
                for (int id : {4, 5, 6, 7, 9}) menu(id);
                help_file_command(HELP_SEARCH_ID);
                help_file_command(4);
              }),
      do_step("nothing changed",
              [] {
                // Handles events the commands may have queued, so a log line or window that comes
                // late is still counted.
                wxTheApp->ProcessPendingEvents();
                CHILD_EXPECT_EQ(g_log_window->GetValue().ToStdString(), log_before);
                CHILD_EXPECT_EQ(wxTopLevelWindows.size(), windows_before);
              }),
      do_step("Context Help, then a real click on the digit 1 button",
              [] {
                // A handler bound later runs before the earlier ones. Skip passes the event on, so
                // the button still does its own work and the count does not alter the behaviour
                // under test.
                g_toolbar_buttons[1]->Bind(wxEVT_BUTTON, [](wxCommandEvent& event) {
                  presses++;
                  event.Skip();
                });
                menu(HELP_CONTEXT_ID);
                // A real click goes to whatever window is on top at that point of the screen, so
                // the frame has to be raised first.
                g_main_frame->Raise();
                click_middle_of(g_toolbar_buttons[1]);
              }),
      {"the button's help text shows in a popup, and the button did not run",
       [] {
         // False means wait longer. The checks run only once the popup is visible, and then the
         // step ends. A count of 0 shows that context help took the click.
         if (!context_help_popup() || !context_help_popup()->IsShownOnScreen()) return false;
         CHILD_EXPECT_EQ(popup_text(), DIGIT_HELP);
         CHILD_EXPECT_EQ(presses, 0);
         return true;
       },
       10000},
      do_step("the next real click on the button", [] { click_middle_of(g_toolbar_buttons[1]); }),
      {"runs it and closes the popup",
       [] {
         // Waits until the press has been counted and the popup is gone. The count must be 1 and
         // not 2, since the first click never reached the button.
         if (presses == 0 || context_help_popup()) return false;
         CHILD_EXPECT_EQ(presses, 1);
         return true;
       },
       10000},
      do_step("close", [] { g_main_frame->Close(); }),
  };
  expect_clean_run(run_program(home, std::move(script)));
}

// One simulator for the keys typed into the open menu (a new one moves the keyboard focus).
wxUIActionSimulator& menu_keys() {
  static wxUIActionSimulator keys;
  return keys;
}

// Context Help chosen from the Help menu with real keys, then Escape: the mode ends, so the next
// real click on a toolbar button runs the button and shows no help.
TEST(ColoursAndHelp, AKeyEndsContextHelpAndTheNextClickRunsTheButton) {
  std::string home = make_fixture_home("help_key");
  Script script;
  static int presses = 0, context_help_chosen = 0;
  // Shared by every copy of the lambda that holds it, so the time noted at one poll is still there
  // at the next. Zero means that no open menu has been seen yet.
  auto menu_open_since = std::make_shared<wxLongLong>(0);
  script.steps = {
      {"settle", grid_settled, 15000},
      do_step("F10 opens the menu bar",
              [] {
                g_toolbar_buttons[1]->Bind(wxEVT_BUTTON, [](wxCommandEvent& event) {
                  presses++;
                  event.Skip();
                });
                // Counts the choice of Context Help and passes the event on, so the program still
                // enters the mode.
                g_main_frame->Bind(wxEVT_MENU, [](wxCommandEvent& event) {
                  if (event.GetId() == HELP_CONTEXT_ID) context_help_chosen++;
                  event.Skip();
                });
                g_main_frame->Raise();
                g_main_frame->SetFocus();
                menu_keys().Char(WXK_F10);
              }),
      {"the first menu open a while",   // an opened menu takes the keyboard only once it is shown
       [menu_open_since] {
         if (g_menu_open != 1) return false;
         // The clock starts at the first poll that finds the menu open. If that is at 1000 ms, the
         // step passes at the first poll after 1300 ms.
         if (*menu_open_since == 0) *menu_open_since = wxGetLocalTimeMillis();
         return wxGetLocalTimeMillis() - *menu_open_since > 300;
       },
       5000},
      do_step("Left round to Help, Down to Context Help, Return",
              [] {
                // This key path relies on Help being the last menu and on the place of Context
                // Help in it. If either moves, the next step times out because the choice is never
                // counted.
                menu_keys().Char(WXK_LEFT);
                menu_keys().Char(WXK_DOWN);
                menu_keys().Char(WXK_RETURN);
              }),
      {"Context Help chosen", [] { return context_help_chosen == 1 && g_menu_open == 0; }, 5000},
      do_step("Escape", [] {
        // The menu is closed by now, so a new simulator that moves the focus does no harm here.
        wxUIActionSimulator keys;
        keys.Char(WXK_ESCAPE);
      }),
      do_step("a real click on the digit 1 button", [] { click_middle_of(g_toolbar_buttons[1]); }),
      {"the click handled", [] { return presses > 0 || context_help_popup(); }, 10000},
      do_step("it ran the button and showed no help",
              [] {
                // Clears the queue first, so a second press or a late popup would be noticed by
                // the checks.
                wxTheApp->ProcessPendingEvents();
                CHILD_EXPECT_EQ(presses, 1);
                CHILD_EXPECT(context_help_popup() == nullptr);
              }),
      do_step("close", [] { g_main_frame->Close(); }),
  };
  expect_clean_run(run_program(home, std::move(script)));
}

// Known status texts (the caller holds the exclusion, the worker rewrites them when it draws).
void set_status_texts() {
  // Three different texts, so that the later checks can tell which one ended up in which status
  // field.
  snprintf(g_path_label[0], PATH_LABEL_LEN, "%s", "P0");
  snprintf(g_path_label[1], PATH_LABEL_LEN, "%s", "P1");
  snprintf(g_path_label[2], PATH_LABEL_LEN, "%s", "P2");
}

void send_menu_event(wxEventType type) {
  // The event carries the first menu of the bar. Its handler has finished when this returns, so
  // the field count can be checked at once.
  wxMenuEvent event(type, 0, g_main_frame->GetMenuBar()->GetMenu(0));
  event.SetEventObject(g_main_frame);
  g_main_frame->ProcessWindowEvent(event);
}

TEST(ColoursAndHelp, StatusBarHasOneFieldWhileAMenuIsOpen) {
  std::string home = make_fixture_home("menu_status");
  Script script;
  script.steps = {
      {"settle", grid_settled, 15000},
      do_step("full layout",
              [] {
                EngineLockGuard held;   // the worker writes the status texts while it draws
                g_options.main_flags &= ~LAYOUT_COMPACT;
                lay_out_main_window(0);
                // Set after the layout and under the same lock as the checks, so the worker cannot
                // replace the texts before they are compared.
                set_status_texts();
                send_menu_event(wxEVT_MENU_OPEN);
                CHILD_EXPECT_EQ(g_status_bar->GetFieldsCount(), 1);
                CHILD_EXPECT_EQ(g_menu_open, 1);
                // A frame hand-over asking for the status texts leaves the one field alone.
                g_stats_mode |= 0x4;
                g_main_panel->ShowFrame();
                CHILD_EXPECT_EQ(g_status_bar->GetFieldsCount(), 1);
                send_menu_event(wxEVT_MENU_CLOSE);
                CHILD_EXPECT_EQ(g_menu_open, 0);
                // Closing the menu brings back all three fields with their widths and texts. The
                // first field's text is not compared, only its width.
                CHILD_EXPECT_EQ(g_status_bar->GetFieldsCount(), 3);
                CHILD_EXPECT_EQ(g_status_fields, 3);
                CHILD_EXPECT_EQ(g_status_bar->GetStatusWidth(0), 90);
                CHILD_EXPECT_EQ(g_status_bar->GetStatusText(1).ToStdString(), std::string("P1"));
                CHILD_EXPECT_EQ(g_status_bar->GetStatusText(2).ToStdString(), std::string("P2"));
              }),
      do_step("compact layout",
              [] {
                EngineLockGuard held;
                g_options.main_flags |= LAYOUT_COMPACT;
                lay_out_main_window(0);
                set_status_texts();
                send_menu_event(wxEVT_MENU_OPEN);
                CHILD_EXPECT_EQ(g_status_bar->GetFieldsCount(), 1);
                send_menu_event(wxEVT_MENU_CLOSE);
                // The compact layout has two fields, showing the first and third texts; P1 is left
                // out. That is why P2 is expected in field 1 here but in field 2 in the full
                // layout.
                CHILD_EXPECT_EQ(g_status_bar->GetFieldsCount(), 2);
                CHILD_EXPECT_EQ(g_status_fields, 2);
                CHILD_EXPECT_EQ(g_status_bar->GetStatusWidth(0), 30);
                CHILD_EXPECT_EQ(g_status_bar->GetStatusText(0).ToStdString(), std::string("P0"));
                CHILD_EXPECT_EQ(g_status_bar->GetStatusText(1).ToStdString(), std::string("P2"));
                // Goes back to the full layout, so the program closes in the state the first half
                // of the test set up.
                g_options.main_flags &= ~LAYOUT_COMPACT;
                lay_out_main_window(0);
              }),
      do_step("close", [] { g_main_frame->Close(); }),
  };
  expect_clean_run(run_program(home, std::move(script)));
}

}  // namespace
