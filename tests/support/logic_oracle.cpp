/*
 * Finds what a logic proves by a depth-first search over its truths. oracle_evaluate turns the
 * lists around, so that each candidate knows its truths and links, applies the assumptions, and
 * starts Search::run, which picks one candidate per unsatisfied truth. Each full choice goes to
 * record, which updates the tallies from which the eliminated and assigned sets are read at the
 * end. The counts per truth and link are the shared state, and each take is undone in reverse
 * order.
 */
#include "logic_oracle.h"

#include <algorithm>

std::vector<int> oracle_set_members(int set_id) {
  std::vector<int> out;
  if (set_id < 0 || set_id >= 324) return out;
  // Id 100 gives plane 1, a = 2, b = 1: the third column with digit 2, whose members are 19, 100,
  // 181 and so on in steps of 81.
  int plane = set_id / 81, a = set_id % 81 / 9, b = set_id % 9;
  for (int p = 0; p < 9; p++) {
    int row = 0, col = 0, digit = 0;
    switch (plane) {
      case 0: row = a, col = p, digit = b; break;                                   // row a, digit b
      case 1: row = p, col = a, digit = b; break;                                   // column a, digit b
      case 2: row = a, col = b, digit = p; break;                                   // cell (a, b)
      default: row = a / 3 * 3 + p / 3, col = a % 3 * 3 + p % 3, digit = b; break;  // box a, digit b
    }
    out.push_back(row * 81 + col * 9 + digit);
  }
  return out;
}

namespace {

constexpr int kCands = 729;

struct Search {
  const OracleLogic& logic;
  long limit;
  bool keep;
  std::vector<std::vector<int>> truths_of, links_of;   // per candidate: truth / link indices
  std::vector<int> truth_count, link_count;
  std::vector<char> chosen, banned;
  std::vector<int> chosen_list;
  std::vector<int> link_only;             // link candidates outside the truths
  std::vector<char> alive_somewhere;      // per candidate: some assignment leaves it possible
  std::vector<long> times_true;           // per candidate: assignments holding it
  OracleResult result;

  Search(const OracleLogic& l, long lim, bool k)
      : logic(l), limit(lim), keep(k), truths_of(kCands), links_of(kCands), chosen(kCands, 0),
        banned(kCands, 0), alive_somewhere(kCands, 0), times_true(kCands, 0) {}

  // Refusing a candidate whose truth or link is already in use keeps every count at 0 or 1.
  bool can_take(int c) const {
    if (banned[c] || chosen[c]) return false;
    for (int i : truths_of[c])
      if (truth_count[i]) return false;
    for (int i : links_of[c])
      if (link_count[i]) return false;
    return true;
  }

  // Step is 1 to choose and -1 to undo. Undoing pops the end of chosen_list, so c must be the
  // candidate taken last.
  void take(int c, int step) {
    chosen[c] = step > 0;
    if (step > 0) chosen_list.push_back(c);
    else chosen_list.pop_back();
    for (int i : truths_of[c]) truth_count[i] += step;
    for (int i : links_of[c]) link_count[i] += step;
  }

  void record() {
    // An exact link can be judged only now, as a later truth might still have filled it. Links
    // past the end of exact_link count as ordinary ones.
    for (size_t i = 0; i < logic.links.size(); i++)
      if (i < logic.exact_link.size() && logic.exact_link[i] && link_count[i] != 1) return;
    result.assignments++;
    if (keep) result.all.insert(std::set<int>(chosen_list.begin(), chosen_list.end()));
    for (int c : chosen_list) times_true[c]++;
    for (int x : link_only) {
      if (alive_somewhere[x]) continue;
      bool made_false = false;
      for (int i : links_of[x])
        if (link_count[i]) made_false = true;
      // One assignment that leaves all links of x empty is enough to save x from elimination for
      // good.
      if (!made_false) alive_somewhere[x] = 1;
    }
  }

  void run(size_t i) {
    // Stops only once the count has passed the limit: with limit 5, five assignments are a full
    // result and the sixth gives TooMany.
    if (result.assignments > limit) return;
    if (i == logic.truths.size()) {
      record();
      return;
    }
    // A candidate taken for an earlier truth, or assumed true, may lie in this one too; choosing
    // another would give it two.
    if (truth_count[i]) {
      run(i + 1);
      return;
    }
    // A truth must not list a candidate twice, or its assignments would be counted twice.
    for (int c : logic.truths[i]) {
      if (!can_take(c)) continue;
      take(c, 1);
      run(i + 1);
      take(c, -1);
      if (result.assignments > limit) return;
    }
  }
};

void add_index(std::vector<int>& v, int i) {
  if (std::find(v.begin(), v.end(), i) == v.end()) v.push_back(i);
}

}  // namespace

OracleResult oracle_evaluate(const OracleLogic& logic, long limit, bool keep) {
  Search s(logic, limit, keep);
  std::vector<char> base(kCands, 0);
  for (size_t i = 0; i < logic.truths.size(); i++)
    for (int c : logic.truths[i]) {
      base[c] = 1;
      add_index(s.truths_of[c], (int)i);
    }
  for (size_t i = 0; i < logic.links.size(); i++)
    for (int c : logic.links[i]) {
      add_index(s.links_of[c], (int)i);
      if (!base[c]) add_index(s.link_only, c);
    }
  // Set before the assumed-true loop, so a candidate assumed both ways fails can_take and ends as
  // BadAssumption.
  for (int c : logic.assumed_false) s.banned[c] = 1;
  s.truth_count.assign(logic.truths.size(), 0);
  s.link_count.assign(logic.links.size(), 0);
  // Assumed-true candidates of the truths are true from the start; two that share a truth or a
  // link cannot both be.
  for (int c : logic.assumed_true) {
    if (!base[c]) continue;
    if (!s.can_take(c)) {
      s.result.outcome = OracleOutcome::BadAssumption;
      return s.result;
    }
    s.take(c, 1);
  }
  s.run(0);
  OracleResult& r = s.result;
  if (r.assignments > limit) {
    r.outcome = OracleOutcome::TooMany;
    return r;
  }
  // Must precede the loop below: with no assignments, 0 == 0 would make each truth candidate both
  // eliminated and assigned.
  if (r.assignments == 0) {
    r.outcome = OracleOutcome::NoAssignment;
    return r;
  }
  for (int c = 0; c < kCands; c++) {
    if (!base[c]) continue;
    if (s.times_true[c] == 0) r.base_eliminated.insert(c);
    if (s.times_true[c] == r.assignments) r.assigned.insert(c);
  }
  for (int x : s.link_only)
    if (!s.alive_somewhere[x]) r.link_eliminated.insert(x);
  return r;
}
