// Names of sets: a plane letter of "RCNBV" (lower case for links) and two digits 1-9.
#pragma once

// Three characters and the terminator; each call returns its own text.
struct SetName {
  char text[4];
};

// Plane letter first (R35 = digit 5 in row 3); "***" for an id outside 0..325.
SetName set_name(int id);
// The same with the lower-case letter.
SetName set_name_lower(int id);
