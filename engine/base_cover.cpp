#include "engine/base_cover.h"

#include <cstring>

#include "engine/assumptions.h"
#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/link_drop_check.h"
#include "engine/logic_eval.h"
#include "engine/requests.h"
#include "engine/search_diagram.h"
#include "engine/window_words.h"
#include "files/settings.h"
#include "render/view_loop.h"

LogicPath* g_ana_path;
i16* g_ana_truths;
i16* g_ana_links;
int g_set_stamp[NSETS];
i16 g_eval_list[EVAL_LIST_SIZE];
int g_eval_count;
int g_links_tested;

static int g_ana_index = -1;   // slot of g_ana_path

// ---- the result as one evaluation left it, to be put back whole ----

struct ResultCopy {
  u8 marks[NCANDS];
  i16 elims[ELIM_LIST_SIZE];
  i16 assigns[ASSIGN_LIST_SIZE];
  int nelims, nassigns, valid;
  NodeBitset elim_nodes;   // set 325
};

static void save_result(ResultCopy& r) {
  memcpy(r.marks, g_result_mark, sizeof r.marks);
  memcpy(r.elims, g_elim_list, sizeof r.elims);
  memcpy(r.assigns, g_assign_list, sizeof r.assigns);
  r.nelims = g_nelims;
  r.nassigns = g_nassigns;
  r.valid = g_result_valid;
  r.elim_nodes = g_set_bits[VSET_ELIMS];
}

static void restore_result(const ResultCopy& r) {
  memcpy(g_result_mark, r.marks, sizeof r.marks);
  memcpy(g_elim_list, r.elims, sizeof r.elims);
  memcpy(g_assign_list, r.assigns, sizeof r.assigns);
  g_nelims = r.nelims;
  g_nassigns = r.nassigns;
  g_result_valid = r.valid;
  g_set_bits[VSET_ELIMS] = r.elim_nodes;
  g_set_rec[VSET_ELIMS].nopen = (i16)r.nelims;
}

// Nothing found: the counts and set 325 are emptied.
static void empty_result() {
  g_nelims = g_nassigns = 0;
  memset(&g_set_bits[VSET_ELIMS], 0, sizeof(NodeBitset));
  g_set_rec[VSET_ELIMS].nopen = 0;
}

// ---- small helpers ----

static inline int node_limit() { return g_inode < MAX_NODES ? g_inode : MAX_NODES; }

static inline void stamp_node(int n, int s) { g_can_node[g_node_to_can[n]].visit = s; }
static inline bool node_stamped(int n, int s) { return g_can_node[g_node_to_can[n]].visit == s; }

#define FOR_EACH_NODE(n, bits) \
  for (int n = first_bit(bits); n >= 0 && n < node_limit(); n = next_bit_from(bits, n + 1))

static int stamped_count(int set, int s) {
  int k = 0;
  FOR_EACH_NODE(n, g_set_bits[set]) if (node_stamped(n, s)) k++;
  return k;
}

static bool has_open(int set) { return first_bit(g_set_bits[set]) >= 0 && first_bit(g_set_bits[set]) < node_limit(); }

static bool visualizer() { return g_options.main_flags & OPT_VISUALIZER; }

static int path_key(const LogicPath& p) { return p.nelims + 65536 * p.nassigns; }

static bool stopped() { return g_stop != 0; }

// A link joins the path: role, flag 0x8000, link bitset, list.
static void take_link(int set, int& nl) {
  g_set_role[set] = SR_LINK | SR_LINK_ROW;
  g_set_flags[set] |= SETF_LINK_USED;
  set_bit_set(*g_link_bits, set);
  if (nl < NSETS) g_ana_links[nl++] = (i16)set;
}

void select_path_lists(int path) {
  if (path < 0 || path >= MAX_PATH) return;
  g_ana_index = path;
  g_ana_path = &g_paths[path];
  g_ana_truths = path_truth_list(path);
  g_ana_links = path_link_list(path);
  g_cur_mask = g_ana_path->cand_mask;
}

static int ana_ntruths() {
  int n = g_ana_path->ntruths;
  return n < 0 ? 0 : (n > NSETS ? NSETS : n);
}
static int ana_nlinks() {
  int n = g_ana_path->nlinks;
  return n < 0 ? 0 : (n > NSETS ? NSETS : n);
}
static bool valid_set(int s) { return s >= 0 && s < NSETS; }

// Each truth with open candidates gets the set stamp s, its open candidates the node stamp s.
static void stamp_truths(int s) {
  for (int i = 0, nt = ana_ntruths(); i < nt; i++) {
    int t = g_ana_truths[i];
    if (!valid_set(t) || !has_open(t)) continue;
    g_set_stamp[t] = s;
    FOR_EACH_NODE(n, g_set_bits[t]) stamp_node(n, s);
  }
}

// ---- links ----

// Makes every truth a truth and links each set, not a truth, that holds one of their candidates
// and, when min_stamped > 0, at least that many candidates stamped s.
static void link_truth_neighbours(int s, int min_stamped) {
  int nl = 0;
  for (int i = 0, nt = ana_ntruths(); i < nt; i++) {
    int t = g_ana_truths[i];
    if (!valid_set(t)) continue;
    g_set_role[t] = SR_TRUTH;
    FOR_EACH_NODE(n, g_set_bits[t]) {
      const CandidateNode& nd = g_can_node[g_node_to_can[n]];
      for (int k = 0; k < 4; k++) {
        int set = nd.set[k];
        if (g_set_stamp[set] == s || (g_set_role[set] & SR_LINK)) continue;
        if (min_stamped == 0 || stamped_count(set, s) >= min_stamped) take_link(set, nl);
      }
    }
  }
  g_ana_path->nlinks = (i16)nl;
}

void add_links_multi_cover() {
  if (!g_ana_path) return;
  int s = g_visit_stamp;
  stamp_truths(s);
  if (g_nelims || g_nassigns) {
    for (int i = 0; i < g_nelims && i < ELIM_LIST_SIZE; i++) g_can_node[g_elim_list[i]].visit = s;
    for (int i = 0; i < g_nassigns && i < ASSIGN_LIST_SIZE; i++) g_can_node[g_assign_list[i]].visit = s;
  }
  link_truth_neighbours(s, 2);
}

int auto_links(int mode) {
  if (!g_ana_path) return 1;
  int s = g_visit_stamp;
  if (mode == 1) {
    link_truth_neighbours(s, 0);
  } else if (mode == 2) {
    for (int i = 0, nl = ana_nlinks(); i < nl; i++) {
      int l = g_ana_links[i];
      if (!valid_set(l)) continue;
      if (stamped_count(l, s) >= 2) {
        g_set_role[l] = SR_LINK | SR_LINK_ROW;
        g_set_flags[l] |= SETF_LINK_USED;
      } else {
        g_set_role[l] = 0;
        g_set_flags[l] &= (u16)~SETF_LINK_USED;
      }
    }
  }
  return 1;
}

// Rebuilds the path's link list from its roles: a link row is kept (flag, bitset, list), every
// other listed link loses its flag and its bit.
static void keep_link_rows() {
  int nl = 0;
  for (int i = 0, n = ana_nlinks(); i < n; i++) {
    int l = g_ana_links[i];
    if (!valid_set(l)) continue;
    if (g_set_role[l] & SR_LINK_ROW) {
      g_set_flags[l] |= SETF_LINK_USED;
      set_bit_set(*g_link_bits, l);
      g_ana_links[nl++] = (i16)l;
    } else {
      g_set_flags[l] &= (u16)~SETF_LINK_USED;
      set_bit_clear(*g_link_bits, l);
    }
  }
  g_ana_path->nlinks = (i16)nl;
}

// ---- reductions ----

static void add_to_eval_list(int set) {
  if (g_eval_count < EVAL_LIST_SIZE) g_eval_list[g_eval_count++] = (i16)set;
}

// Puts the recorded result back after a last test that changed it.
static void put_back(const ResultCopy& recorded, int key) {
  restore_result(recorded);
  g_ana_path->nelims = (i16)(key % 65536);
  g_ana_path->nassigns = (i16)(key / 65536);
}

int find_redundant_truths(int path) {
  if (path < 0 || path >= MAX_PATH) return NONE_FOUND;
  select_path_lists(path);
  LogicPath& p = *g_ana_path;
  int nt = ana_ntruths();
  g_eval_count = 0;
  for (int i = 0; i < nt; i++) add_to_eval_list(g_ana_truths[i]);
  int ntested = g_eval_count;
  for (int i = 0, nl = ana_nlinks(); i < nl; i++)
    if (valid_set(g_ana_links[i]) && (g_set_role[g_ana_links[i]] & SR_LINK_ROW)) add_to_eval_list(g_ana_links[i]);
  int r = dlx_eval_assumption(path, g_eval_list, g_eval_count, EVA_RECORD);
  if (r == NONE_FOUND || stopped()) return r;
  int key = path_key(p);
  if (key == 0) return r;
  static ResultCopy recorded;
  save_result(recorded);
  if (visualizer()) start_progress_bar(2, ntested);
  int count = 0;
  bool last_same = true;
  for (int i = 0; i < ntested; i++) {
    int t = g_eval_list[i];
    if (!valid_set(t)) continue;
    g_set_role[t] = (u8)((g_set_role[t] | 0x1a) & ~SR_TRUTH);
    int r2 = dlx_eval_assumption(path, g_eval_list, g_eval_count, EVA_CHECK);
    if (r2 == NONE_FOUND || stopped()) {
      stop_progress_bar();
      return NONE_FOUND;
    }
    last_same = !(r2 & EV_VIOLATED) && path_key(p) == key;
    if (visualizer()) show_set_list_and_wait(g_set_role, i, t, 2);
    if (last_same) count++;
    else g_set_role[t] = (u8)((g_set_role[t] & ~(SR_LINK | SR_LINK_ROW)) | SR_TRUTH);
  }
  if (!last_same) put_back(recorded, key);
  if (count) {
    int ntr = 0, nlk = 0;
    for (int i = 0; i < g_eval_count; i++) {
      int s = g_eval_list[i];
      if (!valid_set(s)) continue;
      if (g_set_role[s] & SR_TRUTH) g_ana_truths[ntr++] = (i16)s;
      else g_ana_links[nlk++] = (i16)s;
    }
    p.ntruths = (i16)ntr;
    p.nlinks = (i16)nlk;
  }
  stop_progress_bar();
  return count;
}

int find_needed_links(int path) {
  if (path < 0 || path >= MAX_PATH) return NONE_FOUND;
  select_path_lists(path);
  LogicPath& p = *g_ana_path;
  g_eval_count = 0;
  for (int i = 0, nl = ana_nlinks(); i < nl; i++)
    if (valid_set(g_ana_links[i]) && (g_set_role[g_ana_links[i]] & SR_LINK_ROW)) add_to_eval_list(g_ana_links[i]);
  g_links_tested = g_eval_count;
  int nt = ana_ntruths();
  for (int i = 0; i < nt; i++) add_to_eval_list(g_ana_truths[i]);
  u64 eval_start = thread_cpu_ns();
  int r = dlx_eval_assumption(path, g_eval_list, g_eval_count, EVA_RECORD);
  u64 eval_end = thread_cpu_ns();
  // The single-perm checks spend little more processor time than the evaluations they spare: a
  // variant's evaluation is reckoned to take as long as the latest evaluation took (the whole
  // logic's, then the last variant's: leaving links out only adds perms); a check decided earns
  // that reckoning less its own time, and a check may run for one reckoning plus the credit,
  // halved for each check given up since one was last decided. The whole logic's evaluation
  // underrates a variant's (a link left out can multiply the perms), hence a start credit of
  // LINK_DROP_START_CREDIT of them. On a logic where the checks lose, the first that runs out
  // spends the credit and the later ones give up ever sooner: the evaluations decide alone.
  // All of it is timed on the thread's processor clock, which a wait for a processor does not
  // move, and read no more than needed (a system call): two reads time each evaluation, and the
  // credit is kept as the processor time at which it runs out, so that a check needs no reading
  // of its own start (credit = credit_end - its start).
  long long eval_ns = (long long)(eval_end - eval_start);
  long long credit_end = (long long)eval_end + LINK_DROP_START_CREDIT * eval_ns;
  int given_up = 0;
  if (r == NONE_FOUND || stopped()) return NONE_FOUND;
  int key = path_key(p);
  if (key == 0) return NONE_FOUND;
  static ResultCopy recorded;
  save_result(recorded);
  if (visualizer()) start_progress_bar(0, g_links_tested);
  int check = (p.flags & PATH_ORDERED) ? (EVA_CHECK | EVA_COVERED) : EVA_CHECK;
  int needed = 0;
  bool last_same = true;
  for (int i = 0; i < g_links_tested; i++) {
    int l = g_eval_list[i];
    g_set_role[l] = (u8)((g_set_role[l] | SR_TESTED | SR_LEFT_OUT) & ~SR_LINK_ROW);
    // The allowance from the check's start: with given_up 0 the start drops out of the deadline;
    // otherwise the check starts where the evaluation before it ended.
    long long allowed = (eval_ns + credit_end - (long long)eval_end) >> given_up;
    u64 deadline = eval_end + (allowed > 0 ? (u64)allowed : 0);
    int verdict = check_links_left_out(g_eval_list, g_eval_count, check, key, deadline);
    int r2 = 0;
    if (verdict == LINK_DROP_UNDECIDED) {
      eval_start = thread_cpu_ns();
      r2 = dlx_eval_assumption(path, g_eval_list, g_eval_count, check);
      eval_end = thread_cpu_ns();
      eval_ns = (long long)(eval_end - eval_start);
      credit_end += eval_ns;  // the evaluation's time is not the checks'
      if (given_up < 62) given_up++;
    } else {
      credit_end += eval_ns;
      given_up = 0;
    }
    if (r2 == NONE_FOUND || stopped()) {
      stop_progress_bar();
      return NONE_FOUND;
    }
    if (verdict == LINK_DROP_UNDECIDED) last_same = !(r2 & EV_VIOLATED) && !(r2 & EV_UNCOVERED) && path_key(p) == key;
    else last_same = verdict == LINK_DROP_SAME;
    if (visualizer()) show_set_list_and_wait(g_set_role, i, l, 3);
    if (!last_same) {
      g_set_role[l] = (u8)((g_set_role[l] & ~SR_LEFT_OUT) | SR_LINK_ROW);
      needed++;
    }
  }
  p.nused_links = (i16)needed;
  int result = needed - p.ntruths;
  // The result the tests leave is the recorded one: put back whatever an evaluated test changed.
  put_back(recorded, key);
  stop_progress_bar();
  return result;
}

// ---- the analyses ----

int analyse_base_sets(int path, int with_assumptions) {
  if (path < 0 || path >= MAX_PATH) return NONE_FOUND;
  int saved_assume_flags = g_assume_flags;
  if (!with_assumptions) g_assume_flags = 0;
  select_path_lists(path);
  LogicPath& p = *g_ana_path;
  if (p.ntruths <= 0) {
    g_assume_flags = saved_assume_flags;
    return NONE_FOUND;
  }
  int s = ++g_visit_stamp;
  static ResultCopy entry;
  save_result(entry);
  bool fallback = p.ntruths > LARGE_LOGIC_TRUTHS && (p.flags & PATH_ORDERED);
  int r = 0;
  if (!fallback) {
    stamp_truths(s);
    g_nelims = g_nassigns = 0;
    memset(g_set_role, 0, sizeof g_set_role);
    auto_links(1);
    g_eval_count = 0;
    for (int i = 0, nt = ana_ntruths(); i < nt; i++) add_to_eval_list(g_ana_truths[i]);
    for (int i = 0, nl = ana_nlinks(); i < nl; i++) add_to_eval_list(g_ana_links[i]);
    r = dlx_eval_assumption(path, g_eval_list, g_eval_count, EVF_VERY_BIG);
    fallback = g_toobig_perms > VERY_BIG_PERMS;
  }
  if (fallback) {
    memset(g_set_role, 0, sizeof g_set_role);
    add_links_multi_cover();
    restore_result(entry);
    g_assume_flags = saved_assume_flags;
    return 0;
  }
  bool failed = r == NONE_FOUND || stopped();
  if (!failed) {
    int found = 0;
    for (int n = 0, lim = node_limit(); n < lim; n++)
      if (g_result_mark[g_node_to_can[n]] & 0x07) {
        stamp_node(n, s);
        found++;
      }
    failed = found == 0;
  }
  if (!failed) {
    auto_links(2);
    r = find_needed_links(path);
    failed = r == NONE_FOUND || stopped();
  }
  if (failed) {
    empty_result();
    auto_links(2);
    g_assume_flags = saved_assume_flags;
    return NONE_FOUND;
  }
  keep_link_rows();
  p.flags |= PATH_EVALUATED;
  g_assume_flags = saved_assume_flags;
  return r;
}

int truths_from_candidates(int path) {
  if (path < 0 || path >= MAX_PATH) return 0;
  select_path_lists(path);
  LogicPath& p = *g_ana_path;
  clear_stop();
  g_nelims = g_nassigns = 0;
  int s = ++g_visit_stamp;
  memset(g_set_role, 0, sizeof g_set_role);
  int smallest = (g_logic_mode & LM_IGNORE_SINGLES) ? 2 : 1;
  int nt = 0, nl = 0;
  for (int set = 0; set < NCONSTRAINTS; set++) {
    g_set_flags[set] &= (u16)~SETF_LINK_USED;
    int open = 0, k = 0;
    FOR_EACH_NODE(n, g_set_bits[set]) {
      open++;
      int c = g_node_to_can[n];
      if (p.cand_mask[c >> 5] >> (c & 31) & 1) k++;
    }
    if (open == 0) continue;
    if (k == open && k >= smallest) {
      g_ana_truths[nt++] = (i16)set;
      g_set_role[set] = SR_TRUTH;
    } else if (k > 0 && k < open) {
      g_ana_links[nl++] = (i16)set;
      g_set_role[set] = SR_LINK | SR_LINK_ROW;
      g_set_flags[set] |= SETF_LINK_USED;
    }
  }
  p.ntruths = (i16)nt;
  p.nlinks = (i16)nl;
  if (nt == 0) {
    g_stop = 1;
    return 0;
  }
  for (int n = 0, lim = node_limit(); n < lim; n++) {
    int c = g_node_to_can[n];
    if (p.cand_mask[c >> 5] >> (c & 31) & 1) stamp_node(n, s);
  }
  g_eval_count = 0;
  for (int i = 0; i < nt; i++) add_to_eval_list(g_ana_truths[i]);
  for (int i = 0; i < nl; i++) add_to_eval_list(g_ana_links[i]);
  int r = dlx_eval_assumption(path, g_eval_list, g_eval_count, 0);
  bool done = r == NONE_FOUND || stopped();
  if (!done) {
    int found = 0;
    for (int n = 0, lim = node_limit(); n < lim; n++)
      if (g_result_mark[g_node_to_can[n]] & 0x07) {
        stamp_node(n, s);
        found++;
      }
    done = found == 0;
  }
  if (done) {
    g_nelims = g_nassigns = 0;
    auto_links(2);
  } else {
    auto_links(2);
    bool cut = find_needed_links(path) == NONE_FOUND || stopped();
    if (!cut && !(g_logic_mode & LM_STRONG_LINKS)) {
      int red = find_redundant_truths(path);
      cut = red == NONE_FOUND || stopped();
      if (!cut && red > 0) cut = find_needed_links(path) == NONE_FOUND || stopped();
    }
    if (!cut) keep_link_rows();
  }
  if (stopped()) {
    keep_link_rows();
    p.flags |= PATH_EVALUATED;
  }
  g_stop = 1;
  return 1;
}
