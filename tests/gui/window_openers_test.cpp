// The openers of the tool windows and the main frame's small dialogs: one solver window however
// often it is asked for, the refreshes the worker asks for reaching it, the About box, the image
// name, directory and index dialogs and the overwrite question, and "Goto URL": the URL handed to
// the browser as one argument, the browser just set seen whatever the worker does, and the item
// enabled by a save that gives the entry a URL.
#include <gtest/gtest.h>
#include <wx/testing.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/requests.h"
#include "engine/window_ops.h"
#include "engine/window_words.h"
#include "files/puzzle_file.h"
#include "files/settings.h"
#include "gui/main/command_requests.h"
#include "gui/main/engine_access.h"
#include "gui/main/gui_channel.h"
#include "gui/main/log_window.h"
#include "gui/main/main_frame.h"
#include "gui/main/menu_table.h"
#include "gui/main/window_openers.h"
#include "gui/tools/solver_window.h"
#include "platform/engine_lock.h"
#include "engine_hold.h"
#include "grid_events.h"
#include "program_run.h"
#include "gui/main/picture_panel.h"
#include "solver/step_history.h"

namespace fs = std::filesystem;

namespace {

constexpr int SOLVER_AUTO = 0x1;   // solver_options: the solver window's automatic mode

bool settled() { return grid_settled() && g_job == 0; }

bool goto_url_enabled() {
  wxMenuItem* item = g_main_frame->GetMenuBar()->FindItem(ID_GOTO_URL);
  return item && item->IsEnabled();
}

void menu(int id) {
  wxCommandEvent event(wxEVT_MENU, id);
  event.SetEventObject(g_main_frame);
  g_main_frame->ProcessWindowEvent(event);
}

int solver_windows() {
  int n = 0;
  for (wxWindow* w : wxTopLevelWindows)
    if (dynamic_cast<D_POP*>(w) && !w->IsBeingDeleted()) n++;
  return n;
}

// Runs the events posted so far (a toolbar button posts its menu command).
void process_posted_events() { wxTheApp->ProcessPendingEvents(); }

std::string log_text() { return g_log_window ? g_log_window->GetValue().ToStdString() : ""; }
bool logged(const std::string& text) { return log_text().find(text) != std::string::npos; }

class ExpectMessage : public wxExpectModalBase<wxMessageDialog, ExpectMessage> {
 public:
  ExpectMessage(std::string caption, std::string text, int answer, bool prefix = false)
      : m_caption(std::move(caption)), m_text(std::move(text)), m_answer(answer), m_prefix(prefix) {}

 protected:
  int OnInvoked(wxMessageDialog* box) const override {
    CHILD_EXPECT_EQ(box->GetCaption().ToStdString(), m_caption);
    std::string text = box->GetMessage().ToStdString();
    CHILD_EXPECT_EQ(m_prefix ? text.substr(0, m_text.size()) : text, m_text);
    return m_answer;
  }

 private:
  std::string m_caption, m_text;
  int m_answer;
  bool m_prefix;
};

class AnswerIndex : public wxExpectModalBase<ImageIndexDialog, AnswerIndex> {
 public:
  AnswerIndex(long shown, long answer, int button) : m_shown(shown), m_answer(answer), m_button(button) {}

 protected:
  int OnInvoked(ImageIndexDialog* box) const override {
    CHILD_EXPECT_EQ(box->GetTitle().ToStdString(), std::string("Image File Index"));
    CHILD_EXPECT_EQ(box->GetValue(), m_shown);
    box->Answer(m_answer);
    return m_button;
  }

 private:
  long m_shown, m_answer;
  int m_button;
};

class AnswerDir : public wxExpectModalBase<ImageDirDialog, AnswerDir> {
 public:
  AnswerDir(std::string message, std::string chosen, int button)
      : m_message(std::move(message)), m_chosen(std::move(chosen)), m_button(button) {}

 protected:
  int OnInvoked(ImageDirDialog* box) const override {
    CHILD_EXPECT_EQ(box->GetMessage().ToStdString(), m_message);
    box->Answer(wxString::FromUTF8(m_chosen));
    return m_button;
  }

 private:
  std::string m_message, m_chosen;
  int m_button;
};

// The reason for the chooser, in a box of its own before it.
class ExpectReason : public wxExpectModalBase<wxMessageDialog, ExpectReason> {
 protected:
  int OnInvoked(wxMessageDialog* box) const override {
    CHILD_EXPECT_EQ(box->GetMessage().ToStdString(),
                    std::string("No Image Directory Set!\n\n Please choose a directory for images."));
    return wxID_OK;
  }
};

// The browser setting's box: what it proposes.
class ExpectBrowser : public wxExpectModalBase<wxTextEntryDialog, ExpectBrowser> {
 public:
  explicit ExpectBrowser(std::string shown) : m_shown(std::move(shown)) {}

 protected:
  int OnInvoked(wxTextEntryDialog* box) const override {
    CHILD_EXPECT_EQ(box->GetValue().ToStdString(), m_shown);
    return wxID_CANCEL;
  }

 private:
  std::string m_shown;
};

// The box of "Resave and Edit URL": the URL is typed and the box said OK.
class TypeUrl : public wxExpectModalBase<wxTextEntryDialog, TypeUrl> {
 public:
  TypeUrl(std::string typed, bool* answered) : m_typed(std::move(typed)), m_answered(answered) {}

 protected:
  int OnInvoked(wxTextEntryDialog* box) const override {
    CHILD_EXPECT_EQ(box->GetTitle().ToStdString(), std::string("Resave Puzzle with URL"));
    box->SetValue(wxString::FromUTF8(m_typed));
    *m_answered = true;
    return wxID_OK;
  }

 private:
  std::string m_typed;
  bool* m_answered;
};

class AnswerName : public wxExpectModalBase<wxTextEntryDialog, AnswerName> {
 public:
  AnswerName(std::string shown, std::string typed, int button)
      : m_shown(std::move(shown)), m_typed(std::move(typed)), m_button(button) {}

 protected:
  int OnInvoked(wxTextEntryDialog* box) const override {
    CHILD_EXPECT_EQ(box->GetTitle().ToStdString(), std::string("Save Image"));
    CHILD_EXPECT_EQ(box->GetValue().ToStdString(), m_shown);
    box->SetValue(wxString::FromUTF8(m_typed));
    return m_button;
  }

 private:
  std::string m_shown, m_typed;
  int m_button;
};

TEST(WindowOpeners, OneSolverWindowAndTheRefreshesReachIt) {
  std::string home = make_fixture_home("openers");
  static D_POP* first = nullptr;
  Script script;
  script.steps = {
      {"settle", settled, 15000},
      do_step("the menu opens the window once",
              [] {
                CHILD_EXPECT(g_solver_window == nullptr);
                menu(68);
                wait_for_hand_overs();   // the open window's mark meets a picture: the worker's next poll
                first = g_solver_window;
                CHILD_EXPECT(first != nullptr);
                CHILD_EXPECT_EQ(g_solver_open, 1);
                menu(68);
                CHILD_EXPECT(g_solver_window == first);
                // The toolbar button posts the same command.
                wxCommandEvent button(wxEVT_BUTTON, 68);
                g_main_frame->ProcessWindowEvent(button);
              }),
      {"still one window after the toolbar button",
       [] {
         process_posted_events();
         return g_solver_window == first && solver_windows() == 1;
       },
       3000},
      do_step("the worker's refresh after a job gives the buttons their idle look",
              [] {
                first->SetSearchButtons(0, 0);
                CHILD_EXPECT_EQ(first->m_find->GetLabel().ToStdString(), std::string("Stop .."));
                std::thread worker([] { refresh_solver_window(); });
                worker.join();
              }),
      {"idle look",
       [] { return first->m_find->GetLabel() == "Find in grid" && (g_solver_button_state & 3) == 3; }, 3000},
      do_step("a puzzle load",
              [] {
                // Controls and list out of step with the settings, as before a load.
                first->m_auto->SetValue(!(g_options.solver_options & SOLVER_AUTO));
                first->m_list->ChangeValue("stale list");
                CHILD_EXPECT(g_puzzle_count > 0);
                g_puzzle_num = 0;
                g_load_mode = 1;
                g_reload = 1;
              }),
      {"the worker's refresh after the load reached the window",
       [] {
         return g_reload == 0 && settled() && first->m_list->GetValue() != "stale list" &&
                first->m_auto->GetValue() == ((g_options.solver_options & SOLVER_AUTO) != 0);
       },
       10000},
      do_step("step 0 after the load",
              [] {
                EngineLockGuard held;
                CHILD_EXPECT_EQ(g_step_cur, 0);
              }),
      do_step("close the window", [] { first->Close(); }),
      {"gone", [] { return g_solver_window == nullptr && solver_windows() == 0 && g_solver_open == 0; }, 3000},
      do_step("a refresh with the window closed, then the menu opens a new one",
              [] {
                refresh_child_windows();
                refresh_solver_solution();
                menu(68);
                CHILD_EXPECT(g_solver_window != nullptr);
                CHILD_EXPECT_EQ(solver_windows(), 1);
              }),
      close_program(),
  };
  RunReport run = run_program(home, script);
  expect_clean_run(run);
}

TEST(WindowOpeners, AboutBoxAndImageDialogs) {
  std::string home = make_fixture_home("dialogs");
  static std::string pictures, others;
  pictures = home + "/pictures";
  others = home + "/other pictures";
  fs::create_directories(pictures);
  fs::create_directories(others);
  Script script;
  script.steps = {
      {"settle", settled, 15000},
      do_step("About",
              [] {
                wxTEST_DIALOG(menu(204), ExpectMessage("About Morva", "MORVA-V2 Version 2.02\n\n", wxID_OK, true));
              }),
      do_step("image file index: OK, Cancel, an answer out of range",
              [] {
                g_options.image_counter = 5;
                wxTEST_DIALOG(menu(200), AnswerIndex(5, 42, wxID_OK));
                CHILD_EXPECT_EQ((int)g_options.image_counter, 42);
                wxTEST_DIALOG(menu(200), AnswerIndex(42, 7, wxID_CANCEL));
                CHILD_EXPECT_EQ((int)g_options.image_counter, 42);
                wxTEST_DIALOG(menu(200), AnswerIndex(42, 12345, wxID_OK));
                CHILD_EXPECT_EQ((int)g_options.image_counter, 42);
              }),
      {"index refusal logged", [] { return logged("Image file index 12345 is outside 0 to 9999: not changed"); }, 3000},
      do_step("image directory: OK, Cancel, a path too long",
              [] {
                const char* title = "Select Image File Directory";
                wxTEST_DIALOG(menu(199), AnswerDir(title, pictures, wxID_OK));
                CHILD_EXPECT_EQ(std::string(g_image_dir), pictures);
                wxTEST_DIALOG(menu(199), AnswerDir(title, others, wxID_CANCEL));
                CHILD_EXPECT_EQ(std::string(g_image_dir), pictures);
                wxTEST_DIALOG(menu(199), AnswerDir(title, "/" + std::string(250, 'p'), wxID_OK));
                CHILD_EXPECT_EQ(std::string(g_image_dir), pictures);
              }),
      {"directory refusal logged",
       [] { return logged("Image directory path longer than 199 characters: not changed"); }, 3000},
      do_step("a missing image directory is asked for; an existing one is not",
              [] {
                snprintf(g_image_dir, sizeof g_image_dir, "%s/missing", pictures.c_str());
                bool there = false;
                wxTEST_DIALOG(there = ensure_image_dir(g_main_frame), ExpectReason(),
                              AnswerDir("Select Image File Directory", others, wxID_OK));
                CHILD_EXPECT(there);
                CHILD_EXPECT_EQ(std::string(g_image_dir), others);
                CHILD_EXPECT(ensure_image_dir(g_main_frame));   // no dialog: it would block this step
                snprintf(g_image_dir, sizeof g_image_dir, "%s/missing", pictures.c_str());
                wxTEST_DIALOG(there = ensure_image_dir(g_main_frame), ExpectReason(),
                              AnswerDir("Select Image File Directory", others, wxID_CANCEL));
                CHILD_EXPECT(!there);
                snprintf(g_image_dir, sizeof g_image_dir, "%s", pictures.c_str());
              }),
      do_step("image name: the default, OK, Cancel, names refused",
              [] {
                static const char* title = "Ab";
                const char* kept = nullptr;
                {
                  EngineLockGuard held;
                  CHILD_EXPECT(g_puzzle_count > 0);
                  g_list_sel = 0;
                  kept = g_puzzle_titles[0];
                  g_puzzle_titles[0] = title;
                }
                g_options.image_counter = 7;
                wxTEST_DIALOG(menu(171), AnswerName("Ab__007", "grid seven", wxID_OK));   // "Save Grid Image"
                CHILD_EXPECT_EQ((int)g_options.image_counter, 8);
                wxTEST_DIALOG(save_frame_image(g_main_frame, 3), AnswerName("Ab__008", "kept", wxID_CANCEL));
                CHILD_EXPECT_EQ((int)g_options.image_counter, 8);
                wxTEST_DIALOG(save_frame_image(g_main_frame, 2), AnswerName("Ab__008", "../up", wxID_OK));
                wxTEST_DIALOG(save_frame_image(g_main_frame, 2), AnswerName("Ab__008", "", wxID_OK));
                CHILD_EXPECT_EQ((int)g_options.image_counter, 8);
                // Numbered saves run only while a sequence is on, which nothing starts.
                save_frame_image(g_main_frame, 0x1002);
                CHILD_EXPECT_EQ((int)g_options.image_counter, 8);
                EngineLockGuard held;
                g_puzzle_titles[0] = kept;
              }),
      {"name refusals logged",
       [] {
         return logged("Image name must not contain '/': nothing saved") && logged("Image name is empty: nothing saved");
       },
       3000},
      do_step("the overwrite question",
              [] {
                bool yes = false;
                std::string text = "The file [" + pictures + "/a.png] exists. Overwrite?";
                wxTEST_DIALOG(yes = confirm_overwrite((pictures + "/a.png").c_str()),
                              ExpectMessage("Overwrite Current file?", text, wxID_OK));
                CHILD_EXPECT(yes);
                wxTEST_DIALOG(yes = confirm_overwrite((pictures + "/a.png").c_str()),
                              ExpectMessage("Overwrite Current file?", text, wxID_CANCEL));
                CHILD_EXPECT(!yes);
              }),
      close_program(),
  };
  RunReport run = run_program(home, script);
  expect_clean_run(run);
}

// A browser stand-in that writes its arguments, one a line, into a file beside it.
std::string write_browser(const std::string& dir) {
  std::string script = dir + "/browser.sh";
  std::ofstream out(script);
  out << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << dir << "/args.tmp'\n"
      << "mv '" << dir << "/args.tmp' '" << dir << "/args'\n";
  out.close();
  fs::permissions(script, fs::perms::owner_all);
  return script;
}

// A URL a shell would run three commands from, blanks and all.
constexpr const char* SHELL_URL = "http://a.b/x; touch${IFS}hit ;`touch${IFS}hit2`;$(touch${IFS}hit3)";

TEST(WindowOpeners, GotoUrlPassesTheUrlAsOneArgument) {
  std::string home = make_fixture_home("gotourl");
  static std::string dir, browser;
  dir = home;
  browser = write_browser(home);
  Script script;
  script.steps = {
      {"settle", settled, 15000},
      do_step("no browser set, then a URL without a dot",
              [] {
                CHILD_EXPECT(!browser_set());
                // "Set Browser" proposes the empty entry, the desktop's default browser.
                wxTEST_DIALOG(menu(227), ExpectBrowser(""));
                CHILD_EXPECT(!browser_set());
                // The entry's URL as a load writes it; a picture under way hands both commands over.
                hand_over_write([] { snprintf(g_puzzle_url, sizeof g_puzzle_url, "http://example.org/p"); });
                menu(226);
                store_browser_text((browser + " --new-window").c_str());
                hand_over_write([] { snprintf(g_puzzle_url, sizeof g_puzzle_url, "http://localhost/p"); });
                menu(226);
                CHILD_EXPECT(!fs::exists(dir + "/args"));
              }),
      {"both refusals logged", [] { return logged("Please Set Browser") && logged("Invalid URL"); }, 3000},
      do_step("a URL that a shell would have run commands from",
              [] {
                EngineLockGuard held;   // no picture hands the command over
                // Commands without blanks, on names relative to the directory the browser starts
                // in, so the URL is the same on every machine.
                snprintf(g_puzzle_url, sizeof g_puzzle_url, "%s", SHELL_URL);
                std::string kept = fs::current_path().string();
                fs::current_path(dir);
                CHILD_EXPECT_EQ(explorer_goto_url(), 1);
                fs::current_path(kept);
              }),
      {"the browser ran", [] { return fs::exists(dir + "/args"); }, 10000},
      do_step("it got its own argument and the URL, blanks removed, as one argument",
              [] {
                std::ifstream in(dir + "/args");
                std::string first, second, more;
                std::getline(in, first);
                std::getline(in, second);
                CHILD_EXPECT_EQ(first, std::string("--new-window"));
                CHILD_EXPECT_EQ(second, std::string("http://a.b/x;touch${IFS}hit;`touch${IFS}hit2`;$(touch${IFS}hit3)"));
                CHILD_EXPECT(!std::getline(in, more));
                for (const char* name : {"/hit", "/hit2", "/hit3"}) CHILD_EXPECT(!fs::exists(dir + name));
                EngineLockGuard held;
                store_browser_text((dir + "/no such browser").c_str());
                snprintf(g_puzzle_url, sizeof g_puzzle_url, "http://a.b/");
                CHILD_EXPECT_EQ(explorer_goto_url(), 0);
              }),
      {"a missing browser logged", [] { return logged("Browser not found: "); }, 3000},
      close_program(),
  };
  RunReport run = run_program(home, script);
  expect_clean_run(run);
}

// "Set Browser", then its box and "Goto URL" at once, while the worker cannot take the browser
// flag: it holds the exclusion as a long picture does, or a load waits for this thread. Both see
// the browser just set: the box proposes it, and a URL without a dot is judged, not the browser
// asked for.
TEST(WindowOpeners, GotoUrlAndTheBrowserBoxSeeTheBrowserJustSetWhateverTheWorkerDoes) {
  static EngineHold hold;
  static bool held_as_a_picture;   // the hold's thread is joined before the program ends
  static std::string browser;
  const struct {
    const char* name;
    std::function<void()> occupy_worker;
  } cases[] = {
      {"browser_during_picture",
       [] {
         held_as_a_picture = true;
         hold.start(WORK_STEP, 1500);
       }},
      {"browser_during_load",
       [] {
         wait_for_idle("before the load");
         g_reload = 1;
         auto load_waits = [] { return engine_work() == WORK_LOAD && gui_waits_pending() > 0; };
         for (wxLongLong start = wxGetLocalTimeMillis(); wxGetLocalTimeMillis() - start < scaled_ms(10000);) {
           if (load_waits()) break;
           // A picture begun before the load waits for this thread too: it is handed over; what
           // the load asks for is not.
           if (gui_waits_pending() > 0 && engine_work() != WORK_LOAD)
             wxYield();
           else
             wxMilliSleep(1);
         }
         CHILD_EXPECT(load_waits());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string home = make_fixture_home(c.name);
    browser = write_browser(home);
    Script script;
    script.steps = {
        {"settle", settled, 15000},
        do_step("Set Browser, its box and Goto URL while the worker is kept",
                [occupy = c.occupy_worker] {
                  CHILD_EXPECT(!browser_set());
                  occupy();
                  store_browser_text(browser.c_str());
                  wxTEST_DIALOG(menu(227), ExpectBrowser(browser));
                  // The entry's URL as a load writes it, before Goto URL reads it.
                  hand_over_write([] { snprintf(g_puzzle_url, sizeof g_puzzle_url, "http://localhost/p"); });
                  menu(226);
                }),
        {"Goto URL answered", [] { return logged("Invalid URL") || logged("Please Set Browser"); }, 10000},
        do_step("the URL judged, no browser asked for",
                [] {
                  CHILD_EXPECT(logged("Invalid URL"));
                  CHILD_EXPECT(!logged("Please Set Browser"));
                }),
        {"the worker settled", [] { return (!held_as_a_picture || hold.ended()) && settled(); }, 15000},
        close_program(),
    };
    held_as_a_picture = false;
    RunReport run = run_program(home, script);
    expect_clean_run(run);
  }
}

// "Resave and Edit URL" gives the entry a URL: "Goto UR" is enabled as the save is done, and
// Ctrl+G, typed as the user types it, hands the URL to the browser.
TEST(WindowOpeners, ResaveWithAUrlEnablesGotoUrlForCtrlG) {
  std::string home = make_fixture_home("resave_url");
  static std::string dir, browser;
  static bool answered;
  dir = home;
  browser = write_browser(home);
  static const std::string url = "http://example.org/saved";
  Script script;
  script.steps = {
      {"settle", settled, 15000},
      do_step("an entry without a URL; Ctrl+U answered with one",
              [] {
                CHILD_EXPECT(!goto_url_enabled());
                store_browser_text(browser.c_str());
                answered = false;
                auto give = [] {
                  type_on_frame('U', wxMOD_CONTROL);
                  for (wxLongLong start = wxGetLocalTimeMillis();
                       !answered && wxGetLocalTimeMillis() - start < scaled_ms(5000);)
                    wxYield();
                };
                wxTEST_DIALOG(give(), TypeUrl(url, &answered));
                CHILD_EXPECT(answered);
              }),
      {"saved with the URL, and Goto UR enabled then",
       [] {
         if (!under_engine([] { return g_puzzle_version == 1; })) return false;
         CHILD_EXPECT(goto_url_enabled());
         return true;
       },
       10000},
      do_step("Ctrl+G", [] { type_on_frame('G', wxMOD_CONTROL); }),
      {"the browser ran", [] { return fs::exists(dir + "/args"); }, 10000},
      do_step("it got the URL",
              [] {
                std::ifstream in(dir + "/args");
                std::string first, more;
                std::getline(in, first);
                CHILD_EXPECT_EQ(first, url);
                CHILD_EXPECT(!std::getline(in, more));
              }),
      close_program(),
  };
  RunReport run = run_program(home, script);
  expect_clean_run(run);
}

}  // namespace
