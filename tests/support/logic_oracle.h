// A brute-force checker of a logic, written for the tests and sharing nothing with the engine.
// It enumerates the truth assignments one by one: every truth holds exactly one true candidate,
// every link at most one (an exact link exactly one), a candidate assumed false is never true and
// one assumed true that lies in a truth always is. From the assignments it reads what the logic
// proves: candidates of the truths true in none (eliminated) or in all (assigned), and link
// candidates outside the truths that some true candidate of a shared link makes false in all.
#pragma once
#include <set>
#include <vector>

struct OracleLogic {
  std::vector<std::vector<int>> truths;   // candidate indices (0..728) of each truth's open members
  std::vector<std::vector<int>> links;    // the same for each link
  std::vector<bool> exact_link;           // per link: exactly one instead of at most one
  std::set<int> assumed_true, assumed_false;
};

enum class OracleOutcome { Proven, NoAssignment, BadAssumption, TooMany };

struct OracleResult {
  OracleOutcome outcome = OracleOutcome::Proven;
  long assignments = 0;            // number of consistent truth assignments
  std::set<int> base_eliminated;   // truth candidates true in no assignment
  std::set<int> link_eliminated;   // link candidates outside the truths made false in every one
  std::set<int> assigned;          // truth candidates true in every assignment
  std::set<std::set<int>> all;     // the assignments themselves, when asked for
};

// Enumerates at most `limit` assignments (TooMany past it); with keep, they are returned in `all`.
OracleResult oracle_evaluate(const OracleLogic& logic, long limit, bool keep);

// The nine candidate indices of set id 0..323 (R row-digit, C column-digit, N cell, B box-digit).
std::vector<int> oracle_set_members(int set_id);
