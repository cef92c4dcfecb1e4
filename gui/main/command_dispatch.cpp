// The first command dispatcher: menu and toolbar commands become request words for the worker,
// a stop, or a direct action on this thread. It never waits for the worker.
#include <wx/textdlg.h>

#include <cstdio>
#include <filesystem>

#include "engine/candidate_model.h"
#include "engine/edit_buffer.h"
#include "engine/grid_transforms.h"
#include "engine/requests.h"
#include "engine/window_ops.h"
#include "engine/window_words.h"
#include "engine/worker_thread.h"
#include "files/settings.h"
#include "gui/main/clipboard_commands.h"
#include "gui/main/engine_access.h"
#include "gui/main/command_requests.h"
#include "gui/main/main_frame.h"
#include "gui/main/menu_bar.h"
#include "gui/main/menu_table.h"
#include "gui/main/settings_commands.h"
#include "gui/main/typed_text.h"
#include "gui/main/window_openers.h"
#include "render/cell_commands.h"
#include "render/picking.h"
#include "solver/undo_history.h"

static bool image_dir_exists() {
  std::error_code ignored;
  return std::filesystem::is_directory(g_image_dir, ignored);
}

// Image saves: kind 1 region selection, 2 grid, 3 grid with border, 4 last region.
static void save_image(wxWindow* frame, int kind) {
  if (!image_dir_exists()) ensure_image_dir(frame);
  if (!image_dir_exists()) return;
  if (kind == 1)
    start_rubber_band();
  else
    save_frame_image(frame, kind);
}

// An empty setting stands for the desktop's default browser, which is also what is proposed
// while none is set.
void edit_browser_dialog(wxWindow* frame) {
  const char* current = browser_set() ? g_options.browser : "";
  wxTextEntryDialog box(frame, "Edit Browser Setting", "Edit ", wxString(current, wxConvISO8859_1), wxOK | wxCANCEL);
  box.SetSize(400, -1);
  if (box.ShowModal() != wxID_OK) return;
  store_browser_text(latin1_typed(box.GetValue(), "Browser").c_str());
}

// Apply the visible eliminations and assignments (the worker is idle).
static void apply_visible_results() {
  if (g_solver_open) return;
  hand_over_write([] {
    history_save(1, 1);
    apply_result_marks();
    g_pending_cmd = PENDING_RECOMPUTE;
  });
}

static void assume(int op) {
  hand_over_write([op] { assume_selected_candidates(op); });
  enable_remove_assumptions_item(op == 9 ? 0 : 1);
}

// The commands done on this thread.
static void run_direct_action(QelFrame* frame, int id) {
  switch (id) {
    case 89: copy_logic_to_clipboard(1); break;
    case 90: copy_logic_to_clipboard(2); break;
    case 93: copy_logic_to_clipboard(5); break;
    case 94: copy_logic_to_clipboard(6); break;
    case 95: copy_logic_to_clipboard(7); break;
    case 157: copy_grid_to_clipboard(1); break;
    case 158: copy_grid_to_clipboard(2); break;
    case 159: copy_grid_to_clipboard(3); break;
    case 171: save_image(frame, 2); break;
    case 168: save_image(frame, 3); break;
    case 169: save_image(frame, 1); break;
    case 170: save_image(frame, 4); break;
    case 180: assume(9); break;
    case 182: assume(1); break;
    case 183: assume(-1); break;
    case 184: assume(0); break;
    case ID_TRANSPOSE: run_or_refuse("Transpose", transpose_all); break;
    case ID_GOTO_URL: explorer_goto_url(); break;
    case ID_SET_BROWSER: edit_browser_dialog(frame); break;
    case ID_BUTTON_APPLY: apply_visible_results(); break;
    default: break;
  }
}

// The refusal of a menu command while a pass runs, named by its item's label.
static void refuse_menu_command(wxMenuBar* bar, int id) {
  wxMenuItem* item = bar ? bar->FindItem(id) : nullptr;
  if (!item) return;   // an id no item carries does nothing
  wxString name = item->GetItemLabelText().Trim();
  log_busy_refusal(name.mb_str(wxConvISO8859_1).data());
}

// While a pass runs a command is a stop (Stop, Undo, Redo, New/Accept, Apply), a setting kept at
// once (the browser), or refused: nothing is handed over to run after the pass, on whatever
// puzzle it leaves. Decided once, before anything is written or any box opens: a pass that runs
// now, or begins while a short hold is waited for, decides as a pass; a longer hold hands the
// command over.
void QelFrame::OnMenuCommand(wxCommandEvent& event) {
  if (g_worker_started == 0) return;
  GuiEvent one_event;
  int id = event.GetId();
  GuiEngineLock decided;
  bool busy = decided.pass;
  CommandRequest request;
  if (command_request(id, busy, g_run_flag, &request)) {
    if (id == ID_BUTTON_NEW && g_run_flag) g_run_flag = 0;
    if (request.stop != REQUEST_KEEP) request_stop();
    if (busy) {
      if (request.stop == REQUEST_KEEP && id != ID_BUTTON_NEW) refuse_menu_command(GetMenuBar(), id);
      return SetFocus();
    }
    // The request words go with the words the worker reads under the exclusion, in one
    // hand-over, so the worker never sees the request without them.
    hand_over_write([id, request] {
      if (id == ID_BUTTON_NEW && request.pending != REQUEST_KEEP) g_grid_status = 0;
      if (request.arg != REQUEST_KEEP) g_pending_arg = request.arg;
      if (request.pending != REQUEST_KEEP) g_pending_cmd = request.pending;
      if (request.job != REQUEST_KEEP) g_job = request.job;
    });
    decided.release();
    if (request.leave_cover) leave_cover_view(request.leave_cover);
    if (request.paste_job && paste_from_clipboard(0)) {
      int job = request.paste_job;
      hand_over_write([job] { g_job = job; });
    }
    if (id == ID_ASSUME_PICK) enable_remove_assumptions_item(1);
  } else if (!busy || id == ID_SET_BROWSER) {
    decided.release();
    run_direct_action(this, id);
  } else {
    if (id == ID_BUTTON_APPLY) {
      if (!g_solver_open) request_stop();
    } else {
      refuse_menu_command(GetMenuBar(), id);
    }
    return SetFocus();
  }
  hand_over_write([] { clear_selection(3); });
  SetFocus();
}

void QelFrame::OnSettingCommand(wxCommandEvent& event) {
  GuiEvent one_event;
  int id = event.GetId();
  wxMenuBar* bar = GetMenuBar();
  wxMenuItem* item = bar ? bar->FindItem(id) : nullptr;
  bool checked = item && item->IsCheckable() && item->IsChecked();
  run_setting_command(id, checked);
}

void QelFrame::OnMenuSelected(wxCommandEvent& event) {
  int id = event.GetId();
  switch (menu_handler_of(id)) {
    case HANDLER_COMMAND: return OnMenuCommand(event);
    case HANDLER_SETTING: return OnSettingCommand(event);
    case HANDLER_WINDOWS: break;
    case HANDLER_NONE: return;
  }
  switch (id) {
    case 3: case 4: case 5: case 6: case 7: case 9: case 130: help_or_colour_command(id); break;
    case 68: case 71: case 165: case 166: case 199: case 200: case 204: open_window_command(id); break;
    default: puzzle_file_command(id); break;
  }
  SetFocus();
}
