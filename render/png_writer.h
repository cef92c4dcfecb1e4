// The DIB-to-PNG converter: a device-independent bitmap held in memory (information header,
// colour table, pixel rows) written as a PNG file with libpng. The result is a small code with a
// message text.
#pragma once

constexpr const char* DIB_TO_PNG_VERSION_TEXT = "3.0.1";
constexpr int DIB_TO_PNG_VERSION = 30001;
constexpr int DIB_MESSAGE_LEN = 200;          // the message buffer
constexpr int DIB_LIBPNG_MESSAGE_CHARS = 99;  // room for "[libpng] ..." in the message
constexpr int DIB_MAX_SIDE = 1000000;         // largest width and height taken

// Result codes of dib_to_png_run.
enum DibResult {
  DIB_OK = 0,
  DIB_UNKNOWN = 1,
  DIB_BAD_LIBRARY = 2,
  DIB_NO_MEMORY = 3,
  DIB_UNSUPPORTED = 4,
  DIB_LIBPNG_ERROR = 5,
  DIB_BAD_BMP = 6,
  DIB_BAD_PNG = 7,
  DIB_READ_FAILED = 8,
  DIB_WRITE_FAILED = 9,
};

struct DibToPng {
  int kind;               // 1 writes PNG files; 2 the reading direction, which nothing runs
  char* message;          // DIB_MESSAGE_LEN bytes, the last message
  int alpha;              // a 32-bit DIB's fourth byte becomes alpha
  const unsigned char* header;
  int header_size;        // bytes readable from header (0: no limit)
  const unsigned char* bits;  // the pixel rows (null: they follow the header and colour table)
  int bits_size;          // bytes readable at bits (0: no limit)
  int interlace;          // write an interlaced PNG
  char* file_name;        // owned copy
  int file_fd;            // an open file written in place of file_name (-1: none)
  char* software;         // owned copy, stored under the key "Software"
  int gamma_flag;
  double gamma;
};

// A new object of kind 1 or 2 (gamma flag 1, gamma 0.45455); null for another kind or when
// memory runs out. version is not checked.
DibToPng* dib_to_png_create(int kind, int version);
// The DIB (kind 1 only: returns 1, else 0 and nothing set). The memory stays the caller's.
int dib_to_png_set_dib(DibToPng* d, const void* header, int header_size, const void* bits, int bits_size);
// Copies the name (or the text); 1 when the copy was made, 0 otherwise (null object or text).
int dib_to_png_set_file(DibToPng* d, const char* name);
// Writes into the open file fd (from its current position) instead of opening a file by name;
// fd stays open and the caller's. 1 set, 0 for a null object or a negative fd.
int dib_to_png_set_descriptor(DibToPng* d, int fd);
int dib_to_png_set_software(DibToPng* d, const char* text);
void dib_to_png_set_interlace(DibToPng* d, int flag);
void dib_to_png_set_gamma(DibToPng* d, int flag, double value);
void dib_to_png_set_alpha(DibToPng* d, int flag);
// Writes the PNG file; returns a DibResult. A kind-2 or null object gives DIB_UNKNOWN. Reads
// nothing outside the given sizes; with a size of 0 the caller vouches for the memory.
int dib_to_png_run(DibToPng* d);
// The message buffer: empty after a success, else the reason.
const char* dib_to_png_error_text(const DibToPng* d);
// Frees the object and its texts; null is allowed.
void dib_to_png_free(DibToPng* d);
