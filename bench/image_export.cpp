// Exporting a full view picture (the panel's window of the frame, 839 x 669) as PNG: the redraw,
// the temporary BMP files, the conversion and the BBCode line, with and without a thumbnail;
// and the conversion of one BMP alone.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "files/home_dir.h"
#include "files/settings.h"
#include "render/bitmap_font.h"
#include "render/image_export.h"
#include "render/picture_handover.h"
#include "render/pixel_buffers.h"
#include "support/bench_grid.h"

namespace {

std::string g_dir;
// The pictures' directory goes when the program ends.
struct RemoveDir {
  ~RemoveDir() {
    std::error_code ignored;
    if (!g_dir.empty()) std::filesystem::remove_all(g_dir, ignored);
  }
} g_remove_dir;

void set_up() {
  if (!g_dir.empty()) return;
  char tmpl[] = "/tmp/morva_bench_export_XXXXXX";
  g_dir = mkdtemp(tmpl);
  snprintf(g_image_dir, sizeof g_image_dir, "%s", g_dir.c_str());
  snprintf(g_home_dir, sizeof g_home_dir, "%s", g_dir.c_str());
  load_fonts_from(MORVA_HOME_DIR "/gfonts");
  g_cell_unit = 14;
  init_view_geometry();
  init_palette();
  load_bench_puzzle(g_bench_puzzles[0]);
  g_image_saving = 2;   // replace without asking
}

void BM_ExportViewPicture(benchmark::State& state) {
  set_up();
  g_options.main_flags = state.range(0) ? OPT_THUMBNAILS : 0;
  int left, top;
  display_window_origin(&left, &top);
  for (auto _ : state) {
    int ok = export_image("view", g_frame + 3 * (top * FRAME_WIDTH + left), DISPLAY_WIDTH, DISPLAY_HEIGHT,
                          FRAME_WIDTH);
    benchmark::DoNotOptimize(ok);
  }
  g_options.main_flags = 0;
}
BENCHMARK(BM_ExportViewPicture)->Arg(0)->Arg(1)->ArgName("thumbnail")->Unit(benchmark::kMillisecond);

void BM_ConvertBmp(benchmark::State& state) {
  set_up();
  std::string bmp = g_dir + "/one.bmp", png = g_dir + "/one.png";
  FILE* f = fopen(bmp.c_str(), "wb");
  write_export_bmps(fileno(f), -1, g_frame, DISPLAY_WIDTH, DISPLAY_HEIGHT, FRAME_WIDTH, 0, 0);
  fclose(f);
  for (auto _ : state) benchmark::DoNotOptimize(convert_bmp_to_png(bmp.c_str(), png.c_str()));
}
BENCHMARK(BM_ConvertBmp)->Unit(benchmark::kMillisecond);

}  // namespace
