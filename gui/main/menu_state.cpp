#include "gui/main/menu_state.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "engine/assumptions.h"
#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/requests.h"
#include "engine/found_logics.h"
#include "engine/logic_eval.h"
#include "engine/node_search.h"
#include "engine/window_ops.h"
#include "engine/window_words.h"
#include "files/puzzle_file.h"
#include "files/settings.h"
#include "gui/main/engine_access.h"
#include "gui/main/gui_channel.h"
#include "gui/main/main_frame.h"
#include "gui/main/menu_bar.h"
#include "gui/main/menu_table.h"
#include "gui/main/picture_panel.h"
#include "gui/main/toolbar.h"
#include "platform/engine_lock.h"
#include "solver/chain_recorder.h"
#include "render/logic_diagram.h"
#include "render/view_loop.h"
#include "solver/grid_eval.h"

constexpr int HIDE_CANDIDATES = 0x8000000;   // g_display_flags
constexpr int HIDE_LOGIC = 0x800;
constexpr int ROW_HIDE_SHOW = 10;            // toolbar rows
constexpr int ROW_APPLY = 16;
constexpr int PICTURE_SHOWN = 56;            // "bitmaps/cand$a.bmp"
constexpr int PICTURE_HIDDEN = 57;           // "bitmaps/cand$b.bmp"

static MenuStateWords s_applied_words;

// The settings the user gave (GUI thread) and those carried out (under the exclusion): a copy of
// the words taken while a given setting was not yet carried out is older than that setting, and
// the marks never go back to it. The words as the last setting left them stand in for it.
static std::atomic<unsigned> s_settings_given;
static std::atomic<unsigned> s_settings_done;
// A setting is carried out on the GUI thread or, handed over, on the worker: the words it left
// and a held-back synchronisation are shared under their own lock.
static std::mutex s_after_setting_lock;
static MenuStateWords s_words_after_setting;
static int s_held_back_quick = -1;   // a synchronisation waiting for the given settings

// The caller holds the exclusion.
static MenuStateWords copy_words() {
  MenuStateWords w{};
  w.display_flags = g_display_flags;
  w.logic_mode = g_logic_mode;
  w.show_flags = g_show_flags;
  w.show_flags2 = g_show_flags2;
  w.vset_mode = g_vset_mode;
  w.maker_type = g_maker_type;
  w.keep_logic = g_keep_logic;
  w.chaining = g_chaining;
  w.cursor_mode = g_cursor_mode;
  w.key_mods = g_key_mods;
  w.assume_pick = g_assume_pick;
  w.inode = g_inode;
  w.nplaced = g_nplaced;
  w.option_flags = g_options.main_flags;
  w.menu_options = g_options.menu_options | (g_options.picture_options << 16) | (g_options.reserved_723 << 24);
  w.picture_background = g_options.picture_background;
  w.nelims = g_nelims;
  w.nassigns = g_nassigns;
  w.npaths = g_npaths;
  w.vset_count = g_vset_count;
  w.assume_flags = g_assume_flags;
  w.solution_known = g_solution_known;
  w.solver_open = g_solver_open;
  w.saved_diag_state = g_saved_diag_state;
  w.file_version = g_file_version;
  w.puzzle_has_url = g_puzzle_version == 1;
  w.logic_visibility = g_logic_visibility;
  w.slider_scale = g_slider_scale;
  w.chaos_cmd = g_chaos_cmd;
  w.ncand_truth = g_ncand_truth;
  return w;
}

// On the worker under its exclusion; on the GUI thread under the exclusion when no search holds
// it, else the words last handed over.
MenuStateWords current_menu_state_words() {
  bool gui = wxIsMainThread();
  GuiEngineLock lock(gui);
  if (gui && !lock) return s_applied_words;
  EngineLockGuard held;
  return copy_words();
}

void update_apply_button(const MenuStateWords& words) {
  int picture = apply_button_picture(words.solver_open, words.nelims, words.nassigns);
  set_toolbar_button_enabled(ID_BUTTON_APPLY, picture != 0);
  if (picture) set_toolbar_button_image(ROW_APPLY, picture, 0);
}

void sync_ignore_singles_item() { set_menu_item_checked(96, (g_logic_mode & LM_IGNORE_SINGLES) != 0); }

// The menu marks, the Hide/Show button and the panel cursor of the hide state in words.
static void show_hide_state(const MenuStateWords& words) {
  int flags = words.display_flags;
  set_menu_item_checked(ID_HIDE_LOGIC, (flags & HIDE_LOGIC) != 0);
  set_menu_item_checked(ID_HIDE_CANDIDATES, (flags & HIDE_CANDIDATES) != 0);
  if (!(flags & (HIDE_CANDIDATES | HIDE_LOGIC)))
    set_toolbar_button_image(ROW_HIDE_SHOW, PICTURE_SHOWN, 1);
  else if ((flags & HIDE_CANDIDATES) && (flags & HIDE_LOGIC))
    set_toolbar_button_image(ROW_HIDE_SHOW, PICTURE_HIDDEN, 2);
  show_panel_cursor(0, words);
}

// Run by the settings commands with the exclusion held.
void set_toolbar_mode_tips(int kind) {
  if (kind == 2) {
    if (g_display_flags & HIDE_CANDIDATES) {
      g_display_flags &= ~(HIDE_CANDIDATES | HIDE_LOGIC);
      set_toolbar_button_image(ROW_HIDE_SHOW, PICTURE_SHOWN, 1);
    } else {
      g_display_flags |= HIDE_CANDIDATES | HIDE_LOGIC;
      set_toolbar_button_image(ROW_HIDE_SHOW, PICTURE_HIDDEN, 2);
    }
  } else if (kind == 1) {
    g_display_flags ^= HIDE_CANDIDATES;
  }
  show_hide_state(current_menu_state_words());
}

void apply_menu_state(int quick) { apply_menu_state(quick, current_menu_state_words()); }

const MenuStateWords& applied_menu_state_words() { return s_applied_words; }

void apply_menu_state(int quick, const MenuStateWords& words) {
  s_applied_words = words;
  MenuState state;
  derive_menu_state(words, quick, &state);
  if (state.no_mode) log_message("NO MODE IN ZIDI/n", 3);
  enable_cat_mode_items(state.cat_modes_on);
  update_mode_buttons(words);
  wxMenuBar* bar = g_main_frame ? g_main_frame->GetMenuBar() : nullptr;
  for (int i = 0; bar && i < state.count; i++) {
    const MenuMark& mark = state.marks[i];
    wxMenuItem* item = bar->FindItem(mark.id);
    if (!item) continue;
    if (mark.enabled != MARK_KEEP) item->Enable(mark.enabled != 0);
    if (mark.checked != MARK_KEEP && item->IsCheckable()) {
      // A radio mark moves by checking another item of its group; it is never taken off.
      if (item->GetKind() == wxITEM_CHECK || mark.checked) item->Check(mark.checked != 0);
    }
  }
  update_apply_button(words);
  if (quick == 1) return;
  show_type_indicator(words.maker_type);
  if (g_slider && state.slider >= 0) {
    g_slider->SetValue(state.slider);
    g_slider->Refresh();
  }
  show_hide_state(words);
  reset_toolbar_enable(0);
}

void note_setting_given() { s_settings_given++; }

void note_setting_done() {
  MenuStateWords words = copy_words();
  int quick = -1;
  {
    std::lock_guard<std::mutex> guard(s_after_setting_lock);
    s_words_after_setting = words;
    if (++s_settings_done == s_settings_given && s_held_back_quick >= 0) {
      quick = s_held_back_quick;
      s_held_back_quick = -1;
    }
  }
  if (quick < 0) return;
  if (wxIsMainThread()) apply_menu_state(quick, words);
  else run_on_gui([quick, words] { apply_menu_state(quick, words); });
}

// On the GUI thread: the copy's marks, unless a setting was given since it was taken.
static void apply_copied_words(int quick, const MenuStateWords& words, unsigned done_at_copy) {
  if (done_at_copy == s_settings_given) return apply_menu_state(quick, words);
  MenuStateWords after;
  {
    std::lock_guard<std::mutex> guard(s_after_setting_lock);
    if (s_settings_done != s_settings_given) {
      s_held_back_quick = s_held_back_quick < 0 ? quick : std::min(s_held_back_quick, quick);
      return;
    }
    after = s_words_after_setting;
  }
  apply_menu_state(quick, after);
}

// The words are copied where the request is made: the worker goes on changing them while the
// marks are put on.
void sync_menu_state(int quick) {
  MenuStateWords words;
  unsigned done;
  {
    GuiEngineLock lock;
    words = lock ? copy_words() : s_applied_words;
    done = lock ? s_settings_done.load() : s_settings_given.load();
  }
  run_on_gui([quick, words, done] { apply_copied_words(quick, words, done); });
}

void enable_undo(int on) {
  run_on_gui([on] {
    set_menu_item_enabled(ID_UNDO, on != 0);
    set_toolbar_button_enabled(ID_UNDO, on != 0);
  });
}

void enable_redo(int on) {
  run_on_gui([on] {
    set_menu_item_enabled(ID_REDO, on != 0);
    set_toolbar_button_enabled(ID_REDO, on != 0);
  });
}
