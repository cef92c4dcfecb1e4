// The image export: a rectangle of the frame saved as a PNG file in the image directory, with an
// optional thumbnail of a third of its size, and a line of forum BBCode for it appended to the
// dump file. It runs on the GUI thread: it redraws the picture with the export background under
// the engine exclusion, writes temporary 24-bit BMP files, converts them and removes them.
#pragma once
#include "engine/core_types.h"

constexpr int THUMB_BOX = 168;                    // side of an equal-size thumbnail
constexpr const char* IMAGE_HOST = "ROOT";        // host part of the BBCode links
constexpr int BMP_HEADER_SIZE = 54;               // file header and information header
constexpr int EXPORT_MAX_WIDTH = 1250;            // widest rectangle (the frame): the row ring
constexpr int THUMB_SPARE_BYTES = 2000;           // slack after the thumbnail rows
constexpr long READ_WHOLE_MAX = 64L << 20;        // largest file read_whole_file takes
constexpr int BBCODE_LINE_LEN = 1024;             // room for the BBCode line
constexpr int BBCODE_SLASH_CHARS = 600;           // backslashes become '/' in this many chars
constexpr u16 OPT_THUMBNAILS = 0x0400;            // options word at 2: "Save Thumbnail Files"
constexpr u8 PICTURE_OPT_EQUAL_THUMBS = 0x02;     // options byte at 722: "Equal Thumb Size"
constexpr int EXPORT_BACKGROUNDS = 4;
// Background by the options byte at 732: cream, white, light grey, dark grey.
extern const int EXPORT_BACKGROUND_COLOURS[EXPORT_BACKGROUNDS];

// The numbered image-sequence word: 0 off; 1 a sequence starts (the index restarts at 0), 2 a
// sequence runs. Non-zero: an existing file is replaced without asking.
extern int g_image_saving;
// The last saved region (left, top, right, bottom in frame pixels); zero width or height: none.
extern int g_region_x0, g_region_y0, g_region_x1, g_region_y1;

// Saves a rectangle of the frame as g_image_dir/name.png: kind 1 the rubber band (its corners
// put in order and clipped to the frame, written back, then kept as the last region), 2 the
// grid, 3 the grid with its border, 4 the last region (nothing when it is empty); other kinds do
// nothing. After kinds 1 and 4 the last-region menu item is refreshed.
void save_view_image(int kind, const char* name);

// Exports width x height pixels (B, G, R) whose top-left pixel is at pixels, rows stride pixels
// apart, as g_image_dir/name.png (and name + "t.png" with thumbnails), redrawing the frame first.
// A name that is null, empty, holds '/' or does not fit a path, an empty rectangle and a width
// above EXPORT_MAX_WIDTH are refused with a style-3 line. A refused overwrite writes nothing.
// Every file goes through a temporary one: a failure leaves no part of a PNG behind.
// Returns 1 when the picture's PNG was written, else 0.
int export_image(const char* name, const u8* pixels, int width, int height, int stride);

// The background colour of a choice; any other choice keeps previous.
int export_background(int choice, int previous);
// Row bytes of a 24-bit BMP row: 3 x width rounded up to a multiple of 4.
int bmp_row_bytes(int width);
// The 54-byte header of a bottom-up 24-bit BMP of width x height.
void write_bmp_header(u8* out, int width, int height);
// One sharpened thumbnail pixel: src is pixel x of a row of width pixels with a row row_bytes
// above and below it; the horizontal neighbours beyond the row's ends repeat the end pixel.
void sharpen_pixel(u8* dst, const u8* src, int row_bytes, int x, int width);

// Writes the picture's BMP to picture_fd and, when thumb_fd >= 0, the thumbnail's BMP (tw x th
// with tw = width / 3, th = height / 3, or THUMB_BOX square centred on background when
// equal_size) to thumb_fd. Returns 1, 0 when a write failed, -1 when the thumbnail rows could not
// be allocated. The rectangle must lie in readable memory; width 1..EXPORT_MAX_WIDTH.
int write_export_bmps(int picture_fd, int thumb_fd, const u8* pixels, int width, int height, int stride,
                      int equal_size, int background);

// Reads a whole file (1..READ_WHOLE_MAX bytes) into a new block that the caller frees. Returns 0,
// or 1 when it cannot be opened, is empty or too large, cannot be read whole, or no memory is left.
int read_whole_file(const char* path, u8** block, long* size);
// Converts a BMP file into png_path through a temporary file beside it (renamed over png_path on
// success). Returns 0, or 1 after writing "can't read BMP from file\n" or "Error: %s (%d)\n" to
// the error stream and, as a style-3 line, to the log.
int convert_bmp_to_png(const char* bmp_path, const char* png_path);
// The BBCode line for name (with the thumbnail link when thumbs), backslashes turned into '/'.
void bbcode_line(char* out, int size, const char* name, int thumbs);
