/*
 * Gives the render tests a fixed starting point and ways to look at what was drawn. A reset clears
 * engine and view globals, rebuilds the geometry, palette and colour ramp, aims the raster at the
 * grid picture, then loads made-up fonts. Those fonts are built from small patterns, written to a
 * per-process temporary directory and read back through the ordinary font loader, so expected
 * pixels do not hang on real font files. After drawing, tests read single pixels, hash a buffer or
 * save part of it as a PNG. All state is global, so a test resets before it draws.
 */
#include "render_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/found_logics.h"
#include "engine/logic_eval.h"
#include "engine/node_search.h"
#include "engine/requests.h"
#include "engine/search_diagram.h"
#include "engine/set_bars.h"
#include "engine/status_texts.h"
#include "engine/window_words.h"
#include "files/manual_entry.h"
#include "render/bitmap_font.h"
#include "render/colour_ramp.h"
#include "render/flat_painter.h"
#include "render/logic_diagram.h"
#include "render/picking.h"
#include "render/picture_handover.h"
#include "render/pixel_buffers.h"
#include "render/raster.h"
#include "render/view_loop.h"
#include "solver/aur.h"
#include "solver/backtracker.h"
#include "solver/classifier.h"
#include "support/engine_reset.h"

#if __has_include(<png.h>)
#include <png.h>
#define HAVE_PNG 1
#endif

namespace {

// 3 x 5 patterns, one row a string, '#' ink.
struct Pattern {
  char ch;
  const char* rows[5];
};
// Some shapes are equal, such as '0' and 'O' or '5' and 'S', so a pixel comparison cannot tell
// these characters apart.
const Pattern kPatterns[] = {
    {'0', {"###", "#.#", "#.#", "#.#", "###"}}, {'1', {".#.", "##.", ".#.", ".#.", "###"}},
    {'2', {"###", "..#", "###", "#..", "###"}}, {'3', {"###", "..#", ".##", "..#", "###"}},
    {'4', {"#.#", "#.#", "###", "..#", "..#"}}, {'5', {"###", "#..", "###", "..#", "###"}},
    {'6', {"###", "#..", "###", "#.#", "###"}}, {'7', {"###", "..#", ".#.", ".#.", ".#."}},
    {'8', {"###", "#.#", "###", "#.#", "###"}}, {'9', {"###", "#.#", "###", "..#", "###"}},
    {'A', {".#.", "#.#", "###", "#.#", "#.#"}}, {'B', {"##.", "#.#", "##.", "#.#", "##."}},
    {'C', {"###", "#..", "#..", "#..", "###"}}, {'D', {"##.", "#.#", "#.#", "#.#", "##."}},
    {'E', {"###", "#..", "##.", "#..", "###"}}, {'F', {"###", "#..", "##.", "#..", "#.."}},
    {'G', {"###", "#..", "#.#", "#.#", "###"}}, {'H', {"#.#", "#.#", "###", "#.#", "#.#"}},
    {'I', {"###", ".#.", ".#.", ".#.", "###"}}, {'J', {"..#", "..#", "..#", "#.#", "###"}},
    {'K', {"#.#", "#.#", "##.", "#.#", "#.#"}}, {'L', {"#..", "#..", "#..", "#..", "###"}},
    {'M', {"#.#", "###", "###", "#.#", "#.#"}}, {'N', {"##.", "#.#", "#.#", "#.#", "#.#"}},
    {'O', {"###", "#.#", "#.#", "#.#", "###"}}, {'P', {"###", "#.#", "###", "#..", "#.."}},
    {'Q', {"###", "#.#", "#.#", "###", "..#"}}, {'R', {"##.", "#.#", "##.", "#.#", "#.#"}},
    {'S', {"###", "#..", "###", "..#", "###"}}, {'T', {"###", ".#.", ".#.", ".#.", ".#."}},
    {'U', {"#.#", "#.#", "#.#", "#.#", "###"}}, {'V', {"#.#", "#.#", "#.#", "#.#", ".#."}},
    {'W', {"#.#", "#.#", "###", "###", "#.#"}}, {'X', {"#.#", "#.#", ".#.", "#.#", "#.#"}},
    {'Y', {"#.#", "#.#", ".#.", ".#.", ".#."}}, {'Z', {"###", "..#", ".#.", "#..", "###"}},
    {'*', {"...", "#.#", ".#.", "#.#", "..."}}, {'[', {"##.", "#..", "#..", "#..", "##."}},
    {']', {".##", "..#", "..#", "..#", ".##"}}, {' ', {"...", "...", "...", "...", "..."}},
};

// Lower case shares the capitals' patterns: 'a' (97) becomes 'A' (65). A null result means no
// pattern, and synthetic_glyph then draws a hollow box.
const Pattern* pattern_of(int code) {
  if (code >= 'a' && code <= 'z') code -= 32;
  for (const Pattern& p : kPatterns)
    if (p.ch == code) return &p;
  return nullptr;
}

// The files are written once per process, while the loading is repeated at each reset.
bool g_fonts_written = false;

}  // namespace

void synthetic_glyph(int font, int code, u8* cells) {
  const FontRecord& f = g_font_table[font];
  // The scale grows with the font height so that the five pattern rows fit. With 16 rows it is 2,
  // so the ink is 10 rows high and top is (16 - 10) / 2 = 3.
  int scale = f.rows >= 29 ? 4 : f.rows >= 20 ? 3 : f.rows >= 16 ? 2 : 1;
  bool mono = font == FONT_PC6X8 || font == FONT_PC8X16 || font == FONT_XM8X16B;
  // A proportional glyph is its ink plus one blank column on each side: scale 2 gives 6 + 2 = 8.
  int width = mono ? f.width : 3 * scale + 2;
  int top = (f.rows - 5 * scale) / 2;
  const Pattern* p = pattern_of(code);
  for (int r = 0; r < f.rows; r++) {
    u8* row = cells + r * f.row_bytes;
    for (int j = 0; j < f.row_bytes; j++) row[j] = j < width ? GLYPH_PAPER : 1;
    // The end mark goes in the first column after the glyph, and is left out when the glyph fills
    // the whole row.
    if (width < f.row_bytes) row[width] = GLYPH_END;
    int pr = (r - top) / scale;
    // The r < top test is needed because integer division rounds towards zero: with top 3 and
    // scale 2, row 2 gives -1 / 2 = 0 and would pass as pattern row 0. Rows 3 to 12 get ink.
    if (r < top || pr >= 5) continue;
    for (int j = 0; j < 3 * scale; j++) {
      // Without a pattern, the outer columns and the first and last rows are inked, the same shape
      // as '0'. Codes up to the space stay blank.
      bool ink = p ? p->rows[pr][j / scale] == '#' : (j / scale) != 1 || pr == 0 || pr == 4;
      if (ink && code > ' ') row[1 + j] = GLYPH_INK;
    }
  }
}

static void remove_font_dir();

const std::string& synthetic_font_dir() {
  // The process id keeps test programs running at the same time out of each other's directory.
  static std::string dir = (std::filesystem::temp_directory_path() /
                            ("morva_render_fonts_" + std::to_string(getpid())))
                               .string();
  return dir;
}

static void remove_font_dir() {
  // The error_code form reports a failed removal without throwing; an exception leaving an exit
  // handler would terminate the program.
  std::error_code ignored;
  std::filesystem::remove_all(synthetic_font_dir(), ignored);
}

void use_synthetic_fonts() {
  const std::string& dir = synthetic_font_dir();
  if (!g_fonts_written) {
    std::filesystem::create_directories(dir);
    // Registered after the directory string was built above, so at exit the handler runs before
    // that static string is destroyed.
    std::atexit(remove_font_dir);
    for (int f = 0; f < NFONTS; f++) {
      const FontRecord& rec = g_font_table[f];
      // The header bytes stay zero. Glyphs follow in code order, each rows * row_bytes long, so a
      // glyph's offset is the header size plus code * size.
      std::vector<u8> data(SFO_HEADER_SIZE + font_data_size(f), 0);
      int size = rec.rows * rec.row_bytes;
      for (int code = 0; code < rec.glyphs; code++)
        synthetic_glyph(f, code, data.data() + SFO_HEADER_SIZE + code * size);
      FILE* out = fopen((dir + "/" + rec.file).c_str(), "wb");
      fwrite(data.data(), 1, data.size(), out);
      fclose(out);
    }
    g_fonts_written = true;
  }
  load_fonts_from(dir.c_str());
}

void reset_render_state() {
  reset_engine_state();
  memset(g_can_highlight, 0, sizeof g_can_highlight);
  memset(g_can_sel, 0, sizeof g_can_sel);
  memset(g_cell_sel, 0, sizeof g_cell_sel);
  memset(g_class_marks, 0, sizeof g_class_marks);
  memset(g_class_sets, 0, sizeof g_class_sets);
  memset(g_result_mark, 0, sizeof g_result_mark);
  memset(g_set_flags, 0, sizeof g_set_flags);
  memset(g_set_role, 0, sizeof g_set_role);
  memset(g_can_colour, 0, sizeof g_can_colour);
  memset(g_mark_acc, 0, sizeof g_mark_acc);
  for (auto& rec : g_set_rec) rec.flags = 0;
  // For these two sets the bits and nopen are reset together, so that they agree; the loop above
  // clears only flags.
  for (int v : {VSET_MARKED, VSET_ELIMS}) {
    g_set_bits[v] = NodeBitset{};
    g_set_rec[v].nopen = 0;
  }
  g_nelims = g_nassigns = 0;
  g_selection_on = 0;
  g_view3d = 0;
  g_steering = 0;
  g_bar_overlap = 0;
  g_entry_mode = 0;
  g_entry_saved = 1;
  g_chaos_cmd = 0;
  g_slider_scale = 1.0f;
  g_vset_count = 0;
  g_vset_word = 0;
  g_naurs = 0;
  g_bt_result = 0;
  g_library_mode = 0;
  g_ui_level = 2;
  g_export_flag = 0;
  g_cursor_row = g_cursor_col = g_cursor_digit = 0;
  g_board_colour = 0xECEAD8;
  g_colour_intensity = 205;
  g_custom_colour = 0xFFFFFF;
  g_panel_x = g_panel_y = g_view_left = g_view_top = 0;
  // Must be set before init_view_geometry, which works from the cell unit. The raster target
  // further down takes g_image_side, so it has to follow that call.
  g_cell_unit = 14;
  init_view_geometry();
  g_dirty = 0;
  init_palette();
  build_colour_ramp(3);
  g_diagram_view = 0;
  g_diag_pressed = 0;
  g_diag_target_row = g_diag_target_col = 0;
  g_diag_rows = g_diag_cols = 0;
  g_saved_nbase = g_saved_ncover = g_saved_diag_state = g_diag_saved_ok = 0;
  memset(g_grid_image, 0, sizeof g_grid_image);
  // Drawing goes to the grid picture by default; a test that wants the frame has to select it.
  set_raster_target(g_grid_image, g_image_side, g_image_side);
  set_grid_origin(0, 0);
  use_synthetic_fonts();
}

// Bytes are stored blue first: 56 34 12 in hex reads as 0x123456. Coordinates are not checked.
int pixel_of(const u8* pixels, int w, int x, int y) {
  const u8* p = pixels + 3 * ((size_t)y * w + x);
  return (p[2] << 16) | (p[1] << 8) | p[0];
}
int grid_pixel(int x, int y) { return pixel_of(g_grid_image, g_image_side, x, y); }
int frame_pixel(int x, int y) { return pixel_of(g_frame, FRAME_WIDTH, x, y); }

// The result depends on byte order as well as values, overflow wraps as unsigned arithmetic does,
// and zero bytes of input give the starting constant, not 0.
u64 checksum(const u8* bytes, size_t n) {
  u64 h = 1469598103934665603ull;
  for (size_t i = 0; i < n; i++) h = (h ^ bytes[i]) * 1099511628211ull;
  return h;
}

std::string test_output_dir() {
#ifdef MORVA_TEST_OUT
  std::string dir = MORVA_TEST_OUT;
#else
  std::string dir = "render_out";
#endif
  std::filesystem::create_directories(dir);
  return dir;
}

// Saves the w by h window at (x, y) of a picture row_width pixels wide, which must contain it.
// Returns the path, or an empty string if the file cannot be opened, libpng reports an error or
// its header was not found at build time.
std::string write_png(const std::string& name, const u8* pixels, int row_width, int x, int y, int w,
                      int h, bool rgb) {
#ifdef HAVE_PNG
  std::string path = test_output_dir() + "/" + name + ".png";
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return "";
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here with a non-zero value.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    fclose(f);
    return "";
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<u8> row(3 * w);
  for (int r = 0; r < h; r++) {
    const u8* src = pixels + 3 * ((size_t)(y + r) * row_width + x);
    for (int i = 0; i < w; i++) {
      // PNG wants red first, so the outer two bytes are swapped unless the source is already in
      // that order.
      row[3 * i] = rgb ? src[3 * i] : src[3 * i + 2];
      row[3 * i + 1] = src[3 * i + 1];
      row[3 * i + 2] = rgb ? src[3 * i + 2] : src[3 * i];
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  fclose(f);
  return path;
#else
  return "";
#endif
}
