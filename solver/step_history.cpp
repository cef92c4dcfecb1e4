/*
 * Keeps solution steps in a fixed array, each with the grid as it stood before the step, so that
 * walking back or forward is a plain reload. Recording cuts the history at the current step, fills
 * g_step_record from a path and pushes it with the grid and set bits. Loading goes the other way
 * and rebuilds the edit buffer as path 0 alone. A parallel array of marks tells which entries hold
 * data; cutting clears marks and leaves the entries themselves untouched. The top index may equal
 * MAX_STEPS, which means that the history is full.
 */
#include "solver/step_history.h"

#include <cstdio>
#include <cstring>

#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/logic_editing.h"
#include "engine/logic_eval.h"
#include "engine/window_ops.h"
#include "engine/window_words.h"
#include "files/compact_notation.h"
#include "render/logic_diagram.h"
#include "solver/classifier.h"
#include "solver/method_table.h"
#include "solver/path_search.h"
#include "solver/step_solver.h"

namespace {

// One stored step: about 2.9 kilobytes.
struct StoredStep {
  u8 states[NCANDS];
  StepRecord record;
  SetBitset truths, links;
  // step_push clamps it to 0..MAX_ORDERED, so load_ordered can hand it to a path unchecked.
  i16 nordered;
  i16 ordered[MAX_ORDERED];
  u32 flags;
};

StoredStep g_steps[MAX_STEPS];
// The steps that hold data stored since the history was last emptied or cut before them.
bool g_step_held[MAX_STEPS];

// Copies rather than a step index, so a later comparison still works after the step has been
// overwritten or cut.
SetBitset g_kept_truths, g_kept_links;

// The range test comes first because callers pass g_step_top, which is MAX_STEPS once step 255 has
// been pushed.
bool held(int step) { return step >= 0 && step < MAX_STEPS && g_step_held[step]; }

const char* kind_name() {
  int engine = g_solver_engine;
  return g_path_kind_names[engine >= 0 && engine <= 3 ? engine : 0];
}

// Copies a NUL-terminated text into dest, cut to size - 1 characters.
void copy_text(char* dest, int size, const char* text) {
  if (size <= 0) return;
  size_t n = text ? strlen(text) : 0;
  if (n > (size_t)size - 1) n = (size_t)size - 1;
  if (n) memcpy(dest, text, n);
  dest[n] = 0;
}

// "kind[size] name. " cut to the record's name field.
void write_step_name(char* dest, int size, int ntruths, const char* name) {
  // With engine 1, size 5 and the name X-Wing this gives "whip[5] X-Wing. ". snprintf cuts an
  // overlong name to the buffer, and copy_text then cuts it to the field.
  char text[STEP_NAME_LEN + 32];
  snprintf(text, sizeof text, "%s[%d] %s. ", kind_name(), ntruths, name);
  copy_text(dest, size, text);
}

// Path 0 as the only path of the edit buffer, current, its pair in the first 84 bytes.
LogicPath& make_path0_only() {
  // Sets positions and global pointers but no contents: the bits, ordered truths and flags are the
  // old ones until the caller writes them.
  g_cur_path = 0;
  g_npaths = 1;
  LogicPath& p = g_paths[0];
  p.truth_bits_pos = 0;
  p.link_bits_pos = SET_BITSET_BYTES;
  g_path_bits_fill = PATH_PAIR_BYTES;
  g_cur_mask = p.cand_mask;
  g_truth_bits = path_truths(0);
  g_link_bits = path_links(0);
  return p;
}

void load_ordered(LogicPath& p, const StoredStep& s) {
  p.nordered = s.nordered;
  // Copies the whole array, including the unused tail that step_push has zeroed.
  memcpy(p.ordered_truths, s.ordered, sizeof p.ordered_truths);
  p.flags = s.flags;
}

// Truths compared first, then the links when n asks for both.
int same_bits(int n, const SetBitset& truths, const SetBitset& links) {
  if (memcmp(g_truth_bits, &truths, sizeof truths) != 0) return 0;
  if (n == 1) return 1;
  return memcmp(g_link_bits, &links, sizeof links) == 0;
}

}  // namespace

int g_step_top;
int g_step_end;
int g_step_cur;
int g_nsteps;
StepRecord g_step_record;
u8 g_kept_set_bits[PATH_PAIR_BYTES];
int g_solver_engine;
const char* const g_path_kind_names[4] = {"path", "whip", "path", "path"};

// With top 3 and end 5, an advancing push stores step 3 and makes both 4, so the old later steps
// leave the walkable range. Without advance the top stays 3 and the end stays 5.
int step_push(int advance) {
  if (!g_solver_open) return 0;
  if (g_step_top < 0 || g_step_top >= MAX_STEPS) {
    log_message("step_push:steps> MAX_STEPS\n", 3);
    return -1;
  }
  StoredStep& s = g_steps[g_step_top];
  memcpy(s.states, g_can_state, sizeof s.states);
  s.record = g_step_record;
  s.truths = *g_truth_bits;
  s.links = *g_link_bits;
  s.nordered = 0;
  s.flags = 0;
  memset(s.ordered, 0, sizeof s.ordered);
  // Without a valid current path the step is still stored, with no ordered truths and flags 0.
  if (g_cur_path >= 0 && g_cur_path < MAX_PATH) {
    const LogicPath& p = g_paths[g_cur_path];
    int n = p.nordered < 0 ? 0 : p.nordered > MAX_ORDERED ? MAX_ORDERED : p.nordered;
    s.nordered = (i16)n;
    memcpy(s.ordered, p.ordered_truths, n * sizeof(i16));
    s.flags = p.flags;
  }
  g_step_held[g_step_top] = true;
  if (advance) {
    g_step_top++;
    g_step_end = g_step_cur = g_nsteps = g_step_top;
  } else {
    g_step_cur = g_step_top;
    g_nsteps = g_step_end;
  }
  return 1;
}

// The indexes move even when the step holds no data; just the grid, path and record then stay as
// they were.
void step_load(int previous) {
  if (previous) {
    if (g_step_top <= 0) return;
    g_step_top--;
  }
  if (held(g_step_top)) {
    const StoredStep& s = g_steps[g_step_top];
    g_step_record = s.record;
    memcpy(g_can_state, s.states, sizeof s.states);
    LogicPath& p = make_path0_only();
    *path_truths(0) = s.truths;
    *path_links(0) = s.links;
    load_ordered(p, s);
    GBg(0, 0);
    // Comes after the grid is restored because the path's mask is taken from it.
    save_path_candidates(0);
  }
  g_step_cur = g_step_top;
  g_nsteps = g_step_end;
}

// With g_nsteps 4, n = 2 loads step 2, while 4 or 9 both go to the newest grid at index 4.
void step_goto(int n) {
  if (n < 0) n = 0;
  if (n < g_nsteps) {
    g_step_top = n;
    step_load(0);
    return;
  }
  g_step_top = g_nsteps;
  // The newest grid is stored only by a push without advance, so it may be absent; step 0, the
  // start grid, then stands in.
  int from = held(g_nsteps) ? g_nsteps : 0;
  if (held(from)) {
    const StoredStep& s = g_steps[from];
    memcpy(g_can_state, s.states, sizeof s.states);
    LogicPath& p = make_path0_only();
    set_bits_clear(*path_truths(0));
    set_bits_clear(*path_links(0));
    p.ntruths = p.nlinks = 0;
    load_ordered(p, s);
  }
  memset(&g_step_record, 0, sizeof g_step_record);
  g_step_cur = g_step_top;
  g_nsteps = g_step_end;
  solver_write_solution_list(1, 0);
}

void step_back() {
  if (!g_solver_open || g_step_top == 0) return;
  // The newest grid may exist only in g_can_state. Storing it without advance lets step_forward
  // return to it, and leaves the top in place for the step back.
  if (g_step_top == g_step_end) step_push(0);
  step_load(1);
}

// Stores nothing first: grid changes made while standing at an older step are lost when the next
// held step loads.
void step_forward() {
  if (!g_solver_open || g_step_top == g_step_end) return;
  g_step_top++;
  step_load(0);
}

// n = 3 clears the marks of steps 4 to 255 and keeps step 3 loadable; n = 0 clears step 0 as well.
void step_set_index(int n) {
  if (n < 0) n = 0;
  if (n > MAX_STEPS) n = MAX_STEPS;
  g_step_top = g_step_end = g_step_cur = g_nsteps = n;
  // Step n itself keeps its grid: a solve cut there starts from it.
  for (int i = n == 0 ? 0 : n + 1; i < MAX_STEPS; i++) g_step_held[i] = false;
}

// Changes the stored flags alone; the kind in the step's record was fixed when it was filled.
void step_set_status(u32 flags) {
  if (g_solver_open && g_step_top >= 0 && g_step_top < MAX_STEPS) g_steps[g_step_top].flags = flags;
}

void step_keep_bitmaps() {
  if (g_step_top < 0 || g_step_top >= MAX_STEPS) return;
  g_kept_truths = g_steps[g_step_top].truths;
  g_kept_links = g_steps[g_step_top].links;
  // The same pair again as plain bytes, truths first and links behind them, the layout of a path's
  // pair in the edit buffer.
  memcpy(g_kept_set_bits, &g_kept_truths, SET_BITSET_BYTES);
  memcpy(g_kept_set_bits + SET_BITSET_BYTES, &g_kept_links, SET_BITSET_BYTES);
}

int same_as_kept_bitmaps(int n) { return same_bits(n, g_kept_truths, g_kept_links); }

int step_same_bitmaps(int n) {
  if (g_step_cur < 0 || g_step_cur >= MAX_STEPS) return 0;
  return same_bits(n, g_steps[g_step_cur].truths, g_steps[g_step_cur].links);
}

int step_held(int i) { return held(i) ? 1 : 0; }

int step_kind(int i) { return held(i) ? g_steps[i].record.kind : 0; }

StepRecord* step_record(int i) {
  // One shared record for all empty steps. It is zeroed on each use because the caller gets a
  // writable pointer, so what a caller writes there does not last.
  static StepRecord empty;
  if (i < 0 || i > g_nsteps || i >= MAX_STEPS) return nullptr;
  if (held(i)) return &g_steps[i].record;
  memset(&empty, 0, sizeof empty);
  return &empty;
}

// Kind, size and the counts of path p and the model; the texts are left to the callers.
static void fill_counts(LogicPath& p, int path) {
  StepRecord& r = g_step_record;
  r.kind = 0;
  // Changes the path's own size too, and must come before the size is copied to the record: a
  // singles step is then named "path[1] ...". If both flags are set, the solution's 0 wins.
  if (p.flags & PATH_SINGLES_STEP) {
    r.kind |= STEP_KIND_SINGLES;
    p.ntruths = p.nordered = 1;
  }
  if (p.flags & PATH_SOLUTION_STEP) {
    r.kind |= STEP_KIND_SOLUTION;
    p.ntruths = p.nordered = 0;
  }
  r.nused_links = (u16)p.nused_links;
  r.ntruths = (u16)p.ntruths;
  r.state = (u16)method_state(p.method_id);
  r.path = (u16)path;
  r.search_kind = (u8)p.search_kind;
  r.npaths = (u16)g_npaths;
  r.nplaced = (u16)g_nplaced;
  r.nnodes = (u16)g_inode;
  r.nperms = (u32)g_nperms_found;
}

// The result marks from the elimination and assignment lists: 1 per elimination, 4 per
// assignment.
static void marks_from_lists() {
  memset(g_result_mark, 0, sizeof g_result_mark);
  int ne = g_nelims < ELIM_LIST_SIZE ? g_nelims : ELIM_LIST_SIZE;
  int na = g_nassigns < ASSIGN_LIST_SIZE ? g_nassigns : ASSIGN_LIST_SIZE;
  for (int i = 0; i < ne; i++)
    if (g_elim_list[i] >= 0 && g_elim_list[i] < NCANDS) g_result_mark[g_elim_list[i]] |= 1;
  for (int i = 0; i < na; i++)
    if (g_assign_list[i] >= 0 && g_assign_list[i] < NCANDS) g_result_mark[g_assign_list[i]] |= 4;
}

static void compact_result_text(char* dest, int size, bool from_lists) {
  // Rebuilding overwrites g_result_mark; otherwise the marks of the latest evaluation are printed
  // as they are.
  if (from_lists) marks_from_lists();
  char text[1024];
  format_compact_candidates(g_result_mark, text, sizeof text, COMPACT_ELIMS | COMPACT_ASSIGNS);
  text[COMPACT_RECORD_CHARS] = 0;
  copy_text(dest, size, text);
}

void fill_step_result(int path, int step) {
  if (path < 0 || path >= MAX_PATH) return;
  LogicPath& p = g_paths[path];
  fill_counts(p, path);
  StepRecord& r = g_step_record;
  r.step = (u16)step;
  write_step_name(r.name, sizeof r.name, r.ntruths, g_class_name);
  copy_text(r.text, sizeof r.text, g_path_text);
  // prepare_step_path clears PATH_HAS_ELIMS for engine 1, so that an ordered path of that engine
  // reports its target from the lists instead of older marks.
  bool from_lists = (p.flags & PATH_ORDERED) && !(p.flags & PATH_HAS_ELIMS);
  compact_result_text(r.elims, sizeof r.elims, from_lists);
}

int record_step(const char* name, u32 flags, int refresh) {
  if (name) copy_text(g_class_name, CLASS_NAME_LEN, name);
  // The flags go to path 0 but the record is filled from g_cur_path, so a caller that passes flags
  // needs path 0 to be current.
  g_paths[0].flags |= flags;
  step_set_index(g_step_cur);
  fill_step_result(g_cur_path, g_step_cur);
  // Must precede the resets below, since the push reads the current path, its set bits and the
  // grid.
  int stored = step_push(1);
  clear_accumulated_marks();
  g_nassigns = g_nelims = g_npaths = 0;
  new_path(1);
  if (!refresh) {
    solver_write_solution_list(3, 0);
  } else {
    solver_write_solution_list(7, 0);
    // Stores the grid after the recorded step without advancing, which gives step_goto and
    // step_forward a newest step to load.
    step_push(0);
  }
  return stored < 0 ? 0 : 1;
}

void record_step_from_path(int use_accumulated) {
  step_set_index(g_step_cur);
  int path = g_cur_path;
  if (path < 0 || path >= MAX_PATH) return;
  LogicPath& p = g_paths[path];
  fill_counts(p, path);
  StepRecord& r = g_step_record;
  // Later paths kept no text, so their records show asterisks.
  if (path < MAX_NAMED_STEPS) {
    write_step_name(r.name, sizeof r.name, r.ntruths, g_path_names[path]);
    copy_text(r.text, sizeof r.text, g_path_texts[path]);
    copy_text(r.elims, sizeof r.elims, g_path_elim_texts[path]);
  } else {
    snprintf(r.name, sizeof r.name, "%s[%d] *** ", kind_name(), r.ntruths);
    copy_text(r.text, sizeof r.text, " *** ");
    copy_text(r.elims, sizeof r.elims, " *** ");
  }
  // Pushed before the marks are applied, because a step holds the grid from before it. With the
  // solver window closed nothing is stored, yet the marks still change the grid.
  step_push(1);
  const u8* marks = use_accumulated ? g_mark_acc : g_result_mark;
  for (int c = 0; c < NCANDS; c++) {
    if (!(g_can_state[c] & CAN_OPEN)) continue;
    // Elimination is tested first, so a candidate marked 5, both eliminated and assigned, is
    // removed.
    if (marks[c] & 0x03) g_can_state[c] = 0;
    else if (marks[c] & 0x04) g_can_state[c] = CAN_TRUE;
  }
  clear_accumulated_marks();
  g_nassigns = g_nelims = g_npaths = 0;
  new_path(1);
}

void set_step_record_name(const char* name) { copy_text(g_step_record.name, sizeof g_step_record.name, name); }
