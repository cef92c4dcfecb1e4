// Fixtures the classifier and naming tests share: technique lines read from a data file, paths
// built from set names, and the evaluation and classification the step solver runs.
#pragma once
#include <string>
#include <vector>

// One line of a technique file: "name|truths|links|library line", the library line holding the
// givens and the deleted candidates in its fourth and fifth ':' fields.
struct TechniqueLine {
  std::string name, truths, links, givens, deleted;
};
std::vector<TechniqueLine> read_technique_file(const std::string& file);

// A fresh edit buffer holding one path with the named truths and links (a set named in both is a
// truth); returns the path.
int make_named_path(const std::string& truths, const std::string& links);

// Evaluates the path as the step solver does (expecting success) and classifies it.
int evaluate_and_classify(int path, int max_rank = 99, int flags = 2);
