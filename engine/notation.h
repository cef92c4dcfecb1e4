// Set and candidate names. Each call returns its own text, so names are safe on both threads.
#pragma once

struct NameText {
  char text[8];
};

// Digit-first set name: 5R3 (digit 5 in row 3), 3N5 (cell r3c5), 1V1 and 2V1; "***" past 325.
NameText set_name_digit_first(int id);
NameText set_name_digit_first_lower(int id);
// Candidate name; flags 4: bare row, column and digit ("125"); "pxxx" outside 0-728.
NameText candidate_name(int index, int flags);
