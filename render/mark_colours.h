// The colours of the digits and of the cells' colour marks (0xRRGGBB). The header stands alone,
// so that the tool which draws the menu pictures takes the "Mark Cell" swatches from the table
// the painter fills a marked cell from.
#pragma once

// By digit 1-9; entry 0 is 0.
inline constexpr int g_digit_colours[10] = {0,        0xFF3939, 0x39FF39, 0x3939FD, 0xFFFF39,
                                            0x39FFFD, 0xFF39FD, 0xFF9C39, 0xBD7BFD, 0x393939};
// By a cell's colour mark 0-15; marks 1 to 9 take the digit colours instead (cell_mark_colour).
inline constexpr int g_cell_mark_colours[16] = {0,        0xA0A0A0, 0x709070, 0x7088A0, 0xFFA093, 0xFFFF93,
                                                0xE0A0A3, 0xE0E0A3, 0x8080A0, 0x80A080, 0x909091, 0xA89091,
                                                0x90A891, 0x9090A9, 0xA8A891, 0x90A89D};

// The colour a cell's colour mark (the low four bits of mark) fills the cell with.
constexpr int cell_mark_colour(int mark) {
  int v = mark & 0xF;
  return v <= 9 ? g_digit_colours[v] : g_cell_mark_colours[v];
}
