/*
 * Builds the starting files of a home directory by filling the engine's global state and then
 * calling the writers that save it. Each puzzle goes through the same steps: default settings,
 * givens with their candidates, store_givens_rows, then save_puzzle_entry. The file being written
 * is named by g_puzzle_dir and g_puzzle_file, so these are set before any entry is saved. Both
 * entry points overwrite these globals, along with the settings and the grid, and don't restore
 * them.
 */
#include "tools/home_data.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "engine/candidate_model.h"
#include "engine/edit_buffer.h"
#include "engine/engine_loop.h"
#include "engine/node_search.h"
#include "engine/window_words.h"
#include "files/byte_fields.h"
#include "files/entry_ops.h"
#include "files/file_io.h"
#include "files/home_dir.h"
#include "files/puzzle_file.h"
#include "files/settings.h"
#include "files/settings_block.h"
#include "render/logic_diagram.h"
#include "render/pixel_buffers.h"

// Public puzzles: the first of the well-known 17-clue collection, the first two of the
// "top 1465" list and the first of the players' list of the hardest puzzles.
const TemplatePuzzle g_template_puzzles[TEMPLATE_PUZZLES] = {
    {"17 clues no. 1",
     ".................1.....2.3......3.2...1.4......5....6..3......4.7..8...962...7..."},
    {"Top 1465 no. 1",
     "4...3.......6..8..........1....5..9..8....6...7.2........1.27..5.3....4.9........"},
    {"Top 1465 no. 2",
     "7.8...3.....2.1...5.........4.....263...8.......1...9..9.6....4....7.5..........."},
    {"Hardest list no. 1",
     "98.7..6..75..4......3..8.7.5....7.3...94.........2.1..3.......1.9...5.8...52....6"},
};

const LibrarySet g_library_sets[LIBRARY_SETS] = {
    {"01_Seventeen_Clues.sud", "17 clues", "seventeen_clues.txt"},
    {"02_Top_1465.sud", "Top 1465", "top1465.txt"},
    {"03_Hardest_List.sud", "Hardest list", "hardest_list.txt"},
};

void set_default_options() {
  // Clearing the whole record first leaves every field not named below at zero instead of at an
  // earlier value.
  g_options = OptionsRecord{};
  g_options.main_flags = 0x0010 | 0x0100;   // warn on errors, coordinates
  g_options.solver_options = 0x0001 | 0x0100 | 0x0200 | 0x0400 | 0x0800;  // every truth plane
  g_options.max_truths = 6;
  g_options.min_truths = 1;
  g_options.link_width = 3;
  g_options.forward_width = 2;
  g_options.max_perms = 4;
  g_options.min_perms = 1;
  g_options.frame_x = g_options.frame_y = 40;
  g_options.solver_x = g_options.solver_y = 100;
  // The values from here on live outside g_options, so the reset above doesn't reach them.
  copy_text(g_image_dir, sizeof g_image_dir, "./images/");
  g_custom_colour = 0xECEAD8;
  g_maker_type = 0;
  g_colour_intensity = 205;
}

// Runs before every saved puzzle, so that no view, colour or set selection carries over from the
// entry before it.
void set_default_puzzle_settings() {
  g_view_flags = 0x5;   // flat view with the board frame: not 0 or 2, so the whole block loads
  g_zoom = 1.0f;
  g_angle_a = g_angle_b = g_angle_c = 0.0f;
  g_pointer_x = g_pointer_y = 0;
  g_logic_mode = LM_SET_EDIT | LM_LINK_BARS_ELIMS;
  g_display_flags = 0x2000000 | 0x200 | 0x100000;
  g_show_flags = g_show_flags2 = 0;
  g_filter = 0;
  g_vset_mode = 1;
  g_ncand_truth = 14;
  g_lines_style = 0x4;
  g_cur_path = 0;
  memset(&g_work_truths, 0, sizeof g_work_truths);
  memset(&g_work_links, 0, sizeof g_work_links);
  memset(&g_saved_truths, 0, sizeof g_saved_truths);
  memset(&g_saved_links, 0, sizeof g_saved_links);
  memset(g_cell_colour, 0, sizeof g_cell_colour);
  g_puzzle_url[0] = 0;
  g_chaos_params = CHAOS_PARAMS_INITIAL;
  g_chaos_flag = 0;
  g_diagram_view = 0;
  g_saved_nbase = g_saved_ncover = g_saved_diag_state = 0;
  memset(g_saved_base_ids, 0, sizeof g_saved_base_ids);
  memset(g_saved_cover_ids, 0, sizeof g_saved_cover_ids);
  const u8 carried[6] = {1, 15, 1, 0, 10, 1};
  memcpy(g_carried_e, carried, sizeof carried);
  g_carried_a = g_carried_b = 0;
  g_carried_c = g_carried_d = 0;
  memset(g_block_reserve, 0, sizeof g_block_reserve);
}

// The givens true, and each empty cell with the digits its row, column and box leave open.
static void set_puzzle_states(const char* givens) {
  // Reads 81 characters without looking for the end of the text, so the caller must pass at least
  // that many. A '0' counts as empty, like '.'.
  for (int cell = 0; cell < NCELLS; cell++) {
    char ch = givens[cell];
    g_digit_grid[cell] = (ch >= '1' && ch <= '9') ? (u8)(ch - '0') : 0;
  }
  // The loop below only clears candidates, so the states have to be loaded from the digits before
  // it.
  load_grid_states();
  for (int cell = 0; cell < NCELLS; cell++) {
    int g = g_digit_grid[cell];
    if (!g) continue;
    int row = cell / 9, col = cell % 9;
    for (int other = 0; other < NCELLS; other++) {
      int r = other / 9, c = other % 9;
      if (g_digit_grid[other]) continue;
      // A given 4 in cell 0 clears digit index 3 in the empty cells of row 0, column 0 and the
      // first box, cell 10 among them. Cells with givens are passed over, so clashing givens stay
      // as they are.
      if (r == row || c == col || cell_box(r, c) == cell_box(row, col)) g_can_state[can_index(r, c, g - 1)] = 0;
    }
  }
}

int write_home_data(const char* home, const char** failure) {
  const char* ignored;
  // With a place to write to in every case, the steps below can set *failure without testing it.
  // It is left untouched on success.
  if (!failure) failure = &ignored;
  if (!init_home_paths(home)) {
    *failure = "home directory path too long";
    return 0;
  }
  set_default_options();
  char path[FILE_PATH_LEN];
  if (!join_path(path, sizeof path, home, "morva.dfs") || !write_options_file(path)) {
    *failure = "can't write morva.dfs";
    return 0;
  }
  // current_puzzle_path is given no name, so the global must hold the template's name before the
  // call.
  snprintf(g_puzzle_file, sizeof g_puzzle_file, "%s", "__mnew__.su_");
  if (!current_puzzle_path(path, sizeof path)) {
    *failure = "template path too long";
    return 0;
  }
  // Creation starts without the earlier file and its entries. The result is ignored because a
  // fresh home has nothing to remove.
  unlink(path);
  if (!create_puzzle_file(g_puzzle_dir, g_puzzle_file)) {
    *failure = "can't create puzzle/__mnew__.su_";
    return 0;
  }
  for (const TemplatePuzzle& p : g_template_puzzles) {
    set_default_puzzle_settings();
    set_puzzle_states(p.givens);
    store_givens_rows();
    if (!save_puzzle_entry(-1, p.title)) {
      *failure = "can't save a template entry";
      return 0;
    }
  }
  // A new home opens on the first puzzle.
  g_puzzle_num = 0;
  // This comes while g_puzzle_file still names the template; the next line switches it to the name
  // a new home works with, and writes nothing to that file.
  save_case_num();
  snprintf(g_puzzle_file, sizeof g_puzzle_file, "%s", "morvan.sud");
  return 1;
}

// 1 when line holds 81 cells, each a digit or '.'.
static int is_puzzle_line(const char* line) {
  int n = 0;
  while (line[n] && line[n] != '\n' && line[n] != '\r') {
    char c = line[n];
    if (!(c == '.' || (c >= '0' && c <= '9'))) return 0;
    n++;
  }
  // Too short and too long lines both fail here. Stopping at '\r' as well as '\n' lets texts with
  // either line ending pass.
  return n == NCELLS;
}

// One library file from one text of puzzles.
static int write_library_file(const char* library, const char* data_dir, const LibrarySet& set,
                              const char** failure) {
  char source[FILE_PATH_LEN], target[FILE_PATH_LEN];
  if (!join_path(source, sizeof source, data_dir, set.source) || !join_path(target, sizeof target, library, set.file_name)) {
    *failure = "library path too long";
    return 0;
  }
  FILE* in = fopen(source, "r");
  if (!in) {
    *failure = "can't read a library puzzle text";
    return 0;
  }
  unlink(target);
  // save_puzzle_entry takes no path, so both globals must name this library file before the loop.
  snprintf(g_puzzle_dir, sizeof g_puzzle_dir, "%s", library);
  snprintf(g_puzzle_file, sizeof g_puzzle_file, "%s", set.file_name);
  int ok = create_puzzle_file(library, set.file_name);
  char line[256];
  int written = 0;
  // The limit is tested before fgets, so no further line is read once the file is full. A failed
  // save ends the loop with ok at 0, and the entries saved so far stay on disk.
  while (ok && written < LIBRARY_MAX_PUZZLES && fgets(line, sizeof line, in)) {
    if (!is_puzzle_line(line)) continue;
    set_default_puzzle_settings();
    set_puzzle_states(line);
    store_givens_rows();
    char title[TITLE_FIELD_LEN];
    // Numbers count the puzzles taken, not the lines: after two skipped lines the first puzzle is
    // still "Top 1465 no. 1".
    snprintf(title, sizeof title, "%s no. %d", set.title_stem, written + 1);
    ok = save_puzzle_entry(-1, title);
    written++;
  }
  fclose(in);
  // A text without a single puzzle line also gets here with ok set, and counts as success with no
  // entries saved.
  if (ok) {
    g_puzzle_num = 0;
    save_case_num();
  }
  if (!ok) *failure = "can't write a library file";
  return ok;
}

int write_library_files(const char* home, const char* data_dir, const char** failure) {
  const char* ignored;
  if (!failure) failure = &ignored;
  char library[FILE_PATH_LEN];
  if (!join_path(library, sizeof library, home, "library")) {
    *failure = "library path too long";
    return 0;
  }
  // The first set that fails ends the run; the files of the sets before it remain.
  for (const LibrarySet& set : g_library_sets)
    if (!write_library_file(library, data_dir, set, failure)) return 0;
  return 1;
}
