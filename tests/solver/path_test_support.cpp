/*
 * Turns puzzle strings and technique lines into engine state, and judges claimed logic by plain
 * enumeration. The oracle side works on cell masks and digits alone: one solver counts solutions
 * by backtracking, and another walks every choice of one candidate per set. Both share the
 * candidate number row*81+col*9+digit, all zero-based. The loading side writes global engine state
 * in a fixed order: reset, candidates, parameters, cell layer, grid. Tests then copy the cell
 * masks out and hand them to the oracles.
 */
#include "path_test_support.h"

#include <array>
#include <cstring>
#include <map>
#include <fstream>
#include <algorithm>
#include <sstream>

#include "engine/candidate_model.h"
#include "engine/edit_buffer.h"
#include "engine/requests.h"
#include "solver/path_model.h"
#include "solver/perm_path_search.h"
#include "solver/search_schedule.h"
#include "support/engine_reset.h"

namespace pathtest {

namespace {

// Digits used per row, column and box as bit masks; the empty cell with the fewest digits left
// is filled first.
struct Board {
  u8 grid[81];
  int rows[9], cols[9], boxes[9];
  // Bits 1 to 9 stand for the digits, so 0x3fe is the full set. With 1 and 2 used in the row and 2
  // in the box, 0x3f8 remains.
  int free_digits(int cell) const {
    return 0x3fe & ~(rows[cell / 9] | cols[cell % 9] | boxes[cell / 27 * 3 + cell % 9 / 3]);
  }
  // XOR makes a second call with the same digit take it out of the three masks again. The grid
  // entry stays set, so the caller must clear it.
  void put(int cell, int d) {
    grid[cell] = (u8)d;
    rows[cell / 9] ^= 1 << d;
    cols[cell % 9] ^= 1 << d;
    boxes[cell / 27 * 3 + cell % 9 / 3] ^= 1 << d;
  }
};

// An empty cell with no digit left is picked with count 0, and its digit loop then does nothing,
// which ends the branch. Starting best_count at 10 lets even a cell with nine choices qualify.
void backtrack(Board& b, u8 first[81], int& found, int limit) {
  int best = -1, best_count = 10;
  for (int cell = 0; cell < 81 && best_count > 1; cell++) {
    if (b.grid[cell]) continue;
    int n = __builtin_popcount(b.free_digits(cell));
    if (n < best_count) best = cell, best_count = n;
  }
  if (best < 0) {
    if (found++ == 0) memcpy(first, b.grid, 81);
    return;
  }
  int digits = b.free_digits(best);
  for (int d = 1; d <= 9 && found < limit; d++) {
    if (!((digits >> d) & 1)) continue;
    b.put(best, d);
    backtrack(b, first, found, limit);
    b.put(best, d);
    b.grid[best] = 0;
  }
}

}  // namespace

int count_solutions(const char* puzzle, u8 solution[81], int limit) {
  Board b{};
  for (int i = 0; i < 81; i++) {
    int d = (puzzle[i] >= '1' && puzzle[i] <= '9') ? puzzle[i] - '0' : 0;
    if (!d) continue;
    // A clue that repeats a digit in its unit must stop here: put would toggle the bit off and
    // corrupt the masks.
    if (!((b.free_digits(i) >> d) & 1)) return 0;
    b.put(i, d);
  }
  int found = 0;
  backtrack(b, solution, found, limit);
  return found;
}

// Map nodes do not move on insertion, so returned pointers stay valid for the rest of the run.
// Only unique solutions are stored.
const u8* solution_of(const std::string& puzzle) {
  static std::map<std::string, std::array<u8, 81>> known;
  auto it = known.find(puzzle);
  if (it == known.end()) {
    std::array<u8, 81> solution{};
    if (count_solutions(puzzle.c_str(), solution.data()) != 1) return nullptr;
    it = known.emplace(puzzle, solution).first;
  }
  return it->second.data();
}

bool sees(int a, int b) {
  if (a == b) return false;
  int ra = a / 81, ca = a / 9 % 9, da = a % 9;
  int rb = b / 81, cb = b / 9 % 9, db = b % 9;
  if (ra == rb && ca == cb) return true;
  if (da != db) return false;
  return ra == rb || ca == cb || (ra / 3 == rb / 3 && ca / 3 == cb / 3);
}

// s / 81 picks the kind: row and digit, column and digit, cell, or box and digit. For example, 300
// gives kind 3 and v = 57, so box 6 and digit 3: rows 6-8, columns 0-2. An id with no open
// candidate gives an empty list.
std::vector<int> set_candidates(const i16 masks[81], int s) {
  std::vector<int> out;
  auto add = [&](int row, int col, int digit) {
    if ((masks[row * 9 + col] >> digit) & 1) out.push_back(row * 81 + col * 9 + digit);
  };
  int v = s % 81;
  for (int i = 0; i < 9; i++) {
    switch (s / 81) {
      case 0: add(v / 9, i, v % 9); break;
      case 1: add(i, v / 9, v % 9); break;
      case 2: add(v / 9, v % 9, i); break;
      default: {
        int box = v / 9;
        add(box / 3 * 3 + i / 3, box % 3 * 3 + i % 3, v % 9);
      }
    }
  }
  return out;
}

namespace {

struct Walk {
  const std::vector<std::vector<int>>& members;
  int assumed;
  long cap;
  bool first_only;
  Assignments& result;
  std::vector<int> chosen;
  std::vector<long> true_count, false_count;
  const std::vector<int>& open;
  long visited = 0;

  // Each open candidate adds at most one to one of its two counters per assignment, hence the
  // break. A counter equal to the total therefore means that all assignments agree.
  void leaf() {
    result.count++;
    if (first_only) return;
    for (int c : open) {
      bool is_true = std::find(chosen.begin(), chosen.end(), c) != chosen.end();
      if (is_true) {
        true_count[c]++;
        continue;
      }
      for (int t : chosen)
        if (sees(c, t)) {
          false_count[c]++;
          break;
        }
    }
  }

  // Depth i chooses from set i. Passing the cap clears complete, which unwinds the whole
  // recursion, so the count is then only partial.
  void step(size_t i) {
    if (++visited > cap) result.complete = false;
    if (!result.complete || (first_only && result.count)) return;
    if (i == members.size()) {
      leaf();
      return;
    }
    for (int m : members[i]) {
      if (assumed >= 0 && sees(m, assumed)) continue;
      bool ok = true;
      // sees is false for a candidate against itself, so one already chosen can serve a second,
      // overlapping set.
      for (int t : chosen) ok &= !sees(m, t);
      if (!ok) continue;
      chosen.push_back(m);
      step(i + 1);
      chosen.pop_back();
    }
  }
};

}  // namespace

Assignments enumerate_assignments(const i16 masks[81], const std::vector<int>& sets, int assumed, long cap) {
  Assignments result;
  std::vector<std::vector<int>> members;
  for (int s : sets) members.push_back(set_candidates(masks, s));
  std::vector<int> open;
  for (int c = 0; c < NCANDS; c++)
    if ((masks[c / 9] >> (c % 9)) & 1) open.push_back(c);
  // With an assumption only the existence of an assignment matters.
  Walk walk{members, assumed, cap, assumed >= 0, result, {}, std::vector<long>(NCANDS), std::vector<long>(NCANDS), open};
  walk.step(0);
  // Without the count check, sets with no assignment would list every open candidate as both true
  // and false, since 0 equals 0.
  if (result.complete && result.count > 0 && assumed < 0)
    for (int c : open) {
      if (walk.true_count[c] == result.count) result.always_true.push_back(c);
      if (walk.false_count[c] == result.count) result.always_false.push_back(c);
    }
  return result;
}

// paths_init runs first so that the values below have the last word.
void reset_path_parameters() {
  paths_init();
  g_paths_size_mask = 0x7e;
  g_paths_plane_skip = g_paths_one_digit = g_paths_groups = g_paths_whip = g_paths_revisit = 0;
  g_paths_skip_box_lines = g_paths_no_single_sets = g_paths_single_pending = 0;
  g_paths_mode = 0;
  g_paths_perm_max = 2;
  g_paths_perm_min = 1;
  g_paths_link_width = 2;
  g_paths_forward = 1;
  g_paths_all_sets = g_paths_perm_adapt = g_paths_prefer_few = g_paths_perm_whip = g_paths_second_pass = 0;
  g_paths_engine = 1;
  g_stop = 0;
}

int search_fresh(int (*run)(int, int, int), int start, int size, int max_found) {
  reset_edit_buffer();
  return run(start, size, max_found);
}

void load_engine_puzzle(const char* puzzle) {
  reset_engine_state();
  load_puzzle_candidates(puzzle);
  reset_path_parameters();
  paths_read_states();
  paths_load_grid(0);
}

std::vector<std::string> read_puzzles(const char* file) {
  std::vector<std::string> out;
  std::ifstream in(std::string(MORVA_TEST_DATA) + "/" + file);
  std::string line;
  while (std::getline(in, line))
    if (line.size() >= 81 && line[0] != '#') out.push_back(line.substr(0, 81));
  return out;
}

namespace {

// Each item is digit, row, column, counted from 1: "312" becomes 0*81 + 1*9 + 2 = 11. Items of
// another length are dropped.
std::vector<int> parse_candidates(const std::string& text) {
  std::vector<int> out;
  std::istringstream in(text);
  std::string item;
  while (in >> item)
    if (item.size() == 3) out.push_back((item[1] - '1') * 81 + (item[2] - '1') * 9 + (item[0] - '1'));
  return out;
}

}  // namespace

std::vector<TechniqueCase> read_technique_cases(const char* file) {
  std::vector<TechniqueCase> out;
  std::ifstream in(std::string(MORVA_TEST_DATA) + "/" + file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] != ':') continue;
    std::vector<std::string> f;
    size_t at = 1;
    // The <= keeps an empty last field when the line ends in a colon, so such a line can still
    // reach five fields.
    while (at <= line.size()) {
      size_t next = line.find(':', at);
      if (next == std::string::npos) next = line.size();
      f.push_back(line.substr(at, next - at));
      at = next + 1;
    }
    if (f.size() < 5) continue;
    TechniqueCase tc;
    tc.code = f[0];
    tc.line = line;
    memset(tc.digits, 0, sizeof tc.digits);
    int cell = 0;
    for (char ch : f[2]) {
      // A plus sign takes up no cell; any other character that is not 1-9 counts as an empty cell.
      if (ch == '+') continue;
      if (cell >= 81) break;
      tc.digits[cell++] = (ch >= '1' && ch <= '9') ? (u8)(ch - '0') : 0;
    }
    for (int c = 0; c < 81; c++) {
      tc.masks[c] = 0;
      if (tc.digits[c]) continue;
      for (int d = 0; d < 9; d++) {
        bool free = true;
        for (int o = 0; o < 81; o++)
          if (tc.digits[o] == d + 1 && sees(c * 9 + d, o * 9 + d)) free = false;
        if (free) tc.masks[c] |= (i16)(1 << d);
      }
    }
    // The grid only rules out what placed digits see; field 3 removes further candidates, so it
    // must come after the masks are built.
    for (int c : parse_candidates(f[3])) tc.masks[c / 9] &= (i16)~(1 << (c % 9));
    tc.eliminations = parse_candidates(f[4]);
    out.push_back(tc);
  }
  return out;
}

void load_engine_case(const TechniqueCase& tc) {
  reset_engine_state();
  for (int c = 0; c < NCANDS; c++) {
    int cell = c / 9, d = c % 9;
    // Placed digits run from 1 and d from 0, hence d + 1. A placed cell has an empty mask, so its
    // other candidates get 0.
    g_can_state[c] = tc.digits[cell] == d + 1 ? CAN_TRUE : ((tc.masks[cell] >> d) & 1) ? CAN_OPEN : 0;
  }
  reset_path_parameters();
  paths_read_states();
  paths_load_grid(0);
}

void copy_cell_masks(i16 out[81]) {
  for (int i = 0; i < 81; i++) out[i] = g_paths_cell_mask[i];
}

}  // namespace pathtest
