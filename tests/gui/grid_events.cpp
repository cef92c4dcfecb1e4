/*
 * Drives the running program for GUI tests in three ways: events handed straight to its windows,
 * real mouse and key input through the toolkit's simulator, and script steps polled until a
 * condition holds. Helpers that hand an event to the program then call wait_for_hand_overs, which
 * drains what the handler posted to the engine. grid_settled is the stricter test, that drawing
 * and engine work have both come to rest. The engine lock guards state touched on the worker's
 * behalf, and is released before waiting. Separately, make_puzzle_home prepares a home directory
 * holding a puzzle file built from text.
 */
#include "grid_events.h"

#include <wx/testing.h>

#include <fstream>
#include <sstream>
#include <memory>

#include "engine/candidate_model.h"
#include "engine/edit_buffer.h"
#include "engine/logic_eval.h"
#include "engine/requests.h"
#include "engine/window_words.h"
#include "files/puzzle_file.h"
#include "gui/main/engine_access.h"
#include "gui/main/grid_context_menu.h"
#include "gui/main/gui_channel.h"
#include "gui/main/main_frame.h"
#include "gui/main/menu_table.h"
#include "gui/main/picture_panel.h"
#include "gui/main/toolbar.h"
#include "platform/engine_lock.h"
#include "render/flat_painter.h"
#include "render/picking.h"
#include "render/pixel_buffers.h"
#include "render/view_loop.h"

// The wait step's first picture since its entry: it analyses the shown path again, a pass.
static bool first_picture_drawn() {
  // A busy lock counts as "not yet drawn", so a polling step tries again later and the GUI thread
  // does not block behind the worker.
  if (!engine_try_lock()) return false;
  bool drawn = g_last_path_drawn == g_cur_path;
  engine_unlock();
  return drawn;
}

// JOB_NO_SINGLES is masked out, so that bit alone does not count as work under way. The frame
// pointer is tested before it is used, and the lock is tried last, once the cheaper tests have
// passed.
bool grid_settled() {
  return g_frames_presented > 0 && gui_waits_pending() == 0 && g_stop == 1 && (g_job & ~JOB_NO_SINGLES) == 0 &&
         g_pending_cmd == 0 && engine_posted_count() == 0 && g_main_frame && g_main_frame->IsShown() &&
         engine_work() <= WORK_STEP && first_picture_drawn();
}

// A search or a listing keeps the queue until a stop; an analysis ends by itself.
static bool runs_until_stopped() { return pass_running() && engine_work() != WORK_ANALYSIS; }

// Returns early for a pass that would hold the queue until stopped, and gives up silently after
// the scaled ten seconds, so a caller cannot take an empty queue for granted.
void wait_for_hand_overs() {
  for (wxLongLong start = wxGetLocalTimeMillis();
       engine_posted_count() > 0 && !runs_until_stopped() && wxGetLocalTimeMillis() - start < scaled_ms(10000);) {
    wxYield();
    wxMilliSleep(1);
  }
}

void copy_puzzle() {
  wxCommandEvent copy(wxEVT_MENU, ID_COPY_PUZZLE);
  // The handler runs to its end inside this call; the wait afterwards covers only what it left
  // posted.
  g_main_frame->ProcessWindowEvent(copy);
  wait_for_hand_overs();
}

void set_logic_mode(int mode) {
  EngineLockGuard held;
  g_logic_mode = mode;
}

// grid_settled looks at the engine and the picture; this also demands that no toolkit event is
// still queued, since handling one could start new work.
bool program_idle() { return grid_settled() && !wxTheApp->HasPendingEvents(); }

void wait_for_idle(const std::string& what) {
  for (wxLongLong start = wxGetLocalTimeMillis(); wxGetLocalTimeMillis() - start < scaled_ms(15000);) {
    wxTheApp->ProcessPendingEvents();
    if (program_idle()) return;
    wxYield();
    wxMilliSleep(1);
  }
  child_fail(what + ": the program did not become idle");
}

// The point is in the main panel's client coordinates and the real pointer stays where it is. A
// button is reported held only for a press or double click, so a release or a motion sent from
// here carries no held button.
void send_mouse(wxEventType type, wxPoint p, int mods) {
  wxMouseEvent event(type);
  event.m_x = p.x;
  event.m_y = p.y;
  event.SetLeftDown(type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK);
  event.SetRightDown(type == wxEVT_RIGHT_DOWN || type == wxEVT_RIGHT_DCLICK);
  event.SetShiftDown(mods & KEY_MOD_SHIFT);
  event.SetAltDown(mods & KEY_MOD_ALT);
  event.SetControlDown(mods & KEY_MOD_CTRL);
  event.SetEventObject(g_main_panel);
  g_main_panel->ProcessWindowEvent(event);
  wait_for_hand_overs();
}

wxPoint candidate_point(int c) {
  int x, y;
  {
    EngineLockGuard held;
    // Anchors are drawn relative to the picture's origin, which the worker moves between the
    // frame and the grid picture; the pointer's grid position is relative to the grid's corner.
    int origin_x = g_grid_origin_x, origin_y = g_grid_origin_y;
    // The origin is zeroed and put back under one hold of the lock, so a worker waiting for the
    // lock does not see the temporary value.
    set_grid_origin(0, 0);
    // A candidate index is row * 81 + column * 9 + digit, each from 0. For c = 400 that is row 4,
    // column 8, digit 4, and the digit is passed here as 5.
    candidate_anchor(c / 9 % 9, c / 81, c % 9 + 1, &x, &y);
    set_grid_origin(origin_x, origin_y);
    x += 3 - 60 - g_view_left + g_grid_side / 2 + g_panel_x;
    y += 6 - 60 - g_view_top + g_grid_side / 2 + g_panel_y;
  }
  return wxPoint(x, y);
}

void click_candidate(int c, int mods) {
  // Worked out once, so press and release share a point even if handling the press moves the view.
  wxPoint p = candidate_point(c);
  send_mouse(wxEVT_LEFT_DOWN, p, mods);
  send_mouse(wxEVT_LEFT_UP, p, mods);
}

void choose_menu_item(int id) {
  wxMenuItem* item = g_main_frame->GetMenuBar()->FindItem(id);
  // A synthetic menu event does not change the check mark as a real choice would, so it is changed
  // first and the event carries the new state: a checked check item sends 0, a radio item 1.
  if (item && item->IsCheckable()) item->Check(item->GetKind() == wxITEM_RADIO ? true : !item->IsChecked());
  wxCommandEvent event(wxEVT_MENU, id);
  event.SetInt(item && item->IsCheckable() && item->IsChecked());
  g_main_frame->ProcessWindowEvent(event);
  wait_for_hand_overs();
}

void press_toolbar_button(int row) {
  BmpBut* button = g_toolbar_buttons[row];
  // Modifiers left from an earlier press must not alter this one.
  g_button_mods = 0;
  wxCommandEvent event(wxEVT_BUTTON, button->GetId());
  event.SetEventObject(button);
  button->ProcessWindowEvent(event);
  wait_for_hand_overs();
}

void run_context_command_at(int c, int id) {
  {
    EngineLockGuard held;
    g_cursor_row = c / 81;
    g_cursor_col = c / 9 % 9;
    g_cursor_digit = c % 9;
    g_hover_can = c;
  }
  // The menu is never popped up; it is built for the candidate's state, handles the event, and
  // must live until the handler returns because it is the event's object.
  std::unique_ptr<SxMenu> menu(build_grid_context_menu(g_can_state[c]));
  wxCommandEvent event(wxEVT_MENU, id);
  event.SetEventObject(menu.get());
  menu->ProcessEvent(event);
  wait_for_hand_overs();
}

void PopupWatcher::Notify() {
  if (!g_context_menu) m_last = nullptr;   // closed: the next popup may reuse its address
  if (!g_context_menu || g_context_menu == m_last) return;
  m_last = g_context_menu;
  m_seen++;
  m_title = g_context_menu->GetTitle();
  m_keys.Char(WXK_ESCAPE);
}

// Finds the first open candidate that is the only one left in its row, column, box or cell, yet
// still has open rivals in another of those groups, so that setting it true gives something to
// eliminate. Returns -1 if there is none. It takes no lock itself; steps_to_a_logic holds it
// around the call.
int find_lone_candidate() {
  for (int c = 0; c < NCANDS; c++) {
    if (g_can_state[c] != CAN_OPEN) continue;
    int r = c / 81, col = c / 9 % 9, d = c % 9, counts[4] = {}, total = 0;
    for (int i = 0; i < 9; i++) {
      // Walks the nine cells of the box: for row 4, column 8 and i = 7 this gives row 3 + 2 = 5
      // and column 6 + 1 = 7.
      int br = r / 3 * 3 + i / 3, bc = col / 3 * 3 + i % 3;
      int members[4] = {can_index(r, i, d), can_index(i, col, d), can_index(br, bc, d), can_index(r, col, i)};
      for (int k = 0; k < 4; k++)
        if (members[k] != c && (g_can_state[members[k]] & CAN_OPEN)) counts[k]++, total++;
    }
    if ((counts[0] == 0 || counts[1] == 0 || counts[2] == 0 || counts[3] == 0) && total > 0) return c;
  }
  return -1;
}

// The pointer is written when the step runs, not when the list is built, so its target must
// outlive the script.
std::vector<ScriptStep> steps_to_a_logic(int* truth) {
  return {
      {"settle", grid_settled, 15000},
      do_step("candidate-edit mode", [] { choose_menu_item(ID_DRAW_CANDIDATES); }),
      {"settle in candidate-edit mode", grid_settled, 15000},
      do_step("a candidate into the logic",
              [truth] {
                {
                  EngineLockGuard held;
                  *truth = find_lone_candidate();
                }
                CHILD_EXPECT(*truth >= 0);
                click_candidate(*truth, 0);
                click_candidate(*truth, 0);
              }),
      {"its eliminations", [] { return under_engine([] { return grid_settled() && g_nelims > 0; }); }, 15000},
  };
}

namespace {

constexpr int DATA_BOX_WAIT_MS = 3000;
// Kept outside the class because OnInvoked is const; paste_answered clears it before each paste
// and polls it afterwards.
bool s_data_answered;

class AnswerData : public wxExpectModalBase<wxMessageDialog, AnswerData> {
 protected:
  int OnInvoked(wxMessageDialog* box) const override {
    CHILD_EXPECT(box->GetCaption() == "Data");
    s_data_answered = true;
    return wxID_OK;
  }
};

}  // namespace

// The box opens inside the command's handling: the expectation stays in place while the
// command is carried out.
static bool paste_answered(const std::function<void()>& give) {
  s_data_answered = false;
  wxTEST_DIALOG(
      {
        give();
        for (wxLongLong start = wxGetLocalTimeMillis();
             !s_data_answered && wxGetLocalTimeMillis() - start < scaled_ms(DATA_BOX_WAIT_MS);)
          wxYield();
      },
      AnswerData());
  return s_data_answered;
}

bool paste_with_ctrl_v() {
  // Made before the focus is set, because making a simulator moves the keyboard focus.
  wxUIActionSimulator keys;
  return paste_answered([&keys] {
    g_main_frame->SetFocus();
    keys.Char('V', wxMOD_CONTROL);
  });
}

bool paste_with_menu_item(int id) {
  return paste_answered([id] { choose_menu_item(id); });
}

// Three permutations to view, the first shown, and an Up key. A pass the worker runs late (the
// rebuild after an editor) may clear the permutations before the key arrives; then they are
// offered again with another Up, so only a key that never arrives fails the step.
static void offer_permutations_and_press_up() {
  {
    EngineLockGuard held;
    g_show_flags2 |= 0x20;
    g_nperms_found = 3;
    g_view_item = 0;
  }
  static wxUIActionSimulator keys;   // made once: making one moves the keyboard focus
  keys.Char(WXK_UP);
}

std::vector<ScriptStep> steps_up_moves_the_view(const std::string& when) {
  return {
      do_step("Up " + when, offer_permutations_and_press_up),
      {"the next permutation " + when,
       [] {
         // Three outcomes: 1 when the view has moved, 0 while the offer stands and the key is
         // awaited, -1 when the permutations were cleared and must be offered again. The new offer
         // is made after the lock is released, as it takes the lock itself.
         int seen = under_engine([] { return g_view_item == 1 ? 1 : (g_show_flags2 & 0x20) && g_nperms_found ? 0 : -1; });
         if (seen < 0) offer_permutations_and_press_up();
         return seen > 0;
       },
       3000},
      do_step("the permutations gone " + when,
              [] {
                EngineLockGuard held;
                g_show_flags2 &= ~0x20;
                g_nperms_found = 0;
                g_view_item = 0;
              }),
  };
}

ScriptStep held_for(const std::string& name, std::function<bool()> cond, int ms, int timeout_ms) {
  // Shared, so that copies of the step keep one clock. Any false poll resets it: with ms = 400,
  // true at 1000, false at 1200 and true from 1300 on passes only after 1700.
  auto since = std::make_shared<wxLongLong>(0);
  return {name,
          [since, cond = std::move(cond), ms] {
            if (!cond()) {
              *since = 0;
              return false;
            }
            if (*since == 0) *since = wxGetLocalTimeMillis();
            return wxGetLocalTimeMillis() - *since > ms;
          },
          timeout_ms};
}

void click_screen_at(wxPoint p) {
  wxUIActionSimulator mouse;
  mouse.MouseMove(p);
  mouse.MouseClick();
}

void type_on_frame(int key, int modifiers) {
  // A real key goes to whichever window has the focus, so the frame is brought forward first.
  g_main_frame->Raise();
  g_main_frame->SetFocus();
  wxUIActionSimulator keys;
  keys.Char(key, modifiers);
}

void save_screen_picture(const wxRect& area, const std::string& path) {
  wxRect r = area.Intersect(wxRect(wxPoint(0, 0), wxGetDisplaySize()));
  if (r.IsEmpty()) return;
  wxBitmap shot(r.width, r.height);
  wxMemoryDC mem(shot);
  wxScreenDC screen;
  mem.Blit(0, 0, r.width, r.height, &screen, r.x, r.y);
  // The bitmap must be released from the device context before it is saved.
  mem.SelectObject(wxNullBitmap);
  shot.SaveFile(wxString::FromUTF8(path.c_str()), wxBITMAP_TYPE_PNG);
}

const char* const NOTHING_TO_ELIMINATE =
    "9...5....75.1...84..64.......7.398............9.8.....3.9.1......5..7..9...9.....";

// givens_text must hold at least 81 characters besides any '+', row by row; anything but 1 to 9 is
// an empty cell. If the template is too short, a failure is recorded and the home is returned
// without morvan.sud.
std::string make_puzzle_home(const std::string& name, const char* givens_text, const char* deleted) {
  std::string home = make_fixture_home(name);
  std::vector<unsigned char> file = read_file_bytes(home + "/puzzle/__mnew__.su_");
  if (file.size() < (size_t)FILE_HEADER_SIZE + ENTRY_USED) {
    ADD_FAILURE() << "the template puzzle file is too short";
    return home;
  }
  std::string givens;
  for (const char* c = givens_text; *c; c++)
    if (*c != '+') givens += *c;
  unsigned char* states = file.data() + FILE_HEADER_SIZE + ENTRY_STATES_AT;
  for (int cell = 0; cell < NCELLS; cell++) {
    int given = givens[cell] >= '1' && givens[cell] <= '9' ? givens[cell] - '0' : 0;
    for (int d = 0; d < 9; d++) {
      u8 state = CAN_OPEN;
      if (given) {
        state = d == given - 1 ? CAN_TRUE : 0;
      } else {
        int row = cell / 9, col = cell % 9;
        // An empty cell loses each digit given in its row, column or box; no further solving is
        // done.
        for (int other = 0; other < NCELLS; other++) {
          int r = other / 9, c = other % 9;
          bool peer = r == row || c == col || (r / 3 == row / 3 && c / 3 == col / 3);
          if (peer && givens[other] == '1' + d) state = 0;
        }
      }
      states[cell * 9 + d] = state;
    }
  }
  // Each word is digit, row, column, counted from 1: "514" clears digit 5 in row 1, column 4, at
  // index (0 * 9 + 3) * 9 + 4 = 31. Malformed words and candidates that are not open are passed
  // over.
  std::istringstream triples(deleted);
  for (std::string drc; triples >> drc;) {
    int d = drc[0] - '1', row = drc.size() == 3 ? drc[1] - '1' : -1, col = drc.size() == 3 ? drc[2] - '1' : -1;
    bool inside = d >= 0 && d < 9 && row >= 0 && row < 9 && col >= 0 && col < 9;
    if (inside && states[(row * 9 + col) * 9 + d] == CAN_OPEN) states[(row * 9 + col) * 9 + d] = 0;
  }
  std::ofstream out(home + "/puzzle/morvan.sud", std::ios::binary);
  out.write((const char*)file.data(), (std::streamsize)file.size());
  return home;
}
