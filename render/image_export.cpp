/*
 * Saves a rectangle of the rendered frame as a PNG, optionally with a thumbnail a third of its
 * size. save_view_image picks the rectangle and export_image does the work: it validates, repaints
 * in export colours, writes temporary BMPs, converts them and appends a line of forum markup to
 * the dump. Repainting and writing happen under the engine lock, and the screen colours are put
 * back before it is released. The row buffers are static, so write_export_bmps must not run twice
 * at the same time.
 */
#include "render/image_export.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>

#include "engine/log_format.h"
#include "engine/requests.h"
#include "engine/window_ops.h"
#include "files/dump_file.h"
#include "files/file_io.h"
#include "files/home_dir.h"
#include "files/settings.h"
#include "platform/engine_lock.h"
#include "render/cube_scene.h"
#include "render/picking.h"
#include "render/picture_handover.h"
#include "render/pixel_buffers.h"
#include "render/png_writer.h"
#include "render/view_loop.h"

const int EXPORT_BACKGROUND_COLOURS[EXPORT_BACKGROUNDS] = {0xECEAE0, 0xFFFFFC, 0xEFEFEC, 0xDEE3E8};

int g_image_saving = 0;
// The rectangle last saved from the selection band, kept so that kind 4 can save it again.
int g_region_x0, g_region_y0, g_region_x1, g_region_y1;

static int s_background = EXPORT_BACKGROUND_COLOURS[0];   // kept from export to export

// Large enough for both kinds of thumbnail row: a third of the widest picture with its padding, or
// a row of the fixed box.
constexpr int THUMB_MAX_ROW = std::max(3 * (EXPORT_MAX_WIDTH / 3) + 3, 3 * THUMB_BOX);
static u8 s_ring[3][3 * EXPORT_MAX_WIDTH + 3];   // the last three source rows, padded with zeros
static u8 s_thumb_row[THUMB_MAX_ROW];           // one thumbnail row as written

// BMP fields are little-endian, so bytes are stored one by one, whatever the byte order of the
// machine.
static void put_u16(u8* p, u32 v) { p[0] = (u8)v, p[1] = (u8)(v >> 8); }
static void put_u32(u8* p, u32 v) { put_u16(p, v), put_u16(p + 2, v >> 16); }
// The top byte is widened to unsigned first, since shifting it as an int could reach the sign bit.
static u32 get_u32(const u8* p) { return p[0] | p[1] << 8 | p[2] << 16 | (u32)p[3] << 24; }

int export_background(int choice, int previous) {
  // A choice outside the table keeps the previous background.
  return choice >= 0 && choice < EXPORT_BACKGROUNDS ? EXPORT_BACKGROUND_COLOURS[choice] : previous;
}

// BMP rows are padded to a multiple of four bytes: width 5 needs 15 bytes and takes 16.
int bmp_row_bytes(int width) { return (3 * width + 3) & ~3; }

void write_bmp_header(u8* out, int width, int height) {
  memset(out, 0, BMP_HEADER_SIZE);
  out[0] = 'B', out[1] = 'M';
  put_u32(out + 2, (u32)(BMP_HEADER_SIZE + (long)bmp_row_bytes(width) * height));
  put_u32(out + 10, BMP_HEADER_SIZE);
  put_u32(out + 14, 40);
  put_u32(out + 18, (u32)width);
  // A positive height means the rows are stored from bottom to top, which is why write_export_bmps
  // reads the picture from its last row. The fields left at zero include the compression type,
  // meaning uncompressed pixels.
  put_u32(out + 22, (u32)height);
  put_u16(out + 26, 1);
  put_u16(out + 28, 24);
}

static inline int channel_sum(const u8* p) { return p[0] + p[1] + p[2]; }

// Scales a pixel by its contrast with its eight neighbours. The rows above and below must exist,
// so the first and last row may not be passed; at the left and right edges the pixel's own column
// stands in for the missing one.
void sharpen_pixel(u8* dst, const u8* src, int row_bytes, int x, int width) {
  int left = x > 0 ? -3 : 0, right = x < width - 1 ? 3 : 0;
  const u8* up = src - row_bytes;
  const u8* down = src + row_bytes;
  int s = channel_sum(src);
  int n = channel_sum(up + left) + channel_sum(up) + channel_sum(up + right) + channel_sum(src + left) +
          channel_sum(src + right) + channel_sum(down + left) + channel_sum(down) + channel_sum(down + right);
  // Equal neighbours give factor 1 and no change, black neighbours give 2.5, and neighbours twice
  // as bright give -0.5, raised to 0.3 below. The test for zero avoids a division by zero; a black
  // pixel stays black under any factor.
  float e = s == 0 ? 0.3f : (float)(1.0 + 1.5 * (1.0 - n / (8.0 * s)));
  if (e < 0.3f) e = 0.3f;
  for (int i = 0; i < 3; i++) dst[i] = (u8)std::min((int)(src[i] * e), 255);
}

// Thumbnail row k into s_thumb_row: plain for the first and last row, sharpened otherwise.
static const u8* thumb_row(const u8* rows, int k, int tw, int th, int trb) {
  const u8* row = rows + (long)k * trb;
  if (k == 0 || k == th - 1) return row;
  // Reads the unsharpened rows and writes elsewhere, so no pixel is computed from sharpened
  // neighbours. The returned row is overwritten by the next call and must be used before it.
  for (int x = 0; x < tw; x++) sharpen_pixel(s_thumb_row + 3 * x, row + 3 * x, trb, x, tw);
  return s_thumb_row;
}

static int write_thumb_bmp(int fd, const u8* rows, int tw, int th, int equal_size, int background) {
  u8 header[BMP_HEADER_SIZE];
  int trb = bmp_row_bytes(tw);
  if (!equal_size) {
    write_bmp_header(header, tw, th);
    if (!write_all(fd, header, BMP_HEADER_SIZE)) return 0;
    // thumb_row fills only the pixel bytes, so the padding written after them must already be
    // zero.
    memset(s_thumb_row, 0, sizeof s_thumb_row);
    for (int k = 0; k < th; k++)
      if (!write_all(fd, thumb_row(rows, k, tw, th, trb), trb)) return 0;
    return 1;
  }
  write_bmp_header(header, THUMB_BOX, THUMB_BOX);
  if (!write_all(fd, header, BMP_HEADER_SIZE)) return 0;
  // Carries no padding, so it agrees with the header's row length only while THUMB_BOX is a
  // multiple of 4.
  static u8 out[3 * THUMB_BOX];
  // For a thumbnail larger than the box these offsets are negative, and its middle part is shown.
  int ox = (THUMB_BOX - tw) / 2, oy = (THUMB_BOX - th) / 2;
  // BMP stores blue first, which is the low byte of the colour.
  const u8 paper[3] = {(u8)background, (u8)(background >> 8), (u8)(background >> 16)};
  for (int y = 0; y < THUMB_BOX; y++) {
    int ty = y - oy;
    const u8* row = ty >= 0 && ty < th ? thumb_row(rows, ty, tw, th, trb) : nullptr;
    for (int x = 0; x < THUMB_BOX; x++) {
      int tx = x - ox;
      memcpy(out + 3 * x, row && tx >= 0 && tx < tw ? row + 3 * tx : paper, 3);
    }
    if (!write_all(fd, out, sizeof out)) return 0;
  }
  return 1;
}

// Returns 1 on success, 0 for a bad size or a failed write, and -1 when the thumbnail buffer
// cannot be allocated. Both descriptors stay open for the caller.
int write_export_bmps(int picture_fd, int thumb_fd, const u8* pixels, int width, int height, int stride,
                      int equal_size, int background) {
  // The width limit protects the ring buffer, whose rows hold EXPORT_MAX_WIDTH pixels.
  if (width < 1 || width > EXPORT_MAX_WIDTH || height < 1) return 0;
  int rb = bmp_row_bytes(width);
  int tw = width / 3, th = height / 3, trb = bmp_row_bytes(tw);
  bool thumbs = thumb_fd >= 0 && tw > 0 && th > 0;
  u8* rows = nullptr;
  if (thumbs && !(rows = (u8*)calloc(1, (size_t)th * trb + THUMB_SPARE_BYTES))) return -1;
  u8 header[BMP_HEADER_SIZE];
  write_bmp_header(header, width, height);
  bool ok = write_all(picture_fd, header, BMP_HEADER_SIZE);
  // Only pixel bytes are copied into the slots later, so this clearing supplies the zero padding
  // of the picture rows.
  memset(s_ring, 0, sizeof s_ring);
  // Failures end the loop through ok instead of returning, so that rows is freed in one place.
  for (int r = 0; ok && r < height; r++) {
    u8* slot = s_ring[r % 3];
    // The stride counts pixels, not bytes.
    memcpy(slot, pixels + 3 * (long)(height - 1 - r) * stride, 3 * (size_t)width);
    ok = write_all(picture_fd, slot, rb);
    // Every third row completes a group, and the ring then holds exactly its three rows. Rows
    // count from the bottom, so with height 10 the top row has no group and is missing from the
    // thumbnail.
    if (!thumbs || r % 3 != 2) continue;
    u8* out = rows + (long)(r / 3) * trb;
    for (int x = 0; x < tw; x++)
      for (int c = 0; c < 3; c++) {
        int sum = 0;
        for (int i = 0; i < 3; i++)
          for (int j = 0; j < 3; j++) sum += s_ring[i][3 * (3 * x + j) + c];
        // Each thumbnail channel is the mean of a 3 by 3 block, rounded down.
        out[3 * x + c] = (u8)(sum / 9);
      }
  }
  if (ok && thumbs) ok = write_thumb_bmp(thumb_fd, rows, tw, th, equal_size, background);
  free(rows);
  return ok ? 1 : 0;
}

// Returns 0 on success, and the caller then owns the block and must free it. An empty file, one
// above READ_WHOLE_MAX or a short read returns 1 with a null block and size 0.
int read_whole_file(const char* path, u8** block, long* size) {
  *block = nullptr;
  *size = 0;
  int fd = open_read(path);
  if (fd < 0) return 1;
  long n = file_size(fd);
  u8* data = n > 0 && n <= READ_WHOLE_MAX ? (u8*)malloc((size_t)n) : nullptr;
  bool ok = data && read_at(fd, 0, data, n) == n;
  close(fd);
  if (!ok) {
    free(data);
    return 1;
  }
  *block = data;
  *size = n;
  return 0;
}

static void report_error(const char* text) {
  fputs(text, stderr);
  log_message(text, 3);
}

static int convert_failed(const char* message, int code) {
  char text[DIB_MESSAGE_LEN + 32];
  snprintf(text, sizeof text, "Error: %s (%d)\n", message, code);
  report_error(text);
  return 1;
}

int convert_bmp_to_png(const char* bmp_path, const char* png_path) {
  u8* file;
  long size;
  // The DIB starts after the 14-byte file header; the pixel rows must lie in the file.
  if (read_whole_file(bmp_path, &file, &size) != 0 || size < 18 || get_u32(file + 10) < 14 ||
      get_u32(file + 10) >= (u32)size) {
    // The size is positive only if the read succeeded, so this frees the block of a file that was
    // read but rejected.
    if (size > 0) free(file);
    report_error("can't read BMP from file\n");
    return 1;
  }
  long bits_at = get_u32(file + 10);
  Rewrite rw;
  DibToPng* d = dib_to_png_create(1, DIB_TO_PNG_VERSION);
  int result = DIB_NO_MEMORY;
  // Stays in place when no converter could be created, as both branches below need d.
  char message[DIB_MESSAGE_LEN] = "Unable to allocate memory";
  if (d && !rewrite_begin(&rw, png_path)) {
    result = DIB_WRITE_FAILED;
    snprintf(message, sizeof message, "Unable to write file");
  } else if (d) {
    // The converter gets the info header after the 14-byte file header, and the pixels separately
    // at the offset the file states.
    dib_to_png_set_dib(d, file + 14, (int)(size - 14), file + bits_at, (int)(size - bits_at));
    dib_to_png_set_descriptor(d, rw.fd);
    dib_to_png_set_gamma(d, 1, 0.45455);
    result = dib_to_png_run(d);
    // The text is copied out before d is freed.
    snprintf(message, sizeof message, "%s", dib_to_png_error_text(d));
    // The new PNG is committed only after a complete conversion; otherwise the rewrite is
    // abandoned.
    if (result != DIB_OK) {
      rewrite_abandon(&rw);
    } else if (!rewrite_commit(&rw)) {
      result = DIB_WRITE_FAILED;
      snprintf(message, sizeof message, "Unable to write file");
    }
  }
  dib_to_png_free(d);
  free(file);
  return result == DIB_OK ? 0 : convert_failed(message, result);
}

void bbcode_line(char* out, int size, const char* name, int thumbs) {
  if (!out || size < 1) return;
  if (thumbs)
    snprintf(out, (size_t)size, "[url=http://%s/%s.png][img]http://%s/%st.png[/img][/url]\n", IMAGE_HOST, name,
             IMAGE_HOST, name);
  else
    snprintf(out, (size_t)size, "[img]http://%s/%s.png[/img]", IMAGE_HOST, name);
  // Turns backslashes into slashes, but only within the first BBCODE_SLASH_CHARS characters.
  for (int i = 0; i < BBCODE_SLASH_CHARS && out[i]; i++)
    if (out[i] == '\\') out[i] = '/';
}

// A hidden temporary BMP beside the pictures, made with a unique name so that no file of the
// user's is replaced; readable and writable by its owner only. -1 when it cannot be made.
static int create_temp_bmp(char* path, int size, const char* name, const char* suffix) {
  char leaf[IMAGE_DIR_LEN + 32 + 256];
  snprintf(leaf, sizeof leaf, ".%s%s.XXXXXX.bmp", name, suffix);
  if (!join_path(path, size, g_image_dir, leaf)) return -1;
  // The 4 is the length of ".bmp", which follows the six X characters. The call writes the real
  // name into path, and the caller needs that for deleting the file.
  return mkstemps(path, 4);
}

static void drop_temp(int* fd, const char* path) {
  if (*fd < 0) return;
  close(*fd);
  unlink(path);
  *fd = -1;
}

static bool name_accepted(const char* name) {
  if (!name || !name[0]) {
    log_message("Image name is empty: nothing saved\n", 3);
    return false;
  }
  // The name becomes part of paths in the image directory, and a slash would lead into another
  // one.
  if (strchr(name, '/')) {
    log_message("Image name must not contain '/': nothing saved\n", 3);
    return false;
  }
  return true;
}

// Returns 1 only if the main PNG was made; a failed thumbnail conversion does not change the
// result.
int export_image(const char* name, const u8* pixels, int width, int height, int stride) {
  if (!name_accepted(name)) return 0;
  if (width < 1 || height < 1) {
    log_message("The image region is empty: nothing saved\n", 3);
    return 0;
  }
  if (width > EXPORT_MAX_WIDTH) {
    log_printf(3, "The image is wider than EXPORT_MAX_WIDTH (%d pixels): nothing saved\n", EXPORT_MAX_WIDTH);
    return 0;
  }
  char leaf[FILE_PATH_LEN], png_path[FILE_PATH_LEN], thumb_png[FILE_PATH_LEN];
  snprintf(leaf, sizeof leaf, "%s.png", name);
  bool fits = strlen(name) < IMAGE_DIR_LEN + 32 && join_path(png_path, sizeof png_path, g_image_dir, leaf);
  snprintf(leaf, sizeof leaf, "%st.png", name);
  fits = fits && join_path(thumb_png, sizeof thumb_png, g_image_dir, leaf);
  if (!fits) {
    log_message("Image name is too long: nothing saved\n", 3);
    return 0;
  }
  // Asked before any temporary file exists, so a refusal leaves nothing to remove. While
  // g_image_saving is set, an existing picture is replaced without asking.
  if (!g_image_saving && file_exists(png_path) && !confirm_overwrite(png_path)) return 0;

  // Below 3 pixels in either direction a third of the size would be zero.
  bool thumbs = (g_options.main_flags & OPT_THUMBNAILS) && width >= 3 && height >= 3;
  char picture_bmp[FILE_PATH_LEN], thumb_bmp[FILE_PATH_LEN];
  int picture_fd = create_temp_bmp(picture_bmp, sizeof picture_bmp, name, "");
  int thumb_fd = -1;
  if (picture_fd >= 0 && thumbs) {
    thumb_fd = create_temp_bmp(thumb_bmp, sizeof thumb_bmp, name, "t");
    // Dropping the picture file sets its descriptor to -1, so the check below reports this failure
    // as well.
    if (thumb_fd < 0) drop_temp(&picture_fd, picture_bmp);
  }
  if (picture_fd < 0) {
    log_message("Can't open output, check image directory setting\n", 3);
    return 0;
  }

  int saved[5] = {g_board_colour, g_board_shade, g_box_shade_a, g_box_shade_b, g_box_colour};
  int background = export_background(g_options.picture_background, s_background);
  s_background = background;
  g_board_colour = g_box_shade_a = background;
  g_board_shade = g_box_shade_b = subtract_colour_sat(background, 0x080808);
  g_export_flag = 1;
  int written;
  {
    EngineLockGuard held;
    // Repaints with the export colours; pixels is read only after this, so the saved picture shows
    // them.
    run_view_loop(1);
    written = write_export_bmps(picture_fd, thumb_fd, pixels, width, height, stride,
                                g_options.picture_options & PICTURE_OPT_EQUAL_THUMBS, background);
    g_dirty = 0;
    g_board_colour = saved[0], g_board_shade = saved[1], g_box_shade_a = saved[2], g_box_shade_b = saved[3];
    g_box_colour = saved[4];
    g_export_flag = 0;
  }
  close(picture_fd);
  if (thumb_fd >= 0) close(thumb_fd);
  int ok = 0;
  if (written == 1) {
    ok = convert_bmp_to_png(picture_bmp, png_path) == 0;
    if (thumbs) convert_bmp_to_png(thumb_bmp, thumb_png);
    char line[BBCODE_LINE_LEN];
    bbcode_line(line, sizeof line, name, thumbs);
    append_dump_text(line, 1);
  } else {
    log_message(written < 0 ? "can't malloc thumb\n" : "Can't write image file\n", 3);
  }
  // Reached after success and failure alike, so no temporary file is left behind.
  unlink(picture_bmp);
  if (thumbs) unlink(thumb_bmp);
  return ok;
}

// Puts the corners in order, so a band may be dragged in any direction, and limits them to the
// frame. A rectangle wholly outside ends up empty, and export_image refuses it.
static void clip_rect(int* x0, int* y0, int* x1, int* y1) {
  if (*x0 > *x1) std::swap(*x0, *x1);
  if (*y0 > *y1) std::swap(*y0, *y1);
  *x0 = std::clamp(*x0, 0, FRAME_WIDTH), *x1 = std::clamp(*x1, 0, FRAME_WIDTH);
  *y0 = std::clamp(*y0, 0, FRAME_HEIGHT), *y1 = std::clamp(*y1, 0, FRAME_HEIGHT);
}

static void export_frame_rect(const char* name, int x0, int y0, int x1, int y1) {
  clip_rect(&x0, &y0, &x1, &y1);
  export_image(name, g_frame + 3 * ((long)y0 * FRAME_WIDTH + x0), x1 - x0, y1 - y0, FRAME_WIDTH);
}

void save_view_image(int kind, const char* name) {
  int h = g_grid_side / 2;
  switch (kind) {
    // A square of the grid's size centred on (625, 475): side 432 gives x from 409 to 841 and y
    // from 259 to 691.
    case 2: export_frame_rect(name, 625 - h, 475 - h, 625 - h + g_grid_side, 475 - h + g_grid_side); return;
    case 3:
      // The same square with a margin of 4 pixels on every side.
      export_frame_rect(name, 621 - h, 471 - h, 621 - h + g_grid_side + 8, 471 - h + g_grid_side + 8);
      return;
    case 1:
      clip_rect(&g_band_x0, &g_band_y0, &g_band_x1, &g_band_y1);
      export_frame_rect(name, g_band_x0, g_band_y0, g_band_x1, g_band_y1);
      g_region_x0 = g_band_x0, g_region_y0 = g_band_y0, g_region_x1 = g_band_x1, g_region_y1 = g_band_y1;
      break;
    case 4:
      // Nothing has been remembered yet, or it was empty, so there is nothing to repeat.
      if (g_region_x1 == g_region_x0 || g_region_y1 == g_region_y0) return;
      g_band_x0 = g_region_x0, g_band_y0 = g_region_y0, g_band_x1 = g_region_x1, g_band_y1 = g_region_y1;
      export_frame_rect(name, g_band_x0, g_band_y0, g_band_x1, g_band_y1);
      break;
    default: return;
  }
  // Reached by kinds 1 and 4 only, when the remembered region has just been set or reused.
  enable_last_region_item();
}
