/*
 * Turns a menu or toolbar id into changes of the settings words and then refreshes what depends on
 * them. An id is looked up first in the table of check items, then among the radio ranges, then
 * among the resets and draw modes; an id found nowhere changes nothing. The public commands go
 * through give_setting, which runs the matching _held function with the engine exclusion, at once
 * or after a search. Most paths end in finish, which clears the selection, asks for a redraw and
 * returns the focus to the frame.
 */
#include "gui/main/settings_commands.h"

#include <functional>

#include "engine/edit_buffer.h"
#include "engine/logic_editing.h"
#include "engine/path_analysis.h"
#include "engine/requests.h"
#include "engine/window_ops.h"
#include "engine/window_words.h"
#include "files/settings.h"
#include "gui/main/engine_access.h"
#include "gui/main/main_frame.h"
#include "gui/main/menu_bar.h"
#include "gui/main/menu_state.h"
#include "gui/main/menu_table.h"
#include "gui/main/picture_panel.h"
#include "gui/main/toolbar.h"
#include "render/picking.h"
#include "render/pixel_buffers.h"
#include "render/screen_layout.h"
#include "render/view_loop.h"

namespace {

// How a command ends: END_PLAIN clears the selection and redraws, END_EDITED also posts
// JOB_EDITED, and END_FOCUS does neither and just gives the focus back.
enum Ending { END_PLAIN, END_EDITED, END_FOCUS };

// The extra step that some check items need once their bit is written, because something derived
// from the bit has to be rebuilt.
enum After { AFTER_NONE, AFTER_LEGEND, AFTER_RESET_ANALYSIS, AFTER_PALETTE };

// One check item: the menu mark of id is copied into bit of word, then after and end are carried
// out in that order.
struct CheckSetting {
  short id;
  SettingWord word;
  int bit;
  Ending end;
  After after;
};

// clang-format off
const CheckSetting CHECK_SETTINGS[] = {
    {11,  WORD_OPTIONS,     0x8000,     END_PLAIN,  AFTER_LEGEND},
    {32,  WORD_LOGIC_MODE,  0x1000,     END_PLAIN,  AFTER_NONE},
    {39,  WORD_SHOW,        0x08,       END_PLAIN,  AFTER_NONE},
    {40,  WORD_SHOW,        0x04,       END_PLAIN,  AFTER_NONE},
    {45,  WORD_SHOW2,       0x20,       END_PLAIN,  AFTER_NONE},
    {46,  WORD_OPTIONS,     0x0008,     END_PLAIN,  AFTER_NONE},
    {82,  WORD_LOGIC_MODE,  0x400,      END_PLAIN,  AFTER_NONE},
    {84,  WORD_DISPLAY,     0x8,        END_EDITED, AFTER_NONE},
    {87,  WORD_OPTIONS,     0x0004,     END_EDITED, AFTER_NONE},
    {88,  WORD_OPTIONS,     0x0002,     END_PLAIN,  AFTER_NONE},
    {96,  WORD_LOGIC_MODE,  0x10000000, END_EDITED, AFTER_NONE},
    {97,  WORD_OPTIONS,     0x0400,     END_PLAIN,  AFTER_NONE},
    {98,  WORD_DISPLAY,     0x800,      END_PLAIN,  AFTER_NONE},
    {99,  WORD_DISPLAY,     0x4,        END_PLAIN,  AFTER_NONE},
    {100, WORD_DISPLAY,     0x80,       END_PLAIN,  AFTER_NONE},
    {116, WORD_MAKER,       0x10000,    END_PLAIN,  AFTER_NONE},
    {117, WORD_MAKER,       0x40000,    END_PLAIN,  AFTER_NONE},
    {132, WORD_DISPLAY,     0x20,       END_PLAIN,  AFTER_NONE},
    {133, WORD_DISPLAY,     0x2,        END_PLAIN,  AFTER_NONE},
    {134, WORD_DISPLAY,     0x800000,   END_PLAIN,  AFTER_NONE},
    {135, WORD_DISPLAY,     0x20000,    END_PLAIN,  AFTER_NONE},
    {139, WORD_DISPLAY,     0x40,       END_PLAIN,  AFTER_RESET_ANALYSIS},
    {142, WORD_DISPLAY,     0x400,      END_PLAIN,  AFTER_NONE},
    {147, WORD_OPTIONS_720, 0x40000,    END_PLAIN,  AFTER_NONE},
    {164, WORD_DISPLAY,     0x1000000,  END_PLAIN,  AFTER_NONE},
    {167, WORD_OPTIONS_720, 0x20000,    END_PLAIN,  AFTER_NONE},
    {191, WORD_OPTIONS,     0x0040,     END_PLAIN,  AFTER_NONE},
    {196, WORD_OPTIONS,     0x0020,     END_PLAIN,  AFTER_PALETTE},
    {197, WORD_DISPLAY,     0x40000000, END_PLAIN,  AFTER_NONE},
    {201, WORD_OPTIONS,     0x0100,     END_PLAIN,  AFTER_NONE},
    {206, WORD_DISPLAY,     0x100,      END_EDITED, AFTER_NONE},
    {210, WORD_LOGIC_MODE,  0x10,       END_PLAIN,  AFTER_NONE},
    {211, WORD_LOGIC_MODE,  0x100,      END_PLAIN,  AFTER_NONE},
    {212, WORD_LOGIC_MODE,  0x200,      END_EDITED, AFTER_NONE},
    {214, WORD_OPTIONS,     0x4000,     END_PLAIN,  AFTER_NONE},
    {216, WORD_LOGIC_MODE,  0x400000,   END_EDITED, AFTER_NONE},
    {233, WORD_OPTIONS,     0x0010,     END_PLAIN,  AFTER_NONE},
    {239, WORD_OPTIONS,     0x0080,     END_PLAIN,  AFTER_NONE},
};
// clang-format on

const int MAKER_LEVELS[9] = {0, 1, 2, 3, 4, 5, 7, 9, 20};   // items 107 to 115

// The two bits of the main options that radio items 78 to 81 set in their four combinations.
constexpr int GRID_SIZE_BITS = 0x0200 | 0x2000;
// The two bits of the display flags behind radio items 144 to 146; both clear is the state of item
// 145.
constexpr int SIZE_3D_BITS = 0x2000 | 0x8000;
constexpr int VIEW_BOARD_FRAME = 0x4;   // g_view_options: draw the board frame
constexpr int VIEW_BIT_8 = 0x8;

void finish(Ending end) {
  if (end != END_FOCUS) {
    // Job and selection are changed in one handed-over step, so the worker does not meet the new
    // job with the old selection.
    hand_over_write([end] {
      if (end == END_EDITED) g_job = JOB_EDITED;
      clear_selection(3);
    });
    g_dirty = 1;
  }
  if (g_main_frame) g_main_frame->SetFocus();
}

// Reads, changes and writes back the whole word, so it must run with the exclusion held, or a
// change made in between would be lost.
void set_bits(SettingWord word, int bits, bool on) {
  int value = read_setting_word(word);
  write_setting_word(word, on ? (value | bits) : (value & ~bits));
}

void set_slider_full() {
  hand_over_write([] { g_logic_visibility = 1.0f; });
  if (g_slider) {
    g_slider->SetValue(100);
    g_slider->Refresh();
  }
}

// The draw-mode commands: [C], [A], [T] and the cover-group view.
void switch_mode(int id) {
  // The mode before the change. It is kept because enter_candidate_mode, enter_view_mode and
  // enter_set_mode receive the old mode after g_logic_mode already holds the new one.
  int mode = g_logic_mode;
  switch (id) {
    case ID_DRAW_CANDIDATES:
    case ID_BUTTON_C: {
      // Choosing the mode that is already on returns the focus and nothing else: no job is posted
      // and the selection stays.
      if (mode & LM_CAND_EDIT) return finish(END_FOCUS);
      g_logic_mode = (mode | LM_CAND_EDIT) & ~(LM_SET_EDIT | LM_COVER_VIEW | LM_AUTO_LINKS);
      enable_cat_mode_items(1);
      set_menu_item_enabled(ID_FIND_COVER_GROUPS, false);
      enable_cover_edit_items(0);
      enter_candidate_mode(mode);
      update_mode_buttons();
      return finish(END_EDITED);
    }
    case ID_DRAW_TRUTHS_AUTO:
    case ID_BUTTON_A:
      if ((mode & LM_SET_EDIT) && (mode & LM_AUTO_LINKS)) return finish(END_FOCUS);
      g_logic_mode = mode | LM_AUTO_LINKS;
      g_cursor_mode = 0;
      update_panel_cursor(0);
      enable_cat_mode_items(1);
      set_menu_item_enabled(ID_FIND_COVER_GROUPS, false);
      break;
    case ID_DRAW_TRUTHS:
    case ID_BUTTON_T:
      // Comes before the early return, so that a repeated [T] enables the item too.
      set_menu_item_enabled(ID_FIND_COVER_GROUPS, true);
      if ((mode & LM_SET_EDIT) && !(mode & LM_AUTO_LINKS)) return finish(END_FOCUS);
      // [A] and [T] differ in the auto-links bit; both leave the switch and share the steps after
      // it, while the other two modes finish inside their case.
      g_logic_mode = mode & ~LM_AUTO_LINKS;
      break;
    case ID_FIND_COVER_GROUPS: {
      if (mode & LM_COVER_VIEW) return finish(END_FOCUS);
      g_logic_mode = (mode | LM_COVER_VIEW) & ~(LM_SET_EDIT | LM_CAND_EDIT | LM_AUTO_LINKS);
      enable_cat_mode_items(0);
      set_menu_item_enabled(ID_FIND_COVER_GROUPS, false);
      enable_cover_edit_items(1);
      enter_view_mode(mode);
      update_mode_buttons();
      return finish(END_PLAIN);
    }
    // Ids of other commands end here, before the shared steps could change the mode.
    default: return;
  }
  // The set-edit steps of [A] and [T].
  g_logic_mode = (g_logic_mode | LM_SET_EDIT) & ~(LM_CAND_EDIT | LM_COVER_VIEW);
  enable_cat_mode_items(1);
  enable_cover_edit_items(0);
  enter_set_mode(mode);
  update_mode_buttons();
  finish(END_EDITED);
}

// Radio items replace a whole field: its bits are cleared and the chosen value is put in, so the
// old choice cannot linger. Returns false when id lies in none of the ranges, which lets the
// caller go on searching.
bool run_radio(int id) {
  if (id >= 78 && id <= 81) {
    static const int sizes[4] = {GRID_SIZE_BITS, 0x0200, 0x2000, 0};
    // Item 80 has index 2: both size bits are cleared and 0x2000 is set. The window is laid out
    // again afterwards, because the layout has to follow the new grid size.
    write_setting_word(WORD_OPTIONS, (read_setting_word(WORD_OPTIONS) & ~GRID_SIZE_BITS) | sizes[id - 78]);
    lay_out_main_window(0);
    finish(END_PLAIN);
  } else if (id >= 102 && id <= 106) {
    // The low four bits hold the choice, 0 to 4; item 104 stores 2 and the higher bits stay.
    g_vset_mode = (g_vset_mode & ~15) | (id - 102);
    finish(END_EDITED);
  } else if (id >= 107 && id <= 115) {
    // The low 16 bits hold the level: item 113 has index 6 and stores 7. The upper half, with the
    // bits of check items 116 and 117, is kept.
    g_maker_type = (g_maker_type & ~0xFFFF) | MAKER_LEVELS[id - 107];
    update_type_indicator();
    finish(END_PLAIN);
  } else if (id >= 144 && id <= 146) {
    static const int sizes[3] = {0x2000, 0, 0x8000};
    g_display_flags = (g_display_flags & ~SIZE_3D_BITS) | sizes[id - 144];
    finish(END_PLAIN);
  } else if (id >= 160 && id <= 163) {
    g_options.picture_background = (u8)(id - 160);
    finish(END_PLAIN);
  } else {
    return false;
  }
  return true;
}

}  // namespace

// The _held functions expect the engine exclusion to be held already. They call one another
// directly, as going through give_setting again would queue or count a second command.
static void run_setting_held(int id, bool checked);
static void apply_default_views_held();
static void apply_default_styles_held();
static void apply_default_settings_held();

int read_setting_word(SettingWord word) {
  switch (word) {
    case WORD_DISPLAY: return g_display_flags;
    case WORD_LOGIC_MODE: return g_logic_mode;
    case WORD_SHOW: return g_show_flags;
    case WORD_SHOW2: return g_show_flags2;
    case WORD_MAKER: return g_maker_type;
    case WORD_OPTIONS: return g_options.main_flags;
    case WORD_OPTIONS_720:
      // The record's 32-bit word at offset 720: the menu options, then the picture options and
      // the byte after them.
      return g_options.menu_options | (g_options.picture_options << 16) | (g_options.reserved_723 << 24);
  }
  // Reached only by a value outside the enumeration.
  return 0;
}

// The counterpart of read_setting_word. The narrower fields cut the value: the two show words keep
// 8 bits, the main options 16.
void write_setting_word(SettingWord word, int value) {
  switch (word) {
    case WORD_DISPLAY: g_display_flags = value; break;
    case WORD_LOGIC_MODE: g_logic_mode = value; break;
    case WORD_SHOW: g_show_flags = value & 0xFF; break;
    case WORD_SHOW2: g_show_flags2 = value & 0xFF; break;
    case WORD_MAKER: g_maker_type = value; break;
    case WORD_OPTIONS: g_options.main_flags = (u16)value; break;
    case WORD_OPTIONS_720:
      g_options.menu_options = (u16)value;
      // Undoes the packing of the read: bit 0x40000 of item 147 arrives here as 0x04, and 0x20000
      // of item 167 as 0x02.
      g_options.picture_options = (u8)(value >> 16);
      g_options.reserved_723 = (u8)(value >> 24);
      break;
  }
}

// The settings words are the worker's to read while it draws: a command runs with the engine
// exclusion held, after the search when one runs.
static void give_setting(std::function<void()> held) {
  // Noted before the command is run or queued, and paired with note_setting_done after it, so a
  // wait for the worker lies between the two calls.
  note_setting_given();
  // held is copied into the queued call, which may run after this function has returned.
  run_with_engine([held] {
    held();
    note_setting_done();
  });
}

void run_setting_command(int id, bool checked) {
  give_setting([id, checked] { run_setting_held(id, checked); });
}

static void run_setting_held(int id, bool checked) {
  // The table comes first; a match returns at once, so a check item never reaches the radio ranges
  // or the switch.
  for (const CheckSetting& setting : CHECK_SETTINGS) {
    if (setting.id != id) continue;
    set_bits(setting.word, setting.bit, checked);
    switch (setting.after) {
      case AFTER_LEGEND: update_display_mode(); break;
      case AFTER_RESET_ANALYSIS: reset_path_analysis(g_cur_path); break;
      case AFTER_PALETTE: init_palette(); break;
      case AFTER_NONE: break;
    }
    return finish(setting.end);
  }
  if (run_radio(id)) return;
  switch (id) {
    // The menu item and the toolbar button share the steps and differ in the argument that tells
    // set_toolbar_mode_tips who asked.
    case ID_HIDE_CANDIDATES:
      set_toolbar_mode_tips(1);
      return finish(END_PLAIN);
    case ID_BUTTON_HIDE_SHOW:
      set_toolbar_mode_tips(2);
      return finish(END_PLAIN);
    case ID_DEFAULT_VIEWS: return apply_default_views_held();
    case ID_DEFAULT_STYLES: return apply_default_styles_held();
    case ID_DEFAULT_SETTINGS: return apply_default_settings_held();
    default: switch_mode(id);
  }
}

void apply_default_views(int) { give_setting(apply_default_views_held); }

static void apply_default_views_held() {
  // Switches the bit of check item 32 on and that of item 82 off.
  g_logic_mode = (g_logic_mode | 0x1000) & ~0x400;
  g_display_flags = (g_display_flags & ~(0x2 | 0x4 | 0x8 | 0x80 | 0x100 | 0x800 | 0x400000 | 0x8000000)) | 0x2000000;
  // Keeps two bits and clears the rest, among them those of check items 39 and 40.
  g_show_flags &= 0x40 | 0x80;
  g_show_flags2 &= ~(0x20 | 0x80);
  // Row 10 is the Hide/Show button; 56 is its first picture, and tip 1 brings back the matching
  // "Hide" text.
  set_toolbar_button_image(10, 56, 1);
  // Runs after the words are written, since the menu marks have to follow the new values.
  sync_menu_state(0);
  finish(END_PLAIN);
}

void apply_default_styles(int) { give_setting(apply_default_styles_held); }

static void apply_default_styles_held() {
  if (wxMenuBar* bar = g_main_frame ? g_main_frame->GetMenuBar() : nullptr)
    if (wxMenuItem* item = bar->FindItem(ID_3D_NORMAL)) item->Check(true);
  // Clearing 0x2000 and 0x8000 together gives the same size as radio item 145.
  g_display_flags = (g_display_flags & ~(0x10 | 0x20 | 0x400 | 0x2000 | 0x8000 | 0x20000 | 0x40000 | 0x80000 |
                                         0x200000 | 0x800000 | 0x1000000 | 0x40000000)) |
                    0x200 | 0x100000;
  g_view_options = (g_view_options | VIEW_BOARD_FRAME) & ~VIEW_BIT_8;
  set_menu_item_checked(ID_BACK_WALL, false);
  set_slider_full();
  sync_menu_state(0);
  finish(END_PLAIN);
}

void apply_default_settings() { give_setting(apply_default_settings_held); }

static void apply_default_settings_held() {
  // Level 0 is that of item 107. The bit of check item 116 goes off, that of item 117 is not
  // touched.
  g_maker_type &= ~(0xFFFF | 0x10000 | 0x20000);
  // Clears the bits of check items 46, 87, 88, 191, 196 and 239 and sets those of 201 and 233; the
  // grid size bits keep their choice.
  g_options.main_flags = (u16)((g_options.main_flags & ~(0x0002 | 0x0004 | 0x0008 | 0x0020 | 0x0040 | 0x0080)) |
                               0x0010 | 0x0100);
  set_slider_full();
  g_colour_intensity = 205;
  sync_menu_state(0);
  // Comes after g_maker_type has its new level, which the New button's picture shows.
  update_type_indicator();
  finish(END_PLAIN);
}
