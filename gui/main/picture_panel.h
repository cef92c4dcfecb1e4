// The picture panel: the client area of the main frame. It shows the pictures the worker draws,
// two columns of eleven statistics labels, the "Logic Visibility" slider and the log window, and
// turns mouse events into the words the worker polls.
//
// GTK draws only inside a paint event: a presented frame is kept as a bitmap and painted by
// OnPaint, and so is a square grid picture until the next frame replaces it.
#pragma once
#include <wx/wx.h>

#include "engine/status_texts.h"
#include "gui/main/menu_state_table.h"

class wxLog;

constexpr int SLIDER_ID = 77;

// Cursor of the panel by the current mode (first matching rule).
enum PanelCursor {
  CURSOR_BUSY, CURSOR_SPRAY, CURSOR_CROSS, CURSOR_HAND, CURSOR_MAGNIFIER, CURSOR_RIGHT_ARROW,
  CURSOR_PENCIL, CURSOR_CUSTOM, CURSOR_ARROW
};

class QelPanel : public wxPanel {
 public:
  QelPanel(wxWindow* parent, int x, int y, int width, int height);
  ~QelPanel() override;

  // The display buffer becomes the panel's picture; then the status bar and the labels that
  // the engine asked for are refreshed.
  void ShowFrame();
  const wxBitmap& Picture() const { return m_picture; }
  const wxBitmap& GridPicture() const { return m_grid_picture; }

  void OnWorkerPicture(wxCommandEvent& event);
  void OnWorkerMessage(wxCommandEvent& event);
  void OnWorkerStatus(wxCommandEvent& event);
  void OnSlider(wxScrollEvent& event);
  void OnMouse(wxMouseEvent& event);
  void OnCrossing(wxMouseEvent& event);
  void OnPaint(wxPaintEvent& event);

 private:
  wxLog* m_previous_log;
  wxTextCtrl* m_log;
  wxBitmap m_picture;        // the last frame, painted at (g_panel_x, g_panel_y)
  wxBitmap m_grid_picture;   // a square grid picture over it, until the next frame
  wxPoint m_grid_at;
  bool m_grid_shown = false;

  wxDECLARE_EVENT_TABLE();
};

extern QelPanel* g_main_panel;
extern wxStaticText* g_stat_names[STATS_ROWS];
extern wxStaticText* g_stat_values[STATS_ROWS];
extern wxSlider* g_slider;
extern wxStaticText* g_slider_label;
extern wxStaticText* g_log_label;
extern int g_busy_cursor;   // 1 while a command asked for the busy cursor
extern int g_menu_open;     // 1 while a menu of the frame is open
extern int g_frames_presented;   // frames shown since start-up
extern wxCursor g_custom_cursor; // the cursor of a chosen cell-command mode (g_cursor_mode)

// The panel's cursor for the words (and the busy state); without words, as the words stand.
PanelCursor panel_cursor_kind();
PanelCursor panel_cursor_kind(const MenuStateWords& words);
// Sets the cursor of words; busy 1 starts and 2 ends the busy cursor (GUI thread).
void show_panel_cursor(int busy, const MenuStateWords& words);
// The columns which names (0x1 values, 0x2 labels) from rows, a copy of the engine's label
// texts as stats_rows_text makes it.
void copy_stats_labels(int which, const wxString& rows);
// GTK's font is larger than the one the Windows places were drawn for: a label grows (right
// and down, never shrinks) to show its whole text.
void grow_to_text(wxStaticText* label);
