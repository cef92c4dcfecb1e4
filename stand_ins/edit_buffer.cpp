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

void reset_edit_buffer() {
  g_npaths = 0;
  g_cur_path = 0;
}
void new_path(int) {
  g_cur_path = g_npaths;
  g_npaths++;
}
void append_working_as_path(int, int) {}
void cleanup_edit_buffer() {}
int path_shown_item(int) { return 0; }
int add_path_from_lists(const i16*, const i16*, int, int, int) { return 0; }

u16 g_set_flags[NSETS];
