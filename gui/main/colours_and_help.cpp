#include "gui/main/colours_and_help.h"

#include <wx/colordlg.h>
#include <wx/cshelp.h>
#include <wx/popupwin.h>
#include <wx/weakref.h>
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

// Context help. The toolkit's own mode (wxContextHelp) and tip window take the pointer grab
// under GTK, which swallows the clicks after the one asked about, so the mode is kept here: an
// event filter takes the next left click (press and release) in the program, then the help text
// of the window clicked (or of its nearest parent with one) shows in a popup beside the pointer
// that takes no grab; a key pressed before the click ends the mode instead. The popup closes at the
// next button press or key, which goes on as usual.
namespace {

class HelpPopup : public wxPopupWindow {
 public:
  HelpPopup(wxWindow* parent, const wxString& text) : wxPopupWindow(parent, wxBORDER_SIMPLE) {
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK));
    auto* label = new wxStaticText(this, wxID_ANY, text);
    label->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT));
    label->Wrap(HELP_POPUP_WRAP);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(label, 0, wxALL, 6);
    SetSizerAndFit(sizer);
  }
  static constexpr int HELP_POPUP_WRAP = 360;   // pixels of a line of the help text
};

wxWeakRef<wxWindow> s_help_popup;   // cleared when its window goes with the window it belongs to

void close_help_popup() {
  if (!s_help_popup) return;
  s_help_popup->Destroy();
  s_help_popup = nullptr;
}

// The help text of the window or of its nearest parent that has one, up to its top window.
wxString help_text_of(wxWindow* window) {
  wxHelpProvider* provider = wxHelpProvider::Get();
  for (wxWindow* w = window; w && provider; w = w->IsTopLevel() ? nullptr : w->GetParent()) {
    wxString text = provider->GetHelp(w);
    if (!text.empty()) return text;
  }
  return wxString();
}

void show_help_of(wxWeakRef<wxWindow> window) {
  close_help_popup();
  if (!window) return;
  wxString text = help_text_of(window.get());
  if (text.empty()) return;
  wxWindow* top = wxGetTopLevelParent(window.get());
  auto* popup = new HelpPopup(top, text);
  popup->Position(wxGetMousePosition() + wxPoint(2, 2), wxSize(0, 0));
  popup->Show();
  s_help_popup = popup;
}

class ContextHelpFilter : public wxEventFilter {
 public:
  int FilterEvent(wxEvent& event) override {
    wxEventType type = event.GetEventType();
    bool press = type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN || type == wxEVT_MIDDLE_DOWN ||
                 type == wxEVT_KEY_DOWN;
    if (s_help_popup && press) wxTheApp->CallAfter([] { close_help_popup(); });   // the press may be on the popup
    // A key pressed first ends the mode and is taken, as the toolkit's own mode does.
    if (armed && (type == wxEVT_CHAR_HOOK || type == wxEVT_KEY_DOWN)) {
      armed = false;
      wxSetCursor(wxNullCursor);
      return Event_Processed;
    }
    if (armed && type == wxEVT_LEFT_DOWN) {
      armed = false;
      taking_release = true;
      target = dynamic_cast<wxWindow*>(event.GetEventObject());
      wxSetCursor(wxNullCursor);
      return Event_Processed;
    }
    if (taking_release && (type == wxEVT_LEFT_UP || type == wxEVT_LEFT_DCLICK)) {
      if (type == wxEVT_LEFT_UP) {
        taking_release = false;
        wxWeakRef<wxWindow> clicked = target;
        wxTheApp->CallAfter([clicked] { show_help_of(clicked); });
      }
      return Event_Processed;
    }
    return Event_Skip;
  }
  bool armed = false, taking_release = false;
  wxWeakRef<wxWindow> target;
};

ContextHelpFilter* s_help_filter = nullptr;

}  // namespace

void start_context_help() {
  if (!g_main_frame) return;
  close_help_popup();
  if (!s_help_filter) {
    s_help_filter = new ContextHelpFilter;   // lives as long as the program
    wxEvtHandler::AddFilter(s_help_filter);
  }
  s_help_filter->armed = true;
  s_help_filter->taking_release = false;
  wxSetCursor(wxCursor(wxCURSOR_QUESTION_ARROW));
}

wxWindow* context_help_popup() { return s_help_popup.get(); }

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
