#include "gui/main/puzzle_file_dialogs.h"

#include <wx/combobox.h>
#include <wx/textdlg.h>
#include <wx/wx.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/requests.h"
#include "engine/window_ops.h"
#include "engine/window_words.h"
#include "files/entry_ops.h"
#include "files/puzzle_file.h"
#include "files/settings.h"
#include "gui/main/main_frame.h"
#include "gui/main/menu_bar.h"
#include "gui/main/puzzle_list.h"
#include "gui/main/toolbar.h"
#include "gui/main/typed_text.h"
#include "gui/main/window_openers.h"
#include "gui/main/engine_access.h"
#include "render/logic_diagram.h"
#include "render/picking.h"
#include "solver/classifier.h"
#include "solver/state_slots.h"
#include "solver/step_history.h"
#include "solver/undo_history.h"

char g_note_text[NOTE_TEXT_LEN];

static const char* const RESAVE_REFUSALS[2] = {
    "Can't resave this puzzle, please save as a new puzzle.",
    "The puzzle's file has changed, please save as a new puzzle.",
};

constexpr int LOAD_BUTTON_ID = 245;         // the toolbar's "Load Puzzle From the Puzzle List"
constexpr int LOAD_BUTTON_ROW = 17;
constexpr u16 PATTERN_SET_FLAGS = 0x0002;   // option flags set while a pattern is saved
constexpr u16 PATTERN_CLEAR_FLAGS = 0x0004; // and cleared

int puzzle_num_after_delete(int deleted, int current) {
  if (current < 0 || deleted > current) return current;
  return deleted == current ? -1 : current - 1;
}

// The message of the save dialogs: the title, or the solver's grid that will be saved.
static void set_note_text(const char* title) {
  if (g_solver_open && g_step_cur != 0)
    snprintf(g_note_text, sizeof g_note_text, "Note: puzzle will be saved from grid %d", g_step_cur);
  else
    snprintf(g_note_text, sizeof g_note_text, "%s", title);
}

// Asks for a text (field names it in a log line about characters Latin-1 lacks); false on Cancel.
static bool ask_text(wxWindow* parent, const char* caption, const char* initial, std::string* answer,
                     const char* field = "Title") {
  wxTextEntryDialog box(parent, wxString(g_note_text, wxConvISO8859_1), caption, wxString(initial, wxConvISO8859_1),
                        wxOK | wxCANCEL);
  if (box.ShowModal() != wxID_OK) return false;
  *answer = latin1_typed(box.GetValue(), field);
  return true;
}

static bool is_entry(int n) { return n >= 0 && n < g_puzzle_count; }

// The entry bookkeeping after a save or an insert stored the grid as entry n.
static void now_current(int n) {
  g_list_sel = g_puzzle_num = n;
  remember_last_puzzle(1);
  fill_puzzle_list(0);
  select_current_in_puzzle_list();
  enable_puzzle_resave_items(1);
  sync_menu_state(1);   // "Goto UR" follows whether the stored entry has a URL
}

// Stores the grid as entry n with the text the user typed (with_url: the URL, else the title
// with the mark appended). The exclusion is held.
static void store_entry(int n, bool with_url, const std::string& text, const std::string& title_mark) {
  char title[MAX_TITLE_CHARS + 1];
  char old_url[PUZZLE_URL_LEN];
  memcpy(old_url, g_puzzle_url, sizeof old_url);
  if (with_url) {
    snprintf(g_puzzle_url, URL_CHARS + 1, "%s", text.c_str());
    snprintf(title, sizeof title, "%.*s", MAX_TITLE_CHARS, g_puzzle_title);
  } else {
    snprintf(title, sizeof title, "%s", text.c_str());
    if (!title_mark.empty() && strlen(title) <= PATTERN_MARK_MAX_TITLE) strcat(title, title_mark.c_str());
  }
  if (!save_puzzle_entry(n, title)) {
    memcpy(g_puzzle_url, old_url, sizeof old_url);
    return;
  }
  g_hist_saved = g_hist_count.load();
  now_current(g_puzzle_case);   // the entry written: n, or the count when it appended
}

// The save dialog for entry n (at or past the count appends). with_url: the text is the URL.
// Once the user has answered, the entry is stored: at once, or after what the worker holds the
// exclusion for.
static void save_dialog(wxWindow* parent, const char* caption, int n, bool with_url, const char* title_mark = "") {
  const char* initial = with_url ? g_puzzle_url : g_library_mode == 2 ? g_class_name : g_puzzle_title;
  std::string text;
  if (!ask_text(parent, caption, initial, &text, with_url ? "URL" : "Title")) return;
  run_with_engine([n, with_url, text, mark = std::string(title_mark)] { store_entry(n, with_url, text, mark); });
}

// The insert dialog: the grid as a new entry before entry n.
static void insert_dialog(wxWindow* parent, const char* caption, int n) {
  std::string text;
  if (!ask_text(parent, caption, g_puzzle_title, &text)) return;
  run_with_engine([n, text] {
    char title[MAX_TITLE_CHARS + 1];
    snprintf(title, sizeof title, "%s", text.c_str());
    int after = insert_puzzle_entry(n, title);
    if (after > 0) now_current(after - 1);
  });
}

// The current entry must still hold the loaded puzzle before it is resaved.
static bool resave_allowed(wxWindow* parent) {
  int check;
  {
    GuiEngineLock held;
    if (!held) {
      log_busy_refusal("Resave");
      return false;
    }
    if (!is_entry(g_puzzle_num)) {
      // A pasted or new puzzle has no entry to write back to.
      log_message("Resave: this puzzle is not an entry of the puzzle file; save it as a new puzzle\n", 3);
      return false;
    }
    check = check_entry_id(nullptr, g_puzzle_num);
  }
  if (check == g_puzzle_num) return true;
  const char* text = RESAVE_REFUSALS[check == -1 ? 1 : 0];
  wxMessageDialog box(parent, text, "Default Puzzle", wxOK | wxICON_WARNING);
  box.ShowModal();
  enable_puzzle_resave_items(0);
  return false;
}

// The modifier keys held with a load command, taken when it comes: a press of the Load button
// brings those of its press; a menu item chosen in its menu, those held as it is chosen; its
// accelerator none, since the Ctrl of Ctrl-O is that key's own, not one held with it. The keys
// the user lets go of after it change nothing.
static int load_command_mods(int id) {
  if (id == LOAD_BUTTON_ID) return g_button_mods;
  if (menu_event_from_accelerator()) return 0;
  wxMouseState held = wxGetMouseState();
  return (held.ShiftDown() ? KEY_MOD_SHIFT : 0) | (held.AltDown() ? KEY_MOD_ALT : 0) |
         (held.ControlDown() ? KEY_MOD_CTRL : 0);
}

// While a pass runs this is its stop, carrying the load's words: the worker loads the entry
// once the pass has ended.
static void load_selected(int id) {
  if (!is_entry(g_list_sel)) return;
  enable_puzzle_resave_items(1);
  request_stop();
  hand_over_write([n = (int)g_list_sel, mods = load_command_mods(id)] {
    g_load_mode = 1;
    g_puzzle_num = n;
    g_load_key_mods = mods;
    g_reload = 1;
  });
  fill_puzzle_list(1);
}

static void delete_entry(int sel) {
  if (!delete_puzzle_entry(sel)) return;   // the file is unchanged: so are the list and the numbers
  int before = g_puzzle_num;
  g_puzzle_num = puzzle_num_after_delete(sel, before);
  if (g_puzzle_num == -1 && before != -1) enable_puzzle_resave_items(0);
  if (g_puzzle_num != before) remember_last_puzzle(0);
  fill_puzzle_list(0);
  if (g_puzzle_combo && sel >= 0 && sel < (int)g_puzzle_combo->GetCount()) g_puzzle_combo->SetSelection(sel);
}

static void delete_selected(wxWindow* parent) {
  int sel = g_list_sel;
  if (!is_entry(sel)) return;
  bool current = sel == g_puzzle_num;
  const char* text =
      current ? "Deleting the current puzzle from file!\nPuzzle can be resaved elsewhere.\nDelete?" : "Delete ?";
  wxMessageDialog box(parent, text, "Delete Puzzle", wxOK | wxCANCEL | (current ? wxICON_WARNING : 0));
  if (box.ShowModal() != wxID_OK) return;
  run_with_engine([sel] { delete_entry(sel); });
}

// The logic alone as a new entry. The whole grid waits in a slot of the dialog's own and comes
// back with the option flags whichever way the dialog ends.
static void save_pattern(wxWindow* parent, int id) {
  u16 flags;
  {
    GuiEngineLock held;
    if (!held) return log_busy_refusal("Save as Sample");
    save_state_slot(SLOT_SAVE_DIALOG);
    reduce_to_selected(id == 192 ? 'O' : 'P');
    flags = g_options.main_flags;
    g_options.main_flags = (u16)((flags | PATTERN_SET_FLAGS) & ~PATTERN_CLEAR_FLAGS);
    g_dirty = 1;
  }
  set_note_text("Save as Sample");
  size_t used = strlen(g_note_text);
  snprintf(g_note_text + used, sizeof g_note_text - used, "\n (Reload after saving to edit)");
  save_dialog(parent, "Save as Sample", g_puzzle_count, false, " (S)");
  hand_over_write([flags] {   // after the entry is stored
    g_options.main_flags = flags;
    restore_state_slot(SLOT_SAVE_DIALOG);
  });
  g_dirty = 1;
}

// The name a command's refusal gives it while a pass runs; null for the list's selection, which
// only moves the list's mark, and for a load, which is the pass's stop.
static const char* pass_refusal_name(int id) {
  switch (id) {
    case PUZZLE_LIST_ID: case 188: case 189: case LOAD_BUTTON_ID: return nullptr;
    case 186: case 187: return "Logic diagram";
    case 223: case 224: case 225: return "Resave";
    case 220: case 17920: return "Insert";
    case 219: case 17919: return g_list_sel == g_puzzle_count - 1 ? "Save" : "Insert";
    case 222: return "Delete";
    case 192: case 193: return "Save as Sample";
    default: return "Save";
  }
}

// The commands that read the engine before their box opens: the resave's entry check and the
// pattern's reduction.
static bool reads_before_box(int id) { return (id >= 223 && id <= 225) || id == 192 || id == 193; }

void save_puzzle_dialog(wxWindow* parent, int id, int from_explorer) {
  (void)from_explorer;
  GuiEvent one_event;
  {
    // Decided once, before any box opens: a pass may run for minutes, and what the user typed
    // would be lost. While the worker holds the exclusion longer than a window may wait, a
    // command that reads the engine before its box runs whole at the worker's next poll.
    GuiEngineLock decided;
    const char* name = pass_refusal_name(id);
    if (decided.pass && name) return log_busy_refusal(name);
    if (!decided && !decided.pass && reads_before_box(id))
      return run_with_engine([parent, id] { save_puzzle_dialog(parent, id); });
  }
  g_note_text[0] = 0;
  switch (id) {
    case PUZZLE_LIST_ID:
      if (g_puzzle_combo && g_puzzle_combo->GetSelection() != wxNOT_FOUND) g_list_sel = g_puzzle_combo->GetSelection();
      break;
    case 186: hand_over_write([] { save_diagram(); }); break;
    case 187:
      hand_over_write(apply_saved_diagram_order);
      g_dirty = 1;
      break;
    case 188:
    case 189:
    case LOAD_BUTTON_ID: load_selected(id); break;
    case 223:
      if (resave_allowed(parent))
        run_with_engine([] {
          char title[MAX_TITLE_CHARS + 1];
          snprintf(title, sizeof title, "%.*s", MAX_TITLE_CHARS, g_puzzle_title);
          save_puzzle_entry(g_puzzle_num, title);
        });
      break;
    case 224:
    case 225:
      if (resave_allowed(parent)) {
        const char* caption = id == 224 ? "Resave Puzzle and Edit" : "Resave Puzzle with URL";
        set_note_text(caption);
        save_dialog(parent, caption, g_puzzle_num, id == 225);
      }
      break;
    case 217:
    case 17921:
      set_note_text("Save Puzzle to Selected");
      save_dialog(parent, "Save Puzzle to Selected", g_list_sel, false);
      break;
    case 218:
    case 17923:
      set_note_text("Save as New Puzzle");
      save_dialog(parent, "Save as New Puzzle", g_puzzle_count, false);
      break;
    case 219:
    case 17919:
      if (g_list_sel == g_puzzle_count - 1) {
        set_note_text("Save as New Puzzle");
        save_dialog(parent, "Save as New Puzzle", g_puzzle_count, false);
      } else if (g_list_sel >= 0 && g_list_sel <= g_puzzle_count) {
        set_note_text("Insert Puzzle After.");
        insert_dialog(parent, "Insert Puzzle After.", g_list_sel + 1);
      }
      break;
    case 220:
    case 17920:
      if (g_list_sel >= 0 && g_list_sel <= g_puzzle_count) {
        set_note_text("Insert Puzzle Before");
        insert_dialog(parent, "Insert Puzzle Before", g_list_sel);
      }
      break;
    case 222: delete_selected(parent); break;
    case 192:
    case 193: save_pattern(parent, id); break;
    default: break;
  }
  update_combo_colour();
  hand_over_write([] { clear_selection(3); });
}

void puzzle_file_command(int id) { save_puzzle_dialog(g_main_frame, id); }

void open_puzzle_file(int restore) {
  if (g_puzzle_combo) g_puzzle_combo->Enable();
  enable_puzzle_save_items(1);
  int r;
  {
    GuiEngineLock held;   // the worker draws by the library mode and loads by the load words
    if (!held) return log_busy_refusal("Open puzzle file");
    g_library_mode = 0;
    if (restore) {
      r = haveorgiload();
      g_load_mode = 3;
      g_reload = 1;
    } else {
      r = havelastload();
    }
  }
  fill_puzzle_list(r);
  set_frame_title(g_puzzle_dir, g_puzzle_file, g_puzzle_num);
  enable_puzzle_resave_items(r == 14 ? 1 : 0);
}

// The frame's handler of the list's selection and the load button: the command, then the
// keyboard focus back to the frame.
static void on_puzzle_file_command(wxCommandEvent& event) {
  int id = event.GetId();
  if (id == LOAD_BUTTON_ID && g_toolbar_buttons[LOAD_BUTTON_ROW]) g_toolbar_buttons[LOAD_BUTTON_ROW]->Refresh();
  save_puzzle_dialog(g_main_frame, id);
  if (g_main_frame) g_main_frame->SetFocus();
}

static void on_list_left_down(wxMouseEvent& event) {
  widen_puzzle_list();
  event.Skip();   // the list opens
}

void bind_puzzle_list(QelFrame* frame) {
  // Bound on the frame, these run before its menu table, which knows no item 245.
  frame->Bind(wxEVT_COMBOBOX, on_puzzle_file_command, PUZZLE_LIST_ID);
  frame->Bind(wxEVT_MENU, on_puzzle_file_command, LOAD_BUTTON_ID);
  if (g_puzzle_combo) g_puzzle_combo->Bind(wxEVT_LEFT_DOWN, on_list_left_down);
}

int save_cube_file_dialog(wxWindow* parent) {
  wxFileDialog box(parent, "Select Cube File", wxString::FromUTF8(g_puzzle_dir), "", "Cube files (*.cbf)|*.cbf",
                   wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  if (box.ShowModal() != wxID_OK) return 0;
  std::string dir(box.GetDirectory().utf8_str()), name(box.GetFilename().utf8_str());
  if (dir.size() >= PUZZLE_DIR_LEN || name.size() >= PUZZLE_FILE_LEN) {
    log_message("Cube file: path too long\n", 3);
    return 0;
  }
  snprintf(g_puzzle_dir, PUZZLE_DIR_LEN, "%s", dir.c_str());
  snprintf(g_puzzle_file, PUZZLE_FILE_LEN, "%s", name.c_str());
  return 1;
}
