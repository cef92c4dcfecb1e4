// The clipboard commands: a paste reaches the paste buffer as 8-bit text after the confirmation,
// the 2998-character limit is counted on that text, the copy commands without their formatters
// only say so, and the puzzle line and the set solution reach the clipboard.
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

}  // namespace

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
