/*
 * Sets up the engine's global grid and logic paths for the tests, and turns what the engine leaves
 * in its globals into plain sets of candidate numbers to compare with the oracle's. The grid
 * loaders end in after_grid_change, which fills the cache behind open_members; oracle_logic and
 * random_logic work from that cache, so a grid has to be loaded first. A test then builds a path
 * with make_logic_path, evaluates it, and reads back lists, marks or perms before the next
 * evaluation. A candidate number is row * 81 + column * 9 + digit, counted from 0.
 */
#include "logic_test_support.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/assumptions.h"
#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/engine_loop.h"
#include "engine/logic_eval.h"
#include "engine/perm_ring.h"
#include "engine/requests.h"
#include "engine/set_notation.h"
#include "engine/window_words.h"
#include "render/logic_drawing.h"
#include "render/view_loop.h"
#include "support/engine_reset.h"

// Open members of every constraint set, taken once per grid.
static std::vector<int> g_open_cache[NCONSTRAINTS];

void refresh_open_members() {
  for (int s = 0; s < NCONSTRAINTS; s++) {
    g_open_cache[s].clear();
    for (int c : oracle_set_members(s))
      if (g_can_state[c] & CAN_OPEN) g_open_cache[s].push_back(c);
  }
}

// Runs last in the loaders because the cache copies g_can_state as it stands; a state changed
// later would not show in it.
static void after_grid_change() {
  refresh_open_members();
  rebuild_candidate_model();
  reset_edit_buffer();
  g_stop = 0;
}

void load_logic_grid(const std::string& puzzle) {
  reset_engine_state();
  load_puzzle_candidates(puzzle.c_str());
  after_grid_change();
}

void load_open_candidates(const std::vector<int>& open) {
  reset_engine_state();
  memset(g_can_state, 0, sizeof g_can_state);
  memset(g_digit_grid, 0, sizeof g_digit_grid);
  for (int c : open) g_can_state[c] = CAN_OPEN;
  after_grid_change();
}

void load_technique_grid(const std::string& givens, const std::string& deleted) {
  std::string puzzle;
  // Without the '+' marks the text has one character per cell, and placed digits load just as
  // givens do: "+5.3" becomes "5.3".
  for (char ch : givens)
    if (ch != '+') puzzle += ch;
  reset_engine_state();
  load_puzzle_candidates(puzzle.c_str());
  for (int c : parse_drc_list(deleted))
    if (g_can_state[c] & CAN_OPEN) g_can_state[c] = 0;
  after_grid_change();
}

std::vector<int> parse_set_names(const std::string& text) {
  std::vector<int> out;
  std::istringstream in(text);
  std::string word;
  while (in >> word) out.push_back(parse_set_name(word.c_str(), nullptr, '1'));
  return out;
}

std::set<int> parse_drc_list(const std::string& text) {
  std::set<int> out;
  std::istringstream in(text);
  std::string w;
  // Words of another length are passed over. "193" is digit 1 in row 9, column 3: 8 * 81 + 2 * 9 +
  // 0 = 666.
  while (in >> w)
    if (w.size() == 3) out.insert((w[1] - '1') * 81 + (w[2] - '1') * 9 + (w[0] - '1'));
  return out;
}

void view_picture(bool after_pass) {
  if (after_pass) {
    engine_pass(0);
    g_last_path_drawn = -1;
    g_logic_item = 0;
  }
  draw_logic(g_cur_path, 0);
  g_last_path_drawn = g_cur_path;
}

int make_logic_path(const std::vector<int>& truths, const std::vector<int>& links) {
  reset_edit_buffer();
  new_path(1);
  for (int s : links) set_bit_set(*g_link_bits, s);
  for (int s : truths) {
    set_bit_set(*g_truth_bits, s);
    // A set given in both lists ends as a truth only.
    set_bit_clear(*g_link_bits, s);
  }
  GBg(g_cur_path, SETF_LINK_USED);
  return g_cur_path;
}

// The truths and links must not overlap: a shared set would keep only the link role and be listed
// twice.
std::vector<short> role_list(const std::vector<int>& truths, const std::vector<int>& links) {
  memset(g_set_role, 0, sizeof g_set_role);
  std::vector<short> list;
  for (int s : truths) {
    g_set_role[s] = SR_TRUTH;
    list.push_back((short)s);
  }
  for (int s : links) {
    g_set_role[s] = SR_LINK | SR_LINK_ROW;
    list.push_back((short)s);
  }
  return list;
}

const std::vector<int>& open_members(int set_id) {
  static const std::vector<int> none;
  return set_id >= 0 && set_id < NCONSTRAINTS ? g_open_cache[set_id] : none;
}

OracleLogic oracle_logic(const std::vector<int>& truths, const std::vector<int>& links, bool strong_links) {
  OracleLogic L;
  std::set<int> base;
  for (int s : truths) {
    L.truths.push_back(open_members(s));
    for (int c : L.truths.back()) base.insert(c);
  }
  for (int s : links) {
    L.links.push_back(open_members(s));
    // An exact link must have all its open candidates within the truths, since one outside them
    // could fill the link instead. An empty link is never exact.
    bool inside = !L.links.back().empty();
    for (int c : L.links.back()) inside = inside && base.count(c);
    L.exact_link.push_back(strong_links && inside);
  }
  // Assumptions are read from the engine's node bits, so they have to be set before this call; a
  // candidate with no node in use is passed over.
  for (int c = 0; c < NCANDS; c++) {
    int n = g_can_to_node[c];
    if (n < 0 || n >= MAX_NODES || n >= g_inode) continue;
    if (bit_test(g_mark_on_bits, n)) L.assumed_true.insert(c);
    if (bit_test(g_mark_off_bits, n)) L.assumed_false.insert(c);
  }
  return L;
}

std::set<int> engine_eliminations() {
  std::set<int> out;
  for (int i = 0; i < g_nelims && i < ELIM_LIST_SIZE; i++) out.insert(g_elim_list[i]);
  return out;
}

std::set<int> engine_assignments() {
  std::set<int> out;
  for (int i = 0; i < g_nassigns && i < ASSIGN_LIST_SIZE; i++) out.insert(g_assign_list[i]);
  return out;
}

std::set<int> marked_eliminated() {
  std::set<int> out;
  for (int c = 0; c < NCANDS; c++)
    if (g_result_mark[c] & 3) out.insert(c);
  return out;
}

std::set<int> marked_assigned() {
  std::set<int> out;
  for (int c = 0; c < NCANDS; c++)
    if (g_result_mark[c] & 4) out.insert(c);
  return out;
}

std::set<std::set<int>> engine_perms() {
  std::set<std::set<int>> out;
  // Counts the perms down instead of comparing indexes, since the generation may wrap round the
  // end of the ring. Each perm is a bit set over nodes, which g_node_to_can turns back into
  // candidates.
  for (int i = g_gen_start, left = current_generation_size(); left > 0; i = ring_advance(i), left--) {
    std::set<int> perm;
    for (int n = first_bit(g_perms[i]); n >= 0 && n < g_inode; n = next_bit_from(g_perms[i], n + 1))
      perm.insert(g_node_to_can[n]);
    out.insert(perm);
  }
  return out;
}

std::string describe(const std::set<int>& cands) {
  std::string s;
  for (int c : cands) {
    char buf[40];
    snprintf(buf, sizeof buf, "%dr%dc%d ", c % 9 + 1, c / 81 + 1, c / 9 % 9 + 1);
    s += buf;
  }
  return s;
}

static int pick(std::mt19937& rng, int n) { return (int)(rng() % (unsigned)n); }

// Set ids run 0-80 for row and digit, 81-161 for column and digit, 162-242 for cells, 243-323 for
// box and digit. Candidate 666 (row 8, column 2, digit 0, counted from 0) gives 72, 99, 236 and
// 297.
std::vector<int> sets_of_candidate(int c) {
  int r = c / 81, col = c / 9 % 9, d = c % 9;
  return {r * 9 + d, 81 + col * 9 + d, 162 + r * 9 + col, 243 + (r / 3 * 3 + col / 3) * 9 + d};
}

RandomLogic random_logic(std::mt19937& rng, int max_truths, bool sparse) {
  RandomLogic L;
  std::vector<int> usable;
  for (int s = 0; s < NCONSTRAINTS; s++)
    if (open_members(s).size() >= 2) usable.push_back(s);
  if (usable.empty()) return L;
  int want = 1 + pick(rng, max_truths);
  L.truths.push_back(usable[pick(rng, (int)usable.size())]);
  std::vector<int> base = open_members(L.truths[0]);
  std::vector<char> in_base(NCANDS, 0);
  for (int x : base) in_base[x] = 1;
  // Draws that hit a truth already taken are dropped, so the tries are capped and the logic may
  // end smaller than want.
  for (int tries = 0; (int)L.truths.size() < want && tries < 60; tries++) {
    int c = base[pick(rng, (int)base.size())];
    std::vector<int> through = sets_of_candidate(c);
    int s = through[pick(rng, 4)];
    if (rng() % 2) {
      std::vector<int> m = open_members(s);
      int y = m[pick(rng, (int)m.size())];
      s = sets_of_candidate(y)[pick(rng, 4)];
    }
    if (std::find(L.truths.begin(), L.truths.end(), s) != L.truths.end() || open_members(s).empty()) continue;
    L.truths.push_back(s);
    for (int x : open_members(s))
      if (!in_base[x]) {
        in_base[x] = 1;
        base.push_back(x);
      }
  }
  if (sparse) {
    // Their candidates stay out of base, so no links are chosen for their sake; such truths can
    // end up joined to nothing, which is the case the sieve handles.
    for (int extra = 0; extra < 3; extra++) {
      int s = usable[pick(rng, (int)usable.size())];
      if (std::find(L.truths.begin(), L.truths.end(), s) == L.truths.end()) L.truths.push_back(s);
    }
  }
  double keep_many = sparse ? 0.03 : (rng() % 2 ? 1.0 : 0.4 + 0.6 * (rng() % 100) / 100.0);
  double keep_one = sparse ? 0 : 0.15;
  for (int s = 0; s < NCONSTRAINTS; s++) {
    if (std::find(L.truths.begin(), L.truths.end(), s) != L.truths.end()) continue;
    int held = 0;
    for (int x : open_members(s)) held += in_base[x];
    if (held == 0) continue;
    double p = held >= 2 ? keep_many : keep_one;
    // The draw is at most 0.999, so p = 1.0 keeps the set for certain and p = 0 never does.
    if ((rng() % 1000) / 1000.0 < p) L.links.push_back(s);
  }
  L.strong = rng() % 10 == 0;
  return L;
}

std::vector<Technique> read_techniques() {
  std::vector<Technique> out;
  std::ifstream in(std::string(MORVA_TEST_DATA) + "/logic_techniques.txt");
  std::string line;
  // A file that cannot be opened ends the loop at once and gives an empty list.
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> part;
    std::stringstream ss(line);
    std::string f;
    while (std::getline(ss, f, '|')) part.push_back(f);
    if (part.size() != 4) continue;
    std::vector<std::string> lib;
    std::stringstream ls(part[3]);
    while (std::getline(ls, f, ':')) lib.push_back(f);
    if (lib.size() < 6) continue;   // "", code, candidates, givens, deleted, eliminations
    out.push_back({part[0], parse_set_names(part[1]), parse_set_names(part[2]), lib[3], lib[4], parse_drc_list(lib[5])});
  }
  return out;
}
