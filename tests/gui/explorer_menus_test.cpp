// The explorer's context menus: a real right click on the list and on the tree opens the menu
// with its title and items, and every command runs once through its dialog (answered with
// wxTEST_DIALOG) with its effect on the puzzle file or the directory tree.
#include <gtest/gtest.h>
#include <wx/testing.h>
#include <wx/textdlg.h>
#include <wx/uiaction.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/requests.h"
#include "engine/window_ops.h"
#include "engine/window_words.h"
#include "files/puzzle_file.h"
#include "files/settings.h"
#include "files/shell_file_ops.h"
#include "files/trash.h"
#include "gui/main/log_window.h"
#include "gui/main/main_frame.h"
#include "gui/main/picture_panel.h"
#include "gui/tools/explorer_menus.h"
#include "gui/tools/explorer_window.h"
#include "explorer_fixture.h"
#include "grid_events.h"
#include "menu_on_screen.h"
#include "program_run.h"

namespace fs = std::filesystem;

namespace {

constexpr int NOTE_POLL_MS = 50;   // how often a popup note looks for the open menu

// The worker idle, with no load waiting: a command given now is not refused as given during a pass.
bool settled() { return grid_settled() && g_reload == 0; }
bool explorer_ready() { return g_explorer_window && g_explorer_ready && g_explorer_panes[0].tree && g_explorer_panes[0].list; }

std::string log_text() { return g_log_window ? g_log_window->GetValue().ToStdString() : ""; }

// The menu's lines ("-" a separator), with "!" before a disabled item. Under GTK the title is
// the first line, followed by a separator.
std::string menu_text(wxMenu* menu) {
  std::string text;
  for (wxMenuItem* item : menu->GetMenuItems()) {
    if (!text.empty()) text += "|";
    if (item->IsSeparator()) {
      text += "-";
      continue;
    }
    if (!item->IsEnabled()) text += "!";
    text += item->GetItemLabelText().ToStdString();
  }
  return text;
}

// Looks, while the popup's nested loop runs, for the menu a right press opened: notes its title
// and lines and, when shot names a file, leaves a picture of the screen around it once it is on
// the screen; then Escape closes it. A press that opens no menu leaves the note empty.
class PopupNote : public wxTimer {
 public:
  void Notify() override {
    if (!g_explorer_popup || noted) return;
    wxMenu* menu = g_explorer_popup;
    // A picture once the menu has been on the screen for a few looks, so that it is painted.
    bool shown = !menu_item_on_screen(menu->FindItemByPosition(menu->GetMenuItemCount() - 1)).IsEmpty();
    if (!shot.empty() && (shown ? ++looks_shown : 0) < LOOKS_BEFORE_PICTURE) return;
    noted = true;
    title = menu->GetTitle().ToStdString();
    lines = menu_text(menu);
    if (!shot.empty()) save_screen_picture(around, shot);
    wxUIActionSimulator keys;
    keys.Char(WXK_ESCAPE);
  }
  static constexpr int LOOKS_BEFORE_PICTURE = 4;
  int looks_shown = 0;
  bool pressed = false;   // the right press reached the window, before its menu opened
  bool noted = false;
  std::string title, lines, shot;
  wxRect around;
};
PopupNote* s_note;

// Runs before the window's own handler of the press, which opens the menu.
void note_right_press(wxMouseEvent& event) {
  if (s_note) s_note->pressed = true;
  event.Skip();
}

// A real right click at a point of a window's client area.
void real_right_click(wxWindow* w, wxPoint client) {
  wxUIActionSimulator mouse;
  mouse.MouseMove(w->ClientToScreen(client));
  mouse.MouseClick(wxMOUSE_BTN_RIGHT);
}

// A real right click at a point of a window's client area, with a new popup note waiting for its
// menu.
void right_click(wxWindow* w, wxPoint client, const std::string& shot = "") {
  delete s_note;
  s_note = new PopupNote;   // made in the program's own run, where timers work
  s_note->shot = shot;
  wxPoint at = w->ClientToScreen(client);
  s_note->around = g_explorer_window->GetScreenRect().Union(wxRect(at.x - 10, at.y - 520, 340, 1040));
  s_note->Start(NOTE_POLL_MS);
  w->Unbind(wxEVT_RIGHT_DOWN, note_right_press);
  w->Bind(wxEVT_RIGHT_DOWN, note_right_press);
  real_right_click(w, client);
}
ScriptStep popup_closed() {
  return {"the right press handled, its menu (if any) noted and closed",
          [] {
            // Under Xvfb without a window manager the menu may not hold the keyboard, so the
            // Escape reaches no menu; the toolkit then closes it directly.
            if (s_note->noted && g_explorer_popup) {
              using Popdown = void (*)(void*);
              auto popdown = (Popdown)dlsym(RTLD_DEFAULT, "gtk_menu_popdown");
              if (popdown) popdown(g_explorer_popup->m_menu);
            }
            if (!s_note->pressed || g_explorer_popup) return false;
            s_note->Stop();
            return true;
          },
          8000};
}

void command(int id) {
  wxCommandEvent event(wxEVT_MENU, id);
  event.SetEventObject(g_explorer_window);
  g_explorer_window->ProcessWindowEvent(event);
}

// A text-entry dialog: its caption and offered text are checked, answer is typed, OK pressed.
class TypeText : public wxExpectModalBase<wxTextEntryDialog, TypeText> {
 public:
  TypeText(std::string caption, std::string offered, std::string answer)
      : m_caption(std::move(caption)), m_offered(std::move(offered)), m_answer(std::move(answer)) {}

 protected:
  int OnInvoked(wxTextEntryDialog* box) const override {
    CHILD_EXPECT_EQ(box->GetTitle().ToStdString(), m_caption);
    if (m_offered != "*") CHILD_EXPECT_EQ(box->GetValue().ToStdString(), m_offered);
    box->SetValue(wxString::FromUTF8(m_answer));
    return wxID_OK;
  }

 private:
  std::string m_caption, m_offered, m_answer;
};

class Answer : public wxExpectModalBase<wxMessageDialog, Answer> {
 public:
  Answer(std::string caption, int answer) : m_caption(std::move(caption)), m_answer(answer) {}

 protected:
  int OnInvoked(wxMessageDialog* box) const override {
    CHILD_EXPECT_EQ(box->GetCaption().ToStdString(), m_caption);
    CHILD_EXPECT(g_explorer_window && box->GetParent() == g_explorer_window);
    return m_answer;
  }

 private:
  std::string m_caption;
  int m_answer;
};

ExplorerPane& pane0() { return g_explorer_panes[0]; }
std::string s_home;
std::string puzzle_dir() { return s_home + "/puzzle"; }

// The entry number of rel in pane 0's tree, -1 when it is not there.
int entry(const std::string& rel) {
  for (int k = 0; k < pane0().nitems && k < (int)pane0().paths.size(); k++)
    if (pane0().paths[k] == rel) return k;
  return -1;
}
// Makes rel the context entry, as a right click on it after selecting it does.
void use_entry(const std::string& rel) {
  int k = entry(rel);
  CHILD_EXPECT(k >= 0);
  if (k < 0) return;
  g_explorer_pane = 0;
  pane0().tree->SelectItem(pane0().items[k]);
  g_explorer_context_index = k;
  g_explorer_context_item = pane0().items[k];
}

void select_lines(std::initializer_list<int> lines) {
  YList* list = pane0().list;
  list->DeselectAll();
  for (int line : lines) list->SetSelection(line);
  g_explorer_pane = 0;
  // As the list's selection handler does for a click.
  g_list_sel = pane0().list_sel = *lines.begin();
}

wxRect s_rows;   // the rows of the line right-clicked last

// Once pane 0's list shows line (scrolled to it when needed): a real right click on the line's
// middle, as the toolkit places it, with a popup note started. With shot the note leaves a
// picture of the explorer and the menu beside the click.
ScriptStep right_click_line(int line, const std::string& shot = "") {
  return {"a right click on line " + std::to_string(line),
          [line, shot] {
            if (!list_line_rows(pane0().list, line, &s_rows)) return false;
            g_explorer_window->Raise();
            right_click(pane0().list, wxPoint(s_rows.width / 3, s_rows.y + s_rows.height / 2), shot);
            return true;
          },
          10000};
}

// The titles of the current puzzle file, read anew.
std::string titles() {
  int n = read_puzzle_index();
  std::string out;
  for (int i = 0; i < n; i++) out += std::string(i ? "|" : "") + g_puzzle_titles[i];
  return out;
}

ScriptStep open_explorer() {
  return do_step("open the explorer", [] { open_explorer_kept_from_drawing(165); });
}
// The explorer shown where the toolkit put it, so clicks land on it.
ScriptStep explorer_placed() {
  return {"the explorer placed",
          [] {
            static wxLongLong since = 0;
            if (!g_explorer_window || !g_explorer_window->IsShownOnScreen()) return false;
            if (since == 0) since = wxGetLocalTimeMillis();
            g_explorer_window->Raise();
            return wxGetLocalTimeMillis() - since > 600;
          },
          10000};
}

// Runs code that must show no dialog: one that shows fails the run and is answered with Cancel.
void without_dialog(const std::function<void()>& code) {
  wxTestingModalHook no_dialog;
  code();
}

// A real click on the check box "No File Confirmation", given again only when a second has
// passed without the box taking the one before: a click a busy toolkit has not yet delivered,
// clicked again, would toggle the box back.
ScriptStep click_no_confirm(int want) {
  auto last_click = std::make_shared<wxLongLong>(0);
  return {"a real click on \"No File Confirmation\"",
          [want, last_click] {
            wxCheckBox* box = g_explorer_window->m_no_confirm;
            if (g_no_file_confirm == want && box->GetValue() == (want != 0)) return true;
            wxLongLong now = wxGetLocalTimeMillis();
            if (*last_click != 0 && now - *last_click < scaled_ms(1000)) return false;
            *last_click = now;
            g_explorer_window->Raise();
            wxUIActionSimulator mouse;
            mouse.MouseMove(box->ClientToScreen(wxPoint(8, box->GetSize().y / 2)));
            wxYield();
            mouse.MouseClick();
            wxYield();
            return false;
          },
          8000};
}

bool logged(const std::string& text) { return log_text().find(text) != std::string::npos; }

// The test home as a file system of its own, away from the user's trash.
std::string s_volume;
TrashVolume home_volume(const std::string&) {
  TrashVolume v;
  v.top = s_volume;
  return v;
}
std::string volume_trash() { return s_volume + "/.Trash-" + std::to_string(getuid()); }

// Settles, gives the run a trash of its own in the test home, then opens the explorer and waits
// for d1/a.sud in its tree.
std::vector<ScriptStep> explorer_on_tree() {
  return {{"settle", settled, 15000},
          do_step("a test trash", [] { setenv("XDG_DATA_HOME", (s_home + "/data").c_str(), 1); }),
          open_explorer(),
          {"explorer ready", [] { return explorer_ready() && entry("d1/a.sud") > 0; }, 10000},
          explorer_placed()};
}
// Runs the steps, then closes the program; the run must end cleanly.
void run_to_clean_end(const std::vector<ScriptStep>& steps) {
  Script script;
  script.steps = steps;
  script.steps.push_back(close_program());
  RunReport run = run_program(s_home, script, 60000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}

// Runs the program in s_home: the explorer opens, is ready once ready holds and is placed, then
// the steps run and the program closes cleanly.
void run_with_explorer(std::function<bool()> ready, const std::vector<ScriptStep>& steps) {
  std::vector<ScriptStep> all = {{"settle", settled, 15000}, open_explorer(),
                                 {"explorer ready", std::move(ready), 10000}, explorer_placed()};
  all.insert(all.end(), steps.begin(), steps.end());
  run_to_clean_end(all);
}

// The tree for the file commands: d1/a.sud, d1/sub/b.sud, d2/c.sud, none holding the current
// puzzle.
void write_file_tree() {
  for (const char* file : {"/d1/a.sud", "/d1/sub/b.sud", "/d2/c.sud"}) {
    fs::create_directories(fs::path(puzzle_dir() + file).parent_path());
    write_numbered_puzzle_file(puzzle_dir() + file, 2);
  }
}

}  // namespace

TEST(ExplorerMenus, ListMenuAndItsCommands) {
  s_home = make_fixture_home("explorer_list_menu");
  static int count = 0;
  static std::string first_title;
  std::vector<ScriptStep> steps = {
      do_step("the one selected line",
              [] {
                count = pane0().puzzle_count;
                first_title = g_puzzle_titles[0];
                select_lines({0});
              }),
      right_click_line(0),
      popup_closed(),
      do_step("the menu of one puzzle, nothing to paste",
              [] {
                CHILD_EXPECT_EQ(s_note->title, std::string("Edit 1 Puzzle "));
                CHILD_EXPECT_EQ(s_note->lines,
                                std::string("Edit 1 Puzzle |-|Edit Puzzle Info|Edit Puzzle URL|-|!Goto URL|-|Copy 1 Puzzle |Cut 1 Puzzle |"
                                            "Delete 1 Puzzle |-|!Paste Before Here|!Paste After Here|-|"
                                            "Save Puzzle to Selected|Save Before Selected|Save After Selected|"
                                            "Save as New Puzzle"));
              }),
      do_step("Edit Puzzle Info and Edit Puzzle URL",
              [] {
                select_lines({1});
                wxTEST_DIALOG(command(ID_EXPLORER_EDIT_INFO), TypeText("Edit Info", g_puzzle_titles[1], "Renamed"));
                CHILD_EXPECT_EQ(std::string(g_puzzle_titles[1]), std::string("Renamed"));
                wxTEST_DIALOG(command(ID_EXPLORER_EDIT_URL), TypeText("Edit URL ", "", "https://exa mple.org/p"));
                char path[FILE_PATH_LEN], url[PUZZLE_URL_LEN];
                current_puzzle_path(path, sizeof path);
                access_entry_url(url, path, 1, 0);
                CHILD_EXPECT_EQ(std::string(url), std::string("https://example.org/p"));
                CHILD_EXPECT(pane0().list->GetString(1).EndsWith(" &&"));
              }),
      do_step("Copy, Paste After Here, then Delete of two lines after the question",
              [] {
                select_lines({1});
                command(ID_EXPLORER_COPY_PUZZLES);
                CHILD_EXPECT_EQ(g_puzzle_copy_count, 1);
                select_lines({2});
                command(ID_EXPLORER_PASTE_AFTER);
                CHILD_EXPECT_EQ(pane0().puzzle_count, count + 1);
                CHILD_EXPECT_EQ(std::string(g_puzzle_titles[3]), std::string("Renamed"));
                select_lines({0});
                command(ID_EXPLORER_PASTE_BEFORE);
                CHILD_EXPECT_EQ(std::string(g_puzzle_titles[0]), std::string("Renamed"));
                select_lines({0, 4});
                wxTEST_DIALOG(command(ID_EXPLORER_DELETE_PUZZLES), Answer("Delete Puzzle(s)", wxID_CANCEL));
                CHILD_EXPECT_EQ(pane0().puzzle_count, count + 2);
                wxTEST_DIALOG(command(ID_EXPLORER_DELETE_PUZZLES), Answer("Delete Puzzle(s)", wxID_OK));
                CHILD_EXPECT_EQ(pane0().puzzle_count, count);
              }),
      do_step("Cut of the last entry, pasted before the first",
              [] {
                std::string before = titles();
                select_lines({count - 1});
                command(ID_EXPLORER_CUT_PUZZLES);
                CHILD_EXPECT_EQ(pane0().puzzle_count, count - 1);
                select_lines({0});
                command(ID_EXPLORER_PASTE_BEFORE);
                std::string last = before.substr(before.rfind('|') + 1);
                CHILD_EXPECT_EQ(titles(), last + "|" + before.substr(0, before.rfind('|')));
              }),
      do_step("the three saves at the selected line",
              [] {
                select_lines({1});
                wxTEST_DIALOG(command(ID_EXPLORER_SAVE_TO_SELECTED), TypeText("Save Puzzle to Selected", "*", "Over"));
                CHILD_EXPECT_EQ(std::string(g_puzzle_titles[1]), std::string("Over"));
                CHILD_EXPECT_EQ(pane0().puzzle_count, count);
                select_lines({1});
                wxTEST_DIALOG(command(ID_EXPLORER_SAVE_BEFORE), TypeText("Insert Puzzle Before", "*", "Before"));
                CHILD_EXPECT_EQ(std::string(g_puzzle_titles[1]) + "|" + g_puzzle_titles[2], std::string("Before|Over"));
                select_lines({0});
                wxTEST_DIALOG(command(ID_EXPLORER_SAVE_AFTER), TypeText("Insert Puzzle After.", "*", "After"));
                CHILD_EXPECT_EQ(std::string(g_puzzle_titles[1]) + "|" + g_puzzle_titles[2], std::string("After|Before"));
                count += 2;
              }),
      do_step("Save as New Puzzle and Set Browser",
              [] {
                select_lines({0});
                wxTEST_DIALOG(command(ID_EXPLORER_SAVE_AS_NEW), TypeText("Save as New Puzzle", "*", "Saved new"));
                CHILD_EXPECT_EQ(std::string(g_puzzle_titles[count]), std::string("Saved new"));
                wxTEST_DIALOG(command(ID_EXPLORER_SET_BROWSER), TypeText("Edit ", "*", "/bin/true"));
                CHILD_EXPECT_EQ(std::string(g_options.browser), std::string("/bin/true"));
              }),
  };
  run_with_explorer([] { return explorer_ready() && pane0().file_open && pane0().puzzle_count > 2; }, steps);
}

// With "No File Confirmation" unchecked, Delete File, Delete Dir, Cut and a paste over an
// existing item ask in a box on the explorer; Cancel changes nothing (a delete logs "Delete was
// aborted."). Checked by a real click, they ask nothing.
TEST(ExplorerMenus, FileCommandsAskUnlessNoFileConfirmationIsChecked) {
  s_home = make_fixture_home("explorer_confirm");
  write_file_tree();
  std::vector<ScriptStep> steps = explorer_on_tree();
  std::vector<ScriptStep> more = {
      do_step("Delete File and Delete Dir: Cancel, then OK",
              [] {
                CHILD_EXPECT_EQ(g_no_file_confirm, 0);
                use_entry("d1/a.sud");
                wxTEST_DIALOG(command(ID_EXPLORER_DELETE_ENTRY), Answer("Confirm File Delete", wxID_CANCEL));
                CHILD_EXPECT(fs::exists(puzzle_dir() + "/d1/a.sud"));
                CHILD_EXPECT(logged("Delete was aborted."));
                use_entry("d1/a.sud");
                wxTEST_DIALOG(command(ID_EXPLORER_DELETE_ENTRY), Answer("Confirm File Delete", wxID_OK));
                CHILD_EXPECT(!fs::exists(puzzle_dir() + "/d1/a.sud"));
                CHILD_EXPECT(fs::exists(s_home + "/data/Trash/files/a.sud"));
                CHILD_EXPECT_EQ(entry("d1/a.sud"), -1);
                use_entry("d1/sub");
                wxTEST_DIALOG(command(ID_EXPLORER_DELETE_ENTRY), Answer("Confirm Folder Delete", wxID_CANCEL));
                CHILD_EXPECT(fs::exists(puzzle_dir() + "/d1/sub/b.sud"));
                use_entry("d1/sub");
                wxTEST_DIALOG(command(ID_EXPLORER_DELETE_ENTRY), Answer("Confirm Folder Delete", wxID_OK));
                CHILD_EXPECT(fs::exists(s_home + "/data/Trash/files/sub/b.sud"));
                CHILD_EXPECT_EQ(entry("d1/sub"), -1);
              }),
      do_step("Cut File: Cancel, then OK; a paste over it asks",
              [] {
                use_entry("d2/c.sud");
                wxTEST_DIALOG(command(ID_EXPLORER_CUT_ENTRY), Answer("Confirm File Move", wxID_CANCEL));
                CHILD_EXPECT(fs::exists(puzzle_dir() + "/d2/c.sud"));
                CHILD_EXPECT_EQ(g_file_copy_kind, 0);
                use_entry("d2/c.sud");
                wxTEST_DIALOG(command(ID_EXPLORER_CUT_ENTRY), Answer("Confirm File Move", wxID_OK));
                CHILD_EXPECT(!fs::exists(puzzle_dir() + "/d2/c.sud"));
                use_entry("d1");
                command(ID_EXPLORER_PASTE_ENTRY);
                std::string pasted = puzzle_dir() + "/d1/c.sud";
                std::vector<unsigned char> cut = read_file_bytes(pasted);
                CHILD_EXPECT(!cut.empty());
                write_numbered_puzzle_file(pasted, 3);
                std::vector<unsigned char> other = read_file_bytes(pasted);
                use_entry("d1");
                wxTEST_DIALOG(command(ID_EXPLORER_PASTE_ENTRY), Answer("Confirm File Replace", wxID_CANCEL));
                CHILD_EXPECT(read_file_bytes(pasted) == other);
                use_entry("d1");
                wxTEST_DIALOG(command(ID_EXPLORER_PASTE_ENTRY), Answer("Confirm File Replace", wxID_OK));
                CHILD_EXPECT(read_file_bytes(pasted) == cut);
              }),
      click_no_confirm(1),
      do_step("checked: nothing asks",
              [] {
                use_entry("d1");
                without_dialog([] { command(ID_EXPLORER_PASTE_ENTRY); });
                use_entry("d1/c.sud");
                without_dialog([] { command(ID_EXPLORER_CUT_ENTRY); });
                CHILD_EXPECT(!fs::exists(puzzle_dir() + "/d1/c.sud"));
                use_entry("d2");
                without_dialog([] { command(ID_EXPLORER_DELETE_ENTRY); });
                CHILD_EXPECT(!fs::exists(puzzle_dir() + "/d2"));
              }),
      click_no_confirm(0),
      do_step("unchecked again: the delete asks",
              [] {
                use_entry("d1");
                wxTEST_DIALOG(command(ID_EXPLORER_DELETE_ENTRY), Answer("Confirm Folder Delete", wxID_CANCEL));
                CHILD_EXPECT(fs::exists(puzzle_dir() + "/d1"));
              }),
  };
  steps.insert(steps.end(), more.begin(), more.end());
  run_to_clean_end(steps);
}

// The home on a file system of its own. While its top directory takes no trash, no delete, cut
// or copy fails: the user's items go for good only when agreed (else stay, even across the
// explorer's close), the buffer's own copies go unasked. Once the volume's trash can be made,
// items go there.
TEST(ExplorerMenus, OnAnotherFileSystemNothingVanishesUnasked) {
  s_home = make_fixture_home("explorer_volume");
  write_file_tree();
  s_volume = fs::canonical(s_home).string();
  static const std::string temp = s_home + "/_temp";
  // The home on a volume whose top directory takes no trash, until the file in the way goes.
  g_trash_volume_of = home_volume;
  std::ofstream(volume_trash()) << "not a directory";
  std::vector<ScriptStep> steps = explorer_on_tree();
  std::vector<ScriptStep> more = {
      click_no_confirm(1),
      do_step("Delete File asks before deleting for good",
              [] {
                use_entry("d1/a.sud");
                wxTEST_DIALOG(command(ID_EXPLORER_DELETE_ENTRY), Answer("Confirm Permanent Delete", wxID_CANCEL));
                CHILD_EXPECT(fs::exists(puzzle_dir() + "/d1/a.sud"));
                CHILD_EXPECT(logged("Delete was aborted."));
                CHILD_EXPECT(!logged("Del file error 23"));
              }),
      do_step("copies replace each other unasked",
              [] {
                for (const char* rel : {"d1/a.sud", "d2/c.sud", "d1/a.sud"}) {
                  use_entry(rel);
                  without_dialog([] { command(ID_EXPLORER_COPY_ENTRY); });
                }
                CHILD_EXPECT(!logged("Copy:delete buffer fail 31"));
                CHILD_EXPECT(fs::exists(temp + "/a.sud") && !fs::exists(temp + "/c.sud"));
              }),
      do_step("a cut never pasted is asked about before the next copy",
              [] {
                use_entry("d2/c.sud");
                without_dialog([] { command(ID_EXPLORER_CUT_ENTRY); });
                CHILD_EXPECT(fs::exists(temp + "/c.sud"));
                use_entry("d1/a.sud");
                wxTEST_DIALOG(command(ID_EXPLORER_COPY_ENTRY), Answer("Confirm Permanent Delete", wxID_CANCEL));
                CHILD_EXPECT(fs::exists(temp + "/c.sud"));
                CHILD_EXPECT_EQ(g_file_copy_kind, FILE_COPY_CUT);
              }),
      do_step("closing the explorer asks about it too",
              [] { wxTEST_DIALOG(g_explorer_window->Close(), Answer("Confirm Permanent Delete", wxID_CANCEL)); }),
      {"explorer closed", [] { return g_explorer_mode == 0 && settled(); }, 10000},
      do_step("the cut is kept",
              [] {
                CHILD_EXPECT(fs::exists(temp + "/c.sud"));
                CHILD_EXPECT(logged("Kept in the work directory: ") && logged("/_temp/c.sud"));
                fs::remove(volume_trash());
              }),
      open_explorer(),
      {"explorer ready again", [] { return explorer_ready() && entry("d1/a.sud") > 0; }, 10000},
      explorer_placed(),
      do_step("now the volume's trash takes a deleted file",
              [] {
                use_entry("d1/a.sud");
                wxTEST_DIALOG(command(ID_EXPLORER_DELETE_ENTRY), Answer("Confirm File Delete", wxID_OK));
                CHILD_EXPECT(fs::exists(volume_trash() + "/files/a.sud"));
                CHILD_EXPECT(!fs::exists(puzzle_dir() + "/d1/a.sud"));
              }),
      do_step("and the kept cut at the close",
              [] { without_dialog([] { g_explorer_window->Close(); }); }),
      {"explorer closed again", [] { return g_explorer_mode == 0 && settled(); }, 10000},
      do_step("the work directory empty, the cut in the trash",
              [] {
                CHILD_EXPECT(fs::is_empty(temp));
                CHILD_EXPECT(fs::exists(volume_trash() + "/files/c.sud"));
              }),
  };
  steps.insert(steps.end(), more.begin(), more.end());
  run_to_clean_end(steps);
  g_trash_volume_of = find_trash_volume;
}

TEST(ExplorerMenus, TreeMenuAndItsCommands) {
  s_home = make_fixture_home("explorer_tree_menu");
  fs::create_directories(puzzle_dir() + "/d1");
  fs::create_directories(puzzle_dir() + "/d2");
  fs::copy_file(puzzle_dir() + "/__mnew__.su_", puzzle_dir() + "/d1/a.sud");
  static std::vector<unsigned char> a_bytes;
  a_bytes = read_file_bytes(puzzle_dir() + "/d1/a.sud");
  std::vector<ScriptStep> steps = explorer_on_tree();
  std::vector<ScriptStep> more = {
      do_step("a right click on the selected file",
              [] {
                int k = entry("d1/a.sud");
                g_explorer_pane = 0;
                pane0().tree->EnsureVisible(pane0().items[k]);
                pane0().tree->SelectItem(pane0().items[k]);
                g_explorer_window->Raise();
                wxPoint at;
                CHILD_EXPECT(tree_item_point(pane0().tree, pane0().items[k], &at));
                right_click(pane0().tree, at);
              }),
      popup_closed(),
      do_step("the file's menu with an empty buffer",
              [] {
                CHILD_EXPECT_EQ(s_note->title, std::string("Edit File Entry"));
                CHILD_EXPECT_EQ(s_note->lines, std::string("Edit File Entry|-|Rename File|-|Copy File|Cut File|Delete File|-|!Paste File|"
                                                        "!Paste File As|-|!New File|!New Dir"));
                CHILD_EXPECT_EQ(g_explorer_context_index, entry("d1/a.sud"));
              }),
      do_step("Copy File, Paste File, Paste File As",
              [] {
                command(ID_EXPLORER_COPY_ENTRY);
                use_entry("d2");
                command(ID_EXPLORER_PASTE_ENTRY);
                CHILD_EXPECT(read_file_bytes(puzzle_dir() + "/d2/a.sud") == a_bytes);
                use_entry("d2");
                wxTEST_DIALOG(command(ID_EXPLORER_PASTE_ENTRY_AS), TypeText("Edit File Name", "a", "b"));
                CHILD_EXPECT(read_file_bytes(puzzle_dir() + "/d2/b.sud") == a_bytes);
                // Pasting over d2/a.sud asks; Cancel keeps it.
                use_entry("d2");
                wxTEST_DIALOG(command(ID_EXPLORER_PASTE_ENTRY), Answer("Confirm File Replace", wxID_CANCEL));
                CHILD_EXPECT(entry("d2/b.sud") > 0);
              }),
      do_step("Rename File, Cut File and its paste, Delete File into the trash",
              [] {
                use_entry("d2/b.sud");
                wxTEST_DIALOG(command(ID_EXPLORER_RENAME_ENTRY), TypeText("Edit File Name", "b", "c"));
                CHILD_EXPECT(fs::exists(puzzle_dir() + "/d2/c.sud") && !fs::exists(puzzle_dir() + "/d2/b.sud"));
                CHILD_EXPECT(entry("d2/c.sud") > 0);
                use_entry("d2/c.sud");
                wxTEST_DIALOG(command(ID_EXPLORER_CUT_ENTRY), Answer("Confirm File Move", wxID_OK));
                CHILD_EXPECT(!fs::exists(puzzle_dir() + "/d2/c.sud"));
                CHILD_EXPECT_EQ(entry("d2/c.sud"), -1);
                use_entry("d1");
                command(ID_EXPLORER_PASTE_ENTRY);
                CHILD_EXPECT(read_file_bytes(puzzle_dir() + "/d1/c.sud") == a_bytes);
                // The copies of the template hold the current puzzle: its deletion is asked.
                use_entry("d1/c.sud");
                wxTEST_DIALOG(command(ID_EXPLORER_DELETE_ENTRY), Answer("Delete File", wxID_OK));
                CHILD_EXPECT(!fs::exists(puzzle_dir() + "/d1/c.sud"));
                CHILD_EXPECT(read_file_bytes(s_home + "/data/Trash/files/c.sud") == a_bytes);
              }),
      do_step("New File and New Dir",
              [] {
                use_entry("d2");
                wxTEST_DIALOG(command(ID_EXPLORER_NEW_FILE), TypeText("New Puzzle File", "newfile", "abc.txt"));
                CHILD_EXPECT(fs::exists(puzzle_dir() + "/d2/abc.sud"));
                CHILD_EXPECT(entry("d2/abc.sud") > 0);
                use_entry("");
                wxTEST_DIALOG(command(ID_EXPLORER_NEW_DIR), TypeText("New Puzzle File", "newdir", "x.y"));
                CHILD_EXPECT(fs::is_directory(puzzle_dir() + "/x"));
                // A name that would leave the directory is refused.
                use_entry("d2");
                wxTEST_DIALOG(command(ID_EXPLORER_NEW_DIR), TypeText("New Puzzle File", "newdir", "a/b"));
                CHILD_EXPECT(log_text().find("Invalid name") != std::string::npos);
                CHILD_EXPECT(!fs::exists(puzzle_dir() + "/d2/a"));
              }),
      do_step("the root's menu keeps it whole",
              [] {
                use_entry("");
                command(ID_EXPLORER_DELETE_ENTRY);
                CHILD_EXPECT(log_text().find("Can't Delete root") != std::string::npos);
                CHILD_EXPECT(fs::is_directory(puzzle_dir()));
              }),
  };
  steps.insert(steps.end(), more.begin(), more.end());
  run_to_clean_end(steps);
}

// The list's menu opens on a selected line under the pointer, wherever it lies in the list and
// however far the list is scrolled, and on no other line; the list's line measure is the
// toolkit's.
TEST(ExplorerMenus, ListMenuOpensOnTheSelectedLineUnderThePointer) {
  s_home = make_fixture_home("explorer_list_hits");
  write_numbered_puzzle_file(puzzle_dir() + "/morvan.sud", 80);
  std::vector<ScriptStep> steps = {
      do_step("line 5 selected, the list at its top",
              [] {
                select_lines({5});
                pane0().list->SetFirstItem(0);
              }),
      right_click_line(5),
      popup_closed(),
      do_step("the menu of line 5, and the list's line measured as the toolkit lays it out",
              [] {
                CHILD_EXPECT_EQ(s_note->title, std::string("Edit 1 Puzzle "));
                CHILD_EXPECT_EQ(g_list_sel, 5);
                YList* list = pane0().list;
                int h = g_explorer_line_height, client = list->GetClientSize().y;
                CHILD_EXPECT(h > 0);
                if (h <= 0) return;
                // With the list at its top, line k's middle lies k * h + h / 2 below its top edge.
                for (int k = 0; (k + 1) * h <= client; k++)
                  CHILD_EXPECT_EQ(list->HitTest(wxPoint(s_rows.width / 3, k * h + h / 2)), k);
                CHILD_EXPECT_EQ(g_explorer_page_lines, (client + h - 1) / h);
              }),
      right_click_line(6),
      popup_closed(),
      do_step("no menu on the unselected line below it",
              [] {
                CHILD_EXPECT_EQ(s_note->title, std::string());
                select_lines({58, 61});
              }),
      right_click_line(61),
      popup_closed(),
      do_step("below the first screenful: the menu of both selected lines",
              [] {
                CHILD_EXPECT(pane0().list->GetTopItem() > 0);
                CHILD_EXPECT(s_rows.y + s_rows.height <= pane0().list->GetClientSize().y);
                CHILD_EXPECT_EQ(s_note->title, std::string("Edit 2 Puzzles"));
              }),
      right_click_line(60),
      popup_closed(),
      do_step("none on the unselected line between them",
              [] { CHILD_EXPECT_EQ(s_note->title, std::string()); }),
  };
  run_with_explorer([] { return explorer_ready() && pane0().file_open && pane0().puzzle_count == 80; }, steps);
}

// The worker's quit (a quit key, or a Chaos pass that places every cell) asks the windows to
// close; given while the list's menu is open, it takes the menu off the screen first and the
// program ends.
TEST(ExplorerMenus, AQuitWhileItsMenuIsOpenEndsTheProgram) {
  s_home = make_fixture_home("explorer_menu_quit");
  write_numbered_puzzle_file(puzzle_dir() + "/morvan.sud", 8);
  Script script;
  script.steps = {
      {"settle", settled, 15000},
      open_explorer(),
      {"explorer ready", [] { return explorer_ready() && pane0().file_open && pane0().puzzle_count == 8; }, 10000},
      explorer_placed(),
      do_step("line 2 selected", [] { select_lines({2}); }),
      {"a right click on line 2",
       [] {
         if (!list_line_rows(pane0().list, 2, &s_rows)) return false;
         g_explorer_window->Raise();
         real_right_click(pane0().list, wxPoint(s_rows.width / 3, s_rows.y + s_rows.height / 2));
         return true;
       },
       10000},
      // Polled from inside the popup's own loop.
      {"the quit given in the menu's loop",
       [] {
         if (!g_explorer_popup) return false;
         g_close_confirmed = 1;
         request_app_close();
         return true;
       },
       15000},
  };
  RunReport run = run_program(s_home, script, 60000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}

// "Paste After Here" on the closing "<new case N>" line of a file that shows no current puzzle
// appends the entries, and the first of them becomes the current puzzle and the selected line.
// Runs under the window manager, where the open menu is painted, and leaves a picture of it.
TEST(WindowManagerExplorerMenus, PasteAfterTheClosingLineMakesTheFirstPastedEntryCurrent) {
  s_home = make_fixture_home("explorer_paste_end");
  write_numbered_puzzle_file(puzzle_dir() + "/other.sud", 70);
  std::vector<ScriptStep> steps = {
      {"other.sud opened by a click on its tree entry",
       [] {
         if (pane0().file_open && pane0().puzzle_count == 70 && std::string(pane0().file) == "other.sud") return true;
         click_tree_item(pane0().tree, pane0().items[entry("other.sud")]);
         return false;
       },
       10000},
      do_step("entries 4 and 5 copied, the closing line selected",
              [] {
                CHILD_EXPECT_EQ(YList::FindCurrentLine(pane0().list), -1);
                select_lines({3, 4});
                command(ID_EXPLORER_COPY_PUZZLES);
                CHILD_EXPECT_EQ(g_puzzle_copy_count, 2);
                select_lines({70});
                CHILD_EXPECT_EQ(pane0().list->GetString(70).ToStdString(), std::string("<new case 71>"));
              }),
      right_click_line(70, MORVA_SHOT_DIR "/explorer_list_menu.png"),
      popup_closed(),
      do_step("the closing line's menu, then Paste After Here",
              [] {
                CHILD_EXPECT(pane0().list->GetTopItem() > 0);
                CHILD_EXPECT_EQ(s_note->title, std::string("Edit 1 Puzzle "));
                CHILD_EXPECT(s_note->lines.find("|Paste Before Here|Paste After Here|") != std::string::npos);
                command(ID_EXPLORER_PASTE_AFTER);
                CHILD_EXPECT_EQ(pane0().puzzle_count, 72);
                CHILD_EXPECT_EQ(g_puzzle_num, 70);
                CHILD_EXPECT_EQ(g_list_sel, 70);
                CHILD_EXPECT(pane0().list->IsSelected(70));
                CHILD_EXPECT_EQ(std::string(g_puzzle_titles[70]) + "|" + g_puzzle_titles[71], std::string("Entry 4|Entry 5"));
              }),
  };
  run_with_explorer([] { return explorer_ready() && entry("other.sud") > 0; }, steps);
}

namespace {

// A right press on a tree file other than the selected one, in the explorer (opener 165) or the
// library viewer (opener 71): the press moves no selection and opens no file; the explorer's menu
// is the selected file's, the library viewer has none.
void right_press_on_another_file(int opener, const std::string& selected, const std::string& other) {
  static std::string s_selected, s_other, s_title;
  static int s_opener, s_lines;
  s_selected = selected;
  s_other = other;
  s_opener = opener;
  auto holds_selected = [] {
    int k = entry(s_selected);
    return k > 0 && pane0().tree->GetSelection() == pane0().items[k] && pane0().file_open &&
           std::string(pane0().file) == fs::path(s_selected).filename().string() && settled();
  };
  std::vector<ScriptStep> steps = {
      {"settle", settled, 15000},
      do_step("open the window", [] { open_explorer_kept_from_drawing(s_opener); }),
      {"ready", [] { return explorer_ready() && entry(s_other) > 0; }, 10000},
      explorer_placed(),
      {"the selected file opened by a click on its tree entry",
       [holds_selected] {
         if (holds_selected()) return true;
         click_tree_item(pane0().tree, pane0().items[entry(s_selected)]);
         return false;
       },
       10000},
      do_step("a right press on the other file",
              [] {
                s_title = g_puzzle_title;
                s_lines = (int)pane0().list->GetCount();
                g_explorer_context_index = -1;
                wxPoint at;
                CHILD_EXPECT(tree_item_point(pane0().tree, pane0().items[entry(s_other)], &at));
                right_click(pane0().tree, at, MORVA_SHOT_DIR "/explorer_tree_menu.png");
              }),
      popup_closed(),
      held_for("the selection, the open file and the loaded puzzle stay",
               [holds_selected] {
                 return holds_selected() && (int)pane0().list->GetCount() == s_lines && s_title == g_puzzle_title;
               },
               500, 10000),
      do_step("the menu of the selected file, none in the library viewer",
              [] {
                if (s_opener == 71) {
                  CHILD_EXPECT_EQ(s_note->title, std::string());
                } else {
                  CHILD_EXPECT_EQ(s_note->title, std::string("Edit File Entry"));
                  CHILD_EXPECT_EQ(g_explorer_context_index, entry(s_selected));
                }
              }),
  };
  run_to_clean_end(steps);
}

}  // namespace

TEST(WindowManagerExplorerMenus, RightPressOnAnotherFileKeepsTheSelectionInTheExplorer) {
  s_home = make_fixture_home("explorer_tree_right_press");
  write_numbered_puzzle_file(puzzle_dir() + "/a.sud", 2);
  write_numbered_puzzle_file(puzzle_dir() + "/b.sud", 3);
  right_press_on_another_file(165, "a.sud", "b.sud");
}

TEST(WindowManagerExplorerMenus, RightPressOnAnotherFileKeepsTheSelectionAndPuzzleInTheLibraryViewer) {
  s_home = make_fixture_home("library_tree_right_press");
  for (const auto& file : fs::directory_iterator(fs::path(MORVA_HOME_DEFAULTS) / "library"))
    fs::copy_file(file.path(), fs::path(s_home) / "library" / file.path().filename());
  right_press_on_another_file(71, "01_Seventeen_Clues.sud", "02_Top_1465.sud");
}

namespace {

// Whether one of the toolkit's tooltip windows is on the screen.
bool tooltip_shown() {
  struct List {
    void* data;
    List* next;
    List* prev;
  };
  using Toplevels = List* (*)();
  using TypeName = const char* (*)(void*);
  using Mapped = int (*)(void*);
  using Free = void (*)(List*);
  static auto toplevels = (Toplevels)dlsym(RTLD_DEFAULT, "gtk_window_list_toplevels");
  static auto type_name = (TypeName)dlsym(RTLD_DEFAULT, "g_type_name_from_instance");
  static auto mapped = (Mapped)dlsym(RTLD_DEFAULT, "gtk_widget_get_mapped");
  static auto free_list = (Free)dlsym(RTLD_DEFAULT, "g_list_free");
  if (!toplevels || !type_name || !mapped || !free_list) return false;
  List* windows = toplevels();
  bool shown = false;
  for (List* w = windows; w; w = w->next)
    if (std::string(type_name(w->data)) == "GtkTooltipWindow" && mapped(w->data)) shown = true;
  free_list(windows);
  return shown;
}

wxUIActionSimulator& input() {
  static wxUIActionSimulator simulator;
  return simulator;
}

}  // namespace

// The tree's root shows its whole path as a tooltip. A right press on it opens the root's menu;
// while the menu is up no tooltip shows, nor can one come back when the pointer stirs over the
// tree (no window under the pointer offers one), and once the menu has closed the tree and the
// notebook have their tooltips again.
TEST(WindowManagerExplorerMenus, NoTooltipWhileTheTreeMenuIsOpen) {
  s_home = make_fixture_home("explorer_menu_tooltip");
  static wxString root_tip;
  static wxPoint root_at;
  auto offers_no_tooltip = [] { return !pane0().tree->GetToolTip() && !g_explorer_window->m_notebook->GetToolTip(); };
  std::vector<ScriptStep> steps = {
      {"settle", settled, 15000},
      open_explorer(),
      {"ready", [] { return explorer_ready() && pane0().nitems > 1; }, 10000},
      explorer_placed(),
      do_step("a click on the root, whose label the tree cuts",
              [] {
                CHILD_EXPECT(click_tree_item(pane0().tree, pane0().items[0]));
                CHILD_EXPECT(tree_item_point(pane0().tree, pane0().items[0], &root_at));
                root_at = pane0().tree->ClientToScreen(root_at);
              }),
      do_step("the pointer moves off the root and back",
              [] {
                input().MouseMove(root_at + wxPoint(0, 200));
                wxYield();
                input().MouseMove(root_at);
              }),
      {"the root's path shown as a tooltip once the pointer rests on it",
       [] {
         root_tip = pane0().tree->GetToolTipText();
         return pane0().tree->GetSelection() == pane0().items[0] && tooltip_shown();
       },
       10000},
      do_step("a right press there",
              [] {
                CHILD_EXPECT_EQ(root_tip.ToStdString(), std::string(g_explorer_roots[0]));
                input().MouseClick(wxMOUSE_BTN_RIGHT);
              }),
      {"the root's menu up",
       [] {
         return g_explorer_popup &&
                !menu_item_on_screen(g_explorer_popup->FindItemByPosition(g_explorer_popup->GetMenuItemCount() - 1)).IsEmpty();
       },
       10000},
      do_step("the pointer stirs over the tree, beside the menu", [] { input().MouseMove(root_at + wxPoint(-3, 1)); }),
      held_for("no tooltip shown or offered while the menu is up",
               [offers_no_tooltip] { return g_explorer_popup && !tooltip_shown() && offers_no_tooltip(); }, 1500,
               10000),
      do_step("Escape closes the menu",
              [] {
                CHILD_EXPECT_EQ(g_explorer_popup->GetTitle().ToStdString(), std::string("Edit Directory"));
                input().Char(WXK_ESCAPE);
              }),
      {"closed", [] { return !g_explorer_popup; }, 10000},
      do_step("the tooltips back",
              [] {
                CHILD_EXPECT(pane0().tree->GetToolTipText() == root_tip);
                CHILD_EXPECT_EQ(g_explorer_window->m_notebook->GetToolTipText().ToStdString(),
                                std::string("Choose Left or Right Directory Listing"));
              }),
  };
  run_to_clean_end(steps);
}
