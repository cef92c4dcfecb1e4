// Helpers of the GUI tests that drive the grid: mouse events on the picture panel at a
// candidate's drawn position, menu items, toolbar presses, context-menu commands and pictures
// of the screen. All run in the program's child process on the GUI thread.
#pragma once
#include <wx/modalhook.h>
#include <wx/uiaction.h>
#include <wx/wx.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine_lock.h"
#include "program_run.h"

// What read() finds in the worker's words, read under the engine exclusion as the program reads
// them (the worker writes them while it draws).
template <class F>
auto under_engine(F read) {
  EngineLockGuard held;
  return read();
}
// The logic mode word set under the engine exclusion (the worker draws by it).
void set_logic_mode(int mode);
// The worker is idle: a frame was shown, no job, pending command or write handed over to its next
// poll waits, nothing runs (the worker is in its wait step and has drawn the first picture there,
// with its analysis of the shown path).
bool grid_settled();
// Yields until what the program handed over to the worker's next poll (a command given while
// the worker held the exclusion longer than an event may wait) has been done; at once when
// nothing waits or while a search or a listing runs, which keeps it until a stop.
void wait_for_hand_overs();
// grid_settled, and no work waits queued for the GUI thread.
bool program_idle();
// Yields, doing the work the worker queued for the GUI thread, until the program is idle
// (program_idle); fails the run when a hung program's
// time (scaled) passes first. A click right after a load, a paste or a setting waits for this: a
// click given while the worker analyses again is a stop or a refusal.
void wait_for_idle(const std::string& what);
// A mouse event of the type on the panel at p with the modifier bits (shift 1, alt 2, ctrl 4),
// carried out (wait_for_hand_overs).
void send_mouse(wxEventType type, wxPoint p, int mods);
// Panel position of the middle of candidate c (row * 81 + column * 9 + digit) as the flat grid
// draws it.
wxPoint candidate_point(int c);
// Left button down and up on candidate c.
void click_candidate(int c, int mods);
// As a click on the menu item: its mark moves first, then the menu event arrives; carried out.
void choose_menu_item(int id);
// A press of the toolbar button of the row, carried out.
void press_toolbar_button(int row);
// The cursor on candidate c, then the context menu's command id run through the menu's own
// handler, as its popup would deliver it; carried out.
void run_context_command_at(int c, int id);
// An open candidate that is alone in one of its sets (row, column, box of its digit, its cell)
// and has open peers: as a truth of its own it eliminates something. -1 when there is none.
// The caller holds the engine exclusion.
int find_lone_candidate();
// The modal dialog on screen, as the toolkit's modal hook reports it (once registered).
class ShownDialog : public wxModalDialogHook {
 public:
  wxDialog* m_shown = nullptr;

 protected:
  int Enter(wxDialog* dialog) override {
    m_shown = dialog;
    return wxID_NONE;
  }
  void Exit(wxDialog*) override { m_shown = nullptr; }
};

// Started, looks every few milliseconds for an open grid context menu: notes it (a count and its
// title) and closes it with Escape. (Under Xvfb without a window manager GTK leaves an opened
// menu unpainted, so a picture of it shows a black box.)
class PopupWatcher : public wxTimer {
 public:
  static constexpr int WATCH_MS = 50;   // how often it looks for an open popup
  void Watch() { Start(WATCH_MS); }
  void Notify() override;
  int m_seen = 0;
  wxString m_title;

 private:
  const void* m_last = nullptr;
  wxUIActionSimulator m_keys;
};
// Script steps from the start: the worker settles, candidate-edit mode, a lone candidate (stored
// in *truth) clicked twice into the current logic, and its eliminations shown.
std::vector<ScriptStep> steps_to_a_logic(int* truth);
constexpr int ID_COPY_PUZZLE = 157;   // "Copy Puzzle to Clipboard"
// "Copy Puzzle to Clipboard" given to the main frame and carried out (wait_for_hand_overs): a
// copy that meets the worker drawing is handed over to its next poll, while a paste reads the
// clipboard at once.
void copy_puzzle();
// Ctrl-V typed on the main frame and the paste's "Data" box answered OK; false when no box came.
bool paste_with_ctrl_v();
// The same through a paste command's menu item.
bool paste_with_menu_item(int id);
// Script steps: Up typed (the keyboard as it is, no window focused first) with three permutations
// shown steps the shown one; the permutations are gone again after.
std::vector<ScriptStep> steps_up_moves_the_view(const std::string& when);
// A step done once cond has held for ms on end (a window shown is given time to be placed and
// to take the keyboard).
ScriptStep held_for(const std::string& name, std::function<bool()> cond, int ms, int timeout_ms = 5000);
// A real left click at the screen point.
void click_screen_at(wxPoint p);
// A real key typed on the main frame, raised and focused first, as the user types it.
void type_on_frame(int key, int modifiers);
// The screen's pixels of the rectangle (clipped to the screen) into a PNG file.
void save_screen_picture(const wxRect& area, const std::string& path);
// Twenty givens of the hardest known puzzle's solution, chosen so that every open candidate lies
// in some solution: no logic eliminates anything, and every search ends without a path.
extern const char* const NOTHING_TO_ELIMINATE;
// A fixture home whose default puzzle file opens on the given puzzle: entry 0 of the template
// file gets its candidate states (givens true, each empty cell with the digits its peers leave,
// less the candidates of deleted, "<digit><row><column>" triples as "921 657"). A '+' before a
// digit of givens (a placed digit) is skipped.
std::string make_puzzle_home(const std::string& name, const char* givens, const char* deleted = "");
