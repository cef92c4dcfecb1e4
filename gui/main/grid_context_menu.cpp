/*
 * Builds the grid's right-click menu, shows it and carries out the chosen command. The items,
 * their wording and which of them are grey follow the engine words at the moment of building: the
 * hovered cell's mask, the selection counts, the display flags and the logic mode. The exclusion
 * is held only while the menu is built, not while it is open, so a chosen command goes back to the
 * engine through hand_over_write. Item ids carry their argument as an offset from a base id, so
 * the builders and OnMenuCommand must agree on each base and its order.
 */
#include "gui/main/grid_context_menu.h"

#include <cstdio>
#include <cstring>

#include "engine/candidate_model.h"
#include "engine/edit_buffer.h"
#include "engine/logic_editing.h"
#include "engine/requests.h"
#include "engine/set_notation.h"
#include "engine/window_ops.h"
#include "engine/window_words.h"
#include "files/settings.h"
#include "gui/main/engine_access.h"
#include "gui/main/main_frame.h"
#include "gui/main/menu_item_images.h"
#include "gui/main/picture_panel.h"
#include "gui/main/popup_close.h"
#include "gui/main/right_button_gestures.h"
#include "gui/main/toolbar.h"
#include "render/cell_commands.h"
#include "render/picking.h"
#include "render/pixel_buffers.h"
#include "render/view_loop.h"
#include "solver/grid_eval.h"

// Set only while a menu is on the screen; show_grid_context_menu refuses to open a second one
// while it is.
SxMenu* g_context_menu;

// clang-format off
wxBEGIN_EVENT_TABLE(SxMenu, wxMenu)
  EVT_MENU_RANGE(246, 276, SxMenu::OnMenuCommand)
  EVT_MENU_RANGE(278, 293, SxMenu::OnMenuCommand)
  EVT_MENU_RANGE(299, 310, SxMenu::OnMenuCommand)
  EVT_MENU_RANGE(403, 411, SxMenu::OnMenuCommand)
  EVT_MENU_RANGE(434, 444, SxMenu::OnMenuCommand)
  EVT_MENU_RANGE(535, 544, SxMenu::OnMenuCommand)
  EVT_MENU_RANGE(556, 565, SxMenu::OnMenuCommand)
  EVT_KEY_DOWN(SxMenu::OnKey)
  EVT_LEFT_DOWN(SxMenu::OnMouse)
  EVT_RIGHT_DOWN(SxMenu::OnMouse)
wxEND_EVENT_TABLE()
// clang-format on

constexpr u16 OPT_WARN_ON_ERRORS = 0x0010;   // main option flags: check digits against the solution
constexpr int DF_HIDE_CANDIDATES = 0x8000000;
constexpr int COLOUR_BITMAP = 80;            // "bitmaps/color1$.bmp"; 81 to 84 follow
constexpr int CLEAR_ELIMS_BITMAP = 100;      // "bitmaps/cm_del$.bmp"
constexpr int MENU_ICON_SIDE = 16;

// The palette's colours are 0xRRGGBB, as the grid paints them.
static wxColour colour_of(int rgb) { return wxColour((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// Only shrinks: a 12x12 picture is returned as it is, while a 24x16 one becomes 16x16 without
// keeping its proportions. A picture that is not loaded gives the null bitmap, which
// append_pictured leaves out, so the item shows its text alone.
static wxBitmap menu_icon(int picture) {
  const wxBitmap& b = g_bitmaps[picture];
  if (!b.IsOk()) return wxNullBitmap;
  if (b.GetWidth() <= MENU_ICON_SIDE && b.GetHeight() <= MENU_ICON_SIDE) return b;
  return wxBitmap(b.ConvertToImage().Rescale(MENU_ICON_SIDE, MENU_ICON_SIDE, wxIMAGE_QUALITY_HIGH));
}

// A hatch colour's swatch, square: the toolkit makes a menu row as tall as the longer side of its
// picture.
static wxBitmap swatch(int rgb) {
  wxBitmap b(MENU_ICON_SIDE, MENU_ICON_SIDE, 24);
  wxMemoryDC dc(b);
  dc.SetBackground(wxBrush(colour_of(rgb)));
  dc.Clear();
  dc.SetPen(wxPen(wxColour(1, 1, 1)));
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.DrawRectangle(0, 0, MENU_ICON_SIDE, MENU_ICON_SIDE);
  // The bitmap must leave the drawing context before it is used elsewhere.
  dc.SelectObject(wxNullBitmap);
  return b;
}

// An item drawn with an icon: the toolkit paints no background of an item's own here.
static wxMenuItem* append_pictured(wxMenu* menu, int id, const wxString& label, const wxBitmap& picture) {
  auto* item = new wxMenuItem(menu, id, label);
  // Set before Append: wxGTK does not promise to show a picture given to an item already in a
  // menu.
  if (picture.IsOk()) item->SetBitmap(picture);
  menu->Append(item);
  always_show_bitmap(item);
  return item;
}

// k counts from 0, as in the item ids: k = 0 reads "Digit 1".
static wxString digit_label(int k) { return wxString::Format("Digit %d", k + 1); }

// The Set Digit list: every digit, or with the solution check on only the open ones.
static SxMenu* set_digit_menu(int cell_mask) {
  auto* menu = new SxMenu("Digit");
  bool open_only = g_options.main_flags & OPT_WARN_ON_ERRORS;
  for (int k = 0; k < 9; k++)
    if (!open_only || (cell_mask & (HOVER_OPEN << k))) menu->Append(CM_SET_DIGIT + k, digit_label(k));
  return menu;
}

// The Add Candidate / Remove Given list: an open cell lists its eliminated digits, a solved cell
// its true digit.
static SxMenu* add_digit_menu(int cell_mask) {
  auto* menu = new SxMenu("Digit");
  unsigned u = (unsigned)cell_mask;
  // Turns the upper half round so that the loop's test for a clear bit finds the set ones. With
  // 0x00040000, the complement 0xFFFBFFFF shifted down is 0xFFFB: only bit 2 is clear, so only the
  // digit tested by that bit is listed.
  if (cell_mask >= 0x10000) u = ~u >> 16;
  for (int k = 0; k < 9; k++)
    if (!(u & (HOVER_OPEN << k))) menu->Append(CM_ADD_DIGIT + k, digit_label(k));
  return menu;
}

// The row order is part of the command: truths take offsets 0 to 4 from CM_BASE_SET_ID and links 5
// to 9, so Column under the links reaches edit_sets_at_cursor as 5 + 1 = 6.
static SxMenu* set_kind_menu(const char* title, int first_id) {
  static const char* const labels[5] = {"Row", "Column", "Cell", "Box", "Clear All"};
  auto* menu = new SxMenu(title);
  for (int i = 0; i < 5; i++) menu->Append(first_id + i, labels[i]);
  return menu;
}

// These ids too are handed on as their distance from CM_BASE_SET_ID, so moving either base changes
// what edit_sets_at_cursor receives.
static SxMenu* plane_menu() {
  static const char* const labels[4] = {"RC  Plane", "RCB Plane", "RN  Plane", "CN  Plane"};
  auto* menu = new SxMenu("Base Set Plane");
  for (int i = 0; i < 4; i++) menu->Append(CM_PLANE_SET_ID + i, labels[i]);
  return menu;
}

static wxMenu* hatch_menu() {
  auto* menu = new wxMenu;
  // Palette entry i + 1 matches the number OnMenuCommand passes on: the third swatch (i = 2) shows
  // g_light_colours[3] and marks with 3. The label is a space because wxWidgets objects to an
  // empty one on an item without a stock id.
  for (int i = 0; i < CM_HATCH_COLOURS; i++) append_pictured(menu, CM_HATCH + i, " ", swatch(g_light_colours[i + 1]));
  return menu;
}

// The colour is the low four bits of the word, 0 meaning none; the other bits are masked out of
// the comparison.
static int cells_with_colour(int v) {
  int n = 0;
  for (int i = 0; i < NCELLS; i++) n += (g_cell_colour[i] & 0xF) == v;
  return n;
}

static bool any_cell_coloured() {
  for (int i = 0; i < NCELLS; i++)
    if (g_cell_colour[i] & 0xF) return true;
  return false;
}

static wxString hovered_candidate_name() {
  // Zeroed, so the name ends properly as long as at most seven characters are written.
  char name[8] = {};
  write_candidate(name, g_hover_can, 0, 0);
  return wxString(name);
}

// Guards the index into g_cell_colour when the cursor is on no cell.
static bool cursor_valid() {
  return g_cursor_row >= 0 && g_cursor_row < 9 && g_cursor_col >= 0 && g_cursor_col < 9;
}

// With no cell or one selected, the menu is about the cell under the cursor; with more, about the
// selection. The digit lists appear only in the first case.
static SxMenu* cell_menu() {
  int n = count_selected_cells();
  int mask = g_hover_cell;
  bool solved = mask >= 0x10000;
  bool hidden = g_display_flags & DF_HIDE_CANDIDATES;
  bool view_mode = g_logic_mode & LM_COVER_VIEW;
  wxString title;
  if (n <= 1) {
    if (g_view3d)
      title = "Candidate " + hovered_candidate_name();
    else
      title = wxString::Format("Cell r%dc%d", g_cursor_row + 1, g_cursor_col + 1);
  } else {
    title = wxString::Format(" %d Cells", n);
  }
  auto* menu = new SxMenu(title);
  if (n <= 1) {
    wxMenuItem* first;
    if (solved) {
      first = menu->Append(CM_SUBMENU_ID, "Remove Given", add_digit_menu(mask));
    } else {
      first = menu->Append(CM_SUBMENU_ID, "Set Digit", set_digit_menu(mask));
      if (!hidden) menu->Append(CM_SUBMENU_ID, "Add Candidate", add_digit_menu(mask));
    }
    if (view_mode) first->Enable(false);
    menu->AppendSeparator();
    menu->Append(wxID_ANY, "Mark Hatch", hatch_menu());
    wxMenuItem* unmark = menu->Append(CM_UNMARK_CELLS, "Unmark Cell");
    wxMenuItem* unmark_colour = menu->Append(CM_UNMARK_COLOUR, "Unmark This Color");
    // A cursor off the grid counts as an uncoloured cell, so both unmark items go grey.
    int v = cursor_valid() ? g_cell_colour[cell_index(g_cursor_row, g_cursor_col)] & 0xF : 0;
    if (v == 0) {
      unmark->Enable(false);
      unmark_colour->Enable(false);
    } else if (cells_with_colour(v) <= 1) {
      // The count includes this cell, so at 1 no other cell has the colour and Unmark Cell already
      // does the whole job.
      unmark_colour->Enable(false);
    }
  } else {
    menu->AppendSeparator();
    menu->Append(wxID_ANY, "Mark Hatchs", hatch_menu());
    wxMenuItem* unmark = menu->Append(CM_UNMARK_CELLS, "Unmark Cells");
    wxMenuItem* unmark_colour = menu->Append(CM_UNMARK_COLOUR, "Unmark Color");
    // Looks at the whole grid, not just at the selected cells.
    if (!any_cell_coloured()) {
      unmark->Enable(false);
      unmark_colour->Enable(false);
    }
  }
  menu->AppendSeparator();
  // Picture 80 goes with CM_MARK_CELL, which sets colour 1: colours start at 1 because 0 means
  // unmarked.
  for (int i = 0; i < CM_HATCH_COLOURS; i++) append_pictured(menu, CM_MARK_CELL + i, "Mark Cell", menu_icon(COLOUR_BITMAP + i));
  return menu;
}

// Having no candidate selected counts as single, and the menu is then named after the hovered one.
// The modes grey items separately: with LM_SET_EDIT and LM_AUTO_LINKS both set and LM_COVER_VIEW
// clear, truths and planes can be chosen but links cannot.
static SxMenu* candidate_menu() {
  int m = count_selected_candidates();
  bool view_mode = g_logic_mode & LM_COVER_VIEW;
  bool set_edit = g_logic_mode & LM_SET_EDIT;
  bool auto_links = g_logic_mode & LM_AUTO_LINKS;
  bool single = m <= 1;
  auto* menu = new SxMenu(single ? "Candidate " + hovered_candidate_name() : wxString::Format("%d Candidates", m));
  wxMenuItem* set = menu->Append(CM_SET_CANDIDATE, "Set Candidate");
  wxMenuItem* clear = single ? menu->Append(CM_CLEAR_CANDIDATE, "Clear Candidate")
                             : menu->Append(CM_CLEAR_CANDIDATES, "Clear Candidates");
  if (!single || view_mode) set->Enable(false);
  if (view_mode) clear->Enable(false);
  // Called with 0 here for the number that decides whether the item appears; the command itself
  // passes 1.
  if (clear_eliminations(0) > 0 && g_solution_known) {
    wxMenuItem* elims = append_pictured(menu, CM_CLEAR_ELIMINATIONS, "Clear Eliminations", menu_icon(CLEAR_ELIMS_BITMAP));
    if (view_mode) elims->Enable(false);
  }
  menu->Append(CM_TOGGLE_MARKS, single ? "Toggle Candidate Mark" : "Toggle Candidate Marks");
  menu->AppendSeparator();
  wxMenuItem* truth = menu->Append(CM_TRUTH_ID, single ? "Add/Sub Truth" : "Add/Sub Multiple Truths",
                                   set_kind_menu("Base Set", CM_BASE_SET_ID));
  wxMenuItem* link = menu->Append(CM_LINK_ID, single ? "Add/Sub Link" : "Add/Sub Multiple Links",
                                  set_kind_menu("Cover set", CM_BASE_SET_ID + 5));
  if (single) {
    wxMenuItem* plane = menu->Append(CM_PLANE_ID, "Add/Sub Plane of Truths", plane_menu());
    if (!set_edit) plane->Enable(false);
  }
  if (view_mode) truth->Enable(false);
  if (!set_edit || auto_links) link->Enable(false);
  menu->AppendSeparator();
  if (single) {
    menu->Append(CM_TOGGLE_VSET, "Toggle in Virtual Set");
    menu->Append(CM_CLEAR_VSET, "Clear the Virtual Set");
    menu->AppendSeparator();
    menu->Append(CM_TOGGLE_AUR, "Toggle AUR Corner");
  } else {
    menu->Append(CM_BUILD_VSET, "Build Virtual Set");
    menu->Append(CM_CLEAR_VSET, "Clear the Virtual Set");
    menu->AppendSeparator();
    menu->Append(CM_TOGGLE_AUR, "Toggle AUR Corners");
  }
  menu->Append(CM_CLEAR_AURS, "Clear AUR Corners");
  menu->AppendSeparator();
  wxMenuItem* clear_logic = menu->Append(CM_CLEAR_LOGIC, "Clear All Logic");
  if (view_mode) clear_logic->Enable(false);
  return menu;
}

// Returns null when the exclusion was refused. Otherwise the caller owns the menu, a snapshot that
// does not change if the engine words do later.
SxMenu* build_grid_context_menu(int state) {
  GuiEngineLock lock;
  if (!lock) return nullptr;   // the items follow the engine words, which a search holds
  // Shift over an open candidate asks for the cell menu instead; so does a grid with its
  // candidates hidden.
  bool candidate = (state & CAN_OPEN) && !(g_display_flags & DF_HIDE_CANDIDATES) && !(g_key_mods & KEY_MOD_SHIFT);
  return candidate ? candidate_menu() : cell_menu();
}

// In the flat view x follows the cursor's column, not the mouse. With a grid side of 600,
// g_panel_x 0, g_view_left 250, column 4 and scale 60, x is 300 - 250 + 5 * 60 - 48 = 302.
wxPoint grid_context_menu_position() {
  if (g_view3d) return wxPoint(g_mouse_x + 20, g_mouse_y);
  return wxPoint(g_grid_side / 2 + g_panel_x - g_view_left + (g_cursor_col + 1) * g_scale3d - 48, g_mouse_y);
}

static bool s_menus_refused;   // the main window closes

void show_grid_context_menu(wxWindow* panel, int state) {
  wxWindow* owner = g_main_frame ? (wxWindow*)g_main_frame : panel;
  if (!owner || g_context_menu || s_menus_refused) return;
  SxMenu* menu = build_grid_context_menu(state);
  // The lock is gone by now, but its refusal was recorded, and the log line names what ran from
  // that.
  if (!menu) return log_busy_refusal("Grid menu");
  g_context_menu = menu;
  // Returns only once the menu is closed; events handled meanwhile find g_context_menu set.
  owner->PopupMenu(menu, grid_context_menu_position());
  g_context_menu = nullptr;
  // Takes the submenus with it, since each belongs to the menu it was appended to.
  delete menu;
  // Last, so that whatever it sets going finds no menu open.
  give_close_delayed_by_popup();
}

// Refusing also drops a menu still waiting to open, but does not close one already open.
void refuse_grid_menus(bool refused) {
  s_menus_refused = refused;
  if (refused) drop_waiting_context_menu();
}

// 0 means the menu was put off. 1 means only that it was not: the menu may still have been
// refused.
int popup_grid_context_menu(int state) {
  if (defer_context_menu(state)) return 0;
  show_grid_context_menu(g_main_panel, state);
  return 1;
}

void SxMenu::OnMenuCommand(wxCommandEvent& event) {
  int id = event.GetId();
  g_dirty = 0;
  // The id is copied because the write may run at a later poll, when the event no longer exists.
  // The write must not touch a window.
  hand_over_write([id] {
    if (id >= CM_SET_DIGIT && id < CM_SET_DIGIT + 9) {
      g_cursor_digit = id - CM_SET_DIGIT;
      assign_digit();
    } else if (id >= CM_ADD_DIGIT && id < CM_ADD_DIGIT + 9) {
      g_cursor_digit = id - CM_ADD_DIGIT;
      add_candidate();
    } else if (id >= CM_MARK_CELL && id < CM_MARK_CELL + CM_HATCH_COLOURS) {
      set_cell_colour(id - CM_MARK_CELL + 1);
    } else if (id >= CM_HATCH && id < CM_HATCH + CM_HATCH_COLOURS) {
      mark_houses_of_selection(id - CM_HATCH + 1);
    } else if ((id >= CM_BASE_SET_ID && id < CM_BASE_SET_ID + 10) || (id >= CM_PLANE_SET_ID && id < CM_PLANE_SET_ID + 4)) {
      edit_sets_at_cursor(id - CM_BASE_SET_ID);
    } else {
      switch (id) {
        case CM_CLEAR_CANDIDATE: clear_candidate(0); break;
        case CM_CLEAR_CANDIDATES: apply_to_selected_candidates(0); break;
        case CM_CLEAR_ELIMINATIONS: clear_eliminations(1); break;
        case CM_TOGGLE_VSET: toggle_user_mark(0); break;
        case CM_CLEAR_VSET: toggle_user_mark(2); break;
        case CM_TOGGLE_MARKS: apply_to_selected_candidates(1); break;
        case CM_TOGGLE_AUR: apply_to_selected_candidates(2); break;
        case CM_CLEAR_AURS: toggle_user_mark(3); break;
        case CM_BUILD_VSET: toggle_user_mark(1); break;
        // Uses g_cursor_digit as it stands, whereas the Set Digit items put their own digit there
        // first.
        case CM_SET_CANDIDATE: assign_digit(); break;
        case CM_UNMARK_CELLS: clear_cell_colour(); break;
        case CM_UNMARK_COLOUR: remove_cell_colour_everywhere(); break;
        case CM_CLEAR_LOGIC:
          reset_current_path(1);
          log_message("Clear All Logic\n", 1);
          break;
        default: break;   // bound ids that no item carries
      }
    }
    // Inside the write and after the command: the commands work on the selection, and a queued one
    // would find it gone if it were cleared outside.
    clear_selection(3);
  });
}

void SxMenu::OnMouse(wxMouseEvent& event) {
  log_message("MenuM butdown\n", 5);
  // Lets the menu go on to handle the press itself.
  event.Skip();
}

// Keys pressed in the menu get the main window's handling.
void SxMenu::OnKey(wxKeyEvent& event) {
  if (g_main_frame) g_main_frame->OnKey(event);
}
