// Stand-in until this part is built: the least that keeps the engine loop running.
#include "engine/edit_buffer.h"

int g_npaths;
int g_cur_path;
SetBitset g_work_truths;
SetBitset g_work_links;
SetBitset g_saved_truths;
SetBitset g_saved_links;
SetBitset* g_truth_bits = &g_work_truths;
SetBitset* g_link_bits = &g_work_links;

// Only the counters are cleared; path records and set bitsets keep their old contents.
void reset_edit_buffer() {
  g_npaths = 0;
  g_cur_path = 0;
}
// The old count is the new path's index: after a reset the first call selects path 0 and leaves
// g_npaths at 1.
void new_path(int) {
  g_cur_path = g_npaths;
  g_npaths++;
}
void append_working_as_path(int, int) {}
void cleanup_edit_buffer() {}
int path_shown_item(int) { return 0; }
int add_path_from_lists(const i16*, const i16*, int, int, int) { return 0; }

u16 g_set_flags[NSETS];

LogicPath g_paths[MAX_PATH];
u32* g_cur_mask = g_paths[0].cand_mask;
i16 g_truth_lists[PATH_LIST_POOL];
i16 g_link_lists[PATH_LIST_POOL];

// An index outside the slots leaves g_cur_mask on the path selected before.
int select_path_record(int path, int) {
  if (path >= 0 && path < MAX_PATH) g_cur_mask = g_paths[path].cand_mask;
  return 0;
}
void load_path_into_working(int) {}
