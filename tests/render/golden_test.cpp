// Golden pictures: checksums of small scenes drawn with the synthetic fonts. A scene whose
// checksum differs is written as a PNG (and every scene when MORVA_WRITE_PNGS is set) into the
// build's test output directory, for a person to look at.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdlib>
#include <cstring>

#include "engine/assumptions.h"
#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/requests.h"
#include "engine/set_bars.h"
#include "engine/status_texts.h"
#include "engine/window_words.h"
#include "files/manual_entry.h"
#include "files/settings.h"
#include "render/flat_painter.h"
#include "render/logic_diagram.h"
#include "render/picking.h"
#include "render/pixel_buffers.h"
#include "render/raster.h"
#include "render_support.h"
#include "scenes.h"
#include "solver/classifier.h"
#include "solver/grid_eval.h"
#include "support/engine_reset.h"

namespace {

// A puzzle text made of dots only, so the board holds no given digits and the empty scenes show
// just the grid and its empty cells.
const char* const kEmpty =
    ".................................................................................";

// The order matters: the geometry is set up from the new cell unit, and the raster target is set
// last so that it takes g_image_side as it stands after that.
void at_unit(int u) {
  g_cell_unit = u;
  init_view_geometry();
  set_raster_target(g_grid_image, g_image_side, g_image_side);
}

void empty_board(int u) {
  at_unit(u);
  load_puzzle_candidates(kEmpty);
  paint_scene();
}

// Digit 1 is bit 6 and digit 9 is bit 14, so digit 5 gives 0x400. The low bits stay free for the
// filter number 0, 1 or 2 that shares the word.
int digit_bit(int d) { return 1 << (5 + d); }

// The filter number and the digit bits go into one word; filter 2 with digits 5 and 7 gives
// 0x1402. Both globals are set between the load and the single paint.
void filter_scene(int filter, int digits, int mods) {
  load_scene_puzzle();
  g_filter = filter | digits;
  g_key_mods = mods;
  paint_scene();
}

// The third argument of can_index counts digits from 0, so index 0 is the candidate for digit 1.
void selection_scene() {
  load_scene_puzzle();
  g_selection_on = 1;
  g_cell_sel[cell_index(0, 2)] = 1;
  g_cell_sel[cell_index(4, 4)] = 1;   // a placed digit
  g_can_sel[can_index(0, 2, 0)] = 2;  // in the selected cell
  g_can_sel[can_index(0, 2, 3)] = 2;
  g_can_sel[can_index(2, 0, 0)] = 2;  // in a cell that is not selected
  g_can_highlight[can_index(2, 0, 1)] = 5;
  g_can_sel[can_index(2, 0, 1)] = 2;  // a highlighted candidate selected
  paint_scene();
}

void colour_mark_scene() {
  load_scene_puzzle();
  // Each entry holds two cell coordinates and the colour byte to store. Cell (0, 3) gets a class
  // mark as well below, so one cell shows both kinds together.
  const int marks[][3] = {{0, 2, 1}, {0, 3, 2}, {1, 1, 3}, {2, 0, 4}, {0, 0, 5}, {3, 3, 9}, {8, 8, 0x1C}};
  for (auto& m : marks) g_cell_colour[cell_index(m[0], m[1])] = (u8)m[2];
  g_display_flags = 0x100;   // class marks shown: the marked cells get rings
  g_class_marks[cell_index(6, 6)] = 3;
  g_class_marks[cell_index(0, 3)] = 7;
  paint_scene();
}

void check_scene() {
  load_scene_puzzle();
  g_options.main_flags = 0x10;
  // Not a valid sudoku, just 1 to 9 over and over: the scene only needs a known digit from 1 to 9
  // in each cell.
  for (int i = 0; i < NCELLS; i++) g_solution[i] = (u8)(i % 9 + 1);
  g_check_mark[cell_index(0, 0)] = 0x46;   // solution digit removed from a placed cell
  g_check_mark[cell_index(0, 2)] = 0x87;   // wrong digit
  // Takes the solution's own candidate out of the cell. The digit is read back from g_solution, so
  // the loop above has to run first; the -1 turns digits 1 to 9 into indexes 0 to 8.
  g_can_state[can_index(0, 2, g_solution[cell_index(0, 2)] - 1)] = 0;
  paint_scene();
}

void logic_scene(int unit) {
  at_unit(unit);
  load_scene_puzzle();
  int ra, rb, ca, cb;
  set_up_two_truth_logic(&ra, &rb, &ca, &cb);
  // An assignment, an assumed-true and an assumed-false candidate in column 0, the user's "X"
  // and an AUR corner there too (the letters reach left of the picture at unit 10).
  g_can_highlight[can_index(2, 1, 3)] = 4;
  int yes = can_index(2, 0, 0), no = can_index(3, 1, 8);
  // The node number is the position of the bit, so it must be below MAX_NODES. A candidate whose
  // entry is not gets no mark, and the scene is drawn without it.
  if (g_can_to_node[yes] < MAX_NODES) bit_set(g_mark_on_bits, g_can_to_node[yes]);
  if (g_can_to_node[no] < MAX_NODES) bit_set(g_mark_off_bits, g_can_to_node[no]);
  g_assume_flags = 3;
  g_can_state[can_index(4, 1, 1)] |= CAN_MARK;
  g_can_state[can_index(6, 0, 2)] |= CAN_MARK | CAN_AUR;
  paint_scene();
}

// The filter is on digit 5 while the edited candidates are those of digits 1, 2 and 4, so the
// marks don't fall on the filtered digit.
void user_mark_view_scene() {
  load_scene_puzzle();
  g_display_flags = 0x8000000;
  g_filter = digit_bit(5);
  g_can_state[can_index(0, 2, 0)] |= CAN_EDIT1;
  g_can_state[can_index(0, 2, 1)] |= CAN_EDIT2;
  g_can_state[can_index(2, 0, 3)] |= CAN_EDIT1;
  paint_scene();
}

// The same flag goes on one set from each of three id functions, r, b and n. The filter word is 2
// plus the bit of digit 2, 0x82.
void track_offsets_scene() {
  load_scene_puzzle();
  g_bar_overlap = 1;
  g_set_rec[set_id_r(2, 3)].flags = 0x04;
  g_set_rec[set_id_b(4, 0)].flags = 0x04;
  g_set_rec[set_id_n(7, 7)].flags = 0x04;
  g_filter = 2 | digit_bit(2);
  paint_scene();
}

// Draws step by step instead of calling paint_scene. The entry mode is set before the palette is
// built, and the single cell is redrawn last so that redraw_all_cells can't paint over it.
void entry_scene() {
  g_entry_mode = 1;
  g_entry_saved = 0;
  init_palette();
  load_scene_puzzle();
  draw_grid_lines(1);
  redraw_all_cells(1);
  redraw_cell(2, 0, 4, 0x4040FF);
}

// The part of the frame that is compared: 260 by 140 pixels, or 109200 bytes at three bytes a
// pixel.
constexpr int DIAG_X = 20, DIAG_Y = 20, DIAG_W = 260, DIAG_H = 140;

// The digit that comes back counts from 1, hence d - 1 for the set ids. The fill starts at the
// frame's corner and reaches the far edge of the diagram's rectangle, so the whole compared region
// has a known background before the diagram is drawn.
void diagram_scene(int view) {
  load_scene_puzzle();
  int ra, rb, ca, cb;
  int d = set_up_two_truth_logic(&ra, &rb, &ca, &cb);
  static i16 truths[2];
  truths[0] = (i16)set_id_r(ra, d - 1);
  truths[1] = (i16)set_id_r(rb, d - 1);
  build_logic_diagram(truths, 2, 0);
  g_diagram_view = view;
  set_raster_target(g_frame, FRAME_WIDTH, FRAME_HEIGHT);
  clear_frame_and_depth(nullptr, g_depth_buffer, 0);
  fill_rect(0, 0, DIAG_X + DIAG_W, DIAG_Y + DIAG_H, g_board_colour);
  save_diagram();
  draw_logic_diagram(DIAG_X, DIAG_Y);
}

// draw is a plain function pointer, so a lambda in the table can't capture anything and has to
// carry its arguments as constants. diagram says that the picture is in g_frame and not in
// g_grid_image.
struct Scene {
  const char* name;
  void (*draw)();
  u64 expected;
  bool diagram = false;
};

// The names become parts of test names, so they must be unique and use only letters, digits and
// underscores.
const Scene kScenes[] = {
    {"empty_u14", [] { empty_board(14); }, 0xe5ab2a93315b6793ull},
    {"empty_u12", [] { empty_board(12); }, 0x92c4a029bcb39213ull},
    {"empty_u11", [] { empty_board(11); }, 0x7fee0ed5f2546303ull},
    {"empty_u10", [] { empty_board(10); }, 0x72dfd8f1fc153233ull},
    {"filter_cell", [] { filter_scene(0, digit_bit(5), 0); }, 0xf9f96b4db59afbbaull},
    {"filter_seen", [] { filter_scene(1, digit_bit(5), 0); }, 0x35439eacb871c4d7ull},
    {"filter_hatch", [] { filter_scene(2, digit_bit(5) | digit_bit(7), 0); }, 0x5cbf2ca3f4d7518eull},
    {"filter_shift", [] { filter_scene(0, digit_bit(5) | digit_bit(7), KEY_MOD_SHIFT); }, 0x2e24ca3791c85798ull},
    {"selection", selection_scene, 0xd13bde9aec3fd637ull},
    {"colour_marks", colour_mark_scene, 0xc9219093121a236ull},
    {"check_marks", check_scene, 0xb14b3cdd62b9f470ull},
    {"logic_u14", [] { logic_scene(14); }, 0xac855e9f39090a35ull},
    {"logic_u10", [] { logic_scene(10); }, 0xadce3c9e0ca072e5ull},
    {"user_mark_view", user_mark_view_scene, 0x1787c05e9747e153ull},
    {"track_offsets", track_offsets_scene, 0x7d6aa836f30b78a6ull},
    {"entry", entry_scene, 0xd881671aee412e27ull},
    {"diagram_small", [] { diagram_scene(1); }, 0xb1046bff50fc8fe5ull, true},
    {"diagram_large", [] { diagram_scene(2); }, 0xbb4d02edc5fed485ull, true},
};

}  // namespace

class Golden : public ::testing::TestWithParam<Scene> {
 protected:
  // The scenes change globals and don't put them back, so without this a checksum would depend on
  // which scenes ran before.
  void SetUp() override { reset_render_state(); }
};

TEST_P(Golden, SceneChecksum) {
  const Scene& s = GetParam();
  s.draw();
  u64 sum;
  std::string png;
  // Only the presence of the variable counts; setting it to 0 or to nothing turns the writing on
  // as well.
  bool write_all = std::getenv("MORVA_WRITE_PNGS") != nullptr;
  if (s.diagram) {
    std::vector<u8> region(3 * DIAG_W * DIAG_H);
    // Rows in the frame lie FRAME_WIDTH pixels apart. They are packed here so that the checksum
    // covers the diagram's rectangle and nothing beside it.
    for (int y = 0; y < DIAG_H; y++)
      memcpy(&region[3 * y * DIAG_W], g_frame + 3 * ((DIAG_Y + y) * FRAME_WIDTH + DIAG_X), 3 * DIAG_W);
    sum = checksum(region.data(), region.size());
    if (write_all || sum != s.expected) png = write_png(s.name, g_frame, FRAME_WIDTH, DIAG_X, DIAG_Y, DIAG_W, DIAG_H);
  } else {
    sum = checksum(g_grid_image, 3 * g_image_side * g_image_side);
    if (write_all || sum != s.expected) png = write_png(s.name, g_grid_image, g_image_side, 0, 0, g_image_side, g_image_side);
  }
  // The sum is printed in hex, the form used in kScenes, so an intended change can be copied into
  // the table once the picture has been looked at.
  EXPECT_EQ(sum, s.expected) << s.name << ": checksum 0x" << std::hex << sum << "; picture: " << png;
}

INSTANTIATE_TEST_SUITE_P(Scenes, Golden, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<Scene>& info) { return std::string(info.param.name); });
