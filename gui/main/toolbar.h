// The toolbar: 23 bitmap buttons on the main frame above the panel, four filter buttons on the
// panel, the 116 pictures they (and other windows) show, and the routines that change a
// button's picture, tooltip and enabled state.
#pragma once
#include <wx/bmpbuttn.h>
#include <wx/wx.h>

#include "gui/main/menu_state_table.h"
#include "tools/bitmap_names.h"

constexpr int TOOLBAR_BUTTONS = 23;
constexpr int TOOLBAR_FIRST_RIGHT_ROW = 17;   // Load, Explorer, Undo, Redo and the path arrows stand
                                              // right of the puzzle list once the layout placed them
constexpr int FILTER_BUTTONS = 4;
constexpr int TOOLBAR_DEFAULT_ENABLE = 0xe7ffff;   // all but Undo (row 19) and Redo (row 20)
constexpr int TOOLBAR_UNDO_ROW = 19, TOOLBAR_REDO_ROW = 20, TOOLBAR_NEW_ROW = 11;
constexpr int FILTER_INDICATOR_ID = 7777;   // row 0; the digit buttons are 7778 to 7786
constexpr int FILTER_BUTTON_ID = 119;       // the panel's filter buttons are 119 to 122

// A bitmap button that notes the modifier keys of the press before its click is processed.
class BmpBut : public wxBitmapButton {
 public:
  BmpBut(wxWindow* parent, int id, const wxBitmap& picture, const wxPoint& at, const wxSize& size);
  void OnLeftDown(wxMouseEvent& event);

 private:
  wxDECLARE_EVENT_TABLE();
};

struct ButtonRow {
  int id;
  short pictures[4];   // normal, pressed, disabled, unused
  const char* tip;
  const char* alternate_tip;   // "" where the button has none
  short state;                 // 1 while a digit button is selected
  short slot;
};

extern ButtonRow TOOLBAR_TABLE[TOOLBAR_BUTTONS];
extern ButtonRow FILTER_BUTTON_TABLE[FILTER_BUTTONS];
extern const char* const FILTER_TIPS[FILTER_BUTTONS];
extern wxBitmap g_bitmaps[BITMAP_COUNT];
extern wxCursor g_bitmap_cursor;
extern BmpBut* g_toolbar_buttons[TOOLBAR_BUTTONS];
extern BmpBut* g_filter_buttons[FILTER_BUTTONS];
extern int g_filter_button;     // the filter last chosen, 0..3
extern int g_button_mods;       // modifiers of the last press on a BmpBut: shift 1, alt 2, ctrl 4
extern int g_mode_buttons_key;
extern int g_bitmaps_missing;   // pictures that could not be read at the last load

// Loads the pictures on the first call; an unreadable file leaves a placeholder and one log
// line with its name. Later calls do nothing.
void load_bitmaps();
// Releases the pictures (before the toolkit goes).
void release_bitmaps();
void create_toolbar(int mask);
// The first x right of every shown toolbar button left of the puzzle list, as the toolkit sized them.
int toolbar_left_end();
// Puts the rows right of the puzzle list (17 to 22) at y 5 and x = g_bar_right_x + 411 + 24 per
// row after 17, Load and Explorer 3 pixels further left in the full layout; sizes unchanged.
void place_right_toolbar_buttons(bool full);
// Shows the panel's filter buttons in the full layout, hides them in the compact one.
void show_filter_buttons(bool full);
void create_filter_buttons();
void reset_toolbar_enable(int mask);
// Rows whose bit differs from the button's enabled state change and are redrawn; the others are
// left alone.
void set_toolbar_enable_mask(int mask);
// Enables the button with that command id and redraws it; no such button, nothing.
void set_toolbar_button_enabled(int id, bool on);
// The [C], [A], [T] buttons of the logic mode in words; without words, as the words stand.
void update_mode_buttons();
void update_mode_buttons(const MenuStateWords& words);
// The New button's picture for the maker type.
void show_type_indicator(int maker_type);
// Filter n (0..3; others are ignored) becomes the chosen one.
void toggle_filter(int n);
// The click of the frame's filter, digit and path buttons (ids 243, 244, 7777 to 7787).
void toolbar_button_command(int id);
// The picture of the New button for a maker level.
int maker_level_picture(int level);
