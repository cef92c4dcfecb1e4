/*
 * Fills the label and value rows of the statistics panel and joins them into one text for the GUI.
 * set_stats_labels picks the mode and rewrites both columns; format_status_texts refreshes the
 * values alone and follows the label mode once one is set. Both raise bits in g_stats_mode, but
 * only set_stats_labels notifies the GUI, so whoever calls format_status_texts directly must
 * announce the change. stats_rows_text takes the engine lock while it copies.
 */
#include "engine/status_texts.h"

#include <cstdio>
#include <cstring>

#include "engine/candidate_nodes.h"
#include "engine/cover_groups.h"
#include "engine/edit_buffer.h"
#include "engine/logic_eval.h"
#include "engine/window_ops.h"
#include "engine/window_words.h"
#include "platform/engine_lock.h"
#include "solver/aur.h"
#include "solver/grid_eval.h"
#include "solver/puzzle_maker.h"

char g_stats_labels[STATS_ROWS][STATS_WIDTH];
char g_status_texts[STATS_ROWS][STATS_WIDTH];
std::atomic<int> g_stats_mode{0};
u8 g_can_highlight[NCANDS];
int g_search_count, g_dup_count, g_reject_count, g_subpath_count;

static int g_label_mode = -1;

// Row numbers here must match the v[] indices in format_status_texts, or a value appears beside
// the wrong label.
static const char* const k_labels[3][STATS_ROWS] = {
    {"Filter Mode", "Editing Mode", "Solutions", "Assigned", "Candidates", "Eliminations",
     "Assignments", "AURs found", "Cover Group", "Virtual Cand.", ""},
    {"Filter Mode", "Editing Mode", "Searchs", "Duplicate", "Reject", "Subpaths", "Paths",
     "Eliminations", "Assignments", "Candidates", ""},
    {"Filter Mode", "Editing Mode", "Loops", "Grid no.", "Candidates", "Assigned", "Difficulty",
     "", "", "", ""},
};

// Labels and values change together: a new label mode rewrites the values in that mode and the
// GUI is asked to show both.
void set_stats_labels(int mode) {
  if (mode < 0 || mode > 2 || mode == g_label_mode) return;
  for (int row = 0; row < STATS_ROWS; row++)
    snprintf(g_stats_labels[row], STATS_WIDTH, "%s", k_labels[mode][row]);
  // Must be set before format_status_texts runs below, since that function replaces its argument
  // with g_label_mode.
  g_label_mode = mode;
  g_stats_mode |= 0x2;
  format_status_texts(mode);
  gui_notify(104, 3);
}

void reset_stats_label_mode() { g_label_mode = -1; }

static const char* editing_mode_text() {
  if (g_logic_mode & LM_SET_EDIT) return (g_logic_mode & LM_AUTO_LINKS) ? "Auto" : "Truths";
  if (g_logic_mode & LM_CAND_EDIT) return "Cand.";
  return "Cover";
}

static void format_aur_text(char* out) {
  // Starts as an empty string so that the strcat at the end has something to append to when no
  // case matches.
  out[0] = 0;
  if (g_naurs == 0) {
    strcpy(out, "--");
    return;
  }
  // The low byte picks the name and bit 0x100 adds a suffix, so 0x105 reads BUG-0.
  switch (g_aur_status & 0xff) {
    case 1: snprintf(out, STATS_WIDTH, "%d URs", g_naurs); break;
    case 2: strcpy(out, "MUG"); break;
    case 3: strcpy(out, "pMUG"); break;
    case 4: strcpy(out, "BUG-Lt"); break;
    case 5: strcpy(out, "BUG"); break;
  }
  if (g_aur_status & 0x100) strcat(out, "-0");
}

static void format_cover_group_text(char* out) {
  if (!(g_logic_mode & LM_COVER_VIEW)) {
    strcpy(out, "--");
    return;
  }
  // k counts from 0, and k equal to n stands for the whole group: with n = 5, k = 2 shows 3/5 and
  // k = 5 shows All. An empty group is tested first because k = 0 would otherwise match it.
  int n = g_cover_group, k = path_shown_item(g_cur_path);
  if (n == 0) strcpy(out, "None");
  else if (k == n) strcpy(out, "All");
  else snprintf(out, STATS_WIDTH, "%d/%d", k + 1, n);
}

void format_status_texts(int mode) {
  if (g_label_mode >= 0) mode = g_label_mode;
  char(*v)[STATS_WIDTH] = g_status_texts;
  // Rows the mode does not fill, such as 7 to 10 in mode 2, would otherwise keep values of the
  // previous mode.
  for (int row = 0; row < STATS_ROWS; row++) v[row][0] = 0;
  int filter = g_filter & 7;
  // The filter has values 0-7 after masking, and 4 to 7 share the name at index 4.
  snprintf(v[0], STATS_WIDTH, "%s", g_filter_names[filter > 3 ? 4 : filter]);
  snprintf(v[1], STATS_WIDTH, "%s", mode == 0 ? editing_mode_text() : "--");
  switch (mode) {
    case 0:
      snprintf(v[2], STATS_WIDTH, "%d", g_solution_known);
      snprintf(v[3], STATS_WIDTH, "%d", g_nplaced);
      snprintf(v[4], STATS_WIDTH, "%d", g_inode);
      snprintf(v[5], STATS_WIDTH, "%d", g_nelims);
      snprintf(v[6], STATS_WIDTH, "%d", g_nassigns);
      format_aur_text(v[7]);
      format_cover_group_text(v[8]);
      snprintf(v[9], STATS_WIDTH, "%d", g_set_count[VSET_MARKED]);
      break;
    case 1:
      snprintf(v[2], STATS_WIDTH, "%d", g_search_count);
      snprintf(v[3], STATS_WIDTH, "%d", g_dup_count);
      snprintf(v[4], STATS_WIDTH, "%d", g_reject_count);
      snprintf(v[5], STATS_WIDTH, "%d", g_subpath_count);
      snprintf(v[6], STATS_WIDTH, "%d", g_npaths);
      snprintf(v[7], STATS_WIDTH, "%d", g_nelims);
      snprintf(v[8], STATS_WIDTH, "%d", g_nassigns);
      snprintf(v[9], STATS_WIDTH, "%d", g_inode);
      break;
    case 2:
      snprintf(v[2], STATS_WIDTH, "%d", g_maker_count);
      snprintf(v[3], STATS_WIDTH, "%d", g_maker_best);
      snprintf(v[4], STATS_WIDTH, "%d", g_maker_tries);
      snprintf(v[5], STATS_WIDTH, "%d", g_nasa);
      snprintf(v[6], STATS_WIDTH, "%4.2f", g_maker_rating);
      break;
  }
  g_stats_mode |= 0x1;
}

std::string stats_rows_text() {
  EngineLockGuard held;
  std::string rows;
  for (const auto* column : {g_status_texts, g_stats_labels})
    for (int row = 0; row < STATS_ROWS; row++) {
      // Empty rows still add their line end, so the result has 22 lines in every mode and a reader
      // can find a row by its position.
      rows.append(column[row], strnlen(column[row], STATS_WIDTH));
      rows += '\n';
    }
  return rows;
}

void clear_candidate_highlights() { memset(g_can_highlight, 0, sizeof g_can_highlight); }
