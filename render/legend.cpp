/*
 * Works out from the state left by the logic drawing which kinds of marks, truths and links the
 * picture holds, and paints a sample with a caption for each. draw_legend first gathers plane bits
 * and candidate entries, then paints from top to bottom, carrying one y down through the swatches
 * and the two headings. set_entries picks the table rows whose plane bits are present, and sample
 * draws them with the cube link routine, so they look like the real links. With the count filter
 * on, the same path runs with fixed plane bits and no swatches.
 */
#include "render/legend.h"

#include <algorithm>

#include "engine/edit_buffer.h"
#include "engine/found_logics.h"
#include "engine/logic_eval.h"
#include "engine/window_words.h"
#include "files/settings.h"
#include "render/bitmap_font.h"
#include "render/cube_links.h"
#include "render/cube_scene.h"
#include "render/depth_drawing.h"
#include "render/flat_painter.h"
#include "render/logic_drawing.h"
#include "render/pixel_buffers.h"
#include "render/screen_layout.h"
#include "render/transform3d.h"
#include "render/view_loop.h"
#include "solver/aur.h"

constexpr int OPT_COMPACT = 0x0800;   // options word at offset 2

namespace {

enum Swatch { SWATCH_BOX, SWATCH_FRAME, SWATCH_FRAME_WHITE };

struct CandidateEntry {
  const char* text;
  int colour;
  int ink;
  Swatch swatch;
};

struct SetEntry {
  const char* text;
  // A set id divided by 81 gives the plane: set 100 is in plane 1, bit 0x2, and so shows "Col". A
  // mask with two bits, as in "R/C", gives one entry for either plane.
  int plane_bits;   // the planes (1 << set / 81) that show the entry
  int width;
  int colour;
  int style;
  bool dot;
};

const SetEntry kTruthEntries[] = {
    {"Row", 0x1, 1, 0xC04080, 0x1000, false},
    {"Col", 0x2, 1, 0x309060, 0x1000, false},
    {"Box", 0x8, 1, 0xAF8073, 0x1000, false},
    {"Cell", 0x4, 7, 0x4080C0, 0x1004, true},
};
const SetEntry kLinkEntries[] = {
    {"R/C", 0x3, 2, 0x808080, 5, false},
    {"Box", 0x8, 3, 0xC0907C, 5, false},
    {"Cell", 0x4, 8, 0x808080, 5, true},
};

// A sample line or dot with its top-left at frame pixel (x, y), in raw cube coordinates at depth 0.
void sample(const SetEntry& e, int x, int y) {
  // The cube's origin is the frame centre and its y axis points up, so x is shifted while y is
  // subtracted from the centre. A dot is a link whose two ends coincide.
  int cx = x - FRAME_CENTRE_X;
  if (e.dot) {
    int px = cx + 20, py = FRAME_CENTRE_Y - (y + 11);
    draw_link_3d(px, py, 0, px, py, 0, e.width, e.colour, e.style);
  } else {
    int py = FRAME_CENTRE_Y - (y + 8);
    draw_link_3d(cx, py, 0, cx + 35, py, 0, e.width, e.colour, e.style);
  }
}

// The entries of one heading; returns the y below them.
int set_entries(const SetEntry* entries, int n, int planes, int x, int y, int t) {
  for (int i = 0; i < n; i++) {
    const SetEntry& e = entries[i];
    // An entry that is not shown takes no height, so the ones below it close up.
    if (!(planes & e.plane_bits)) continue;
    if (e.dot) {
      draw_text(x + 39, y + t + 5, e.text, 0x000003, NO_PAPER, FONT_PC6X8);
      sample(e, x, y);
      y += 22;
    } else {
      draw_text(x + 43, y + t + 2, e.text, 0x000003, NO_PAPER, FONT_PC6X8);
      sample(e, x, y);
      y += 16;
    }
  }
  return y;
}

}  // namespace

void draw_legend() {
  if (!flat_view()) return;
  bool filter = g_filter_drawn != 0;
  if (!filter && (g_npaths <= 0 || ((g_options.main_flags & OPT_COMPACT) && g_cell_unit > 11))) return;
  // A current path out of range leaves p null. The legend is still drawn, but without truth planes
  // or the candidate entries that depend on the path.
  int path = (g_cur_path >= 0 && g_cur_path < g_npaths && g_cur_path < MAX_PATH) ? g_cur_path : -1;
  const LogicPath* p = path >= 0 ? &g_paths[path] : nullptr;

  int truth_planes = 0, link_planes = 0, ntruths = 0;
  if (p) {
    ntruths = std::max<int>(p->ntruths, 0);
    const i16* truths = g_truth_lists + std::clamp(p->truth_list_pos, 0, LIST_POOL);
    // The count is cut to what remains of the pool after the clamped start, so a bad position or
    // length cannot read past it. A start equal to LIST_POOL gives n = 0.
    int n = std::min(ntruths, LIST_POOL - std::clamp(p->truth_list_pos, 0, LIST_POOL));
    for (int i = 0; i < n; i++)
      if (truths[i] >= 0 && truths[i] < NCONSTRAINTS) truth_planes |= 1 << (truths[i] / 81);
  }
  for (int i = 0; i < g_legend_count && i < LEGEND_TEXT_MAX; i++)
    if (g_legend_text[i] >= 0 && g_legend_text[i] < NCONSTRAINTS) link_planes |= 1 << (g_legend_text[i] / 81);
  int marks = 0;
  // The marks of all candidates are merged, so one marked candidate is enough to show its entry.
  for (int c = 0; c < NCANDS; c++) marks |= g_result_mark[c];

  // The conditions below can add at most ten entries. Raise the size when adding kinds beyond
  // twelve.
  CandidateEntry entries[12];
  int n = 0;
  if (!filter) {
    bool cand_edit = g_logic_mode & LM_CAND_EDIT;
    if (ntruths > 0) {
      // In candidate edit mode the plain name goes to the grey swatch, and the candidates of the
      // truths are called "Linked Can" instead.
      if (cand_edit) entries[n++] = {"Candidate", 0x666666, 0xFFFFFF, SWATCH_BOX};
      entries[n++] = {cand_edit ? "Linked Can" : "Candidate", 0x0381FF, 0xFFFFFF, SWATCH_BOX};
    }
    if (marks & 0x1) entries[n++] = {"Eliminate", 0xFF5703, 0xFFFFFF, SWATCH_BOX};
    if (marks & 0x2) entries[n++] = {"Cannibal", 0xFF0303, 0xFFFFFF, SWATCH_BOX};
    if (marks & 0x4) entries[n++] = {"Assignment", 0x03D503, 0xFFFFFF, SWATCH_BOX};
    if (g_display_flags & 0x8) entries[n++] = {"Elim. Zone", 0xEE9943, 0x000003, SWATCH_BOX};
    if (g_naurs && (g_logic_mode & LM_AURS)) entries[n++] = {"AUR Cand.", 0x575757, 0xFFFFFF, SWATCH_BOX};
    if (g_show_flags2 & 0x20) entries[n++] = {"True Cand.", 0x10DFDF03, 0xFFFFFF, SWATCH_BOX};
    if ((g_logic_mode & 0x400) && p && (p->class_flags & 0x200))
      entries[n++] = {"Fish Fin", 0x10C060F3, 0xFFFFFF, SWATCH_FRAME_WHITE};
    if (!(g_display_flags & 0x8000000) && (g_vset_mode & 0xF) && g_vset_count && (g_logic_mode & LM_VIRTUAL_SETS))
      entries[n++] = {"Virt. SIS", highlight_colour(g_vset_word), 0x000003, SWATCH_FRAME};
  } else {
    // The filter shows its sets in the link styles, so the truth table is emptied and the link
    // table shown whole, under the heading "Truths".
    truth_planes = 0;
    link_planes = 0xF;
  }

  // The blend factor is shared with other drawing, so it is put back at the end. An early return
  // added below must restore it too.
  float kept = g_blend_keep;
  g_blend_keep = 0.8f;
  int x = g_legend_x, y = g_legend_y + 22, t = g_cell_unit == 14 ? 2 : 3;
  for (int i = 0; i < n; i++) {
    const CandidateEntry& e = entries[i];
    if (e.swatch == SWATCH_FRAME_WHITE)
      draw_glyph_double_frame_white('8', x, y, e.ink, e.colour, NO_PAPER, FONT_HELV15);
    else if (e.swatch == SWATCH_FRAME)
      draw_glyph_double_frame('8', x, y, e.ink, e.colour, NO_PAPER, FONT_HELV15);
    else if (g_cell_unit == 14)
      draw_glyph_on_box4('8', x, y, e.ink, e.colour, NO_PAPER, FONT_HELV15);
    else
      draw_glyph_boxed('8', x, y, e.ink, e.colour, NO_PAPER, FONT_HELV15);
    draw_text(x + 15, y + t, e.text, 0x000003, NO_PAPER, FONT_PC6X8);
    y += 16;
  }
  y += 5;
  if (!filter) draw_text(x - 5, y + 2, "Truths", 0x707073, NO_PAPER, FONT_HELV15);
  y += 19;
  y = set_entries(kTruthEntries, 4, truth_planes, x, y, t);
  y += 5;
  draw_text(x - 5, y + 2, filter ? "Truths" : "Links", 0x707073, NO_PAPER, FONT_HELV15);
  y += 19;
  set_entries(kLinkEntries, 3, link_planes, x, y, t);
  g_blend_keep = kept;
}
