// A full flat frame with a logic drawn (board cleared, grid lines, the painter with highlights,
// set outlines and a selection, the logic diagram), alone and with the hand-over copy of the
// frame window that follows every picture, in milliseconds per frame, on the benchmarks' puzzle
// with the most open candidates (about 280, as the cube frame's).
#include <benchmark/benchmark.h>

#include "support/bench_grid.h"
#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/logic_eval.h"
#include "engine/status_texts.h"
#include "render/bitmap_font.h"
#include "render/flat_painter.h"
#include "render/logic_diagram.h"
#include "render/picking.h"
#include "render/picture_handover.h"
#include "render/pixel_buffers.h"
#include "render/raster.h"
#include "render/view_loop.h"

namespace {

// A logic over digit 1: every row with open 1s a truth, the columns its links, each candidate
// of a truth highlighted and a few eliminated.
i16 g_truths[9];
int g_ntruths;

void set_up_logic() {
  g_ntruths = 0;
  for (int r = 0; r < 9; r++)
    if (g_set_rec[set_id_r(r, 0)].nopen > 0 && g_ntruths < 6) g_truths[g_ntruths++] = (i16)set_id_r(r, 0);
  for (int c = 0; c < 9; c++) {
    g_set_flags[set_id_c(c, 0)] = 0x8000;
    g_set_role[set_id_c(c, 0)] = 0x0A;
  }
  NodeBitset elims{};
  int n = 0;
  for (int r = 0; r < 9; r++)
    for (int c = 0; c < 9; c++) {
      int can = can_index(r, c, 0);
      if (!(g_can_state[can] & CAN_OPEN)) continue;
      bool truth = false;
      for (int i = 0; i < g_ntruths; i++) truth |= g_truths[i] == set_id_r(r, 0);
      g_can_highlight[can] = truth ? 1 : 5;
      if (!truth && g_can_to_node[can] < MAX_NODES) bit_set(elims, g_can_to_node[can]), n++;
    }
  g_set_bits[VSET_ELIMS] = elims;
  g_set_rec[VSET_ELIMS].nopen = (i16)n;
  g_nelims = n;
  g_selection_on = 1;
  g_cell_sel[cell_index(4, 4)] = 1;
  g_can_sel[can_index(4, 4, 2)] = 2;
  g_diagram_view = 1;
}

void mark_truth_sets() {
  for (int i = 0; i < g_ntruths; i++) g_set_rec[g_truths[i]].flags = 0x04;
}

void set_up() {
  static bool done = false;
  if (done) return;
  done = true;
  load_fonts_from(MORVA_HOME_DIR "/gfonts");
  g_cell_unit = 14;
  init_view_geometry();
  init_palette();
  load_bench_puzzle(g_bench_puzzles[most_open_bench_puzzle()]);
  set_up_logic();
  build_logic_diagram(g_truths, g_ntruths, 0);
}

void draw_flat_frame() {
  clear_frame_and_depth(g_frame, g_depth_buffer, g_board_colour);
  mark_truth_sets();
  select_draw_target(1);
  draw_grid_lines(1);
  paint_grid_2d();
  select_draw_target(0);
  draw_logic_diagram(445, 176);
}

void BM_FlatFrameWithLogic(benchmark::State& state) {
  set_up();
  g_view3d = 0;
  for (auto _ : state) {
    draw_flat_frame();
    benchmark::DoNotOptimize(g_frame[1000]);
  }
  state.counters["open_candidates"] = g_inode;
}
BENCHMARK(BM_FlatFrameWithLogic)->Unit(benchmark::kMillisecond);

// The same with the hand-over copy, as the frame window takes each picture.
void BM_FlatFrameWithHandover(benchmark::State& state) {
  set_up();
  g_view3d = 0;
  for (auto _ : state) {
    draw_flat_frame();
    blit_frame_to_display();
    benchmark::DoNotOptimize(g_display[1000]);
  }
  state.counters["open_candidates"] = g_inode;
}
BENCHMARK(BM_FlatFrameWithHandover)->Unit(benchmark::kMillisecond);

// The hand-over copy alone: sharpened in the flat view, plain in the cube view.
void BM_HandoverCopy(benchmark::State& state) {
  set_up();
  draw_flat_frame();
  g_view3d = (int)state.range(0);
  for (auto _ : state) {
    blit_frame_to_display();
    benchmark::DoNotOptimize(g_display[1000]);
  }
  g_view3d = 0;
}
BENCHMARK(BM_HandoverCopy)->Arg(0)->Arg(1)->ArgName("cube")->Unit(benchmark::kMillisecond);

// The square grid picture handed to the panel (puzzle entry and the maker).
void BM_PublishGridImage(benchmark::State& state) {
  set_up();
  draw_flat_frame();
  for (auto _ : state) {
    publish_grid_image();
    benchmark::DoNotOptimize(g_grid_display[1000]);
  }
}
BENCHMARK(BM_PublishGridImage)->Unit(benchmark::kMillisecond);

}  // namespace
