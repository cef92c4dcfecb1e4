// Golden pictures of the cube and the logic drawing: a two-truth logic with its links in the flat
// view and at a fixed tilt, set markers, and the legend. Each scene has a checksum and, for a
// small pixel tolerance in the 3D pictures, the channel sums of a 10 x 10 grid of blocks stored
// in tests/data/cube_golden.txt. A scene whose checksum differs is written as a PNG (every scene
// when MORVA_WRITE_PNGS is set) into the test output directory, with the line to store when the
// change is intended.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "cube_support.h"
#include "engine/candidate_model.h"
#include "engine/edit_buffer.h"
#include "engine/engine_loop.h"
#include "engine/logic_eval.h"
#include "engine/status_texts.h"
#include "engine/window_words.h"
#include "files/settings.h"
#include "render/cube_scene.h"
#include "render/pixel_buffers.h"
#include "render/view_loop.h"
#include "render_support.h"
#include "scenes.h"

namespace {

constexpr int BLOCKS = 10;
constexpr long BLOCK_TOLERANCE = 4000;   // channel sum difference a block may show (a few pixels)

struct Region {
  int x, y, w, h;
};
constexpr Region BOARD{250, 100, 750, 750};
constexpr Region LEGEND{880, 230, 180, 250};

struct CubeScene {
  const char* name;
  void (*draw)();
  Region region;
};

void common_view() {
  g_view_flags = 0x4;
  g_display_flags = 0x2 | 0x20 | 0x200;
  g_lines_style = 0x4;
}

void flat_logic() {
  common_view();
  two_truth_path();
  draw_cube_frame(0);
}

void tilted_logic() {
  common_view();
  two_truth_path();
  set_tilt(0.35f, 0.25f);
  draw_cube_frame(0);
}

void tilted_markers() {
  common_view();
  g_display_flags |= 0x4 | 0x80;
  two_truth_path();
  set_tilt(-0.3f, 0.4f);
  draw_cube_frame(0);
}

void flat_markers() {
  common_view();
  g_display_flags |= 0x4 | 0x80;
  two_truth_path();
  draw_cube_frame(0);
}

void legend() {
  common_view();
  g_options.main_flags |= 0x8000;
  two_truth_path();
  // A cell truth and a box link besides the rows and columns, and an assignment.
  LogicPath& p = g_paths[0];
  g_truth_lists[200 + p.ntruths++] = (i16)set_id_n(0, 2);
  g_link_lists[200 + p.nlinks++] = (i16)set_id_b(0, 3);
  g_set_flags[set_id_b(0, 3)] |= 0x8000;
  g_result_mark[can_index(0, 2, 3)] |= 0x4;
  draw_cube_frame(0);
}

const CubeScene kCubeScenes[] = {
    {"cube_flat_logic", flat_logic, BOARD},
    {"cube_tilted_logic", tilted_logic, BOARD},
    {"cube_flat_markers", flat_markers, BOARD},
    {"cube_tilted_markers", tilted_markers, BOARD},
    {"cube_legend", legend, LEGEND},
};

struct Golden {
  u64 checksum = 0;
  std::vector<long> blocks;
};

std::map<std::string, Golden> read_goldens() {
  std::map<std::string, Golden> out;
  std::ifstream in(std::string(MORVA_TEST_DATA) + "/cube_golden.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name;
    Golden g;
    fields >> name >> std::hex >> g.checksum >> std::dec;
    long v;
    while (fields >> v) g.blocks.push_back(v);
    out[name] = g;
  }
  return out;
}

std::vector<long> block_sums(const Region& r) {
  std::vector<long> sums(BLOCKS * BLOCKS, 0);
  for (int y = 0; y < r.h; y++)
    for (int x = 0; x < r.w; x++) {
      const u8* p = g_frame + 3 * ((r.y + y) * FRAME_WIDTH + r.x + x);
      sums[(y * BLOCKS / r.h) * BLOCKS + x * BLOCKS / r.w] += p[0] + p[1] + p[2];
    }
  return sums;
}

u64 region_checksum(const Region& r) {
  std::vector<u8> bytes(3 * r.w * r.h);
  for (int y = 0; y < r.h; y++)
    memcpy(&bytes[3 * y * r.w], g_frame + 3 * ((r.y + y) * FRAME_WIDTH + r.x), 3 * r.w);
  return checksum(bytes.data(), bytes.size());
}

class CubeGolden : public ::testing::TestWithParam<CubeScene> {
 protected:
  void SetUp() override { reset_cube_state(); }
};

}  // namespace

TEST_P(CubeGolden, MatchesTheStoredPicture) {
  const CubeScene& s = GetParam();
  s.draw();
  u64 sum = region_checksum(s.region);
  std::vector<long> blocks = block_sums(s.region);
  static const std::map<std::string, Golden> goldens = read_goldens();
  std::ostringstream line;
  line << s.name << " " << std::hex << sum << std::dec;
  for (long b : blocks) line << " " << b;
  std::string png;
  auto it = goldens.find(s.name);
  bool same = it != goldens.end() && it->second.checksum == sum;
  if (!same || std::getenv("MORVA_WRITE_PNGS"))
    png = write_png(s.name, g_frame, FRAME_WIDTH, s.region.x, s.region.y, s.region.w, s.region.h);
  ASSERT_NE(it, goldens.end()) << "no stored picture; the line to store:\n" << line.str();
  if (same) return;
  const Golden& g = it->second;
  ASSERT_EQ(g.blocks.size(), blocks.size()) << line.str();
  int off = 0;
  for (size_t i = 0; i < blocks.size(); i++)
    if (std::labs(blocks[i] - g.blocks[i]) > BLOCK_TOLERANCE) off++;
  EXPECT_EQ(off, 0) << s.name << ": checksum " << std::hex << sum << " differs and " << std::dec << off
                    << " blocks are off; picture: " << png << "\nthe line to store:\n" << line.str();
}

INSTANTIATE_TEST_SUITE_P(Scenes, CubeGolden, ::testing::ValuesIn(kCubeScenes),
                         [](const ::testing::TestParamInfo<CubeScene>& info) { return std::string(info.param.name); });
