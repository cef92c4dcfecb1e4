/*
 * Holds the fixed table of logic methods and turns a chosen order of its rows into ranks by method
 * id. fill_default_method_orders gives the four orders a starting content, activate_method_order
 * copies one of them into g_method_active, and map_method_order inverts that array into
 * g_method_rank, which the position and state lookups then read. The ranks are only as fresh as
 * the last mapping, so code that writes g_method_active directly has to run map_method_order
 * afterwards. Row, position and id are different numbers: in the default order Sashimi X-Wings has
 * row 135, position 135 and id 130.
 */
#include "solver/method_table.h"

#include "engine/window_ops.h"

// Rows in tree order (pre-order: root, each group with its subgroups and leaves); row order is not
// id order. Names are the trees' texts exactly, trailing blanks included.
constexpr MethodTreeRow g_methods[METHOD_TABLE_SLOTS] = {
    {"All Logic", 0, 0, 0},  // 0
    {"Singles", 1, 0, 1},  // 1
    {"Naked Singles", 7, 0, 3},  // 2
    {"Hidden Singles", 7, 0, 2},  // 3
    {"Full House", 7, 0, 5},  // 4
    {"Last Digit", 7, 0, 4},  // 5
    {"Multi House", 7, 0, 6},  // 6
    {"Intersections", 1, 0, 7},  // 7
    {"Locked Candidates, Pointing", 7, 0, 8},  // 8
    {"Locked Candidates, Claiming", 7, 0, 9},  // 9
    {"Locked Pairs", 7, 0, 10},  // 10
    {"Locked Triples", 7, 0, 11},  // 11
    {"Locked Quads, single lock", 7, 0, 12},  // 12
    {"Locked Quads, multi- ock", 7, 0, 13},  // 13
    {"ALC, Almost Locked Candidates", 1, 0, 14},  // 14
    {"ALC, 2 Digits", 2, 0, 15},  // 15
    {"ALC-2, Box-R (M-Ring D)", 7, 0, 16},  // 16
    {"ALC-2, Box-C (M-Ring D)", 7, 0, 17},  // 17
    {"ALC-2, Row (M-Ring C)", 7, 0, 18},  // 18
    {"ALC-2, Col (M-Ring C)", 7, 0, 19},  // 19
    {"ALC, 3 Digits", 2, 0, 20},  // 20
    {"ALC, 3 Digits (box-row)", 7, 0, 21},  // 21
    {"ALC, 3 Digits (box-col)", 7, 0, 22},  // 22
    {"ALC, 3 Digits (row-box)", 7, 0, 23},  // 23
    {"ALC, 3 Digits (col-box)", 7, 0, 24},  // 24
    {"Single Digit Patterns", 1, 0, 25},  // 25
    {"Two_String_Kite", 7, 0, 26},  // 26
    {"Two_String_Kite, Grouped", 7, 0, 27},  // 27
    {"Empty Rectangle", 7, 0, 28},  // 28
    {"Double Empty Rectangle", 7, 0, 29},  // 29
    {"Triple Empty Rectangle", 7, 0, 30},  // 30
    {"Turbo_Fish", 7, 0, 31},  // 31
    {"Turbo_Fish, 3 Box", 7, 0, 32},  // 32
    {"Turbo_Fish, Grouped", 7, 0, 33},  // 33
    {"Skyscraper", 7, 0, 34},  // 34
    {"X-Cycles", 7, 0, 35},  // 35
    {"Finned X-Cycles", 7, 0, 36},  // 36
    {"X-Cycles, Reduced", 7, 0, 37},  // 37
    {"Complex S.D. Patterns", 7, 0, 38},  // 38
    {"Other SDPs with Endofins", 7, 0, 39},  // 39
    {"XY-Wings, etc.", 1, 0, 40},  // 40
    {"XY-Wings", 7, 0, 41},  // 41
    {"XYZ-Wings", 7, 0, 42},  // 42
    {"WXYZ-Wings", 7, 0, 43},  // 43
    {"Extended WXYZ-Wings", 7, 0, 44},  // 44
    {"Reduced WXYZ-Wings", 7, 0, 45},  // 45
    {"Rings, all ", 1, 0, 46},  // 46
    {"W-Ring, continuous", 5, 0, 47},  // 47
    {"W-Ring, continuous, locked", 5, 0, 48},  // 48
    {"XY-Ring, continuous", 5, 0, 49},  // 49
    {"M-Rings", 2, 2, 50},  // 50
    {"M-Rings, Type A", 7, 2, 51},  // 51
    {"M-Rings, Type B", 7, 2, 52},  // 52
    {"M-Rings, Type C (ALC Line)", 7, 2, 53},  // 53
    {"M-Rings, Type D (ALC Box)", 7, 2, 54},  // 54
    {"Subsets", 1, 0, 99},  // 55
    {"Naked Pair", 7, 0, 100},  // 56
    {"Naked Triple", 7, 0, 102},  // 57
    {"Naked Quad", 7, 0, 104},  // 58
    {"Naked Subsets,Large", 7, 0, 106},  // 59
    {"Hidden Pair", 7, 0, 101},  // 60
    {"Hidden Triple", 7, 0, 103},  // 61
    {"Hidden Quad", 7, 0, 105},  // 62
    {"Hidden Subsets,Large", 7, 0, 107},  // 63
    {"Box/Line Subsets", 7, 0, 108},  // 64
    {"Wings, (WMSH) ", 1, 2, 55},  // 65
    {"W-Wings", 5, 2, 56},  // 66
    {"M-Wings", 2, 2, 57},  // 67
    {"M-Wing, Type 1A", 7, 2, 58},  // 68
    {"M-Wing, Type 1B", 7, 2, 59},  // 69
    {"M-Wing, Type 2A", 7, 2, 60},  // 70
    {"M-Wing, Type 2B", 7, 2, 61},  // 71
    {"M-Wing, Type 2C", 7, 2, 62},  // 72
    {"M-Wing, Type 3A", 7, 2, 63},  // 73
    {"M-Wing, Type 3B", 7, 2, 64},  // 74
    {"M-Wing, Type 4A", 7, 2, 65},  // 75
    {"M-Wing, Type 4B", 7, 2, 66},  // 76
    {"M-Wing, Type 5A", 7, 2, 67},  // 77
    {"M-Wing, Type 5B", 7, 2, 68},  // 78
    {"M-Wing, Type 6A", 7, 2, 69},  // 79
    {"M-Wing, Type 6B", 7, 2, 70},  // 80
    {"M-Wing, Type 7A", 7, 2, 71},  // 81
    {"M-Wing, Type 7B", 7, 2, 72},  // 82
    {"M-Wing, Type Unknown", 7, 2, 73},  // 83
    {"S-Wings", 2, 2, 74},  // 84
    {"S-Wing, Type 1", 7, 2, 75},  // 85
    {"S-Wing, Type 1A", 7, 2, 76},  // 86
    {"S-Wing, Type 1B", 7, 2, 77},  // 87
    {"S-Wing, Type 2", 7, 2, 78},  // 88
    {"S-Wing, Type 2A", 7, 2, 79},  // 89
    {"S-Wing, Type 2B", 7, 2, 80},  // 90
    {"S-Wing, Type 3", 7, 2, 81},  // 91
    {"S-Wing, Type 3A", 7, 2, 82},  // 92
    {"S-Wing, Type 4", 7, 2, 83},  // 93
    {"S-Wing, Type 4A", 7, 2, 84},  // 94
    {"S-Wing, Type 4B", 7, 2, 85},  // 95
    {"S-Wing, Type 4C", 7, 2, 86},  // 96
    {"S-Wing, Type 5", 7, 2, 87},  // 97
    {"S-Wing, Type 5A", 7, 2, 88},  // 98
    {"S-Wing, Type 6", 7, 2, 89},  // 99
    {"S-Wing, Type 6A", 7, 2, 90},  // 100
    {"S-Wing, Type 6B", 7, 2, 91},  // 101
    {"S-Wing, Type Unknown", 7, 2, 92},  // 102
    {"Hybrid, H-Wings", 2, 2, 93},  // 103
    {"H-Wing, type 1", 7, 2, 94},  // 104
    {"H-Wing, type 2", 7, 2, 95},  // 105
    {"H-Wing, type 3", 7, 2, 96},  // 106
    {"Purple Cows,Rows", 5, 2, 97},  // 107
    {"Purple Cows,Columns", 5, 2, 98},  // 108
    {"Fish, Basic", 1, 1, 109},  // 109
    {"X-Wings", 7, 1, 110},  // 110
    {"Swordfish", 7, 1, 111},  // 111
    {"Jellyfish", 7, 1, 112},  // 112
    {"Starfish", 7, 1, 113},  // 113
    {"Whales", 7, 1, 114},  // 114
    {"Larger Fish", 7, 1, 115},  // 115
    {"Fish, Fraken/Mutant", 1, 1, 116},  // 116
    {"Franken X-Wings", 7, 1, 117},  // 117
    {"Franken Swordfish", 7, 1, 118},  // 118
    {"Franken Jellyfish", 7, 1, 119},  // 119
    {"Franken Starfish", 7, 1, 120},  // 120
    {"Franken Whale", 7, 1, 121},  // 121
    {"Larger Franken Fish", 7, 1, 122},  // 122
    {"Mutant X-Wings", 7, 1, 123},  // 123
    {"Mutant Swordfish", 7, 1, 124},  // 124
    {"Mutant Jellyfish", 7, 1, 125},  // 125
    {"Mutant Starfish", 7, 1, 126},  // 126
    {"Mutant Whale", 7, 1, 127},  // 127
    {"Larger Mutant Fish", 7, 1, 128},  // 128
    {"Fish, Sashimi/Finned", 1, 1, 129},  // 129
    {"Finned X-Wings", 7, 1, 135},  // 130
    {"Finned Swordfish", 7, 1, 136},  // 131
    {"Finned Jellyfish", 7, 1, 137},  // 132
    {"Finned Starfish", 7, 1, 138},  // 133
    {"Larger Finned Fish", 7, 1, 139},  // 134
    {"Sashimi X-Wings", 7, 1, 130},  // 135
    {"Sashimi Swordfish", 7, 1, 131},  // 136
    {"Sashimi Jellyfish", 7, 1, 132},  // 137
    {"Sashimi Starfish", 7, 1, 133},  // 138
    {"Larger Sashimi Fish", 7, 1, 134},  // 139
    {"Fish, Other", 1, 1, 140},  // 140
    {"Fish, Endo Fins", 2, 1, 141},  // 141
    {"X-Wings, Endo Fins", 7, 1, 142},  // 142
    {"Swordfish, Endo Fins", 7, 1, 143},  // 143
    {"Jellyfish, Endo Fins", 7, 1, 144},  // 144
    {"Starfish, Endo Fins", 7, 1, 145},  // 145
    {"Whales, Endo Fins", 7, 1, 146},  // 146
    {"Larger Fish, Endo Fins", 7, 1, 147},  // 147
    {"Fish, Reduced", 2, 0, 148},  // 148
    {"X-Wings, Reduced", 7, 0, 149},  // 149
    {"Swordfish, Reduced", 7, 0, 150},  // 150
    {"Jellyfish, Reduced", 7, 0, 151},  // 151
    {"Starfish, Reduced", 7, 0, 152},  // 152
    {"Whale, Reduced", 7, 0, 153},  // 153
    {"Larger Fish, Reduced", 7, 0, 154},  // 154
    {"Fish, Complex", 2, 0, 155},  // 155
    {"X-Wings, Complex", 7, 0, 156},  // 156
    {"Swordfish, Complex", 7, 0, 157},  // 157
    {"Jellyfish, Complex", 7, 0, 158},  // 158
    {"Starfish, Complex", 7, 0, 159},  // 159
    {"Whale, Complex", 7, 0, 160},  // 160
    {"Larger Fish, Complex", 7, 0, 161},  // 161
    {"Kraken Fish", 1, 0, 162},  // 162
    {"Kraken X-Wings", 7, 0, 163},  // 163
    {"Kraken Swordfish", 7, 0, 164},  // 164
    {"Larger Kraken Fish", 7, 0, 167},  // 165
    {"Kraken Cells, Sets", 1, 0, 168},  // 166
    {"Kraken Cells", 7, 0, 172},  // 167
    {"Kraken Rows", 7, 0, 169},  // 168
    {"Kraken Columns", 7, 0, 170},  // 169
    {"Kraken Boxes", 7, 0, 171},  // 170
    {"Other Kraken Logic", 7, 0, 173},  // 171
    {"Chains", 1, 0, 185},  // 172
    {"X-Chain", 7, 0, 186},  // 173
    {"X-Chain, Grouped", 7, 0, 187},  // 174
    {"XY-Chain", 7, 0, 188},  // 175
    {"XY-Chain, Dual End", 7, 0, 189},  // 176
    {"Discontinuous Nice Loop", 7, 0, 190},  // 177
    {"Discon. Nice Loop, Len=3", 7, 0, 191},  // 178
    {"Discon. Nice Loop, Grouped", 7, 0, 192},  // 179
    {"Grouped Turbot Chain", 7, 0, 193},  // 180
    {"Grouped Turbot Chain", 7, 0, 193},  // 181
    {"Finned Chain", 7, 0, 194},  // 182
    {"Finned 1-Digit Chain", 7, 0, 195},  // 183
    {"Chain, Reduced", 7, 0, 198},  // 184
    {"Chain, 3-Way Overlap", 7, 0, 196},  // 185
    {"Chain, 4-Way Overlap", 7, 0, 197},  // 186
    {"Branched Chains", 7, 0, 199},  // 187
    {"Branched Chains, Reduced", 7, 0, 200},  // 188
    {"Loops", 1, 0, 174},  // 189
    {"XY Loop", 7, 0, 175},  // 190
    {"Continuous Loops", 7, 0, 176},  // 191
    {"Continuous Loops,Grouped", 7, 0, 177},  // 192
    {"Cont. Double Loop", 7, 0, 178},  // 193
    {"Cont. Double Loop, Grouped", 7, 0, 179},  // 194
    {"All Row Loop", 7, 0, 181},  // 195
    {"All Column Loop", 7, 0, 182},  // 196
    {"All Box Loop", 7, 0, 180},  // 197
    {"Finned Loop", 7, 0, 183},  // 198
    {"Other Continuous Loops", 7, 0, 184},  // 199
    {"ALS and AHS Loops", 1, 0, 201},  // 200
    {"Sue De Coq", 7, 4, 202},  // 201
    {"Sue De Coq, Locked", 7, 4, 203},  // 202
    {"Single ALS Loop", 7, 4, 204},  // 203
    {"ALS-XZ Rule, Double Link", 7, 4, 205},  // 204
    {"ALS-XZ Rule, 2-Link Cell", 7, 4, 206},  // 205
    {"ALS-XZ Rule, Triple Link", 7, 4, 207},  // 206
    {"Multi ALS Loop", 7, 4, 208},  // 207
    {"Multi ALS+Cell Loop", 7, 4, 209},  // 208
    {"Mixed Logic 1-AHS Loop", 7, 0, 210},  // 209
    {"Mixed Logic 1-ALS Loop", 7, 0, 211},  // 210
    {"Mixed Logic 2-AHS Loop", 7, 0, 212},  // 211
    {"Mixed Logic 2-ALS Loop", 7, 0, 213},  // 212
    {"Mixed Logic AHS Loop", 7, 0, 214},  // 213
    {"Mixed Logic ALS Loop", 7, 0, 215},  // 214
    {"Mixed Logic ALS+AHS Loop", 7, 0, 216},  // 215
    {"ALS and AHS Chains", 1, 0, 217},  // 216
    {"Death Blossom", 7, 4, 218},  // 217
    {"ALS-XZ Rule", 7, 4, 219},  // 218
    {"ALS-XY Wing", 7, 4, 220},  // 219
    {"ALS-XY Chain", 7, 4, 221},  // 220
    {"ALS,AHS Chains, Reduced", 2, 4, 222},  // 221
    {"Death Blossom, Reduced", 7, 4, 223},  // 222
    {"ALS-XZ Rule, Reduced", 7, 4, 224},  // 223
    {"ALS-XY Wing, Reduced", 7, 4, 225},  // 224
    {"ALS-XY Chain, Reduced", 7, 4, 226},  // 225
    {"More ALS/AHS Logic", 1, 4, 227},  // 226
    {"Single ALS Logic", 7, 4, 228},  // 227
    {"Single AHS Logic", 7, 4, 229},  // 228
    {"ALS Logic", 7, 4, 230},  // 229
    {"AHS Logic", 7, 4, 231},  // 230
    {"ALS+AHS Logic", 7, 4, 232},  // 231
    {"Complex ALS/AHS Logic", 7, 4, 233},  // 232
    {"More ALS/AHS Logic, Reduced", 2, 0, 234},  // 233
    {"Single ALS Logic, Red.", 7, 0, 235},  // 234
    {"Single AHS Logic, Red.", 7, 0, 236},  // 235
    {"ALS Logic, Red.", 7, 0, 237},  // 236
    {"AHS Logic, Red.", 7, 0, 238},  // 237
    {"ALS/AHS Logic, Red.", 7, 0, 239},  // 238
    {"Complex ALS/AHS Logic, Red.    ", 7, 0, 240},  // 239
    {"SK and Monster Loops", 1, 0, 241},  // 240
    {"SK Loops Row/Column", 7, 16, 242},  // 241
    {"SK Loops All Cells", 7, 16, 243},  // 242
    {"Monster Loops, All Rank 0", 7, 16, 244},  // 243
    {"Monster Loops, Part Rank 0", 7, 16, 245},  // 244
    {"Miscellaneous", 1, 0, 246},  // 245
    {"Other Rank 0 Logic", 7, 0, 247},  // 246
    {"Other Reduced Logic", 7, 0, 248},  // 247
    {"Uncovered Candidates", 7, 0, 250},  // 248
    {"Cannibalized Logic", 7, 0, 249},  // 249
    {"Everthing Else", 7, 0, 251},  // 250
    {" ", 1, 0, 0},  // 251
    {"", 99, 0, 0},  // 252
};

// Index of the first end row (searching every slot) less one.
static constexpr int count_method_rows() {
  // The end row is row 252, so the result is 251. Used as a count it covers rows 0 to 250, which
  // leaves out the blank group row 251 as well as the end row.
  for (int r = 0; r < METHOD_TABLE_SLOTS; r++)
    if (g_methods[r].level == METHOD_LEVEL_END) return r - 1;
  return METHOD_TABLE_SLOTS - 1;
}
// Both checks run at compile time. Adding or removing a row shifts the end row, and the build then
// fails until METHOD_END_ROW and the expected count are brought into line.
static_assert(g_methods[METHOD_END_ROW].level == METHOD_LEVEL_END);
static_assert(count_method_rows() == 251);

// Static storage starts at zero, and a zero word means row 0, unchecked. Until the orders are
// filled, mapping one would therefore give a rank to no id but 0.
u16 g_method_default[METHOD_ORDER_LEN];
u16 g_method_active[METHOD_ORDER_LEN];
u16 g_method_user1[METHOD_ORDER_LEN];
u16 g_method_user2[METHOD_ORDER_LEN];
// The initializer is a constant expression, so the value is there before run-time initializers of
// other units. A positive value also makes method_tree_count_rows return at once.
int g_method_rows = count_method_rows();
// Zero until mapped. An id that no order word reaches, such as 165, therefore reads as position 0
// as long as nothing else has written its entry.
int g_method_rank[METHOD_IDS];

// Guards the index into g_method_rank. It accepts 252 to 255 and the gaps 165 and 166 too, so
// passing it does not mean that a row carries the id.
static bool id_in_range(i32 id) { return id >= 0 && id < METHOD_IDS; }

// The loop only reports; map_method_order tests the ids again for itself, so a bad row is logged
// here once and once more for every order word that names it.
void map_method_ids() {
  for (int r = 0; r < METHOD_TABLE_SLOTS && g_methods[r].level != METHOD_LEVEL_END; r++)
    if (!id_in_range(g_methods[r].method_id)) log_message("method id oor\n", 3);
  map_method_order();
}

// Inverts the order: the array gives a row for a position, the result gives a position for an id.
// If the word at position 10 is 8641, its row is 135 and its state 1, row 135 carries id 130, and
// g_method_rank[130] becomes 10.
void map_method_order() {
  for (int i = 0; i < METHOD_ORDER_LEN; i++) {
    int row = order_word_row(g_method_active[i]);
    // A 16-bit word leaves ten bits for the row, so rows up to 1023 can be encoded while the table
    // has 256 slots. The word 16385, for example, decodes to row 256 and would read past the end.
    if (row >= METHOD_TABLE_SLOTS) {
      log_message("methodx id oor\n", 3);
      continue;
    }
    i32 id = g_methods[row].method_id;
    // Checked before the write below, since the id is used directly as an index. On a failure the
    // loop goes on, so one bad row does not cost the others their rank.
    if (!id_in_range(id)) {
      log_message("methodx2 id oor\n", 3);
      continue;
    }
    // With two rows for id 193 the later position wins. In the default order these are positions
    // 180 and 181, so the rank is 181.
    g_method_rank[id] = i;
  }
  // Row 251, the end row and the zero slots after it all have id 0. In the default order position
  // 255 would thus be the last to write entry 0, so the root's rank is put back here.
  g_method_rank[0] = 0;
}

void fill_default_method_orders() {
  for (int i = 0; i < METHOD_ORDER_LEN; i++) {
    // Row 5 checked gives 5 * 64 + 1 = 321. The largest word, for row 255, is 16321 and fits 16
    // bits.
    u16 word = make_order_word(i, METHOD_CHECKED);
    g_method_default[i] = g_method_active[i] = g_method_user1[i] = g_method_user2[i] = word;
  }
}

// Takes no lock itself; logic_settings_activate wraps the call in the engine lock for the trees.
// Edits made to g_method_active alone are lost, because the whole array is replaced.
void activate_method_order(int which) {
  const u16* from = which == 0 ? g_method_user1
                  : which == 1 ? g_method_user2
                  : which == 2 ? g_method_default
                               : nullptr;
  if (!from) return;
  for (int i = 0; i < METHOD_ORDER_LEN; i++) g_method_active[i] = from[i];
  // Without this the ranks would still point at positions of the previous order, and method_state
  // would read the words of other methods.
  map_method_order();
}

int method_position(int method_id) {
  return id_in_range(method_id) ? g_method_rank[method_id] : 0;
}

// Goes through the rank, so g_method_active and g_method_rank have to belong together. An id out
// of range yields position 0 and thus the state of the first word, not a fixed 0. For id 193 the
// state comes from whichever of its two rows stands later in the order.
int method_state(int method_id) {
  int position = method_position(method_id);
  if (position < 0 || position >= METHOD_ORDER_LEN) return 0;
  return order_word_state(g_method_active[position]);
}

// A linear search in table order, independent of the active order and its ranks.
int method_row_of_id(int method_id) {
  if (!id_in_range(method_id)) return -1;
  for (int r = 0; r < METHOD_END_ROW; r++)
    if (g_methods[r].method_id == method_id) return r;
  return -1;
}

// The text is a string literal of the table: it lives as long as the program and must not be
// freed. Id 130 gives Sashimi X-Wings, id 165 gives nullptr.
const char* method_name_of_id(int method_id) {
  int row = method_row_of_id(method_id);
  return row < 0 ? nullptr : g_methods[row].name;
}
