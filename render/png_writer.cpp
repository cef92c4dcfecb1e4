/*
 * Converts an in-memory DIB to a PNG file through a settings object that is created, filled by the
 * setters, run and freed. A run first turns the header into a DibLayout, checking it against the
 * stated sizes, and only then sets up libpng and opens the output. write_png sends the metadata
 * and then the rows, converting those whose format PNG cannot take directly. Errors travel back as
 * result codes, libpng's own by a long jump into write_png. The DIB memory is borrowed, so it must
 * stay valid until the run returns.
 */
#include "render/png_writer.h"

#include <png.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Indexed by DibResult, so the order must follow that enum.
const char* const RESULT_TEXTS[] = {
    "",
    "Unknown error",
    "Incompatible library version",
    "Unable to allocate memory",
    "Invalid or unsupported image",
    "libpng reported an error",
    "Invalid BMP image",
    "Invalid PNG image",
    "Unable to read file",
    "Unable to write file",
};
constexpr int RESULT_CODES = sizeof RESULT_TEXTS / sizeof RESULT_TEXTS[0];
constexpr uint64_t MAX_TABLE_ENTRIES = 256;   // colour table entries taken at any bit count

// The top byte is cast before its shift because a byte of 0x80 or more would not fit a signed int
// shifted by 24.
uint32_t le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }
unsigned le16(const unsigned char* p) { return p[0] | p[1] << 8; }

char* copy_text(const char* text) {
  size_t n = strlen(text) + 1;
  char* copy = (char*)malloc(n);
  if (copy) memcpy(copy, text, n);
  return copy;
}

// Everything the writer needs to know about the DIB, checked against the sizes given.
struct DibLayout {
  int width, height;
  bool top_down;
  int bit_count;
  int channels16;          // 16-bit DIBs: 555 or 565
  bool use_alpha;
  int32_t x_res, y_res;
  const unsigned char* table;
  int entry_size;          // 3 (core header) or 4
  int entries;
  const unsigned char* rows;
  uint64_t row_bytes;
};

// Without a text the message stays empty, and dib_to_png_run then fills in the general text for
// the code.
int fail(DibToPng* d, int code, const char* text = nullptr) {
  if (text) snprintf(d->message, DIB_MESSAGE_LEN, "%s", text);
  return code;
}

int read_layout(DibToPng* d, DibLayout* L) {
  const unsigned char* h = d->header;
  // A size of 0 becomes the largest 64-bit value, so the comparisons with have below need no
  // separate case for "no limit".
  uint64_t have = d->header_size > 0 ? (uint64_t)d->header_size : UINT64_MAX;
  if (d->header_size < 0 || have < 4) return fail(d, DIB_BAD_BMP);
  uint32_t n = le32(h);
  int64_t width, height;
  uint32_t compression = 0, colours_used = 0;
  L->x_res = L->y_res = 0;
  // A 12-byte core header has unsigned 16-bit sides, no compression field and 3-byte table
  // entries; headers of 40 bytes or more use the longer layout.
  if (n == 12) {
    if (have < 12) return fail(d, DIB_BAD_BMP);
    width = le16(h + 4);
    height = le16(h + 6);
    L->bit_count = (int)le16(h + 10);
    L->entry_size = 3;
  } else if (n > 39) {
    if (have < n) return fail(d, DIB_BAD_BMP);
    width = (int32_t)le32(h + 4);
    height = (int32_t)le32(h + 8);
    L->bit_count = (int)le16(h + 14);
    compression = le32(h + 16);
    L->x_res = (int32_t)le32(h + 24);
    L->y_res = (int32_t)le32(h + 28);
    colours_used = le32(h + 32);
    L->entry_size = 4;
  } else {
    char text[64];
    snprintf(text, sizeof text, "Unexpected BMP header size (%d)", (int)n);
    return fail(d, DIB_BAD_BMP, text);
  }
  // A negative height means the first stored row is the top one. The 64-bit type lets even the
  // lowest 32-bit value be negated.
  L->top_down = height < 0;
  if (height < 0) height = -height;
  if (width < 1 || width > DIB_MAX_SIDE || height < 1 || height > DIB_MAX_SIDE) {
    char text[80];
    snprintf(text, sizeof text, "Unreasonable image dimensions (%dx%d)", (int)width, (int)height);
    return fail(d, DIB_BAD_BMP, text);
  }
  L->width = (int)width;
  L->height = (int)height;
  int bc = L->bit_count;
  L->use_alpha = bc == 32 && d->alpha;
  bool bit_fields = false;
  switch (compression) {
    case 0:
      if (bc != 1 && bc != 4 && bc != 8 && bc != 16 && bc != 24 && bc != 32) {
        char text[64];
        snprintf(text, sizeof text, "Unsupported bit depth (%d)", bc);
        return fail(d, DIB_UNSUPPORTED, text);
      }
      break;
    case 3:
      if (bc != 16 && bc != 32) return fail(d, DIB_UNSUPPORTED);
      bit_fields = true;
      break;
    case 1:
    case 2:
      // Run-length data: a matching bit count passes, but the rows are not decoded.
      return fail(d, DIB_UNSUPPORTED);
    default:
      return fail(d, DIB_UNSUPPORTED, "Unsupported compression scheme");
  }
  // DIB rows are padded to whole 32-bit words: 839 pixels at 24 bits are 20136 bits, which round
  // up to 630 words or 2520 bytes.
  L->row_bytes = ((uint64_t)bc * (uint64_t)L->width + 31) / 32 * 4;
  uint64_t entries = colours_used;
  // A count of 0 means a full table at low bit depths, for example 256 entries at 8 bits. From 16
  // bits up the table is not used for colours, but its entries still shift the start of the rows.
  if (bc < 16 && entries == 0) entries = 1ull << bc;
  if (entries > MAX_TABLE_ENTRIES || (bc < 16 && entries > (1ull << bc))) return fail(d, DIB_BAD_BMP);
  L->entries = (int)entries;
  uint64_t table_at = n + (bit_fields ? 12 : 0);
  uint64_t table_end = table_at + entries * (uint64_t)L->entry_size;
  // This also covers the 12 mask bytes read further down.
  if (table_end > have) return fail(d, DIB_BAD_BMP);
  uint64_t pixel_bytes = L->row_bytes * (uint64_t)L->height;
  if (d->bits) {
    if (d->bits_size < 0 || (d->bits_size > 0 && (uint64_t)d->bits_size < pixel_bytes)) return fail(d, DIB_BAD_BMP);
    L->rows = d->bits;
  } else {
    // table_end is at most have by now, so the subtraction cannot wrap.
    if (have != UINT64_MAX && have - table_end < pixel_bytes) return fail(d, DIB_BAD_BMP);
    L->rows = h + table_end;
  }
  L->table = h + table_at;
  L->channels16 = 555;
  // Only these exact mask sets pass, since convert_row knows no other channel positions. 16-bit
  // data without masks is taken as 555.
  if (bit_fields) {
    uint32_t r = le32(h + n), g = le32(h + n + 4), b = le32(h + n + 8);
    if (bc == 16 && r == 0x7C00 && g == 0x3E0 && b == 0x1F) L->channels16 = 555;
    else if (bc == 16 && r == 0xF800 && g == 0x7E0 && b == 0x1F) L->channels16 = 565;
    else if (!(bc == 32 && r == 0xFF0000 && g == 0xFF00 && b == 0xFF)) return fail(d, DIB_UNSUPPORTED);
  }
  return DIB_OK;
}

// The libpng state of one run; set up and torn down by the caller of write_rows, so nothing
// that a long jump skips needs releasing.
struct PngRun {
  png_structp png;
  png_infop info;
  FILE* file;
  unsigned char* bgr;   // one converted row (16-bit and 32-bit-without-alpha DIBs)
};

// libpng requires that an error handler does not return, so this jumps back to the setjmp in
// write_png. The text is cut at DIB_LIBPNG_MESSAGE_CHARS.
[[noreturn]] void on_png_error(png_structp png, png_const_charp text) {
  DibToPng* d = (DibToPng*)png_get_error_ptr(png);
  snprintf(d->message, DIB_LIBPNG_MESSAGE_CHARS + 1, "[libpng] %s", text ? text : "");
  png_longjmp(png, 1);
}
void on_png_warning(png_structp, png_const_charp) {}

// Repeating the top bits in the low ones stretches the range to full white: 31 becomes 248 | 7 =
// 255 and 0 stays 0.
inline unsigned widen5(unsigned v) { return (v << 3) | (v >> 2); }
inline unsigned widen6(unsigned v) { return (v << 2) | (v >> 4); }

// The DIB row as B, G, R bytes.
void convert_row(const DibLayout* L, const unsigned char* src, unsigned char* dst) {
  for (int x = 0; x < L->width; x++, dst += 3) {
    if (L->bit_count == 32) {
      // The first three bytes are already B, G, R; the fourth is dropped.
      memcpy(dst, src + 4 * x, 3);
      continue;
    }
    unsigned v = le16(src + 2 * x);
    if (L->channels16 == 565) {
      dst[0] = (unsigned char)widen5(v & 0x1F);
      dst[1] = (unsigned char)widen6((v >> 5) & 0x3F);
      dst[2] = (unsigned char)widen5((v >> 11) & 0x1F);
    } else {
      dst[0] = (unsigned char)widen5(v & 0x1F);
      dst[1] = (unsigned char)widen5((v >> 5) & 0x1F);
      dst[2] = (unsigned char)widen5((v >> 10) & 0x1F);
    }
  }
}

int write_png(DibToPng* d, const DibLayout* L, PngRun* run) {
  png_structp png = run->png;
  png_infop info = run->info;
  // Errors in the libpng calls below land here. Only a constant is returned, so no local changed
  // after setjmp is read; run_writer releases the resources.
  if (setjmp(png_jmpbuf(png))) return DIB_LIBPNG_ERROR;
  png_init_io(png, run->file);
  int bc = L->bit_count;
  int colour_type = L->use_alpha ? PNG_COLOR_TYPE_RGB_ALPHA : bc <= 8 ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB;
  png_set_IHDR(png, info, (png_uint_32)L->width, (png_uint_32)L->height, bc <= 8 ? bc : 8, colour_type,
               d->interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (d->gamma_flag) {
    // The default gamma 0.45455 falls in this narrow band, so a default run is also marked as
    // sRGB.
    if (d->gamma > 0.454539 && d->gamma < 0.454551) png_set_sRGB(png, info, 1);
    png_set_gAMA(png, info, d->gamma);
  }
  // Records that the widened 8-bit channels carry only 5 or 6 significant bits.
  if (bc == 16) {
    png_color_8 sig{};
    sig.red = 5;
    sig.green = (png_byte)(L->channels16 == 565 ? 6 : 5);
    sig.blue = 5;
    png_set_sBIT(png, info, &sig);
  }
  // Both formats count pixels per metre, so the values need no scaling.
  if (L->x_res != 0 && L->y_res != 0)
    png_set_pHYs(png, info, (png_uint_32)L->x_res, (png_uint_32)L->y_res, PNG_RESOLUTION_METER);
  if (bc <= 8) {
    png_color palette[MAX_TABLE_ENTRIES];
    for (int i = 0; i < L->entries; i++) {
      // Table entries are stored B, G, R, and a fourth byte, where present, is skipped by the
      // stride.
      const unsigned char* e = L->table + i * L->entry_size;
      palette[i].red = e[2];
      palette[i].green = e[1];
      palette[i].blue = e[0];
    }
    png_set_PLTE(png, info, palette, L->entries);
  }
  // Header chunks go out here, so everything set above must precede this call.
  png_write_info(png, info);
  // The rows hold blue first while PNG stores red first; libpng swaps them as it writes.
  if (bc > 8) png_set_bgr(png);
  // Interlacing takes several passes, and libpng must be given every row of the image in each one.
  int passes = d->interlace ? png_set_interlace_handling(png) : 1;
  bool convert = bc == 16 || (bc == 32 && !L->use_alpha);
  for (int pass = 0; pass < passes; pass++)
    for (int i = 0; i < L->height; i++) {
      // PNG runs top-down, so a bottom-up DIB is read from its last stored row: with height 3, i =
      // 0 takes row 2.
      int row = L->top_down ? i : L->height - 1 - i;
      const unsigned char* src = L->rows + (uint64_t)row * L->row_bytes;
      if (convert) {
        convert_row(L, src, run->bgr);
        src = run->bgr;
      }
      png_write_row(png, (png_bytep)src);
    }
  // Text set after png_write_info is written by png_write_end, which puts it behind the image
  // data.
  if (d->software) {
    png_text text{};
    text.compression = PNG_TEXT_COMPRESSION_NONE;
    text.key = (png_charp) "Software";
    text.text = d->software;
    png_set_text(png, info, &text, 1);
  }
  png_write_end(png, info);
  return DIB_OK;
}

// The output stream: a duplicate of the descriptor given, else the named file.
FILE* open_output(const DibToPng* d) {
  if (d->file_fd < 0) return fopen(d->file_name, "wb");
  // Closing the stream closes only the duplicate, so the caller's descriptor stays open. Both
  // share one file position.
  int fd = dup(d->file_fd);
  FILE* f = fd >= 0 ? fdopen(fd, "wb") : nullptr;
  if (!f && fd >= 0) close(fd);
  return f;
}

int run_writer(DibToPng* d) {
  if (!d->file_name && d->file_fd < 0) return fail(d, DIB_UNKNOWN, "Output filename not set");
  if (!d->header) return fail(d, DIB_UNKNOWN, "Input DIB not set");
  DibLayout layout;
  int result = read_layout(d, &layout);
  if (result != DIB_OK) return result;
  PngRun run{};
  // Must match the convert test in write_png, which writes into this row buffer without checking
  // it.
  bool convert = layout.bit_count == 16 || (layout.bit_count == 32 && !layout.use_alpha);
  if (convert && !(run.bgr = (unsigned char*)malloc((size_t)layout.width * 3))) return fail(d, DIB_NO_MEMORY);
  run.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, d, on_png_error, on_png_warning);
  // The output is opened last, so a rejected DIB or a failed libpng set-up does not truncate an
  // existing file.
  if (!run.png) result = DIB_BAD_LIBRARY;
  else if (!(run.info = png_create_info_struct(run.png))) result = DIB_NO_MEMORY;
  else if (!(run.file = open_output(d))) result = DIB_WRITE_FAILED;
  else result = write_png(d, &layout, &run);
  if (run.png) png_destroy_write_struct(&run.png, run.info ? &run.info : nullptr);
  // Buffered bytes reach the file only here: a failed close is a failed write.
  if (run.file && fclose(run.file) != 0 && result == DIB_OK) result = DIB_WRITE_FAILED;
  free(run.bgr);
  return result;
}

}  // namespace

DibToPng* dib_to_png_create(int kind, int version) {
  if (kind != 1 && kind != 2) return nullptr;
  DibToPng* d = (DibToPng*)calloc(1, sizeof(DibToPng));
  if (!d) return nullptr;
  // Allocated up front so that a later run can still report that memory ran out.
  d->message = (char*)calloc(DIB_MESSAGE_LEN, 1);
  if (!d->message) {
    free(d);
    return nullptr;
  }
  d->kind = kind;
  // calloc left 0 here, which is a valid descriptor, so "none" has to be set explicitly.
  d->file_fd = -1;
  d->gamma_flag = 1;
  d->gamma = 0.45455;
  return d;
}

int dib_to_png_set_dib(DibToPng* d, const void* header, int header_size, const void* bits, int bits_size) {
  if (!d || d->kind != 1) return 0;
  // Only the pointers are kept; a null header is accepted here and reported by the run.
  d->header = (const unsigned char*)header;
  d->header_size = header_size;
  d->bits = (const unsigned char*)bits;
  d->bits_size = bits_size;
  return 1;
}

static int replace_text(char** field, const char* text) {
  if (!text) return 0;
  // Copying before freeing keeps the old text when memory runs out, and allows text to be the
  // field's own current string.
  char* copy = copy_text(text);
  if (!copy) return 0;
  free(*field);
  *field = copy;
  return 1;
}

int dib_to_png_set_file(DibToPng* d, const char* name) { return d ? replace_text(&d->file_name, name) : 0; }
int dib_to_png_set_descriptor(DibToPng* d, int fd) {
  if (!d || fd < 0) return 0;
  d->file_fd = fd;
  return 1;
}
int dib_to_png_set_software(DibToPng* d, const char* text) { return d ? replace_text(&d->software, text) : 0; }

void dib_to_png_set_interlace(DibToPng* d, int flag) {
  if (d) d->interlace = flag;
}
void dib_to_png_set_gamma(DibToPng* d, int flag, double value) {
  if (!d) return;
  d->gamma_flag = flag;
  d->gamma = value;
}
void dib_to_png_set_alpha(DibToPng* d, int flag) {
  if (d) d->alpha = flag;
}

int dib_to_png_run(DibToPng* d) {
  if (!d) return DIB_UNKNOWN;
  // Clearing first keeps an earlier run's reason from passing for this one's.
  d->message[0] = 0;
  int result = d->kind == 1 ? run_writer(d) : DIB_UNKNOWN;
  if (!d->message[0] && result > 0 && result < RESULT_CODES)
    snprintf(d->message, DIB_MESSAGE_LEN, "%s", RESULT_TEXTS[result]);
  return result;
}

// The pointer leads into the object: the next run overwrites the text and dib_to_png_free ends its
// life.
const char* dib_to_png_error_text(const DibToPng* d) { return d ? d->message : ""; }

// The DIB memory and file_fd belong to the caller and are left alone.
void dib_to_png_free(DibToPng* d) {
  if (!d) return;
  free(d->message);
  free(d->file_name);
  free(d->software);
  free(d);
}
