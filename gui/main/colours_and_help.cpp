#include "gui/main/colours_and_help.h"

#include <wx/colordlg.h>
#include <wx/cshelp.h>
#include <wx/textdlg.h>

#include "engine/requests.h"
#include "gui/main/engine_access.h"
#include "gui/main/app.h"
#include "gui/main/log_window.h"
#include "gui/main/main_frame.h"
#include "gui/main/picture_panel.h"
#include "gui/main/toolbar.h"
#include "render/chosen_colours.h"
#include "render/cube_scene.h"
#include "render/pixel_buffers.h"

void set_colour_and_redraw(const wxColour& colour, bool apply) {
  WindowColours forms = window_colours_of(colour.Red(), colour.Green(), colour.Blue());
  g_window_colour = forms.window;   // the windows' own colour; the worker draws by the others
  hand_over_write([forms] {
    g_board_colour = forms.board;
    g_board_shade = forms.shade;
  });
  if (!apply) return;
  apply_window_colours();
  hand_over_write(init_palette);
  g_dirty = 1;
}

static void paint_background(wxWindow* window, const wxColour& colour) {
  if (window) window->SetBackgroundColour(colour);
}

// The menu bar and the status bar keep the toolkit's text colour: GTK draws their labels in the
// foreground colour, so giving them the background colour there would hide every label.
void apply_window_colours() {
  wxColour colour = window_colour();
  QelFrame* frame = g_main_frame;
  paint_background(g_main_panel, colour);
  paint_background(frame, colour);
  wxMenuBar* bar = frame ? frame->GetMenuBar() : nullptr;
  paint_background(bar, colour);
  paint_background(g_status_bar, colour);
  paint_background(g_log_window, colour);
  paint_background(g_log_label, colour);
  paint_background(g_slider, colour);
  paint_background(g_slider_label, colour);
  for (BmpBut* button : g_toolbar_buttons) paint_background(button, colour);
  if (g_main_panel) {
    for (int i = 0; i < STATS_ROWS; i++) {
      paint_background(g_stat_names[i], colour);
      paint_background(g_stat_values[i], colour);
    }
  }
  if (bar) bar->Refresh();
  if (g_status_bar) g_status_bar->Refresh();
  if (g_main_panel) {
    for (int i = 0; i < STATS_ROWS; i++) {
      g_stat_names[i]->Refresh();
      g_stat_values[i]->Refresh();
    }
    g_slider->Refresh();
    g_slider_label->Refresh();
  }
  if (frame) {
    frame->Refresh();
    frame->SetFocus();
  }
  if (g_main_panel) g_main_panel->Refresh();
}

static const char* colour_dialog_title(int id) {
  switch (id) {
    case COLOUR_FRAME_ID: return "Set Frame Background Color";
    case COLOUR_BOARD_ID: return "Set Board/Cube Base Color";
    case COLOUR_SHADOW_ID: return "Set Shadow Color";
    default: return nullptr;
  }
}

void set_colour_command(int id) {
  const char* title = colour_dialog_title(id);
  if (!title) return;
  wxColourData data;
  data.SetChooseFull(true);
  for (int i = 0; i < 16; i++) data.SetCustomColour(i, wxColour(16 * i, 16 * i, 16 * i));
  wxColourDialog box(g_main_frame, &data);
  box.SetTitle(title);
  if (box.ShowModal() != wxID_OK) return;
  wxColour chosen = box.GetColourData().GetColour();
  if (!chosen.IsOk()) return;
  int red = chosen.Red(), green = chosen.Green(), blue = chosen.Blue();
  switch (id) {
    case COLOUR_FRAME_ID: set_colour_and_redraw(chosen, true); break;
    case COLOUR_BOARD_ID: {
      int colour = rgb_of(red, green, blue);
      hand_over_write([colour] {
        g_custom_colour = colour;
        init_palette();
      });
      g_dirty = 1;
      break;
    }
    case COLOUR_SHADOW_ID: {
      int grey = grey_of(red, green, blue);
      hand_over_write([grey] { g_box_colour = grey; });
      break;
    }
  }
}

void start_context_help() {
  if (g_main_frame) wxContextHelp help(g_main_frame);
}

// The viewer of compiled HTML help files (a function of the system's help library): owner
// window, help file, command, the command's data. This system has no such library, so the
// lookup finds nothing and the help commands do nothing.
using HelpViewer = void (*)(wxWindow* owner, const char* file, int command, const char* data);
enum HelpViewerCommand { HELP_SHOW_CONTENTS, HELP_SHOW_TOPIC, HELP_SEARCH_KEYWORD };

static HelpViewer find_help_viewer() { return nullptr; }

void help_file_command(int id) {
  if (id < HELP_FIRST_ID || id > HELP_LAST_ID) return;
  static bool looked_up = false;   // the lookup is made once, found or not
  static HelpViewer viewer = nullptr;
  if (!looked_up) {
    viewer = find_help_viewer();
    looked_up = true;
  }
  if (!viewer) return;
  const char* file = "shelp.chm";
  switch (id) {
    case 4: viewer(nullptr, file, HELP_SHOW_CONTENTS, nullptr); break;
    case 5: viewer(nullptr, file, HELP_SHOW_TOPIC, "contents.htm#gettingstart"); break;
    case 6: viewer(nullptr, file, HELP_SHOW_TOPIC, "contents.htm#morva"); break;
    case 7: viewer(nullptr, file, HELP_SHOW_TOPIC, "contents.htm#Tutorial"); break;
    case 9: viewer(nullptr, file, HELP_SHOW_TOPIC, "contents.htm#sudoku"); break;
    case HELP_SEARCH_ID: {
      wxTextEntryDialog box(g_main_frame, "Search for?", "Search help for keyword", "", wxOK | wxCANCEL | wxCENTRE);
      if (box.ShowModal() != wxID_OK || box.GetValue().empty()) return;
      viewer(nullptr, file, HELP_SEARCH_KEYWORD, box.GetValue().utf8_str());
      break;
    }
  }
}

void QelFrame::OnMenuOpen(wxMenuEvent& event) {
  if (g_status_bar) g_status_bar->SetFieldsCount(1);
  g_menu_open = 1;
  event.Skip();
}

void QelFrame::OnMenuClose(wxMenuEvent& event) {
  g_menu_open = 0;
  restore_status_fields();
  event.Skip();
}
