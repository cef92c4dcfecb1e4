// The edit buffer of logic paths.
#pragma once

#include "engine/core_types.h"

extern int g_npaths;
extern int g_cur_path;
extern SetBitset* g_truth_bits;   // the current truths
extern SetBitset* g_link_bits;    // the current links
extern SetBitset g_work_truths;
extern SetBitset g_work_links;
extern SetBitset g_saved_truths;   // the other side of "Swap path/base"
extern SetBitset g_saved_links;

void reset_edit_buffer();
void new_path(int flag);
void append_working_as_path(int path, int keep);
void cleanup_edit_buffer();
// The cover group that path shows (0 when the path does not exist).
int path_shown_item(int path);

// Stores a path built from a truth list and a link list (16-bit set ids; links may be null).
// Returns 0 when stored, 1 or 2 when the duplicate check of options 1 or 2 refused it.
int add_path_from_lists(const i16* truths, const i16* links, int ntruths, int nlinks, int options);
// Per set id: 0x0001 the user's set mark, 0x8000 a link that takes part in the logic.
extern u16 g_set_flags[NSETS];
