/*
 * Creates the frame's toolbar and the panel's four filter buttons, loads their pictures, and keeps
 * pictures, tips and enabled states in step with the program. A press first stores its modifier
 * keys in g_button_mods; the click that follows is either handled here or sent on to the frame as
 * a menu command. Words that the worker reads are changed through hand_over_write, while the
 * engine's requests for button changes are moved to the GUI thread by run_on_gui. load_bitmaps has
 * to come before the create functions, because they take their pictures from g_bitmaps.
 */
#include "gui/main/toolbar.h"

#include <wx/cshelp.h>
#include <wx/log.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/requests.h"
#include "engine/status_texts.h"
#include "engine/window_ops.h"
#include "engine/window_words.h"
#include "files/puzzle_file.h"
#include "gui/main/app.h"
#include "gui/main/engine_access.h"
#include "gui/main/gui_channel.h"
#include "gui/main/main_frame.h"
#include "gui/main/menu_state.h"
#include "gui/main/picture_panel.h"
#include "platform/engine_lock.h"
#include "render/logic_drawing.h"
#include "render/screen_layout.h"

// Shared by the nine digit rows, 1 to 9.
static const char DIGIT_TIP[] = "Select (LeftClick), Toggle (Shift-LeftClick)";

// clang-format off
ButtonRow TOOLBAR_TABLE[TOOLBAR_BUTTONS] = {
  {7777, {60, 0, 0, 0}, "CELL Filter: Cells with All Selected Candidates", "", 0, 0},
  {7778, {21, 31, 41, 0}, DIGIT_TIP, "", 0, 1},
  {7779, {22, 32, 42, 0}, DIGIT_TIP, "", 0, 2},
  {7780, {23, 33, 43, 0}, DIGIT_TIP, "", 0, 3},
  {7781, {24, 34, 44, 0}, DIGIT_TIP, "", 0, 4},
  {7782, {25, 35, 45, 0}, DIGIT_TIP, "", 0, 5},
  {7783, {26, 36, 46, 0}, DIGIT_TIP, "", 0, 6},
  {7784, {27, 37, 47, 0}, DIGIT_TIP, "", 0, 7},
  {7785, {28, 38, 48, 0}, DIGIT_TIP, "", 0, 8},
  {7786, {29, 39, 49, 0}, DIGIT_TIP, "", 0, 9},
  {137, {56, 57, 0, 0}, "Hide Candidates and Logic ", "Show Candidates and Logic", 0, 10},
  {240, {1, 5, 0, 0}, "Make a New Puzzle", "Accept Current Puzzle", 0, 11},
  {68, {6, 4, 0, 0}, "Open the Morva Solver", "", 0, 12},
  {63, {73, 74, 75, 0}, "Draw Logic as Individual Candidates", "", 0, 13},
  {65, {70, 71, 72, 0}, "Draw Logic as Truths (strong constraints), Autofill links (weak constraints)", "", 0, 14},
  {64, {76, 77, 78, 0}, "Draw Logic as Truths (strong constraints) and links.", "", 0, 15},
  {66, {69, 30, 79, 0}, "Apply Visible Assignments and Eliminations", "", 0, 16},
  {245, {10, 3, 0, 0}, "Load Puzzle From the Puzzle List", "", 0, 17},
  {166, {20, 0, 0, 0}, "Open Puzzle File Explorer", "", 0, 18},
  {241, {52, 54, 50, 0}, "Undo Last Move (Ctrl Z)", "Previous Method.", 0, 19},
  {242, {51, 53, 40, 0}, "Redo Last Move (ShiftCtrl Z)", "Next Method.", 0, 20},
  {243, {8, 16, 0, 0}, "Previous Logic Path in Edit Buffer", "", 0, 21},
  {244, {9, 17, 0, 0}, "Next Logic Path in Edit Buffer", "", 0, 22},
};

// Indexed by filter number. The tips serve the panel's filter buttons and also toolbar button 0,
// which shows the active filter.
const char* const FILTER_TIPS[FILTER_BUTTONS] = {
  "CELL Filter: Cells with All Selected Candidates. SHIFT KEY: Cells With Any Selected Candidate, Gray for Multiple Candidates.",
  "HATCH Filter: Highlight all Cells Seen by Assigned Digit",
  "HIDE Filter: Hide All Candidates Except Selected",
  "TRUTH Filter: Truths that have Selected Number of Candidates",
};

// The tips are null here because create_filter_buttons takes them from FILTER_TIPS. The second
// picture is the pressed look, and toggle_filter puts the same one on toolbar button 0.
ButtonRow FILTER_BUTTON_TABLE[FILTER_BUTTONS] = {
  {119, {60, 85, 0, 0}, nullptr, "", 0, 0},
  {120, {61, 86, 0, 0}, nullptr, "", 0, 1},
  {121, {62, 87, 0, 0}, nullptr, "", 0, 2},
  {122, {63, 88, 0, 0}, nullptr, "", 0, 3},
};

static const char* const FILTER_HELP =
  "The Cell Filter depends on the Show/Hide icon. [Hide mode]: the filter selects cells with assigned values that are "
  "set in the digit selector. [Show Mode]: the filter shows cells with candidates whose values are set in the digit "
  "selector. Both modes allow multiple digits in the digit selector.";
// A format: create_toolbar fills %d with the row number, which for rows 1 to 9 is the digit.
static const char* const DIGIT_HELP =
  "This icon selects or deselects the digit %d for use in the filters. Using Control_Click will add or subtract the "
  "digit from the currently selected digits.";
static const char* const UNDO_HELP =
  "The left and right direction arrows control the undo buffer. Any change to the current logic is saved in the undo "
  "buffer, including AUR markings";
static const char* const PATH_HELP =
  "The left and right arrow buttons change the edit buffer selection up and down. The edit buffer can hold up to 5000 "
  "logic paths for the current grid. The lower left status bar shows the number of paths and the selected path in the "
  "edit buffer.";
// Rows 0 and 10 to 18; the digit, undo and path rows share theirs.
static const char* const ROW_HELP[TOOLBAR_BUTTONS] = {
  "The currently selected filter icon indicates which filter is currently active. Clicking the icon will also invert "
  "the currently selected digits.",
  nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
  "Toggling the Hide/Show icon will hide or show all candidates and all logic. It is used mostly for solving puzzles "
  "manually without candidates.",
  "Pressing the Puzzle Maker icon will make a new puzzle according to the current puzzle maker settings. The number in "
  "the lower right of the icon is the currently set difficulty level. All puzzle maker settings are found in the "
  "[Settings] / [Puzzle Maker] menu.",
  "The Solver icon opens the Morva Solver. The solver remains open until closed by the user.",
  "The C in CAT sets the logic edit mode to [Edit candidates]. In this mode, double click any candidate to add or "
  "remove it from the current logic. Morva will automatically connect truths and link them with links.\nSee "
  "Help/Tutorials/Tutorial 1 for examples.",
  "The A in CAT sets the logic edit mode to [Edit Truths, Auto]. In this mode, clicking on any 2 candidates in the same "
  "house will place all candidates of that value in a truth. Morva will then auto link all truths in the logic.\nSee "
  "Help/Tutorials/Tutorial 1 for examples.",
  "The T in CAT sets the logic edit mode to [Edit Truths]. In this mode, clicking on any 2 candidates in the same house "
  "will place all candidates of that value in a truth.  Truths must then be linked manually.\nSee "
  "Help/Tutorials/Tutorial 1 for examples.",
  "The Apply Logic icon is active whenever the current logic produces eliminations or assignments. Clicking the icon "
  "will apply all current eliminations and assignments to the grid. The logic will not be erased.",
  "The Loadfile icon will load or reload the puzzle currently showing in the drop down puzzle list to the left of the "
  "icon.",
  "The Eyeglass icon opens the Puzzle File Explorer. The PFE will remain open until closed by the user.",
  UNDO_HELP, UNDO_HELP, PATH_HELP, PATH_HELP,
};

wxBEGIN_EVENT_TABLE(BmpBut, wxBitmapButton)
  EVT_LEFT_DOWN(BmpBut::OnLeftDown)
wxEND_EVENT_TABLE()
// clang-format on

wxBitmap g_bitmaps[BITMAP_COUNT];
wxCursor g_bitmap_cursor;
BmpBut* g_toolbar_buttons[TOOLBAR_BUTTONS];
BmpBut* g_filter_buttons[FILTER_BUTTONS];
// The filter chosen last, 0 to 3; a click on toolbar button 0 steps on from it.
int g_filter_button;
// Modifier keys at the last left press on a button: 1 Shift, 2 Alt, 4 Ctrl, added together.
int g_button_mods;
// The masked mode bits the three mode buttons were last drawn for. The start value has no bit in
// common with the mask in update_mode_buttons, so it equals no real key and the first update draws
// the buttons.
int g_mode_buttons_key = 0x3039;
int g_bitmaps_missing;
// Keeps load_bitmaps from reading the files twice; release_bitmaps clears it.
static bool s_bitmaps_loaded;

BmpBut::BmpBut(wxWindow* parent, int id, const wxBitmap& picture, const wxPoint& at, const wxSize& size)
    : wxBitmapButton(parent, id, picture, at, size, wxBORDER_NONE) {}

// A button's click event does not carry the modifier keys, so they are stored at the press. Skip
// passes the press on to the toolkit; without it the button would not react and no click would
// follow.
void BmpBut::OnLeftDown(wxMouseEvent& event) {
  if (event.ButtonDown())
    g_button_mods = (event.ShiftDown() ? 1 : 0) | (event.AltDown() ? 2 : 0) | (event.ControlDown() ? 4 : 0);
  event.Skip();
}

// A grey square with a red cross: shows that a picture is missing without a toolkit assert.
static wxBitmap placeholder_picture() {
  wxImage image(16, 16);
  image.SetRGB(wxRect(0, 0, 16, 16), 200, 200, 200);
  // Each step paints one pixel of both diagonals: i = 2 gives (2, 2) and (13, 2).
  for (int i = 2; i < 14; i++) {
    image.SetRGB(i, i, 200, 0, 0);
    image.SetRGB(15 - i, i, 200, 0, 0);
  }
  return wxBitmap(image);
}

// Fills every place of g_bitmaps, with a placeholder where a file is missing or damaged, so later
// code need not test for an empty picture. g_bitmaps_missing counts the placeholders.
void load_bitmaps() {
  if (s_bitmaps_loaded) return;
  s_bitmaps_loaded = true;
  g_bitmaps_missing = 0;
  if (!wxImage::FindHandler(wxBITMAP_TYPE_ICO)) wxImage::AddHandler(new wxICOHandler);
  for (int i = 0; i < BITMAP_COUNT; i++) {
    const char* name = BITMAP_NAMES[i];
    wxImage image;
    std::error_code ignored;
    // The names are used as they stand, so relative ones depend on the working directory. The
    // error code makes a failed look-up count as a missing file instead of throwing.
    if (std::filesystem::is_regular_file(name, ignored)) {
      wxLogNull quiet;   // a damaged file is reported below, not by the toolkit's own box
      image.LoadFile(name, wxBITMAP_TYPE_BMP);
    }
    if (!image.IsOk()) {
      char line[300];
      snprintf(line, sizeof line, "Can't read bitmap %s\n", name);
      log_message(line, 3);
      g_bitmaps_missing++;
      g_bitmaps[i] = placeholder_picture();
      continue;
    }
    // "$" pictures are transparent where they have the key colour; the others are opaque.
    if (strchr(name, '$')) image.SetMaskColour(BITMAP_KEY_RED, BITMAP_KEY_GREEN, BITMAP_KEY_BLUE);
    g_bitmaps[i] = wxBitmap(image);
  }
  // Picture 7 doubles as the mouse cursor, with its active point at (8, 8). The hot spot must be
  // set on the image before the cursor is made from it.
  wxImage cursor = g_bitmaps[7].ConvertToImage();
  cursor.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, 8);
  cursor.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, 8);
  g_bitmap_cursor = wxCursor(cursor);
}

// Drops the pictures and the cursor; with the flag cleared, a later load_bitmaps reads the files
// again.
void release_bitmaps() {
  for (auto& picture : g_bitmaps) picture = wxNullBitmap;
  g_bitmap_cursor = wxNullCursor;
  s_bitmaps_loaded = false;
}

// An index out of range yields picture 0, so a wrong number cannot read past the array.
static const wxBitmap& picture(int index) { return g_bitmaps[index >= 0 && index < BITMAP_COUNT ? index : 0]; }

static void redraw(wxWindow* button) {
  if (button) button->Refresh();
}

// A button that does not exist is passed over, so callers may use this before the buttons are
// created.
static void show_picture(BmpBut* button, int index) {
  if (!button) return;
  button->SetBitmapLabel(picture(index));
  redraw(button);
}

constexpr int BUTTON_PITCH = 24;   // pixels from one toolbar slot to the next

// The x of a row when the bar is created: slot times 24, plus 3, plus a correction. Row 5 stands
// at 5 * 24 + 3 - 5 = 118, one pixel closer to its neighbour than the pitch. The rows from
// TOOLBAR_UNDO_ROW on also move with g_bar_right_x.
static int toolbar_x(int row) {
  int dx = 0;
  if (row >= 2 && row <= 10) dx = -row;
  else if (row == 11) dx = -4;
  else if (row >= TOOLBAR_UNDO_ROW) dx = g_bar_right_x;
  return TOOLBAR_TABLE[row].slot * BUTTON_PITCH + 3 + dx;
}

static void reset_toolbar_now(int mask);

// The filter words are the worker's to read: they are handed over to it (at once when it is not
// searching), while the buttons follow on the GUI thread.
static void clear_filter_words() {
  hand_over_write([] {
    g_filter = 0;
    g_filter_digit = 0;
  });
}

// Sends the click on to the frame as a menu event with the same id, so a button and its menu item
// share one handler. The event is posted, not called, and runs after the click has been dealt
// with.
static void post_menu_command(wxCommandEvent& event) {
  wxCommandEvent command(wxEVT_MENU, event.GetId());
  command.SetEventObject(g_main_frame);
  if (g_main_frame) wxPostEvent(g_main_frame, command);
}

static void on_toolbar_click(wxCommandEvent& event) {
  GuiEvent one_event;
  toolbar_button_command(event.GetId());
}

static void on_filter_click(wxCommandEvent& event) {
  GuiEvent one_event;
  // The four buttons have consecutive ids, so the difference is the filter number.
  toggle_filter(event.GetId() - FILTER_BUTTON_ID);
}

// Makes the buttons once the frame exists, binds their clicks, and puts filter words, pictures and
// enabled states at their start values. mask has one bit per row; 0 stands for the default set.
void create_toolbar(int mask) {
  if (!g_main_frame) return;
  for (int i = 0; i < TOOLBAR_BUTTONS; i++) {
    ButtonRow& row = TOOLBAR_TABLE[i];
    row.state = 0;
    auto* button = new BmpBut(g_main_frame, row.id, picture(row.pictures[0]), wxPoint(toolbar_x(i), 5), wxSize(21, 21));
    g_toolbar_buttons[i] = button;
    button->SetBackgroundColour(window_colour());
    button->SetToolTip(row.tip);
    button->SetBitmapPressed(picture(row.pictures[1]));
    button->SetBitmapDisabled(picture(row.pictures[2]));
    char help[400];
    if (i >= 1 && i <= 9)
      snprintf(help, sizeof help, DIGIT_HELP, i);
    else
      snprintf(help, sizeof help, "%s", ROW_HELP[i]);
    button->SetHelpText(help);
    // The filter, digit and path buttons are run here; the others are menu commands.
    bool own = row.id == 243 || row.id == 244 || (row.id >= 7777 && row.id <= 7787);
    g_main_frame->Bind(wxEVT_BUTTON, own ? on_toolbar_click : post_menu_command, row.id);
  }
  // No row has the id 7787, so the loop does not bind it. toolbar_button_command answers it with a
  // redraw and nothing more.
  g_main_frame->Bind(wxEVT_BUTTON, on_toolbar_click, 7787);
  clear_filter_words();
  reset_toolbar_now(mask);
}

// The first pixel free to the right of the shown buttons left of the list; hidden buttons do not
// count, and 0 means none is shown. GetRight is the last pixel inside, hence the 1: a button at
// 118 that is 21 wide gives 139.
int toolbar_left_end() {
  int end = 0;
  for (int i = 0; i < TOOLBAR_FIRST_RIGHT_ROW; i++)
    if (g_toolbar_buttons[i] && g_toolbar_buttons[i]->IsShown())
      end = std::max(end, g_toolbar_buttons[i]->GetRect().GetRight() + 1);
  return end;
}

void place_right_toolbar_buttons(bool full) {
  constexpr int RIGHT_ROWS_X = 411;        // right of the bar geometry's x, where Load stands
  constexpr int LOAD_EXPLORER_NUDGE = 3;   // Load and Explorer sit this much further left (full)
  for (int row = TOOLBAR_FIRST_RIGHT_ROW; row < TOOLBAR_BUTTONS; row++) {
    if (!g_toolbar_buttons[row]) continue;
    // The first right row stands at g_bar_right_x + 411, the next one 24 pixels further, and so
    // on.
    int x = g_bar_right_x + RIGHT_ROWS_X + BUTTON_PITCH * (row - TOOLBAR_FIRST_RIGHT_ROW);
    if (full && row < TOOLBAR_UNDO_ROW) x -= LOAD_EXPLORER_NUDGE;
    g_toolbar_buttons[row]->Move(x, 5);
  }
}

void show_filter_buttons(bool full) {
  for (BmpBut* button : g_filter_buttons)
    if (button) button->Show(full);
}

// The buttons belong to the picture panel and stand 31 pixels apart, at x 13, 44, 75 and 106. The
// closing refresh shows filter 0 as the pressed one.
void create_filter_buttons() {
  if (!g_main_panel) return;
  for (int i = 0; i < FILTER_BUTTONS; i++) {
    ButtonRow& row = FILTER_BUTTON_TABLE[i];
    row.state = 0;
    auto* button = new BmpBut(g_main_panel, row.id, picture(row.pictures[0]), wxPoint(row.slot * 31 + 13, 10),
                              wxSize(24, 24));
    button->SetBackgroundColour(window_colour());
    button->SetToolTip(FILTER_TIPS[i]);
    button->SetBitmapPressed(picture(row.pictures[1]));
    button->SetHelpText(FILTER_HELP);
    g_filter_buttons[i] = button;
    g_main_panel->Bind(wxEVT_BUTTON, on_filter_click, row.id);
  }
  refresh_filter_buttons(0);
}

// The GUI-thread bodies of the engine's toolbar operations.
static void reset_toolbar_now(int mask) {
  for (int i = 0; i < TOOLBAR_BUTTONS; i++) {
    TOOLBAR_TABLE[i].state = 0;
    show_picture(g_toolbar_buttons[i], TOOLBAR_TABLE[i].pictures[0]);
  }
  reset_toolbar_enable(mask);
}

// Shows filter 0 with its pressed picture and the other three unpressed.
static void refresh_filter_buttons_now() {
  for (int i = 0; i < FILTER_BUTTONS; i++)
    show_picture(g_filter_buttons[i], FILTER_BUTTON_TABLE[i].pictures[i == 0 ? 1 : 0]);
}

// A mask of 0 asks for the default set here; to disable all the rows, call set_toolbar_enable_mask
// with 0.
void reset_toolbar_enable(int mask) { set_toolbar_enable_mask(mask ? mask : TOOLBAR_DEFAULT_ENABLE); }

// Bit i decides row i for the whole bar: a row whose bit is clear is disabled. Buttons already in
// the wanted state are skipped, which spares a redraw.
void set_toolbar_enable_mask(int mask) {
  for (int i = 0; i < TOOLBAR_BUTTONS; i++) {
    BmpBut* button = g_toolbar_buttons[i];
    bool on = (mask >> i) & 1;
    if (!button || button->IsEnabled() == on) continue;
    button->Enable(on);
    redraw(button);
  }
}

// Finds the button by its command id among the frame's windows, for callers that know no row
// number.
void set_toolbar_button_enabled(int id, bool on) {
  wxWindow* button = g_main_frame ? g_main_frame->FindWindow(id) : nullptr;
  if (!button || button->IsEnabled() == on) return;
  button->Enable(on);
  button->Refresh();
}

// Changes just the rows whose bit is set and leaves the others as they are, unlike
// set_toolbar_enable_mask, which decides all rows.
static void enable_masked(int mask, bool on) {
  for (int i = 0; i < TOOLBAR_BUTTONS; i++)
    if (((mask >> i) & 1) && g_toolbar_buttons[i]) {
      g_toolbar_buttons[i]->Enable(on);
      redraw(g_toolbar_buttons[i]);
    }
}

// The New button's picture for a difficulty level. Neighbouring levels can share one: 6 and 7 both
// give 98. Levels outside 0 to 15, such as 20, give 100.
int maker_level_picture(int level) {
  static const short pictures[16] = {92, 93, 94, 95, 96, 97, 98, 98, 99, 99, 92, 92, 92, 92, 92, 92};
  return level >= 0 && level < 16 ? pictures[level] : 100;
}

void update_mode_buttons() { update_mode_buttons(current_menu_state_words()); }

void update_mode_buttons(const MenuStateWords& words) {
  int key = words.logic_mode & 0x2c008000;
  // An unchanged key means the pictures are right already; a nonzero keep_logic forces the redraw
  // all the same.
  if (key == g_mode_buttons_key && words.keep_logic == 0) return;
  // The row to show pressed: 15 for truths, 14 for truths with automatic links, 13 for candidates.
  // Set editing wins when the candidate bit is set too, and -1 leaves all three unpressed.
  int pressed = -1;
  if ((key & LM_SET_EDIT) && !(key & LM_AUTO_LINKS)) pressed = 15;
  else if ((key & LM_SET_EDIT) && (key & LM_AUTO_LINKS)) pressed = 14;
  else if (!(key & LM_SET_EDIT) && (key & LM_CAND_EDIT)) pressed = 13;
  for (int row = 13; row <= 15; row++)
    show_picture(g_toolbar_buttons[row], TOOLBAR_TABLE[row].pictures[row == pressed ? 1 : 0]);
  g_mode_buttons_key = key;
}

// Makes n the active filter: its button looks pressed and the other three do not. The filter word,
// the status text, the label and toolbar button 0 follow. Numbers outside 0 to 3 are ignored.
void toggle_filter(int n) {
  if (n < 0 || n >= FILTER_BUTTONS) return;
  for (int i = 0; i < FILTER_BUTTONS; i++)
    show_picture(g_filter_buttons[i], i == n ? FILTER_BUTTON_TABLE[n].pictures[1] : FILTER_BUTTON_TABLE[i].pictures[0]);
  hand_over_write([n] {   // the worker draws and labels by the filter
    // The filter number takes the low three bits; the digit bits, 6 to 14, survive the change.
    g_filter = (g_filter & ~7) | n;
    snprintf(g_status_texts[0], STATS_WIDTH, "%s", g_filter_names[n]);
  });
  if (g_stat_values[0]) {
    g_stat_values[0]->SetLabel(g_filter_names[n]);
    grow_to_text(g_stat_values[0]);
    redraw(g_stat_values[0]);
  }
  if (g_toolbar_buttons[0]) {
    show_picture(g_toolbar_buttons[0], FILTER_BUTTON_TABLE[n].pictures[1]);
    g_toolbar_buttons[0]->SetToolTip(FILTER_TIPS[n]);
  }
  g_filter_button = n;
  g_dirty = 1;
}

// The digit buttons' states are the filter's digit bits (digit d is bit d + 5); the worker draws
// by them and by the last digit pressed.
constexpr int FILTER_DIGIT_BITS = 0x1FF << 6;

// A plain click selects d alone, or releases it when it was the only one selected; with Ctrl, d is
// switched and the others stay.
static void select_digit(int d) {
  bool ctrl = g_button_mods & 4;
  bool cleared_other = false;
  if (!ctrl)
    for (int other = 1; other <= 9; other++) {
      if (other == d || TOOLBAR_TABLE[other].state != 1) continue;
      TOOLBAR_TABLE[other].state = 0;
      show_picture(g_toolbar_buttons[other], TOOLBAR_TABLE[other].pictures[0]);
      cleared_other = true;
    }
  ButtonRow& row = TOOLBAR_TABLE[d];
  // With 3 and 5 selected, a plain click on 5 releases 3 and cleared_other keeps 5 selected. A
  // second click finds nothing else to clear and releases 5.
  row.state = row.state == 0 || cleared_other ? 1 : 0;
  show_picture(g_toolbar_buttons[d], row.pictures[row.state]);
  // The bits are rebuilt from the states of all nine buttons: digits 3 and 5 give bits 8 and 10,
  // that is 0x500.
  int bits = 0;
  for (int digit = 1; digit <= 9; digit++)
    if (TOOLBAR_TABLE[digit].state == 1) bits |= 1 << (digit + 5);
  // 0 when this click released d, even if Ctrl left other digits selected.
  int digit = row.state ? d : 0;
  hand_over_write([bits, digit] {
    g_filter = (g_filter & ~FILTER_DIGIT_BITS) | bits;
    g_filter_digit = digit;
  });
}

// Runs the buttons that are not menu commands. The modifier keys come from the press stored by
// OnLeftDown. An id that is not handled returns before g_dirty is set and causes no redraw.
void toolbar_button_command(int id) {
  bool shift = g_button_mods & 1;
  if (id == 243 || id == 244) {
    // A step loads a puzzle or moves along the paths a running pass rewrites: decided once.
    GuiEngineLock decided;
    // While a pass runs the step is refused with a log line instead of being queued.
    if (decided.pass) return log_busy_refusal(id == 243 ? "Previous Logic Path" : "Next Logic Path");
    hand_over_write([id, shift] {
      if (id == 243)
        prev_puzzle_or_path(shift);
      else
        next_puzzle_or_path(shift);
    });
    // The lock covers the test and the step together, so no pass can start between them; it is
    // given back before the button is redrawn.
    decided.release();
    // Ids 243 and 244 less 222 are rows 21 and 22.
    redraw(g_toolbar_buttons[id - 222]);
  } else if (id == FILTER_INDICATOR_ID) {
    // Steps to the next filter and from the last back to 0.
    toggle_filter(g_filter_button + 1 < FILTER_BUTTONS ? g_filter_button + 1 : 0);
    redraw(g_toolbar_buttons[0]);
  } else if (id >= 7778 && id <= 7786) {
    select_digit(id - FILTER_INDICATOR_ID);
  } else if (id != 7787) {
    return;
  }
  g_dirty = 1;
}

// The engine's toolbar operations, carried out on the GUI thread.
void reset_toolbar(int mask) {
  // The words are handed over here, on the caller's thread; the buttons follow when the GUI thread
  // runs the second part.
  clear_filter_words();
  run_on_gui([mask] { reset_toolbar_now(mask); });
}

void refresh_filter_buttons(int) {
  run_on_gui([] { refresh_filter_buttons_now(); });
}

void enable_toolbar_buttons(int mask) {
  run_on_gui([mask] { enable_masked(mask, true); });
}

void disable_toolbar_buttons(int mask) {
  run_on_gui([mask] { enable_masked(mask, false); });
}

// Puts picture index on a row's button. tip 1 also sets the row's main tip and 2 its alternate
// one; other values keep the tip. A row or picture number out of range changes nothing.
void set_toolbar_button_image(int row, int index, int tip) {
  run_on_gui([row, index, tip] {
    if (index > BITMAP_COUNT - 1 || index < 0 || row < 0 || row >= TOOLBAR_BUTTONS) return;
    BmpBut* button = g_toolbar_buttons[row];
    if (!button) return;
    if (tip == 1) button->SetToolTip(TOOLBAR_TABLE[row].tip);
    if (tip == 2) button->SetToolTip(TOOLBAR_TABLE[row].alternate_tip);
    show_picture(button, index);
  });
}

// The level is the low half of maker_type; the option bits above it are masked off, or they would
// turn every level into picture 100.
void show_type_indicator(int maker_type) {
  show_picture(g_toolbar_buttons[TOOLBAR_NEW_ROW], maker_level_picture(maker_type & 0xFFFF));
}

void update_type_indicator() {
  // maker_type is read now and travels with the request, so the picture shows the value at the
  // time of the call even if the GUI thread gets to it later.
  run_on_gui([maker_type = current_menu_state_words().maker_type] { show_type_indicator(maker_type); });
}
