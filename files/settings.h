// The options record, saved as the settings file, and the logic settings file.
// The record is kept as named fields; the files are written field by field at fixed offsets.
#pragma once
#include "engine/core_types.h"

constexpr int OPTIONS_FILE_SIZE = 808;

struct OptionsRecord {
  u16 image_counter;        //   0 number of the next exported picture
  u16 main_flags;           //   2 main option flags
  u32 custom_colour;        //   4
  char image_dir[200];      //   8 NUL-terminated
  u32 stamp;                // 208 0xC43A53E6 at every save
  char browser[500];        // 212
  u32 maker_type;           // 712
  u32 colour_intensity;     // 716
  u16 menu_options;         // 720
  u8 picture_options;       // 722
  u16 solver_options;       // 724
  u16 solver_choice;        // 726 low nibble truth type, bits 4-7 engine
  i16 max_truths;           // 728
  i16 min_truths;           // 730
  u8 picture_background;    // 732
  i8 link_width;            // 734
  i8 forward_width;         // 735
  i16 max_perms;            // 736
  i16 min_perms;            // 738
  u16 engine_flags[4];      // 740
  u16 frame_x, frame_y;     // 752, 754
  u16 solver_x, solver_y;   // 760, 762
};

extern OptionsRecord g_options;
