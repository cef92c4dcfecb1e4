#include "gui/main/picture_panel.h"

#include <wx/cshelp.h>
#include <wx/log.h>

#include <algorithm>
#include <cstring>

#include "engine/requests.h"
#include "engine/window_ops.h"
#include "engine/window_words.h"
#include "files/manual_entry.h"
#include "files/settings.h"
#include "gui/main/engine_access.h"
#include "gui/main/app.h"
#include "gui/main/gui_channel.h"
#include "gui/main/log_window.h"
#include "gui/main/main_frame.h"
#include "gui/main/menu_state.h"
#include "gui/main/puzzle_list.h"
#include "gui/main/right_button_gestures.h"
#include "gui/main/window_openers.h"
#include "engine/node_search.h"
#include "render/picking.h"
#include "render/pixel_buffers.h"
#include "render/screen_layout.h"
#include "render/view_loop.h"
#include "solver/chain_recorder.h"

QelPanel* g_main_panel;
wxStaticText* g_stat_names[STATS_ROWS];
wxStaticText* g_stat_values[STATS_ROWS];
wxSlider* g_slider;
wxStaticText* g_slider_label;
wxStaticText* g_log_label;
int g_busy_cursor;
int g_menu_open;
int g_frames_presented;
wxCursor g_custom_cursor;

// clang-format off
wxBEGIN_EVENT_TABLE(QelPanel, wxPanel)
  EVT_COMMAND(wxID_ANY, EVT_WORKER_PICTURE, QelPanel::OnWorkerPicture)
  EVT_COMMAND(wxID_ANY, EVT_WORKER_MESSAGE, QelPanel::OnWorkerMessage)
  EVT_COMMAND(wxID_ANY, EVT_WORKER_STATUS, QelPanel::OnWorkerStatus)
  EVT_COMMAND_SCROLL(SLIDER_ID, QelPanel::OnSlider)
  EVT_ENTER_WINDOW(QelPanel::OnMouse)
  EVT_LEAVE_WINDOW(QelPanel::OnMouse)
  EVT_RIGHT_DCLICK(QelPanel::OnMouse)
  EVT_LEFT_DCLICK(QelPanel::OnMouse)
  EVT_RIGHT_DOWN(QelPanel::OnMouse)
  EVT_LEFT_DOWN(QelPanel::OnMouse)
  EVT_RIGHT_UP(QelPanel::OnMouse)
  EVT_LEFT_UP(QelPanel::OnMouse)
  EVT_MOTION(QelPanel::OnMouse)
  EVT_ENTER_WINDOW(QelPanel::OnCrossing)
  EVT_LEAVE_WINDOW(QelPanel::OnCrossing)
  EVT_PAINT(QelPanel::OnPaint)
wxEND_EVENT_TABLE()
// clang-format on

constexpr int STAT_LABEL_HEIGHT = 13;
constexpr int SLIDER_HEIGHT = 23;      // the slider's place: 70 to 93, over its label
constexpr int SLIDER_BOTTOM = 93;
constexpr int SLIDER_TOP_LIMIT = 59;   // just under the first row of labels

// Value column colours, row by row.
static const unsigned char STAT_VALUE_COLOURS[STATS_ROWS][3] = {
    {0, 85, 187}, {192, 64, 0}, {0, 0, 0}, {0, 85, 187}, {0, 0, 0}, {192, 64, 0},
    {192, 64, 0}, {0, 0, 0},    {0, 0, 0}, {0, 0, 0},    {0, 0, 0}};

void grow_to_text(wxStaticText* label) {
  label->InvalidateBestSize();   // a label that does not resize itself keeps its first best size
  wxSize now = label->GetSize(), best = label->GetBestSize();
  if (best.x > now.x || best.y > now.y) label->SetSize(std::max(now.x, best.x), std::max(now.y, best.y));
}

// Rows 0 and 1 leave room for the slider between them.
static int stat_row_y(int i) { return 35 + 17 * i + (i == 0 ? 10 : i == 1 ? 70 : 80); }

QelPanel::QelPanel(wxWindow* parent, int x, int y, int width, int height)
    : wxPanel(parent, wxID_ANY, wxPoint(x, y), wxSize(width, height), wxTAB_TRAVERSAL | wxNO_BORDER, "panel") {
  g_main_panel = this;
  SetFont(g_label_font);
  SetHelpText("The main display area");
  wxColour face = window_colour();
  for (int i = 0; i < STATS_ROWS; i++) {
    int row_y = stat_row_y(i);
    g_stat_names[i] = new wxStaticText(this, wxID_ANY, ".", wxPoint(10, row_y), wxSize(70, STAT_LABEL_HEIGHT),
                                       wxST_NO_AUTORESIZE, "message");
    g_stat_values[i] = new wxStaticText(this, wxID_ANY, "0", wxPoint(95, row_y), wxSize(50, STAT_LABEL_HEIGHT),
                                        wxST_NO_AUTORESIZE, "message");
    grow_to_text(g_stat_names[i]);
    grow_to_text(g_stat_values[i]);
    const unsigned char* c = STAT_VALUE_COLOURS[i];
    g_stat_values[i]->SetForegroundColour(wxColour(c[0], c[1], c[2]));
  }
  // GTK's slider needs more height than the 23 pixels of its place: it grows upwards into the
  // gap above it, so that it still ends where its label begins.
  g_slider = new wxSlider(this, SLIDER_ID, 50, 0, 100, wxPoint(10, 70), wxSize(135, -1));
  int slider_height = std::max(g_slider->GetSize().y, SLIDER_HEIGHT);
  g_slider->SetSize(10, std::max(SLIDER_BOTTOM - slider_height, SLIDER_TOP_LIMIT), 135, slider_height);
  g_slider->SetBackgroundColour(face);
  g_slider->SetToolTip("Logic Visibility, or SHIFT for Color Highlight Intensity");
  g_slider->SetHelpText(
      "The slider changes color intensity of logic in the grid from full intensity to invisible. Use the "
      "ShiftKey to change the color intensity of cell highlights.");
  g_slider->Hide();
  g_slider_label = new wxStaticText(this, wxID_ANY, "Logic Visibility", wxPoint(40, 93), wxSize(-1, STAT_LABEL_HEIGHT),
                                    wxST_NO_AUTORESIZE, "message");
  g_slider_label->SetBackgroundColour(face);
  grow_to_text(g_slider_label);
  g_log_label = new wxStaticText(this, wxID_ANY, "What's going on:", wxPoint(5, 300), wxSize(-1, STAT_LABEL_HEIGHT),
                                 wxST_NO_AUTORESIZE, "message");
  g_log_label->SetForegroundColour(wxColour(0, 0, 255));
  grow_to_text(g_log_label);
  m_log = new wxTextCtrl(this, wxID_ANY, "Begin Log....\n", wxPoint(2, 320), wxSize(156, 338),
                         wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2, wxDefaultValidator, "text");
  m_log->SetBackgroundColour(face);
  m_previous_log = wxLog::SetActiveTarget(new wxLogTextCtrl(m_log));
  g_log_window = m_log;
  g_log_mark = 0;
  g_log_replacing = 0;
  drain_log_queue();
}

QelPanel::~QelPanel() {
  delete wxLog::SetActiveTarget(m_previous_log);
  g_log_window = nullptr;
  g_main_panel = nullptr;
  g_slider = nullptr;
  g_custom_cursor = wxNullCursor;
}

static void set_label(wxStaticText* label, const wxString& value) {
  if (label->GetLabel() == value) return;
  label->SetLabel(value);
  grow_to_text(label);
}

void copy_stats_labels(int which, const wxString& rows) {
  if (!g_main_panel) return;
  wxArrayString row = wxSplit(rows, '\n', 0);
  if ((int)row.size() < 2 * STATS_ROWS) return;
  for (int i = 0; i < STATS_ROWS; i++) {
    if (which & 0x1) set_label(g_stat_values[i], row[i]);
    if (which & 0x2) set_label(g_stat_names[i], row[STATS_ROWS + i]);
  }
}

void QelPanel::ShowFrame() {
  wxImage image(DISPLAY_WIDTH, DISPLAY_HEIGHT, g_display, true);
  m_picture = wxBitmap(image, 24);
  m_grid_shown = false;
  g_frames_presented++;
  RefreshRect(wxRect(g_panel_x, g_panel_y, DISPLAY_WIDTH, DISPLAY_HEIGHT), false);
  if (g_stats_mode & 0x4) {
    keep_path_label();
    if (!g_menu_open) refresh_status_bar();
    g_stats_mode &= ~0x4;
  }
  if (g_options.main_flags & LAYOUT_COMPACT) return;   // the labels are hidden
  if (g_stats_mode & 0x3) {
    GuiEngineLock lock;
    if (!lock) return;   // the worker is searching: the labels follow with a later picture
    copy_stats_labels(g_stats_mode & 0x3, wxString(stats_rows_text().c_str(), wxConvISO8859_1));
  }
  g_stats_mode &= ~0x3;
}

void QelPanel::OnWorkerPicture(wxCommandEvent&) {
  int side = g_image_side;
  wxImage image(side, side, g_grid_display, true);
  m_grid_picture = wxBitmap(image, 24);
  m_grid_at = wxPoint(g_grid_side / 2 + g_panel_x - g_view_left - 60, g_grid_side / 2 + g_panel_y - g_view_top - 60);
  m_grid_shown = true;
  RefreshRect(wxRect(m_grid_at, wxSize(side, side)), false);
  g_paint_request = 0;
}

void QelPanel::OnWorkerMessage(wxCommandEvent& event) {
  static const long styles[] = {wxYES_NO | wxCANCEL | wxNO_DEFAULT | wxICON_INFORMATION,
                                wxYES_NO | wxCANCEL | wxICON_INFORMATION, wxYES_NO | wxICON_INFORMATION,
                                wxOK | wxICON_INFORMATION, wxOK | wxICON_ERROR};
  int kind = event.GetInt();
  long style = (kind >= 0 && kind < 5) ? styles[kind] : styles[3];
  wxMessageDialog box(this, event.GetString(), "Morva Message...", style | wxSTAY_ON_TOP);
  int answer = box.ShowModal();
  g_message_reply = (answer == wxID_OK || answer == wxID_YES) ? 1 : 2;
}

void QelPanel::OnWorkerStatus(wxCommandEvent& event) { copy_stats_labels(event.GetInt(), event.GetString()); }

void QelPanel::OnSlider(wxScrollEvent&) {
  int v = g_slider->GetValue();
  bool shift = g_key_mods & KEY_MOD_SHIFT;
  hand_over_write([v, shift] {
    if (shift) {
      g_colour_intensity = v + 130;
      init_palette();
    } else if (g_chaos_cmd == 1) {
      g_slider_scale = v / 100.0f;
    } else {
      g_logic_visibility = v / 100.0f;
    }
  });
  g_dirty = 1;
}

static int modifier_bits(const wxKeyboardState& state) {
  return (state.ShiftDown() ? KEY_MOD_SHIFT : 0) | (state.AltDown() ? KEY_MOD_ALT : 0) |
         (state.ControlDown() ? KEY_MOD_CTRL : 0);
}

// The renderer's picking and selection routine for a button event under the modifier keys.
static void dispatch_mouse(wxEventType type, int mods) {
  if (mods == 0) {
    if (type == wxEVT_LEFT_DOWN) mouse_press_select();
    else if (type == wxEVT_LEFT_UP) diagram_mouse_up();
    else if (type == wxEVT_LEFT_DCLICK) mouse_double_click();
    else if (type == wxEVT_RIGHT_DCLICK) {
      drop_waiting_context_menu();
      toggle_3d_view();
    } else if (type == wxEVT_RIGHT_DOWN) {
      arm_context_menu_delay();
      mouse_drag_select();
      disarm_context_menu_delay();
    }
  } else if (mods == KEY_MOD_SHIFT || mods == KEY_MOD_ALT || mods == KEY_MOD_CTRL) {
    if (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK) mouse_press_select();
    else if (type == wxEVT_LEFT_UP) diagram_mouse_up();
    else if (type == wxEVT_RIGHT_DOWN) mouse_drag_select();
  } else if (mods == (KEY_MOD_ALT | KEY_MOD_CTRL)) {
    if (type == wxEVT_LEFT_DOWN) mouse_drag_candidate(1);
    else if (type == wxEVT_LEFT_UP) mouse_drag_candidate(0);
  }
}

// The same for a button event handed over: with the pointer and the keys it came with, which
// give way to the present ones afterwards.
static void dispatch_mouse_at(wxEventType type, int mods, int x, int y) {
  int now_x = g_mouse_x, now_y = g_mouse_y, now_mods = g_key_mods;
  g_mouse_x = x;
  g_mouse_y = y;
  g_key_mods = mods;
  dispatch_mouse(type, mods);
  g_mouse_x = now_x;
  g_mouse_y = now_y;
  g_key_mods = now_mods;
}

static bool is_press(const wxMouseEvent& event) {
  return event.ButtonDown() || event.ButtonDClick();
}

// The button of a button event: 1 left, 2 right, 0 none (a motion).
static int button_bit(wxEventType type) {
  if (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_UP || type == wxEVT_LEFT_DCLICK) return 1;
  if (type == wxEVT_RIGHT_DOWN || type == wxEVT_RIGHT_UP || type == wxEVT_RIGHT_DCLICK) return 2;
  return 0;
}

static int s_stopping_buttons;   // buttons whose press was a stop: their release does nothing

// A press or a release on the panel, decided once: carried out now; during a pass a press on the
// grid is its stop and nothing more, and so is its release, while a press beside the grid, or any
// press during the solver's search, does nothing; while the worker holds the exclusion longer
// than the event may wait (a slow picture, the end of a load), carried out at the worker's next
// poll, in the order given.
static void give_button(const wxMouseEvent& event, int mods) {
  wxEventType type = event.GetEventType();
  int bit = button_bit(type);
  if (!bit) return;
  bool press = is_press(event);
  if (!press && (s_stopping_buttons & bit)) {
    s_stopping_buttons &= ~bit;
    return;
  }
  GuiEngineLock decided;
  if (decided.pass) {
    if (press && press_stops_command()) {
      request_stop();
      s_stopping_buttons |= bit;
    }
    return;
  }
  if (press) s_stopping_buttons &= ~bit;
  if (decided.in_turn()) return dispatch_mouse(type, mods);
  decided.release();
  run_with_engine([type, mods, x = event.GetX(), y = event.GetY()] { dispatch_mouse_at(type, mods, x, y); });
}

// A wheel turn, decided once as a button event is: over the grid during a pass it is the pass's
// stop; one handed over counts as used.
static void turn_wheel(wxMouseEvent& event, bool over_grid) {
  int rotation = event.GetWheelRotation();
  if (rotation == 0) return event.Skip();
  GuiEngineLock decided;
  if (decided.pass) {
    if (over_grid) return request_stop();
    return event.Skip();
  }
  if (decided.in_turn()) {
    if (!mouse_wheel_step(rotation)) event.Skip();
    return;
  }
  decided.release();
  run_with_engine([rotation] { mouse_wheel_step(rotation); });
}

// The set listing waits for the wheel with the exclusion released, and the windows take no
// command meanwhile: a wheel turn steps it and a press on the grid ends it.
static bool listing_control(const wxMouseEvent& event) {
  if (g_list_pos != LIST_WAITS_FOR_WHEEL) return false;
  wxEventType type = event.GetEventType();
  if (type == wxEVT_MOUSEWHEEL) {
    if (event.GetWheelRotation() != 0) listing_wheel_step(event.GetWheelRotation());
    return true;
  }
  if (type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN) {
    request_stop();
    return true;
  }
  return false;
}

void QelPanel::OnMouse(wxMouseEvent& event) {
  GuiEvent one_event;
  restore_widened_puzzle_list();
  if (event.Leaving()) return;
  if (event.Entering()) {
    event.Skip();
    return;
  }
  if (listing_control(event)) return;
  if (event.GetEventType() == wxEVT_MOUSEWHEEL) return turn_wheel(event, event.GetEventObject() == this);
  g_mouse_x = event.GetX();
  g_mouse_y = event.GetY();
  int mods = modifier_bits(event);
  g_key_mods = mods;
  g_mouse_buttons = (event.LeftIsDown() ? 1 : 0) | (event.RightIsDown() ? 2 : 0);
  if (event.GetEventType() == wxEVT_RIGHT_DOWN) drop_waiting_context_menu();   // a press that is no double click
  if (!g_entry_mode) {
    if (event.GetEventType() == wxEVT_RIGHT_DOWN && g_band_state && !pass_running()) {
      g_band_state = 0;
      save_frame_image(this, 1);
    } else {
      give_button(event, mods);
    }
  }
  if (g_mouse_buttons && g_main_frame) g_main_frame->SetFocus();
  if (event.GetEventType() == wxEVT_RIGHT_UP) right_button_released();
}

void QelPanel::OnCrossing(wxMouseEvent& event) {
  g_dirty = 1;
  event.Skip();
}

void QelPanel::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  if (m_picture.IsOk()) dc.DrawBitmap(m_picture, g_panel_x, g_panel_y, false);
  if (m_grid_shown && m_grid_picture.IsOk()) dc.DrawBitmap(m_grid_picture, m_grid_at, false);
}

PanelCursor panel_cursor_kind() { return panel_cursor_kind(current_menu_state_words()); }

PanelCursor panel_cursor_kind(const MenuStateWords& w) {
  if (g_busy_cursor) return CURSOR_BUSY;
  if (w.chaining) return (w.key_mods & KEY_MOD_SHIFT) ? CURSOR_SPRAY : CURSOR_CROSS;
  if (w.assume_pick == 1) return CURSOR_HAND;
  if (w.logic_mode & LM_COVER_VIEW) return CURSOR_MAGNIFIER;
  if (w.logic_mode & LM_CAND_EDIT) return CURSOR_RIGHT_ARROW;
  if ((w.display_flags & 0x08000800) == 0x08000800) return CURSOR_PENCIL;
  if (w.cursor_mode) return CURSOR_CUSTOM;
  return CURSOR_ARROW;
}

static wxCursor cursor_of(PanelCursor kind) {
  switch (kind) {
    case CURSOR_BUSY: return wxCursor(wxCURSOR_ARROWWAIT);
    case CURSOR_SPRAY: return wxCursor(wxCURSOR_SPRAYCAN);
    case CURSOR_CROSS: return wxCursor(wxCURSOR_CROSS);
    case CURSOR_HAND: return wxCursor(wxCURSOR_HAND);
    case CURSOR_MAGNIFIER: return wxCursor(wxCURSOR_MAGNIFIER);
    case CURSOR_RIGHT_ARROW: return wxCursor(wxCURSOR_RIGHT_ARROW);
    case CURSOR_PENCIL: return wxCursor(wxCURSOR_PENCIL);
    case CURSOR_CUSTOM:
      if (g_custom_cursor.IsOk()) return g_custom_cursor;
      break;
    case CURSOR_ARROW: break;
  }
  return wxCursor(wxCURSOR_ARROW);
}

void show_panel_cursor(int busy, const MenuStateWords& words) {
  if (busy == 1) g_busy_cursor = 1;
  if (busy == 2) g_busy_cursor = 0;
  if (g_main_panel) {
    g_main_panel->SetCursor(cursor_of(panel_cursor_kind(words)));
    if (busy == 1 || busy == 2) g_main_panel->WarpPointer(g_mouse_x, g_mouse_y);
  }
  g_dirty = 1;
}

void update_panel_cursor(int busy) {
  run_on_gui([busy, words = current_menu_state_words()] { show_panel_cursor(busy, words); });
}

void present_frame_buffer() {
  run_on_gui_and_wait([] {
    if (g_main_panel) g_main_panel->ShowFrame();
  });
}
