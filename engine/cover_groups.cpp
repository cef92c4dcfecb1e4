#include "engine/cover_groups.h"

#include <cstring>

#include "engine/bits.h"
#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/logic_editing.h"
#include "engine/logic_eval.h"
#include "engine/requests.h"
#include "engine/window_ops.h"
#include "engine/window_words.h"
#include "solver/undo_history.h"

i16 g_cover_sets[MAX_COVER_SETS];
int g_ncover_sets;
CoverGroupMask g_cover_groups[COVER_GROUP_ROOM];
int g_ngroups;
int g_new_groups;
int g_best_group;
int g_groups_wide;
int g_cover_group;

// The search renumbers the nodes of g_perm_mask densely, so a small logic's candidates fit in one
// or two words however far apart their node numbers lie.
constexpr int CAND_WORDS = (MAX_NODES + 63) / 64;   // 320 nodes
constexpr int CHOSEN_WORDS = WIDE_COVER_SETS / 64;  // chosen-set mask of a search
// Entries of the search stack. Expanding a state at level L pushes at most the n - L sets not yet
// chosen, and the stack holds one run of siblings per level: 128 + 127 + ... + 1 entries at most.
constexpr int COVER_STACK = WIDE_COVER_SETS * (WIDE_COVER_SETS + 1) / 2;
constexpr int SEARCH_OVER = -2;   // cover_search: step limit passed

struct CoverCands {
  u64 w[CAND_WORDS];
};

struct SearchEntry {
  u64 chosen[CHOSEN_WORDS];   // sets chosen before this entry's own
  CoverCands covered;         // candidates those sets hold
  i16 level;                  // index of this entry's set among the chosen
  i16 pos;                    // its list position
};

static CoverCands s_set_cands[WIDE_COVER_SETS];   // per list position, within g_perm_mask
static CoverCands s_all;                          // the whole of g_perm_mask
static int s_words;                               // words of a CoverCands in use
static SearchEntry s_stack[COVER_STACK];

static bool is_set_id(int s) { return s >= 0 && s < NSETS; }

static bool group_has(const CoverGroupMask& g, int pos) { return g.w[pos >> 6] >> (pos & 63) & 1; }

// Restricts each listed set to g_perm_mask in the dense numbering. False when some candidate of
// the mask lies in none of the sets: then no choice of them covers it.
static bool prepare_search(const i16* sets, int n) {
  static i16 dense[MAX_NODES];
  int m = 0;
  for (int node = 0; node < MAX_NODES; node++) dense[node] = bit_test(g_perm_mask, node) ? (i16)m++ : -1;
  s_words = m == 0 ? 1 : (m + 63) / 64;
  memset(&s_all, 0, sizeof s_all);
  for (int i = 0; i < m; i++) s_all.w[i >> 6] |= 1ull << (i & 63);
  CoverCands reach{};
  for (int p = 0; p < n; p++) {
    CoverCands& c = s_set_cands[p];
    memset(&c, 0, sizeof c);
    if (!is_set_id(sets[p])) continue;
    const NodeBitset& bits = g_set_bits[sets[p]];
    for (int w = 0; w < NODE_WORDS; w++) {
      for (u32 word = bits.w[w]; word; word = clear_low_bit(word)) {
        int d = dense[w * 32 + lowest_bit_index(word)];
        if (d >= 0) c.w[d >> 6] |= 1ull << (d & 63);
      }
    }
    for (int w = 0; w < s_words; w++) reach.w[w] |= c.w[w];
  }
  for (int w = 0; w < s_words; w++)
    if (reach.w[w] != s_all.w[w]) return false;
  return true;
}

static bool chosen_has(const u64* chosen, int pos) { return chosen[pos >> 6] >> (pos & 63) & 1; }

// Classes of the candidates still to cover, over the sets not chosen (X = covered): once, held
// by at least one of them; exactly once; twice (exactly two); more (three or more). Returns the
// class to branch on: exactly once when it has candidates, else twice, else more; false when
// nothing is left to cover.
static bool cover_multiplicity(const u64* chosen, const CoverCands& covered, int n,
                               CoverCands& target) {
  CoverCands once{}, twice{}, more{};
  for (int p = 0; p < n; p++) {
    if (chosen_has(chosen, p)) continue;
    for (int w = 0; w < s_words; w++) {
      u64 c = s_set_cands[p].w[w];
      more.w[w] |= c & twice.w[w];
      twice.w[w] |= c & once.w[w];
      once.w[w] |= c;
    }
  }
  u64 any_once = 0, any_exact = 0, any_twice = 0;
  CoverCands exact{};
  for (int w = 0; w < s_words; w++) {
    once.w[w] &= ~covered.w[w];
    exact.w[w] = once.w[w] & ~twice.w[w];
    twice.w[w] &= ~more.w[w] & ~covered.w[w];
    more.w[w] &= ~covered.w[w];
    any_once |= once.w[w];
    any_exact |= exact.w[w];
    any_twice |= twice.w[w];
  }
  if (!any_once) return false;
  target = any_exact ? exact : any_twice ? twice : more;
  return true;
}

// Pushes every unchosen set that holds the candidates finally left in the target: scanning in
// list order, a set that meets the target is pushed and narrows it, so the sets pushed last (and
// tried first) hold the fewest of the candidates.
static void expand_state(const u64* chosen, const CoverCands& covered, int level, int n, int& sp,
                         int& steps) {
  CoverCands target;
  if (!cover_multiplicity(chosen, covered, n, target)) return;
  for (int p = 0; p < n; p++) {
    if (chosen_has(chosen, p)) continue;
    u64 meet = 0;
    for (int w = 0; w < s_words; w++) meet |= s_set_cands[p].w[w] & target.w[w];
    if (!meet) continue;
    if (sp >= COVER_STACK) return;   // cannot happen within the bound above
    SearchEntry& e = s_stack[sp++];
    memcpy(e.chosen, chosen, sizeof e.chosen);
    e.covered = covered;
    e.level = (i16)(level + 1);
    e.pos = (i16)p;
    steps++;
    for (int w = 0; w < s_words; w++) target.w[w] &= s_set_cands[p].w[w];
  }
}

static bool group_listed(const CoverGroupMask* table, const u64* chosen, int count) {
  for (int i = 0; i < count; i++) {
    const CoverGroupMask& g = table[i];
    if (g.w[0] == chosen[0] && g.w[1] == chosen[1] && g.w[2] == 0 && g.w[3] == 0) return true;
  }
  return false;
}

// The search shared by PBC and PBC4 over n <= WIDE_COVER_SETS sets, storing its groups into
// table behind the held ones, at most up to index last. Returns the size of the smallest group
// stored, NO_COVER_GROUP, -1 on a stop request or SEARCH_OVER.
static int cover_search(const i16* sets, int n, int max_sets, int max_new, int step_limit,
                        CoverGroupMask* table, int held, int last) {
  g_new_groups = 0;
  if (n < 0 || !sets) n = 0;
  if (!prepare_search(sets, n)) return NO_COVER_GROUP;
  int sp = 0, steps = 0, smallest = MAX_COVER_GROUPS - 1;
  u64 chosen[CHOSEN_WORDS] = {};
  CoverCands covered{};
  expand_state(chosen, covered, -1, n, sp, steps);
  while (sp > 0 && steps <= step_limit) {
    if (g_stop) return -1;
    const SearchEntry& e = s_stack[--sp];
    if (e.level >= max_sets) continue;
    int level = e.level, pos = e.pos;
    memcpy(chosen, e.chosen, sizeof chosen);
    chosen[pos >> 6] |= 1ull << (pos & 63);
    u64 open = 0;
    for (int w = 0; w < s_words; w++) {
      covered.w[w] = e.covered.w[w] | s_set_cands[pos].w[w];
      open |= covered.w[w] ^ s_all.w[w];
    }
    if (open) {
      expand_state(chosen, covered, level, n, sp, steps);
      continue;
    }
    int index = held + g_new_groups;
    if (index < 0 || index > last) break;   // a table filled before the run
    if (group_listed(table, chosen, index)) continue;
    CoverGroupMask& g = table[index];
    memset(&g, 0, sizeof g);
    g.w[0] = chosen[0];
    g.w[1] = chosen[1];
    if (level < smallest) {
      smallest = level;
      g_best_group = index;
    }
    g_new_groups++;
    if (index >= last || g_new_groups >= max_new) break;
  }
  if (steps > step_limit) return SEARCH_OVER;
  return smallest + 1;
}

// PBC (narrow) or PBC4 (wide) into the given table.
static int search_groups(const i16* sets, int n, int max_sets, int max_new, bool wide,
                         CoverGroupMask* table, int held, int last) {
  if (n > (wide ? WIDE_COVER_SETS : NARROW_COVER_SETS)) {
    if (wide) log_message("PBC4 > 128\n", 4);
    else log_message("PBC > 64\n", 3);
    g_new_groups = 0;
    return NO_COVER_GROUP;
  }
  int r = cover_search(sets, n, max_sets, max_new, wide ? PBC4_STEP_LIMIT : PBC_STEP_LIMIT, table,
                       held, last);
  if (r != SEARCH_OVER) return r;
  if (wide) log_message("PBC4:limit\n", 4);
  else log_message("PBC over\n", 1);
  return -1;
}

int PBC(const i16* sets, int n, int max_sets, int max_new) {
  return search_groups(sets, n, max_sets, max_new, false, g_cover_groups, g_ngroups, MAX_COVER_GROUPS);
}

int PBC4(const i16* sets, int n, int max_sets, int max_new) {
  return search_groups(sets, n, max_sets, max_new, true, g_cover_groups, g_ngroups, MAX_COVER_GROUPS);
}

int GBc(int path, int options, int lo, int hi) {
  if (path < 0 || path >= g_npaths || path >= MAX_PATH) return 0;
  const LogicPath& p = g_paths[path];
  int nt = p.ntruths < 0 ? 0 : p.ntruths, nl = p.nlinks < 0 ? 0 : p.nlinks;
  if (nt > MAX_COVER_SETS) {
    log_message("GBc:sets>max sets\n", 3);
    nt = MAX_COVER_SETS;
  }
  if (nl > MAX_COVER_SETS) {
    log_message("GBc:lets>max lets\n", 3);
    nl = MAX_COVER_SETS;
  }
  const i16* tl = path_truth_list(path);
  const i16* ll = path_link_list(path);
  memset(&g_perm_mask, 0, sizeof g_perm_mask);
  for (int i = 0; i < nt; i++) {
    if (!is_set_id(tl[i])) continue;
    for (int w = 0; w < NODE_WORDS; w++) g_perm_mask.w[w] |= g_set_bits[tl[i]].w[w];
  }
  g_ncover_sets = 0;
  for (int i = 0; i < nl; i++) {
    int s = ll[i];
    if ((options & 1) && !(is_set_id(s) && (g_set_flags[s] & SETF_LINK_USED))) continue;
    g_cover_sets[g_ncover_sets++] = (i16)s;
  }
  g_ngroups = 0;
  g_groups_wide = g_ncover_sets >= NARROW_COVER_SETS;
  g_cover_group = 0;
  bool first_only = hi < 0;
  if (first_only) hi = 2;
  for (int size = lo; size <= hi; size++) {
    if (search_groups(g_cover_sets, g_ncover_sets, nt + size, MAX_COVER_GROUPS + 1,
                      g_ncover_sets >= NARROW_COVER_SETS, g_cover_groups, g_ngroups, MAX_COVER_GROUPS) == -1)
      return g_ngroups;
    g_ngroups += g_new_groups;
    if (g_ngroups > MAX_COVER_GROUPS) break;
    if (first_only && g_new_groups > 0) break;
  }
  g_cover_group = g_ngroups;
  // The entry behind the groups: the fill group of every listed link, or nothing.
  CoverGroupMask& fill = g_cover_groups[g_ngroups];
  memset(&fill, 0, sizeof fill);
  if (options & 2)
    for (int i = 0; i < g_ncover_sets; i++) fill.w[i >> 6] |= 1ull << (i & 63);
  return g_ngroups;
}

int find_cover_groups_by_size(int path, const NodeBitset& cands, const i16* sets, int n, int lo,
                              int hi) {
  g_perm_mask = cands;
  if (path < 0 || path >= MAX_PATH) return 0;
  // The count runs in a table of its own: the listing that the cover view shows and applies
  // stays as it was listed, whichever logic a picture classifies meanwhile.
  static CoverGroupMask own[2];
  int listing_new = g_new_groups, listing_best = g_best_group;
  int nt = g_paths[path].ntruths, found = 0;
  for (int size = lo; size <= hi && found == 0; size++) {
    int r = search_groups(sets, n, nt + size, 1, n >= NARROW_COVER_SETS, own, 0, 1);
    if (r == -1) found = -1;
    else if (g_new_groups > 0) found = nt + size;
  }
  g_new_groups = listing_new;
  g_best_group = listing_best;
  return found;
}

// A table index that a listing may show: the groups and the entry behind them.
static bool shown_group(int k) { return k >= 0 && k <= g_ngroups && k < COVER_GROUP_ROOM; }

void select_cover_group(int k) {
  if (!shown_group(k)) return;
  const CoverGroupMask& g = g_cover_groups[k];
  for (int i = 0; i < g_ncover_sets; i++) {
    int s = g_cover_sets[i];
    if (!is_set_id(s)) continue;
    if (group_has(g, i)) g_set_flags[s] |= SETF_LINK_USED;
    else g_set_flags[s] &= (u16)~SETF_LINK_USED;
  }
}

int use_cover_group(int path, int k) {
  if (path < 0 || path >= MAX_PATH || !shown_group(k)) return 1;
  g_truth_bits = path_truths(path);   // the group replaces this path's own links
  g_link_bits = path_links(path);
  clear_current_sets(2);
  LogicPath& p = g_paths[path];
  i16* ll = path_link_list(path);
  int kept = 0;
  if (g_ngroups == 0) {
    log_message("Using fill sets\n", 4);
    int n = p.nlinks < 0 ? 0 : p.nlinks > MAX_SET_LIST ? MAX_SET_LIST : p.nlinks;
    for (int i = 0; i < n; i++) {
      int s = ll[i];
      if (!is_set_id(s) || !(g_set_flags[s] & SETF_LINK_USED)) continue;
      ll[kept++] = (i16)s;
      set_bit_set(*g_link_bits, s);
    }
  } else {
    const CoverGroupMask& g = g_cover_groups[k];
    for (int i = 0; i < g_ncover_sets; i++) {
      int s = g_cover_sets[i];
      if (!is_set_id(s)) continue;
      if (group_has(g, i)) {
        g_set_flags[s] |= SETF_LINK_USED;
        set_bit_set(*g_link_bits, s);
        ll[kept++] = (i16)s;
      } else {
        g_set_flags[s] &= (u16)~SETF_LINK_USED;
      }
    }
  }
  p.nlinks = (i16)kept;
  return 1;
}

int apply_cover_groups(int path, int k) {
  int pending = g_pending_cmd;
  if (path >= 0 && path < g_npaths && shown_group(k)) {
    if ((pending & PENDING_APPLY_COVER_GROUP) ||
        ((pending & PENDING_APPLY_COVER_GROUPS) && g_ngroups == 0)) {
      history_save(1, 1);
      use_cover_group(path, k);
    } else if ((pending & PENDING_APPLY_COVER_GROUPS) && g_cover_group != 0) {
      SetBitset truths = *path_truths(path);
      i16 ntruths = g_paths[path].ntruths;
      int last = g_cover_group < g_ngroups ? g_cover_group : g_ngroups;
      for (int g = 0; g <= last; g++) {
        if (!new_path(0)) break;
        use_cover_group(g_cur_path, g);
        *path_truths(g_cur_path) = truths;
        g_paths[g_cur_path].ntruths = ntruths;
      }
    }
    // A puzzle saved from here on stores the logic as it now stands, even before it is drawn.
    working_sets_from_path(g_cur_path);
  }
  g_logic_mode = (g_logic_mode & ~(LM_COVER_VIEW | LM_CAND_EDIT)) | LM_SET_EDIT;
  update_panel_cursor(0);
  return 1;
}
