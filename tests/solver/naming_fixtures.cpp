/*
 * Prepares solver input from text: technique lines become records, and set names become truth and
 * link bits on one path in a reset edit buffer. The index returned for that path is then evaluated
 * and classified, in that order.
 */
#include "naming_fixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/edit_buffer.h"
#include "engine/logic_eval.h"
#include "engine/requests.h"
#include "solver/classifier.h"
#include "support/grid_names.h"

std::vector<TechniqueLine> read_technique_file(const std::string& file) {
  std::vector<TechniqueLine> out;
  std::ifstream in(std::string(MORVA_TEST_DATA) + "/" + file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> part, lib;
    std::stringstream ss(line);
    std::string f;
    while (std::getline(ss, f, '|')) part.push_back(f);
    // A line ending in '|' yields no fourth field, because getline returns nothing after the last
    // separator.
    if (part.size() != 4) continue;
    std::stringstream ls(part[3]);
    while (std::getline(ls, f, ':')) lib.push_back(f);
    if (lib.size() < 5) continue;
    out.push_back({part[0], part[1], part[2], lib[3], lib[4]});
  }
  return out;
}

int make_named_path(const std::string& truths, const std::string& links) {
  reset_edit_buffer();
  new_path(1);
  g_paths[g_cur_path].flags = 0;
  for (int s : sets_of(links)) set_bit_set(*g_link_bits, s);
  // Truths follow links so that the clear can undo a link bit set above.
  for (int s : sets_of(truths)) {
    set_bit_set(*g_truth_bits, s);
    set_bit_clear(*g_link_bits, s);
  }
  GBg(g_cur_path, SETF_LINK_USED);
  return g_cur_path;
}

int evaluate_and_classify(int path, int max_rank, int flags) {
  g_stop = 0;
  EXPECT_EQ(dlx_eval_logic(path, 9), 0);
  return classify_logic(path, max_rank, flags);
}
