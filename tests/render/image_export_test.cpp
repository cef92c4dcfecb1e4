// The image export and the DIB-to-PNG converter: PNG files read back with libpng, the BMP form
// byte for byte, thumbnails (block means, sharpening, the equal-size box), the overwrite
// question, refused names, failures that must leave nothing behind, the BBCode line, and
// mutated BMP files and DIBs that must never be read out of bounds.
#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/requests.h"
#include "files/dump_file.h"
#include "files/file_io.h"
#include "files/home_dir.h"
#include "files/settings.h"
#include "render/image_export.h"
#include "render/picking.h"
#include "render/picture_handover.h"
#include "render/pixel_buffers.h"
#include "render/png_writer.h"
#include "render_support.h"
#include "support/fake_window_ops.h"
#include "support/fifo_hang.h"
#include "support/temp_name_states.h"

namespace fs = std::filesystem;

namespace {

struct PngImage {
  bool ok = false;
  // colour_type and bit_depth describe the file as stored, while channels is counted after
  // expansion. A 1-bit palette picture thus keeps bit_depth 1 although its rows hold 8-bit colour
  // samples.
  int width = 0, height = 0, colour_type = -1, bit_depth = 0, channels = 0;
  // True only when the sRGB chunk is there and its rendering intent is 1.
  bool srgb = false;
  double gamma = 0;
  std::vector<png_color> palette;
  std::string software;
  std::vector<std::vector<u8>> rows;   // 8-bit samples after expanding palettes and small depths
  // Pixel (x, y) as 0xRRGGBB (alpha dropped).
  int rgb(int x, int y) const {
    // Needs at least three samples a pixel and coordinates inside the picture; neither is checked,
    // so tests assert ok or the size where that could be in doubt.
    const u8* p = rows[y].data() + channels * x;
    return p[0] << 16 | p[1] << 8 | p[2];
  }
};

PngImage read_png(const std::string& path) {
  PngImage img;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return img;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back to this point. A fresh PngImage is returned rather
  // than img, which may be half filled, so a broken file gives ok == false and no rows.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    fclose(f);
    return PngImage{};
  }
  png_init_io(png, f);
  png_read_info(png, info);
  img.width = (int)png_get_image_width(png, info);
  img.height = (int)png_get_image_height(png, info);
  img.colour_type = png_get_color_type(png, info);
  img.bit_depth = png_get_bit_depth(png, info);
  int intent;
  img.srgb = png_get_sRGB(png, info, &intent) != 0 && intent == 1;
  png_get_gAMA(png, info, &img.gamma);
  png_colorp pal;
  int npal = 0;
  // The entries are copied because pal points into memory that png_destroy_read_struct frees.
  if (png_get_PLTE(png, info, &pal, &npal)) img.palette.assign(pal, pal + npal);
  // Transformations have to be asked for before png_read_update_info, which then reports the
  // channel count and row size of the expanded samples. Allocating rows from the sizes before it
  // would make them too short for a palette picture.
  png_set_expand(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  img.channels = png_get_channels(png, info);
  img.rows.assign(img.height, std::vector<u8>(png_get_rowbytes(png, info)));
  std::vector<png_bytep> pointers;
  // libpng writes through these pointers, so the rows must not be resized between here and
  // png_read_image.
  for (auto& r : img.rows) pointers.push_back(r.data());
  png_read_image(png, pointers.data());
  png_read_end(png, info);
  png_textp texts;
  int ntexts = 0;
  // Looked up after png_read_end, so a text chunk that follows the pixel data is found too.
  if (png_get_text(png, info, &texts, &ntexts))
    for (int i = 0; i < ntexts; i++)
      if (!strcmp(texts[i].key, "Software")) img.software = texts[i].text;
  png_destroy_read_struct(&png, &info, nullptr);
  fclose(f);
  // Set last, so a true value means the whole file was read to its end.
  img.ok = true;
  return img;
}

// Sorted because a directory lists its entries in no fixed order and the tests compare whole
// lists. A directory that can't be opened gives an empty list through ec instead of an exception.
std::vector<std::string> files_in(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (auto& e : fs::directory_iterator(dir, ec)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A file that can't be opened reads as an empty string, so comparing with expected text fails
// cleanly. Binary mode keeps the bytes as they are, which the BMP tests need.
std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A B, G, R picture with a different value in every channel of every pixel.
std::vector<u8> pattern(int w, int h, int seed = 0) {
  std::vector<u8> p(3 * w * h);
  // Neighbouring bytes differ by 37 and each row adds another 53, so a swapped channel, a shifted
  // row or a wrong stride shows up. With w = 4 the first byte of row 1 is i = 12: (444 + 53) % 251
  // = 246.
  for (int i = 0; i < (int)p.size(); i++) p[i] = (u8)((i * 37 + seed * 11 + (i / (3 * w)) * 53) % 251);
  return p;
}
// w is the distance between rows in pixels, not the width of the picture, when the two differ. The
// result is 0xRRGGBB and compares directly with PngImage::rgb.
int bgr(const std::vector<u8>& p, int w, int x, int y) { return pixel_of(p.data(), w, x, y); }

// Each test works in its own new directory, which holds the pictures and, under home, the dump
// file. The paths, options and fault settings are globals, so SetUp gives them known values and
// TearDown puts the directories and faults back for the tests that follow.
class ImageExport : public ::testing::Test {
 protected:
  std::string dir;
  void SetUp() override {
    reset_render_state();
    g_fake_windows.clear();
    // Must be a writable array, since mkdtemp puts the chosen name over the X characters in place.
    char tmpl[] = "/tmp/morva_export_XXXXXX";
    dir = mkdtemp(tmpl);
    snprintf(g_image_dir, sizeof g_image_dir, "%s", dir.c_str());
    snprintf(g_home_dir, sizeof g_home_dir, "%s/home", dir.c_str());
    fs::create_directory(g_home_dir);
    // A dump file still open from an earlier test would take this test's lines; after the close
    // they land in the new home directory, where dump() reads them.
    close_dump_files();
    g_options.main_flags = 0;
    g_options.picture_options = 0;
    g_options.picture_background = 0;
    g_image_saving = 0;
    // Clears injected write failures, so that a test sees only the ones it asks for itself.
    g_io_faults = IoFaults{};
  }
  void TearDown() override {
    // The dump file is closed before its directory is removed and before the home path changes.
    close_dump_files();
    snprintf(g_home_dir, sizeof g_home_dir, ".");
    snprintf(g_image_dir, sizeof g_image_dir, "./images/");
    g_io_faults = IoFaults{};
    fs::remove_all(dir);
  }
  std::string path(const std::string& leaf) { return dir + "/" + leaf; }
  // Everything in the directory except home counts, a leftover temp file included. Comparing with
  // an exact list therefore also proves that nothing else was left there.
  std::vector<std::string> pictures() {
    auto all = files_in(dir);
    all.erase(std::remove(all.begin(), all.end(), "home"), all.end());
    return all;
  }
  std::string dump() { return read_text(dir + "/home/mdump.txt"); }
};

// ---- The export ---------------------------------------------------------------------------

TEST_F(ImageExport, PictureIsWrittenAsAnRgbPngWithItsPixelsAndNoTemporaryFileStays) {
  // The source rows are 13 pixels apart but only 10 belong to the picture, so code that took the
  // width for the stride would fail from the second row on.
  const int w = 10, h = 7, stride = 13;
  auto src = pattern(stride, h);
  ASSERT_EQ(export_image("pic", src.data(), w, h, stride), 1);
  EXPECT_EQ(pictures(), std::vector<std::string>{"pic.png"});
  PngImage img = read_png(path("pic.png"));
  ASSERT_TRUE(img.ok);
  EXPECT_EQ(img.width, w);
  EXPECT_EQ(img.height, h);
  EXPECT_EQ(img.colour_type, PNG_COLOR_TYPE_RGB);
  EXPECT_EQ(img.bit_depth, 8);
  EXPECT_TRUE(img.srgb);
  // The gamma that goes with sRGB, 1 / 2.2.
  EXPECT_NEAR(img.gamma, 0.45455, 1e-5);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) ASSERT_EQ(img.rgb(x, y), bgr(src, stride, x, y)) << x << "," << y;
  EXPECT_EQ(dump(), "[img]http://ROOT/pic.png[/img]\n");
  // The picture was redrawn once and the export's state put back.
  EXPECT_EQ(g_fake_windows.count("present_frame_buffer"), 1);
  EXPECT_EQ(g_export_flag, 0);
  EXPECT_EQ(g_dirty.load(), 0);
}

// What lies at the temp name beside the picture: a FIFO, a link, a user's file or a directory
// refuses the export with a line, unchanged, and no picture is made; an interrupted export's
// leftover is taken and the picture written whole.
TEST_F(ImageExport, TheTempNameIsNeverFollowedWaitedOnOrTakenFromTheUser) {
  const int w = 6, h = 5;
  auto src = pattern(w, h, 5);
  // The other file lies under home, so a link at the temp name has a target outside the picture
  // directory's own files.
  const std::string temp = path(TEMP_FILE_NAME), other = dir + "/home/elsewhere.txt";
  for (int s = 0; s < TEMP_NAME_STATE_COUNT; s++) {
    const TempNameState& state = TEMP_NAME_STATES[s];
    SCOPED_TRACE(state.what);
    state.make(temp, other, path("pic.png"));
    // Both places are described before the export, so that a refused one can be shown to have
    // changed neither of them.
    const std::string temp_before = describe_path(temp), other_before = describe_path(other);
    g_fake_windows.clear();
    // A value export_image is not expected to give, so a call that never came back can't pass for
    // a refusal.
    int result = -1;
    // Opening a FIFO can wait for the other end without limit, so the call runs under a time limit
    // instead of hanging the whole test run.
    EXPECT_TRUE(returns_in_time(temp, [&] { result = export_image("pic", src.data(), w, h, w); }));
    if (state.leftover) {
      EXPECT_EQ(result, 1);
      PngImage img = read_png(path("pic.png"));
      ASSERT_TRUE(img.ok);
      for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) ASSERT_EQ(img.rgb(x, y), bgr(src, w, x, y)) << x << "," << y;
      EXPECT_EQ(describe_path(temp), "nothing");
    } else {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(describe_path(path("pic.png")), "nothing");
      EXPECT_EQ(describe_path(temp), temp_before);
      EXPECT_EQ(describe_path(other), other_before);
      EXPECT_TRUE(g_fake_windows.logged("Not saved: " + temp + " is in the way (not a temp file of an unfinished save)\n", 3))
          << g_fake_windows.log_text();
      EXPECT_TRUE(g_fake_windows.logged("Error: Unable to write file (9)\n", 3)) << g_fake_windows.log_text();
    }
    // Not every state makes all three, so errors are ignored. The picture has to go as well:
    // g_image_saving is 0 here, and an existing pic.png would bring up the overwrite question in
    // the next state.
    std::error_code ignored;
    fs::remove_all(temp, ignored);
    fs::remove(other, ignored);
    fs::remove(path("pic.png"), ignored);
  }
}

TEST_F(ImageExport, ThumbnailRowsAreBlockMeansBottomUpWithTheMiddleRowsSharpened) {
  g_options.main_flags = OPT_THUMBNAILS;
  // Ten pixels hold three whole blocks of three, which makes the thumbnail 3 x 3 and leaves one
  // row and one column over.
  const int w = 10, h = 10;
  auto src = pattern(w, h, 3);
  ASSERT_EQ(export_image("grid", src.data(), w, h, w), 1);
  EXPECT_EQ(pictures(), (std::vector<std::string>{"grid.png", "gridt.png"}));
  // The line for a picture with a thumbnail ends in a newline of its own, and the dump adds
  // another, hence two.
  EXPECT_EQ(dump(), "[url=http://ROOT/grid.png][img]http://ROOT/gridt.png[/img][/url]\n\n");
  PngImage t = read_png(path("gridt.png"));
  ASSERT_TRUE(t.ok);
  ASSERT_EQ(t.width, 3);
  ASSERT_EQ(t.height, 3);
  // Thumbnail row k (bottom first) averages picture rows 9-3k, 8-3k, 7-3k: the top picture row
  // and the right column are left out.
  u8 mean[3][3][3];
  for (int k = 0; k < 3; k++)
    for (int x = 0; x < 3; x++)
      for (int c = 0; c < 3; c++) {
        int sum = 0;
        for (int i = 0; i < 3; i++)
          for (int j = 0; j < 3; j++) sum += src[3 * ((9 - 3 * k - i) * w + 3 * x + j) + c];
        // Integer division drops the remainder, so a sum of 1000 gives 111. The export must cut
        // the same way for the pixels to be equal.
        mean[k][x][c] = (u8)(sum / 9);
      }
  auto as_rgb = [](const u8* p) { return p[2] << 16 | p[1] << 8 | p[0]; };
  for (int x = 0; x < 3; x++) {
    EXPECT_EQ(t.rgb(x, 2), as_rgb(mean[0][x])) << x;   // PNG rows run top-down
    EXPECT_EQ(t.rgb(x, 0), as_rgb(mean[2][x])) << x;
    // The middle row: gain 1 + 1.5 (1 - n / 8s), edge neighbours repeating the end pixel.
    auto sum3 = [](const u8* p) { return p[0] + p[1] + p[2]; };
    // At the left and right edge the index stays on x, so the end column is counted again in place
    // of the neighbour that isn't there.
    int l = x > 0 ? x - 1 : x, r = x < 2 ? x + 1 : x;
    int n = 0;
    for (int k : {0, 1, 2})
      for (int xx : {l, x, r}) n += sum3(mean[k][xx]);
    int s = sum3(mean[1][x]);
    // The loop added all nine pixels; taking the centre out leaves the sum of the eight
    // neighbours. In a flat area n is 8s, which makes the gain exactly 1.
    n -= s;
    float e = std::max(0.3f, (float)(1.0 + 1.5 * (1.0 - n / (8.0 * s))));
    u8 want[3];
    // One gain serves all three channels. The limit is applied to the int, since a cast to u8
    // first would wrap 300 round to 44.
    for (int c = 0; c < 3; c++) want[c] = (u8)std::min((int)(mean[1][x][c] * e), 255);
    EXPECT_EQ(t.rgb(x, 1), as_rgb(want)) << x;
  }
}

TEST_F(ImageExport, EqualThumbSizeCentresOnTheBackgroundAndCutsAWideThumbnailToItsMiddle) {
  g_options.main_flags = OPT_THUMBNAILS;
  g_options.picture_options = PICTURE_OPT_EQUAL_THUMBS;
  g_options.picture_background = 3;
  // The box is 168 wide, so the thumbnail starts at (168 - 170) / 2 = -1 and loses one column on
  // each side; in height it starts at (168 - 10) / 2 = 79.
  const int w = 511, h = 30;   // a thumbnail of 170 x 10
  std::vector<u8> src(3 * w * h);
  for (int x = 0; x < w; x++)
    for (int y = 0; y < h; y++) src[3 * (y * w + x)] = (u8)(x / 3), src[3 * (y * w + x) + 2] = 200;
  ASSERT_EQ(export_image("wide", src.data(), w, h, w), 1);
  PngImage t = read_png(path("widet.png"));
  ASSERT_TRUE(t.ok);
  ASSERT_EQ(t.width, THUMB_BOX);
  ASSERT_EQ(t.height, THUMB_BOX);
  // oy = 79: BMP rows 79-88 hold the thumbnail, PNG rows 79-88 too (168 - 1 - 88 = 79).
  EXPECT_EQ(t.rgb(0, 0), 0xDEE3E8);
  EXPECT_EQ(t.rgb(100, 78), 0xDEE3E8);
  EXPECT_EQ(t.rgb(100, 89), 0xDEE3E8);
  // ox = -1: box column x shows thumbnail column x + 1, whose blue is x + 1 (a plain row).
  for (int x : {0, 1, 100, 167}) EXPECT_EQ(t.rgb(x, 79), 0xC80000 | (x + 1)) << x;
  // Row 88 is the thumbnail's last row. Like row 79 it isn't sharpened, so its colours come
  // through exactly.
  for (int x : {0, 167}) EXPECT_EQ(t.rgb(x, 88), 0xC80000 | (x + 1)) << x;
}

TEST_F(ImageExport, BackgroundChoiceRecoloursTheBoardWhileTheExportDrawsAndIsRestoredAfter) {
  const struct {
    int choice, board, shade;
  } cases[] = {{0, 0xECEAE0, 0xE4E2D8}, {1, 0xFFFFFC, 0xF7F7F4}, {2, 0xEFEFEC, 0xE7E7E4},
               {3, 0xDEE3E8, 0xD6DBE0}, {9, 0xDEE3E8, 0xD6DBE0}};   // 9 keeps the previous one
  auto src = pattern(4, 4);
  // All four colours are kept, since the export changes every one of them and has to put each
  // back.
  int before[4] = {g_board_colour, g_board_shade, g_box_shade_a, g_box_shade_b};
  for (auto& c : cases) {
    g_options.picture_background = (u8)c.choice;
    int seen[5] = {};
    // The export restores the colours before it returns, so they can only be seen from inside, at
    // the moment the board is redrawn.
    g_fake_windows.on_call = [&](const std::string& name) {
      if (name == "present_frame_buffer")
        seen[0] = g_board_colour, seen[1] = g_board_shade, seen[2] = g_box_shade_a, seen[3] = g_box_shade_b,
        seen[4] = g_export_flag;
    };
    // The name bg is used again in each round; value 2 replaces the file without a question, which
    // the fake window would otherwise have to answer.
    g_image_saving = 2;
    ASSERT_EQ(export_image("bg", src.data(), 4, 4, 4), 1);
    EXPECT_EQ(seen[0], c.board) << c.choice;
    // The box shades follow the two board colours: g_box_shade_a takes the board's and
    // g_box_shade_b the shade's.
    EXPECT_EQ(seen[2], c.board) << c.choice;
    EXPECT_EQ(seen[1], c.shade) << c.choice;
    EXPECT_EQ(seen[3], c.shade) << c.choice;
    EXPECT_EQ(seen[4], 1);
    int after[4] = {g_board_colour, g_board_shade, g_box_shade_a, g_box_shade_b};
    EXPECT_EQ(0, memcmp(before, after, sizeof before));
  }
}

TEST_F(ImageExport, AnExistingPictureIsReplacedOnlyWhenTheUserAgreesOrASequenceRuns) {
  auto a = pattern(3, 3, 1), b = pattern(3, 3, 2);
  ASSERT_EQ(export_image("same", a.data(), 3, 3, 3), 1);
  EXPECT_EQ(g_fake_windows.count("confirm_overwrite"), 0);
  std::string first = read_text(path("same.png"));
  // Refused: nothing written, no BBCode line.
  EXPECT_EQ(export_image("same", b.data(), 3, 3, 3), 0);
  EXPECT_EQ(g_fake_windows.count("confirm_overwrite"), 1);
  EXPECT_EQ(read_text(path("same.png")), first);
  // Still the one line from the first export, so a refused picture adds nothing to the dump.
  EXPECT_EQ(dump(), "[img]http://ROOT/same.png[/img]\n");
  // Agreed.
  g_fake_windows.overwrite_reply = true;
  ASSERT_EQ(export_image("same", b.data(), 3, 3, 3), 1);
  EXPECT_EQ(read_png(path("same.png")).rgb(1, 1), bgr(b, 3, 1, 1));
  // A numbered sequence replaces without asking.
  g_fake_windows.overwrite_reply = false;
  g_image_saving = 2;
  ASSERT_EQ(export_image("same", a.data(), 3, 3, 3), 1);
  // Still 2, one for the refusal and one for the agreement: the sequence run did not ask.
  EXPECT_EQ(g_fake_windows.count("confirm_overwrite"), 2);
  // The first pattern is written again and gives the same bytes, so the file has no part that
  // changes from one run to the next.
  EXPECT_EQ(read_text(path("same.png")), first);
  EXPECT_EQ(pictures(), std::vector<std::string>{"same.png"});
}

TEST_F(ImageExport, RefusedNamesAndRectanglesWriteNothing) {
  const struct {
    const char* name;
    int w, h;
    const char* line;
  } cases[] = {
      {"", 4, 4, "Image name is empty: nothing saved\n"},
      {nullptr, 4, 4, "Image name is empty: nothing saved\n"},
      {"a/b", 4, 4, "Image name must not contain '/': nothing saved\n"},
      {"../up", 4, 4, "Image name must not contain '/': nothing saved\n"},
      {"ok", 0, 4, "The image region is empty: nothing saved\n"},
      {"ok", 4, 0, "The image region is empty: nothing saved\n"},
      {"ok", EXPORT_MAX_WIDTH + 1, 1, "The image is wider than EXPORT_MAX_WIDTH (1250 pixels): nothing saved\n"},
  };
  // Large enough for the widest case, one pixel over the limit, so each row of the table passes a
  // buffer that really holds its rectangle.
  static u8 pixels[3 * (EXPORT_MAX_WIDTH + 1) * 4];
  for (auto& c : cases) {
    g_fake_windows.clear();
    EXPECT_EQ(export_image(c.name, pixels, c.w, c.h, c.w), 0);
    EXPECT_TRUE(g_fake_windows.logged(c.line, 3)) << (c.name ? c.name : "null") << ": " << g_fake_windows.log_text();
    // The refusal comes before any drawing, so the board isn't redrawn for a picture that won't be
    // saved.
    EXPECT_EQ(g_fake_windows.count("present_frame_buffer"), 0);
  }
  std::string long_name(900, 'n');
  EXPECT_EQ(export_image(long_name.c_str(), pixels, 4, 4, 4), 0);
  EXPECT_TRUE(g_fake_windows.logged("Image name is too long: nothing saved\n", 3));
  EXPECT_TRUE(pictures().empty());
  // A name that climbed out of the image directory would put its file beside the test directory,
  // where pictures() doesn't look.
  EXPECT_FALSE(fs::exists(dir + "/../up.png"));
}

TEST_F(ImageExport, FailuresLogALineAndLeaveNoFileBehind) {
  auto src = pattern(9, 9);
  g_options.main_flags = OPT_THUMBNAILS;
  // A missing directory.
  snprintf(g_image_dir, sizeof g_image_dir, "%s/missing", dir.c_str());
  EXPECT_EQ(export_image("x", src.data(), 9, 9, 9), 0);
  EXPECT_TRUE(g_fake_windows.logged("Can't open output, check image directory setting\n", 3));
  // The export doesn't create the directory it was told to use.
  EXPECT_FALSE(fs::exists(g_image_dir));
  snprintf(g_image_dir, sizeof g_image_dir, "%s", dir.c_str());
  // A write of the picture's rows, of the thumbnail's header and of its rows fails.
  for (int fail_at : {3, 11, 12}) {
    // Without clearing, the log line of the round before would satisfy the check.
    g_fake_windows.clear();
    // Writes are counted from 1. The picture takes 1 for its header and 2 to 10 for its nine rows,
    // so 11 is the thumbnail's header and 12 its first row. Another height or another way of
    // grouping the writes moves these numbers.
    g_io_faults.write_fail_at = fail_at;
    EXPECT_EQ(export_image("x", src.data(), 9, 9, 9), 0) << fail_at;
    EXPECT_TRUE(g_fake_windows.logged("Can't write image file\n", 3)) << fail_at;
    EXPECT_TRUE(pictures().empty()) << fail_at;
    EXPECT_EQ(g_export_flag, 0);
  }
  // The picture's name is taken by a directory: the conversion fails and leaves no temp file.
  fs::create_directory(path("x.png"));
  // The name x.png exists, as a directory; with value 2 the export goes on to the conversion
  // without the overwrite question.
  g_image_saving = 2;
  g_fake_windows.clear();
  EXPECT_EQ(export_image("x", src.data(), 9, 9, 9), 0);
  EXPECT_TRUE(g_fake_windows.logged("Error: Unable to write file (9)\n", 3)) << g_fake_windows.log_text();
  // The thumbnail is converted even though the picture's own conversion fails, and the result of
  // the whole export is still 0.
  EXPECT_EQ(pictures(), (std::vector<std::string>{"x.png", "xt.png"}));
  EXPECT_TRUE(fs::is_directory(path("x.png")));
}

TEST_F(ImageExport, RegionSavesOrderTheBandKeepTheLastRegionAndSkipAnEmptyOne) {
  g_image_saving = 2;
  // The corners are given the wrong way round on purpose. Saving swaps them in the globals
  // themselves, giving a region 430 - 400 = 30 wide and 320 - 300 = 20 high.
  g_band_x0 = 430, g_band_y0 = 320, g_band_x1 = 400, g_band_y1 = 300;
  save_view_image(1, "band");
  EXPECT_EQ(g_band_x0, 400);
  EXPECT_EQ(g_band_y0, 300);
  EXPECT_EQ(g_band_x1, 430);
  EXPECT_EQ(g_band_y1, 320);
  EXPECT_EQ(g_region_x0, 400);
  EXPECT_EQ(g_region_y1, 320);
  PngImage img = read_png(path("band.png"));
  ASSERT_TRUE(img.ok);
  EXPECT_EQ(img.width, 30);
  EXPECT_EQ(img.height, 20);
  // Picture pixel (5, 7) is frame pixel (400 + 5, 300 + 7), so the first corner belongs to the
  // region.
  EXPECT_EQ(img.rgb(5, 7), frame_pixel(405, 307));
  EXPECT_EQ(g_fake_windows.count("enable_last_region_item"), 1);
  // The last region again, after the band moved on.
  g_band_x0 = g_band_y0 = g_band_x1 = g_band_y1 = 0;
  save_view_image(4, "again");
  EXPECT_EQ(read_png(path("again.png")).width, 30);
  // Choice 4 copies the remembered region back into the band, which had been set to zero.
  EXPECT_EQ(g_band_x1, 430);
  // A band that runs off the frame is clipped to it.
  g_band_x0 = FRAME_WIDTH - 5, g_band_y0 = -4, g_band_x1 = FRAME_WIDTH + 40, g_band_y1 = 6;
  save_view_image(1, "edge");
  img = read_png(path("edge.png"));
  // From FRAME_WIDTH - 5 to the frame's edge leaves 5 columns, and from -4 to 6 only rows 0 to 5
  // remain.
  EXPECT_EQ(img.width, 5);
  EXPECT_EQ(img.height, 6);
  // An empty last region saves nothing.
  g_region_x1 = g_region_x0;
  g_fake_windows.clear();
  save_view_image(4, "none");
  EXPECT_FALSE(fs::exists(path("none.png")));
  // An empty region stops before the redraw as well as before the file.
  EXPECT_EQ(g_fake_windows.count("present_frame_buffer"), 0);
  // The grid with and without its border.
  save_view_image(2, "g");
  save_view_image(3, "gb");
  EXPECT_EQ(read_png(path("g.png")).width, g_grid_side);
  // The border adds 8 pixels to the side in all.
  EXPECT_EQ(read_png(path("gb.png")).height, g_grid_side + 8);
}

// ---- The BMP form -----------------------------------------------------------------------

struct TempFile {
  // A new file that stays open as fd for the object's life and is deleted with it. An object must
  // not be copied, as both would then close the same descriptor.
  std::string path;
  int fd;
  TempFile() {
    char tmpl[] = "/tmp/morva_bmp_XXXXXX";
    fd = mkstemp(tmpl);
    path = tmpl;
  }
  ~TempFile() {
    close(fd);
    unlink(path.c_str());
  }
  std::vector<u8> bytes() {
    // Read through the path and not through fd, so it doesn't matter where the writer left the
    // file position.
    std::string text = read_text(path);
    return std::vector<u8>(text.begin(), text.end());
  }
};

// The top byte is made unsigned before the shift; as an int, a value of 0x80 or more would be
// shifted into the sign bit.
u32 le32(const std::vector<u8>& b, int at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | (u32)b[at + 3] << 24; }
int le16(const std::vector<u8>& b, int at) { return b[at] | b[at + 1] << 8; }

TEST(ExportBmp, HeadersAreLittleEndianAndRowsRunBottomUpPaddedWithZeros) {
  const int w = 5, h = 6;   // row bytes 16; the thumbnail is 1 x 2 with row bytes 4
  auto src = pattern(w, h, 7);
  TempFile pic, thumb;
  ASSERT_EQ(write_export_bmps(pic.fd, thumb.fd, src.data(), w, h, w, 0, 0), 1);
  auto b = pic.bytes();
  // 54 is the 14-byte file header plus the 40-byte information header. Five pixels are 15 bytes,
  // and rows are filled up to a multiple of four.
  ASSERT_EQ((int)b.size(), 54 + 16 * h);
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  EXPECT_EQ(le32(b, 2), 54u + 16 * h);
  EXPECT_EQ(le32(b, 6), 0u);
  EXPECT_EQ(le32(b, 10), 54u);
  EXPECT_EQ(le32(b, 14), 40u);
  EXPECT_EQ(le32(b, 18), (u32)w);
  EXPECT_EQ(le32(b, 22), (u32)h);
  EXPECT_EQ(le16(b, 26), 1);
  EXPECT_EQ(le16(b, 28), 24);
  for (int at = 30; at < 54; at++) EXPECT_EQ(b[at], 0) << at;
  for (int r = 0; r < h; r++) {
    // File row r is picture row h - 1 - r, so row 0 of the file is the bottom row. Only 15 bytes
    // are compared; the padding byte is checked on its own.
    EXPECT_EQ(0, memcmp(&b[54 + 16 * r], &src[3 * w * (h - 1 - r)], 15)) << r;
    EXPECT_EQ(b[54 + 16 * r + 15], 0) << r;
  }
  auto t = thumb.bytes();
  ASSERT_EQ((int)t.size(), 54 + 4 * 2);
  // 54 bytes of headers and two rows of four bytes.
  EXPECT_EQ(le32(t, 2), 62u);
  EXPECT_EQ(le32(t, 18), 1u);
  EXPECT_EQ(le32(t, 22), 2u);
  EXPECT_EQ(t[54 + 3], 0);
  // Thumbnail row 0 is the mean of the bottom three rows' first three columns.
  for (int c = 0; c < 3; c++) {
    int sum = 0;
    for (int i = 0; i < 3; i++)
      for (int j = 0; j < 3; j++) sum += src[3 * ((h - 1 - i) * w + j) + c];
    // With only two rows, both are end rows, so the plain block mean is expected without
    // sharpening.
    EXPECT_EQ(t[54 + c], sum / 9) << c;
  }
  // The equal-size box is 168 x 168 whatever the picture.
  TempFile pic2, box;
  ASSERT_EQ(write_export_bmps(pic2.fd, box.fd, src.data(), w, h, w, 1, 0x123456), 1);
  auto x = box.bytes();
  // 168 pixels are 504 bytes, already a multiple of four, and 168 such rows make 84672.
  ASSERT_EQ((int)x.size(), 54 + 84672);
  EXPECT_EQ(le32(x, 2), 54u + 84672);
  EXPECT_EQ(le32(x, 18), 168u);
  // The background colour is 0xRRGGBB but the file stores blue first. The box's first pixel lies
  // outside the small thumbnail and so shows the background.
  EXPECT_EQ(x[54], 0x56);
  EXPECT_EQ(x[55], 0x34);
  EXPECT_EQ(x[56], 0x12);
}

TEST(ExportBmp, SharpenPixelGainByNeighbourhood) {
  // A 3 x 3 thumbnail, row bytes 12; the pixel under test is the centre (x 1).
  const struct {
    // Centre 100 among 50s has a colour sum of 300 and neighbours adding up to 1200, so the gain
    // is 1 + 1.5 (1 - 1200 / 2400) = 1.75. Centre 50 among 200s would come to -3.5 and is raised
    // to 0.3, giving 15. For a black centre the formula would divide by zero, so it needs its own
    // answer.
    int centre, around;
    int want;   // every channel
  } cases[] = {
      {0, 90, 0},       // black stays black
      {60, 60, 60},     // a flat area is unchanged
      {100, 50, 175},   // brighter than its surroundings: gain 1.75
      {200, 50, 255},   // limited to 255
      {50, 200, 15},    // much darker: the gain floor 0.3
  };
  for (auto& c : cases) {
    // Three rows of 12 bytes, each with three pixels and three bytes of padding.
    u8 t[36];
    memset(t, c.around, sizeof t);
    // Byte 12 starts the middle row and 3 more lead to its middle pixel.
    memset(t + 12 + 3, c.centre, 3);
    u8 out[3];
    // The pixel is passed as a pointer into the thumbnail; the row size leads to the rows above
    // and below, and x with the width tells whether there are neighbours at the sides.
    sharpen_pixel(out, t + 12 + 3, 12, 1, 3);
    for (int i = 0; i < 3; i++) EXPECT_EQ(out[i], c.want) << c.centre << "/" << c.around;
  }
  // At the row's end the missing neighbour repeats the pixel itself.
  u8 t[36];
  memset(t, 40, sizeof t);
  memset(t + 12, 80, 3);
  u8 out[3];
  sharpen_pixel(out, t + 12, 12, 0, 3);
  // n = 7 x 120 + 240: the pixel itself stands in for its left neighbour.
  float e = (float)(1.0 + 1.5 * (1.0 - 1080 / (8.0 * 240)));
  // The gain is 1.65625, so 80 becomes 132.5, which is cut to 132.
  EXPECT_EQ(out[0], (int)(80 * e));
}

TEST(ExportText, BbcodeLinesAndTheirBackslashes) {
  char line[BBCODE_LINE_LEN];
  bbcode_line(line, sizeof line, "a\\b", 0);
  // The plain form has no newline at its end, while the form with a thumbnail brings its own.
  EXPECT_STREQ(line, "[img]http://ROOT/a/b.png[/img]");
  bbcode_line(line, sizeof line, "p", 1);
  EXPECT_STREQ(line, "[url=http://ROOT/p.png][img]http://ROOT/pt.png[/img][/url]\n");
  // Only the first 600 characters are changed.
  std::string name = std::string(650, 'n') + "\\";
  bbcode_line(line, sizeof line, name.c_str(), 0);
  // The backslash stands at index 650, beyond the changed part, and so has to be in the finished
  // line still.
  EXPECT_NE(strchr(line, '\\'), nullptr);
}

// ---- The converter ------------------------------------------------------------------------

void put32(std::vector<u8>& b, int at, u32 v) {
  // Writes the lowest byte first into space that must already be there; the vector isn't made
  // longer.
  for (int i = 0; i < 4; i++) b[at + i] = (u8)(v >> 8 * i);
}
void put16(std::vector<u8>& b, int at, u32 v) { b[at] = (u8)v, b[at + 1] = (u8)(v >> 8); }

// An information header of 40 bytes followed by masks, a table and rows.
std::vector<u8> info_dib(int w, int h, int bits, int compression, int colours = 0) {
  // The header starts as zeros, so the fields not set below, such as the image size, are 0.
  std::vector<u8> d(40);
  put32(d, 0, 40);
  put32(d, 4, (u32)w);
  // A negative height is stored as its two's complement: -2 becomes 0xFFFFFFFE, which marks rows
  // that run top-down.
  put32(d, 8, (u32)h);
  put16(d, 12, 1);
  put16(d, 14, bits);
  put32(d, 16, compression);
  // With 0 the table is taken to have the full number of entries for the bit count, 256 at 8 bits.
  put32(d, 32, colours);
  return d;
}

// One converter object serves a whole test. What a test sets on it, such as alpha, interlacing or
// the software text, stays in force for later runs until it is set again.
class Converter : public ::testing::Test {
 protected:
  std::string dir, out;
  DibToPng* d = nullptr;
  void SetUp() override {
    char tmpl[] = "/tmp/morva_dib_XXXXXX";
    dir = mkdtemp(tmpl);
    out = dir + "/out.png";
    d = dib_to_png_create(1, DIB_TO_PNG_VERSION);
    dib_to_png_set_file(d, out.c_str());
  }
  void TearDown() override {
    dib_to_png_free(d);
    fs::remove_all(dir);
  }
  // With bits null, the rows are expected behind the header and table inside the DIB itself.
  // Setting and running happen in one call, while the caller's buffers are still alive.
  int run(const std::vector<u8>& dib, int bits_size = 0, const u8* bits = nullptr) {
    dib_to_png_set_dib(d, dib.data(), (int)dib.size(), bits, bits_size);
    return dib_to_png_run(d);
  }
};

TEST_F(Converter, BitCountsBecomeTheirPngColourTypesWithTheSamePixels) {
  {   // 8 bits, 2 colours, top-down: palette PNG, rows in the DIB's order
    auto dib = info_dib(3, -2, 8, 0, 2);
    // Two table entries of blue, green, red and a spare byte, then two rows of three indexes, each
    // filled up to four bytes.
    const u8 tail[] = {0x10, 0x20, 0x30, 0, 0xF0, 0xE0, 0xD0, 0, 1, 0, 1, 0, 0, 1, 0, 0};
    dib.insert(dib.end(), tail, tail + sizeof tail);
    ASSERT_EQ(run(dib), DIB_OK) << dib_to_png_error_text(d);
    EXPECT_STREQ(dib_to_png_error_text(d), "");
    PngImage img = read_png(out);
    EXPECT_EQ(img.colour_type, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(img.bit_depth, 8);
    ASSERT_EQ(img.palette.size(), 2u);
    EXPECT_EQ(img.palette[0].red, 0x30);
    // The first index is 1, whose entry is F0 E0 D0 in the file and so D0E0F0 as red, green and
    // blue. The top row comes first because the height is negative.
    EXPECT_EQ(img.rgb(0, 0), 0xD0E0F0);
    EXPECT_EQ(img.rgb(1, 0), 0x302010);
    EXPECT_EQ(img.rgb(1, 1), 0xD0E0F0);
  }
  {   // 16 bits 5-6-5 bit fields, bottom-up: RGB with channels widened
    auto dib = info_dib(2, 2, 16, 3);
    // The three masks follow the 40-byte header, so the rows start at byte 52.
    dib.resize(52);
    put32(dib, 40, 0xF800), put32(dib, 44, 0x7E0), put32(dib, 48, 0x1F);
    const u8 rows[] = {0x1F, 0x00, 0xE0, 0x07, 0x00, 0xF8, 0x21, 0x08};   // bottom: blue, green; top: red, (1,1,1)
    dib.insert(dib.end(), rows, rows + 8);
    ASSERT_EQ(run(dib), DIB_OK) << dib_to_png_error_text(d);
    PngImage img = read_png(out);
    EXPECT_EQ(img.colour_type, PNG_COLOR_TYPE_RGB);
    EXPECT_EQ(img.rgb(0, 1), 0x0000FF);
    EXPECT_EQ(img.rgb(1, 1), 0x00FF00);
    EXPECT_EQ(img.rgb(0, 0), 0xFF0000);
    // The pixel is 0x0821, which is 1 in each field. A 5-bit 1 widens to 8 and a 6-bit 1 to 4,
    // while a full field becomes 255 as in the pixels above.
    EXPECT_EQ(img.rgb(1, 0), 0x080408);
  }
  {   // 32 bits with the alpha field: RGBA; interlaced with a software text
    auto dib = info_dib(2, 1, 32, 0);
    const u8 row[] = {1, 2, 3, 4, 5, 6, 7, 8};
    dib.insert(dib.end(), row, row + 8);
    dib_to_png_set_alpha(d, 1);
    dib_to_png_set_interlace(d, 1);
    dib_to_png_set_software(d, "morva test");
    ASSERT_EQ(run(dib), DIB_OK) << dib_to_png_error_text(d);
    PngImage img = read_png(out);
    EXPECT_EQ(img.colour_type, PNG_COLOR_TYPE_RGB_ALPHA);
    EXPECT_EQ(img.rgb(1, 0), 0x070605);
    // Four samples a pixel, so sample 7 is the second pixel's alpha.
    EXPECT_EQ(img.rows[0][7], 8);
    EXPECT_EQ(img.software, "morva test");
    // Without the alpha field the fourth byte is dropped.
    dib_to_png_set_alpha(d, 0);
    ASSERT_EQ(run(dib), DIB_OK);
    img = read_png(out);
    EXPECT_EQ(img.colour_type, PNG_COLOR_TYPE_RGB);
    EXPECT_EQ(img.rgb(0, 0), 0x030201);
  }
  {   // 1 bit with a core header: a palette of two 3-byte entries
    // A core header has 12 bytes and 16-bit sizes: 9 wide, 1 high, one plane, one bit.
    std::vector<u8> dib(12);
    put32(dib, 0, 12), put16(dib, 4, 9), put16(dib, 6, 1), put16(dib, 8, 1), put16(dib, 10, 1);
    // After the table, nine pixels need two bytes, filled up to four. The top bit of each byte is
    // set, so pixels 0 and 8 are white and the rest black.
    const u8 tail[] = {0, 0, 0, 0xFF, 0xFF, 0xFF, 0x80, 0x80, 0, 0};
    dib.insert(dib.end(), tail, tail + sizeof tail);
    // With both values 0 no sRGB chunk is written, as the check below shows.
    dib_to_png_set_gamma(d, 0, 0);
    ASSERT_EQ(run(dib), DIB_OK) << dib_to_png_error_text(d);
    PngImage img = read_png(out);
    EXPECT_EQ(img.colour_type, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(img.bit_depth, 1);
    EXPECT_FALSE(img.srgb);
    EXPECT_EQ(img.rgb(0, 0), 0xFFFFFF);
    EXPECT_EQ(img.rgb(1, 0), 0);
    EXPECT_EQ(img.rgb(8, 0), 0xFFFFFF);
  }
}

TEST_F(Converter, BadInputGivesItsCodeAndMessage) {
  auto good = [] {
    auto dib = info_dib(2, 2, 24, 0);
    // Two pixels of 24 bits are 6 bytes, filled up to 8, so two rows need 16 bytes and the whole
    // DIB has 56.
    dib.resize(40 + 16);
    return dib;
  };
  const struct {
    const char* what;
    std::vector<u8> dib;
    int bits_size;
    int code;
    const char* text;
  } cases[] = {
      {"header size 20", [&] { auto b = good(); put32(b, 0, 20); return b; }(), 0, 6, "Unexpected BMP header size (20)"},
      {"width 0", info_dib(0, 2, 24, 0), 0, 6, "Unreasonable image dimensions (0x2)"},
      {"height 1000001", info_dib(1, 1000001, 24, 0), 0, 6, "Unreasonable image dimensions (1x1000001)"},
      {"7 bits", info_dib(2, 2, 7, 0), 0, 4, "Unsupported bit depth (7)"},
      {"compression 5", info_dib(2, 2, 24, 5), 0, 4, "Unsupported compression scheme"},
      {"bit fields at 24 bits", info_dib(2, 2, 24, 3), 0, 4, "Invalid or unsupported image"},
      {"run-length 8 bits", info_dib(2, 2, 8, 1), 0, 4, "Invalid or unsupported image"},
      {"rows cut short", [&] { auto b = good(); b.resize(50); return b; }(), 0, 6, "Invalid BMP image"},
      {"table cut short", info_dib(2, 2, 8, 0), 0, 6, "Invalid BMP image"},
      {"too many colours", info_dib(2, 2, 4, 0, 17), 0, 6, "Invalid BMP image"},
      {"header under 4 bytes", std::vector<u8>{40, 0}, 0, 6, "Invalid BMP image"},
  };
  for (auto& c : cases) {
    EXPECT_EQ(run(c.dib, c.bits_size), c.code) << c.what;
    // The text is compared as well because several causes share a code; only the message tells a
    // bad header size from rows that were cut short.
    EXPECT_STREQ(dib_to_png_error_text(d), c.text) << c.what;
  }
  // Separate rows too short for the height.
  std::vector<u8> rows(15);
  auto head = info_dib(2, 2, 24, 0);
  // Two rows of 8 bytes need 16, so 15 is one byte too few; the next line shows that 16 is enough.
  EXPECT_EQ(run(head, (int)rows.size(), rows.data()), DIB_BAD_BMP);
  // The temporary vector lives to the end of the full expression, so its bytes are still there
  // while run works on them.
  EXPECT_EQ(run(head, 16, std::vector<u8>(16).data()), DIB_OK);
  // Missing pieces and an unwritable file.
  DibToPng* bare = dib_to_png_create(1, DIB_TO_PNG_VERSION);
  // The pieces are added one at a time to show the order of the checks: first the file name, then
  // the DIB, and the output is opened only when both are set.
  EXPECT_EQ(dib_to_png_run(bare), DIB_UNKNOWN);
  EXPECT_STREQ(dib_to_png_error_text(bare), "Output filename not set");
  dib_to_png_set_file(bare, (dir + "/no/such/dir.png").c_str());
  EXPECT_EQ(dib_to_png_run(bare), DIB_UNKNOWN);
  EXPECT_STREQ(dib_to_png_error_text(bare), "Input DIB not set");
  auto dib = good();
  dib_to_png_set_dib(bare, dib.data(), (int)dib.size(), nullptr, 0);
  EXPECT_EQ(dib_to_png_run(bare), DIB_WRITE_FAILED);
  EXPECT_STREQ(dib_to_png_error_text(bare), "Unable to write file");
  dib_to_png_free(bare);
  // Kinds: 2 cannot take a DIB, others are not made.
  DibToPng* reader = dib_to_png_create(2, DIB_TO_PNG_VERSION);
  ASSERT_NE(reader, nullptr);
  // A return of 0 is the refusal; 56 is the size of the DIB built by good().
  EXPECT_EQ(dib_to_png_set_dib(reader, dib.data(), 56, nullptr, 0), 0);
  dib_to_png_free(reader);
  EXPECT_EQ(dib_to_png_create(3, DIB_TO_PNG_VERSION), nullptr);
  // Freeing null has to be accepted and do nothing.
  dib_to_png_free(nullptr);
}

// Mutated DIBs and BMP files: every run ends with a code, and nothing is read outside the given
// memory (the sanitizer watches).
TEST_F(Converter, MutatedInputIsNeverReadOutOfBounds) {
  // A fixed seed gives the same mutations on each run, so a failure can be repeated.
  std::mt19937 rng(20261214);
  auto base = info_dib(5, 3, 8, 0, 4);
  // 16 bytes for four table entries and three rows of five pixels filled up to 8 bytes.
  for (int i = 0; i < 16 + 3 * 8; i++) base.push_back((u8)(i * 7));
  for (int round = 0; round < 400; round++) {
    auto dib = base;
    int edits = 1 + rng() % 4;
    for (int e = 0; e < edits; e++) dib[rng() % dib.size()] = (u8)rng();
    // About one round in four also cuts the DIB short, to at least one byte.
    if (rng() % 4 == 0) dib.resize(rng() % dib.size() + 1);
    std::vector<u8> copy(dib);   // exactly sized, so any overrun is caught
    int code = run(copy);
    // The edits are random, so a damaged DIB may still convert; the test asks only that the code
    // lies within 0 to 9.
    EXPECT_GE(code, 0);
    EXPECT_LE(code, 9);
  }
  // Whole BMP files through the file reader.
  const int w = 7, h = 5;
  auto src = pattern(w, h);
  TempFile bmp;
  // A descriptor of -1 stands for no thumbnail file.
  ASSERT_EQ(write_export_bmps(bmp.fd, -1, src.data(), w, h, w, 0, 0), 1);
  auto file = bmp.bytes();
  std::string bmp_path = dir + "/m.bmp", png_path = dir + "/m.png";
  for (int round = 0; round < 300; round++) {
    auto bytes = file;
    int edits = 1 + rng() % 3;
    // The first edit falls in the first 60 bytes, so it hits the 54 bytes of headers or the start
    // of the rows; the others may fall anywhere. Without this most rounds would only change pixel
    // values.
    for (int e = 0; e < edits; e++) bytes[rng() % (e == 0 ? 60 : bytes.size())] = (u8)rng();
    // May leave no bytes at all, so the reader meets empty files too.
    if (rng() % 5 == 0) bytes.resize(rng() % bytes.size());
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the converter opens it.
    std::ofstream(bmp_path, std::ios::binary).write((const char*)bytes.data(), (long)bytes.size());
    int r = convert_bmp_to_png(bmp_path.c_str(), png_path.c_str());
    EXPECT_TRUE(r == 0 || r == 1);
    // Whether the conversion worked or not, its temp file must be gone.
    EXPECT_FALSE(fs::exists(dir + "/" + TEMP_FILE_NAME));
  }
}

TEST_F(Converter, ReadWholeFileRefusesMissingAndEmptyFiles) {
  u8* block;
  long size;
  EXPECT_EQ(read_whole_file((dir + "/none").c_str(), &block, &size), 1);
  std::ofstream(dir + "/empty").close();
  EXPECT_EQ(read_whole_file((dir + "/empty").c_str(), &block, &size), 1);
  std::ofstream(dir + "/five") << "12345";
  // The result is 0 on success and 1 on refusal. On success the block belongs to the caller, who
  // releases it with free.
  ASSERT_EQ(read_whole_file((dir + "/five").c_str(), &block, &size), 0);
  EXPECT_EQ(size, 5);
  EXPECT_EQ(0, memcmp(block, "12345", 5));
  free(block);
}

}  // namespace
