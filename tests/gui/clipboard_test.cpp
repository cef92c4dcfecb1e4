// The clipboard commands: a paste reaches the paste buffer as 8-bit text after the confirmation,
// the 2998-character limit is counted on that text, the copy commands without their formatters
// only say so, and the puzzle line and the set solution reach the clipboard.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/testing.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/requests.h"
#include "engine/window_words.h"
#include "files/paste_grid.h"
#include "gui/main/clipboard_commands.h"
#include "gui/main/gui_channel.h"
#include "gui/main/log_window.h"
#include "gui/main/main_frame.h"
#include "gui/main/picture_panel.h"
#include "platform/engine_lock.h"
#include "grid_events.h"
#include "program_run.h"

namespace {

void put_on_clipboard(const wxString& text) {
  CHILD_EXPECT(wxTheClipboard->Open());
  wxTheClipboard->SetData(new wxTextDataObject(text));
  wxTheClipboard->Close();
}

wxString s_data_text;   // the text the last "Data" box showed

class AnswerData : public wxExpectModalBase<wxMessageDialog, AnswerData> {
 public:
  explicit AnswerData(int answer) : m_answer(answer) {}

 protected:
  int OnInvoked(wxMessageDialog* box) const override {
    CHILD_EXPECT(box->GetCaption() == "Data");
    s_data_text = box->GetMessage();
    return m_answer;
  }

 private:
  int m_answer;
};

ShownDialog s_box;
int s_pasted = -1;

// Screen rectangles of the shown box's GTK window and of its OK button, read through GTK itself
// (the message box is GTK's own dialog, no window of the toolkit's); false while it is not mapped.
bool box_on_screen(wxRect* box, wxRect* ok) {
  using Widget = void* (*)(void*);
  using ForResponse = void* (*)(void*, int);
  using Origin = int (*)(void*, int*, int*);
  using Size = int (*)(void*);
  using Translate = int (*)(void*, void*, int, int, int*, int*);
  static auto for_response = (ForResponse)dlsym(RTLD_DEFAULT, "gtk_dialog_get_widget_for_response");
  static auto gdk_window_of = (Widget)dlsym(RTLD_DEFAULT, "gtk_widget_get_window");
  static auto origin = (Origin)dlsym(RTLD_DEFAULT, "gdk_window_get_origin");
  static auto window_width = (Size)dlsym(RTLD_DEFAULT, "gdk_window_get_width");
  static auto window_height = (Size)dlsym(RTLD_DEFAULT, "gdk_window_get_height");
  static auto width = (Size)dlsym(RTLD_DEFAULT, "gtk_widget_get_allocated_width");
  static auto height = (Size)dlsym(RTLD_DEFAULT, "gtk_widget_get_allocated_height");
  static auto translate = (Translate)dlsym(RTLD_DEFAULT, "gtk_widget_translate_coordinates");
  constexpr int GTK_RESPONSE_OK = -5;
  if (!for_response || !gdk_window_of || !origin || !window_width || !window_height || !width || !height || !translate)
    return false;
  void* dialog = s_box.m_shown ? s_box.m_shown->GetHandle() : nullptr;
  void* window = dialog ? gdk_window_of(dialog) : nullptr;
  void* button = dialog ? for_response(dialog, GTK_RESPONSE_OK) : nullptr;
  if (!window || !button || width(button) <= 1) return false;
  int x, y, bx, by;
  origin(window, &x, &y);
  if (!translate(button, dialog, 0, 0, &bx, &by)) return false;
  *box = wxRect(x, y, window_width(window), window_height(window));
  *ok = wxRect(x + bx, y + by, width(button), height(button));
  return true;
}

std::string repeated(const std::string& piece, size_t times) {
  std::string text;
  for (size_t i = 0; i < times; i++) text += piece;
  return text;
}

constexpr int TITLE_BAR = 30;    // a window manager's title bar, with room to spare
constexpr int FRAME_BORDER = 4;  // and its frame's borders

struct DataBoxCase {
  const char* name;
  std::string text;
  wxSize screen;   // a smaller screen's work area given to the box; (0, 0): the real screen
};

// Texts the paste takes whole (at most 2998 characters), each at most a screen of 800 x 600 too.
const std::vector<DataBoxCase>& data_box_cases() {
  static const std::vector<DataBoxCase> cases = [] {
    std::vector<DataBoxCase> list;
    const std::pair<const char*, std::string> texts[] = {
        {"a long line", std::string(PASTE_MAX - 1, '5')},
        {"999 lines ended by CR", repeated("5\r", 999)},
        {"999 lines ended by CR LF", repeated("55\r\n", 749)},
        {"a line of tabs", repeated("5\t", 1499)},
        {"lines of tabs", repeated("\t5\t5\t5\t5\t5\t5\t5\t5\r\n", 166)},
        // A set list of one line and an 80-column chain list: text the toolkit would wrap at
        // its spaces and punctuation.
        {"a long line of sets", repeated("{5R3 6c4 12N18} ", 187).substr(0, PASTE_MAX - 1)},
        {"lines of chains", repeated(repeated("5r3c4=r3c6-6r3c6=r9c6 ", 3) + "=> r9c4<>5\n", 35)},
    };
    for (const auto& [name, text] : texts) list.push_back({name, text, wxSize(0, 0)});
    for (const auto& [name, text] : texts) list.push_back({name, text, wxSize(800, 600)});
    return list;
  }();
  return cases;
}

std::string rect_text(const wxRect& r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + " x " +
         std::to_string(r.height);
}

// The paste of one text: the box keeps within the screen (or has at most the smaller screen's
// size) with its OK button whole in it, and a real click on OK takes the whole text.
void add_data_box_case(std::vector<ScriptStep>& steps, const DataBoxCase& c) {
  std::string name = std::string(c.name) + (c.screen.x ? " on a screen of 800 x 600" : "");
  steps.push_back(do_step(name + ": pasted", [c] {
    s_box.Register();
    s_pasted = -1;
    g_data_box_area = c.screen.x ? wxRect(wxPoint(0, 0), c.screen) : wxRect();
    put_on_clipboard(wxString(c.text.c_str(), wxConvISO8859_1));
    // Opened after this step, so that the script goes on while the box runs its loop.
    wxTheApp->CallAfter([] { s_pasted = paste_from_clipboard(0); });
  }));
  steps.push_back(held_for(name + ": the box shown",
                           [] {
                             wxRect box, ok;
                             return box_on_screen(&box, &ok);
                           },
                           300));
  steps.push_back(do_step(name + ": it fits; OK clicked", [c, name] {
    wxRect box, ok;
    CHILD_EXPECT(box_on_screen(&box, &ok));
    CHILD_EXPECT(s_box.m_shown->GetTitle() == "Data");
    wxRect screen(wxPoint(0, 0), wxGetDisplaySize());
    // On the smaller screen a window manager's frame would stand round the box, above it its
    // title bar: the test's screen has none.
    bool fits = screen.Contains(box) && (!c.screen.x || (box.width + 2 * FRAME_BORDER <= c.screen.x &&
                                                          box.height + TITLE_BAR + FRAME_BORDER <= c.screen.y));
    child_note(name, rect_text(box));
    if (!fits) child_fail(name + ": the box at " + rect_text(box));
    CHILD_EXPECT(screen.Contains(ok) && box.Contains(ok));
    click_screen_at(wxPoint(ok.x + ok.width / 2, ok.y + ok.height / 2));
  }));
  steps.push_back({name + ": the paste confirmed",
                   [c] { return s_pasted == (int)c.text.size() + 1 && s_box.m_shown == nullptr; }, 5000});
  steps.push_back(do_step(name + ": the whole text in the paste buffer", [c] {
    s_box.Unregister();
    g_data_box_area = wxRect();
    wait_for_hand_overs();   // a paste that met a picture writes the buffer at the worker's next poll
    CHILD_EXPECT_EQ(under_engine([] { return std::string(g_paste_text); }), c.text);
  }));
}

}  // namespace

// Long lines, lines ended by CR alone and tabs keep the "Data" box within the screen, also
// within a screen of 800 x 600 (given to the box as its work area: the test's screen is larger),
// where its OK button stays reachable: a real click on it confirms the paste.
TEST(Clipboard, TheDataBoxOfALongLineFitsTheScreen) {
  std::string home = make_fixture_home("clipboard_long_line");
  Script script;
  script.steps = {{"settle", grid_settled, 15000}};
  for (const DataBoxCase& c : data_box_cases()) add_data_box_case(script.steps, c);
  script.steps.push_back(close_program());
  RunReport run = run_program(home, script, 60000);
  expect_clean_run(run);
  print_notes(run, "");
  EXPECT_EQ(run.exit_code, 0);
}

TEST(Clipboard, PasteLimitsConfirmationAndCopyMessages) {
  std::string home = make_fixture_home("clipboard");
  Script script;
  script.steps = {
      {"settle", grid_settled, 15000},
      do_step("paste", [] {
        // The worker is kept from drawing for the step: each paste and copy is carried out at
        // once, none handed over to the worker's next poll.
        auto held = std::make_unique<EngineLockGuard>();
        int got = -1;
        put_on_clipboard(wxString::FromUTF8("r1c1 \xc3\xa9"));   // é is one 8-bit character
        set_logic_mode(LM_CAND_EDIT | LM_COVER_VIEW);
        wxTEST_DIALOG(got = paste_from_clipboard(0), AnswerData(wxID_OK));
        CHILD_EXPECT_EQ(got, 7);
        wxString shown = s_data_text;
        shown.Replace(wxString(wxUniChar(0x2060)), "");   // the box joins its lines' characters
        CHILD_EXPECT(shown == wxString::FromUTF8("r1c1 \xc3\xa9"));
        CHILD_EXPECT_EQ(std::string(g_paste_text), std::string("r1c1 \xe9"));
        // The box's text copied from it pastes as the same text: zero-width characters (the box's
        // joins, and those of a page on the web) are dropped.
        put_on_clipboard(s_data_text + wxUniChar(0x200B) + wxUniChar(0xFEFF));
        wxTEST_DIALOG(got = paste_from_clipboard(0), AnswerData(wxID_OK));
        CHILD_EXPECT_EQ(got, 7);
        CHILD_EXPECT_EQ(std::string(g_paste_text), std::string("r1c1 \xe9"));
        CHILD_EXPECT_EQ(g_logic_mode, LM_SET_EDIT);

        std::string limit(2998, '1');
        put_on_clipboard(wxString(limit.c_str(), wxConvISO8859_1));
        wxTEST_DIALOG(got = paste_from_clipboard(0), AnswerData(wxID_OK));
        CHILD_EXPECT_EQ(got, 2999);
        CHILD_EXPECT_EQ(strlen(g_paste_text), 2998u);

        // 2998 8-bit characters that take more bytes in UTF-8 are still accepted
        wxString wide;
        for (int i = 0; i < 2998; i++) wide += wxUniChar(0xE9);
        put_on_clipboard(wide);
        wxTEST_DIALOG(got = paste_from_clipboard(0), AnswerData(wxID_OK));
        CHILD_EXPECT_EQ(got, 2999);

        put_on_clipboard(wxString(std::string(2999, '2').c_str(), wxConvISO8859_1));
        got = paste_from_clipboard(0);   // refused before any box
        CHILD_EXPECT_EQ(got, 0);
        CHILD_EXPECT_EQ(g_paste_text[0], '\xe9');   // the buffer still holds the last accepted text
        CHILD_EXPECT(g_log_window->GetValue().EndsWith("Clipobard: Too long\n"));

        put_on_clipboard("x");
        set_logic_mode(LM_CAND_EDIT);
        wxTEST_DIALOG(got = paste_from_clipboard(0), AnswerData(wxID_CANCEL));
        CHILD_EXPECT_EQ(got, 0);
        CHILD_EXPECT(g_log_window->GetValue().EndsWith("Cancel\n"));
        CHILD_EXPECT_EQ(g_logic_mode, LM_SET_EDIT);

        // A kind without a formatter leaves the clipboard alone; the set matrix and the diagram
        // text of the (here empty) diagram are copied.
        put_on_clipboard("unchanged");
        copy_logic_to_clipboard(4);
        CHILD_EXPECT(g_log_window->GetValue().EndsWith("Clipboard failed 2\n"));
        CHILD_EXPECT(wxTheClipboard->Open());
        wxTextDataObject data;
        wxTheClipboard->GetData(data);
        wxTheClipboard->Close();
        CHILD_EXPECT(data.GetText() == "unchanged");
        copy_logic_to_clipboard(3);
        CHILD_EXPECT(g_log_window->GetValue().EndsWith("Copy set matrix\n"));
        copy_logic_to_clipboard(7);
        CHILD_EXPECT(g_log_window->GetValue().EndsWith("Copy logic diagram\n"));
        CHILD_EXPECT(wxTheClipboard->Open());
        wxTheClipboard->GetData(data);
        wxTheClipboard->Close();
        CHILD_EXPECT(data.GetText().StartsWith("\n    "));
        CHILD_EXPECT_EQ(copy_grid_to_clipboard(1), 0);
        CHILD_EXPECT(g_log_window->GetValue().EndsWith("Copy 81 digit puzzle\n"));
        CHILD_EXPECT(wxTheClipboard->Open());
        wxTheClipboard->GetData(data);
        wxTheClipboard->Close();
        CHILD_EXPECT(data.GetText().EndsWith("\r\n\r\n") && data.GetText().length() == 85u);
        // The set solution of the current path: the short form says so, the long form is silent.
        copy_logic_to_clipboard(1);
        CHILD_EXPECT(g_log_window->GetValue().EndsWith("Copy set solution\n"));
        CHILD_EXPECT(wxTheClipboard->Open());
        wxTheClipboard->GetData(data);
        wxTheClipboard->Close();
        CHILD_EXPECT(data.GetText().Contains(" Truths = "));
        g_log_window->Clear();
        copy_logic_to_clipboard(2);
        CHILD_EXPECT(g_log_window->GetValue().empty());
        held.reset();
        g_main_frame->Close();
      }),
  };
  RunReport run = run_program(home, script);
  expect_clean_run(run);
}
