// The set-list display: a list of sets shown in the logic panel for one picture, through the
// spare path slot one past the edit buffer's last path.
#include "engine/edit_buffer.h"
#include "engine/search_diagram.h"
#include "engine/window_words.h"
#include "render/view_loop.h"

int g_set_list_kind;

constexpr int SHOW_KEEP_LINKS = 0x20;   // g_show_flags: keep every listed link while it is shown
constexpr u16 SETF_HIGHLIGHT = 0x100;   // g_set_flags: the set the display highlights

// Role bits of the analysis (engine/base_cover.h).
constexpr u8 ROLE_TRUTH = 0x01, ROLE_LINK = 0x02, ROLE_PICKED = 0x04, ROLE_TESTED = 0x10;

int show_set_list_and_wait(const u8* roles, int progress, int highlight, int kind) {
  if (!roles || g_npaths < 0 || g_npaths >= MAX_PATH) return 0;
  int saved_path = g_cur_path, saved_show = g_show_flags;
  u32* saved_mask = g_cur_mask;
  g_show_flags |= SHOW_KEEP_LINKS;
  g_cur_path = g_npaths;
  LogicPath& spare = g_paths[g_cur_path];
  spare.link_list_pos = spare.truth_list_pos = PANEL_LIST_POS;
  // The slot may still hold the flags of a path deleted from it: an ordered truth list or a
  // named path would be drawn instead of the list, or in grey.
  u32 saved_flags = spare.flags;
  spare.flags = 0;
  g_cur_mask = spare.cand_mask;
  g_set_list_kind = 1;
  i16* truths = &g_truth_lists[PANEL_LIST_POS];
  i16* links = &g_link_lists[PANEL_LIST_POS];
  int ntruths = 0, nlinks = 0;
  for (int s = 0; s < NCONSTRAINTS; s++) {
    u8 b = roles[s];
    if (s == highlight) {
      truths[ntruths++] = (i16)s;
      g_set_flags[s] |= SETF_HIGHLIGHT;
      continue;
    }
    if (kind == 1 && !(b & ROLE_PICKED)) continue;
    if (kind == 2 && (b & ROLE_LINK) && !(b & ROLE_TESTED)) continue;
    if (kind == 3) {
      if (b & ROLE_TESTED) truths[ntruths++] = (i16)s;
      continue;
    }
    if (b & ROLE_TRUTH) truths[ntruths++] = (i16)s;
    else if (b & ROLE_LINK) links[nlinks++] = (i16)s;
  }
  spare.ntruths = (i16)ntruths;
  spare.nlinks = (i16)nlinks;
  set_progress_count(progress);
  int r = run_view_loop(3);
  g_set_list_kind = 0;
  spare.flags = saved_flags;
  if (highlight >= 0 && highlight < NSETS) g_set_flags[highlight] &= (u16)~SETF_HIGHLIGHT;
  g_show_flags = saved_show;
  g_cur_path = saved_path;
  g_cur_mask = saved_mask;
  return r;
}
