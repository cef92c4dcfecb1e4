// A full picture of the tilted cube at cell unit 14 with about 300 open candidates and a logic
// drawn (board, walls and grid lines, every candidate box with its digit, the logic's truths,
// links, set markers and elimination boxes, the flat grid picture on the board face), and the
// same picture in the flat view, in milliseconds per frame. The cube follows the pointer at 60
// frames a second when a frame and its hand-over copy take well under 16 ms.
#include <benchmark/benchmark.h>

#include <cstring>

#include "support/bench_grid.h"
#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/engine_loop.h"
#include "engine/logic_eval.h"
#include "engine/window_words.h"
#include "render/bitmap_font.h"
#include "render/cube_scene.h"
#include "render/depth_drawing.h"
#include "render/logic_drawing.h"
#include "render/picture_handover.h"
#include "render/pixel_buffers.h"
#include "render/transform3d.h"
#include "render/view_loop.h"

namespace {

// Path 0: every row of digit 1 with open candidates a truth (at most six), the columns of digit 1
// its links, the other candidates of those columns eliminated.
void set_up_logic() {
  static const int pos = 200;
  LogicPath& p = g_paths[0];
  p = LogicPath{};
  p.truth_list_pos = p.link_list_pos = pos;
  for (int r = 0; r < 9 && p.ntruths < 6; r++)
    if (g_set_rec[set_id_r(r, 0)].nopen > 0) g_truth_lists[pos + p.ntruths++] = (i16)set_id_r(r, 0);
  for (int c = 0; c < 9; c++)
    if (g_set_rec[set_id_c(c, 0)].nopen > 0) {
      g_link_lists[pos + p.nlinks++] = (i16)set_id_c(c, 0);
      g_set_flags[set_id_c(c, 0)] = 0x8000;
    }
  for (int c = 0; c < NCANDS; c++) {
    if (can_digit(c) != 0 || !(g_can_state[c] & CAN_OPEN)) continue;
    bool truth = false;
    for (int i = 0; i < p.ntruths; i++) truth |= g_truth_lists[pos + i] == set_id_r(can_row(c), 0);
    if (!truth) g_result_mark[c] = 0x1;
  }
  p.flags = PATH_EVALUATED;
  g_npaths = 1;
  g_cur_path = 0;
  g_last_path_drawn = 0;
  g_last_item_drawn = 0;
  g_logic_item = 0;
}

void set_up(bool tilted) {
  static bool loaded = false;
  if (!loaded) {
    load_fonts_from(MORVA_HOME_DIR "/gfonts");
    g_cell_unit = 14;
    init_view_geometry();
    init_palette();
    load_bench_puzzle(g_bench_puzzles[most_open_bench_puzzle()]);
    set_up_logic();
    loaded = true;
  }
  g_view_flags = 0x4;
  g_display_flags = 0x2 | 0x4 | 0x20 | 0x200;
  g_lines_style = 0x4;
  g_logic_visibility = 0.9f;
  g_angle_a = tilted ? 0.35f : 0.0f;
  g_angle_b = tilted ? 0.25f : 0.0f;
  g_tilt_sq = g_angle_a * g_angle_a + g_angle_b * g_angle_b;
  g_view3d = tilted ? 1 : 0;
  mat3_from_euler(g_view_matrix, g_angle_b, g_angle_a, 0);
  shade_from_angles(0, 0);
}

void BM_TiltedCubeFrame(benchmark::State& state) {
  set_up(true);
  for (auto _ : state) {
    draw_cube_frame(0);
    benchmark::DoNotOptimize(g_frame[1000]);
  }
  state.counters["open_candidates"] = g_inode;
}
BENCHMARK(BM_TiltedCubeFrame)->Unit(benchmark::kMillisecond);

// The same with the hand-over copy that follows every picture.
void BM_TiltedCubeFrameWithHandover(benchmark::State& state) {
  set_up(true);
  for (auto _ : state) {
    draw_cube_frame(0);
    blit_frame_to_display();
    benchmark::DoNotOptimize(g_display[1000]);
  }
}
BENCHMARK(BM_TiltedCubeFrameWithHandover)->Unit(benchmark::kMillisecond);

void BM_FlatCubeFrame(benchmark::State& state) {
  set_up(false);
  for (auto _ : state) {
    draw_cube_frame(0);
    benchmark::DoNotOptimize(g_frame[1000]);
  }
}
BENCHMARK(BM_FlatCubeFrame)->Unit(benchmark::kMillisecond);

}  // namespace
