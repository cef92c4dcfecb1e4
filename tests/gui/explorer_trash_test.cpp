// The explorer's copy buffer and the trash as a user meets them, by real clicks and keys under a
// window manager: the home lies on a file system whose trash cannot be made, so a cut never
// pasted can only go for good. The questions about it name it where the user cut it from, never
// by its place in the program's work directory; a No keeps it, and the new Copy File says why it
// did nothing; a Paste over an item of the same name asks to delete that one for good, and after a
// No says why nothing was pasted; the close asks again. A typed name is taken as every command
// takes it, and the new or pasted file is the one the tree then selects and the pane opens.
#include <gtest/gtest.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>
#include <wx/uiaction.h>

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <fstream>
#include <string>
#include <vector>

#include "engine/requests.h"
#include "files/explorer_file_ops.h"
#include "files/trash.h"
#include "gui/main/log_window.h"
#include "gui/main/main_frame.h"
#include "gui/main/picture_panel.h"
#include "gui/tools/explorer_menus.h"
#include "gui/tools/explorer_window.h"
#include "explorer_fixture.h"
#include "grid_events.h"
#include "program_run.h"

namespace fs = std::filesystem;

namespace {

constexpr int SHOWN_MS = 400;      // a shown dialog is given this long to take the keyboard
constexpr int KEY_GAP_MS = 150;    // between two presses of Down in an open menu
constexpr int STEP_MS = 20000;     // reached only by a hung run
constexpr int CLICK_GAP_MS = 1000; // a click not yet acted on is repeated after this long

std::string s_home;
std::string puzzle_dir() { return s_home + "/puzzle"; }
std::string s_cut_from;   // the cut file where the user sees it: under the pane's root

// The question on screen, as the toolkit's modal hook reports it, and the text-entry dialog.
class ShownQuestion : public wxModalDialogHook {
 public:
  wxMessageDialog* shown = nullptr;
  wxTextEntryDialog* entry = nullptr;
  int count = 0;

 protected:
  int Enter(wxDialog* dialog) override {
    shown = dynamic_cast<wxMessageDialog*>(dialog);
    entry = dynamic_cast<wxTextEntryDialog*>(dialog);
    count++;
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {
    shown = nullptr;
    entry = nullptr;
  }
};
ShownQuestion s_question;

// The text in the text-entry dialog's field as it is being typed.
std::string entry_text() {
  for (wxWindow* child : s_question.entry->GetChildren())
    if (auto* field = dynamic_cast<wxTextCtrl*>(child)) return field->GetValue().utf8_string();
  return "";
}

// The worker idle, with no load waiting: a command given now is not refused as given during a pass.
bool settled() { return grid_settled() && g_reload == 0; }
ExplorerPane& pane0() { return g_explorer_panes[0]; }
bool logged(const std::string& text) {
  return g_log_window && g_log_window->GetValue().utf8_string().find(text) != std::string::npos;
}

int entry(const std::string& rel) {
  for (int k = 0; k < pane0().nitems && k < (int)pane0().paths.size(); k++)
    if (pane0().paths[k] == rel) return k;
  return -1;
}

// The home on a volume of its own whose trash directory is blocked by a file.
std::string s_volume;
TrashVolume home_volume(const std::string&) {
  TrashVolume v;
  v.top = s_volume;
  return v;
}

wxUIActionSimulator& input() {
  static wxUIActionSimulator simulator;
  return simulator;
}

// A step that clicks the middle of a window until done holds, a click at most every
// CLICK_GAP_MS.
ScriptStep click_until(const std::string& name, std::function<wxWindow*()> window, std::function<bool()> done) {
  auto last = std::make_shared<wxLongLong>(0);
  return {name,
          [last, window, done] {
            if (done()) return true;
            if (wxGetLocalTimeMillis() - *last < CLICK_GAP_MS) return false;
            *last = wxGetLocalTimeMillis();
            g_explorer_window->Raise();
            // Not through click_at, whose yield would run a question the click opens inside
            // this step, where the script is not polled.
            wxWindow* w = window();
            input().MouseMove(w->ClientToScreen(wxPoint(w->GetSize().x / 2, w->GetSize().y / 2)));
            input().MouseClick();
            return false;
          },
          STEP_MS};
}

// The tree entry rel chosen by a real left click, then a real right click on it opens its menu.
std::vector<ScriptStep> open_menu_of(const std::string& rel) {
  auto last = std::make_shared<wxLongLong>(0);
  return {{"a click on " + rel,
           [rel, last] {
             int k = entry(rel);
             if (k < 0) return false;
             if (pane0().tree->GetSelection() == pane0().items[k]) return true;
             if (wxGetLocalTimeMillis() - *last < CLICK_GAP_MS) return false;
             *last = wxGetLocalTimeMillis();
             g_explorer_window->Raise();
             click_tree_item(pane0().tree, pane0().items[k]);
             return false;
           },
           STEP_MS},
          do_step("a right click on " + rel,
                  [rel] {
                    wxPoint at;
                    CHILD_EXPECT(tree_item_point(pane0().tree, pane0().items[entry(rel)], &at));
                    input().MouseMove(pane0().tree->ClientToScreen(at));
                    input().MouseClick(wxMOUSE_BTN_RIGHT);
                  }),
          held_for("its menu open", [] { return g_explorer_popup != nullptr; }, SHOWN_MS, STEP_MS)};
}

// In the open menu: Down until the item labelled label is selected, then Return.
ScriptStep choose(const std::string& label) {
  return {"\"" + label + "\" chosen with Down and Return",
          [label] {
            static wxLongLong last = 0;
            using Selected = void* (*)(void*);
            static auto selected = (Selected)dlsym(RTLD_DEFAULT, "gtk_menu_shell_get_selected_item");
            CHILD_EXPECT(selected != nullptr);
            if (!g_explorer_popup || !selected) return false;
            wxMenuItem* item = g_explorer_popup->FindItem(g_explorer_popup->FindItem(label));
            CHILD_EXPECT(item != nullptr);
            if (!item) return false;
            if (selected(g_explorer_popup->m_menu) == item->GetMenuItem()) {
              input().Char(WXK_RETURN);
              return true;
            }
            if (wxGetLocalTimeMillis() - last > KEY_GAP_MS) {
              last = wxGetLocalTimeMillis();
              input().Char(WXK_DOWN);
            }
            return false;
          },
          STEP_MS};
}

// The question whether to delete an item for good shown: its caption and text (naming the item
// where the user sees it, by default the cut) checked, then answered by a real key.
std::vector<ScriptStep> answer_question(const std::string& caption, int key,
                                        std::function<std::string()> named = [] { return s_cut_from; }) {
  return {held_for("the question \"" + caption + "\" shown", [] { return s_question.shown != nullptr; }, SHOWN_MS, STEP_MS),
          do_step("it names the item where the user sees it; answered by a key",
                  [caption, key, named] {
                    CHILD_EXPECT_EQ(s_question.shown->GetCaption().utf8_string(), caption);
                    std::string text = s_question.shown->GetMessage().utf8_string();
                    CHILD_EXPECT_EQ(text, '\'' + named() + "' cannot be moved to the trash.\n\nAre you sure you want to delete it for good?");
                    CHILD_EXPECT(text.find("_temp") == std::string::npos);
                    input().Char(key);
                  }),
          {"the question answered", [] { return s_question.shown == nullptr; }, STEP_MS}};
}

// Once held: the tree's selection is rel's entry, the pane has that file open and its list shows
// lines lines, the closing "<new case N>" line last; the title names the file.
ScriptStep selected_and_opened(const std::string& rel, unsigned lines) {
  return held_for(rel + " selected and opened",
                  [rel, lines] {
                    int k = entry(rel);
                    if (k < 0 || pane0().tree->GetSelection() != pane0().items[k] || !pane0().file_open) return false;
                    YList* list = pane0().list;
                    return list->GetCount() == lines &&
                           list->GetString(lines - 1).utf8_string() == "<new case " + std::to_string(lines) + ">" &&
                           g_explorer_window->GetTitle().utf8_string() ==
                               "Puzzle File Explore: " + std::string(g_explorer_roots[0]) + "/" + rel;
                  },
                  SHOWN_MS, STEP_MS);
}

// In the text-entry dialog: the offered text checked, name typed over it, then Return.
std::vector<ScriptStep> answer_name(const std::string& offered, const std::string& name) {
  return {held_for("the name asked", [] { return s_question.entry != nullptr; }, SHOWN_MS, STEP_MS),
          do_step("\"" + name + "\" typed over the offered name",
                  [offered, name] {
                    CHILD_EXPECT_EQ(entry_text(), offered);
                    input().Char('a', wxMOD_CONTROL);
                    input().Text(name.c_str());
                  }),
          {"all typed", [name] { return s_question.entry && entry_text() == name; }, STEP_MS},
          do_step("Return", [] { input().Char(WXK_RETURN); }),
          {"the dialog closed", [] { return s_question.entry == nullptr; }, STEP_MS}};
}

// The explorer opened with the dialog hook on, once shown with rel in its tree.
std::vector<ScriptStep> explorer_opened(const std::string& rel) {
  return {{"settle", settled, STEP_MS},
          do_step("the dialog hook on; the explorer opened",
                  [] {
                    s_question.Register();
                    open_explorer_kept_from_drawing(165);
                  }),
          held_for("the explorer shown with its tree",
                   [rel] { return g_explorer_window && g_explorer_ready && pane0().tree && g_explorer_window->IsShownOnScreen() && entry(rel) >= 0; },
                   SHOWN_MS * 2, STEP_MS)};
}

}  // namespace

TEST(WindowManagerExplorerTrash, QuestionsAboutABufferedCutNameItWhereItWasCut) {
  s_home = make_fixture_home("explorer_trash");
  for (const char* file : {"/d1/a.sud", "/d2/c.sud"}) {
    fs::create_directories(fs::path(puzzle_dir() + file).parent_path());
    write_numbered_puzzle_file(puzzle_dir() + file, 2);
  }
  write_numbered_puzzle_file(puzzle_dir() + "/d1/c.sud", 3);
  static std::vector<unsigned char> d1_c;
  d1_c = read_file_bytes(puzzle_dir() + "/d1/c.sud");
  s_volume = fs::canonical(s_home).string();
  g_trash_volume_of = home_volume;
  std::ofstream(s_volume + "/.Trash-" + std::to_string(getuid())) << "not a directory";

  Script script;
  script.steps = {
      {"settle", settled, STEP_MS},
      do_step("the question hook on; the explorer opened",
              [] {
                s_question.Register();
                setenv("XDG_DATA_HOME", (s_home + "/data").c_str(), 1);
                open_explorer_kept_from_drawing(165);
              }),
      held_for("the explorer shown with its tree",
               [] { return g_explorer_window && g_explorer_ready && pane0().tree && g_explorer_window->IsShownOnScreen() && entry("d2/c.sud") > 0; },
               SHOWN_MS * 2, STEP_MS),
      do_step("the root shown", [] { s_cut_from = std::string(g_explorer_roots[0]) + "/d2/c.sud"; }),
      click_until("a real click on \"No File Confirmation\"", [] { return g_explorer_window->m_no_confirm; },
                  [] { return g_no_file_confirm != 0; }),
  };
  auto add = [&script](const std::vector<ScriptStep>& steps) { script.steps.insert(script.steps.end(), steps.begin(), steps.end()); };
  add(open_menu_of("d2/c.sud"));
  add({choose("Cut File"),
       {"c.sud cut into the buffer", [] { return g_file_copy_kind == FILE_COPY_CUT && entry("d2/c.sud") < 0; }, STEP_MS}});
  add(open_menu_of("d1/a.sud"));
  add({choose("Copy File")});
  add(answer_question("Confirm Permanent Delete", WXK_ESCAPE));
  add({do_step("No: the cut kept, the copy not made, and the log says why",
               [] {
                 CHILD_EXPECT_EQ(g_file_copy_kind, FILE_COPY_CUT);
                 CHILD_EXPECT(fs::exists(s_home + "/_temp/c.sud") && !fs::exists(s_home + "/_temp/a.sud"));
                 CHILD_EXPECT(logged("Nothing copied: the buffer keeps the cut " + s_cut_from + " until it is pasted\n"));
               })});
  // A paste of the cut into d1, which holds a c.sud of its own: with "No File Confirmation" the
  // only question is whether to delete that one for good; No pastes nothing and says why.
  add(open_menu_of("d1"));
  add({choose("Paste File")});
  add(answer_question("Confirm Permanent Delete", WXK_ESCAPE, [] { return std::string(g_explorer_roots[0]) + "/d1/c.sud"; }));
  add({do_step("No: d1's c.sud kept, and the log says why nothing was pasted",
               [] {
                 CHILD_EXPECT(read_file_bytes(puzzle_dir() + "/d1/c.sud") == d1_c);
                 CHILD_EXPECT(logged("Nothing pasted: the existing " + std::string(g_explorer_roots[0]) +
                                     "/d1/c.sud cannot go to the trash and is kept\n"));
                 CHILD_EXPECT_EQ(g_file_copy_kind, FILE_COPY_CUT);
               }),
       click_until("a real click on \"Exit and Restore\"", [] { return g_explorer_window->m_restore; },
                   [] { return s_question.shown != nullptr; })});
  add(answer_question("Confirm Permanent Delete", WXK_ESCAPE));
  add({{"the explorer closed", [] { return g_explorer_mode == 0 && settled(); }, STEP_MS},
       do_step("the cut kept where the log says",
               [] {
                 CHILD_EXPECT(fs::exists(s_home + "/_temp/c.sud"));
                 CHILD_EXPECT(logged("Kept in the work directory: "));
                 CHILD_EXPECT_EQ(s_question.count, 3);
                 CHILD_EXPECT(!fs::exists(s_home + "/data"));
                 s_question.Unregister();
               }),
       close_program()});
  RunReport run = run_program(s_home, script, 120000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
  g_trash_volume_of = find_trash_volume;
}

// A name typed for New Dir that is too long for the file system is cut as the rename cuts it,
// and the directory is made.
TEST(WindowManagerExplorerTrash, NewDirCutsALongTypedName) {
  s_home = make_fixture_home("explorer_long_name");
  Script script;
  script.steps = explorer_opened("");
  auto add = [&script](const std::vector<ScriptStep>& steps) { script.steps.insert(script.steps.end(), steps.begin(), steps.end()); };
  add(open_menu_of(""));
  add({choose("New Dir")});
  add(answer_name("newdir", std::string(300, 'n')));
  add({{"the directory made, its name cut to 200 bytes", [] { return entry(std::string(200, 'n')) > 0; }, STEP_MS},
       do_step("nothing refused",
               [] {
                 CHILD_EXPECT(fs::is_directory(puzzle_dir() + "/" + std::string(200, 'n')));
                 CHILD_EXPECT(!logged("Invalid name") && !logged("Can't make directory"));
                 s_question.Unregister();
               }),
       close_program()});
  RunReport run = run_program(s_home, script, 120000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}

// New File, Paste File and Paste File As, chosen from the tree's menu by real clicks and keys:
// the rebuilt tree selects the new or pasted file and the pane opens it; the right click that
// opened the menu moves the selection nowhere afterwards.
TEST(WindowManagerExplorerFiles, NewAndPastedFilesAreSelectedAndOpened) {
  s_home = make_fixture_home("explorer_new_selected");
  for (const char* dir : {"/d1", "/d2"}) fs::create_directories(puzzle_dir() + dir);
  write_numbered_puzzle_file(puzzle_dir() + "/d1/a.sud", 2);
  Script script;
  script.steps = explorer_opened("d2");
  auto add = [&script](const std::vector<ScriptStep>& steps) { script.steps.insert(script.steps.end(), steps.begin(), steps.end()); };
  add(open_menu_of("d2"));
  add({choose("New File")});
  add(answer_name("newfile", "p1.txt"));
  add({selected_and_opened("d2/p1.sud", 1)});
  add(open_menu_of("d1/a.sud"));
  add({choose("Copy File"),
       {"a.sud copied into the buffer", [] { return g_file_copy_kind == FILE_COPY_COPIED; }, STEP_MS}});
  add(open_menu_of("d2"));
  add({choose("Paste File"), selected_and_opened("d2/a.sud", 3)});
  add(open_menu_of("d2"));
  add({choose("Paste File As")});
  add(answer_name("a", "b"));
  add({selected_and_opened("d2/b.sud", 3),
       do_step("the files made; nothing asked but the names",
               [] {
                 CHILD_EXPECT(fs::exists(puzzle_dir() + "/d2/p1.sud"));
                 CHILD_EXPECT(read_file_bytes(puzzle_dir() + "/d2/b.sud") == read_file_bytes(puzzle_dir() + "/d1/a.sud"));
                 CHILD_EXPECT_EQ(s_question.count, 2);
                 s_question.Unregister();
               }),
       close_program()});
  RunReport run = run_program(s_home, script, 120000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}
