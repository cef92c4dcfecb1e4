#include "gui/main/main_frame.h"
#include "gui/tools/explorer_window.h"
#include "solver/chain_recorder.h"

#include <wx/clipbrd.h>
#include <wx/cshelp.h>

#include <cstdio>
#include <string>

#include "engine/requests.h"
#include "engine/window_ops.h"
#include "engine/window_words.h"
#include "engine/worker_thread.h"
#include "files/puzzle_file.h"
#include "files/settings.h"
#include "gui/main/engine_access.h"
#include "gui/main/app.h"
#include "gui/main/frame_place.h"
#include "gui/main/grid_context_menu.h"
#include "gui/main/gui_channel.h"
#include "gui/main/log_window.h"
#include "gui/main/menu_bar.h"
#include "gui/main/picture_panel.h"
#include "gui/main/popup_close.h"
#include "gui/main/puzzle_file_dialogs.h"
#include "gui/main/puzzle_list.h"
#include "gui/main/toolbar.h"
#include "gui/tools/explorer_menus.h"
#include "platform/engine_lock.h"
#include "render/logic_drawing.h"
#include "render/pixel_buffers.h"
#include "render/screen_layout.h"
#include "solver/undo_history.h"

QelFrame* g_main_frame;
wxStatusBar* g_status_bar;
wxComboBox* g_puzzle_combo;
int g_status_fields;
int g_layout_flags;
int g_close_confirmed;

constexpr int MENU_SAVE_REGION = 170;   // "Save Image From Last Region"
constexpr int MENU_SELECT_REGION = 169; // "Select Region and Save (3D)"
constexpr int PANEL_TOP = 28;           // the panel starts under the puzzle list's row
constexpr int WIDTH_PLAY = 32;          // what the window manager may add to the layout's width

// clang-format off
wxBEGIN_EVENT_TABLE(QelFrame, wxFrame)
  EVT_CLOSE(QelFrame::OnClose)
  EVT_MENU(MENU_EXIT_ID, QelFrame::OnMenuExit)
  EVT_MENU_RANGE(1, MENU_EXIT_ID - 1, QelFrame::OnMenuSelected)
  EVT_CHAR_HOOK(QelFrame::OnKey)
  EVT_ICONIZE(QelFrame::OnIconize)
  EVT_SIZE(QelFrame::OnSize)
  EVT_MOVE(QelFrame::OnMove)
  EVT_MAXIMIZE(QelFrame::OnMaximize)
  EVT_MENU_OPEN(QelFrame::OnMenuOpen)
  EVT_MENU_CLOSE(QelFrame::OnMenuClose)
wxEND_EVENT_TABLE()
// clang-format on

static const int FULL_STATUS_WIDTHS[3] = {90, 120, -1};
static const int COMPACT_STATUS_WIDTHS[2] = {30, -1};

QelFrame::QelFrame(wxWindow* parent, const wxString& title, const wxPoint& position, const wxSize& size, long style)
    : wxFrame(parent, wxID_ANY, title, position, size, style, "frame") {
  g_main_frame = this;
  SetWindowStyle(MAIN_FRAME_STYLE);
  g_status_bar = CreateStatusBar(3, 0);   // no size grip: the user does not size the frame
  g_status_bar->SetStatusWidths(3, FULL_STATUS_WIDTHS);
  g_status_fields = 3;
  auto* panel = new QelPanel(this, 0, PANEL_TOP, 919, 668);
  panel->SetBackgroundColour(window_colour());
  g_puzzle_combo = new wxComboBox(this, PUZZLE_LIST_ID, "", wxPoint(300, 5), wxSize(200, 12), 0, nullptr,
                                  wxCB_READONLY, wxDefaultValidator, "comboBox");
  g_puzzle_combo->SetHelpText(
      "The puzzle file list contains a list of puzzles in the currently opened puzzle file. The currently opened "
      "puzzle file cna be changed in the Puzzle File Explorer window.");
  g_puzzle_combo->SetBackgroundColour(wxColour(238, 238, 238));
  bind_puzzle_list(this);
  fill_puzzle_list(2);
  g_list_sel = g_puzzle_num.load();
  select_current_in_puzzle_list();
}

QelFrame::~QelFrame() {
  g_main_frame = nullptr;
  g_status_bar = nullptr;
  g_puzzle_combo = nullptr;
}

// GTK drops a window's keyboard focus, and every key after it, when the control that holds it is
// hidden (the log in the compact layout, the puzzle list while it is refilled); the frame's own
// focus would move on to the next control at each call. The picture panel is never hidden or
// disabled: holding the focus it passes every key to the frame's key hook.
void QelFrame::SetFocus() {
  if (!g_main_panel) return wxFrame::SetFocus();
  g_main_panel->SetCanFocus(true);   // a panel with controls takes no focus of its own otherwise
  g_main_panel->SetFocusIgnoringChildren();
}

void format_frame_title(char* out, int size, const char* directory, const char* file, int index) {
  if (index == -1)
    snprintf(out, (size_t)size, "%s v%d.%02d%s %s/%s <in buffer>", "MORVA-V2 ", 2, 2, "", directory, file);
  else
    snprintf(out, (size_t)size, "%s v%d.%02d%s %s/%s - puzzle %d", "MORVA-V2 ", 2, 2, "", directory, file, index + 1);
}

void set_frame_title(const char* directory, const char* file, int index) {
  char title[TITLE_LEN];
  format_frame_title(title, sizeof title, directory ? directory : "", file ? file : "", index);
  std::string copy = title;
  run_on_gui([copy] {
    if (g_main_frame) g_main_frame->SetTitle(wxString(copy.c_str(), wxConvISO8859_1));
  });
}

// The first three rows of the path label, copied when a picture is handed over (the worker waits
// for it then), so that the bar can be shown again while the worker draws the next picture.
static wxString s_path_label[3];

void keep_path_label() {
  for (int row = 0; row < 3; row++)
    s_path_label[row] = wxString(g_path_label[row], wxConvISO8859_1, strnlen(g_path_label[row], PATH_LABEL_LEN));
}

void refresh_status_bar() {
  if (!g_status_bar) return;
  g_status_bar->SetStatusText(s_path_label[0], 0);
  if (g_status_fields == 3) {
    g_status_bar->SetStatusText(s_path_label[1], 1);
    g_status_bar->SetStatusText(s_path_label[2], 2);
  } else {
    g_status_bar->SetStatusText(s_path_label[2], 1);
  }
  g_status_bar->Refresh();
}

void restore_status_fields() {
  if (!g_status_bar) return;
  if (g_options.main_flags & LAYOUT_COMPACT) {
    g_status_bar->SetFieldsCount(2, COMPACT_STATUS_WIDTHS);
    g_status_fields = 2;
  } else {
    g_status_bar->SetFieldsCount(3, FULL_STATUS_WIDTHS);
    g_status_fields = 3;
  }
  refresh_status_bar();
}

void set_menu_item_checked(int id, bool checked) {
  wxMenuBar* bar = g_main_frame ? g_main_frame->GetMenuBar() : nullptr;
  wxMenuItem* item = bar ? bar->FindItem(id) : nullptr;
  if (item && item->IsCheckable()) item->Check(checked);
}

void set_menu_item_enabled(int id, bool enabled) {
  wxMenuBar* bar = g_main_frame ? g_main_frame->GetMenuBar() : nullptr;
  wxMenuItem* item = bar ? bar->FindItem(id) : nullptr;
  if (item) item->Enable(enabled);
}

// The long titles of the menu bar need more room than the compact frame has, and than the full
// one at the smallest grid, where the toolkit would lay the bar out wider than the frame: the
// short ones are shown there. In a full layout whose width has room the long ones are shown, in a
// frame on the screen once the toolkit has laid the bar out as wide as they need (it complains of
// a bar laid out narrower than its titles). Called by each layout, before the frame takes its
// size, and after each width the toolkit gives the bar.
static void show_titles_with_room(wxFrame* frame) {
  wxMenuBar* bar = frame->GetMenuBar();
  if (!bar) return;
  bool room = false;
  if (!(g_options.main_flags & LAYOUT_COMPACT)) {
    set_menu_bar_titles(0);
    int need = natural_width_of(bar);
    room = g_layout_width >= need + frame->GetSize().x - frame->GetClientSize().x &&
           (!frame->IsShown() || allocated_width_of(bar) >= need);
  }
  set_menu_bar_titles(room ? 0 : 1);
}

// The toolkit sends the bar's size from inside its layout of the frame, where a title relabelled
// then is not laid out again (it would keep the width of the title before, "LogicView" cut to
// "Logic"): the titles are chosen once that layout is done.
static void on_menu_bar_size(wxSizeEvent& event) {
  event.Skip();
  if (!g_main_frame) return;
  g_main_frame->CallAfter([] {
    if (g_main_frame) show_titles_with_room(g_main_frame);
  });
}

namespace {

// A size other than the layout's (a drag of the frame's border, the window manager's play) is
// put back once no mouse button is held any more (the window manager overrides what a window asks
// for while the user drags), and only once: one the toolkit keeps after that (its controls need
// more room) stays. The window manager moves the frame when it sizes it by a left or top border or
// corner: the frame goes back to its place before the drag, the place it had when last at rest
// with a size that stays (after every move or size, once no button is held).
class DragUndo : public wxTimer {
 public:
  void Sized(const wxSize& size) {
    m_size = size;
    if (size == wxSize(g_layout_width, g_layout_height)) m_put_back = wxSize();
    StartOnce(SETTLE_MS);
  }
  void Moved() { StartOnce(SETTLE_MS); }
  void Notify() override {
    wxMouseState mouse = wxGetMouseState();
    if (mouse.LeftIsDown() || mouse.MiddleIsDown() || mouse.RightIsDown()) {
      StartOnce(SETTLE_MS);
      return;
    }
    if (!g_main_frame || g_main_frame->IsMaximized() || g_main_frame->IsIconized()) return;
    wxSize layout(g_layout_width, g_layout_height);
    if (m_size == layout || m_size == m_put_back) {
      m_place = g_main_frame->GetPosition();
      m_placed = true;
      return;
    }
    m_put_back = m_size;
    hold_layout_size();
    ask_frame_size(g_main_frame, layout);
    if (m_placed) g_main_frame->Move(m_place);
  }

 private:
  static constexpr int SETTLE_MS = 100;
  wxSize m_size, m_put_back;
  wxPoint m_place;
  bool m_placed = false;
};

DragUndo& drag_undo() {
  static DragUndo undo;   // made once the toolkit runs
  return undo;
}

}  // namespace

void lay_out_main_window(int first) {
  QelFrame* frame = g_main_frame;
  if (!frame) return;
  // The worker reads the geometry words while it draws: while a search runs, the layout is asked
  // for again by the worker at its next poll.
  GuiEngineLock lock;
  if (!lock) {
    engine_queue_write([first] { layout_main_window(first); });
    return;
  }
  g_layout_flags |= LAYOUT_RUNNING;
  bool full = !(g_options.main_flags & LAYOUT_COMPACT);
  wxPoint position = frame->GetPosition();
  update_display_mode();
  select_bar_geometry();
  for (int i = 0; i < STATS_ROWS; i++) {
    g_stat_names[i]->Show(full);
    g_stat_values[i]->Show(full);
  }
  g_slider_label->Show(full);
  g_slider->Show(full);
  g_log_label->Show(full);
  restore_status_fields();
  if (full) {
    wxRect log = g_log_window->GetRect();
    g_log_window->SetSize(log.x, log.y, log.width, g_layout_height - 430);
  }
  place_puzzle_list();
  g_log_window->Show(full);
  frame->Move(position);
  if (first && frame->GetMenuBar()) frame->GetMenuBar()->Bind(wxEVT_SIZE, on_menu_bar_size);
  show_titles_with_room(frame);
  hold_layout_size();
  g_main_panel->SetSize(0, PANEL_TOP, g_layout_width - 1, g_layout_height - 100);
  place_right_toolbar_buttons(full);
  show_filter_buttons(full);
  init_view_geometry();
  if (first) g_layout_flags |= LAYOUT_DONE;
  frame->Show();
  frame->SetFocus();   // the control that held it may be hidden now
  g_layout_flags &= ~LAYOUT_RUNNING;
  drag_undo().Sized(frame->GetSize());   // the layout's own size events were not heard
  set_menu_item_enabled(MENU_SELECT_REGION, full);
  if (!full) set_menu_item_enabled(MENU_SAVE_REGION, false);
}

void hold_layout_size() {
  QelFrame* frame = g_main_frame;
  if (!frame) return;
  // Equal least and greatest sizes would take the maximise action away, so the width has some
  // play (more than the toolkit may add where the menu bar needs more room than the layout has),
  // which a size event takes back.
  frame->SetSizeHints(g_layout_width, g_layout_height, g_layout_width + WIDTH_PLAY, g_layout_height);
  frame->SetSize(g_layout_width, g_layout_height);
}

void layout_main_window(int first) {
  run_on_gui_and_wait([first] { lay_out_main_window(first); });
}

void request_app_close() {
  run_on_gui([] {
    if (g_main_frame) g_main_frame->Close();
  });
}

int posted_key_code(int wx_key_code) {
  int code = wx_key_code;
  switch (wx_key_code) {
    case WXK_HOME: code = 315; break;
    case WXK_LEFT: code = KEY_LEFT; break;
    case WXK_UP: code = KEY_UP; break;
    case WXK_RIGHT: code = KEY_RIGHT; break;
    case WXK_DOWN: code = KEY_DOWN; break;
  }
  if (code >= 300 && (code < KEY_LEFT || code > KEY_DOWN)) code = 0;
  return code;
}

// The recorder's code of a key: the character for printable keys (as typed, so ':' and '|'
// arrive), else the engine's key code (arrows 316-319, Enter 13, Esc 27).
int chain_key_code(const wxKeyEvent& event) {
  int ch = event.GetUnicodeKey();
  if (ch > ' ' && ch < 127) return ch;
  return posted_key_code(event.GetKeyCode());
}

// The recorder edits the path, which a running search holds: a key it takes is handed over while
// the worker holds the exclusion a while.
bool take_chain_key(const wxKeyEvent& event) {
  int code = chain_key_code(event);
  GuiEvent one_event;
  GuiEngineLock lock;
  if (lock.in_turn()) return chain_key(code);
  if (lock.pass || !chain_takes_key(code)) return false;
  lock.release();
  run_with_engine([code] { chain_key(code); });
  return true;
}

// While the chain recorder is on it takes its keys first. A menu accelerator runs its command.
// Keys for the view and the worker's key waits are posted and consumed. Every other key (with
// Ctrl or Alt, one the worker does not take, as F10, and every key while a menu is open) goes on
// to the controls and the menus.
// The toolkit passes the hook on to the parent frame, so keys typed in a tool window arrive here
// too: they go on untouched to that window's controls and handlers (and from there, unhandled,
// to the application's key handler).
void QelFrame::OnKey(wxKeyEvent& event) {
  auto* typed_in = wxDynamicCast(event.GetEventObject(), wxWindow);
  if (typed_in && wxGetTopLevelParent(typed_in) != this) {
    event.Skip();
    return;
  }
  if (g_chaining && event.GetEventType() != wxEVT_KEY_UP && take_chain_key(event)) return;
  g_key_mods = (event.ShiftDown() ? KEY_MOD_SHIFT : 0) | (event.AltDown() ? KEY_MOD_ALT : 0) |
               (event.ControlDown() ? KEY_MOD_CTRL : 0);
  if (event.GetEventType() != wxEVT_KEY_UP &&
      run_menu_accelerator(GetMenuBar(), event.GetKeyCode(), event.ControlDown(), event.AltDown(), event.ShiftDown()))
    return;
  int code = event.ControlDown() || event.AltDown() || g_menu_open ? 0 : posted_key_code(event.GetKeyCode());
  if (code == 0) {
    event.Skip();
    return;
  }
  g_posted_key_mods = g_key_mods.load();
  g_posted_key = code;
}

// Asks whether to abandon the changes; true when the answer is OK.
static bool abandon_changes(wxWindow* parent, const char* question) {
  wxMessageDialog box(parent, question, "Exit Morva...", wxOK | wxCANCEL);
  return box.ShowModal() == wxID_OK;
}

void QelFrame::OnClose(wxCloseEvent& event) {
  // Only one popup menu is open at a time: the grid's or one of the explorer's.
  wxMenu* open_popup = g_context_menu ? (wxMenu*)g_context_menu : g_explorer_popup;
  if (popup_delays_close(open_popup, !event.CanVeto())) {
    if (event.CanVeto()) event.Veto();
    return;
  }
  refuse_grid_menus(true);
  if (!g_close_confirmed && (g_hist_count != g_hist_saved || g_puzzle_num == -1) &&
      !abandon_changes(this, "\nAbandon Changes?             \n")) {
    if (event.CanVeto()) {
      refuse_grid_menus(false);
      event.Veto();
      return;
    }
  }
  wxPoint p;
  if (frame_place_to_store(this, &p)) {
    g_options.frame_x = (u16)(i16)p.x;
    g_options.frame_y = (u16)(i16)p.y;
  }
  if (wxTheClipboard->Open()) {
    wxTheClipboard->Flush();
    wxTheClipboard->Close();
  }
  if (g_explorer_mode != EXPLORER_CLOSED && g_explorer_window) g_explorer_window->Close(true);
  while (GetEventHandler() != this) PopEventHandler(true);
  thread_control(2);
  {
    // The writes the windows handed over while the last pass ran are done before the settings
    // are saved: the worker that would have taken them at its next poll has ended.
    EngineLockGuard held;
    engine_take_posted();
  }
  Destroy();
}

void QelFrame::OnMenuExit(wxCommandEvent&) {
  if ((g_hist_count != 0 || g_puzzle_num == -1) && !abandon_changes(this, "\nAbandon Changes?            \n")) return;
  g_close_confirmed = 1;
  Close(true);
}

void QelFrame::OnIconize(wxIconizeEvent& event) {
  g_layout_flags |= LAYOUT_AFTER_ICON;
  event.Skip();
}

void QelFrame::OnSize(wxSizeEvent& event) {
  if (g_layout_flags == 0) {
    event.Skip();
    return;
  }
  if (g_layout_flags & LAYOUT_RUNNING) return;
  if (g_layout_flags & LAYOUT_AFTER_ICON) {
    g_layout_flags &= ~LAYOUT_AFTER_ICON;
    lay_out_main_window(0);
  } else {
    drag_undo().Sized(event.GetSize());
  }
}

void QelFrame::OnMove(wxMoveEvent& event) {
  if (g_layout_flags & LAYOUT_DONE) drag_undo().Moved();
  event.Skip();
}

void QelFrame::OnMaximize(wxMaximizeEvent&) {
  // The maximise box switches between the full and the compact layout; the frame is given back
  // to the window manager unmaximised and keeps the layout's size. The worker reads the layout
  // bit while it draws: the switch is made under the exclusion, or at the worker's next poll.
  GuiEvent event;
  if (IsMaximized()) Maximize(false);
  run_with_engine([] {
    if (g_ui_level == 0)
      g_options.main_flags |= LAYOUT_COMPACT;
    else
      g_options.main_flags ^= LAYOUT_COMPACT;
    lay_out_main_window(0);
  });
}
