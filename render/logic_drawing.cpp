/*
 * Turns a logic, a path of truths and links, into the picture, its label text and per-candidate
 * highlight codes. draw_logic is the entry: it re-analyses the path when its stored result no
 * longer fits, names it and rebuilds the logic diagram, and then hands over to draw_logic_path.
 * That routine first gathers the truths' open candidates, because the link drawing reads this list
 * to choose between a full link, a stub and nothing. Truths are drawn before links, and the links
 * drawn are collected for the markers and the label. The stepping functions at the end only change
 * indexes and raise flags for a later redraw or reload.
 */
#include "render/logic_drawing.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/base_cover.h"
#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/cover_groups.h"
#include "engine/edit_buffer.h"
#include "engine/found_logics.h"
#include "engine/logic_commands.h"
#include "engine/path_analysis.h"
#include "engine/logic_editing.h"
#include "engine/logic_eval.h"
#include "engine/requests.h"
#include "engine/search_diagram.h"
#include "engine/set_bars.h"
#include "engine/set_notation.h"
#include "engine/status_texts.h"
#include "engine/window_ops.h"
#include "platform/engine_lock.h"
#include "engine/window_words.h"
#include "files/puzzle_file.h"
#include "files/settings.h"
#include "render/bitmap_font.h"
#include "render/colour_ramp.h"
#include "render/cube_links.h"
#include "render/cube_scene.h"
#include "render/depth_drawing.h"
#include "render/logic_diagram.h"
#include "render/picking.h"
#include "render/pixel_buffers.h"
#include "render/screen_layout.h"
#include "render/view_loop.h"
#include "solver/aur.h"
#include "solver/chain_recorder.h"
#include "solver/classifier.h"
#include "solver/step_history.h"
#include "solver/step_solver.h"

int g_logic_item;
int g_ramp_colouring;
// Starts at -1, which differs from item 0, so the first draw_logic call finds a change and
// analyses.
int g_last_item_drawn = -1;
// Holds candidate indexes, not ranks: the open candidates of the path's truths, one truth after
// another. A candidate lying in two truths is listed twice.
i16 g_path_ranks[PATH_RANKS_MAX];
// The number of entries used in g_path_ranks; no ranks are added up in it.
int g_path_rank_sum;
// Holds set ids, not characters: the links that the latest draw_logic_path call drew, up to
// LEGEND_TEXT_MAX of them.
i16 g_legend_text[LEGEND_TEXT_MAX];
int g_legend_count;
char g_path_label[PATH_LABEL_ROWS][PATH_LABEL_LEN];
int g_path_named;

// Indexed by set id / 81, so the fifth entry stands for the virtual sets 324 and 325.
const int TRUTH_PLANE_COLOURS[5] = {0xC04080, 0x309060, 0x4080C0, 0xAF8073, 0x909090};
const int LINK_PLANE_COLOURS[5] = {0xF04080, 0x40F080, 0x4080F0, 0xC0907C, 0x909090};
const int AUR_LINE_COLOURS[8] = {0xFF5555, 0x55FF55, 0x5555FD, 0xD5D555,
                                 0x55D5D5, 0xD555D5, 0xFFAA55, 0x55AAFD};
const int DIGIT_MARK_COLOURS[9] = {0xFFFF01, 0x80FF01, 0x00FFFD, 0x5555FD, 0xFF8001,
                                   0x00FF81, 0xD555D5, 0x0080FD, 0xFF2B29};

// Display flags read here.
constexpr int DF_SET_MARKERS = 0x4;
constexpr int DF_ALL_SET_MARKERS = 0x80;
constexpr int DF_NO_LOGIC_DRAWING = 0x800;
constexpr int DF_WHITE_LINKS = 0x100000;
constexpr int DF_ALL_LINK_MEMBERS = 0x400000;
constexpr int DF_DIGIT_MARKS = 0x2000000;
// g_logic_mode bits read here besides those of window_words.h.
constexpr int LM_EDIT_MODES = LM_CAND_EDIT | LM_SET_EDIT;
constexpr int LM_FINS = 0x400;
// Path flags.
constexpr u32 PATH_RELINK = 0x1000;   // the logic is to be linked and ranked again
// The solver case needs 0x10000 and 0x4000 set while 0x1000000 and 0x400 are clear; comparing the
// masked flags with PF_SOLVER_RELINK tests all four bits at once.
constexpr u32 PF_RELINK_MASK = 0x1014400;
constexpr u32 PF_SOLVER_RELINK = 0x14000;
// Set flags (g_set_flags).
constexpr int SF_USER_MARK = 0x1;
// A link with this flag gets no marker from DF_SET_MARKERS alone; DF_ALL_SET_MARKERS must be on
// too.
constexpr int SF_MARKED = 0x10;
constexpr int SF_DARK = 0x100;
constexpr int SF_RANK0 = 0x4000;
constexpr int SF_IN_LOGIC = 0x8000;
// Result mark bits.
constexpr int RM_ELIM = 0x1, RM_CANNIBAL = 0x2, RM_ASSIGNED = 0x4, RM_DRAWN = 0x40;

constexpr int OPT_COMPACT = 0x0800;   // options word at offset 2

// ---- Sets and their candidates ----

static inline int plane_of(int set) { return set / 81; }
static inline bool is_box_or_virtual(int set) { return set >= PLANE_B; }
static inline bool is_cell_set(int set) { return set >= PLANE_N && set < PLANE_B; }

// The open candidates of a set, in candidate order; returns how many (at most max).
static int open_candidates(int set, i16* out, int max) {
  // Constraint sets have their open members ready in the set record, while virtual sets are kept
  // as node bits. With max 0 neither route writes anything, which lets callers pass the space left
  // in a full buffer.
  int n = 0;
  if (set < NCONSTRAINTS) {
    const SetRecord& rec = g_set_rec[set];
    for (int i = 0; i < rec.nopen && i < 9 && n < max; i++) out[n++] = rec.open_member[i];
    return n;
  }
  // The bits number nodes, so each one is mapped back to its candidate before it is stored.
  for (int node = next_bit_from(g_set_bits[set], 0); node >= 0 && n < max; node = next_bit_from(g_set_bits[set], node + 1))
    out[n++] = g_node_to_can[node];
  return n;
}

// Every member of a set: the nine of a constraint set, the marked candidates of virtual set 324,
// the eliminations (as open nodes) of set 325.
static int member_candidates(int set, i16* out) {
  if (set < NCONSTRAINTS) {
    for (int p = 0; p < 9; p++) out[p] = g_set_rec[set].member[p];
    return 9;
  }
  if (set == VSET_MARKED) {
    // Set 324 can list as many candidates as carry CAN_VSET, so the caller's buffer must have
    // NCANDS entries, not nine.
    int n = 0;
    for (int c = 0; c < NCANDS; c++)
      if (g_can_state[c] & CAN_VSET) out[n++] = (i16)c;
    return n;
  }
  return open_candidates(set, out, NCANDS);
}

static bool is_base_candidate(int can) {
  // Searches the list that draw_logic_path has just filled, so the answer belongs to the path
  // being drawn and is stale before that list is rebuilt.
  for (int i = 0; i < g_path_rank_sum; i++)
    if (g_path_ranks[i] == can) return true;
  return false;
}

static inline const LogicPath& path_at(int path) { return g_paths[path]; }
// A position outside the pool is clamped. At LIST_POOL the pointer is one past the end, and
// list_length then gives 0, so nothing is read through it.
static inline const i16* truth_list(const LogicPath& p) { return g_truth_lists + std::clamp(p.truth_list_pos, 0, LIST_POOL); }
static inline const i16* link_list(const LogicPath& p) { return g_link_lists + std::clamp(p.link_list_pos, 0, LIST_POOL); }
// Cuts the length to what is left of the pool: position LIST_POOL - 3 with a stored length of 10
// gives 3.
static inline int list_length(int n, int pos) { return std::clamp(n, 0, LIST_POOL - std::clamp(pos, 0, LIST_POOL)); }
static inline int ntruths_of(const LogicPath& p) { return list_length(p.ntruths, p.truth_list_pos); }
static inline int nlinks_of(const LogicPath& p) { return list_length(p.nlinks, p.link_list_pos); }
// The flag alone is not enough: an ordered path with no ordered truths is drawn from its plain
// truth list.
static inline bool ordered_valid(const LogicPath& p) { return (p.flags & PATH_ORDERED) && p.nordered > 0; }
static inline int nordered_of(const LogicPath& p) { return std::min<int>(p.nordered, MAX_ORDERED); }

static inline int row_of(int can) { return can_row(can); }
static inline int col_of(int can) { return can_col(can); }
static inline int dig_of(int can) { return can_digit(can); }

// ---- Bars ----

// A cell set or link in the flat view: a bar standing out of the board at the cell; with colour
// 0 a second, black bar one narrower.
static void cell_bar(int can, int width, int colour, int style) {
  int cell = g_scale3d, hs = g_grid_side / 2;
  int x = (int)cand_x(col_of(can)), y = (int)cand_y(row_of(can));
  // Both ends share x and y and lie 18 units apart in z, so the bar runs straight along the depth
  // axis.
  int z1 = 9 * cell - hs + 20, z2 = 9 * cell - hs + 2;
  draw_link_3d(x, y, z1, x, y, z2, width, colour, style);
  if (colour == 0) draw_link_3d(x, y, z1, x, y, z2, width - 1, 0x000000, style);
}

static inline int bar_width(int wide) {
  if (wide) return g_cell_unit == 11 ? 12 : 13;
  return g_cell_unit == 11 ? 10 : 11;
}

static void link_from_to(int a, int b, int thickness, int colour, int style, int kind) {
  draw_link_between(row_of(a), col_of(a), dig_of(a), row_of(b), col_of(b), dig_of(b), thickness, colour, style, kind);
}

// Joins each candidate of the list to the one before it.
static void join_consecutive(const i16* cans, int n, int thickness, int colour, int style, int kind) {
  // Starts at the second candidate, so a list of none or one draws nothing and callers treat a
  // lone candidate separately.
  for (int i = 1; i < n; i++) link_from_to(cans[i - 1], cans[i], thickness, colour, style, kind);
}

// One link from the smallest to the largest row, column and digit of the candidates.
static void span_candidates(const i16* cans, int n, int thickness, int colour, int style) {
  if (n <= 0) return;
  // The limits start reversed, so the first candidate sets both ends of each range. For a row set
  // with candidates in columns 2, 5 and 7 the link runs from column 2 to column 7. This fits sets
  // whose members differ in one coordinate; box sets go through join_consecutive instead.
  int r0 = 8, r1 = 0, c0 = 8, c1 = 0, d0 = 8, d1 = 0;
  for (int i = 0; i < n; i++) {
    int r = row_of(cans[i]), c = col_of(cans[i]), d = dig_of(cans[i]);
    r0 = std::min(r0, r), r1 = std::max(r1, r), c0 = std::min(c0, c), c1 = std::max(c1, c);
    d0 = std::min(d0, d), d1 = std::max(d1, d);
  }
  draw_link_between(r0, c0, d0, r1, c1, d1, thickness, colour, style, 0);
}

// The candidate one step along the set from can (wrapping back from the last row, column or
// digit): a row set steps the column, a column set the row, a cell set the digit, a box set both.
static int step_along_set(int set, int can) {
  // Column 3 steps to 4 and column 8 back to 7, so the result stays within 0-8 and always differs
  // from the start.
  auto next = [](int v) { return v < 8 ? v + 1 : v - 1; };
  int r = row_of(can), c = col_of(can), d = dig_of(can);
  switch (plane_of(set)) {
    case 0: c = next(c); break;
    case 1: r = next(r); break;
    case 2: d = next(d); break;
    default: r = next(r), c = next(c); break;
  }
  return can_index(r, c, d);
}

// The marker-box axis of a stub along the set: x for a row set, y for a column set, z for a
// cell set, x and y for a box set.
static int stub_axis(int set) {
  static const int axis[4] = {LINK_MARKER_X, LINK_MARKER_Y, LINK_MARKER_Z, LINK_MARKER_X | LINK_MARKER_Y};
  // Virtual sets have no direction of their own and return 0, which also keeps the four-entry
  // table from being read at index 4.
  return set < NCONSTRAINTS ? axis[plane_of(set)] : 0;
}

// ---- Truths ----

static int truth_colour(const LogicPath& p, int set, int order, int count) {
  // Later choices override earlier ones: an illegal path beats a dark set, which beats the plane
  // colour, and the ramp replaces them all. Virtual sets skip the dark and illegal steps.
  int colour;
  if (set >= VSET_MARKED) {
    colour = g_vset_word == 0 ? 0x909090 : (flat_view() ? 0 : 0x505050);
  } else {
    colour = TRUTH_PLANE_COLOURS[plane_of(set)];
    if (g_set_flags[set] & SF_DARK) colour = 0x202020;
    if (p.flags & PATH_ILLEGAL) colour = 0x303030;
  }
  if (g_ramp_colouring && order != -1 && count > 1) {
    // Spreads the order over the ramp: truth 2 of 5 (counted from 0) takes entry 2 * 127 / 4 = 63.
    // The test count > 1 prevents a division by zero, and order -1 marks a path without an order.
    colour = g_colour_ramp[std::clamp(order * 127 / (count - 1), 0, RAMP_SIZE - 1)] | 3;
    if (order == 0 && count > 12) colour = 0x202020;
  }
  return colour;
}

static bool virtual_sets_on() {
  return (g_vset_mode & 0xF) && g_vset_count && (g_logic_mode & LM_VIRTUAL_SETS);
}

void draw_truth_or_link_set(int path, int set, int order, int count, int show) {
  if (path < 0 || path >= MAX_PATH || set < 0 || set >= NSETS) return;
  const LogicPath& p = path_at(path);
  bool flat = flat_view(), vset = set >= VSET_MARKED;
  int w = g_set_box_size;
  // The buffer is static and refilled by each call, so its contents must not be relied on across
  // calls.
  static i16 open[NCANDS];
  int nopen = open_candidates(set, open, NCANDS);
  if (show && (!vset || virtual_sets_on())) {
    int colour = truth_colour(p, set, order, count);
    if (vset && !flat && g_vset_word != 0) w--;
    // A single open candidate has no second end, so the link is drawn from the candidate to
    // itself, or as a bar in the flat view.
    if (nopen == 1) {
      if (flat && is_cell_set(set))
        cell_bar(open[0], bar_width(0), colour, 0x1094);
      else
        link_from_to(open[0], open[0], w, colour, 0x119C, 0);
    } else if (is_box_or_virtual(set)) {
      // The members of a box or virtual set need not lie on one line, so a link between the
      // extremes would miss them; they are joined one after another.
      join_consecutive(open, nopen, w, colour, 0x109C, LINK_ROUTED);
    } else if (flat && is_cell_set(set)) {
      cell_bar(open[0], bar_width(0), colour, 0x1094);
    } else {
      span_candidates(open, nopen, w, colour, 0x109C);
    }
  }
  // Marking, also without drawing.
  static i16 members[NCANDS];
  // Takes the full member list, so closed candidates are handled too, apart from those already
  // marked as eliminated.
  int n = member_candidates(set, members);
  int perm_member = -1;
  if ((g_show_flags2 & 0x20) && g_nperms_found && (p.flags & PATH_EVALUATED)) {
    // The result is a position in the set's open list, not a candidate, and is used only when it
    // falls inside that list. The default -1 matches no candidate.
    int pos = perm_candidate_of_set(g_view_item, set);
    if (pos >= 0 && pos < nopen) perm_member = open[pos];
  }
  for (int i = 0; i < n; i++) {
    int can = members[i];
    u8& mark = g_result_mark[can];
    if (!(g_can_state[can] & CAN_OPEN) && (mark & (RM_ELIM | RM_CANNIBAL))) continue;
    int code, colour, size = g_cand_box_size;
    // A candidate may have no node; the range test comes before bit_test so that a negative number
    // is never used as a bit index.
    int node = g_can_to_node[can];
    bool fin = (g_logic_mode & LM_FINS) && (p.class_flags & 0x200) && node >= 0 && node < MAX_NODES &&
               bit_test(g_method_colour, node);
    // The order is the priority: a cannibal elimination wins over an assignment, and both win over
    // a fin. An assigned candidate is also drawn one unit larger.
    if (mark & RM_CANNIBAL)
      code = 3, colour = 0xC00000;
    else if (mark & RM_ASSIGNED)
      code = 4, colour = 0x00D070, size++;
    else if (fin)
      code = 7, colour = 0xC080F0;
    else
      code = 1, colour = 0x909090;
    // Overrides the code and colour chosen above but leaves the size, so an assigned candidate of
    // the current permutation keeps its larger box.
    if (can == perm_member) code = 10, colour = 0xFFFF00;
    g_can_highlight[can] = (u8)code;
    mark |= RM_DRAWN;
    // The flat view needs only the highlight code stored above; the boxes and digits below are for
    // the 3D view.
    if (!show || flat) continue;
    int r = row_of(can), c = col_of(can), d = dig_of(can);
    draw_candidate_box(r, c, d, size, size, size, colour, 0x185C);
    if (g_can_state[can] & CAN_MARK) draw_candidate_box(r, c, d, 2 * size, 2 * size, 2 * size, 0xFF0000, 0x105D);
    // A candidate often belongs to several sets. g_drawn_marks lets the first of them draw the
    // selection box and stops the others from drawing it again.
    if (g_can_sel[can] && !g_blink_on && !g_drawn_marks[can]) {
      int s = size + 5;
      draw_candidate_box(r, c, d, s, s, s, 0xFFFFFF, 0xDD);
      g_drawn_marks[can] = 1;
    }
    if (g_display_flags & DF_DIGIT_MARKS) draw_candidate_digit(r, c, d, 7, DIGIT_MARK_COLOURS[d], 0x50000005);
    if (g_can_state[can] & CAN_VSET) {
      float kept = g_blend_keep;
      g_blend_keep = 0.8f;
      // The low two bits take precedence over the next two: a word of 5 has bits in both pairs and
      // gives 0xFF0000.
      int v = (g_vset_word & 0x3) ? 0xFF0000 : (g_vset_word & 0xC) ? 0x0080F0 : 0x000000;
      int s = size + 3;
      draw_candidate_box(r, c, d, s, s, s, v, 0x51);
      g_blend_keep = kept;
    }
  }
}

// ---- Links ----

struct LinkLook {
  int colour, style;
  float keep;   // the blending factor while the link draws; < 0 leaves it
};

static LinkLook link_look(const LogicPath& p, int set) {
  bool flat = flat_view();
  // Limits the plane to the last table entry, which the virtual sets use.
  int plane = std::min(plane_of(set), 4);
  LinkLook look{LINK_PLANE_COLOURS[plane], 0x15, -1.0f};
  if (!flat && (g_display_flags & DF_WHITE_LINKS)) look.colour = 0xFFFFFF, look.style = 0x101C;
  // In the flat view the box links keep their plane colour and the others turn grey.
  if (flat && plane != 3) look.colour = 0x808080;
  int sf = g_set_flags[set];
  // From here on later tests win over earlier ones. The blending factor chosen for a rank 0 set in
  // the flat view stays in force even when a following test replaces its colour.
  if ((g_show_flags & 0x8) && (sf & SF_RANK0)) {
    if (flat)
      look.colour = 0, look.keep = 0.75f;
    else
      look.colour = 0x505050;
  }
  if (sf & SF_DARK)
    look.colour = 0x202020;
  else if (sf & SF_USER_MARK)
    look.colour = 0xF0F080;
  if (p.flags & PATH_ILLEGAL) look.colour = 0xA0A0A0;
  return look;
}

static void draw_link_set(const LogicPath& p, int set) {
  bool flat = flat_view();
  LinkLook look = link_look(p, set);
  float kept = g_blend_keep;
  if (look.keep >= 0) g_blend_keep = look.keep;
  int w = g_set_box_size, colour = look.colour, style = look.style;
  static i16 open[NCANDS], counted[NCANDS];
  int nopen = open_candidates(set, open, NCANDS), ncounted = 0;
  bool all_members = g_display_flags & DF_ALL_LINK_MEMBERS;
  // Collects the members that the link really joins: truth candidates and, with
  // LM_LINK_BARS_ELIMS, eliminations. Their number decides the shape drawn below. With
  // DF_ALL_LINK_MEMBERS the remaining open members count as well.
  for (int i = 0; i < nopen; i++) {
    int can = open[i];
    bool counts = is_base_candidate(can) || ((g_logic_mode & LM_LINK_BARS_ELIMS) && (g_result_mark[can] & RM_ELIM));
    if (!counts && all_members) {
      counts = true;
      if (!flat) {
        int s = g_cand_box_size;
        draw_candidate_box(row_of(can), col_of(can), dig_of(can), s, s, s, 0x909090, 0xD5);
      }
    }
    if (counts) counted[ncounted++] = (i16)can;
  }
  // Tested before the counted members, so a link with one open candidate is drawn even if that
  // candidate is in no truth. A link with several open candidates of which none counts draws
  // nothing.
  if (nopen == 1) {
    int width = w + ((flat && is_cell_set(set)) ? 7 : 0);
    link_from_to(open[0], open[0], width, colour, style | 0x180, 0);
  } else if (ncounted == 1) {
    // One counted member gives no second end, so a stub is drawn towards its neighbour along the
    // set. That neighbour only gives the direction and need not be open.
    int from = counted[0], to = step_along_set(set, from);
    link_from_to(from, to, w, plane_of(set) == 3 ? 0xFFFF00 : colour, style | 0x388, stub_axis(set));
  } else if (ncounted > 1) {
    if (is_box_or_virtual(set)) {
      join_consecutive(counted, ncounted, w, colour, style | 0x80, LINK_ROUTED);
    } else if (flat && is_cell_set(set)) {
      int bar_style = ((style | 0x80) & ~0x8);
      cell_bar(counted[0], bar_width(style & 1), colour, bar_style);
    } else {
      span_candidates(counted, ncounted, w, colour, style | 0x80);
    }
  }
  g_blend_keep = kept;
}

static void draw_marker_keeping_blend(int set, int flags) {
  // Saves the blending factor so that a marker cannot change how the sets after it are blended.
  float kept = g_blend_keep;
  draw_set_marker(set, flags);
  g_blend_keep = kept;
}

void sum_set_ranks(int path, int ntruths, const i16* links, int nlinks) {
  int count = 0, sum = 0;
  auto add = [&](int set) {
    // Only ids above 242, the box and virtual sets, enter the mean; row, column and cell sets are
    // passed over.
    if (set <= 242 || set >= NSETS) return;
    i16 first;
    // The limit of 1 makes this fetch just the first open candidate. Sets with more still count
    // through that one, and sets with none are skipped.
    if (open_candidates(set, &first, 1) != 1) return;
    count++;
    sum += dig_of(first);
  };
  if (path >= 0 && path < MAX_PATH) {
    const i16* truths = truth_list(path_at(path));
    for (int i = 0; i < ntruths; i++) add(truths[i]);
  }
  for (int i = 0; i < nlinks; i++) add(links[i]);
  // The mean digit (0-8) of those first candidates plus a small offset: digits 2 and 5 give 3.5 +
  // 0.001 = 3.501. With fewer than two such sets the value is 9.9, above every digit.
  g_link_bend = count <= 1 ? 9.9f : (float)sum / (float)count + 0.001f;
}

void draw_logic_path(int path, int show) {
  if (path < 0 || path >= MAX_PATH) return;
  const LogicPath& p = path_at(path);
  bool flat = flat_view();
  g_legend_count = 0;
  g_path_named = (p.flags & PATH_ILLEGAL) ? 1 : 0;
  bool ordered = ordered_valid(p);
  // The ramp must exist before the first truth is drawn, since truth_colour reads it.
  if (ordered && g_ramp_colouring) build_colour_ramp(3);

  const i16* truths = truth_list(p);
  const i16* links = link_list(p);
  int ntruths = ntruths_of(p), nlinks = nlinks_of(p);
  // The list has to be complete before the first link is drawn; otherwise links to later truths
  // would appear as stubs or not at all.
  g_path_rank_sum = 0;
  for (int i = 0; i < ntruths; i++) {
    int set = truths[i];
    if (set < 0 || set >= NSETS) continue;
    // Each call gets only the space that is left, so a very large logic fills the array and the
    // remaining candidates are dropped without an overflow.
    g_path_rank_sum += open_candidates(set, g_path_ranks + g_path_rank_sum, PATH_RANKS_MAX - g_path_rank_sum);
  }
  sum_set_ranks(path, ntruths, links, nlinks);

  bool markers = (g_display_flags & DF_ALL_SET_MARKERS) && show;
  if (ordered) {
    // The index i is passed as the order, which places each truth on the colour ramp; the plain
    // list below passes -1 and keeps the plane colours.
    int n = nordered_of(p);
    for (int i = 0; i < n; i++) {
      draw_truth_or_link_set(path, p.ordered_truths[i], i, n, show);
      if (markers) draw_marker_keeping_blend(p.ordered_truths[i], 0x10);
    }
  } else {
    for (int i = 0; i < ntruths; i++) {
      draw_truth_or_link_set(path, truths[i], -1, ntruths, show);
      if (markers) draw_marker_keeping_blend(truths[i], 0x10);
    }
  }

  for (int i = 0; i < nlinks; i++) {
    int set = links[i];
    if (set < 0 || set >= NSETS || !show) continue;
    // A set list shows every link it lists (links being tested need not be in the logic).
    if (!(g_set_flags[set] & SF_IN_LOGIC) && !g_set_list_kind) continue;
    // Links past the limit are still drawn, but they get no marker and do not appear in the label.
    if (g_legend_count < LEGEND_TEXT_MAX) g_legend_text[g_legend_count++] = (i16)set;
    draw_link_set(p, set);
  }
  if ((g_display_flags & DF_SET_MARKERS) && show)
    for (int i = 0; i < g_legend_count; i++) {
      int set = g_legend_text[i], sf = g_set_flags[set];
      if (!(sf & SF_MARKED) || (g_display_flags & DF_ALL_SET_MARKERS)) draw_marker_keeping_blend(set, sf + 0x20);
    }

  if (g_naurs > 0 && (g_logic_mode & LM_AURS)) {
    float kept = g_blend_keep;
    g_blend_keep = flat ? 0.96f : 0.892f;
    // The eight line colours repeat, so the ninth record has the colour of the first.
    for (int i = 0; i < std::min(g_naurs, MAX_AURS); i++) {
      const AurRecord& a = g_aurs[i];
      if (show) {
        int t = flat ? g_half_cell - 7 : std::min(g_cand_box_size, g_set_box_size);
        draw_link_3d(std::min<int>(a.rows[0], 8), std::min<int>(a.cols[0], 8), std::min<int>(a.digits[0], 8),
                     std::min<int>(a.rows[1], 8), std::min<int>(a.cols[1], 8), std::min<int>(a.digits[1], 8), t,
                     AUR_LINE_COLOURS[i % 8], 0xD5);
      }
      if (flat && (g_show_flags & 0x4))
        for (int k = 0; k < std::min<int>(a.cand_count, 64); k++) {
          int can = a.cands[k];
          // Runs after the truths have set their codes, so it can replace an ordinary code 1, but
          // candidates with an elimination or assignment mark keep theirs.
          if (can >= 0 && can < NCANDS && !(g_result_mark[can] & 0x7)) g_can_highlight[can] = 6;
        }
    }
    g_blend_keep = kept;
  }

  if (g_morph_state != 0 && show) {
    // Clamps the cursor so that the row, column and cell sets crossing at it are valid ids.
    int r = std::clamp(g_cursor_row, 0, 8), c = std::clamp(g_cursor_col, 0, 8), d = std::clamp(g_cursor_digit, 0, 8);
    draw_set_marker(set_id_r(r, d), 0x20000000);
    draw_set_marker(set_id_c(c, d), 0x20000000);
    draw_set_marker(set_id_n(r, c), 0x20000000);
  }
  draw_elimination_marks(show);
  // While a set list is shown the label of the last real path stays as it was.
  if (g_set_list_kind == 0) format_path_label(path, g_legend_text, g_legend_count);
}

// ---- The label ----

static void cut(char* text, int n) {
  if ((int)strlen(text) > n) text[n] = 0;
}

void format_path_label(int path, const i16* links, int nlinks) {
  if (path < 0 || path >= MAX_PATH) return;
  const LogicPath& p = path_at(path);
  bool compact = g_options.main_flags & OPT_COMPACT;
  snprintf(g_path_label[0], PATH_LABEL_LEN, compact ? "%d/%d" : "Path %d/%d", path + 1, g_npaths);

  // The eight bytes are just enough: six characters, an optional "!" and the closing zero. A rank
  // outside 0-9 keeps the "?", because only one character is replaced.
  char rank[8] = "rank ?";
  if ((p.flags & PATH_RANK_COMPUTED) && p.rank != -1 && p.rank >= 0 && p.rank <= 9) rank[5] = (char)('0' + p.rank);
  if (p.flags & PATH_ILLEGAL) strcat(rank, "!");
  int perms = p.nperms;
  char suffix = ' ';
  // Shortens large counts by whole thousands: 1234567 becomes 1234K.
  if (perms > 999999) perms /= 1000, suffix = 'K';
  snprintf(g_path_label[1], PATH_LABEL_LEN, "%s p%d/%d%c", rank, g_view_item + 1, perms, suffix);

  static char text[2 * SET_LIST_TEXT_MAX + 2 * PATH_LABEL_LEN];
  static char list[SET_LIST_TEXT_MAX];
  int ntruths = ntruths_of(p);
  if (ordered_valid(p)) {
    int n = nordered_of(p);
    snprintf(text, sizeof text, "T%d = ", n);
    // Stops adding names once the text reaches twice the label length, which bounds the text for
    // any number of truths; the cut below shortens it further.
    for (int i = 0; i < n && strlen(text) < 2 * PATH_LABEL_LEN; i++) {
      strcat(text, set_name_digit_first(p.ordered_truths[i]).s);
      strcat(text, i + 1 < n ? "-" : " ");
    }
  } else if (ntruths > 0) {
    snprintf(text, sizeof text, "T%d = ", ntruths);
    set_list_text(truth_list(p), ntruths, list, 0);
    strcat(text, list);
  } else {
    strcpy(text, "T0 = ");
  }
  // Limits the truth part before the link part is added, so a long truth list does not take the
  // whole row for itself.
  cut(text, 240);
  char head[16];
  snprintf(head, sizeof head, "  L%d = ", nlinks);
  strcat(text, head);
  set_list_text(links, nlinks, list, SL_LOWER);
  strcat(text, list);
  // Leaves room for the closing zero, which the unchecked strcpy into the label row depends on.
  cut(text, PATH_LABEL_LEN - 1);
  strcpy(g_path_label[2], text);

  // The three label rows are filled by now; only the class name on screen is left out while a
  // chain text exists.
  if (g_chaining && g_chain_text[0]) return;
  draw_text(g_label_x, g_label_y, g_run_flag ? "Running..." : g_class_name, 0x707050, NO_PAPER, FONT_HELV15);
}

// ---- Houses of the count filter ----

void draw_house_set(int set, int style, int size, int emphasised) {
  if (set < 0 || set >= NCONSTRAINTS) return;
  bool flat = flat_view();
  int colour = emphasised ? 0x202020 : LINK_PLANE_COLOURS[plane_of(set)];
  // The display flags and the blending factor are changed just for this house and put back at the
  // end, so a return added in between would leak them into later drawing.
  int saved_flags = g_display_flags;
  float kept = g_blend_keep;
  g_display_flags &= ~0x380000;
  g_blend_keep = flat ? 0.8f : 0.88f;
  int width = flat ? style + 4 : style + 1;
  // The static buffer keeps entries of an earlier house, which is why the bar case below tests n >
  // 0 before using the first entry.
  static i16 open[9];
  int n = open_candidates(set, open, 9);
  if (n == 1)
    link_from_to(open[0], open[0], width, colour, 0x985, 0);
  else if (is_box_or_virtual(set))
    join_consecutive(open, n, width, colour, 0x885, LINK_ROUTED);
  else if (flat && is_cell_set(set) && n > 0)
    cell_bar(open[0], bar_width(1), colour, 0x885);
  else
    span_candidates(open, n, width, colour, 0x885);
  if (!flat)
    for (int i = 0; i < n; i++) {
      int can = open[i], r = row_of(can), c = col_of(can), d = dig_of(can);
      draw_candidate_box(r, c, d, size, size, size, 0x909090, 0x8CC);
      if (g_can_sel[can] && !g_blink_on && !g_drawn_marks[can]) {
        int s = size + 5;
        draw_candidate_box(r, c, d, s, s, s, 0xFFFFFF, 0xDD);
        g_drawn_marks[can] = 1;
      }
    }
  g_display_flags = saved_flags;
  g_blend_keep = kept;
}

// ---- The picture's logic ----

void draw_logic(int path, int mode) {
  // The clearing comes before the range check, so a call with no valid path still removes the
  // marks and highlights of the previous picture.
  clear_cell_draw_marks();
  memset(g_set_drawn, 0, sizeof g_set_drawn);
  clear_candidate_highlights();
  // The set-list display shows its list through the spare slot one past the last path.
  int end = mode == 3 && g_set_list_kind ? g_npaths + 1 : g_npaths;
  if (g_npaths <= 0 || path < 0 || path >= end || path >= MAX_PATH) return;
  LogicPath& p = g_paths[path];
  g_cur_mask = p.cand_mask;
  // Mode 3 only draws: it neither analyses the path nor updates its name, diagram or flags.
  if (mode == 3) {
    draw_logic_path(path, 1);
    return;
  }
  if (path != g_last_path_drawn) select_path_sets(path);
  if (g_logic_mode & LM_EDIT_MODES) g_cover_group = 0;

  // The stored result is reused only if the path is evaluated and both path and item are those
  // drawn last; stepping either one therefore forces a new analysis.
  bool reanalyse = !((p.flags & PATH_EVALUATED) && path == g_last_path_drawn && g_logic_item == g_last_item_drawn);
  bool edited = false;
  if ((p.flags & PATH_RELINK) || (g_solver_open && (p.flags & PF_RELINK_MASK) == PF_SOLVER_RELINK))
    reanalyse = edited = true;
  // A singles step is still analysed again, but its links are not rebuilt.
  bool relink = edited && !(p.flags & PATH_SINGLES_STEP);
  // Switches modes before the input is chosen below, so a line picked in the solver list goes
  // through set editing and its truths are not rebuilt from candidates.
  if (g_solver_open && g_solver_list_line && (g_logic_mode & LM_CAND_EDIT))
    g_logic_mode = (g_logic_mode & ~(LM_CAND_EDIT | LM_COVER_VIEW)) | LM_SET_EDIT;

  if (reanalyse) {
    EngineBusyMark analysing(WORK_ANALYSIS);   // may run seconds: a stop ends it
    clear_stop();
    g_nassigns = g_nelims = 0;
    g_last_item_drawn = g_logic_item;
    bool stepped = false;
    // The first matching source supplies the sets: a freshly loaded logic, edited candidates,
    // edited truths, a cover group, or else the stored record. A loaded logic is taken once, as
    // its flag is cleared straight after.
    if (g_logic_loaded) {
      analyse_loaded_logic(path, g_logic_loaded == 1 ? 3 : 0);
      g_logic_loaded = 0;
    } else if (g_logic_mode & LM_CAND_EDIT) {
      load_path_candidates(path);
      truths_from_candidates(path);
    } else if ((g_logic_mode & LM_SET_EDIT) && (relink || (g_logic_mode & LM_AUTO_LINKS))) {
      select_path_record(path, 1);
      // The step is shown for the duration of analyse_base_sets and reset with -1 afterwards, so
      // the two calls must stay paired around it.
      if (relink && g_solver_open) solver_show_linking_step(g_step_cur);
      analyse_base_sets(path, 1);
      if (relink) {
        if (g_solver_open) solver_show_linking_step(-1);
        // Cleared once the links are rebuilt; left set, it would force a new analysis on each
        // draw.
        p.flags &= ~PATH_RELINK;
        if (g_solver_open && path == 0) {
          step_push(0);
          stepped = true;
        }
      }
    } else if ((g_logic_mode & LM_COVER_VIEW) && g_cover_group > 0) {
      select_cover_group(g_logic_item);
    } else {
      select_path_record(path, 1);
    }
    int result = analyse_path(path, 1);
    // With either of these results the path keeps its earlier name and order key, and the diagram
    // is not rebuilt.
    if (result != NONE_FOUND && result != -9) {
      // Must precede the copy below, which takes the name from g_class_name.
      classify_logic(path, 99, 1);
      snprintf(g_path_names[path], CLASS_NAME_LEN, "%s", g_class_name);
      if (ordered_valid(p))
        build_logic_diagram(p.ordered_truths, nordered_of(p), 1);
      else
        build_logic_diagram(truth_list(p), ntruths_of(p), 0);
      set_path_order_key(path);
      if (g_solver_open) {
        // The record is renamed only if this call pushed a step and the bitmaps match. The name
        // joins kind, truth count and class, as in "kind[4] class. ".
        if (stepped && step_same_bitmaps(1)) {
          char name[2 * CLASS_NAME_LEN];
          snprintf(name, sizeof name, "%s[%d] %s. ", g_path_kind_names[g_solver_engine & 3], p.ntruths, g_class_name);
          set_step_record_name(name);
        }
        solver_write_solution_list(2, 0);
      }
      // Comes after the build, because it rearranges the rows and columns that the build has just
      // produced.
      if (g_keep_logic) apply_saved_diagram_order();
    }
    p.shown_item = (i16)g_logic_item;
    // An order that does not cover exactly the path's truths is dropped, so the drawing below uses
    // the full truth list.
    if ((p.flags & PATH_ORDERED) && p.nordered != p.ntruths) p.flags &= ~PATH_ORDERED;
    if (g_logic_mode & LM_EDIT_MODES) load_path_into_working(path);
    g_stats_mode |= 0x4;
    format_status_texts(0);
    sync_menu_state(1);
  }
  memset(g_line_map, 0, sizeof g_line_map);
  g_solver_list_line = 0;
  draw_path_sets(path, reanalyse ? 1 : 0);
  check_set_bar_overlap(path);
  // With drawing switched off the call is still made, because it also sets the highlight codes and
  // the label.
  draw_logic_path(g_cur_path, (g_display_flags & DF_NO_LOGIC_DRAWING) ? 0 : 1);
  // The request to keep the diagram order holds for one draw only.
  g_keep_logic = 0;
  g_stop = 1;
}

// ---- Stepping ----

void prev_logic_item() {
  // Items run from 0 to g_cover_group inclusive: with 3 groups, going back from 0 gives 3. The max
  // keeps a negative group number from becoming the item.
  g_logic_item = g_logic_item <= 0 ? std::max(g_cover_group, 0) : g_logic_item - 1;
  g_dirty = 1;
}

void next_logic_item() {
  g_logic_item = g_logic_item >= g_cover_group ? 0 : g_logic_item + 1;
  g_dirty = 1;
}

static void step_puzzle_or_path(int puzzles, int delta) {
  if (puzzles) {
    int count = g_puzzle_count;
    // Without this test an empty list would wrap to puzzle -1.
    if (count <= 0) return;
    int n = g_puzzle_num + delta;
    // Wraps at both ends: among 10 puzzles, -1 becomes 9 and 10 becomes 0.
    if (n < 0) n = count - 1;
    if (n >= count) n = 0;
    g_puzzle_num = n;
    // The puzzle is not read here; these flags leave the loading to later code, while the list
    // selection moves at once.
    g_load_mode = 1;
    g_reload = 1;
    g_list_sel = n;
    refill_puzzle_list(9);
    return;
  }
  if (g_npaths <= 0) return;
  int n = g_cur_path + delta;
  if (n < 0) n = g_npaths - 1;
  if (n >= g_npaths) n = 0;
  g_cur_path = n;
  g_dirty = 1;
}

void prev_puzzle_or_path(int puzzles) { step_puzzle_or_path(puzzles, -1); }
void next_puzzle_or_path(int puzzles) { step_puzzle_or_path(puzzles, 1); }
