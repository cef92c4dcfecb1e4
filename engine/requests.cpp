/*
 * Turns the request words the GUI writes into work for the engine. Job bits, pending-command bits
 * and posted keys each have a routine that either does the work on the spot or returns a command
 * code for the caller to dispatch, with 0 when nothing is left to dispatch. A key can itself raise
 * a pending command, as leaving the cover view does. g_dirty is set where the picture has to be
 * made again, and g_stop tells a running search or solve to end. The puzzle-maker loop runs from
 * here too and clears the stop state anew for each puzzle.
 */
#include "engine/requests.h"

#include <cstdio>

#include "engine/assumptions.h"
#include "engine/candidate_model.h"
#include "engine/cover_groups.h"
#include "engine/edit_buffer.h"
#include "engine/grid_transforms.h"
#include "engine/logic_commands.h"
#include "engine/logic_editing.h"
#include "engine/logic_eval.h"
#include "engine/node_search.h"
#include "engine/window_ops.h"
#include "engine/window_words.h"
#include "engine/worker_thread.h"
#include "files/dump_file.h"
#include "platform/engine_lock.h"
#include "render/logic_drawing.h"
#include "render/picking.h"
#include "render/pixel_buffers.h"
#include "render/logic_diagram.h"
#include "render/view_loop.h"
#include "solver/backtracker.h"
#include "solver/puzzle_maker.h"
#include "solver/step_history.h"
#include "solver/step_solver.h"
#include "solver/undo_history.h"

std::atomic<int> g_job{0};
std::atomic<int> g_pending_cmd{0};
std::atomic<int> g_pending_arg{0};
std::atomic<int> g_reload{0};
std::atomic<int> g_posted_key{0};
std::atomic<int> g_key_mods{0};
std::atomic<int> g_posted_key_mods{0};
std::atomic<int> g_load_key_mods{0};
std::atomic<int> g_mouse_buttons{0};
std::atomic<int> g_mouse_x{0}, g_mouse_y{0};
std::atomic<int> g_assume_pick{0};
std::atomic<int> g_last_request{0};
// Starts at 1 because no run is going on yet, so request_stop notes nothing until a run has
// cleared it.
std::atomic<int> g_stop{1};
std::atomic<int> g_dirty{0};
std::atomic<int> g_paint_request{0};
std::atomic<int> g_morph_state{0};
std::atomic<int> g_clear_frame_request{0};
int g_view_item;

// Only a run that goes on (its stop word clear) is asked: a stop word already set belongs to a run
// that has ended or is ending.
void request_stop() {
  // The request is noted before the stop word is set, so a clear_stop that runs between the two
  // lines still finds it and sets the word again.
  if (g_stop == 0) note_stop_request();
  g_stop = 1;
}

// The request is read after the clear: a stop asked at any moment before is kept.
void clear_stop() {
  g_stop = 0;
  if (stop_request_pending()) g_stop = 1;
}

// Job bits that map straight to a command code, in the order they are tested.
static const struct {
  int bit, code;
} k_job_codes[] = {
    {JOB_PASTE_GRID, CMD_PASTE_GRID}, {JOB_PASTE_SETS, CMD_PASTE_SETS},
    {JOB_PASTE_NRCZT, CMD_PASTE_NRCZT}, {JOB_PASTE_RIBBON, CMD_PASTE_RIBBON},
    {0x4000, CMD_PASTE_EUREKA}, {0x8000, CMD_PASTE_EUREKA + 1},
    {0x10000, CMD_PASTE_EUREKA + 2}, {0x20000, CMD_PASTE_EUREKA + 3},
    {JOB_PASTE_NICE_LOOP, CMD_PASTE_NICE_LOOP},
};

// Jobs that run after the engine's rebuild: the word stays for the next pass.
constexpr int JOBS_AFTER_REBUILD = JOB_EDITED | JOB_FIND | JOB_SOLVE | JOB_CHAOS;

// Handles one job per call, the first match in test order. Apart from the jobs that wait for the
// rebuild, the whole word is cleared, so JOB_PASTE_GRID posted together with JOB_FIND returns 1009
// and the find bit is gone.
int map_request_word() {
  int job = g_job.load();
  for (const auto& entry : k_job_codes)
    if (job & entry.bit) {
      g_job = 0;
      return entry.code;
    }
  if (job & (JOB_BACKTRACK_SAVE | JOB_BACKTRACK_SAVE_ALL)) {
    g_job = 0;
    // With both save bits set, JOB_BACKTRACK_SAVE wins and the second argument is 0.
    backtrack_save(100, (job & JOB_BACKTRACK_SAVE) ? 0 : 1);
    return 0;
  }
  if (job & (JOB_ENTRY_EDIT | JOB_ENTRY_NEW)) {
    g_job = 0;
    g_clear_frame_request = 1;
    return (job & JOB_ENTRY_EDIT) ? CMD_ENTRY_EDIT : CMD_ENTRY_NEW;
  }
  // Must come before the clear below. Any lower-priority bit in the same word, such as
  // JOB_COVER_GROUPS, stays posted with it.
  if (job & JOBS_AFTER_REBUILD) return CMD_ESCAPE;
  g_job = 0;
  if (job & JOB_CONVERT_TRUTHS) {
    logic_command(1);
    g_dirty = 1;
    return CMD_REBUILD;
  }
  if (job & JOB_COVER_GROUPS) {
    logic_command(5);
    return 0;
  }
  if (job & JOB_ASSUME_PICK) {
    clear_accumulated_marks();
    // Taken from the local copy, since g_job is already 0 here.
    g_last_request = job;
    g_assume_pick = 1;
    update_panel_cursor(0);
    if (g_assume_flags) {
      g_dirty = 1;
      return CMD_REBUILD;
    }
    return 0;
  }
  return 0;
}

// Runs one command per call: the order of the chain is the priority, and the whole word is cleared
// at the end. With PENDING_UNDO and PENDING_REDO both set (0x220), the undo runs and the redo is
// dropped.
int run_pending_command() {
  int pending = g_pending_cmd.load();
  int code = 0;
  if (pending & PENDING_GENERATOR_LOOP) {
    run_generator_loop();
  } else if (pending & PENDING_SINGLES) {
    code = CMD_SINGLES;
  } else if (pending & PENDING_CLEAR_CELL_COLOURS) {
    clear_cell_colours();
  } else if (pending & PENDING_CLEAR_MARKED) {
    clear_marked_candidates();
  } else if (pending & PENDING_MASK_STATES) {
    mask_candidate_states(g_pending_arg);
  } else if (pending & PENDING_RESTORE_ORIGINAL) {
    code = restore_original_puzzle() ? CMD_REBUILD : CMD_RECOMPUTE;
  } else if (pending & PENDING_RECOMPUTE) {
    code = CMD_RECOMPUTE;
  } else if (pending & PENDING_UNDO) {
    history_undo();
    code = CMD_RECOMPUTE;
  } else if (pending & PENDING_REDO) {
    history_redo();
    code = CMD_RECOMPUTE;
  } else if (pending & PENDING_FIND_BASE_COVER) {
    logic_command(2);
    code = CMD_REBUILD;
  } else if (pending & PENDING_GENERATE) {
    g_clear_frame_request = 1;
    code = CMD_GENERATE;
  } else if (pending & (PENDING_APPLY_COVER_GROUP | PENDING_APPLY_COVER_GROUPS)) {
    // The history is saved before the cover groups are applied, so the saved state is the one from
    // before the change.
    history_save(1, 1);
    apply_cover_groups(g_cur_path, g_logic_item);
    code = CMD_REBUILD;
  } else if (pending & PENDING_SET_EDIT_MODE) {
    g_logic_mode = (g_logic_mode & LM_MODE_CLEAR) | LM_SET_EDIT;
    update_panel_cursor(0);
    code = CMD_REBUILD;
  } else if (pending & PENDING_REMOVE_EXCESS_LINKS) {
    logic_command(4);
  } else if (pending & PENDING_FIND_ALL_ELIMINATIONS) {
    logic_command(7);
  } else if (pending & PENDING_CLEANUP_BUFFER) {
    cleanup_edit_buffer();
  }
  g_pending_cmd = 0;
  g_dirty = 1;
  return code;
}

// Steps the current path by delta with wrap-around; an empty buffer keeps it.
static void step_current_path(int delta) {
  if (g_npaths <= 0) return;
  int p = (g_cur_path + delta) % g_npaths;
  // The remainder of a negative number is negative in C++: from path 0 of 5, a step of -1 gives
  // -1, which becomes 4.
  if (p < 0) p += g_npaths;
  g_cur_path = p;
}

// One key may pass several stages: left and right step the path, up and down step the found perms
// or else the cover groups, then the general keys follow. The result is nonzero for an Esc that
// reaches the last stage.
int handle_view_key(int key) {
  if (g_logic_mode & (LM_SET_EDIT | LM_CAND_EDIT)) {
    if (key == KEY_RIGHT) step_current_path(1);
    if (key == KEY_LEFT) step_current_path(-1);
    if (key == KEY_RIGHT || key == KEY_LEFT) g_dirty = 1;
  }
  if ((g_show_flags2 & 0x20) && g_nperms_found != 0) {
    if (key == KEY_UP) {
      g_view_item = g_view_item + 1 >= g_nperms_found ? 0 : g_view_item + 1;
      g_dirty = 1;
    } else if (key == KEY_DOWN) {
      g_view_item = g_view_item <= 0 ? g_nperms_found - 1 : g_view_item - 1;
      g_dirty = 1;
    }
  } else if (g_logic_mode & LM_COVER_VIEW) {
    if (key == KEY_UP) {
      // Items run from 0 to g_cover_group inclusive, and Up goes down in number here, unlike in
      // the perm view. With g_cover_group 3, Up from 0 gives 3 and Down from 3 gives 0.
      g_logic_item = g_logic_item <= 0 ? g_cover_group : g_logic_item - 1;
      g_dirty = 1;
    } else if (key == KEY_DOWN) {
      g_logic_item = g_logic_item >= g_cover_group ? 0 : g_logic_item + 1;
      g_dirty = 1;
    } else if (key == KEY_ESCAPE) {
      // Returns before the general Esc case, so leaving the cover view does not set g_stop.
      leave_cover_view(PENDING_SET_EDIT_MODE);
      return 0;
    } else if (key == 10 || key == 13) {
      leave_cover_view((g_posted_key_mods & KEY_MOD_SHIFT) ? PENDING_APPLY_COVER_GROUPS
                                                     : PENDING_APPLY_COVER_GROUP);
      return 0;
    }
  }
  if (key >= '1' && key <= '9') return 0;
  switch (key) {
    case KEY_ESCAPE:
      if (g_assume_pick == 1) {
        g_assume_pick = 0;
        g_dirty = 1;
        update_panel_cursor(0);
      }
      // Written directly, not through request_stop, so no request is noted for a later clear_stop
      // to find.
      g_stop = 1;
      return CMD_ESCAPE;
    case 'R':
      g_ramp_colouring = !g_ramp_colouring;
      break;
    case 'S':
    case 'A':
      // Fifty single steps with wrap-around: with 20 paths, S moves from path 3 to path 13.
      for (int i = 0; i < 50; i++) step_current_path(key == 'S' ? 1 : -1);
      g_dirty = 1;
      break;
    case 'M':
      g_tilt_scale = g_tilt_scale > 0.5f ? 0.5f : 1.0f;
      break;
  }
  return 0;
}

int wait_posted_key() {
  EngineUnlockScope waiting;
  for (;;) {
    // The exchange reads and clears in one step, so a key posted meanwhile is not lost. Testing
    // the key before g_quit still delivers one already posted at shutdown.
    int key = g_posted_key.exchange(0);
    if (key) return key;
    if (g_quit) return KEY_ESCAPE;
    sleep_ms(3);
  }
}

int poll_morph_drag() {
  // State 1 waits until Shift, Alt and Ctrl (mask 7) are all up; state 2 is then carried out in
  // this same call.
  if (g_morph_state == 1 && (g_key_mods & 7) == 0) g_morph_state = 2;
  track_hover_candidate();
  if (g_morph_state == 2) {
    morph_all(0);
    g_morph_state = 0;
    // Replaces the whole job word. map_request_word leaves JOB_EDITED in place, so the edit is
    // still there after the rebuild.
    g_job = JOB_EDITED | JOB_NO_SINGLES;
    return CMD_ESCAPE;
  }
  return 0;
}

// Appends the digit grid (81 characters, '0' for empty) and a closing mark to the dump file.
static void dump_grid_line(char mark) {
  // 81 digits, the mark, the newline and the terminating zero make 84.
  char line[84];
  derive_digit_grid();
  for (int i = 0; i < NCELLS; i++) line[i] = (char)('0' + g_digit_grid[i]);
  line[81] = mark;
  line[82] = '\n';
  line[83] = 0;
  dump_append(line);
}

static bool generator_should_end() {
  if (g_quit) return true;
  if (g_posted_key == KEY_ESCAPE) {
    // Takes the Esc so that it is not handled again as a view key; other keys stay posted.
    g_posted_key = 0;
    return true;
  }
  return false;
}

void run_generator_loop() {
  g_chaos_cmd = 0;
  g_run_flag = 1;
  for (int cycle = 0; !generator_should_end(); cycle++) {
    g_grid_status = 0;
    forget_stop_request();   // each puzzle is a run of its own: a stop ends the one it meets
    g_stop = 0;
    make_puzzle();
    clear_current_sets(3);
    reset_edit_buffer();
    // Starts the solve as the next phase of the same run: a stop requested while the puzzle was
    // being made is kept and applies to the solve as well.
    clear_stop();
    solve_puzzle(1);
    if (cycle % 10 == 0) run_view_loop(3);
    if (g_run_flag & 0x2) {
      // Dumps a puzzle solved in at most 9 steps with exactly one step of kind above 2. Step kinds
      // 1, 2, 4 qualify, and as 3 steps are at most 4, the grid is written twice, with '+' and
      // then '*'.
      if (g_nsteps <= 9) {
        int hard = 0;
        for (int i = 0; i < g_nsteps; i++)
          if (step_kind(i) > 2) hard++;
        if (hard == 1) {
          dump_grid_line('+');
          log_message("Save 6B\n", 1);
          if (g_nsteps <= 4) {
            log_message("Special!\n", 3);
            dump_grid_line('*');
            log_message("Save 6B\n", 1);
          }
        }
      }
      // Drops bit 0x2 so that the next puzzle is not dumped on the strength of this one.
      g_run_flag &= 0x1;
    }
    refresh_solver_window();
    // The lock is released until the end of the loop body, which gives other threads a turn
    // between puzzles.
    EngineUnlockScope unlocked;
    sleep_ms(5);
  }
  g_stop = 1;
}
