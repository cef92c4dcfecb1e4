// The options record, saved as the settings file "morva.dfs", and the logic settings file
// "mlogic.set" with the four method orders. The record is kept as named fields; both files are
// written and read field by field at fixed little-endian offsets, never by struct layout.
#pragma once
#include "engine/core_types.h"

constexpr int OPTIONS_FILE_SIZE = 808;        // the settings file: the whole record, no header
constexpr u32 OPTIONS_STAMP = 0xC43A53E6;     // stamped at offset 208 at every save
constexpr int OPTIONS_ZERO_TAIL = 768;        // bytes 768-807 are written as zeros
constexpr int LOGIC_SETTINGS_SIZE = 2056;     // two u32 and four orders of 256 u16
constexpr int IMAGE_DIR_LEN = 224;            // room for the image directory path
constexpr int OPTIONS_IMAGE_DIR_LEN = 200;    // the record's field for it

struct OptionsRecord {
  u16 image_counter;        //   0 number of the next exported picture
  u16 main_flags;           //   2 main option flags
  u32 custom_colour;        //   4
  char image_dir[200];      //   8 NUL-terminated
  u32 stamp;                // 208 0xC43A53E6 at every save
  char browser[500];        // 212 NUL-terminated
  u32 maker_type;           // 712
  u32 colour_intensity;     // 716
  u16 menu_options;         // 720
  u8 picture_options;       // 722
  u8 reserved_723;          // 723 kept as read
  u16 solver_options;       // 724
  u16 solver_choice;        // 726 low nibble truth type, bits 4-7 engine
  i16 max_truths;           // 728
  i16 min_truths;           // 730
  u8 picture_background;    // 732
  u8 reserved_733;          // 733 kept as read
  i8 link_width;            // 734
  i8 forward_width;         // 735
  i16 max_perms;            // 736
  i16 min_perms;            // 738
  u16 engine_flags[4];      // 740
  u8 reserved_748[4];       // 748 kept as read
  u16 frame_x, frame_y;     // 752, 754
  u8 reserved_756[4];       // 756 kept as read
  u16 solver_x, solver_y;   // 760, 762
  u8 reserved_764[4];       // 764 kept as read
};

// Main option flags (offset 2) that the settings code itself touches.
constexpr u16 OPT_NO_AUTO_SINGLES = 0x0002;  // "Don't Assign Solved Singles"
constexpr u16 OPT_VISUALIZER = 0x0040;       // "Run the Visualizer"
constexpr u16 OPT_SHOW_CLASSES = 0x4000;     // "Show Logic Classes"

extern OptionsRecord g_options;
extern char g_image_dir[IMAGE_DIR_LEN];   // directory of exported pictures, "./images/" at start

// The record as its 808-byte file image, and back. decode_options forces the NULs of the two
// text fields; it reads the whole image, so a caller with a short file fills the rest first.
void encode_options(u8* image);
void decode_options(const u8* image);

// Reads "morva.dfs" in the home directory, else "morvabak.dfs", into g_options (a short file is
// read as far as it goes), takes the image directory, custom colour, maker type and colour
// intensity from it, applies the start-up fixes, then reads the method orders from "mlogic.set"
// (default orders when it is missing or damaged). Returns 1 when a settings file was read, 0
// when neither could be opened (then nothing changes).
int load_settings_files();
// Writes "morva.dfs" and then "mlogic.set" into the home directory. A failure is logged ("Can't
// save defs file\n" style 3, after which the logic file is not written; "can't save settings
// file\n" style 4) and leaves the file on disk as it was.
void save_settings_files();

// The two halves of save_settings_files, by path. 1 written, 0 not (the file unchanged).
int write_options_file(const char* path);
int write_logic_settings_file(const char* path);
// Reads the four method orders from path. 1 read; 0 when the file is missing (default orders)
// or damaged (short, or a word that names no row or state: default orders and a style-4 line).
int read_logic_settings_file(const char* path);
// Word i of each order becomes i * 64 + 1: row i, checked.
void set_default_method_orders();
