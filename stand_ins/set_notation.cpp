// Stand-in until this part is built: the least that keeps the engine loop running.
#include "engine/set_notation.h"

static SetName make_name(int id, const char* letters) {
  SetName n = {{'*', '*', '*', 0}};
  if (id < 0 || id > 325) return n;
  int rest = id % 81;
  n.text[0] = letters[id / 81];
  n.text[1] = (char)('1' + rest / 9);
  n.text[2] = (char)('1' + rest % 9);
  return n;
}

SetName set_name(int id) { return make_name(id, "RCNBV"); }
SetName set_name_lower(int id) { return make_name(id, "rcnbv"); }
