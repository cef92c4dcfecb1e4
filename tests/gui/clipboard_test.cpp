// The clipboard commands: a paste reaches the paste buffer as 8-bit text after the confirmation,
// the 2998-character limit is counted on that text, the copy commands without their formatters
// only say so, and the puzzle line and the set solution reach the clipboard.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/testing.h>

#include <cstring>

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

class AnswerData : public wxExpectModalBase<wxMessageDialog, AnswerData> {
 public:
  explicit AnswerData(int answer) : m_answer(answer) {}

 protected:
  int OnInvoked(wxMessageDialog* box) const override {
    CHILD_EXPECT(box->GetCaption() == "Data");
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

}  // namespace

// A long one-line text (the longest the paste takes) keeps the "Data" box on the screen: a real
// click on its OK button confirms the paste.
TEST(Clipboard, TheDataBoxOfALongLineFitsTheScreen) {
  std::string home = make_fixture_home("clipboard_long_line");
  Script script;
  script.steps = {
      {"settle", grid_settled, 15000},
      do_step("a long line pasted",
              [] {
                s_box.Register();
                put_on_clipboard(wxString(std::string(PASTE_MAX - 1, '5').c_str(), wxConvISO8859_1));
                // Opened after this step, so that the script goes on while the box runs its loop.
                wxTheApp->CallAfter([] { s_pasted = paste_from_clipboard(0); });
              }),
      held_for("the box shown",
               [] {
                 wxRect box, ok;
                 return box_on_screen(&box, &ok);
               },
               300),
      do_step("it fits the screen; OK clicked",
              [] {
                wxRect box, ok;
                CHILD_EXPECT(box_on_screen(&box, &ok));
                CHILD_EXPECT(s_box.m_shown->GetTitle() == "Data");
                wxRect screen(wxPoint(0, 0), wxGetDisplaySize());
                if (!screen.Contains(box))
                  child_fail("the box at " + std::to_string(box.x) + "," + std::to_string(box.y) + " is " +
                             std::to_string(box.width) + " x " + std::to_string(box.height));
                CHILD_EXPECT(screen.Contains(ok) && box.Contains(ok));
                click_screen_at(wxPoint(ok.x + ok.width / 2, ok.y + ok.height / 2));
              }),
      {"the paste confirmed", [] { return s_pasted == PASTE_MAX && s_box.m_shown == nullptr; }, 5000},
      do_step("the whole line in the paste buffer",
              [] {
                s_box.Unregister();
                CHILD_EXPECT_EQ(under_engine([] { return strlen(g_paste_text); }), (size_t)(PASTE_MAX - 1));
              }),
      close_program(),
  };
  RunReport run = run_program(home, script, 60000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}

TEST(Clipboard, PasteLimitsConfirmationAndCopyMessages) {
  std::string home = make_fixture_home("clipboard");
  Script script;
  script.steps = {
      {"settle", grid_settled, 15000},
      do_step("paste", [] {
        int got = -1;
        put_on_clipboard(wxString::FromUTF8("r1c1 \xc3\xa9"));   // é is one 8-bit character
        g_logic_mode = LM_CAND_EDIT | LM_COVER_VIEW;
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
        g_logic_mode = LM_CAND_EDIT;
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
        g_main_frame->Close();
      }),
  };
  RunReport run = run_program(home, script);
  expect_clean_run(run);
}
