// Stand-in until this part is built: the least that keeps the engine loop running.
#include "engine/notation.h"

#include <cstdio>

// The id splits into a plane of 81 and an offset k. Outside plane 2 the digit is k % 9 and goes
// first, so id 12 gives 4R2; in plane 2 row and column keep their order, so id 164 gives 1N3.
static NameText digit_first(int id, bool lower) {
  NameText n{};
  if (id < 0 || id > 325) {
    snprintf(n.text, sizeof n.text, "***");
    return n;
  }
  int plane = id / 81, k = id % 81;
  char letter = (lower ? "rcnbv" : "RCNBV")[plane];
  if (plane == 2)
    snprintf(n.text, sizeof n.text, "%d%c%d", k / 9 + 1, letter, k % 9 + 1);
  else
    snprintf(n.text, sizeof n.text, "%d%c%d", k % 9 + 1, letter, k / 9 + 1);
  return n;
}

NameText set_name_digit_first(int id) { return digit_first(id, false); }
NameText set_name_digit_first_lower(int id) { return digit_first(id, true); }

// The index counts row * 81 + column * 9 + digit from zero, so 100 gives p232. Flag 4 drops the
// prefix and overrides flag 2.
NameText candidate_name(int index, int flags) {
  NameText n{};
  const char* prefix = (flags & 4) ? "" : (flags & 2) ? "a" : "p";
  if (index < 0 || index > 728)
    snprintf(n.text, sizeof n.text, "pxxx");
  else
    snprintf(n.text, sizeof n.text, "%s%d%d%d", prefix, index / 81 + 1, index / 9 % 9 + 1,
             index % 9 + 1);
  return n;
}
