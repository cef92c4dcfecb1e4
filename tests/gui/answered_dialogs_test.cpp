// A puzzle-file command whose box the user has answered is carried out, whatever the worker holds
// the engine exclusion for at that moment and however long: a picture, the end of a load, a
// command that is ending. The key opens the box; the answer comes while the test holds the
// exclusion as the worker would, longer than any build ever waited for a short hold; once the hold
// has ended the entry is stored with what was typed, and nothing is refused.
#include <gtest/gtest.h>
#include <wx/testing.h>
#include <wx/textdlg.h>
#include <wx/uiaction.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/window_words.h"
#include "files/puzzle_file.h"
#include "gui/main/log_window.h"
#include "gui/main/main_frame.h"
#include "gui/main/menu_table.h"
#include "engine_hold.h"
#include "grid_events.h"
#include "program_run.h"

namespace {

constexpr int HOLD_MS = 2500;   // longer than the 2 s the thread checker's build waited

EngineHold s_hold;
EngineWork s_hold_work;
bool s_answered;

// Answers a box of the command: starts the hold first, then types the text and says OK.
class TypeDuringHold : public wxExpectModalBase<wxTextEntryDialog, TypeDuringHold> {
 public:
  explicit TypeDuringHold(std::string typed) : m_typed(std::move(typed)) {}

 protected:
  int OnInvoked(wxTextEntryDialog* box) const override {
    s_hold.start(s_hold_work, HOLD_MS);
    box->SetValue(m_typed);
    s_answered = true;
    return wxID_OK;
  }

 private:
  std::string m_typed;
};

class ConfirmDuringHold : public wxExpectModalBase<wxMessageDialog, ConfirmDuringHold> {
 protected:
  int OnInvoked(wxMessageDialog*) const override {
    s_hold.start(s_hold_work, HOLD_MS);
    s_answered = true;
    return wxID_OK;
  }
};

std::string log_text() { return g_log_window->GetValue().ToStdString(); }

int entry_count() { return under_engine([] { return g_puzzle_count; }); }
std::string entry_title(int i) {
  return under_engine([i] { return std::string(i >= 0 && i < g_puzzle_count ? g_puzzle_titles[i] : ""); });
}

struct Answered {
  std::string name;
  int key, mods;   // the command's key; 0: its menu item
  int id;
  EngineWork hold;
  std::string typed;                                // "" for the delete's question
  std::function<bool(int count, const std::string& typed)> stored;   // count: entries before
};

}  // namespace

TEST(AnsweredDialogs, ACommandAnsweredDuringALongHoldIsCarriedOutAfterIt) {
  std::string home = make_puzzle_home("answered", NOTHING_TO_ELIMINATE);
  const Answered cases[] = {
      {"Save as New during a picture", 'A', wxMOD_CONTROL, 218, WORK_STEP, "typed during a picture",
       [](int count, const std::string& typed) { return entry_count() == count + 1 && entry_title(count) == typed; }},
      {"Save as New while a command ends", 'A', wxMOD_CONTROL, 218, WORK_PASS, "typed as a command ends",
       [](int count, const std::string& typed) { return entry_count() == count + 1 && entry_title(count) == typed; }},
      {"Save Before Selected during a load", 0, 0, 220, WORK_LOAD, "inserted during a load",
       [](int count, const std::string& typed) { return entry_count() == count + 1 && entry_title(0) == typed; }},
      {"Resave with URL during a load", 'U', wxMOD_CONTROL, 225, WORK_LOAD, "http://example.org/during-a-load",
       [](int, const std::string& typed) {
         return under_engine([] { return std::string(g_puzzle_url); }) == typed &&
                under_engine([] { return g_puzzle_urlflag[g_puzzle_num] != 0; });
       }},
      {"Delete during a picture", 'D', wxMOD_ALT, 222, WORK_STEP, "",
       [](int count, const std::string&) { return entry_count() == count - 1; }},
  };
  static int count;
  Script script;
  auto add = [&script](ScriptStep step) { script.steps.push_back(std::move(step)); };
  add({"settle", grid_settled, 15000});
  for (const Answered& c : cases) {
    add(do_step(c.name + ": the command, answered during the hold", [c] {
      g_log_window->Clear();
      count = entry_count();
      s_hold_work = c.hold;
      s_answered = false;
      if (c.id == 220) g_list_sel = 0;
      auto give = [c] {
        g_main_frame->Raise();
        g_main_frame->SetFocus();
        if (c.key) {
          wxUIActionSimulator keys;
          keys.Char(c.key, c.mods);
        } else {
          choose_menu_item(c.id);
        }
        for (wxLongLong start = wxGetLocalTimeMillis(); !s_answered && wxGetLocalTimeMillis() - start < 5000;)
          wxYield();
      };
      if (c.typed.empty()) {
        wxTEST_DIALOG(give(), ConfirmDuringHold());
      } else {
        wxTEST_DIALOG(give(), TypeDuringHold(c.typed));
      }
      CHILD_EXPECT(s_answered);
    }));
    add({c.name + ": stored with what was typed once the hold ended",
         [c] { return s_hold.ended() && grid_settled() && c.stored(count, c.typed); }, 20000});
    add(do_step(c.name + ": nothing refused", [] {
      std::string log = log_text();
      for (const char* refusal : {"a picture is being drawn", "a puzzle is loading", "a command is ending"})
        if (log.find(refusal) != std::string::npos) child_fail("refused: " + log);
    }));
  }
  add(close_program());
  RunReport run = run_program(home, script, 120000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}
